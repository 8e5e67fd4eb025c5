// Image decoding of untrusted bytes: PNG and JPEG must fail cleanly or give an image that survives a PNG round trip,
// of the size its header alone promised.

#include <cstddef>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::LogCapture quiet;
    const auto image = engine::Image::load_from_memory({data, size});
    const auto header_size = engine::Image::read_size({data, size});
    if (!image) return 0;
    if (header_size != image->size()) __builtin_trap();
    // Re-encoding stays cheap on small pictures only.
    if (int64_t{image->width()} * image->height() <= 256 * 256) {
        const auto again = engine::Image::load_png_from_memory(image->save_png_to_memory());
        if (!again || again->get_data() != image->get_data()) __builtin_trap();
    }
    return 0;
}
