/*
 * Draws the status effects over a body from a set of ids and a running clock. `set_states` swaps
 * the set and switches processing on only while it is not empty; `_process` then advances the
 * clock and asks for a redraw at most once per REDRAW_INTERVAL. Each effect is worked out afresh
 * from the time and `seed`, so no particle is stored between frames. Burning is the exception: a
 * child layer with its own shader paints it, fed by the same clock. Sizes follow `radius`, with
 * the feet 0.62 radii below the centre.
 */
#include "Scripts/combat/enemy_status_fx.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shader.h"
#include "engine/render/shader_material.h"

namespace {

using engine::Color;
using engine::Vector2;
constexpr double PI = std::numbers::pi;

// The shader-painted flames over a burning body: a plain rectangle that the burn program draws on.
class BurnLayer : public engine::Node2D {
public:
    BurnLayer() : engine::Node2D("BurnLayer") {}
    engine::Rect2 area;

protected:
    void _draw() override { draw_rect(area, {1, 1, 1, 1}); }
};

Vector2 at(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }
Color rgba(double r, double g, double b, double a) {
    return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a)};
}

// Takes the points by value because it appends the first one again to close the outline. The list
// must not be empty when an edge is drawn; an edge alpha of 0 leaves the outline out.
void closed_shape(engine::CanvasItem& canvas, std::vector<Vector2> points, Color fill, Color edge, float width = 1.2F) {
    canvas.draw_colored_polygon(points, fill);
    if (edge.a <= 0.0F) return;
    points.push_back(points.front());
    canvas.draw_polyline(points, edge, width, true);
}

std::vector<Vector2> ellipse_points(Vector2 centre, double rx, double ry, int count) {
    std::vector<Vector2> points;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * PI * i / count;
        points.push_back(centre + at(std::cos(a) * rx, std::sin(a) * ry));
    }
    return points;
}

// A triangle whose tip lies `length` from the base along `angle`; its foot is twice `half_width`
// wide.
std::vector<Vector2> spike(Vector2 base, double angle, double length, double half_width) {
    const Vector2 along = Vector2::from_angle(static_cast<float>(angle));
    const Vector2 side = along.orthogonal() * static_cast<float>(half_width);
    return {base + side, base + along * static_cast<float>(length), base - side};
}

}  // namespace

// Set `radius` before the node enters the tree: the flame area is computed only here, while the
// other effects read the radius at each draw. States may be set earlier, since both the layer's
// visibility and processing are taken from them here.
void EnemyStatusFx::_ready() {
    set_z_index(3);
    set_texture_filter(engine::TextureFilter::Linear);
    const double r = radius;
    auto layer = std::make_unique<BurnLayer>();
    // The bottom edge lies on the feet: for radius 16 the box starts at (-14, -8.48) and measures
    // 28 by 18.4, so it ends at 9.92 = 0.62 * 16.
    layer->area = {at(-0.875 * r, 0.62 * r - 1.15 * r), at(1.75 * r, 1.15 * r)};
    if (std::shared_ptr<engine::Shader> shader = engine::Shader::load(BURN_SHADER)) {
        burn_ = engine::ShaderMaterial::create(shader);
        burn_->set_shader_parameter("phase", 100.0 * seed(100));
        layer->set_material(burn_);
    }
    layer->set_visible(burning_);
    burn_layer_ = add_child(std::move(layer));
    set_process(!states_.empty());
}

bool EnemyStatusFx::burn_layer_visible() const { return burn_layer_ != nullptr && burn_layer_->is_visible(); }

void EnemyStatusFx::set_states(std::set<std::string> value) {
    states_ = std::move(value);
    burning_ = states_.contains("burn");
    if (burn_layer_ != nullptr) burn_layer_->set_visible(burning_);
    set_process(!states_.empty());
    // Needed above all when the set becomes empty: processing is off by then, so no later step
    // would wipe the last picture.
    queue_redraw();
}

// A repeatable pseudo-random fraction from 0 up to 1: the same `i` on the same node gives the same
// value, so shapes hold still between redraws, while the instance id makes neighbouring bodies
// differ.
double EnemyStatusFx::seed(int i) const {
    const double value = std::sin(i * 12.9898 + static_cast<double>(instance_id() % 97) * 78.233) * 43758.5453;
    return value - std::floor(value);
}

void EnemyStatusFx::_process(double delta) {
    if (states_.empty()) return;
    elapsed_ += delta;
    since_redraw_ += delta;
    if (since_redraw_ < REDRAW_INTERVAL) return;
    // Keeping the remainder holds the average pace; a step longer than several intervals still
    // causes just one redraw.
    since_redraw_ = std::fmod(since_redraw_, REDRAW_INTERVAL);
    if (burn_ && burning_) burn_->set_shader_parameter("elapsed", elapsed_);
    queue_redraw();
}

void EnemyStatusFx::_draw() {
    const double t = elapsed_;
    const double feet = 0.62 * radius;
    // Later effects cover earlier ones, so puddles lie beneath the ice and sparks come on top.
    // "burn" is not handled here because its layer draws itself.
    if (states_.contains("acid")) draw_acid(t, feet);
    if (states_.contains("chill")) draw_chill(t, feet);
    if (states_.contains("freeze")) draw_freeze(t, feet);
    if (states_.contains("bleed")) draw_bleed(t);
    if (states_.contains("zap")) draw_zap(t);
}

void EnemyStatusFx::draw_acid(double t, double feet) {
    const double r = radius;
    // The puddle wobbles by 4% of the radius; its height shrinks by half of what its half-width
    // gains.
    const double w = 0.04 * r * std::sin(3 * t);
    closed_shape(*this, ellipse_points(at(0, feet), 0.95 * r + w, 0.36 * r - w / 2, 24), rgba(0.36, 0.82, 0.08, 0.75),
                 rgba(0.1, 0.28, 0.02, 0.9));
    closed_shape(*this, ellipse_points(at(-0.2 * r, feet - 0.06 * r), 0.45 * r, 0.13 * r, 24),
                 rgba(0.75, 1, 0.45, 0.45), {0, 0, 0, 0});
    for (int i = 0; i < 4; ++i) {
        const double p = engine::fposmod(1.3 * t + seed(i + 60), 1.0);
        // Angles from pi to 2 pi give the upper half of a circle, as y grows downwards: a bubble
        // that swells and fades on the surface.
        draw_arc(at((seed(i + 70) - 0.5) * 1.4 * r, feet - 0.05 * r), static_cast<float>(1.2 + 0.16 * r * p),
                 static_cast<float>(PI), static_cast<float>(2 * PI), 11, rgba(0.85, 1, 0.6, 0.85 * (1 - p)), 1.2F);
    }
    for (int i = 0; i < 3; ++i) {
        // Each fume rises 1.6 radii in about 1.4 s, growing as it goes, and is fully transparent
        // when it wraps back to the feet.
        const double q = engine::fposmod(0.7 * t + seed(i + 3), 1.0);
        draw_circle(at((seed(i + 11) - 0.5) * 1.2 * r + 3 * std::sin(2 * t + i), feet - 1.6 * r * q),
                    static_cast<float>(0.1 * r + 0.12 * r * q), rgba(0.6, 0.95, 0.35, 0.4 * (1 - q)));
    }
}

void EnemyStatusFx::draw_chill(double t, double feet) {
    const double r = radius;
    closed_shape(*this, ellipse_points(at(0, feet), 0.95 * r, 0.36 * r, 24), rgba(0.75, 0.93, 1, 0.28),
                 rgba(0.9, 0.98, 1, 0.75));
    for (int i = 0; i < 3; ++i) {
        // The middle spike stands upright and the outer two lean outwards by 0.55 radians.
        closed_shape(
            *this, spike(at((i - 1) * 0.55 * r, feet), -PI / 2 + (i - 1) * 0.55, r * (0.38 + 0.12 * seed(i)), 0.08 * r),
            rgba(0.68, 0.9, 1, 0.9), rgba(0.1, 0.25, 0.45, 0.85));
    }
    for (int i = 0; i < 4; ++i) {
        // A flake falls from 0.9 radii above the centre to 0.6 below in about 2.2 s. The sine
        // takes its alpha to 0 at both ends, which hides the jump back to the top.
        const double f = engine::fposmod(0.45 * t + seed(i + 9), 1.0);
        const double half = 2.6 * std::sin(PI * f) + 0.6;
        const Vector2 c = at((seed(i + 30) - 0.5) * 1.8 * r, -0.9 * r + 1.5 * r * f);
        const Color white = rgba(1, 1, 1, 0.9 * std::sin(PI * f));
        draw_line(c - at(half, 0), c + at(half, 0), white, 1.2F);
        draw_line(c - at(0, half), c + at(0, half), white, 1.2F);
    }
}

void EnemyStatusFx::draw_freeze(double t, double feet) {
    const double r = radius;
    const double w = 0.95 * r;
    const double top = -1.05 * r;
    closed_shape(
        *this,
        {at(-0.62 * w, feet + 2), at(-w, feet - 0.45 * r), at(-0.85 * w, top + 0.35 * r), at(-0.35 * w, top),
         at(0.25 * w, top + 0.08 * r), at(0.9 * w, top + 0.4 * r), at(w, feet - 0.4 * r), at(0.6 * w, feet + 2)},
        rgba(0.62, 0.88, 1, 0.38), rgba(0.1, 0.25, 0.45, 0.9), 1.5F);
    closed_shape(*this,
                 {at(-0.85 * w, top + 0.35 * r), at(-0.35 * w, top), at(-0.1 * w, top + 0.55 * r),
                  at(-0.55 * w, feet - 0.3 * r)},
                 rgba(0.95, 1, 1, 0.35), {0, 0, 0, 0});
    // The cycle runs to 1.6 but the glint shows only below 1: it crosses the ice in about 1.7 s,
    // then rests for 1 s.
    const double g = engine::fposmod(0.6 * t, 1.6);
    if (g < 1.0) {
        const double x = -0.8 * w + 1.6 * w * g;
        draw_line(at(x - 0.2 * r, top + 0.5 * r), at(x + 0.15 * r, feet - 0.35 * r),
                  rgba(1, 1, 1, 0.55 * std::sin(PI * g)), 2.0F);
    }
    for (int i = 0; i < 4; ++i) {
        closed_shape(*this, spike(at((i - 1.5) * 0.5 * r, feet + 1), -PI / 2 + (i - 1.5) * 0.7, 0.35 * r, 0.09 * r),
                     rgba(0.85, 0.97, 1, 0.95), rgba(0.1, 0.25, 0.45, 0.9));
    }
}

void EnemyStatusFx::draw_bleed(double t) {
    const double r = radius;
    for (int i = 0; i < 3; ++i) {
        // The three drops run a third of a cycle apart, so at t = 0 they stand at 0, 1/3 and 2/3
        // of the fall. They fade over its last 30%, before wrapping.
        const double s = engine::fposmod(1.1 * t + i / 3.0, 1.0);
        const Vector2 centre = at((i - 1) * 0.42 * r + (seed(i) - 0.5) * 4, -0.2 * r + 1.1 * r * s);
        const double z = 0.13 * r * (1 - 0.3 * s) + 1.2;
        const double alpha = 1 - engine::smoothstep(0.7, 1, s);
        std::vector<Vector2> drop;
        for (int k = 0; k < 16; ++k) {
            const double a = 2 * PI * k / 16;
            // At a = 0 the width is 0, which makes the pointed top; the factor sin(a / 2) moves
            // the widest part below the middle and so rounds the bottom.
            drop.push_back(centre + at(std::sin(a) * std::sin(a / 2) * z, -std::cos(a) * 1.3 * z));
        }
        closed_shape(*this, drop, rgba(0.82, 0.08, 0.15, alpha), rgba(0.25, 0, 0.03, 0.8 * alpha));
        draw_circle(centre + at(-0.35 * z, 0.1 * z), static_cast<float>(0.3 * z), rgba(1, 0.6, 0.6, 0.6 * alpha));
    }
}

void EnemyStatusFx::draw_zap(double t) {
    const double r = radius;
    // The seeds change only with `n`, so each bolt shape holds for 1/14 s and then jumps: t = 0.5
    // gives n = 7.
    const int n = static_cast<int>(std::floor(14 * t));
    for (int j = 0; j < 2; ++j) {
        const double a0 = 2 * PI * engine::fposmod(seed(3 * n + j) + 0.5 * j, 1.0);
        std::vector<Vector2> arc;
        for (int k = 0; k < 6; ++k) {
            const double radius_k = 0.95 * r + (seed(11 * n + 7 * j + k) - 0.5) * 0.35 * r;
            // Six points 0.32 radians apart span 1.6 radians, about a quarter turn, at 0.775 to
            // 1.125 radii from the centre.
            arc.push_back(Vector2::from_angle(static_cast<float>(a0 + 0.32 * k)) * static_cast<float>(radius_k));
        }
        // The wide faint line goes first, as a glow beneath the thin bright one.
        draw_polyline(arc, rgba(1, 0.9, 0.3, 0.35), 4.0F);
        draw_polyline(arc, rgba(1, 0.95, 0.55, 1), 1.6F);
        draw_circle(arc.back(), 1.8F, rgba(1, 1, 0.85, 0.9));
    }
}
