/*
 * Shows the rewards stored under the run summary key of the save and removes that key once the
 * player continues. Building the screen reads the save and either presents the rewards, marks an
 * empty summary to be continued without a tap, or shows a load error. Continue reads the save
 * afresh, erases the key and writes it back; a failure at either step leaves the screen open and
 * reveals the second button, which closes without touching the save. Both ways out share one close
 * step that emits the finished signal and frees the screen.
 */
#include "Scripts/field/run_summary.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "Scripts/pages/reward_celebration.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/simple_containers.h"

namespace {

using engine::Control;

constexpr std::string_view kUnreadable = "Could not load rewards. Please retry.";

}  // namespace

RunSummary::RunSummary() : Control(NODE_NAME) {}

// One value above zero is enough. An empty map, or one holding just zeros, gives false.
bool RunSummary::has_rewards(const engine::Dictionary& summary) {
    return std::any_of(summary.begin(), summary.end(),
                       [](const auto& entry) { return save_values::number_value(entry.second, 0.0) > 0.0; });
}

void RunSummary::_ready() {
    add_to_group(std::string(GROUP));
    set_theme(menu_page_ui::inventory_theme());
    set_mouse_filter(MouseFilter::Stop);

    auto* shade = add_child<engine::ColorRect>("Shade", engine::Color::from_rgba8(0x1c, 0x12, 0x0c, 224));
    shade->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* frame = add_child<engine::PanelContainer>("SummaryFrame");
    frame->set_anchors_and_offsets_preset(LayoutPreset::Center);
    // 165 either side of the centre makes 330 wide, and 240 above and below makes 480 high,
    // matching the size given to panel_style; change them together.
    frame->set_offset(engine::Side::Left, -165);
    frame->set_offset(engine::Side::Right, 165);
    frame->set_offset(engine::Side::Top, -240);
    frame->set_offset(engine::Side::Bottom, 240);
    if (auto style = ui_theme::panel_style({330, 480}, 22.0F)) {
        style->set_content_margin_all(20.0F);
        frame->add_theme_stylebox_override("panel", style);
    }
    auto* scroll = frame->add_child<TouchScrollContainer>();
    scroll->set_name("SummaryScroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    auto* column = scroll->add_child<engine::VBoxContainer>("Column");
    column->set_h_size_flags(SizeExpandFill);
    column->add_theme_constant_override("separation", 12);
    menu_page_ui::text(*column, "Run rewards", 22)->set_name("SummaryTitle");
    engine::Label* notice = menu_page_ui::text(*column, "", 14);
    notice->set_name("SummaryNotice");
    _notice = notice;

    if (const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared()) {
        const engine::Dictionary summary = save_values::map(*save, save_keys::RUN_SUMMARY);
        engine::GridContainer* icons = reward_icons::grid(*column, summary);
        grid_ = icons;
        if (has_rewards(summary)) {
            if (icons) reward_celebration::present(*this, *icons, frame);
        } else {
            // Only a flag is set here, since continuing may close the screen or reveal the keep
            // button, which is not built yet. An unreadable save does not set it, so the error
            // stays up until the player presses.
            auto_continue_ = true;
        }
    } else {
        notice->set_text(std::string(kUnreadable));
    }

    // The button callbacks hold a weak handle, so a press that arrives after the screen is gone
    // does nothing.
    const engine::Weak<RunSummary> self = this;
    engine::Button* next = menu_page_ui::inventory_button(*column, "SummaryContinue", "Continue", {0, 48}, [self] {
        if (RunSummary* screen = self.get()) screen->press_continue();
    });
    next->set_h_size_flags(SizeExpandFill);
    engine::Button* keep = menu_page_ui::inventory_button(*column, "SummaryKeep", "Keep for later", {0, 48}, [self] {
        if (RunSummary* screen = self.get()) screen->press_keep();
    });
    keep->set_h_size_flags(SizeExpandFill);
    keep->set_tooltip_text("Close without clearing; these rewards are already saved and show here again.");
    keep->set_visible(false);
    keep_ = keep;

    set_modulate({1, 1, 1, 0});
}

void RunSummary::_process(double delta) {
    if (fade_ < FADE_SECONDS) {
        // The cap lets the fade end at exactly full opacity, after which this block is skipped.
        // Halfway through FADE_SECONDS the alpha is 0.5.
        fade_ = std::min(FADE_SECONDS, fade_ + delta);
        set_modulate({1, 1, 1, static_cast<float>(fade_ / FADE_SECONDS)});
    }
    if (auto_continue_) {
        // Cleared before the call, so a failed save is tried once and not again every frame; the
        // player can then retry or keep.
        auto_continue_ = false;
        press_continue();
    }
}

void RunSummary::press_continue() {
    if (closed_) return;
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (!save) {
        _notice.get()->set_text(std::string(kUnreadable));
        if (engine::Button* keep = keep_.get()) keep->set_visible(true);
        return;
    }
    // Just this one key is dropped from the freshly read copy, and the rest is written back as
    // read.
    save->erase_section_key(save_keys::RUN_SUMMARY.section, save_keys::RUN_SUMMARY.key);
    if (!meta_progress::save_transaction(*save)) {
        _notice.get()->set_text("Could not save. Please retry.");
        if (engine::Button* keep = keep_.get()) keep->set_visible(true);
        return;
    }
    close();
}

void RunSummary::press_keep() {
    // Ignored until a failed continue has made the button visible, so the summary can't be skipped
    // this way beforehand.
    if (closed_ || !keep_visible()) return;
    close();
}

void RunSummary::close() {
    // Set before the signal, so a listener that calls back into either press method returns at
    // once and finished is emitted once.
    closed_ = true;
    finished.emit();
    queue_free();
}

std::string RunSummary::notice_text() const { return _notice.get() ? _notice.get()->get_text() : ""; }
bool RunSummary::keep_visible() const { return keep_.get() && keep_.get()->is_visible(); }
