/*
 * Draws a looping drag gesture: each frame adds the delta to a running clock and asks for a
 * redraw, and the drawing derives the whole picture from that clock and the control's current
 * size. The stick's centre comes from the size, the knob swings about it, and the finger is pinned
 * to the knob, so nothing but the clock is stored between frames.
 */
#include "Scripts/field/movement_hint.h"

#include <array>
#include <cmath>
#include <span>

#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/text_effects.h"

namespace {

constexpr std::array<engine::Vector2, 8> kFinger = {{{0, 0}, {0, 28}, {6, 37}, {23, 37}, {28, 28}, {28, 15}, {8, 12}, {8, 0}}};

}  // namespace

MovementHint::MovementHint() : engine::Control("MovementHint") { set_mouse_filter(MouseFilter::Ignore); }

void MovementHint::_enter_tree() {
    set_mouse_filter(MouseFilter::Ignore);
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
}

void MovementHint::_process(double delta) {
    elapsed_ += delta;
    queue_redraw();
}

// Sits SWING left of the middle, so the knob's rightmost point falls on the centre line. A 400 by
// 800 control gives (155, 496), and the knob then runs from x 110 to 200.
engine::Vector2 MovementHint::stick_origin() const {
    const engine::Vector2 size = get_size();
    return {size.x / 2.0F - SWING, 0.62F * size.y};
}

// Swings SWING px either way with a period of pi seconds.
engine::Vector2 MovementHint::knob() const {
    return stick_origin() + engine::Vector2(SWING * static_cast<float>(std::sin(2.0 * elapsed_)), 0.0F);
}

void MovementHint::_draw() {
    const engine::Vector2 origin = stick_origin();
    const engine::Vector2 knob_at = knob();
    const engine::Color parchment = engine::Color::hex("#e9d9b8");
    draw_circle(origin, 52.0F, engine::Color(0, 0, 0, 0.45F), true, -1.0F, true);
    draw_circle(origin, 52.0F, parchment, false, 2.0F, true);
    draw_line(origin, knob_at, parchment, 2.0F, true);
    draw_circle(knob_at, 18.0F, engine::Color(1, 1, 1, 0.3F), true, -1.0F, true);

    // One slot more than the outline: repeating the first point closes the polyline, while the
    // fill takes just the outline's own points.
    std::array<engine::Vector2, kFinger.size() + 1> finger{};
    for (size_t i = 0; i < kFinger.size(); ++i) finger[i] = kFinger[i] + knob_at;
    finger.back() = finger.front();
    const engine::Color light = engine::Color::hex("#fff1d2");
    draw_colored_polygon(std::span(finger.data(), kFinger.size()), light);
    draw_polyline(finger, engine::Color::hex("#32251d"), 2.0F, true);

    if (const auto font = inventory_pixel_font::get_reading_font()) {
        engine::TextStyle style;
        style.color = light;
        style.outline_size = menu_page_ui::TEXT_OUTLINE;
        style.outline_color = menu_page_ui::OUTLINE_COLOR;
        draw_styled_string(*this, *font, origin + engine::Vector2(-75, -72), "Drag the screen to move", 14.0F, style);
    }
}
