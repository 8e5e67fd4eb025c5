/*
 * Registers with ResourceCache a loader that turns a path into a TrueTypeFont through
 * TrueTypeFont::load.
 */
#include "engine/text/resource_loaders.h"

#include "engine/core/resource_cache.h"
#include "engine/text/truetype_font.h"

namespace engine {

void register_text_loaders() {
    ResourceCache::register_loader<TrueTypeFont>([](const std::string& path) { return TrueTypeFont::load(path); });
}

}  // namespace engine
