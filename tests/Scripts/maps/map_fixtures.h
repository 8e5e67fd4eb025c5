/*
 * Gives the map tests controlled input and strict comparison. A test usually builds a
 * TempResources, fills it, and then points the engine at it with a ScopedResourceDir declared
 * after it, so the old folder is back in use before the temporary one is destroyed. The
 * comparisons build on each other: same_image serves same_piece, which serves the lists, exit art
 * and finally same_record. The grid helpers work the same way, with reachable_from walking over
 * what open_vertex allows. Functions are inline because several test files can include this
 * header.
 */
#pragma once
// Shared pieces of the map tests: the resource folder in use, a temporary folder seeded with chosen baked files,
// and deep comparisons of records and values that compare pictures by their pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../engine/core/temp_folder.h"
#include "Scripts/maps/castle/stage_prop_definition.h"
#include "Scripts/maps/outdoor/forest_map_base.h"
#include "Scripts/maps/outdoor/stage_map_record.h"
#include "engine/core/resources.h"
#include "engine/core/variant.h"
#include "engine/render/gl/window.h"
#include "engine/render/image.h"
#include "engine/render/shader.h"

namespace maps_testing {

// Swaps the engine's resource folder for the life of one scope. The folder is a process-wide
// setting, so guards may nest but must end in reverse order, as local variables do. Copying is
// deleted because a copy would restore the old folder a second time, at the wrong moment.
class ScopedResourceDir {
public:
    // previous_ is initialised before the body runs, so it holds the folder in use before the
    // change.
    explicit ScopedResourceDir(std::string dir) : previous_(engine::resource_dir()) {
        engine::set_resource_dir(std::move(dir));
    }
    ~ScopedResourceDir() { engine::set_resource_dir(previous_); }
    ScopedResourceDir(const ScopedResourceDir&) = delete;
    ScopedResourceDir& operator=(const ScopedResourceDir&) = delete;

private:
    std::string previous_;
};

// A resource folder of the test's own, filled from the baked one on request.
class TempResources {
public:
    // The same relative path is used under both roots, so a copied file is found under its usual
    // resource name. Parent folders are made first because the copy doesn't create them. A whole
    // folder may be named as well as a file, and repeating a call overwrites; a path that isn't in
    // the baked folder throws.
    void copy_baked(const std::string& path) const {
        const std::filesystem::path target = std::filesystem::path(folder_.path()) / path;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy(std::filesystem::path(MK_RES_DIR) / path, target,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    // Writes a one-colour PNG of the given size. The function returns void because the fatal check
    // needs it; a failed save ends only this helper, and the calling test goes on with the failure
    // recorded.
    void put_picture(const std::string& path, int width, int height) const {
        const auto image = engine::Image::create(width, height, engine::Image::Format::RGBA8);
        image->fill({0.5F, 0.4F, 0.3F, 1.0F});
        std::filesystem::create_directories((std::filesystem::path(folder_.path()) / path).parent_path());
        ASSERT_EQ(image->save_png(folder_ / path), engine::Error::Ok);
    }
    void put_text(const std::string& path, std::string_view text) const { engine::testing::put_file(folder_ / path, text); }
    const std::string& path() const { return folder_.path(); }

private:
    engine::testing::TempFolder folder_;
};

// The layout vertex nearest to a canvas point.
inline maps::Cell vertex_of_canvas(engine::Vector2 canvas) {
    // Vertices lie 32 pixels apart from the island's origin. A point 47 pixels right of it gives
    // 1.47 and so vertex 1, while 48 gives 1.5 and vertex 2. Halves round away from zero, so 16
    // pixels to the left gives -1. The result isn't checked against the land.
    const engine::Vector2 v = (canvas - maps::ForestMapBase::ISLAND_ORIGIN_PX) / 32.0F;
    return {static_cast<int>(std::round(v.x)), static_cast<int>(std::round(v.y))};
}

// Land and water use grids with different origins: the water cell for vertex v is v minus the
// padding. Testing both with the same cell would look at the wrong water.
inline bool open_vertex(const maps::StageMapRecord& record, maps::Cell v) {
    return record.land.contains(v) && !record.water.contains(v - maps::ForestIsland::PADDING);
}

// The open vertices a walker reaches from `start` in steps along the grid.
inline std::set<std::pair<int, int>> reachable_from(const maps::StageMapRecord& record, maps::Cell start) {
    // The start counts as reached without being tested, so the result holds it even if it isn't
    // open.
    std::set<std::pair<int, int>> seen{{start.x, start.y}};
    std::deque<maps::Cell> queue{start};
    while (!queue.empty()) {
        // Copied, since pop_front destroys the element in the queue.
        const maps::Cell at = queue.front();
        queue.pop_front();
        for (const maps::Cell step : {maps::Cell{1, 0}, maps::Cell{-1, 0}, maps::Cell{0, 1}, maps::Cell{0, -1}}) {
            const maps::Cell next = at + step;
            // The open test comes first, so closed vertices never enter the set. The insert
            // reports whether the vertex is new, which queues each one at most once and lets the
            // walk end.
            if (open_vertex(record, next) && seen.insert({next.x, next.y}).second) queue.push_back(next);
        }
    }
    return seen;
}

// Null when the resource is not an image.
inline std::shared_ptr<engine::Image> image_of(const engine::Variant& value) {
    return std::dynamic_pointer_cast<engine::Image>(value.as_resource());
}

// Equal values, with pictures equal when their size, format and pixels are.
inline bool same_value(const engine::Variant& a, const engine::Variant& b) {
    // Different types are never equal. Past this line, a test of a's type holds for b too.
    if (a.type() != b.type()) return false;
    if (a.type() == engine::VariantType::Resource) {
        const auto x = image_of(a);
        const auto y = image_of(b);
        // Both must really be images: other resources compare as different, even one with itself.
        return x && y && x->size() == y->size() && x->format() == y->format() && x->get_data() == y->get_data();
    }
    if (a.is_array()) {
        const engine::Array& x = a.as_array();
        const engine::Array& y = b.as_array();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i) {
            if (!same_value(x[i], y[i])) return false;
        }
        return true;
    }
    if (a.is_dictionary()) {
        const engine::Dictionary& x = a.as_dictionary();
        const engine::Dictionary& y = b.as_dictionary();
        if (x.size() != y.size()) return false;
        // Entries are compared by position, so the same keys in another order make two
        // dictionaries different.
        for (size_t i = 0; i < x.size(); ++i) {
            const auto& [kx, vx] = x.entries()[i];
            const auto& [ky, vy] = y.entries()[i];
            if (!(kx == ky) || !same_value(vx, vy)) return false;
        }
        return true;
    }
    return a == b;
}

inline bool same_image(const std::shared_ptr<engine::Image>& x, const std::shared_ptr<engine::Image>& y) {
    // Two missing pictures are alike; one missing and one present are not. The dereferences below
    // rely on this line.
    if (!x || !y) return !x && !y;
    return x->size() == y->size() && x->format() == y->format() && x->get_data() == y->get_data();
}

// Only the image is compared by its pixels; the other members use their own equality. A new member
// of MapPiece goes unnoticed by the tests until it is added here.
inline bool same_piece(const maps::MapPiece& a, const maps::MapPiece& b) {
    return a.kind == b.kind && a.texture == b.texture && same_image(a.image, b.image) && a.art_variant == b.art_variant &&
           a.pixel == b.pixel && a.size == b.size && a.collision == b.collision &&
           a.collision_offset == b.collision_offset && a.exact_collision == b.exact_collision &&
           a.foot_aligned == b.foot_aligned && a.flip == b.flip && a.outline == b.outline &&
           a.treasure_grove == b.treasure_grove && a.glows == b.glows;
}

inline bool same_pieces(const std::vector<maps::MapPiece>& a, const std::vector<maps::MapPiece>& b) {
    // With both ends given, lists of different length are unequal instead of being read past the
    // end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same_piece);
}

inline bool same_art(const maps::ExitArt& a, const maps::ExitArt& b) {
    return same_piece(a.closed, b.closed) && same_piece(a.open, b.open);
}

inline bool same_blocker(const maps::MapBlocker& a, const maps::MapBlocker& b) {
    return a.kind == b.kind && a.pixel == b.pixel && a.size == b.size;
}

// Equal records, with pictures equal when their size, format and pixels are.
inline bool same_record(const maps::StageMapRecord& a, const maps::StageMapRecord& b) {
    // Two empty optionals match, and a filled one matches only a filled one with an equal value. y
    // is tested before it is dereferenced.
    const auto same_optional = [](const auto& x, const auto& y, auto same) { return x ? y && same(*x, *y) : !y; };
    const auto same_clusters = [](const maps::MapCluster& x, const maps::MapCluster& y) {
        return x.center == y.center && x.count == y.count && x.trees == y.trees;
    };
    // Lists must agree in order as well as in content. As with pieces, a record member that isn't
    // named here can differ without failing a test.
    return a.kind == b.kind && a.seed == b.seed && a.world_scale == b.world_scale && same_image(a.terrain, b.terrain) &&
           same_image(a.water_mask, b.water_mask) && same_image(a.ice_mask, b.ice_mask) && a.spawn == b.spawn &&
           a.chest == b.chest && a.gate_base == b.gate_base && same_pieces(a.props, b.props) &&
           same_pieces(a.decals, b.decals) &&
           std::equal(a.blockers.begin(), a.blockers.end(), b.blockers.begin(), b.blockers.end(), same_blocker) &&
           a.land.cells() == b.land.cells() && a.water.cells() == b.water.cells() && a.pond_count == b.pond_count &&
           a.lilypad_count == b.lilypad_count && a.shadow_count == b.shadow_count &&
           std::equal(a.clusters.begin(), a.clusters.end(), b.clusters.begin(), b.clusters.end(), same_clusters) &&
           a.floor.cells() == b.floor.cells() && a.castle_origin == b.castle_origin && a.gate_cell == b.gate_cell &&
           same_optional(a.gate_block, b.gate_block, same_blocker) && same_art(a.trapdoor, b.trapdoor) &&
           a.trapdoor_foot == b.trapdoor_foot && same_art(a.tunnel, b.tunnel) && a.tunnel_foot == b.tunnel_foot &&
           a.tunnel_mouth == b.tunnel_mouth && a.tunnel_entry == b.tunnel_entry && a.bridge_shore == b.bridge_shore &&
           same_pieces(a.rockfall, b.rockfall) && same_pieces(a.cavern_wall, b.cavern_wall) &&
           same_pieces(a.water_rocks, b.water_rocks) && same_art(a.portal, b.portal) && a.portal_foot == b.portal_foot &&
           a.portal_entry == b.portal_entry && a.causeway_start == b.causeway_start &&
           same_art(a.dock_gate, b.dock_gate) && a.dock_gate_foot == b.dock_gate_foot && a.ship_board == b.ship_board &&
           same_optional(a.ship, b.ship, same_piece) && same_optional(a.gangplank, b.gangplank, same_piece) &&
           std::equal(a.exit_lights.begin(), a.exit_lights.end(), b.exit_lights.begin(), b.exit_lights.end(), same_art) &&
           same_pieces(a.landmarks, b.landmarks);
}

inline const engine::Array& array_of(const engine::Dictionary& record, const char* key) {
    // A shared empty array lets the function return a reference even when the key is missing or
    // holds another type. The caller can't tell those cases from a real empty array. Otherwise the
    // reference points into the record and lasts no longer than it does.
    static const engine::Array NONE;
    const engine::Variant* value = record.find(key);
    return value != nullptr && value->is_array() ? value->as_array() : NONE;
}

inline const engine::Dictionary& dictionary_of(const engine::Dictionary& record, const char* key) {
    // Works as in array_of, with a shared empty dictionary for a missing key or another type.
    static const engine::Dictionary NONE;
    const engine::Variant* value = record.find(key);
    return value != nullptr && value->is_dictionary() ? value->as_dictionary() : NONE;
}

// Each baked program parses and compiles on headless GL.
inline void expect_programs_compile(std::initializer_list<const char*> paths) {
    ScopedResourceDir use(MK_RES_DIR);
    // The window supplies the GL backend used in the loop, so it has to stay open until the last
    // program is compiled.
    const auto window = engine::Window::open({"map shaders", {16, 16}, true});
    ASSERT_TRUE(window) << "needs Mesa's software GL through SDL's offscreen driver";
    for (const char* path : paths) {
        const auto shader = engine::Shader::load(path);
        // A program that can't be loaded ends the loop, since it is dereferenced next. Parse and
        // compile errors are only recorded, so the remaining programs are still tried.
        ASSERT_NE(shader, nullptr) << path;
        EXPECT_TRUE(shader->get_parse_errors().empty()) << path;
        const engine::ShaderCompileResult compiled = window->backend().shader_compile(shader->get_id(), *shader);
        EXPECT_TRUE(compiled.ok) << path << ": " << compiled.message;
    }
}

// Two planned lists alike piece by piece: kind, position, size, collision and hiddenness.
inline bool same_plan(const std::vector<maps::StagePropDefinition>& a, const std::vector<maps::StagePropDefinition>& b) {
    // The order of the pieces counts. Other members, such as texture or flip, are not looked at.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.piece.kind == y.piece.kind && x.at == y.at && x.hidden == y.hidden &&
               x.piece.collision == y.piece.collision && x.piece.size == y.piece.size;
    });
}

}  // namespace maps_testing
