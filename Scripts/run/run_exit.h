#pragma once
// The stage clear and the exit it opens: the gate, the goal line, the markers leading to the exit and the exit walk,
// a paused cinematic that ends the attempt as won. The hero's `_castle_*` flags say where the run stands.

#include <cstdint>
#include <string>
#include <utility>

#include "Scripts/maps/outdoor/stage_map_record.h"

#include "engine/scene/object.h"
#include "engine/scene/task.h"

class HeroNode;

namespace engine {
class AnimatedSprite2D;
class Control;
class Node;
class Node2D;
}  // namespace engine

class RunExit {
public:
    static constexpr double CASTLE_BONUS_SECONDS = 5.0;
    static constexpr double CASTLE_ENTRY_SECONDS = 0.9;
    static constexpr int EXIT_MARKER_LAYER = 6;
    static constexpr double WEAPON_FADE_SECONDS = 0.2;

    explicit RunExit(HeroNode& hero) : hero_(hero) {}
    RunExit(const RunExit&) = delete;
    RunExit& operator=(const RunExit&) = delete;

    // Floor equipment holds the clear; a map with an exit opens it, any other is won at once.
    void _check_stage_completion();
    bool _castle_pending() const;
    void _open_castle_gate();
    // Once per area and save; survival only says that no exit is needed.
    void _announce_castle_goal();
    // The loop's exit work: the goal line, the arrival test and the markers.
    void _update_exit();
    // The card at the screen's edge and the arrow at the hero; null before the exit opens.
    const engine::Control* waypoint() const;
    const engine::Node2D* hero_arrow() const;
    // What the hero says on the way out: the map's own line where it has one, else the chapter's joke.
    static std::string _exit_line(maps::StageMapKind kind, int64_t chapter, int64_t stage);
    // How long the exit walk takes: (centring, whole approach) in seconds.
    static std::pair<double, double> _throne_walk_times(float distance);

private:
    void _enter_castle();
    // The weapons' visuals and the figure's weapon fade out; the hero's blow flashes and ring go at once.
    void _fade_weapons();
    void _build_exit_marker();
    void _place_exit_marker();
    static float _sprite_feet(const engine::AnimatedSprite2D& sprite);
    engine::Task<> _exit_cinematic();

    HeroNode& hero_;
    bool castle_intro_shown_ = false;
    bool collection_notice_shown_ = false;
    engine::Weak<engine::Node> exit_marker_layer_;
    engine::Weak<engine::Control> exit_waypoint_;
    engine::Weak<engine::Node2D> hero_exit_arrow_;
};
