/*
 * Turns a seed into a complete sewer stage record and tells whether a point of such a record is
 * floor. The layout class generates and paints the map; the code here sets that picture into a
 * larger square canvas and derives props, blockers, tunnel points and the flow image from the same
 * layout. Three spaces meet: map pixels, canvas pixels (map pixels plus MAP_ORIGIN_PX) and world
 * pixels (canvas pixels times WORLD_SCALE). Prop and blocker positions are stored in canvas
 * pixels, their sizes in world pixels. The pictures of open water are shared between builds and
 * guarded by a lock.
 */
#include "Scripts/maps/sewer/sewer_map_builder.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace maps {

using engine::Image;
using engine::Vector2;
using engine::Vector2i;

namespace {

constexpr int TILE = SewerLayout::DISPLAY_TILE;
constexpr int STEP = SewerLayout::TRAVERSAL_CELL;
// The map's first cell on the canvas's grid of 32-pixel cells.
constexpr Vector2i FIRST_CELL{SewerMapBuilder::MAP_ORIGIN_PX.x / TILE, SewerMapBuilder::MAP_ORIGIN_PX.y / TILE};

// Points are fractions of the prop's picture, from its top left corner. An unlisted kind gets an
// empty list, not an empty optional, so the field is always set.
std::optional<std::vector<Vector2>> glows_of(const std::string& kind) {
    if (kind == "lantern") return std::vector<Vector2>{{0.5F, 0.32F}};
    if (kind == "lamp_post") return std::vector<Vector2>{{0.5F, 0.2F}};
    return std::vector<Vector2>{};
}

Vector2 real(Vector2i v) { return v.to_vector2(); }

constexpr int SIDE = SewerMapBuilder::CANVAS;
constexpr engine::Rect2i MAP_RECT{SewerMapBuilder::MAP_ORIGIN_PX, SewerLayout::FIELD * TILE};
// The void reaches just inside the wall's face, below the map picture's top.
constexpr int VOID_END = MAP_RECT.position.y + SewerLayout::top_wall_origin().y + 8;
// stage_canvas relies on this: past VOID_END, a row that is not on the map is taken to lie below
// it. Were the void to end higher, the rows between it and the map's top would index the lower
// water part with a negative row.
static_assert(VOID_END > MAP_RECT.position.y, "the void ends on the map picture's rows");
// Where the canvas shows open water: beside the map picture and below it, from the void down.
constexpr std::array<engine::Rect2i, 3> WATER_SHOWN{
    engine::Rect2i{0, VOID_END, MAP_RECT.position.x, SIDE - VOID_END},
    engine::Rect2i{MAP_RECT.end().x, VOID_END, SIDE - MAP_RECT.end().x, SIDE - VOID_END},
    engine::Rect2i{MAP_RECT.position.x, MAP_RECT.end().y, MAP_RECT.size.x, SIDE - MAP_RECT.end().y}};

// The open water around the map is the same for every stage (its tiles and shading come from cell hashes), so it
// is drawn once for the process, under a lock since two maps may be built at once, and never changed after.
const std::array<std::shared_ptr<const Image>, 3>& open_water(const SewerLayout& sewer) {
    static std::mutex lock;
    static std::array<std::shared_ptr<const Image>, 3> parts;
    const std::lock_guard<std::mutex> hold(lock);
    // The parts are filled together under the lock, so the first one being set stands for all
    // three. Whichever layout object arrives first supplies the tiles.
    if (parts[0]) return parts;
    const std::shared_ptr<Image> water = Image::create(SIDE, SIDE, Image::Format::RGBA8);
    for (int y = 0; y < SIDE / TILE; ++y) {
        for (int x = 0; x < SIDE / TILE; ++x) {
            water->blit_rect(*sewer.water_variant(static_cast<int>(SewerLayout::cell_hash(x, y) & 3)),
                             {0, 0, TILE, TILE}, {x * TILE, y * TILE});
        }
    }
    // The map covers columns 12 to 51 of the canvas grid, and this test also refuses columns 11
    // and 52, with the same one-cell margin above and below. Shading centred there would lie right
    // against the map picture's edge.
    sewer.draw_water_dressing(*water, {0, 0}, [](Cell c) {
        return c.x < FIRST_CELL.x - 1 || c.x > FIRST_CELL.x + SewerLayout::FIELD.x ||
               c.y < FIRST_CELL.y - 1 || c.y > FIRST_CELL.y + SewerLayout::FIELD.y;
    }, WATER_SHOWN);
    for (size_t i = 0; i < parts.size(); ++i) parts[i] = water->get_region(WATER_SHOWN[i]);
    return parts;
}

// The canvas is written row by row, never cleared first: the void, the map picture over its rectangle and the open
// water around it. The wall's face and shadow are then laid only beside the map picture, which covers the rest.
std::shared_ptr<Image> stage_canvas(const SewerLayout& sewer, const SewerGridLayout& layout, const Image& map_image) {
    const std::array<std::shared_ptr<const Image>, 3>& water = open_water(sewer);
    const engine::Color v = SewerLayout::VOID_COLOUR;
    const std::vector<engine::Rgba8> void_row(SIDE, engine::Rgba8{v.r8(), v.g8(), v.b8(), v.a8()});
    const auto row_of = [](const Image& image, int y) { return image.pixel_rows()[y].data(); };
    const auto left = static_cast<size_t>(MAP_RECT.position.x);
    const auto middle = static_cast<size_t>(MAP_RECT.size.x);
    const auto right = static_cast<size_t>(SIDE - MAP_RECT.end().x);
    // Rows must arrive top to bottom and come to exactly SIDE pixels: 384 on the left, 1280 of map
    // and 384 on the right.
    PictureRows rows({SIDE, SIDE});
    for (int y = 0; y < SIDE; ++y) {
        const bool on_map = y >= MAP_RECT.position.y && y < MAP_RECT.end().y;
        if (y < VOID_END) {
            if (!on_map) {
                rows.append(void_row.data(), SIDE);
                continue;
            }
            rows.append(void_row.data(), left);
            rows.append(row_of(map_image, y - MAP_RECT.position.y), middle);
            rows.append(void_row.data(), right);
            continue;
        }
        // The side parts begin at VOID_END and the lower part at the map's bottom edge, so the
        // canvas row is shifted by a different amount for each.
        rows.append(row_of(*water[0], y - VOID_END), left);
        rows.append(on_map ? row_of(map_image, y - MAP_RECT.position.y) : row_of(*water[2], y - MAP_RECT.end().y), middle);
        rows.append(row_of(*water[1], y - VOID_END), right);
    }
    std::shared_ptr<Image> canvas = rows.finish();
    const std::array<engine::Rect2i, 2> beside_map{engine::Rect2i{0, 0, MAP_RECT.position.x, SIDE},
                                                   engine::Rect2i{MAP_RECT.end().x, 0, SIDE - MAP_RECT.end().x, SIDE}};
    sewer.draw_wall_face(*canvas, layout, SewerMapBuilder::MAP_ORIGIN_PX, beside_map);
    return canvas;
}

}  // namespace

Vector2 SewerMapBuilder::canvas_point(Vector2i map_pixel) { return real(MAP_ORIGIN_PX + map_pixel); }

// Adding half a cell moves from the corner to the middle: cell (0, 0) gives 384 + 16 = 400 across
// and 512 + 16 = 528 down.
Vector2 SewerMapBuilder::cell_centre(Cell cell) {
    return real(MAP_ORIGIN_PX) + (real(cell) + Vector2(0.5F, 0.5F)) * static_cast<float>(CELL);
}

// Takes the prop's size in world pixels. A prop of 100 × 100 gets a box of 55 × 20; one of 40 × 60
// gets 22 × 18, since 0.2 × 60 = 12 is raised to the minimum depth.
Vector2 SewerMapBuilder::clutter_collision(Vector2 size) {
    return {std::min(0.55F * size.x, 64.0F), std::clamp(0.2F * size.y, 18.0F, 36.0F)};
}

SewerMapBuilder::TunnelPoints SewerMapBuilder::tunnel_points(Vector2i foot) {
    // The mouth is half a cell below the wall's foot line, the entry 1.4 cells above it inside the arch.
    const Vector2 at = canvas_point(foot);
    // The order follows the fields of TunnelPoints: foot, mouth, entry, sill. The foot handed on
    // is already lowered by TUNNEL_SPILL, so it is not the plain canvas point of the argument.
    return {at + Vector2(0.0F, SewerLayout::TUNNEL_SPILL), at + Vector2(0.0F, 16.0F), at - Vector2(0.0F, 44.8F),
            at + Vector2(0.0F, SewerLayout::TUNNEL_SILL)};
}

// Fences the floor with the cells that are not floor but touch it, diagonals included, so no gap
// is left at a corner. Neighbouring cells of a row are merged into one box to keep the number of
// blockers down.
std::vector<MapBlocker> SewerMapBuilder::water_blockers(const SewerTraversal& floor) {
    std::vector<MapBlocker> blockers;
    const auto edge = [&floor](int x, int y) {
        if (x > floor.size.x || floor.contains({x, y})) return false;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx != 0 || dy != 0) && floor.contains({x + dx, y + dy})) return true;
            }
        }
        return false;
    };
    // Starting at -1 and going on to the size takes in the ring just outside the grid, which
    // closes off floor that reaches the grid's border.
    for (int y = -1; y <= floor.size.y; ++y) {
        int run = 0;
        // The extra column at size.x + 1 never counts as edge; it is there to close a run that
        // reaches the last column.
        for (int x = -1; x <= floor.size.x + 1; ++x) {
            if (x <= floor.size.x && edge(x, y)) {
                ++run;
                continue;
            }
            if (run > 0) {
                // Here x is the first cell after the run. With a run of 3 ending before x = 8, x0
                // is 5 and the centre lies at 6.5 cells.
                const int x0 = x - run;
                const Vector2 centre((static_cast<float>(x0) + 0.5F * static_cast<float>(run)) * STEP,
                                     (static_cast<float>(y) + 0.5F) * STEP);
                // The centre is in canvas pixels but the size in world pixels, where one cell is
                // 20 wide, so a run of 3 is 60 × 20. The 20 must stay equal to STEP times
                // WORLD_SCALE.
                blockers.push_back({"sewer_water", real(MAP_ORIGIN_PX) + centre, {20.0F * static_cast<float>(run), 20.0F}});
            }
            run = 0;
        }
    }
    return blockers;
}

// Makes one pixel per canvas cell, with the flow's direction in red and green. Cells off the map
// flow right, map cells absent from `flow` start with no direction, and the others go down for a
// nonzero value and right for zero.
std::shared_ptr<Image> SewerMapBuilder::flow_field(const CellMap<uint8_t>& flow) {
    // Counted in cells, 2048 / 32 = 64, and hides the outer SIDE, which is in pixels.
    constexpr int SIDE = CANVAS / TILE;
    std::vector<Vector2> field(SIDE * SIDE);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const Cell map{x - FIRST_CELL.x, y - FIRST_CELL.y};
            Vector2 v(1.0F, 0.0F);
            if (map.x >= 0 && map.y >= 0 && map.x < SewerLayout::FIELD.x && map.y < SewerLayout::FIELD.y) {
                v = !flow.contains(map) ? Vector2(0.0F, 0.0F) : flow.at(map) != 0 ? Vector2(0.0F, 1.0F) : Vector2(1.0F, 0.0F);
            }
            field[static_cast<size_t>(y * SIDE + x)] = v;
        }
    }
    // Two passes of 3 × 3 sums bend the direction gradually where flows meet and spread it into
    // cells that had none. The sums need no division, because the length is taken out when the
    // pixels are written. Each pass reads the old field and writes a new one, so the order of
    // cells does not matter.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Vector2> summed(field.size());
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                Vector2 sum;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int sx = std::clamp(x + dx, 0, SIDE - 1);
                        const int sy = std::clamp(y + dy, 0, SIDE - 1);
                        sum += field[static_cast<size_t>(sy * SIDE + sx)];
                    }
                }
                summed[static_cast<size_t>(y * SIDE + x)] = sum;
            }
        }
        field = std::move(summed);
    }
    std::shared_ptr<Image> image = Image::create(SIDE, SIDE, Image::Format::RGBA8);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            Vector2 v = field[static_cast<size_t>(y * SIDE + x)];
            // A cell whose neighbours gave nothing, or cancelled out, falls back to flowing right
            // instead of dividing by a length near zero.
            v = v.length() > 0.01F ? v / v.length() : Vector2(1.0F, 0.0F);
            // Maps -1..1 to 0..1: right is stored as (1, 0.5) and down as (0.5, 1). A reader must
            // undo this with 2 × value - 1.
            image->set_pixel(x, y, {0.5F + v.x / 2.0F, 0.5F + v.y / 2.0F, 0.0F, 1.0F});
        }
    }
    return image;
}

std::optional<StageMapRecord> SewerMapBuilder::build(int64_t seed) {
    SewerLayout sewer;
    if (!sewer.setup()) return std::nullopt;
    const SewerGridLayout layout = sewer.generate(seed);
    // An exit with a negative column marks a layout without one, and the tunnel points below
    // depend on it.
    if (!layout.connected || layout.exit.x < 0) return std::nullopt;
    const std::shared_ptr<Image> map_image = sewer.render(layout);

    StageMapRecord record;
    record.kind = StageMapKind::Sewer;
    record.seed = seed;
    record.world_scale = WORLD_SCALE;

    record.terrain = stage_canvas(sewer, layout, *map_image);

    record.traversal = sewer.traversal_grid(layout);
    record.floor_cell = STEP;
    record.map_origin = MAP_ORIGIN_PX;
    record.spawn = cell_centre(layout.spawn);
    record.chest = cell_centre(layout.chest);
    record.floor_detail_count = static_cast<int>(layout.floor_details.size());
    record.bridges = layout.bridges;

    for (const SewerStandingPiece& piece : sewer.standing_pieces(layout)) {
        MapPiece prop;
        prop.kind = piece.kind;
        // The unmirrored picture goes in together with the flip flag; taking piece.image instead
        // would mirror a flipped landmark twice.
        prop.image = piece.source;
        prop.flip = piece.flip;
        prop.pixel = canvas_point(piece.foot);
        prop.size = real(piece.size) * WORLD_SCALE;
        prop.glows = glows_of(piece.kind);
        prop.exact_collision = true;
        prop.foot_aligned = true;
        const bool standing_structure = SewerLayout::landmark_kind(piece.kind) != nullptr || !piece.wall.empty();
        // Landmarks and drain walls block by the ground cells they occupy, slightly shrunk; loose
        // clutter blocks by its picture's size.
        prop.collision = standing_structure ? real(piece.footprint.size) * WORLD_SCALE * Vector2(0.85F, 0.7F)
                                            : clutter_collision(prop.size);
        const Vector2i centre = piece.footprint.position + halved(piece.footprint.size);
        // Measured from the foot, since that is where the prop is placed. Clutter whose foot is at
        // (16, 30) of its cell has its centre at (16, 16), so the offset is (0, -14) × 2.5 = (0,
        // -35).
        prop.collision_offset = real(centre - piece.foot) * WORLD_SCALE;
        record.props.push_back(std::move(prop));
    }
    // Props further up come first. The sort is stable so that props on one line keep the left to
    // right order of standing_pieces.
    std::stable_sort(record.props.begin(), record.props.end(),
                     [](const MapPiece& a, const MapPiece& b) { return a.pixel.y < b.pixel.y; });

    for (const bool open : {false, true}) {
        MapPiece& state = open ? record.tunnel.open : record.tunnel.closed;
        state.kind = "sewer_tunnel";
        state.image = sewer.tunnel_image(open);
        state.size = real(SewerLayout::TUNNEL_BOX) * WORLD_SCALE;
        state.foot_aligned = true;
    }
    const TunnelPoints points = tunnel_points(SewerLayout::tunnel_foot(layout));
    record.tunnel_foot = points.foot;
    record.tunnel_mouth = points.mouth;
    record.tunnel_entry = points.entry;
    record.tunnel_sill = points.sill;

    // The centre is in canvas pixels and the size in world pixels: 5120 / 2.5 = 2048 spans the
    // whole canvas, and 200 / 2.5 = 80 covers rows 560 to 640.
    record.blockers.push_back({"sewer_wall", {1024.0F, 600.0F}, {5120.0F, 200.0F}});
    for (MapBlocker& blocker : water_blockers(record.traversal)) record.blockers.push_back(std::move(blocker));

    record.water_mask = sewer.draw_motion_mask(layout, {CANVAS, CANVAS}, MAP_ORIGIN_PX);
    record.water_flow = flow_field(sewer.water_flow(layout));
    return record;
}

bool SewerMapBuilder::walkable(const StageMapRecord& record, Vector2 offset, float margin) {
    // The stage origin is the middle of the canvas, so an offset of (0, 0) becomes map pixel (640,
    // 512) with the usual map origin.
    const Vector2 p = offset / WORLD_SCALE + Vector2(1024.0F, 1024.0F) - real(record.map_origin);
    // Far off the canvas (or not a point at all) is no floor, and must not reach the cell arithmetic.
    constexpr float REACH = 4.0F * CANVAS;
    // Written as a negated "less than" because a comparison with NaN is false, which makes NaN
    // fail here as well.
    if (!(std::abs(p.x) < REACH && std::abs(p.y) < REACH) || !(std::abs(margin) < REACH)) return false;
    const auto cell_of = [&record](float v) {
        return static_cast<int>(std::floor(v / static_cast<float>(record.floor_cell)));
    };
    if (!record.traversal.contains({cell_of(p.x), cell_of(p.y)})) return false;
    const float r = margin / WORLD_SCALE;
    // With no margin, or a negative one, the point's own cell decides.
    if (r <= 0.0F) return true;
    const auto size = static_cast<float>(record.floor_cell);
    for (int y = cell_of(p.y - r); y <= cell_of(p.y + r); ++y) {
        for (int x = cell_of(p.x - r); x <= cell_of(p.x + r); ++x) {
            if (record.traversal.contains({x, y})) continue;
            // The point of the blocked cell nearest to p; the floor is refused if it lies within
            // the circle of radius r. A margin of 25 world pixels is a radius of 10 here, and a
            // cell exactly 10 away is still accepted.
            const float nx = std::clamp(p.x, static_cast<float>(x) * size, static_cast<float>(x + 1) * size);
            const float ny = std::clamp(p.y, static_cast<float>(y) * size, static_cast<float>(y + 1) * size);
            if ((nx - p.x) * (nx - p.x) + (ny - p.y) * (ny - p.y) < r * r) return false;
        }
    }
    return true;
}

}  // namespace maps
