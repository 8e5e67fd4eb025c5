// The arsenal's area modes (pools, pillars), which leave ticking areas on a cooldown, and its persistent modes
// (tomes, aura, wisps, thunder), which run every step while the weapon is held.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/hero_damage.h"
#include "Scripts/combat/hero_stats.h"
#include "Scripts/combat/hero_weapons.h"
#include "Scripts/combat/weapon_arsenal.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/core/resource_cache.h"
#include "engine/render/image.h"

namespace {

constexpr double kPi = std::numbers::pi;
using C = item_rows::WeaponColumn;
using item_rows::WeaponBoost;

// A weak pointer can still resolve after queue_free, and a finished entity may still be in the
// tree, so both are tested besides null.
bool live(const engine::Weak<WeaponEntity>& entity) {
    const WeaponEntity* body = entity.get();
    return body && !body->is_queued_for_deletion() && !body->is_finished();
}

// The centre distance at which an attack of this radius just touches the target's body. Callers
// compare its square with a squared distance, which spares a square root.
double touch_reach(double radius, const CombatTarget& target) {
    return radius + CombatTarget::body_radius(target.is_boss);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------- areas

void WeaponArsenal::pools(const std::string& id, const EnemyRef& target, double reach) {
    // Ended pools must leave the list before the merge search, or a cast could refresh a pool
    // about to vanish and put nothing new on the ground.
    std::erase_if(pools_active_, [](const engine::Weak<WeaponEntity>& pool) { return !live(pool); });
    const item_rows::WeaponRow& row = weapon(id);
    const double radius = row.number(C::Size) * size_scale(id);
    // The boost is a share of the base: 2 s with a boost of 0.5 lasts 3 s.
    const double duration = row.number(C::Duration, 2.0) * (1.0 + up(id, WeaponBoost::Duration));
    const int64_t n = ammo(id);
    for (int64_t i = 0; i < n; ++i) {
        const EnemyRef aimed = aim(i, target, reach);
        if (!aimed.get()) continue;
        engine::Vector2 spot = aimed.position();
        // The first pool lands right on its target; later ones shift up to 20 on each axis, so
        // pools aimed at one enemy don't share a centre.
        if (i > 0) spot = spot + engine::Vector2(random_range(-20.0, 20.0), random_range(-20.0, 20.0));
        WeaponEntity* refreshed = nullptr;
        for (const engine::Weak<WeaponEntity>& kept : pools_active_) {
            WeaponEntity* pool = kept.get();
            if (!pool || pool->weapon_id != id) continue;
            // A new pool merges into one of the same weapon whose centre lies within three
            // quarters of the larger radius. With both radii 40 that is 30, more than the greatest
            // scatter of about 28.3, so a second pool aimed at the same spot refreshes the first
            // instead of stacking damage.
            const double near = 0.75 * std::max(pool->radius, radius);
            if (static_cast<double>(pool->get_global_position().distance_squared_to(spot)) <= near * near) {
                refreshed = pool;
                break;
            }
        }
        if (refreshed) {
            // Life is measured on the same clock as age, so age + duration means a full duration
            // from now: a pool aged 1.5 s and refreshed for 2 s gets a life of 3.5. The max keeps
            // a refresh from shortening a longer life.
            refreshed->life = std::max(refreshed->life, refreshed->age + duration);
            refreshed->radius = std::max(refreshed->radius, radius);
            continue;
        }
        std::unique_ptr<WeaponEntity> pool = spawn(id, EntityKind::Pool, "toxic_pool");
        pool->radius = radius;
        pool->life = duration;
        pool->tick = row.number(C::Tick, 0.5);
        pool->hits_enemies = false;
        // Ownership passes to place, which may return null; only a pool that was really placed is
        // tracked, and only weakly.
        if (WeaponEntity* placed = place(std::move(pool), spot)) pools_active_.emplace_back(placed);
    }
}

void WeaponArsenal::pillars(const std::string& id, const EnemyRef& target, double reach) {
    WeaponModeState& kept = state(id);
    ++kept.casts;
    // The counter rises before the test, so casts 3, 6 and 9 are the strong ones. It also counts
    // casts made before the weapon evolved and casts that found no target.
    const bool heavenfall = evolved(id) && kept.casts % 3 == 0;
    const item_rows::WeaponRow& row = weapon(id);
    const int64_t n = ammo(id);
    for (int64_t i = 0; i < n; ++i) {
        const EnemyRef aimed = aim(i, target, reach);
        if (!aimed.get()) continue;
        std::unique_ptr<WeaponEntity> pillar = spawn(id, EntityKind::Pillar, "pillar");
        pillar->radius = row.number(C::Size) * size_scale(id) * (heavenfall ? 1.4 : 1.0);
        pillar->life = row.number(C::Duration, 1.0);
        pillar->tick = row.number(C::Tick, 0.25);
        pillar->hits_enemies = false;
        pillar->multiplier = heavenfall ? 3.0 : 1.0;
        pillar->data.height = heavenfall ? 460.0 : 160.0;
        pillar->data.detail = heavenfall ? "Heavenfall" : "";
        place(std::move(pillar), aimed.position());
    }
}

// ---------------------------------------------------------------------------------------------------- tomes

void WeaponArsenal::update_tomes(const std::string& id, double delta) {
    WeaponModeState& kept = state(id);
    const item_rows::WeaponRow& row = weapon(id);
    const int64_t count = ammo(id);
    engine::Node2D* pivot = kept.pivot.get();
    // The ring is built on first use, when its node has gone, and when the number of books
    // changes. Otherwise the same nodes are only moved, so a change in art alone doesn't show
    // until a rebuild.
    if (!pivot || kept.count != count) {
        if (pivot) pivot->queue_free();
        auto ring = std::make_unique<engine::Node2D>("TomeRing");
        ring->add_to_group("combat_weapon_visuals");
        ring->set_z_index(3);
        ring->set_texture_filter(engine::TextureFilter::Nearest);
        const std::string art(row.word(C::Art));
        const std::shared_ptr<engine::Image> image = fx_texture(art);
        const std::shared_ptr<engine::Texture> still =
            image ? std::shared_ptr<engine::Texture>(engine::ImageTexture::create_from_image(*image)) : icon(id);
        for (int64_t i = 0; i < count; ++i) {
            // An image at least twice as wide as it is tall is taken for a strip of frames: 64x32
            // is animated, 48x32 is drawn as a still.
            if (image && image->width() >= 2 * image->height()) {
                auto book = std::make_unique<engine::AnimatedSprite2D>("Book");
                const std::shared_ptr<engine::SpriteFrames> strip = strip_frames(art, *image);
                strip->set_animation_speed("flight", 6.0);
                book->set_sprite_frames(strip);
                book->play("flight");
                // Alternate books start on frame 0 or 1, so neighbours don't flap in step.
                book->set_frame(static_cast<int>(i % 2));
                // A strip is scaled by height, since its width spans several frames; a still is
                // scaled by its longer side. Both come out at 30 units.
                book->set_scale(engine::Vector2(1, 1) * (30.0F / static_cast<float>(std::max(1, image->height()))));
                ring->add_child(std::move(book));
            } else {
                auto book = std::make_unique<engine::Sprite2D>("Book");
                if (still) {
                    book->set_texture(still);
                    const int longer = std::max({still->get_width(), still->get_height(), 1});
                    book->set_scale(engine::Vector2(1, 1) * (30.0F / static_cast<float>(longer)));
                }
                ring->add_child(std::move(book));
            }
        }
        // The player owns the ring from here on and carries it along, so the books need only local
        // offsets. kept.pivot can go null, which is why it is fetched again each step.
        pivot = player.add_child(std::move(ring));
        kept.pivot = pivot;
        kept.count = count;
    }
    kept.clock += delta;
    kept.angle += delta * row.number(C::Speed) * (1.0 + up(id, WeaponBoost::Speed));
    const double orbit = row.range * size_scale(id);
    std::vector<engine::Vector2> books;
    const engine::Vector2 centre = player.get_global_position();
    for (int64_t i = 0; i < count; ++i) {
        // Spreads the books evenly: with four, each is a quarter turn from the next. With a count
        // of 0 the loop doesn't run, so nothing is divided by zero.
        const double angle = kept.angle + 2.0 * kPi * static_cast<double>(i) / static_cast<double>(count);
        // A point on the orbit plus a vertical bob of up to 3 units, one radian out of phase from
        // book to book.
        const engine::Vector2 offset =
            engine::Vector2::from_angle(static_cast<float>(angle)) * static_cast<float>(orbit) +
            engine::Vector2(0.0, std::sin(kept.clock * 6.0 + static_cast<double>(i)) * 3.0);
        // Hits are tested against world positions, while the nodes take the bare offset; the two
        // must come from the same value or the books would strike where they aren't drawn.
        books.push_back(centre + offset);
        if (i < pivot->get_child_count()) {
            if (auto* book = dynamic_cast<engine::Node2D*>(pivot->get_child(static_cast<int>(i)))) {
                book->set_position(offset);
            }
        }
    }
    const double hit_radius = 22.0 * (1.0 + up(id, WeaponBoost::Size));
    const double rehit = player.weapons()._weapon_cooldown(id);
    // The 30 of slack lets in enemies whose centre is outside the ring but whose body may reach a
    // book; the exact test follows below.
    for (const EnemyRef& enemy : player.stats()._enemies_within(orbit + hit_radius + 30.0)) {
        const CombatTarget* body = enemy.get();
        const auto last = kept.hits.find(enemy.body.id());
        // The wait is kept per enemy and not per book: one struck at clock 2.0 with a cooldown of
        // 0.5 is skipped until 2.5, whichever book passes over it.
        if (last != kept.hits.end() && kept.clock - last->second < rehit) continue;
        const double reach = touch_reach(hit_radius, *body);
        const engine::Vector2 at = enemy.position();
        const bool touched = std::any_of(books.begin(), books.end(), [&](engine::Vector2 book) {
            return static_cast<double>(book.distance_squared_to(at)) <= reach * reach;
        });
        if (!touched) continue;
        kept.hits[enemy.body.id()] = kept.clock;
        hit(enemy, id, 1.0);
    }
    if (!evolved(id)) return;
    kept.pulse -= delta;
    // Only an evolved weapon counts this down, so the pulse timer stands still until then.
    if (kept.pulse <= 0.0) {
        kept.pulse = 3.0;
        blast(id, player.get_global_position(), orbit + 40.0, 0.6, "Arcane pulse");
    }
}

// ---------------------------------------------------------------------------------------------------- aura

void WeaponArsenal::update_aura(const std::string& id, double delta) {
    WeaponModeState& kept = state(id);
    const double radius = weapon(id).range * size_scale(id);
    WeaponEntity* aura = kept.aura.get();
    // Created on the first step and again if the node is lost; a new aura starts with no stacks.
    if (!aura) {
        std::unique_ptr<WeaponEntity> made = spawn(id, EntityKind::Aura, "void_aura");
        made->attached = true;
        made->life = WeaponEntity::FOREVER;
        made->hits_enemies = false;
        aura = player.add_child(std::move(made));
        kept.aura = aura;
        kept.stacks.clear();
    }
    // Set on every step, ahead of the timer's early return, so a size upgrade shows at once and
    // not at the next damage tick.
    aura->radius = radius;
    kept.timer -= delta;
    if (kept.timer > 0.0) return;
    kept.timer = player.weapons()._weapon_cooldown(id);
    const double base = player.damage()._weapon_damage(id);
    const bool grows = evolved(id);
    const bool knock = up(id, WeaponBoost::Knock) > 0.0;
    const bool drains = up(id, WeaponBoost::Drain) > 0.0;
    std::map<engine::ObjectId, int64_t> stacks;
    double drained = 0.0;
    for (const EnemyRef& enemy : player.stats()._enemies_within(radius + 10.0)) {
        const auto before = kept.stacks.find(enemy.body.id());
        // The first tick on an enemy gives stack 0, each further tick in a row adds one, and 10 is
        // the cap. Once evolved, the third tick deals 1.2 times the damage and the eleventh and
        // later ones double.
        const int64_t stack = std::min<int64_t>(10, (before == kept.stacks.end() ? -1 : before->second) + 1);
        stacks[enemy.body.id()] = stack;
        hit(enemy, id, grows ? 1.0 + 0.1 * static_cast<double>(stack) : 1.0);
        // Fetched only after the hit, which may have removed the enemy.
        CombatTarget* body = enemy.get();
        if (!body) continue;
        if (knock) {
            const engine::Vector2 away = enemy.position() - player.get_global_position();
            // An enemy exactly on the hero gives no direction to normalize, so it is pushed to the
            // right.
            body->push((away.length_squared() > 0.0F ? away.normalized() : engine::Vector2(1, 0)) * 70.0F);
        }
        if (drains && body->health > 0.0) {
            // Takes 1% of maximum health, or 0.2% from a boss, but at most 60% of the weapon's
            // damage. With a base of 20 the cap is 12: an enemy of 1000 health loses 10, one of
            // 5000 loses 12, and a boss of 5000 loses 10.
            const double drain = std::min(body->max_health * (body->is_boss ? 0.002 : 0.01), base * 0.6);
            player.damage()._deal_damage(enemy, drain, "hit", false, player.damage()._damage_source(id, "Soul drain"));
            drained += drain;
        }
    }
    // Replaces the whole map, so an enemy that was out of the aura for this tick loses its stack
    // and starts over at 0.
    kept.stacks = std::move(stacks);
    // Healing is a tenth of the total drained, capped per tick at 1% of the hero's maximum: 24
    // drained would heal 2.4, but a hero with 100 health gets 1. The cap covers the whole crowd,
    // not each enemy.
    if (drained > 0.0) player.damage()._heal(std::min(player.max_health * 0.01, drained * 0.1));
}

// ---------------------------------------------------------------------------------------------------- wisps

void WeaponArsenal::update_wisps(const std::string& id, double /*delta*/) {
    WeaponModeState& kept = state(id);
    // With the dead ones gone, the list size is the number of live wisps that the two loops below
    // compare with the wanted count.
    std::erase_if(kept.wisps, [](const engine::Weak<WeaponEntity>& wisp) { return !live(wisp); });
    const auto wanted = static_cast<size_t>(ammo(id));
    while (kept.wisps.size() < wanted) {
        std::unique_ptr<WeaponEntity> wisp = spawn(id, EntityKind::Wisp, "wisp");
        wisp->radius = 7.0;
        wisp->life = WeaponEntity::FOREVER;
        wisp->hits_enemies = false;
        // A random starting angle keeps wisps from overlapping; steer_wisp goes on turning this
        // same angle while the wisp idles.
        wisp->data.orbit = random_range(0.0, 2.0 * kPi);
        const engine::Vector2 at =
            player.get_global_position() + engine::Vector2::from_angle(static_cast<float>(wisp->data.orbit)) * 30.0F;
        WeaponEntity* placed = place(std::move(wisp), at);
        // Without this exit a failed placement would never raise the count and the loop would not
        // end. The next step tries again.
        if (!placed) break;
        kept.wisps.emplace_back(placed);
    }
    while (kept.wisps.size() > wanted) {
        if (WeaponEntity* last = kept.wisps.back().get()) last->queue_free();
        kept.wisps.pop_back();
    }
}

// Flies one wisp for one step: it chases a target while its cooldown is over, and circles the hero
// otherwise. Only the velocity is set here, not the position.
void WeaponArsenal::steer_wisp(WeaponEntity& wisp, double delta) {
    const std::string& id = wisp.weapon_id;
    const item_rows::WeaponRow& row = weapon(id);
    const double speed = row.number(C::Speed) * (1.0 + up(id, WeaponBoost::Speed));
    WeaponEntityData& data = wisp.data;
    data.cool -= delta;
    const engine::Vector2 hero = player.get_global_position();
    const engine::Vector2 at = wisp.get_global_position();
    const auto alive = [](const EnemyRef& enemy) { return enemy.get() && enemy.get()->health > 0.0; };
    // More than 300 from the hero the wisp drops its target, and the else keeps it from picking
    // another in the same step, so it turns back first.
    if (static_cast<double>(at.distance_to(hero)) > 300.0) {
        data.target = {};
    } else if (data.cool <= 0.0 && !alive(data.target)) {
        data.target = random_enemy(row.range, {});
    }
    // Also guarantees that the target pointer is valid in the strike part below, which returns
    // early when this is false.
    const bool hunting = data.cool <= 0.0 && data.target.get();
    engine::Vector2 goal;
    if (hunting) {
        goal = data.target.position();
    } else {
        // Idle wisps circle at 36 units and 2.5 radians per second, about 2.5 s a turn.
        data.orbit += 2.5 * delta;
        goal = hero + engine::Vector2::from_angle(static_cast<float>(data.orbit)) * 36.0F;
    }
    const engine::Vector2 to = goal - at;
    const engine::Vector2 wanted =
        to.length_squared() > 0.0F ? to.normalized() * static_cast<float>(speed) : engine::Vector2();
    // Closes a share of the gap to the wanted velocity, which makes the wisp curve: at a step of
    // 1/60 s that share is a tenth. The clamp keeps a long step from overshooting.
    wisp.velocity = wisp.velocity.lerp(wanted, static_cast<float>(std::clamp(6.0 * delta, 0.0, 1.0)));
    if (!hunting) return;
    const CombatTarget* body = data.target.get();
    const double reach = touch_reach(wisp.radius, *body);
    if (static_cast<double>(at.distance_squared_to(data.target.position())) > reach * reach) return;
    // Target and position are copied before the hit, which may remove the enemy; the burst and the
    // rebound still need the place.
    const EnemyRef struck = data.target;
    const engine::Vector2 struck_at = struck.position();
    hit(struck, id, 1.0, {}, up(id, WeaponBoost::CanCrit) > 0.0);
    if (evolved(id)) blast(id, struck_at, 40.0, 0.5, "Wisp burst", struck);
    const engine::Vector2 away = at - struck_at;
    // Bounces off at 1.2 times its speed, turned at random by up to 0.8 radians (about 46 degrees)
    // to either side.
    wisp.velocity = (away.length_squared() > 0.0F ? away.normalized() : engine::Vector2(1, 0))
                        .rotated(static_cast<float>(random_range(-0.8, 0.8))) *
                    static_cast<float>(speed * 1.2);
    // A running cooldown and an empty target send the wisp back to circling until it may hunt
    // again.
    data.cool = row.cooldown;
    data.target = {};
}

// ---------------------------------------------------------------------------------------------------- thunder

void WeaponArsenal::update_thunder(const std::string& id, double delta) {
    WeaponModeState& kept = state(id);
    const int64_t cap = ammo(id);
    // Charges build up whether the hero walks or stands. At the cap the timer stops at 0, so after
    // a discharge the next charge takes a full cooldown.
    if (kept.charges < cap) {
        kept.timer += delta;
        if (kept.timer >= player.weapons()._weapon_cooldown(id)) {
            kept.timer = 0.0;
            ++kept.charges;
        }
    }
    const double splash = weapon(id).number(C::Size) * size_scale(id);
    if (moving()) {
        // Adds up the ground covered and leaves a zone every 70 units: at 140 units per second,
        // one each half second. A stop doesn't reset the sum.
        kept.distance += static_cast<double>(player.walk_velocity().length()) * delta;
        if (kept.distance >= 70.0) {
            kept.distance = 0.0;
            std::unique_ptr<WeaponEntity> zone = spawn(id, EntityKind::Zone, "zone");
            zone->radius = splash;
            zone->life = 1.2;
            zone->tick = 0.3;
            zone->multiplier = 0.2;
            zone->hits_enemies = false;
            place(std::move(zone), player.get_global_position());
        }
        // Walking never releases strikes; the charges are held until the hero stands still.
        return;
    }
    if (kept.charges < 1) return;
    const double reach = player.weapons()._weapon_reach(id);
    // With nobody in reach the charges are kept, not spent on empty ground.
    if (!player.stats()._nearest_enemy(reach).get()) return;
    // Has to be read before the charges are set to 0 below, as the evolved blast depends on it.
    const bool full = kept.charges >= cap;
    const int64_t strikes = kept.charges + static_cast<int64_t>(up(id, WeaponBoost::Strikes));
    kept.charges = 0;
    player._play_sfx("shot_zap", -17.0);
    for (int64_t k = 0; k < strikes; ++k) {
        // The id is captured by copy, so the delayed call doesn't depend on the caller's string.
        // Reach and splash are fixed at release, but each strike picks its target when it lands.
        later(0.08 * static_cast<double>(k), id, [this, id, reach, splash] { strike(id, reach, splash); });
    }
    if (full && evolved(id)) {
        // Follows the last strike: three charges and one bonus strike fall at 0, 0.08, 0.16 and
        // 0.24 s, and the blast comes at 0.42 s, centred on wherever the hero is by then.
        later(0.08 * static_cast<double>(strikes) + 0.1, id, [this, id] {
            blast(id, player.get_global_position(), 160.0 * size_scale(id), 1.5, "Thunder blast");
        });
    }
}

void WeaponArsenal::strike(const std::string& id, double reach, double splash) {
    // Drawn anew for each strike, so one enemy can be struck repeatedly; if none is left in reach,
    // the strike is lost without any effect.
    const EnemyRef target = random_enemy(reach, {});
    if (!target.get()) return;
    // Saved before the hit, so the splash stays centred here even if the target dies.
    const engine::Vector2 at = target.position();
    const engine::Color colour = colour_of(id);
    player._spawn_fx("beam", at - engine::Vector2(0.0F, 280.0F), colour, 0.0, 0.25, false, 0.0, {0.0F, 280.0F});
    player._spawn_fx("ring", at, colour, 1.1 * splash, 0.3);
    hit(target, id, 1.0, "Strike");
    // The same 1.1 factor as the ring above, so the ring drawn matches the area searched.
    for (const EnemyRef& enemy : player.stats()._enemies_within(1.1 * splash, at)) {
        // The main target already took the full hit and is left out of the 60% splash.
        if (!(enemy == target)) hit(enemy, id, 0.6, "Strike splash");
    }
}
