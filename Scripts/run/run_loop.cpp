// The hero node's fixed-rate step: timers, the run clock, movement from keys or stick (sliding on ice), the hero's
// animation, the world wrap and the countdown. The order matters: later steps see what earlier ones did.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/field/field_buffs.h"
#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/maps/outdoor/snow_map_generator.h"
#include "Scripts/maps/outdoor/stage_map_builder.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/node_2d.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/camera_2d.h"
#include "engine/input/input.h"
#include "engine/scene/scene_tree.h"

namespace {

constexpr std::array<std::string_view, 8> kFacingsBySector = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

void lower(double& timer, double delta) { timer = std::max(0.0, timer - delta); }

engine::Vector2 move_toward(engine::Vector2 from, engine::Vector2 to, double step) {
    const engine::Vector2 gap = to - from;
    const double length = gap.length();
    if (length <= step || length <= 1e-9) return to;
    return from + gap * static_cast<float>(step / length);
}

}  // namespace

void HeroNode::_physics_process(double delta) {
    // Commits written off the frame report back here, so a failed one is announced and handed back at once.
    meta_progress::settle_commits();
    run_fixed_step(delta);
}

std::string HeroNode::_run_clock_ending() const {
    if (_time_remaining > 0.0) return {};
    if (_endless) return "SURVIVAL COMPLETE";
    if (_training) return "TRAINING TIME UP";
    return _extra_time_used ? "TIME UP" : "";
}

void HeroNode::run_fixed_step(double delta) {
    if (_stage_start_pending) return;
    lower(_tutorial_save_retry, delta);
    lower(intake_._hurt_invulnerability, delta);
    lower(damage_._equipment_chain_cooldown, delta);
    lower(damage_._skill_zap_cooldown, delta);
    lower(trinkets_._final_arc_cooldown, delta);
    for (FlashRecord& flash : armor_._flashes) flash.t -= delta;
    std::erase_if(armor_._flashes, [](const FlashRecord& flash) { return flash.t <= 0.0; });

    if (_field_buffs) _field_buffs->update(delta);
    armor_._update_armor(delta);
    intake_._update_hero_statuses(delta);

    const bool exit_pending = _castle_unlocked && !_castle_reached;
    if (!_round_finished && (!_stage_targets_met() || exit_pending)) {
        _time_remaining = std::max(0.0, _time_remaining - delta);
        if (_time_remaining <= 0.0) {
            const std::string ending = _run_clock_ending();
            if (ending.empty()) {
                _offer_extra_time();
            } else {
                _finish_run(false, ending);
            }
            return;
        }
    }

    const engine::Vector2 keys = _keyboard_direction();
    const bool may_move = !_round_finished && !_castle_reached && health > 0.0;
    velocity = may_move ? _surface_velocity(velocity, _desired_velocity(keys), delta) : engine::Vector2();
    set_velocity(velocity);
    move_and_slide(delta);
    velocity = get_velocity();
    if (velocity.length() > 1.0F) _complete_movement_hint();
    _update_hero_animation(delta);
    _wrap_world();
    if (!_round_finished) {
        _check_stage_completion();
        exit_._update_exit();
        _update_world_rewards(delta);
        // A chest opened by walking over it pauses the game in the middle of the step.
        if (const engine::SceneTree* tree = get_tree(); tree != nullptr && tree->is_paused()) return;
        if (health > 0.0) {
            spawner_._update_spawners(delta);
            _update_weapons(delta);
            trinkets_._update_trinket_abilities(delta);
        }
    }

    _update_status_hud();
    hud_._update_boss_markers();
    _check_time_announce();
    queue_redraw();
}

engine::Vector2 HeroNode::_keyboard_direction() {
    const engine::Input& input = engine::Input::get();
    const auto held = [&input](engine::Key key) { return input.is_key_pressed(key) ? 1.0F : 0.0F; };
    const engine::Vector2 keys(held(engine::Key::D) - held(engine::Key::A), held(engine::Key::S) - held(engine::Key::W));
    const bool any_held = input.is_key_pressed(engine::Key::W) || input.is_key_pressed(engine::Key::A) ||
                          input.is_key_pressed(engine::Key::S) || input.is_key_pressed(engine::Key::D);
    if (_keyboard_needs_release) {
        if (!any_held) _keyboard_needs_release = false;
        return {};
    }
    return keys;
}

engine::Vector2 HeroNode::_desired_velocity(engine::Vector2 keys) const {
    const auto speed = static_cast<float>(move_speed);
    if (keys.length_squared() > 0.0F) return keys.normalized() * speed;
    if (_stick_input.length() > STICK_DEAD_ZONE) return _stick_input * speed;
    return {};
}

engine::Vector2 HeroNode::_surface_velocity(engine::Vector2 current, engine::Vector2 desired, double delta) const {
    if (maps::kind_of(_generated_stage_map) != maps::StageMapKind::Snow ||
        !snow_map_generator::on_ice(*_generated_stage_map, get_position() - _world_origin)) {
        return desired;
    }
    const double rate = desired.length() < 0.001F ? ICE_BRAKING : ICE_ACCELERATION;
    return move_toward(current, desired, rate * delta);
}

void HeroNode::_update_hero_animation(double delta) {
    engine::AnimatedSprite2D* sprite = hero_sprite();
    if (sprite == nullptr || !sprite->get_sprite_frames()) return;
    const bool moving = velocity.length() > 1.0F;
    if (directional_art()) {
        const std::string& current = sprite->get_animation();
        const size_t underscore = current.find('_');
        std::string_view facing = underscore == std::string::npos ? "" : std::string_view(current).substr(underscore + 1);
        if (std::find(kFacingsBySector.begin(), kFacingsBySector.end(), facing) == kFacingsBySector.end()) facing = "S";
        if (_castle_entering) {
            facing = "N";
        } else if (moving) {
            const double tau = 2.0 * std::numbers::pi;
            const double angle = std::fmod(std::atan2(velocity.y, velocity.x) + std::numbers::pi / 2.0 + tau, tau);
            facing = kFacingsBySector[static_cast<size_t>(std::lround(angle / (std::numbers::pi / 4.0))) % 8];
        }
        sprite->set_flip_h(false);
        sprite->set_offset({sprite->get_offset().x, 0.0F});
        sprite->set_speed_scale(1.0);
        const std::string name = std::string(moving || _castle_entering ? "run_" : "idle_") + std::string(facing);
        if (name != current) sprite->play(name);
        return;
    }
    if (_castle_entering) {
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
        const engine::Vector2 aim = aim_direction();
        if (std::abs(aim.x) > 0.1F) {
            sprite->set_flip_h(aim.x < 0.0F);
        } else if (std::abs(velocity.x) > 1.0F) {
            sprite->set_flip_h(velocity.x < 0.0F);
        }
        _update_held_weapon();
        return;
    }
    if (_was_running) {
        _was_running = false;
        _stop_settle_remaining = STOP_SETTLE_DURATION;
    }
    if (_stop_settle_remaining > 0.0) {
        _stop_settle_remaining = std::max(0.0, _stop_settle_remaining - delta);
        if (_stop_settle_remaining > 0.0) {
            sprite->set_speed_scale(std::lerp(0.4, 1.0, _stop_settle_remaining / STOP_SETTLE_DURATION));
            return;
        }
    }
    sprite->set_speed_scale(1.0);
    sprite->play("idle");
    _idle_hop_time = std::fmod(_idle_hop_time + delta, IDLE_HOP_PERIOD);
    const double hop = _idle_hop_time - (IDLE_HOP_PERIOD - IDLE_HOP_DURATION);
    const double lift = hop > 0.0 ? -IDLE_HOP_HEIGHT * std::sin(hop / IDLE_HOP_DURATION * std::numbers::pi) : 0.0;
    sprite->set_offset({sprite->get_offset().x, static_cast<float>(lift)});
}

engine::Vector2 HeroNode::wrap_shift(engine::Vector2 relative) {
    const auto axis = [](float value) {
        if (value > WORLD_HALF) return static_cast<float>(-2.0 * WORLD_HALF);
        if (value < -WORLD_HALF) return static_cast<float>(2.0 * WORLD_HALF);
        return 0.0F;
    };
    return {axis(relative.x), axis(relative.y)};
}

void HeroNode::_wrap_world() {
    if (_bounded_world) return;
    const engine::Vector2 shift = wrap_shift(get_position() - _world_origin);
    if (shift.x == 0.0F && shift.y == 0.0F) return;
    set_position(get_position() + shift);
    reset_physics_interpolation();
    // The scenery follows in the same step, so the shifted hero meets the same walls.
    if (auto* props = dynamic_cast<maps::StageMapProps*>(_map_props)) props->sync_positions();
    _wrap_offset += shift;
    for (const EnemyRef& enemy : _enemies) {
        engine::Node2D* body = enemy.body.get();
        if (body == nullptr) continue;
        body->set_global_position(body->get_global_position() + shift);
        body->reset_physics_interpolation();
    }
    if (engine::SceneTree* tree = get_tree()) {
        for (const engine::Weak<engine::Node>& member : tree->get_nodes_in_group("wrap_transients")) {
            auto* node = dynamic_cast<engine::Node2D*>(member.get());
            if (node == nullptr || node->is_queued_for_deletion()) continue;
            node->set_global_position(node->get_global_position() + shift);
            node->reset_physics_interpolation();
        }
    }
    for (FrostWaveRecord& wave : trinkets_._frost_waves) wave.pos += shift;
    for (BlackHoleRecord& hole : trinkets_._black_holes) hole.pos += shift;
    for (FlashRecord& flash : armor_._flashes) {
        flash.a += shift;
        flash.b += shift;
    }
    for (engine::Node* child : get_children()) {
        if (auto* camera = dynamic_cast<engine::Camera2D*>(child)) {
            camera->reset_smoothing();
            camera->force_update_scroll();
        }
    }
}

void HeroNode::_check_time_announce() {
    const auto seconds = static_cast<int64_t>(std::ceil(_time_remaining));
    if (seconds == _last_second) return;
    _last_second = seconds;
    if (_round_finished || seconds <= 0) return;
    if (seconds == 60) {
        _announce("1 MINUTE LEFT", 30, engine::Color::hex("#fff1c6"), 1.4);
    } else if (seconds == 30) {
        _announce("30 SECONDS LEFT", 30, engine::Color::hex("#ffd27a"), 1.4);
    } else if (seconds <= 10) {
        const engine::Color colour = seconds > 3 ? engine::Color(1, 1, 1, 1) : engine::Color::hex("#ff9a8a");
        _announce(std::to_string(seconds), 40, colour, 0.15);
    }
}

void HeroNode::_build_announcer() {
    engine::SceneTree* tree = get_tree();
    engine::Node* scene = tree && tree->get_current_scene() ? tree->get_current_scene() : get_parent();
    if (scene == nullptr) return;
    auto overlay = std::make_unique<StageNoticeOverlay>();
    _announce_layer = engine::Weak<StageNoticeOverlay>(overlay.get());
    pending_announcer_ = std::move(overlay);
    call_deferred(this, [this, scene] {
        if (pending_announcer_) scene->add_child(std::move(pending_announcer_));
    });
}
