/*
 * Draws style boxes onto a canvas item and works out the margins that containers lay their content
 * out by. A flat box is built from rounded outlines, which fill() and fill_band() turn into
 * polygons after dropping repeated points and shapes with almost no area. fill_band() pairs two
 * outlines by index, so both must be made with the same detail. A textured box is cut into up to
 * nine regions instead. Later draws cover earlier ones, so the shadow comes first, then the
 * centre, then the border.
 */
#include "engine/ui/style_box.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/canvas/canvas_item.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

using Outline = std::vector<Vector2>;

// The rect's outline, clockwise from the top-left corner's first point, with `detail` + 1 points per corner (so
// two outlines of the same detail pair up point for point). Radii shrink to fit the rect.
Outline rounded_outline(const Rect2& rect, std::array<float, 4> radii, int detail) {
    // Half the shorter side is the most a radius can be before neighbouring arcs overlap: in a
    // 40x20 rect a radius of 15 becomes 10. The inner max keeps the clamp's bounds in order for a
    // rect with a negative side.
    const float limit = std::min(rect.size.x, rect.size.y) * 0.5F;
    for (float& r : radii) r = std::clamp(r, 0.0F, std::max(limit, 0.0F));
    struct CornerArc {
        Vector2 center;
        float start;
    };
    const float half_pi = std::numbers::pi_v<float> * 0.5F;
    const Vector2 p = rect.position;
    const Vector2 e = rect.end();
    // In the order of the radii: top left, top right, bottom right, bottom left. With y pointing
    // down, the first arc starts at pi (left) and turns a quarter to the top, where the straight
    // edge to the next arc begins.
    const CornerArc arcs[4] = {
        {{p.x + radii[0], p.y + radii[0]}, 2.0F * half_pi},
        {{e.x - radii[1], p.y + radii[1]}, 3.0F * half_pi},
        {{e.x - radii[2], e.y - radii[2]}, 0.0F},
        {{p.x + radii[3], e.y - radii[3]}, half_pi},
    };
    Outline points;
    points.reserve(static_cast<size_t>(4 * (detail + 1)));
    for (size_t c = 0; c < 4; ++c) {
        // Both ends are included, so a detail of 4 gives points at 0, 22.5, 45, 67.5 and 90
        // degrees past the start. A zero radius still gives that many points, all on the corner,
        // which keeps the pairing intact. The detail is a divisor and must be above 0.
        for (int i = 0; i <= detail; ++i) {
            const float angle = arcs[c].start + half_pi * static_cast<float>(i) / static_cast<float>(detail);
            points.push_back(arcs[c].center + Vector2::from_angle(angle) * radii[c]);
        }
    }
    return points;
}

// Compares squared distances, so points within 0.001 of the last one kept are dropped. The end is
// also trimmed against the front, since the polygon closes by itself. A square corner's equal
// points become one.
Outline without_repeats(const Outline& outline) {
    Outline out;
    for (const Vector2& point : outline) {
        if (out.empty() || out.back().distance_squared_to(point) > 1e-6F) out.push_back(point);
    }
    while (out.size() > 1 && out.front().distance_squared_to(out.back()) <= 1e-6F) out.pop_back();
    return out;
}

// The shoelace sum; the absolute value makes the winding direction irrelevant. An empty outline
// gives 0 without reaching the modulo.
float polygon_area(const Outline& points) {
    float twice = 0.0F;
    for (size_t i = 0; i < points.size(); ++i) twice += points[i].cross(points[(i + 1) % points.size()]);
    return std::fabs(twice) * 0.5F;
}

// An outline that collapses to a point or a line is skipped, so callers may pass an empty one.
void fill(CanvasItem& item, const Outline& outline, Color color) {
    const Outline points = without_repeats(outline);
    if (points.size() >= 3 && polygon_area(points) > 1e-4F) item.draw_colored_polygon(points, color);
}

// The band between two paired outlines, quad by quad, each corner of a quad in its outline's colour.
void fill_band(CanvasItem& item, const Outline& outer, const Outline& inner, Color outer_color, Color inner_color) {
    // Inner is indexed by outer's count, so it must have at least as many points. The wrap of j
    // closes the ring.
    for (size_t i = 0; i < outer.size(); ++i) {
        const size_t j = (i + 1) % outer.size();
        // Along the outer edge and back along the inner one, so that the quad does not cross
        // itself.
        const Outline quad = {outer[i], outer[j], inner[j], inner[i]};
        const Color colors[4] = {outer_color, outer_color, inner_color, inner_color};
        Outline points;
        std::vector<Color> point_colors;
        for (size_t k = 0; k < 4; ++k) {
            // Points and colours are filtered together here, as without_repeats() would leave the
            // colours out of step. At a square outer corner the first two points coincide and the
            // quad becomes a triangle; if the inner pair coincides as well, two points are left
            // and nothing is drawn.
            if (!points.empty() && points.back().distance_squared_to(quad[k]) <= 1e-6F) continue;
            // The last point is also next to the first: they meet where the band has no width.
            if (k == 3 && points.front().distance_squared_to(quad[k]) <= 1e-6F) continue;
            points.push_back(quad[k]);
            point_colors.push_back(colors[k]);
        }
        if (points.size() >= 3 && polygon_area(points) > 1e-4F) item.draw_polygon(points, point_colors);
    }
}

std::array<float, 4> as_floats(const std::array<int, 4>& values) {
    return {static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2]),
            static_cast<float>(values[3])};
}

}  // namespace

// A negative content margin means the box's own default applies; 0 is a real margin of nothing.
float StyleBox::get_margin(Side side) const {
    const float margin = content_margins_[index(side)];
    return margin >= 0.0F ? margin : default_margin(side);
}

Vector2 StyleBox::get_minimum_size() const {
    return {get_margin(Side::Left) + get_margin(Side::Right), get_margin(Side::Top) + get_margin(Side::Bottom)};
}

// Takes off what get_minimum_size() adds up, so a rect of exactly that size has an empty content
// rect.
Rect2 StyleBox::content_rect(const Rect2& rect) const {
    return rect.grow_individual(-get_margin(Side::Left), -get_margin(Side::Top), -get_margin(Side::Right),
                                -get_margin(Side::Bottom));
}

void StyleBoxFlat::set_border_width_all(int width) { border_widths_.fill(width < 0 ? 0 : width); }

void StyleBoxFlat::set_corner_radius_all(int radius) { corner_radii_.fill(radius < 0 ? 0 : radius); }

void StyleBoxFlat::draw(CanvasItem& item, const Rect2& rect) const {
    if (!rect.has_area()) return;
    const std::array<float, 4> radii = as_floats(corner_radii_);

    if (shadow_size_ > 0 && shadow_color_.a > 0.0F) {
        const Rect2 body(rect.position + shadow_offset_, rect.size);
        const auto size = static_cast<float>(shadow_size_);
        // The radii grow by as much as the rect does, so the corner centres stay put: a radius of
        // 8 with a shadow of 6 becomes 14 around the same point, and the fade is equally wide all
        // round.
        std::array<float, 4> grown = radii;
        for (float& r : grown) r += size;
        const Outline inner = rounded_outline(body, radii, corner_detail_);
        // The body is filled solid, then the band fades from the full shadow colour at its edge to
        // transparent outside.
        fill(item, inner, shadow_color_);
        fill_band(item, rounded_outline(body.grow(size), grown, corner_detail_), inner, shadow_color_.with_alpha(0),
                  shadow_color_);
    }

    const Outline outer = rounded_outline(rect, radii, corner_detail_);
    const auto border = as_floats(border_widths_);
    const bool has_border = std::any_of(border.begin(), border.end(), [](float w) { return w > 0.0F; });
    // Border widths are stored left, top, right, bottom; sides_of_corner below indexes them in
    // that order.
    const Rect2 inside = rect.grow_individual(-border[0], -border[1], -border[2], -border[3]);
    std::array<float, 4> inner_radii{};
    // Each corner's inner curve keeps the outer one's centre where the borders allow.
    const size_t sides_of_corner[4][2] = {{0, 1}, {2, 1}, {2, 3}, {0, 3}};
    for (size_t c = 0; c < 4; ++c) {
        // The wider of the two adjoining borders counts: a radius of 8 between borders of 2 and 5
        // leaves 3. A border at least as wide as the radius gives a square inner corner.
        inner_radii[c] = std::max(0.0F, radii[c] - std::max(border[sides_of_corner[c][0]], border[sides_of_corner[c][1]]));
    }
    const bool inside_visible = inside.size.x > 0.0F && inside.size.y > 0.0F;
    const Outline inner = inside_visible ? rounded_outline(inside, inner_radii, corner_detail_) : Outline{};

    // With a border, the centre fills only the inner outline, so a translucent border does not
    // blend with the background colour.
    if (draw_center_) fill(item, has_border ? inner : outer, bg_color_);
    if (!has_border) return;
    // Borders that meet or overlap leave no inside, so the whole shape takes the border colour.
    // The return is needed because inner is empty and fill_band() would index into it.
    if (!inside_visible) {
        fill(item, outer, border_color_);
        return;
    }
    fill_band(item, outer, inner, border_color_, border_color_);
}

void StyleBoxTexture::set_texture_margin_all(float margin) { texture_margins_.fill(margin < 0 ? 0 : margin); }

namespace {
// The margins (left, top, right, bottom, texture pixels) keep the edges unscaled; the middle stretches.
void draw_nine_slice(CanvasItem& item, const std::shared_ptr<Texture>& texture, const Rect2& rect,
                     const std::array<float, 4>& margins, bool draw_center, Color modulate) {
    const Vector2 tex_size = texture->get_size().to_vector2();
    if (tex_size.x <= 0.0F || tex_size.y <= 0.0F) return;
    // Edges that do not fit the rect shrink in proportion.
    const auto fit = [](float a, float b, float room) {
        // Margins of 10 and 30 in a room of 20 give 0.5, so they are drawn 5 and 15 wide. Margins
        // that fit keep a scale of 1.
        const float sum = a + b;
        return sum > room && sum > 0.0F ? room / sum : 1.0F;
    };
    const float sx = fit(margins[0], margins[2], rect.size.x);
    const float sy = fit(margins[1], margins[3], rect.size.y);
    const float dest_x[4] = {rect.position.x, rect.position.x + margins[0] * sx, rect.end().x - margins[2] * sx,
                             rect.end().x};
    const float dest_y[4] = {rect.position.y, rect.position.y + margins[1] * sy, rect.end().y - margins[3] * sy,
                             rect.end().y};
    // The source cuts use the full margins even when the destination ones shrink, so a tight edge
    // is scaled down rather than cropped.
    const float src_x[4] = {0.0F, margins[0], tex_size.x - margins[2], tex_size.x};
    const float src_y[4] = {0.0F, margins[1], tex_size.y - margins[3], tex_size.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !draw_center) continue;
            const Rect2 dest(dest_x[col], dest_y[row], dest_x[col + 1] - dest_x[col], dest_y[row + 1] - dest_y[row]);
            const Rect2 src(src_x[col], src_y[row], src_x[col + 1] - src_x[col], src_y[row + 1] - src_y[row]);
            // A margin of 0 makes an empty row or column, which is skipped here.
            if (dest.has_area() && src.has_area()) item.draw_texture_rect_region(texture, dest, src, modulate);
        }
    }
}
}  // namespace

// The texture is checked here because draw_nine_slice() dereferences it straight away.
void StyleBoxTexture::draw(CanvasItem& item, const Rect2& rect) const {
    if (texture_ && rect.has_area()) draw_nine_slice(item, texture_, rect, texture_margins_, draw_center_, modulate_);
}

}  // namespace engine
