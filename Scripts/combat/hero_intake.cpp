// Blows on the hero: dodge, block, reductions, the field ward and shield pool, thorns, phase, the revives, the loss
// of health and the debuffs a blow leaves.

#include "Scripts/combat/hero_intake.h"

#include <algorithm>
#include <cmath>

#include "Scripts/combat/bonus_values.h"
#include "Scripts/combat/buff_effects.h"
#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/damage_ledger.h"
#include "Scripts/combat/held_items.h"
#include "Scripts/combat/hero_armor.h"
#include "Scripts/combat/hero_damage.h"
#include "Scripts/combat/hero_stats.h"
#include "Scripts/combat/hero_trinkets.h"
#include "Scripts/combat/status_effects.h"
#include "Scripts/combat/step_timer.h"
#include "Scripts/progress/enemy_catalog.h"

namespace {

using engine::Color;

// Each defense point takes 2% off a blow, so 10 points give 0.2 and the cap of 0.6 is reached at
// 30 points.
constexpr double DEFENSE_REDUCTION_PER_POINT = 0.02;
constexpr double DEFENSE_REDUCTION_CAP = 0.6;
// While this pause runs, take_damage drops further blows at its first check. Debuff ticks do not
// look at it.
constexpr double HURT_INVULNERABILITY = 0.25;

double combined(double reduction, double extra) { return 1.0 - (1.0 - reduction) * (1.0 - extra); }

}  // namespace

// Takes one blow through a fixed order: dodge, block, reductions, absorbing pools, thorns, phase,
// revives, loss of health, debuff. Dodge and block leave early, so neither sets off thorns or
// phase or passes on the debuff. Each later stage works on the amount the previous one left.
void HeroIntake::take_damage(double amount, std::string_view source_id, std::string_view status) {
    HeroArmor& timers = hero_.armor();
    if (hero_.health <= 0.0 || hero_._round_finished || timers._phase_timer > 0.0 || _hurt_invulnerability > 0.0 ||
        hero_._stage_targets_met()) {
        return;
    }
    const engine::Vector2 origin = hero_.get_global_position();
    const HeldItems& held = hero_.held();
    const HeroStats& stats = hero_.stats();
    HeroDamage& damage = hero_.damage();
    const HeroTrinkets& trinkets = hero_.trinkets();

    // The chance is the plain sum of armor, equipment and trinket shares; at 1.0 or more
    // practically every roll succeeds.
    const double dodge =
        held._armor_stat("dodge") + bonus_values::of(stats._equipment_bonuses, "dodge") + stats._trinket_sum("dodge");
    if (dodge > 0.0 && hero_._rng.randf() < dodge) {
        // The guard above let only a blow with no phase running come this far, so this assignment
        // cannot cut a longer phase short.
        timers._phase_timer = 0.4;
        hero_._spawn_fx("swirl", origin, Color::hex("#bff3ff"), 32, 0.4, true);
        if (held._armor_has("dodge_haste")) timers._haste_timer = 2.0;
        if (const std::string armor = held._armor_with("dodge_burst"); !armor.empty()) {
            hero_._spawn_fx("ring", origin, Color::hex("#9a7cff"), 80, 0.35, true);
            const engine::Dictionary& source = damage._damage_source(armor, "Shadow burst");
            for (const EnemyRef& enemy : stats._enemies_within(80))
                damage._deal_damage(enemy, trinkets._ability_damage(0.8), "hit", false, source);
        }
        return;
    }

    // Tested after the dodge roll, so a dodged blow does not use up the block. The stat's value is
    // the recharge time itself.
    if (held._armor_has("block") && timers._block_timer <= 0.0) {
        timers._block_timer = held._armor_stat("block");
        _hurt_invulnerability = HURT_INVULNERABILITY;
        hero_._spawn_fx("ring", origin, Color::hex("#dfe6ee"), 46, 0.3, true);
        return;
    }

    // The cap holds for defense alone. Armor reductions are joined on afterwards, so the total can
    // pass 0.6: 0.6 with a piece worth 0.5 gives 0.8.
    double reduction = std::clamp(stats._defense_total() * DEFENSE_REDUCTION_PER_POINT, 0.0, DEFENSE_REDUCTION_CAP);
    for (const HeldItem& armor : held.items(HeldItems::Slot::Armor)) {
        reduction = combined(reduction, std::clamp(held._armor_value(armor.id, "reduction"), 0.0, 0.5));
    }
    // Judged on the health before this blow, so the blow that takes the hero below 35% is not
    // softened by the guard.
    if (hero_.health < 0.35 * hero_.max_health) {
        reduction = combined(reduction, std::clamp(held._armor_stat("execute_guard"), 0.0, 0.4));
    }
    if (const enemy_catalog::EnemyEntry* attacker = enemy_catalog::find(source_id); attacker && attacker->boss) {
        reduction = combined(reduction, std::clamp(held._armor_stat("boss_guard"), 0.0, 0.4));
    }
    amount *= 1.0 - reduction;
    // Kept before the pools take their part, because the debuff's strength follows the reduced
    // blow and not the health it cost.
    const double landed = amount;

    if (BuffEffects* buffs = hero_._buff_effects()) amount = buffs->absorb(amount);

    // A pool of 30 against a blow of 50 absorbs 30 and leaves 20. The burst sits inside this
    // branch, so it fires on the blow that empties the pool and not on later blows against an
    // empty one.
    if (_kill_shield > 0.0) {
        const double absorbed = std::min(_kill_shield, amount);
        _kill_shield -= absorbed;
        amount -= absorbed;
        if (_kill_shield <= 0.0) {
            if (const std::string armor = held._armor_with("ward_burst"); !armor.empty()) {
                hero_._spawn_fx("ring", origin, Color::hex("#dfe6ee"), 110, 0.4, true);
                const engine::Dictionary& source = damage._damage_source(armor, "Bulwark burst");
                for (const EnemyRef& enemy : stats._enemies_within(110)) {
                    damage._deal_damage(enemy, trinkets._ability_damage(1.0), "hit", false, source);
                    // The reference is resolved again after the damage, and the push is left out
                    // if it no longer gives a target.
                    if (CombatTarget* target = enemy.get()) {
                        target->push((enemy.position() - origin).normalized() * 260.0F);
                    }
                }
            }
        }
    }

    // Runs before the revives and the loss of health, so a lethal blow is answered too. It gets
    // what the pools left, which may be zero.
    intake_thorns(amount);

    // A blow the pools swallowed whole still starts the phase. With a phase_rate of 0.5 the pause
    // is 15 * 0.5 = 7.5 seconds. The present blow goes on regardless; the phase stops the
    // following ones.
    if (held._armor_has("phase") && timers._phase_cooldown <= 0.0) {
        timers._phase_timer = 1.0;
        timers._phase_cooldown = 15.0 * (1.0 - held._armor_stat("phase_rate"));
    }

    // At most one revive per blow, the skill's first.
    const struct Revive {
        bool available;
        // A reference to the hero's own flag, so setting it in the loop spends the revive for
        // later blows as well.
        bool& used;
        double health_share;
        double invulnerability;
        const char* text;
        const char* colour;
    } revives[] = {
        {stats._skill_bonuses.has("final_utility"), _undying_used, 0.5, 2.0, "UNDYING", "#ffe395"},
        {held._armor_has("second_wind"), _second_wind_used, 0.4, 1.0, "SECOND WIND", "#9dea9c"},
    };
    for (const Revive& revive : revives) {
        if (hero_.health - amount > 0.0 || !revive.available || revive.used) continue;
        revive.used = true;
        // Zeroing the amount keeps the restored health and skips the hurt branch below, which
        // would otherwise replace the longer invulnerability set here with 0.25.
        amount = 0.0;
        hero_.health = revive.health_share * hero_.max_health;
        _hurt_invulnerability = revive.invulnerability;
        hero_._spawn_fx("shine", origin, Color::hex(revive.colour), 100, 0.9, true);
        hero_._announce(revive.text, 20, Color::hex(revive.colour), 1.0);
        break;
    }

    // Limited to the health that was there, so a blow of 50 on 30 health is recorded as 30 taken.
    const double lost = std::min(hero_.health, std::max(0.0, amount));
    hero_.health = std::max(0.0, hero_.health - amount);
    DamageLedger* ledger = damage._damage_ledger.get();
    if (lost > 0.0 && ledger) ledger->record_taken(taken_source(source_id), lost);

    if (amount > 0.0) {
        _hurt_invulnerability = HURT_INVULNERABILITY;
        hero_._flash_player(0.15);
        hero_._damage_feedback();
        // Needs health to have been lost and the hero to be alive, so a fully absorbed blow or a
        // revive leaves no debuff.
        if (!status.empty() && hero_.health > 0.0) apply_hero_status(status, landed, source_id);
    }
    hero_.queue_redraw();
    if (hero_.health <= 0.0) hero_._finish_run(false, "DEFEATED");
}

// Armor thorns answer even a blow that was fully absorbed, while champion and set thorns are flat
// amounts that need health damage still to come.
void HeroIntake::intake_thorns(double amount_left) {
    const HeldItems& held = hero_.held();
    const HeroStats& stats = hero_.stats();
    HeroDamage& damage = hero_.damage();
    const double champion_thorns = bonus_values::of(stats._champion_bonuses, "thorns");
    const double set_thorns = bonus_values::of(stats._equipment_bonuses, "thorns");
    const bool hurt = amount_left > 0.0;
    if (!held._armor_has("thorns") && !(champion_thorns + set_thorns > 0.0 && hurt)) return;

    const double radius = 100.0 * (1.0 + held._armor_stat("thorn_area"));
    const double armor_share = held._armor_stat("thorns");
    // With 200 max health, thorns 0.04, reflect 0.4 and 50 left of the blow, this is 8 + 20 = 28.
    // It stays zero without an armor share, which also keeps the division by armor_share below
    // from being reached.
    const double reflected =
        armor_share > 0.0
            ? hero_.max_health * armor_share + std::max(0.0, amount_left) * held._armor_stat("reflect")
            : 0.0;
    // A hit carries one effect name, so bleed wins when both are held and the freeze is applied
    // separately in the enemy loop.
    const std::string_view effect = held._armor_has("thorn_bleed")   ? "bleed"
                                    : held._armor_has("thorns_stun") ? "freeze"
                                                                     : "hit";

    // Splits the credit by origin. For 30 reflected and shares of 0.04 and 0.02 out of 0.06, the
    // two pieces weigh 20 and 10; the flat thorns weigh their own amounts.
    engine::Array parts;
    if (reflected > 0.0) {
        for (const HeldItem& armor : held.items(HeldItems::Slot::Armor)) {
            const double share = held._armor_value(armor.id, "thorns");
            if (share > 0.0) {
                parts.push_back(engine::Dictionary{{"source", damage._damage_source(armor.id, "Thorns")},
                                                   {"weight", reflected * share / armor_share}});
            }
        }
    }
    if (champion_thorns > 0.0 && hurt) {
        parts.push_back(
            engine::Dictionary{{"source", damage._damage_source("hero", "Thorns")}, {"weight", champion_thorns}});
    }
    if (set_thorns > 0.0 && hurt) {
        parts.push_back(
            engine::Dictionary{{"source", damage._damage_source("equipment", "Thorns")}, {"weight", set_thorns}});
    }
    const engine::Dictionary attribution{{"parts", std::move(parts)}};
    const double amount = reflected + (hurt ? champion_thorns + set_thorns : 0.0);
    const bool freeze_too = held._armor_has("thorns_stun") && held._armor_has("thorn_bleed");
    // Every enemy in the radius takes the full amount; it is not divided among them.
    for (const EnemyRef& enemy : stats._enemies_within(radius)) {
        damage._deal_damage(enemy, amount, effect, false, attribution);
        if (CombatTarget* target = enemy.get(); freeze_too && target) target->apply_weapon_effect("freeze", 0.0);
    }
    hero_.armor()._start_ring(radius, Color::hex("#c05050"));
}

// An empty id, or one whose catalog entry has no id, is charged to the shared "other" record.
engine::Dictionary HeroIntake::taken_source(std::string_view source_id) {
    if (!source_id.empty()) {
        const enemy_catalog::EnemyEntry& entry = enemy_catalog::definition(source_id);
        if (!entry.id.empty()) {
            return engine::Dictionary{
                {"key", source_id}, {"name", entry.name}, {"icon", enemy_catalog::dialogue_portrait(source_id)}};
        }
    }
    return hero_.damage()._damage_source("other");
}

void HeroIntake::apply_hero_status(std::string_view status, double hit_damage, std::string_view source_id) {
    const status_effects::HeroDebuff* rule = status_effects::hero_debuff(status);
    if (!rule || hero_.health <= 0.0 || hero_._round_finished) return;
    // Spreads the total over the duration: a hit of 40 with dot 0.5 over 4 seconds is 20 in all,
    // or 5 per second.
    const double dps = std::max(0.0, hit_damage) * rule->dot / rule->duration;
    auto [entry, fresh] = _hero_statuses.try_emplace(std::string(status));
    // Only a new debuff starts its tick clock. Restarting it on each application would let rapid
    // blows keep pushing the next tick away.
    if (fresh) entry->second.tick = status_effects::DOT_TICK;
    HeroStatusEntry& debuff = entry->second;
    // A repeat never shortens the time left or lowers dps, and it does not stack them; the source
    // becomes the latest one.
    debuff.left = std::max(debuff.left, rule->duration);
    debuff.total = rule->duration;
    debuff.dps = std::max(debuff.dps, dps);
    debuff.source = source_id;
}

void HeroIntake::_update_hero_statuses(double delta) {
    if (hero_._round_finished || hero_.health <= 0.0) {
        _hero_statuses.clear();
        return;
    }
    for (auto entry = _hero_statuses.begin(); entry != _hero_statuses.end();) {
        HeroStatusEntry& debuff = entry->second;
        // Only the time the debuff was still running counts towards a tick: with 0.1 left in a
        // step of 0.25, the clock moves by 0.1.
        const double active = std::min(delta, debuff.left);
        debuff.left -= delta;
        if (debuff.dps > 0.0) {
            debuff.tick -= active;
            // A long step can owe several ticks. Adding the interval instead of resetting the
            // clock carries the remainder over, so the damage does not depend on step length.
            while (step_timer::run_out(debuff.tick)) {
                debuff.tick += status_effects::DOT_TICK;
                _take_status_damage(debuff.dps * status_effects::DOT_TICK, debuff.source);
                // A tick can end the run. Clearing the map voids the loop's iterator, so the
                // method must return at once.
                if (hero_._round_finished) {
                    _hero_statuses.clear();
                    return;
                }
            }
        }
        entry = step_timer::run_out(debuff.left) ? _hero_statuses.erase(entry) : std::next(entry);
    }
}

// A tick meets only the absorbing pools. Dodge, block, reductions, thorns, phase and revives
// belong to take_damage, and emptying the shield here sets off no burst.
void HeroIntake::_take_status_damage(double amount, std::string_view source_id) {
    if (hero_.health <= 0.0 || hero_._round_finished || hero_._stage_targets_met()) return;
    if (BuffEffects* buffs = hero_._buff_effects()) amount = buffs->absorb(amount);
    const double absorbed = std::min(_kill_shield, std::max(0.0, amount));
    _kill_shield -= absorbed;
    amount -= absorbed;
    if (amount <= 0.0) return;
    const double lost = std::min(hero_.health, amount);
    hero_.health = std::max(0.0, hero_.health - amount);
    if (DamageLedger* ledger = hero_.damage()._damage_ledger.get()) ledger->record_taken(taken_source(source_id), lost);
    if (hero_.health <= 0.0) hero_._finish_run(false, "DEFEATED");
}

std::vector<HeroStatusChip> HeroIntake::hero_status_list() const {
    std::vector<HeroStatusChip> chips;
    // The pool has no time to count down, so its fraction is -1, outside the 0 to 1 range of the
    // timed chips.
    if (_kill_shield > 0.0) chips.push_back({"shield", -1.0});
    const double haste = hero_.armor()._haste_timer;
    const double gale = hero_.trinkets()._gale_timer;
    if (haste > 0.0 || gale > 0.0) {
        // Each timer is divided by its full length and the fuller one shows: 1 second of haste is
        // 0.5, 3 seconds of gale is 0.75, so the chip reads 0.75. The 2.0 must match the haste a
        // dodge grants.
        chips.push_back({"haste", std::clamp(std::max(haste / 2.0, gale / 4.0), 0.0, 1.0)});
    }
    // Walks the rule table and not the map, so chips keep the table's order whatever debuffs are
    // running.
    for (const status_effects::HeroDebuff& rule : status_effects::HERO_DEBUFFS) {
        const auto entry = _hero_statuses.find(rule.id);
        if (entry == _hero_statuses.end()) continue;
        chips.push_back(
            {std::string(rule.id), std::clamp(entry->second.left / std::max(entry->second.total, 0.01), 0.0, 1.0)});
    }
    return chips;
}
