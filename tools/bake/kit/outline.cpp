/*
 * Grows a mask of covered pixels outwards, one step per pass, and paints every pixel it newly
 * reaches. The mask starts from the picture's alpha, and the ring painted by one pass is the
 * ground from which the next one grows.
 */
#include "tools/bake/kit/outline.h"

#include <cstdint>
#include <vector>

namespace bake {

void add_outline(engine::Image& image, const engine::Color& colour, int thickness, Neighbourhood neighbourhood) {
    if (image.format() != engine::Image::Format::RGBA8 || thickness <= 0) return;
    const int width = image.width();
    const int height = image.height();
    const auto index = [width](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(width) + x; };
    std::vector<uint8_t> covered(static_cast<size_t>(width) * static_cast<size_t>(height));
    const auto& data = image.get_data();
    for (size_t i = 0; i < covered.size(); ++i) covered[i] = data[i * 4 + 3] > 0 ? 1 : 0;

    const auto touches = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (neighbourhood == Neighbourhood::Four && dx != 0 && dy != 0)) continue;
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < width && ny < height && covered[index(nx, ny)] != 0) return true;
            }
        }
        return false;
    };
    for (int step = 0; step < thickness; ++step) {
        // New pixels are marked in a copy. Marked in `covered` itself, they would count as
        // neighbours later in the same scan, and a single pixel would spread right and down to the
        // picture's border in one step.
        std::vector<uint8_t> grown = covered;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (covered[index(x, y)] != 0 || !touches(x, y)) continue;
                grown[index(x, y)] = 1;
                image.set_pixel(x, y, colour);
            }
        }
        covered.swap(grown);
    }
}

}  // namespace bake
