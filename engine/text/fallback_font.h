#pragma once
// FallbackFont: fonts asked in turn for each glyph, so text in one font borrows what it lacks from the next (the pixel
// font, then the body font, then a font that covers most scripts). The first font sets the metrics: ascent, descent
// and line height, and the baseline every borrowed glyph stands on. A glyph no font has stands as a missing-glyph box
// (font.h).

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/font.h"

namespace engine {

// Where Debian installs its wide-coverage font (fonts-dejavu-core): Latin, Greek, Cyrillic and many symbols.
inline constexpr std::string_view kSystemFallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FallbackFont final : public Font {
public:
    // Null, with an error, for an empty list or a null font in it.
    static std::shared_ptr<FallbackFont> create(std::vector<std::shared_ptr<const Font>> fonts);

    const std::vector<std::shared_ptr<const Font>>& get_fonts() const { return fonts_; }

    bool get_glyph(char32_t codepoint, float size, Glyph& glyph) const override;
    bool get_glyph_for_screen(char32_t codepoint, float size, float screen_scale, Glyph& glyph) const override;
    float get_ascent(float size) const override { return primary().get_ascent(size); }
    float get_descent(float size) const override { return primary().get_descent(size); }
    float get_height(float size) const override { return primary().get_height(size); }
    // The chain of its fonts' layers; good until the next call.
    const Font& get_layer(GlyphLayer layer) const override;

private:
    explicit FallbackFont(std::vector<const Font*> chain) : chain_(std::move(chain)) {}
    const Font& primary() const { return *chain_.front(); }

    std::vector<std::shared_ptr<const Font>> fonts_;  // empty in a layer, which lives inside its chain
    std::vector<const Font*> chain_;
    mutable std::array<std::unique_ptr<FallbackFont>, 2> layers_;  // face, silhouette
};

}  // namespace engine
