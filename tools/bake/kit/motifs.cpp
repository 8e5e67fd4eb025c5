/*
 * Draws small emblems such as a sword, a flame or a heart from proportions, so that they scale
 * with the size asked for. Most shapes are first filled in a single colour on the canvas's part()
 * image and then handed to lay() with a ramp and a lighting. Pieces drawn before one lay() call
 * are shaded as one body, while flat details go straight onto art() afterwards. Later pieces cover
 * earlier ones, so the order of the calls matters.
 */
#include "tools/bake/kit/motifs.h"

#include <array>
#include <cmath>
#include <vector>

#include "tools/bake/kit/shapes.h"

namespace bake {
namespace {

using engine::Vector2;

constexpr float PI = 3.14159265F;

engine::Vector2i rounded(Vector2 p) {
    return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))};
}

void lay_points(PartCanvas& canvas, const std::vector<Vector2>& points, const Ramp& ramp, Lighting lighting,
                bool separate) {
    fill_polygon(canvas.part(), points, ramp.mid);
    canvas.lay(ramp, lighting, separate);
}

// The flame's outline in units of its width (x, from its middle) and height (y, up from its foot).
constexpr std::array<Vector2, 15> FLAME_OUTLINE{{
    {0.0F, 1.0F}, {0.16F, 0.74F}, {0.34F, 0.86F}, {0.36F, 0.56F}, {0.5F, 0.34F}, {0.44F, 0.12F}, {0.24F, 0.0F},
    {-0.24F, 0.0F}, {-0.46F, 0.12F}, {-0.5F, 0.36F}, {-0.4F, 0.62F}, {-0.3F, 0.8F}, {-0.22F, 0.62F},
    {-0.12F, 0.72F}, {-0.06F, 0.84F},
}};

}  // namespace

// All parts are placed along the axis from pommel to tip, so the sword can point in any direction.
// With the pommel at (0, 20), the tip at (0, 0) and a grip_share of 0.25, the guard sits at (0,
// 15). The three ramp pointers in `look` are dereferenced and must not be null.
void sword(PartCanvas& canvas, Vector2 pommel, Vector2 tip, const SwordLook& look) {
    const Vector2 along = tip - pommel;
    const float length = along.length();
    // Also keeps the division below away from a zero length.
    if (length < 1.0F) return;
    const Vector2 axis = along / length;
    const Vector2 across = axis.orthogonal();
    const Vector2 guard = pommel + along * look.grip_share;
    const float hw = look.half_width;
    // The blade tapers to its point over the last stretch of one and a half widths.
    const Vector2 shoulder = tip - axis * (hw * 1.6F);
    lay_points(canvas, {guard + across * hw, shoulder + across * hw, tip, shoulder - across * hw, guard - across * hw},
               *look.blade, Lighting::Shiny, true);
    // The fuller: a darker groove down the middle of the blade.
    if (hw >= 2.0F) {
        draw_line(canvas.art(), rounded(guard + axis * 2.0F), rounded(shoulder - axis * 1.0F), look.blade->light);
    }
    // Grip, guard and pommel follow the blade in this order, so the guard covers the joint of
    // blade and grip, and the pommel covers the grip's end.
    canvas.line(rounded(pommel), rounded(guard), 2, *look.grip, Lighting::Rim, true);
    const Vector2 g0 = guard + across * look.guard_half;
    const Vector2 g1 = guard - across * look.guard_half;
    const Vector2 thick = axis * 1.2F;
    lay_points(canvas, {g0 - thick, g0 + thick, g1 + thick, g1 - thick}, *look.guard, Lighting::Shiny, true);
    canvas.ellipse({rounded(pommel).x - 1, rounded(pommel).y - 1, 3, 3}, *look.guard, Lighting::Round, true);
}

void flame(PartCanvas& canvas, Vector2 base, float width, float height, bool separate) {
    // Every tongue grows from the same foot, so a smaller scale nests inside the larger one. At
    // height 20 the tips stand 20, 14.4 and 8.8 above the base. The minus sign turns the outline's
    // upward y into the picture's downward y.
    const auto tongues = [&](float scale, const Ramp& ramp, Lighting lighting, bool apart) {
        std::vector<Vector2> points;
        for (const Vector2& unit : FLAME_OUTLINE) {
            points.push_back(base + Vector2(unit.x * width * scale, -unit.y * height * scale));
        }
        lay_points(canvas, points, ramp, lighting, apart);
    };
    tongues(1.0F, ramps::RED, Lighting::Rim, separate);
    tongues(0.72F, ramps::ORANGE, Lighting::Flat, false);
    tongues(0.44F, ramps::GOLD, Lighting::Flat, false);
    // The hot core is centred over the foot and stays at least 2 pixels wide and high, so a tiny
    // flame keeps it.
    fill_ellipse(canvas.art(),
                 {static_cast<int>(base.x - width * 0.09F), static_cast<int>(base.y - height * 0.24F),
                  std::max(2, static_cast<int>(width * 0.18F)), std::max(2, static_cast<int>(height * 0.16F))},
                 ramps::GOLD.highlight);
}

void snowflake(PartCanvas& canvas, engine::Vector2i centre, int radius, const Ramp& ramp) {
    engine::Image& layer = canvas.part();
    // Half a pixel is added to start from the middle of the centre pixel.
    const Vector2 c(static_cast<float>(centre.x) + 0.5F, static_cast<float>(centre.y) + 0.5F);
    for (int arm = 0; arm < 6; ++arm) {
        const float angle = -PI / 2.0F + static_cast<float>(arm) * PI / 3.0F;
        const Vector2 way = Vector2::from_angle(angle);
        const Vector2 end = c + way * static_cast<float>(radius);
        draw_line(layer, rounded(c), rounded(end), ramp.mid, 2);
        // With radius 10 the twigs fork 5.8 out and are 3.6 long. At 45 degrees they reach about
        // 8.3 along the arm and stay short of its end.
        const Vector2 fork = c + way * (static_cast<float>(radius) * 0.58F);
        for (const float turn : {PI / 4.0F, -PI / 4.0F}) {
            const Vector2 twig = fork + Vector2::from_angle(angle + turn) * (static_cast<float>(radius) * 0.36F);
            draw_line(layer, rounded(fork), rounded(twig), ramp.mid, 1);
        }
    }
    canvas.lay(ramp, Lighting::Shiny);
    fill_circle(canvas.art(), centre, 1, ramp.highlight);
}

void bolt(PartCanvas& canvas, const engine::Rect2& box, const Ramp& ramp, bool separate) {
    // Corners as fractions of the box, in order around the outline; the bolt stretches with the
    // box.
    constexpr std::array<Vector2, 7> UNIT{{
        {0.64F, 0.0F}, {0.12F, 0.56F}, {0.46F, 0.56F}, {0.28F, 1.0F}, {0.9F, 0.38F}, {0.56F, 0.38F}, {0.86F, 0.0F},
    }};
    std::vector<Vector2> points;
    for (const Vector2& unit : UNIT) points.push_back(box.position + unit * box.size);
    lay_points(canvas, points, ramp, Lighting::Shiny, separate);
}

void heart(PartCanvas& canvas, const engine::Rect2& box, const Ramp& ramp, bool separate) {
    engine::Image& layer = canvas.part();
    const float w = box.size.x;
    const float h = box.size.y;
    // The lobes sit one radius from the sides and overlap in the middle: at width 20 the radius is
    // 5.4, and they cover 0 to 11 and 9 to 20.
    const float r = w * 0.27F;
    for (const float cx : {0.27F, 0.73F}) {
        fill_ellipse(layer,
                     {static_cast<int>(std::lround(box.position.x + w * cx - r)), static_cast<int>(box.position.y),
                      static_cast<int>(std::lround(2 * r)), static_cast<int>(std::lround(2 * r))},
                     ramp.mid);
    }
    // The tip is listed twice, which makes this a triangle.
    const std::array<Vector2, 4> point{box.position + Vector2(w * 0.02F, h * 0.34F),
                                       box.position + Vector2(w * 0.98F, h * 0.34F),
                                       box.position + Vector2(w * 0.5F, h), box.position + Vector2(w * 0.5F, h)};
    fill_polygon(layer, point, ramp.mid);
    canvas.lay(ramp, Lighting::Round, separate);
}

void drop(PartCanvas& canvas, Vector2 point, float radius, const Ramp& ramp, bool separate) {
    engine::Image& layer = canvas.part();
    const Vector2 belly = point + Vector2(0.0F, radius * 1.7F);
    fill_ellipse(layer,
                 {static_cast<int>(std::lround(belly.x - radius)), static_cast<int>(std::lround(belly.y - radius)),
                  static_cast<int>(std::lround(2 * radius)), static_cast<int>(std::lround(2 * radius))},
                 ramp.mid);
    // The spout's foot is a little narrower than the belly, so its corners do not stick out. With
    // radius 10 the belly's centre lies 17 below the point, and the drop is 27 high.
    const std::array<Vector2, 3> spout{point, belly + Vector2(radius * 0.92F, 0.0F),
                                       belly - Vector2(radius * 0.92F, 0.0F)};
    fill_polygon(layer, spout, ramp.mid);
    canvas.lay(ramp, Lighting::Round, separate);
}

void star(PartCanvas& canvas, Vector2 centre, float outer, float inner, int points, const Ramp& ramp,
          Lighting lighting, bool separate) {
    std::vector<Vector2> outline;
    // Even corners lie on the outer radius, odd ones on the inner, starting straight up. Five
    // points give ten corners, 36 degrees apart.
    for (int i = 0; i < 2 * points; ++i) {
        const float angle = -PI / 2.0F + static_cast<float>(i) * PI / static_cast<float>(points);
        outline.push_back(centre + Vector2::from_angle(angle) * (i % 2 == 0 ? outer : inner));
    }
    lay_points(canvas, outline, ramp, lighting, separate);
}

void sparkle(engine::Image& art, engine::Vector2i centre, int arm, const engine::Color& ray) {
    // The rays start one pixel out and are cut off at the picture's edge; with arm 0 only the
    // white centre is drawn.
    for (int i = 1; i <= arm; ++i) {
        for (const engine::Vector2i way : {engine::Vector2i{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const engine::Vector2i p = centre + way * i;
            if (p.x >= 0 && p.y >= 0 && p.x < art.width() && p.y < art.height()) art.set_pixel(p.x, p.y, ray);
        }
    }
    art.set_pixel(centre.x, centre.y, engine::Color(1, 1, 1, 1));
}

}  // namespace bake
