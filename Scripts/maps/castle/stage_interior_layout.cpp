/*
 * Builds the floor area of a walled map from constants and derives the wall runs along its
 * outline. For a zone, cells returns one of two shapes: a list of rectangles or a set of grid
 * cells. That shape is handed back to contains and walls, which branch on the kind it holds. Both
 * wall builders collect the open edges by boundary line, sort them and merge touching ones into
 * runs. Nothing is stored between calls apart from one constant table, so the functions may be
 * called in any order.
 */
#include "Scripts/maps/castle/stage_interior_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace stage_interior_layout {

using engine::Rect2;
using engine::Vector2;
using engine::Vector2i;

namespace {

constexpr float CELL_WALL = 24.0F;
constexpr float RECTANGLE_WALL = 16.0F;
// A rectangle stores its start and size, so its far edge is recomputed as a sum and can differ in
// the last bits from the near edge of the rectangle beside it. Edges this close count as one line;
// compared exactly, they could leave a sliver column and a false wall between them.
constexpr float EDGE_TOLERANCE = 1e-3F;

// The stage-local rectangle of a reference-picture rectangle.
Rect2 image_rect(Vector2 start, Vector2 end) {
    // A size takes only the scale, without the shift to the centre that image_point adds. Picture
    // x 330 to 615 becomes 285 * 1.792 = 510.72 wide, starting at 330 * 1.792 - 1792 = -1200.64.
    return {image_point(start), (end - start) * (CASTLE_IMAGE_SCALE * IMAGE_WORLD_SCALE)};
}

bool same_edge(float a, float b) { return std::abs(a - b) <= EDGE_TOLERANCE; }

// The half cell is added because cell 0 is centred on zero, and floor is needed because a plain
// cast rounds negative values towards zero. For example -65 gives floor(-1 / 128) = -1, where the
// cast alone would give 0.
int cell_of(float v) { return static_cast<int>(std::floor((v + CELL / 2.0F) / CELL)); }

bool inside(const Layout& layout, Vector2 p) {
    if (const auto* rectangles = std::get_if<Rectangles>(&layout)) {
        return std::any_of(rectangles->begin(), rectangles->end(), [p](const Rect2& r) { return r.has_point(p); });
    }
    return std::get<Cells>(layout).contains(Vector2i{cell_of(p.x), cell_of(p.y)});
}

WallRun run_of(Vector2 at, float length, bool vertical, float thickness) {
    return {at, length, vertical, vertical ? Vector2{thickness, length} : Vector2{length, thickness}};
}

// Walls on the same boundary line share a key whichever side they face: a cell plan never has both.
std::vector<WallRun> cell_walls(const Cells& layout) {
    // Boundaries are keyed in half cells as 2 * cell + step, which keeps them exact integers. The
    // right edge of column 9 has key 19, and 19 * 64 = 1216 is where that column ends.
    std::map<int, std::vector<int>> vertical;
    std::map<int, std::vector<int>> horizontal;
    for (const Vector2i cell : layout) {
        for (const int step : {-1, 1}) {
            if (!layout.contains({cell.x + step, cell.y})) vertical[2 * cell.x + step].push_back(cell.y);
            if (!layout.contains({cell.x, cell.y + step})) horizontal[2 * cell.y + step].push_back(cell.x);
        }
    }
    std::vector<WallRun> runs;
    const auto merge = [&runs](std::map<int, std::vector<int>>& lines, bool is_vertical) {
        for (auto& [key, positions] : lines) {
            // Vertical lines collect rows from several columns, so the positions must be sorted
            // before neighbours can be found by adding one.
            std::sort(positions.begin(), positions.end());
            for (size_t i = 0; i < positions.size();) {
                size_t j = i;
                while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1) ++j;
                const int a = positions[i];
                const int b = positions[j];
                const float line = static_cast<float>(key) * CELL / 2.0F;
                // The centre of cells a to b is the mean of their centres. Rows -1 to 1 give a
                // middle of 0 and a length of 3 * 128 = 384, which is the span from -192 to 192.
                const float middle = static_cast<float>(a + b) * CELL / 2.0F;
                runs.push_back(run_of(is_vertical ? Vector2{line, middle} : Vector2{middle, line},
                                      static_cast<float>(b - a + 1) * CELL, is_vertical, CELL_WALL));
                i = j + 1;
            }
        }
    };
    merge(vertical, true);
    merge(horizontal, false);
    return runs;
}

std::vector<float> distinct_edges(std::vector<float> edges) {
    std::sort(edges.begin(), edges.end());
    std::vector<float> kept;
    for (const float e : edges) {
        // The comparison is with the last kept edge, not the last one seen, so a chain of tiny
        // steps cannot swallow a real distance.
        if (kept.empty() || !same_edge(kept.back(), e)) kept.push_back(e);
    }
    return kept;
}

// Walls facing opposite ways on one line stay apart, so a thin gap between two rooms gives two runs.
std::vector<WallRun> rectangle_walls(const Rectangles& rectangles) {
    std::vector<float> xs;
    std::vector<float> ys;
    for (const Rect2& r : rectangles) {
        xs.insert(xs.end(), {r.position.x, r.position.x + r.size.x});
        ys.insert(ys.end(), {r.position.y, r.position.y + r.size.y});
    }
    xs = distinct_edges(std::move(xs));
    ys = distinct_edges(std::move(ys));
    // An empty list has no edges and would make the column and row counts below -1.
    if (xs.size() < 2 || ys.size() < 2) return {};
    const Layout layout = rectangles;
    const int columns = static_cast<int>(xs.size()) - 1;
    const int rows = static_cast<int>(ys.size()) - 1;
    std::vector<bool> filled(static_cast<size_t>(columns * rows));
    // Positions outside the grid count as empty, so the outermost filled cells get walls without a
    // special case.
    const auto at = [&](int i, int j) -> bool {
        return i >= 0 && j >= 0 && i < columns && j < rows && filled[static_cast<size_t>(j * columns + i)];
    };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // Testing the centre keeps the answer clear of rounding at the edges. No rectangle
            // edge crosses a grid cell, so one point decides for the whole cell.
            const Vector2 centre{(xs[i] + xs[i + 1]) / 2.0F, (ys[j] + ys[j + 1]) / 2.0F};
            filled[static_cast<size_t>(j * columns + i)] = inside(layout, centre);
        }
    }
    using Key = std::tuple<bool, float, int>;  // vertical, line, facing
    // Exact float keys work here because the line values are copied from xs and ys, where nearly
    // equal edges have already been reduced to one.
    std::map<Key, std::vector<std::pair<float, float>>> lines;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            if (!at(i, j)) continue;
            for (const int step : {-1, 1}) {
                if (!at(i + step, j)) lines[{true, step < 0 ? xs[i] : xs[i + 1], step}].emplace_back(ys[j], ys[j + 1]);
                if (!at(i, j + step)) lines[{false, step < 0 ? ys[j] : ys[j + 1], step}].emplace_back(xs[i], xs[i + 1]);
            }
        }
    }
    std::vector<WallRun> runs;
    for (auto& [key, spans] : lines) {
        const bool is_vertical = std::get<0>(key);
        const float line = std::get<1>(key);
        std::sort(spans.begin(), spans.end());
        const auto close = [&](float a, float b) {
            const float middle = (a + b) / 2.0F;
            runs.push_back(run_of(is_vertical ? Vector2{line, middle} : Vector2{middle, line}, b - a, is_vertical,
                                  RECTANGLE_WALL));
        };
        // A key exists only once a span has been added to it, so front is valid. Spans that meet
        // within the tolerance extend the run; a gap closes it and starts the next.
        float start = spans.front().first;
        float end = spans.front().second;
        for (size_t k = 1; k < spans.size(); ++k) {
            if (same_edge(spans[k].first, end)) {
                end = spans[k].second;
                continue;
            }
            close(start, end);
            start = spans[k].first;
            end = spans[k].second;
        }
        close(start, end);
    }
    return runs;
}

// Three horizontal corridors and two vertical ones, each three cells wide, plus two rooms of five
// by five cells at opposite corners. The set absorbs the cells where they cross.
Cells cell_plan() {
    Cells layout;
    for (const int centre : {-7, 0, 7}) {
        for (int row = centre - 1; row <= centre + 1; ++row) {
            for (int column = -9; column <= 9; ++column) layout.insert({column, row});
        }
    }
    for (const int centre : {-7, 7}) {
        for (int column = centre - 1; column <= centre + 1; ++column) {
            for (int row = -8; row <= 8; ++row) layout.insert({column, row});
        }
    }
    // The rooms are centred on cells (-7, -7) and (7, 7). In pixels that is 7 * 128 = 896, the
    // coordinate treasure_centers uses for this plan, so the two must change together.
    for (const int centre : {-7, 7}) {
        for (int row = centre - 2; row <= centre + 2; ++row) {
            for (int column = centre - 2; column <= centre + 2; ++column) layout.insert({column, row});
        }
    }
    return layout;
}

}  // namespace

const std::vector<Vector2>& SEWER_TREASURE() {
    static const std::vector<Vector2> points{{-760, -640}, {760, -640}, {-820, 60}, {820, 60},
                                             {-760, 720},  {760, 720},  {0, -780},  {0, 800}};
    return points;
}

Vector2 image_point(Vector2 picture_point) {
    return (picture_point * CASTLE_IMAGE_SCALE - Vector2{1024.0F, 1024.0F}) * IMAGE_WORLD_SCALE;
}

Vector2 castle_point(Vector2 picture_point) { return image_point(picture_point); }

Rectangles castle_rectangles() {
    using Span = std::pair<float, float>;
    Rectangles rectangles;
    for (const Span& y : {Span{320, 635}, Span{920, 1220}, Span{1505, 1790}}) {
        for (const Span& x : {Span{330, 615}, Span{870, 1145}, Span{1400, 1678}}) {
            rectangles.push_back(image_rect({x.first, y.first}, {x.second, y.second}));
        }
    }
    for (const float y : {430.0F, 1005.0F, 1590.0F}) {
        for (const Span& x : {Span{615, 870}, Span{1145, 1400}}) {
            rectangles.push_back(image_rect({x.first, y}, {x.second, y + 57.0F}));
        }
    }
    // These passages reach into the rooms at both ends: the span from 600 to 930 overlaps rooms
    // ending at 635 and starting at 920. The overlap leaves no wall across the doorway, as both
    // sides of that edge are filled.
    for (const Span& x : {Span{445, 510}, Span{965, 1035}, Span{1490, 1570}}) {
        for (const Span& y : {Span{600, 930}, Span{1180, 1515}}) {
            rectangles.push_back(image_rect({x.first, y.first}, {x.second, y.second}));
        }
    }
    return rectangles;
}

Rectangles sewer_rectangles() { return {SEWER_ROOM}; }

Layout cells(int zone) {
    if (zone == 1) return castle_rectangles();
    if (zone == 2) return sewer_rectangles();
    return cell_plan();
}

std::vector<Vector2> treasure_centers(int zone) {
    if (zone == 2) return SEWER_TREASURE();
    if (zone != 1) return {{-896.0F, -896.0F}, {896.0F, 896.0F}};
    std::vector<Vector2> points;
    for (const float y : {455.0F, 1040.0F, 1635.0F}) {
        for (const float x : {475.0F, 1005.0F, 1540.0F}) {
            // The middle room gets no treasure, which leaves eight points. The exact comparison
            // holds because both sides come from the same literals.
            if (x == 1005.0F && y == 1040.0F) continue;
            points.push_back(castle_point({x, y}));
        }
    }
    return points;
}

bool contains(const Layout& layout, Vector2 point, float radius) {
    // With a radius of 0 the four corners fall on the point itself, so this becomes a plain point
    // test.
    for (const Vector2 corner :
         {Vector2{-radius, -radius}, Vector2{radius, -radius}, Vector2{radius, radius}, Vector2{-radius, radius}}) {
        if (!inside(layout, point + corner)) return false;
    }
    return true;
}

std::vector<WallRun> walls(const Layout& layout) {
    if (const auto* rectangles = std::get_if<Rectangles>(&layout)) return rectangle_walls(*rectangles);
    return cell_walls(std::get<Cells>(layout));
}

std::vector<engine::Rect2i> castle_foregrounds() {
    using Span = std::pair<int, int>;
    std::vector<engine::Rect2i> strips;
    const auto add = [&strips](Span x, int y, int height) {
        strips.push_back({{x.first, y}, {x.second - x.first, height}});
    };
    for (const int y : {550, 1140}) {
        // The gaps between these strips, such as 444 to 511, match the vertical passages of
        // castle_rectangles, for example 445 to 510. The bottom row at 1710 has no passage below
        // it and so needs no such gaps.
        for (const Span& x :
             {Span{260, 444}, Span{511, 669}, Span{804, 964}, Span{1036, 1196}, Span{1330, 1489}, Span{1571, 1740}}) {
            add(x, y, 115);
        }
    }
    for (const Span& x : {Span{260, 669}, Span{804, 1196}, Span{1330, 1740}}) add(x, 1710, 125);
    for (const int y : {465, 1045, 1630}) {
        for (const Span& x : {Span{669, 804}, Span{1196, 1330}}) add(x, y, 100);
    }
    return strips;
}

}  // namespace stage_interior_layout
