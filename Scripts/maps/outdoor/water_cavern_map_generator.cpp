/*
 * Turns the island map that ForestMapBase builds into a cavern lake map by recolouring its tiles,
 * swapping its scenery art and adding a cliff, a bridge and lake rocks. load_assets has to fill
 * the art arrays first, since the later steps index them directly. The overridden hooks shape the
 * layout and its picture, and _dress_layout keeps a copy of the layout for build. build then edits
 * the base's record in a fixed order: scenery, treasure ring, bridge and wall, the cleared band of
 * the water mask, and last the rocks, which read that mask. An unknown scenery kind or too few
 * rocks leaves build with no map.
 */
#include "Scripts/maps/outdoor/water_cavern_map_generator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "Scripts/maps/outdoor/kept_builder.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "engine/core/log.h"

namespace maps {
namespace {

using engine::Color;
using engine::Vector2;

// As a byte, alpha 40 and below counts as faint and 41 and above is kept (0.16 × 255 = 40.8).
constexpr float FAINT_ALPHA = 0.16F;

// Scenery kind to cell of the cavern prop atlas, counted along rows of four; several kinds share
// one picture. A kind the base map places needs an entry here, or _reskin rejects the whole map.
const std::map<std::string, int>& prop_art() {
    static const std::map<std::string, int> table{
        {"rock", 0},          {"crate", 0},      {"barrel", 0},       {"stump", 1},        {"crates", 1},
        {"barrel_moss", 1},   {"tree", 2},       {"tree2", 2},        {"pine", 3},         {"sign", 3},
        {"bush_flower", 4},   {"bush_berry", 5}, {"bush", 6},         {"fern", 6},         {"log", 7},
        {"barrel_broken", 7}, {"fence", 7},      {"fence_broken", 7}, {"fence_leaning", 7}};
    return table;
}

// Recoloured by its shade from one colour toward another, as the caverns darken the forest's art.
Color shade_toward(const engine::Rgba8& p, const Color& from, const Color& to) {
    // The channels' mean as a fraction, 0 for black and 1 for white: (90, 120, 60) sums to 270 of
    // 765, so the result lies about 0.35 of the way to `to`.
    const float v = std::clamp((p.r + p.g + p.b) / (3.0F * 255.0F), 0.0F, 1.0F);
    return from.lerp(to, v);
}

void put(engine::Rgba8& p, const Color& c) { p = {c.r8(), c.g8(), c.b8(), 255}; }

// Edits the image in place through its RGBA8 rows, so every holder of that image sees the change;
// copy it first where the source has to stay as it was.
template <typename Change>
void each_pixel(engine::Image& image, Change change) {
    const auto rows = image.pixel_rows();
    for (int y = 0; y < rows.height(); ++y) {
        for (engine::Rgba8& p : rows[y]) change(p);
    }
}

// Keeps the picture's proportions. The image must have a width above zero, which is why
// load_assets turns away empty cells.
Vector2 scaled_to_width(const engine::Image& image, float width) {
    return {width, width * static_cast<float>(image.height()) / static_cast<float>(image.width())};
}

Vector2 scaled_to_side(const engine::Image& image, float side) {
    const Vector2 size = image.size().to_vector2();
    return size * (side / std::max(size.x, size.y));
}

}  // namespace

ImagePtr WaterCavernMapGenerator::atlas_cell(const engine::Image& atlas, int index) {
    const int w = atlas.width();
    const int h = atlas.height();
    const int cx = index % 4;
    const int cy = index / 4;
    // Each width is the difference of two rounded edges, so the cells tile the atlas without gap
    // or overlap even when its side is no multiple of 4: a width of 1023 gives cells of 255, 256,
    // 256 and 256.
    const engine::Rect2i cell{cx * w / 4, cy * h / 4, (cx + 1) * w / 4 - cx * w / 4, (cy + 1) * h / 4 - cy * h / 4};
    const ImagePtr region = atlas.get_region(cell);
    const engine::Rect2i used = region->get_used_rect(0.0F);
    if (used.size.x <= 0 || used.size.y <= 0) return engine::Image::create(0, 0, engine::Image::Format::RGBA8);
    return region->get_region(used);
}

namespace {

// The exit atlas's cell with its faint pixels cleared, cropped to what is left; none (logged) when nothing is left.
ImagePtr exit_cell(const engine::Image& atlas, int index) {
    const int w = atlas.width();
    const int h = atlas.height();
    const int cx = index % 4;
    const int cy = index / 4;
    const ImagePtr region =
        atlas.get_region({cx * w / 4, cy * h / 4, (cx + 1) * w / 4 - cx * w / 4, (cy + 1) * h / 4 - cy * h / 4});
    // Clearing comes before the bounds are measured, otherwise a faint halo would widen the crop
    // and shift everything later scaled by the picture's width.
    each_pixel(*region, [&](engine::Rgba8& p) {
        if (p.a / 255.0F < FAINT_ALPHA) p = {};
    });
    const engine::Rect2i used = region->get_used_rect(0.0F);
    if (used.size.x <= 0 || used.size.y <= 0) {
        engine::log_error("Empty cavern exit atlas cell " + std::to_string(index) + ".");
        return nullptr;
    }
    return region->get_region(used);
}

ImagePtr load_exit_atlas() {
    ImagePtr atlas = map_image_loader::load_image(WaterCavernMapGenerator::EXIT_ATLAS);
    if (!atlas || atlas->is_empty()) {
        engine::log_error(std::string("Missing water cavern cliff and exit atlas: ") +
                          WaterCavernMapGenerator::EXIT_ATLAS);
        return nullptr;
    }
    return atlas;
}

}  // namespace

// Uses the same clearing and crop as load_assets, so the picture matches exit_art_ at the same
// index without a loaded builder.
ImagePtr WaterCavernMapGenerator::load_exit_image(int index) {
    const ImagePtr atlas = load_exit_atlas();
    return atlas ? exit_cell(*atlas, index) : nullptr;
}

bool WaterCavernMapGenerator::_start_loaded() { return cavern_loaded_ || start_from_kept(*this); }

// Does its work once per object: the lake materials are recoloured in place, and a second pass
// would shade colours already shaded. Each failing return comes before that recolouring, and the
// loaded flag is set last, so a failed load is not taken for a finished one.
bool WaterCavernMapGenerator::load_assets() {
    if (cavern_loaded_) return true;
    if (!ForestMapBase::load_assets()) return false;
    const ImagePtr props = map_image_loader::load_image(CAVERN_ATLAS);
    if (!props || props->is_empty()) {
        engine::log_error(std::string("Missing water cavern prop atlas: ") + CAVERN_ATLAS);
        return false;
    }
    const ImagePtr exits = load_exit_atlas();
    if (!exits) return false;
    const ImagePtr wall = map_image_loader::load_image(WALL_ART);
    if (!wall || wall->is_empty()) {
        engine::log_error(std::string("Missing continuous cavern cliff and roof: ") + WALL_ART);
        return false;
    }

    // The conversion and the resize change the image itself, so they run on a copy; the conversion
    // must precede each_pixel, which works on RGBA8 rows.
    wall_ = wall->duplicate();
    wall_->convert(engine::Image::Format::RGBA8);
    const int wall_height =
        static_cast<int>(std::lround(static_cast<double>(WALL_WIDTH) * wall->height() / wall->width()));
    wall_->resize(WALL_WIDTH, wall_height, engine::Image::Interpolation::Nearest);
    // Makes the cliff's edge hard: a pixel is either fully drawn or not at all.
    each_pixel(*wall_, [](engine::Rgba8& p) { p.a = p.a / 255.0F >= FAINT_ALPHA ? 255 : 0; });
    wall_mirrored_ = wall_->duplicate();
    wall_mirrored_->flip_x();
    // The roof texture is the top quarter of the cliff, made opaque so that no ground shows
    // through it.
    roof_ = wall_->get_region({0, 0, WALL_WIDTH, wall_height / 4});
    each_pixel(*roof_, [](engine::Rgba8& p) { p.a = 255; });

    for (int i = 0; i < 16; ++i) {
        ImagePtr cell = exit_cell(*exits, i);
        if (!cell) return false;
        exit_art_[static_cast<size_t>(i)] = std::move(cell);
    }
    for (int i = 0; i < 16; ++i) {
        ImagePtr cell = atlas_cell(*props, i);
        if (cell->is_empty()) {
            engine::log_error("Empty water cavern atlas cell " + std::to_string(i) + ".");
            return false;
        }
        cavern_art_[static_cast<size_t>(i)] = std::move(cell);
    }

    static const Color GRASS_DARK = Color::hex("#172b35");
    static const Color GRASS_LIGHT = Color::hex("#50675e");
    static const Color PATH_DARK = Color::hex("#303e43");
    static const Color PATH_LIGHT = Color::hex("#8b8b73");
    cavern_tiles_.clear();
    for (const ImagePtr& tile : tiles()) {
        ImagePtr copy = tile->duplicate();
        each_pixel(*copy, [&](engine::Rgba8& p) {
            // Tells grass from path by hue alone: a pixel at least as green as it is red takes the
            // grass colours, the rest the path colours. (80, 110, 60) is grass, (120, 95, 70)
            // path.
            put(p, p.r <= p.g ? shade_toward(p, GRASS_DARK, GRASS_LIGHT) : shade_toward(p, PATH_DARK, PATH_LIGHT));
        });
        cavern_tiles_.push_back(std::move(copy));
    }
    static const Color SHORE_DARK = Color::hex("#26373d");
    static const Color SHORE_LIGHT = Color::hex("#68756a");
    static const Color LAKE_DARK = Color::hex("#073e4d");
    static const Color LAKE_LIGHT = Color::hex("#258c8b");
    for (int m = 0; m < 4; ++m) {
        // Material 0 takes the shore colours, materials 1 to 3 the lake colours.
        const Color& from = m == 0 ? SHORE_DARK : LAKE_DARK;
        const Color& to = m == 0 ? SHORE_LIGHT : LAKE_LIGHT;
        each_pixel(*island().material(m), [&](engine::Rgba8& p) { put(p, shade_toward(p, from, to)); });
    }
    cavern_loaded_ = true;
    return true;
}

bool WaterCavernMapGenerator::_plan_gate(IslandLayout& layout, const CellRect& grove) {
    // The walkway reaches ceil(length / cell) rows north of the shore.
    return _plan_walkway_gate(layout, grove, static_cast<int>(std::ceil(BRIDGE_LENGTH / static_cast<float>(DISPLAY_TILE))));
}

// The copy is taken after the base has dressed the layout, so it holds the final roads that
// _add_treasure_ring checks. build gives no map without it.
void WaterCavernMapGenerator::_dress_layout(IslandLayout& layout, engine::Rng& stream) {
    ForestMapBase::_dress_layout(layout, stream);
    source_layout_ = layout;
}

// Left empty on purpose of the later step: _add_treasure_ring places the cavern's own ring once
// the scenery has been reskinned.
void WaterCavernMapGenerator::_grove_ring(IslandLayout& /*layout*/, std::vector<LayoutProp>& /*props*/,
                                          CellSet& /*occupied*/) {}

ImagePtr WaterCavernMapGenerator::ground_image(const IslandLayout& layout) {
    return paint_ground(layout, cavern_tiles_);
}

RenderedIsland WaterCavernMapGenerator::_render_island(const IslandLayout& layout) {
    RenderStyle style;
    style.fill = cavern_tiles_[0];
    style.road_tiles = cavern_tiles_;
    style.roads = &layout.roads;
    style.foam_color = Color::hex("#75bbb1");
    return island().render(*ground_image(layout), tiles(), layout.land, layout.water, style);
}

bool WaterCavernMapGenerator::_reskin(StageMapRecord& record) const {
    const auto replace = [](MapPiece& piece, const ImagePtr& art, float low, float high) {
        // Clamps the longer side and lets the new art set the proportions. With limits of 30 and
        // 85, a prop 100 canvas pixels long shrinks to 85 and one of 20 grows to 30, both times
        // WORLD_SCALE.
        const float target = std::clamp(std::max(piece.size.x, piece.size.y), low * WORLD_SCALE, high * WORLD_SCALE);
        piece.size = scaled_to_side(*art, target);
        piece.image = art;
        piece.texture.clear();
    };
    for (MapPiece& prop : record.props) {
        const auto found = prop_art().find(prop.kind);
        if (found == prop_art().end()) {
            engine::log_error("Unmapped cavern scenery kind: " + prop.kind);
            return false;
        }
        replace(prop, cavern_art_[static_cast<size_t>(found->second)], 30.0F, 85.0F);
        // Taken from the size just set by replace, so the collision box fits the new picture and
        // not the old one.
        prop.collision = {0.45F * prop.size.x, 0.18F * prop.size.y};
    }
    for (MapPiece& decal : record.decals) {
        // The family is the part before the first underscore, or the whole kind when there is
        // none: "flower_2" gives "flower" and cell 4. An unknown family falls back to cell 6, so
        // decals, unlike props, cannot fail the map.
        const std::string family = decal.kind.substr(0, decal.kind.find('_'));
        const int cell = family == "pebble" ? 0 : (family == "flower" || family == "mushroom" ? 4 : 6);
        replace(decal, cavern_art_[static_cast<size_t>(cell)], 6.0F, 22.0F);
    }
    return true;
}

void WaterCavernMapGenerator::_add_treasure_ring(StageMapRecord& record) const {
    for (int slot = 0; slot < 12; ++slot) {
        const double a = 2.0 * std::numbers::pi * slot / 12.0;
        // Twelve slots 30 degrees apart on an ellipse 108.8 pixels wide and about 97.9 high,
        // measured from the chest; slot 3 lies straight below it. Slots off walkable ground or on
        // a road stay empty.
        const Vector2 p =
            record.chest + Vector2(static_cast<float>(std::cos(a)), static_cast<float>(0.9 * std::sin(a))) * 108.8F;
        if (!walkable(record, (p - Vector2(1024.0F, 1024.0F)) * WORLD_SCALE, 20.0F)) continue;
        // Canvas pixels to layout cells of 32 pixels, offset by 4: a point 320 pixels right of the
        // island's origin has x = 320 / 32 - 4 = 6. A road cell less than one cell away drops the
        // slot, which keeps the way to the chest open.
        const Vector2 cell_point = (p - ISLAND_ORIGIN_PX) / 32.0F - Vector2(4.0F, 4.0F);
        const bool near_road = std::any_of(source_layout_->roads.begin(), source_layout_->roads.end(), [&](Cell road) {
            return std::hypot(static_cast<float>(road.x) - cell_point.x, static_cast<float>(road.y) - cell_point.y) <
                   1.0F;
        });
        if (near_road) continue;
        MapPiece ring;
        ring.kind = "cavern_treasure_ring";
        ring.image = cavern_art_[2];
        ring.pixel = p;
        ring.size = Vector2(66.0F, 72.0F) * WORLD_SCALE;
        ring.collision = Vector2(22.0F, 14.0F) * WORLD_SCALE;
        ring.treasure_grove = true;
        record.props.push_back(std::move(ring));
    }
}

void WaterCavernMapGenerator::_add_bridge_and_wall(StageMapRecord& record) const {
    const Vector2 shore = ISLAND_ORIGIN_PX + record.gate_base;
    // The bridge's north end, 204 pixels above the shore, since 16 of its 220 pixels reach back
    // over the land. build derives `top` by the same formula, so change both together.
    const Vector2 top = shore - Vector2(0.0F, BRIDGE_LENGTH - 16.0F);

    const ImagePtr& segment = exit_art_[11];
    const Vector2 segment_size = scaled_to_width(*segment, BRIDGE_WIDTH);
    const float h = segment_size.y;
    // Counts on segments overlapping by at least 15 percent, then spreads them evenly. For h = 60
    // that is ceil(220 / 51) = 5 segments, 40 pixels apart. The max below avoids a division by
    // zero when one segment is enough.
    const int count = static_cast<int>(std::ceil(BRIDGE_LENGTH / (0.85F * h)));
    for (int i = 0; i < count; ++i) {
        MapPiece piece;
        piece.image = segment;
        piece.pixel = shore - Vector2(0.0F, h / 2.0F - 16.0F +
                                                static_cast<float>(i) * (BRIDGE_LENGTH - h) /
                                                    static_cast<float>(std::max(count - 1, 1)));
        piece.size = segment_size * WORLD_SCALE;
        record.decals.push_back(std::move(piece));
    }
    MapPiece landing;
    landing.image = exit_art_[10];
    landing.pixel = top + Vector2(0.0F, 25.0F);
    landing.size = scaled_to_width(*exit_art_[10], 125.0F) * WORLD_SCALE;
    record.decals.push_back(std::move(landing));

    record.tunnel_foot = top + Vector2(0.0F, 30.0F);
    MapPiece tunnel;
    tunnel.kind = "tunnel";
    tunnel.image = exit_art_[8];
    tunnel.pixel = record.tunnel_foot;
    tunnel.size = scaled_to_width(*exit_art_[8], 210.0F) * WORLD_SCALE;
    // The tunnel looks the same closed and open; what blocks it is the separate rockfall piece
    // added in build.
    record.tunnel = {tunnel, tunnel};
    record.tunnel_entry = record.tunnel_foot - Vector2(0.0F, 48.0F);

    const float wall_height = static_cast<float>(wall_->height());
    const int wall_top = static_cast<int>(std::lround(top.y - 20.0F - 0.95F * wall_height));
    constexpr int COLUMNS = (CANVAS + WALL_WIDTH - 1) / WALL_WIDTH;
    for (int column = 0; column < COLUMNS; ++column) {
        MapPiece wall;
        wall.kind = "cavern_wall";
        // Every other column is mirrored, so neighbouring columns meet on the same edge of the
        // picture and show no seam.
        wall.image = column % 2 == 0 ? wall_ : wall_mirrored_;
        wall.pixel = {(static_cast<float>(column) + 0.5F) * WALL_WIDTH,
                      static_cast<float>(wall_top) + 0.95F * wall_height};
        wall.size = Vector2(static_cast<float>(WALL_WIDTH), wall_height) * WORLD_SCALE;
        wall.outline = false;
        record.cavern_wall.push_back(std::move(wall));
    }
    // Rock roof from the wall's top edge up to the canvas top, rows mirrored so their seams meet.
    const int roof_height = roof_->height();
    // With a height of zero, y below would never move and the loop could not end.
    if (roof_height <= 0) return;
    std::array<ImagePtr, 4> roofs;
    for (int n = 0; n < 4; ++n) {
        roofs[static_cast<size_t>(n)] = roof_->duplicate();
        if (n & 1) roofs[static_cast<size_t>(n)]->flip_x();
        if (n & 2) roofs[static_cast<size_t>(n)]->flip_y();
    }
    const engine::Rect2i whole{0, 0, WALL_WIDTH, roof_height};
    int row = 0;
    // Stops once a row would lie wholly above the canvas. With wall_top 300 and a roof height of
    // 120, rows go at 180, 60 and -60.
    for (int y = wall_top - roof_height; y > -roof_height; y -= roof_height, ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            // Bit 1 mirrors odd columns as the wall does; bit 2 flips even rows, so row 0, right
            // above the wall, meets the wall's top edge with that same edge.
            const int variant = (column % 2 == 1 ? 1 : 0) | (row % 2 == 0 ? 2 : 0);
            record.terrain->blit_rect(*roofs[static_cast<size_t>(variant)], whole, {column * WALL_WIDTH, y});
        }
    }
}

std::vector<MapPiece> WaterCavernMapGenerator::place_water_rocks(const engine::Image& water_mask, int64_t seed,
                                                                 Vector2 bridge_shore, float back,
                                                                 const std::array<ImagePtr, 3>& art) {
    // A stream of its own, so the rocks depend on the seed and not on how many numbers the rest of
    // the build drew. Reordering the draws below changes the rocks of existing seeds.
    engine::Rng stream(seed ^ ROCK_STREAM);
    const auto mask = water_mask.pixel_rows();
    const auto wet = [&](int x, int y) {
        // Open sea needs a red value of 230 or more; a point outside the mask counts as dry.
        return x >= 0 && y >= 0 && x < mask.width() && y < mask.height() &&
               mask[y][static_cast<size_t>(x)].r / 255.0F > 0.9F;
    };
    const float low = std::max(440.0F, back + 120.0F);
    std::vector<MapPiece> rocks;
    for (int attempt = 0; attempt < 300 && rocks.size() < 5; ++attempt) {
        const float x = static_cast<float>(stream.randf_range(256.0, 1792.0));
        const float y = static_cast<float>(stream.randf_range(low, 1320.0));
        const Vector2 at{x, y};
        const bool crowded = std::any_of(rocks.begin(), rocks.end(), [&](const MapPiece& rock) {
            return std::hypot(rock.pixel.x - at.x, rock.pixel.y - at.y) < 180.0F;
        });
        // Rejects spots near another rock or in the bridge's water: within 130 pixels to either
        // side, down to 100 below the shore.
        if (crowded || (std::abs(at.x - bridge_shore.x) < 130.0F && at.y < bridge_shore.y + 100.0F)) continue;
        const ImagePtr& image = art[static_cast<size_t>(stream.randi_range(0, 2))];
        const Vector2 size = scaled_to_width(*image, static_cast<float>(stream.randf_range(70.0, 110.0)));
        bool supported = true;
        for (int dy = -1; dy <= 1 && supported; ++dy) {
            // Probes nine points round the rock, half its width plus 16 to each side and 24 up and
            // down. A rock 100 wide is tested 66 pixels left and right, and one dry point rejects
            // it.
            for (int dx = -1; dx <= 1 && supported; ++dx) {
                supported = wet(static_cast<int>(at.x + static_cast<float>(dx) * (size.x / 2.0F + 16.0F)),
                                static_cast<int>(at.y + 24.0F * static_cast<float>(dy)));
            }
        }
        if (!supported) continue;
        MapPiece rock;
        rock.kind = "water_rock";
        rock.image = image;
        rock.pixel = at;
        rock.size = size * WORLD_SCALE;
        rock.flip = stream.randf() < 0.5;
        rocks.push_back(std::move(rock));
    }
    return rocks;
}

std::optional<StageMapRecord> WaterCavernMapGenerator::build(int64_t seed) {
    std::optional<StageMapRecord> record = ForestMapBase::build(seed);
    if (!record || !source_layout_) return std::nullopt;
    // Must run before the treasure ring is added, because the ring's kind has no entry in prop_art
    // and would fail the lookup.
    if (!_reskin(*record)) return std::nullopt;
    _add_treasure_ring(*record);
    record->kind = StageMapKind::Cavern;
    record->bridge_shore = ISLAND_ORIGIN_PX + record->gate_base;
    _add_bridge_and_wall(*record);
    const Vector2 top = record->bridge_shore - Vector2(0.0F, BRIDGE_LENGTH - 16.0F);
    const int back = std::clamp(static_cast<int>(std::floor(top.y - 25.0F)), 0, CANVAS);
    // Removes the water behind the cliff from the mask before the rocks read it. With the shore at
    // y = 600, top is 396 and back 371, so rocks start at 371 + 120 = 491.
    record->water_mask->fill_rect({0, 0, CANVAS, back}, {0, 0, 0, 1});
    MapPiece rockfall;
    rockfall.kind = "rockfall";
    rockfall.image = exit_art_[14];
    rockfall.pixel = record->bridge_shore + Vector2(0.0F, 8.0F);
    rockfall.size = scaled_to_width(*exit_art_[14], BRIDGE_WIDTH + 18.0F) * WORLD_SCALE;
    record->rockfall = {std::move(rockfall)};
    record->water_rocks = place_water_rocks(*record->water_mask, seed, record->bridge_shore, static_cast<float>(back),
                                            {exit_art_[0], exit_art_[4], exit_art_[13]});
    // Five rocks are the aim and three the least accepted; a seed whose 300 attempts find fewer
    // gives no map.
    if (record->water_rocks.size() < 3) {
        engine::log_error("Cavern seed " + std::to_string(seed) +
                          " could not place enough clear offshore rock accents.");
        return std::nullopt;
    }
    return record;
}

}  // namespace maps
