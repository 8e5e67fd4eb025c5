// The armour step: body stats from armour, regeneration, the ward shield and the armour passives.

#include <algorithm>
#include <cmath>

#include "Scripts/combat/bonus_values.h"
#include "Scripts/combat/buff_effects.h"
#include "Scripts/combat/step_timer.h"
#include "Scripts/run/node_2d.h"

namespace {

constexpr double WARD_INTERVAL = 8.0;
constexpr double AURA_INTERVAL = 0.5;
constexpr double PULSE_INTERVAL = 4.0;
constexpr double WAVE_DISTANCE = 500.0;
constexpr double RING_SECONDS = 0.2;
constexpr double FLASH_SECONDS = 0.12;
constexpr int WAVE_STRIKES = 5;

void count_down(double& timer, double delta) { timer = std::max(0.0, timer - delta); }

}  // namespace

void HeroNode::_update_armor(double delta) {
    for (double* timer : {&_phase_timer, &_phase_cooldown, &_ring_timer, &_block_timer, &_haste_timer}) {
        count_down(*timer, delta);
    }

    const double new_max = _base_max_health * (1.0 + _held._armor_stat("hp"));
    if (std::fabs(new_max - max_health) > 1e-9) {
        health += new_max - max_health;
        max_health = new_max;
        health = std::clamp(health, 1.0, max_health);
    }

    double speed_bonus = _held._armor_stat("speed") + _trinket_sum("speed");
    if (const BuffEffects* buffs = _buff_effects()) speed_bonus += buffs->speed_bonus();
    if (_phase_timer > 0.0) speed_bonus += 0.3;
    if (_gale_timer > 0.0) speed_bonus += 0.5;
    if (_haste_timer > 0.0) speed_bonus += 0.4;
    move_speed = _base_move_speed * std::max(0.3, 1.0 + speed_bonus) * _status_speed_scale();

    const bool running = !_round_finished && health > 0.0;
    if (running) {
        health = std::min(max_health,
                          health + (_trinket_sum("regen") + bonus_values::of(_equipment_bonuses, "regen")) * delta);
    }

    _ward_timer -= delta;
    if (step_timer::run_out(_ward_timer)) {
        _ward_timer = WARD_INTERVAL;
        const double ward = _held._armor_stat("ward") * max_health + bonus_values::of(_equipment_bonuses, "ward");
        const double cap = max_health * (0.25 + _held._armor_stat("ward_cap"));
        if (ward > 0.0 && running && _kill_shield < cap) _grant_shield(std::min(ward, cap - _kill_shield));
    }

    if (_held.count(HeldItems::Slot::Armor) == 0 || !running) return;

    if (_held._armor_has("surge")) {
        _surge_timer -= delta;
        if (step_timer::run_out(_surge_timer)) {
            _surge_timer = _held._armor_stat("surge");
            for (const std::string& weapon : _held.ids(HeldItems::Slot::Weapon)) {
                _held.set_timer(HeldItems::Slot::Weapon, weapon, 0.0);
            }
            _spawn_fx("shine", get_global_position(), engine::Color::hex("#8fb8ff"), 60, 0.5, true);
        }
    }

    if (_held._armor_has("regen")) {
        double rate = max_health * _held._armor_stat("regen");
        if (health < 0.3 * max_health) rate *= 1.5;
        _heal(rate * delta);
    }

    if (const std::string aura_armor = _held._armor_with("aura"); !aura_armor.empty()) {
        _aura_timer -= delta;
        if (step_timer::run_out(_aura_timer)) {
            _aura_timer = AURA_INTERVAL;
            const double radius = 95.0 * (1.0 + _held._armor_stat("aura_area"));
            const std::string_view tag = _held._armor_has("aura_burn") ? "burn" : "hit";
            const double damage = _ability_damage(_held._armor_stat("aura")) * 0.5;
            const engine::Dictionary& source = _damage_source(aura_armor, "Aura");
            for (const EnemyRef& enemy : _enemies_within(radius)) _deal_damage(enemy, damage, tag, false, source);
            _start_ring(radius, engine::Color::hex("#ff7a3d"));
        }
    }

    if (const std::string pulse_armor = _held._armor_with("pulse"); !pulse_armor.empty()) {
        _pulse_timer -= delta;
        if (step_timer::run_out(_pulse_timer)) {
            _pulse_timer = PULSE_INTERVAL * (1.0 - _held._armor_stat("pulse_rate"));
            const double radius = 150.0 * (1.0 + _held._armor_stat("pulse_area"));
            const bool freezing = _held._armor_has("pulse_freeze");
            const engine::Dictionary& source = _damage_source(pulse_armor, "Glacial nova");
            for (const EnemyRef& enemy : _enemies_within(radius)) {
                if (freezing) {
                    _deal_damage(enemy, _ability_damage(1.0), "freeze", false, source);
                } else if (CombatTarget* target = enemy.get()) {
                    target->apply_weapon_effect("chill", 0.0);
                }
            }
            _start_ring(radius, engine::Color::hex("#8fdcff"));
        }
    }

    if (const std::string wave_armor = _held._armor_with("wave"); !wave_armor.empty()) {
        _wave_distance += static_cast<double>(velocity.length()) * delta;
        if (_wave_distance >= WAVE_DISTANCE - step_timer::TOLERANCE) {
            _wave_distance = 0.0;
            const double radius = 180.0 * (1.0 + _held._armor_stat("wave_area"));
            for (const EnemyRef& enemy : _enemies_within(radius)) {
                if (CombatTarget* target = enemy.get()) target->apply_weapon_effect("freeze", 0.0);
            }
            const engine::Color colour = engine::Color::hex("#ffe45c");
            _start_ring(radius, colour);
            if (_held._armor_has("wave_strike")) {
                std::vector<EnemyRef> struck = _enemies_within(300.0);
                _rng.shuffle(struck);
                const engine::Dictionary& source = _damage_source(wave_armor, "Thunderstep");
                for (size_t i = 0; i < struck.size() && i < WAVE_STRIKES; ++i) {
                    if (!struck[i].get()) continue;
                    const engine::Vector2 at = struck[i].position();
                    _spawn_fx("beam", at - engine::Vector2(0, 260), colour, 0, 0.3, false, 0.0, {0, 260});
                    _deal_damage(struck[i], _ability_damage(1.2), "zap", false, source);
                }
            }
        }
    }
}

void HeroNode::_start_ring(double radius, engine::Color color) {
    _ring_radius = radius;
    _ring_color = color;
    _ring_timer = RING_SECONDS;
    queue_redraw();
}

void HeroNode::_add_flash(engine::Vector2 from_position, engine::Vector2 to_position, engine::Color color) {
    _flashes.push_back({from_position, to_position, color, FLASH_SECONDS});
}
