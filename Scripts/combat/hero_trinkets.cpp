// The level-5 trinket abilities, the frost waves and black holes they leave, and the skill finals of weapon hits.

#include "Scripts/combat/hero_trinkets.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/held_items.h"
#include "Scripts/combat/hero_armor.h"
#include "Scripts/combat/hero_damage.h"
#include "Scripts/combat/hero_intake.h"
#include "Scripts/combat/hero_stats.h"
#include "Scripts/combat/item_rows.h"
#include "Scripts/combat/step_timer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/timer.h"

namespace {

// Wait after a cast that found nothing to do, in place of the ability's full interval.
constexpr double RETRY_SECONDS = 1.0;
// Largest kill shield, as a fraction of the hero's maximum health.
constexpr double SHIELD_CAP = 0.5;
constexpr double FROST_WAVE_SPEED = 380.0;
// At 380 units a second the wave covers this in about 1.47 seconds, just inside the 1.5 seconds
// its effect is given.
constexpr double FROST_WAVE_REACH = 560.0;
constexpr double BLACK_HOLE_PULSE = 0.25;
// Sets only the delay of each soulburst hit: an enemy at the full radius of 290 is struck after
// about 0.62 seconds.
constexpr double LANCE_SPEED = 467.0;

using engine::Color;
using engine::Vector2;

// Only the presence of the key counts. An entry that holds false or 0 still reads as set.
bool has_flag(const engine::Dictionary& bonuses, std::string_view key) { return bonuses.has(key); }

// Nearest first by squared distance, equal distances in list order.
std::vector<EnemyRef> nearest_first(std::vector<EnemyRef> enemies, Vector2 origin) {
    std::stable_sort(enemies.begin(), enemies.end(), [&](const EnemyRef& a, const EnemyRef& b) {
        return origin.distance_squared_to(a.position()) < origin.distance_squared_to(b.position());
    });
    return enemies;
}

// One row drives a whole cast in cast_striking_ability: who is in reach, how many are struck, how
// hard, and what is drawn. The multiplier goes through _ability_damage, and the effect is handed
// to _deal_damage as it stands.
struct StrikingAbility {
    std::string_view id;
    double radius;
    size_t limit;
    double multiplier;
    std::string_view effect;
    std::string_view colour;
    std::string_view look;  // "ring" for the small ring looks
    double look_seconds;
};

// Rows are found by id, so their order does not matter. A new row needs the array size raised.
// Three ids also have rules of their own in cast_striking_ability: sunlance and reaping narrow the
// targets, and ironpulse grants a shield.
constexpr std::array<StrikingAbility, 7> STRIKING = {{
    {"firegarden", 180, 8, 0.75, "burn", "#ffae70", "inferno", 0.9},
    {"iceprison", 260, 5, 0.65, "freeze", "#a8e4ff", "frost", 0.9},
    {"hexstorm", 280, 6, 0.8, "acid", "#c8a1e9", "toxic", 1.2},
    {"sunlance", 650, 1, 3.0, "hit", "#fff0ad", "ring", 0.4},
    {"reaping", 280, 6, 1.8, "hit", "#b9afd3", "ring", 0.4},
    {"huntvolley", 420, 4, 1.1, "bleed", "#e4bf8e", "ring", 0.4},
    {"ironpulse", 130, 8, 1.1, "hit", "#dad3ad", "ring", 0.4},
}};

}  // namespace

// At run level 10 the base is 20 + 30 = 50; a multiplier of 1.2 and a damage bonus of 0.5 make it
// 50 * 1.2 * 1.5 = 90. Delayed hits call this when they land, so a level gained in between counts.
double HeroTrinkets::_ability_damage(double multiplier) const {
    return (20.0 + 3.0 * static_cast<double>(hero_.run_level())) * multiplier * (1.0 + hero_._hero_damage_bonus);
}

// Negative amounts add nothing. With 200 maximum health the cap is 100, so a shield of 90 given 24
// more ends at 100. The cap applies to the total, so a shield already above it is cut down to it
// even by a grant of 0.
void HeroTrinkets::_grant_shield(double amount) {
    double& shield = hero_.intake()._kill_shield;
    shield = std::min(SHIELD_CAP * hero_.max_health, shield + std::max(0.0, amount));
}

// Outside the scene tree the call is dropped and not run at once, so callers cannot count on it
// happening. The world may have changed by the time it runs, which is why the callbacks look up
// their enemy again.
void CombatHero::_after(double seconds, std::function<void()> call) {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    tree->create_timer(seconds, false)->timeout.connect(this, std::move(call), engine::ConnectFlags::OneShot);
}

void HeroTrinkets::_update_trinket_abilities(double delta) {
    // Counted down before the casts below, so a gale cast in this step keeps its full 4 seconds.
    _gale_timer = std::max(0.0, _gale_timer - delta);
    HeldItems& items = hero_.held();
    // A copy: a cast may change what the hero holds.
    const std::vector<std::string> held = items.ids(HeldItems::Slot::Trinket);
    for (const std::string& id : held) {
        if (items.level(HeldItems::Slot::Trinket, id) < item_rows::TrinketUpgrades::ABILITY_STEP) continue;
        const item_rows::TrinketUpgrades* upgrades = item_rows::find_trinket_upgrades(id);
        if (!upgrades) continue;
        const item_rows::TrinketAbility& ability = upgrades->ability;
        // A trinket without a stored timer starts at the full interval, so its first cast comes
        // one interval after it is first seen here and not at once.
        double timer = items.timer(HeldItems::Slot::Trinket, id).value_or(ability.every) - delta;
        // The return value picks the next wait: true starts the full interval, false tries again
        // in a second. A cast must therefore return false only when it has done nothing, or its
        // effect would repeat every second.
        if (step_timer::run_out(timer)) timer = _fire_trinket_ability(ability.id) ? ability.every : RETRY_SECONDS;
        items.set_timer(HeldItems::Slot::Trinket, id, timer);
    }
    // Runs after the casts, so a wave or black hole made in this step already moves or pulses in
    // it.
    _update_frost_waves(delta);
    _update_black_holes(delta);
}

// Tries each id in turn and hands unknown ones to _fire_expansion_ability, which passes them on to
// cast_striking_ability. An id that none of them knows comes back false and is retried each second
// without effect. Abilities that need a target check for one before any effect or damage.
bool HeroTrinkets::_fire_trinket_ability(std::string_view ability) {
    const Vector2 origin = hero_.get_global_position();
    if (ability == "beam") {
        if (hero_.stats()._enemies_within(380).empty()) return false;
        cast_beam(origin);
        return true;
    }
    if (ability == "insight") {
        hero_._gain_experience(8 + hero_.run_level());
        hero_._spawn_fx("shine", origin, Color::hex("#ffd75e"), 90, 1.0, true);
        hero_._spawn_fx("ring", origin, Color::hex("#ffd75e"), 110, 0.8);
        hero_._flash_player(0.8);
        return true;
    }
    if (ability == "nova") {
        const std::vector<EnemyRef> struck = hero_.stats()._enemies_within(220);
        if (struck.empty()) return false;
        hero_._spawn_fx("ring", origin, Color::hex("#ffd27a"), 220, 0.5);
        hero_._spawn_fx("ring", origin, Color::hex("#fff2c8"), 150, 0.35);
        const engine::Dictionary& source = hero_.damage()._ability_source("nova");
        for (const EnemyRef& enemy : struck) {
            hero_.damage()._deal_damage(enemy, _ability_damage(1.2), "hit", false, source);
            // The target is looked up again after the damage, since the hit may have removed it.
            // The push points away from the hero.
            if (CombatTarget* target = enemy.get()) target->push((enemy.position() - origin).normalized() * 320.0F);
        }
        return true;
    }
    if (ability == "frostwave") {
        const EnemyRef nearest = hero_.stats()._nearest_enemy(650);
        if (!nearest.get()) return false;
        const Vector2 dir = (nearest.position() - origin).normalized();
        engine::Node2D* fx = hero_._spawn_fx("wave", origin, Color::hex("#8fdcff"), 90, 1.5, false, dir.angle());
        // The empty list at the end records who has been struck, so each wave keeps its own count
        // of hits.
        _frost_waves.push_back({fx, origin, dir, 0.0, {}});
        hero_._play_ability_sfx("frostwave");
        hero_._flash_player(0.4);
        return true;
    }
    if (ability == "lucky") {
        if (hero_.stats()._enemies_within(450).empty()) return false;
        cast_lucky();
        return true;
    }
    if (ability == "soulburst") {
        // Cast without looking for enemies first, so the full interval starts even when no lance
        // meets anyone.
        cast_soulburst(origin);
        return true;
    }
    if (ability == "gale") {
        _gale_timer = 4.0;
        hero_._spawn_fx("swirl", origin, Color::hex("#bff3ff"), 38, 4.0, true);
        hero_._spawn_fx("ring", origin, Color::hex("#bff3ff"), 80, 0.5);
        return true;
    }
    if (ability == "blessing") {
        // From 95 % health up the cast is held back and retried. With 200 maximum health, 190
        // refuses, while 150 heals by 60 and stops at 200.
        if (hero_.health >= 0.95 * hero_.max_health) return false;
        hero_.health = std::min(hero_.max_health, hero_.health + 0.3 * hero_.max_health);
        hero_._spawn_fx("shine", origin, Color::hex("#fff2c8"), 100, 1.2, true);
        hero_._spawn_fx("ring", origin, Color::hex("#9dffb0"), 120, 0.8);
        hero_._flash_player(1.0);
        return true;
    }
    if (ability == "bloodnova") {
        const std::vector<EnemyRef> struck = hero_.stats()._enemies_within(190);
        if (struck.empty()) return false;
        hero_._spawn_fx("ring", origin, Color::hex("#c0303a"), 190, 0.5);
        hero_._spawn_fx("ring", origin, Color::hex("#ff7a7a"), 120, 0.35);
        const engine::Dictionary& source = hero_.damage()._ability_source("bloodnova");
        for (const EnemyRef& enemy : struck) {
            hero_.damage()._deal_damage(enemy, _ability_damage(1.3), "hit", false, source);
        }
        // One percent of maximum health for each enemy struck, up to 5 %: three enemies give 3 %,
        // and seven still give 5 %. The count was taken before the damage, so enemies killed by
        // the burst are included.
        const double share = std::min(0.05, 0.01 * static_cast<double>(struck.size()));
        hero_.health = std::min(hero_.max_health, hero_.health + share * hero_.max_health);
        return true;
    }
    if (ability == "blackhole") {
        const EnemyRef nearest = hero_.stats()._nearest_enemy(400);
        if (!nearest.get()) return false;
        const Vector2 centre = nearest.position();
        hero_._spawn_fx("vortex", centre, Color::hex("#9a5cff"), 130, 2.5);
        // The tick starts at 0, so the first pulse comes in the next update of the holes. At one
        // pulse each 0.25 seconds, a life of 2.5 seconds gives about ten.
        _black_holes.push_back({centre, 2.5, 0.0});
        return true;
    }
    return _fire_expansion_ability(ability);
}

// Strikes up to five enemies, nearest first, at 0, 0.08, 0.16, 0.24 and 0.32 seconds. The targets
// are fixed at the cast; one that is gone when its turn comes is skipped and not replaced.
void HeroTrinkets::cast_beam(Vector2 origin) {
    hero_._spawn_fx("shine", origin, Color::hex("#fff2a0"), 60, 0.5, true);
    const std::vector<EnemyRef> targets = nearest_first(hero_.stats()._enemies_within(380), origin);
    for (size_t k = 0; k < targets.size() && k < 5; ++k) {
        const EnemyRef enemy = targets[k];
        hero_._after(0.08 * static_cast<double>(k), [this, enemy] {
            if (!enemy.get()) return;
            // Read again for each beam, so the later ones start from where the hero has moved to.
            const Vector2 from = hero_.get_global_position();
            hero_._spawn_fx("beam", from, Color::hex("#fff2a0"), 0, 0.35, false, 0.0, enemy.position() - from);
            HeroDamage& damage = hero_.damage();
            damage._deal_damage(enemy, _ability_damage(1.6), "hit", false, damage._ability_source("beam"));
        });
    }
}

void HeroTrinkets::cast_lucky() {
    std::vector<EnemyRef> targets = hero_.stats()._enemies_within(450);
    // Shuffling the whole list and taking its first three picks random targets without striking
    // one of them twice. With fewer than three in reach, each is struck once.
    hero_._rng.shuffle(targets);
    for (size_t k = 0; k < targets.size() && k < 3; ++k) {
        const EnemyRef enemy = targets[k];
        hero_._after(0.12 * static_cast<double>(k), [this, enemy] {
            if (!enemy.get()) return;
            const Vector2 at = enemy.position();
            // The beam starts 300 above the enemy and runs down to it, so it seems to fall from
            // the sky.
            hero_._spawn_fx("beam", at + Vector2(0, -300), Color::hex("#ffe45c"), 0, 0.3, false, 0.0, {0, 300});
            hero_._spawn_fx("ring", at, Color::hex("#ffe45c"), 70, 0.4);
            HeroDamage& damage = hero_.damage();
            damage._deal_damage(enemy, _ability_damage(2.4), "hit", false, damage._ability_source("lucky"));
        });
    }
}

void HeroTrinkets::cast_soulburst(Vector2 origin) {
    hero_._spawn_fx("burst", origin, Color::hex("#b78cff"), 280, 0.6);
    hero_._spawn_fx("ring", origin, Color::hex("#b78cff"), 120, 0.5);
    constexpr double QUARTER_PI = std::numbers::pi / 4.0;
    for (const EnemyRef& enemy : hero_.stats()._enemies_within(290, origin)) {
        const Vector2 offset = enemy.position() - origin;
        const auto angle = static_cast<double>(offset.angle());
        // Rounds the enemy's direction to the nearest of eight lances, 45 degrees apart. At 0.9
        // radians the nearest lance is at 0.785, which is 0.115 off and a hit; at 1.1 radians it
        // is 0.315 off and a miss.
        const double lance = std::round(angle / QUARTER_PI) * QUARTER_PI;
        const double off = std::remainder(angle - lance, 2.0 * std::numbers::pi);
        if (std::fabs(off) >= 0.2) continue;
        // The delay grows with the distance at the cast, so near enemies are struck before far
        // ones. Moving afterwards neither changes the delay nor avoids the hit.
        hero_._after(static_cast<double>(offset.length()) / LANCE_SPEED, [this, enemy] {
            if (!enemy.get()) return;
            HeroDamage& damage = hero_.damage();
            damage._deal_damage(enemy, _ability_damage(1.4), "hit", false, damage._ability_source("soulburst"));
        });
    }
}

bool HeroTrinkets::_fire_expansion_ability(std::string_view ability) {
    const Vector2 origin = hero_.get_global_position();
    if (ability == "renewal") {
        const double shield = hero_.intake()._kill_shield;
        // Refuses only when both health and shield are full, since either one alone still leaves
        // something to gain.
        if (hero_.health >= hero_.max_health && shield >= SHIELD_CAP * hero_.max_health) return false;
        hero_.health = std::min(hero_.max_health, hero_.health + 0.12 * hero_.max_health);
        _grant_shield(0.08 * hero_.max_health);
        hero_._spawn_fx("shine", origin, Color::hex("#9dea9c"), 80, 0.8, true);
        return true;
    }
    if (ability == "moonveil") {
        // At the cap a grant would add nothing, so the cast waits for the shield to drop and is
        // retried each second.
        if (hero_.intake()._kill_shield >= SHIELD_CAP * hero_.max_health) return false;
        _grant_shield(0.12 * hero_.max_health);
        hero_._spawn_fx("ring", origin, Color::hex("#d9e4ff"), 70, 0.6, true);
        return true;
    }
    if (ability == "pilgrimage") {
        hero_._gain_experience(5 + hero_.run_level() / 2);
        hero_.health = std::min(hero_.max_health, hero_.health + 0.08 * hero_.max_health);
        hero_._spawn_fx("shine", origin, Color::hex("#acd9ff"), 75, 0.7, true);
        return true;
    }
    return cast_striking_ability(ability);
}

// Works from the id's row in STRIKING: gather the enemies in reach, drop those the ability may not
// strike, sort by distance, then strike up to the limit. The filters must come before the limit,
// or enemies that cannot be struck would use up its places.
bool HeroTrinkets::cast_striking_ability(std::string_view ability) {
    const auto* rule = std::find_if(STRIKING.begin(), STRIKING.end(),
                                    [&](const StrikingAbility& entry) { return entry.id == ability; });
    if (rule == STRIKING.end()) return false;
    const Vector2 origin = hero_.get_global_position();
    std::vector<EnemyRef> targets = hero_.stats()._enemies_within(rule->radius);
    // _enemies_within also returns dead enemies, which would otherwise take up places and let a
    // cast go off with no living target.
    std::erase_if(targets, [](const EnemyRef& enemy) { return enemy.get()->health <= 0.0; });
    if (ability == "sunlance") std::erase_if(targets, [](const EnemyRef& enemy) { return !enemy.get()->is_boss; });
    if (ability == "reaping") {
        std::erase_if(targets, [](const EnemyRef& enemy) {
            const CombatTarget* target = enemy.get();
            // Only enemies below 35 % health stay: with 100 maximum health, 34 is struck and 35 is
            // not.
            return target->health >= 0.35 * target->max_health;
        });
    }
    if (targets.empty()) return false;
    targets = nearest_first(std::move(targets), origin);
    const Color colour = Color::hex(rule->colour);
    const bool area_look = rule->look != "ring";
    if (area_look) {
        hero_._spawn_fx("ring", origin, colour, 0.55 * rule->radius, 0.45);
        hero_._play_ability_sfx(ability);
    }
    const engine::Dictionary& source = hero_.damage()._ability_source(ability);
    for (size_t k = 0; k < targets.size() && k < rule->limit; ++k) {
        // An earlier strike in this loop may have removed a later target, so each is checked
        // again. A target lost this way still uses up its place in the limit.
        if (!targets[k].get()) continue;
        const double look_radius = area_look ? (targets[k].get()->is_boss ? 72.0 : 46.0) : 40.0;
        hero_._spawn_fx(rule->look, targets[k].position(), colour, look_radius, rule->look_seconds);
        hero_.damage()._deal_damage(targets[k], _ability_damage(rule->multiplier), rule->effect, false, source);
    }
    // Granted once per cast, however many enemies were struck, and not at all when the cast found
    // none.
    if (ability == "ironpulse") _grant_shield(0.06 * hero_.max_health);
    return true;
}

void HeroTrinkets::_update_frost_waves(double delta) {
    for (FrostWaveRecord& wave : _frost_waves) {
        wave.dist += FROST_WAVE_SPEED * delta;
        // Worked out from the start point and the distance covered, not from the effect node, so
        // the wave goes on striking after its effect is gone.
        const Vector2 point = wave.pos + wave.dir * static_cast<float>(wave.dist);
        if (engine::Node2D* fx = wave.fx.get()) fx->set_global_position(point);
        // A copy: dealing damage may change the live-enemy list.
        const std::vector<EnemyRef> enemies = hero_._enemies;
        for (const EnemyRef& enemy : enemies) {
            // An enemy already struck by this wave is passed over. Without the list it would be
            // hit again in each step it spends in reach.
            if (!enemy.get() || std::find(wave.hit.begin(), wave.hit.end(), enemy) != wave.hit.end()) continue;
            const Vector2 r = enemy.position() - point;
            // Keeps enemies closer than 130 to the wave's point and less than 1 radian, about 57
            // degrees, to either side of its direction, so those it has passed are left alone. An
            // enemy exactly on the point gives an angle of 0 and is struck.
            if (r.length() >= 130.0F || std::fabs(std::atan2(wave.dir.cross(r), wave.dir.dot(r))) >= 1.0F) continue;
            // Recorded before the damage, so the enemy counts as struck whatever the hit sets off.
            wave.hit.push_back(enemy);
            hero_._spawn_fx("frost", enemy.position(), Color::hex("#a8e4ff"), 40, 0.8);
            HeroDamage& damage = hero_.damage();
            damage._deal_damage(enemy, _ability_damage(2.4), "hit", false, damage._ability_source("frostwave"));
            if (CombatTarget* target = enemy.get()) {
                target->apply_weapon_effect("freeze", 0.0);
                target->push(wave.dir * 120.0F);
            }
        }
    }
    // Removed only after the strikes, so the step that carries a wave past its reach can still
    // hit.
    std::erase_if(_frost_waves, [](const FrostWaveRecord& wave) { return wave.dist >= FROST_WAVE_REACH; });
}

void HeroTrinkets::_update_black_holes(double delta) {
    for (BlackHoleRecord& hole : _black_holes) {
        hole.left -= delta;
        hole.tick -= delta;
        if (!step_timer::run_out(hole.tick)) continue;
        // Set to the full pulse and not added to what was left, so a long step gives one pulse and
        // no catch-up.
        hole.tick = BLACK_HOLE_PULSE;
        for (const EnemyRef& enemy : hero_.stats()._enemies_within(150, hole.pos)) {
            // Pulls towards the centre, the opposite of the nova's push. It comes before the
            // damage, while the target is known to be there.
            if (CombatTarget* target = enemy.get()) target->push((hole.pos - enemy.position()).normalized() * 260.0F);
            HeroDamage& damage = hero_.damage();
            damage._deal_damage(enemy, _ability_damage(0.35), "hit", false, damage._ability_source("blackhole"));
        }
    }
    // The life is checked after the pulses, so a hole whose last step also holds a pulse still
    // deals it.
    std::erase_if(_black_holes, [](const BlackHoleRecord& hole) { return step_timer::run_out(hole.left); });
}

// Runs each skill final the hero holds on one hit; they are independent, so a single hit can set
// off several. The elemental effects need a target that was alive on entry, the melee final needs
// a dead one and the mage final a living one.
void HeroTrinkets::_apply_final_hit(EnemyRef enemy, double amount, const engine::Dictionary& source) {
    CombatTarget* target = enemy.get();
    if (!target) return;
    // Taken once, so fire, ice and lightning all judge the target as it was on entry. The melee
    // and mage finals below read its health anew.
    const bool alive = target->health > 0.0;
    engine::Dictionary mixed;
    if (has_flag(hero_.stats()._skill_bonuses, "final_fire") && alive) {
        target->apply_weapon_effect("burn", amount, hero_.damage()._effect_source(source, "Everburn", mixed));
    }
    if (has_flag(hero_.stats()._skill_bonuses, "final_ice") && alive) target->apply_weapon_effect("chill", amount);
    // The arc does not need the target alive, so a killing hit can still jump to a neighbour.
    if (has_flag(hero_.stats()._skill_bonuses, "final_lightning")) {
        if (alive) target->apply_weapon_effect("zap", amount);
        if (_final_arc_cooldown <= 0.0) {
            const Vector2 at = enemy.position();
            // Takes the first living enemy in list order within 120 of the target, which need not
            // be the nearest.
            const EnemyRef other = hero_.stats().first_other_living_within(120, at, enemy);
            if (CombatTarget* arc = other.get()) {
                // Set only once a second enemy is found, so a hit with nobody near leaves the arc
                // ready for the next one. A hit of 50 arcs for 10.
                _final_arc_cooldown = 0.25;
                arc->take_damage(amount * 0.2, false, hero_.damage()._effect_source(source, "Living Storm", mixed));
                // The reference is asked again before the pointer is used, because the damage just
                // dealt may have removed that enemy.
                if (other.get() && arc->health > 0.0) arc->apply_weapon_effect("zap", amount * 0.2);
                // If the struck enemy's body is gone, the flash ends where it began and does not
                // ask for a position.
                hero_.armor()._add_flash(at, other.body ? other.position() : at, Color::hex("#ffe780"));
            }
        }
    }
    // Asked only with a final that wants it: every hit ends here.
    const auto school_is = [&](std::string_view school) {
        const engine::Variant* item = source.find("item");
        // A source without an item, or with one that is not a string, matches no school, so
        // neither the melee nor the mage final runs for it.
        return item && item->is_string() && hero_.stats()._weapon_class(item->as_string()) == school;
    };
    // The cheap tests come first, so the weapon table is searched only for a kill by a hero who
    // holds this final.
    if (has_flag(hero_.stats()._skill_bonuses, "final_melee") && target->health <= 0.0 && school_is("melee")) {
        hero_.health = std::min(hero_.max_health, hero_.health + 0.01 * hero_.max_health);
        const Vector2 at = enemy.position();
        hero_._spawn_fx("ring", at, Color::hex("#f4bba1"), 90, 0.35);
        for (const EnemyRef& other : hero_.stats()._enemies_within(90, at)) {
            CombatTarget* struck = other.get();
            // The slain enemy may still be in the list, so it is left out by name as well as by
            // health. Each of the others takes 60 % of the hit: 50 gives 30.
            if (other == enemy || !struck || struck->health <= 0.0) continue;
            struck->take_damage(amount * 0.6, false, hero_.damage()._effect_source(source, "Warlord", mixed));
        }
    }
    if (has_flag(hero_.stats()._skill_bonuses, "final_mage") && target->health > 0.0 && school_is("magic")) {
        // A copy, because the echo runs 0.35 seconds later, when the caller's dictionary may no
        // longer exist.
        const engine::Dictionary echo_source = source;
        hero_._after(0.35, [this, enemy, amount, echo_source] { _arcane_echo(enemy, amount, echo_source); });
    }
}

void HeroTrinkets::_arcane_echo(EnemyRef enemy, double amount, const engine::Dictionary& source) {
    CombatTarget* target = enemy.get();
    // Everything is checked again at the time of the echo: the round may have ended, the hero may
    // have died, or the target may have died or gone during the delay.
    if (hero_._round_finished || hero_.health <= 0.0 || !target || target->health <= 0.0) return;
    hero_._spawn_fx("burst", enemy.position(), Color::hex("#d0a6ff"), 24, 0.25);
    engine::Dictionary mixed;
    // Half of the first hit's amount as it was then, so bonuses gained during the delay do not
    // change it.
    target->take_damage(amount * 0.5, false, hero_.damage()._effect_source(source, "Arcane Echo", mixed));
}
