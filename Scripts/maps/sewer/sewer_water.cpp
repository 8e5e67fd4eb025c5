// Where a sewer's water is and how it moves, pixel by pixel: the motion mask (water, floating junk, the goo poured
// from the drains), the flow direction of each water cell, and the 8-pixel ground a hero can reach on foot.

#include <algorithm>
#include <cmath>

#include "Scripts/maps/sewer/sewer_layout.h"

namespace maps {

using engine::Image;
using engine::Rect2i;
using engine::Rgba8;
using engine::Vector2i;

namespace {

// A stream from (sx, sy), widening and fading, that marks only water and ends where it leaves the water again.
void pour_goo(Image& mask, int sx, int sy) {
    auto rows = mask.pixel_rows();
    const int w = mask.width();
    // A source may start above the water, so dry rows are passed over until the first wet one;
    // after that a dry probe ends the stream.
    bool reached = false;
    for (int t = 0; t < SewerLayout::GOO_LENGTH; ++t) {
        const int y = sy + t;
        if (y >= mask.height()) return;
        // Rows above the picture still use up t, so a stream entering from there has the right
        // width and fade.
        if (y < 0) continue;
        // The centre sways up to 3 pixels either way, with a phase taken from sx so that streams
        // at different places do not sway in step.
        const double m = sx + 3.0 * std::sin(0.07 * t + sx);
        const int probe = std::clamp(static_cast<int>(std::round(m)), 0, w - 1);
        const bool wet = rows[y][static_cast<size_t>(probe)].r > 127;
        if (reached && !wet) return;
        reached = reached || wet;
        // Half the width in pixels: 6 at the source, 15 at t = 50.
        const double h = 6.0 + 0.18 * t;
        // Strength falls from 1 at t = 0 to about 0.38 at t = 60 and 0 at t = 120. Past 120 the
        // base turns negative and pow gives NaN, so GOO_LENGTH has to stay within that range.
        const double f = std::pow(1.0 - t / 120.0, 1.4);
        const int x0 = std::max(0, static_cast<int>(std::floor(m - h)));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(m + h)));
        for (int x = x0; x <= x1; ++x) {
            Rgba8& p = rows[y][static_cast<size_t>(x)];
            const double s = std::abs(x - m) / h;
            const double amount = (1.0 - s * s) * f;
            // Dry pixels inside the widened row stay unmarked. Where streams overlap, the stronger
            // one keeps the pixel, so blue and alpha come from the same stream.
            if (p.r <= 127 || s >= 1.0 || amount <= p.b / 255.0) continue;
            p.b = static_cast<uint8_t>(std::lround(amount * 255.0));
            // Alpha holds the distance from the source, not opacity: t = 60 gives 128, with blue
            // at 97 in the very centre.
            p.a = static_cast<uint8_t>(std::lround(t / 120.0 * 255.0));
        }
    }
}

}  // namespace

// Red marks water, green floating junk, blue the strength of the goo and alpha its distance from
// the source. The later passes test red, so the ground and water must be laid first, then the
// bridges cut out, then junk and goo added.
ImagePtr SewerLayout::draw_motion_mask(const SewerGridLayout& layout, Vector2i canvas, Vector2i offset) const {
    const std::array<ImagePtr, 16>& masks = tile_water_masks();
    // The top four rows of cells, and everything above them, hold no water; the flow and traversal
    // grids start at row 4 too.
    const int foot = offset.y + 4 * DISPLAY_TILE;
    const Rect2i map{offset, FIELD * DISPLAY_TILE};
    const int left = std::clamp(map.position.x, 0, canvas.x);
    // Clamping to left keeps the span from going negative when the map lies wholly off the canvas;
    // such rows become plain water below the foot.
    const int right = std::clamp(map.end().x, left, canvas.x);
    PictureRows out(canvas);
    const std::vector<Rgba8> clear(static_cast<size_t>(canvas.x), Rgba8{0, 0, 0, 0});
    const std::vector<Rgba8> water(static_cast<size_t>(canvas.x), Rgba8{255, 0, 0, 0});
    std::array<const Image*, FIELD.x> tiles{};
    int tile_row = -1;
    for (int y = 0; y < canvas.y; ++y) {
        if (y < foot) {
            out.append(clear.data(), clear.size());
            continue;
        }
        if (y < map.position.y || y >= map.end().y || left == right) {
            out.append(water.data(), water.size());
            continue;
        }
        const int my = y - map.position.y;
        // The tile pictures change only once per row of cells, so they are looked up then and
        // reused for the pixel rows below. Starting at -1 forces the first lookup.
        if (my / DISPLAY_TILE != tile_row) {
            tile_row = my / DISPLAY_TILE;
            for (int x = 0; x < FIELD.x; ++x) {
                tiles[static_cast<size_t>(x)] = masks[static_cast<size_t>(atlas_mask(mask(layout.land, {x, tile_row})))].get();
            }
        }
        out.append(water.data(), static_cast<size_t>(left));
        for (int x = left; x < right;) {
            const int mx = x - map.position.x;
            // A run stops at the tile's edge or the map's visible edge. With the map starting at x
            // = -10, the first run begins at tile column 10 and is DISPLAY_TILE - 10 long.
            const int run = std::min(DISPLAY_TILE - mx % DISPLAY_TILE, right - x);
            const Rgba8* from = tiles[static_cast<size_t>(mx / DISPLAY_TILE)]->pixel_rows()[my % DISPLAY_TILE].data();
            out.append(from + mx % DISPLAY_TILE, static_cast<size_t>(run));
            x += run;
        }
        out.append(water.data(), static_cast<size_t>(canvas.x - right));
    }
    ImagePtr image = out.finish();
    Image& target = *image;
    // Clearing red under the bridges also keeps junk and goo off them, and a stream that has
    // already reached water ends when its centre meets one.
    for (const SewerBridge& bridge : layout.bridges) {
        Rect2i rect = bridge_rect(bridge);
        rect.position += offset;
        target.fill_rect(rect, {0, 0, 0, 0});
    }
    auto rows = target.pixel_rows();
    for (const SewerFloating& entry : layout.floating) {
        if (!entry.junk) continue;
        const ImagePtr piece = floating_piece(entry);
        // The piece is centred on the cell's corner plus its own offset, so it may hang over the
        // canvas edge; hence the bounds test below.
        const Vector2i at = offset + entry.cell * DISPLAY_TILE + entry.offset - halved(piece->size());
        const auto piece_rows = std::as_const(*piece).pixel_rows();
        for (int y = 0; y < piece->height(); ++y) {
            for (int x = 0; x < piece->width(); ++x) {
                const int mx = at.x + x;
                const int my = at.y + y;
                if (mx < 0 || my < 0 || mx >= target.width() || my >= target.height()) continue;
                // Faint edge pixels, with alpha up to 63, do not count as part of the piece.
                if (piece_rows[y][static_cast<size_t>(x)].a <= 63) continue;
                Rgba8& p = rows[my][static_cast<size_t>(mx)];
                // Red stays set, so a junk pixel is still water and goo can run over it.
                if (p.r > 127) p.g = 255;
            }
        }
    }
    for (const Vector2i source : goo_sources(layout)) pour_goo(target, offset.x + source.x, offset.y + source.y);
    return image;
}

// Points are in map pixels; the caller adds the canvas offset.
std::vector<Vector2i> SewerLayout::goo_sources(const SewerGridLayout& layout) {
    std::vector<Vector2i> sources;
    for (const SewerPipe& pipe : layout.pipes) sources.push_back(drain_foot(pipe.cell) + Vector2i{0, 6});
    for (const SewerWallSegment& segment : layout.top_wall) {
        if (segment.kind == "wall_drain") {
            sources.push_back(top_wall_origin() + Vector2i{segment.x + segment.width / 2, TOP_WALL_HEIGHT});
        }
    }
    return sources;
}

// Gives 1 to water that runs up and down and 0 to water that runs sideways. Land and bridged cells
// get no entry at all, which differs from 0.
CellMap<uint8_t> SewerLayout::water_flow(const SewerGridLayout& layout) const {
    CellSet still;
    for (const SewerBridge& bridge : layout.bridges) {
        for (const Cell c : bridge_span(bridge)) still.insert(c);
    }
    // Looks at land only, so a bridged cell still counts as water for its neighbours and a channel
    // keeps its direction on both sides of a bridge.
    const auto water = [&layout](int x, int y) { return mask(layout.land, {x, y}) == 0; };
    CellMap<uint8_t> flow;
    for (int y = 4; y < FIELD.y; ++y) {
        for (int x = 0; x < FIELD.x; ++x) {
            if (!water(x, y) || still.contains({x, y})) continue;
            int across = 0;
            int along = 0;
            // Counts water up to two cells away each way. A one-cell channel running down scores 4
            // along against 0 across and gets 1; open water ties at 4 and gets 0.
            for (const int d : {-2, -1, 1, 2}) {
                across += water(x + d, y) ? 1 : 0;
                along += water(x, y + d) ? 1 : 0;
            }
            flow.set({x, y}, along > across ? 1 : 0);
        }
    }
    return flow;
}

// First marks every dry square near walkable cells and on bridge decks, then floods from the
// spawn, so dry ground that cannot be reached stays 0.
SewerTraversal SewerLayout::traversal_grid(const SewerGridLayout& layout) const {
    const std::array<ImagePtr, 16>& masks = tile_water_masks();
    const Vector2i size = TRAVERSAL_FIELD;
    std::vector<uint8_t> dry(static_cast<size_t>(size.x * size.y), 0);
    const auto at = [size](Cell c) { return static_cast<size_t>(c.y * size.x + c.x); };
    // Neighbourhoods of walkable cells overlap; this keeps each tile from being scanned more than
    // once.
    std::vector<uint8_t> looked(static_cast<size_t>(FIELD.x * FIELD.y), 0);
    constexpr int PER = DISPLAY_TILE / TRAVERSAL_CELL;
    for (const Cell w : layout.walkable) {
        // Neighbours are scanned too, because the drawing of a cell that is not itself walkable
        // can still hold dry pixels.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Cell c{w.x + dx, w.y + dy};
                if (c.x < 0 || c.x >= FIELD.x || c.y < 4 || c.y >= FIELD.y) continue;
                uint8_t& seen = looked[static_cast<size_t>(c.y * FIELD.x + c.x)];
                if (seen != 0) continue;
                seen = 1;
                const auto rows = std::as_const(*masks[static_cast<size_t>(atlas_mask(mask(layout.land, c)))]).pixel_rows();
                for (int ty = 0; ty < PER; ++ty) {
                    for (int tx = 0; tx < PER; ++tx) {
                        bool wet = false;
                        // One wet pixel makes the whole square wet, so the hero's ground never
                        // reaches past the drawn bank.
                        for (int py = 0; py < TRAVERSAL_CELL && !wet; ++py) {
                            for (int px = 0; px < TRAVERSAL_CELL && !wet; ++px) {
                                wet = rows[ty * TRAVERSAL_CELL + py][static_cast<size_t>(tx * TRAVERSAL_CELL + px)].r > 127;
                            }
                        }
                        if (!wet) dry[at({c.x * PER + tx, c.y * PER + ty})] = 1;
                    }
                }
            }
        }
    }
    // Runs after the ground scan so that decks override the water beneath. Both edges round down:
    // with 8-pixel squares, a deck from 20 to 44 covers squares 2 to 4.
    for (const SewerBridge& bridge : layout.bridges) {
        const Rect2i deck = bridge_deck_rect(bridge);
        for (int y = deck.position.y / TRAVERSAL_CELL; y < deck.end().y / TRAVERSAL_CELL; ++y) {
            for (int x = deck.position.x / TRAVERSAL_CELL; x < deck.end().x / TRAVERSAL_CELL; ++x) {
                if (x >= 0 && y >= 0 && x < size.x && y < size.y) dry[at({x, y})] = 1;
            }
        }
    }
    SewerTraversal grid;
    grid.size = size;
    grid.cells.assign(dry.size(), 0);
    // A negative spawn means there is none, and the grid comes back full-sized but all 0.
    if (layout.spawn.x < 0) return grid;
    // The start is marked without a look at dry or the bounds, so the spawn must be a cell inside
    // the field.
    const Cell start{layout.spawn.x * PER + 2, layout.spawn.y * PER + 2};
    std::vector<Cell> stack{start};
    grid.cells[at(start)] = 1;
    while (!stack.empty()) {
        const Cell c = stack.back();
        stack.pop_back();
        // Only the four straight neighbours are tried, so a path cannot slip between two wet
        // squares that touch at a corner.
        for (const Cell d : {Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 1}}) {
            const Cell n = c + d;
            if (n.x < 0 || n.y < 0 || n.x >= size.x || n.y >= size.y) continue;
            if (dry[at(n)] == 0 || grid.cells[at(n)] != 0) continue;
            // Marking before the push means a square enters the stack only once, which also ends
            // the loop.
            grid.cells[at(n)] = 1;
            stack.push_back(n);
        }
    }
    return grid;
}

}  // namespace maps
