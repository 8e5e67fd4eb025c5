// The hero node's fixed-rate step: timers, the run clock, movement from keys or stick (sliding on ice), the hero's
// animation, the world wrap and the countdown. The order matters: later steps see what earlier ones did.

#include <algorithm>

#include "Scripts/field/field_buffs.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/node_2d.h"
#include "engine/scene/scene_tree.h"

namespace {

void lower(double& timer, double delta) { timer = std::max(0.0, timer - delta); }

}  // namespace

void HeroNode::_physics_process(double delta) {
    // Commits written off the frame report back here, so a failed one is announced and handed back at once.
    meta_progress::settle_commits();
    run_fixed_step(delta);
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
        clock_._time_remaining = std::max(0.0, clock_._time_remaining - delta);
        if (clock_._time_remaining <= 0.0) {
            const std::string ending = clock_._run_clock_ending();
            if (ending.empty()) {
                modal_._offer_extra_time();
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
    world_._wrap_world();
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
