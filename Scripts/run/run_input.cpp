// Touch, mouse and key input of the run: the first finger (or the left button) drives the touch stick, a second
// finger aims, Esc or the phone's back key asks to leave (once no screen's back button took it); a recognised pinch
// of the camera navigation takes the fingers over. Every modal screen resets the movement input as it opens and
// closes.

#include <algorithm>
#include <memory>
#include <optional>

#include "Scripts/field/combat_navigation.h"
#include "Scripts/field/movement_hint.h"
#include "Scripts/field/touch_stick.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_input.h"
#include "Scripts/run/run_motion.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/input/keys.h"
#include "engine/scene/scene_tree.h"

// The stick's layer joins the scene at the end of the set-up frame, with the hint unless the player has moved once
// (never in survival); the navigation node goes under the hero at once, as it reads the hero's floor.
void RunInput::_build_field_controls() {
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    // An unreadable save counts as not moved yet, so the hint is shown.
    _movement_tutorial_done = save && save_values::read(*save, save_keys::HERO_MOVED);
    auto layer = std::make_unique<engine::CanvasLayer>("TouchStickLayer");
    layer->set_layer(STICK_LAYER);
    _touch_stick = layer->add_child<TouchStick>();
    if (!hero_._endless && !_movement_tutorial_done) _movement_hint = layer->add_child<MovementHint>();
    // The stick and hint handles are taken before this move, which leaves `layer` empty. Without a
    // parent the layer is destroyed on return, so later code checks the stick for null.
    if (engine::Node* scene = hero_.get_parent()) scene->add_child_deferred(std::move(layer));

    auto navigation = std::make_unique<CombatNavigation>();
    navigation->player = &hero_;
    _navigation = hero_.add_child(std::move(navigation));
}

const TouchStick* RunInput::touch_stick() const { return _touch_stick.get(); }

const CombatNavigation* RunInput::navigation() const { return _navigation.get(); }

// Without a navigation node nothing is blocked.
bool RunInput::_gameplay_blocked() const {
    const CombatNavigation* navigation = _navigation.get();
    return navigation != nullptr && navigation->blocks_gameplay();
}

void HeroNode::_unhandled_input(engine::InputEvent& event) { input_._unhandled_input(event); }

void RunInput::_unhandled_input(engine::InputEvent& event) {
    // Keys come ahead of the pause and round checks below, so those do not hold back a cancel
    // press. Other keys end here because movement keys are polled in _keyboard_direction.
    if (dynamic_cast<const engine::InputEventKey*>(&event) != nullptr) {
        if (engine::Input::get().is_action_pressed(event, engine::kActionCancel)) {
            hero_.leave()._request_leave_run();
            event.set_handled();
        }
        return;
    }
    const engine::SceneTree* tree = hero_.get_tree();
    // Releases are dropped here too, so a finger lifted meanwhile keeps its index until
    // _reset_movement clears it.
    if ((tree && tree->is_paused()) || hero_._round_finished || _gameplay_blocked()) return;
    if (auto* touch = dynamic_cast<engine::InputEventScreenTouch*>(&event)) {
        if (touch->pressed) {
            // The pickup is tried first, so a tap that takes loot does not also start the stick.
            // It is tried only while no finger drives the stick.
            if (_active_touch_index < 0 && hero_.loot()._tap_pickup(touch->position)) {
                event.set_handled();
            } else if (_active_touch_index < 0) {
                _active_touch_index = touch->index;
                _stick_begin(touch->position);
            } else if (_aim_touch_index < 0 && touch->index != _active_touch_index) {
                _aim_touch_index = touch->index;
                _aim_screen = touch->position;
            }
        } else if (touch->index == _active_touch_index) {
            // An aiming finger keeps its role when the stick finger lifts: with 0 steering and 1
            // aiming, lifting 0 leaves 1 aiming, and the next press takes the stick.
            _active_touch_index = -1;
            _stick_end();
        } else if (touch->index == _aim_touch_index) {
            _aim_touch_index = -1;
        }
        return;
    }
    if (auto* drag = dynamic_cast<engine::InputEventScreenDrag*>(&event)) {
        if (drag->index == _active_touch_index) {
            _stick_drag(drag->position);
        } else if (drag->index == _aim_touch_index) {
            _aim_screen = drag->position;
        } else if (_active_touch_index < 0 && _resume_drag_after_chest) {
            // A finger still down after a reset has no role, so its next drag adopts it when the
            // flag is set. The stick starts where the finger was before this event, so the step
            // counts: position (110, 200) with relative (10, 0) starts at (100, 200).
            _active_touch_index = drag->index;
            _stick_begin(drag->position - drag->relative);
            _stick_drag(drag->position);
        }
        return;
    }
    // The first finger also arrives as the left button; only a real mouse drives the stick that way.
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event)) {
        // While a finger holds the stick, mouse releases are ignored as well, so they cannot end
        // its drag.
        if (button->emulated || button->button != engine::MouseButton::Left || _active_touch_index >= 0) return;
        if (button->pressed && hero_.loot()._tap_pickup(button->position)) {
            event.set_handled();
        } else if (button->pressed) {
            _stick_begin(button->position);
        } else {
            _stick_end();
        }
        return;
    }
    if (auto* motion = dynamic_cast<engine::InputEventMouseMotion*>(&event)) {
        const bool left_held = (motion->button_mask & engine::mouse_button_bit(engine::MouseButton::Left)) != 0;
        if (motion->emulated || !left_held || _active_touch_index >= 0) return;
        // Without the flag, a button held since before a reset moves nothing, because _stick_drag
        // ignores an inactive stick.
        if (_resume_drag_after_chest) _stick_begin(motion->position - motion->relative);
        _stick_drag(motion->position);
    }
}

engine::Vector2 RunInput::_keyboard_direction() {
    const engine::Input& input = engine::Input::get();
    const auto held = [&input](engine::Key key) { return input.is_key_pressed(key) ? 1.0F : 0.0F; };
    // Opposite keys cancel out, and the result is not normalized: W with D gives (1, -1), longer
    // than 1.
    const engine::Vector2 keys(held(engine::Key::D) - held(engine::Key::A),
                               held(engine::Key::S) - held(engine::Key::W));
    const bool any_held = input.is_key_pressed(engine::Key::W) || input.is_key_pressed(engine::Key::A) ||
                          input.is_key_pressed(engine::Key::S) || input.is_key_pressed(engine::Key::D);
    // After a reset, keys still held count for nothing until all four are up at once. The call
    // that first sees them up still returns zero; the next one reads keys again.
    if (_keyboard_needs_release) {
        if (!any_held) _keyboard_needs_release = false;
        return {};
    }
    return keys;
}

// Zero means no aim: either no second finger is down, or it lies within 8 screen units of the
// hero, where the direction would be unsteady.
engine::Vector2 RunInput::aim_direction() const {
    if (_aim_touch_index < 0) return {};
    const engine::Transform2D to_screen = hero_.get_global_transform_with_canvas();
    const engine::Vector2 hero_screen = to_screen.origin;
    if ((_aim_screen - hero_screen).length() <= 8.0F) return {};
    // The finger is kept in screen coordinates and converted on each call, so the aim stays right
    // while the camera or the hero moves under a still finger.
    const engine::Vector2 world_aim = hero_.get_canvas_transform().xform_inv(_aim_screen);
    return (world_aim - hero_.get_global_position()).normalized();
}

void RunInput::_stick_begin(engine::Vector2 at) {
    // Clearing the flag here keeps the following drags from starting the stick again at each
    // event.
    _resume_drag_after_chest = false;
    _stick_input = {};
    if (TouchStick* stick = _touch_stick.get()) stick->begin(at);
}

void RunInput::_stick_drag(engine::Vector2 at) {
    TouchStick* stick = _touch_stick.get();
    if (stick == nullptr || !stick->active()) return;
    _stick_input = stick->move_to(at);
    // Only a push beyond the dead zone counts as having moved, so a resting finger does not finish
    // the tutorial.
    if (_stick_input.length() > HeroMotion::STICK_DEAD_ZONE) _complete_movement_hint();
}

void RunInput::_stick_end() {
    if (TouchStick* stick = _touch_stick.get()) stick->end();
    _stick_input = {};
}

void HeroNode::_reset_movement() { input_._reset_movement(); }

// Forgets both fingers, the stick and the velocity, so nothing held before a screen opened carries
// on after it. As this also clears the resume flag, a caller that wants a held finger to continue
// must set the flag after this call.
void RunInput::_reset_movement() {
    _resume_drag_after_chest = false;
    _active_touch_index = -1;
    _aim_touch_index = -1;
    _stick_end();
    hero_.velocity = {};
    hero_.set_velocity({});
    _keyboard_needs_release = true;
}

void RunInput::_complete_movement_hint() {
    // Runs on every drag past the dead zone, so these checks keep the save from being read and
    // written again once done, or while a failed try waits.
    if (hero_._endless || _movement_tutorial_done || _tutorial_save_retry > 0.0) return;
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (save) save_values::write(*save, save_keys::HERO_MOVED, true);
    if (!save || !meta_progress::save_transaction(*save)) {
        // Holds off the next try for 5 seconds; otherwise each drag event would repeat the save
        // and the message.
        _tutorial_save_retry = 5.0;
        hero_._announce("Could not save movement tutorial", 16, engine::Color::hex("#ff9a8a"), 1.0);
        return;
    }
    // Set only once the save has succeeded, so after a failure the hint stays and a later drag
    // tries again.
    _movement_tutorial_done = true;
    if (MovementHint* hint = _movement_hint.get()) hint->queue_free();
}

void RunInput::_lower_tutorial_save_retry(double delta) {
    // Stops at zero, the value at which _complete_movement_hint may try again.
    _tutorial_save_retry = std::max(0.0, _tutorial_save_retry - delta);
}
