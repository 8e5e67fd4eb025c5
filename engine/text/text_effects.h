#pragma once
// Drawing text with an outline and a shadow through a canvas item's draw calls. Both are stamps of the string's
// silhouette (font.h's GlyphLayer), so each is solid in its colour: the outline is the silhouette at every
// whole-pixel offset up to the outline size on both axes (a square, corners filled), the shadow is that whole
// shape again at the shadow offset in the shadow colour. Order: shadow, outline, then the text: with an outline,
// the glyphs' face alone, so a rim drawn into a pixel font's pictures takes the outline's colour as well. Call it
// from the item's draw step, as any draw call.

#include <optional>
#include <string_view>

#include "engine/canvas/canvas_item.h"
#include "engine/core/geometry.h"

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
