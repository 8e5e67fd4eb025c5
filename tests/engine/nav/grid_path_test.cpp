/*
 * Checks the path finder on drawn grids, random grids and regions at the limits of their size and
 * position. Drawn grids carry known path lengths, random ones are measured against a plain
 * breadth-first search, and expect_walkable confirms that a path is a real walk. A path lists its
 * cells with both ends included, so n steps make n + 1 cells and an empty path means there is no
 * way. Captured logs separate misuse from ordinary answers: an unusable region or a mark outside
 * the region logs an error, a query without an answer logs nothing.
 */
#include "engine/nav/grid_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// '#' solid, 'S' start, 'E' end, 'X' both; the picture's top left cell is (0, 0).
struct Picture {
    GridPathFinder finder;
    Vector2i start;
    Vector2i end;
};

// The first row sets the width, so there must be at least one row and none may be longer than the
// first. Without marks, start and end stay at (0, 0).
Picture draw(const std::vector<std::string>& rows) {
    Picture picture{GridPathFinder({0, 0, static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size())},
                                   {16, 16}, {}),
                    {}, {}};
    for (int32_t y = 0; y < static_cast<int32_t>(rows.size()); ++y) {
        for (int32_t x = 0; x < static_cast<int32_t>(rows[y].size()); ++x) {
            const char c = rows[y][x];
            if (c == '#') picture.finder.set_solid({x, y});
            if (c == 'S' || c == 'X') picture.start = {x, y};
            if (c == 'E' || c == 'X') picture.end = {x, y};
        }
    }
    return picture;
}

// Ends as asked, every cell free and in bounds, every step to a side neighbour.
void expect_walkable(const GridPathFinder& finder, const std::vector<Vector2i>& path, Vector2i from, Vector2i to) {
    // Leaves this helper before front() is called on an empty vector; the calling test itself goes
    // on.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), from);
    EXPECT_EQ(path.back(), to);
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_TRUE(finder.is_in_bounds(path[i])) << i;
        EXPECT_FALSE(finder.is_solid(path[i])) << i;
        if (i > 0) {
            // Exactly one step along one axis. A diagonal step would give 2 and a repeated cell 0.
            EXPECT_EQ(std::abs(path[i].x - path[i - 1].x) + std::abs(path[i].y - path[i - 1].y), 1) << i;
        }
    }
}

// The lengths follow from the pictures. In "wall with a gap" the way goes from (0, 0) to the gap
// at (3, 4) in 7 steps and on to (6, 2) in 5, so 12 steps and 13 cells.
TEST(GridPathFinder, FindsShortestPathsAroundWalls) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        size_t cells;  // 0: unreachable
    };
    const Case cases[] = {
        {"same cell", {"..X.."}, 1},
        {"neighbours", {"SE"}, 2},
        {"open row", {"S...E"}, 5},
        {"wall with a gap", {"S..#...", "...#...", "...#..E", "...#...", "......."}, 13},
        {"U-shaped trap", {".........", ".#..S..#.", ".#.....#.", ".#######.", "....E...."}, 14},
        {"serpentine", {"S....", "####.", ".....", ".####", "....E"}, 17},
        {"wall across the region", {"S..#...", "...#.E.", "...#..."}, 0},
        {"walled-in end", {"S.....", "...###", "...#E#", "...###"}, 0},
        {"walled-in start", {".#....", "#S#...", ".#...E"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a logged line counts against the case that caused it.
        // Unreachable ends must stay silent too.
        LogCapture log;
        Picture picture = draw(c.rows);
        const std::vector<Vector2i> path = picture.finder.id_path(picture.start, picture.end);
        ASSERT_EQ(path.size(), c.cells);
        if (c.cells > 0) expect_walkable(picture.finder, path, picture.start, picture.end);
        EXPECT_TRUE(log.lines().empty());
    }
}

// Moves from `from` to `to` by breadth-first search over a grid whose region starts at (0, 0); -1 when unreachable.
int breadth_first_steps(const GridPathFinder& finder, Vector2i from, Vector2i to) {
    // Cells are stored row by row at y * width + x, which works because the region starts at (0,
    // 0). With width 40, cell (3, 2) is entry 83.
    const int32_t width = finder.region().size.x;
    std::vector<int> steps(static_cast<size_t>(width * finder.region().size.y), -1);
    // Comes before the search because a solid start would otherwise count as reached with 0 steps,
    // while the finder gives an empty path for it.
    if (finder.is_solid(from) || finder.is_solid(to)) return -1;
    std::deque<Vector2i> queue{from};
    steps[from.y * width + from.x] = 0;
    while (!queue.empty()) {
        const Vector2i at = queue.front();
        queue.pop_front();
        for (const Vector2i side : {Vector2i{1, 0}, Vector2i{-1, 0}, Vector2i{0, 1}, Vector2i{0, -1}}) {
            const Vector2i next = at + side;
            if (!finder.is_in_bounds(next) || finder.is_solid(next)) continue;
            // A count of 0 or more doubles as the visited mark. The queue hands out cells in order
            // of distance, so the first count a cell gets is its shortest.
            if (steps[next.y * width + next.x] >= 0) continue;
            steps[next.y * width + next.x] = steps[at.y * width + at.x] + 1;
            queue.push_back(next);
        }
    }
    return steps[to.y * width + to.x];
}

// Compares lengths and not cells, because equal shortest paths may differ between the two
// searches.
TEST(GridPathFinder, MatchesBreadthFirstDistancesOnScatteredGrids) {
    constexpr int32_t width = 40;
    constexpr int32_t height = 30;
    // The standard fixes the numbers mt19937 gives for a seed but not those of its distributions,
    // so plain remainders keep the grids the same with every library.
    std::mt19937 draws(7);
    for (int grid = 0; grid < 20; ++grid) {
        GridPathFinder finder({0, 0, width, height}, {16, 16}, {});
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                // About 30 percent of the cells are solid. Query ends are drawn without looking at
                // them, so some land on solid cells, where both sides must answer that there is no
                // way.
                if (draws() % 100 < 30) finder.set_solid({x, y});
            }
        }
        for (int query = 0; query < 20; ++query) {
            const Vector2i from{static_cast<int32_t>(draws() % width), static_cast<int32_t>(draws() % height)};
            const Vector2i to{static_cast<int32_t>(draws() % width), static_cast<int32_t>(draws() % height)};
            SCOPED_TRACE(testing::Message() << "grid " << grid << " (" << from.x << ", " << from.y << ") to ("
                                            << to.x << ", " << to.y << ")");
            const int expected = breadth_first_steps(finder, from, to);
            const std::vector<Vector2i> path = finder.id_path(from, to);
            // The size is made an int before 1 is taken off, so an empty path gives -1, the very
            // value the search returns for unreachable.
            ASSERT_EQ(static_cast<int>(path.size()) - 1, expected);
            if (expected >= 0) expect_walkable(finder, path, from, to);
        }
    }
}

TEST(GridPathFinder, UnusableEndsGiveEmptyPaths) {
    // Covers the cells -2 to 2 on both axes, so -3 and 3 are the first ones outside.
    GridPathFinder finder({-2, -2, 5, 5}, {16, 16}, {});
    finder.set_solid({0, 0});
    struct Case {
        Vector2i from;
        Vector2i to;
    };
    // The far cells test the bounds check against overflow: measured from the corner at -2,
    // INT32_MAX would become INT32_MAX + 2, which does not fit in 32 bits.
    const Case cases[] = {
        {{0, 0}, {2, 2}},          // solid start
        {{2, 2}, {0, 0}},          // solid end
        {{0, 0}, {0, 0}},          // solid, both ends
        {{-3, 0}, {2, 2}},         // start beyond each edge
        {{0, -3}, {2, 2}},
        {{3, 0}, {2, 2}},
        {{0, 3}, {2, 2}},
        {{2, 2}, {3, 0}},          // end beyond an edge
        {{3, 3}, {3, 3}},          // out, both ends
        {{INT32_MIN, 0}, {2, 2}},  // far out
        {{2, 2}, {INT32_MAX, INT32_MAX}},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", "
                                        << c.to.y << ")");
        EXPECT_TRUE(finder.id_path(c.from, c.to).empty());
        EXPECT_TRUE(finder.point_path(c.from, c.to).empty());
    }
    // A query with a bad end is an ordinary question with an empty answer, not an error.
    EXPECT_TRUE(log.lines().empty());
    // The finder still answers after the refused queries: 4 steps across and 4 down make 9 cells,
    // and going round the solid middle costs nothing extra.
    EXPECT_EQ(finder.id_path({-2, -2}, {2, 2}).size(), 9u);
}

TEST(GridPathFinder, GameRegionBoundsAndCornerToCorner) {
    const Vector2 origin{1000, -500};
    // The side is 2 × 192 + 1 = 385, for the cells -192 to 192 with 0 in the middle.
    GridPathFinder finder({-192, -192, 385, 385}, {16, 16}, origin);
    struct Case {
        Vector2i cell;
        bool inside;
    };
    const Case cases[] = {
        {{-192, -192}, true}, {{192, 192}, true},  {{0, 0}, true},       {{193, 0}, false},
        {{0, -193}, false},   {{-193, 192}, false}, {{192, 193}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.cell.x << ", " << c.cell.y << ")");
        EXPECT_EQ(finder.is_in_bounds(c.cell), c.inside);
        EXPECT_FALSE(finder.is_solid(c.cell));
    }

    const std::vector<Vector2> points = finder.point_path({-192, -192}, {192, 192});
    // 384 steps across and 384 down, plus the starting cell.
    ASSERT_EQ(points.size(), 769u);
    // A point is the offset plus the cell times its size, with no half cell added: -192 × 16 =
    // -3072. These whole numbers are exact as floats, so the points can be compared for equality.
    EXPECT_EQ(points.front(), origin + Vector2(-3072, -3072));
    EXPECT_EQ(points.back(), origin + Vector2(3072, 3072));
}

TEST(GridPathFinder, SolidMarksStayInsideTheRegion) {
    GridPathFinder finder({-192, -192, 385, 385}, {16, 16}, {});
    finder.set_solid({192, -192});
    EXPECT_TRUE(finder.is_solid({192, -192}));
    finder.set_solid({192, -192}, false);
    EXPECT_FALSE(finder.is_solid({192, -192}));

    LogCapture log;
    // One past the right edge. In an array stored row by row, an unchecked (193, 0) would land on
    // (-192, 1), the first cell of the next row.
    finder.set_solid({193, 0});
    EXPECT_TRUE(log.contains(LogLevel::Error, "(193, 0)"));
    EXPECT_FALSE(finder.is_solid({193, 0}));
}

TEST(GridPathFinder, RegionsAtTheLimitsWork) {
    // The last region ends at x = INT32_MAX, the largest end that 32 bits can hold; its last
    // column is INT32_MAX - 1.
    const Rect2i cases[] = {
        {0, 0, 1, 1},
        {0, 0, GridPathFinder::max_side, 2},
        {-7, 0, 1, GridPathFinder::max_side},
        {INT32_MAX - 5, INT32_MIN, 5, 3},
    };
    for (const Rect2i& region : cases) {
        SCOPED_TRACE(testing::Message() << region.position.x << ", " << region.position.y << " size "
                                        << region.size.x << ", " << region.size.y);
        LogCapture log;
        GridPathFinder finder(region, {16, 16}, {});
        // The end lies one past the last cell on both axes, so it is outside the region itself, as
        // checked below.
        const Vector2i last = region.end() - Vector2i(1, 1);
        const std::vector<Vector2i> path = finder.id_path(region.position, last);
        // Corner to corner on an open grid takes width - 1 plus height - 1 steps, and one more
        // cell for the start: 5 by 3 gives 7.
        ASSERT_EQ(path.size(), static_cast<size_t>(region.size.x + region.size.y - 1));
        expect_walkable(finder, path, region.position, last);
        EXPECT_FALSE(finder.is_in_bounds(region.end()));
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(GridPathFinder, UnusableRegionsLogAndHaveNoCells) {
    // Empty and negative sizes, sides one over the limit, and ends past 32 bits: INT32_MAX - 2 + 5
    // overflows, and so does INT32_MAX + 1.
    const Rect2i cases[] = {
        {0, 0, 0, 5},
        {0, 0, 5, -1},
        {0, 0, GridPathFinder::max_side + 1, 1},
        {0, 0, 1, GridPathFinder::max_side + 1},
        {INT32_MAX - 2, 0, 5, 5},
        {0, INT32_MAX, 1, 1},
    };
    for (const Rect2i& region : cases) {
        SCOPED_TRACE(testing::Message() << region.position.x << ", " << region.position.y << " size "
                                        << region.size.x << ", " << region.size.y);
        LogCapture log;
        // The constructor reports the region and still leaves an object that can be used. It has
        // no cells, so queries come back empty and marks have no effect.
        GridPathFinder finder(region, {16, 16}, {});
        EXPECT_TRUE(log.contains(LogLevel::Error, "unusable"));
        EXPECT_FALSE(finder.is_in_bounds(region.position));
        EXPECT_TRUE(finder.id_path(region.position, region.position).empty());
        finder.set_solid(region.position);
        EXPECT_FALSE(finder.is_solid(region.position));
    }
}

TEST(GridPathFinder, SameQueryGivesTheSamePath) {
    const std::vector<std::string> rows = {
        "S...........",
        "....#...#...",
        "..#....#.#..",
        "......#.#...",
        "...#.......E",
    };
    Picture picture = draw(rows);
    const std::vector<Vector2i> first = picture.finder.id_path(picture.start, picture.end);
    // 11 steps across and 4 down plus the start, so the solid cells force no detour but leave
    // several equal paths to choose from.
    ASSERT_EQ(first.size(), 16u);

    // The results of these queries do not matter. They leave the finder with other searches behind
    // it, and none of that may sway the next answer.
    picture.finder.id_path(picture.end, picture.start);
    EXPECT_TRUE(picture.finder.id_path({0, 4}, {8, 2}).empty());  // walled in: floods the whole grid
    picture.finder.point_path({11, 0}, {0, 4});
    EXPECT_EQ(picture.finder.id_path(picture.start, picture.end), first);
    // A finder without any earlier queries must choose the same cells, not just as many.
    EXPECT_EQ(draw(rows).finder.id_path(picture.start, picture.end), first);
}

TEST(GridPathFinder, PointPathMapsCellsThroughSizeAndOffset) {
    // Width and height differ so that swapped axes would show.
    const Vector2 cell_size{16, 8};
    const Vector2 offset{100, -50};
    GridPathFinder finder({-2, -1, 5, 3}, cell_size, offset);
    finder.set_solid({0, 0});
    const std::vector<Vector2i> cells = finder.id_path({-2, 0}, {2, 0});
    const std::vector<Vector2> points = finder.point_path({-2, 0}, {2, 0});
    // The straight row has 5 cells; the solid one at (0, 0) forces a step aside and a step back,
    // which makes 7.
    ASSERT_EQ(cells.size(), 7u);
    ASSERT_EQ(points.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        // Both calls must choose the same way round for this to hold. For the first cell, (-2, 0),
        // the point is (100 - 32, -50) = (68, -50).
        EXPECT_EQ(points[i], Vector2(100 + 16 * cells[i].x, -50 + 8 * cells[i].y)) << i;
    }
    EXPECT_EQ(points.front(), Vector2(68, -50));
    EXPECT_EQ(points.back(), Vector2(132, -50));
    EXPECT_EQ(finder.point_path({1, 1}, {1, 1}), std::vector<Vector2>{Vector2(116, -42)});
}

TEST(GridPathFinder, SeesCellsChangedBetweenQueries) {
    Picture picture = draw({"S..#...", "...#...", "...#..E", "...#...", "......."});
    // Asked before any change, so anything the finder keeps from this query would show up as a
    // wrong answer further down.
    ASSERT_EQ(picture.finder.id_path(picture.start, picture.end).size(), 13u);

    // Closes the only gap in the wall at column 3.
    picture.finder.set_solid({3, 4});
    EXPECT_TRUE(picture.finder.id_path(picture.start, picture.end).empty());

    picture.finder.set_solid({3, 1}, false);
    const std::vector<Vector2i> path = picture.finder.id_path(picture.start, picture.end);
    ASSERT_EQ(path.size(), 9u);
    expect_walkable(picture.finder, path, picture.start, picture.end);
    // The new gap lies 3 across and 1 down from the start, so any shortest path through it has it
    // at index 4.
    EXPECT_EQ(path[4], Vector2i(3, 1));
}

// Unreachable ends are answered from region labels, which must follow every change: walls closing dead ends,
// cutting a region in two, gaps joining regions, cells freed alone.
TEST(GridPathFinder, ReachabilityFollowsCellsChangedBetweenQueries) {
    constexpr int32_t width = 24;
    constexpr int32_t height = 16;
    std::mt19937 draws(11);
    // Starts open and is never rebuilt, so what the finder keeps has to last through all changes.
    // The 1500 changes on 384 cells set each cell about four times on average, and many set a cell
    // to what it already is.
    GridPathFinder finder({0, 0, width, height}, {16, 16}, {});
    for (int change = 0; change < 1500; ++change) {
        const Vector2i cell{static_cast<int32_t>(draws() % width), static_cast<int32_t>(draws() % height)};
        // Drifts towards 40 % solid, where regions split and join all the time.
        finder.set_solid(cell, draws() % 100 < 40);
        const Vector2i from{static_cast<int32_t>(draws() % width), static_cast<int32_t>(draws() % height)};
        const Vector2i to{static_cast<int32_t>(draws() % width), static_cast<int32_t>(draws() % height)};
        SCOPED_TRACE(testing::Message() << "change " << change);
        // Searches the cells as they are now and keeps nothing between calls, so it cannot share a
        // stale label with the finder.
        const int expected = breadth_first_steps(finder, from, to);
        ASSERT_EQ(static_cast<int>(finder.id_path(from, to).size()) - 1, expected);
    }
}

}  // namespace
}  // namespace engine
