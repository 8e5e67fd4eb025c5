#include "Scripts/maps/outdoor/map_preview.h"

#ifdef MK_DEV_TOOLS

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Scripts/maps/outdoor/approved_landscapes.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "Scripts/maps/outdoor/seeded_stage_map.h"

namespace map_preview {
namespace {

using engine::Dictionary;
using engine::Image;
using engine::Vector2;

const engine::Array& array_of(const Dictionary& record, const char* key) {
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
    if (found == STAND_INS.end()) return nullptr;
    return map_image_loader::load_image("new map tileset/" + found->second + ".png");
}

// The packaged picture when there is one, else the kind's.
std::shared_ptr<Image> packaged_art(const std::string& texture, const std::string& kind, int zone) {
    return texture.empty() ? kind_art(kind, zone) : map_image_loader::load_image(texture);
}

// Lays the art over the picture at the rectangle; without art, a dark mark shows where the piece stands.
void lay(Image& picture, const std::shared_ptr<Image>& art, Vector2 top_left, Vector2 size, bool flip) {
    const int w = std::max(1, static_cast<int>(std::lround(size.x)));
    const int h = std::max(1, static_cast<int>(std::lround(size.y)));
    const engine::Vector2i at{static_cast<int>(std::lround(top_left.x)), static_cast<int>(std::lround(top_left.y))};
    if (!art) {
        picture.fill_rect({at.x + w / 4, at.y + h / 2, w / 2, h / 2}, engine::Color::from_rgba8(0x1f, 0x1a, 0x21));
        return;
    }
    auto scaled = art->duplicate();
    scaled->resize(w, h, Image::Interpolation::Nearest);
    if (flip) scaled->flip_x();
    picture.blend_rect(*scaled, {0, 0, w, h}, at);
}

}  // namespace

std::shared_ptr<Image> render_record(const maps::StageMapRecord& record) {
    if (!record.terrain) return nullptr;
    auto picture = record.terrain->duplicate();
    const float scale = record.world_scale;
    const auto art = [](const maps::MapPiece& piece) { return piece.image ? piece.image : packaged_art(piece.texture, piece.kind, 0); };
    for (const maps::MapPiece& piece : record.decals) {
        const Vector2 size = piece.size / scale;
        lay(*picture, art(piece), piece.pixel - size / 2.0F, size, piece.flip);
    }
    std::vector<const maps::MapPiece*> props;
    for (const maps::MapPiece& piece : record.props) props.push_back(&piece);
    std::stable_sort(props.begin(), props.end(),
                     [](const maps::MapPiece* a, const maps::MapPiece* b) { return a->pixel.y < b->pixel.y; });
    for (const maps::MapPiece* piece : props) {
        const Vector2 size = piece->size / scale;
        const float drop = piece->foot_aligned ? 0.0F : 0.05F * size.y;
        lay(*picture, art(*piece), {piece->pixel.x - size.x / 2.0F, piece->pixel.y + drop - size.y}, size, piece->flip);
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
    for (const engine::Variant& value : array_of(layout, "props")) {
        const Dictionary& prop = value.as_dictionary();
        const Vector2 size = prop.get("size").as_vector2() / FIXED_SCALE;
        const Vector2 foot = canvas(prop.get("at").as_vector2());
        lay(*picture, packaged_art(prop.get("texture", "").as_string(), prop.get("kind").as_string(), zone), {foot.x - size.x / 2.0F, foot.y - 0.95F * size.y}, size,
            prop.get("flip").as_bool());
    }
    if (layout.has("chest")) {
        const Vector2 chest = canvas(layout.get("chest").as_vector2());
        picture->fill_rect({static_cast<int>(chest.x) - 6, static_cast<int>(chest.y) - 6, 12, 12},
                           engine::Color::from_rgba8(0xf3, 0xd2, 0x8a));
    }
    return picture;
}

std::shared_ptr<Image> render_zone(int zone, int64_t seed) {
    const std::optional<maps::StageMapRecord> record = seeded_stage_map::build(zone, seed);
    if (!record) return render_fixed(zone);
    return render_record(*record);
}

}  // namespace map_preview

#endif
