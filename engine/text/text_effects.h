#pragma once
// Drawing text with an outline and a shadow through a canvas item's draw calls; meant for bitmap fonts, whose
// glyphs have no outline of their own. Both are stamps of the string: the outline is the string drawn at N px in
// each of the 8 directions for every N from 1 to the outline size, the shadow is the whole outlined shape again
// at the shadow offset in the shadow colour. Order: shadow, outline, then the text itself. Call it from the item's
// draw step, as any draw call.

#include <optional>
#include <string_view>

#include "engine/core/geometry.h"
#include "engine/render/canvas_item.h"

namespace engine {

class Font;

struct TextShadow {
    Color color{0, 0, 0, 1};
    Vector2 offset{1, 1};
};

struct TextStyle {
    Color color{1, 1, 1, 1};
    int outline_size = 0;  // px; 0 or less draws no outline
    Color outline_color{0, 0, 0, 1};
    std::optional<TextShadow> shadow;
};

// `position`, `alignment` and `width` as in CanvasItem::draw_string.
void draw_styled_string(CanvasItem& item, const Font& font, Vector2 position, std::string_view text, float size,
                        const TextStyle& style, HorizontalAlignment alignment = HorizontalAlignment::Left,
                        float width = -1.0F);

}  // namespace engine
