#pragma once
// The pixel fonts, all cut from one glyph atlas (an image of outlined glyphs and a JSON table of their rectangles)
// and each built once per process: the display font (the glyphs as drawn), the reading font (the light face only,
// thickened by a pixel, lower case as small capitals) and the clear font (the light face only). What the atlas
// lacks they take from the fallback the app gives them (the body font's chain).

#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/geometry.h"

namespace engine {
class BitmapFont;
class Font;
class Image;
}  // namespace engine

namespace inventory_pixel_font {

inline constexpr std::string_view ATLAS_IMAGE = "Fonts/pixel_font.png";
inline constexpr std::string_view ATLAS_TABLE = "Fonts/pixel_font.json";
inline constexpr float SMALL_CAPS_RATIO = 0.9F;
inline constexpr float GLYPH_HEIGHT = 60.0F;
inline constexpr float SPACE_ADVANCE = 28.0F;
// Neighbouring glyph pictures overlap by this much when set side by side.
inline constexpr int GLYPH_OVERLAP = 6;

// Each glyph's rectangle in the atlas image, by code point.
using GlyphTable = std::map<char32_t, engine::Rect2i>;

// Null table on a missing, oversized or malformed file (logged).
std::optional<GlyphTable> parse_table(std::string_view json_text);
std::optional<GlyphTable> load_table();

// A font from an atlas image and its table, with the composed ";" when the table lacks one. The font draws from
// `atlas` itself unless it composes, so nobody may change it afterwards.
std::shared_ptr<engine::BitmapFont> build_font(std::shared_ptr<const engine::Image> atlas, GlyphTable table);
// The atlas's near-white face pixels alone, white; a stroke of 2 thickens each one to the right inside its glyph.
std::shared_ptr<engine::Image> face_image(const engine::Image& atlas, const GlyphTable& table, int stroke);
// Lower case letters become the capitals at SMALL_CAPS_RATIO.
void make_small_caps(engine::BitmapFont& font);

// For the fonts built so far and those built later; null for none.
void set_fallback(std::shared_ptr<const engine::Font> fallback);

// Null when the atlas cannot be read (logged); asked again then.
std::shared_ptr<engine::BitmapFont> get_font();
std::shared_ptr<engine::BitmapFont> get_reading_font();
std::shared_ptr<engine::BitmapFont> get_clear_font();

}  // namespace inventory_pixel_font
