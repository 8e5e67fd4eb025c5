/*
 * Draws a short burst of plus signs from one number, the node's age. _process adds each frame's
 * delta and asks for a redraw; _draw works out opacity, height and positions from the age afresh,
 * so no sparkle has state of its own.
 */
#include "Scripts/pages/reward_sparkles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int SPARKLES = 10;
constexpr float GRID = 3.0F;
constexpr engine::Color WARM{1.0F, 0.92F, 0.62F, 1.0F};

float snapped(float value) { return std::round(value / GRID) * GRID; }

}  // namespace

RewardSparkles::RewardSparkles() : Control("RewardSparkles") {
    set_mouse_filter(MouseFilter::Ignore);
    set_process_mode(engine::ProcessMode::Always);
}

void RewardSparkles::_ready() {
    add_to_group("reward_sparkles");
    set_anchors_preset(LayoutPreset::FullRect);
    set_process(true);
    queue_redraw();
}

void RewardSparkles::_process(double delta) {
    age_ += delta;
    if (age_ >= LIFETIME) {
        queue_free();
        return;
    }
    queue_redraw();
}

void RewardSparkles::_draw() {
    // Half a sine wave: 0 at birth, 0.75 at 0.45 seconds, 0 again at 0.9. The min keeps the phase
    // from passing pi.
    const double opacity = 0.75 * std::sin(std::numbers::pi * std::min(age_ / LIFETIME, 1.0));
    if (opacity <= 0) return;
    const auto f = static_cast<float>(opacity);
    const engine::Vector2 size = get_size();
    const float lift = 3.0F * std::floor(static_cast<float>(12.0 * age_));
    for (int i = 0; i < SPARKLES; ++i) {
        const float x = i % 2 == 0 ? 16.0F : size.x - 16.0F;
        // Integer division pairs the sparkles, 0 and 1 on one row, 2 and 3 on the next, with rows
        // 0.15 of the height apart.
        const float y = size.y * (0.14F + 0.15F * static_cast<float>(i / 2)) - lift;
        const engine::Vector2 at{snapped(x), snapped(y)};
        const engine::Color colour{WARM.r, WARM.g, WARM.b, f};
        draw_rect({at.x - 3, at.y, 9, 3}, colour);
        draw_rect({at.x, at.y - 3, 3, 9}, colour);
        if (i % 3 == 0) draw_rect({at.x + 6, at.y + 9, 3, 3}, {1, 1, 1, 0.6F * f});
    }
}
