// Run-item offers: one roll and one apply step for every run level and the treasure chest, the attempt's one play
// ticket, the treasure popup's three answers, and the loot card of set equipment found on the floor.

#include <algorithm>
#include <cmath>

#include "Scripts/field/level_reward_overlay.h"
#include "Scripts/field/level_up_chest_popup.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/reward_rotation.h"
#include "Scripts/run/node_2d.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/clock.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"

namespace {

constexpr int64_t EMPTY_OFFER_EXP = 3;
constexpr double TICKET_CHANCE_DAY_SECONDS = 86400.0;

int64_t uniform_tier(engine::Rng& rng) { return rng.randi_range(0, 4); }

}  // namespace

std::vector<std::string> HeroNode::_chest_options() {
    std::vector<std::string_view> kinds = {"weapon"};
    if (_held.count(HeldItems::Slot::Weapon) > 0) {
        kinds.emplace_back("trinket");
        kinds.emplace_back("armor");
    }
    std::vector<std::string> options;
    for (const std::string_view kind : kinds) {
        const HeldItems::Slot slot = HeldItems::slot_named(kind);
        for (const auto& [id_variant, row] : item_table(slot)) {
            const std::string& id = id_variant.as_string();
            if (_held.has(slot, id)) {
                if (_held.level(slot, id) >= MAX_ITEM_LEVEL) continue;
            } else if (_held.count(slot) >= MAX_ITEMS_PER_SLOT || (!_gear_pool.empty() && !_gear_pool.has(id))) {
                continue;
            }
            options.push_back(std::string(kind) + ":" + id);
        }
    }
    return options;
}

void HeroNode::_roll_chest(std::string_view exclude, bool map_chest) {
    std::vector<std::string> options = _chest_options();
    if (!exclude.empty() && options.size() > 1) std::erase(options, std::string(exclude));
    if (options.empty()) {
        _pending_chest.clear();
        _last_loot = "+3\nRun experience";
        _last_loot_icon = EXP_ICON;
        _last_loot_tier = 0;
        return;
    }
    const std::string option = options[static_cast<size_t>(_rng.randi_range(0, static_cast<int64_t>(options.size()) - 1))];
    const size_t colon = option.find(':');
    const std::string kind = option.substr(0, colon);
    const std::string key = option.substr(colon + 1);
    const HeldItems::Slot slot = HeldItems::slot_named(kind);
    const engine::Variant row_value = item_table(slot).get(key);
    const engine::Dictionary& row = row_value.as_dictionary();
    const double luck = stats_._trinket_sum("luck");

    const bool held = _held.has(slot, key);
    int64_t tier = 0;
    int64_t level = 1;
    if (!held) {
        tier = uniform_tier(_rng);
        if (_rng.randf() < luck) tier = std::max(tier, uniform_tier(_rng));
    } else {
        tier = _held.tier(slot, key);
        if (tier < 4 && _rng.randf() < 0.05 + 0.1 * luck) ++tier;
        level = _held.level(slot, key) + 1;
    }
    if (map_chest) {
        const int64_t chest_tier = _rng.randf() < 0.8 ? 3 : 4;
        tier = held ? std::max(chest_tier, _held.tier(slot, key)) : chest_tier;
    }
    tier = std::clamp<int64_t>(tier, 0, 4);

    const std::string tier_name(TIER_NAMES[static_cast<size_t>(tier)]);
    const std::string name = row.get("name").as_string();
    const std::string description = row.get("desc").as_string();
    if (level == 1) {
        _last_loot = tier_name + " " + name + "\n" + description;
    } else {
        _last_loot = tier_name + " " + name + ": level " + std::to_string(level) + "\n" + description;
        const std::string upgrade = _upgrade_text(key, level);
        if (!upgrade.empty()) _last_loot += "\nUpgrade: " + upgrade;
    }
    _pending_chest = {{"option", option}, {"kind", kind}, {"key", key}, {"tier", tier}, {"level", level}};
    _last_loot_tier = tier;
    _last_loot_icon = row.get("icon").as_string();
}

void HeroNode::_apply_chest() {
    if (!_chest_ticket_bonus.empty()) {
        progress_.add_rewards(_chest_ticket_bonus);
        _chest_ticket_bonus.clear();
        progress_._hand_over_combat_rewards("Ticket save failed - retry Menu");
    }
    if (_pending_chest.empty()) {
        _experience += EMPTY_OFFER_EXP;
        return;
    }
    const std::string kind = _pending_chest.get("kind").as_string();
    const std::string key = _pending_chest.get("key").as_string();
    const int64_t level = _pending_chest.get("level").as_int();
    _held.hold(HeldItems::slot_named(kind), key, level, _pending_chest.get("tier").as_int());
    damage_._forget_weapon_hit_factors();
    if (!_upgrade_text(key, level).empty()) {
        _spawn_fx("shine", get_global_position(), engine::Color::hex("#ffd75e"), 110, 1.2, true);
    }
    _pending_chest.clear();
    _refresh_item_hud();
}

void HeroNode::_roll_stage_ticket() {
    if (_endless || _stage_ticket_dropped) {
        _chest_ticket_bonus.clear();
        return;
    }
    const auto day = static_cast<int64_t>(std::floor(engine::unix_time() / TICKET_CHANCE_DAY_SECONDS));
    _chest_ticket_bonus = reward_rotation::chest(day, _rng.randf());
    if (!_chest_ticket_bonus.empty()) _stage_ticket_dropped = true;
}

void HeroNode::_show_level_up_chest() {
    _reset_movement();
    _roll_stage_ticket();
    engine::SceneTree* tree = get_tree();
    if (tree == nullptr) return;
    auto made = std::make_unique<LevelUpChestPopup>();
    made->chest_opened.connect(this, [this] { _on_level_up_chest_opened(); });
    made->dismissed.connect(this, [this] { _on_level_up_chest_dismissed(); });
    made->reroll_requested.connect(this, [this] { _on_chest_reroll(); });
    LevelUpChestPopup* popup = tree->get_root()->add_child(std::move(made));
    popup->set_headline("Treasure found");
    _level_up_popup = engine::Weak<LevelUpChestPopup>(popup);
    tree->set_paused(true);
    _drumroll_player = engine::Weak<engine::AudioStreamPlayer>(_play_sfx("drumroll", -12.0));
}

void HeroNode::_on_level_up_chest_opened() {
    if (engine::AudioStreamPlayer* drumroll = _drumroll_player.get()) {
        drumroll->stop();
        drumroll->queue_free();
    }
    _drumroll_player = {};
    _play_sfx("reveal", -12.0);
    _roll_chest({}, true);
    if (LevelUpChestPopup* popup = _level_up_popup.get()) {
        popup->show_reward(_last_loot, engine::ResourceCache::load<engine::Texture>(_last_loot_icon),
                           engine::Color::hex(TIER_COLORS[static_cast<size_t>(_last_loot_tier)]),
                           meta_progress::get_rolls(), _last_loot_tier, !_pending_chest.empty() && !_endless);
    }
}

void HeroNode::_on_chest_reroll() {
    LevelUpChestPopup* popup = _level_up_popup.get();
    if (popup == nullptr) return;
    const std::string previous = _pending_chest.get("option", "").as_string();
    if (meta_progress::use_roll()) _roll_chest(previous, true);
    popup->show_reward(_last_loot, engine::ResourceCache::load<engine::Texture>(_last_loot_icon),
                       engine::Color::hex(TIER_COLORS[static_cast<size_t>(_last_loot_tier)]),
                       meta_progress::get_rolls(), _last_loot_tier, !_pending_chest.empty() && !_endless);
}

void HeroNode::_on_level_up_chest_dismissed() {
    _reset_movement();
    _apply_chest();
    if (LevelUpChestPopup* popup = _level_up_popup.get()) {
        popup->queue_free();
    }
    _level_up_popup = {};
    if (engine::SceneTree* tree = get_tree()) tree->set_paused(false);
    _gain_experience(0);
    _resume_drag_after_chest = true;
}

void HeroNode::_show_loot_notice(const std::string& words, const std::string& icon, engine::Color colour) {
    level_reward_overlay().show_loot(words, engine::ResourceCache::load<engine::Texture>(icon), colour);
}
