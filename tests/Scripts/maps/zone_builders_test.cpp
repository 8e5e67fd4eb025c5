// The zone generators against the baked map art: one seed gives one map, pixel for pixel, on every build; each zone's
// invariants over many seeds; their missing-art lines.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "Scripts/maps/outdoor/desert_map_generator.h"
#include "Scripts/maps/outdoor/forest_map_base.h"
#include "Scripts/maps/outdoor/seeded_stage_map.h"
#include "Scripts/maps/outdoor/snow_map_generator.h"
#include "Scripts/maps/outdoor/water_cavern_map_generator.h"
#include "engine/core/hashes.h"
#include "engine/core/log.h"
#include "map_fixtures.h"

namespace {

using engine::Vector2;
using maps::Cell;
using maps::DesertMapGenerator;
using maps::ForestMapBase;
using maps::MapPiece;
using maps::SnowMapGenerator;
using maps::StageMapRecord;
using maps::WaterCavernMapGenerator;
using maps_testing::reachable_from;
using maps_testing::vertex_of_canvas;

// Builds cavern, desert and snow maps from seeds and checks the finished records: pinned picture
// digests first, then the rules of each zone over 20 or 24 seeds. Later tests call single
// generator rules on small hand-made images, and the last ones leave one piece of art out of a
// temporary folder and compare the error lines. Records hold positions in pixels of a 2048-pixel
// canvas and sizes in world units, so sizes are divided by 2.5 before the two are combined. Grid
// cells are 32 pixels wide. A generator may refuse a seed, so the seed loops skip empty results
// and require a minimum number of built maps.
class ZoneBuilderTest : public testing::Test {
protected:
    maps_testing::ScopedResourceDir res_{MK_RES_DIR};
    engine::LogCapture log_;
};

// Hashes the raw pixel bytes alone; width, height and format do not enter the digest.
std::string digest(const engine::Image& image) {
    const std::vector<uint8_t>& data = image.get_data();
    return engine::sha256_hex({reinterpret_cast<const char*>(data.data()), data.size()});
}

// Takes canvas pixels, not world units, and drops the fraction. The caller must pass a record that
// has a water mask and a point inside it.
engine::Rgba8 mask_at(const StageMapRecord& record, Vector2 canvas) {
    return record.water_mask->pixel_rows()[static_cast<int>(canvas.y)][static_cast<size_t>(canvas.x)];
}

// Every blocker row stands on water in the mask (or in the dry band, where the caverns keep none), never on open land.
void expect_blockers_on_water(const StageMapRecord& record, int dry_rows) {
    for (const maps::MapBlocker& blocker : record.blockers) {
        const Vector2 size = blocker.size / 2.5F;
        // The row's length in cells: a blocker 240 units wide is 96 pixels, so three cells.
        const int n = static_cast<int>(std::lround(size.x / 32.0F));
        const Vector2 centre = (blocker.pixel - ForestMapBase::ISLAND_ORIGIN_PX) / 32.0F;
        // Goes back from the row's centre to its first cell. With three cells centred on 5 it
        // starts at 4; with two centred on 4.5 it also starts at 4.
        const int x0 = static_cast<int>(std::lround(centre.x - static_cast<float>(n - 1) / 2.0F));
        const int y = static_cast<int>(std::lround(centre.y));
        for (int x = x0; x < x0 + n; ++x) {
            // A failed ASSERT leaves this helper only; the calling test carries on with its next
            // seed.
            ASSERT_FALSE(maps_testing::open_vertex(record, {x, y})) << record.seed;
            // Samples one pixel right of and below the grid point, with the island's corner at
            // (384, 512): cell (2, 3) is read at (449, 609).
            const int py = 512 + y * 32 + 1;
            // The skip comes after the open-land check, so a blocker in the dry band must still
            // stand off open land.
            if (py < dry_rows) continue;
            EXPECT_GT(mask_at(record, {static_cast<float>(384 + x * 32 + 1), static_cast<float>(py)}).r, 127)
                << "seed " << record.seed << " at " << x << "," << y;
        }
    }
}

// Pinned digests of the terrain and the water mask: a change of draw order, stream, art or arithmetic that moves a
// zone's map for a seed shows here, whatever the build type or compiler.
TEST_F(ZoneBuilderTest, SameZoneAndSeedGiveEqualRecordsAndStoredPictures) {
    // The zone, the seed and the two SHA-256 digests that the pictures must hash to. An intended
    // change to a zone's drawing needs new values here.
    struct Row {
        int zone;
        int64_t seed;
        std::string_view terrain;
        std::string_view mask;
    };
    const Row rows[] = {
        {2, 4242, "392487c6f73fc4367e3dadf8683a080a50e53e547060d191e095c00b68934902",
         "2b7cf2053885e3d309854112bd9ea3aa9f854f50c8e7758fe19f9d7c69ce5752"},
        {3, 4242, "d6eb95a7194548f61dcdbc0504070d03740a5b130496a73886a834f0100920bb",
         "0225d5b2a54a8293052c0ab4044b40ad0c5f2ab8bed132c7493ddba1b3a6e122"},
        {4, 4242, "86dfdbcc4661b7bacf59b95bde0f90c684815613ccb982ec8ee340208409ab17",
         "046cceda5c4a6d959c8fc7bc22509bd280d96065503cc99a8b396f89cedb68f6"},
    };
    for (const Row& row : rows) {
        const std::optional<StageMapRecord> first = seeded_stage_map::build(row.zone, row.seed);
        // A second build in the same process must match the first, which shows up state carried
        // from one build to the next; the digests compare against earlier program builds.
        const std::optional<StageMapRecord> second = seeded_stage_map::build(row.zone, row.seed);
        ASSERT_TRUE(first && second) << row.zone;
        EXPECT_TRUE(maps_testing::same_record(*first, *second)) << row.zone;
        EXPECT_EQ(digest(*first->terrain), row.terrain) << row.zone;
        EXPECT_EQ(digest(*first->water_mask), row.mask) << row.zone;
    }
    EXPECT_FALSE(log_.contains(engine::LogLevel::Error, ""));
}

// The art is loaded once for the process per resource folder: another folder's art draws another map, and the first
// folder's kept art comes back.
TEST_F(ZoneBuilderTest, KeptArtBelongsToItsResourceFolder) {
    // Makes the generator load the default folder's art before another folder comes into use.
    const std::optional<StageMapRecord> stored = seeded_stage_map::build(2, 4242);
    ASSERT_TRUE(stored);
    maps_testing::TempResources plain_wall;
    for (const char* path : {"new map tileset/forest_ground_clean.png", "new map tileset/forest_water_clean.png",
                             "new map tileset/details", WaterCavernMapGenerator::CAVERN_ATLAS,
                             WaterCavernMapGenerator::EXIT_ATLAS}) {
        plain_wall.copy_baked(path);
    }
    // The wall is the one picture that differs from the baked set, so a changed terrain can come
    // only from art read out of this folder.
    plain_wall.put_picture(WaterCavernMapGenerator::WALL_ART, 64, 32);
    {
        // Lives for this block alone. At its end the fixture's folder is in force again, and the
        // third build below relies on that.
        maps_testing::ScopedResourceDir use(plain_wall.path());
        const std::optional<StageMapRecord> other = seeded_stage_map::build(2, 4242);
        ASSERT_TRUE(other);
        EXPECT_NE(digest(*other->terrain), digest(*stored->terrain));
    }
    const std::optional<StageMapRecord> again = seeded_stage_map::build(2, 4242);
    ASSERT_TRUE(again);
    EXPECT_EQ(digest(*again->terrain), digest(*stored->terrain));
    EXPECT_FALSE(log_.contains(engine::LogLevel::Error, ""));
}

TEST_F(ZoneBuilderTest, CavernInvariantsHoldOverManySeeds) {
    int built = 0;
    for (int64_t seed = 1; seed <= 24; ++seed) {
        // Cleared for each seed, so that the check on a refused seed sees that seed's lines and no
        // earlier ones.
        log_.clear();
        WaterCavernMapGenerator builder;
        const std::optional<StageMapRecord> made = builder.build(seed);
        if (!made) {
            // Only the base's own layout checks may turn a seed down.
            EXPECT_FALSE(log_.contains(engine::LogLevel::Error, "cavern")) << seed;
            continue;
        }
        ++built;
        const StageMapRecord& record = *made;
        EXPECT_EQ(record.kind, maps::StageMapKind::Cavern);
        // gate_base is measured from the island's corner; adding the corner gives canvas pixels,
        // from which the exit's points are measured northward, toward smaller y.
        const Vector2 shore = ForestMapBase::ISLAND_ORIGIN_PX + record.gate_base;
        EXPECT_EQ(record.bridge_shore, shore);
        EXPECT_EQ(record.tunnel_foot, shore - Vector2(0, 174));
        // The entry lies 48 pixels beyond the foot: 222 - 174.
        EXPECT_EQ(record.tunnel_entry, shore - Vector2(0, 222));

        // The bridge's walkway is open land from the spawn to its north end under the tunnel.
        const auto reached = reachable_from(record, vertex_of_canvas(record.spawn));
        const Cell foot = vertex_of_canvas(shore);
        // Eight grid rows of 32 pixels span 224, about the distance from the shore to the tunnel
        // entry.
        for (int row = 0; row <= 7; ++row) {
            EXPECT_TRUE(reached.count({foot.x, foot.y - row})) << "seed " << seed << " row " << row;
        }
        EXPECT_TRUE(reached.count({vertex_of_canvas(record.chest).x, vertex_of_canvas(record.chest).y}));

        for (const MapPiece& prop : record.props) {
            ASSERT_TRUE(prop.image) << prop.kind;
            // A piece carries either a picture in memory or a texture path; generated cavern
            // pieces carry the picture.
            EXPECT_TRUE(prop.texture.empty()) << prop.kind;
            // The treasure grove has a fixed size and footprint, so it is held to those and leaves
            // the loop before the proportional rules.
            if (prop.treasure_grove) {
                EXPECT_EQ(prop.size, Vector2(165, 180));
                EXPECT_EQ(prop.collision, Vector2(55, 35));
                // walkable takes world units about the map's centre, hence the conversion; the 20
                // is the clearance asked for around the point.
                EXPECT_TRUE(ForestMapBase::walkable(record, (prop.pixel - Vector2(1024, 1024)) * 2.5F, 20.0F));
                continue;
            }
            const float side = std::max(prop.size.x, prop.size.y);
            // In canvas pixels the longer side runs from 75 / 2.5 = 30 to 212.5 / 2.5 = 85.
            EXPECT_GE(side, 75.0F - 1e-3F) << prop.kind;
            EXPECT_LE(side, 212.5F + 1e-3F) << prop.kind;
            // Just part of a prop blocks: one drawn 100 × 200 gets a footprint of 45 × 36.
            EXPECT_FLOAT_EQ(prop.collision.x, 0.45F * prop.size.x);
            EXPECT_FLOAT_EQ(prop.collision.y, 0.18F * prop.size.y);
        }
        float covered = shore.y + 16.0F;  // the bridge's south end, growing north without gaps
        for (const MapPiece& decal : record.decals) {
            ASSERT_TRUE(decal.image);
            EXPECT_TRUE(decal.texture.empty());
            // Decals with a kind are the small scattered ones, 6 to 22 pixels on the longer side;
            // the bridge's strips have none.
            if (!decal.kind.empty()) {
                const float side = std::max(decal.size.x, decal.size.y);
                EXPECT_GE(side, 15.0F - 1e-3F) << decal.kind;
                EXPECT_LE(side, 55.0F + 1e-3F) << decal.kind;
                continue;
            }
            const float half = decal.size.y / 2.5F / 2.0F;
            // Width picks out the bridge's strips among the decals without a kind: 94 pixels, with
            // a little room for rounding.
            if (std::abs(decal.size.x / 2.5F - 94.0F) < 0.01F) {
                // The strip's south edge must reach what is already covered. With the shore at
                // 672, covering starts at 688; a strip 40 high centred on 670 spans 650 to 690, so
                // the next must reach down to 650. This needs the strips listed from south to
                // north.
                EXPECT_GE(decal.pixel.y + half, covered - 0.01F) << "seed " << seed;
                covered = std::min(covered, decal.pixel.y - half);
            }
        }
        // The strips must end 204 pixels north of the shore, neither short of it nor past it.
        EXPECT_NEAR(covered, shore.y - 204.0F, 0.01F) << "seed " << seed;

        // The band that stays free of water ends 25 pixels beyond the bridge: with the shore at
        // 672 it covers rows 0 to 442.
        const int back = static_cast<int>(std::floor(shore.y - 204.0F - 25.0F));
        for (int y = 0; y < back; y += 13) {
            for (int x = 0; x < 2048; x += 61) EXPECT_EQ(mask_at(record, {float(x), float(y)}).r, 0) << x << "," << y;
        }
        ASSERT_GE(record.water_rocks.size(), 3U);
        ASSERT_LE(record.water_rocks.size(), 5U);
        for (const MapPiece& rock : record.water_rocks) {
            // Rocks keep 120 pixels south of the dry band and never lie above row 440: a band
            // ending at 443 puts the limit at 563.
            EXPECT_GE(rock.pixel.y, std::max(440.0F, static_cast<float>(back) + 120.0F));
            // 229 of 255 is about nine tenths, a stricter test than the 127 used for blockers, so
            // a rock's centre is well inside the water.
            EXPECT_GT(mask_at(record, rock.pixel).r, 229);
        }
        ASSERT_EQ(record.cavern_wall.size(), 4U);
        ASSERT_EQ(record.rockfall.size(), 1U);
        EXPECT_EQ(record.rockfall[0].pixel, shore + Vector2(0, 8));
        expect_blockers_on_water(record, back);
    }
    // At least 13 of the 24 seeds must give a map; without this the loop could pass while skipping
    // them all.
    EXPECT_GT(built, 12);
}

// Gives the first piece of that kind, or null. The pointer leads into the list, so it holds only
// while the record lives and the list is unchanged.
const MapPiece* find_piece(const std::vector<MapPiece>& list, const std::string& kind) {
    for (const MapPiece& piece : list) {
        if (piece.kind == kind) return &piece;
    }
    return nullptr;
}

TEST_F(ZoneBuilderTest, SandsInvariantsHoldOverManySeeds) {
    int built = 0;
    for (int64_t seed = 1; seed <= 24; ++seed) {
        log_.clear();
        DesertMapGenerator builder;
        const std::optional<StageMapRecord> made = builder.build(seed);
        if (!made) continue;
        ++built;
        const StageMapRecord& record = *made;
        EXPECT_EQ(record.kind, maps::StageMapKind::Desert);
        EXPECT_FALSE(log_.contains(engine::LogLevel::Error, ""));

        // The spawn stands on the arrival bank, three cells south of the pool under the cave mouth.
        const MapPiece* outfall = find_piece(record.props, "river_outfall");
        ASSERT_NE(outfall, nullptr);
        // 42 pixels down to the pool plus three cells of 32 make 138, with no sideways shift.
        EXPECT_EQ(record.spawn - outfall->pixel, Vector2(0, 42 + 3 * 32)) << seed;
        const Vector2 shore = ForestMapBase::ISLAND_ORIGIN_PX + record.gate_base;
        // Seven cells are 224 pixels; the shore must be nine cells, 288 pixels, from the spawn.
        // The small allowance absorbs float rounding.
        EXPECT_GE((record.spawn - record.chest).length() / 32.0F, 7.0F - 1e-3F) << seed;
        EXPECT_GE((record.spawn - shore).length() / 32.0F, 9.0F - 1e-3F) << seed;

        // The dock strip is walkable land from the shore to 8 px short of the dock's end.
        ASSERT_TRUE(record.gangplank && record.ship);
        const float end = record.gangplank->pixel.y - 12.0F;
        const auto reached = reachable_from(record, vertex_of_canvas(record.spawn));
        EXPECT_TRUE(reached.count({vertex_of_canvas(record.chest).x, vertex_of_canvas(record.chest).y}));
        int strip = 0;
        // Walks north one grid row at a time. With the shore at 672 and the end at 568 the limit
        // is 576, so rows 672, 640, 608 and 576 are tested and strip becomes 4.
        for (float y = shore.y; y >= end + 8.0F; y -= 32.0F, ++strip) {
            // Half a cell left of the centre line, so v and v.x + 1 are the two grid columns on
            // either side of it and the strip is two points wide.
            const Cell v = vertex_of_canvas({shore.x - 16.0F, y});
            EXPECT_TRUE(reached.count({v.x, v.y})) << "seed " << seed << " y " << y;
            EXPECT_TRUE(reached.count({v.x + 1, v.y})) << "seed " << seed << " y " << y;
        }
        EXPECT_GE(strip, 3) << seed;
        // The limit lies more than two cells north of the shore, so rows 0, 32 and 64 pixels up
        // are all inside, which agrees with the three counted above.
        EXPECT_LT(end + 8.0F, shore.y - 2.0F * 32.0F);

        for (const Cell cell : record.water) {
            // Pond cells may only replace cells that are wholly land; one on the coast would fail
            // here.
            EXPECT_TRUE(ForestMapBase::full_land(record.land, cell)) << seed;
        }
        EXPECT_GE(record.pond_count, 1);
        EXPECT_LE(record.pond_count, 3);

        const MapPiece* dock_shore = find_piece(record.decals, "dock_shore");
        const MapPiece* landing = find_piece(record.decals, "dock_landing");
        ASSERT_TRUE(dock_shore && landing);
        // The gate's foot lies 10 pixels below the top edge of the shore piece: centred on 700 and
        // drawn 80 high, that piece gives 700 - 40 + 10 = 670.
        EXPECT_FLOAT_EQ(record.dock_gate_foot.y, dock_shore->pixel.y - dock_shore->size.y / 2.5F / 2.0F + 10.0F);
        // end + 12 is the gangplank's own pixel.y, so its length runs from there to 12 pixels
        // north of the boarding point: 580 and 540 give 580 - 528 = 52.
        EXPECT_FLOAT_EQ(record.gangplank->size.y / 2.5F, (end + 12.0F) - (record.ship_board.y - 12.0F));
        EXPECT_FLOAT_EQ(record.gangplank->size.x / 2.5F, 40.0F);
        // Between the footings and above them the landing is see-through.
        const auto cut = std::as_const(*landing->image).pixel_rows();
        const Vector2 drawn = landing->size / 2.5F;
        const Vector2 left_top = landing->pixel - drawn / 2.0F;
        const float half_gate = record.dock_gate.closed.size.x / 2.5F / 2.0F;
        for (int y = 0; y < cut.height(); ++y) {
            for (int x = 0; x < cut.width(); ++x) {
                // Takes the centre of an image pixel, by adding 0.5, to the canvas. An image 100
                // wide drawn over 50 pixels has column 0 at 0.25 from the left edge.
                const Vector2 at =
                    left_top + Vector2((x + 0.5F) * drawn.x / cut.width(), (y + 0.5F) * drawn.y / cut.height());
                // half_gate is already half the drawn width and is halved again: a gate 80 pixels
                // wide needs 20 clear pixels on each side of the centre line.
                if (std::abs(at.x - shore.x) < half_gate / 2.0F || at.y < record.dock_gate_foot.y - 18.0F) {
                    // ASSERT stops the test at the first opaque pixel, where EXPECT could report
                    // thousands.
                    ASSERT_EQ(cut[y][static_cast<size_t>(x)].a, 0) << seed << " " << x << "," << y;
                }
            }
        }
        // Zero dry rows: on this map the mask is checked under each blocker cell.
        expect_blockers_on_water(record, 0);
    }
    EXPECT_GT(built, 12);
}

TEST_F(ZoneBuilderTest, FrostmarchInvariantsHoldOverManySeeds) {
    int built = 0;
    for (int64_t seed = 1; seed <= 20; ++seed) {
        log_.clear();
        SnowMapGenerator builder;
        const std::optional<StageMapRecord> made = builder.build(seed);
        if (!made) continue;
        ++built;
        const StageMapRecord& record = *made;
        EXPECT_EQ(record.kind, maps::StageMapKind::Snow);
        EXPECT_FALSE(log_.contains(engine::LogLevel::Error, ""));
        const Vector2 shore = ForestMapBase::ISLAND_ORIGIN_PX + record.gate_base;
        // The portal's foot is 210 pixels north of the shore; the entry is another 25 beyond it.
        const Vector2 foot = shore - Vector2(0, 210);
        EXPECT_EQ(record.causeway_start, shore);
        EXPECT_EQ(record.portal_foot, foot);
        EXPECT_EQ(record.portal_entry, foot - Vector2(0, 25));
        EXPECT_EQ(record.portal.closed.pixel, foot);
        EXPECT_FLOAT_EQ(record.portal.closed.size.x, 200.0F * 2.5F);

        // The causeway is walkable from the spawn up to the portal's platform.
        const auto reached = reachable_from(record, vertex_of_canvas(record.spawn));
        // Shifted by half a cell like the dock strip, so that the causeway is tested on the two
        // grid columns beside its centre line.
        const Cell base = vertex_of_canvas(shore - Vector2(16, 0));
        for (int row = 0; row <= 7; ++row) {
            EXPECT_TRUE(reached.count({base.x, base.y - row})) << "seed " << seed << " row " << row;
            EXPECT_TRUE(reached.count({base.x + 1, base.y - row})) << "seed " << seed << " row " << row;
        }
        EXPECT_TRUE(reached.count({vertex_of_canvas(record.chest).x, vertex_of_canvas(record.chest).y}));
        float covered = shore.y + 30.0F;  // the shore piece's foot; the planks must reach the platform without gaps
        std::vector<const MapPiece*> planks;
        for (const MapPiece& decal : record.decals) {
            // Keeps pointers in the record's own order, which the checks below read as running
            // from the shore to the platform.
            if (decal.kind.starts_with("bridge_")) planks.push_back(&decal);
        }
        ASSERT_GE(planks.size(), 3U);
        EXPECT_EQ(planks.back()->kind, "bridge_platform");
        EXPECT_EQ(planks.back()->pixel, shore - Vector2(0, 185));
        for (const MapPiece* plank : planks) {
            if (plank->kind != "bridge_middle") continue;
            const float half = plank->size.y / 2.5F / 2.0F;
            // The first middle plank need only reach the shore line, since the shore piece covers
            // 30 pixels south of it. With the shore at 672 a plank 40 high centred on 660 spans
            // 640 to 680 and passes; the next must then reach down to 640.
            EXPECT_GE(plank->pixel.y + half, std::min(covered, shore.y) - 0.01F) << seed;
            covered = plank->pixel.y - half;
        }
        // The last middle plank must run at least to the platform's centre, so the platform closes
        // the remaining stretch.
        EXPECT_LE(covered, shore.y - 185.0F) << seed;

        // The order counts: four lights from south to north on the left, then the same four
        // mirrored to the right. The comparison goes by index.
        const std::vector<std::pair<std::string, Vector2>> lights{
            {"entrance_brazier", shore + Vector2(-57, 14)}, {"bridge_lantern", shore + Vector2(-35, -60)},
            {"bridge_lantern", shore + Vector2(-35, -122)}, {"portal_pillar", foot + Vector2(-94, 10)},
            {"entrance_brazier", shore + Vector2(57, 14)},  {"bridge_lantern", shore + Vector2(35, -60)},
            {"bridge_lantern", shore + Vector2(35, -122)},  {"portal_pillar", foot + Vector2(94, 10)}};
        // Stops on a different count, because the loop indexes both lists together.
        ASSERT_EQ(record.exit_lights.size(), lights.size());
        for (size_t i = 0; i < lights.size(); ++i) {
            EXPECT_EQ(record.exit_lights[i].closed.kind, lights[i].first + "_unlit");
            EXPECT_EQ(record.exit_lights[i].open.kind, lights[i].first + "_lit");
            EXPECT_EQ(record.exit_lights[i].closed.pixel, lights[i].second);
        }
        ASSERT_EQ(record.landmarks.size(), 4U);
        EXPECT_EQ(record.landmarks[0].pixel, Vector2(782, 1472));
        EXPECT_EQ(record.landmarks[2].pixel, Vector2(352, 832));

        // Ice lies on land only, and off the island rectangle the mask is sea without surf save around landmarks.
        ASSERT_TRUE(record.ice_mask);
        // One byte a pixel, laid out row by row, hence the y * 2048 + x index below; the water
        // mask has four channels and is read by rows.
        const auto ice = std::as_const(*record.ice_mask).get_data();
        const auto mask = std::as_const(*record.water_mask).pixel_rows();
        int ice_pixels = 0;
        // Steps of 3 both ways look at 683 × 683 points, about a ninth of the mask.
        for (int y = 0; y < 2048; y += 3) {
            for (int x = 0; x < 2048; x += 3) {
                const engine::Rgba8 m = mask[y][static_cast<size_t>(x)];
                if (ice[static_cast<size_t>(y) * 2048 + x] > 127) {
                    ++ice_pixels;
                    ASSERT_LT(m.r, 128) << seed << " " << x << "," << y;
                }
                // The island rectangle is 1280 × 960 pixels, or 40 by 30 cells.
                const bool island = x >= 384 && x < 1664 && y >= 512 && y < 1472;
                if (!island && !(m == engine::Rgba8{255, 0, 0, 0})) {
                    // Off the island, anything but plain sea has to be surf around a landmark; its
                    // blue is at least 0.8 × 255 = 204, the strength that _contact_surf paints.
                    ASSERT_GE(m.b, 204) << seed << " " << x << "," << y;
                }
            }
        }
        EXPECT_GT(ice_pixels, 0) << seed;
        expect_blockers_on_water(record, 0);
    }
    EXPECT_GT(built, 10);
}

TEST(ZoneRuleTest, CliffNotchesAndTheIceTest) {
    const struct {
        int t;
        int depth;
    } notches[] = {{65, 3}, {64, 2}, {66, 2}, {63, 1}, {67, 1}, {62, 0}, {68, 0}, {37, 0}, {73, 0}};
    // With these arguments the second section, t from 37 to 73, has its notch centred on 65: the
    // depth falls from 3 by one a step and is 0 from three steps away, at 62 and 68.
    for (const auto& n : notches) EXPECT_EQ(SnowMapGenerator::_cliff_chip(n.t, 1, 12345), n.depth) << n.t;
    // Every section holds one notch up to 3 deep and 5 wide, or none.
    int bare = 0;
    for (int section = 0; section < 60; ++section) {
        int deepest = 0;
        int width = 0;
        for (int t = section * 37; t < section * 37 + 37; ++t) {
            const int depth = SnowMapGenerator::_cliff_chip(t, 2, 777);
            deepest = std::max(deepest, depth);
            width += depth > 0 ? 1 : 0;
        }
        // A full notch has depths 1, 2, 3, 2, 1 and so is 5 wide; anything smaller must be
        // narrower, and a section may have none.
        EXPECT_TRUE((deepest == 3 && width == 5) || (deepest <= 3 && width < 5 && width > 0) || width == 0);
        bare += width == 0 ? 1 : 0;
    }
    EXPECT_GT(bare, 0);
    // Between 1 and 29 of the 60 sections may stay bare, so notches are neither everywhere nor
    // rare.
    EXPECT_LT(bare, 30);

    StageMapRecord record;
    std::vector<uint8_t> all(static_cast<size_t>(2048) * 2048, 255);
    record.ice_mask = engine::Image::create_from_data(2048, 2048, engine::Image::Format::L8, std::move(all));
    EXPECT_TRUE(snow_map_generator::on_ice(record, {0, 0}));
    // World x 2557.5 is pixel 2557.5 / 2.5 + 1024 = 2047, the last column; 2560 gives 2048, just
    // outside, and counts as no ice.
    EXPECT_TRUE(snow_map_generator::on_ice(record, {2557.5F, 0}));
    EXPECT_FALSE(snow_map_generator::on_ice(record, {2560, 0}));
    // A record without an ice mask answers false, so maps of other zones can be asked too.
    EXPECT_FALSE(snow_map_generator::on_ice(StageMapRecord{}, {0, 0}));
}

TEST(ZoneRuleTest, SurfFallsATenthAPixelAwayFromAFootprint) {
    const auto mask = engine::Image::create(40, 20, engine::Image::Format::RGBA8);
    // Red at full strength marks the pixels as water, the ground on which surf may be painted.
    mask->fill({1, 0, 0, 0});
    mask->fill_rect({0, 0, 5, 20}, {0, 0, 0, 1});                    // land on the left keeps its value
    mask->set_pixel(30, 10, engine::Color(1, 0, 0.9F, 0.95F));        // an already stronger pixel
    const auto footprint = engine::Image::create(40, 20, engine::Image::Format::RGBA8);
    footprint->fill_rect({0, 0, 10, 20}, {1, 1, 1, 1});
    // Changes the mask in place and returns how many pixels it painted; the last argument places
    // the footprint's corner on the mask.
    const int painted = SnowMapGenerator::_contact_surf(*mask, *footprint, {0, 0});
    const auto rows = std::as_const(*mask).pixel_rows();
    // Column 2 lies under the footprint but is land, so its alpha keeps 255 and no blue is added.
    EXPECT_EQ(rows[10][2], (engine::Rgba8{0, 0, 0, 255}));
    for (int k = 0; k <= 12; ++k) {
        // The footprint fills columns 0 to 9, so k counts from the first column outside it. Alpha
        // is 1.0 at k = 0, 0.5 at k = 5, 0.1 at k = 9 and nothing from 10 on, while blue stays at
        // 0.8.
        const engine::Rgba8 p = rows[10][static_cast<size_t>(10 + k)];
        if (k < 10) {
            EXPECT_EQ(p.a, engine::Color::to_8bit(1.0F - static_cast<float>(k) / 10.0F)) << k;
            EXPECT_EQ(p.b, engine::Color::to_8bit(0.8F)) << k;
        } else {
            EXPECT_EQ(p.a, 0) << k;
        }
    }
    EXPECT_EQ(rows[10][30].a, engine::Color::to_8bit(0.95F));
    // Ten columns over 20 rows: pixels under the footprint do not count as painted.
    EXPECT_EQ(painted, 20 * 10);
}

TEST(ZoneRuleTest, WaterlineImagesAreCutAtTheLineWithAMargin) {
    const auto hull = engine::Image::create(100, 50, engine::Image::Format::RGBA8);
    hull->fill({0.5F, 0.3F, 0.2F, 1.0F});
    const auto wooden = SnowMapGenerator::_waterline_image(*hull, 200, true);
    // The 100 × 50 art drawn 200 wide would be 100 high. The wooden cut keeps 87 rows and the ice
    // cut 90; the margin adds 16 columns and 12 rows to both.
    EXPECT_EQ(wooden->size(), engine::Vector2i(216, 87 + 12));
    const auto ice = SnowMapGenerator::_waterline_image(*hull, 200, false);
    EXPECT_EQ(ice->size(), engine::Vector2i(216, 90 + 12));
    const auto rows = std::as_const(*wooden).pixel_rows();
    EXPECT_EQ(rows[10][3].a, 0) << "the margin stays clear above the shadow";
    // Channels are rounded to the nearest byte: 0.5 × 255 = 127.5 becomes 128 and 0.3 × 255 = 76.5
    // becomes 77.
    EXPECT_EQ(rows[10][100], (engine::Rgba8{128, 77, 51, 255})) << "dry rows keep the art";
}

TEST(ZoneRuleTest, BlobsTouchesAndClutterRules) {
    const struct {
        int radius;
        size_t cells;
    } blobs[] = {{0, 1}, {1, 9}, {2, 21}, {3, 37}};
    // Blobs are rounded squares: radius 1 fills 3 × 3, radius 2 has 25 cells less the 4 corners,
    // and radius 3 has 49 less 12.
    for (const auto& b : blobs) {
        maps::CellSet set;
        DesertMapGenerator::_blob(set, {10, 10}, b.radius);
        EXPECT_EQ(set.size(), b.cells) << b.radius;
        // A blob reaches exactly its radius along the row. With radius 2 it ends at x = 12, so 13
        // touches it at a reach of 1 and 14 does not.
        EXPECT_TRUE(DesertMapGenerator::_touches(set, {10 + b.radius + 1, 10}, 1));
        EXPECT_FALSE(DesertMapGenerator::_touches(set, {10 + b.radius + 2, 10}, 1));
    }
    const struct {
        const char* a;
        const char* b;
        bool horizontal;
        bool fits;
    } pairs[] = {{"", "saguaro", false, true},         {"saguaro", "pillar", true, false},
                 {"saguaro", "pot", true, true},       {"saguaro", "pot", false, false},
                 {"pot", "pillar", false, false},      {"pot", "rocks", false, true},
                 {"ribcage", "wall_ruin", true, false}};
    // The direction matters: a saguaro and a pot may stand side by side but not one above the
    // other. An empty name, for no neighbour, fits in the pair tested.
    for (const auto& p : pairs) {
        EXPECT_EQ(DesertMapGenerator::clutter_compatible(p.a, p.b, p.horizontal), p.fits) << p.a << " " << p.b;
    }
    EXPECT_DOUBLE_EQ(DesertMapGenerator::_clutter_affinity("pot", "pillar"), 2.2);
    EXPECT_DOUBLE_EQ(DesertMapGenerator::_clutter_affinity("barrel_cactus", "flower_cactus"), 1.8);
    EXPECT_DOUBLE_EQ(DesertMapGenerator::_clutter_affinity("prickly_pear", "barrel_cactus"), 1.8);
    // The order of the two names matters: this pair reversed gives 1.8 above. 1.0 is the neutral
    // weight, also given for an empty name.
    EXPECT_DOUBLE_EQ(DesertMapGenerator::_clutter_affinity("barrel_cactus", "prickly_pear"), 1.0);
    EXPECT_DOUBLE_EQ(DesertMapGenerator::_clutter_affinity("", "pot"), 1.0);
}

TEST(ZoneRockTest, LakeRocksNeedOpenWaterAllRoundAndKeepApart) {
    const auto rock = engine::Image::create(40, 30, engine::Image::Format::RGBA8);
    rock->fill({0.5F, 0.5F, 0.5F, 1.0F});
    // The three art slots share one picture, so the rocks' widths can vary through scaling alone.
    const std::array<maps::ImagePtr, 3> art{rock, rock, rock};
    const auto lake = engine::Image::create(2048, 2048, engine::Image::Format::RGBA8);
    lake->fill({1, 0, 0, 1});
    const Vector2 shore{1008, 672};
    const std::vector<MapPiece> rocks = WaterCavernMapGenerator::place_water_rocks(*lake, 7, shore, 400.0F, art);
    ASSERT_EQ(rocks.size(), 5U);
    for (size_t i = 0; i < rocks.size(); ++i) {
        // 400 + 120 = 520, the same limit as the cavern test's maximum of 440 and back + 120.
        EXPECT_GE(rocks[i].pixel.y, 520.0F);
        // Keeps the bridge clear: no rock centre within 130 pixels of its line, x 879 to 1137,
        // above row 772.
        EXPECT_FALSE(std::abs(rocks[i].pixel.x - shore.x) < 130.0F && rocks[i].pixel.y < shore.y + 100.0F);
        const float width = rocks[i].size.x / 2.5F;
        EXPECT_GE(width, 70.0F);
        EXPECT_LE(width, 110.0F);
        for (size_t j = i + 1; j < rocks.size(); ++j) {
            // Measured between centres in pixels. The widest rock is 110, so two neighbours keep
            // at least 70 between their sides.
            EXPECT_GE(std::hypot(rocks[i].pixel.x - rocks[j].pixel.x, rocks[i].pixel.y - rocks[j].pixel.y), 180.0F);
        }
    }
    const auto dry = engine::Image::create(2048, 2048, engine::Image::Format::RGBA8);
    dry->fill({0, 0, 0, 1});
    // Without water the answer is an empty list, not a failure.
    EXPECT_TRUE(WaterCavernMapGenerator::place_water_rocks(*dry, 7, shore, 400.0F, art).empty());
}

// Missing sands art: the generator's line (the cave mouth's after the cavern atlas's own), the table's, no record.
TEST(ZoneArtTest, MissingSandsArtGivesTheEmptyRecordWithItsLines) {
    const std::vector<std::string> all{"new map tileset/forest_ground_clean.png",
                                       "new map tileset/forest_water_clean.png",
                                       "new map tileset/details",
                                       DesertMapGenerator::TRAIL_ATLAS,
                                       DesertMapGenerator::OASIS_ATLAS,
                                       WaterCavernMapGenerator::EXIT_ATLAS,
                                       DesertMapGenerator::PROP_DIR};
    // What to leave out and the generator's own lines, in order; the table's closing line is added
    // in the loop.
    struct Case {
        std::string left_out;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases{
        {DesertMapGenerator::TRAIL_ATLAS,
         {"Run tools/bake_forest_tiles with --trail and --desert before generating Sunken sands."}},
        {DesertMapGenerator::OASIS_ATLAS,
         {"Run tools/bake_forest_tiles with --trail and --desert before generating Sunken sands."}},
        {WaterCavernMapGenerator::EXIT_ATLAS,
         {std::string("Missing water cavern cliff and exit atlas: ") + WaterCavernMapGenerator::EXIT_ATLAS,
          "Missing natural cave mouth for the desert arrival."}},
        {DesertMapGenerator::PROP_DIR, {"Run tools/bake_desert_props before generating Sunken sands."}},
    };
    for (const Case& c : cases) {
        maps_testing::TempResources res;
        for (const std::string& path : all) {
            if (path != c.left_out) res.copy_baked(path);
        }
        maps_testing::ScopedResourceDir use(res.path());
        engine::LogCapture log;
        // Zones count from 0 and the message counts areas from 1, so zone 3 is reported as area 4.
        EXPECT_FALSE(seeded_stage_map::build(3, 5)) << c.left_out;
        std::vector<std::string> expected = c.errors;
        expected.push_back("Seeded area 4 generation failed for seed 5.");
        // Compares the whole list, so an additional line or a changed order fails as well.
        EXPECT_EQ(log.texts(engine::LogLevel::Error), expected) << c.left_out;
    }
}

TEST(ZoneArtTest, MissingFrostmarchArtGivesTheEmptyRecordWithItsLines) {
    const std::vector<std::string> all{"new map tileset/forest_ground_clean.png", "new map tileset/forest_water_clean.png",
                                       "new map tileset/details",              SnowMapGenerator::TRAIL,
                                       SnowMapGenerator::ICE,                  SnowMapGenerator::COAST,
                                       SnowMapGenerator::CLIFFS,               SnowMapGenerator::PROP_DIR};
    // Trail, ice and coast share one message, so the log does not tell which of the three was
    // absent.
    const std::string terrain =
        "Bake Frostmarch terrain with tools/bake_forest_tiles -- --snow-coast / --snow-ice / --snow-trail.";
    const struct {
        std::string left_out;
        std::string error;
    } cases[] = {{SnowMapGenerator::CLIFFS, "Bake Frostmarch cliffs with tools/bake_snow_cliffs."},
                 {SnowMapGenerator::TRAIL, terrain},
                 {SnowMapGenerator::ICE, terrain},
                 {SnowMapGenerator::COAST, terrain},
                 {std::string(SnowMapGenerator::PROP_DIR) + "/iceberg.png",
                  "Missing Frostmarch prop: new map tileset/snow/iceberg.png"}};
    for (const auto& c : cases) {
        maps_testing::TempResources res;
        for (const std::string& path : all) {
            if (path != c.left_out) res.copy_baked(path);
        }
        // Needed for the iceberg, which is not in the list but arrives with the prop folder. In
        // the other cases nothing was copied to that path, and remove just returns false.
        std::filesystem::remove(std::filesystem::path(res.path()) / c.left_out);
        maps_testing::ScopedResourceDir use(res.path());
        engine::LogCapture log;
        EXPECT_FALSE(seeded_stage_map::build(4, 5)) << c.left_out;
        const std::vector<std::string> expected{c.error, "Seeded area 5 generation failed for seed 5."};
        EXPECT_EQ(log.texts(engine::LogLevel::Error), expected) << c.left_out;
    }
}

// Each missing cavern picture: its own line, then the table's, and the empty record.
TEST(ZoneArtTest, MissingCavernArtGivesTheEmptyRecordWithBothLines) {
    const std::vector<std::string> base{"new map tileset/forest_ground_clean.png",
                                        "new map tileset/forest_water_clean.png", "new map tileset/details"};
    const std::string props = WaterCavernMapGenerator::CAVERN_ATLAS;
    const std::string exits = WaterCavernMapGenerator::EXIT_ATLAS;
    const std::string wall = WaterCavernMapGenerator::WALL_ART;
    // Names the art that is present, the reverse of the two tests above; the error gives away the
    // one picture left out.
    struct Case {
        std::vector<std::string> baked;
        std::string error;
    };
    const std::vector<Case> cases{
        {{exits, wall}, "Missing water cavern prop atlas: " + props},
        {{props, wall}, "Missing water cavern cliff and exit atlas: " + exits},
        {{props, exits}, "Missing continuous cavern cliff and roof: " + wall},
    };
    for (const Case& c : cases) {
        maps_testing::TempResources res;
        for (const std::string& path : base) res.copy_baked(path);
        for (const std::string& path : c.baked) res.copy_baked(path);
        maps_testing::ScopedResourceDir use(res.path());
        engine::LogCapture log;
        EXPECT_FALSE(seeded_stage_map::build(2, 5)) << c.error;
        const std::vector<std::string> errors = log.texts(engine::LogLevel::Error);
        // Stops here on another count, as the next lines index both entries.
        ASSERT_EQ(errors.size(), 2U) << c.error;
        EXPECT_EQ(errors[0], c.error);
        EXPECT_EQ(errors[1], "Seeded area 3 generation failed for seed 5.");
    }
    maps_testing::TempResources blank;
    for (const std::string& path : base) blank.copy_baked(path);
    blank.copy_baked(exits);
    blank.copy_baked(wall);
    blank.put_picture(props, 64, 64);
    {
        // A prop atlas with one cell left clear.
        const auto atlas = engine::Image::create(64, 64, engine::Image::Format::RGBA8);
        atlas->fill({0.3F, 0.3F, 0.3F, 1.0F});
        // Clears the second 16-pixel square of the top row. Cells count from 0, so this is the
        // cell 1 named in the expected line.
        atlas->fill_rect({16, 0, 16, 16}, {0, 0, 0, 0});
        // Writes over the picture put there before; if saving failed, the generator would read
        // that one instead of the atlas with the clear cell.
        ASSERT_EQ(atlas->save_png(blank.path() + "/" + props), engine::Error::Ok);
    }
    maps_testing::ScopedResourceDir use(blank.path());
    engine::LogCapture log;
    EXPECT_FALSE(seeded_stage_map::build(2, 5));
    // The atlas exists and loads, so this line comes from looking into its cells and not from a
    // missing file.
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Empty water cavern atlas cell 1."));
}

}  // namespace
