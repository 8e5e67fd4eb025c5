// Floor loot: the first EXP crystal and the treasure chest, timed EXP crystals, free floor points, collecting by
// walking or tapping, and what each kind gives; and the short sound and flash of a hit on the hero.

#include "Scripts/run/run_loot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Scripts/field/field_buffs.h"
#include "Scripts/field/world_pickup.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/maps/castle/stage_queries.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/ui/audio_manager.h"
#include "engine/canvas/viewport.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/services.h"
#include "engine/scene/tween.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"

namespace {

// Puts loot on the floor, collects it and turns it into progress, a buff or a further drop. No
// list of pickups is kept: they are found through the "world_pickups" group on each call, and the
// collected flag keeps one from paying twice. _update_world_rewards drives the timed spawns, the
// collecting by walking and the edge marker, while _tap_pickup answers a tap; both hand over to
// _collect_pickup. An opened chest may lay an equipment pickup, which _floor_equipment_waiting
// then reports. _damage_feedback shares no state with the loot except the hero reference.
const engine::Color kFailure = engine::Color::hex("#ff9a8a");
const engine::Color kGold = engine::Color::hex("#ffd66b");

// Random points _loot_position tests before it settles for a fixed one beside the hero.
constexpr int FIXED_MAP_TRIES = 30;
// Added to each side of a blocker's rectangle, so loot does not touch a wall it lies next to.
constexpr float BLOCKER_MARGIN = 24.0F;
// Seconds that must pass between two hit feedbacks.
constexpr double FEEDBACK_GAP = 0.6;

// Null when the node is outside a tree; with no current scene the tree root stands in, so loot
// still finds a parent.
engine::Node* scene_of(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    if (tree == nullptr) return nullptr;
    return tree->get_current_scene() != nullptr ? tree->get_current_scene() : tree->get_root();
}

// A static body directly under the scene whose grown rectangle holds the point.
bool blocked(const engine::Node& scene, engine::Vector2 point) {
    for (engine::Node* child : scene.get_children()) {
        const auto* body = dynamic_cast<engine::StaticBody2D*>(child);
        if (body == nullptr) continue;
        for (engine::Node* part : body->get_children()) {
            const auto* collider = dynamic_cast<engine::CollisionShape2D*>(part);
            // Bodies with other shapes do not block a point.
            if (collider == nullptr || collider->get_shape().get_type() != engine::Shape2D::Type::Rectangle) continue;
            // The point is taken into the collider's own space, so a turned body is tested along
            // its own sides.
            const engine::Vector2 local = collider->get_global_transform().xform_inv(point);
            const engine::Rect2 rect = collider->get_shape().get_rect().grow(BLOCKER_MARGIN);
            if (rect.has_point(local)) return true;
        }
    }
    return false;
}

// Returns a copy of the group's live members, so a caller may collect while looping even though
// collecting changes the group. The raw pointers are for use within the call and must not be
// stored.
std::vector<WorldPickup*> live_pickups(engine::SceneTree& tree) {
    std::vector<WorldPickup*> pickups;
    for (const engine::Weak<engine::Node>& node : tree.get_nodes_in_group("world_pickups")) {
        auto* pickup = dynamic_cast<WorldPickup*>(node.get());
        if (pickup != nullptr && !pickup->collected && !pickup->is_queued_for_deletion()) pickups.push_back(pickup);
    }
    return pickups;
}

}  // namespace

engine::Vector2 HeroNode::_treasure_point() {
    if (auto* props = dynamic_cast<maps::StageMapProps*>(_map_props)) return props->create_enclosure(_rng);
    // Infinity stands for "no such place"; callers test is_finite before they use the point.
    return {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
}

void RunLoot::_seed_world_rewards() {
    HeroNode& hero = hero_;
    if (hero._endless) return;
    hero._spawn_pickup("exp", hero._loot_position());
    // The seeded crystal counts toward MAX_EXP_PICKUPS, so of the six, five are left for the
    // timer.
    exp_pickups_spawned_ = 1;
    const engine::Vector2 treasure = hero._treasure_point();
    if (!treasure.is_finite()) return;
    engine::Node2D* chest = hero._spawn_pickup("chest", treasure);
    if (auto* props = dynamic_cast<maps::StageMapProps*>(hero._map_props); props != nullptr && chest != nullptr) {
        props->anchor_chest(chest);
    }
}

engine::Vector2 HeroNode::_loot_position(double distance) {
    const engine::Vector2 hero = get_global_position();
    if (_bounded_world || _uses_map_navigation) {
        auto* stage = dynamic_cast<StageQueries*>(_map_props);
        // Without a stage to ask, the infinite point makes _spawn_pickup refuse and announce the
        // failure.
        if (stage == nullptr) return {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
        return stage->interior_position(hero, distance, _rng);
    }
    const engine::Node* scene = scene_of(*this);
    for (int attempt = 0; attempt < FIXED_MAP_TRIES; ++attempt) {
        const double angle = _rng.randf_range(0.0, 2.0 * std::numbers::pi);
        // Loot lands in a ring, not on top of the hero: a distance of 200 gives a reach of 140 to
        // 200.
        const double reach = _rng.randf_range(0.7 * distance, distance);
        const engine::Vector2 candidate =
            hero + engine::Vector2(static_cast<float>(std::cos(angle) * reach), static_cast<float>(std::sin(angle) * reach));
        if (scene == nullptr || !blocked(*scene, candidate)) return candidate;
    }
    // After 30 blocked tries the point is 50 to the right of the hero, which is outside
    // LOOT_COLLECT_RADIUS, so the loot is not collected at once.
    return hero + engine::Vector2(50, 0);
}

// Returns a pointer the scene owns, or null when the point is not finite or there is no scene.
// Callers that go on to use the pickup must check it.
engine::Node2D* HeroNode::_spawn_pickup(std::string_view kind, engine::Vector2 point, const engine::Dictionary& reward) {
    if (!point.is_finite()) {
        engine::log_error("Cannot spawn floor loot at an invalid position");
        _announce("Floor loot could not spawn", 16, kFailure, 2.0);
        return nullptr;
    }
    engine::Node* scene = scene_of(*this);
    if (scene == nullptr) return nullptr;
    auto made = std::make_unique<WorldPickup>();
    // Kind and reward are set before add_child, so they are in place when the pickup enters the
    // tree; the global position follows, as it depends on the parent.
    made->kind = kind;
    made->reward = reward;
    WorldPickup* pickup = scene->add_child(std::move(made));
    pickup->set_global_position(point);
    return pickup;
}

// True means the tap landed on a pickup, not that a reward was given: _collect_pickup can still
// refuse, for instance during a pause.
bool RunLoot::_tap_pickup(engine::Vector2 screen_position) {
    engine::SceneTree* tree = hero_.get_tree();
    engine::Viewport* viewport = hero_.get_viewport();
    if (tree == nullptr || viewport == nullptr) return false;
    const engine::Transform2D canvas = viewport->get_canvas_transform();
    for (WorldPickup* pickup : live_pickups(*tree)) {
        const double from_hero = pickup->get_global_position().distance_to(hero_.get_global_position());
        // A buff must be near the hero even when tapped; other kinds can be tapped from afar.
        // Skipping it here lets the same tap reach another pickup close by.
        if (pickup->is_buff() && from_hero > LOOT_COLLECT_RADIUS) continue;
        // The tap is compared in screen pixels, so the touch target keeps its size whatever the
        // camera's zoom.
        if (canvas.xform(pickup->get_global_position()).distance_to(screen_position) <= LOOT_TAP_RADIUS) {
            _collect_pickup(*pickup);
            return true;
        }
    }
    return false;
}

void RunLoot::_collect_pickup(WorldPickup& pickup) {
    HeroNode& hero = hero_;
    engine::SceneTree* tree = hero.get_tree();
    if (pickup.collected || hero._round_finished || (tree != nullptr && tree->is_paused())) return;
    if (pickup.is_buff()) {
        // A refused buff stays uncollected in its group, so a later step or tap can still take it.
        if (hero._field_buffs == nullptr || !hero._field_buffs->enabled() ||
            pickup.get_global_position().distance_to(hero.get_global_position()) > LOOT_COLLECT_RADIUS) {
            return;
        }
        hero._field_buffs->collect(pickup.kind);
        pickup.collected = true;
        pickup.remove_from_group("world_pickups");
        pickup.queue_free();
        return;
    }
    // Marked and taken out of the group before the reward is given, because the completion check
    // below looks for equipment on the floor and must not count this one.
    pickup.collected = true;
    pickup.remove_from_group("world_pickups");
    pickup.queue_free();
    const std::string kind = pickup.kind;
    // In an endless run a crystal feeds the hero's experience directly; other kinds give nothing
    // here, and stage completion is not checked.
    if (hero._endless) {
        if (kind == "exp") hero._gain_experience(1);
        return;
    }
    if (kind == "equipment") {
        const equipment_progress::GearDrop drop{pickup.reward.get("id", "").as_string(),
                                                pickup.reward.get("tier", 0).as_int()};
        hero.progress().add_gear(drop);
        // The gear is added first and then handed over; the notice shows only when the handover
        // succeeds.
        if (hero.progress()._hand_over_combat_rewards("Equipment save failed - retry Menu")) {
            const equipment_catalog::EquipmentItem* item = equipment_catalog::item(drop.id);
            // An id the catalogue does not know is shown as it is, without an icon.
            const std::string name = item != nullptr ? std::string(item->name) : drop.id;
            hero.chest()._show_loot_notice(name + "\nEquipment waiting in menu",
                                           item != nullptr ? std::string(item->icon) : "", kGold);
        }
    } else if (kind == "exp") {
        hero.progress().add_pickup_exp(1.0);
        hero.progress()._hand_over_combat_rewards("EXP save failed - retry Menu");
    } else if (kind == "chest") {
        // Both random numbers are drawn before the outcome is known, so each chest opened here
        // takes the same two draws from the hero's generator.
        const double roll = hero._rng.randf();
        const int64_t item = hero._rng.randi_range(0, static_cast<int64_t>(equipment_catalog::IDS.size()) - 1);
        if (const auto drop = equipment_progress::chest_drop(hero.levels().drop_chapter(), roll, item)) {
            // The equipment appears where the chest stood and has to be collected in its own
            // right. It is missing from the list _update_world_rewards is looping over, so a later
            // call picks it up.
            hero._spawn_pickup("equipment", pickup.get_global_position(), {{"id", drop->id}, {"tier", drop->tier}});
        } else {
            hero.chest()._show_level_up_chest();
        }
    }
    // Comes last, so equipment just laid by a chest is already on the floor when completion is
    // judged.
    hero._check_stage_completion();
}

bool RunLoot::_floor_equipment_waiting() const {
    engine::SceneTree* tree = hero_.get_tree();
    if (tree == nullptr) return false;
    const std::vector<WorldPickup*> pickups = live_pickups(*tree);
    return std::any_of(pickups.begin(), pickups.end(), [](const WorldPickup* pickup) { return pickup->kind == "equipment"; });
}

RunLoot::LootMarker RunLoot::loot_marker(engine::Vector2 loot_screen, engine::Vector2 viewport_size, bool exp_kind) {
    // Leaves 34 pixels free at each side, 80 at the top and 240 at the bottom. A 400 by 800
    // viewport gives a 332 by 480 rectangle centred on (200, 320).
    const engine::Rect2 safe(engine::Vector2(34, 80), viewport_size - engine::Vector2(68, 320));
    if (safe.has_point(loot_screen)) return {};
    const engine::Vector2 centre = safe.get_center();
    const engine::Vector2 d = loot_screen - centre;
    // Shrinks the line from the centre to the loot until it meets the nearer edge. In that 400 by
    // 800 view, loot at (700, 320) gives 166 / 500 = 0.332 and the marker sits at (354, 310). The
    // floor of 0.001 avoids a division by zero for loot straight above or beside the centre.
    const double ratio = std::min(safe.size.x * 0.5 / std::max<double>(std::abs(d.x), 0.001),
                                  safe.size.y * 0.5 / std::max<double>(std::abs(d.y), 0.001));
    // EXP has no letter because the icon is shown in its place.
    const std::string symbol = exp_kind ? "" : "?";
    std::string text;
    if (std::abs(d.x) > std::abs(d.y)) {
        text = d.x > 0 ? symbol + " >" : "< " + symbol;
    } else {
        text = d.y > 0 ? symbol + " v" : "^ " + symbol;
    }
    return {true, centre + d * static_cast<float>(ratio) - engine::Vector2(12, 10), text, exp_kind};
}

void RunLoot::_update_world_rewards(double delta) {
    HeroNode& hero = hero_;
    engine::SceneTree* tree = hero.get_tree();
    if (tree == nullptr) return;
    pickup_spawn_timer_ -= delta;
    // The cap counts crystals spawned, not those still lying about, so collecting one does not
    // make room for another. Once the cap or the stage targets are reached, the timer just runs on
    // below zero.
    if (pickup_spawn_timer_ <= 0.0 && exp_pickups_spawned_ < MAX_EXP_PICKUPS && !hero._stage_targets_met()) {
        pickup_spawn_timer_ = hero._rng.randf_range(12.0, 20.0);
        ++exp_pickups_spawned_;
        hero._spawn_pickup("exp", hero._loot_position());
    }

#if MK_DEV_TOOLS
    // Moves the hero onto waiting equipment, so the loop below collects it in the same call.
    if (HeroNode::exit_aid && hero._stage_targets_met()) {
        for (const WorldPickup* pickup : live_pickups(*tree)) {
            if (pickup->kind != "equipment") continue;
            hero.set_global_position(pickup->get_global_position());
            break;
        }
    }
#endif

    const WorldPickup* nearest = nullptr;
    float nearest_distance = std::numeric_limits<float>::infinity();
    for (WorldPickup* pickup : live_pickups(*tree)) {
        // Checked again because collecting an earlier entry may have changed this one since the
        // list was made.
        if (pickup->collected || pickup->is_queued_for_deletion()) continue;
        const float distance = pickup->get_global_position().distance_squared_to(hero.get_global_position());
        // Both sides are squared, which saves a root: 36 becomes 1296.
        if (distance <= static_cast<float>(LOOT_COLLECT_RADIUS * LOOT_COLLECT_RADIUS)) {
            _collect_pickup(*pickup);
            // A reward can pause the game; the remaining pickups and the marker then wait for a
            // later call.
            if (tree->is_paused()) return;
            continue;
        }
        // The marker points to EXP and equipment; chests and buffs do not draw it.
        if ((pickup->kind == "exp" || pickup->kind == "equipment") && distance < nearest_distance) {
            nearest = pickup;
            nearest_distance = distance;
        }
    }

    engine::Control* marker = hero.hud().loot_marker();
    if (marker == nullptr) return;
    engine::Viewport* viewport = hero.get_viewport();
    if (nearest == nullptr || viewport == nullptr) {
        marker->set_visible(false);
        return;
    }
    const LootMarker place = loot_marker(viewport->get_canvas_transform().xform(nearest->get_global_position()),
                                         viewport->get_visible_rect().size, nearest->kind == "exp");
    marker->set_visible(place.visible);
    marker->set_position(place.position);
    if (auto* label = dynamic_cast<engine::Label*>(marker)) label->set_text(place.text);
    if (engine::Control* icon = hero.hud().loot_marker_icon()) icon->set_visible(place.exp_icon);
}

void HeroNode::_damage_feedback() { loot_._damage_feedback(); }

void RunLoot::_damage_feedback() {
    const double now = static_cast<double>(engine::monotonic_usec()) / 1e6;
    // The stamp moves only when feedback is given, so a steady stream of hits still sounds. After
    // a hit at 10.0 seconds, one at 10.4 is silent and one at 10.7 is heard.
    if (last_damage_feedback_ >= 0.0 && now - last_damage_feedback_ < FEEDBACK_GAP) return;
    last_damage_feedback_ = now;
    // Played before the settings are read, so failed settings or reduced motion cost only the
    // flash.
    if (auto* audio = engine::services::get<AudioManager>("AudioManager")) audio->play_damage_oof();
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    if (!settings) {
        engine::log_error("Damage feedback settings could not load");
        return;
    }
    if (settings->reduced_motion) return;
    engine::ColorRect* flash = hero_.hud().damage_flash();
    if (flash == nullptr) return;
    // An earlier fade still running would write the same colour and fight with the new one.
    if (damage_flash_tween_) damage_flash_tween_->kill();
    engine::Color shown = flash->get_color();
    // Only alpha changes, from 0.12 to 0 in 0.18 seconds; the flash keeps its own tint.
    shown.a = 0.12F;
    flash->set_color(shown);
    engine::Color faded = shown;
    faded.a = 0.0F;
    damage_flash_tween_ = hero_.create_tween();
    damage_flash_tween_->tween_property(flash, &engine::ColorRect::set_color, &engine::ColorRect::get_color, faded,
                                        0.18);
}
