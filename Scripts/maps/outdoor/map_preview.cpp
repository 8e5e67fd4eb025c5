/*
 * Maps are painted here onto CPU images. render_zone builds the seeded record and hands it to
 * render_record, or goes to render_fixed when there is none, while render_plan picks a planner by
 * name and paints its output over a floor. Pieces go on through lay, and plain boxes mostly
 * through mark, in painting order, so what comes later covers what came before. Plans and fixed
 * landscapes hold world points, with the world's origin at the canvas centre (1024, 1024); records
 * hold canvas positions, and just their sizes need scaling.
 */
#include "Scripts/maps/outdoor/map_preview.h"

#ifdef MK_DEV_TOOLS

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Scripts/maps/castle/castle_room_planner.h"
#include "Scripts/maps/castle/sewer_room_planner.h"
#include "Scripts/maps/castle/stage_interior_layout.h"
#include "Scripts/maps/outdoor/approved_landscapes.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "Scripts/maps/outdoor/outdoor_scenery.h"
#include "Scripts/maps/outdoor/seeded_stage_map.h"

namespace map_preview {
namespace {

using engine::Dictionary;
using engine::Image;
using engine::Vector2;

const engine::Array& array_of(const Dictionary& record, const char* key) {
    // A static empty array keeps the returned reference valid. A missing key or a value of another
    // type reads as an empty list, so the caller's loop does nothing.
    static const engine::Array NONE;
    const engine::Variant* value = record.find(key);
    return value != nullptr && value->is_array() ? value->as_array() : NONE;
}

// The zone's art of the kind; until the zone's scenery art exists, the nearest woodland picture stands in.
std::shared_ptr<Image> kind_art(const std::string& kind, int zone) {
    if (auto art = map_image_loader::load_image("stages/processed/" + std::to_string(zone) + "_" + kind + ".png")) {
        return art;
    }
    static const std::map<std::string, std::string> STAND_INS{
        {"tree", "woodland/oak_small"}, {"tree2", "woodland/tree_slender"}, {"pine", "woodland/pine_young"},
        {"deadtree", "woodland/tree_slender"}, {"stump", "woodland/log_short"}, {"log", "woodland/log_short"},
        {"rock", "woodland/rock_cracked"}, {"rock_big", "woodland/boulder_mossy"}, {"bush", "undergrowth/bush_medium"},
        {"bush_berry", "undergrowth/bush_berry"}, {"bush_flower", "undergrowth/bush_flower"},
        {"fern", "undergrowth/fern"}};
    const auto found = STAND_INS.find(kind);
    // A kind found in neither place answers null, which lay turns into a dark mark.
    if (found == STAND_INS.end()) return nullptr;
    return map_image_loader::load_image("new map tileset/" + found->second + ".png");
}

// The packaged picture when there is one, else the kind's.
std::shared_ptr<Image> packaged_art(const std::string& texture, const std::string& kind, int zone) {
    // A named texture that doesn't load stays null instead of falling back to the kind's art, so
    // the gap shows up as a dark mark.
    return texture.empty() ? kind_art(kind, zone) : map_image_loader::load_image(texture);
}

// Lays the art over the picture at the rectangle; without art, a dark mark shows where the piece stands.
void lay(Image& picture, const std::shared_ptr<Image>& art, Vector2 top_left, Vector2 size, bool flip) {
    // A piece under half a pixel would round to 0; the minimum of 1 keeps the resize from being
    // asked for an empty picture.
    const int w = std::max(1, static_cast<int>(std::lround(size.x)));
    const int h = std::max(1, static_cast<int>(std::lround(size.y)));
    const engine::Vector2i at{static_cast<int>(std::lround(top_left.x)), static_cast<int>(std::lround(top_left.y))};
    if (!art) {
        // The mark takes the middle half of the width and the lower half of the height: a 40 × 60
        // piece at (100, 100) is marked from (110, 130) to (130, 160), near its foot.
        picture.fill_rect({at.x + w / 4, at.y + h / 2, w / 2, h / 2}, engine::Color::from_rgba8(0x1f, 0x1a, 0x21));
        return;
    }
    // The art may belong to the record being drawn, so the resize and flip work on a copy.
    auto scaled = art->duplicate();
    scaled->resize(w, h, Image::Interpolation::Nearest);
    if (flip) scaled->flip_x();
    picture.blend_rect(*scaled, {0, 0, w, h}, at);
}

constexpr int CANVAS = 2048;
constexpr float PLAN_SCALE = 2.0F;

// World (200, -400) becomes (100, -200) and, after the shift, canvas (1124, 824).
Vector2 plan_canvas(Vector2 world) { return world / PLAN_SCALE + Vector2(1024.0F, 1024.0F); }

std::shared_ptr<Image> plan_floor(int zone) {
    if (auto floor = map_image_loader::load_image("stages/landscapes/floor_" + std::to_string(zone) + ".png")) {
        // A missing floor picture is replaced by a flat grey canvas, so the plan painters can use
        // the result without a null check.
        return floor->duplicate();
    }
    auto plain = Image::create(CANVAS, CANVAS, Image::Format::RGBA8);
    plain->fill(engine::Color::from_rgba8(0x3a, 0x3f, 0x46));
    return plain;
}

// Tints every 2 × 2 block whose centre (a world point) the test holds for.
void tint(Image& picture, engine::Rgba8 colour, const std::function<bool(Vector2)>& holds) {
    // The colour goes to a layer of its own, so its alpha mixes with the floor in the one blend at
    // the end; written straight to the picture it would replace the floor.
    auto overlay = Image::create(CANVAS, CANVAS, Image::Format::RGBA8);
    const auto rows = overlay->pixel_rows();
    for (int y = 0; y < CANVAS; y += 2) {
        for (int x = 0; x < CANVAS; x += 2) {
            // The inverse of plan_canvas, taken at the block's centre: block (1024, 0) has its
            // centre at (1025, 1), which is world (2, -2046). One test for four pixels still means
            // about a million calls, so the test should stay cheap.
            const Vector2 world = (Vector2(static_cast<float>(x) + 1.0F, static_cast<float>(y) + 1.0F) -
                                   Vector2(1024.0F, 1024.0F)) * PLAN_SCALE;
            if (!holds(world)) continue;
            rows[y][x] = rows[y][x + 1] = rows[y + 1][x] = rows[y + 1][x + 1] = colour;
        }
    }
    picture.blend_rect(*overlay, {0, 0, CANVAS, CANVAS}, {0, 0});
}

void mark(Image& picture, Vector2 world_centre, Vector2 world_size, const engine::Color& colour) {
    const Vector2 size = world_size / PLAN_SCALE;
    // The point is the middle of the box: a 40 × 40 box at the world's origin covers 20 × 20
    // pixels from (1014, 1014).
    const Vector2 corner = plan_canvas(world_centre) - size / 2.0F;
    const auto whole = [](float v) { return static_cast<int>(std::lround(v)); };
    picture.fill_rect({whole(corner.x), whole(corner.y), std::max(1, whole(size.x)), std::max(1, whole(size.y))}, colour);
}

// Hidden blockers as blue boxes, then the scenery by depth, each standing on its foot.
void lay_plan(Image& picture, const std::vector<maps::StagePropDefinition>& plan, int zone) {
    std::vector<const maps::StagePropDefinition*> pieces;
    for (const maps::StagePropDefinition& definition : plan) {
        if (definition.hidden) {
            // For a hidden blocker the position is the centre of its collision box; for the
            // visible pieces below it is the foot.
            mark(picture, definition.at, definition.piece.collision, engine::Color::from_rgba8(0x2e, 0x6f, 0xb8));
        } else {
            pieces.push_back(&definition);
        }
    }
    // A smaller y is further back and is painted first. The stable sort keeps pieces of equal
    // depth in plan order, so the same plan gives the same picture.
    std::stable_sort(pieces.begin(), pieces.end(), [](const auto* a, const auto* b) { return a->at.y < b->at.y; });
    for (const maps::StagePropDefinition* definition : pieces) {
        const Vector2 size = definition->piece.size / PLAN_SCALE;
        const Vector2 foot = plan_canvas(definition->at);
        // The foot lies 5% above the picture's lower edge: a piece 100 pixels high with its foot
        // at y 500 runs from 405 to 505.
        lay(picture, kind_art(definition->piece.kind, zone), {foot.x - size.x / 2.0F, foot.y - 0.95F * size.y}, size,
            false);
    }
}

std::shared_ptr<Image> outdoor_plan(int zone, int64_t seed) {
    auto picture = plan_floor(zone);
    tint(*picture, {0xc8, 0xa0, 0x60, 0x90}, [zone](Vector2 world) {
        // The distance test takes the world point halved but not shifted by 1024, so its origin is
        // still the middle of the map.
        return outdoor_scenery::outdoor_road_distance(zone, world / PLAN_SCALE) < outdoor_scenery::FOREST_ROAD_EDGE;
    });
    // Painted after the tint, so the scenery covers the road colour and not the other way round.
    lay_plan(*picture, outdoor_scenery::outdoor_props(zone, seed), zone);
    return picture;
}

std::shared_ptr<Image> castle_room_plan(int64_t seed) {
    auto picture = plan_floor(1);
    tint(*picture, {0xb0, 0x30, 0x30, 0x60}, [](Vector2 world) {
        return outdoor_scenery::castle_hall_distance(world / PLAN_SCALE) < outdoor_scenery::CASTLE_HALL_EDGE;
    });
    // This second tint blends over the hall tint, so places that pass both tests show a mix of the
    // two colours.
    tint(*picture, {0x30, 0xb0, 0x50, 0x50},
         [](Vector2 world) { return castle_room_planner::castle_room_contains(world / PLAN_SCALE, 0.0F); });
    lay_plan(*picture, castle_room_planner::castle_props(seed), 1);
    return picture;
}

std::shared_ptr<Image> sewer_room_plan(int64_t seed) {
    auto picture = plan_floor(2);
    lay_plan(*picture, sewer_room_planner::sewer_props(seed), 2);
    // Marked after the scenery, so no piece can hide a treasure point; 24 world units become a
    // 12-pixel square.
    for (const Vector2 treasure : stage_interior_layout::SEWER_TREASURE()) {
        mark(*picture, treasure, {24.0F, 24.0F}, engine::Color::from_rgba8(0xf3, 0xd2, 0x8a));
    }
    return picture;
}

// The inside tinted, the wall runs as their solid rectangles, the treasure points in gold.
std::shared_ptr<Image> interior_plan(int zone) {
    auto picture = plan_floor(zone);
    const stage_interior_layout::Layout layout = stage_interior_layout::cells(zone);
    // This test takes the world point as it is, without the halving the outdoor and castle tests
    // need. The lambda may hold the layout by reference, as tint is done with it before returning.
    tint(*picture, {0x30, 0xb0, 0x50, 0x70},
         [&layout](Vector2 world) { return stage_interior_layout::contains(layout, world); });
    for (const stage_interior_layout::WallRun& run : stage_interior_layout::walls(layout)) {
        mark(*picture, run.at, run.collision, engine::Color::from_rgba8(0x1f, 0x1a, 0x21));
    }
    for (const Vector2 treasure : stage_interior_layout::treasure_centers(zone)) {
        mark(*picture, treasure, {40.0F, 40.0F}, engine::Color::from_rgba8(0xf3, 0xd2, 0x8a));
    }
    return picture;
}

}  // namespace

const std::vector<std::string_view>& plan_names() {
    // These names are matched by hand in render_plan, so a name added here needs a branch there or
    // it answers null. The views point at string literals, which live as long as the process.
    static const std::vector<std::string_view> names{"forest",         "desert",        "snow",         "castle_room",
                                                     "sewer_room",     "interior_cells", "interior_castle",
                                                     "interior_sewer"};
    return names;
}

std::shared_ptr<Image> render_plan(std::string_view name, int64_t seed) {
    if (name == "forest") return outdoor_plan(0, seed);
    if (name == "desert") return outdoor_plan(3, seed);
    if (name == "snow") return outdoor_plan(4, seed);
    if (name == "castle_room") return castle_room_plan(seed);
    if (name == "sewer_room") return sewer_room_plan(seed);
    if (name == "interior_cells") return interior_plan(0);
    if (name == "interior_castle") return interior_plan(1);
    if (name == "interior_sewer") return interior_plan(2);
    return nullptr;
}

std::shared_ptr<Image> render_record(const maps::StageMapRecord& record) {
    if (!record.terrain) return nullptr;
    auto picture = record.terrain->duplicate();
    const float scale = record.world_scale;
    // The piece's own image comes first, then its named texture, then the art of its kind, which
    // is looked up for zone 0 whatever the record's zone.
    const auto art = [](const maps::MapPiece& piece) { return piece.image ? piece.image : packaged_art(piece.texture, piece.kind, 0); };
    for (const maps::MapPiece& piece : record.decals) {
        // Sizes are world units and positions are canvas pixels, so just the size is divided: 64
        // units at a scale of 2 cover 32 pixels. A decal is centred on its position, unlike the
        // standing pieces below.
        const Vector2 size = piece.size / scale;
        lay(*picture, art(piece), piece.pixel - size / 2.0F, size, piece.flip);
    }
    // Background rocks, landmarks and the exit in its closed state stand on their feet under the scenery.
    std::vector<const maps::MapPiece*> standing;
    // These pieces are painted in the order the lists are named here, without a depth sort. The
    // pointers lead into the record, which outlives this call.
    for (const auto* list : {&record.cavern_wall, &record.water_rocks, &record.landmarks, &record.rockfall}) {
        for (const maps::MapPiece& piece : *list) standing.push_back(&piece);
    }
    for (const maps::ExitArt* exit : {&record.tunnel, &record.portal, &record.dock_gate}) {
        if (exit->closed.image || !exit->closed.texture.empty()) standing.push_back(&exit->closed);
    }
    for (const maps::ExitArt& light : record.exit_lights) standing.push_back(&light.closed);
    for (const auto* piece : {&record.ship, &record.gangplank}) {
        // The loop variable points at an optional, so one star tests whether the piece is there
        // and two reach it.
        if (*piece) standing.push_back(&**piece);
    }
    for (const maps::MapPiece* piece : standing) {
        const Vector2 size = piece->size / scale;
        lay(*picture, art(*piece), {piece->pixel.x - size.x / 2.0F, piece->pixel.y - size.y}, size, piece->flip);
    }
    std::vector<const maps::MapPiece*> props;
    for (const maps::MapPiece& piece : record.props) props.push_back(&piece);
    std::stable_sort(props.begin(), props.end(),
                     [](const maps::MapPiece* a, const maps::MapPiece* b) { return a->pixel.y < b->pixel.y; });
    for (const maps::MapPiece* piece : props) {
        const Vector2 size = piece->size / scale;
        // A prop that isn't foot aligned sits 5% of its height lower, 5 pixels for one 100 high,
        // which matches the 0.95 used for the plans.
        const float drop = piece->foot_aligned ? 0.0F : 0.05F * size.y;
        lay(*picture, art(*piece), {piece->pixel.x - size.x / 2.0F, piece->pixel.y + drop - size.y}, size, piece->flip);
    }
    // The sewer's exit stands on its own foot, shut as a run starts.
    if (record.kind == maps::StageMapKind::Sewer && record.tunnel.closed.image) {
        const Vector2 size = record.tunnel.closed.size / scale;
        // Placed by tunnel_foot instead of the piece's own position, and after the props, so none
        // of them covers it.
        lay(*picture, record.tunnel.closed.image, record.tunnel_foot - Vector2(size.x / 2.0F, size.y), size, false);
    }
    return picture;
}

std::shared_ptr<Image> render_fixed(int zone) {
    const auto floor = map_image_loader::load_image("stages/landscapes/floor_" + std::to_string(zone) + ".png");
    if (!floor) return nullptr;
    auto picture = floor->duplicate();
    const Dictionary& layout = approved_landscapes::layout(zone);
    constexpr float FIXED_SCALE = 2.0F;
    const auto canvas = [](Vector2 world) { return world / FIXED_SCALE + Vector2(1024.0F, 1024.0F); };
    // Props go on in the layout's own order, without a sort, so a later entry covers an earlier
    // one.
    for (const engine::Variant& value : array_of(layout, "props")) {
        const Dictionary& prop = value.as_dictionary();
        // Position and size are both world units here: a 200 × 300 prop covers 100 × 150 pixels,
        // with its top edge 142.5 above the foot.
        const Vector2 size = prop.get("size").as_vector2() / FIXED_SCALE;
        const Vector2 foot = canvas(prop.get("at").as_vector2());
        lay(*picture, packaged_art(prop.get("texture", "").as_string(), prop.get("kind").as_string(), zone), {foot.x - size.x / 2.0F, foot.y - 0.95F * size.y}, size,
            prop.get("flip").as_bool());
    }
    if (layout.has("chest")) {
        const Vector2 chest = canvas(layout.get("chest").as_vector2());
        // Stepping back 6 from the point centres the 12-pixel square on it.
        picture->fill_rect({static_cast<int>(chest.x) - 6, static_cast<int>(chest.y) - 6, 12, 12},
                           engine::Color::from_rgba8(0xf3, 0xd2, 0x8a));
    }
    return picture;
}

std::shared_ptr<Image> render_zone(int zone, int64_t seed) {
    const std::optional<maps::StageMapRecord> record = seeded_stage_map::build(zone, seed);
    // The fixed landscape stands in when there is no record at all; a record without terrain still
    // answers null.
    if (!record) return render_fixed(zone);
    return render_record(*record);
}

}  // namespace map_preview

#endif
