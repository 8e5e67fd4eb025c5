/*
 * Keeps a run filled with enemies and brings stray mobs back near the view. _update_spawners
 * drives the rest: it recycles first, stops there once a non-endless stage has met its kill goal,
 * and otherwise prunes the hero's enemy list before counting it against the limit. Kills per
 * second set the spawn interval and, outside endless runs, the limit, so faster play meets denser
 * waves. The timers live in pace_, while the enemies, counters and random generator are the
 * hero's. HeroNode::_spawn_boss raises the boss count that _spawn_enemy then uses to choose its
 * roster.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "Scripts/combat/enemy.h"
#include "Scripts/combat/enemy_spawning.h"
#include "Scripts/combat/mob_attack.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_spawner.h"
#include "engine/canvas/viewport.h"

namespace {

constexpr double FIRST_SPAWN_DISTANCE = 180.0;
constexpr double SPAWN_DISTANCE = 340.0;
constexpr double SPEED_SPREAD = 0.14;
constexpr double SURVIVAL_STEP_SECONDS = 30.0;
constexpr double SURVIVAL_BOSS_GAP = 12.0;
constexpr int64_t SURVIVAL_BOSS_LIMIT = 3;
constexpr float VIEW_MARGIN = 120.0F;
// Added on top of VIEW_MARGIN: in an unrotated, unscaled view a recycled mob lands 120 + 36 = 156
// units beyond the screen edge.
constexpr float RECYCLE_OUTSIDE = 36.0F;
constexpr float RECYCLE_ISLAND_MARGIN = 48.0F;
constexpr float RECYCLE_SCENERY_CLEARANCE = 32.0F;
constexpr int RECYCLE_ATTEMPTS = 48;

// Stands for "no point found"; callers must test is_finite() before they use a position.
const engine::Vector2 kNowhere{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};

// Entries that still exist and are not on their way out.
bool present(const EnemyRef& entry) {
    const engine::Node2D* body = entry.body.get();
    // A body queued for deletion can still be reached until the engine frees it, so the null test
    // alone would count enemies that are already leaving.
    return body != nullptr && !body->is_queued_for_deletion();
}

// Tests the point against each prop's collider box, centred on the body plus its offset and grown
// by the clearance on all sides. A 40 x 20 collider therefore blocks a 104 x 84 area. Props whose
// body is gone block nothing.
bool near_scenery(const maps::StageMapProps& props, engine::Vector2 point) {
    for (const std::vector<maps::StagePropEntry>* list :
         {&props.entries(), &props.enclosure_entries(), &props.interior_entries()}) {
        for (const maps::StagePropEntry& entry : *list) {
            const engine::Node2D* body = entry.body.get();
            if (body == nullptr) continue;
            const engine::Vector2 centre = body->get_global_position() + entry.collider_offset;
            const engine::Rect2 area =
                engine::Rect2(centre - entry.collider_size * 0.5F, entry.collider_size).grow(RECYCLE_SCENERY_CLEARANCE);
            if (area.has_point(point)) return true;
        }
    }
    return false;
}

}  // namespace

// Falls from 0.75 s with no kills to a floor of 0.15 s. One kill per second gives 0.75 / 1.55,
// about 0.48 s; the floor is reached at roughly 7.3 kills per second.
double RunSpawner::spawn_interval(double kill_rate) { return std::clamp(0.75 / (1.0 + 0.55 * kill_rate), 0.15, 0.75); }

// One kill per second allows 24 + 14 = 38 enemies, and the cap of 80 is reached at four.
int64_t RunSpawner::enemy_limit(double kill_rate) {
    return std::clamp<int64_t>(24 + static_cast<int64_t>(std::round(14.0 * kill_rate)), 24, 80);
}

double RunSpawner::_enemy_speed_multiplier() const { return enemy_spawning::enemy_speed_multiplier(hero_); }

void RunSpawner::_update_spawners(double delta) {
    HeroNode& hero = hero_;
    // Counts down a gap stored on the hero's parent node, stopping at zero. It is touched only if
    // the entry already exists, and it runs before the early returns below.
    if (engine::Node* scene = hero.get_parent(); scene != nullptr && scene->has_meta(MobAttack::START_GAP_META)) {
        const double gap = scene->get_meta(MobAttack::START_GAP_META).as_real(0.0);
        scene->set_meta(MobAttack::START_GAP_META, std::max(0.0, gap - delta));
    }
    // Must stay ahead of the kill-goal return, so that mobs left over after the goal are still
    // brought back.
    _update_enemy_recycling(delta);
    if (!hero._endless && hero.levels()._normal_kills >= hero.clock()._kill_goal) return;
    std::vector<EnemyRef>& enemies = hero._enemies;
    // Walks backwards, because erasing an entry shifts only those behind it, which have already
    // been checked.
    for (size_t i = enemies.size(); i-- > 0;) {
        if (!present(enemies[i])) enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(i));
    }

    if (hero._endless) {
        pace_.range_timer += delta;
        if (pace_.range_timer >= SURVIVAL_STEP_SECONDS) {
            // Whole steps are taken and the remainder is kept: a timer at 65 s adds two steps and
            // leaves 5 s.
            pace_.difficulty_steps += static_cast<int64_t>(std::floor(pace_.range_timer / SURVIVAL_STEP_SECONDS));
            pace_.range_timer = std::fmod(pace_.range_timer, SURVIVAL_STEP_SECONDS);
            // The position is worked out from the stage's own index plus all steps so far, so the
            // multipliers are replaced and never compounded.
            const campaign_rules::StagePosition harder = campaign_rules::position(
                meta_progress::stage_index(hero._chapter, hero._stage) + pace_.difficulty_steps);
            hero._hp_multiplier = meta_progress::hp_multiplier(harder.run, harder.area);
            hero._damage_multiplier = meta_progress::damage_multiplier(harder.run, harder.area);
        }
        // The timer keeps falling below zero while three bosses live or the list is full, so the
        // next boss comes on the first step that has room.
        pace_.boss_timer -= delta;
        const auto living_bosses = std::count_if(enemies.begin(), enemies.end(), [](const EnemyRef& entry) {
            const CombatTarget* enemy = entry.get();
            return enemy != nullptr && enemy->is_boss && enemy->health > 0.0;
        });
        if (pace_.boss_timer <= 0.0 && living_bosses < SURVIVAL_BOSS_LIMIT &&
            static_cast<int64_t>(enemies.size()) < SURVIVAL_ENEMY_LIMIT) {
            hero._spawn_boss();
            pace_.boss_timer = SURVIVAL_BOSS_GAP;
        }
    }

    pace_.spawn_timer += delta;
    auto live = static_cast<int64_t>(std::count_if(enemies.begin(), enemies.end(), [](const EnemyRef& entry) {
        return entry.body.get() != nullptr;
    }));
    // The floor of one second prevents a division by zero and an inflated rate at the start: three
    // kills in the first half second count as 3 per second, not 6.
    const double elapsed = std::max(1.0, hero.clock()._run_duration - hero.clock()._time_remaining);
    const double kill_rate = static_cast<double>(hero.levels()._normal_kills) / elapsed;
    const double interval = spawn_interval(kill_rate);
    const int64_t limit = hero._endless ? SURVIVAL_ENEMY_LIMIT : enemy_limit(kill_rate);
    if (live >= limit) {
        // Dropping the saved-up time prevents a burst when places free up; the next mob waits a
        // full interval.
        pace_.spawn_timer = 0.0;
        return;
    }
    // Catches up after a long step: with 1.2 s saved and an interval of 0.5 s, two mobs are due
    // and 0.2 s remains. Time beyond MOBS_PER_STEP mobs stays in the timer for the next step.
    for (int spawned = 0; pace_.spawn_timer >= interval && live < limit && spawned < MOBS_PER_STEP; ++spawned) {
        pace_.spawn_timer -= interval;
        _spawn_enemy();
        ++live;
    }
}

void RunSpawner::_spawn_enemy() {
    HeroNode& hero = hero_;
    const std::vector<std::string> roster =
        meta_progress::enemy_roster(hero._chapter, hero._stage, hero.levels()._bosses_spawned);
    if (roster.empty()) return;
    // The cursor only grows and is wrapped here, because the roster is fetched anew for each mob
    // and may change length. With three kinds, cursor 4 picks entry 1.
    const std::string& kind = roster[static_cast<size_t>(pace_.cursor) % roster.size()];
    ++pace_.cursor;
    // The spread gives each mob 0.86 to 1.14 times the common speed, so a group does not move in
    // lockstep.
    const double speed_factor =
        hero._rng.randf_range(1.0 - SPEED_SPREAD, 1.0 + SPEED_SPREAD) * _enemy_speed_multiplier();
    std::unique_ptr<Enemy> mob = enemy_spawning::make_mob(hero, kind, speed_factor);
    mob->encountered.connect(&hero,
                             [&hero](const std::string& art_id) { hero.levels()._on_monster_encountered(art_id); });
    // Applies whenever the list is empty, not just at the start of the run, so a cleared field is
    // refilled from closer by.
    const double distance = hero._enemies.empty() ? FIRST_SPAWN_DISTANCE : SPAWN_DISTANCE;
    const engine::Vector2 point = enemy_spawning::spawn_point(hero, distance);
    // The mob was never handed over, so its unique_ptr destroys it here. The cursor has moved on
    // all the same.
    if (!point.is_finite()) return;
    enemy_spawning::place(hero, std::move(mob), point);
}

// Maps all four screen corners into the world and takes the box around them, which also holds when
// the canvas is rotated. At a zoom of 2, an 800 x 400 screen covers 400 x 200 units and grows to
// 640 x 440.
engine::Rect2 RunSpawner::recycling_view() const {
    const engine::Rect2 screen = hero_.get_viewport_rect();
    const engine::Transform2D to_world = hero_.get_canvas_transform().inverse();
    engine::Rect2 view(to_world.xform(screen.position), {});
    for (const engine::Vector2 corner : {screen.position + engine::Vector2(screen.size.x, 0.0F),
                                         screen.position + engine::Vector2(0.0F, screen.size.y),
                                         screen.position + screen.size}) {
        view = view.expand(to_world.xform(corner));
    }
    return view.grow(VIEW_MARGIN);
}

void RunSpawner::_update_enemy_recycling(double delta) {
    pace_.recycle_clock += delta;
    if (pace_.recycle_clock < RECYCLE_PERIOD) return;
    // The real time since the last pass is credited, not the nominal period, so long steps do not
    // slow the off-screen count.
    const double elapsed = pace_.recycle_clock;
    pace_.recycle_clock = 0.0;
    const engine::Rect2 view = recycling_view();
    int moved = 0;
    for (const EnemyRef& entry : hero_._enemies) {
        if (!present(entry)) continue;
        auto* enemy = dynamic_cast<Enemy*>(entry.body.get());
        if (enemy == nullptr || enemy->health <= 0.0 || enemy->is_boss) continue;
        if (view.has_point(enemy->get_global_position())) {
            // The time out of view must be unbroken; one pass that finds the mob inside the grown
            // view starts it over.
            enemy->offscreen_seconds = 0.0;
            continue;
        }
        enemy->offscreen_seconds += elapsed;
        // Mobs over the per-pass cap keep their seconds, so they qualify again on the next pass.
        if (enemy->offscreen_seconds < RECYCLE_AFTER || moved >= RECYCLE_PER_PASS) continue;
        const engine::Vector2 point = _recycled_enemy_position(view);
        if (!point.is_finite()) continue;
        enemy->set_global_position(point);
        enemy->set_velocity({});
        // The old route and windup belong to the place the mob left; kept, they would steer it
        // back or finish an attack begun elsewhere.
        enemy->_route.clear();
        enemy->_route_clock = 0.0;
        enemy->_windup = 0.0;
        enemy->offscreen_seconds = 0.0;
        enemy->start_spawn_reveal();
        // Must follow the new position, so that the jump is not drawn as a glide across the world.
        enemy->reset_physics_interpolation();
        ++moved;
    }
}

// Picks a side at random (0 low y, 1 high y, 2 low x, 3 high x), then a random place along it.
// Without stage props the first point is taken unchecked.
engine::Vector2 RunSpawner::_recycled_enemy_position(const engine::Rect2& view) {
    const auto* props = dynamic_cast<const maps::StageMapProps*>(hero_._map_props);
    engine::Rng& rng = hero_._rng;
    for (int attempt = 0; attempt < RECYCLE_ATTEMPTS; ++attempt) {
        const int64_t side = rng.randi_range(0, 3);
        const engine::Vector2 low = view.position;
        const engine::Vector2 high = view.position + view.size;
        engine::Vector2 point;
        if (side <= 1) {
            point.x = static_cast<float>(rng.randf_range(low.x, high.x));
            point.y = side == 0 ? low.y - RECYCLE_OUTSIDE : high.y + RECYCLE_OUTSIDE;
        } else {
            point.y = static_cast<float>(rng.randf_range(low.y, high.y));
            point.x = side == 2 ? low.x - RECYCLE_OUTSIDE : high.x + RECYCLE_OUTSIDE;
        }
        if (props == nullptr) return point;
        // The island test works relative to the world origin, whereas the scenery test below takes
        // the global point.
        if (hero_._bounded_world && !props->island_contains(point - hero_._world_origin, RECYCLE_ISLAND_MARGIN)) {
            continue;
        }
        if (near_scenery(*props, point)) continue;
        return point;
    }
    // The caller leaves the mob where it is with its seconds intact, so the search is repeated on
    // a later pass.
    return kNowhere;
}

namespace {

const engine::Color BOSS_ANNOUNCE_INK = engine::Color::hex("#ff9a8a");

}  // namespace

Enemy* HeroNode::_spawn_boss() {
    const int64_t index = levels()._bosses_spawned;
    std::unique_ptr<Enemy> boss = enemy_spawning::make_boss(*this, index);
    boss->encountered.connect(this, [this](const std::string& art_id) { levels()._on_monster_encountered(art_id); });
    const engine::Vector2 point = enemy_spawning::spawn_point(*this, enemy_spawning::BOSS_DISTANCE);
    // Returning before the count is raised means that a failed attempt uses up no boss: the next
    // call builds the same index again.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    levels()._bosses_spawned += 1;
    // Copied now because boss is empty after the move below.
    const std::string kind = boss->enemy_kind;
    Enemy* placed = enemy_spawning::place(*this, std::move(boss), point);
    _announce(engine::to_upper(std::string(enemy_catalog::definition(kind, true).name)), 22,
              BOSS_ANNOUNCE_INK, 1.0);
    return placed;
}
