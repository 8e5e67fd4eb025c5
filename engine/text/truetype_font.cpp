/*
 * Loads fonts through FreeType and hands out glyph pictures and metrics at the size asked. Both
 * load functions end in load_from_memory, which checks the face before a font exists. A glyph
 * request goes through get_glyph_for_screen: it picks a raster size, at_size finds or makes that
 * size, glyph finds or rasterises the picture, and the result is converted to canvas units. Sizes
 * and pictures are kept as long as the font. The public glyph and metric methods take the mutex;
 * Face's own methods take none and expect it held.
 */
#include "engine/text/truetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/text/glyph_atlas.h"

namespace engine {
namespace {

// FreeType's own error texts, from its error list (FT_Error_String answers only when FreeType was built with them).
const char* freetype_error_text(FT_Error error) {
#undef FTERRORS_H_
// With these macros set, reading FT_ERRORS_H again turns FreeType's error list into the cases of
// this switch. The header's guard is undefined above, since FT_FREETYPE_H has already read it
// once.
#define FT_ERROR_START_LIST switch (FT_ERROR_BASE(error)) {
#define FT_ERRORDEF(name, value, text) \
    case value:                        \
        return text;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "unknown error";
}

std::string describe(FT_Error error) { return format("%s, FreeType error %d", freetype_error_text(error), error); }

// 26.6 fixed point to pixels.
float from_26_6(FT_Pos value) { return static_cast<float>(value) / 64.0F; }

// At one raster size, in its pixels.
struct CachedGlyph {
    // A glyph the font lacks or cannot draw is cached with false, so it is not looked up again at
    // that size.
    bool present = false;
    int page = -1;  // -1: nothing to draw (a space)
    Rect2 source;
    Vector2 size;
    Vector2 offset;
    FT_Fixed advance_units = 0;  // unhinted, in font units, so text measures the same at every raster size
};

struct SizedFace {
    // The entry of a refused size stays in the map with null, so the size is neither tried nor
    // logged again.
    FT_Size size = nullptr;  // null when FreeType refused the size
    float ascent = 0.0F;
    float descent = 0.0F;
    float height = 0.0F;
    std::unordered_map<char32_t, CachedGlyph> glyphs;
};

}  // namespace

struct TrueTypeFont::Face {
    std::string name;
    std::vector<uint8_t> bytes;  // FreeType reads the face from these for as long as it lives
    FT_Library library = nullptr;
    // Belongs to the library, which frees it.
    FT_Face face = nullptr;

    // Guards everything below it, and the FreeType face, whose active size and glyph slot change
    // with each glyph drawn.
    std::mutex mutex;
    bool glyph_failure_logged = false;  // a damaged face would otherwise log every glyph at every size
    // Keyed by the size in 26.6 units. Map entries do not move, so a pointer from at_size stays
    // valid as sizes are added.
    std::map<FT_F26Dot6, SizedFace> sizes;
    GlyphAtlas atlas;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    // Runs before the members are destroyed, so FreeType lets go of the face while bytes still
    // exists.
    ~Face() {
        // Frees the face and its sizes too.
        if (library) FT_Done_FreeType(library);
    }

    // Null for a size outside (0, kMaxSize] or one FreeType refused.
    SizedFace* at_size(float pixels);
    const CachedGlyph& glyph(SizedFace& sized, char32_t codepoint);
    CachedGlyph rasterise(SizedFace& sized, char32_t codepoint);
    bool store_picture(const FT_Bitmap& bitmap, CachedGlyph& glyph);
};

SizedFace* TrueTypeFont::Face::at_size(float pixels) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(pixels > 0.0F && pixels <= kMaxSize)) {
        return nullptr;
    }
    // 12.5 px becomes 800; sizes that round to the same 64th share one entry.
    const auto key = static_cast<FT_F26Dot6>(std::lround(pixels * 64.0F));
    if (const auto found = sizes.find(key); found != sizes.end()) {
        return found->second.size ? &found->second : nullptr;
    }
    SizedFace& sized = sizes[key];
    FT_Size size = nullptr;
    FT_Error error = FT_New_Size(face, &size);
    // FT_Set_Char_Size changes the face's active size, so the new one must be activated first or
    // another size's entry would be altered.
    if (!error) error = FT_Activate_Size(size);
    if (!error) error = FT_Set_Char_Size(face, 0, key, 72, 72);  // 72 dpi: points are pixels
    if (error) {
        if (size) FT_Done_Size(size);
        log_error(format("TrueTypeFont '%s': size %g px is refused (%s).", name.c_str(),
                         static_cast<double>(pixels), describe(error).c_str()));
        return nullptr;
    }
    // Set before the glyphs below are made, as rasterise activates it.
    sized.size = size;
    sized.ascent = from_26_6(size->metrics.ascender);
    // FreeType gives the descender as negative below the baseline; here it is a positive depth.
    sized.descent = -from_26_6(size->metrics.descender);
    sized.height = from_26_6(size->metrics.height);
    // Printable ASCII in one go, so a first string at a size makes one page upload rather than one per glyph.
    for (char32_t codepoint = 0x20; codepoint < 0x7F; ++codepoint) {
        glyph(sized, codepoint);
    }
    return &sized;
}

const CachedGlyph& TrueTypeFont::Face::glyph(SizedFace& sized, char32_t codepoint) {
    if (const auto found = sized.glyphs.find(codepoint); found != sized.glyphs.end()) {
        return found->second;
    }
    // References into an unordered_map survive rehashing, so the one returned stays good as more
    // glyphs are cached.
    return sized.glyphs[codepoint] = rasterise(sized, codepoint);
}

CachedGlyph TrueTypeFont::Face::rasterise(SizedFace& sized, char32_t codepoint) {
    CachedGlyph glyph;
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);
    // Index 0 means the character map has no such codepoint. Reporting it as not present lets a
    // FallbackFont ask its next font.
    if (index == 0) {
        return glyph;
    }
    // The face may have been left at another size by an earlier request.
    FT_Error error = FT_Activate_Size(sized.size);
    if (!error) error = FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
    if (error) {
        if (!glyph_failure_logged) {
            glyph_failure_logged = true;
            log_error(format("TrueTypeFont '%s': the glyph of U+%04X cannot be drawn (%s); glyphs that fail are "
                             "left out.", name.c_str(), static_cast<unsigned>(codepoint), describe(error).c_str()));
        }
        return glyph;
    }
    const FT_GlyphSlot slot = face->glyph;
    glyph.present = true;
    FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &glyph.advance_units);
    // bitmap_top counts upwards from the baseline while y runs downwards here: a top of 12 gives
    // an offset of -12.
    glyph.offset = {static_cast<float>(slot->bitmap_left), static_cast<float>(-slot->bitmap_top)};
    // An empty bitmap, as for a space, is no failure: page stays -1 and the advance still counts.
    // A glyph whose picture cannot be kept ends the same way, present but blank.
    if (slot->bitmap.width > 0 && slot->bitmap.rows > 0 && !store_picture(slot->bitmap, glyph)) {
        log_error(format("TrueTypeFont '%s': the glyph of U+%04X has no picture to keep.", name.c_str(),
                         static_cast<unsigned>(codepoint)));
    }
    return glyph;
}

bool TrueTypeFont::Face::store_picture(const FT_Bitmap& bitmap, CachedGlyph& glyph) {
    // The copy below takes one byte per pixel as alpha from 0 to 255, which only this format
    // provides.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays != 256) {
        return false;
    }
    const Vector2i size{static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)};
    if (size.x > Image::MAX_SIDE || size.y > Image::MAX_SIDE) {
        return false;
    }
    // White with the coverage as alpha; rows run downwards whatever the sign of the pitch.
    std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4U, 255);
    const int pitch = std::abs(bitmap.pitch);
    for (int y = 0; y < size.y; ++y) {
        // With a negative pitch the buffer starts at the bottom row: of 10 rows, y = 0 reads row
        // 9.
        const int row = bitmap.pitch >= 0 ? y : size.y - 1 - y;
        const unsigned char* coverage = bitmap.buffer + static_cast<ptrdiff_t>(row) * pitch;
        for (int x = 0; x < size.x; ++x) {
            // The fourth byte of the pixel: in a picture 10 wide, x = 2, y = 1 writes byte (10 +
            // 2) * 4 + 3 = 51.
            pixels[(static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)) * 4U + 3U] =
                coverage[x];
        }
    }
    const auto picture = Image::create_from_data(size.x, size.y, Image::Format::RGBA8, std::move(pixels));
    const std::optional<GlyphAtlas::Placed> placed = picture ? atlas.add(*picture) : std::nullopt;
    if (!placed) {
        return false;
    }
    // Written only once the atlas has a place, so a failure leaves page at -1.
    glyph.page = placed->page;
    glyph.source = placed->source;
    glyph.size = size.to_vector2();
    return true;
}

TrueTypeFont::TrueTypeFont(std::unique_ptr<Face> face) : face_(std::move(face)) {}

TrueTypeFont::~TrueTypeFont() = default;

std::shared_ptr<TrueTypeFont> TrueTypeFont::load_from_memory(std::span<const uint8_t> bytes, std::string_view name) {
    auto face = std::make_unique<Face>();
    face->name = std::string(name);
    // A copy, so the caller's bytes may go once this returns.
    face->bytes.assign(bytes.begin(), bytes.end());
    if (face->bytes.empty()) {
        log_error(format("TrueTypeFont: '%s' is empty.", face->name.c_str()));
        return nullptr;
    }
    FT_Error error = FT_Init_FreeType(&face->library);
    if (error) {
        log_error(format("TrueTypeFont: FreeType cannot start (%s).", describe(error).c_str()));
        return nullptr;
    }
    // Index 0 opens the first face when the file holds several. Returning early from here on frees
    // the library through Face's destructor.
    error = FT_New_Memory_Face(face->library, face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0,
                               &face->face);
    if (error) {
        log_error(format("TrueTypeFont: '%s' is not a readable font (%s).", face->name.c_str(),
                         describe(error).c_str()));
        return nullptr;
    }
    // Sizes are free to vary, so a face that holds only fixed bitmaps cannot serve them.
    if (!FT_IS_SCALABLE(face->face)) {
        log_error(format("TrueTypeFont: '%s' has no outlines to scale.", face->name.c_str()));
        return nullptr;
    }
    // FT_Get_Char_Index reads the selected map, and rasterise passes it Unicode codepoints.
    error = FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
    if (error) {
        log_error(format("TrueTypeFont: '%s' has no Unicode character map (%s).", face->name.c_str(),
                         describe(error).c_str()));
        return nullptr;
    }
    return std::shared_ptr<TrueTypeFont>(new TrueTypeFont(std::move(face)));
}

std::shared_ptr<TrueTypeFont> TrueTypeFont::load(std::string_view path) {
    const ReadResult read = read_resource(path, kFontFileCap);
    if (!read.ok()) {
        // The precision is needed because a string_view need not end in a null character.
        log_error(format("TrueTypeFont: cannot read '%.*s' (%s).", static_cast<int>(path.size()), path.data(),
                         error_text(read.error)));
        return nullptr;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(read.data.data());
    auto font = load_from_memory({data, read.data.size()}, path);
    if (font) {
        // Only fonts loaded through this function get a resource path; load_file and
        // load_from_memory set none.
        font->set_resource_path(std::string(path));
    }
    return font;
}

std::shared_ptr<TrueTypeFont> TrueTypeFont::load_file(const std::string& path) {
    const ReadResult read = read_file(path, kFontFileCap);
    if (!read.ok()) {
        log_error(format("TrueTypeFont: cannot read '%s' (%s).", path.c_str(), error_text(read.error)));
        return nullptr;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(read.data.data());
    return load_from_memory({data, read.data.size()}, path);
}

bool TrueTypeFont::get_glyph(char32_t codepoint, float size, Glyph& glyph) const {
    return get_glyph_for_screen(codepoint, size, 1.0F, glyph);
}

// Rasterises at about size * screen_scale, then divides by the scale. Size 16 at scale 1.33 is
// 21.28 px, which rounds to 21.25; size 16 at scale 1 is used unrounded.
bool TrueTypeFont::get_glyph_for_screen(char32_t codepoint, float size, float screen_scale, Glyph& glyph) const {
    if (!(size > 0.0F && size <= kMaxSize)) {
        return false;
    }
    // Past the largest raster size the picture is the canvas-size one, stretched.
    const float scale = screen_scale > 0.0F && size * screen_scale <= kMaxSize ? screen_scale : 1.0F;
    // Scaled sizes go to the nearest quarter pixel, so a window being resized makes few sizes of pictures.
    const float raster_size = scale == 1.0F ? size : std::round(size * scale * 4.0F) / 4.0F;
    // Held to the end, as cached points into the shared maps and page_texture changes the atlas.
    const std::lock_guard lock(face_->mutex);
    SizedFace* sized = face_->at_size(raster_size);
    if (!sized) {
        return false;
    }
    const CachedGlyph& cached = face_->glyph(*sized, codepoint);
    if (!cached.present) {
        return false;
    }
    // Clears what the caller's glyph held, so a space carries no texture from an earlier one.
    glyph = Glyph{};
    if (cached.page >= 0) {
        glyph.texture = face_->atlas.page_texture(cached.page);
        glyph.source = cached.source;
        // Back to canvas units: at scale 1.5 a picture 18 px wide covers 12.
        glyph.size = cached.size / scale;
    }
    glyph.offset = cached.offset / scale;
    // Taken from font units at the asked size, not the raster size, so layout does not shift with
    // the screen scale: 1024 units of 2048 per em at size 16 advance 8.
    glyph.advance = static_cast<float>(static_cast<double>(cached.advance_units) * size / face_->face->units_per_EM);
    // False when the scale fell back to 1 though the screen asked for another, as the picture is
    // then stretched.
    glyph.pixel_aligned = scale == screen_scale;
    return true;
}

float TrueTypeFont::get_ascent(float size) const {
    const std::lock_guard lock(face_->mutex);
    // The first request for a size makes it, printable ASCII included, so even a metric query can
    // be slow once.
    const SizedFace* sized = face_->at_size(size);
    return sized ? sized->ascent : 0.0F;
}

float TrueTypeFont::get_descent(float size) const {
    const std::lock_guard lock(face_->mutex);
    const SizedFace* sized = face_->at_size(size);
    return sized ? sized->descent : 0.0F;
}

float TrueTypeFont::get_height(float size) const {
    const std::lock_guard lock(face_->mutex);
    const SizedFace* sized = face_->at_size(size);
    // 0 for a size out of range or refused, as with the ascent and descent.
    return sized ? sized->height : 0.0F;
}

}  // namespace engine
