// The run modal: one paused frame, the HUD's, for the run-item inspection and the extra-time offer, which are the
// hero's. At most one is open; it lives under the tree root so that it draws over the HUD, and leaves with the run
// scene (see run_leave.cpp).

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

constexpr int MODAL_LAYER = 21;
const engine::Color kShade{0.06F, 0.04F, 0.03F, 0.93F};

std::string capitalised_words(std::string_view key) {
    std::string label;
    bool word_start = true;
    for (const char c : key) {
        if (c == '_') {
            label += ' ';
            word_start = true;
            continue;
        }
        label += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        word_start = false;
    }
    return label;
}

struct ItemIdentity {
    std::string id;
    std::string kind;
};

// Rows are matched by name, weapons, then armours, then trinkets; the last match wins.
ItemIdentity identify(const engine::Dictionary& item) {
    const std::string name = item.get("name", "").as_string();
    ItemIdentity found;
    for (const auto& [table, kind] : {std::pair{&HeroNode::WEAPONS(), "weapon"}, std::pair{&HeroNode::ARMORS(), "armor"},
                                      std::pair{&HeroNode::TRINKETS(), "trinket"}}) {
        for (const auto& [row_id, row] : *table) {
            if (row.as_dictionary().get("name", "").as_string() == name) found = {row_id.as_string(), kind};
        }
    }
    return found;
}

std::string formatted(const char* form, const std::string& label, double value) {
    char line[160];
    std::snprintf(line, sizeof line, form, label.c_str(), value);
    return line;
}

}  // namespace

engine::CanvasLayer* RunHud::run_modal() const { return _run_modal.get(); }

engine::VBoxContainer* RunHud::_modal_column(std::string_view title) {
    engine::SceneTree* tree = owner_.get_tree();
    if (tree == nullptr || _run_modal.get() != nullptr) return nullptr;
    run_.hud_reset_movement();
    auto layer = std::make_unique<engine::CanvasLayer>("RunModal");
    layer->set_layer(MODAL_LAYER);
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
    for (const auto& [side, anchor_at, offset] : {std::tuple{engine::Side::Left, 0.5F, -165.0F},
                                                  {engine::Side::Right, 0.5F, 165.0F},
                                                  {engine::Side::Top, 0.5F, -220.0F},
                                                  {engine::Side::Bottom, 0.5F, 220.0F}}) {
        panel->set_anchor(side, anchor_at);
        panel->set_offset(side, offset);
    }
    panel->add_theme_stylebox_override("panel", ui_theme::panel_style({330, 440}, 20.0F));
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
        modal->set_visible(false);
        modal->queue_free();
    }
    _run_modal = {};
    if (engine::SceneTree* tree = owner_.get_tree()) tree->set_paused(false);
}

void RunHud::_remove_run_modal() {
    // The modal may be emitting the signal that brought us here.
    if (engine::CanvasLayer* modal = _run_modal.get()) modal->detach_and_free();
    _run_modal = {};
}

void HeroNode::hud_reset_movement() { _reset_movement(); }

std::string HeroNode::_run_item_stat_lines(const engine::Dictionary& item, int64_t level) const {
    const auto [id, kind] = identify(item);
    std::string lines;
    for (const auto& [key_variant, value] : item) {
        const std::string key = key_variant.as_string();
        if (!value.is_number() || key == "projectile_frames") continue;
        if (kind == "armor" && std::find(ARMOR_FLAGS.begin(), ARMOR_FLAGS.end(), key) != ARMOR_FLAGS.end()) continue;
        const std::string label = capitalised_words(key);
        const double stored = value.as_real();
        std::string line;
        if (kind == "weapon" && key == "damage") {
            line = formatted("%s: %.2f", label, damage_._weapon_damage(id));
        } else if (kind == "weapon" && key == "range") {
            line = formatted("%s: %.2f", label, _weapon_reach(id));
        } else if (kind == "weapon" && key == "cooldown") {
            line = formatted("%s: %.2f", label, _weapon_cooldown(id));
        } else if (kind == "weapon" && key == "ammo") {
            line = formatted("%s: %.2f", label, static_cast<double>(_weapon_ammo(id)));
        } else if (kind == "weapon" && key == "splash") {
            line = formatted("%s: %.2f", label, stored * (1.0 + stats_._trinket_sum("area")));
        } else if (kind == "armor") {
            const double shown = _held._armor_value(id, key);
            line = key == "defense" ? formatted("%s: %.2f", label, shown) : formatted("%s: %+.1f%%", label, shown * 100.0);
        } else if (kind == "trinket") {
            std::string stat_label = label;
            for (const auto& [stat, words] : TRINKET_STAT_LABELS) {
                if (stat == key) stat_label = std::string(words);
            }
            line = stat_label + ": " + trinket_stat_value_text(key, trinket_bonus_at_level(id, key, level));
        } else {
            line = formatted("%s: %.2f", label, stored);
        }
        lines += (lines.empty() ? "" : "\n") + line;
    }
    return lines;
}

void HeroNode::_inspect_run_item(const engine::Dictionary& item, int64_t tier, int64_t level) {
    const engine::SceneTree* tree = get_tree();
    if (_round_finished || tree == nullptr || tree->is_paused()) return;
    engine::VBoxContainer* column = hud_._modal_column(item.get("name", "").as_string());
    if (column == nullptr) return;
    menu_page_ui::text(*column, "Run loot - resets after this run.", 12);
    menu_page_ui::icon(*column, champion_catalog::_texture(item.get("icon", "").as_string()), {64, 64});
    const size_t tier_index = static_cast<size_t>(std::clamp<int64_t>(tier, 0, 4));
    char tier_line[96];
    std::snprintf(tier_line, sizeof tier_line, "%s - Level %lld", std::string(TIER_NAMES[tier_index]).c_str(),
                  static_cast<long long>(level));
    menu_page_ui::text(*column, tier_line, 16, engine::Color::hex(TIER_COLORS[tier_index]));
    menu_page_ui::text(*column, item.get("desc", "").as_string(), 15);
    menu_page_ui::text(*column, _run_item_stat_lines(item, level), 14);
    const std::string id = identify(item).id;
    for (int64_t step = 2; step <= MAX_ITEM_LEVEL && !id.empty(); ++step) {
        const std::string upgrade = _upgrade_text(id, step);
        if (level >= step && !upgrade.empty()) {
            menu_page_ui::text(*column, "Lv " + std::to_string(step) + ": " + upgrade, 14);
        }
    }
    engine::Button* close = menu_page_ui::inventory_button(*column, "CloseItem", "Continue", {0, 48},
                                                           [this] { hud_._close_run_modal(); });
    close->set_h_size_flags(engine::Control::SizeExpandFill);
}

void HeroNode::_offer_extra_time() {
    if (_extra_time_used || _round_finished) return;
    engine::VBoxContainer* column = hud_._modal_column("Out of time");
    if (column == nullptr) return;
    menu_page_ui::text(*column, "One last chance?\n100 crystals for 10 more seconds.\nOnce per attempt.", 16);
    engine::Label* notice = menu_page_ui::text(*column, "", 14);
    notice->set_name("ExtraTimeNotice");
    const engine::Weak<engine::Label> weak_notice(notice);
    engine::Button* buy = menu_page_ui::inventory_button(*column, "BuyExtraTime", "100 crystals - +10 seconds",
                                                         {0, 52}, [this, weak_notice] {
                                                             if (engine::Label* shown = weak_notice.get()) {
                                                                 _buy_extra_time(*shown);
                                                             }
                                                         });
    buy->set_h_size_flags(engine::Control::SizeExpandFill);
    engine::Button* end = menu_page_ui::inventory_button(*column, "EndRun", "End run", {0, 48}, [this] {
        hud_._close_run_modal();
        _finish_run(false, "TIME UP");
    });
    end->set_h_size_flags(engine::Control::SizeExpandFill);
}

void HeroNode::_buy_extra_time(engine::Label& notice) {
    if (_extra_time_used) return;
    const result_record::Result result = meta_progress::buy_extra_time();
    if (!result.ok) {
        notice.set_text(result.message);
        return;
    }
    _extra_time_used = true;
    _extra_time_added += EXTRA_TIME_SECONDS;
    _time_remaining = EXTRA_TIME_SECONDS;
    _last_second = -1;
    hud_._close_run_modal();
}
