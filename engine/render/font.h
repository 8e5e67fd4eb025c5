#pragma once
// Font: what canvas items need of a font to draw text. The concrete fonts (bitmap glyph atlases, TrueType) live in
// engine/text; drawing only asks for glyphs and metrics at a size. No kerning: the pen moves by each advance.
//
// Coordinates: the pen starts on the baseline; y grows downwards, so a glyph's offset usually has a negative y.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/geometry.h"
#include "engine/core/resource.h"

namespace engine {

class Texture;

struct Glyph {
    // Null for a glyph that only advances (a space).
    std::shared_ptr<Texture> texture;
    Rect2 source;    // in the texture's pixels
    Vector2 size;    // drawn size at the asked font size (it may differ from the source's scaled size)
    Vector2 offset;  // from the pen on the baseline to the drawn top-left corner
    float advance = 0.0F;
};

class Font : public Resource {
public:
    // The glyph of a codepoint at a size (pixels, fractional allowed). False when the font has none; drawing then
    // skips the codepoint without moving the pen (a font substitutes glyphs by its own rule before answering false).
    virtual bool get_glyph(char32_t codepoint, float size, Glyph& glyph) const = 0;
    // Above and below the baseline, both positive.
    virtual float get_ascent(float size) const = 0;
    virtual float get_descent(float size) const = 0;
    // From one baseline to the next.
    virtual float get_height(float size) const { return get_ascent(size) + get_descent(size); }

    // The sum of the advances of the string's glyphs.
    float get_string_width(std::string_view text, float size) const;
};

// The codepoints of UTF-8 text; each malformed byte becomes U+FFFD.
std::u32string utf8_to_codepoints(std::string_view text);

}  // namespace engine
