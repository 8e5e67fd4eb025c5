/*
 * Builds the exit card from a style box, two labels and a triangle, and draws the hero's arrow
 * with its ring afresh on each redraw. Both take their colour from exit_waypoint::color. The card
 * reads its area once, on first entering the tree, whereas the hero's arrow reads it on every
 * draw. Neither turns itself here: the shapes are laid out around their origins so that setting a
 * rotation is enough.
 */
#include "Scripts/field/exit_waypoint.h"

#include <algorithm>
#include <cmath>

#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/pixel_shapes.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box.h"

namespace {

constexpr float kRingRadius = 34.0F;

// The text column starts at x 30, right of the arrow, whose triangle covers x 9 to 23. The card
// owns the returned label.
engine::Label* card_text(engine::Control& card, std::string_view text, int size, engine::Color colour, float top) {
    auto* label = card.add_child<engine::Label>("Label", std::string(text));
    label->add_theme_font_override("font", inventory_pixel_font::get_reading_font());
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_color_override("font_color", colour);
    label->add_theme_color_override("font_outline_color", engine::Color::hex("#151321"));
    label->add_theme_constant_override("outline_size", 2);
    label->set_position({30, top});
    label->set_size({120, 20});
    label->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    return label;
}

}  // namespace

TriangleArrow::TriangleArrow(std::string name, std::array<engine::Vector2, 3> corners, engine::Color colour)
    : Control(std::move(name)), corners_(corners), colour_(colour) {
    set_mouse_filter(MouseFilter::Ignore);
}

void TriangleArrow::_draw() { draw_colored_polygon(corners_, colour_); }

// The clamp also keeps the array index in range: area 0 takes the first colour, area 9 the fifth.
engine::Color exit_waypoint::color(int64_t area) {
    return engine::Color::hex(COLORS[static_cast<size_t>(std::clamp<int64_t>(area, 1, 5) - 1)]);
}

ExitWaypoint::ExitWaypoint() : engine::Panel("CastleGateMarker") { set_mouse_filter(MouseFilter::Ignore); }

void ExitWaypoint::_enter_tree() {
    set_name("CastleGateMarker");
    // The arrow is added last, so finding it means the card is already built and a second entry
    // must not add the children again.
    if (get_node_or_null("DirectionArrow") != nullptr) return;
    set_size(exit_waypoint::CARD_SIZE);
    const engine::Color colour = exit_waypoint::color(area);
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color({0.07F, 0.06F, 0.1F, 0.82F});
    box->set_border_width_all(2);
    box->set_border_color(colour);
    box->set_corner_radius_all(6);
    add_theme_stylebox_override("panel", box);
    card_text(*this, exit_waypoint::LABELS[static_cast<size_t>(std::clamp<int64_t>(area, 1, 5) - 1)], 14, colour, 6);
    card_text(*this, "PATH OPEN", 11, engine::Color::hex("#fff1c6"), 26);
    // The tip points up at rotation 0, and the triangle turns about (16, 25), halfway down the
    // card.
    const std::array<engine::Vector2, 3> up = {engine::Vector2(0, -9), engine::Vector2(7, 5), engine::Vector2(-7, 5)};
    add_child(std::make_unique<TriangleArrow>("DirectionArrow", up, colour))->set_position({16, 25});
}

HeroExitArrow::HeroExitArrow() : engine::Node2D("HeroExitArrow") { set_process(true); }

void HeroExitArrow::_process(double delta) {
    // Under reduced motion the time stands still and no redraw is asked for.
    if (reduced_motion) return;
    elapsed_ += delta;
    queue_redraw();
}

void HeroExitArrow::_draw() {
    engine::Color colour = exit_waypoint::color(area);
    // The radius swings 3 either way, from 31 to 37, roughly once a second; reduced motion holds
    // it at 34.
    const float pulse = reduced_motion ? 0.0F : static_cast<float>(std::sin(elapsed_ * 6.0) * 3.0);
    const float r = kRingRadius + pulse;
    const std::array<engine::Vector2, 3> head = {engine::Vector2(r + 12, 0), engine::Vector2(r, -8),
                                                 engine::Vector2(r, 8)};
    draw_colored_polygon(head, colour);
    // The colour is faded only after the head is filled, so the head stays opaque. The ring keeps
    // 4 inside the head's base through the pulse.
    colour.a = 0.45F;
    pixel_shapes::ring(*this, {}, r - 4.0F, colour, 2.0F);
}
