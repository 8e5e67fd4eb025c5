/*
 * Grows a random silhouette on a grid of cells and paints it into an image. The body is drawn at
 * random on the left half and mirrored, then cut down to the piece joined to its core, and only
 * then marked, since markings depend on which neighbours survived. Colours are picked last from
 * each cell's empty neighbours, so the shape is symmetric but its light is not. Both random passes
 * take one number per left-half cell in a fixed order, which keeps results repeatable.
 */
#include "tools/bake/kit/sprite.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/bake/kit/outline.h"

namespace bake {
namespace {

// EMPTY must stay 0, because the marking pass uses cells as truth values.
enum Cell : uint8_t { EMPTY, BODY, MARKED };

// Cells in rows from the top. at() reads EMPTY outside the grid, so neighbour tests need no bounds
// check, but set() checks nothing and needs a position inside.
class Grid {
public:
    Grid(int width, int height)
        : width_(width), height_(height), cells_(static_cast<size_t>(width) * static_cast<size_t>(height), EMPTY) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Cell at(int x, int y) const { return inside(x, y) ? cells_[index(x, y)] : EMPTY; }
    void set(int x, int y, Cell cell) { cells_[index(x, y)] = cell; }
    // Sets a cell of the left half and its mirror image.
    void set_mirrored(int x, int y, Cell cell) {
        set(x, y, cell);
        set(width_ - 1 - x, y, cell);
    }

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + x; }

    int width_;
    int height_;
    std::vector<Cell> cells_;
};

// Clears every body cell that no path of edge-neighbours joins to the start cell.
void keep_piece_of(Grid& grid, int start_x, int start_y) {
    std::vector<uint8_t> reached(static_cast<size_t>(grid.width()) * static_cast<size_t>(grid.height()), 0);
    const auto flag = [&](int x, int y) -> uint8_t& {
        return reached[static_cast<size_t>(y) * static_cast<size_t>(grid.width()) + x];
    };
    std::vector<engine::Vector2i> pending{{start_x, start_y}};
    flag(start_x, start_y) = 1;
    while (!pending.empty()) {
        const engine::Vector2i cell = pending.back();
        pending.pop_back();
        for (const engine::Vector2i step : {engine::Vector2i{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const engine::Vector2i next = cell + step;
            // Outside cells read as EMPTY and end the test before flag could index past the array.
            // Flagging a cell when it is pushed, not when popped, queues it only once.
            if (grid.at(next.x, next.y) == EMPTY || flag(next.x, next.y) != 0) continue;
            flag(next.x, next.y) = 1;
            pending.push_back(next);
        }
    }
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) {
            if (flag(x, y) == 0) grid.set(x, y, EMPTY);
        }
    }
}

}  // namespace

std::shared_ptr<engine::Image> make_symmetric_sprite(const SpriteShape& shape, engine::Rng& rng) {
    const int width = std::max(1, shape.width);
    const int height = std::max(1, shape.height);
    const int half = (width + 1) / 2;  // columns 0 .. half − 1, the last one the centre
    Grid grid(width, height);

    // Body: solid within 0.4 of the centre, random out to the rim of the inscribed ellipse.
    const float centre_y = static_cast<float>(height - 1) / 2.0F;
    // Distance from the centre, with the rim at 1. Both middle columns of an even width count as
    // dx = 0. In a 12 × 12 sprite the corner has dx = 5/6 and dy = −5.5/6, about 1.24, so it stays
    // empty.
    const auto reach = [&](int x, int y) {
        const float dx = static_cast<float>(half - 1 - x) / static_cast<float>(half);
        const float dy = (static_cast<float>(y) - centre_y) / (static_cast<float>(height) / 2.0F);
        return std::sqrt(dx * dx + dy * dy);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < half; ++x) {
            // Drawn even for cells that do not need it, so the generator advances equally whatever
            // the fill.
            const float draw = static_cast<float>(rng.randf());
            const float r = reach(x, y);
            if (r < 0.4F || (r <= 1.0F && draw < shape.fill)) grid.set_mirrored(x, y, BODY);
        }
    }
    const int core_y = height / 2;
    // The solid zone can miss this cell: at height 2 it lies at 0.5, beyond 0.4. Setting it gives
    // the search below a body cell to start from, and for an even width its mirror image is its
    // neighbour, which joins both halves.
    grid.set_mirrored(half - 1, core_y, BODY);
    keep_piece_of(grid, half - 1, core_y);

    // Markings on body cells that have body all round them.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < half; ++x) {
            // The random number stands first so that the short circuit cannot skip it for empty
            // cells.
            if (static_cast<float>(rng.randf()) >= shape.markings || grid.at(x, y) != BODY) continue;
            if (grid.at(x - 1, y) && grid.at(x + 1, y) && grid.at(x, y - 1) && grid.at(x, y + 1)) {
                grid.set_mirrored(x, y, MARKED);
            }
        }
    }

    auto image = engine::Image::create(width + 2, height + 2, engine::Image::Format::RGBA8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Cell cell = grid.at(x, y);
            if (cell == EMPTY) continue;
            const bool lit = grid.at(x, y - 1) == EMPTY || grid.at(x - 1, y) == EMPTY;
            const bool shadowed = grid.at(x, y + 1) == EMPTY || grid.at(x + 1, y) == EMPTY;
            // A cell open on both sides takes the highlight. Marked cells have body all round, so
            // they are neither lit nor shadowed and get their shade from the MARKED test alone.
            const engine::Color colour = lit         ? shape.style.highlight
                                         : shadowed || cell == MARKED ? shape.style.shade
                                                                      : shape.style.body;
            image->set_pixel(x + 1, y + 1, colour);
        }
    }
    add_outline(*image, shape.style.outline, 1, Neighbourhood::Eight);
    return image;
}

}  // namespace bake
