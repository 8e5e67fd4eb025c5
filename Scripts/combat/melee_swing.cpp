// The swing's blade pose and its trail, both functions of the progress.

#include "Scripts/combat/melee_swing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/ui/pixel_shapes.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/render/texture.h"

namespace {

constexpr double kPi = std::numbers::pi;

float f(double value) { return static_cast<float>(value); }

engine::Vector2 unit(double angle) { return engine::Vector2::from_angle(f(angle)); }

}  // namespace

MeleeSwing::MeleeSwing() : engine::Node2D("MeleeSwing") {}

// Has to run before the node enters the tree, because _ready() builds both sprites from the
// texture and colour stored here. An unknown mode takes the shortest duration and a fixed heading;
// half_arc matters to "cleave" alone.
void MeleeSwing::configure(engine::Color colour, std::shared_ptr<engine::Texture> icon, std::string mode,
                           double angle, double reach, double half_arc) {
    color_ = colour;
    texture_ = std::move(icon);
    mode_ = std::move(mode);
    angle_ = angle;
    reach_ = reach;
    half_arc_ = half_arc;
    duration_ = mode_ == "orbit" ? 0.42 : mode_ == "cleave" ? 0.32 : 0.23;
}

void MeleeSwing::_ready() {
    set_z_index(3);
    set_texture_filter(engine::TextureFilter::Nearest);
    add_to_group("melee_visuals");
    for (engine::Sprite2D** slot : {&echo_, &blade_}) {
        auto sprite = std::make_unique<engine::Sprite2D>(slot == &blade_ ? "Blade" : "Echo");
        if (texture_) {
            sprite->set_texture(texture_);
            // The longer side of the icon is scaled to 70 units, so a 32x16 icon gets 70 / 32 =
            // 2.19. The 1 keeps a texture of size zero from dividing by zero.
            const int longer = std::max({texture_->get_width(), texture_->get_height(), 1});
            sprite->set_scale(engine::Vector2(1, 1) * (70.0F / static_cast<float>(longer)));
        }
        // Set once: pose() later changes only the alpha and keeps this tint.
        if (slot == &echo_) sprite->set_modulate(color_);
        *slot = add_child(std::move(sprite));
    }
    set_progress(0.0);
}

void MeleeSwing::_physics_process(double delta) {
    age_ += delta;
    set_progress(age_ / duration_);
    if (age_ >= duration_) queue_free();
}

// Both sweeps ease out by a cubic, fast first and then slowing. "orbit" starts 63 degrees behind
// the aim and makes one full turn; at p = 0.5 it has done 1 - 0.125 = 87.5% of it. "cleave" waits
// until p = 0.1, crosses from -half_arc to +half_arc by 0.88 and rests there. The angle isn't
// wrapped, so _draw() can order two headings with min and max.
double MeleeSwing::heading(double p) const {
    if (mode_ == "orbit") return angle_ - 0.35 * kPi + (1 - std::pow(1 - p, 3)) * 2 * kPi;
    if (mode_ == "cleave") {
        const double e = 1 - std::pow(1 - std::clamp((p - 0.1) / 0.78, 0.0, 1.0), 3);
        return angle_ - half_arc_ + e * 2 * half_arc_;
    }
    return angle_;
}

// Half a sine wave: fully out at p = 0.43, back at 0.86 and still after that.
double MeleeSwing::thrust(double p) const { return std::sin(std::clamp(p / 0.86, 0.0, 1.0) * kPi); }

void MeleeSwing::set_progress(double p) {
    progress_ = std::clamp(p, 0.0, 1.0);
    const double fade = std::clamp((1 - progress_) * 5, 0.0, 1.0);
    pose(blade_, progress_, fade);
    // The echo shows the pose from 0.12 earlier. It fades in over the first eighth, while it would
    // still lie on the blade.
    pose(echo_, std::max(0.0, progress_ - 0.12), 0.28 * fade * std::min(1.0, 8 * progress_));
    queue_redraw();
}

void MeleeSwing::pose(engine::Sprite2D* blade, double p, double alpha) {
    // The sprites don't exist until _ready(), yet set_progress() may be called before it.
    if (!blade) return;
    const double head = heading(p);
    double radius = (mode_ == "orbit" ? 0.7 : 0.65) * reach_;
    if (mode_ == "stab") radius = 16 + (0.82 * reach_ - 16) * thrust(p);
    blade->set_position((unit(head) * f(radius)).round());
    const double step = kPi / 16;
    // The rotation moves in steps of 11.25 degrees. ICON_TIP turns the up-right icon onto the
    // heading: heading 0 gives 45 degrees, which points it right.
    blade->set_rotation(f(std::round((head + ICON_TIP) / step) * step));
    engine::Color tint = blade->get_modulate();
    blade->set_modulate(tint.with_alpha(f(alpha)));
}

void MeleeSwing::spark(engine::Vector2 at, float side, double alpha) {
    const engine::Vector2 snapped = pixel_shapes::snap(at, 3.0F);
    const engine::Color bright = color_.lerp({1, 1, 1, 1}, 0.85F).with_alpha(f(alpha));
    draw_rect({snapped - engine::Vector2(side, side) * 0.5F, {side, side}}, bright);
    draw_rect({snapped - engine::Vector2(1.5F * side, 0), {side, side}}, color_.with_alpha(f(alpha / 2)));
}

void MeleeSwing::_draw() {
    const double p = progress_;
    const double fade = std::clamp((1 - p) * 4, 0.0, 1.0);
    const auto ink = [&](double a, double white = 0.0) {
        return color_.lerp({1, 1, 1, 1}, f(white)).with_alpha(f(std::clamp(a, 0.0, 1.0)));
    };
    if (mode_ == "stab") {
        const engine::Vector2 d = unit(angle_);
        const engine::Vector2 n = d.orthogonal();
        const double push = thrust(p);
        const engine::Vector2 tip = d * f(reach_ * push);
        pixel_shapes::line(*this, d * 22.0F, tip, ink(0.22 * fade), 20.0F);
        pixel_shapes::line(*this, d * 32.0F, tip, ink(0.8 * fade), 5.0F);
        pixel_shapes::line(*this, tip * 0.6F, tip, ink(fade, 0.8), 3.0F);
        if (push > 0.5) {
            for (int i = 0; i < 3; ++i) spark(tip + n * f((i - 1) * 18.0), 5.0F, fade);
        }
        const engine::Vector2 side = d * f(reach_ * push * 0.55);
        for (const float sign : {-1.0F, 1.0F}) {
            pixel_shapes::line(*this, side, side + n * (14.0F * sign) - d * 12.0F, ink(0.65 * fade), 3.0F);
        }
        return;
    }
    const double front = heading(p);
    // The trail reaches back to the heading of 0.28 earlier, so it shortens as the sweep slows:
    // for "orbit" about 126 degrees at p = 0.5, but 8 at p = 1.
    const double tail = heading(std::max(0.0, p - 0.28));
    const double r = 0.9 * reach_;
    const auto from = f(std::min(tail, front));
    const auto to = f(std::max(tail, front));
    pixel_shapes::ring(*this, {0, 0}, f(r - 9), ink(0.2 * fade), 18.0F, from, to);
    pixel_shapes::ring(*this, {0, 0}, f(r), ink(0.65 * fade), 9.0F, from, to);
    // The bright edge covers only the front 65% of the trail.
    const double bright_from = tail + 0.35 * (front - tail);
    pixel_shapes::ring(*this, {0, 0}, f(r + 5), ink(0.95 * fade, 0.7), 3.0F, f(std::min(bright_from, front)),
                       f(std::max(bright_from, front)));
    // The last of the four sparks sits at the front; those behind it are dimmer and closer in.
    for (int i = 0; i < 4; ++i) {
        const double on = tail + (front - tail) * (i + 1) / 4.0;
        spark(unit(on) * f(r + 12 + 3 * i), 3.0F, fade * (i + 1) / 4.0);
    }
    if (mode_ == "orbit") {
        pixel_shapes::ring(*this, {0, 0}, f(0.62 * r), ink(0.3 * fade), 3.0F, f(std::min(tail, front) - 0.3),
                           f(std::max(tail, front) - 0.3));
    }
}
