// The floor wipe's kills run as one batch, so that the commit and the run levels they pay come once, after it.

#include "Scripts/run/run_floor_wipe.h"

#include <vector>

#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/node_2d.h"
#include "engine/canvas/viewport.h"
#include "engine/scene/scene_tree.h"

namespace {

const engine::Color kNotice = engine::Color::hex("#fff1d2");
const engine::Color kFailure = engine::Color::hex("#ff9a8a");

}  // namespace

void RunFloorWipe::_use_screen_kill() {
    const engine::SceneTree* tree = hero_.get_tree();
    // An attempt that is over, or a paused tree, ignores the press without a notice and spends
    // nothing.
    if (hero_._round_finished || tree == nullptr || tree->is_paused()) return;
    if (_floor_wipe_used) {
        hero_._announce("Floor wipe used this attempt", 16, kNotice, 1.0);
        return;
    }
    // Blows are dealt from this separate list, so the kill loop does not depend on hero_._enemies
    // staying unchanged while enemies die.
    std::vector<EnemyRef> targets;
    if (const engine::Viewport* viewport = hero_.get_viewport()) {
        const engine::Rect2 screen = viewport->get_visible_rect();
        for (const EnemyRef& enemy : hero_._enemies) {
            const CombatTarget* target = enemy.get();
            if (target == nullptr || target->health <= 0.0) continue;
            // The world position is turned into screen coordinates first; an enemy counts by that
            // one point, not by its drawn outline.
            if (screen.has_point(viewport->get_canvas_transform().xform(enemy.position()))) targets.push_back(enemy);
        }
    }
    if (targets.empty()) {
        hero_._announce("No enemies on screen", 16, kNotice, 1.0);
        return;
    }
    // Payment comes after the target check and before the used flag, so an empty screen or a
    // failed save leaves the attempt's wipe available.
    if (!hero_._endless) {
        if (meta_progress::get_screen_kills() <= 0) {
            hero_._announce("No soul bursts left", 16, kFailure, 1.0);
            return;
        }
        if (!meta_progress::use_screen_kill()) {
            hero_._announce("Save failed. No soul burst spent.", 16, kFailure, 2.0);
            return;
        }
    }
    _floor_wipe_used = true;
    hero_._reset_movement();
    hero_.levels()._batch_killing = true;
    for (const EnemyRef& enemy : targets) {
        if (CombatTarget* target = enemy.get()) {
            // One point above the remaining health: an enemy with 40 left is dealt 41.
            target->take_damage(target->health + 1.0, false, hero_.damage()._damage_source("floor_wipe"), true);
        }
    }
    hero_.levels()._batch_killing = false;
    hero_.progress()._hand_over_combat_rewards("Rewards save failed - retry Menu");
    hero_._refresh_run_progress();
    hero_._spawn_fx("ring", hero_.get_global_position(), engine::Color::hex("#bf91ff"), 400.0, 0.5);
    // Zero adds nothing itself; called with the batch flag cleared, it lets the levels earned by
    // the whole batch come now.
    hero_._gain_experience(0);
    hero_._check_stage_completion();
}
