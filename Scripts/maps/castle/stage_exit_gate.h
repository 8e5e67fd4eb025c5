#pragma once
// The one interface through which the stage props node drives any exit structure: the castle gate, the throne
// gate and the outdoor exits. The host adds the structure at origin + (island origin − canvas centre) × world scale
// with the record's world scale, so one local unit is one island pixel; every rectangle here is in those units.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/node_2d.h"
#include "engine/core/geometry.h"

namespace maps {

// Every stage area's exit (1 to 5; others are clamped in) by name and colour: the markers and announcements that
// lead to it show them, and the portal's seal glows in its colour.
inline constexpr std::array<std::string_view, 5> EXIT_LABELS{"CASTLE GATE", "THRONE", "CAVERN", "SHIP", "PORTAL"};
inline constexpr std::array<std::string_view, 5> EXIT_COLORS{"#f3d28a", "#e7b5ee", "#87dccc", "#edce90", "#c37bff"};
engine::Color exit_color(int area);
std::string_view exit_label(int area);

class StageExitGate : public engine::Node2D {
public:
    using engine::Node2D::Node2D;

    bool opened() const { return _opened; }
    // With `animate`, an opening plays its effects; without, the state shows at once.
    virtual void set_open(bool value, bool animate = false) = 0;
    // The doorway: its centre is what the exit marker points at.
    virtual engine::Rect2 door_rect() const = 0;
    // The walkable passage: blocker rows crossing it are cut around it once the exit opens.
    virtual engine::Rect2 corridor() const = 0;
    // The solid parts in the current state.
    virtual std::vector<engine::Rect2> collision_rects() const = 0;
    // The arrival test; false while closed.
    virtual bool player_at_bridge_entrance(engine::Vector2 world_position) const = 0;
    virtual engine::Vector2 bridge_entrance_world_position() const = 0;

    engine::Vector2 local_point(engine::Vector2 world) const;
    engine::Vector2 world_point(engine::Vector2 local) const;

protected:
    bool _opened = false;
};

// The two gate scenes: a gate on base point G (the middle of its foot line) with a passage running north to the
// top T, a doorway at the far end, two gate feet and, once open, side walls along the passage.
class ArchedGate : public StageExitGate {
public:
    ArchedGate(std::string name, float gate_width, float arch_half, float door_height);

    engine::Rect2 door_rect() const override;
    engine::Rect2 corridor() const override;
    std::vector<engine::Rect2> collision_rects() const override;
    bool player_at_bridge_entrance(engine::Vector2 world_position) const override;
    engine::Vector2 bridge_entrance_world_position() const override;

    engine::Vector2 gate_base() const { return _gate_base; }
    float bridge_top() const { return _bridge_top; }

protected:
    engine::Vector2 _gate_base;
    float _bridge_top = 0.0F;

private:
    float _gate_width;
    float _arch_half;
    float _door_height;
};

}  // namespace maps
