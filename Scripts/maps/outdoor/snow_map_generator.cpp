#include "Scripts/maps/outdoor/snow_map_generator.h"

#include <cmath>
#include <memory>

#include "engine/render/image.h"

namespace snow_map_generator {

bool on_ice(const maps::StageMapRecord& record, engine::Vector2 offset) {
    const std::shared_ptr<engine::Image>& mask = record.ice_mask;
    if (!mask || mask->is_empty()) return false;
    const int x = static_cast<int>(std::floor(offset.x / 2.5F + 1024.0F));
    const int y = static_cast<int>(std::floor(offset.y / 2.5F + 1024.0F));
    if (x < 0 || y < 0 || x >= mask->width() || y >= mask->height()) return false;
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(mask->width()) + static_cast<size_t>(x);
    const size_t stride = static_cast<size_t>(engine::Image::bytes_per_pixel(mask->format()));
    return mask->get_data()[index * stride] > 127;
}

}  // namespace snow_map_generator
