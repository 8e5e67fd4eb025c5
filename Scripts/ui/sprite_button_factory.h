#pragma once
// Texture buttons with a pixel caption, for code that has only the theme service at hand.

#include <memory>
#include <string_view>

#include "engine/core/geometry.h"

namespace engine {
class TextureButton;
}

namespace sprite_button_factory {

// A texture button in the tier's button look with a pixel caption as its first child; the colours have no effect.
std::unique_ptr<engine::TextureButton> create_labeled_button(std::string_view text, engine::Vector2 size,
                                                             int font_size = 16,
                                                             engine::Color button_tint = {1, 1, 1, 1},
                                                             engine::Color font_color = {1, 1, 1, 1},
                                                             engine::Color outline_color = {0, 0, 0, 1},
                                                             engine::Color highlight_color = {1, 1, 1, 1});

}  // namespace sprite_button_factory
