/*
 * Shows the loot queue as a panel over its parent and links the reward screens into a chain.
 * show_all_pending() opens the reveal while reveal entries wait and otherwise hands over to
 * show_pending(), which opens loot panels until the queue is empty. Both are also the steps that a
 * finished screen schedules, so the chain moves on by calling them again. A panel remembers in
 * shown_ what it displayed, and dismiss() takes just that out of a freshly read save. Every way
 * out detaches the panel before emitting finished.
 */
#include "Scripts/pages/reward_menu.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "Scripts/pages/reward_celebration.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/pages/reward_reveal.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace reward_menu {

// Entries that are not dictionaries or have no text key are skipped, and a missing amount adds 0.
// Amounts 2 and 3 under one key with 1 under another give totals of 5 and 1. A key whose total is
// 0 stays in the result; the tile grid leaves it out later.
engine::Dictionary totals(const engine::Array& entries) {
    engine::Dictionary sums;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].is_dictionary()) continue;
        const engine::Dictionary& entry = entries[i].as_dictionary();
        const engine::Variant key = entry.get("key");
        if (!key.is_string()) continue;
        sums.set(key, sums.get(key, 0.0).as_real() + entry.get("amount", 0.0).as_real());
    }
    return sums;
}

// Searches the lines gathered so far for each text, so ten entries with the same result sentence
// put it in the notice once.
std::vector<std::string> result_lines(const engine::Array& entries) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].is_dictionary()) continue;
        const engine::Variant text = entries[i].as_dictionary().get("result_text");
        if (!text.is_string() || text.as_string().empty()) continue;
        if (std::find(lines.begin(), lines.end(), text.as_string()) == lines.end()) lines.push_back(text.as_string());
    }
    return lines;
}

}  // namespace reward_menu

namespace {

constexpr engine::Color SHADE{0.08F, 0.05F, 0.03F, 0.88F};
// The frame's 330 less the margin of 24 on both sides.
constexpr float COLUMN_WIDTH = 282.0F;
// Room for one row of full-size tiles: 78 for the tile and 12 for the gap to the next row, with 6
// to spare.
constexpr float ROW_HEIGHT = 96.0F;
// Two and a half rows, so from the third row on the grid has to be scrolled.
constexpr float SCROLL_MAX = 240.0F;
constexpr double FADE_SECONDS = 0.18;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

bool has_reward_screen(const engine::Control& parent) {
    return parent.find_child(RewardReveal::NODE_NAME, false) || parent.find_child(RewardMenu::NODE_NAME, false);
}

// The next step runs once the screen that finished is gone, and not at all once the parent is.
void next_idle(engine::Control& parent, void (*step)(engine::Control&)) {
    parent.defer_while_alive([&parent, step] { step(parent); });
}

}  // namespace

RewardMenu::RewardMenu() : Control(NODE_NAME) {}

// Ends the chain by doing nothing when the save cannot be read or the queue is empty. The finished
// handler holds the panel weakly, and a panel that is already gone counts as one that saved.
void RewardMenu::show_pending(engine::Control& parent) {
    if (parent.find_child(NODE_NAME, false)) return;
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save || save_values::list(*save, save_keys::LOOT_QUEUE).empty()) return;
    auto* panel = parent.add_child<RewardMenu>();
    const engine::Weak<RewardMenu> weak = panel;
    panel->finished.connect(
        &parent,
        [&parent, weak] {
            // A panel that left without saving would only open again on the same entries.
            if (weak.get() && weak.get()->left_unsaved()) return;
            next_idle(parent, &RewardMenu::show_pending);
        },
        engine::ConnectFlags::OneShot);
}

void RewardMenu::show_all_pending(engine::Control& parent) {
    if (has_reward_screen(parent)) return;
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save) return;
    // Reveal entries go before loot: show_pending() is reached from here only when none are
    // waiting.
    if (save_values::list(*save, save_keys::PENDING_REWARDS).empty()) {
        show_pending(parent);
        return;
    }
    auto* reveal = parent.add_child<RewardReveal>();
    const engine::Weak<RewardReveal> weak = reveal;
    reveal->finished.connect(
        &parent,
        [&parent, weak] {
            // A reveal that stopped on an entry it could not take would open again on the same entry: the chain
            // goes on to the loot instead, and the entry waits for the next chain.
            const bool stopped = weak.get() && weak.get()->stopped_early();
            // RewardReveal::end() only queues the reveal for deletion, so it may still be a child
            // here. Left in place it would be found by has_reward_screen() and the next step would
            // stop the chain. Its stopped flag is read before this line because the reveal may not
            // outlive it.
            if (RewardReveal* shown = weak.get(); shown && shown->get_parent() == &parent) shown->detach_and_free();
            next_idle(parent, stopped ? &RewardMenu::show_pending : &RewardMenu::show_all_pending);
        },
        engine::ConnectFlags::OneShot);
}

void RewardMenu::_ready() {
    add_to_group(PRESENTATIONS);
    set_theme(UI::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);
    set_anchors_preset(LayoutPreset::FullRect);
    set_mouse_filter(MouseFilter::Stop);
    // build() has to come first, since load_entries() writes into the notice and the scroll area
    // it creates.
    build();
    load_entries();
    set_modulate({1, 1, 1, 0});
    const std::shared_ptr<engine::Tween> fade = create_tween();
    // The fade is set to run on while the tree is paused; otherwise a panel opened during a pause
    // would stay at the opacity of 0 set just above.
    fade->set_pause_mode(engine::Tween::PauseMode::Process);
    fade->tween_property(this, &engine::Control::set_modulate, &engine::Control::get_modulate,
                         engine::Color{1, 1, 1, 1}, FADE_SECONDS);
}

void RewardMenu::build() {
    auto* shade = add_child<engine::ColorRect>("Shade");
    shade->set_color(SHADE);
    shade->set_anchors_preset(LayoutPreset::FullRect);
    // The shade takes the pointer input across the whole parent, so nothing behind the panel can
    // be pressed, while the centring container over it lets input pass.
    shade->set_mouse_filter(MouseFilter::Stop);
    auto* centre = add_child<engine::CenterContainer>("Centre");
    centre->set_anchors_preset(LayoutPreset::FullRect);
    centre->set_mouse_filter(MouseFilter::Ignore);
    auto* frame = centre->add_child<engine::PanelContainer>("RewardFrame");
    frame->set_custom_minimum_size({330, 380});
    frame->add_theme_stylebox_override("panel", ui_theme::panel_style({330, 480}, 22));
    frame_ = frame;
    auto* margin = frame->add_child<engine::MarginContainer>("Margin");
    for (const char* side : {"margin_left", "margin_right", "margin_top", "margin_bottom"}) {
        margin->add_theme_constant_override(side, 24);
    }
    auto* column = margin->add_child<engine::VBoxContainer>("Column");
    column->set_custom_minimum_size({COLUMN_WIDTH, 0});
    column->add_theme_constant_override("separation", 16);
    // Wrapping labels in a column measure no height before they have a width; the column's width is fixed.
    engine::Label* title = UI::text(*column, "Loot secured!", 22);
    title->set_name("Title");
    title->set_custom_minimum_size({COLUMN_WIDTH, 0});
    engine::TextureRect* chest =
        UI::icon(*column, engine::ResourceCache::load<engine::Texture>("Icons/UI/chest_open.png"), {80, 64});
    chest->set_name("OpenChest");
    notice_ = UI::text(*column, "", 14);
    notice_->set_name("RewardResult");
    notice_->set_custom_minimum_size({COLUMN_WIDTH, 0});
    auto* scroll = column->add_child<engine::ScrollContainer>("RewardScroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    scroll->set_custom_minimum_size({COLUMN_WIDTH, ROW_HEIGHT});
    scroll_ = scroll;
    continue_ = UI::inventory_button(*column, "RewardContinue", "Continue", {COLUMN_WIDTH, 48}, [this] { dismiss(); },
                                     true);
    keep_ = UI::inventory_button(*column, "RewardKeep", "Keep for later", {COLUMN_WIDTH, 48},
                                 [this] { leave_unsaved(); });
    keep_->set_tooltip_text("Close without saving; these rewards stay in your save and show here again.");
    // Hidden until a Continue has failed; failed_again() brings it up.
    keep_->hide();
}

void RewardMenu::load_entries() {
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    // shown_ stays empty on this path. A later Continue that does reach the save then removes
    // nothing, and the chain opens another panel for the entries still queued.
    if (!save) {
        notice_->set_text("Could not load rewards. Close and retry.");
        return;
    }
    shown_ = save_values::list(*save, save_keys::LOOT_QUEUE);
    notice_->set_text(joined(reward_menu::result_lines(shown_)));
    const engine::Dictionary sums = reward_menu::totals(shown_);
    engine::GridContainer* icons = reward_icons::grid(*scroll_, sums, 3, false);
    const int tiles = icons->get_child_count();
    // The divisor must match the column count passed to grid(). Four tiles make 2 rows and 192;
    // seven make 3 rows, 288, cut to 240; no tiles at all still give one row's 96.
    const float height = std::clamp(std::ceil(static_cast<float>(tiles) / 3.0F) * ROW_HEIGHT, ROW_HEIGHT, SCROLL_MAX);
    scroll_->set_custom_minimum_size({COLUMN_WIDTH, height});
    if (!sums.empty()) reward_celebration::present(*this, *icons, frame_);
}

// The first failure offers "Keep for later", the second leaves by itself. The count needs no
// reset, because a successful Continue closes the panel.
void RewardMenu::failed_again() {
    keep_->show();
    // A save that keeps failing must not hold the player: the panel leaves, its entries stay in the queue.
    if (++failures_ >= RETRIES_BEFORE_EXIT) leave_unsaved();
}

// The flag does two jobs: it stops a second call from emitting again, and the finished handler
// reads it to end the chain, so it must be set before the signal.
void RewardMenu::leave_unsaved() {
    if (left_unsaved_) return;
    left_unsaved_ = true;
    detach_and_free();
    finished.emit();
}

// Reads the save anew instead of using what load_entries() saw, so entries queued since then
// survive the write.
void RewardMenu::dismiss() {
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (!save) {
        notice_->set_text("Could not load rewards. Please retry.");
        failed_again();
        return;
    }
    engine::Array queue = save_values::list(*save, save_keys::LOOT_QUEUE);
    // Entries are matched by value, one removal for each one shown: if two equal entries were
    // shown and the queue now holds three, one remains. An entry that has already left the queue
    // is passed over.
    for (size_t i = 0; i < shown_.size(); ++i) {
        const int64_t at = queue.find(shown_[i]);
        if (at >= 0) queue.remove_at(static_cast<size_t>(at));
    }
    save_values::write(*save, save_keys::LOOT_QUEUE, queue);
    if (!meta_progress::save_transaction(*save)) {
        notice_->set_text("Could not save. Please retry.");
        failed_again();
        return;
    }
    continue_->set_disabled(true);
    // Detached first, so that whoever handles the signal no longer finds this panel under the
    // parent.
    detach_and_free();
    finished.emit();
}
