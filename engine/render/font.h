#pragma once
// Font: what canvas items need of a font to draw text. The concrete fonts (bitmap glyph atlases, TrueType) live in
// engine/text; drawing only asks for glyphs and metrics at a size. No kerning: the pen moves by each advance.
//
// Coordinates: the pen starts on the baseline; y grows downwards, so a glyph's offset usually has a negative y.
//
// Every codepoint takes its room, the same when measured and when drawn (get_advance): a tab is kTabSpaces spaces
// wide; a codepoint the font has no glyph for stands as a hollow box (missing_glyph_box), so a gap in a font is seen;
// controls and invisible format characters (joiners, variation selectors) take none.

#include <memory>
#include <optional>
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
    // The picture holds screen pixels (rasterised for the screen scale asked for): drawing puts its corner on a whole
    // screen pixel. Pictures of glyphs that are meant to be stretched leave it off.
    bool pixel_aligned = false;
};

// Parts of a glyph for styled drawing (text_effects.h): the face alone, without any outline drawn into the font's
// own pictures, or the silhouette, every covered pixel in white so that a tint gives one exact colour.
enum class GlyphLayer { Whole, Face, Silhouette };

inline constexpr int kTabSpaces = 4;

class Font : public Resource {
public:
    // The glyph of a codepoint at a size (pixels, fractional allowed). False when the font has none (a font
    // substitutes glyphs by its own rule before answering false); the codepoint then takes a box's room.
    virtual bool get_glyph(char32_t codepoint, float size, Glyph& glyph) const = 0;
    // The glyph for a screen with `screen_scale` screen pixels per canvas pixel. Outline fonts rasterise it at
    // size × screen_scale and give its size and offset in canvas pixels, pixel aligned; its advance is the one
    // get_glyph gives, so text measures the same at any scale. Fonts of pictures give get_glyph's.
    virtual bool get_glyph_for_screen(char32_t codepoint, float size, float /*screen_scale*/, Glyph& glyph) const {
        return get_glyph(codepoint, size, glyph);
    }
    // The font showing only `layer` of these glyphs; a font with no outline in its pictures is its own face, and
    // one whose pictures are white already its own silhouette.
    virtual const Font& get_layer(GlyphLayer /*layer*/) const { return *this; }
    // Above and below the baseline, both positive.
    virtual float get_ascent(float size) const = 0;
    virtual float get_descent(float size) const = 0;
    // From one baseline to the next.
    virtual float get_height(float size) const { return get_ascent(size) + get_descent(size); }

    // The room the codepoint takes: its glyph's advance, a tab's or a missing glyph box's.
    float get_advance(char32_t codepoint, float size) const;
    // The sum of the advances of the string's codepoints.
    float get_string_width(std::string_view text, float size) const;
};

// The stand-in for a codepoint without a glyph: a hollow box, `rect` from the pen on the baseline, drawn with
// lines `stroke` wide; none for controls, invisible format characters and sizes the font has no metrics at.
struct MissingGlyphBox {
    Rect2 rect;
    float stroke = 1.0F;
    float advance = 0.0F;
};
std::optional<MissingGlyphBox> missing_glyph_box(const Font& font, char32_t codepoint, float size);

// The codepoints of UTF-8 text; each malformed byte becomes U+FFFD.
std::u32string utf8_to_codepoints(std::string_view text);

}  // namespace engine
