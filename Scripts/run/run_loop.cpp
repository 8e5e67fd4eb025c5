// The hero node's fixed-rate step: timers, the run clock, movement from keys or stick (sliding on ice), the hero's
// animation, the world wrap and the countdown. The order matters: later steps see what earlier ones did.

#include <algorithm>

#include "Scripts/field/field_buffs.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/node_2d.h"
#include "engine/canvas/camera_2d.h"
#include "engine/scene/scene_tree.h"

namespace {

void lower(double& timer, double delta) { timer = std::max(0.0, timer - delta); }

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
    if (start()._stage_start_pending) return;
    input_._lower_tutorial_save_retry(delta);
    lower(intake()._hurt_invulnerability, delta);
    lower(damage()._equipment_chain_cooldown, delta);
    lower(damage()._skill_zap_cooldown, delta);
    lower(trinkets()._final_arc_cooldown, delta);
    for (FlashRecord& flash : armor()._flashes) flash.t -= delta;
    std::erase_if(armor()._flashes, [](const FlashRecord& flash) { return flash.t <= 0.0; });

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

    const engine::Vector2 keys = input_._keyboard_direction();
    const bool may_move = !_round_finished && !_castle_reached && health > 0.0;
    velocity =
        may_move ? motion_._surface_velocity(velocity, motion_._desired_velocity(keys), delta) : engine::Vector2();
    set_velocity(velocity);
    move_and_slide(delta);
    velocity = get_velocity();
    if (velocity.length() > 1.0F) input_._complete_movement_hint();
    motion_._update_hero_animation(delta);
    _wrap_world();
    if (!_round_finished) {
        _check_stage_completion();
        exit_._update_exit();
        loot()._update_world_rewards(delta);
        // A chest opened by walking over it pauses the game in the middle of the step.
        if (const engine::SceneTree* tree = get_tree(); tree != nullptr && tree->is_paused()) return;
        if (health > 0.0) {
            spawner_._update_spawners(delta);
            weapons_._update_weapons(delta);
            trinkets()._update_trinket_abilities(delta);
        }
    }

    _update_status_hud();
    hud_._update_boss_markers();
    announcer_._check_time_announce();
    queue_redraw();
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
