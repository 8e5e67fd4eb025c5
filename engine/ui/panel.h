#pragma once
// Panel: a control that draws its "panel" style box over its rect. ColorRect: a rect of one colour; with the
// default Stop filter it blocks pointer input to everything below it.

#include <span>
#include <string>
#include <string_view>

#include "engine/ui/control.h"

namespace engine {

class Panel : public Control {
public:
    explicit Panel(std::string name = "Panel") : Control(std::move(name)) {}

protected:
    void _draw() override;
    std::span<const std::string_view> theme_kinds() const override;
};

class ColorRect : public Control {
public:
    explicit ColorRect(std::string name = "ColorRect", Color color = {1, 1, 1, 1})
        : Control(std::move(name)), color_(color) {}

    void set_color(Color color);
    Color get_color() const { return color_; }

protected:
    void _draw() override;

private:
    Color color_;
};

}  // namespace engine
