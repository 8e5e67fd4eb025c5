#pragma once
// Floor loot: the first EXP crystal and the treasure chest, timed EXP crystals, collecting by walking or tapping
// and the edge marker of the nearest loot; and the short sound and flash of a hit on the hero.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/geometry.h"

class HeroNode;
class WorldPickup;

namespace engine {
class Tween;
}  // namespace engine

class RunLoot {
public:
    static constexpr double LOOT_COLLECT_RADIUS = 36.0;
    static constexpr double LOOT_TAP_RADIUS = 30.0;
    static constexpr int64_t MAX_EXP_PICKUPS = 6;

    struct LootMarker {
        bool visible = false;
        engine::Vector2 position;
        std::string text;
        bool exp_icon = false;
    };
    // Where the edge marker of the nearest loot sits: hidden while the loot is inside the safe rectangle.
    static LootMarker loot_marker(engine::Vector2 loot_screen, engine::Vector2 viewport_size, bool exp_kind);

    explicit RunLoot(HeroNode& hero) : hero_(hero) {}
    RunLoot(const RunLoot&) = delete;
    RunLoot& operator=(const RunLoot&) = delete;

    double pickup_spawn_timer() const { return pickup_spawn_timer_; }
    int64_t exp_pickups_spawned() const { return exp_pickups_spawned_; }
    // Monotonic seconds of the last grunt; negative before the first.
    double last_damage_feedback() const { return last_damage_feedback_; }

    void _seed_world_rewards();
    bool _tap_pickup(engine::Vector2 screen_position);
    void _collect_pickup(WorldPickup& pickup);
    void _update_world_rewards(double delta);
    // Set equipment still lies on the floor; the stage clear waits for it.
    bool _floor_equipment_waiting() const;
    void _damage_feedback();

private:
    HeroNode& hero_;
    double pickup_spawn_timer_ = 12.0;
    int64_t exp_pickups_spawned_ = 0;
    double last_damage_feedback_ = -1.0;
    std::shared_ptr<engine::Tween> damage_flash_tween_;
};
