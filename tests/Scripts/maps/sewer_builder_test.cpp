// The sewer stage: its art set against the baked sheets and against broken ones, the grid layout and dressing over
// many seeds, the picture, masks, flow and ground on foot, and the stage map record with its walkability test.
// Stored digests pin one seed's layout, picture, masks and record, so any change of draw order or drawing shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

#include "Scripts/maps/sewer/sewer_map_builder.h"
#include "Scripts/maps/sewer/sewer_sheets.h"
#include "engine/core/hashes.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "map_fixtures.h"

namespace {

using engine::Image;
using engine::Vector2;
using engine::Vector2i;
using maps::Cell;
using maps::SewerGridLayout;
using maps::SewerLayout;
using maps::SewerMapBuilder;

// The first test's stored digests belong to this seed, so a new value here means storing all of
// them anew.
constexpr int64_t PINNED_SEED = 20250101;

// Hashes the raw pixel bytes alone. Width, height and format don't enter, so two images of
// different shape with equal bytes get the same digest.
std::string bytes_digest(const std::shared_ptr<Image>& image) {
    const std::vector<uint8_t>& data = image->get_data();
    return engine::sha256_hex(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// Writes the cells in the set's own iteration order, so a change of that order changes the digest
// even where the same cells are present.
std::string cells_text(const maps::CellSet& set) {
    std::string text;
    for (const Cell c : set) text += engine::format("%d,%d;", c.x, c.y);
    return text;
}

// Flattens a layout into one string, list by list and in stored order, so that reordered draws
// show as well as changed ones. Only what is written here is covered: a new layout field stays
// outside the digest until it gets a line of its own. The rolls and scales carry nine decimals,
// which lets a small shift in a random draw through to the text.
std::string layout_text(const SewerGridLayout& l) {
    std::string t = cells_text(l.land) + "|" + cells_text(l.full) + "|" + cells_text(l.walkable) + "|" +
                    cells_text(l.solid) + "|";
    for (const maps::SewerBridge& b : l.bridges) {
        t += engine::format("b%d,%d,%d,%d,%d,%d,%d,%.9f,%d;", b.start.x, b.start.y, b.dir.x, b.dir.y, b.length, b.a,
                            b.b, b.roll, b.plank ? 1 : 0);
    }
    t += engine::format("s%d,%d c%d,%d e%d,%d r%d %d|", l.spawn.x, l.spawn.y, l.chest.x, l.chest.y, l.exit.x, l.exit.y,
                        l.regions, l.connected ? 1 : 0);
    for (const maps::SewerDecor& d : l.decor) t += d.kind + engine::format("%d,%d;", d.cell.x, d.cell.y);
    for (const Cell c : l.rubble) t += engine::format("r%d,%d;", c.x, c.y);
    for (const maps::SewerPipe& p : l.pipes) t += p.kind + p.wall + engine::format("%d,%d;", p.cell.x, p.cell.y);
    for (const maps::SewerLandmark& m : l.landmarks) {
        t += m.kind + engine::format("%d,%d,%d;", m.cell.x, m.cell.y, m.flip ? 1 : 0);
    }
    for (const engine::Rect2i& r : l.plazas) {
        t += engine::format("p%d,%d,%d,%d;", r.position.x, r.position.y, r.size.x, r.size.y);
    }
    // The clutter map hands out its values and its cells as two parallel lists; index i in one
    // belongs to index i in the other.
    for (size_t i = 0; i < l.clutter.size(); ++i) {
        t += l.clutter.values()[i] + engine::format("%d,%d;", l.clutter.cells()[i].x, l.clutter.cells()[i].y);
    }
    for (const maps::SewerFloorDetail& d : l.floor_details) {
        t += d.kind + engine::format("%d,%d,%.9f,%d;", d.cell.x, d.cell.y, d.scale, d.flip ? 1 : 0);
    }
    for (const Cell c : l.bank_grates) t += engine::format("g%d,%d;", c.x, c.y);
    for (const maps::SewerFloating& f : l.floating) {
        t += f.kind + engine::format("%d,%d,%d,%d,%d,%d;", f.cell.x, f.cell.y, f.junk ? 1 : 0, f.flip ? 1 : 0,
                                     f.offset.x, f.offset.y);
    }
    for (const maps::SewerWallSegment& w : l.top_wall) t += w.kind + engine::format("%d,%d;", w.x, w.width);
    return t;
}

// Does for the finished record what layout_text does for the layout. Points are cut to four
// decimals, and each prop adds the first eight hex digits of its image digest, so every prop needs
// an image: bytes_digest reads straight through the pointer.
std::string record_text(const maps::StageMapRecord& r) {
    const auto v = [](Vector2 p) { return engine::format("%.4f,%.4f;", static_cast<double>(p.x), static_cast<double>(p.y)); };
    std::string t = v(r.spawn) + v(r.chest) + v(r.tunnel_foot) + v(r.tunnel_mouth) + v(r.tunnel_entry) +
                    v(r.tunnel_sill) + engine::format("%d|", r.floor_detail_count);
    for (const maps::MapPiece& p : r.props) {
        t += p.kind + v(p.pixel) + v(p.size) + v(p.collision) + v(p.collision_offset) + (p.flip ? "f" : "-") +
             bytes_digest(p.image).substr(0, 8);
    }
    for (const maps::MapBlocker& b : r.blockers) t += b.kind + v(b.pixel) + v(b.size);
    // The traversal cells go in as raw bytes through an iterator range, so cells holding 0 become
    // zero bytes inside the string and don't end it.
    t.append(r.traversal.cells.begin(), r.traversal.cells.end());
    return t;
}

// The resource folder is switched by use_ while the fixture is built, before SetUp loads the
// sheets, and it outlives sewer_ because members are destroyed in reverse order. If setup fails,
// the fatal assertion in SetUp keeps the test body from running.
class SewerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sewer_.setup()); }

    maps_testing::ScopedResourceDir use_{MK_RES_DIR};
    SewerLayout sewer_;
};

// The digests follow the order of the work: layout, picture, then the record's images and its
// text. When several fail together, start with the first, since a changed layout also changes what
// is drawn from it. The record comes from a fresh builder that gets only the seed, not the layout
// made above.
TEST_F(SewerTest, OneSeedGivesTheStoredLayoutPictureMasksAndRecord) {
    const SewerGridLayout layout = sewer_.generate(PINNED_SEED);
    EXPECT_EQ(engine::sha256_hex(layout_text(layout)).substr(0, 16), "ef0728f9e58444ce");
    EXPECT_EQ(bytes_digest(sewer_.render(layout)).substr(0, 16), "74bccd55ee1d9efd");
    const std::optional<maps::StageMapRecord> record = SewerMapBuilder().build(PINNED_SEED);
    ASSERT_TRUE(record);
    EXPECT_EQ(bytes_digest(record->terrain).substr(0, 16), "6c296adf7dae9183");
    EXPECT_EQ(bytes_digest(record->water_mask).substr(0, 16), "832423ea3013ba53");
    EXPECT_EQ(bytes_digest(record->water_flow).substr(0, 16), "085a286c801b03bf");
    EXPECT_EQ(engine::sha256_hex(record_text(*record)).substr(0, 16), "62f212917eb517ef");
    // Attempt 0 draws from the seed itself: the same seed again is the same layout, draw for draw.
    EXPECT_EQ(layout_text(sewer_.generate(PINNED_SEED)), layout_text(layout));
    EXPECT_NE(layout_text(sewer_.generate(PINNED_SEED + 1)), layout_text(layout));
}

TEST_F(SewerTest, LayoutAndDressingRulesHoldOverManySeeds) {
    int connected = 0;
    for (int64_t seed = 1; seed <= 60; ++seed) {
        const SewerGridLayout l = sewer_.generate(seed * 7919);
        SCOPED_TRACE(seed * 7919);
        // Seeds whose layout is not joined up or has no exit (a negative x) are left out of the
        // rules; the count after the loop limits how many may drop out.
        if (!l.connected || l.exit.x < 0) continue;
        ++connected;
        EXPECT_TRUE(SewerLayout::floor_joined(l.walkable, l.solid, l.spawn));
        // Solid cells are a subset of the walkable ones: they mark blocked ground within the
        // floor, not cells beside it.
        for (const Cell c : l.solid) EXPECT_TRUE(l.walkable.contains(c));
        for (const maps::SewerBridge& b : l.bridges) {
            EXPECT_GE(b.length, 2);
            EXPECT_LE(b.length, SewerLayout::MAX_BRIDGE);
            // A span lists three lanes for each row, bank rows included. A bridge of length 2
            // gives 3 * (2 + 2) = 12 cells: indices 0 to 2 are the near bank, 3 to 8 the water and
            // 9 to 11 the far bank.
            const std::vector<Cell> span = SewerLayout::bridge_span(b);
            EXPECT_EQ(span.size(), static_cast<size_t>(3 * (b.length + 2)));
            // Both bank rows stand on full cells, the water between them on none.
            for (int lane = 0; lane < 3; ++lane) {
                EXPECT_TRUE(l.full.contains(span[static_cast<size_t>(lane)]));
                EXPECT_TRUE(l.full.contains(span[span.size() - 3 + static_cast<size_t>(lane)]));
                EXPECT_FALSE(l.full.contains(span[3 + static_cast<size_t>(lane)]));
            }
        }
        // Walks the wall from left to right. Each segment has to start exactly where the last one
        // ended, so a gap and an overlap both fail, and the last must end one overhang past the
        // grid's 40 * 32 = 1280 pixels.
        int cursor = -SewerLayout::TOP_WALL_OVERHANG;
        for (const maps::SewerWallSegment& w : l.top_wall) {
            EXPECT_EQ(w.x, cursor) << w.kind;
            EXPECT_GT(w.width, 0) << w.kind;
            cursor = w.x + w.width;
        }
        EXPECT_EQ(cursor, 40 * 32 + SewerLayout::TOP_WALL_OVERHANG);
        // Asks the layout's own placement rule again, now against the finished full and bridge
        // cells, so a later step that took a decoration's place would show.
        for (const maps::SewerDecor& d : l.decor) EXPECT_TRUE(SewerLayout::block_free(d.cell, l.full, l.bridge_cells, 1));
        for (size_t i = 0; i < l.pipes.size(); ++i) {
            for (size_t j = i + 1; j < l.pipes.size(); ++j) {
                // The distance is in cells and must exceed 6: two pipes 6 apart in one row fail,
                // while an offset of 5 and 4 (about 6.4) passes.
                EXPECT_GT(std::hypot(l.pipes[i].cell.x - l.pipes[j].cell.x, l.pipes[i].cell.y - l.pipes[j].cell.y), 6.0);
            }
        }
        for (size_t i = 0; i < l.clutter.size(); ++i) {
            const Cell c = l.clutter.cells()[i];
            // The cell above a piece must be full, so no clutter stands directly below a water
            // edge.
            EXPECT_TRUE(l.full.contains({c.x, c.y - 1})) << l.clutter.values()[i];
            // A lantern may have another lantern below it; the check that follows is only for
            // other pieces.
            if (l.clutter.values()[i] == "lantern") continue;
            const std::string& below = l.clutter.at({c.x, c.y + 1});
            if (below == "lantern") ADD_FAILURE() << "a lantern right below a piece at " << c.x << "," << c.y;
        }
    }
    // At least 46 of the 60 seeds must give a joined layout with an exit, or the rules above would
    // have been tried on too few.
    EXPECT_GT(connected, 45);
}

TEST_F(SewerTest, TheRecordKeepsTheHeroOnTheFloorAndBelowTheWall) {
    for (const int64_t seed : {3, 77, 4096, 123457}) {
        SCOPED_TRACE(seed);
        const std::optional<maps::StageMapRecord> r = SewerMapBuilder().build(seed);
        // A build may end without a record; such a seed is passed over.
        if (!r) continue;
        EXPECT_EQ(r->kind, maps::StageMapKind::Sewer);
        const maps::SewerTraversal& floor = r->traversal;
        ASSERT_GT(floor.count(), 0U);
        // Floor cells are 8 pixels square, so these 16 rows are the top 128 pixels of the grid, or
        // four layout rows of 32. On the canvas they end at 512 + 128 = 640, the line the mask
        // loops below use.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < floor.size.x; ++x) EXPECT_FALSE(floor.contains({x, y})) << x << "," << y;
        }
        // Every cell beside the floor, diagonals included, lies in exactly one water blocker.
        std::map<std::pair<int, int>, int> covered;
        for (const maps::MapBlocker& b : r->blockers) {
            if (b.kind != "sewer_water") continue;
            const Vector2 local = b.pixel - SewerMapBuilder::canvas_point({0, 0});
            // Blocker sizes are in world units, 2.5 to a map pixel, so one 8-pixel floor cell is
            // 20 wide. The blocker's pixel is the middle of its run: three cells from x = 10 have
            // their middle at 92 pixels, and 92 / 8 - 1.5 gives 10 again.
            const int span = static_cast<int>(b.size.x / 20.0F);
            const int x0 = static_cast<int>(std::lround(local.x / 8.0F - 0.5F * span));
            const int y = static_cast<int>(std::floor(local.y / 8.0F));
            for (int x = x0; x < x0 + span; ++x) ++covered[{x, y}];
        }
        // Starts one cell before the grid and ends one after it, because floor at the rim needs
        // blockers that lie outside the grid.
        for (int y = -1; y <= floor.size.y; ++y) {
            for (int x = -1; x <= floor.size.x; ++x) {
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) edge = edge || floor.contains({x + dx, y + dy});
                }
                // The 3 x 3 search includes the cell itself, so floor cells have to be taken out
                // again here.
                edge = edge && !floor.contains({x, y});
                const auto found = covered.find({x, y});
                // The count must match exactly: 0 on floor and on cells away from it, 1 along the
                // edge. Two overlapping runs would give 2 and fail.
                EXPECT_EQ(found == covered.end() ? 0 : found->second, edge ? 1 : 0) << x << "," << y;
            }
        }
        // No water above the wall's foot line or under a bridge and its rails, no goo off the water, and every
        // bridge deck is ground on foot.
        const auto mask = std::as_const(*r->water_mask).pixel_rows();
        // This upper band is sampled at every seventh row and fifth column; the part below is read
        // pixel by pixel.
        for (int y = 0; y < 640; y += 7) {
            for (int x = 0; x < 2048; x += 5) EXPECT_EQ(mask[y][static_cast<size_t>(x)].r, 0) << x << "," << y;
        }
        for (int y = 640; y < 2048; ++y) {
            for (int x = 0; x < 2048; ++x) {
                const engine::Rgba8 p = mask[y][static_cast<size_t>(x)];
                if (p.b > 0 || p.g > 0) {
                    // A fatal assertion, because a wrong mask could otherwise report close to
                    // three million pixels. It leaves the whole test, so later seeds are not tried
                    // after a failure here.
                    ASSERT_EQ(p.r, 255) << x << "," << y;
                }
            }
        }
        for (const maps::SewerBridge& b : r->bridges) {
            const engine::Rect2i rails = SewerLayout::bridge_rect(b);
            for (int y = rails.position.y; y < rails.end().y; ++y) {
                for (int x = rails.position.x; x < rails.end().x; ++x) {
                    // Adding 384 and 512 takes a layout pixel to the canvas, whose grid starts at
                    // that point.
                    EXPECT_EQ(mask[y + 512][static_cast<size_t>(x + 384)].r, 0) << x << "," << y;
                }
            }
            const engine::Rect2i deck = SewerLayout::bridge_deck_rect(b);
            // The deck's edges fall on 32-pixel cells, so dividing by 8 leaves no rest: a deck at
            // x 320 with width 160 covers floor cells 40 to 59.
            for (int y = deck.position.y / 8; y < deck.end().y / 8; ++y) {
                for (int x = deck.position.x / 8; x < deck.end().x / 8; ++x) EXPECT_TRUE(floor.contains({x, y}));
            }
        }
        // The spawn and the treasure stand on the floor; the tunnel's mouth too.
        for (const Vector2 point : {r->spawn, r->chest, r->tunnel_mouth}) {
            // Records hold canvas pixels, while walkable takes a world offset from the stage's
            // middle: subtract 1024, then multiply by 2.5.
            EXPECT_TRUE(SewerMapBuilder::walkable(*r, (point - Vector2(1024, 1024)) * 2.5F)) << point.x << "," << point.y;
        }
    }
}

// Hand-worked numbers for the conversions between cells, layout pixels and canvas pixels. The cell
// centre is 384 + 5 * 32 + 16 = 560 across and 512 + 20 * 32 + 16 = 1168 down.
TEST(SewerNumbersTest, ThePartsOfTheRecordFromTheLayout) {
    EXPECT_EQ(SewerMapBuilder::cell_centre({5, 20}), Vector2(560, 1168));
    maps::SewerGridLayout layout;
    layout.exit = {10, 4};
    // The exit cell is the left one of three: 10 * 32 + 48 = 368 is the middle of the opening, and
    // 4 * 32 = 128 is the top edge of the exit's row.
    EXPECT_EQ(SewerLayout::tunnel_foot(layout), Vector2i(368, 128));
    // The picture is centred on the foot, 306 + 62 = 368, and reaches 18 pixels below its line, 6
    // + 140 = 146.
    EXPECT_EQ(SewerLayout::tunnel_rect(layout), engine::Rect2i(306, 6, 124, 140));
    // The foot line lies at 512 + 128 = 640 on the canvas. From top to bottom come the entry at
    // 595.2, the sill at 644, the mouth at 656 and the foot at 658.
    const SewerMapBuilder::TunnelPoints points = SewerMapBuilder::tunnel_points({368, 128});
    EXPECT_EQ(points.foot, Vector2(752, 658));
    EXPECT_EQ(points.mouth, Vector2(752, 656));
    EXPECT_FLOAT_EQ(points.entry.y, 595.2F);
    EXPECT_EQ(points.sill, Vector2(752, 644));
    maps::SewerBridge plank;
    plank.start = {10, 8};
    plank.dir = {1, 0};
    plank.length = 3;
    plank.plank = true;
    // Length counts water only. Three water cells and a bank cell at each end make 5 * 32 = 160,
    // and three lanes make 96; the rails add 8 pixels above and below in the next check.
    EXPECT_EQ(SewerLayout::bridge_deck_rect(plank), engine::Rect2i(320, 256, 160, 96));
    EXPECT_EQ(SewerLayout::bridge_rect(plank), engine::Rect2i(320, 248, 160, 112));
    // The bit worth 4 moves to 8 while the bit worth 1 stays: 5 = 4 + 1 becomes 8 + 1 = 9. With
    // all four bits set the mask is unchanged.
    EXPECT_EQ(SewerLayout::atlas_mask(5), 9);
    EXPECT_EQ(SewerLayout::atlas_mask(15), 15);
    EXPECT_EQ(SewerLayout::atlas_mask(4), 8);
    // The first size fits 0.55 of the width and 0.2 of the height. The later ones meet the limits:
    // a piece 50 high still gets a depth of 18, and one 300 wide is held at 64.
    const Vector2 big = SewerMapBuilder::clutter_collision({105, 105});
    EXPECT_FLOAT_EQ(big.x, 57.75F);
    EXPECT_FLOAT_EQ(big.y, 21.0F);
    EXPECT_FLOAT_EQ(SewerMapBuilder::clutter_collision({30, 50}).y, 18.0F);
    EXPECT_FLOAT_EQ(SewerMapBuilder::clutter_collision({300, 400}).x, 64.0F);
}

TEST(SewerNumbersTest, WalkableWithAMarginStopsShortOfTheFirstCellOffTheFloor) {
    maps::StageMapRecord record;
    record.traversal.size = {160, 120};
    record.traversal.cells.assign(160 * 120, 0);
    // One strip of floor, a single cell high: pixels 320 to 480 across and 400 to 408 down,
    // counted from the grid's corner.
    for (int x = 40; x < 60; ++x) record.traversal.cells[static_cast<size_t>(50 * 160 + x)] = 1;
    // A map point's world offset from the stage origin.
    const auto world = [](Vector2 map) { return (map + Vector2(384, 512) - Vector2(1024, 1024)) * 2.5F; };
    struct Case {
        Vector2 map;
        float margin;
        bool walkable;
    };
    // The margin is in world units. From y 404 the strip's edge is 4 pixels away, which is 10
    // units, so 9 fits and 10.5 doesn't. At x 320.5 a margin of 2 reaches 0.8 pixels left, to
    // 319.7, and that is already off the floor.
    for (const Case& c : {Case{{404, 404}, 0, true}, Case{{404, 399.9F}, 0, false}, Case{{404, 404}, 9.0F, true},
                          Case{{404, 404}, 10.5F, false}, Case{{320.5F, 404}, 0, true}, Case{{320.5F, 404}, 2.0F, false},
                          Case{{319.5F, 404}, 0, false}}) {
        EXPECT_EQ(SewerMapBuilder::walkable(record, world(c.map), c.margin), c.walkable)
            << c.map.x << "," << c.map.y << " margin " << c.margin;
    }
    // A point that is no point, or one far beyond the canvas, is never floor.
    for (const Vector2 odd : {Vector2(std::numeric_limits<float>::infinity(), 0), Vector2(std::nanf(""), 0),
                              Vector2(0, 4.0e12F)}) {
        // These values must be turned away before any conversion to a cell index, because casting
        // infinity, NaN or a number beyond the range of int is undefined in C++.
        EXPECT_FALSE(SewerMapBuilder::walkable(record, odd, 0.0F)) << odd.x << "," << odd.y;
    }
}

TEST(SewerWaterTest, CanalCellsFlowAlongTheirCanal) {
    SewerLayout sewer;
    maps_testing::ScopedResourceDir use(MK_RES_DIR);
    ASSERT_TRUE(sewer.setup());
    SewerGridLayout layout;
    // Land everywhere but a vertical canal three vertices wide and a horizontal one.
    for (int y = 4; y <= 26; ++y) {
        for (int x = 4; x <= 36; ++x) {
            // Only the land set is filled; it is all this test gives the flow to work from.
            // Columns 19 to 21 and rows 14 to 16 stay water and cross in the middle.
            if ((x < 19 || x > 21) && (y < 14 || y > 16)) layout.land.insert({x, y});
        }
    }
    const maps::CellMap<uint8_t> flow = sewer.water_flow(layout);
    // The value 1 means flow down the canal and 0 flow across. The cells picked lie away from the
    // crossing, where both directions would meet.
    for (const Cell c : {Cell{19, 8}, Cell{20, 8}, Cell{19, 22}}) {
        ASSERT_TRUE(flow.contains(c)) << c.x << "," << c.y;
        EXPECT_EQ(flow.at(c), 1) << c.x << "," << c.y;
    }
    for (const Cell c : {Cell{8, 14}, Cell{30, 15}}) {
        ASSERT_TRUE(flow.contains(c)) << c.x << "," << c.y;
        EXPECT_EQ(flow.at(c), 0) << c.x << "," << c.y;
    }
    // A cell with land all round has no entry at all, which differs from an entry of 0.
    EXPECT_FALSE(flow.contains({10, 10}));
    // One field pixel stands for one 32-pixel cell of the 2048 canvas, hence 64 x 64. The grid
    // starts at pixel (12, 16), which is 384 / 32 and 512 / 32. Red holds the sideways part and
    // green the downward part, with 0.5 for none.
    const std::shared_ptr<Image> field = SewerMapBuilder::flow_field(flow);
    ASSERT_EQ(field->size(), Vector2i(64, 64));
    // Far outside the padded field the water runs right.
    EXPECT_NEAR(field->get_pixel(2, 2).r, 1.0F, 0.01F);
    EXPECT_NEAR(field->get_pixel(2, 2).g, 0.5F, 0.01F);
    // In the middle of the vertical canal, down.
    EXPECT_NEAR(field->get_pixel(12 + 19, 16 + 8).g, 1.0F, 0.02F);
}

TEST(SewerArtTest, TheBakedArtCutsIntoCheckedTilesVariantsAndPieces) {
    maps_testing::ScopedResourceDir use(MK_RES_DIR);
    SewerLayout sewer;
    ASSERT_TRUE(sewer.setup());
    for (const char* name : {"bridge_h", "rubble", "barrel", "stone_block", "gate_barred", "puddle_f", "wall_drain"}) {
        EXPECT_NE(sewer.art(name), nullptr) << name;
    }
    // Variant 3 of the floor is tile 15 mirrored both ways.
    const maps::ImagePtr mirrored = sewer.atlas_tile(15)->duplicate();
    // Flips work in place, so they are done on a duplicate; flipping the layout's own tile would
    // change the tile under test.
    mirrored->flip_x();
    mirrored->flip_y();
    EXPECT_TRUE(maps_testing::same_image(sewer.floor_variant(3), mirrored));
    // Tile 13 is tile 7 upside down.
    const maps::ImagePtr upside = sewer.atlas_tile(7)->duplicate();
    // Turning a tile upside down swaps corner bit 1 with 4 and bit 2 with 8, so 7 = 1 + 2 + 4
    // becomes 4 + 8 + 1 = 13.
    upside->flip_y();
    EXPECT_TRUE(maps_testing::same_image(sewer.atlas_tile(13), upside));
}

// Stages keep the tiles they cut for the resource folder they came from; another folder's sheets are cut anew.
TEST(SewerArtTest, AnotherResourceFolderCutsItsOwnTiles) {
    SewerLayout baked;
    {
        // The inner scope gives the baked folder back before the second one is set, while the
        // tiles already cut stay with the layout outside it.
        maps_testing::ScopedResourceDir use(MK_RES_DIR);
        ASSERT_TRUE(baked.setup());
    }
    maps_testing::TempResources res;
    res.copy_baked("new map tileset");
    // A red patch in the middle of the plain floor tile, away from the corners the check reads.
    const std::string path = res.path() + "/" + sewer_sheets::TILE_ATLAS;
    const std::shared_ptr<Image> atlas = Image::load_from_file(path);
    ASSERT_TRUE(atlas);
    // Tiles are 128 pixels wide, four to a row, so tile 15 starts at (384, 384) and this patch
    // sits around its centre at (448, 448).
    atlas->fill_rect({440, 440, 16, 16}, {0.9F, 0.1F, 0.1F});
    ASSERT_EQ(atlas->save_png(path), engine::Error::Ok);
    maps_testing::ScopedResourceDir use(res.path());
    SewerLayout other;
    ASSERT_TRUE(other.setup());
    EXPECT_FALSE(maps_testing::same_image(other.atlas_tile(15), baked.atlas_tile(15)));
    // Tile 0 was not painted over, so the difference above comes from the patch and not from the
    // way the copy is loaded.
    EXPECT_TRUE(maps_testing::same_image(other.atlas_tile(0), baked.atlas_tile(0)));
}

TEST(SewerArtTest, ALooseDrawingKeepsItselfAndDropsItsNeighboursSlivers) {
    const std::shared_ptr<Image> sheet = Image::create(40, 20, Image::Format::RGBA8);
    sheet->fill_rect({10, 5, 12, 10}, {1, 0, 0, 1});  // the drawing, touching no border of the rectangle
    sheet->fill_rect({0, 0, 7, 3}, {0, 1, 0, 1});     // a neighbour's edge, at the border
    sheet->fill_rect({26, 16, 10, 4}, {0, 0, 1, 1});  // another, at the border
    sheet->fill_rect({4, 10, 2, 2}, {1, 1, 0, 1});    // a small drawing inside, touching no border
    // The rectangle covers x 2 to 37 and y 2 to 19, so the green and blue patches touch its border
    // and go. Red and yellow stay, and the result is trimmed to them both: x 4 to 21 and y 5 to
    // 14, or 18 x 10. Yellow then starts at (0, 5) and red at (6, 0).
    const maps::ImagePtr piece = SewerLayout::isolate(*sheet, {2, 2, 36, 18});
    EXPECT_EQ(piece->size(), Vector2i(18, 10));
    EXPECT_NEAR(piece->get_pixel(0, 5).g, 1.0F, 0.01F);
    EXPECT_NEAR(piece->get_pixel(6, 0).r, 1.0F, 0.01F);
    EXPECT_NEAR(piece->get_pixel(17, 9).r, 1.0F, 0.01F);
    // A drawing as large as its rectangle touches every border and is still kept whole.
    const maps::ImagePtr whole = SewerLayout::isolate(*sheet, {10, 5, 12, 10});
    EXPECT_EQ(whole->size(), Vector2i(12, 10));
}

// Two separate failures. With only the tile atlas present, one build has to name both missing
// sheets, so loading must go on after the first. The inner scope ends that folder and its log
// before the second part starts.
TEST(SewerArtTest, MissingSheetsAndAMisorderedAtlasFailWithTheirLines) {
    {
        maps_testing::TempResources res;
        res.copy_baked(sewer_sheets::TILE_ATLAS);
        maps_testing::ScopedResourceDir use(res.path());
        engine::LogCapture log;
        EXPECT_FALSE(SewerMapBuilder().build(5));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                                 std::string("Could not load sewer art: ") + sewer_sheets::PROP_SHEET));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                                 std::string("Could not load sewer art: ") + sewer_sheets::CLUTTER_SHEET));
    }
    maps_testing::TempResources res;
    res.copy_baked("new map tileset");
    // Tile 5 is stone at its top-left and bottom-left corners; with its top-left corner flooded it reads as 4.
    const std::string path = res.path() + "/" + sewer_sheets::TILE_ATLAS;
    const std::shared_ptr<Image> atlas = Image::load_from_file(path);
    ASSERT_TRUE(atlas);
    // This pixel lies in tile 0, which has no stone corner, so its colour passes for water in the
    // atlas check.
    const engine::Color water = atlas->get_pixel(20, 20);
    atlas->fill_rect({128, 128, 56, 56}, water);
    ASSERT_EQ(atlas->save_png(path), engine::Error::Ok);
    maps_testing::ScopedResourceDir use(res.path());
    engine::LogCapture log;
    SewerLayout sewer;
    EXPECT_FALSE(sewer.setup());
    // The whole list is compared, so exactly one error may be logged: the repainted tile's, and no
    // follow-up line.
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              std::vector<std::string>{"Sewer atlas tile 5 has corner mask 4; expected 5."});
}

}  // namespace
