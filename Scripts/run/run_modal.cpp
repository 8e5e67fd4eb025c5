// The run modal: one paused frame, the HUD's, for the run-item inspection and the extra-time offer of `RunModal`.
// At most one is open; it lives under the tree root so that it draws over the HUD, and leaves with the run scene
// (see run_leave.cpp).

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>
#include <cstdio>

#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_hud.h"
#include "Scripts/run/run_modal.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/popup_motion.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_container.h"

namespace {

// Builds the paused frame and fills it with either an item's details or the offer of more time.
// _modal_column makes the frame, pauses the tree and returns the column that _inspect_run_item and
// _offer_extra_time fill with text and buttons. Those buttons lead back to _close_run_modal, which
// resumes the game. _run_modal is the shared state: while it points to a live layer, no second
// frame is built.
constexpr int MODAL_LAYER = 21;
const engine::Color kShade{0.06F, 0.04F, 0.03F, 0.93F};

// Turns a column key into a label: "fire_rate" becomes "Fire Rate".
std::string capitalised_words(std::string_view key) {
    std::string label;
    bool word_start = true;
    for (const char c : key) {
        if (c == '_') {
            label += ' ';
            word_start = true;
            continue;
        }
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        label += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        word_start = false;
    }
    return label;
}

// The form must take a string and then a double, in that order. A line longer than 159 characters
// is cut, not overrun.
std::string formatted(const char* form, const std::string& label, double value) {
    char line[160];
    std::snprintf(line, sizeof line, form, label.c_str(), value);
    return line;
}

}  // namespace

engine::CanvasLayer* RunHud::run_modal() const { return _run_modal.get(); }

// Returns null when the owner is outside a tree or a modal is already open, and callers must then
// stop. On success the game is paused, and the caller has to add a button that leads to
// _close_run_modal, as the frame has none of its own.
engine::VBoxContainer* RunHud::_modal_column(std::string_view title) {
    engine::SceneTree* tree = owner_.get_tree();
    if (tree == nullptr || _run_modal.get() != nullptr) return nullptr;
    // Movement is reset here and again on closing, so a direction held before the pause does not
    // carry on after it.
    run_.hud_reset_movement();
    auto layer = std::make_unique<engine::CanvasLayer>("RunModal");
    layer->set_layer(MODAL_LAYER);
    // The layer must go on processing while the tree is paused, or its buttons would not respond.
    layer->set_process_mode(engine::ProcessMode::Always);
    engine::CanvasLayer& placed = *tree->get_root()->add_child(std::move(layer));
    _run_modal = &placed;
    auto* root = placed.add_child<engine::Control>("ModalRoot");
    root->set_anchors_preset(engine::Control::LayoutPreset::FullRect);
    root->set_theme(menu_page_ui::inventory_theme());
    auto* shade = root->add_child<engine::ColorRect>("Shade");
    shade->set_anchors_preset(engine::Control::LayoutPreset::FullRect);
    shade->set_color(kShade);
    auto* panel = root->add_child<engine::Panel>("ModalPanel");
    // Offsets from the screen's centre: 165 to each side and 220 up and down make a 330 by 440
    // panel, the size also given to the panel style.
    for (const auto& [side, anchor_at, offset] : {std::tuple{engine::Side::Left, 0.5F, -165.0F},
                                                  {engine::Side::Right, 0.5F, 165.0F},
                                                  {engine::Side::Top, 0.5F, -220.0F},
                                                  {engine::Side::Bottom, 0.5F, 220.0F}}) {
        panel->set_anchor(side, anchor_at);
        panel->set_offset(side, offset);
    }
    panel->add_theme_stylebox_override("panel", ui_theme::panel_style({330, 440}, 20.0F));
    // An inset of 18 on all sides leaves 294 by 404 for the text; a longer item description
    // scrolls vertically.
    auto* scroll = panel->add_child<engine::ScrollContainer>("ModalScroll");
    scroll->set_anchors_preset(engine::Control::LayoutPreset::FullRect);
    for (const engine::Side side : {engine::Side::Left, engine::Side::Top}) scroll->set_offset(side, 18.0F);
    for (const engine::Side side : {engine::Side::Right, engine::Side::Bottom}) scroll->set_offset(side, -18.0F);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    auto* column = scroll->add_child<engine::VBoxContainer>("ModalColumn");
    column->set_h_size_flags(engine::Control::SizeExpandFill);
    column->add_theme_constant_override("separation", 12);
    menu_page_ui::text(*column, title, 20);
    tree->set_paused(true);
    popup_motion::enter(*panel, shade);
    return column;
}

void RunHud::_close_run_modal() {
    run_.hud_reset_movement();
    // Freed at the end of the frame: the press that closes it is still being handled by its button.
    if (engine::CanvasLayer* modal = _run_modal.get()) {
        // Hidden right away, since the layer itself lives on until the frame ends.
        modal->set_visible(false);
        modal->queue_free();
    }
    // Cleared at once rather than when the layer is freed, so another modal can be opened in the
    // same frame.
    _run_modal = {};
    if (engine::SceneTree* tree = owner_.get_tree()) tree->set_paused(false);
}

// Unlike _close_run_modal, this neither resumes the tree nor resets movement; the caller has to
// deal with the pause.
void RunHud::_remove_run_modal() {
    // The modal may be emitting the signal that brought us here.
    if (engine::CanvasLayer* modal = _run_modal.get()) modal->detach_and_free();
    _run_modal = {};
}

void HeroNode::hud_reset_movement() { _reset_movement(); }

// Weapon and armor figures are asked from the hero's own calculations where there is one, so they
// can differ from the item table. The level argument affects trinkets only. An id with no row
// gives an empty string.
std::string RunModal::_run_item_stat_lines(const item_rows::ItemEntry& item, int64_t level) const {
    const std::string id(item.id);
    std::string lines;
    // The line break goes before every line but the first, so the text has none at its end.
    const auto add = [&lines](const std::string& line) { lines += (lines.empty() ? "" : "\n") + line; };
    switch (item.kind) {
        case item_rows::Kind::Weapon:
            if (const item_rows::WeaponRow* row = item_rows::find_weapon(id)) {
                add(formatted("%s: %.2f", "Damage", hero_.damage()._weapon_damage(id)));
                add(formatted("%s: %.2f", "Cooldown", hero_.weapons()._weapon_cooldown(id)));
                add(formatted("%s: %.2f", "Range", hero_.weapons()._weapon_reach(id)));
                for (const item_rows::WeaponExtra& extra : row->further()) {
                    // Columns that hold words, and the frame count, are left out of the printed
                    // numbers.
                    if (item_rows::is_word(extra.column) || extra.column == item_rows::WeaponColumn::ProjectileFrames) {
                        continue;
                    }
                    const std::string label = capitalised_words(item_rows::key_of(extra.column));
                    // Ammo is taken from the hero's weapons; the other extra columns show the
                    // number in the table.
                    const double shown = extra.column == item_rows::WeaponColumn::Ammo
                                             ? static_cast<double>(hero_.weapons()._weapon_ammo(id))
                                             : extra.number;
                    add(formatted("%s: %.2f", label, shown));
                }
            }
            break;
        case item_rows::Kind::Armor:
            if (const item_rows::ArmorRow* row = item_rows::find_armor(id)) {
                for (const item_rows::ItemValue<item_rows::ArmorColumn>& value : row->columns()) {
                    // Flags are on or off and have no amount to print.
                    if (std::find(run_items::ARMOR_FLAGS.begin(), run_items::ARMOR_FLAGS.end(), value.column) !=
                        run_items::ARMOR_FLAGS.end()) {
                        continue;
                    }
                    const std::string_view key = item_rows::key_of(value.column);
                    const std::string label = capitalised_words(key);
                    const double shown = hero_._held._armor_value(id, key);
                    // Defense is a plain amount, while the other columns are fractions shown as
                    // signed percentages: 0.15 prints as "+15.0%".
                    add(key == "defense" ? formatted("%s: %.2f", label, shown)
                                         : formatted("%s: %+.1f%%", label, shown * 100.0));
                }
            }
            break;
        case item_rows::Kind::Trinket:
            if (const item_rows::TrinketRow* row = item_rows::find_trinket(id)) {
                for (const item_rows::ItemValue<item_rows::TrinketColumn>& value : row->columns()) {
                    if (item_rows::is_switch(value.column)) continue;
                    std::string stat_label = capitalised_words(item_rows::key_of(value.column));
                    // A label from the table replaces the one made from the key; a column without
                    // an entry keeps the made one.
                    for (const auto& [stat, words] : run_items::TRINKET_STAT_LABELS) {
                        if (stat == value.column) stat_label = std::string(words);
                    }
                    const double bonus = run_items::trinket_bonus_at_level(id, value.column, level);
                    add(stat_label + ": " + run_items::trinket_stat_value_text(value.column, bonus));
                }
            }
            break;
    }
    return lines;
}

void RunModal::_inspect_run_item(const item_rows::ItemEntry& item, int64_t tier, int64_t level) {
    const engine::SceneTree* tree = hero_.get_tree();
    // A tree that is already paused may belong to another dialog, and closing this modal would
    // resume the game beneath it.
    if (hero_._round_finished || tree == nullptr || tree->is_paused()) return;
    engine::VBoxContainer* column = hero_.hud()._modal_column(item.name);
    if (column == nullptr) return;
    menu_page_ui::text(*column, "Run loot - resets after this run.", 12);
    menu_page_ui::icon(*column, champion_catalog::_texture(item.icon), {64, 64});
    // Clamped to the five tiers before it indexes the names and colours, so a tier of 7 is shown
    // as the last one.
    const size_t tier_index = static_cast<size_t>(std::clamp<int64_t>(tier, 0, 4));
    char tier_line[96];
    std::snprintf(tier_line, sizeof tier_line, "%s - Level %lld",
                  std::string(run_items::TIER_NAMES[tier_index]).c_str(), static_cast<long long>(level));
    menu_page_ui::text(*column, tier_line, 16, engine::Color::hex(run_items::TIER_COLORS[tier_index]));
    menu_page_ui::text(*column, item.desc, 15);
    menu_page_ui::text(*column, _run_item_stat_lines(item, level), 14);
    // Lists the upgrades already reached: an item at level 3 shows the texts for 2 and 3. Level 1
    // has no line, and steps without a text are passed over.
    for (int64_t step = 2; step <= run_items::MAX_ITEM_LEVEL && !item.id.empty(); ++step) {
        const std::string upgrade = run_items::_upgrade_text(item.id, step);
        if (level >= step && !upgrade.empty()) {
            menu_page_ui::text(*column, "Lv " + std::to_string(step) + ": " + upgrade, 14);
        }
    }
    engine::Button* close = menu_page_ui::inventory_button(*column, "CloseItem", "Continue", {0, 48},
                                                           [this] { hero_.hud()._close_run_modal(); });
    close->set_h_size_flags(engine::Control::SizeExpandFill);
}

void RunModal::_offer_extra_time() {
    if (hero_.clock()._extra_time_used || hero_._round_finished) return;
    engine::VBoxContainer* column = hero_.hud()._modal_column("Out of time");
    if (column == nullptr) return;
    menu_page_ui::text(*column, "One last chance?\n100 crystals for 10 more seconds.\nOnce per attempt.", 16);
    engine::Label* notice = menu_page_ui::text(*column, "", 14);
    notice->set_name("ExtraTimeNotice");
    // The button holds the label weakly, so a press that arrives after the label is gone buys
    // nothing.
    const engine::Weak<engine::Label> weak_notice(notice);
    engine::Button* buy = menu_page_ui::inventory_button(*column, "BuyExtraTime", "100 crystals - +10 seconds",
                                                         {0, 52}, [this, weak_notice] {
                                                             if (engine::Label* shown = weak_notice.get()) {
                                                                 _buy_extra_time(*shown);
                                                             }
                                                         });
    buy->set_h_size_flags(engine::Control::SizeExpandFill);
    engine::Button* end = menu_page_ui::inventory_button(*column, "EndRun", "End run", {0, 48}, [this] {
        // Closed first, so the tree is running again and the modal is out of the way when the run
        // finishes.
        hero_.hud()._close_run_modal();
        hero_._finish_run(false, "TIME UP");
    });
    end->set_h_size_flags(engine::Control::SizeExpandFill);
}

void RunModal::_buy_extra_time(engine::Label& notice) {
    // Checked again at the press, so a second press after a successful purchase does not pay
    // twice.
    if (hero_.clock()._extra_time_used) return;
    const result_record::Result result = meta_progress::buy_extra_time();
    // A refused purchase leaves the modal open with the reason in the notice; the player can try
    // again or end the run.
    if (!result.ok) {
        notice.set_text(result.message);
        return;
    }
    RunClock& clock = hero_.clock();
    // The clock changes only after the purchase went through. The remaining time is set, not
    // increased, while _extra_time_added keeps the sum. Closing comes last, so the game resumes
    // with the new time in place.
    clock._extra_time_used = true;
    clock._extra_time_added += EXTRA_TIME_SECONDS;
    clock._time_remaining = EXTRA_TIME_SECONDS;
    clock._last_second = -1;
    hero_.hud()._close_run_modal();
}
