#include "engine/text/text_effects.h"

#include <vector>

#include "engine/render/font.h"

namespace engine {
namespace {

std::vector<Vector2> outline_offsets(int outline_size) {
    static constexpr Vector2 kDirections[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    std::vector<Vector2> offsets;
    for (int distance = 1; distance <= outline_size; ++distance) {
        for (const Vector2 direction : kDirections) offsets.push_back(direction * static_cast<float>(distance));
    }
    return offsets;
}

}  // namespace

void draw_styled_string(CanvasItem& item, const Font& font, Vector2 position, std::string_view text, float size,
                        const TextStyle& style, HorizontalAlignment alignment, float width) {
    const std::vector<Vector2> outline = outline_offsets(style.outline_size);
    if (style.shadow) {
        const Vector2 shadow_at = position + style.shadow->offset;
        for (const Vector2 offset : outline) {
            item.draw_string(font, shadow_at + offset, text, alignment, width, size, style.shadow->color);
        }
        item.draw_string(font, shadow_at, text, alignment, width, size, style.shadow->color);
    }
    for (const Vector2 offset : outline) {
        item.draw_string(font, position + offset, text, alignment, width, size, style.outline_color);
    }
    item.draw_string(font, position, text, alignment, width, size, style.color);
}

}  // namespace engine
