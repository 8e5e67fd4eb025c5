#include "engine/render/resource_loaders.h"

#include <span>

#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

std::shared_ptr<Image> decode_image(const std::string& path) {
    const ReadResult read = read_resource(path, kImageFileCap);
    if (!read.ok()) {
        log_error("Cannot read image \"" + path + "\": " + error_text(read.error));
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(read.data.data());
    std::shared_ptr<Image> image = Image::load_from_memory(std::span(bytes, read.data.size()));
    if (!image) log_error("Cannot decode image \"" + path + "\".");
    return image;
}

std::shared_ptr<ImageTexture> texture_from_path(const std::string& path) {
    // The decoded image is cached too, so a texture and an Image of one path share one decode and its pixels.
    const std::shared_ptr<Image> image = ResourceCache::load<Image>(path);
    return image ? ImageTexture::create_from_shared(image) : nullptr;
}

}  // namespace

void register_render_loaders() {
    ResourceCache::register_loader<Image>(decode_image);
    ResourceCache::register_loader<ImageTexture>(texture_from_path);
    ResourceCache::register_loader<Texture>(
        [](const std::string& path) -> std::shared_ptr<Texture> { return ResourceCache::load<ImageTexture>(path); });
}

}  // namespace engine
