// The armour step: body stats from armour, regeneration, the ward shield and the armour passives.

#include "Scripts/combat/hero_armor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/combat/bonus_values.h"
#include "Scripts/combat/buff_effects.h"
#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/held_items.h"
#include "Scripts/combat/hero_damage.h"
#include "Scripts/combat/hero_intake.h"
#include "Scripts/combat/hero_stats.h"
#include "Scripts/combat/hero_trinkets.h"
#include "Scripts/combat/step_timer.h"

namespace {

constexpr double WARD_INTERVAL = 8.0;
constexpr double AURA_INTERVAL = 0.5;
constexpr double PULSE_INTERVAL = 4.0;
constexpr double WAVE_DISTANCE = 500.0;
constexpr double RING_SECONDS = 0.2;
constexpr double FLASH_SECONDS = 0.12;
constexpr int WAVE_STRIKES = 5;

// Stops at exactly 0, so the `> 0.0` tests on these timers read as "still active".
void count_down(double& timer, double delta) { timer = std::max(0.0, timer - delta); }

}  // namespace

// The order matters: maximum health is settled first, because regeneration, the ward and the later
// passives work with shares of it. Speed and the ward timer are handled even when the hero isn't
// running; the armour passives come last, behind an early return.
void HeroArmor::_update_armor(double delta) {
    for (double* timer : {&_phase_timer, &_phase_cooldown, &_ring_timer, &_block_timer, &_haste_timer}) {
        count_down(*timer, delta);
    }
    HeldItems& held = hero_.held();
    const HeroStats& stats = hero_.stats();
    HeroDamage& damage = hero_.damage();
    HeroTrinkets& trinkets = hero_.trinkets();
    double& health = hero_.health;
    double& max_health = hero_.max_health;

    const double new_max = stats._base_max_health * (1.0 + held._armor_stat("hp"));
    // The tolerance keeps rounding noise from counting as a change. Health moves by the same
    // amount as the maximum: going from 100 to 120 takes a hero at 50 to 70. When the maximum
    // falls, the clamp leaves at least 1.
    if (std::fabs(new_max - max_health) > 1e-9) {
        health += new_max - max_health;
        max_health = new_max;
        health = std::clamp(health, 1.0, max_health);
    }

    double speed_bonus = held._armor_stat("speed") + stats._trinket_sum("speed");
    if (const BuffEffects* buffs = hero_._buff_effects()) speed_bonus += buffs->speed_bonus();
    if (_phase_timer > 0.0) speed_bonus += 0.3;
    if (trinkets._gale_timer > 0.0) speed_bonus += 0.5;
    if (_haste_timer > 0.0) speed_bonus += 0.4;
    // Bonuses add up before they multiply: 0.1 from armour and 0.3 from the phase give 1.4 times
    // the base. The floor of 0.3 covers this sum alone; the status scale comes after it and can
    // slow the hero further.
    hero_.move_speed = stats._base_move_speed * std::max(0.3, 1.0 + speed_bonus) * stats._status_speed_scale();

    const bool running = !hero_._round_finished && health > 0.0;
    if (running) {
        // This regeneration is flat health per second, unlike the armour's own below, which is a
        // share of maximum health.
        const double regen = stats._trinket_sum("regen") + bonus_values::of(stats._equipment_bonuses, "regen");
        health = std::min(max_health, health + regen * delta);
    }

    _ward_timer -= delta;
    if (step_timer::run_out(_ward_timer)) {
        // Restarts even if no shield is granted, so a full shield or a finished round uses up that
        // tick.
        _ward_timer = WARD_INTERVAL;
        const double ward = held._armor_stat("ward") * max_health + bonus_values::of(stats._equipment_bonuses, "ward");
        // With 200 maximum health and no ward_cap the cap is 50. A ward of 20 on a shield of 40
        // then grants 10, the room that is left.
        const double cap = max_health * (0.25 + held._armor_stat("ward_cap"));
        const double shield = hero_.intake()._kill_shield;
        if (ward > 0.0 && running && shield < cap) trinkets._grant_shield(std::min(ward, cap - shield));
    }

    // Past this point the passive timers and the walked distance stand still while the hero is
    // down, the round is over or no armour is held.
    if (held.count(HeldItems::Slot::Armor) == 0 || !running) return;

    if (held._armor_has("surge")) {
        _surge_timer -= delta;
        if (step_timer::run_out(_surge_timer)) {
            // The armour's value is the interval itself in seconds, so armours that share this key
            // lengthen it.
            _surge_timer = held._armor_stat("surge");
            for (const std::string& weapon : held.ids(HeldItems::Slot::Weapon)) {
                held.set_timer(HeldItems::Slot::Weapon, weapon, 0.0);
            }
            hero_._spawn_fx("shine", hero_.get_global_position(), engine::Color::hex("#8fb8ff"), 60, 0.5, true);
        }
    }

    if (held._armor_has("regen")) {
        double rate = max_health * held._armor_stat("regen");
        // At 200 maximum health and a value of 0.01 this heals 2 a second, and 3 below 60 health.
        // Going through _heal lets the excess become a shield.
        if (health < 0.3 * max_health) rate *= 1.5;
        damage._heal(rate * delta);
    }

    // The first armour with the key gets the credit in the damage record, while the strength is
    // summed over all held armours.
    if (const std::string aura_armor = held._armor_with("aura"); !aura_armor.empty()) {
        _aura_timer -= delta;
        if (step_timer::run_out(_aura_timer)) {
            _aura_timer = AURA_INTERVAL;
            const double radius = 95.0 * (1.0 + held._armor_stat("aura_area"));
            const std::string_view tag = held._armor_has("aura_burn") ? "burn" : "hit";
            // Half strength per tick: at one tick each 0.5 seconds, two ticks add up to one full
            // ability hit.
            const double amount = trinkets._ability_damage(held._armor_stat("aura")) * 0.5;
            const engine::Dictionary& source = damage._damage_source(aura_armor, "Aura");
            for (const EnemyRef& enemy : stats._enemies_within(radius)) {
                damage._deal_damage(enemy, amount, tag, false, source);
            }
            _start_ring(radius, engine::Color::hex("#ff7a3d"));
        }
    }

    if (const std::string pulse_armor = held._armor_with("pulse"); !pulse_armor.empty()) {
        _pulse_timer -= delta;
        if (step_timer::run_out(_pulse_timer)) {
            // A pulse_rate of 0.25 shortens the wait from 4 to 3 seconds.
            _pulse_timer = PULSE_INTERVAL * (1.0 - held._armor_stat("pulse_rate"));
            const double radius = 150.0 * (1.0 + held._armor_stat("pulse_area"));
            const bool freezing = held._armor_has("pulse_freeze");
            const engine::Dictionary& source = damage._damage_source(pulse_armor, "Glacial nova");
            for (const EnemyRef& enemy : stats._enemies_within(radius)) {
                if (freezing) {
                    // The freezing form deals damage too; the plain one applies chill alone and
                    // needs its own check that the enemy still exists.
                    damage._deal_damage(enemy, trinkets._ability_damage(1.0), "freeze", false, source);
                } else if (CombatTarget* target = enemy.get()) {
                    target->apply_weapon_effect("chill", 0.0);
                }
            }
            _start_ring(radius, engine::Color::hex("#8fdcff"));
        }
    }

    if (const std::string wave_armor = held._armor_with("wave"); !wave_armor.empty()) {
        // Charged by walking speed times time, so standing still adds nothing. At 250 a second the
        // wave comes every 2 seconds.
        _wave_distance += static_cast<double>(hero_.walk_velocity().length()) * delta;
        if (_wave_distance >= WAVE_DISTANCE - step_timer::TOLERANCE) {
            _wave_distance = 0.0;
            const double radius = 180.0 * (1.0 + held._armor_stat("wave_area"));
            for (const EnemyRef& enemy : stats._enemies_within(radius)) {
                if (CombatTarget* target = enemy.get()) target->apply_weapon_effect("freeze", 0.0);
            }
            const engine::Color colour = engine::Color::hex("#ffe45c");
            _start_ring(radius, colour);
            if (held._armor_has("wave_strike")) {
                std::vector<EnemyRef> struck = stats._enemies_within(300.0);
                // Shuffling and then taking the front gives up to five different random enemies.
                // The reach here is a fixed 300, whatever the wave's own radius.
                hero_._rng.shuffle(struck);
                const engine::Dictionary& source = damage._damage_source(wave_armor, "Thunderstep");
                for (size_t i = 0; i < struck.size() && i < WAVE_STRIKES; ++i) {
                    // An enemy gone before its turn still uses up one of the five strikes.
                    if (!struck[i].get()) continue;
                    const engine::Vector2 at = struck[i].position();
                    hero_._spawn_fx("beam", at - engine::Vector2(0, 260), colour, 0, 0.3, false, 0.0, {0, 260});
                    damage._deal_damage(struck[i], trinkets._ability_damage(1.2), "zap", false, source);
                }
            }
        }
    }
}

// There is a single ring, so a new one replaces a ring still spreading; if aura and pulse fire in
// the same step, the pulse's shows.
void HeroArmor::_start_ring(double radius, engine::Color color) {
    _ring_radius = radius;
    _ring_color = color;
    _ring_timer = RING_SECONDS;
    hero_.queue_redraw();
}

void HeroArmor::_add_flash(engine::Vector2 from_position, engine::Vector2 to_position, engine::Color color) {
    _flashes.push_back({from_position, to_position, color, FLASH_SECONDS});
}
