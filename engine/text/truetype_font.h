#pragma once
// TrueTypeFont: an outline font (TrueType, or OpenType with CFF outlines) read by FreeType. Glyphs are rasterised on
// first use at each size on the screen (the size times the screen scale, to a quarter pixel, so text is sharp on a
// dense screen), with light hinting and grey antialiasing, into shared atlas pages: white pixels whose alpha is the
// coverage, so the draw colour tints them. Advances are the unhinted ones, proportional to the size, so a line measures
// the same at every screen scale; each glyph's picture is then placed on whole screen pixels by the drawing. Pages
// never change size once made, so draws recorded earlier stay valid while new glyphs arrive. Ascent, descent and line
// height come from the face at each size.
//
// Sizes are pixels, fractional allowed, above 0 and up to kMaxSize; at any other size the font has no glyphs and
// zero metrics. A size whose screen size passes kMaxSize draws its canvas-size pictures, stretched.
//
// Missing glyphs: get_glyph answers false for a codepoint the face has no glyph for (font.h says what stands for it).
//
// Threads: loading may run on any thread (a threaded resource request). Glyph queries and measuring are locked and
// may too, but page textures are made and updated on the main thread only: off it, glyphs come without a texture.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/render/font.h"

namespace engine {

class TrueTypeFont final : public Font {
public:
    static constexpr float kMaxSize = 512.0F;

    // The face in the bytes (copied). Null, with an error naming `name`, when FreeType cannot read them or the face
    // is not a scalable one with a Unicode character map.
    static std::shared_ptr<TrueTypeFont> load_from_memory(std::span<const uint8_t> bytes,
                                                          std::string_view name = "font data");
    // A packaged resource ("Fonts/Inter-SemiBold.otf"), with its resource path set.
    static std::shared_ptr<TrueTypeFont> load(std::string_view path);
    // A font file outside the resources (a system font), up to the font file cap; null, with an error, otherwise.
    static std::shared_ptr<TrueTypeFont> load_file(const std::string& path);

    ~TrueTypeFont() override;
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    bool get_glyph(char32_t codepoint, float size, Glyph& glyph) const override;
    bool get_glyph_for_screen(char32_t codepoint, float size, float screen_scale, Glyph& glyph) const override;
    float get_ascent(float size) const override;
    float get_descent(float size) const override;
    // The face's own line spacing, which may exceed ascent + descent.
    float get_height(float size) const override;

private:
    struct Face;
    explicit TrueTypeFont(std::unique_ptr<Face> face);

    std::unique_ptr<Face> face_;
};

}  // namespace engine
