// The pictures of the area effects, each a function of the progress t alone.

#include "Scripts/combat/ability_fx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "Scripts/ui/pixel_shapes.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/texture.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr engine::Color kWhite{1, 1, 1, 1};

// x is clamped into low..high first, so values outside give exactly 0 or 1. low and high must
// differ, because their gap is the divisor. smoothstep(0.88, 1, 0.94) has t = 0.5 and returns 0.5.
double smoothstep(double low, double high, double x) {
    const double t = std::clamp((x - low) / (high - low), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// floor rounds down, so a negative x also lands in 0..1: -0.25 gives 0.75.
double fraction(double x) { return x - std::floor(x); }

engine::Vector2 at_angle(double angle, double distance) {
    return engine::Vector2::from_angle(static_cast<float>(angle)) * static_cast<float>(distance);
}

// Only the alpha is clamped here; the three colour channels pass through as given.
engine::Color rgba(double r, double g, double b, double a) {
    return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
            static_cast<float>(std::clamp(a, 0.0, 1.0))};
}

// Replaces the colour's own alpha instead of multiplying it, so an alpha set in `color` has no
// effect on what col() returns.
engine::Color alpha(engine::Color colour, double a) {
    return colour.with_alpha(static_cast<float>(std::clamp(a, 0.0, 1.0)));
}

float f(double value) { return static_cast<float>(value); }

}  // namespace

AbilityFx::AbilityFx() : engine::Node2D("AbilityFx") {}

// Usable without play(): it shows the picture frozen at t, since _physics_process leaves t_ alone
// until play() sets playing_.
void AbilityFx::set_progress(double t) {
    t_ = std::clamp(t, 0.0, 1.0);
    queue_redraw();
}

// Set `kind` before this call, because the texture filter is chosen from it here and not looked at
// again.
void AbilityFx::play(double duration) {
    set_z_index(4);
    if (kind == "inferno" || kind == "frost" || kind == "toxic") set_texture_filter(engine::TextureFilter::Linear);
    duration_ = duration;
    playing_ = true;
    set_progress(0.0);
}

// Progress advances by the share of the duration that passed: with a duration of 0.5, a delta of
// 0.1 adds 0.2. A zero or negative duration jumps to 1, which avoids the division and ends the
// effect on its first step.
void AbilityFx::_physics_process(double delta) {
    if (!playing_) return;
    set_progress(duration_ > 0.0 ? t_ + delta / duration_ : 1.0);
    if (t_ >= 1.0) {
        playing_ = false;
        queue_free();
    }
}

// An unknown kind leaves the name empty and yields null, just like a missing image; _draw then
// falls back to the procedural picture.
std::shared_ptr<engine::Texture> AbilityFx::sheet(std::string_view fx_kind) {
    const std::string name = fx_kind == "inferno" ? "aoe_fire" : fx_kind == "frost" ? "aoe_frost"
                             : fx_kind == "toxic" ? "aoe_poison" : "";
    const std::string path = "Icons/WeaponFX/" + name + ".png";
    // Loaded sheets stay in the resource cache; a missing one is looked for again next time.
    if (name.empty() || !engine::resource_exists(path)) return nullptr;
    return engine::ResourceCache::load<engine::Texture>(path);
}

// At t = 1 the floor would give `count`, one past the end, so min holds the last frame: with 8
// frames, t = 0.5 shows frame 4 and t = 1 shows frame 7.
int AbilityFx::sheet_frame(double t, int count) {
    return std::min(count - 1, static_cast<int>(std::floor(t * count)));
}

// Grows fast, then slows: it starts at 15 % of the radius and ends at the full one. For radius 100
// and t = 0.5 the cube is 0.125, so the result is 100 * (0.15 + 0.85 * 0.875), about 89.4.
double AbilityFx::ring_radius(double radius, double t) {
    return radius * (0.15 + 0.85 * (1.0 - std::pow(1.0 - t, 3.0)));
}

// Nothing is stored: the same i on the same node hashes to the same value at every draw. The
// instance id makes effects differ from each other, except those whose ids are equal modulo 97.
double AbilityFx::seed(int i) const {
    const double k = static_cast<double>(instance_id() % 97);
    return fraction(std::fabs(std::sin(12.9898 * i + 78.233 * k) * 43758.5453));
}

engine::Color AbilityFx::col(double a) const { return alpha(color, a); }

// Each branch computes its picture afresh from t_, with the node's position as centre. A kind that
// matches no branch draws nothing.
void AbilityFx::_draw() {
    const double t = t_;
    const auto r = radius;
    if (kind == "ring") {
        const double ring = ring_radius(r, t);
        pixel_shapes::disk(*this, {0, 0}, f(ring), col(0.16 * (1 - t)));
        pixel_shapes::ring(*this, {0, 0}, f(ring), col(1 - t), f(2 + 5 * (1 - t)));
        pixel_shapes::ring(*this, {0, 0}, f(0.82 * ring), col(0.5 * (1 - t)));
    } else if (kind == "shine") {
        // p goes from 0 up to 1 at the halfway point and back to 0, so the flash swells and dies
        // without a separate fade.
        const double p = std::sin(kPi * t);
        for (int i = 0; i < 4; ++i) {
            // The four discs overlap, so their faint alphas add up to a glow that is densest in
            // the middle.
            pixel_shapes::disk(*this, {0, 0}, f(r * (0.3 + 0.17 * i) * (0.6 + 0.4 * p)), col(0.12 * p));
        }
        pixel_shapes::disk(*this, {0, 0}, f(0.25 * r * p), alpha(kWhite, 0.5 * p));
        for (int i = 0; i < 10; ++i) {
            // Ten rays 36 degrees apart, turning by 1.5 radians over the whole effect. Their outer
            // ends go from 0.5 to 1.2 of the radius as p rises.
            const double direction = 2 * kPi * i / 10 + 1.5 * t;
            pixel_shapes::line(*this, at_angle(direction, 0.25 * r), at_angle(direction, r * (0.5 + 0.7 * p)),
                               col(0.8 * p), f(3 * p + 1));
        }
    } else if (kind == "beam") {
        // `extent` is the beam's end relative to this node; `radius` plays no part in this kind.
        const double fade = 1 - t;
        pixel_shapes::line(*this, {0, 0}, extent, col(0.35 * fade), f(14 * fade + 2));
        pixel_shapes::line(*this, {0, 0}, extent, alpha(kWhite, fade), f(4 * fade + 1));
        pixel_shapes::disk(*this, extent, f(10 * fade + 3), col(fade));
    } else if (kind == "wave") {
        // Reaches full strength within the first eighth, then holds and drops late: the second
        // factor is still 0.9375 at t = 0.5 and 0 at t = 1.
        const double strength = std::min(1.0, 8 * t) * (1 - std::pow(t, 4));
        for (int i = 0; i < 5; ++i) {
            // Each further arc lies 9 pixels inside the last, thinner, fainter and a little
            // shorter. The outermost spans one radian to either side of `angle`.
            pixel_shapes::ring(*this, {0, 0}, f(r - 9 * i), col(strength * (1 - 0.17 * i)), f(9 - 1.4 * i),
                               f(angle - 1 + 0.04 * i), f(angle + 1 - 0.04 * i));
        }
        pixel_shapes::ring(*this, {0, 0}, f(r + 6), alpha(kWhite, 0.8 * strength), 3.0F, f(angle - 0.8),
                           f(angle + 0.8));
    } else if (kind == "vortex") {
        const double e = std::sin(kPi * t);
        // Three full turns over the effect.
        const double spin = 6 * kPi * t;
        pixel_shapes::disk(*this, {0, 0}, f(0.9 * r * e), rgba(0.1, 0, 0.2, 0.35 * e));
        for (int k = 0; k < 3; ++k) {
            engine::Vector2 previous;
            for (int j = 0; j <= 20; ++j) {
                const double share = j / 20.0;
                // An arm runs from the rim at share 0 to the centre at share 1 and twists by 4
                // radians on the way. Scaling by e opens the whole spiral from a point and closes
                // it again.
                const engine::Vector2 point = at_angle(2 * kPi * k / 3 + 4 * share - spin, r * (1 - share) * e);
                if (j > 0) pixel_shapes::line(*this, previous, point, col(0.9 * e));
                previous = point;
            }
        }
        pixel_shapes::disk(*this, {0, 0}, f(0.18 * r * e), rgba(0, 0, 0, 0.9 * e));
    } else if (kind == "burst") {
        // Starts quickly and slows towards the rim: t = 0.5 already gives 0.75.
        const double e = 1 - (1 - t) * (1 - t);
        for (int i = 0; i < 8; ++i) {
            const double direction = angle + 2 * kPi * i / 8;
            const engine::Vector2 outer = at_angle(direction, r * e);
            pixel_shapes::line(*this, at_angle(direction, 0.55 * r * e), outer, col(1 - t), f(5 * (1 - t) + 1));
            pixel_shapes::disk(*this, outer, f(5 * (1 - t)), alpha(kWhite, 1 - t));
        }
    } else if (kind == "swirl") {
        // Fades in over the first sixth and out over the last sixth, with full strength between.
        const double envelope = std::min({1.0, 6 * t, 6 * (1 - t)});
        for (int i = 0; i < 3; ++i) {
            // The three arcs start a third of a turn apart and make ten full turns during the
            // effect.
            const double start = 2 * kPi * i / 3 + 20 * kPi * t;
            pixel_shapes::ring(*this, {0, 0}, f(r * (0.8 + 0.15 * i)), col(0.8 * envelope), 4.0F, f(start),
                               f(start + 1.3));
        }
    } else if (kind == "inferno" || kind == "frost" || kind == "toxic") {
        if (const std::shared_ptr<engine::Texture> painted = sheet(kind)) {
            draw_sheet(painted);
        } else if (kind == "inferno") {
            draw_fire();
        } else if (kind == "frost") {
            draw_ice();
        } else {
            draw_poison();
        }
    }
}

void AbilityFx::draw_sheet(const std::shared_ptr<engine::Texture>& image) {
    // The sheet is one row of square frames, so its height gives the frame side: 800 by 100 pixels
    // means 8 frames. Both lower limits of 1 prevent a division by zero and a frame count of zero.
    const int side = std::max(1, image->get_height());
    const int count = std::max(1, image->get_width() / side);
    const int frame = sheet_frame(t_, count);
    const double size = SHEET_SCALE * radius;
    // The picture pops from 85 % to full size within the first two thirds of the first frame's
    // time; with 8 frames that ends at t = 1/12.
    const double pop = 0.85 + 0.15 * std::min(1.0, 1.5 * t_ * count);
    const double opacity = 1 - smoothstep(0.88, 1, t_);
    const double ground = 0.35 * radius;
    const double shown = size * pop;
    // The point 96.5 % down the picture is pinned to the ground line, so the pillar grows upwards
    // from its foot during the pop. With radius 100 at full size, the side is 250 and y runs from
    // -206.25 to 43.75.
    const engine::Rect2 rect(f(-shown / 2), f(ground - 0.965 * shown), f(shown), f(shown));
    const engine::Rect2 source(static_cast<float>(frame * side), 0.0F, static_cast<float>(side),
                               static_cast<float>(side));
    draw_texture_rect_region(image, rect, source, rgba(1, 1, 1, opacity));
}

namespace {

// A 28-point ellipse filled, with its outline.
void ground_patch(engine::CanvasItem& canvas, double radius, double rx, double ry, engine::Color fill,
                  engine::Color edge) {
    std::vector<engine::Vector2> points;
    for (int i = 0; i < 28; ++i) {
        const double a = 2 * kPi * i / 28;
        points.emplace_back(std::cos(a) * rx, 0.25 * radius + std::sin(a) * ry);
    }
    // At t = 0 the callers pass zero radii, which would make a polygon without area.
    if (rx < 0.5 || ry < 0.5) return;
    canvas.draw_colored_polygon(points, fill);
    // The outline needs its first point again to close; the fill above is drawn before that point
    // is added.
    points.push_back(points.front());
    canvas.draw_polyline(points, edge, 1.5F, true);
}

// Builds one tongue from 13 levels between base and tip. Heights below 2 are skipped, which covers
// the start and the end of the fire, where the height is 0.
void flame(engine::CanvasItem& canvas, engine::Vector2 base, double w0, double h, engine::Color ink, double fade,
           double t) {
    if (h < 2) return;
    std::vector<engine::Vector2> left;
    std::vector<engine::Vector2> right;
    for (int i = 0; i <= 12; ++i) {
        const double share = i / 12.0;
        // The half width is about 0.97 of w0 at the base and 0.04 at the tip, so the tongue
        // narrows to a near point.
        const double w = w0 * std::sin(kPi * (1 - share) / 2 + 0.25) * (1 - 0.85 * share);
        // The sway is multiplied by the share of the height, so the foot stays still while the tip
        // swings most.
        const double sway = std::sin(5 * share + 25 * t) * 0.25 * w0 * share;
        left.push_back(base + engine::Vector2(-w + sway, -h * share));
        right.push_back(base + engine::Vector2(w + sway, -h * share));
    }
    std::vector<engine::Vector2> outline = left;
    // The left side runs up and the right side is added in reverse, running down; in the same
    // order the outline would cross itself.
    outline.insert(outline.end(), right.rbegin(), right.rend());
    canvas.draw_colored_polygon(outline, alpha(ink, fade));
    outline.push_back(outline.front());
    canvas.draw_polyline(outline, rgba(0.35, 0.05, 0, 0.55 * fade), 1.2F, true);
}

}  // namespace

void AbilityFx::draw_fire() {
    const double t = t_;
    const double r = radius;
    const double grow = std::min(1.0, 5 * t);
    const double fade = 1 - t * t * t;
    ground_patch(*this, r, 0.9 * r * grow, 0.38 * r * grow, rgba(0.25, 0.06, 0.02, 0.45 * fade),
                 rgba(1, 0.45, 0.1, 0.6 * fade));
    if (grow > 0) draw_circle({0, f(-0.2 * r)}, f(0.9 * r * grow), rgba(1, 0.5, 0.15, 0.16 * fade));
    // The sine lifts the flames until t = 0.625, while the last factor lowers them from t = 0.55
    // to nothing at the end.
    const double height = 1.25 * r * std::sin(std::min(1.0, 1.6 * t) * kPi / 2) * (1 - smoothstep(0.55, 1, t));
    for (int k = 0; k < 5; ++k) {
        const engine::Vector2 base(f((k - 2) * 0.3 * r), f(0.22 * r));
        // Each tongue flickers between half and all of the height with its own phase, and the
        // outermost pair is limited to 64 % of the middle one.
        const double tall = height * (0.75 + 0.25 * std::sin(40 * t + 1.7 * k)) * (1 - 0.18 * std::abs(k - 2));
        flame(*this, base, 0.26 * r, tall, engine::Color::hex("#ff5a1f"), fade, t);
        flame(*this, base, 0.15 * r, 0.62 * tall, engine::Color::hex("#ffd23f"), fade, t);
    }
    for (int i = 0; i < 9; ++i) {
        // A spark climbs from 0.2 of the radius below the centre to 1.6 above it and then wraps to
        // the bottom. Its alpha reaches 0 at the top, which hides the jump. The index offset 20
        // gives its x a number of its own, separate from its phase.
        const double rise = fraction(1.4 * t + seed(i));
        draw_circle({f((seed(i + 20) - 0.5) * 1.6 * r), f(0.2 * r - 1.8 * r * rise)}, f(2.2 * (1 - rise) + 0.6),
                    rgba(1, 0.85 - 0.5 * rise, 0.3, fade * (1 - rise)));
    }
}

void AbilityFx::draw_ice() {
    const double t = t_;
    const double r = radius;
    // The crystals are fully grown at t = 0.25 and stand until `shatter` starts at t = 0.62.
    const double grow = 1 - std::pow(1 - std::min(1.0, 4 * t), 3);
    const double shatter = smoothstep(0.62, 1, t);
    const double fade = 1 - shatter;
    ground_patch(*this, r, 0.95 * r * grow, 0.4 * r * grow, rgba(0.75, 0.93, 1, 0.35 * fade),
                 rgba(0.9, 0.98, 1, 0.8 * fade));
    for (int k = 0; k < 7; ++k) {
        // Seven shards fan out around straight up, 0.38 radians apart, so the outer two lean by
        // 1.14.
        const engine::Vector2 d = engine::Vector2::from_angle(f(-kPi / 2 + 0.38 * (k - 3)));
        const double length = r * (0.7 + 0.45 * seed(k)) * grow * (1 - 0.08 * std::abs(k - 3));
        if (length < 1) continue;
        // While shattering, each shard flies out along its own direction as it thins and shortens.
        const engine::Vector2 base = engine::Vector2(f(0.16 * r * (k - 3)), f(0.25 * r)) + d * f(0.9 * r * shatter);
        const engine::Vector2 s = d.orthogonal() * f(0.11 * r * (1 - 0.5 * shatter));
        // The tip shrinks to 0.4 of the length at most, which keeps it beyond `mid` at 0.35; if it
        // fell below that, the shard would fold over itself.
        const engine::Vector2 tip = base + d * f(length * (1 - 0.6 * shatter));
        const engine::Vector2 mid = base + d * f(0.35 * length);
        std::vector<engine::Vector2> shard = {base - s, mid - s * 1.25F, tip, mid + s * 1.25F, base + s};
        draw_colored_polygon(shard, rgba(0.62, 0.88, 1, 0.9 * fade));
        const std::vector<engine::Vector2> gleam = {base, mid - s * 0.9F, tip};
        draw_colored_polygon(gleam, rgba(0.95, 1, 1, 0.85 * fade));
        shard.push_back(shard.front());
        draw_polyline(shard, rgba(0.1, 0.25, 0.45, 0.9 * fade), 1.3F, true);
    }
    for (int i = 0; i < 6; ++i) {
        // Each sparkle opens and closes twice over the effect. The sine makes its arms zero at
        // both ends of a cycle, so the wrap is not seen.
        const double q = fraction(2 * t + seed(i + 9));
        const engine::Vector2 at(f((seed(i + 30) - 0.5) * 1.8 * r), f((seed(i + 40) - 0.7) * 1.3 * r));
        const float arm = f(3.5 * std::sin(kPi * q));
        draw_line(at - engine::Vector2(arm, 0), at + engine::Vector2(arm, 0), rgba(1, 1, 1, 0.9 * fade), 1.2F, true);
        draw_line(at - engine::Vector2(0, arm), at + engine::Vector2(0, arm), rgba(1, 1, 1, 0.9 * fade), 1.2F, true);
    }
}

void AbilityFx::draw_poison() {
    const double t = t_;
    const double r = radius;
    const double grow = 1 - std::pow(1 - std::min(1.0, 3 * t), 2);
    const double fade = 1 - smoothstep(0.55, 1, t);
    std::array<std::pair<engine::Vector2, double>, 7> puffs;
    for (int k = 0; k < 6; ++k) {
        // Six puffs circle slowly on a flattened ring, and the seventh fills the middle.
        const double a = 2 * kPi * k / 6 + 1.5 * t;
        puffs[static_cast<size_t>(k)] = {
            {f(std::cos(a) * 0.42 * r * grow), f(std::sin(a) * 0.26 * r * grow - 0.25 * r)},
            (0.32 + 0.12 * seed(k)) * r * grow};
    }
    puffs[6] = {{0, f(-0.3 * r)}, 0.45 * r * grow};
    // Three passes over all puffs: dark rims, bodies, highlights. Finishing one puff at a time
    // would draw its rim across its neighbours and break up the single cloud. The size test
    // matters at t = 0, when a rim would otherwise still show 1.5 pixels wide.
    for (const auto& [centre, size] : puffs) {
        if (size > 0) draw_circle(centre, f(size + 1.5), alpha(color.darkened(0.6F), 0.7 * fade));
    }
    for (const auto& [centre, size] : puffs) {
        if (size > 0) draw_circle(centre, f(size), col(0.62 * fade));
    }
    const engine::Color light = alpha(color.lerp(rgba(0.75, 1, 0.6, 1), 0.45F), 0.55 * fade);
    for (const auto& [centre, size] : puffs) {
        if (size > 0) draw_circle(centre + engine::Vector2(-0.25F, -0.3F) * f(size), f(0.45 * size), light);
    }
    for (int i = 0; i < 6; ++i) {
        // Drops sink from 0.1 of the radius above the centre to 0.6 below it, and fade out before
        // they start again.
        const double q = fraction(2.2 * t + seed(i + 3));
        draw_circle({f((seed(i + 11) - 0.5) * 1.2 * r), f(-0.1 * r + 0.7 * r * q)}, f(2.6 * (1 - 0.5 * q)),
                    rgba(0.55, 0.95, 0.35, 0.85 * fade * (1 - q)));
    }
    for (int i = 0; i < 4; ++i) {
        // Bubbles stay in place, widen from 2 to 7 pixels and vanish as they reach full size.
        const double q = fraction(1.7 * t + seed(i + 60));
        const engine::Vector2 at(f((seed(i + 70) - 0.5) * r), f(-r * (0.3 + 0.5 * seed(i + 80))));
        draw_arc(at, f(2 + 5 * q), 0.0F, f(2 * kPi), 12, rgba(0.85, 1, 0.7, 0.8 * fade * (1 - q)), 1.2F, true);
    }
}
