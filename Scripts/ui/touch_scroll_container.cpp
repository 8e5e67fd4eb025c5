/*
 * Each frame this measures how far the on-screen keyboard reaches over the container, raises the
 * bottom edge by that much and scrolls the focused text field into view. The lift in force is kept
 * in `keyboard_inset_`, and it returns to zero when the field loses focus or the keyboard hides.
 */
#include "Scripts/ui/touch_scroll_container.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/viewport.h"
#include "engine/platform/virtual_keyboard.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/gui.h"
#include "engine/ui/line_edit.h"

TouchScrollContainer::TouchScrollContainer() : ScrollContainer("TouchScrollContainer") {
    set_horizontal_scroll_mode(ScrollMode::Disabled);
    set_follow_focus(true);
}

void TouchScrollContainer::_ready() { set_process(true); }

void TouchScrollContainer::_process(double /*delta*/) {
    const engine::VirtualKeyboard* keyboard = get_tree() ? engine::Gui::of(*get_tree()).get_virtual_keyboard() : nullptr;
    _update_keyboard_inset(keyboard ? static_cast<float>(keyboard->height()) : 0.0F);
}

engine::Control* TouchScrollContainer::focused_field() const {
    engine::Control* focus = get_focus_owner();
    if (!focus || !dynamic_cast<engine::LineEdit*>(focus) || !is_ancestor_of(focus) || !focus->is_visible_in_tree()) {
        return nullptr;
    }
    return focus;
}

void TouchScrollContainer::_update_keyboard_inset(float keyboard_height) {
    engine::Control* field = focused_field();
    float inset = 0.0F;
    const engine::Viewport* viewport = engine::Viewport::of(*this);
    if (field && keyboard_height > 0.0F && viewport) {
        const float window_height = static_cast<float>(viewport->get_window_size().y);
        // The keyboard's height is in screen pixels, so its top edge is converted to the
        // viewport's coordinates before comparison.
        const engine::Vector2 keyboard_top =
            viewport->get_screen_transform().xform_inv({0.0F, window_height - keyboard_height});
        const float bottom = get_global_rect().end().y;
        // Adding the current lift back gives the unlifted edge, so the result doesn't feed on
        // itself. Edge 800 and keyboard top 500 give 312; next frame 488 + 312 - 500 + 12 is 312
        // again.
        inset = std::max(0.0F, bottom + keyboard_inset_ - keyboard_top.y + KEYBOARD_GAP);
    }
    const bool changed = std::abs(inset - keyboard_inset_) > 0.5F;
    if (changed) {
        set_offset(engine::Side::Bottom, get_offset(engine::Side::Bottom) + keyboard_inset_ - inset);
        keyboard_inset_ = inset;
    }
    if (field && (changed || last_field_.get() != field)) {
        const engine::Weak<engine::Control> weak_field = field;
        // Deferred so the scroll follows the resize; the weak reference covers a field freed in
        // between.
        get_tree()->call_deferred(this, [this, weak_field] {
            if (const engine::Control* target = weak_field.get()) ensure_control_visible(*target);
        });
    }
    last_field_ = field;
}
