#pragma once
// The two markers that lead the hero to an open exit: the card naming the exit with an arrow toward it, and the
// arrowhead circling the hero. Their colour follows the stage's area (1 to 5).

#include "engine/canvas/node_2d.h"
#include "engine/ui/panel.h"

namespace exit_markers {

inline constexpr engine::Vector2 CARD_SIZE{158.0F, 50.0F};
inline constexpr float CARD_LIFT = 62.0F;

// The screen rectangle the card keeps inside: clear of the screen's edges, the top bar and the bottom controls.
engine::Rect2 safe_area(engine::Vector2 viewport_size);

// The copy of the door nearest the hero: on a wrapping world the door repeats every wrap period.
engine::Vector2 nearest_door(engine::Vector2 door, engine::Vector2 hero, bool wraps);

struct Placement {
    engine::Vector2 card_position;  // top-left corner
    float card_arrow_rotation = 0.0F;
    float hero_arrow_rotation = 0.0F;
    bool door_on_screen = false;
};
// Where the card stands and how both arrows turn for a door at `door_screen`: above the door while it is on screen,
// else on the safe area's edge toward it.
Placement place(engine::Vector2 hero_screen, engine::Vector2 door_screen, engine::Vector2 viewport_size);

}  // namespace exit_markers

// The exit marker card.
class ExitWaypoint : public engine::Panel {
public:
    ExitWaypoint();
    int area = 1;

protected:
    void _enter_tree() override;
};

// The arrowhead circling the hero; unturned it points along +x.
class HeroExitArrow : public engine::Node2D {
public:
    static constexpr float RADIUS = 56.0F;
    HeroExitArrow();
    int area = 1;
    bool reduced_motion = false;
    double clock() const { return _clock; }
    float pulse() const;

protected:
    void _process(double delta) override;
    void _draw() override;

private:
    double _clock = 0.0;
};
