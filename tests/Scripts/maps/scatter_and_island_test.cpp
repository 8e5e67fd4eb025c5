// The scenery scatterer, the island outline and its renderer, and the ice test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Scripts/maps/outdoor/forest_island.h"
#include "Scripts/maps/outdoor/forest_map_base.h"
#include "Scripts/maps/outdoor/scenery_wfc.h"
#include "Scripts/maps/outdoor/snow_map_generator.h"
#include "map_fixtures.h"

namespace {

using maps::Cell;
using maps::KindMap;

// The weights add up to 7, so by weight alone a tree has three chances in seven, enough to make
// tree pairs common if the compatibility rule were not applied.
const scenery_wfc::WeightTable TABLE{{"tree", 3.0}, {"bush", 2.0}, {"rock", 1.0}, {"", 1.0}};

// Cells within the given number of horizontal and vertical steps, row by row from the top. Reach 1
// gives 5 cells and reach 4 gives 41.
std::vector<Cell> diamond(Cell centre, int reach) {
    std::vector<Cell> cells;
    for (int y = -reach; y <= reach; ++y) {
        for (int x = -reach; x <= reach; ++x) {
            if (std::abs(x) + std::abs(y) <= reach) cells.push_back(centre + Cell{x, y});
        }
    }
    return cells;
}

// The rule is symmetric and ignores its last argument, so it forbids two trees side by side in
// either direction.
bool no_tree_pairs(const std::string& a, const std::string& b, bool) { return !(a == "tree" && b == "tree"); }
double neutral(const std::string&, const std::string&) { return 1.0; }

TEST(SceneryScatterTest, NoSquareFillsAndNoIncompatibleNeighboursOverManyCalls) {
    for (int64_t seed = 0; seed < 60; ++seed) {
        engine::Rng stream(seed);
        KindMap result;
        // The three diamonds overlap and share one result and one stream, so the rules must also
        // hold against cells filled by an earlier call.
        for (const Cell centre : {Cell{0, 0}, Cell{3, 2}, Cell{-2, 4}}) {
            scenery_wfc::collapse(stream, TABLE, centre, diamond(centre, 4), result, no_tree_pairs, neutral);
        }
        for (const Cell cell : result.cells()) {
            // Looking right and down from each filled cell is enough, because a filled square is
            // found from its top left cell and a pair of trees from its left or upper one.
            const bool square = result.contains(cell + Cell{1, 0}) && result.contains(cell + Cell{0, 1}) &&
                                result.contains(cell + Cell{1, 1});
            EXPECT_FALSE(square) << seed;
            if (result.at(cell) == "tree") {
                EXPECT_NE(result.at(cell + Cell{1, 0}), "tree") << seed;
                EXPECT_NE(result.at(cell + Cell{0, 1}), "tree") << seed;
            }
        }
    }
}

TEST(SceneryScatterTest, TheAisleBesideTheCentreStaysEmpty) {
    // The two aisle draws are the stream's first; replaying them tells which aisle this stream chose.
    for (int64_t seed = 0; seed < 40; ++seed) {
        // The probe has to draw in the same order as the scatterer, direction first and side
        // second. An extra draw ahead of these two in the scatterer would make this test look at
        // the wrong aisle.
        engine::Rng probe(seed);
        const bool vertical = probe.randf() < 0.5;
        const int offset = probe.randf() < 0.5 ? 1 : -1;
        engine::Rng stream(seed);
        KindMap result;
        const Cell centre{5, 5};
        scenery_wfc::collapse(stream, TABLE, centre, diamond(centre, 4), result, no_tree_pairs, neutral);
        for (const Cell cell : result.cells()) {
            // With the centre at (5, 5), a vertical aisle and offset 1, nothing may stand at x = 6
            // in any row.
            EXPECT_FALSE(vertical ? cell.x == centre.x + offset : cell.y == centre.y + offset) << seed;
        }
    }
}

TEST(SceneryScatterTest, AFixedNeighbourRulesOutIncompatibleKindsAndTheSameStateRepeats) {
    KindMap fixed;
    // A ring of trees at distance 5 surrounds the area to fill. Each cell at distance 4 touches
    // it, as (4, 0) touches (5, 0), and so may not become a tree itself.
    for (const Cell c : diamond({0, 0}, 5)) {
        if (std::abs(c.x) + std::abs(c.y) == 5) fixed.set(c, "tree");
    }
    for (int64_t seed = 0; seed < 30; ++seed) {
        // Both runs start from fresh copies of the ring, so nothing placed for one seed reaches
        // the next.
        KindMap a = fixed;
        KindMap b = fixed;
        engine::Rng first(seed);
        engine::Rng second(seed);
        scenery_wfc::collapse(first, TABLE, {0, 0}, diamond({0, 0}, 4), a, no_tree_pairs, neutral);
        scenery_wfc::collapse(second, TABLE, {0, 0}, diamond({0, 0}, 4), b, no_tree_pairs, neutral);
        EXPECT_EQ(a.cells(), b.cells());
        EXPECT_EQ(a.values(), b.values());
        for (const Cell c : diamond({0, 0}, 4)) {
            if (std::abs(c.x) + std::abs(c.y) == 4) {
                EXPECT_NE(a.at(c), "tree") << seed;
            }
        }
    }
}

TEST(ForestIslandTest, TheOutlineIsSeededAndCoversTheGrid) {
    const Cell grid = maps::ForestMapBase::GRID;
    for (int64_t seed = 0; seed < 30; ++seed) {
        const maps::CellSet land = maps::ForestIsland::land_vertices(grid, seed);
        EXPECT_EQ(land.cells(), maps::ForestIsland::land_vertices(grid, seed).cells());
        // A grid of tiles has one more vertex than tiles along each axis, hence the inclusive
        // bounds. The padding shifts grid vertices into the island's own coordinates.
        for (int y = 0; y <= grid.y; ++y) {
            for (int x = 0; x <= grid.x; ++x) ASSERT_TRUE(land.contains(Cell{x, y} + maps::ForestIsland::PADDING));
        }
        for (const Cell v : land) {
            EXPECT_GE(v.x, 2);
            EXPECT_GE(v.y, 2);
        }
    }
}

TEST(ForestIslandTest, ShallowsFoamAndOpenSeaFollowTheShoreDistance) {
    maps_testing::ScopedResourceDir use(MK_RES_DIR);
    maps::ForestIsland island;
    ASSERT_TRUE(island.load_materials());
    maps::ForestMapBase base;
    ASSERT_TRUE(base.load_assets());
    // A one-tile ground and the smallest land: a single full tile.
    const auto ground = engine::Image::create(32, 32, engine::Image::Format::RGBA8);
    maps::CellSet land;
    for (const Cell v : {Cell{4, 4}, Cell{5, 4}, Cell{4, 5}, Cell{5, 5}}) land.insert(v);
    const maps::RenderedIsland out = island.render(*ground, base.tiles(), land, {}, {});
    const int width = out.image->width();
    ASSERT_EQ(width, 9 * 32);
    const auto texel = [](const engine::Image& image, int x, int y) { return image.pixel_rows()[y][static_cast<size_t>(x)]; };
    // Sea materials repeat every 128 pixels, so canvas pixel 200 is compared with material pixel
    // 72.
    const auto material = [&](int index, int x, int y) { return texel(*island.material(index), x % 128, y % 128); };
    for (int y = 0; y < out.image->height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const int d = out.shore_distances[static_cast<size_t>(y * width + x)];
            const engine::Rgba8 mask = texel(*out.water_mask, x, y);
            // Zero in red marks pixels that are not water, which have no sea material to compare.
            if (mask.r == 0) continue;
            // Full blue marks foam, which lies within two steps of the shore and leaves out 3 of
            // every 13 pixels along a row: at y = 0, x = 9 may have foam and x = 10 may not. The
            // reverse is not checked, so water without foam passes.
            if (mask.b == 255) {
                EXPECT_LE(d, 2);
                EXPECT_LT((x + 3 * y) % 13, 10);
            } else if (d >= 10) {
                ASSERT_EQ(texel(*out.image, x, y), material(maps::ForestIsland::OPEN_SEA, x, y));
            } else {
                ASSERT_EQ(texel(*out.image, x, y), material(maps::ForestIsland::SHALLOW_SEA, x, y));
            }
        }
    }
}

// Against a search of every pair: the distance to the nearest pixel whose left or upper neighbour lies across the
// shore, up to ten, on pictures narrower, as wide as and wider than the eight pixels taken at once.
TEST(ForestIslandTest, ShoreDistancesAreTheStepsToTheNearestShoreUpToTen) {
    for (const engine::Vector2i size : {engine::Vector2i{1, 5}, engine::Vector2i{7, 9}, engine::Vector2i{8, 8},
                                        engine::Vector2i{9, 3}, engine::Vector2i{37, 29}}) {
        const int width = size.x;
        const int height = size.y;
        std::vector<uint8_t> solid(static_cast<size_t>(width * height));
        // A small generator seeded from the size gives the same picture on every run. Unsigned
        // overflow wraps by definition, and the top four bits make 9 of 16 values solid.
        uint32_t state = static_cast<uint32_t>(width * 131 + height);
        for (uint8_t& pixel : solid) {
            state = state * 1664525U + 1013904223U;
            pixel = (state >> 28) < 9 ? 1 : 0;
        }
        const auto solid_at = [&](int x, int y) { return solid[static_cast<size_t>(y * width + x)]; };
        std::vector<std::pair<int, int>> shore;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The shore pixel is the one to the right of or below the change, whichever side
                // is solid. A row of 1 1 0 0 has its shore at x = 2 and distances 2, 1, 0, 1.
                if ((x > 0 && solid_at(x - 1, y) != solid_at(x, y)) || (y > 0 && solid_at(x, y - 1) != solid_at(x, y))) {
                    shore.emplace_back(x, y);
                }
            }
        }
        const std::vector<int> distances = maps::ForestIsland::_shore_distances(solid, width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // 1000 stands for no shore within reach. It covers pictures without a shore as
                // well as distances past the limit: 10 stays 10, while 11 becomes 1000.
                int nearest = 1000;
                for (const auto& [sx, sy] : shore) nearest = std::min(nearest, std::abs(sx - x) + std::abs(sy - y));
                ASSERT_EQ(distances[static_cast<size_t>(y * width + x)], nearest <= 10 ? nearest : 1000)
                    << width << "x" << height << " at " << x << "," << y;
            }
        }
    }
}

TEST(IceTest, TheIceMaskIsReadAtTheCanvasPixelOfTheOffset) {
    const auto mask = engine::Image::create(2048, 2048, engine::Image::Format::L8);
    // Offsets are measured from the canvas centre at 2.5 units per pixel. 2.4 still falls on pixel
    // 1024 and 2.5 on 1025, which is not ice; 2559 gives 1023.6 and so the last pixel, 2047, while
    // 2560 lies past the edge and counts as no ice.
    mask->set_pixel(1024, 1024, {1, 1, 1, 1});
    mask->set_pixel(2047, 1024, {1, 1, 1, 1});
    maps::StageMapRecord record;
    record.kind = maps::StageMapKind::Snow;
    record.ice_mask = mask;
    EXPECT_TRUE(snow_map_generator::on_ice(record, {0, 0}));
    EXPECT_TRUE(snow_map_generator::on_ice(record, {2.4F, 2.4F}));
    EXPECT_FALSE(snow_map_generator::on_ice(record, {2.5F, 0}));
    EXPECT_TRUE(snow_map_generator::on_ice(record, {2559.0F, 0}));
    EXPECT_FALSE(snow_map_generator::on_ice(record, {2560.0F, 0}));
    // A snow record without a mask has no ice, even at the spot that was ice before.
    record.ice_mask.reset();
    EXPECT_FALSE(snow_map_generator::on_ice(record, {0, 0}));
}

}  // namespace
