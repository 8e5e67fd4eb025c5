// The painting steps of the castle builder: floor tile and carpet fill cut from the atlases, floor, carpet with its
// gold border, procedural stone walls from a brick pattern and a coordinate hash, floor shading along the walls and
// the composed canvas.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "Scripts/maps/castle/castle_map_builder.h"

namespace maps {

using engine::Color;
using engine::Rgba8;

namespace {

// Turns sets of floor and carpet cells into pixels: colours are mixed as floats from the palette
// below and stored as RGBA8 bytes. `paint_castle` lays floor, carpet, wall and shading in that
// order, each step relying on the one before, and `compose_canvas` then sets the result into a
// darker repeat of the same wall-top pattern. Stone variation comes from a hash of coordinates, so
// equal cells give equal pictures on every run. Two tables are kept for the process: the wall-top
// indices and the outer pattern.
constexpr Color WALL_OUTLINE{0.1059F, 0.0824F, 0.1451F, 1.0F};
constexpr Color WALL_MORTAR{0.1686F, 0.1333F, 0.1882F, 1.0F};
constexpr std::array<Color, 4> WALL_STONES{Color{0.3412F, 0.2549F, 0.3490F, 1.0F}, Color{0.4314F, 0.3333F, 0.3961F, 1.0F},
                                           Color{0.2784F, 0.2196F, 0.3020F, 1.0F}, Color{0.3843F, 0.2902F, 0.3686F, 1.0F}};
constexpr Color WALL_CAP{0.5412F, 0.4157F, 0.4235F, 1.0F};
constexpr Color WALL_CAP_LIGHT{0.7804F, 0.6039F, 0.5098F, 1.0F};
constexpr Color CARPET_DARK{0.2980F, 0.0902F, 0.1137F, 1.0F};
constexpr Color CARPET_GOLD{0.8471F, 0.5412F, 0.1961F, 1.0F};
constexpr Color CARPET_HIGHLIGHT{0.9529F, 0.7725F, 0.3725F, 1.0F};
constexpr Color TOP_JOINT{0.1373F, 0.1078F, 0.1667F, 1.0F};
// The painting below writes edge offsets such as 31, 29 and 27 as plain numbers, so they hold only
// while a cell is 32 pixels wide.
constexpr int CELL = CastleMapBuilder::DISPLAY_TILE;

// `a` is the share of the way to black, and in `lighten` to white: 0.5 with 0.2 becomes 0.4 here
// and 0.6 there. Alpha stays as it was.
Color darken(Color c, float a) { return {c.r * (1.0F - a), c.g * (1.0F - a), c.b * (1.0F - a), c.a}; }
Color lighten(Color c, float a) { return {c.r + (1.0F - c.r) * a, c.g + (1.0F - c.g) * a, c.b + (1.0F - c.b) * a, c.a}; }

// Adding 0.5 before the cast rounds to the nearest byte, where the cast alone would cut down. The
// clamp keeps the product inside what a byte can hold.
uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F); }
Rgba8 stored(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }
Color read(Rgba8 p) {
    return {static_cast<float>(p.r) / 255.0F, static_cast<float>(p.g) / 255.0F, static_cast<float>(p.b) / 255.0F,
            static_cast<float>(p.a) / 255.0F};
}

// The k-th quarter line of a length, halves rounded away from zero: k 3 of 1254 is 940.5 and gives
// 941. Widths are taken as differences of two such lines, so neighbouring quarters neither overlap
// nor leave a gap.
int rounded_quarter(int k, int w) { return static_cast<int>(std::lround(static_cast<double>(k) * w / 4.0)); }

std::shared_ptr<engine::Image> tile_from(const engine::Image& atlas, const engine::Rect2i& region) {
    std::shared_ptr<engine::Image> tile = atlas.get_region(region);
    // The second resize samples the 128-pixel tile rather than the atlas. Going straight to 32
    // could pick other source pixels and change the look of the tile.
    tile->resize(CastleMapBuilder::TILE_SIZE, CastleMapBuilder::TILE_SIZE, engine::Image::Interpolation::Nearest);
    tile->resize(CELL, CELL, engine::Image::Interpolation::Nearest);
    return tile;
}

// Copies whole tile rows without checking bounds: the tile must be CELL pixels wide and high, and
// the caller must have tested that the cell lies inside the picture.
void copy_tile(engine::PixelRows<Rgba8>& rows, const engine::Image& tile, Cell cell) {
    const engine::PixelRows<const Rgba8> source = tile.pixel_rows();
    for (int y = 0; y < CELL; ++y) {
        std::copy(source[y].begin(), source[y].end(), rows[cell.y * CELL + y].begin() + cell.x * CELL);
    }
}

}  // namespace

int64_t CastleMapBuilder::_wall_hash(int64_t x, int64_t y) {
    // The products are taken unsigned because signed overflow is undefined in C++, while unsigned
    // arithmetic wraps.
    const auto ux = static_cast<uint64_t>(x);
    const auto uy = static_cast<uint64_t>(y);
    // Wrapping products, as 64-bit signed arithmetic gives them.
    const auto h = static_cast<int64_t>((ux * 73856093ULL) ^ (uy * 19349663ULL) ^ (ux * uy * 83492791ULL));
    // The remainder is taken on the signed value and can be negative, so 1000 is added to bring it
    // into 0 to 999. A remainder of the unsigned value would differ for negative hashes and change
    // the stones. Worked by hand, (1, 0) hashes to 73856093 and gives 93.
    const int64_t m = h % 1000;
    return m < 0 ? m + 1000 : m;
}

// Expects a roll that is not negative, as `_wall_hash` returns it; a negative remainder would
// index outside the four stones.
Color CastleMapBuilder::_wall_stone(int64_t roll) { return WALL_STONES[static_cast<size_t>(roll % 4)]; }

// `x` is the picture column, so blocks and bricks run on across cell borders. `fy` counts 0 to 63
// down the two stacked face cells: outline, cap stones at 2 to 11, outline at 12, bricks from 13
// to 61, outline again.
Color CastleMapBuilder::_wall_face_pixel(int x, int fy) {
    if (fy < 2 || fy == 12 || fy >= 62) return WALL_OUTLINE;
    if (fy < 12) {
        // Cap blocks are 22 pixels wide, the last column being the joint. The block number is
        // hashed with 7 for the light lip and with 9 for the body, so the two vary independently
        // of each other.
        const int block = x / 22;
        if (x % 22 == 21) return WALL_OUTLINE;
        if (fy < 4) return darken(WALL_CAP_LIGHT, 0.05F * static_cast<float>(_wall_hash(block, 7) % 4));
        const Color cap = darken(WALL_CAP, 0.04F * static_cast<float>(_wall_hash(block, 9) % 5));
        return fy == 11 ? darken(cap, 0.25F) : cap;
    }
    // Brick courses are 10 pixels high, 9 of stone and 1 of mortar. The fifth course ends at `fy`
    // 61, where the outline takes the place of its mortar line.
    const int row = (fy - 13) / 10;
    const int ly = (fy - 13) % 10;
    // Odd courses shift by half a brick, so upright joints do not line up. At x 20, `fy` 25 lies
    // in course 1: the shifted 27 gives `lx` 13, a joint. At `fy` 35, course 2 is unshifted and
    // `lx` 6 is stone.
    const int sx = row % 2 == 1 ? x + 7 : x;
    const int lx = sx % 14;
    if (lx == 13 || ly == 9) return WALL_MORTAR;
    // Hashes the brick, not the pixel, so a whole brick shares one stone and one crack decision.
    // The added 40 keeps the courses off the values 7 and 9 used for the cap.
    const int64_t roll = _wall_hash(sx / 14, row + 40);
    Color colour = _wall_stone(roll);
    if (ly == 0 || lx == 0) colour = lighten(colour, 0.14F);
    else if (ly == 8) colour = darken(colour, 0.15F);
    // A brick whose roll divides by 11 gets a crack four pixels high: a straight line at `lx` 4
    // with a zigzag beside it that alternates between 5 and 6.
    if (roll % 11 == 0 && ly > 2 && ly < 7 && (lx == 4 || lx == 5 + ly % 2)) colour = WALL_MORTAR;
    // The face grows darker towards the floor, from about 6 % at the first brick row to about 29 %
    // at the last.
    return darken(colour, static_cast<float>(fy) / 64.0F * 0.3F);
}

namespace {

// 0 the joint; else 1 + the base (0 mortar, 1 + stone · 4 + shaded · 2 + lit), plus 17 when speckled. `roll` is the
// stone's hash, `speckled` the pixel's 2 x 2 speckle.
int top_index(int lx, int ly, int64_t roll, bool speckled) {
    // The joint is settled first and is never speckled, so it needs just the one index 0.
    if (lx == 31 || ly == 23) return 0;
    // Gives 1 to 16. Roll 93 at the left edge is stone 1, unshaded and lit: 1 + 4 + 0 + 1 = 6,
    // returned as 7, or as 24 when speckled. The highest result is 1 + 16 + 17 = 34, which is why
    // there are 35 colours.
    int base = 1 + static_cast<int>(roll % 4) * 4 + (roll % 9 == 0 ? 2 : 0) + (lx == 0 || ly == 0 ? 1 : 0);
    // A crack in mortar colour, one row lower every six pixels: row 9 at `lx` 5, row 10 from 6,
    // down to row 12 at 18 to 23.
    if (roll % 13 == 0 && ly == 9 + lx / 6 && lx > 4 && lx < 24) base = 0;
    return 1 + base + (speckled ? 17 : 0);
}

// Takes a pixel column already shifted for its row, not a stone number; callers that count stones
// must multiply by 32.
int64_t stone_roll(int sx, int row) { return CastleMapBuilder::_wall_hash(sx / 32 + 500, row); }
bool speckle(int x, int y) { return CastleMapBuilder::_wall_hash(x / 2, y / 2) % 37 == 0; }

// The wall-top pattern over a whole picture, each stone's and each speckle's hash worked out once.
class WallTopPattern {
public:
    // The extra 16 pixels make room for the shift of odd rows. At width 1280 the last shifted
    // column is 1295, in stone 40, so 41 stones are kept per row. Heights and speckle counts are
    // rounded up, so partly visible rows and blocks have entries too.
    WallTopPattern(int width, int height)
        : stones_per_row_((width + 16) / 32 + 1), speckles_per_row_((width + 1) / 2) {
        const int rows = (height + 23) / 24;
        rolls_.resize(static_cast<size_t>(rows * stones_per_row_));
        for (int row = 0; row < rows; ++row) {
            for (int stone = 0; stone < stones_per_row_; ++stone) {
                rolls_[static_cast<size_t>(row * stones_per_row_ + stone)] = stone_roll(stone * 32, row);
            }
        }
        speckles_.resize(static_cast<size_t>(speckles_per_row_ * ((height + 1) / 2)));
        // Steps by two because `speckle` halves both coordinates: the four pixels of a block share
        // one answer, stored as a byte.
        for (int y = 0; y < height; y += 2) {
            for (int x = 0; x < width; x += 2) {
                speckles_[static_cast<size_t>((y / 2) * speckles_per_row_ + x / 2)] = speckle(x, y) ? 1 : 0;
            }
        }
    }

    // One picture row of the pattern: what depends on y alone, worked out once for the row.
    class Row {
    public:
        // Has to agree with `_wall_top_index` for every pixel, as the canvas around the castle is
        // painted with that one. A change to shift or stone size belongs in both.
        int index(int x) const {
            const int sx = x + shift_;
            return top_index(sx % 32, ly_, rolls_[sx / 32], speckles_[x / 2] != 0);
        }

    private:
        friend class WallTopPattern;
        Row(const int64_t* rolls, const uint8_t* speckles, int shift, int ly)
            : rolls_(rolls), speckles_(speckles), shift_(shift), ly_(ly) {}
        // Both pointers lead into the pattern's own vectors at the start of this row, so a `Row`
        // must not outlive the `WallTopPattern` that made it.
        const int64_t* rolls_;
        const uint8_t* speckles_;
        int shift_;
        int ly_;
    };

    // `y` must lie inside the height given to the constructor, as nothing is checked here. Row 30
    // is band 1, shifted by 16, with `ly_` 6; its column 20 then falls on stone 1 at `lx` 4.
    Row row(int y) const {
        const int band = y / 24;
        return {&rolls_[static_cast<size_t>(band * stones_per_row_)],
                &speckles_[static_cast<size_t>((y / 2) * speckles_per_row_)], band % 2 == 1 ? 16 : 0, y % 24};
    }

private:
    int stones_per_row_;
    int speckles_per_row_;
    std::vector<int64_t> rolls_;
    std::vector<uint8_t> speckles_;
};

// The pattern's colour index of every pixel of the castle picture, the same for every stage: worked out once for
// the process (a function-local static, so two builds at once wait for the one that works it out).
const std::vector<uint8_t>& castle_top_indices() {
    static const std::vector<uint8_t> indices = [] {
        const int width = CastleMapBuilder::PICTURE_CELLS.x * CELL;
        const int height = CastleMapBuilder::PICTURE_CELLS.y * CELL;
        const WallTopPattern pattern(width, height);
        // A byte per pixel is enough, since indices end at 34. Rows lie one after another with the
        // picture width as stride, which `paint_castle` relies on when it picks a row.
        std::vector<uint8_t> all(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            const WallTopPattern::Row row = pattern.row(y);
            for (int x = 0; x < width; ++x) all[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(row.index(x));
        }
        return all;
    }();
    return indices;
}

}  // namespace

// Works out one pixel from scratch, both hashes included. Coordinates must not be negative, or the
// remainders would leave the range that `top_index` expects.
int CastleMapBuilder::_wall_top_index(int x, int y) {
    const int row = y / 24;
    const int sx = row % 2 == 1 ? x + 16 : x;
    return top_index(sx % 32, y % 24, stone_roll(sx, row), speckle(x, y));
}

Color CastleMapBuilder::_wall_top_colour(int index) {
    if (index <= 0) return TOP_JOINT;
    // Undoes the packing of `top_index`: 7 and 24 both give base 6, that is stone 1, unshaded and
    // lit, and 24 is above 17 and so speckled as well. The order of the colour steps matters,
    // because lightening after darkening does not give the same result as the reverse.
    const int base = (index - 1) % 17;
    Color colour = WALL_MORTAR;
    if (base > 0) {
        const int stone = (base - 1) / 4;
        colour = darken(WALL_STONES[static_cast<size_t>(stone)], 0.3F);
        if (((base - 1) / 2) % 2 == 1) colour = darken(colour, 0.15F);
        if ((base - 1) % 2 == 1) colour = lighten(colour, 0.08F);
    }
    if (index > 17) colour = darken(colour, 0.12F);
    return colour;
}

Color CastleMapBuilder::_wall_top_pixel(int x, int y) { return _wall_top_colour(_wall_top_index(x, y)); }

std::shared_ptr<engine::Image> CastleMapBuilder::_floor_tile(const engine::Image& atlas) {
    const int w = atlas.width();
    // Picks the last column and last row of a four by four grid. Both axes are measured from the
    // width, so the atlas is taken to be square.
    const int left = rounded_quarter(3, w);
    return tile_from(atlas, {left, left, rounded_quarter(4, w) - left, rounded_quarter(4, w) - left});
}

std::shared_ptr<engine::Image> CastleMapBuilder::_carpet_fill_from_atlas(const engine::Image& atlas) {
    const int w = atlas.width();
    const int left = rounded_quarter(3, w);
    // The same grid square as the floor tile, less 18 pixels on each side. With a width of 1024 it
    // starts at 768 + 18 = 786 and is 256 - 36 = 220 wide, so it ends at 1006.
    return tile_from(atlas, {left + 18, left + 18, w - left - 36, w - left - 36});
}

std::shared_ptr<engine::Image> CastleMapBuilder::paint_castle(const CellSet& floor, const CellSet& carpet,
                                                             const engine::Image& floor_tile,
                                                             const engine::Image& carpet_fill) {
    const int columns = PICTURE_CELLS.x;
    const int rows_count = PICTURE_CELLS.y;
    auto picture = engine::Image::create(columns * CELL, rows_count * CELL, engine::Image::Format::RGBA8);
    engine::PixelRows<Rgba8> rows = picture->pixel_rows();
    const auto inside = [&](Cell c) { return c.x >= 0 && c.y >= 0 && c.x < columns && c.y < rows_count; };
    // A flat copy of the floor set, because the wall steps ask for neighbours of every cell. Cells
    // outside the picture are left out and later count as not floor.
    std::vector<uint8_t> is_floor(static_cast<size_t>(columns * rows_count), 0);
    for (const Cell c : floor) {
        if (inside(c)) is_floor[static_cast<size_t>(c.y * columns + c.x)] = 1;
    }
    const auto floor_at = [&](Cell c) { return inside(c) && is_floor[static_cast<size_t>(c.y * columns + c.x)] != 0; };

    for (const Cell c : floor) {
        if (inside(c)) copy_tile(rows, floor_tile, c);
    }
    // Carpet goes over the floor tile. A carpet cell that is not floor as well does not survive,
    // since the wall step repaints every cell without floor.
    for (const Cell c : carpet) {
        if (!inside(c)) continue;
        copy_tile(rows, carpet_fill, c);
        const auto put = [&](int px, int py, Color colour) { rows[c.y * CELL + py][static_cast<size_t>(c.x * CELL + px)] = stored(colour); };
        // Asks the whole carpet set, not just the part in the picture, so a carpet that runs on
        // past the picture's edge gets no border there. The border stays within the cell's own
        // outer three pixels.
        const bool north = !carpet.contains(c + Cell{0, -1});
        const bool south = !carpet.contains(c + Cell{0, 1});
        const bool west = !carpet.contains(c + Cell{-1, 0});
        const bool east = !carpet.contains(c + Cell{1, 0});
        for (int i = 0; i < CELL; ++i) {
            if (north) { put(i, 0, CARPET_DARK); put(i, 1, CARPET_GOLD); put(i, 2, CARPET_HIGHLIGHT); }
            if (south) { put(i, 31, CARPET_DARK); put(i, 30, CARPET_GOLD); put(i, 29, CARPET_HIGHLIGHT); }
            if (west) { put(0, i, CARPET_DARK); put(1, i, CARPET_GOLD); put(2, i, CARPET_HIGHLIGHT); }
            if (east) { put(31, i, CARPET_DARK); put(30, i, CARPET_GOLD); put(29, i, CARPET_HIGHLIGHT); }
        }
    }

    // Face rows: 0 the upper, 1 the lower row of the upright wall north of a floor edge; −1 none.
    std::vector<int> face(static_cast<size_t>(columns * rows_count), -1);
    for (const Cell c : floor) {
        if (!inside(c)) continue;
        for (int up = 1; up <= WALL_FACE_ROWS; ++up) {
            const Cell n = c + Cell{0, -up};
            // Stops at the first floor cell or at the picture's edge, so a wall one cell thick
            // between two floors gets just the lower face row. A cell is reached from one floor
            // cell at most, which makes the order of the set irrelevant.
            if (!inside(n) || floor_at(n)) break;
            face[static_cast<size_t>(n.y * columns + n.x)] = WALL_FACE_ROWS - up;
        }
    }
    // Breadth-first search from all floor and face cells at once; -1 marks a cell not yet reached.
    // First in, first out means that the first value written is the shortest way in steps along
    // the four sides, so no cell is visited again. Without any floor all stay at -1, which the
    // clamp below treats as 1.
    std::vector<int> distance(static_cast<size_t>(columns * rows_count), -1);
    std::deque<Cell> queue;
    for (int y = 0; y < rows_count; ++y) {
        for (int x = 0; x < columns; ++x) {
            const size_t i = static_cast<size_t>(y * columns + x);
            if (is_floor[i] != 0 || face[i] >= 0) {
                distance[i] = 0;
                queue.push_back({x, y});
            }
        }
    }
    constexpr std::array<Cell, 4> STEPS{Cell{0, -1}, Cell{1, 0}, Cell{0, 1}, Cell{-1, 0}};
    while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        for (const Cell step : STEPS) {
            const Cell n = c + step;
            if (!inside(n) || distance[static_cast<size_t>(n.y * columns + n.x)] >= 0) continue;
            distance[static_cast<size_t>(n.y * columns + n.x)] = distance[static_cast<size_t>(c.y * columns + c.x)] + 1;
            queue.push_back(n);
        }
    }
    // Wall tops darken with their distance to the floor, the same for every distance from 6 on: one table of the
    // pattern's colours per distance.
    constexpr int DARKEST = 6;
    std::array<std::array<Rgba8, WALL_TOP_COLOURS>, DARKEST> tops{};
    for (int d = 1; d <= DARKEST; ++d) {
        // Distance 1 is not darkened, 3 by 0.18 and 6 by 0.45. The last equals the darkening of
        // the outer pattern in `compose_canvas`, so far wall tops meet the canvas at the same
        // brightness; change the two together.
        const float depth = 0.45F * std::clamp((static_cast<float>(d) - 1.0F) / 5.0F, 0.0F, 1.0F);
        for (int k = 0; k < WALL_TOP_COLOURS; ++k) {
            tops[static_cast<size_t>(d - 1)][static_cast<size_t>(k)] = stored(darken(_wall_top_colour(k), depth));
        }
    }
    const std::vector<uint8_t>& top_indices = castle_top_indices();
    const Rgba8 outline = stored(WALL_OUTLINE);
    const Rgba8 cap = stored(WALL_CAP_LIGHT);
    for (int cy = 0; cy < rows_count; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            const size_t i = static_cast<size_t>(cy * columns + cx);
            if (is_floor[i] != 0) continue;
            const Cell c{cx, cy};
            // Floor neighbours in the order south, west, east, north give the light cap and outline at the edge.
            const bool south = floor_at(c + Cell{0, 1});
            const bool west = floor_at(c + Cell{-1, 0});
            const bool east = floor_at(c + Cell{1, 0});
            const bool north = floor_at(c + Cell{0, -1});
            if (face[i] >= 0) {
                for (int py = 0; py < CELL; ++py) {
                    for (int px = 0; px < CELL; ++px) {
                        const int x = cx * CELL + px;
                        // The face row puts the cell into the upper or lower half of the 64-pixel
                        // face: the lower row starts at `fy` 32. Face cells then skip the edge and
                        // wall-top drawing.
                        rows[cy * CELL + py][static_cast<size_t>(x)] = stored(_wall_face_pixel(x, face[i] * CELL + py));
                    }
                }
                continue;
            }
            const bool edged = south || west || east || north;
            const auto& top = tops[static_cast<size_t>(std::clamp(distance[i], 1, DARKEST) - 1)];
            for (int py = 0; py < CELL; ++py) {
                const int y = cy * CELL + py;
                const uint8_t* pattern_row = &top_indices[static_cast<size_t>(y * picture->width())];
                for (int px = 0; px < CELL; ++px) {
                    const int x = cx * CELL + px;
                    int edge = -1;
                    if (edged) {
                        // The first side in this order within four pixels decides, not the nearest
                        // one. With floor to the west and north, pixel (3, 0) takes the west
                        // distance 3 and becomes light cap, not outline.
                        for (const auto& [has, d] : {std::pair{south, 31 - py}, std::pair{west, px},
                                                     std::pair{east, 31 - px}, std::pair{north, py}}) {
                            if (has && d < 4) {
                                edge = d;
                                break;
                            }
                        }
                    }
                    rows[y][static_cast<size_t>(x)] =
                        edge >= 0 ? (edge < 2 ? outline : cap) : top[pattern_row[x]];
                }
            }
        }
    }
    // Shading comes last because it darkens whatever is there, floor tile or carpet border. It
    // reads the pixel back and writes it again, so running it twice would darken twice.
    for (const Cell c : floor) {
        if (!inside(c)) continue;
        const Cell n = c + Cell{0, -1};
        const bool face_north = inside(n) && face[static_cast<size_t>(n.y * columns + n.x)] >= 0;
        // Beyond the picture's edge counts as wall on these three sides, while the northern shadow
        // needs a real face cell inside the picture.
        const bool wall_west = !floor_at(c + Cell{-1, 0});
        const bool wall_east = !floor_at(c + Cell{1, 0});
        const bool wall_south = !floor_at(c + Cell{0, 1});
        if (!face_north && !wall_west && !wall_east && !wall_south) continue;
        for (int py = 0; py < CELL; ++py) {
            for (int px = 0; px < CELL; ++px) {
                float s = 0.0F;
                // The strongest shadow wins instead of adding up, so corners do not turn black.
                // The northern one fades from 0.6 over 12 pixels: at `py` 6 it is 0.3.
                if (face_north && py < 12) s = std::max(s, 0.6F * (1.0F - static_cast<float>(py) / 12.0F));
                if (wall_west && px < 5) s = std::max(s, 0.4F * (1.0F - static_cast<float>(px) / 5.0F));
                if (wall_east && px >= 27) s = std::max(s, 0.4F * (1.0F - static_cast<float>(31 - px) / 5.0F));
                if (wall_south && py >= 29) s = std::max(s, 0.25F * (1.0F - static_cast<float>(31 - py) / 3.0F));
                if (s <= 0.0F) continue;
                Rgba8& pixel = rows[c.y * CELL + py][static_cast<size_t>(c.x * CELL + px)];
                pixel = stored(darken(read(pixel), s));
            }
        }
    }
    return picture;
}

std::shared_ptr<engine::Image> CastleMapBuilder::compose_canvas(const engine::Image& castle) {
    // Ten stone rows of 24. The even number keeps the half-stone shift alternating where the
    // pattern repeats downwards.
    constexpr int OUTER_HEIGHT = 240;
    // One period of the outer pattern, a whole canvas row wide; the same for every stage, so worked out once.
    static const std::vector<Rgba8> outer = [] {
        constexpr int OUTER_WIDTH = 256;
        std::array<Rgba8, WALL_TOP_COLOURS> outer_top{};
        for (int k = 0; k < WALL_TOP_COLOURS; ++k) {
            outer_top[static_cast<size_t>(k)] = stored(darken(_wall_top_colour(k), 0.45F));
        }
        std::vector<Rgba8> period(static_cast<size_t>(CANVAS * OUTER_HEIGHT));
        for (int y = 0; y < OUTER_HEIGHT; ++y) {
            for (int x = 0; x < CANVAS; ++x) {
                const int tile_x = x % OUTER_WIDTH;
                // The first 256 columns, eight stones, are worked out and the rest copied from the
                // same row: column 300 takes column 44, which is already filled because `tile_x`
                // is then smaller than `x`.
                period[static_cast<size_t>(y * CANVAS + x)] =
                    x < OUTER_WIDTH ? outer_top[static_cast<size_t>(_wall_top_index(tile_x, y))]
                                    : period[static_cast<size_t>(y * CANVAS + tile_x)];
            }
        }
        return period;
    }();
    // The canvas is written row by row, never cleared first: every pixel is the pattern's or the castle's.
    const engine::Rect2i hall({CASTLE_ORIGIN, castle.size()});
    const engine::PixelRows<const Rgba8> hall_rows = castle.pixel_rows();
    std::vector<uint8_t> data;
    data.reserve(static_cast<size_t>(CANVAS) * CANVAS * sizeof(Rgba8));
    const auto append = [&data](const Rgba8* first, size_t count) {
        // Copies pixels as raw bytes, which relies on `Rgba8` being laid out as the RGBA8 format
        // expects, with no padding.
        const auto* bytes = reinterpret_cast<const uint8_t*>(first);
        data.insert(data.end(), bytes, bytes + count * sizeof(Rgba8));
    };
    for (int y = 0; y < CANVAS; ++y) {
        const Rgba8* pattern = &outer[static_cast<size_t>((y % OUTER_HEIGHT) * CANVAS)];
        if (y < hall.position.y || y >= hall.end().y) {
            append(pattern, CANVAS);
            continue;
        }
        const int left = std::clamp(hall.position.x, 0, CANVAS);
        // Clamping to `left` from below keeps the middle count from going negative. A castle 1280
        // wide at 384 gives 384 + 1280 + 384 = 2048 pixels, and the three parts always add up to
        // one canvas row, without which all later rows would slip sideways.
        const int right = std::clamp(hall.end().x, left, CANVAS);
        append(pattern, static_cast<size_t>(left));
        append(&hall_rows[y - hall.position.y][static_cast<size_t>(left - hall.position.x)], static_cast<size_t>(right - left));
        append(pattern + right, static_cast<size_t>(CANVAS - right));
    }
    return engine::Image::create_from_data(CANVAS, CANVAS, engine::Image::Format::RGBA8, std::move(data));
}

}  // namespace maps
