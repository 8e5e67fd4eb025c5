#include "engine/text/text_effects.h"

#include <algorithm>
#include <vector>

#include "engine/render/font.h"

namespace engine {
namespace {

// Every whole-pixel offset within the outline size on both axes, the centre included: a solid square with its
// corners, the shape of a pixel font's own outline.
std::vector<Vector2> outline_offsets(int outline_size) {
    std::vector<Vector2> offsets;
    for (int dy = -outline_size; dy <= outline_size; ++dy) {
        for (int dx = -outline_size; dx <= outline_size; ++dx) offsets.emplace_back(dx, dy);
    }
    return offsets;
}

}  // namespace

void draw_styled_string(CanvasItem& item, const Font& font, Vector2 position, std::string_view text, float size,
                        const TextStyle& style, HorizontalAlignment alignment, float width) {
    const bool outlined = style.outline_size > 0;
    if (!outlined && !style.shadow) {
        item.draw_string(font, position, text, alignment, width, size, style.color);
        return;
    }
    // Outline and shadow are silhouettes, so each is exactly its colour whatever the glyph pictures hold.
    const Font& silhouette = font.get_layer(GlyphLayer::Silhouette);
    const std::vector<Vector2> shape = outline_offsets(std::max(style.outline_size, 0));
    if (style.shadow) {
        for (const Vector2 offset : shape) {
            item.draw_string(silhouette, position + style.shadow->offset + offset, text, alignment, width, size,
                             style.shadow->color);
        }
    }
    if (!outlined) {
        item.draw_string(font, position, text, alignment, width, size, style.color);
        return;
    }
    // The face alone on top, so a rim drawn into the pictures takes the outline's colour too; without a rim the
    // stamp under the text itself would be hidden by it.
    const Font& face = font.get_layer(GlyphLayer::Face);
    for (const Vector2 offset : shape) {
        if (offset != Vector2{} || &face != &font) {
            item.draw_string(silhouette, position + offset, text, alignment, width, size, style.outline_color);
        }
    }
    item.draw_string(face, position, text, alignment, width, size, style.color);
}

}  // namespace engine
