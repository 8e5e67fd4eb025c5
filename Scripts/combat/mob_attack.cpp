/*
 * Runs one enemy lunge at the hero in three phases, warning, travel and recovery, all read from
 * `elapsed`. The static helpers pick the pattern and cooldown of an enemy kind and decide whether
 * a lunge may start; _ready() then fixes its start, aim and destination. From there advance()
 * moves the clock, velocity_for() gives the speed that keeps the mob on its path, resolve_hit()
 * tests the ground it covered and animate() poses its sprite. resolve_hit() has to follow
 * advance() within the same step, as the landing flag lasts only until the next advance(). Normal
 * ends and interruptions both go through finish(), which hands the mob's sprite back in its
 * resting state.
 */
#include "Scripts/combat/mob_attack.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "Scripts/combat/actor_shadow.h"
#include "Scripts/combat/attack_pictures.h"
#include "Scripts/combat/combat_geometry.h"
#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/enemy.h"
#include "Scripts/combat/enemy_status_fx.h"
#include "Scripts/combat/hero_intake.h"
#include "Scripts/progress/enemy_catalog.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "engine/scene/scene_tree.h"

namespace {

using engine::Vector2;
constexpr double PI = std::numbers::pi;

// The rows are filled by position, so the values must keep the order of Pattern's fields.
constexpr std::array<MobAttack::Pattern, 4> PATTERNS = {{
    {"croc", 6, 8, 0.28, 118, 0, 19, 0.15},
    {"bat", 7, 9, 0.48, 220, 28, 14, 0.15},
    {"flame_slime", 7, 10, 0.52, 150, 48, MobAttack::SPLASH_RADIUS, 0.28},
    {"skelrat", 5, 7, 0.27, 125, 17, 14, 0.15},
}};

// Archetype first, pattern second: a goblin lunges like a skelrat. The second word has to be a
// name in PATTERNS, or pattern() finds nothing and cooldown() returns 0.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> ARCHETYPE_PATTERNS = {{
    {"croc", "croc"},
    {"bat", "bat"},
    {"flame_slime", "flame_slime"},
    {"skelrat", "skelrat"},
    {"goblin", "skelrat"},
    {"skelfighter", "croc"},
    {"mushman", "flame_slime"},
    {"eyeclops", "flame_slime"},
}};

// The bat aims this far past the hero, though its reach still caps the length.
constexpr double BAT_OVERSHOOT = 60.0;

// A puff of age y, drawn for 0 ≤ y ≤ 0.5.
void lunge_dust(engine::CanvasItem& canvas, Vector2 at, double y, double size) {
    // A negative age is normal: _draw() passes it for puffs whose delay hasn't run out.
    if (y < 0.0 || y > 0.5) return;
    // Eight frames a second up to frame 3, so age 0.3 shows frame 2. The puff grows from 0.7 to
    // 1.2 times its size and fades out from 0.15 on.
    attack_pictures::dust(canvas, at, std::min(3, static_cast<int>(std::floor(8 * y))), size * (0.7 + y),
                          1 - engine::smoothstep(0.15, 0.5, y));
}

double start_gap(const engine::Node& scene) { return scene.get_meta(MobAttack::START_GAP_META).as_real(0.0); }

}  // namespace

const MobAttack::Pattern* MobAttack::pattern(std::string_view name) {
    for (const Pattern& entry : PATTERNS) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// Goes from the kind to its catalog entry, then from the entry's archetype to the pattern name. A
// kind that isn't in the catalog gives an empty name silently; an archetype without a pattern also
// logs an error.
std::string MobAttack::attack_kind(std::string_view kind) {
    const enemy_catalog::EnemyEntry* entry = enemy_catalog::find(kind);
    if (entry == nullptr) return {};
    for (const auto& [archetype, name] : ARCHETYPE_PATTERNS) {
        if (archetype == entry->archetype) return std::string(name);
    }
    engine::log_error("No existing mob attack assigned to archetype: " + std::string(entry->archetype));
    return {};
}

bool MobAttack::enabled(const Enemy& mob) {
    return !mob.is_boss && mob._lunge != nullptr && mob.hero() != nullptr;
}

double MobAttack::cooldown(std::string_view kind) {
    const Pattern* found = pattern(attack_kind(kind));
    // No pattern gives 0, which callers can't tell from a cooldown that is over.
    if (found == nullptr) return 0.0;
    return engine::decoration_rng().randf_range(found->cooldown_low, found->cooldown_high);
}

double MobAttack::initial_cooldown(const Enemy& mob) {
    double seconds = cooldown(mob.enemy_kind);
    const CombatHero* hero = mob.hero();
    if (hero != nullptr && hero->_chapter == 1 && hero->_stage == 1 && !hero->_training && !hero->_endless &&
        !hero->_bonus_mode && !hero->_hard_mode) {
        // On the ordinary first stage the first lunge comes after a fifth of the wait: a croc's 6
        // to 8 seconds become 1.2 to 1.6.
        seconds *= 0.2;
    }
    return seconds;
}

bool MobAttack::can_start(const Enemy& mob) {
    // enabled() has to come first, since the lines below use the hero and _lunge without a null
    // check.
    if (!enabled(mob) || mob._stun_time > 0.0 || mob._spawn_elapsed < Enemy::SPAWN_DURATION) return false;
    const CombatHero* hero = mob.hero();
    if (hero->health <= 0.0 || hero->_round_finished || hero->_castle_entering || hero->_stage_targets_met()) {
        return false;
    }
    // Most of a waiting crowd is out of reach: that test is cheaper than the screen's.
    const double distance = mob.get_global_position().distance_to(hero->get_global_position());
    if (distance < MIN_DISTANCE || distance > mob._lunge->reach) return false;
    if (!mob.on_screen(30.0)) return false;
    const engine::Node* scene = mob.get_parent();
    // The gap is kept on the parent node, so one mob's start holds back all mobs under that
    // parent.
    if (scene != nullptr && start_gap(*scene) > 0.0) return false;
    engine::SceneTree* tree = mob.get_tree();
    // Counts running lunges: _ready() joins the group and finish() leaves it.
    if (tree != nullptr && tree->get_node_count_in_group(GROUP) >= static_cast<size_t>(CROWD_LIMIT)) return false;
    return !mob.sight_blocked(hero->get_global_position());
}

double MobAttack::travel_seconds() const { return pattern_ != nullptr ? pattern_->travel : 0.0; }

void MobAttack::_ready() {
    add_to_group(GROUP);
    set_z_index(-2);
    set_texture_filter(engine::TextureFilter::Nearest);
    // `actor` and `hero` must be set before the node enters the tree, as the whole path is worked
    // out here.
    Enemy* mob = actor.get();
    CombatHero* target = hero.get();
    pattern_ = mob != nullptr ? mob->_lunge : nullptr;
    // This is the pattern's name, not the enemy's, and the later tests on `kind` rely on that.
    kind = pattern_ != nullptr ? std::string(pattern_->name) : std::string();
    if (mob == nullptr || target == nullptr || pattern_ == nullptr) {
        finish(true);
        return;
    }
    origin = mob->get_global_position();
    previous_position_ = origin;
    aim = combat_geometry::direction(origin, target->get_global_position(), {1, 0});
    const double overshoot = kind == "bat" ? BAT_OVERSHOOT : 0.0;
    // A bat 180 from the hero wants 180 + 60 = 240 and is capped at its reach of 220; a croc 100
    // away goes exactly 100. The path isn't aimed again, so a hero who moves during the warning
    // can get out of it.
    const double length =
        std::min(static_cast<double>(origin.distance_to(target->get_global_position())) + overshoot, pattern_->reach);
    destination = origin + mob->clear_travel(aim * static_cast<float>(length));
    if (engine::Node* scene = get_parent()) scene->set_meta(START_GAP_META, START_GAP);
}

void MobAttack::_physics_process(double /*delta*/) {
    const Enemy* mob = actor.get();
    // Ends the lunge when the mob or hero is gone, even if nobody calls advance() any more.
    if (!cancelled && (mob == nullptr || mob->_dead || hero.get() == nullptr)) finish(true);
}

void MobAttack::advance(double step) {
    if (cancelled || is_queued_for_deletion()) return;
    landing_frame_ = false;
    const Enemy* mob = actor.get();
    const CombatHero* target = hero.get();
    // A lunge under way stops for the same stun, health and round states that would keep it from
    // starting.
    if (target == nullptr || mob == nullptr || !enabled(*mob) || mob->_dead || mob->_stun_time > 0.0 ||
        target->health <= 0.0 || target->_round_finished || target->_castle_entering || target->_stage_targets_met()) {
        finish(true);
        return;
    }
    elapsed += step;
    released = elapsed >= WARNING;
    const double travel = travel_seconds();
    if (elapsed >= WARNING + travel && !landed) {
        landed = true;
        landing_frame_ = true;
        // The mob may have been stopped short, so the splash, the dust and their hit test move to
        // where it really landed.
        destination = mob->get_global_position();
    }
    queue_redraw();
    if (elapsed >= WARNING + travel + RECOVERY) finish(false);
}

// Works from where the mob should be at the end of the coming step, so a mob that fell behind
// catches up. On a croc's 100-unit lunge, 0.07 s into the 0.28 s travel with a step of 0.014, the
// target is 30 units along; a mob at 25 gets 5 / 0.014 = 357 units a second.
Vector2 MobAttack::velocity_for(double step) const {
    const Enemy* mob = actor.get();
    if (!travelling() || step <= 0.0 || mob == nullptr) return {};
    const double l = engine::clamp((elapsed - WARNING + step) / travel_seconds(), 0.0, 1.0);
    const Vector2 wanted = origin + (destination - origin) * static_cast<float>(l);
    return (wanted - mob->get_global_position()) / static_cast<float>(step);
}

void MobAttack::resolve_hit() {
    Enemy* mob = actor.get();
    CombatHero* target = hero.get();
    if (mob == nullptr || target == nullptr) return;
    const Vector2 now = mob->get_global_position();
    if (!released) {
        // Followed during the warning too, so that the first tested stretch starts where the mob
        // really stands.
        previous_position_ = now;
        return;
    }
    if (hit || cancelled) return;
    const Vector2 h = target->get_global_position();
    bool strikes = false;
    if (kind == "flame_slime") {
        // The splash stays harmful for SPLASH_SECONDS after landing, so a hero who walks into the
        // circle in that time is still hit.
        strikes = landed && elapsed <= WARNING + travel_seconds() + SPLASH_SECONDS &&
                  h.distance_to(destination) <= SPLASH_RADIUS;
    } else if (travelling() || landing_frame_) {
        // Tests the whole stretch since the last call, so a fast mob can't skip over the hero
        // between two steps. landing_frame_ adds the final stretch, which is covered in the step
        // that already counts as landed.
        strikes = combat_geometry::segment_distance(h, previous_position_, now) <= pattern_->hit_width;
    }
    previous_position_ = now;
    if (!strikes) return;
    // One lunge hurts the hero at most once.
    hit = true;
    mob->_contact_timer = 1.0;
    target->intake().take_damage(DAMAGE_MULTIPLIER * mob->contact_damage, mob->art_id());
}

void MobAttack::animate() {
    Enemy* mob = actor.get();
    if (mob == nullptr || mob->_sprite == nullptr || pattern_ == nullptr) return;
    engine::AnimatedSprite2D& sprite = *mob->_sprite;
    // Frames are set by hand from `elapsed` below, so the sprite's own playback must not run.
    sprite.pause();
    sprite.set_flip_h(aim.x < 0.0F);
    sprite.set_rotation(0.0F);
    if (mob->_shadow != nullptr) mob->_shadow->set_scale({1, 1});
    const float feet = mob->_shadow != nullptr ? mob->_shadow->get_position().y : 0.0F;
    const float side = combat_geometry::sign(aim.x);
    // Scales the sprite and shifts it by what the squash takes off at the feet, to hold them near
    // the ground. With the shadow at y = 20 and sy = 0.78 the shift is 20 * 0.22 = 4.4 down.
    const auto place = [&](double sx, double sy, Vector2 extra) {
        sprite.set_scale({static_cast<float>(sx), static_cast<float>(sy)});
        sprite.set_offset(extra + Vector2{0.0F, static_cast<float>(feet * (1.0 - sy))});
    };
    const double travel = travel_seconds();
    if (elapsed < WARNING) {
        const auto a = static_cast<float>(engine::smoothstep(0, WARNING, elapsed));
        sprite.set_frame(0);
        if (kind == "croc") {
            place(1 + 0.04 * a, 1 - 0.07 * a, -aim * 5.0F * a);
        } else if (kind == "bat") {
            sprite.set_scale({1, 1});
            sprite.set_offset(-aim * 9.0F * a + Vector2{0.0F, -12.0F * a});
            sprite.set_frame(static_cast<int>(std::floor(9 * elapsed)) % 2);
            sprite.set_rotation(-0.1F * a * side);
        } else if (kind == "flame_slime") {
            place(1 + 0.16 * a, 1 - 0.22 * a, {});
        } else {
            place(1 + 0.07 * a, 1 - 0.1 * a, -aim * 6.0F * a);
        }
    } else if (elapsed < WARNING + travel) {
        const double l = engine::clamp((elapsed - WARNING) / travel, 0.0, 1.0);
        // Zero at both ends and 1 halfway, so the sprite leaves and lands at ground level. A bat
        // peaks 28 up, with its shadow at 0.85 of its size.
        const double arc = std::sin(PI * l);
        sprite.set_frame(kind == "bat" ? static_cast<int>(std::floor(8 * l)) % 2 : 1);
        const double sy = 1 + 0.06 * arc;
        sprite.set_scale({static_cast<float>(1 - 0.035 * arc), static_cast<float>(sy)});
        sprite.set_offset({0.0F, static_cast<float>(feet * (1 - sy) - pattern_->lift * arc)});
        if (kind == "bat") sprite.set_rotation(static_cast<float>(0.14 * std::sin(2 * PI * l)) * side);
        if (mob->_shadow != nullptr)
            mob->_shadow->set_scale(Vector2{1, 1} * static_cast<float>(1 - pattern_->shadow_shrink * arc));
    } else {
        const double g = elapsed - WARNING - travel;
        const double r = g / RECOVERY;
        sprite.set_frame(r > 0.35 ? 0 : 1);
        // The landing squash grows from nothing in 0.06 s and then eases off, so it joins the
        // unscaled end of the travel without a jump.
        const double k = (1 - engine::smoothstep(0, 1, r)) * engine::smoothstep(0, 0.06, g);
        place(1 + 0.1 * k, 1 - 0.12 * k, {});
    }
    if (mob->_status_fx != nullptr) mob->_status_fx->set_position(sprite.get_offset());
}

void MobAttack::finish(bool interrupted) {
    // A second call does nothing, so the first reason stays in `cancelled`.
    if (is_queued_for_deletion()) return;
    cancelled = interrupted;
    if (Enemy* mob = actor.get()) {
        // Clears the mob's reference only while it still names this lunge; a newer one stays.
        if (mob->_mob_attack.get() == this) mob->_mob_attack.reset();
        if (mob->_sprite != nullptr) {
            mob->_sprite->set_scale({1, 1});
            mob->_sprite->set_offset({});
            mob->_sprite->set_rotation(0.0F);
            // A dead mob isn't sent back to its idle animation.
            if (!mob->_dead) mob->_sprite->play(std::string(enemy_catalog::IDLE_ANIMATION));
        }
        if (mob->_shadow != nullptr) mob->_shadow->set_scale({1, 1});
        if (mob->_status_fx != nullptr) mob->_status_fx->set_position({});
        mob->queue_redraw();
    }
    // Leaving the group at once frees the place under CROWD_LIMIT, without waiting for the queued
    // deletion.
    remove_from_group(GROUP);
    queue_free();
}

// The points are global positions used as drawing coordinates, so this node has to stay unmoved
// and unscaled at the world's origin.
void MobAttack::_draw() {
    if (pattern_ == nullptr) return;
    const engine::Color edge_base{1, 0.45F, 0.3F, 1};
    if (!landed) {
        engine::Color edge = edge_base;
        edge.a = static_cast<float>(0.5 + 0.25 * engine::smoothstep(0, WARNING, elapsed));
        if (kind == "flame_slime") {
            draw_circle(destination, static_cast<float>(SPLASH_RADIUS), {0.75F, 0.17F, 0.1F, 0.15F * edge.a});
            draw_arc(destination, static_cast<float>(SPLASH_RADIUS), 0, static_cast<float>(2 * PI), 41, edge, 1.5F);
        } else {
            const auto half = static_cast<float>(pattern_->hit_width);
            std::vector<Vector2> lane;
            // The lane is a capsule: 13 points round the far end, then 13 round the start,
            // hit_width to either side of the path. That matches the distance resolve_hit() tests.
            for (int i = 0; i <= 12; ++i)
                lane.push_back(destination + aim.rotated(static_cast<float>(-PI / 2 + PI * i / 12)) * half);
            for (int i = 0; i <= 12; ++i)
                lane.push_back(origin + aim.rotated(static_cast<float>(PI / 2 + PI * i / 12)) * half);
            draw_colored_polygon(lane, {0.75F, 0.17F, 0.1F, 0.1F});
            // Repeated only after the fill, to close the outline.
            lane.push_back(lane.front());
            draw_polyline(lane, edge, 1.5F);
        }
        if (released) lunge_dust(*this, origin, elapsed - WARNING, 22);
        return;
    }
    const double b = elapsed - WARNING - travel_seconds();
    for (int i = 0; i < 4; ++i) {
        // Four puffs a quarter turn apart, each starting 0.025 s after the one before.
        lunge_dust(*this, destination + Vector2::from_angle(static_cast<float>(PI / 2 * i)) * 12.0F, b - 0.025 * i, 20);
    }
    if (kind == "flame_slime" && b < 0.35) {
        const auto fade = static_cast<float>(1 - b / 0.35);
        attack_pictures::impact(*this, destination, 60, {1, 0.65F, 0.35F, fade});
        // The sparks fly out from 8 to 8 + 80 * 0.35 = 36 units while they fade.
        for (int i = 0; i < 12; ++i) {
            const Vector2 at =
                destination + Vector2::from_angle(static_cast<float>(2 * PI * i / 12)) * static_cast<float>(8 + 80 * b);
            draw_rect({at - Vector2{1.5F, 1.5F}, {3, 3}}, {1, i % 2 == 0 ? 0.45F : 0.75F, 0.1F, fade});
        }
    }
}
