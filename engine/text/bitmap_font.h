#pragma once
// BitmapFont: glyphs cut from one or more textures, authored at a base size and drawn at any size, fractional ones
// included, with every metric scaled by size / base size. A glyph drawn at its picture's size or larger is stretched
// as it is, with no smoothing of the font's own, and samples with the drawing item's texture filter (Nearest unless
// changed), so pixel art stays sharp. One drawn smaller on the screen gets a picture made for the screen pixels it
// covers (each the average of the picture's area under it), placed on whole pixels: sampling the large picture
// there would skip its thin strokes, more of them the smaller the window. Built in code: create, add textures, set
// glyphs, then any advance overrides.
//
// Missing glyphs: a codepoint with neither a glyph nor an advance override comes from the fallback font when one is
// set (the body font's chain, say), standing on this font's baseline at the same size; the metrics stay this font's.
// Else get_glyph answers false (font.h says what stands for it).
//
// Pictures with an outline of their own (a light face with a dark rim, drawn into the atlas) name the brightness
// of their face, so the face can be told from the rim: styled text then draws its outline, rim included, in one
// colour. The layers are made from the textures' pictures when first asked for, again after any change; their
// textures hold no pixels of their own once uploaded, and their glyphs' screen pictures are made from this font's.

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/font.h"
#include "engine/text/glyph_atlas.h"

namespace engine {

class Image;

// One glyph at the font's base size.
struct BitmapGlyph {
    int texture = 0;  // index into the font's textures
    Rect2 source;     // in that texture's pixels
    Vector2 size;     // drawn size; may differ from the source's (small capitals drawn at 0.9 of a capital)
    Vector2 offset;   // from the pen on the baseline to the drawn top-left corner
    float advance = 0.0F;
};

class BitmapFont final : public Font {
public:
    // Null, with an error, unless the base size is positive and the ascent and descent are not negative (all
    // finite).
    static std::shared_ptr<BitmapFont> create(float base_size, float ascent, float descent);

    // The new texture's index; -1, with an error, for a null texture.
    int add_texture(std::shared_ptr<Texture> texture);
    int get_texture_count() const { return static_cast<int>(textures_.size()); }
    const std::shared_ptr<Texture>& get_texture(int index) const { return textures_.at(static_cast<size_t>(index)); }

    // Adds or replaces a glyph; false, with an error and nothing changed, when its texture index is not one of the
    // font's or its sizes are negative.
    bool set_glyph(char32_t codepoint, const BitmapGlyph& glyph);
    // The glyph as set (without any advance override); null when there is none.
    const BitmapGlyph* find_glyph(char32_t codepoint) const;
    // Overrides the codepoint's advance whatever its glyph says, now and after later set_glyph calls. A codepoint
    // without a glyph becomes one that only advances (a space).
    void set_advance_override(char32_t codepoint, float advance);
    // This font's own glyph or advance, the fallback aside.
    bool has_glyph(char32_t codepoint) const;
    // Null for none. A font that is this one is refused (logged); a chain that leads back here is the caller's fault.
    void set_fallback(std::shared_ptr<const Font> fallback);
    const std::shared_ptr<const Font>& get_fallback() const { return fallback_; }

    float get_base_size() const { return base_size_; }

    // Pixels whose colour channels all reach `face_brightness` (0..1) are the face; the others are the rim.
    void set_face_brightness(float face_brightness);
    // Face: the face pixels alone; without a face brightness, the whole pictures. Silhouette: every covered pixel
    // white. Either falls back on that layer of the fallback, so it is good until the fallback's next get_layer.
    // Main thread only (the layers are textures).
    const Font& get_layer(GlyphLayer layer) const override;

    // A size that is not positive gives glyphs and metrics of size 0.
    bool get_glyph(char32_t codepoint, float size, Glyph& glyph) const override;
    // Shrunk glyphs get pictures for the screen; so do the fallback's (an outline font's sharp at the screen's
    // scale). Main thread only for those pictures: elsewhere a glyph is get_glyph's.
    bool get_glyph_for_screen(char32_t codepoint, float size, float screen_scale, Glyph& glyph) const override;
    float get_ascent(float size) const override { return ascent_ * scale_for(size); }
    float get_descent(float size) const override { return descent_ * scale_for(size); }

private:
    BitmapFont(float base_size, float ascent, float descent)
        : base_size_(base_size), ascent_(ascent), descent_(descent) {}

    float scale_for(float size) const { return size > 0.0F ? size / base_size_ : 0.0F; }
    bool get_own_glyph(char32_t codepoint, float size, Glyph& glyph) const;
    // Swaps the glyph's picture for one made at `pixels` screen pixels, when one can be made.
    void use_screen_picture(char32_t codepoint, const BitmapGlyph& own, Vector2i pixels, float screen_scale,
                            Glyph& glyph) const;
    // The pixels of the font's texture, read once per texture; in a layer, those of the font it is made from.
    std::shared_ptr<const Image> texture_pixels(int index) const;
    void layers_changed();
    void forget_screen_pictures() const;
    void update_layer(BitmapFont& layer, GlyphLayer kind) const;

    float base_size_;
    float ascent_;
    float descent_;
    std::vector<std::shared_ptr<Texture>> textures_;
    std::unordered_map<char32_t, BitmapGlyph> glyphs_;
    std::unordered_map<char32_t, float> advance_overrides_;
    std::optional<float> face_brightness_;
    std::shared_ptr<const Font> fallback_;  // null in a layer, which uses its font's fallback's layer
    const Font* fallback_glyphs_ = nullptr;
    // What a layer keeps of its texels (all of them in a font that is no layer).
    struct LayerChange {
        GlyphLayer layer = GlyphLayer::Whole;
        float face_brightness = 0.0F;
    };
    LayerChange change_;
    const BitmapFont* base_ = nullptr;  // in a layer, the font that owns it
    // Made once and refreshed in place, so references to them (in a font chain's layers) stay good.
    mutable std::unique_ptr<BitmapFont> face_layer_;
    mutable std::unique_ptr<BitmapFont> silhouette_layer_;
    mutable bool layers_current_ = false;
    struct ScreenKey {
        char32_t codepoint = 0;
        Vector2i pixels;
        bool operator<(const ScreenKey& other) const {
            return std::tie(codepoint, pixels.x, pixels.y) <
                   std::tie(other.codepoint, other.pixels.x, other.pixels.y);
        }
    };
    mutable std::map<ScreenKey, std::optional<GlyphAtlas::Placed>> screen_pictures_;  // nullopt: none can be made
    mutable GlyphAtlas screen_atlas_;
    mutable std::vector<std::shared_ptr<const Image>> texture_images_;  // read once per texture
};

}  // namespace engine
