#include "engine/text/bitmap_font.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"

namespace engine {

std::shared_ptr<BitmapFont> BitmapFont::create(float base_size, float ascent, float descent) {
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
    return get_texture_count() - 1;
}

bool BitmapFont::set_glyph(char32_t codepoint, const BitmapGlyph& glyph) {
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
    return true;
}

const BitmapGlyph* BitmapFont::find_glyph(char32_t codepoint) const {
    const auto found = glyphs_.find(codepoint);
    return found == glyphs_.end() ? nullptr : &found->second;
}

void BitmapFont::set_advance_override(char32_t codepoint, float advance) { advance_overrides_[codepoint] = advance; }

bool BitmapFont::has_glyph(char32_t codepoint) const {
    return glyphs_.contains(codepoint) || advance_overrides_.contains(codepoint);
}

bool BitmapFont::get_glyph(char32_t codepoint, float size, Glyph& glyph) const {
    const BitmapGlyph* own = find_glyph(codepoint);
    const auto advance_override = advance_overrides_.find(codepoint);
    const bool overridden = advance_override != advance_overrides_.end();
    if (!own && !overridden) {
        return false;
    }
    const float scale = scale_for(size);
    glyph = Glyph{};
    if (own) {
        glyph.texture = textures_[static_cast<size_t>(own->texture)];
        glyph.source = own->source;
        glyph.size = own->size * scale;
        glyph.offset = own->offset * scale;
        glyph.advance = own->advance * scale;
    }
    if (overridden) {
        glyph.advance = advance_override->second * scale;
    }
    return true;
}

}  // namespace engine
