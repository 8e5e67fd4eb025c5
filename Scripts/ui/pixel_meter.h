#pragma once
// A 0–100 meter drawn in pixel style, with an optional safe zone that colours the fill and marks its bounds.

#include "engine/ui/control.h"

class PixelMeter : public engine::Control {
public:
    explicit PixelMeter(std::string name = "PixelMeter");

    // Clamped to 0..100; redraws.
    void set_value(float value);
    float get_value() const { return value_; }

    // These take effect at the next redraw (a new value or size).
    bool safe_zone = false;
    float safe_min = 25.0F;
    float safe_max = 75.0F;
    engine::Color ink = engine::Color::from_rgba8(0x86, 0xcd, 0xa4);

    // The fill colour the value gives now.
    engine::Color fill_color() const;

protected:
    void _notification(int what) override;
    void _draw() override;

private:
    float value_ = 0.0F;
};
