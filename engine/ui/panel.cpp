/*
 * Paints both controls in local coordinates, from (0, 0) to their size; a new colour only stores
 * the value and queues the redraw that shows it.
 */
#include "engine/ui/panel.h"

#include <array>

namespace engine {
namespace {
constexpr std::array<std::string_view, 1> kPanelKinds{"Panel"};
}

std::span<const std::string_view> Panel::theme_kinds() const { return kPanelKinds; }

void Panel::_draw() { get_theme_stylebox("panel")->draw(*this, Rect2(Vector2{}, get_size())); }

void ColorRect::set_color(Color color) {
    color_ = color;
    queue_redraw();
}

void ColorRect::_draw() { draw_rect(Rect2(Vector2{}, get_size()), color_); }

}  // namespace engine
