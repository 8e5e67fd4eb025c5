/*
 * Builds a modal screen from the save's run summary record and closes it by erasing that record.
 * _ready calls build, which reads the save, fills the icon grid and wires Continue to proceed;
 * with nothing to show, build queues the same proceed itself. proceed is the one way out: it
 * commits the erasure first, and only then marks the screen done, detaches it and emits the
 * signal.
 */
#include "Scripts/pages/run_summary.h"

#include <memory>
#include <optional>

#include "Scripts/pages/reward_celebration.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/pages/reward_menu.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/simple_containers.h"

namespace {

constexpr engine::Color SHADE{0.08F, 0.05F, 0.03F, 0.88F};
constexpr engine::Vector2 FRAME_SIZE{330, 480};
// The frame's width of 330 less the margin of 20 on either side. Horizontal scrolling is off, so
// frame, margin and column have to change together.
constexpr float COLUMN_WIDTH = 290.0F;
constexpr double FADE_SECONDS = 0.18;

}  // namespace

RunSummary::RunSummary() : Control(NODE_NAME) {}

bool RunSummary::has_rewards(const engine::Dictionary& summary) {
    for (const auto& [key, amount] : summary) {
        // An amount that does not read as a number counts as 0, and one positive amount is enough:
        // 0 and 2 give true, while an empty record gives false.
        if (amount.to_number().value_or(0.0) > 0.0) return true;
    }
    return false;
}

void RunSummary::_ready() {
    add_to_group(RewardMenu::PRESENTATIONS);
    set_theme(menu_page_ui::inventory_theme());
    set_anchors_preset(LayoutPreset::FullRect);
    set_mouse_filter(MouseFilter::Stop);
    build();
    set_modulate({1, 1, 1, 0});
    const std::shared_ptr<engine::Tween> fade = create_tween();
    fade->tween_property(this, &engine::Control::set_modulate, &engine::Control::get_modulate,
                         engine::Color{1, 1, 1, 1}, FADE_SECONDS);
}

void RunSummary::build() {
    auto* shade = add_child<engine::ColorRect>("Shade", SHADE);
    shade->set_anchors_preset(LayoutPreset::FullRect);
    shade->set_mouse_filter(MouseFilter::Stop);
    auto* centre = add_child<engine::CenterContainer>("Centre");
    centre->set_anchors_preset(LayoutPreset::FullRect);
    centre->set_mouse_filter(MouseFilter::Ignore);
    auto* frame = centre->add_child<engine::PanelContainer>("SummaryFrame");
    frame->set_custom_minimum_size(FRAME_SIZE);
    frame->add_theme_stylebox_override("panel", ui_theme::panel_style(FRAME_SIZE, 22));
    auto* margin = frame->add_child<engine::MarginContainer>("Margin");
    for (const char* side : {"margin_left", "margin_right", "margin_top", "margin_bottom"}) {
        margin->add_theme_constant_override(side, 20);
    }
    auto* scroll = margin->add_child<engine::ScrollContainer>("SummaryScroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    auto* column = scroll->add_child<engine::VBoxContainer>("Column");
    column->set_custom_minimum_size({COLUMN_WIDTH, 0});
    column->add_theme_constant_override("separation", 12);
    engine::Label* title = menu_page_ui::text(*column, "Run rewards", 22);
    title->set_name("Title");
    notice_ = menu_page_ui::text(*column, "", 14);
    notice_->set_name("SummaryNotice");
    notice_->set_custom_minimum_size({COLUMN_WIDTH, 0});
    const std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (!save) {
        notice_->set_text("Could not load rewards. Please retry.");
    } else {
        const engine::Dictionary summary = save_values::map(*save, save_keys::RUN_SUMMARY);
        engine::GridContainer* icons = reward_icons::grid(*column, summary);
        if (has_rewards(summary)) {
            reward_celebration::present(*this, *icons, frame);
        } else if (engine::SceneTree* tree = get_tree()) {
            // Deferred because proceed disables continue_, which is still null here, and takes the
            // screen out of its parent while it is being built. The weak handle covers a screen
            // that is gone before the call runs.
            const engine::Weak<RunSummary> weak = this;
            tree->call_deferred(this, [weak] {
                if (RunSummary* screen = weak.get()) screen->proceed();
            });
        }
    }
    // Added on every path, after a failed read as well, so the screen can always be left through
    // proceed.
    continue_ = menu_page_ui::inventory_button(*column, "SummaryContinue", "Continue", {COLUMN_WIDTH, 48},
                                               [this] { proceed(); }, true);
}

void RunSummary::proceed() {
    // Set only after a successful commit, so a press following the queued call cannot emit
    // finished twice, while a failed attempt can be repeated.
    if (done_) return;
    // Read again instead of keeping the copy from build, so the commit does not write back values
    // that have changed in the save since the screen opened.
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (!save) {
        notice_->set_text("Could not load rewards. Please retry.");
        return;
    }
    // This changes only the copy in memory. If the commit below fails, the copy is dropped and the
    // stored record stays as it was.
    save->erase_section_key(save_keys::RUN_SUMMARY.section, save_keys::RUN_SUMMARY.key);
    if (!meta_progress::save_transaction(*save)) {
        notice_->set_text("Could not save. Please retry.");
        return;
    }
    done_ = true;
    continue_->set_disabled(true);
    // Out of its parent at once, so the next screen's check sees none; freed once this stage is over.
    if (engine::Node* parent = get_parent()) {
        std::shared_ptr<engine::Node> leaving(parent->remove_child(this));
        // The callback does nothing but hold the pointer: its capture keeps this object alive
        // after the block ends, so finished still exists when it is emitted below.
        if (engine::SceneTree* tree = engine::SceneTree::current()) tree->call_deferred(nullptr, [leaving] {});
    }
    finished.emit();
}
