/*
 * Turns the glyph atlas and its JSON table into bitmap fonts. Each getter loads the atlas and
 * passes it to build_from, which reads the table, redraws the glyph faces if a stroke is asked
 * for, and lets build_font register one glyph per table entry. The results sit in one static Fonts
 * object that set_fallback also writes to, so the order of setting the fallback and building a
 * font does not matter. A failed build leaves its slot null, and the next call tries again.
 */
#include "Scripts/ui/inventory_pixel_font.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/font.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"

namespace inventory_pixel_font {

namespace {

constexpr size_t kMaxTableBytes = 1 << 20;
constexpr size_t kMaxGlyphs = 4096;
constexpr float kDescent = 6.0F;
constexpr float kFaceLevel = 0.75F;
// The composed semicolon: the colon's dot above this row, the comma's tail from it down.
constexpr int kSemicolonSplit = 30;
// Must hold the gap and one glyph: 2 + 60 = 62 of the 64 rows are used.
constexpr int kExtraStrip = 64;
constexpr int kStripGap = 2;

// The level is 0.75 * 255 = 191.25, cut to 191, so red, green and blue must each be 192 or more.
// Any alpha above zero counts.
bool is_face(const engine::Rgba8& pixel) {
    constexpr auto level = static_cast<int>(kFaceLevel * 255.0F);
    return pixel.a > 0 && pixel.r > level && pixel.g > level && pixel.b > level;
}

// The cached decode itself when it is RGBA8 already, as nothing writes into it.
std::shared_ptr<const engine::Image> load_atlas() {
    std::shared_ptr<engine::Image> atlas = engine::ResourceCache::load<engine::Image>(ATLAS_IMAGE);
    if (!atlas || atlas->format() == engine::Image::Format::RGBA8) return atlas;
    // Converting in place would change the image that the cache shares with its other users.
    std::shared_ptr<engine::Image> copy = atlas->duplicate();
    copy->convert(engine::Image::Format::RGBA8);
    return copy;
}

// Colon over comma, in a strip added below the atlas.
std::shared_ptr<engine::Image> with_semicolon(const engine::Image& atlas, GlyphTable& table) {
    // at() throws on a missing glyph, so the caller has to check that the table holds both.
    const engine::Rect2i colon = table.at(U':');
    const engine::Rect2i comma = table.at(U',');
    const int width = std::max(colon.size.x, comma.size.x);
    std::shared_ptr<engine::Image> out =
        engine::Image::create(std::max(atlas.width(), width), atlas.height() + kExtraStrip, engine::Image::Format::RGBA8);
    // The atlas keeps its place at the origin, so the rectangles already in the table stay valid
    // in the larger image.
    out->blit_rect(atlas, {0, 0, atlas.width(), atlas.height()}, {0, 0});
    const int top = atlas.height() + kStripGap;
    // Both parts are centred on the wider one: a colon 12 wide over a comma 18 wide moves right by
    // (18 - 12) / 2 = 3.
    out->blit_rect(atlas, {colon.position.x, colon.position.y, colon.size.x, std::min(kSemicolonSplit, colon.size.y)},
                   {(width - colon.size.x) / 2, top});
    // A comma of 30 rows or fewer has nothing below the split, and its height would come out zero
    // or negative.
    if (comma.size.y > kSemicolonSplit) {
        out->blit_rect(atlas,
                       {comma.position.x, comma.position.y + kSemicolonSplit, comma.size.x,
                        comma.size.y - kSemicolonSplit},
                       {(width - comma.size.x) / 2, top + kSemicolonSplit});
    }
    // Entering the new rectangle in the caller's table is what makes build_font register the
    // glyph.
    table[U';'] = {0, top, width, static_cast<int>(GLYPH_HEIGHT)};
    return out;
}

// The fonts built so far, and what they fall back on.
struct Fonts {
    std::shared_ptr<engine::BitmapFont> display;
    std::shared_ptr<engine::BitmapFont> reading;
    std::shared_ptr<engine::BitmapFont> clear;
    std::shared_ptr<const engine::Font> fallback;
};

Fonts& fonts() {
    static Fonts built;
    return built;
}

// A stroke of 0 keeps the atlas as drawn. Otherwise the face image replaces it before build_font
// runs, so a composed semicolon is cut from the same faces as the other glyphs.
std::shared_ptr<engine::BitmapFont> build_from(std::shared_ptr<const engine::Image> atlas, int stroke) {
    if (!atlas) return nullptr;
    std::optional<GlyphTable> table = load_table();
    if (!table) return nullptr;
    if (stroke != 0) atlas = face_image(*atlas, *table, stroke);
    std::shared_ptr<engine::BitmapFont> font = build_font(std::move(atlas), std::move(*table));
    if (font) font->set_fallback(fonts().fallback);
    return font;
}

}  // namespace

// All or nothing: one bad entry rejects the whole table. The size is checked before parsing, so an
// oversized text costs no parse.
std::optional<GlyphTable> parse_table(std::string_view json_text) {
    if (json_text.size() > kMaxTableBytes) {
        engine::log_error("The pixel font's glyph table is larger than 1 MB.");
        return std::nullopt;
    }
    const engine::JsonResult parsed = engine::parse_json(json_text);
    if (parsed.error != engine::Error::Ok || !parsed.value.is_dictionary()) {
        engine::log_error("The pixel font's glyph table is not a JSON object: " + parsed.message);
        return std::nullopt;
    }
    const engine::Dictionary& entries = parsed.value.as_dictionary();
    if (entries.size() > kMaxGlyphs) {
        engine::log_error("The pixel font's glyph table holds more than 4096 glyphs.");
        return std::nullopt;
    }
    GlyphTable table;
    for (const auto& [key, value] : entries) {
        // Only the first code point of a key is used, so a later key starting with the same one
        // replaces the earlier entry.
        const std::u32string codepoints = engine::utf8_to_codepoints(key.as_string());
        const engine::Array& rect = value.as_array();
        if (codepoints.empty() || rect.size() != 4) {
            engine::log_error("The pixel font's glyph table has a bad entry: " + key.to_string());
            return std::nullopt;
        }
        int numbers[4] = {};
        for (size_t i = 0; i < 4; ++i) {
            const std::optional<int64_t> whole = rect[i].to_whole();
            // The 64-bit value is checked before the cast to int, so the cast cannot cut it. Both
            // 0 and MAX_SIDE pass.
            if (!whole || *whole < 0 || *whole > engine::Image::MAX_SIDE) {
                engine::log_error("The pixel font's glyph table has a bad rectangle for " + key.to_string());
                return std::nullopt;
            }
            numbers[i] = static_cast<int>(*whole);
        }
        // The order is x, y, width, height: [120, 0, 30, 60] is a glyph 30 wide and 60 high,
        // starting at column 120.
        table[codepoints.front()] = {numbers[0], numbers[1], numbers[2], numbers[3]};
    }
    return table;
}

std::optional<GlyphTable> load_table() {
    const engine::ReadResult read = engine::read_resource(ATLAS_TABLE, kMaxTableBytes);
    if (!read.ok()) {
        engine::log_error("The pixel font's glyph table could not be read: " + std::string(ATLAS_TABLE));
        return std::nullopt;
    }
    return parse_table(read.data);
}

// The atlas must not be null. It has to be complete before the texture is made, so the semicolon
// is composed first.
std::shared_ptr<engine::BitmapFont> build_font(std::shared_ptr<const engine::Image> atlas, GlyphTable table) {
    // A semicolon in the table wins. Without a colon or a comma none is composed, and the
    // character is left to the fallback.
    if (!table.contains(U';') && table.contains(U':') && table.contains(U',')) {
        atlas = with_semicolon(*atlas, table);
    }
    std::shared_ptr<engine::BitmapFont> font = engine::BitmapFont::create(GLYPH_HEIGHT, GLYPH_HEIGHT, kDescent);
    font->add_texture(engine::ImageTexture::create_from_shared(std::move(atlas)));
    for (const auto& [codepoint, rect] : table) {
        const engine::Vector2 size = rect.size.to_vector2();
        // The advance is the width less the overlap: a glyph 30 wide moves the pen 24, so the next
        // picture covers its last 6 columns.
        font->set_glyph(codepoint, {0, engine::Rect2(rect.position.to_vector2(), size), size, {0.0F, -GLYPH_HEIGHT},
                                    size.x - static_cast<float>(GLYPH_OVERLAP)});
    }
    font->set_advance_override(U' ', SPACE_ADVANCE);
    font->set_face_brightness(kFaceLevel);
    return font;
}

// The result has the atlas's size, so the same table serves for both. Only pixels inside a table
// rectangle are looked at.
std::shared_ptr<engine::Image> face_image(const engine::Image& atlas, const GlyphTable& table, int stroke) {
    std::shared_ptr<engine::Image> out = engine::Image::create(atlas.width(), atlas.height(), engine::Image::Format::RGBA8);
    const engine::PixelRows<const engine::Rgba8> in = atlas.pixel_rows();
    const engine::PixelRows<engine::Rgba8> face = out->pixel_rows();
    const engine::Rgba8 white{255, 255, 255, 255};
    for (const auto& [codepoint, rect] : table) {
        const int x0 = std::max(0, rect.position.x);
        const int y0 = std::max(0, rect.position.y);
        // The parser limits each number but not position plus size, so the far edges are clamped
        // to the image here.
        const int x1 = std::min(atlas.width(), rect.position.x + rect.size.x);
        const int y1 = std::min(atlas.height(), rect.position.y + rect.size.y);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (!is_face(in[y][static_cast<size_t>(x)])) continue;
                // With a stroke of 2, a face pixel at column 10 whitens 10 and 11. Stopping at x1
                // keeps the last column from spilling into the neighbouring glyph. Reading one
                // image and writing another keeps added pixels from being thickened again.
                for (int dx = 0; dx < stroke && x + dx < x1; ++dx) face[y][static_cast<size_t>(x + dx)] = white;
            }
        }
    }
    return out;
}

// Size, offset and advance shrink together: a capital 60 high at offset -60 becomes 54 high at
// -54, so its foot stays on the same line. The atlas region is unchanged. A letter without a
// capital is left as it is.
void make_small_caps(engine::BitmapFont& font) {
    for (char32_t lower = U'a'; lower <= U'z'; ++lower) {
        const engine::BitmapGlyph* capital = font.find_glyph(lower - U'a' + U'A');
        if (!capital) continue;
        engine::BitmapGlyph small = *capital;
        small.size = capital->size * SMALL_CAPS_RATIO;
        small.offset = capital->offset * SMALL_CAPS_RATIO;
        small.advance = capital->advance * SMALL_CAPS_RATIO;
        font.set_glyph(lower, small);
    }
}

void set_fallback(std::shared_ptr<const engine::Font> fallback) {
    Fonts& built = fonts();
    // Stored first for build_from to hand to later fonts; the loop then updates those that exist.
    // Slots not built yet are null and skipped.
    built.fallback = std::move(fallback);
    for (const auto& font : {built.display, built.reading, built.clear}) {
        if (font) font->set_fallback(built.fallback);
    }
}

std::shared_ptr<engine::BitmapFont> get_font() {
    std::shared_ptr<engine::BitmapFont>& font = fonts().display;
    if (!font) font = build_from(load_atlas(), 0);
    return font;
}

std::shared_ptr<engine::BitmapFont> get_reading_font() {
    std::shared_ptr<engine::BitmapFont>& font = fonts().reading;
    if (!font) {
        font = build_from(load_atlas(), 2);
        // Runs only on a fresh font, as the slot keeps the finished one for later calls.
        if (font) make_small_caps(*font);
    }
    return font;
}

std::shared_ptr<engine::BitmapFont> get_clear_font() {
    std::shared_ptr<engine::BitmapFont>& font = fonts().clear;
    if (!font) font = build_from(load_atlas(), 1);
    return font;
}

}  // namespace inventory_pixel_font
