#pragma once
// The run's field controls and what the player's fingers, mouse and keys ask of the hero: the touch stick with the
// movement hint on its layer, the aim finger, the camera navigation whose pinch takes the fingers over, and the
// first-run movement tutorial key.

#include "engine/core/geometry.h"
#include "engine/scene/object.h"

class CombatNavigation;
class HeroNode;
class MovementHint;
class TouchStick;

namespace engine {
class InputEvent;
}  // namespace engine

class RunInput {
public:
    static constexpr int STICK_LAYER = 5;

    explicit RunInput(HeroNode& hero) : hero_(hero) {}
    RunInput(const RunInput&) = delete;
    RunInput& operator=(const RunInput&) = delete;

    void _build_field_controls();
    void _unhandled_input(engine::InputEvent& event);
    // Every modal screen calls it as it opens and closes: no finger steers, the hero stands, held keys wait.
    void _reset_movement();
    // Keys: x = D − A, y = S − W; zero while a held key waits for its release.
    engine::Vector2 _keyboard_direction();
    // Toward the aim finger in the world; zero without one or while it is within 8 px of the hero on screen.
    engine::Vector2 aim_direction() const;
    void _stick_begin(engine::Vector2 at);
    void _stick_drag(engine::Vector2 at);
    void _stick_end();
    void _complete_movement_hint();
    // A failed save of the tutorial key is not tried again on every step of movement.
    void _lower_tutorial_save_retry(double delta);

    engine::Vector2 stick_input() const { return _stick_input; }
    int active_touch_index() const { return _active_touch_index; }
    int aim_touch_index() const { return _aim_touch_index; }
    bool movement_tutorial_done() const { return _movement_tutorial_done; }
    const TouchStick* touch_stick() const;
    const engine::Weak<MovementHint>& movement_hint() const { return _movement_hint; }
    const CombatNavigation* navigation() const;

    // Set as a chest closes: a finger still down picks the stick up again with its next drag.
    bool _resume_drag_after_chest = false;

private:
    // A recognised pinch owns the fingers until every one of them is lifted.
    bool _gameplay_blocked() const;

    HeroNode& hero_;
    engine::Vector2 _stick_input;
    int _active_touch_index = -1;
    int _aim_touch_index = -1;
    engine::Vector2 _aim_screen;
    bool _keyboard_needs_release = false;
    bool _movement_tutorial_done = false;
    double _tutorial_save_retry = 0.0;
    engine::Weak<TouchStick> _touch_stick;
    engine::Weak<MovementHint> _movement_hint;
    engine::Weak<CombatNavigation> _navigation;
};
