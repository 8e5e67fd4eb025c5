// The arsenal's strike modes (orbit, stab, sweep, lash, judgement), which hit at once in a shape, and its
// projectile modes (the hero's homing shots, and the weapon entities whose contacts call back into the arsenal).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/combat/combat_geometry.h"
#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/hero_damage.h"
#include "Scripts/combat/hero_stats.h"
#include "Scripts/combat/hero_weapons.h"
#include "Scripts/combat/weapon_arsenal.h"
#include "Scripts/combat/weapon_projectile.h"

namespace {

constexpr double kPi = std::numbers::pi;
using C = item_rows::WeaponColumn;
using item_rows::WeaponBoost;

// The turn of fan member i of n.
double fan_turn(int64_t i, int64_t n, double step) {
    // Centres the fan on zero. With a step of 0.45, three members turn by -0.45, 0 and 0.45, and
    // four by -0.675, -0.225, 0.225 and 0.675; a lone member flies straight.
    return (static_cast<double>(i) - static_cast<double>(n - 1) / 2.0) * step;
}

// Radians are kept as double in this file and narrowed here for the engine's float vectors.
engine::Vector2 turned(engine::Vector2 direction, double radians) {
    return direction.rotated(static_cast<float>(radians));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------- strikes

void WeaponArsenal::orbit(const std::string& id, const EnemyRef& /*target*/, double reach) {
    // A strike all around the hero: each enemy within reach takes one hit and is pushed outward
    // from the point where the hero stood when the swing began.
    const std::string_view effect = weapon(id).effect;
    const engine::Vector2 origin = player.get_global_position();
    player.weapons()._swing_weapon(id, "orbit", 0.0, reach);
    // The boost is a fraction on top of the row's value: knockback 100 with a boost of 0.5 pushes
    // with 150.
    const double knock = weapon(id).number(C::Knockback) * (1.0 + up(id, WeaponBoost::Knock));
    for (const EnemyRef& enemy : player.stats()._enemies_within(reach)) {
        player.damage()._deal_weapon_damage(enemy, id, 1.0, effect);
        // Looked up again after the damage, because the hit may have removed the body.
        if (CombatTarget* body = enemy.get()) {
            body->push(combat_geometry::direction(origin, enemy.position(), {1, 0}) * static_cast<float>(knock));
        }
    }
}

// Hits a straight band from the hero toward the target. The direction is fixed once, so the swing,
// the band and the tip blast all line up.
void WeaponArsenal::stab(const std::string& id, const EnemyRef& target, double reach) {
    const std::string_view effect = weapon(id).effect;
    const engine::Vector2 origin = player.get_global_position();
    const engine::Vector2 d = combat_geometry::direction(origin, target.position(), {1, 0});
    player.weapons()._swing_weapon(id, "stab", d.angle(), reach);
    // Measured from the centre line to one side, so the default of 30 covers a band 60 units wide.
    const double width = weapon(id).number(C::Width, 30.0) + up(id, WeaponBoost::Width);
    for (const EnemyRef& enemy : player.stats()._enemies_within(reach)) {
        const engine::Vector2 r = enemy.position() - origin;
        // The dot product drops enemies behind the hero, and the cross product with a unit
        // direction is the distance from the centre line. With d pointing right and a width of 30,
        // an enemy at (50, 20) is hit and one at (50, 35) is missed.
        if (r.dot(d) > 0.0F && std::fabs(r.cross(d)) < width) {
            player.damage()._deal_weapon_damage(enemy, id, 1.0, effect);
        }
    }
    // The blast is a second, separate hit centred on the far end of the stab. An enemy in the band
    // and within 90 units of the tip takes both, the second at 0.6 of the damage.
    if (up(id, WeaponBoost::Tipblast) > 0.0) {
        const engine::Vector2 tip = origin + d * static_cast<float>(reach);
        player.weapons()._ring_at(tip, 90.0, colour_of(id));
        player._spawn_fx("burst", tip, colour_of(id), 90.0, 0.4);
        for (const EnemyRef& enemy : player.stats()._enemies_within(90.0, tip)) {
            player.damage()._deal_weapon_damage(enemy, id, 0.6, effect, "Shockwave");
        }
    }
}

void WeaponArsenal::sweep(const std::string& id, const EnemyRef& target, double reach) {
    // The sweep is purely left or right. A target that is gone, or straight above or below, counts
    // as right.
    const double side = !target.get() || target.position().x >= player.get_global_position().x ? 1.0 : -1.0;
    std::vector<engine::Vector2> directions = {{side, 0.0}};
    if (up(id, WeaponBoost::Double) > 0.0) directions.emplace_back(-side, 0.0);
    const int64_t slashes = 1 + static_cast<int64_t>(up(id, WeaponBoost::Slashes));
    // The stronger last slash needs an evolved weapon and at least two slashes, so a lone slash
    // keeps its normal reach.
    const bool final_slash = evolved(id) && slashes >= 2;
    for (int64_t i = 0; i < slashes; ++i) {
        const bool last = final_slash && i == slashes - 1;
        // With reach 100 and three slashes on an evolved weapon, the slashes come at 0, 0.18 and
        // 0.36 seconds with reaches 100, 100 and 140.
        const double slash_reach = last ? 1.4 * reach : reach;
        const std::string detail = last ? "Final slash" : "";
        // Captured by value, since the locals are gone when a delayed slash runs. The sides stay
        // as chosen at the attack, while sweep_once reads the hero's position afresh.
        later(0.18 * static_cast<double>(i), id,
              [this, id, directions, slash_reach, detail] { sweep_once(id, directions, slash_reach, detail); });
    }
}

// One slash of a sweep. The arcs are handled in turn, so an enemy lying in both is struck once for
// each.
void WeaponArsenal::sweep_once(const std::string& id, const std::vector<engine::Vector2>& directions, double reach,
                               const std::string& detail) {
    const item_rows::WeaponRow& row = weapon(id);
    // The angle to either side of the direction, in radians: 1.2 is about 69 degrees each way.
    const double half = row.number(C::HalfArc, 1.2);
    const double knock = row.number(C::Knockback) * (1.0 + up(id, WeaponBoost::Knock));
    for (const engine::Vector2 direction : directions) {
        player.weapons()._swing_weapon(id, "cleave", direction.angle(), reach, half);
        const engine::Vector2 origin = player.get_global_position();
        for (const EnemyRef& enemy : player.stats()._enemies_within(reach, origin)) {
            const engine::Vector2 to = enemy.position() - origin;
            // The remainder brings the difference into the range from -pi to pi. Without it,
            // angles of 170 and -170 degrees would look 340 apart instead of 20, and enemies on
            // the left side would be missed.
            const double off =
                std::fabs(std::remainder(static_cast<double>(to.angle() - direction.angle()), 2.0 * kPi));
            // An enemy exactly on the hero has no angle, so it is hit whatever the arc.
            if (to.length_squared() > 0.0F && off > half) continue;
            hit(enemy, id, 1.0, detail);
            // The body is fetched after the hit, which may have removed it.
            if (CombatTarget* body = enemy.get()) body->push(to.normalized() * static_cast<float>(knock));
        }
    }
}

// The optional second lash goes the opposite way 0.08 seconds later. Its direction is fixed now,
// but it starts from wherever the hero stands by then. Each of the two may raise its own echo.
void WeaponArsenal::lash_attack(const std::string& id, const EnemyRef& target, double reach) {
    const engine::Vector2 direction = toward(target);
    lash(id, direction, reach, true);
    if (up(id, WeaponBoost::Lashes) > 0.0)
        later(0.08, id, [this, id, direction, reach] { lash(id, -direction, reach, true); });
}

// Strikes a band like stab's, and reports whether a critical hit earns one more lash. may_echo is
// false for that extra lash, which also labels its hits.
void WeaponArsenal::lash(const std::string& id, engine::Vector2 direction, double length, bool may_echo) {
    const engine::Vector2 origin = player.get_global_position();
    player.weapons()._swing_weapon(id, "stab", direction.angle(), length);
    // The beam starts 18 units out from the hero, so its length is cut by the same 18 to end
    // exactly at the lash's reach.
    player._spawn_fx("beam", origin + direction * 18.0F, colour_of(id), 0.0, 0.22, false, 0.0,
                     direction * static_cast<float>(length - 18.0));
    const double width = weapon(id).number(C::Width, 30.0);
    // Read once, when the lash runs: a moving hero deals a quarter more to all enemies of this
    // lash.
    const double multiplier = moving() ? 1.25 : 1.0;
    bool critical = false;
    // The 13 extra units catch enemies whose centre lies just past the visible end.
    for (const EnemyRef& enemy : player.stats()._enemies_within(length + 13.0, origin)) {
        const engine::Vector2 rel = enemy.position() - origin;
        if (rel.dot(direction) <= 0.0F || std::fabs(rel.cross(direction)) >= width) continue;
        // hit must stay on the left of the ||. The other way round, the first critical would
        // short-circuit the rest and the remaining enemies would take no damage.
        critical = hit(enemy, id, multiplier, may_echo ? "" : "Phantom lash") || critical;
    }
    // However many criticals landed, one echo follows, in a random direction. Passing false for
    // may_echo is what stops an echo from raising another without end.
    if (critical && may_echo && evolved(id)) {
        const double angle = random_range(0.0, 2.0 * kPi);
        later(0.1, id, [this, id, angle, length] {
            lash(id, engine::Vector2::from_angle(static_cast<float>(angle)), length, false);
        });
    }
}

// Schedules one slash per round of ammo, 0.12 seconds apart. The target is handed along as a
// fallback, as each slash picks its own when it falls.
void WeaponArsenal::judgement(const std::string& id, const EnemyRef& target, double reach) {
    const int64_t count = ammo(id);
    const double radius = weapon(id).number(C::Size) * size_scale(id);
    for (int64_t i = 0; i < count; ++i) {
        later(0.12 * static_cast<double>(i), id,
              [this, id, reach, radius, i, target] { judgement_slash(id, reach, radius, i, target); });
    }
    if (!evolved(id)) return;
    // Timed to come after the last slash: with three slashes at 0, 0.12 and 0.24 seconds, the
    // finale falls at 0.36 + 0.15 = 0.51. It is centred on the hero's position at that moment and
    // deals double damage within 400 units.
    later(0.12 * static_cast<double>(count) + 0.15, id, [this, id] {
        const engine::Color colour = colour_of(id);
        player._spawn_fx("shine", player.get_global_position(), colour, 400.0, 0.6, true);
        player._spawn_fx("ring", player.get_global_position(), colour, 400.0, 0.5, true);
        for (const EnemyRef& enemy : player.stats()._enemies_within(400.0)) hit(enemy, id, 2.0, "Final judgement");
    });
}

void WeaponArsenal::judgement_slash(const std::string& id, double reach, double radius, int64_t index,
                                    const EnemyRef& fallback) {
    // Chosen anew for each slash, so a volley moves on when its first victim falls. The original
    // target is used when nobody is in reach, and the slash is dropped if that one is gone too.
    EnemyRef target = player.stats()._nearest_enemy(reach);
    if (!target.get()) target = fallback;
    if (!target.get()) return;
    const engine::Vector2 at = target.position();
    // Even slashes lean 45 degrees and odd ones 135, so two in a row on one enemy draw a cross.
    const double tilt_angle = index % 2 == 0 ? kPi / 4.0 : 3.0 * kPi / 4.0;
    const engine::Vector2 tilt =
        engine::Vector2::from_angle(static_cast<float>(tilt_angle)) * static_cast<float>(radius);
    const engine::Color colour = colour_of(id);
    // Starts one radius before the target and runs for two, which puts the target in the middle of
    // the beam. The damage below covers the full circle, not the beam alone.
    player._spawn_fx("beam", at - tilt, colour, radius, 0.25, false, 0.0, tilt * 2.0F);
    player._spawn_fx("ring", at, colour, radius, 0.3);
    for (const EnemyRef& enemy : player.stats()._enemies_within(radius, at)) hit(enemy, id, 1.0);
}

// ---------------------------------------------------------------------------------------------------- projectiles

void WeaponArsenal::shots(const std::string& id, const EnemyRef& /*target*/, double reach) {
    const engine::Vector2 origin = player.get_global_position();
    std::vector<EnemyRef> candidates = player.stats()._enemies_within(reach);
    // Squared distances give the same order without the roots, and enemies equally far away keep
    // their order.
    std::stable_sort(candidates.begin(), candidates.end(), [&](const EnemyRef& a, const EnemyRef& b) {
        return origin.distance_squared_to(a.position()) < origin.distance_squared_to(b.position());
    });
    // Must come before the loop, where an empty list would mean a remainder by zero.
    if (candidates.empty()) return;
    const int64_t count = player.weapons()._weapon_ammo(id);
    for (int64_t k = 0; k < count; ++k) {
        // Wraps round when there are more shots than enemies: five shots at two enemies go to 0,
        // 1, 0, 1, 0.
        player.weapons()._fire_projectile(id, candidates[static_cast<size_t>(k) % candidates.size()]);
    }
}

void WeaponArsenal::daggers(const std::string& id, const EnemyRef& target, double reach) {
    // Fixed for the whole volley, so later daggers keep the first one's line even if the target or
    // the hero moves; the starting point does follow the hero.
    const engine::Vector2 heading = facing(target);
    const double speed = weapon(id).number(C::Speed) * (1.0 + up(id, WeaponBoost::Speed));
    const int64_t n = ammo(id);
    for (int64_t i = 0; i < n; ++i) {
        later(0.06 * static_cast<double>(i), id, [this, id, heading, speed, reach] {
            WeaponModeState& kept = state(id);
            // The count lives in the weapon's state, not in the volley, so the fifth dagger may
            // fall in a later attack. It also runs on before the weapon evolves.
            ++kept.count;
            const bool empowered = evolved(id) && kept.count % 5 == 0;
            std::unique_ptr<WeaponEntity> dagger = spawn(id, EntityKind::Dagger, "dagger");
            // With neither a texture nor an animation of its own, the dagger shows the weapon's
            // icon.
            if (!dagger->texture && !dagger->frames) dagger->texture = icon(id);
            // A scatter of up to 0.08 radians, about 4.6 degrees, to either side.
            dagger->velocity = turned(heading, random_range(-0.08, 0.08)) * static_cast<float>(speed);
            dagger->radius = 9.0;
            // Long enough to fly 1.2 times the reach: reach 300 at speed 600 gives 0.6 seconds, or
            // 360 units. The floor of 1 prevents a division by zero.
            dagger->life = reach / std::max(1.0, speed) * 1.2;
            dagger->pierce = static_cast<int64_t>(up(id, WeaponBoost::Pierce));
            dagger->sprite_size = empowered ? 38.0 : 30.0;
            dagger->face_velocity = true;
            dagger->sprite_rotation = kPi / 4.0;
            dagger->multiplier = empowered ? 2.0 : 1.0;
            dagger->data.detail = empowered ? "Frenzy dagger" : "";
            place(std::move(dagger), player.get_global_position());
        });
    }
}

void WeaponArsenal::crossfire(const std::string& id, const EnemyRef& target, double reach) {
    WeaponModeState& kept = state(id);
    // Counted once per attack, not per wave. On an evolved weapon volleys 3, 6, 9 and so on get
    // eight lanes, and all waves of a volley share the number taken here.
    ++kept.volley;
    const int64_t lanes = evolved(id) && kept.volley % 3 == 0 ? 8 : 4;
    const double speed = weapon(id).number(C::Speed) * (1.0 + up(id, WeaponBoost::Speed));
    const double base = toward(target).angle();
    const int64_t waves = ammo(id);
    for (int64_t wave = 0; wave < waves; ++wave) {
        later(0.07 * static_cast<double>(wave), id, [this, id, lanes, speed, base, reach] {
            for (int64_t l = 0; l < lanes; ++l) {
                std::unique_ptr<WeaponEntity> bolt = spawn(id, EntityKind::Bolt, "bolt");
                // Both flags are read before the fallback art is put on, so that art is not
                // mistaken for the weapon's own when the rotation is picked below.
                const bool own_strip = bolt->frames != nullptr;
                const bool single = bolt->texture != nullptr;
                if (!own_strip && !single) use_projectile_art(*bolt, FALLBACK_PROJECTILE, FALLBACK_PROJECTILE_FRAMES);
                // Each kind of art has its own offset: none for the weapon's animation, an eighth
                // of a turn for a single texture, half a turn for the fallback.
                bolt->sprite_rotation = own_strip ? 0.0 : single ? kPi / 4.0 : kPi;
                // Lane 0 points at the target and the rest divide the full circle evenly, 90
                // degrees apart with four lanes and 45 with eight.
                const double angle = base + 2.0 * kPi * static_cast<double>(l) / static_cast<double>(lanes);
                bolt->velocity = engine::Vector2::from_angle(static_cast<float>(angle)) * static_cast<float>(speed);
                bolt->radius = 8.0;
                bolt->life = reach / std::max(1.0, speed) * 1.15;
                bolt->pierce = static_cast<int64_t>(up(id, WeaponBoost::Pierce));
                bolt->face_velocity = true;
                place(std::move(bolt), player.get_global_position());
            }
        });
    }
}

void WeaponArsenal::fireballs(const std::string& id, const EnemyRef& target, double reach) {
    const item_rows::WeaponRow& row = weapon(id);
    const double speed = row.number(C::Speed) * (1.0 + up(id, WeaponBoost::Speed));
    const int64_t n = ammo(id);
    // Unlike the daggers, all fireballs leave in the same call and from the same point, so one
    // reading of the position serves them all.
    const engine::Vector2 origin = player.get_global_position();
    for (int64_t i = 0; i < n; ++i) {
        const EnemyRef aimed = aim(i, target, reach);
        // The first ball flies within 0.1 radians (about 6 degrees) of its aim; the others may
        // stray up to 0.35 (about 20 degrees).
        const double spread = i == 0 ? 0.1 : 0.35;
        std::unique_ptr<WeaponEntity> fireball = spawn(id, EntityKind::Fireball, "fireball");
        // Without art of its own the ball takes the projectile named in the weapon row, and the
        // turning to its flight is switched on here for that art.
        if (!fireball->texture && !fireball->frames) {
            use_projectile_art(*fireball, row.word(C::Projectile),
                               static_cast<int>(row.number(C::ProjectileFrames)));
            fireball->face_velocity = true;
            fireball->sprite_rotation = kPi;
        }
        fireball->velocity = turned(toward(aimed), random_range(-spread, spread)) * static_cast<float>(speed);
        fireball->radius = 14.0;
        fireball->life = reach / std::max(1.0, speed) * 1.4;
        fireball->pierce = 0;
        place(std::move(fireball), origin);
    }
}

void WeaponArsenal::petals(const std::string& id, const EnemyRef& target, double reach) {
    const item_rows::WeaponRow& row = weapon(id);
    const double speed = row.number(C::Speed) * (1.0 + up(id, WeaponBoost::Speed));
    const int64_t n = ammo(id);
    // The step is 0.16 radians until the fan would exceed 1.2 in all, then it narrows. Five petals
    // use 0.16 and span 0.64; thirteen use 1.2 / 12 = 0.1 and span 1.2. The floor of 1 covers a
    // single petal, where n - 1 is zero.
    const double step = std::min(0.16, 1.2 / static_cast<double>(std::max<int64_t>(1, n - 1)));
    const engine::Vector2 heading = toward(target);
    const double radius = 9.0 * (1.0 + up(id, WeaponBoost::Size));
    // The two parts are cut to whole numbers separately, so 1.6 and 0.6 add up to 1, not 2.
    const int64_t pierce =
        static_cast<int64_t>(row.number(C::Pierce)) + static_cast<int64_t>(up(id, WeaponBoost::Pierce));
    for (int64_t i = 0; i < n; ++i) {
        WeaponEntity* petal = make_petal(id, player.get_global_position(),
                                         turned(heading, fan_turn(i, n, step)) * static_cast<float>(speed), radius,
                                         reach / std::max(1.0, speed) * 1.2, 1.0, false);
        // Set after the petal is placed because make_petal starts each one at 0. The pointer is
        // checked first, as it may be null.
        if (petal) petal->pierce = pierce;
    }
}

// Builds one petal from explicit values, so it serves both the fan and petals marked as children.
// Ownership passes to place, and the caller gets a plain pointer it must not delete.
WeaponEntity* WeaponArsenal::make_petal(const std::string& id, engine::Vector2 at, engine::Vector2 velocity,
                                        double radius, double life, double multiplier, bool child,
                                        const EnemyRef& spared) {
    std::unique_ptr<WeaponEntity> petal = spawn(id, EntityKind::Petal, "petal");
    petal->velocity = velocity;
    petal->radius = radius;
    petal->life = life;
    petal->multiplier = multiplier;
    petal->pierce = 0;
    petal->face_velocity = true;
    petal->data.child = child;
    // Marked before the petal is placed, so the spared enemy is already on record when contacts
    // begin.
    if (spared.get()) petal->mark_hit(spared);
    return place(std::move(petal), at);
}

// Shared by bones and carts, which differ in the look they pass in. The look is held by reference
// and used before returning; a delayed launch would need its own copy, because the callers pass a
// temporary.
void WeaponArsenal::bouncing_fan(const std::string& id, const EnemyRef& target, const BouncerLook& look) {
    const item_rows::WeaponRow& row = weapon(id);
    const double speed = row.number(C::Speed) * (1.0 + up(id, WeaponBoost::Speed));
    const int64_t n = ammo(id);
    const engine::Vector2 heading = toward(target);
    for (int64_t i = 0; i < n; ++i) {
        std::unique_ptr<WeaponEntity> entity = spawn(id, look.kind, look.art);
        entity->velocity = turned(heading, fan_turn(i, n, look.fan_step)) * static_cast<float>(speed);
        entity->radius = look.radius;
        entity->life = row.number(C::Duration, 2.0);
        entity->pierce = -1;
        entity->hit_interval = look.hit_interval;
        entity->bounce_walls = true;
        // Runs after the common settings and before placing, so a look can override them.
        look.finish(*entity);
        place(std::move(entity), player.get_global_position());
    }
}

void WeaponArsenal::bones(const std::string& id, const EnemyRef& target, double /*reach*/) {
    // Read once and copied into the lambda, so all bones of this throw carry the same value.
    const auto pass = static_cast<int64_t>(up(id, WeaponBoost::Pierce));
    bouncing_fan(id, target, {EntityKind::Bone, "bone", 0.45, 12.0, 0.25, [pass](WeaponEntity& bone) {
                                  bone.spin = 14.0;
                                  bone.data.pass = pass;
                              }});
}

void WeaponArsenal::carts(const std::string& id, const EnemyRef& target, double /*reach*/) {
    bouncing_fan(id, target, {EntityKind::Cart, "minecart", 0.9, 18.0, 0.5, [](WeaponEntity& cart) {
                                  // Just animated carts get the fixed size; other art keeps what
                                  // spawn gave it.
                                  if (cart.frames) cart.sprite_size = 48.0;
                              }});
}

void WeaponArsenal::bombs(const std::string& id, const EnemyRef& target, double reach) {
    const double speed = weapon(id).number(C::Speed);
    const int64_t n = ammo(id);
    for (int64_t i = 0; i < n; ++i) {
        const EnemyRef aimed = aim(i, target, reach);
        // Each bomb starts up to 6 units off the hero on both axes, so bombs thrown together do
        // not lie exactly on one another.
        const engine::Vector2 start =
            player.get_global_position() + engine::Vector2(random_range(-6.0, 6.0), random_range(-6.0, 6.0));
        std::unique_ptr<WeaponEntity> bomb = spawn(id, EntityKind::Bomb, "bomb");
        bomb->data.target = aimed;
        // The destination is where the target stands now. With nobody to aim at, the bomb is sent
        // the full reach ahead of the hero.
        bomb->data.dest = aimed.get() ? aimed.position() : start + facing(aimed) * static_cast<float>(reach);
        const engine::Vector2 to = bomb->data.dest - start;
        // A bomb that starts exactly on its destination has no direction, so it is given one to
        // the right instead of a zero velocity.
        bomb->velocity =
            (to.length_squared() > 0.0F ? to.normalized() : engine::Vector2(1, 0)) * static_cast<float>(speed);
        bomb->radius = 12.0;
        bomb->life = 2.0;
        bomb->pierce = 0;
        place(std::move(bomb), start);
    }
}

void WeaponArsenal::debris(const std::string& id, const EnemyRef& target, double reach) {
    const item_rows::WeaponRow& row = weapon(id);
    const int64_t n = ammo(id);
    const double radius = row.number(C::Size) * size_scale(id);
    const double life = row.number(C::Duration, 2.0) * (1.0 + up(id, WeaponBoost::Duration));
    const engine::Vector2 origin = player.get_global_position();
    for (int64_t i = 0; i < n; ++i) {
        const EnemyRef aimed = aim(i, target, reach);
        const engine::Vector2 offset =
            aimed.get() ? aimed.position() - origin : facing(aimed) * static_cast<float>(reach);
        std::unique_ptr<WeaponEntity> chunk = spawn(id, EntityKind::Chunk, "magma_chunk");
        const engine::Vector2 heading = offset.length_squared() > 0.0F ? offset.normalized() : engine::Vector2(1, 0);
        // Farther targets get a faster throw, matched to the drag of 2.2 set below. If speed
        // decays exponentially at that rate, the path is speed / 2.2: an offset of 220 gives 544
        // and about 247 units, a little past the target.
        chunk->velocity = turned(heading, random_range(-0.15, 0.15)) * (offset.length() * 2.2F + 60.0F);
        chunk->drag = 2.2;
        chunk->radius = radius;
        chunk->life = life;
        chunk->pierce = -1;
        chunk->hit_interval = 0.5;
        if (chunk->frames) {
            // Grows with the damage radius but not below 40: radius 10 gives 40, radius 20 gives
            // 52.
            chunk->sprite_size = std::max(40.0, 2.6 * radius);
        } else {
            // Chunks without an animation tumble instead, at 4 to 8 and in either direction with
            // equal chance.
            chunk->spin = random_range(4.0, 8.0) * (player._rng.randf() < 0.5 ? -1.0 : 1.0);
        }
        place(std::move(chunk), origin);
    }
}
