// The hero node's set-up: stage and mode from the save, hero strength, the stage map and its floor layers, and the
// order in which the run's overlays join the scene.

#include <memory>
#include <optional>

#include "Scripts/art/cape_wear.h"
#include "Scripts/art/champion_animations.h"
#include "Scripts/combat/actor_shadow.h"
#include "Scripts/field/field_buffs.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/maps/outdoor/grass_floor.h"
#include "Scripts/maps/outdoor/hard_world_lights.h"
#include "Scripts/maps/outdoor/map_weather.h"
#include "Scripts/maps/outdoor/procedural_island_generator.h"
#include "Scripts/maps/outdoor/seeded_stage_map.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/run_gear_unlocks.h"
#include "Scripts/progress/skill_progress.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/prepared_stage_map.h"
#include "Scripts/ui/audio_manager.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/viewport.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frames.h"
#include "engine/scene/scene_tree.h"

namespace {

constexpr int MAP_PIXELS = 2048;
const engine::Vector2 kCanvasCentre(1024, 1024);

double bonus(const engine::Dictionary& bonuses, const char* key) { return bonuses.get(key, 0.0).as_real(); }

}  // namespace

void HeroNode::_load_stage_progress() {
    _hard_mode = meta_progress::is_hard();
    campaign_rules::StagePosition position = meta_progress::training_stage();
    if (position == campaign_rules::StagePosition{}) position = meta_progress::get_stage();
    if (const campaign_rules::StagePosition survival = meta_progress::endless_stage();
        !(survival == campaign_rules::StagePosition{})) {
        position = survival;
    }
    _chapter = position.run;
    _stage = position.area;
    _kill_goal = meta_progress::kill_goal(_stage);
    _boss_goal = meta_progress::boss_goal(_stage);
    _training = !(meta_progress::training_stage() == campaign_rules::StagePosition{});
    _endless = !(meta_progress::endless_range() == campaign_rules::StagePosition{});
    if (_training || _endless) _hard_mode = false;
}

int64_t HeroNode::zone_index() const { return zone_catalog::index(_chapter, _stage); }

std::string HeroNode::seed_key() const {
    const char* kind = _training ? "training" : (_endless ? "endless" : "stage");
    return engine::format("%s-%d-%d", kind, static_cast<int>(_chapter), static_cast<int>(_stage));
}

void HeroNode::_prepare_stage_map() {
    const std::string key = seed_key();
    const int64_t seed = procedural_island_generator::seed_for_run(key);
    _generated_stage_map = prepared_stage_map::take(get_tree(), key, seed);
    if (!_generated_stage_map) {
        _generated_stage_map = seeded_stage_map::build(static_cast<int>(zone_index()), seed);
    }
}

void HeroNode::_create_grass_floor() {
    engine::SceneTree* tree = get_tree();
    engine::Node* root = tree && tree->get_current_scene() ? tree->get_current_scene() : get_parent();
    if (root == nullptr) return;
    if (auto* world = dynamic_cast<engine::CanvasItem*>(root)) world->set_y_sort_enabled(true);
    _world_origin = get_position();
    const int zone = static_cast<int>(zone_index());

    auto floor = std::make_unique<maps::GrassFloor>();
    floor->zone = zone;
    floor->hard_mode = _hard_mode;
    floor->set_position(_world_origin);
    const std::optional<maps::StageMapRecord>& layout = _generated_stage_map;
    const double world_scale = layout ? layout->world_scale : 0.0;
    if (!layout) {
        engine::log_error("Seeded map generation failed; the fixed map will be used.");
        call_deferred(this, [this] {
            _announce("Map generation failed\nUsing the standard map", 18, engine::Color::hex("#ff9a8a"), 3.0);
        });
    } else {
        if (const std::shared_ptr<engine::Image>& terrain = layout->terrain) {
            const std::shared_ptr<engine::Image> picture = terrain->duplicate();
            picture->resize(MAP_PIXELS, MAP_PIXELS, engine::Image::Interpolation::Nearest);
            _generated_floor_texture = engine::ImageTexture::create_from_image(*picture);
            floor->generated_texture = _generated_floor_texture;
        }
        if (const std::shared_ptr<engine::Image>& mask = layout->water_mask) {
            floor->generated_mask = engine::ImageTexture::create_from_image(*mask);
        }
        floor->generated_scale = static_cast<float>(world_scale);
        _generated_floor_scale = world_scale;
    }
    std::vector<std::unique_ptr<engine::Node>> layers;
    layers.push_back(std::move(floor));
    if (layout && (zone == 3 || zone == 4)) {
        auto weather = std::make_unique<maps::MapWeather>();
        weather->configure(zone);
        const auto scale = static_cast<float>(world_scale);
        weather->set_position(_world_origin + (weather->centre() - kCanvasCentre) * scale);
        weather->set_scale({scale, scale});
        weather->set_z_index(20);
        layers.push_back(std::move(weather));
    }
    if (_hard_mode) {
        auto lights = std::make_unique<maps::HardWorldLights>();
        lights->set_name("HardWorldLights");
        layers.push_back(std::move(lights));
    }
    _bounded_world = layout.has_value();
    _uses_map_navigation = zone == 1;
    auto props = std::make_unique<maps::StageMapProps>();
    props->zone = zone;
    props->player = this;
    props->origin = _world_origin;
    props->generated_layout = layout;
    _map_props = props.get();
    layers.push_back(std::move(props));
    // Walls, shores and the exit barrier hold the hero.
    set_collision_mask(get_collision_mask() | maps::StageMapProps::SCENERY_LAYER_BIT);
    pending_world_layers_ = std::move(layers);
    call_deferred(this, [this, root] {
        for (std::unique_ptr<engine::Node>& layer : pending_world_layers_) root->add_child(std::move(layer));
        pending_world_layers_.clear();
    });
    if (layout) {
        set_position(_world_origin + (layout->spawn - kCanvasCentre) * static_cast<float>(world_scale));
        reset_physics_interpolation();
    }
}

engine::AnimatedSprite2D* HeroNode::hero_sprite() const {
    for (engine::Node* child : get_children()) {
        if (auto* sprite = dynamic_cast<engine::AnimatedSprite2D*>(child)) return sprite;
    }
    return nullptr;
}

bool HeroNode::directional_art() const {
    const engine::AnimatedSprite2D* sprite = hero_sprite();
    if (sprite == nullptr || !sprite->get_sprite_frames()) return false;
    const std::shared_ptr<engine::Texture> frame = sprite->get_sprite_frames()->get_frame_texture(sprite->get_animation(), 0);
    return frame && frame->has_meta("directional_hero");
}

// The champion's frames, then the worn cape's, then the held-gear frames that place the weapon and the brooch; a
// set that cannot be built leaves the one before it on the sprite.
void HeroNode::set_up_hero_art() {
    engine::AnimatedSprite2D* sprite = hero_sprite();
    if (sprite == nullptr) return;
    const auto show = [sprite](champion_animations::AnimationSet frames) {
        if (!frames) return false;
        sprite->set_sprite_frames(std::move(frames));
        sprite->play("idle");
        return true;
    };
    show(champion_animations::combat_animations(stats_._champion_id));
    auto shadow = std::make_unique<ActorShadow>();
    shadow->configure(*sprite);
    add_child(std::move(shadow));
    const bool caped = cape_wear::worn(stats()._champion_id);
    if (caped) show(champion_animations::combat_animations(stats()._champion_id, true));
    if (show(champion_animations::combat_animations(stats()._champion_id, caped, true))) held_gear_._setup_held_weapon(*sprite);
}

void HeroNode::_ready() {
    if (engine::SceneTree* tree = get_tree()) {
        tree->physics_frame.connect(this, [this](double) { damage_._open_weapon_hit_cache(); });
    }
    if (!runs_stage_attempt) return;
    stats_._champion_id = champion_progress::active_id();
    stats_._champion_bonuses = champion_catalog::bonuses(stats_._champion_id);
    _gear_pool = run_gear_unlocks::drop_pool();
    set_up_hero_art();

    _rng.set_seed(engine::clock_seed());
    _load_stage_progress();
    _prepare_stage_map();
    if (engine::SceneTree* tree = get_tree()) {
        if (auto* audio = dynamic_cast<AudioManager*>(tree->get_root()->find_child("AudioManager", false))) {
            audio->play_music("game");
        }
    }
    if (_endless) _run_duration = _time_remaining = LONG_RUN_DURATION;
    if (_training) {
        _kill_goal = TRAINING_KILL_GOAL;
        _boss_goal = 3;
        _run_duration = _time_remaining = LONG_RUN_DURATION;
    }
    _hp_multiplier = meta_progress::hp_multiplier(_chapter, _stage, _hard_mode);
    _damage_multiplier = meta_progress::damage_multiplier(_chapter, _stage, _hard_mode);

    const engine::Dictionary hero = meta_progress::hero_bonuses();
    double health_fraction = bonus(hero, "hp") + bonus(stats_._champion_bonuses, "hp");
    _hero_damage_bonus = bonus(hero, "damage");
    stats_._hero_defense = bonus(hero, "defense") + bonus(stats_._champion_bonuses, "defense");
    _hero_level = meta_progress::get_hero().level;
    const equipment_progress::EquipmentState equipment = equipment_progress::state();
    const auto add_strength = [&](const engine::Dictionary& bonuses) {
        health_fraction += bonus(bonuses, "hp");
        _hero_damage_bonus += bonus(bonuses, "damage");
        stats_._hero_defense += bonus(bonuses, "defense");
    };
    if (equipment.ok) {
        stats_._equipment_bonuses = equipment_progress::bonuses(equipment);
        add_strength(stats_._equipment_bonuses);
        move_speed *= 1.0 + bonus(stats_._equipment_bonuses, "speed");
    } else {
        engine::log_error(equipment.message);
    }
    const skill_progress::SkillState skills = skill_progress::state();
    if (skills.ok) {
        stats_._skill_bonuses = skill_progress::bonuses(skills);
        add_strength(stats_._skill_bonuses);
    } else {
        engine::log_error(skills.message);
    }
    max_health *= 1.0 + health_fraction;
    stats_._scale_percent_bonuses(max_health);
    stats_._base_max_health = max_health;
    stats_._base_move_speed = move_speed;
    health = max_health;

    if (const engine::Viewport* viewport = engine::Viewport::of(*this)) {
        set_position(viewport->get_visible_rect().size / 2.0F);
    }
    _create_grass_floor();
    announcer_._build_announcer();
    auto buffs = std::make_unique<FieldBuffs>(*this);
    _field_buffs = add_child(std::move(buffs));
    hud_._build_run_hud();

    call_deferred(this, [this] { loot()._seed_world_rewards(); });
    input_._build_field_controls();
    call_deferred(this, [this] { start()._show_stage_story(); });
    set_physics_process(true);
    set_process_input(true);
}

BuffEffects* HeroNode::_buff_effects() const { return _field_buffs; }
