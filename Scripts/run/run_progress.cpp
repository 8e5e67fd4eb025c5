// Kills, first sightings and the commit of combat progress; run EXP and the run levels it pays.

#include <algorithm>
#include <cmath>
#include <optional>

#include "Scripts/field/level_reward_overlay.h"
#include "Scripts/field/level_up_chest_popup.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_progress.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"

namespace {

// Books what a kill is worth and gets it saved. The HeroNode methods react to deaths and
// sightings, heal, spawn bosses and pay run EXP, and pass what the save should learn to
// `progress_`. RunProgress gathers that in `pending_` until a commit sends it to `record_combat`.
// An accepted record leaves `pending_` at once, and a background write that fails later returns
// its copy through `give_back`. The outcome reaches the hero through `progress_saved` and
// `progress_not_saved`.
const engine::Color kFailure = engine::Color::hex("#ff9a8a");
const engine::Color kGold = engine::Color::hex("#ffd66b");

constexpr int64_t BOSS_RUN_EXP = 5;
constexpr int64_t MOB_RUN_EXP = 1;
constexpr int64_t KILL_SHIELD_EVERY = 10;
constexpr double FEAST_RADIUS = 120.0;

std::string counted(int64_t amount, std::string_view one, std::string_view many) {
    return std::to_string(amount) + " " + std::string(amount == 1 ? one : many);
}

}  // namespace

// Ten stages make one drop chapter. Subtracting 1 first keeps the tenth with its group: index 10
// gives 1, index 11 gives 2.
int64_t HeroNode::drop_chapter() const { return (meta_progress::stage_index(_chapter, _stage) - 1) / 10 + 1; }

void HeroNode::_on_enemy_died(const EnemyRef& enemy, std::string_view enemy_kind) {
    // The target may be gone by now; the death then counts as a normal kill at the hero's own
    // position.
    const CombatTarget* target = enemy.get();
    const bool boss = target != nullptr && target->is_boss;
    const engine::Vector2 at = target != nullptr ? enemy.position() : get_global_position();
    if (!_endless) progress_.add_kill(enemy_kind, boss);
    if (boss) {
        // Both numbers are drawn for every boss, even when no drop comes of them, so the generator
        // moves on by the same two draws.
        const double roll = _rng.randf();
        const int64_t item = _rng.randi_range(0, static_cast<int64_t>(equipment_catalog::IDS.size()) - 1);
        const std::optional<equipment_progress::GearDrop> drop =
            equipment_progress::boss_drop(drop_chapter(), roll, item);
        if (drop && !_endless) {
            _spawn_pickup("equipment", at, {{"id", drop->id}, {"tier", drop->tier}});
        }
    }
    // While `_batch_killing` is set, a kill only joins the pending record and is not committed one
    // by one.
    if (!_batch_killing) progress_._hand_over_combat_rewards("PROGRESS SAVE FAILED - RETRYING", 18);
    // Counted before the effects run, because they test multiples of this number: the tenth kill
    // itself grants the shield.
    ++_kill_count;
    _apply_kill_effects();
    if (boss) {
        ++_bosses_killed;
        _gain_experience(BOSS_RUN_EXP);
    } else {
        ++_normal_kills;
        _gain_experience(MOB_RUN_EXP);
        const int64_t every = _training ? 100 : 30;
        // Normal kills alone call bosses. With `every` at 30 the first comes at 30 kills and the
        // second at 60, until `_boss_goal` have spawned; training uses 100 and 200.
        if (!_endless && _bosses_spawned < _boss_goal && _normal_kills >= every * (_bosses_spawned + 1)) {
            _spawn_boss();
        }
    }
    _check_stage_completion();
    _update_status_hud();
}

void HeroNode::_apply_kill_effects() {
    if (_held._armor_has("kill_shield") && _kill_count % KILL_SHIELD_EVERY == 0) {
        trinkets_._grant_shield(max_health * _held._armor_stat("kill_shield"));
    }
    double heal = _held._armor_stat("kill_heal");
    // Low health is judged before this kill's heal, so the extra share still counts when the heal
    // lifts the hero above half.
    if (health < max_health * 0.5) heal += _held._armor_stat("kill_heal_low");
    if (heal > 0.0) damage_._heal(max_health * heal);
    // The stat is an interval in kills: 25 means each 25th kill. A fraction below 1 truncates to
    // 0, and the `feast_every > 0` test then keeps the modulo from dividing by zero.
    const auto feast_every = static_cast<int64_t>(_held._armor_stat("feast"));
    if (_held._armor_stat("feast") > 0.0 && feast_every > 0 && _kill_count % feast_every == 0 && health > 0.0) {
        damage_._heal(max_health * 0.1);
        const engine::Color red = engine::Color::hex("#d94a5a");
        _spawn_fx("ring", get_global_position(), red, FEAST_RADIUS, 0.5);
        const engine::Dictionary source = damage_._damage_source(_held._armor_with("feast"), "Feast");
        for (const EnemyRef& enemy : stats_._enemies_within(FEAST_RADIUS)) {
            damage_._deal_damage(enemy, trinkets_._ability_damage(1.5), "bleed", false, source);
        }
    }
}

void HeroNode::_on_monster_encountered(const std::string& id) {
    // Survival returns before the sighting is remembered; otherwise only a first sighting goes on
    // to a commit.
    if (_endless || !progress_.add_encounter(id)) return;
    progress_._hand_over_combat_rewards("Collection save failed - retry Menu");
}

RunProgress::RunProgress(const engine::Object& owner, Run& run) : owner_(&owner), run_(run) {}

// `_commit_combat_progress` skips the write when this is false, so a field added to the record
// must be tested here too, or it would wait until something else is pending.
bool RunProgress::_combat_progress_pending() const {
    return pending_.kills != 0 || pending_.bosses != 0 || pending_.pickup_exp != 0.0 || !pending_.drops.empty() ||
           !pending_.bonus_rewards.empty() || !pending_.encounters.empty() || !pending_.kills_by_enemy.empty() ||
           !pending_.weapon_damage.empty();
}

void RunProgress::add_kill(std::string_view enemy_kind, bool boss) {
    ++pending_.kills;
    ++pending_.kills_by_enemy[std::string(enemy_kind)];
    if (boss) ++pending_.bosses;
}

void RunProgress::add_gear(const equipment_progress::GearDrop& drop) { pending_.drops.push_back(drop); }

void RunProgress::add_pickup_exp(double amount) { pending_.pickup_exp += amount; }

// Sums key by key, a missing key starting at 0: 2 pending and 1 more make 3.
void RunProgress::add_rewards(const engine::Dictionary& bundle) {
    for (const auto& [key, amount] : bundle) {
        pending_.bonus_rewards.set(key, pending_.bonus_rewards.get(key, 0).as_int() + amount.as_int());
    }
}

void RunProgress::add_weapon_damage(std::string_view weapon_id, int64_t dealt) {
    pending_.weapon_damage[std::string(weapon_id)] += dealt;
}

// `observed_monsters_` outlives commits and discards, so an id already sent or given back is not
// gathered a second time.
bool RunProgress::add_encounter(const std::string& id) {
    if (std::find(observed_monsters_.begin(), observed_monsters_.end(), id) != observed_monsters_.end()) return false;
    observed_monsters_.push_back(id);
    pending_.encounters.push_back(id);
    return true;
}

// Counts are added and lists go in at the front, which keeps the order of gathering. The
// encounters bypass `add_encounter`, which would refuse them as already observed.
void RunProgress::give_back(const equipment_progress::CombatRecord& record) {
    pending_.kills += record.kills;
    pending_.bosses += record.bosses;
    pending_.drops.insert(pending_.drops.begin(), record.drops.begin(), record.drops.end());
    pending_.pickup_exp += record.pickup_exp;
    add_rewards(record.bonus_rewards);
    pending_.encounters.insert(pending_.encounters.begin(), record.encounters.begin(), record.encounters.end());
    for (const auto& [kind, kills] : record.kills_by_enemy) pending_.kills_by_enemy[kind] += kills;
    for (const auto& [weapon, damage] : record.weapon_damage) pending_.weapon_damage[weapon] += damage;
}

bool RunProgress::_flush_combat_rewards() {
    // The caller acts on the outcome, so what is still on its way lands first and what failed comes back.
    meta_progress::wait_for_commits();
    // A failure here shows no notice; the returned false is its only sign.
    return _commit_combat_progress(false);
}

bool RunProgress::_hand_over_combat_rewards(std::string_view failure_text, int failure_size) {
    meta_progress::settle_commits();
    if (_commit_combat_progress(true, failure_text, failure_size)) return true;
    // Reports a record refused on the spot. One that was accepted and fails later is reported by
    // `_settle_combat_write`.
    run_.progress_not_saved(std::string(failure_text), failure_size);
    return false;
}

bool RunProgress::_commit_combat_progress(bool off_frame, std::string_view failure_text, int failure_size) {
    // Nothing to write counts as success, but `progress_saved` is not called for it.
    if (!run_.records_progress() || !_combat_progress_pending()) return true;
    // A copy, because `pending_` is emptied below while the callback may still have to give this
    // record back.
    const equipment_progress::CombatRecord record = pending_;
    if (off_frame) {
        // A named object, so that it is in force while `record_combat` runs; a temporary would be
        // destroyed before that call.
        const meta_progress::OffFrameCommits handed_over(
            [owner = owner_, this, record, text = std::string(failure_text), failure_size](bool saved) {
                // `this` is a bare pointer here, so the weak owner is asked before anything of
                // this object is touched.
                if (owner.get() != nullptr) _settle_combat_write(record, saved, text, failure_size);
            });
        if (!equipment_progress::record_combat(record).ok) return false;
        ++combat_writes_in_flight_;
    } else if (!equipment_progress::record_combat(record).ok) {
        return false;
    }
    // Cleared as soon as the record is accepted, so kills made during the write start a new record
    // and none is sent twice.
    _discard_combat_progress();
    run_.progress_saved();
    return true;
}

void RunProgress::_settle_combat_write(const equipment_progress::CombatRecord& record, bool saved,
                                       const std::string& failure_text, int failure_size) {
    --combat_writes_in_flight_;
    if (!saved) {
        give_back(record);
        const auto same = [&](const auto& notice) { return notice.first == failure_text; };
        // Compared by text alone: a repeat with another size keeps the first size.
        if (std::none_of(combat_write_failures_.begin(), combat_write_failures_.end(), same)) {
            combat_write_failures_.emplace_back(failure_text, failure_size);
        }
    }
    // Writes that fail together settle together: each commit point's notice once.
    if (combat_writes_in_flight_ > 0) return;
    for (const auto& [text, size] : combat_write_failures_) run_.progress_not_saved(text, size);
    combat_write_failures_.clear();
}

std::string RunProgress::_unsaved_progress_text() const {
    std::vector<std::string> parts;
    if (pending_.kills > 0) {
        std::string kills = counted(pending_.kills, "kill", "kills");
        if (pending_.bosses > 0) kills += " (" + counted(pending_.bosses, "boss", "bosses") + ")";
        parts.push_back(std::move(kills));
    }
    if (!pending_.drops.empty()) {
        parts.push_back(counted(static_cast<int64_t>(pending_.drops.size()), "equipment item", "equipment items"));
    }
    if (pending_.pickup_exp > 0.0) {
        // Rounded up, so a pending 0.4 still shows as 1.
        parts.push_back(counted(static_cast<int64_t>(std::ceil(pending_.pickup_exp)), "EXP pickup", "EXP pickups"));
    }
    int64_t tickets = 0;
    // Adds up every bonus reward, whatever its key.
    for (const auto& [key, amount] : pending_.bonus_rewards) tickets += amount.as_int();
    if (tickets > 0) parts.push_back(counted(tickets, "play ticket", "play tickets"));
    if (!pending_.encounters.empty()) {
        parts.push_back(counted(static_cast<int64_t>(pending_.encounters.size()), "new monster", "new monsters"));
    }
    // Weapon damage is named only when there is nothing else to list.
    if (parts.empty() && !pending_.weapon_damage.empty()) parts.emplace_back("weapon damage records");
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

void RunProgress::_discard_combat_progress() { pending_ = {}; }

bool HeroNode::records_progress() const { return !_endless; }

void HeroNode::progress_not_saved(const std::string& text, int size) { _announce(text, size, kFailure, 2.0); }

void HeroNode::progress_saved() {
    const int64_t level = meta_progress::get_hero().level;
    // Compared with the level last seen, so each rise is announced once; a jump of two levels
    // gives one notice with the final level.
    if (level > _hero_level) {
        _announce("Hero level " + std::to_string(level) + "!\nLevel rewards waiting in menu", 18, kGold, 2.0);
    }
    _hero_level = level;
    _refresh_run_progress();
    hud_._update_quest_badge();
}

// Level 1 costs 1 EXP, level 2 costs 7, level 3 costs 9, then 2 more per level.
int64_t HeroNode::experience_needed(int64_t level) { return level <= 1 ? 1 : 5 + 2 * (level - 1); }

int64_t HeroNode::_experience_to_next_level() const { return experience_needed(_level); }

void HeroNode::_gain_experience(int64_t amount) {
    // Fractions are carried over: with a 0.25 bonus, 1 EXP pays 1 and keeps 0.25, and the fourth
    // such gain pays 2.
    _exp_carry += static_cast<double>(amount) * (1.0 + stats_._trinket_sum("exp"));
    const double whole = std::floor(_exp_carry);
    _experience += static_cast<int64_t>(whole);
    _exp_carry -= whole;
    // One gain can pay several levels: 10 EXP at level 1 spends 1, then 7, and stops at level 3
    // with 2 left. During a batch or an open popup the EXP stays banked for a later call.
    while (!_batch_killing && !_level_up_popup && _experience >= _experience_to_next_level()) {
        _experience -= _experience_to_next_level();
        ++_level;
        _grant_level_reward();
    }
    _refresh_run_progress();
}

void HeroNode::_grant_level_reward() {
    _roll_stage_ticket();
    _roll_chest({}, false);
    // The roll leaves its result in the `_last_loot` fields; words, icon and colour are copied
    // before `_apply_chest` runs, so the overlay shows what was rolled.
    const std::string words = _last_loot;
    const std::string icon = _last_loot_icon;
    const engine::Color colour = engine::Color::hex(TIER_COLORS[static_cast<size_t>(std::clamp<int64_t>(_last_loot_tier, 0, 4))]);
    _apply_chest();
    level_reward_overlay().show_reward(_level, words, engine::ResourceCache::load<engine::Texture>(icon), colour);
}

LevelRewardOverlay& HeroNode::level_reward_overlay() {
    if (LevelRewardOverlay* overlay = _level_reward_overlay.get()) return *overlay;
    engine::SceneTree* tree = get_tree();
    // Goes under the current scene, else the root, else this node when it is outside a tree.
    engine::Node* scene = tree != nullptr ? (tree->get_current_scene() ? tree->get_current_scene() : tree->get_root())
                                          : static_cast<engine::Node*>(this);
    LevelRewardOverlay* overlay = scene->add_child(std::make_unique<LevelRewardOverlay>());
    // The parent owns the overlay. With only a weak handle here, one that was freed with its scene
    // is made anew at the next call.
    _level_reward_overlay = engine::Weak<LevelRewardOverlay>(overlay);
    return *overlay;
}
