#pragma once
// The rules of a Dungeon Run play, apart from its node: three lanes scroll toward the hero, who changes lane by
// swipes and jumps hazards by taps; the keep collapses for the last five seconds and the treasure room is reached
// at sixty. The play is stepped by whoever owns it, so a seed, a step and scripted input give the same play every
// time; nothing here draws or reads the save.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/rng.h"
#include "engine/core/variant.h"

namespace dungeon_run {

inline constexpr int LANE_COUNT = 3;
inline constexpr double START_TIME = 60.0;
inline constexpr double ESCAPE_SECONDS = 5.0;
inline constexpr double GRAVITY = 1450.0;
inline constexpr double JUMP_POWER = 590.0;
inline constexpr double PLAYER_Y_FRACTION = 0.78;
inline constexpr double LANE_GLIDE_RESPONSE = 45.0;
inline constexpr int64_t MAX_CRYSTALS = 25;
inline constexpr double SPEED_RAMP = 2.6;
inline constexpr std::array<double, 5> STAGE_SPEEDS = {190, 235, 285, 345, 390};
inline constexpr std::array<double, 5> ROW_INTERVALS = {1.05, 0.86, 0.7, 0.54, 0.46};
inline constexpr double PREVIEW_SPEED = 70.0;
inline constexpr double TRACK_MARGIN = 44.0;
inline constexpr double SWIPE_STEP = 34.0;
// The treasure room's pause before the play ends; shorter under reduced motion, which changes nothing reported.
inline constexpr double TREASURE_PAUSE = 1.8;
inline constexpr double REDUCED_TREASURE_PAUSE = 0.35;

enum class Kind { Rock, Boulder, Gap, Spikes, Fireball, Wall, Crystal, Exp, WayfarerKeys, WardenKeys };

// The jump height a hazard needs; a wall cannot be jumped. Pickups need none.
double clearance(Kind kind);
bool is_pickup(Kind kind);
// The text name of a kind ("rock", "wayfarer_keys" ...).
std::string_view kind_name(Kind kind);
// The stage of the elapsed seconds: 0 below 15, 1 below 30, 2 below 45, 3 below 55, else 4.
int stage_at(double elapsed);

struct Obstacle {
    Kind kind = Kind::Rock;
    double lane = 0;      // 0..2; only a fireball's changes
    double y = 0;         // centre, in node pixels downward
    double velocity = 0;  // lanes a second, a fireball's drift
};

enum class Phase { Idle, Preview, Running, Escape, Treasure, Finished };
std::string_view phase_name(Phase phase);

}  // namespace dungeon_run

class DungeonRunPlay {
public:
    // What a step tells its owner, in the order it happens.
    struct Listener {
        std::function<void(const std::string&)> status;
        std::function<void(const engine::Dictionary&)> finished;
        // A landing's dust at the hero's feet (lane, ground line).
        std::function<void()> landed;
        // A pickup taken or a crash, at the entry.
        std::function<void(const dungeon_run::Obstacle&, bool crash)> hit;
    };

    explicit DungeonRunPlay(Listener listener = {}) : listener_(std::move(listener)) {}

    // The node's size: the ground line, the spawn and removal lines and the door follow it.
    void set_size(engine::Vector2 size) { size_ = size; }
    engine::Vector2 size() const { return size_; }

    void show_preview();
    // A play from the seed. `lanes` puts the hazard lanes of a row in order; it decides no prize, so the node
    // hands the process-wide decoration source and a test a seeded one. It must outlive the play.
    void start(int64_t seed, engine::Rng& lanes, double treasure_pause = dungeon_run::TREASURE_PAUSE);
    void step(double delta);

    void tap_jump();
    // One lane toward `direction`'s sign, clamped, with its status: what a swipe step or an arrow key does.
    void shift_lane(int direction);
    // Pointer input over the node, in node coordinates; ignored unless running.
    void touch_pressed(int index, engine::Vector2 at);
    void touch_dragged(int index, engine::Vector2 at);
    void touch_released(int index);
    void mouse_pressed(engine::Vector2 at);
    void mouse_moved(engine::Vector2 at, bool left_held);
    void mouse_released();
    void release_pointer() { tracking_.reset(); }

    bool running() const { return running_; }
    dungeon_run::Phase phase() const { return phase_; }
    double time_remaining() const { return time_left_; }
    int difficulty_stage() const { return dungeon_run::stage_at(dungeon_run::START_TIME - time_left_); }
    double elapsed() const { return elapsed_; }
    double lane() const { return lane_; }
    int target_lane() const { return target_lane_; }
    double jump_height() const { return jump_height_; }
    double jump_velocity() const { return jump_velocity_; }
    double scroll_speed() const { return scroll_speed_; }
    double floor_scroll() const { return floor_scroll_; }
    const std::vector<dungeon_run::Obstacle>& obstacles() const { return obstacles_; }
    int64_t crystals() const { return crystals_; }
    int64_t exp_pickups() const { return exp_pickups_; }
    int64_t wayfarer_keys() const { return wayfarer_keys_; }
    int64_t warden_keys() const { return warden_keys_; }
    int map_index() const { return map_index_; }
    int64_t crystal_opportunities() const { return crystal_opportunities_; }
    double ground_y() const { return size_.y * dungeon_run::PLAYER_Y_FRACTION; }
    double lane_width() const { return (size_.x - 2 * dungeon_run::TRACK_MARGIN) / dungeon_run::LANE_COUNT; }
    double lane_center(double lane) const { return dungeon_run::TRACK_MARGIN + (lane + 0.5) * lane_width(); }
    // The door's top edge during the escape and the treasure room.
    double door_top() const;
    engine::Dictionary performance() const;

    // For tests that place a row by hand.
    void add_obstacle(const dungeon_run::Obstacle& obstacle) { obstacles_.push_back(obstacle); }

private:
    struct Tracked {
        int pointer = 0;
        engine::Vector2 start;
        bool swiped = false;
    };

    void say(const std::string& text) const;
    // The hero in the middle lane on the ground, an empty track, the counters and the clock at their start.
    void reset(dungeon_run::Phase phase);
    void swipe_to(engine::Vector2 at);
    void step_preview(double delta);
    void step_jump(double delta);
    void spawn_row(int stage);
    // False when the play crashed.
    bool step_obstacles(double delta);
    void collect(const dungeon_run::Obstacle& entry);
    void end(bool won);

    Listener listener_;
    engine::Vector2 size_;
    bool running_ = false;
    bool won_ = false;
    dungeon_run::Phase phase_ = dungeon_run::Phase::Idle;
    double time_left_ = dungeon_run::START_TIME;
    double lane_ = 1;
    int target_lane_ = 1;
    double jump_velocity_ = 0;
    double jump_height_ = 0;
    bool airborne_ = false;
    double scroll_speed_ = dungeon_run::STAGE_SPEEDS[0];
    std::vector<dungeon_run::Obstacle> obstacles_;
    int64_t crystals_ = 0;
    int64_t exp_pickups_ = 0;
    int64_t wayfarer_keys_ = 0;
    int64_t warden_keys_ = 0;
    int map_index_ = 0;
    engine::Rng rng_;
    engine::Rng* lanes_ = nullptr;
    int64_t seed_ = 0;
    int64_t crystal_opportunities_ = 0;
    double spawn_timer_ = 0;
    double elapsed_ = 0;
    double treasure_delay_ = 0;
    double treasure_pause_ = dungeon_run::TREASURE_PAUSE;
    double floor_scroll_ = 0;
    std::optional<Tracked> tracking_;
};
