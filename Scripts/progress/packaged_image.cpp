/*
 * Reads the bytes of a packaged resource, decodes them into an image and notes on it the path it
 * came from; a failed read or decode ends in null.
 */
#include "Scripts/progress/packaged_image.h"

#include <span>
#include <string>

#include "engine/core/resources.h"

namespace packaged_image {

std::shared_ptr<engine::Image> load(std::string_view path) {
    const engine::ReadResult file = engine::read_resource(path);
    if (!file.ok()) return nullptr;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data.data());
    std::shared_ptr<engine::Image> image = engine::Image::load_from_memory(std::span(bytes, file.data.size()));
    if (image) image->set_resource_path(std::string(path));
    return image;
}

}  // namespace packaged_image
