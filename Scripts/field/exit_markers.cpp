/*
 * Places and draws the markers for an open exit. Callers first turn the door into its nearest copy
 * with nearest_door, then hand screen positions to place, which returns the card's corner and a
 * rotation for each of the two arrows. The card builds its children once, on entering the tree,
 * from the area set by then; the hero's arrow reads its area at each draw. The rotations fit the
 * shapes only because the card's arrow is drawn pointing up and the hero's pointing along +x.
 */
#include "Scripts/field/exit_markers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/maps/castle/stage_exit_gate.h"
#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box.h"

using engine::Color;
using engine::Vector2;

namespace {

const Color CARD_INK = Color::hex("#131b29");
const Color ARROW_INK = Color::hex("#12101e");
const Color LIGHT = Color::hex("#fff1d2");
constexpr float TAU = 2.0F * std::numbers::pi_v<float>;

// Turns the 1-based area into a 0-based index and pulls strays to the nearest end: area 0 gives 0
// and area 9 gives 4.
size_t area_index(int area) { return static_cast<size_t>(std::clamp(area, 1, 5) - 1); }

Color scaled(Color c, float by) { return {c.r * by, c.g * by, c.b * by, c.a}; }
// Moves each channel the given share of the way to white, so 0.5 lightened by 0.3 becomes 0.65 and
// the result can't pass 1.
Color lightened(Color c, float by) { return {c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by, c.a}; }
Color with_alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Draws its shape in its own frame, so that it turns about its position.
class MarkerShape : public engine::Control {
public:
    enum class Shape { Icon, Arrow };
    MarkerShape(const char* name, Shape shape, int area) : engine::Control(name), _shape(shape), _area(area) {
        set_mouse_filter(MouseFilter::Ignore);
    }

protected:
    void _draw() override { _shape == Shape::Arrow ? draw_arrow() : draw_icon(); }

private:
    void draw_arrow() {
        // The tip lies at y -6, so rotation 0 is up; place() adds a quarter turn for that reason.
        // The point at (0, 2) notches the tail.
        const std::vector<Vector2> points{{0, -6}, {-5, 5}, {0, 2}, {5, 5}};
        draw_colored_polygon(points, maps::exit_color(_area));
    }
    void line(Vector2 a, Vector2 b, Color c, float width) { draw_line(a, b, c, width, true); }
    void draw_icon() {
        const Color c = maps::exit_color(_area);
        // The dim disc goes first so the figure lands on top of it. It spans x 6 to 38 and so
        // stays left of the card's text, which starts at 42.
        draw_circle({22, 25}, 16, scaled(c, 0.3F), true, -1.0F, true);
        switch (area_index(_area)) {
            case 0:
                draw_rect({10, 16, 24, 21}, c);
                for (const float x : {10.0F, 20.0F, 30.0F}) draw_rect({x, 12, 4, 6}, c);
                // The doorway is painted in dark ink over the wall, so it must follow the wall's
                // rectangle.
                draw_rect({19, 26, 6, 11}, CARD_INK);
                break;
            case 1: {
                draw_rect({17, 15, 11, 17}, c);
                draw_rect({12, 26, 21, 8}, c);
                line({16, 33}, {16, 38}, c, 3);
                line({29, 33}, {29, 38}, c, 3);
                const std::vector<Vector2> crown{{17, 14}, {18, 10}, {22, 13}, {26, 10}, {28, 14}};
                draw_polyline(crown, c, 2, true);
                break;
            }
            case 2:
                // With y pointing down, angles from pi to a full turn trace the upper half: an
                // arch whose ends meet the two posts at x 11 and 33.
                draw_arc({22, 25}, 11, std::numbers::pi_v<float>, TAU, 16, c, 4, true);
                line({11, 25}, {11, 36}, c, 4);
                line({33, 25}, {33, 36}, c, 4);
                line({16, 29}, {28, 29}, c, 2);
                line({16, 34}, {28, 34}, c, 2);
                break;
            case 3: {
                const std::vector<Vector2> hull{{8, 29}, {36, 29}, {30, 36}, {14, 36}};
                draw_colored_polygon(hull, c);
                line({22, 12}, {22, 30}, c, 2);
                const std::vector<Vector2> sail{{24, 13}, {33, 26}, {24, 26}};
                draw_colored_polygon(sail, c);
                break;
            }
            default:
                draw_arc({22, 25}, 12, 0, TAU, 32, c, 3, true);
                // From straight up, clockwise round to the left.
                draw_arc({22, 25}, 7, -std::numbers::pi_v<float> / 2, std::numbers::pi_v<float>, 24, lightened(c, 0.3F),
                         2, true);
                break;
        }
    }

    Shape _shape;
    int _area;
};

engine::Label* add_label(engine::Control& parent, const char* name, std::string_view text, Vector2 at, Vector2 size,
                         int font_size, Color colour) {
    auto* label = parent.add_child<engine::Label>(name);
    label->set_text(std::string(text));
    label->set_position(at);
    label->set_size(size);
    label->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    // Without a reading font the label keeps its theme's font, while size and colour are still
    // set.
    if (auto font = inventory_pixel_font::get_reading_font()) label->add_theme_font_override("font", font);
    label->add_theme_font_size_override("font_size", font_size);
    label->add_theme_color_override("font_color", colour);
    return label;
}

}  // namespace

namespace exit_markers {

// On a wrapping world the result may lie outside the world's own bounds, since it is the hero's
// position plus the shortest offset; it is meant for direction and drawing.
Vector2 nearest_door(Vector2 door, Vector2 hero, bool wraps) {
    return wraps ? hero + stage_map_catalog::wrapped_offset(door, hero) : door;
}

// A 400 by 800 viewport gives a 352 by 550 rectangle from (24, 82) to (376, 632), leaving 24 at
// the sides and 168 below.
engine::Rect2 safe_area(Vector2 viewport_size) { return {{24, 82}, viewport_size - Vector2(48, 250)}; }

Placement place(Vector2 hero_screen, Vector2 door_screen, Vector2 viewport_size) {
    const engine::Rect2 safe = safe_area(viewport_size);
    const Vector2 half = CARD_SIZE * 0.5F;
    Placement placement;
    // The door counts as on screen only once it is 28 pixels inside the edges, a wider area than
    // the card's own safe rectangle.
    placement.door_on_screen = engine::Rect2({28, 28}, viewport_size - Vector2(56, 56)).has_point(door_screen);
    if (placement.door_on_screen) {
        // The lift is measured from the card's centre: for a door at (200, 400) the corner is
        // (121, 313), and the card's bottom edge ends 37 above the door.
        const Vector2 above = door_screen - half - Vector2(0, CARD_LIFT);
        // The inner max keeps the upper bound from falling below the lower one when the viewport
        // is too small for the card, because std::clamp is undefined for such a range.
        placement.card_position = {
            std::clamp(above.x, safe.position.x, std::max(safe.position.x, safe.end().x - CARD_SIZE.x)),
            std::clamp(above.y, safe.position.y, std::max(safe.position.y, safe.end().y - CARD_SIZE.y))};
    } else {
        // Toward the door from the safe area's centre, as far as the card still fits inside it.
        const Vector2 room = safe.size - CARD_SIZE;
        const Vector2 d = door_screen - safe.get_center();
        // The tighter axis decides how far the card travels. At 400 by 800 the centre is (200,
        // 357); a door at (1000, 357) gives 97 / 800, so the card's centre moves 97 right and its
        // right edge meets 376. The 0.001 floor avoids dividing by zero when the door is level
        // with the centre.
        const float ratio = std::min(room.x * 0.5F / std::max(std::abs(d.x), 0.001F),
                                     room.y * 0.5F / std::max(std::abs(d.y), 0.001F));
        placement.card_position = safe.get_center() + d * ratio - half;
    }
    // This must equal the position given to DirectionArrow in _enter_tree, or the arrow would aim
    // from the wrong point.
    const Vector2 arrow_at = placement.card_position + Vector2(144, 25);
    placement.card_arrow_rotation = (door_screen - arrow_at).angle() + std::numbers::pi_v<float> / 2.0F;
    placement.hero_arrow_rotation = (door_screen - hero_screen).angle();
    return placement;
}

}  // namespace exit_markers

ExitWaypoint::ExitWaypoint() : engine::Panel("CastleGateMarker") {}

void ExitWaypoint::_enter_tree() {
    // Entering the tree again keeps the children already built, so a later change of area doesn't
    // recolour the card.
    if (get_child_count() > 0) return;
    set_name("CastleGateMarker");
    set_size(exit_markers::CARD_SIZE);
    set_mouse_filter(MouseFilter::Ignore);
    const Color c = maps::exit_color(area);
    auto frame = std::make_shared<engine::StyleBoxFlat>();
    frame->set_bg_color(Color::hex("#131b29f5"));
    frame->set_border_width_all(2);
    frame->set_border_color(scaled(c, 0.75F));
    frame->set_corner_radius_all(10);
    frame->set_shadow_color({0, 0, 0, 0.45F});
    frame->set_shadow_size(5);
    add_theme_stylebox_override("panel", frame);
    // The icon takes the whole card's size because its shapes are given in card coordinates.
    add_child(std::make_unique<MarkerShape>("Icon", MarkerShape::Shape::Icon, area))->set_size(exit_markers::CARD_SIZE);
    engine::Label* label = add_label(*this, "Label", maps::exit_label(area), {42, 4}, {92, 24}, 11, LIGHT);
    label->set_vertical_alignment(engine::VerticalAlignment::Center);
    add_label(*this, "Hint", "PATH OPEN", {42, 28}, {92, 18}, 9, c);
    add_child(std::make_unique<MarkerShape>("DirectionArrow", MarkerShape::Shape::Arrow, area))->set_position({144, 25});
}

HeroExitArrow::HeroExitArrow() : engine::Node2D("HeroExitArrow") {}

// Swings between 0.8 and 1.0 about every 2.1 seconds, and holds at 1.0 under reduced motion.
float HeroExitArrow::pulse() const {
    return reduced_motion ? 1.0F : static_cast<float>(0.9 + 0.1 * std::sin(3.0 * _clock));
}

void HeroExitArrow::_process(double delta) {
    if (reduced_motion) return;
    _clock += delta;
    queue_redraw();
}

void HeroExitArrow::_draw() {
    const Color c = maps::exit_color(area);
    const Vector2 tip{RADIUS, 0};
    draw_arc({}, RADIUS - 4, -0.34F, 0.34F, 24, with_alpha(ARROW_INK, 0.9F), 6, true);
    // The 2-pixel coloured arc runs along the middle of the 6-pixel dark one, leaving a dark rim
    // of 2 on both sides. The pulse changes just this arc's opacity.
    draw_arc({}, RADIUS - 4, -0.34F, 0.34F, 24, with_alpha(c, 0.5F * pulse()), 2, true);
    std::vector<Vector2> head{tip + Vector2(11, 0), tip + Vector2(-5, -8), tip + Vector2(-1, 0), tip + Vector2(-5, 8)};
    draw_colored_polygon(head, c);
    // The first point is repeated after the fill, so that the outline closes while the filled
    // polygon keeps its four distinct corners.
    head.push_back(head.front());
    draw_polyline(head, ARROW_INK, 2, true);
    draw_line(tip + Vector2(5, 0), tip + Vector2(0, -3), LIGHT, 1, true);
}
