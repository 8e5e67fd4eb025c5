#pragma once
// The run's enemy spawner: mobs at a pace that follows the kill rate, survival's timed bosses and difficulty steps,
// and the recycling of mobs that stayed out of view to the edge of the view. It owns its clocks; the enemies, the
// stage and the run's numbers are the hero's.

#include <cstdint>

#include "engine/core/geometry.h"

class HeroNode;

class RunSpawner {
public:
    static constexpr double RECYCLE_PERIOD = 0.5;
    static constexpr double RECYCLE_AFTER = 8.0;
    static constexpr int RECYCLE_PER_PASS = 2;
    static constexpr int MOBS_PER_STEP = 8;
    static constexpr int64_t SURVIVAL_ENEMY_LIMIT = 48;

    // Where the spawner stands; only the spawner moves it.
    struct Pace {
        double spawn_timer = 0.0;
        int64_t cursor = 0;  // the roster entry of the next mob
        double recycle_clock = 0.0;
        double boss_timer = 8.0;  // survival's next boss
        double range_timer = 0.0;  // survival's next difficulty step
        int64_t difficulty_steps = 0;
    };

    explicit RunSpawner(HeroNode& hero) : hero_(hero) {}
    RunSpawner(const RunSpawner&) = delete;
    RunSpawner& operator=(const RunSpawner&) = delete;

    // The spawn interval and the enemy limit for a kill rate in mobs per second.
    static double spawn_interval(double kill_rate);
    static int64_t enemy_limit(double kill_rate);

    const Pace& pace() const { return pace_; }
    void _update_spawners(double delta);
    // The visible world area grown by the recycling margin.
    engine::Rect2 recycling_view() const;
    // A point just outside the grown view, clear of scenery; the infinite point when none was found.
    engine::Vector2 _recycled_enemy_position(const engine::Rect2& view);

private:
    double _enemy_speed_multiplier() const;
    void _spawn_enemy();
    void _update_enemy_recycling(double delta);

    HeroNode& hero_;
    Pace pace_;
};
