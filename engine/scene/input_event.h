#pragma once
// The base of every input event the scene tree routes. The concrete kinds (touch, mouse, key, gestures) derive
// from it in engine/input.

namespace engine {

class InputEvent {
public:
    InputEvent() = default;
    InputEvent(const InputEvent&) = default;
    InputEvent& operator=(const InputEvent&) = default;
    virtual ~InputEvent() = default;

    // A handled event goes no further along the routing stages (SceneTree::dispatch_input).
    bool is_handled() const { return handled_; }
    void set_handled(bool handled = true) { handled_ = handled; }

private:
    bool handled_ = false;
};

}  // namespace engine
