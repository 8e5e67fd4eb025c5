#pragma once
// A bitmap font with round numbers for layout tests: base size 10, ascent 8, descent 2; letters (a–z, A–Z, é)
// advance 10, the space 5, "." 3 and, when asked for, "…" 8. Every glyph draws a 10 × 10 cell from one texture.

#include <memory>
#include <string_view>

#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"

namespace engine::testing {

inline std::shared_ptr<BitmapFont> make_block_font(bool with_ellipsis = true) {
    auto font = BitmapFont::create(10, 8, 2);
    auto image = Image::create(10, 10, Image::Format::RGBA8);
    image->fill(Color(1, 1, 1, 1));
    font->add_texture(ImageTexture::create_from_image(*image));
    const auto add = [&](char32_t codepoint, float advance) {
        font->set_glyph(codepoint, {0, Rect2(0, 0, 10, 10), Vector2(10, 10), Vector2(0, -8), advance});
    };
    for (char32_t c = U'a'; c <= U'z'; ++c) add(c, 10);
    for (char32_t c = U'A'; c <= U'Z'; ++c) add(c, 10);
    add(U'é', 10);
    add(U'.', 3);
    if (with_ellipsis) add(U'…', 8);
    font->set_advance_override(U' ', 5);
    return font;
}

}  // namespace engine::testing
