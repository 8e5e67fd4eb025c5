// The hero's movement from keys or stick, sliding on ice, and the hero sprite's animation that follows it.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "Scripts/maps/outdoor/snow_map_generator.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_motion.h"
#include "engine/canvas/animated_sprite_2d.h"

namespace {

// Turns input into a velocity and a velocity into what the sprite plays. `_desired_velocity` gives
// the wanted velocity, `_surface_velocity` passes it on or, on ice, moves the current one toward
// it. `_update_hero_animation` reads `hero_.velocity` and not the keys, so a hero still sliding
// without input keeps running on screen. The settle and hop timers carry over between calls and
// serve only art without facings.
constexpr std::array<std::string_view, 8> kFacingsBySector = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// Lands exactly on `to` once the rest fits in one step, so it cannot overshoot and swing around
// the target.
engine::Vector2 move_toward(engine::Vector2 from, engine::Vector2 to, double step) {
    const engine::Vector2 gap = to - from;
    const double length = gap.length();
    if (length <= step || length <= 1e-9) return to;
    return from + gap * static_cast<float>(step / length);
}

}  // namespace

engine::Vector2 HeroMotion::_desired_velocity(engine::Vector2 keys) const {
    const auto speed = static_cast<float>(hero_.move_speed);
    // Keys win over the stick, and normalizing keeps a diagonal from being faster than a straight
    // line.
    if (keys.length_squared() > 0.0F) return keys.normalized() * speed;
    const engine::Vector2 stick = hero_.input().stick_input();
    // The tilt scales the speed: a stick at 0.5 walks at half `move_speed`.
    if (stick.length() > STICK_DEAD_ZONE) return stick * speed;
    return {};
}

engine::Vector2 HeroMotion::_surface_velocity(engine::Vector2 current, engine::Vector2 desired, double delta) const {
    // The kind test comes first, so the map is dereferenced only on a snow stage; `on_ice` takes a
    // position relative to the world origin.
    if (maps::kind_of(hero_.world()._generated_stage_map) != maps::StageMapKind::Snow ||
        !snow_map_generator::on_ice(*hero_.world()._generated_stage_map, hero_.get_position() - hero_._world_origin)) {
        return desired;
    }
    // With no input, a slide at 300 takes 300 / 600 = 0.5 seconds to stop.
    const double rate = desired.length() < 0.001F ? ICE_BRAKING : ICE_ACCELERATION;
    return move_toward(current, desired, rate * delta);
}

void HeroMotion::_update_hero_animation(double delta) {
    engine::AnimatedSprite2D* sprite = hero_.hero_sprite();
    if (sprite == nullptr || !sprite->get_sprite_frames()) return;
    const bool moving = hero_.velocity.length() > 1.0F;
    if (hero_.directional_art()) {
        const std::string& current = sprite->get_animation();
        const size_t underscore = current.find('_');
        std::string_view facing =
            underscore == std::string::npos ? "" : std::string_view(current).substr(underscore + 1);
        if (std::find(kFacingsBySector.begin(), kFacingsBySector.end(), facing) == kFacingsBySector.end()) facing = "S";
        if (hero_._castle_entering) {
            facing = "N";
        } else if (moving) {
            const double tau = 2.0 * std::numbers::pi;
            // The quarter turn makes up zero. Velocity (1, 0) gives 90 degrees, sector 2, "E"; 350
            // degrees rounds to sector 8, which the modulo wraps to "N".
            const double angle =
                std::fmod(std::atan2(hero_.velocity.y, hero_.velocity.x) + std::numbers::pi / 2.0 + tau, tau);
            facing = kFacingsBySector[static_cast<size_t>(std::lround(angle / (std::numbers::pi / 4.0))) % 8];
        }
        sprite->set_flip_h(false);
        sprite->set_offset({sprite->get_offset().x, 0.0F});
        sprite->set_speed_scale(1.0);
        const std::string name = std::string(moving || hero_._castle_entering ? "run_" : "idle_") + std::string(facing);
        if (name != current) sprite->play(name);
        return;
    }
    if (hero_._castle_entering) {
        sprite->set_speed_scale(1.0);
        sprite->play("run");
        return;
    }
    if (moving) {
        _stop_settle_remaining = 0.0;
        _was_running = true;
        sprite->set_speed_scale(1.0);
        _idle_hop_time = 0.0;
        sprite->set_offset({sprite->get_offset().x, 0.0F});
        sprite->play("run");
        const engine::Vector2 aim = hero_.input().aim_direction();
        if (std::abs(aim.x) > 0.1F) {
            sprite->set_flip_h(aim.x < 0.0F);
        } else if (std::abs(hero_.velocity.x) > 1.0F) {
            sprite->set_flip_h(hero_.velocity.x < 0.0F);
        }
        hero_.held_gear()._update_held_weapon();
        return;
    }
    if (_was_running) {
        _was_running = false;
        _stop_settle_remaining = STOP_SETTLE_DURATION;
    }
    if (_stop_settle_remaining > 0.0) {
        _stop_settle_remaining = std::max(0.0, _stop_settle_remaining - delta);
        if (_stop_settle_remaining > 0.0) {
            // The run animation plays on while it slows: with 0.15 of 0.2 seconds left the scale
            // is 0.85.
            sprite->set_speed_scale(std::lerp(0.4, 1.0, _stop_settle_remaining / STOP_SETTLE_DURATION));
            return;
        }
    }
    sprite->set_speed_scale(1.0);
    sprite->play("idle");
    _idle_hop_time = std::fmod(_idle_hop_time + delta, IDLE_HOP_PERIOD);
    // The hop fills the last 0.4 seconds of each 1.4: at 1.2 the sine peaks and the lift is -7.
    const double hop = _idle_hop_time - (IDLE_HOP_PERIOD - IDLE_HOP_DURATION);
    const double lift = hop > 0.0 ? -IDLE_HOP_HEIGHT * std::sin(hop / IDLE_HOP_DURATION * std::numbers::pi) : 0.0;
    sprite->set_offset({sprite->get_offset().x, static_cast<float>(lift)});
}
