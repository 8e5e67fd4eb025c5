#pragma once
// The pixel theme's shared constants.

#include <string_view>

namespace ui_theme {

// The body-text font (the credits screen's text), Inter SemiBold under the SIL Open Font License 1.1.
inline constexpr std::string_view BODY_FONT = "Fonts/Inter-SemiBold.otf";

}  // namespace ui_theme
