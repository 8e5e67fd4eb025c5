/*
 * Makes the island of an outdoor map in two independent steps: land_vertices draws a ragged coast
 * from the seed, and render paints ground, land and ponds into one picture with its water mask.
 * Render first copies the ground and sorts the pixels into sea, land and pond, then measures
 * distances to the shore, and only then colours coast and water from type and distance. The
 * materials must be loaded before render runs, because it reads all four. Land vertices are
 * numbered with PADDING added, while ponds and roads use plain grid cells.
 */
#include "Scripts/maps/outdoor/forest_island.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>

#include "Scripts/maps/outdoor/map_image_loader.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"

namespace maps {
namespace {

enum PixelType : uint8_t { SEA = 0, LAND = 1, POND = 2 };

// FAR must stay above SEARCH_LIMIT: the search only enters a pixel whose stored distance is
// greater than the new one, so an unvisited pixel has to look farther than any real distance.
constexpr int FAR = 1000;
constexpr int SEARCH_LIMIT = 10;

// The RGBA8 words of a picture, read without per-pixel checks.
struct Texels {
    const uint8_t* data = nullptr;
    int width = 0;

    explicit Texels(const engine::Image& image) : data(image.get_data().data()), width(image.width()) {}
    uint32_t at(int x, int y) const {
        uint32_t word = 0;
        std::memcpy(&word, data + (static_cast<size_t>(y) * width + x) * 4, 4);
        return word;
    }
};

// The RGBA8 words of a picture being drawn, written and read without per-pixel checks.
struct Words {
    uint8_t* data = nullptr;

    // Keeps only the address of the first pixel, so the rows must lie back to back and the image
    // must outlive this view.
    explicit Words(engine::Image& image) : data(reinterpret_cast<uint8_t*>(image.pixel_rows()[0].data())) {}
    uint32_t operator[](size_t i) const {
        uint32_t word = 0;
        std::memcpy(&word, data + i * 4, 4);
        return word;
    }
    void set(size_t i, uint32_t word) const { std::memcpy(data + i * 4, &word, 4); }
    uint8_t* at(size_t i) const { return data + i * 4; }
};

// The bytes of the eight pixel types from `at` on that are LAND, each as its top bit.
uint64_t land_bytes(const uint8_t* at) {
    static_assert(std::endian::native == std::endian::little, "the first pixel is the lowest byte");
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;
    uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    const uint64_t other = word ^ (0x0101010101010101ULL * LAND);  // a zero byte where the pixel is LAND
    // Adding 0x7F carries into the top bit of a byte whose low bits are not all zero, and never
    // spills into the next byte. LAND gives 0 + 0x7F = 0x7F and ends as 0x80; POND gives 3 + 0x7F
    // = 0x82 and ends as 0.
    return ~(((other & LOW7) + LOW7) | other | LOW7);
}

// Each pixel's step distance to the nearest change between land and not land, searched up to SEARCH_LIMIT.
std::vector<int> shore_distances(const std::vector<uint8_t>& types, int width, int height) {
    std::vector<int> distance(types.size(), FAR);
    std::vector<int> queue;
    queue.reserve(types.size() / 4);
    // The pixels whose left or upper neighbour is on the other side of the shore, found eight at a time.
    const auto seed = [&](size_t i) {
        distance[i] = 0;
        queue.push_back(static_cast<int>(i));
    };
    for (int y = 0; y < height; ++y) {
        const size_t start = static_cast<size_t>(y) * width;
        const uint8_t* row = &types[start];
        // Only the right or lower pixel of a changing pair is seeded with 0; the one across the
        // shore gets 1 from the search unless it is a seed too. In the top row `above` is the row
        // itself, so no vertical change is found there.
        const uint8_t* above = y > 0 ? row - width : row;
        if ((row[0] == LAND) != (above[0] == LAND)) seed(start);
        int x = 1;
        for (; x + 8 <= width; x += 8) {
            const uint64_t here = land_bytes(row + x);
            uint64_t changed = (here ^ land_bytes(row + x - 1)) | (here ^ land_bytes(above + x));
            // A marked byte k has bit 8k + 7 set, so dividing the bit number by 8 gives the pixel:
            // bit 23 is pixel x + 2. Clearing the lowest set bit moves on to the next change.
            for (; changed != 0; changed &= changed - 1) seed(start + static_cast<size_t>(x + std::countr_zero(changed) / 8));
        }
        for (; x < width; ++x) {
            const bool land = row[x] == LAND;
            if ((row[x - 1] == LAND) != land || (above[x] == LAND) != land) seed(start + static_cast<size_t>(x));
        }
    }
    // Breadth first from all seeds at once, so the first distance a pixel gets is its shortest.
    // Pixels at SEARCH_LIMIT are not expanded, which leaves everything beyond 10 at FAR.
    for (size_t head = 0; head < queue.size(); ++head) {
        const int i = queue[head];
        const int d = distance[static_cast<size_t>(i)];
        if (d >= SEARCH_LIMIT) continue;
        const int x = i % width;
        const int y = i / width;
        const int neighbours[4] = {x > 0 ? i - 1 : -1, x + 1 < width ? i + 1 : -1, y > 0 ? i - width : -1,
                                   y + 1 < height ? i + width : -1};
        for (const int n : neighbours) {
            if (n < 0 || distance[static_cast<size_t>(n)] <= d + 1) continue;
            distance[static_cast<size_t>(n)] = d + 1;
            queue.push_back(n);
        }
    }
    return distance;
}

// Looks only straight left, right, up and down, up to `radius` pixels away; the pixel itself and
// the diagonals are not tested.
bool near_type(const std::vector<uint8_t>& types, int width, int height, int x, int y, int radius, uint8_t type) {
    for (int step = 1; step <= radius; ++step) {
        if ((x - step >= 0 && types[static_cast<size_t>(y) * width + x - step] == type) ||
            (x + step < width && types[static_cast<size_t>(y) * width + x + step] == type) ||
            (y - step >= 0 && types[static_cast<size_t>(y - step) * width + x] == type) ||
            (y + step < height && types[static_cast<size_t>(y + step) * width + x] == type)) {
            return true;
        }
    }
    return false;
}

uint32_t lighten(uint32_t word, float amount) {
    uint8_t bytes[4];
    std::memcpy(bytes, &word, 4);
    for (int c = 0; c < 3; ++c) {
        bytes[c] = static_cast<uint8_t>(std::lround(bytes[c] + (255.0F - bytes[c]) * amount));
    }
    std::memcpy(&word, bytes, 4);
    return word;
}

}  // namespace

std::vector<int> ForestIsland::_shore_distances(const std::vector<uint8_t>& solid, int width, int height) {
    std::vector<uint8_t> types(solid.size());
    for (size_t i = 0; i < solid.size(); ++i) types[i] = solid[i] != 0 ? LAND : SEA;
    return shore_distances(types, width, height);
}

// Lays the bytes out in memory as r, g, b, a, the order of an RGBA8 pixel, so the word can be
// copied straight into a picture. Clamping comes first because a value outside 0 to 1 would not
// fit a byte.
uint32_t ForestIsland::packed_color(const engine::Color& colour) {
    const engine::Rgba8 bytes{static_cast<uint8_t>(std::lround(std::clamp(colour.r, 0.0F, 1.0F) * 255.0F)),
                              static_cast<uint8_t>(std::lround(std::clamp(colour.g, 0.0F, 1.0F) * 255.0F)),
                              static_cast<uint8_t>(std::lround(std::clamp(colour.b, 0.0F, 1.0F) * 255.0F)),
                              static_cast<uint8_t>(std::lround(std::clamp(colour.a, 0.0F, 1.0F) * 255.0F))};
    uint32_t word = 0;
    std::memcpy(&word, &bytes, 4);
    return word;
}

bool ForestIsland::load_materials() {
    const ImagePtr strip = map_image_loader::load_image(MATERIALS);
    if (!strip || strip->width() != 512 || strip->height() != 128) {
        engine::log_error("Run tools/bake_forest_water before generating the forest island.");
        return false;
    }
    // The squares are cut in the order of Material, which is why the enum's values can serve as
    // indices.
    for (int i = 0; i < 4; ++i) materials_[static_cast<size_t>(i)] = strip->get_region({i * 128, 0, 128, 128});
    return true;
}

CellSet ForestIsland::land_vertices(Cell grid, int64_t seed) {
    engine::Rng stream(seed ^ 301601);
    // Bands are five vertices wide and the range from -2 to grid + 2 holds grid + 5 vertices,
    // rounded up: a grid 32 wide has 37 vertices and 8 bands.
    const int column_bands = (grid.x + 5 + 4) / 5;
    const int row_bands = (grid.y + 5 + 4) / 5;
    std::vector<int> top(static_cast<size_t>(column_bands));
    std::vector<int> bottom(static_cast<size_t>(column_bands));
    std::vector<int> left(static_cast<size_t>(row_bands));
    std::vector<int> right(static_cast<size_t>(row_bands));
    for (int band = 0; band < column_bands; ++band) {
        top[static_cast<size_t>(band)] = static_cast<int>(stream.randi_range(-2, 0));
        bottom[static_cast<size_t>(band)] = grid.y + static_cast<int>(stream.randi_range(0, 2));
    }
    for (int band = 0; band < row_bands; ++band) {
        left[static_cast<size_t>(band)] = static_cast<int>(stream.randi_range(-2, 0));
        right[static_cast<size_t>(band)] = grid.x + static_cast<int>(stream.randi_range(0, 2));
    }
    CellSet raw;
    for (int y = -2; y <= grid.y + 2; ++y) {
        for (int x = -2; x <= grid.x + 2; ++x) {
            const auto column = static_cast<size_t>((x + 2) / 5);
            const auto row = static_cast<size_t>((y + 2) / 5);
            if (left[row] <= x && x <= right[row] && top[column] <= y && y <= bottom[column]) {
                raw.insert(Cell{x, y} + PADDING);
            }
        }
    }
    // Band limits are drawn independently, so a scrap at a corner can touch the rest only
    // diagonally. On a 32 by 22 grid the vertex (33, 23) is cut off if the bands beside it stop at
    // x = 32 and y = 22. The flood fill from grid vertex (0, 0), which the drawn limits always
    // leave inside, drops such scraps.
    CellSet reached;
    std::deque<Cell> queue;
    if (raw.contains(PADDING)) {
        reached.insert(PADDING);
        queue.push_back(PADDING);
    }
    while (!queue.empty()) {
        const Cell at = queue.front();
        queue.pop_front();
        for (const Cell step : {Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 1}}) {
            const Cell next = at + step;
            if (raw.contains(next) && !reached.contains(next)) {
                reached.insert(next);
                queue.push_back(next);
            }
        }
    }
    CellSet land;
    for (const Cell vertex : raw) {
        if (reached.contains(vertex)) land.insert(vertex);
    }
    return land;
}

RenderedIsland ForestIsland::render(const engine::Image& ground, const std::vector<ImagePtr>& silhouettes,
                                    const CellSet& land, const CellSet& ponds, const RenderStyle& style) const {
    const int tiles_x = ground.width() / CELL + 2 * PADDING.x;
    const int tiles_y = ground.height() / CELL + 2 * PADDING.y;
    const int width = tiles_x * CELL;
    const int height = tiles_y * CELL;
    const size_t count = static_cast<size_t>(width) * height;

    // Tile pictures serve as stencils: a pixel with more red than green is inside the shape.
    // Corner masks pick the stencil later, so the list needs an entry for each mask.
    std::vector<std::vector<uint8_t>> shapes(silhouettes.size(), std::vector<uint8_t>(CELL * CELL, 0));
    for (size_t t = 0; t < silhouettes.size(); ++t) {
        const auto rows = silhouettes[t]->pixel_rows();
        for (int y = 0; y < CELL; ++y) {
            for (int x = 0; x < CELL; ++x) {
                const engine::Rgba8 p = rows[y][static_cast<size_t>(x)];
                shapes[t][static_cast<size_t>(y * CELL + x)] = p.r > p.g ? 1 : 0;
            }
        }
    }

    RenderedIsland island;
    island.image = engine::Image::create(width, height, engine::Image::Format::RGBA8);
    const Words pixels(*island.image);
    std::vector<uint8_t> types(count, SEA);
    const ImagePtr& fill = style.fill ? style.fill : silhouettes.front();
    const bool pond_style = style.pond_tiles.size() == 16;
    for (int ty = 0; ty < tiles_y; ++ty) {
        for (int tx = 0; tx < tiles_x; ++tx) {
            const Cell tile{tx, ty};
            const Cell cell = tile - PADDING;
            // Land is stored with PADDING added and ponds without, so the same tile is looked up
            // under two numbers.
            const std::vector<uint8_t>& land_shape = shapes[static_cast<size_t>(corner_mask(land, tile))];
            const int pond_mask = corner_mask(ponds, cell);
            const std::vector<uint8_t>* pond_shape = pond_mask != 0 ? &shapes[static_cast<size_t>(pond_mask)] : nullptr;
            const engine::Image* source = &ground;
            Cell origin{cell.x * CELL, cell.y * CELL};
            // Padding tiles lie outside the ground picture. They continue the roads if a full road
            // set is given, otherwise they repeat the fill tile.
            if (cell.x < 0 || cell.y < 0 || origin.x + CELL > ground.width() || origin.y + CELL > ground.height()) {
                origin = {0, 0};
                if (style.road_tiles.size() == 16 && style.roads != nullptr) {
                    source = style.road_tiles[static_cast<size_t>(corner_mask(*style.roads, cell))].get();
                } else {
                    source = fill.get();
                }
            }
            const auto rows = source->pixel_rows();
            for (int y = 0; y < CELL; ++y) {
                const size_t row_start = static_cast<size_t>(ty * CELL + y) * width + static_cast<size_t>(tx) * CELL;
                std::memcpy(pixels.at(row_start), &rows[origin.y + y][static_cast<size_t>(origin.x)], CELL * 4);
                for (int x = 0; x < CELL; ++x) {
                    const size_t s = static_cast<size_t>(y * CELL + x);
                    types[row_start + static_cast<size_t>(x)] =
                        pond_shape != nullptr && (*pond_shape)[s] ? POND : (land_shape[s] ? LAND : SEA);
                }
            }
        }
    }

    // Only LAND against not LAND matters here, so the distances hold for pond rims as well as for
    // the coast.
    std::vector<int> distance = shore_distances(types, width, height);

    const uint32_t mask_sea = packed_color({1, 0, 0, 1});
    const uint32_t mask_foam = packed_color({1, 0, 1, 1});
    const uint32_t mask_pond = packed_color({1, 1, 0, 1});
    const uint32_t foam = packed_color(style.foam_color);
    const std::optional<engine::Color> outline_colour = style.outline ? style.outline : style.beach;
    const uint32_t beach = style.beach ? packed_color(*style.beach) : 0;
    const uint32_t outline = outline_colour ? packed_color(*outline_colour) : 0;
    const Texels sand(*materials_[SAND]);
    const Texels shallow(*materials_[SHALLOW_SEA]);
    const Texels open_sea(*materials_[OPEN_SEA]);
    const Texels pond_water(*materials_[POND_WATER]);
    const Texels pond_surface(pond_style ? *style.pond_tiles[15] : *materials_[POND_WATER]);

    // Every pixel of the mask is written below, land too.
    island.water_mask = engine::Image::create(width, height, engine::Image::Format::RGBA8);
    const Words mask(*island.water_mask);
    const uint32_t mask_land = packed_color({0, 0, 0, 1});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const int d = distance[i];
            const int mx = x % 128;
            const int my = y % 128;
            switch (types[i]) {
                case LAND:
                    mask.set(i, mask_land);
                    // The distance alone cannot tell a coast from a pond rim, hence the look for
                    // SEA nearby. Its radius is one more than the distance because a land pixel
                    // touching the sea may itself hold 0: distance 7 can mean eight steps to the
                    // water.
                    if (d <= 7 && near_type(types, width, height, x, y, 8, SEA)) {
                        pixels.set(i, style.beach ? (d >= 2 ? beach : outline) : sand.at(mx, my));
                    } else if (pond_style && d <= 4 && near_type(types, width, height, x, y, 5, POND)) {
                        pixels.set(i, beach);
                    }
                    break;
                case POND:
                    if (pond_style) {
                        // The pond's outermost pixels become rim and are masked as land, so the
                        // mask's water starts only inside the rim.
                        if (d <= 1) {
                            pixels.set(i, outline);
                            mask.set(i, mask_land);
                        } else {
                            pixels.set(i, pond_surface.at(x % CELL, y % CELL));
                            mask.set(i, mask_pond);
                        }
                        break;
                    }
                    pixels.set(i, pond_water.at(mx, my));
                    if (d <= 2) pixels.set(i, lighten(pixels[i], 0.1F));
                    mask.set(i, mask_pond);
                    break;
                default:
                    if (d <= 9) {
                        // Foam covers 10 of every 13 pixels in a row and the pattern slides by 3
                        // per row: gaps at x = 10 to 12 in row 0 sit at 7 to 9 in row 1, which
                        // breaks the surf into slanted dashes.
                        const bool is_foam = d <= 2 && (x + 3 * y) % 13 < 10;
                        pixels.set(i, is_foam ? foam : shallow.at(mx, my));
                        mask.set(i, is_foam ? mask_foam : mask_sea);
                    } else {
                        pixels.set(i, open_sea.at(mx, my));
                        mask.set(i, mask_sea);
                    }
                    break;
            }
        }
    }

    island.shore_distances = std::move(distance);
    return island;
}

}  // namespace maps
