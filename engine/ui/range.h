#pragma once
// Range: a value between min and max, snapped to `step` counted from min (0: no snapping), with value_changed on
// every change. ProgressBar draws it as a "fill" box over a "background" box, filled from the left by the ratio
// (no percentage text). HSlider is a horizontal slider: a "slider" track, the part left of the grabber in
// "grabber_area" ("grabber_area_highlight" while hovered or dragged) and a "grabber" box; pressing or dragging
// on it sets the value from the pointer (any finger or the mouse, one at a time).

#include <span>
#include <string>
#include <string_view>

#include "engine/ui/control.h"

namespace engine {

class Range : public Control {
public:
    explicit Range(std::string name = "Range");

    // Clamped to min..max after snapping.
    void set_value(double value);
    void set_value_no_signal(double value);
    double get_value() const { return value_; }
    // Max below min is raised to min. The value is clamped again.
    void set_min(double min);
    void set_max(double max);
    double get_max() const { return max_; }
    void set_step(double step);
    // (value − min) / (max − min), 0 for an empty range.
    double get_as_ratio() const;
    void set_as_ratio(double ratio);

    Signal<double> value_changed;

protected:
    virtual void value_shown() { queue_redraw(); }

private:
    double snapped(double value) const;
    bool store(double value);

    double min_ = 0.0;
    double max_ = 100.0;
    double step_ = 1.0;
    double value_ = 0.0;
};

class ProgressBar : public Range {
public:
    explicit ProgressBar(std::string name = "ProgressBar") : Range(std::move(name)) {}

protected:
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;
    void _draw() override;
};

class HSlider : public Range {
public:
    explicit HSlider(std::string name = "HSlider");

protected:
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;
    void engine_gui_input(InputEvent& event) override;
    void engine_notification(int what) override;
    void _draw() override;

private:
    void set_from_pointer(float x);

    bool dragging_ = false;
    int pointer_ = -1;  // the one dragging: −1 the mouse, 0.. fingers
    bool hovered_ = false;
};

}  // namespace engine
