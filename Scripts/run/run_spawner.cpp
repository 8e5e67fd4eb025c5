// The enemy spawner: mobs at a pace that follows the kill rate, survival's timed bosses and difficulty steps, and
// the recycling of mobs that stayed out of view to the edge of the view.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Scripts/combat/enemy.h"
#include "Scripts/combat/enemy_spawning.h"
#include "Scripts/combat/mob_attack.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/node_2d.h"
#include "engine/canvas/viewport.h"

namespace {

constexpr double FIRST_SPAWN_DISTANCE = 180.0;
constexpr double SPAWN_DISTANCE = 340.0;
constexpr double SPEED_SPREAD = 0.14;
constexpr double SURVIVAL_STEP_SECONDS = 30.0;
constexpr double SURVIVAL_BOSS_GAP = 12.0;
constexpr int64_t SURVIVAL_BOSS_LIMIT = 3;
constexpr float VIEW_MARGIN = 120.0F;
constexpr float RECYCLE_OUTSIDE = 36.0F;
constexpr float RECYCLE_ISLAND_MARGIN = 48.0F;
constexpr float RECYCLE_SCENERY_CLEARANCE = 32.0F;
constexpr int RECYCLE_ATTEMPTS = 48;

const engine::Vector2 kNowhere{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};

// Entries that still exist and are not on their way out.
bool present(const EnemyRef& entry) {
    const engine::Node2D* body = entry.body.get();
    return body != nullptr && !body->is_queued_for_deletion();
}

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

double HeroNode::spawn_interval(double kill_rate) { return std::clamp(0.75 / (1.0 + 0.55 * kill_rate), 0.15, 0.75); }

int64_t HeroNode::enemy_limit(double kill_rate) {
    return std::clamp<int64_t>(24 + static_cast<int64_t>(std::round(14.0 * kill_rate)), 24, 80);
}

double HeroNode::_enemy_speed_multiplier() const { return enemy_spawning::enemy_speed_multiplier(*this); }

void HeroNode::_update_spawners(double delta) {
    if (engine::Node* scene = get_parent(); scene != nullptr && scene->has_meta(MobAttack::START_GAP_META)) {
        const double gap = scene->get_meta(MobAttack::START_GAP_META).as_real(0.0);
        scene->set_meta(MobAttack::START_GAP_META, std::max(0.0, gap - delta));
    }
    _update_enemy_recycling(delta);
    if (!_endless && _normal_kills >= _kill_goal) return;
    for (size_t i = _enemies.size(); i-- > 0;) {
        if (!present(_enemies[i])) _enemies.erase(_enemies.begin() + static_cast<std::ptrdiff_t>(i));
    }

    if (_endless) {
        _endless_range_timer += delta;
        if (_endless_range_timer >= SURVIVAL_STEP_SECONDS) {
            _survival_difficulty_steps += static_cast<int64_t>(std::floor(_endless_range_timer / SURVIVAL_STEP_SECONDS));
            _endless_range_timer = std::fmod(_endless_range_timer, SURVIVAL_STEP_SECONDS);
            const campaign_rules::StagePosition harder = campaign_rules::position(
                meta_progress::stage_index(_chapter, _stage) + _survival_difficulty_steps);
            _hp_multiplier = meta_progress::hp_multiplier(harder.run, harder.area);
            _damage_multiplier = meta_progress::damage_multiplier(harder.run, harder.area);
        }
        _endless_boss_timer -= delta;
        const auto living_bosses = std::count_if(_enemies.begin(), _enemies.end(), [](const EnemyRef& entry) {
            const CombatTarget* enemy = entry.get();
            return enemy != nullptr && enemy->is_boss && enemy->health > 0.0;
        });
        if (_endless_boss_timer <= 0.0 && living_bosses < SURVIVAL_BOSS_LIMIT &&
            static_cast<int64_t>(_enemies.size()) < SURVIVAL_ENEMY_LIMIT) {
            _spawn_boss();
            _endless_boss_timer = SURVIVAL_BOSS_GAP;
        }
    }

    _enemy_spawn_timer += delta;
    auto live = static_cast<int64_t>(std::count_if(_enemies.begin(), _enemies.end(), [](const EnemyRef& entry) {
        return entry.body.get() != nullptr;
    }));
    const double elapsed = std::max(1.0, _run_duration - _time_remaining);
    const double kill_rate = static_cast<double>(_normal_kills) / elapsed;
    const double interval = spawn_interval(kill_rate);
    const int64_t limit = _endless ? SURVIVAL_ENEMY_LIMIT : enemy_limit(kill_rate);
    if (live >= limit) {
        _enemy_spawn_timer = 0.0;
        return;
    }
    for (int spawned = 0; _enemy_spawn_timer >= interval && live < limit && spawned < MOBS_PER_STEP; ++spawned) {
        _enemy_spawn_timer -= interval;
        _spawn_enemy();
        ++live;
    }
}

void HeroNode::_spawn_enemy() {
    const std::vector<std::string> roster = meta_progress::enemy_roster(_chapter, _stage, _bosses_spawned);
    if (roster.empty()) return;
    const std::string& kind = roster[static_cast<size_t>(_enemy_spawn_cursor) % roster.size()];
    ++_enemy_spawn_cursor;
    const double speed_factor = _rng.randf_range(1.0 - SPEED_SPREAD, 1.0 + SPEED_SPREAD) * _enemy_speed_multiplier();
    std::unique_ptr<Enemy> mob = enemy_spawning::make_mob(*this, kind, speed_factor);
    mob->encountered.connect(this, [this](const std::string& art_id) { _on_monster_encountered(art_id); });
    const double distance = _enemies.empty() ? FIRST_SPAWN_DISTANCE : SPAWN_DISTANCE;
    const engine::Vector2 point = enemy_spawning::spawn_point(*this, distance);
    if (!point.is_finite()) return;
    enemy_spawning::place(*this, std::move(mob), point);
}

engine::Rect2 HeroNode::recycling_view() const {
    const engine::Rect2 screen = get_viewport_rect();
    const engine::Transform2D to_world = get_canvas_transform().inverse();
    engine::Rect2 view(to_world.xform(screen.position), {});
    for (const engine::Vector2 corner : {screen.position + engine::Vector2(screen.size.x, 0.0F),
                                         screen.position + engine::Vector2(0.0F, screen.size.y),
                                         screen.position + screen.size}) {
        view = view.expand(to_world.xform(corner));
    }
    return view.grow(VIEW_MARGIN);
}

void HeroNode::_update_enemy_recycling(double delta) {
    _enemy_recycle_clock += delta;
    if (_enemy_recycle_clock < RECYCLE_PERIOD) return;
    const double elapsed = _enemy_recycle_clock;
    _enemy_recycle_clock = 0.0;
    const engine::Rect2 view = recycling_view();
    int moved = 0;
    for (const EnemyRef& entry : _enemies) {
        if (!present(entry)) continue;
        auto* enemy = dynamic_cast<Enemy*>(entry.body.get());
        if (enemy == nullptr || enemy->health <= 0.0 || enemy->is_boss) continue;
        if (view.has_point(enemy->get_global_position())) {
            enemy->offscreen_seconds = 0.0;
            continue;
        }
        enemy->offscreen_seconds += elapsed;
        if (enemy->offscreen_seconds < RECYCLE_AFTER || moved >= RECYCLE_PER_PASS) continue;
        const engine::Vector2 point = _recycled_enemy_position(view);
        if (!point.is_finite()) continue;
        enemy->set_global_position(point);
        enemy->set_velocity({});
        enemy->_route.clear();
        enemy->_route_clock = 0.0;
        enemy->_windup = 0.0;
        enemy->offscreen_seconds = 0.0;
        enemy->start_spawn_reveal();
        enemy->reset_physics_interpolation();
        ++moved;
    }
}

engine::Vector2 HeroNode::_recycled_enemy_position(const engine::Rect2& view) {
    const auto* props = dynamic_cast<const maps::StageMapProps*>(_map_props);
    for (int attempt = 0; attempt < RECYCLE_ATTEMPTS; ++attempt) {
        const int64_t side = _rng.randi_range(0, 3);
        const engine::Vector2 low = view.position;
        const engine::Vector2 high = view.position + view.size;
        engine::Vector2 point;
        if (side <= 1) {
            point.x = static_cast<float>(_rng.randf_range(low.x, high.x));
            point.y = side == 0 ? low.y - RECYCLE_OUTSIDE : high.y + RECYCLE_OUTSIDE;
        } else {
            point.y = static_cast<float>(_rng.randf_range(low.y, high.y));
            point.x = side == 2 ? low.x - RECYCLE_OUTSIDE : high.x + RECYCLE_OUTSIDE;
        }
        if (props == nullptr) return point;
        if (_bounded_world && !props->island_contains(point - _world_origin, RECYCLE_ISLAND_MARGIN)) continue;
        if (near_scenery(*props, point)) continue;
        return point;
    }
    return kNowhere;
}
