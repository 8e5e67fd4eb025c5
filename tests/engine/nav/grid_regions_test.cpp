// Region labels are kept up to date cell change by cell change instead of being rebuilt; every answer must stay
// what a finder labelling the same grid from scratch gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "engine/nav/grid_path.h"

namespace engine {
namespace {

// A new finder with the same solid cells, whose labels are made whole at its first query.
GridPathFinder from_scratch(const GridPathFinder& finder) {
    // Takes over size and offset too, so that the two finders differ in nothing but their history.
    GridPathFinder fresh(finder.region(), finder.cell_size(), finder.offset());
    const Rect2i& region = finder.region();
    for (int32_t y = region.position.y; y < region.end().y; ++y) {
        for (int32_t x = region.position.x; x < region.end().x; ++x) {
            // All marks are made before the copy's first query, so it has no labels yet that a
            // change would have to update.
            if (finder.is_solid({x, y})) fresh.set_solid({x, y});
        }
    }
    return fresh;
}

// One call of set_solid; false frees the cell.
struct Change {
    Vector2i cell;
    bool solid;
};

struct FocusedCase {
    const char* name;
    // '#' solid, '.' free; a lowercase letter names a free cell, an uppercase one a solid cell by the same name.
    std::vector<std::string> rows;
    // Applied in this order after the first query, so later entries work on labels that earlier
    // ones have already changed.
    std::vector<Change> changes;
    // The named cells after the changes, by region: "ab|c" when a reaches b and neither reaches c.
    const char* regions;
};

TEST(GridRegions, FollowCutsAndJoins) {
    // Closing a cell splits a region only when its free neighbours have no other way to each
    // other. In "loop closed once" the bottom row still joins a and b, so they stay together;
    // closing (3, 3) as well parts them.
    const FocusedCase cases[] = {
        {"corridor cut", {"#########", "#a.....b#", "#########"}, {{{4, 1}, true}}, "a|b"},
        {"corridor cut and joined again", {"#########", "#a.....b#", "#########"},
         {{{4, 1}, true}, {{4, 1}, false}}, "ab"},
        {"two-wide corridor narrowed", {"a......b", "........"}, {{{3, 0}, true}}, "ab"},
        {"two-wide corridor closed", {"a......b", "........"}, {{{3, 0}, true}, {{3, 1}, true}}, "a|b"},
        {"loop closed once", {"#######", "#a...b#", "#.###.#", "#.....#", "#######"}, {{{3, 1}, true}}, "ab"},
        {"loop closed twice", {"#######", "#a...b#", "#.###.#", "#.....#", "#######"},
         {{{3, 1}, true}, {{3, 3}, true}}, "a|b"},
        {"corner cut off against the border", {"a....", ".....", ".....", "....b"},
         {{{1, 0}, true}, {{0, 1}, true}}, "a|b"},
        {"column cut off down to the border", {".....", ".....", "a..b.", "....."},
         {{{1, 0}, true}, {{1, 1}, true}, {{1, 2}, true}, {{1, 3}, true}}, "a|b"},
        {"cells touching at a corner only are apart", {"a.#", "...", "#.b"}, {{{1, 1}, true}}, "a|b"},
        {"a freed cell touching regions at corners joins none", {"a#b", "#C#"}, {{{1, 1}, false}}, "a|b|c"},
        {"a freed cell joins its sides", {"aCb"}, {{{1, 0}, false}}, "abc"},
        {"a cell freed alone", {"aBC"}, {{{2, 0}, false}}, "a|c"},
        {"a cell freed alone, then its neighbour", {"aBC"}, {{{2, 0}, false}, {{1, 0}, false}}, "abc"},
        {"cross cut into four arms",
         {"###a###", "###.###", "###.###", "b.....c", "###.###", "###.###", "###d###"},
         {{{3, 3}, true}},
         "a|b|c|d"},
        {"cross cut where two arms meet elsewhere",
         {"...a###", ".##.###", ".##.###", "b.....c", "###.###", "###.###", "###d###"},
         {{{3, 3}, true}},
         "ab|c|d"},
        {"room door closed", {"a......", ".##.##.", ".#b..#.", ".#...#.", ".#####."}, {{{3, 1}, true}}, "a|b"},
        {"room door closed and opened", {"a......", ".##.##.", ".#b..#.", ".#...#.", ".#####."},
         {{{3, 1}, true}, {{3, 1}, false}}, "ab"},
        {"room sealed from inside its wall",
         {"a......", ".##.##.", ".#b..#.", ".#...#.", ".#####."},
         {{{3, 2}, true}, {{2, 3}, true}, {{3, 3}, true}, {{4, 3}, true}, {{4, 2}, true}},
         "a|b"},
        {"a named cell closed leaves no region", {"a.b"}, {{{1, 0}, true}, {{2, 0}, true}}, "a|b"},
    };
    for (const FocusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridPathFinder finder({0, 0, static_cast<int32_t>(c.rows[0].size()), static_cast<int32_t>(c.rows.size())},
                              {16, 16}, {});
        // One place for each letter; (-1, -1) stands for a letter that is not in the picture.
        std::vector<Vector2i> named(26, Vector2i{-1, -1});
        for (int32_t y = 0; y < static_cast<int32_t>(c.rows.size()); ++y) {
            for (int32_t x = 0; x < static_cast<int32_t>(c.rows[y].size()); ++x) {
                const char mark = c.rows[y][x];
                // An uppercase cell starts solid but keeps its name, so a change can free it and
                // the queries can then ask about it.
                if (mark == '#' || (mark >= 'A' && mark <= 'Z')) finder.set_solid({x, y});
                if (mark >= 'a' && mark <= 'z') named[mark - 'a'] = {x, y};
                if (mark >= 'A' && mark <= 'Z') named[mark - 'A'] = {x, y};
            }
        }
        // The first query labels the grid; the changes after it must keep the labels true.
        finder.id_path({0, 0}, {0, 0});
        for (const Change& change : c.changes) finder.set_solid(change.cell, change.solid);

        // "ab|c" gives a and b region 0 and c region 1. Letters left out keep -1 and are skipped
        // below.
        std::vector<int> region_of(26, -1);
        int region = 0;
        for (const char* at = c.regions; *at != '\0'; ++at) {
            if (*at == '|') {
                ++region;
            } else {
                region_of[*at - 'a'] = region;
            }
        }
        // Made after the last change, so it labels the final grid in one go.
        GridPathFinder fresh = from_scratch(finder);
        for (int from = 0; from < 26; ++from) {
            for (int to = 0; to < 26; ++to) {
                if (region_of[from] < 0 || region_of[to] < 0) continue;
                SCOPED_TRACE(testing::Message() << char('a' + from) << " to " << char('a' + to));
                // A letter may name a cell that the changes have closed. It then has no path even
                // to itself, although it shares a region number with itself.
                const bool solid_end = finder.is_solid(named[from]) || finder.is_solid(named[to]);
                const std::vector<Vector2i> path = finder.id_path(named[from], named[to]);
                EXPECT_EQ(!path.empty(), region_of[from] == region_of[to] && !solid_end);
                // The whole path must match, so a label that changes the choice among equal paths
                // fails here even when the cell can be reached.
                EXPECT_EQ(path, fresh.id_path(named[from], named[to]));
            }
        }
    }
}

// How a batch of changes is drawn. Every kind ends up as single cells applied one per step, with
// queries after each.
enum class Changes {
    scattered,  // single cells anywhere, drifting to 40 % solid
    walls,      // straight runs of cells closed (60 %) or opened one by one, as walls and gates
    props,      // blocks of 3 × 2 cells placed (60 %) or taken away one cell at a time
};

struct SequenceCase {
    const char* name;
    int64_t seed;
    int32_t width;
    int32_t height;
    Changes changes;
    // Counts turns of the loop, and drawing a batch takes a turn of its own. For scattered cells
    // every second turn changes one, so 1500 steps make 750 changes.
    int steps;
};

// Follows long random sequences on one finder that lives through a whole case, and compares it
// after each change with a finder built from the current grid.
TEST(GridRegions, MatchLabellingFromScratchOverChangeSequences) {
    const SequenceCase cases[] = {
        {"scattered, small", 1, 9, 7, Changes::scattered, 1500},
        {"scattered, wide", 2, 40, 12, Changes::scattered, 1500},
        {"scattered, one row", 3, 30, 1, Changes::scattered, 400},
        {"walls", 4, 32, 24, Changes::walls, 1200},
        {"walls, narrow", 5, 6, 40, Changes::walls, 1200},
        {"props", 6, 30, 30, Changes::props, 1500},
        {"props, tight", 7, 11, 9, Changes::props, 1500},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded per case, so a failing step number can be reached again by running the same case.
        Rng rng(c.seed);
        // Both ends of the range count, hence size - 1.
        const auto pick = [&rng](int32_t size) { return static_cast<int32_t>(rng.randi_range(0, size - 1)); };
        GridPathFinder finder({0, 0, c.width, c.height}, {16, 16}, {});
        std::vector<Change> pending;
        for (int step = 0; step < c.steps; ++step) {
            if (pending.empty()) {
                const Vector2i corner{pick(c.width), pick(c.height)};
                // Drawn once for the batch, so a wall or a prop is closed or opened as a whole: 0
                // to 39 of 100 means solid for scattered cells, 0 to 59 for the others.
                const bool solid = rng.randi_range(0, 99) < (c.changes == Changes::scattered ? 40 : 60);
                switch (c.changes) {
                case Changes::scattered:
                    pending.push_back({corner, solid});
                    break;
                case Changes::walls: {
                    const bool across = rng.randi_range(0, 1) == 0;
                    // May reach past the edge, since the run starts at a random cell; the part
                    // outside is cut off below.
                    const int32_t length = static_cast<int32_t>(rng.randi_range(1, across ? c.width : c.height));
                    for (int32_t i = 0; i < length; ++i) {
                        pending.push_back({corner + (across ? Vector2i{i, 0} : Vector2i{0, i}), solid});
                    }
                    break;
                }
                case Changes::props:
                    for (int32_t y = 0; y < 2; ++y) {
                        for (int32_t x = 0; x < 3; ++x) pending.push_back({corner + Vector2i{x, y}, solid});
                    }
                    break;
                }
                // A mark outside the region would log an error and change nothing. At width 32, a
                // run of 5 from x = 30 keeps 2 cells. The corner is inside, so at least one change
                // remains.
                std::erase_if(pending, [&](const Change& change) { return !finder.is_in_bounds(change.cell); });
                // Changes are taken from the back, so turning the list round applies them in the
                // order they were drawn and a wall grows from its corner.
                std::reverse(pending.begin(), pending.end());
                continue;
            }
            const Change change = pending.back();
            pending.pop_back();
            finder.set_solid(change.cell, change.solid);

            // Ends beside the changed cell, where a cut or a join shows, and one pair anywhere.
            std::vector<Vector2i> ends;
            for (const Vector2i side : {Vector2i{1, 0}, Vector2i{-1, 0}, Vector2i{0, 1}, Vector2i{0, -1}}) {
                // At the border some sides are missing. Together with the two random cells that
                // makes at most 6 ends, or 15 pairs per step.
                if (finder.is_in_bounds(change.cell + side)) ends.push_back(change.cell + side);
            }
            ends.push_back({pick(c.width), pick(c.height)});
            ends.push_back({pick(c.width), pick(c.height)});
            // Built anew at every step, after the change, so it never has to update a label
            // itself.
            GridPathFinder fresh = from_scratch(finder);
            for (size_t from = 0; from < ends.size(); ++from) {
                // Starts at from + 1 so that each pair is asked once, in one direction.
                for (size_t to = from + 1; to < ends.size(); ++to) {
                    SCOPED_TRACE(testing::Message() << "step " << step << ": (" << ends[from].x << ", "
                                                    << ends[from].y << ") to (" << ends[to].x << ", " << ends[to].y
                                                    << ")");
                    // Stops the test at the first difference, because wrong labels would carry on
                    // into the later steps and bury the one that broke them.
                    ASSERT_EQ(finder.id_path(ends[from], ends[to]), fresh.id_path(ends[from], ends[to]));
                }
            }
        }
    }
}

}  // namespace
}  // namespace engine
