/*
 * Gives the tooltip panel and label their own theme kinds; the arrays have static storage, so the
 * spans that theme_kinds returns stay valid after the call.
 */
#include "engine/ui/tooltip.h"

#include <array>

namespace engine {
namespace {
constexpr std::array<std::string_view, 1> kPanelKinds{"TooltipPanel"};
constexpr std::array<std::string_view, 2> kLabelKinds{"TooltipLabel", "Label"};
}  // namespace

TooltipPanel::TooltipPanel(std::string name) : PanelContainer(std::move(name)) {
    set_mouse_filter(MouseFilter::Ignore);
}

std::span<const std::string_view> TooltipPanel::theme_kinds() const { return kPanelKinds; }

std::span<const std::string_view> TooltipLabel::theme_kinds() const { return kLabelKinds; }

}  // namespace engine
