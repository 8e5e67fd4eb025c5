// Kills and first sightings, the armour kill effects, run EXP and the run levels it pays.

#include "Scripts/run/run_levels.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Scripts/field/level_reward_overlay.h"
#include "Scripts/field/level_up_chest_popup.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/node_2d.h"
#include "engine/core/resource_cache.h"
#include "engine/scene/scene_tree.h"

namespace {

constexpr int64_t BOSS_RUN_EXP = 5;
constexpr int64_t MOB_RUN_EXP = 1;
constexpr int64_t KILL_SHIELD_EVERY = 10;
// Both the reach of the feast's damage and the size of its drawn ring, so the two stay in step.
constexpr double FEAST_RADIUS = 120.0;

}  // namespace

// Ten stages make a chapter: stage index 10 gives 9 / 10 + 1 = 1, and index 11 gives 10 / 10 + 1 =
// 2.
int64_t RunLevels::drop_chapter() const {
    return (meta_progress::stage_index(hero_._chapter, hero_._stage) - 1) / 10 + 1;
}

void HeroNode::_on_enemy_died(const EnemyRef& enemy, std::string_view enemy_kind) {
    levels_._on_enemy_died(enemy, enemy_kind);
}

void RunLevels::_on_enemy_died(const EnemyRef& enemy, std::string_view enemy_kind) {
    HeroNode& hero = hero_;
    const CombatTarget* target = enemy.get();
    const bool boss = target != nullptr && target->is_boss;
    // The enemy may already be gone; the kill then counts as a normal one, placed at the hero's
    // own position.
    const engine::Vector2 at = target != nullptr ? enemy.position() : hero.get_global_position();
    if (!hero._endless) hero.progress().add_kill(enemy_kind, boss);
    if (boss) {
        // Both numbers are drawn for every boss, even in an endless run where the drop is not
        // spawned, so the generator advances alike in either mode.
        const double roll = hero._rng.randf();
        const int64_t item = hero._rng.randi_range(0, static_cast<int64_t>(equipment_catalog::IDS.size()) - 1);
        const std::optional<equipment_progress::GearDrop> drop =
            equipment_progress::boss_drop(drop_chapter(), roll, item);
        if (drop && !hero._endless) {
            hero._spawn_pickup("equipment", at, {{"id", drop->id}, {"tier", drop->tier}});
        }
    }
    // Comes after add_kill, so this kill is part of what is handed over. During a batch the
    // hand-over is left out here.
    if (!_batch_killing) hero.progress()._hand_over_combat_rewards("PROGRESS SAVE FAILED - RETRYING", 18);
    ++_kill_count;
    // The count is raised first, so the tenth kill itself is the one that grants the shield.
    _apply_kill_effects();
    if (boss) {
        ++_bosses_killed;
        hero._gain_experience(BOSS_RUN_EXP);
    } else {
        ++_normal_kills;
        hero._gain_experience(MOB_RUN_EXP);
        const int64_t every = hero._training ? 100 : 30;
        // The threshold rises with the bosses spawned: at 30 kills each, the first is due at 30
        // normal kills and the second at 60; in training at 100 and 200. Boss kills do not count
        // towards it.
        if (!hero._endless && _bosses_spawned < hero.clock()._boss_goal &&
            _normal_kills >= every * (_bosses_spawned + 1)) {
            hero._spawn_boss();
        }
    }
    hero._check_stage_completion();
    hero._update_status_hud();
}

void RunLevels::_apply_kill_effects() {
    HeroNode& hero = hero_;
    const HeldItems& held = hero._held;
    if (held._armor_has("kill_shield") && _kill_count % KILL_SHIELD_EVERY == 0) {
        hero.trinkets()._grant_shield(hero.max_health * held._armor_stat("kill_shield"));
    }
    double heal = held._armor_stat("kill_heal");
    // The low-health share is added to the plain one: at 40 of 100 health both apply, at exactly
    // 50 only the first.
    if (hero.health < hero.max_health * 0.5) heal += held._armor_stat("kill_heal_low");
    if (heal > 0.0) hero.damage()._heal(hero.max_health * heal);
    // Here the stat is a number of kills, not a share of health. The cast drops fractions, so a
    // value below 1 becomes 0, and the check on feast_every keeps the remainder from dividing by
    // zero.
    const auto feast_every = static_cast<int64_t>(held._armor_stat("feast"));
    if (held._armor_stat("feast") > 0.0 && feast_every > 0 && _kill_count % feast_every == 0 && hero.health > 0.0) {
        hero.damage()._heal(hero.max_health * 0.1);
        const engine::Color red = engine::Color::hex("#d94a5a");
        hero._spawn_fx("ring", hero.get_global_position(), red, FEAST_RADIUS, 0.5);
        const engine::Dictionary source = hero.damage()._damage_source(held._armor_with("feast"), "Feast");
        for (const EnemyRef& enemy : hero.stats()._enemies_within(FEAST_RADIUS)) {
            hero.damage()._deal_damage(enemy, hero.trinkets()._ability_damage(1.5), "bleed", false, source);
        }
    }
}

void RunLevels::_on_monster_encountered(const std::string& id) {
    // When add_encounter returns false there is nothing new to save, so no hand-over is made.
    if (hero_._endless || !hero_.progress().add_encounter(id)) return;
    hero_.progress()._hand_over_combat_rewards("Collection save failed - retry Menu");
}

// The first level costs 1, so a single kill pays it; level 2 then costs 5 + 2 = 7 and level 3
// costs 9.
int64_t RunLevels::experience_needed(int64_t level) { return level <= 1 ? 1 : 5 + 2 * (level - 1); }

int64_t RunLevels::_experience_to_next_level() const { return experience_needed(_level); }

void HeroNode::_gain_experience(int64_t amount) { levels_._gain_experience(amount); }

void RunLevels::_gain_experience(int64_t amount) {
    // Fractions from the trinket bonus are carried to the next gain instead of being lost: at
    // +25%, four kills of 1 EXP each pay 5 in all.
    exp_carry_ += static_cast<double>(amount) * (1.0 + hero_.stats()._trinket_sum("exp"));
    const double whole = std::floor(exp_carry_);
    _experience += static_cast<int64_t>(whole);
    exp_carry_ -= whole;
    // One gain can pay several levels, each priced before _level rises. The popup is checked again
    // on each pass, and EXP held back stays in _experience until a later call, which may even pass
    // 0.
    while (!_batch_killing && !hero_.chest()._level_up_popup && _experience >= _experience_to_next_level()) {
        _experience -= _experience_to_next_level();
        ++_level;
        _grant_level_reward();
    }
    hero_._refresh_run_progress();
}

void RunLevels::_grant_level_reward() {
    RunChest& chest = hero_.chest();
    chest._roll_stage_ticket();
    chest._roll_chest({}, false);
    // The loot's words, icon and tier are read before _apply_chest, so the card does not depend on
    // what applying leaves in the chest.
    const std::string words = chest.last_loot();
    const std::string icon = chest.last_loot_icon();
    const engine::Color colour = engine::Color::hex(
        run_items::TIER_COLORS[static_cast<size_t>(std::clamp<int64_t>(chest.last_loot_tier(), 0, 4))]);
    chest._apply_chest();
    level_reward_overlay().show_reward(_level, words, engine::ResourceCache::load<engine::Texture>(icon), colour);
}

// Made on first use and again whenever the last one has been freed. The scene it is added to owns
// it; only a weak reference is kept here.
LevelRewardOverlay& RunLevels::level_reward_overlay() {
    if (LevelRewardOverlay* overlay = _level_reward_overlay.get()) return *overlay;
    engine::SceneTree* tree = hero_.get_tree();
    // The parent is the current scene, else the tree's root, else the hero when it is outside a
    // tree.
    engine::Node* scene = tree != nullptr ? (tree->get_current_scene() ? tree->get_current_scene() : tree->get_root())
                                          : static_cast<engine::Node*>(&hero_);
    LevelRewardOverlay* overlay = scene->add_child(std::make_unique<LevelRewardOverlay>());
    _level_reward_overlay = engine::Weak<LevelRewardOverlay>(overlay);
    return *overlay;
}
