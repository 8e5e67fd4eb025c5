/*
 * Recolours a sprite's rim in place, testing alpha in an untouched copy while writing to the
 * image.
 */
#include "Scripts/ui/transparent_image.h"

#include <memory>

#include "engine/render/image.h"

namespace transparent_image {

void dark_outline(engine::Image& image, int thickness) {
    image.convert(engine::Image::Format::RGBA8);
    const std::shared_ptr<engine::Image> copy = image.duplicate();
    const engine::PixelRows<const engine::Rgba8> in = std::as_const(*copy).pixel_rows();
    const engine::PixelRows<engine::Rgba8> out = image.pixel_rows();
    const int w = image.width();
    const int h = image.height();
    // With thickness 1 a pixel's 3x3 square is searched, so a fully opaque 3x3 image keeps only
    // its centre. The bounds tests come first and guard the read. Thickness 0 changes nothing.
    const auto exposed = [&](int x, int y) {
        for (int dy = -thickness; dy <= thickness; ++dy) {
            for (int dx = -thickness; dx <= thickness; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || in[ny][static_cast<size_t>(nx)].a == 0) return true;
            }
        }
        return false;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            engine::Rgba8& pixel = out[y][static_cast<size_t>(x)];
            // Fully transparent pixels are skipped, so the outline never grows beyond the sprite's
            // shape.
            if (in[y][static_cast<size_t>(x)].a == 0 || !exposed(x, y)) continue;
            pixel = {0x21, 0x1c, 0x21, pixel.a};
        }
    }
}

}  // namespace transparent_image
