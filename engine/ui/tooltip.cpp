#include "engine/ui/tooltip.h"

#include <array>

#include "engine/ui/simple_containers.h"

namespace engine {
namespace {
constexpr std::array<std::string_view, 1> kPanelKinds{"TooltipPanel"};
constexpr std::array<std::string_view, 2> kLabelKinds{"TooltipLabel", "Label"};
}  // namespace

TooltipPanel::TooltipPanel(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::Ignore);
}

std::span<const std::string_view> TooltipPanel::theme_kinds() const { return kPanelKinds; }

Vector2 TooltipPanel::compute_minimum_size() const {
    return largest_child_minimum(sortable_children()) + get_theme_stylebox("panel")->get_minimum_size();
}

void TooltipPanel::sort() {
    const Rect2 inner = get_theme_stylebox("panel")->content_rect(Rect2(Vector2{}, get_size()));
    for (Control* child : sortable_children()) fit_child_in_rect(*child, inner);
}

void TooltipPanel::_draw() { get_theme_stylebox("panel")->draw(*this, Rect2(Vector2{}, get_size())); }

std::span<const std::string_view> TooltipLabel::theme_kinds() const { return kLabelKinds; }

}  // namespace engine
