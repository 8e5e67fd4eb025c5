// The stage map the attempt plays on and the world around it: the floor, weather and light layers made at set-up
// and joined to the scene at the end of that frame, and the wrap of a fixed map.

#include "Scripts/run/run_world.h"

#include <memory>
#include <optional>
#include <string>

#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/maps/outdoor/grass_floor.h"
#include "Scripts/maps/outdoor/hard_world_lights.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "Scripts/maps/outdoor/map_weather.h"
#include "Scripts/maps/outdoor/procedural_island_generator.h"
#include "Scripts/maps/outdoor/seeded_stage_map.h"
#include "Scripts/maps/sewer/sewer_map_builder.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/prepared_stage_map.h"
#include "engine/canvas/camera_2d.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/scene/scene_tree.h"

namespace {

constexpr int MAP_PIXELS = 2048;
// Half of MAP_PIXELS on each axis. A map pixel p lies at _world_origin + (p - kCanvasCentre) *
// scale, so the middle of the map falls on the origin.
const engine::Vector2 kCanvasCentre(1024, 1024);

}  // namespace

RunWorld::RunWorld(HeroNode& hero) : hero_(hero) {}

// A hero freed before its exit was made leaves no decoded sheets behind.
RunWorld::~RunWorld() {
    // The last deferred join empties this list and drops the sheets itself, so layers still listed
    // here mean that join never ran.
    if (!pending_world_layers_.empty()) map_image_loader::drop_prefetched();
}

int64_t RunWorld::zone_index() const { return zone_catalog::index(hero_._chapter, hero_._stage); }

// Training wins when both flags are set. An endless attempt at chapter 2, stage 3 gives
// "endless-2-3". The same key picks the seed and looks up the prepared map.
std::string RunWorld::seed_key() const {
    const char* kind = hero_._training ? "training" : (hero_._endless ? "endless" : "stage");
    return engine::format("%s-%d-%d", kind, static_cast<int>(hero_._chapter), static_cast<int>(hero_._stage));
}

// Tries the sources in a fixed order: the sewer builder, which ignores `on_worker`, then the
// prepared map, then a build from the seed. When a worker does the build, _generated_stage_map
// stays empty until _take_stage_map has run.
void RunWorld::_start_stage_map(bool on_worker) {
    const std::string key = seed_key();
    const int64_t seed = procedural_island_generator::seed_for_run(key);
    if (sewer_stage) {
        _generated_stage_map = maps::SewerMapBuilder().build(seed);
        return;
    }
    _generated_stage_map = prepared_stage_map::take(hero_.get_tree(), key, seed);
    if (_generated_stage_map) return;
    const int zone = static_cast<int>(zone_index());
    if (on_worker) {
        // The result slot is owned jointly by the job and by worker_map_. The job captures only
        // values and this slot, so it touches no member of RunWorld while the main thread goes on.
        auto made = std::make_shared<std::optional<maps::StageMapRecord>>();
        const engine::Error started = map_worker_.start([zone, seed, made] {
            *made = seeded_stage_map::build(zone, seed);
            return engine::Variant();
        });
        if (started == engine::Error::Ok) {
            // Set only after the thread has started, so a non-null worker_map_ means there is a
            // worker to join.
            worker_map_ = std::move(made);
            return;
        }
        engine::log_warning(std::string("The stage map is built on the main thread: ") + engine::error_text(started));
    }
    _generated_stage_map = seeded_stage_map::build(zone, seed);
}

void RunWorld::_take_stage_map() {
    if (!worker_map_) return;
    // The worker writes the slot without a lock; only the join makes it finished and readable
    // here.
    map_worker_.join();
    _generated_stage_map = std::move(*worker_map_);
    worker_map_.reset();
}

bool RunWorld::_decode_next_exit_sheet() {
    if (!_generated_stage_map) return false;
    // The list is asked for afresh on each call and decoded_sheets_ is the place in it. With three
    // sheets, three calls answer true and the fourth false.
    const std::vector<std::string> sheets = maps::StageMapProps::exit_sheets(*_generated_stage_map);
    if (decoded_sheets_ >= sheets.size()) return false;
    map_image_loader::prefetch({sheets[decoded_sheets_++]});
    return true;
}

// Builds the layers but adds none to the scene: they wait in pending_world_layers_ for
// _join_next_layer. When a worker builds the map, _take_stage_map must come first, or the missing
// record is treated as a failed generation.
void RunWorld::_create_grass_floor() {
    engine::SceneTree* tree = hero_.get_tree();
    engine::Node* root = tree && tree->get_current_scene() ? tree->get_current_scene() : hero_.get_parent();
    if (root == nullptr) return;
    if (auto* world = dynamic_cast<engine::CanvasItem*>(root)) world->set_y_sort_enabled(true);
    // Taken before the hero is moved to the spawn point below. Floor, weather, props and the wrap
    // all measure from this point.
    hero_._world_origin = hero_.get_position();
    const int zone = static_cast<int>(zone_index());

    auto floor = std::make_unique<maps::GrassFloor>();
    floor->zone = zone;
    floor->hard_mode = hero_._hard_mode;
    floor->set_position(hero_._world_origin);
    // A reference to the member, not a copy: by the time the props receive the record, its terrain
    // and water mask have been moved out.
    const std::optional<maps::StageMapRecord>& layout = _generated_stage_map;
    const double world_scale = layout ? layout->world_scale : 0.0;
    if (!layout) {
        engine::log_error("Seeded map generation failed; the fixed map will be used.");
        engine::call_deferred(&hero_, [this] {
            hero_._announce("Map generation failed\nUsing the standard map", 18, engine::Color::hex("#ff9a8a"), 3.0);
        });
    } else {
        // The floor and its water mask are the stage's largest pictures and nothing reads them back: the
        // textures take them over and let go of them once uploaded, so each is held once, by the backend.
        if (std::shared_ptr<const engine::Image> terrain = std::move(_generated_stage_map->terrain)) {
            // The picture is shared as const, so a duplicate is resized. Nearest keeps the pixel
            // edges hard: a 1024 pixel wide picture turns each pixel into a 2 by 2 block.
            if (terrain->size() != engine::Vector2i(MAP_PIXELS, MAP_PIXELS)) {
                const std::shared_ptr<engine::Image> scaled = terrain->duplicate();
                scaled->resize(MAP_PIXELS, MAP_PIXELS, engine::Image::Interpolation::Nearest);
                terrain = scaled;
            }
            hero_._generated_floor_texture = engine::ImageTexture::create_upload_only(std::move(terrain));
            floor->generated_texture = hero_._generated_floor_texture;
        }
        if (std::shared_ptr<const engine::Image> mask = std::move(_generated_stage_map->water_mask)) {
            floor->generated_mask = engine::ImageTexture::create_upload_only(std::move(mask), engine::Texels::Data);
        }
        floor->generated_scale = static_cast<float>(world_scale);
        hero_._generated_floor_scale = world_scale;
    }
    std::vector<std::unique_ptr<engine::Node>> layers;
    layers.push_back(std::move(floor));
    // Weather needs a record for its scale; without one world_scale is 0 and the layer would
    // shrink to nothing.
    if (layout && (zone == 3 || zone == 4)) {
        auto weather = std::make_unique<maps::MapWeather>();
        weather->configure(zone);
        const auto scale = static_cast<float>(world_scale);
        weather->set_position(hero_._world_origin + (weather->centre() - kCanvasCentre) * scale);
        weather->set_scale({scale, scale});
        weather->set_z_index(20);
        layers.push_back(std::move(weather));
    }
    if (hero_._hard_mode) {
        auto lights = std::make_unique<maps::HardWorldLights>();
        lights->set_name("HardWorldLights");
        layers.push_back(std::move(lights));
    }
    // A generated map has edges, so _wrap_world returns at once on it; only the fixed map wraps.
    hero_._bounded_world = layout.has_value();
    hero_._uses_map_navigation = zone == 1;
    auto props = std::make_unique<maps::StageMapProps>();
    props->zone = zone;
    props->player = &hero_;
    props->origin = hero_._world_origin;
    props->generated_layout = layout;
    // A borrowed pointer. Ownership moves on through the layer list to the scene root, and the
    // object's address stays the same on the way.
    hero_._map_props = props.get();
    layers.push_back(std::move(props));
    // Walls, shores and the exit barrier hold the hero.
    hero_.set_collision_mask(hero_.get_collision_mask() | maps::StageMapProps::SCENERY_LAYER_BIT);
    pending_world_layers_ = std::move(layers);
    joined_layers_ = 0;
    layer_root_ = root;
    if (layout) {
        // With a scale of 2, a spawn at map pixel (1124, 1024) puts the hero 200 units to the
        // right of the origin.
        hero_.set_position(hero_._world_origin + (layout->spawn - kCanvasCentre) * static_cast<float>(world_scale));
        // Without the reset, the jump to the spawn point would be drawn as a slide.
        hero_.reset_physics_interpolation();
    }
}

// The index is claimed now but the layer is added later, so several calls in one frame queue
// different layers. They join in the order they were made, floor first and props last.
bool RunWorld::_join_next_layer() {
    if (joined_layers_ >= pending_world_layers_.size()) return false;
    const size_t index = joined_layers_++;
    // The root is the hero's scene, which outlives the hero's own deferred calls.
    engine::call_deferred(&hero_, [this, index, root = layer_root_] {
        root->add_child(std::move(pending_world_layers_[index]));
        // The list may be cleared only by the last join, since the earlier ones still look up
        // their layer in it by index. Afterwards both sizes are 0 and further calls answer false.
        if (index + 1 == pending_world_layers_.size()) {
            pending_world_layers_.clear();
            joined_layers_ = 0;
            map_image_loader::drop_prefetched();
        }
    });
    return true;
}

// Moves each axis by one full period of 4096 once it is beyond 2048 either way. A relative
// position of (2100, -50) gives (-4096, 0) and lands at -1996; exactly 2048 stays put.
engine::Vector2 RunWorld::wrap_shift(engine::Vector2 relative) {
    const auto axis = [](float value) {
        if (value > WORLD_HALF) return static_cast<float>(-2.0 * WORLD_HALF);
        if (value < -WORLD_HALF) return static_cast<float>(2.0 * WORLD_HALF);
        return 0.0F;
    };
    return {axis(relative.x), axis(relative.y)};
}

// Adds one and the same shift to the hero and to what is near him, so the distances between them
// do not change and the jump goes unseen.
void RunWorld::_wrap_world() {
    if (hero_._bounded_world) return;
    const engine::Vector2 shift = wrap_shift(hero_.get_position() - hero_._world_origin);
    if (shift.x == 0.0F && shift.y == 0.0F) return;
    hero_.set_position(hero_.get_position() + shift);
    hero_.reset_physics_interpolation();
    // The scenery follows in the same step, so the shifted hero meets the same walls.
    if (auto* props = dynamic_cast<maps::StageMapProps*>(hero_._map_props)) props->sync_positions();
    _wrap_offset += shift;
    for (const EnemyRef& enemy : hero_._enemies) {
        engine::Node2D* body = enemy.body.get();
        // The body may be gone while its entry is still in the list.
        if (body == nullptr) continue;
        body->set_global_position(body->get_global_position() + shift);
        body->reset_physics_interpolation();
    }
    if (engine::SceneTree* tree = hero_.get_tree()) {
        for (const engine::Weak<engine::Node>& member : tree->get_nodes_in_group("wrap_transients")) {
            auto* node = dynamic_cast<engine::Node2D*>(member.get());
            if (node == nullptr || node->is_queued_for_deletion()) continue;
            node->set_global_position(node->get_global_position() + shift);
            node->reset_physics_interpolation();
        }
    }
    // These effects are records with world positions rather than nodes, so the group loop does not
    // reach them. A flash has two end points and both must move.
    for (FrostWaveRecord& wave : hero_.trinkets()._frost_waves) wave.pos += shift;
    for (BlackHoleRecord& hole : hero_.trinkets()._black_holes) hole.pos += shift;
    for (FlashRecord& flash : hero_.armor()._flashes) {
        flash.a += shift;
        flash.b += shift;
    }
    for (engine::Node* child : hero_.get_children()) {
        if (auto* camera = dynamic_cast<engine::Camera2D*>(child)) {
            // Otherwise the smoothed camera would glide across the 4096 units the hero has just
            // jumped.
            camera->reset_smoothing();
            camera->force_update_scroll();
        }
    }
}
