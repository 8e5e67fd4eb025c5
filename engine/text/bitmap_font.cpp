/*
 * Turns a codepoint, a text size and a screen scale into a textured rectangle with an advance, cut
 * from pictures authored at one base size. Lookups try the font's own tables first and hand the
 * rest to the fallback. A glyph covering fewer screen pixels than its source has texels is
 * averaged down once, packed into an atlas and found there on later draws. Face and silhouette
 * layers are fonts of the same kind, holding copies of the tables and recoloured textures. Changes
 * to textures, glyphs, advances or face brightness mark the layers stale and drop the cached
 * pictures; the next get_layer call rebuilds the layers.
 */
#include "engine/text/bitmap_font.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Rounds before clamping, so 63.75 becomes 64 and anything above 255 stays at 255 instead of
// wrapping.
uint8_t to_byte(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// The darkest channel decides what is face: at brightness 0.8, (230, 210, 190) is cleared, since
// 190 / 255 is about 0.75, while (230, 210, 205) stays. Only alpha is cleared, and Whole passes
// texels through as they are.
Rgba8 changed(Rgba8 texel, GlyphLayer layer, float face_brightness) {
    if (layer == GlyphLayer::Silhouette) {
        texel.r = texel.g = texel.b = 255;
    } else if (layer == GlyphLayer::Face &&
               static_cast<float>(std::min({texel.r, texel.g, texel.b})) / 255.0F < face_brightness) {
        texel.a = 0;
    }
    return texel;
}

// Each of `pixels` the average of the part of `region` under it, of the texels as the layer keeps them, colours
// weighted by their alpha so that clear texels lend none; texels outside the image count as clear.
std::shared_ptr<Image> average_down(const Image& source, const Rect2& region, Vector2i pixels, GlyphLayer layer,
                                    float face_brightness) {
    std::shared_ptr<Image> out = Image::create(pixels.x, pixels.y, Image::Format::RGBA8);
    if (!out) return nullptr;
    const PixelRows<const Rgba8> in = source.pixel_rows();
    const PixelRows<Rgba8> rows = out->pixel_rows();
    // Texels per output pixel, often fractional: a region 10 wide over 4 pixels gives 2.5, so
    // pixel 1 spans 2.5 to 5 and takes half of texel 2 and all of texels 3 and 4.
    const double step_x = static_cast<double>(region.size.x) / pixels.x;
    const double step_y = static_cast<double>(region.size.y) / pixels.y;
    for (int y = 0; y < pixels.y; ++y) {
        const double top = region.position.y + y * step_y;
        const double bottom = top + step_y;
        for (int x = 0; x < pixels.x; ++x) {
            const double left = region.position.x + x * step_x;
            const double right = left + step_x;
            double alpha = 0.0;
            double red = 0.0;
            double green = 0.0;
            double blue = 0.0;
            for (int sy = std::max(0, static_cast<int>(std::floor(top)));
                 sy < std::min(source.height(), static_cast<int>(std::ceil(bottom))); ++sy) {
                // The share of this texel row inside the span, below 1 where an edge of the span
                // cuts through it.
                const double wy = std::min(bottom, sy + 1.0) - std::max(top, static_cast<double>(sy));
                for (int sx = std::max(0, static_cast<int>(std::floor(left)));
                     sx < std::min(source.width(), static_cast<int>(std::ceil(right))); ++sx) {
                    const double wx = std::min(right, sx + 1.0) - std::max(left, static_cast<double>(sx));
                    const Rgba8 texel = changed(in[sy][static_cast<size_t>(sx)], layer, face_brightness);
                    const double weight = wx * wy * texel.a;
                    alpha += weight;
                    red += weight * texel.r;
                    green += weight * texel.g;
                    blue += weight * texel.b;
                }
            }
            Rgba8& pixel = rows[y][static_cast<size_t>(x)];
            // Divides by the full area under the pixel, not just the part inside the image. One
            // opaque texel among four, the rest clear, gives 255 / 4, stored as 64, while its
            // colour stays undiluted.
            pixel.a = to_byte(alpha / (step_x * step_y));
            // With nothing but clear texels there is no colour to average, and the division would
            // be by zero.
            if (alpha > 0.0) {
                pixel.r = to_byte(red / alpha);
                pixel.g = to_byte(green / alpha);
                pixel.b = to_byte(blue / alpha);
            }
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<BitmapFont> BitmapFont::create(float base_size, float ascent, float descent) {
    // The comparisons are negated so that NaN, which fails every comparison, is refused too.
    // scale_for later divides by the base size.
    if (!(base_size > 0.0F) || !std::isfinite(base_size) || !(ascent >= 0.0F) || !std::isfinite(ascent) ||
        !(descent >= 0.0F) || !std::isfinite(descent)) {
        log_error(format("BitmapFont: base size %g, ascent %g and descent %g are not usable metrics.",
                         static_cast<double>(base_size), static_cast<double>(ascent), static_cast<double>(descent)));
        return nullptr;
    }
    return std::shared_ptr<BitmapFont>(new BitmapFont(base_size, ascent, descent));
}

int BitmapFont::add_texture(std::shared_ptr<Texture> texture) {
    if (!texture) {
        log_error("BitmapFont: add_texture without a texture.");
        return -1;
    }
    textures_.push_back(std::move(texture));
    layers_changed();
    return get_texture_count() - 1;
}

bool BitmapFont::set_glyph(char32_t codepoint, const BitmapGlyph& glyph) {
    // get_own_glyph and texture_pixels index by this value unchecked. It stays good because the
    // font's textures are only ever appended.
    if (glyph.texture < 0 || glyph.texture >= get_texture_count()) {
        log_error(format("BitmapFont: the glyph U+%04X names texture %d; the font has %d.",
                         static_cast<unsigned>(codepoint), glyph.texture, get_texture_count()));
        return false;
    }
    if (glyph.source.size.x < 0.0F || glyph.source.size.y < 0.0F || glyph.size.x < 0.0F || glyph.size.y < 0.0F) {
        log_error(format("BitmapFont: the glyph U+%04X has a negative size.", static_cast<unsigned>(codepoint)));
        return false;
    }
    glyphs_[codepoint] = glyph;
    layers_changed();
    return true;
}

const BitmapGlyph* BitmapFont::find_glyph(char32_t codepoint) const {
    const auto found = glyphs_.find(codepoint);
    return found == glyphs_.end() ? nullptr : &found->second;
}

void BitmapFont::set_advance_override(char32_t codepoint, float advance) {
    advance_overrides_[codepoint] = advance;
    layers_changed();
}

void BitmapFont::set_face_brightness(float face_brightness) {
    face_brightness_ = face_brightness;
    layers_changed();
}

// The layer objects are kept, merely marked stale. The screen pictures must go at once: their key
// holds the codepoint and pixel size but not the source rectangle, so a replaced glyph would find
// its old picture.
void BitmapFont::layers_changed() {
    layers_current_ = false;
    forget_screen_pictures();
}

// The placements name pages of the atlas, so the two are emptied together.
void BitmapFont::forget_screen_pictures() const {
    screen_pictures_.clear();
    screen_atlas_ = GlyphAtlas{};
    texture_images_.clear();
}

// Needs no layers_changed: the cached pictures are of this font's own glyphs, and get_layer sets a
// layer's fallback on each call.
void BitmapFont::set_fallback(std::shared_ptr<const Font> fallback) {
    if (fallback.get() == this) {
        log_error("BitmapFont: a font cannot be its own fallback.");
        return;
    }
    fallback_ = std::move(fallback);
    fallback_glyphs_ = fallback_.get();
}

const Font& BitmapFont::get_layer(GlyphLayer layer) const {
    if (layer == GlyphLayer::Whole || (layer == GlyphLayer::Face && !face_brightness_)) {
        return *this;
    }
    if (!layers_current_) {
        // Both at once: styled text asks for both in the same draw.
        const auto refresh = [this](std::unique_ptr<BitmapFont>& made, GlyphLayer kind) {
            if (!made) made.reset(new BitmapFont(base_size_, ascent_, descent_));
            update_layer(*made, kind);
        };
        refresh(silhouette_layer_, GlyphLayer::Silhouette);
        if (face_brightness_) refresh(face_layer_, GlyphLayer::Face);
        layers_current_ = true;
    }
    // face_layer_ exists here: Face without a brightness has returned above, and setting one marks
    // the layers stale, which makes it.
    BitmapFont& made = layer == GlyphLayer::Face ? *face_layer_ : *silhouette_layer_;
    // Asked afresh each time, as the fallback may have made its layer anew.
    made.fallback_glyphs_ = fallback_ ? &fallback_->get_layer(layer) : nullptr;
    return made;
}

// Glyphs are copied with their texture indices, so the loop must push exactly one texture for each
// of the font's, in the same order.
void BitmapFont::update_layer(BitmapFont& layer, GlyphLayer kind) const {
    layer.glyphs_ = glyphs_;
    layer.advance_overrides_ = advance_overrides_;
    layer.textures_.clear();
    layer.forget_screen_pictures();
    layer.base_ = this;
    layer.change_ = {kind, face_brightness_.value_or(0.0F)};
    for (const std::shared_ptr<Texture>& texture : textures_) {
        const std::shared_ptr<const Image> pixels = texture->get_pixels();
        if (!pixels) {
            layer.textures_.push_back(texture);  // nothing to read back (a render target): drawn whole
            continue;
        }
        // Made again for each upload from the font's own pictures, so the layer keeps no copy of them.
        layer.textures_.push_back(ImageTexture::create_made(
            pixels->size(), [texture, change = layer.change_]() -> std::shared_ptr<const Image> {
                // Runs at upload time, perhaps long after this call, so it relies on its captured
                // texture and change and not on the font or layer.
                const std::shared_ptr<const Image> source = texture->get_pixels();
                if (!source) return nullptr;
                // The source is shared with the font's texture; recolouring it directly would
                // change the font itself.
                std::shared_ptr<Image> image = source->duplicate();
                // In place on the stored bytes: a pixel at a time through colours made a hub's first frame wait.
                const PixelRows<Rgba8> rows = image->pixel_rows();
                for (int y = 0; y < rows.height(); ++y) {
                    for (Rgba8& pixel : rows[y]) pixel = changed(pixel, change.layer, change.face_brightness);
                }
                return image;
            }));
    }
}

bool BitmapFont::has_glyph(char32_t codepoint) const {
    return glyphs_.contains(codepoint) || advance_overrides_.contains(codepoint);
}

bool BitmapFont::get_glyph(char32_t codepoint, float size, Glyph& glyph) const {
    // get_own_glyph leaves `glyph` untouched when it answers false, so the fallback starts from
    // what the caller passed.
    return get_own_glyph(codepoint, size, glyph) ||
           (fallback_glyphs_ && fallback_glyphs_->get_glyph(codepoint, size, glyph));
}

bool BitmapFont::get_glyph_for_screen(char32_t codepoint, float size, float screen_scale, Glyph& glyph) const {
    if (!get_own_glyph(codepoint, size, glyph)) {
        return fallback_glyphs_ && fallback_glyphs_->get_glyph_for_screen(codepoint, size, screen_scale, glyph);
    }
    const BitmapGlyph* own = find_glyph(codepoint);
    // Cases that keep the plain scaled glyph: an advance without a picture, an empty size, an
    // unusable scale or another thread.
    if (!own || !glyph.texture || !(glyph.size.x > 0.0F && glyph.size.y > 0.0F) || !(screen_scale > 0.0F) ||
        !std::isfinite(screen_scale) || !GlyphAtlas::on_texture_thread()) {
        return true;
    }
    const Vector2 on_screen = glyph.size * screen_scale;
    // At least one pixel each way, as average_down divides by these counts. A width of 12.4 at
    // scale 0.5 is 6.2 on the screen and gets 6 pixels.
    const Vector2i pixels{std::max(1, static_cast<int>(std::lround(on_screen.x))),
                          std::max(1, static_cast<int>(std::lround(on_screen.y)))};
    // Compared with the source's texels, not the drawn size: a 32 by 40 source drawn at 16 by 20
    // is shrunk at scale 1.5 (24 by 30) but used as it is at scale 2.
    if (static_cast<float>(pixels.x) < own->source.size.x || static_cast<float>(pixels.y) < own->source.size.y) {
        use_screen_picture(codepoint, *own, pixels, screen_scale, glyph);
    }
    return true;
}

void BitmapFont::use_screen_picture(char32_t codepoint, const BitmapGlyph& own, Vector2i pixels, float screen_scale,
                                    Glyph& glyph) const {
    const ScreenKey key{codepoint, pixels};
    auto found = screen_pictures_.find(key);
    if (found == screen_pictures_.end()) {
        // A layer reads its base font's original pixels and applies its own change while
        // averaging, so each texel is recoloured before it is blended with its neighbours.
        const std::shared_ptr<const Image> image = (base_ ? *base_ : *this).texture_pixels(own.texture);
        const std::shared_ptr<Image> picture =
            image ? average_down(*image, own.source, pixels, change_.layer, change_.face_brightness) : nullptr;
        // A failure is stored as well, so it is not tried again on each draw until the pictures
        // are forgotten.
        found = screen_pictures_.emplace(key, picture ? screen_atlas_.add(*picture) : std::nullopt).first;
    }
    if (!found->second) return;
    std::shared_ptr<Texture> texture = screen_atlas_.page_texture(found->second->page);
    if (!texture) return;
    glyph.texture = std::move(texture);
    glyph.source = found->second->source;
    // Back to text units from the rounded count, so one picture pixel meets one screen pixel: 6
    // pixels at scale 0.5 give 12, not 12.4. Offset and advance keep their exact values, so
    // spacing does not shift.
    glyph.size = pixels.to_vector2() / screen_scale;
    glyph.pixel_aligned = true;
}

std::shared_ptr<const Image> BitmapFont::texture_pixels(int index) const {
    // Refills the list after a forget emptied it and keeps images already read. It comes before
    // the reference below, which a reallocation would leave dangling.
    texture_images_.resize(textures_.size());
    std::shared_ptr<const Image>& image = texture_images_[static_cast<size_t>(index)];
    if (!image) image = textures_[static_cast<size_t>(index)]->get_pixels();
    return image;
}

bool BitmapFont::get_own_glyph(char32_t codepoint, float size, Glyph& glyph) const {
    const BitmapGlyph* own = find_glyph(codepoint);
    const auto advance_override = advance_overrides_.find(codepoint);
    const bool overridden = advance_override != advance_overrides_.end();
    if (!own && !overridden) {
        return false;
    }
    const float scale = scale_for(size);
    // Clears whatever a reused `glyph` held, so a codepoint with just an advance carries no
    // texture from an earlier lookup.
    glyph = Glyph{};
    if (own) {
        glyph.texture = textures_[static_cast<size_t>(own->texture)];
        glyph.source = own->source;
        glyph.size = own->size * scale;
        glyph.offset = own->offset * scale;
        glyph.advance = own->advance * scale;
    }
    // Comes after the glyph's own advance so that it wins. It is in base-size units too: an
    // override of 4 at base size 16 gives 6 at size 24.
    if (overridden) {
        glyph.advance = advance_override->second * scale;
    }
    return true;
}

}  // namespace engine
