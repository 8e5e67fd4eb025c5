#include "engine/render/resource_loaders.h"

#include <optional>
#include <span>

#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

std::optional<ReadResult> read_image_file(const std::string& path) {
    ReadResult read = read_resource(path, kImageFileCap);
    if (!read.ok()) {
        log_error("Cannot read image \"" + path + "\": " + error_text(read.error));
        return std::nullopt;
    }
    return read;
}

std::span<const uint8_t> bytes_of(const ReadResult& read) {
    return {reinterpret_cast<const uint8_t*>(read.data.data()), read.data.size()};
}

std::shared_ptr<Image> decode_image(const std::string& path) {
    const std::optional<ReadResult> read = read_image_file(path);
    if (!read) return nullptr;
    std::shared_ptr<Image> image = Image::load_from_memory(bytes_of(*read));
    if (!image) log_error("Cannot decode image \"" + path + "\".");
    return image;
}

std::shared_ptr<ImageTexture> texture_from_path(const std::string& path) {
    // Only the header now: the texture decodes the pixels (sharing a decode of the path that is held) when needed.
    const std::optional<ReadResult> read = read_image_file(path);
    if (!read) return nullptr;
    const std::optional<Vector2i> size = Image::read_size(bytes_of(*read));
    if (!size) {
        log_error("Cannot decode image \"" + path + "\".");
        return nullptr;
    }
    return ImageTexture::create_from_file(path, *size);
}

}  // namespace

void register_render_loaders() {
    // Decodes are held by their users (a texture until it is uploaded), not for the rest of the process.
    ResourceCache::register_loader<Image>(decode_image, CacheKeep::WhileHeld);
    ResourceCache::register_loader<ImageTexture>(texture_from_path);
    ResourceCache::register_loader<Texture>(
        [](const std::string& path) -> std::shared_ptr<Texture> { return ResourceCache::load<ImageTexture>(path); });
}

}  // namespace engine
