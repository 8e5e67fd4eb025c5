// Packed menu cape files: any bytes, read as a base atlas and as a patch over a small atlas, either fail cleanly
// or give an image of the size the file declares, leaving the patched atlas its size.

#include <cstddef>
#include <cstdint>
#include <span>

#include "Scripts/art/menu_cape_atlas.h"
#include "engine/core/log.h"
#include "fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::LogCapture quiet;
    const std::span<const uint8_t> bytes(data, size);
    if (const auto image = menu_cape_atlas::read_base(bytes, "fuzz.bin")) {
        require(size >= 16);
        const uint32_t width = uint32_t{data[4]} | uint32_t{data[5]} << 8 | uint32_t{data[6]} << 16 |
                               uint32_t{data[7]} << 24;
        require(image->width() == static_cast<int>(width));
    }
    const auto base = engine::Image::create(24, 16, engine::Image::Format::RGBA8);
    menu_cape_atlas::apply_patch(*base, bytes, "fuzz-patch.bin");
    require(base->width() == 24 && base->height() == 16);
    return 0;
}
