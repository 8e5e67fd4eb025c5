#pragma once
// A vertical scroll container for code-built screens under a finger: the engine's container already turns a drag
// that starts anywhere inside (on a button too) into a scroll once it passes 10 px down and more than across. This
// one also keeps a focused one-line text field above the on-screen keyboard, lifting its bottom edge while one shows.

#include "engine/ui/scroll_container.h"

class TouchScrollContainer : public engine::ScrollContainer {
public:
    static constexpr float KEYBOARD_GAP = 12.0F;

    TouchScrollContainer();

    // One frame's keyboard step with the keyboard's height in screen pixels (0 when hidden).
    void _update_keyboard_inset(float keyboard_height);
    float get_keyboard_inset() const { return keyboard_inset_; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Control* focused_field() const;

    float keyboard_inset_ = 0.0F;
    engine::Weak<engine::Control> last_field_;
};
