// The weapons' art of the resource folder: any decodable picture must survive cleaning as a projectile frame and
// cutting as a strip, with a bounded number of cells.

#include <cstddef>
#include <cstdint>

#include "Scripts/combat/weapon_arsenal.h"
#include "Scripts/combat/weapon_projectile.h"
#include "engine/core/log.h"
#include "engine/render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::LogCapture quiet;
    const auto image = engine::Image::load_from_memory({data, size});
    if (!image || image->is_empty()) return 0;
    const auto frame = WeaponProjectile::clean_frame(*image);
    if (!frame || std::max(frame->width(), frame->height()) != WeaponProjectile::ART_SIZE) __builtin_trap();
    if (const auto strip = WeaponArsenal::cells_of(*image, "flight", 12.0, true)) {
        if (strip->get_frame_count("flight") > WeaponArsenal::MAX_STRIP_CELLS) __builtin_trap();
    }
    return 0;
}
