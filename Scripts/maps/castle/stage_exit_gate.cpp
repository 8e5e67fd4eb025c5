/*
 * Gives an exit gate its geometry in local units, measured from _gate_base and _bridge_top, which
 * must be set before the rectangles mean anything. _opened decides whether the gate is one solid
 * bar or a walled passage that can report an arrival; local_point and world_point carry points
 * between the gate and its surroundings.
 */
#include "Scripts/maps/castle/stage_exit_gate.h"

#include <algorithm>
#include <utility>

namespace maps {

using engine::Rect2;
using engine::Vector2;

namespace {

size_t area_index(int area) { return static_cast<size_t>(std::clamp(area, 1, 5) - 1); }

}  // namespace

engine::Color exit_color(int area) { return engine::Color::hex(EXIT_COLORS[area_index(area)]); }
std::string_view exit_label(int area) { return EXIT_LABELS[area_index(area)]; }

engine::Vector2 StageExitGate::local_point(engine::Vector2 world) const {
    // Undoes position and scale but not rotation, and needs a scale without a zero component.
    return (world - get_position()) / get_scale();
}

engine::Vector2 StageExitGate::world_point(engine::Vector2 local) const { return get_position() + local * get_scale(); }

ArchedGate::ArchedGate(std::string name, float gate_width, float arch_half, float door_height)
    : StageExitGate(std::move(name)), _gate_width(gate_width), _arch_half(arch_half), _door_height(door_height) {}

Rect2 ArchedGate::door_rect() const {
    return {_gate_base.x - _arch_half, _bridge_top + 4.0F, 2.0F * _arch_half, _door_height};
}

Rect2 ArchedGate::corridor() const {
    return {_gate_base.x - _arch_half, _bridge_top, 2.0F * _arch_half, _gate_base.y - _bridge_top};
}

std::vector<Rect2> ArchedGate::collision_rects() const {
    const Vector2 g = _gate_base;
    const float t = _bridge_top;
    const float half = _gate_width / 2.0F;
    if (!_opened) return {{g.x - half, g.y - 40.0F, _gate_width, 44.0F}};
    // Each foot takes what the arch leaves: a gate 200 wide with an arch half of 60 gets two feet
    // of 40.
    const float foot = half - _arch_half;
    return {{g.x - half, g.y - 40.0F, foot, 44.0F},
            {g.x + _arch_half, g.y - 40.0F, foot, 44.0F},
            {g.x - _arch_half - 10.0F, t, 10.0F, g.y - 40.0F - t},
            {g.x + _arch_half, t, 10.0F, g.y - 40.0F - t},
            {g.x - _arch_half, t - 14.0F, 2.0F * _arch_half, 18.0F}};
}

bool ArchedGate::player_at_bridge_entrance(Vector2 world_position) const {
    if (!_opened) return false;
    // The strip runs from 76 to 34 above the base line, so its middle is the point 55 above it
    // that bridge_entrance_world_position returns.
    return Rect2(_gate_base.x - _arch_half, _gate_base.y - 76.0F, 2.0F * _arch_half, 42.0F)
        .has_point(local_point(world_position));
}

Vector2 ArchedGate::bridge_entrance_world_position() const { return world_point(_gate_base - Vector2(0.0F, 55.0F)); }

}  // namespace maps
