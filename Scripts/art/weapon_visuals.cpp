/*
 * Draws a set weapon's effects as a function of set, tier, tip vector, time and size, with no
 * state kept between calls, so the same time gives the same picture. effects paints the glow, a
 * running sheen, the set's own particles and optional slash arcs; sparks adds short arcs beside
 * the blade. Two routes lead there: presentation reads a record from a texture's metadata and
 * layers effects, weapon, sparks and mask in that order, while the node runs a clock and draws
 * either effects or sparks. Shapes go through stroke and pixel, which snap points to whole units.
 */
#include "Scripts/art/weapon_visuals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace weapon_visuals {

namespace {

using engine::Color;
using engine::Vector2;

constexpr double PI = std::numbers::pi;
constexpr double STRENGTH = 1.8;
// Used for the blades that blade_first picks: 1.8 * 0.8 = 1.44, which gives them fewer and smaller
// effects than the same tier would otherwise get.
constexpr double CLEAR_STRENGTH = STRENGTH * 0.8;
const Color BRIAR_AURA_DEEP = Color::hex("#45ff63");
const Color BRIAR_AURA_MID = Color::hex("#70ff81");
const Color BRIAR_AURA_PALE = Color::hex("#c1ff9a");
const Color EMBER_CORE = Color::hex("#f0472b");

struct NamedColors {
    std::string_view set;
    SetColors colors;
};
const std::array<NamedColors, 5> SET_COLORS = {{
    {"storm", {Color::hex("#ffe679"), Color::hex("#fff8d2")}},
    {"ember", {Color::hex("#ff8b39"), Color::hex("#ffdc73")}},
    {"frost", {Color::hex("#7ce5ff"), Color::hex("#efffff")}},
    {"briar", {Color::hex("#78d770"), Color::hex("#d0ff88")}},
    {"dawn", {Color::hex("#ffcf67"), Color::hex("#fff5cd")}},
}};

// Remainder that stays in [0, m) for negative input too, where fmod keeps the sign: wrap(-0.25, 1)
// is 0.75. The animations use it to turn growing time into a repeating phase.
double wrap(double a, double m) {
    const double r = std::fmod(a, m);
    return r < 0.0 ? r + m : r;
}

double power(int rarity) { return POWERS[static_cast<size_t>(std::clamp(rarity, 0, 4))]; }

// Scales both the counts and the widths of the effects, so a change here alters how many particles
// appear as well as how large they are.
double strength(std::string_view id, int rarity) { return blade_first(id, rarity) ? CLEAR_STRENGTH : STRENGTH; }

int ceil_count(double value) { return static_cast<int>(std::ceil(value)); }

Vector2 at(Vector2 p, double dx, double dy) { return {p.x + static_cast<float>(dx), p.y + static_cast<float>(dy)}; }

void line(art_canvas::ArtCanvas& canvas, Vector2 from, Vector2 to, Color color, double width, double alpha) {
    const std::array<Vector2, 2> points = {from, to};
    stroke(canvas, points, color, width, alpha);
}

}  // namespace

const SetColors* colors(std::string_view set) {
    for (const NamedColors& entry : SET_COLORS) {
        if (entry.set == set) return &entry.colors;
    }
    return nullptr;
}

bool blade_first(std::string_view id, int rarity) { return rarity >= 2 && (id == "storm" || id == "briar"); }

Vector2 blade_tip(const engine::Image& image, Vector2 grip) {
    Vector2 best = {0, 0};
    // Starts below zero so that an opaque pixel exactly on the grip, at distance 0, still counts
    // as found.
    float best_distance = -1.0F;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.get_pixel(x, y).a < 0.5F) continue;
            const Vector2 point(x, y);
            const float distance = point.distance_squared_to(grip);
            // The strict comparison keeps the first of several equally distant pixels, in order of
            // rows from the top and then columns from the left.
            if (distance > best_distance) {
                best_distance = distance;
                best = point;
            }
        }
    }
    return best - grip;
}

// Rounds up, so a fraction adds a whole particle: storm at tier 2 gives (1 + 0.5 * 2) * 1.44 =
// 2.88, so 3 bolts; ember at tier 4 gives 16 * 1.8 = 28.8, so 29. An unknown set has none.
int particle_count(std::string_view id, int rarity) {
    const double s = strength(id, rarity);
    if (id == "storm") return ceil_count((1.0 + 0.5 * rarity) * s);
    if (id == "ember") return ceil_count((4.0 + 3.0 * rarity) * s);
    if (id == "frost" || id == "briar" || id == "dawn") return ceil_count((2.0 + rarity) * s);
    return 0;
}

int vine_count(int rarity) { return rarity >= 2 ? 2 : 1; }

// Tier 2 gives 3 * 1.44 = 4.32, so 5 arcs, for storm, but 3 * 1.8 = 5.4, so 6, for ember.
int slash_count(std::string_view id, int rarity) { return ceil_count((rarity + 1) * strength(id, rarity)); }

double opacity(std::string_view id, int rarity) {
    // Runs from 0.525 at tier 0 to 0.85 at tier 4; a tier 4 storm or briar blade gets 0.85 * 0.8 =
    // 0.68.
    return std::min(1.0, 0.35 + 0.5 * power(rarity)) * (blade_first(id, rarity) ? 0.8 : 1.0);
}

void stroke(art_canvas::ArtCanvas& canvas, std::span<const Vector2> points, Color color, double width, double alpha) {
    std::vector<Vector2> rounded;
    rounded.reserve(points.size());
    // Snapping happens in the weapon's own coordinates, before the canvas transform, so a scaled
    // frame keeps the weapon's pixel steps.
    for (const Vector2 point : points) rounded.emplace_back(std::round(point.x), std::round(point.y));
    color.a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    canvas.polyline(rounded, color, static_cast<float>(std::max(0.6, width)));
}

void pixel(art_canvas::ArtCanvas& canvas, Vector2 point, double size, Color color, double alpha) {
    color.a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    const auto side = static_cast<float>(std::max(1.0, size));
    canvas.rect({std::round(point.x), std::round(point.y), side, side}, color);
}

// Blade coordinates: u runs from 0 at the grip to 1 at the tip, and offset is a distance along the
// normal. The normal must have length 1, or the offsets stretch with it.
Vector2 blade_point(Vector2 tip_point, Vector2 normal, double u, double offset) {
    return tip_point * static_cast<float>(u) + normal * static_cast<float>(offset);
}

void effects(art_canvas::ArtCanvas& canvas, std::string_view id, int rarity, Vector2 tip_point, double time,
             double size, bool slash) {
    const SetColors* set = colors(id);
    // A tip closer than one unit to the grip gives no usable direction for the normal below.
    if (set == nullptr || tip_point.length_squared() < 1.0F) return;
    const Vector2 T = tip_point;
    const int r = rarity;
    const double p = power(r);
    const bool clarity = blade_first(id, r);
    const double S = strength(id, r);
    // Shared clock of the effects; changing the factor speeds up or slows down the glow, sheen and
    // particles together.
    const double v = 1.45 * time;
    // Unit vector across the blade: a tip at (0, -40) gives (1, 0).
    const Vector2 N = Vector2(-T.y, T.x).normalized();
    // Line unit, growing with the weapon but at least 1: a size of 110 gives 2, and sizes up to 55
    // give 1. w is the same unit scaled by the set's strength, used for spreads and the wide glow.
    const double u = std::max(1.0, size / 55.0);
    const double w = u * S;
    const double o = opacity(id, r);
    const double pulse = 0.65 + 0.35 * std::sin(5.0 * v);
    const Vector2 start = T * 0.27F;
    const auto along = [&](double f) { return T * static_cast<float>(f); };

    // Three lines from wide and faint to narrow and strong build a soft edge. At tier 4 with u = 1
    // the widths are 12.96, 7.2 and 2.88, with peak alphas 0.18, 0.38 and 0.6.
    if (id == "briar" && clarity) {
        const double g = 0.8 + 0.2 * std::sin(5.0 * v);
        line(canvas, along(0.24), along(1.02), BRIAR_AURA_DEEP, w * (6 + 3 * p), 0.18 * p * g);
        line(canvas, along(0.25), along(1.01), BRIAR_AURA_MID, w * (3 + 2 * p), 0.38 * p * g);
        line(canvas, start, T, BRIAR_AURA_PALE, 2 * w, 0.6 * p * g);
    } else {
        line(canvas, start, T, set->ink, w * (3 + 2 * p), 0.1 * p * pulse);
        line(canvas, along(0.28), T, set->ink, 1.5 * w, 0.28 * p * pulse);
    }

    // A highlight 0.2 of the blade long runs towards the tip, about once in 0.86 seconds. Both
    // ends are held at 0.25 or beyond, so it grows out of that point: h = 0.35 draws from 0.25 to
    // 0.35.
    const double h = wrap(0.8 * v, 1.0);
    line(canvas, along(std::max(0.25, h - 0.2)), along(std::max(0.25, h)), set->bright, 1.5 * u, o);

    const int n = particle_count(id, r);
    if (id == "storm") {
        for (int b = 0; b < n; ++b) {
            std::vector<Vector2> bolt;
            for (int k = 0; k < 8; ++k) {
                bolt.push_back(blade_point(T, N, 0.27 + 0.1 * k,
                                           std::sin(7 * k + std::floor(11 * v) + 4 * b) * w * (1 + 0.7 * r)));
            }
            stroke(canvas, bolt, set->ink, clarity ? u * 1.3 : u * 2.0, o * (0.7 + 0.3 * std::sin(8 * v + b)));
            stroke(canvas, bolt, set->bright, u, 0.8 * o);
            // Picks point 3, 4 or 5 of the eight, so the fork leaves from the middle of the bolt
            // and the index stays in range.
            const Vector2 fork = bolt[static_cast<size_t>(3 + b % 3)];
            line(canvas, fork, fork + N * static_cast<float>(w * (2 + r)), set->ink, u, 0.7 * o);
        }
    } else if (id == "ember") {
        for (int i = 0; i < n; ++i) {
            // Phase from birth to death of an ember. The offset 0.31 * i spreads the births, and
            // the slightly different speeds keep the embers from moving in step.
            const double life = wrap(v * (0.7 + 0.025 * i) + 0.31 * i, 1.0);
            // Rises towards negative y as life grows, up to 5 * w at tier 0 and 17 * w at tier 4,
            // while the sine sways it sideways.
            const Vector2 P = at(along(0.3 + 0.1 * (i % 7)), std::sin(7 * v + i) * 3 * w * p, -life * w * (5 + 3 * r));
            const double block = std::ceil(u * (1 + p * S));
            const double fade = (1 - life) * o;
            pixel(canvas, P, block, EMBER_CORE, fade);
            pixel(canvas, at(P, u, -u), std::ceil(0.7 * block), life < 0.55 ? set->bright : set->ink, fade);
            if (i % 3 == 0) pixel(canvas, at(P, -u, -3 * life * w), u, set->bright, fade);
        }
    } else if (id == "frost") {
        line(canvas, blade_point(T, N, 0.28, u), blade_point(T, N, 1, u), set->ink, 2 * u, o);
        for (int i = 0; i < n; ++i) {
            const double phi = wrap(0.55 * v + 0.24 * i, 1.0);
            const Vector2 P = blade_point(T, N, 0.32 + 0.12 * (i % 6), std::sin(2 * v + i) * w * (2 + 0.6 * r));
            // Size goes from 0 to full at phi = 0.5 and back to 0, so a crystal does not pop in or
            // out when its phase wraps; the alpha falls steadily meanwhile.
            const double rho = u * (1 + 1.5 * p * S) * std::sin(PI * phi);
            // The first point is repeated at the end because the polyline does not close by
            // itself.
            const std::array<Vector2, 5> diamond = {at(P, -rho, 0), at(P, 0, -1.7 * rho), at(P, rho, 0),
                                                    at(P, 0, 1.7 * rho), at(P, -rho, 0)};
            stroke(canvas, diamond, set->ink, 2 * u, o * (1 - phi));
            line(canvas, at(P, 0, -rho), at(P, 0, rho), set->bright, u, o * (1 - phi));
            pixel(canvas, at(P, 2 * w, -5 * phi * w), u, set->bright, (1 - phi) * o);
        }
    } else if (id == "briar") {
        for (int j = 0; j < vine_count(r); ++j) {
            std::vector<Vector2> vine;
            for (int k = 0; k < 14; ++k) {
                vine.push_back(
                    blade_point(T, N, 0.28 + 0.053 * k, std::sin(0.8 * k - 3 * v + PI * j) * w * (1 + 0.45 * r)));
            }
            stroke(canvas, vine, set->ink, clarity ? u * 1.3 : u * 2.0, o);
            stroke(canvas, vine, set->bright, u, 0.55 * o);
        }
        for (int i = 0; i < n; ++i) {
            // Wrapping at 0.7 before adding 0.28 keeps the leaf's starting point between 0.28 and
            // 0.98 of the blade; drift then carries it away on its own phase.
            const double f = wrap(0.22 * v + 0.13 * i, 0.7) + 0.28;
            const Vector2 P = blade_point(T, N, f, 3 * w * std::sin(3 * v + i));
            const double rho = u * (1 + p * S);
            const double drift = wrap(0.3 * v + 0.19 * i, 1.0);
            const Vector2 Q = at(P, 2 * drift * w, -3 * drift * w);
            const std::array<Vector2, 4> leaf = {Q, at(Q, 2 * rho, -rho), at(Q, rho, rho), Q};
            stroke(canvas, leaf, set->ink, 1.5 * u, o * (1 - 0.5 * drift));
            pixel(canvas, at(Q, rho, 0), u, set->bright, o);
        }
    } else if (id == "dawn") {
        for (int i = 0; i < n; ++i) {
            const double phi = wrap(0.75 * v + 0.21 * i, 1.0);
            const Vector2 P = along(0.3 + 0.13 * (i % 6));
            // Half a sine wave per phase opens and closes the star; tiers from 2 up add a diagonal
            // ray.
            const double rho = w * (1 + 0.65 * r) * std::sin(PI * phi);
            const double fade = o * (1 - phi);
            line(canvas, at(P, -rho, 0), at(P, rho, 0), set->ink, 2 * u, fade);
            line(canvas, at(P, 0, -rho), at(P, 0, rho), set->bright, 1.5 * u, fade);
            if (r >= 2) line(canvas, at(P, -0.65 * rho, -0.65 * rho), at(P, 0.65 * rho, 0.65 * rho), set->ink, u, fade);
            pixel(canvas, at(P, 3 * phi * w, -4 * phi * w), u, set->bright, fade);
        }
    }

    if (!slash) return;
    // Counting from 1 matters because the alpha is divided by i: the first arc gets 0.45 * o, the
    // second half of that. Larger i also bends further from the blade, on the side opposite N.
    for (int i = 1; i <= slash_count(id, r); ++i) {
        const std::array<Vector2, 3> arc = {blade_point(T, N, 0.3, -i * w), blade_point(T, N, 0.7, -1.8 * i * w),
                                            blade_point(T, N, 1, -2.5 * i * w)};
        stroke(canvas, arc, set->ink, 2 * u, 0.45 * o / i);
    }
}

void sparks(art_canvas::ArtCanvas& canvas, std::string_view id, int rarity, Vector2 tip_point, double time,
            double size) {
    const SetColors* set = colors(id);
    if (set == nullptr || tip_point.length_squared() < 1.0F) return;
    const int r = rarity;
    const double u = std::max(1.0, size / 55.0);
    const Vector2 tau = tip_point.normalized();
    const Vector2 N(-tau.y, tau.x);
    const double f = id == "storm" ? 1.5 : 0.85;
    const double cycles = std::floor(f * time);
    // One spark per tier, set 0.18 of the blade apart: tier 4 places them at 0.38, 0.56, 0.74 and
    // 0.92.
    for (int i = 0; i < r; ++i) {
        const double phi = wrap(f * time + 0.37 * i, 1.0);
        // A spark shows for the first 0.55 of its cycle and rests for the remainder. The sine
        // below spans just that window, so the alpha starts and ends at 0.
        if (phi > 0.55) continue;
        const double wave = std::sin(PI * phi / 0.55);
        const double a = 0.516 * wave;
        const double along = 0.38 + 0.18 * i;
        // Neighbouring sparks lie on opposite sides of the blade.
        const float sign = (i + static_cast<int64_t>(cycles)) % 2 == 0 ? 1.0F : -1.0F;
        const double reach = u * (3 + r) * std::sqrt(1.8) * (0.7 + 0.3 * wave);
        std::array<Vector2, 5> points;
        for (int j = 0; j < 5; ++j) {
            // The two end points stay unshifted; the inner three jitter along the blade, in jumps
            // because of the floor.
            const double zig = j == 0 || j == 4 ? 0.0 : std::sin(5 * j + i + std::floor(14 * time)) * 0.9 * u;
            points[static_cast<size_t>(j)] = tip_point * static_cast<float>(along) +
                                             N * (sign * static_cast<float>(1.5 * u + reach * j / 4.0)) +
                                             tau * static_cast<float>(zig);
        }
        stroke(canvas, points, set->ink, u, a);
        stroke(canvas, std::span(points).first(3), set->bright, 0.6 * u, 0.8 * a);
        pixel(canvas, points[4], u, set->bright, 0.5 * a);
    }
}

void presentation(art_canvas::ArtCanvas& canvas, const engine::Texture& texture, const engine::Rect2& rect,
                  double time) {
    const engine::Variant layers = texture.get_meta("weapon_layers");
    if (!layers.is_dictionary()) return;
    const engine::Dictionary& info = layers.as_dictionary();
    const std::string set = info.get("set", "").is_string() ? info.get("set").as_string() : std::string();
    // A missing tier becomes -1 and ends the drawing here, since tier 0 is a real tier.
    const int tier = static_cast<int>(info.get("tier", -1).as_int(-1));
    if (tier < 0 || set.empty()) return;
    const Vector2 f = rect.size / Vector2(texture.get_size().x, texture.get_size().y);
    const Vector2 anchor = rect.position + info.get("anchor").as_vector2() * f;
    const auto angle = static_cast<float>(info.get("angle", 0.0).as_real());
    // From here on the origin is the grip and units are texture pixels, which is what effects and
    // sparks expect.
    canvas.set_transform(engine::Transform2D(angle, f, anchor));
    const Vector2 tip = info.get("tip").as_vector2();
    const double side = info.get("side", 0.0).as_real();
    effects(canvas, set, tier, tip, time, side);
    if (blade_first(set, tier)) {
        if (const auto weapon = std::dynamic_pointer_cast<engine::Texture>(info.get("weapon").as_resource())) {
            const Vector2 grip = info.get("grip").as_vector2();
            // Drawn again over the effects, offset by the grip so that it lines up with them; the
            // sparks must follow or the blade would cover them.
            canvas.texture_rect(weapon, {-grip, Vector2(weapon->get_size().x, weapon->get_size().y)}, {1, 1, 1, 1});
        }
        sparks(canvas, set, tier, tip, time, side);
    }
    // The mask below is placed by rect, in the canvas's own coordinates, so the transform has to
    // be reset first.
    canvas.set_transform({});
    if (const auto mask = std::dynamic_pointer_cast<engine::Texture>(info.get("mask").as_resource())) {
        canvas.texture_rect(mask, rect, {1, 1, 1, 1});
    }
}

void WeaponVisuals::_process(double delta) {
    elapsed += delta;
    // Time left for the slash arcs; it stops at 0, and effects draws the arcs while it is above
    // that.
    slash_remaining = std::max(0.0, slash_remaining - delta);
    if (!reduced_motion) queue_redraw();
}

void WeaponVisuals::_draw() {
    art_canvas::ItemCanvas canvas(*this);
    const double time = reduced_motion ? 0.0 : elapsed;
    // A node draws sparks or effects, not both, so showing the two around a weapon sprite takes
    // two nodes.
    if (foreground) {
        if (blade_first(set_id, tier)) sparks(canvas, set_id, tier, tip, time, side);
        return;
    }
    effects(canvas, set_id, tier, tip, time, side, slash_remaining > 0.0 && !reduced_motion);
}

}  // namespace weapon_visuals
