// The fixed interior layouts: their containment and the wall runs along their outlines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Scripts/maps/castle/stage_interior_layout.h"

namespace {

namespace IL = stage_interior_layout;
using engine::Rect2;
using engine::Vector2;

// Meant for indices 9 to 20, where the castle's passages are listed; the entries before them are
// not passages. The index is not range-checked.
Vector2 passage_middle(int index) { return IL::castle_rectangles()[static_cast<size_t>(index)].get_center(); }

// Lower edges belong to a layout and upper edges do not. Cells are 128 px wide and centred on
// multiples of 128, so the corridor's last cell ends at 9.5 × 128 = 1216 and that x is already
// outside. A radius asks for that much free room around the point: the sewer corner case is 20 px
// from both edges and fails with 30.
TEST(InteriorLayoutTest, Containment) {
    const IL::Layout cells = IL::cells(0);
    const IL::Layout castle = IL::cells(1);
    const IL::Layout sewer = IL::cells(2);
    const struct {
        const char* name;
        const IL::Layout* layout;
        Vector2 point;
        float radius;
        bool inside;
    } cases[] = {
        {"cell plan centre", &cells, {0, 0}, 0, true},
        {"corridor end edge belongs to the next cell", &cells, {1216, 0}, 0, false},
        {"corridor end", &cells, {1215, 0}, 0, true},
        {"corridor with clearance", &cells, {0, 0}, 150, true},
        {"corridor too narrow for the clearance", &cells, {0, 0}, 200, false},
        {"between corridors", &cells, {0, 448}, 0, false},
        {"room of the cell plan", &cells, {-896, -896}, 300, true},
        {"castle passage", &castle, passage_middle(9), 0, true},
        {"castle passage too low for the clearance", &castle, passage_middle(9), 60, false},
        {"castle centre room", &castle, IL::castle_point({1005, 1070}), 100, true},
        {"castle between rooms", &castle, IL::castle_point({740, 750}), 0, false},
        {"sewer centre", &sewer, {0, 0}, 0, true},
        {"sewer lower edges inside", &sewer, {-1120, -1040}, 0, true},
        {"sewer upper edge outside", &sewer, {1120, 0}, 0, false},
        {"sewer corner with clearance", &sewer, {-1100, -1020}, 30, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IL::contains(*c.layout, c.point, c.radius), c.inside) << c.name;
}

struct ExpectedRun {
    Vector2 at;
    float length;
    bool vertical;
};

// Compares the runs as an unordered collection. The expected list is taken by value because each
// match is erased, so a run that turns up twice cannot match the same entry again; with equal
// sizes this makes the match one to one.
void expect_runs(const std::vector<IL::WallRun>& got, std::vector<ExpectedRun> want, float thickness,
                 const char* name) {
    ASSERT_EQ(got.size(), want.size()) << name;
    for (const IL::WallRun& run : got) {
        const auto match = std::find_if(want.begin(), want.end(), [&](const ExpectedRun& w) {
            return (w.at - run.at).length() < 1e-3F && std::abs(w.length - run.length) < 1e-3F &&
                   w.vertical == run.vertical;
        });
        ASSERT_NE(match, want.end()) << name << ": " << run.at.x << "," << run.at.y << " " << run.length;
        want.erase(match);
        // The wall's thickness goes across the run and its length along it, so the two swap places
        // between vertical and horizontal runs.
        const Vector2 collision = run.vertical ? Vector2{thickness, run.length} : Vector2{run.length, thickness};
        EXPECT_EQ(run.collision, collision) << name;
    }
}

TEST(InteriorLayoutTest, WallRunsOfSmallLayouts) {
    // A corridor one cell high running into a room of three by three cells, which covers x 448 to
    // 832 and y -192 to 192.
    IL::Cells corridor_and_room{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    for (int row = -1; row <= 1; ++row) {
        for (int column = 4; column <= 6; ++column) corridor_and_room.insert({column, row});
    }
    // A run is given by its midpoint on the outline, and straight neighbours merge: four cells
    // span -64 to 448, giving one run of 512 centred on 192. Where the corridor meets the room,
    // the wall at x 448 is split around the opening from -64 to 64. Rectangles that touch or
    // overlap get no wall between them. Cell layouts use a thickness of 24, rectangle layouts 16.
    const struct {
        const char* name;
        IL::Layout layout;
        std::vector<ExpectedRun> runs;
        float thickness;
    } cases[] = {
        {"one cell",
         IL::Cells{{0, 0}},
         {{{-64, 0}, 128, true}, {{64, 0}, 128, true}, {{0, -64}, 128, false}, {{0, 64}, 128, false}},
         24},
        {"row of four",
         IL::Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}},
         {{{-64, 0}, 128, true}, {{448, 0}, 128, true}, {{192, -64}, 512, false}, {{192, 64}, 512, false}},
         24},
        {"corridor into a room",
         corridor_and_room,
         {{{-64, 0}, 128, true},
          {{448, -128}, 128, true},
          {{448, 128}, 128, true},
          {{832, 0}, 384, true},
          {{192, -64}, 512, false},
          {{192, 64}, 512, false},
          {{640, -192}, 384, false},
          {{640, 192}, 384, false}},
         24},
        {"sewer room",
         IL::cells(2),
         {{{-1120, 0}, 2080, true}, {{1120, 0}, 2080, true}, {{0, -1040}, 2240, false}, {{0, 1040}, 2240, false}},
         16},
        {"two rectangles side by side",
         IL::Rectangles{{0, 0, 100, 100}, {100, 0, 100, 100}},
         {{{0, 50}, 100, true}, {{200, 50}, 100, true}, {{100, 0}, 200, false}, {{100, 100}, 200, false}},
         16},
        {"an L of overlapping rectangles",
         IL::Rectangles{{0, 0, 200, 100}, {0, 0, 100, 200}},
         {{{0, 100}, 200, true},
          {{200, 50}, 100, true},
          {{100, 150}, 100, true},
          {{100, 0}, 200, false},
          {{150, 100}, 100, false},
          {{50, 200}, 100, false}},
         16},
    };
    for (const auto& c : cases) expect_runs(IL::walls(c.layout), c.runs, c.thickness, c.name);
}

// Every run of the castle lies on the outline (inside on one side, outside on the other) and none closes a passage.
TEST(InteriorLayoutTest, CastleWallsFollowTheOutline) {
    const IL::Layout castle = IL::cells(1);
    const std::vector<IL::WallRun> runs = IL::walls(castle);
    ASSERT_FALSE(runs.empty());
    for (const IL::WallRun& run : runs) {
        EXPECT_EQ(run.collision, run.vertical ? Vector2(16, run.length) : Vector2(run.length, 16));
        // Samples the middle and two points near the ends, staying off the ends themselves, where
        // a corner would make the test of both sides ambiguous.
        for (const float along : {-0.45F, 0.0F, 0.45F}) {
            const Vector2 on =
                run.at + (run.vertical ? Vector2{0, along * run.length} : Vector2{along * run.length, 0});
            const Vector2 normal = run.vertical ? Vector2{1, 0} : Vector2{0, 1};
            // One pixel to either side must give different answers. Equal answers would mean a
            // wall inside the floor or one detached from it.
            EXPECT_NE(IL::contains(castle, on + normal), IL::contains(castle, on - normal))
                << run.at.x << "," << run.at.y << " " << along;
        }
    }
    const std::vector<Rect2> rectangles = IL::castle_rectangles();
    ASSERT_EQ(rectangles.size(), 21U);
    // The passages start at index 9: 9 to 14 run horizontally and 15 to 20 vertically. The test
    // relies on this order of the list.
    for (size_t i = 9; i < rectangles.size(); ++i) {
        const Rect2& passage = rectangles[i];
        const bool horizontal = i < 15;
        const Vector2 centre = passage.get_center();
        for (const float end :
             {horizontal ? passage.position.x : passage.position.y,
              horizontal ? passage.position.x + passage.size.x : passage.position.y + passage.size.y}) {
            for (const IL::WallRun& run : runs) {
                // Only a wall at right angles to the passage can close it: a vertical run for a
                // horizontal passage and the reverse.
                if (run.vertical != horizontal) continue;
                const float line = horizontal ? run.at.x : run.at.y;
                const float middle = horizontal ? centre.y : centre.x;
                const float run_middle = horizontal ? run.at.y : run.at.x;
                // A run closes the passage if it lies on the line of the passage's end and covers
                // its middle. Walls that stop beside the opening share that line but do not reach
                // the middle, so they are allowed.
                EXPECT_FALSE(std::abs(line - end) < 1e-2F && std::abs(middle - run_middle) < run.length / 2.0F)
                    << "passage " << i << " closed";
            }
        }
    }
}

TEST(InteriorLayoutTest, TreasurePointsAndPictureFrame) {
    const std::vector<Vector2> castle = IL::treasure_centers(1);
    ASSERT_EQ(castle.size(), 8U);
    const Vector2 middle = IL::castle_point({1005, 1040});
    // No treasure may lie in the castle's middle room; the tolerance of 1 px avoids relying on
    // exact float equality.
    EXPECT_TRUE(std::none_of(castle.begin(), castle.end(), [&](Vector2 p) { return (p - middle).length() < 1.0F; }));
    const IL::Layout layout = IL::cells(1);
    // Each treasure needs 100 px of floor around it, so moving a room or a point can break this
    // even while the point itself stays inside.
    for (const Vector2 p : castle) EXPECT_TRUE(IL::contains(layout, p, 100)) << p.x << "," << p.y;
    EXPECT_EQ(IL::treasure_centers(4), (std::vector<Vector2>{{-896, -896}, {896, 896}}));
    // Indices above 2 are accepted too: 3 gives the same points as 0, and 4 gives the two opposite
    // corners checked above.
    EXPECT_EQ(IL::treasure_centers(0), IL::treasure_centers(3));
    EXPECT_EQ(IL::treasure_centers(2), IL::SEWER_TREASURE());
    EXPECT_EQ(IL::SEWER_TREASURE().size(), 8U);
    EXPECT_EQ(IL::image_point({1000, 1000}), Vector2(0, 0));
    // Picture pixel (1000, 1000) is the world's origin, so the far corner at 0 gives the scale:
    // 1792 / 1000 = 1.792 world px per picture pixel.
    EXPECT_NEAR(IL::image_point({0, 0}).x, -1792.0F, 1e-3F);
    const std::vector<engine::Rect2i> foregrounds = IL::castle_foregrounds();
    ASSERT_EQ(foregrounds.size(), 21U);
    EXPECT_EQ(foregrounds.front(), engine::Rect2i(260, 550, 184, 115));
    // Checking an entry in the middle as well as the first and last fixes the order of the list,
    // not just its ends.
    EXPECT_EQ(foregrounds[12], engine::Rect2i(260, 1710, 409, 125));
    EXPECT_EQ(foregrounds.back(), engine::Rect2i(1196, 1630, 134, 100));
}

}  // namespace
