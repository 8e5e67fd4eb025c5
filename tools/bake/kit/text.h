#pragma once
// Labels in our pixel glyphs, stamped onto pictures: each glyph pixel a scale × scale block, glyphs one block apart,
// with an optional outline one block thick.

#include <string_view>

#include "engine/core/geometry.h"
#include "engine/render/image.h"

namespace bake {

struct TextStyle {
    int scale = 1;
    engine::Color face;
    engine::Color outline = engine::Color(0, 0, 0, 0);  // transparent: none
};

// The width in pixels of the text's glyphs set one block apart, outline excluded. A character the glyphs lack is
// set as '?'.
int text_width(std::string_view utf8, int scale);
// The height of one line, outline excluded: the glyph rows, descenders included.
int text_height(int scale);
// Stamps the text with the top-left of its first glyph at `top_left`; the outline reaches one block beyond that on
// every side. Line breaks are not interpreted. Answers the x just past the last glyph.
int stamp_text(engine::Image& image, engine::Vector2i top_left, std::string_view utf8, const TextStyle& style);

}  // namespace bake
