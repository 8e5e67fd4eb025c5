#pragma once
// The open exit's waypoint: a card naming the exit with an arrow toward it, and a ring arrow around the hero that
// points the same way. Both are coloured by the stage's exit (area 1 to 5), set before they enter the scene.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/node_2d.h"
#include "engine/ui/panel.h"

namespace exit_waypoint {

inline constexpr std::array<std::string_view, 5> LABELS = {"CASTLE GATE", "THRONE", "CAVERN", "SHIP", "PORTAL"};
inline constexpr std::array<std::string_view, 5> COLORS = {"#f3d28a", "#e7b5ee", "#87dccc", "#edce90", "#c37bff"};
inline constexpr engine::Vector2 CARD_SIZE{158, 50};

// The exit colour of an area; areas outside 1..5 take the nearest.
engine::Color color(int64_t area);

}  // namespace exit_waypoint

// A filled triangle in one colour that ignores the pointer: the markers' arrows.
class TriangleArrow final : public engine::Control {
public:
    TriangleArrow(std::string name, std::array<engine::Vector2, 3> corners, engine::Color colour);

protected:
    void _draw() override;

private:
    std::array<engine::Vector2, 3> corners_;
    engine::Color colour_;
};

// The card ("CastleGateMarker"): the exit's name, "PATH OPEN", and the child `DirectionArrow`, up at rotation 0.
class ExitWaypoint final : public engine::Panel {
public:
    ExitWaypoint();
    int64_t area = 1;

protected:
    void _enter_tree() override;
};

// Drawn around its own origin, pointing along its rotation; pulses unless motion is reduced.
class HeroExitArrow final : public engine::Node2D {
public:
    HeroExitArrow();
    int64_t area = 1;
    bool reduced_motion = false;

protected:
    void _process(double delta) override;
    void _draw() override;

private:
    double elapsed_ = 0.0;
};
