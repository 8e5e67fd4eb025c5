/*
 * Measuring and stamping decode the text and look up characters in the same way, so a measured
 * width agrees with what gets painted. Stamping runs one layout loop with different painters,
 * first for the outline and then for the faces.
 */
#include "tools/bake/kit/text.h"

#include <algorithm>

#include "tools/bake/kit/glyphs.h"
#include "tools/bake/kit/utf8.h"

namespace bake {
namespace {

const Glyph& glyph_or_question_mark(char32_t code) {
    const Glyph* glyph = find_glyph(code);
    // The glyph table must hold '?', because this second lookup is dereferenced without a test.
    return glyph != nullptr ? *glyph : *find_glyph(U'?');
}

}  // namespace

int text_width(std::string_view utf8, int scale) {
    const std::u32string codes = decode_utf8(utf8);
    int columns = 0;
    for (const char32_t code : codes) columns += glyph_or_question_mark(code).width + 1;
    // The gap after the last glyph comes off: widths 5 and 3 give 6 + 4 - 1 = 9 columns, or 18
    // pixels at scale 2. Empty text would give -1 and is held at 0.
    return std::max(0, columns - 1) * std::max(1, scale);
}

int text_height(int scale) { return GLYPH_ROWS * std::max(1, scale); }

int stamp_text(engine::Image& image, engine::Vector2i top_left, std::string_view utf8, const TextStyle& style) {
    const int scale = std::max(1, style.scale);
    const std::u32string codes = decode_utf8(utf8);
    const auto for_each_block = [&](auto&& paint) {
        int x = top_left.x;
        for (const char32_t code : codes) {
            const Glyph& glyph = glyph_or_question_mark(code);
            for (int row = 0; row < GLYPH_ROWS; ++row) {
                for (int column = 0; column < glyph.width; ++column) {
                    if (glyph.lit(column, row)) paint(x + column * scale, top_left.y + row * scale);
                }
            }
            x += (glyph.width + 1) * scale;
        }
        return x - scale;
    };
    // The whole outline goes down before any face, since its 3 × 3 blocks overlap neighbouring lit
    // pixels and would cover faces already drawn.
    if (style.outline.a > 0.0F) {
        for_each_block([&](int x, int y) {
            image.fill_rect({x - scale, y - scale, 3 * scale, 3 * scale}, style.outline);
        });
    }
    const int end = for_each_block([&](int x, int y) { image.fill_rect({x, y, scale, scale}, style.face); });
    return codes.empty() ? top_left.x : end;
}

}  // namespace bake
