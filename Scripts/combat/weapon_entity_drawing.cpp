// The pictures a weapon entity draws itself: the whole look of an art without an image, the shadow under the bomb
// and minecart images, and the four area arts, drawn always, under any image.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Scripts/combat/weapon_arsenal.h"
#include "Scripts/ui/pixel_shapes.h"

namespace {

// Turns an entity's art name, age, radius, velocity and colour into canvas shapes around its own
// origin. `_draw` first asks `draws_itself`, then picks one routine by the art string; the free
// helpers above build the point lists and colours those routines share. Nothing here writes to the
// entity: each animation is a function of `age`, so the same state gives the same picture. Within
// a routine later calls paint over earlier ones, so shadows, glows and outlines come in a
// deliberate order.
constexpr double kPi = std::numbers::pi;

float f(double value) { return static_cast<float>(value); }

// Only alpha is clamped, so callers may pass products of fades and pulses without checking them;
// r, g and b go through as given.
engine::Color rgba(double r, double g, double b, double a) {
    return {f(r), f(g), f(b), f(std::clamp(a, 0.0, 1.0))};
}

// The first point is not repeated at the end, which suits a filled polygon; an outline has to go
// through `closed` first.
std::vector<engine::Vector2> oval(engine::Vector2 centre, double rx, double ry, int points = 24) {
    std::vector<engine::Vector2> shape;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * kPi * i / points;
        shape.push_back(centre + engine::Vector2(f(std::cos(a) * rx), f(std::sin(a) * ry)));
    }
    return shape;
}

// The half-width follows |sin a|^1.8 with its sign kept, which pinches both tips. At the first
// step, 22.5°, sin is 0.38 but the point lies only 0.18 of `width` off the axis, where an ellipse
// would have 0.38.
std::vector<engine::Vector2> leaf(double length, double width, double heading) {
    std::vector<engine::Vector2> shape;
    for (int i = 0; i < 16; ++i) {
        const double a = 2 * kPi * i / 16;
        const double s = std::sin(a);
        shape.push_back(engine::Vector2(f(std::cos(a) * length), f(s * width * std::pow(std::fabs(s), 0.8)))
                            .rotated(f(heading)));
    }
    return shape;
}

// Takes the list by value, so the caller's polygon stays open for filling. The empty check is
// needed because `front()` on an empty vector is undefined.
std::vector<engine::Vector2> closed(std::vector<engine::Vector2> shape) {
    if (!shape.empty()) shape.push_back(shape.front());
    return shape;
}

// These arts draw in full even over a sprite. A name added here also needs its own branch in
// `_draw`, or it ends up as the plain disk.
bool is_area(std::string_view art) {
    return art == "toxic_pool" || art == "void_aura" || art == "pillar" || art == "zone";
}

}  // namespace

// The two ramps multiply. With a life of 2, age 1.9 gives 1 × 0.4 = 0.4; a life under 0.4 s never
// reaches full strength. An infinite life keeps the second factor at 1, so it fades in but not
// out.
double WeaponEntity::fade() const {
    return std::clamp(age / 0.15, 0.0, 1.0) * std::clamp((life - age) / 0.25, 0.0, 1.0);
}

// `white` moves the entity's colour toward white, 0 leaving it as it is. The alpha is set last, so
// the colour's own alpha has no effect on the result.
engine::Color WeaponEntity::ink(double alpha, double white) const {
    return color.lerp({1, 1, 1, 1}, f(white)).with_alpha(f(std::clamp(alpha, 0.0, 1.0)));
}

bool WeaponEntity::draws_itself() const {
    return !has_sprite() || is_area(art) || art == "bomb" || art == "minecart";
}

void WeaponEntity::_draw() {
    if (!draws_itself()) return;
    // With an image present these two add just their shadow; the image supplies the body.
    if (has_sprite() && (art == "bomb" || art == "minecart")) {
        if (art == "bomb") draw_bomb(false);
        if (art == "minecart") draw_minecart(false);
        return;
    }
    if (art == "toxic_pool") return draw_pool();
    if (art == "void_aura") return draw_aura();
    if (art == "pillar") return draw_pillar();
    if (art == "zone") return draw_zone();
    if (art == "bomb") return draw_bomb(true);
    if (art == "minecart") return draw_minecart(true);
    if (art == "bone") return draw_bone();
    if (art == "petal") return draw_petal();
    if (art == "magma_chunk" || art == "fragment") return draw_rock();
    if (art == "wisp") return draw_wisp();
    // An empty art draws nothing, while a name without a branch still shows as a disk of the
    // entity's radius.
    if (art.empty()) return;
    pixel_shapes::disk(*this, {0, 0}, f(radius), ink(0.9));
}

void WeaponEntity::draw_pool() {
    const double r = radius;
    const double strength = fade();
    // The puddle spreads from 75% to full size in 0.3 s: at radius 40, rx goes from 30 to 40 and
    // ry from 18.6 to 24.8.
    const double spread = 0.75 + 0.25 * std::clamp(age / 0.3, 0.0, 1.0);
    const double rx = r * spread;
    const double ry = 0.62 * r * spread;
    std::vector<engine::Vector2> puddle = oval({0, 0}, rx, ry, 28);
    // Each rim point moves in or out by at most 6% along its own ray from the centre, so the
    // outline ripples without crossing itself.
    for (size_t i = 0; i < puddle.size(); ++i) {
        puddle[i] = puddle[i] * f(1 + 0.06 * std::sin(1.9 * static_cast<double>(i) + 3 * age));
    }
    const engine::Color rim = rgba(0.1, 0.22, 0.06, 0.8 * strength);
    draw_colored_polygon(puddle, ink(0.42 * strength).darkened(0.35F));
    draw_colored_polygon(oval({0, f(-0.08 * ry)}, 0.74 * rx, 0.68 * ry, 20), ink(0.5 * strength, 0.1));
    draw_polyline(closed(puddle), rim, 2.0F, true);
    draw_arc({f(-0.25 * rx), f(-0.3 * ry)}, f(0.35 * rx), f(1.1 * kPi), f(1.6 * kPi), 12,
             rgba(1, 1, 1, 0.35 * strength), 1.5F, true);
    for (int i = 0; i < 5; ++i) {
        // Each bubble keeps its place and repeats about every 0.77 s, offset by 0.37 of a cycle
        // from the one before. It swells from 2 to 5.4 px until c reaches 0.85, then shows as a
        // bare, wider ring: the pop.
        const double c = std::fmod(1.3 * age + 0.37 * i, 1.0);
        const engine::Vector2 at(f(0.6 * rx * std::sin(2.7 * i)), f(0.5 * ry * std::cos(1.9 * i)));
        const double size = 2 + 4 * c;
        if (c < 0.85) {
            draw_circle(at, f(size), ink(0.75 * strength, 0.35));
            draw_circle(at, f(size), rim.with_alpha(f(0.7 * strength)), false, 1.0F, true);
            draw_circle(at + engine::Vector2(-0.35F, -0.35F) * f(size), f(0.3 * size), rgba(1, 1, 1, 0.7 * strength));
        } else {
            draw_circle(at, f(1.4 * size), ink(0.8 * strength, 0.5), false, 1.2F, true);
        }
    }
    for (int i = 0; i < 3; ++i) {
        // Vapour rises by 0.9 of the radius per cycle, and its alpha reaches 0 at the top, which
        // hides the jump back to the start.
        const double q = std::fmod(0.8 * age + 0.33 * i, 1.0);
        draw_circle({f(0.4 * rx * std::sin(2.1 * i + age)), f(-0.2 * ry - 0.9 * r * q)}, f(3 + 5 * q),
                    ink(0.22 * (1 - q) * strength, 0.3));
    }
}

// Unlike the other area arts it does not use `fade`, so it shows at full strength from age 0 and
// pulses with `p` between 0 and 1.
void WeaponEntity::draw_aura() {
    const double r = radius;
    const double p = 0.5 + 0.5 * std::sin(3 * age);
    pixel_shapes::disk(*this, {0, 0}, f(r), rgba(0.12, 0.02, 0.22, 0.22 + 0.06 * p));
    pixel_shapes::ring(*this, {0, 0}, f(r), ink(0.55 + 0.25 * p), 3.0F);
    for (int i = 0; i < 6; ++i) {
        const double start = 1.4 * age + 2 * kPi * i / 6;
        pixel_shapes::ring(*this, {0, 0}, f(0.72 * r), ink(0.35), 3.0F, f(start), f(start + 0.45));
    }
}

void WeaponEntity::draw_pillar() {
    const double r = radius;
    const double h = data.height;
    // The column grows from the origin both up and down: with height 160, age 0.06 gives g = 0.5
    // and a span from -80 to 80, and from 0.12 s on it spans -160 to 160.
    const double g = std::clamp(age / 0.12, 0.0, 1.0);
    const double strength = fade();
    draw_rect({f(-r), f(-h * g), f(2 * r), f(2 * h * g)}, ink(0.28 * strength));
    draw_rect({f(-0.35 * r), f(-h * g), f(0.7 * r), f(2 * h * g)}, ink(0.75 * strength, 0.6));
    pixel_shapes::ellipse(*this, {0, 0}, {f(3 * r), f(1.2 * r)}, ink(0.5 * strength, 0.3));
}

void WeaponEntity::draw_zone() {
    const double r = radius;
    const double strength = fade();
    pixel_shapes::ellipse(*this, {0, 0}, {f(2 * r), f(1.3 * r)}, ink(0.22 * strength));
    for (int i = 0; i < 3; ++i) {
        const double e = 5 * age + 2 * kPi * i / 3;
        const engine::Vector2 from = engine::Vector2::from_angle(f(e)) * f(0.2 * r);
        // The outer end leads the inner one by 0.6 rad, which slants the spokes. The 0.65 on y
        // matches the ellipse's 1.3 to 2 ratio, so they turn in the same flattened plane.
        const engine::Vector2 to = engine::Vector2::from_angle(f(e + 0.6)) * f(0.8 * r);
        pixel_shapes::line(*this, {from.x, from.y * 0.65F}, {to.x, to.y * 0.65F}, ink(0.8 * strength, 0.5), 3.0F);
    }
}

void WeaponEntity::draw_bomb(bool body) {
    pixel_shapes::ellipse(*this, {0, 8}, {18, 6}, rgba(0, 0, 0, 0.3));
    if (!body) return;
    // Only the body is lifted by the hop; the shadow stays at y = 8, and the gap between them
    // reads as height.
    const auto hop = f(data.hop);
    pixel_shapes::disk(*this, {0, -hop}, 9.0F, engine::Color::hex("#2b2b3a"));
    pixel_shapes::disk(*this, {-3, -hop - 3}, 3.0F, engine::Color::hex("#6b6b86"));
    pixel_shapes::line(*this, {4, -hop - 8}, {8, -hop - 14}, engine::Color::hex("#c9a46a"), 3.0F);
    pixel_shapes::disk(*this, {9, -hop - 15}, f(3 + 2 * std::fabs(std::sin(20 * age))), engine::Color::hex("#ffe45c"));
}

void WeaponEntity::draw_minecart(bool body) {
    pixel_shapes::ellipse(*this, {0, 20}, {38, 9}, rgba(0, 0, 0, 0.3));
    if (!body) return;
    // Only the spark uses the side: it trails at x = -18 when moving right and at 18 when moving
    // left. No sideways speed counts as right.
    const float side = velocity.x < 0.0F ? -1.0F : 1.0F;
    draw_rect({-15, -10, 30, 14}, engine::Color::hex("#6b4a2b"));
    draw_rect({-15, -10, 30, 3}, engine::Color::hex("#a8743f"));
    draw_rect({-11, -14, 6, 4}, engine::Color::hex("#ffd75e"));
    draw_rect({-3, -15, 6, 5}, engine::Color::hex("#c9d3dc"));
    draw_rect({5, -13, 5, 3}, engine::Color::hex("#ffd75e"));
    pixel_shapes::disk(*this, {-8, 6}, 4.0F, engine::Color::hex("#2b2b3a"));
    pixel_shapes::disk(*this, {8, 6}, 4.0F, engine::Color::hex("#2b2b3a"));
    pixel_shapes::disk(*this, {-18 * side, 2}, f(3 + 2 * std::fabs(std::sin(18 * age))), rgba(1, 0.8, 0.4, 0.8));
}

void WeaponEntity::draw_bone() {
    const engine::Vector2 axis = engine::Vector2::from_angle(f(14 * age)) * 10.0F;
    const engine::Vector2 across = axis.orthogonal().normalized() * 3.0F;
    // The dark pass has to come first. Its `grow` of 1.6 widens the shaft from 4 to 7.2 px and the
    // knobs from 3.2 to 4.8, leaving a 1.6 px outline around the light pass.
    const std::pair<const char*, double> passes[] = {{"#3a2b22", 1.6}, {"#f1ead2", 0.0}};
    for (const auto& [hex, grow] : passes) {
        const engine::Color colour = engine::Color::hex(hex);
        draw_line(-axis, axis, colour, f(4 + 2 * grow), true);
        for (const engine::Vector2 end : {-axis, axis}) {
            draw_circle(end + across, f(3.2 + grow), colour);
            draw_circle(end - across, f(3.2 + grow), colour);
        }
    }
    draw_line(axis * -0.7F - across * 0.3F, axis * 0.7F - across * 0.3F, rgba(1, 1, 1, 0.55), 1.5F, true);
}

void WeaponEntity::draw_petal() {
    const double heading = velocity.angle();
    const std::vector<engine::Vector2> shape = leaf(1.25 * radius, 0.55 * radius, heading);
    draw_colored_polygon(shape, ink(1.0));
    draw_polyline(closed(shape), engine::Color::hex("#4a1830"), 1.6F, true);
    const engine::Vector2 along = engine::Vector2::from_angle(f(heading)) * f(radius);
    draw_line(along * -0.7F, along * 0.8F, ink(1.0, 0.6), 1.5F, true);
}

void WeaponEntity::draw_rock() {
    const double r = radius;
    const double turn = velocity.x < 0.0F ? -6 * age : 6 * age;
    // The id gives one of seven outlines and stays the same for the entity's life, so the rock
    // turns without changing shape. Corner distances stay between 0.64 and 1 of the radius.
    const auto k = static_cast<double>(instance_id() % 7);
    std::vector<engine::Vector2> rock;
    for (int i = 0; i < 7; ++i) {
        rock.push_back(engine::Vector2::from_angle(f(turn + 2 * kPi * i / 7)) * f(r * (0.82 + 0.18 * std::sin(2.3 * i + k))));
    }
    draw_circle({0, 0}, f(1.45 * r), rgba(1, 0.45, 0.15, 0.18));
    draw_colored_polygon(rock, engine::Color::hex("#4a2418"));
    std::vector<engine::Vector2> core;
    // The shift is applied after the turn, so the glowing core stays toward the upper left while
    // the rock spins.
    for (const engine::Vector2 point : rock) core.push_back(point * 0.62F - engine::Vector2(f(0.12 * r), f(0.12 * r)));
    draw_colored_polygon(core, engine::Color::hex("#ff7a3d"));
    draw_circle({f(-0.22 * r), f(-0.22 * r)}, f(0.26 * r), engine::Color::hex("#ffe45c"));
    draw_polyline(closed(rock), engine::Color::hex("#1e0d08"), 2.0F, true);
}

void WeaponEntity::draw_wisp() {
    const double r = radius;
    // A wisp at rest has no direction to trail from, so the tail is skipped. Otherwise five beads
    // lie 5 to 25 px behind, shrinking from 4.5 to 1.7 px, and are drawn first so the body covers
    // the nearest ones.
    if (velocity.length_squared() > 0.0F) {
        const engine::Vector2 back = -velocity.normalized();
        for (int i = 0; i < 5; ++i) {
            const engine::Vector2 at = back * f(5 + 5 * i) + engine::Vector2(0.0F, f(1.5 * std::sin(12 * age + i)));
            draw_circle(at, f(4.5 - 0.7 * i), ink(0.5 - 0.09 * i));
        }
    }
    draw_circle({0, 0}, f(1.8 * r), ink(0.16));
    draw_circle({0, 0}, f(1.25 * r), ink(0.3));
    draw_circle({0, 0}, f(r), ink(0.95, 0.2));
    draw_arc({0, 0}, f(r), 0.0F, f(2 * kPi), 20, engine::Color::hex("#1d3d2a"), 1.4F, true);
    draw_circle({f(-0.3 * r), f(-0.3 * r)}, f(0.4 * r), rgba(1, 1, 1, 0.95));
}
