/*
 * Draws a framed horizontal bar for a value clamped to 0 to 100, redrawn after set_value or a
 * resize, and with a safe zone switched on it marks both bounds and turns the fill red outside
 * them, a value on a bound still counting as inside.
 */
#include "Scripts/ui/pixel_meter.h"

#include <algorithm>
#include <cmath>

PixelMeter::PixelMeter(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Ignore); }

void PixelMeter::set_value(float value) {
    value_ = std::clamp(value, 0.0F, 100.0F);
    queue_redraw();
}

engine::Color PixelMeter::fill_color() const {
    if (safe_zone && (value_ < safe_min || value_ > safe_max)) return engine::Color::from_rgba8(0xd2, 0x6b, 0x67);
    return ink;
}

void PixelMeter::_notification(int what) {
    if (what == NotificationResized) queue_redraw();
}

void PixelMeter::_draw() {
    const engine::Vector2 size = get_size();
    draw_rect({{}, size}, engine::Color::from_rgba8(0x21, 0x1b, 0x21));
    // At a width of 104 and a value of 75 the fill is 75 px wide.
    draw_rect({2.0F, 2.0F, std::floor((size.x - 4.0F) * value_ / 100.0F), std::max(0.0F, size.y - 4.0F)},
              fill_color());
    draw_rect({{1.0F, 1.0F}, size - engine::Vector2{2.0F, 2.0F}}, engine::Color::from_rgba8(0xd6, 0xbf, 0x8e), false,
              2.0F);
    if (!safe_zone) return;
    const engine::Color mark = engine::Color::from_rgba8(0x77, 0xc7, 0x94);
    for (const float bound : {safe_min, safe_max}) draw_rect({std::floor(size.x * bound / 100.0F), 0, 2, size.y}, mark);
}
