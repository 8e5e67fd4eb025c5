/*
 * Asks a chain of fonts in order and stops at the first that answers, so an earlier font wins
 * where several have a glyph. A layer is itself such a chain, built on request from the fonts' own
 * layers.
 */
#include "engine/text/fallback_font.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<FallbackFont> FallbackFont::create(std::vector<std::shared_ptr<const Font>> fonts) {
    if (fonts.empty() || std::ranges::find(fonts, nullptr) != fonts.end()) {
        log_error("FallbackFont: the list of fonts is empty or holds a null font.");
        return nullptr;
    }
    std::vector<const Font*> chain;
    for (const std::shared_ptr<const Font>& font : fonts) chain.push_back(font.get());
    std::shared_ptr<FallbackFont> made(new FallbackFont(std::move(chain)));
    // chain_ holds bare pointers; keeping the shared pointers here keeps the fonts alive, and
    // moving the vector leaves their addresses as they were.
    made->fonts_ = std::move(fonts);
    return made;
}

bool FallbackFont::get_glyph(char32_t codepoint, float size, Glyph& glyph) const {
    return std::ranges::any_of(chain_, [&](const Font* font) { return font->get_glyph(codepoint, size, glyph); });
}

bool FallbackFont::get_glyph_for_screen(char32_t codepoint, float size, float screen_scale, Glyph& glyph) const {
    return std::ranges::any_of(chain_, [&](const Font* font) {
        return font->get_glyph_for_screen(codepoint, size, screen_scale, glyph);
    });
}

const Font& FallbackFont::get_layer(GlyphLayer layer) const {
    if (layer == GlyphLayer::Whole) {
        return *this;
    }
    // Asked afresh each time, since a font may gain layers of its own after it joined the chain.
    std::vector<const Font*> chain;
    for (const Font* font : chain_) chain.push_back(&font->get_layer(layer));
    std::unique_ptr<FallbackFont>& made = layers_[layer == GlyphLayer::Face ? 0 : 1];
    // The same pointers in the same order reuse the chain made before; a change replaces it, which
    // ends references handed out earlier for that layer.
    if (!made || made->chain_ != chain) {
        made.reset(new FallbackFont(std::move(chain)));
    }
    return *made;
}

}  // namespace engine
