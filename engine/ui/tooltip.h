#pragma once
// Tooltips: the GUI (gui.h) shows a control's tooltip text after the mouse rests on it for kHoverDelay, or after a
// finger holds still on it for kLongPressDelay (that press then lets go of the control, cancelled, and the rest of
// the touch goes nowhere). One at a time, in a layer above the popups, kept inside the viewport: beside the mouse
// or above the finger (below when there is no room); a text wider than the viewport wraps at its width. It goes on
// the next press anywhere, or when the mouse moves off the control. The control under the pointer, or the nearest
// parent with a tooltip text, is asked.
//
// TooltipPanel: the shown tooltip, a "panel" style box (theme kind "TooltipPanel") around its content: a
// TooltipLabel with the text (theme kind "TooltipLabel", then "Label"), or what the control's
// _make_custom_tooltip gives. It is themed as the control it belongs to.

#include <span>
#include <string>
#include <string_view>

#include "engine/ui/label.h"
#include "engine/ui/simple_containers.h"

namespace engine {

inline constexpr double kHoverDelay = 0.5;
inline constexpr double kLongPressDelay = 0.5;

class TooltipPanel final : public PanelContainer {
public:
    explicit TooltipPanel(std::string name = "TooltipPanel");

protected:
    std::span<const std::string_view> theme_kinds() const override;
};

class TooltipLabel final : public Label {
public:
    explicit TooltipLabel(std::string text) : Label("TooltipLabel", std::move(text)) {}

protected:
    std::span<const std::string_view> theme_kinds() const override;
};

}  // namespace engine
