// The weapon loop the hero owns: cooldowns, reach, the hand-over of each shot to the arsenal, its homing bolts and
// their impacts, the swing visual and the spectral spin blades.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/combat/hero_weapons.h"

#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/held_items.h"
#include "Scripts/combat/hero_armor.h"
#include "Scripts/combat/hero_damage.h"
#include "Scripts/combat/hero_stats.h"
#include "Scripts/combat/melee_swing.h"
#include "Scripts/combat/run_item_tables.h"
#include "Scripts/combat/weapon_arsenal.h"
#include "Scripts/combat/weapon_projectile.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/texture.h"
#include "engine/scene/tween.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Radians per second, since the pivot turns by delta times this: at 5.0 a full turn takes about
// 1.26 seconds.
constexpr double SPIN_SPEED = 5.0;
// Seconds between two strikes of one weapon's ring; each weapon counts its own beat in
// spin_timers_.
constexpr double SPIN_BEAT = 0.4;
// Strike radius before the area bonuses. The blades sit 62 from the centre, so the strike reaches
// somewhat past where they are placed.
constexpr double SPIN_HIT_RADIUS = 78.0;

using C = item_rows::WeaponColumn;

const item_rows::WeaponRow& row_of(std::string_view id) { return WeaponArsenal::weapon(id); }

engine::Color colour_of(std::string_view id) { return item_rows::colour_of(row_of(id)); }

// Null when the row has no icon path or the resource does not exist, so a caller must cope with a
// missing picture; the spin blades then keep an untextured sprite.
std::shared_ptr<engine::Texture> icon_of(std::string_view id) {
    const std::string path = item_rows::icon_of(row_of(id));
    if (path.empty() || !engine::resource_exists(path)) return nullptr;
    return engine::ResourceCache::load<engine::Texture>(path);
}

// Two points in the same place have no direction, so the gap's length is tested before normalizing
// and (1, 0) stands in. From (0, 0) to (3, 4) gives (0.6, 0.8).
engine::Vector2 unit_toward(engine::Vector2 from, engine::Vector2 to) {
    const engine::Vector2 gap = to - from;
    return gap.length_squared() > 0.0F ? gap.normalized() : engine::Vector2(1, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------- the step

void HeroWeapons::_update_weapons(double delta) {
    // The whole loop runs inside this one callback, so the spin blades, the arsenal's update and
    // the new shots fall under the same shared factors.
    hero_.damage()._share_weapon_hit_factors([this, delta] { update_weapon_loop(delta); });
}

WeaponArsenal& HeroWeapons::arsenal() {
    if (!arsenal_) arsenal_ = std::make_shared<WeaponArsenal>(hero_);
    return *arsenal_;
}

// Looks up without inserting, unlike the [] used when the ring is built. The map holds weak
// handles, so a known weapon still gives null once its node is gone.
const engine::Node2D* HeroWeapons::spin_pivot(std::string_view weapon_id) const {
    const auto found = spin_pivots_.find(weapon_id);
    return found == spin_pivots_.end() ? nullptr : found->second.get();
}

void HeroWeapons::update_weapon_loop(double delta) {
    _update_spin_blades(delta);
    arsenal().update(delta);
    // A local copy of the ids, so the loop keeps its footing even if an attack changes what is
    // held.
    const std::vector<std::string> held = hero_.held().ids(HeldItems::Slot::Weapon);
    for (const std::string& id : held) {
        // Persistent weapons have no shot timer here; the arsenal's update above is their only
        // call in this loop. An id without a mode goes on like a normal weapon.
        if (const std::optional<WeaponMode> mode = WeaponArsenal::mode_of(id); mode && is_persistent(*mode)) continue;
        // A weapon without a timer counts as ready at once. Time past zero is dropped, not carried
        // over: 0.05 left with a step of 0.1 becomes 0, not -0.05.
        const double left = std::max(0.0, hero_.held().timer(HeldItems::Slot::Weapon, id).value_or(0.0) - delta);
        hero_.held().set_timer(HeldItems::Slot::Weapon, id, left);
        if (left > 0.0) continue;
        const double reach = _weapon_reach(id);
        const EnemyRef target = hero_.stats()._nearest_enemy(reach);
        // The timer stays at zero while nothing is in reach, so the weapon fires on the first step
        // that finds a target.
        if (!target.get()) continue;
        const double cooldown = _weapon_cooldown(id);
        hero_.held().set_timer(HeldItems::Slot::Weapon, id, cooldown);
        _attack_with_weapon(id, target, reach);
        hero_._swing_held_weapon(cooldown);
    }
}

double HeroWeapons::_weapon_cooldown(std::string_view weapon_id) const {
    // Trinkets and armor add up and can take off at most 60%: 0.35 and 0.40 would leave 0.25,
    // which is raised to 0.4. The factors below multiply in afterwards, so they can go under that
    // floor.
    double scale = std::max(0.4, 1.0 - hero_.stats()._trinket_sum("cooldown") - hero_.held()._armor_stat("cooldown"));
    if (hero_.held()._armor_has("desperate")) {
        // Each full tenth of missing health adds 5% attack rate: 35% missing counts as three
        // tenths and divides by 1.15. The tiny addend keeps an exact tenth from being floored one
        // too low by rounding.
        scale /= 1.0 + std::floor(hero_.stats()._missing_health_fraction() * 10.0 + 1e-9) * 0.05;
    }
    scale *= 1.0 - hero_.held()._wup(weapon_id, item_rows::WeaponBoost::Cooldown);
    const item_rows::WeaponRow* row = item_rows::find_weapon(weapon_id);
    // An id that finds no row gets a base cooldown of one second.
    return (row ? row->cooldown : 1.0) * scale;
}

int64_t HeroWeapons::_weapon_ammo(std::string_view weapon_id) const {
    const std::string weapon_class = hero_.stats()._weapon_class(weapon_id);
    const auto own_shots = static_cast<int64_t>(row_of(weapon_id).number(C::Ammo, 1.0));
    int64_t shots = own_shots + static_cast<int64_t>(hero_.held()._wup(weapon_id, item_rows::WeaponBoost::Ammo));
    // This shot depends on the class alone, so a persistent ranged weapon gets it too, unlike the
    // trinket shots below.
    if (hero_.stats()._skill_bonuses.get("final_ranged", false).as_bool() && weapon_class == "ranged") ++shots;
    const std::optional<WeaponMode> mode = WeaponArsenal::mode_of(weapon_id);
    // Trinket shots and the tome skip melee and persistent weapons. The tome adds one shot for
    // each ten full run levels, so level 27 gives two.
    if (weapon_class != "melee" && !(mode && is_persistent(*mode))) {
        shots += static_cast<int64_t>(std::trunc(hero_.stats()._trinket_sum("ammo")));
        if (hero_.held()._has_trinket_flag("tome")) shots += hero_.run_level() / 10;
    }
    return shots;
}

// The bonuses add up instead of multiplying: 0.2 from the weapon and 0.3 from trinkets give 1.5.
double HeroWeapons::_weapon_size(std::string_view weapon_id) const {
    return 1.0 + hero_.held()._wup(weapon_id, item_rows::WeaponBoost::Size) + hero_.stats()._trinket_sum("area");
}

// The bonuses multiply here. Range 100 with 0.2 trinket reach and a 0.5 Area boost gives 180; a
// melee weapon with 0.1 trinket area and 0.1 melee_area then reaches 216.
double HeroWeapons::_weapon_reach(std::string_view weapon_id) const {
    double reach = row_of(weapon_id).range * (1.0 + hero_.stats()._trinket_sum("reach")) *
                   (1.0 + hero_.held()._wup(weapon_id, item_rows::WeaponBoost::Area));
    if (hero_.stats()._weapon_class(weapon_id) == "melee") {
        reach *= 1.0 + hero_.stats()._trinket_sum("area") +
                 hero_.stats()._skill_bonuses.get("melee_area", 0.0).as_real();
    }
    return reach;
}

// Uses arsenal_ directly, so arsenal() must have run before; update_weapon_loop sees to that at
// the top of each step. A weapon without a sound row attacks silently.
void HeroWeapons::_attack_with_weapon(const std::string& weapon_id, const EnemyRef& target, double reach) {
    const item_rows::WeaponSound* sound = item_rows::find_row(run_items::WEAPON_SFX(), weapon_id);
    if (sound) hero_._play_sfx(sound->sound, -17.0);
    arsenal_->attack(weapon_id, target, reach);
}

// ---------------------------------------------------------------------------------------------------- bolts

const std::vector<std::string>& HeroWeapons::_projectile_animation_paths(std::string_view weapon_id) {
    const auto cached = _projectile_paths_by_weapon.find(weapon_id);
    if (cached != _projectile_paths_by_weapon.end()) return cached->second;
    const auto count = static_cast<int>(row_of(weapon_id).number(C::ProjectileFrames));
    // References into a std::map stay valid when other entries are added, so the returned list can
    // be held while further weapons are cached.
    return _projectile_paths_by_weapon
        .emplace(std::string(weapon_id),
                 WeaponProjectile::frame_paths_for(row_of(weapon_id).word(C::Projectile), count))
        .first->second;
}

void HeroWeapons::_fire_projectile(const std::string& weapon_id, const EnemyRef& target,
                                   std::optional<engine::Vector2> origin, double multiplier, bool split_child) {
    engine::Node* scene = hero_._run_scene();
    if (!scene) return;
    // Damage and the critical flag are settled at launch and travel with the bolt, so a change of
    // stats during the flight does not alter them.
    const WeaponHit hit = hero_.damage()._weapon_hit(weapon_id);
    const std::string projectile(row_of(weapon_id).word(C::Projectile));
    const bool rotate = projectile.ends_with("Arrow") || projectile.ends_with("Bolt");
    auto bolt = std::make_unique<WeaponProjectile>();
    bolt->configure(weapon_id, target, hit.damage * multiplier, _projectile_animation_paths(weapon_id), rotate,
                    hit.critical);
    bolt->color = colour_of(weapon_id);
    bolt->travel_speed *= 1.0 + hero_.held()._wup(weapon_id, item_rows::WeaponBoost::Speed);
    // The bolt hangs under the run scene, not under the hero, and may outlive it. The weak handle
    // turns such a late impact into nothing instead of a call on a dead hero.
    engine::Weak<CombatHero> self(&hero_);
    bolt->impact = [self, split_child](const std::string& id, const EnemyRef& struck, double damage, bool critical) {
        if (CombatHero* hero = self.get()) {
            hero->weapons()._on_projectile_impact(id, struck, damage, critical, split_child);
        }
    };
    bolt->add_to_group("wrap_transients");
    bolt->add_to_group("combat_weapon_visuals");
    if (split_child) bolt->set_scale({0.7F, 0.7F});
    // The scene takes ownership, and the returned pointer is used only to place the bolt. The
    // global position is set once the bolt has a parent, since it is measured through that parent.
    WeaponProjectile* placed = scene->add_child(std::move(bolt));
    placed->set_global_position(origin.value_or(hero_.get_global_position()));
}

void HeroWeapons::_on_projectile_impact(const std::string& weapon_id, const EnemyRef& target, double damage,
                                        bool critical, bool split_child) {
    // If the target vanished during the flight the whole impact is dropped: no damage, flash,
    // split or pull.
    if (!target.get()) return;
    // Taken before the damage, so the flash, splits and pull still have their place if the hit
    // removes the target.
    const engine::Vector2 point = target.position();
    hero_.damage()._deal_damage(target, damage, row_of(weapon_id).effect, critical,
                                split_child ? hero_.damage()._damage_source(weapon_id, "Split bolt")
                                            : hero_.damage()._damage_source(weapon_id));
    hero_.armor()._add_flash(point, point, colour_of(weapon_id));
    const auto splits = static_cast<int64_t>(hero_.held()._wup(weapon_id, item_rows::WeaponBoost::Split));
    const bool held = hero_.held().has(HeldItems::Slot::Weapon, weapon_id);
    // A split bolt never splits again, which ends the recursion through _fire_projectile. A weapon
    // given up while its bolt was flying does not split either.
    if (!split_child && splits > 0 && held) {
        std::vector<EnemyRef> others = hero_.stats()._enemies_within(220.0, point);
        std::erase(others, target);
        hero_._rng.shuffle(others);
        for (int64_t k = 0; k < splits; ++k) {
            // Splits go round the shuffled neighbours: three splits with two neighbours pick 0, 1,
            // 0. With no neighbour within 220 they go back to the struck target.
            const EnemyRef next = others.empty() ? target : others[static_cast<size_t>(k) % others.size()];
            // The start points lie 8 units from the impact on opposite sides: k 0 at angle 0, k 1
            // at half a turn, k 2 back at the first.
            const auto turn = static_cast<float>(2.0 * kPi * static_cast<double>(k) / 2.0);
            const engine::Vector2 from = point + engine::Vector2::from_angle(turn) * 8.0F;
            _fire_projectile(weapon_id, next, from, 0.5, true);
        }
    }
    // Split bolts pull as well, since this step does not look at split_child.
    if (hero_.held()._has_trinket_flag("pull")) {
        for (const EnemyRef& enemy : hero_.stats()._enemies_within(110.0, point)) {
            if (CombatTarget* body = enemy.get()) body->push(unit_toward(enemy.position(), point) * 140.0F);
        }
    }
}

// ---------------------------------------------------------------------------------------------------- visuals

void HeroWeapons::_swing_weapon(std::string_view weapon_id, std::string_view mode, double angle, double reach,
                                double half_arc) {
    // Added under the hero, so the swing picture moves along with it.
    auto swing = std::make_unique<MeleeSwing>();
    swing->configure(colour_of(weapon_id), icon_of(weapon_id), std::string(mode), angle, reach, half_arc);
    hero_.add_child(std::move(swing));
}

void HeroWeapons::_ring_at(engine::Vector2 point, double radius, engine::Color colour) {
    hero_._spawn_fx("ring", point, colour, radius, 0.45);
}

// ---------------------------------------------------------------------------------------------------- spin blades

void HeroWeapons::_update_spin_blades(double delta) {
    const std::vector<std::string> held = hero_.held().ids(HeldItems::Slot::Weapon);
    for (const std::string& id : held) {
        const auto blades = static_cast<int64_t>(hero_.held()._wup(id, item_rows::WeaponBoost::Spin));
        if (blades <= 0) continue;
        // The [] makes an empty handle on first use. A weapon seen for the first time and one
        // whose node has been freed both read as null here, and both get a new ring.
        engine::Node2D* pivot = spin_pivots_[id].get();
        if (!pivot) {
            auto made = std::make_unique<engine::Node2D>("SpinBlades");
            made->add_to_group("combat_weapon_visuals");
            made->set_z_index(3);
            made->set_scale({0.0F, 0.0F});
            const std::shared_ptr<engine::Texture> icon = icon_of(id);
            for (int64_t i = 0; i < blades; ++i) {
                auto holder = std::make_unique<engine::Node2D>("Holder");
                // Holders share the circle evenly: three blades stand at 0, 120 and 240 degrees.
                // The blade is offset along its holder's x axis, so the holder's turn carries it
                // round the hero.
                holder->set_rotation(
                    static_cast<float>(2.0 * kPi * static_cast<double>(i) / static_cast<double>(blades)));
                auto blade = std::make_unique<engine::Sprite2D>("Blade");
                blade->set_texture_filter(engine::TextureFilter::Nearest);
                if (icon) {
                    blade->set_texture(icon);
                    // Scales the longer side to 56 units, so a 32 by 64 icon shrinks by 0.875. The
                    // 1 in the list prevents a division by zero for an empty texture.
                    const int longer = std::max({icon->get_width(), icon->get_height(), 1});
                    blade->set_scale(engine::Vector2(1, 1) * (56.0F / static_cast<float>(longer)));
                }
                blade->set_rotation(static_cast<float>(kPi / 4.0));
                blade->set_position({62.0F, 0.0F});
                holder->add_child(std::move(blade));
                made->add_child(std::move(holder));
            }
            pivot = hero_.add_child(std::move(made));
            spin_pivots_[id] = pivot;
            if (hero_.is_inside_tree()) {
                pivot->create_tween()
                    ->tween_property(pivot, &engine::Node2D::set_scale, &engine::Node2D::get_scale,
                                     engine::Vector2(1, 1), 0.6)
                    .set_trans(engine::Trans::Back)
                    .set_ease(engine::Ease::Out);
            }
            hero_._spawn_fx("ring", hero_.get_global_position(), colour_of(id), 90.0, 0.6, true);
        }
        pivot->rotate(static_cast<float>(delta * SPIN_SPEED));
        // A new entry starts at 0, so a fresh ring strikes on its first step and then once per
        // SPIN_BEAT.
        double& beat = spin_timers_[id];
        beat -= delta;
        if (beat > 0.0) continue;
        beat = SPIN_BEAT;
        // Area 0.2 and melee_area 0.3 give 78 * 1.5 = 117. Whatever lies in this radius is struck
        // at half damage on the beat, wherever the blades happen to point; their drawn distance
        // does not grow with it.
        const double radius = SPIN_HIT_RADIUS * (1.0 + hero_.stats()._trinket_sum("area") +
                                                 hero_.stats()._skill_bonuses.get("melee_area", 0.0).as_real());
        for (const EnemyRef& enemy : hero_.stats()._enemies_within(radius)) {
            hero_.damage()._deal_weapon_damage(enemy, id, 0.5, row_of(id).effect, "Spectral blades");
        }
    }
}
