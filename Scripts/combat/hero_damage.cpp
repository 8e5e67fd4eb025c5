// The damage pipeline of the hero's side: weapon damage, critical rolls, dealing with its procs, attribution and
// healing.

#include "Scripts/combat/hero_damage.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Scripts/art/menu_frames.h"
#include "Scripts/combat/bonus_values.h"
#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/damage_ledger.h"
#include "Scripts/combat/held_items.h"
#include "Scripts/combat/hero_armor.h"
#include "Scripts/combat/hero_intake.h"
#include "Scripts/combat/hero_stats.h"
#include "Scripts/combat/hero_trinkets.h"
#include "Scripts/combat/item_rows.h"
#include "Scripts/combat/run_item_tables.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/skill_progress.h"
#include "engine/core/log.h"

namespace {

// Serves both sides: the enemy's health for the execute bonus and the hero's own for last_stand.
constexpr double EXECUTE_HEALTH = 0.35;
// Shared length for the talent spark and the equipment's zap chain, which each count down a timer
// of their own.
constexpr double PROC_COOLDOWN = 0.75;
constexpr double RADIANCE_COOLDOWN = 1.0;
constexpr double CHAIN_RADIUS = 110.0;
constexpr double RADIANCE_RADIUS = 85.0;
constexpr double OVERGROWTH_SHIELD_SHARE = 0.2;

std::string capitalised(std::string_view text) {
    std::string out(text);
    // The cast matters, since toupper is undefined for negative char values.
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

bool is_weapon_id(const engine::Dictionary& source) {
    // A mixed source built by _effect_source holds "parts" and no "item", so it doesn't count as a
    // weapon hit.
    const engine::Variant* item = source.find("item");
    return item && item->is_string() && item_rows::find_weapon(item->as_string());
}

// The set id of an equipment effect tag, or empty.
std::string_view set_of_effect(std::string_view effect) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> SETS = {
        {{"zap", "storm"}, {"burn", "ember"}, {"chill", "frost"}, {"bleed", "briar"}, {"radiance", "dawn"}}};
    for (const auto& [tag, set] : SETS) {
        if (tag == effect) return set;
    }
    return {};
}

// A weapon hit's damage from its kept factors and the hero's state at this moment.
double weapon_damage_of(const CombatHero& hero, const HeroDamage::WeaponHitFactors& factors) {
    // An id without a weapon row deals nothing. For the rest, the kept factors are joined here
    // with health, shield, speed and kills read at this moment, so those count at once even while
    // the factors are cached.
    if (!factors.known) return 0.0;
    const double health = hero.health;
    const double max_health = hero.max_health;
    double damage = factors.item_damage;
    if (factors.berserk && health < 0.5 * max_health) damage *= 1.25;
    // Counts full tens of run level: level 27 gives two steps, so 1.12 times the damage.
    if (factors.melee_tome) damage *= 1.0 + 0.06 * std::floor(static_cast<double>(hero.run_level()) / 10.0);
    if (factors.zap) damage *= 1.0 + factors.lightning;

    // These bonuses add to one another and then multiply once. At 30% health, 100 damage with
    // berserk becomes 125; last_stand 0.2 and shield_fury 0.1 then make it 162.5.
    double conditional = 0.0;
    if (health < EXECUTE_HEALTH * max_health) conditional += factors.last_stand;
    if (hero.intake()._kill_shield > 0.0) conditional += factors.shield_fury;
    if (hero.walk_velocity().length() > 10.0F) conditional += factors.stride_damage;
    if (factors.tribute) {
        // Each full 50 kills adds 0.05, so 120 kills give 0.10, and the limit of 0.25 is reached
        // at 250.
        conditional += std::min(0.25, std::floor(static_cast<double>(hero.kill_count()) / 50.0) * 0.05);
    }
    return damage * (1.0 + conditional);
}

}  // namespace

HeroDamage::HeroDamage(CombatHero& hero) : _damage_ledger(std::make_shared<DamageLedger>()), hero_(hero) {}

// Gathers what depends on items and bonuses and leaves out the hero's changing state, which
// weapon_damage_of adds per hit. That split is what allows a result to be reused for many hits.
HeroDamage::WeaponHitFactors HeroDamage::weapon_hit_factors(std::string_view weapon_id) const {
    if (_weapon_hit_cache_open) {
        if (const auto cached = _weapon_hit_cache.find(weapon_id); cached != _weapon_hit_cache.end()) {
            return cached->second;
        }
    }
    WeaponHitFactors factors;
    const item_rows::WeaponRow* row = item_rows::find_weapon(weapon_id);
    const HeldItems& held = hero_.held();
    const HeroStats& stats = hero_.stats();
    if (row) {
        const auto tier = static_cast<double>(held.tier(HeldItems::Slot::Weapon, weapon_id));
        factors.known = true;
        // The tier adds 1% per step, counted from one, so tier 0 already gives 1.01. A row damage
        // of 20 at tier 4 with a boost of 0.5 and no hero bonus gives 20 * 1.05 * 1.5 = 31.5.
        factors.item_damage = row->damage * (1.0 + 0.01 * (tier + 1.0)) *
                              (1.0 + held._wup(weapon_id, item_rows::WeaponBoost::Damage)) *
                              (1.0 + hero_._hero_damage_bonus);
        engine::Dictionary school_sums;
        for (const char* key :
             {"melee_damage", "ranged_damage", "fire_damage", "ice_damage", "lightning_damage", "magic_damage"}) {
            school_sums.set(key, stats._trinket_sum(key));
        }
        // All six sums are handed over along with the weapon's school and effect, from which its
        // own bonus is worked out.
        factors.item_damage *=
            1.0 + skill_progress::weapon_bonus(school_sums, row->school, row->effect);
        factors.berserk = held._has_trinket_flag("berserk");
        factors.melee_tome = held._has_trinket_flag("tome") && row->school == "melee";
        factors.zap = row->effect == "zap";
        if (factors.zap) factors.lightning = held._armor_stat("lightning");
        factors.last_stand = held._armor_stat("last_stand");
        factors.shield_fury = held._armor_stat("shield_fury");
        factors.stride_damage = held._armor_stat("stride_damage");
        factors.tribute = held._armor_has("tribute");
    }
    // Worked out even without a row, so an unknown id can have a critical chance although its
    // damage is 0.
    const double own = row ? row->number(item_rows::WeaponColumn::Crit) : 0.0;
    factors.crit_chance = stats._trinket_sum("crit") + bonus_values::of(stats._equipment_bonuses, "crit") + own +
                          held._wup(weapon_id, item_rows::WeaponBoost::Crit);
    // Stored only while the cache is open; at other times each call works the factors out afresh,
    // so item changes show at once.
    if (_weapon_hit_cache_open) _weapon_hit_cache.emplace(std::string(weapon_id), factors);
    return factors;
}

// The bonuses for dealing a hit, which don't depend on the weapon or the enemy. They are kept
// under the same open flag as the weapon factors.
HeroDamage::DealFactors HeroDamage::deal_factors() const {
    if (_weapon_hit_cache_open && _deal_cache) return *_deal_cache;
    const HeroStats& stats = hero_.stats();
    const HeldItems& held = hero_.held();
    DealFactors factors;
    factors.boss_trinkets = stats._trinket_sum("boss_damage");
    factors.boss_armor = held._armor_stat("boss_damage");
    factors.boss_chill = held._armor_has("boss_chill");
    factors.execute = stats._trinket_sum("execute");
    factors.burn_chance = bonus_values::of(stats._skill_bonuses, "burn_chance");
    factors.chill_chance = bonus_values::of(stats._skill_bonuses, "chill_chance");
    factors.zap_chance = bonus_values::of(stats._skill_bonuses, "zap_chance");
    const engine::Variant* set_effect = stats._equipment_bonuses.find("effect");
    if (set_effect && set_effect->is_string()) factors.set_effect = set_effect->as_string();
    factors.lifesteal = stats._trinket_sum("lifesteal") + held._armor_stat("lifesteal") +
                        bonus_values::of(stats._equipment_bonuses, "lifesteal");
    if (_weapon_hit_cache_open) _deal_cache = factors;
    return factors;
}

// Starts a stretch in which factors are reused, ended by a deferred call. Opening it again before
// then drops what was kept, so call this after a change of items to have it counted.
void HeroDamage::_open_weapon_hit_cache() {
    _forget_weapon_hit_factors();
    _weapon_hit_cache_open = true;
    // One closing call is enough; without this flag each opening would queue another.
    if (_weapon_hit_cache_closing) return;
    _weapon_hit_cache_closing = true;
    engine::call_deferred(&hero_, [this] {
        _weapon_hit_cache_closing = false;
        _weapon_hit_cache_open = false;
        _forget_weapon_hit_factors();
    });
}

// Runs the work with the cache open and closes it afterwards. Items shouldn't change inside the
// work, since weapons already looked up go on using their kept factors.
void HeroDamage::_share_weapon_hit_factors(const std::function<void()>& work) {
    // If an outer caller has opened the cache, it stays open and filled for that caller, and
    // nested use is harmless to it.
    const bool own_cache = !_weapon_hit_cache_open;
    _weapon_hit_cache_open = true;
    work();
    if (own_cache) {
        _weapon_hit_cache_open = false;
        _forget_weapon_hit_factors();
    }
}

double HeroDamage::_weapon_damage(std::string_view weapon_id) const {
    return weapon_damage_of(hero_, weapon_hit_factors(weapon_id));
}

double HeroDamage::_weapon_crit_chance(std::string_view weapon_id) const {
    return weapon_hit_factors(weapon_id).crit_chance;
}

WeaponHit HeroDamage::_weapon_hit(std::string_view weapon_id, bool allow_critical) {
    const WeaponHitFactors factors = weapon_hit_factors(weapon_id);  // one look-up serves the roll and the damage
    const double chance = allow_critical ? factors.crit_chance : 0.0;
    // With no chance of a critical, no random number is drawn, so such hits leave the hero's
    // random sequence where it was.
    const bool critical = chance > 0.0 && hero_._rng.randf() < chance;
    const double damage = weapon_damage_of(hero_, factors);
    return {critical ? damage * 1.5 : damage, critical};
}

void HeroDamage::_deal_weapon_damage(EnemyRef enemy, std::string_view weapon_id, double multiplier,
                                   std::string_view effect, std::string_view detail) {
    CombatTarget* target = enemy.get();
    if (!target || target->health <= 0.0) return;
    const WeaponHit hit = _weapon_hit(weapon_id);
    // The multiplier comes on top of the critical: 40 damage, critical, at a multiplier of 0.5
    // gives 30.
    _deal_damage(enemy, hit.damage * multiplier, effect, hit.critical, _damage_source(weapon_id, detail));
}

// Scales the amount, lands the blow, then adds what follows from it: the hit's own effect, the
// final-hit step, talent procs, the equipment's effect and chain, and lifesteal. Any of these
// steps may kill or remove the enemy, so the reference is asked again before the target pointer is
// used after a blow.
void HeroDamage::_deal_damage(EnemyRef enemy, double amount, std::string_view effect, bool critical,
                            const engine::Dictionary& attribution) {
    CombatTarget* target = enemy.get();
    if (!target || target->health <= 0.0) return;
    // Cached records stay where they are while the cache grows, so holding a reference is safe.
    const engine::Dictionary& source = attribution.empty() ? _damage_source("other") : attribution;
    const DealFactors factors = deal_factors();
    amount *= hero_.stats()._status_damage_scale();
    const bool weapon_hit = is_weapon_id(source);
    // Boss and execute bonuses are for weapon hits alone; auras, novas and other abilities get
    // just the status scale.
    if (weapon_hit) {
        if (target->is_boss) {
            amount *= 1.0 + factors.boss_trinkets + factors.boss_armor;
            if (factors.boss_chill) target->apply_weapon_effect("chill", 0.0);
        }
        // Judged on the health before this blow, and multiplied with the boss bonus: 100 with 0.2
        // and 0.1 against a boss is 130, and an execute of 0.5 makes it 195.
        if (target->health < EXECUTE_HEALTH * target->max_health) amount *= 1.0 + factors.execute;
    }
    // The returned value feeds lifesteal, while the effects below work from the scaled amount.
    const double landed = target->take_damage(amount, critical, source);
    if (!enemy.get()) return;
    // Storage for a relabelled mixed source. _effect_source may return a reference to it, so it
    // must outlive each use, and the next call overwrites it.
    engine::Dictionary mixed;
    if (target->health > 0.0) {
        target->apply_weapon_effect(effect, amount, _effect_source(source, capitalised(effect), mixed));
    }
    if (weapon_hit) hero_.trinkets()._apply_final_hit(enemy, amount, source);
    if (!enemy.get()) return;

    const double burn_chance = factors.burn_chance;
    // The roll comes before the health test, so a proc chance draws its random number even if the
    // blow was deadly.
    if (burn_chance > 0.0 && hero_._rng.randf() < burn_chance) {
        if (target->health > 0.0) {
            target->apply_weapon_effect("burn", amount, _effect_source(source, "Talent burn", mixed));
        }
    }
    const double chill_chance = factors.chill_chance;
    if (chill_chance > 0.0 && hero_._rng.randf() < chill_chance && target->health > 0.0) {
        target->apply_weapon_effect("chill", amount);
    }
    const double zap_chance = factors.zap_chance;
    // The cooldown is tested first, so no roll is made while it runs.
    if (_skill_zap_cooldown <= 0.0 && zap_chance > 0.0 && hero_._rng.randf() < zap_chance) {
        _skill_zap_cooldown = PROC_COOLDOWN;
        // Hits the target directly instead of through _deal_damage, so a spark can't set off
        // further procs. A blow of 100 gives a spark of 15.
        target->take_damage(amount * 0.15, false, _effect_source(source, "Talent spark", mixed));
        if (enemy.get() && target->health > 0.0) target->apply_weapon_effect("zap", amount * 0.15);
    }

    const std::string_view set_effect = factors.set_effect;
    // Skipped if the hit already carried the same effect, which would otherwise be applied twice.
    // Radiance isn't a status on the target; equipment_chain handles it as a burst.
    if (!set_effect.empty() && set_effect != "radiance" && set_effect != effect && enemy.get() &&
        target->health > 0.0) {
        target->apply_weapon_effect(set_effect, amount, _damage_source("equipment", capitalised(set_effect)));
    }
    // Called even if the target has just died, so a killing blow can still chain.
    equipment_chain(enemy, amount, set_effect);

    const double lifesteal = factors.lifesteal;
    // Added to health directly and not through _heal, so excess lifesteal is lost and doesn't
    // become an overgrowth shield.
    if (lifesteal > 0.0) hero_.health = std::min(hero_.max_health, hero_.health + landed * lifesteal);
}

void HeroDamage::equipment_chain(const EnemyRef& enemy, double amount, std::string_view set_effect) {
    // Both set effects share one cooldown, and a position is needed to start from.
    if (_equipment_chain_cooldown > 0.0 || (set_effect != "zap" && set_effect != "radiance") || !enemy.body) return;
    const engine::Vector2 at = enemy.position();
    if (set_effect == "zap") {
        const EnemyRef other = hero_.stats().first_other_living_within(CHAIN_RADIUS, at, enemy);
        CombatTarget* chained = other.get();
        // Returns before the cooldown is set, so without a neighbour in reach the chain stays
        // ready for the next hit. Radiance below spends its cooldown in any case.
        if (!chained) return;
        _equipment_chain_cooldown = PROC_COOLDOWN;
        chained->take_damage(amount * 0.15, false, _damage_source("equipment", "Chain"));
        if (other.get() && chained->health > 0.0) chained->apply_weapon_effect("zap", amount * 0.15);
        // The blow may have removed the other enemy; the flash then shrinks to the starting point.
        hero_.armor()._add_flash(at, other.body ? other.position() : at, engine::Color::hex("#78d8ed"));
        return;
    }
    _equipment_chain_cooldown = RADIANCE_COOLDOWN;
    hero_._spawn_fx("ring", at, engine::Color::hex("#ffe9a0"), RADIANCE_RADIUS, 0.35);
    for (const EnemyRef& other : hero_.stats()._enemies_within(RADIANCE_RADIUS, at)) {
        CombatTarget* struck = other.get();
        // The enemy that was hit is left out, as it has taken the full blow; the others around it
        // take 12% of that.
        if (other == enemy || !struck || struck->health <= 0.0) continue;
        struck->take_damage(amount * 0.12, false, _damage_source("equipment", "Radiance"));
    }
}

// Gives the record that names a source in the damage chart, built at the first request and then
// reused. The key joins id and detail, so "floor_wipe" without detail is kept under "floor_wipe|".
// Callers hold the returned reference while they deal damage.
const engine::Dictionary& HeroDamage::_damage_source(std::string_view id, std::string_view detail) {
    static const engine::Dictionary empty;
    // Every hit asks for its record, so the key is built in one kept buffer.
    static std::string wanted;
    wanted.assign(id).append("|").append(detail);
    if (const auto cached = _damage_sources.find(wanted); cached != _damage_sources.end()) return cached->second;
    // The shared buffer stays as it is for later calls; this copy is the one moved into the cache.
    std::string key = wanted;

    std::string title;
    std::shared_ptr<engine::Texture> icon;
    const item_rows::ItemEntry* item = nullptr;
    for (const item_rows::Kind kind : {item_rows::Kind::Weapon, item_rows::Kind::Armor, item_rows::Kind::Trinket}) {
        // Stops at the first table that knows the id, in the order weapon, armour, trinket; item
        // stays null if none does.
        if ((item = run_items::find_item(kind, id))) break;
    }
    if (item) {
        title = std::string(item->name);
        icon = champion_catalog::_texture(item->icon);
    } else if (id == "equipment") {
        const engine::Variant* effect = hero_.stats()._equipment_bonuses.find("effect");
        // The worn effect leads to the set: "burn" gives "ember", whose icon is that of
        // "ember_charm".
        const std::string_view set = set_of_effect(effect && effect->is_string() ? effect->as_string() : "");
        if (set.empty()) {
            engine::log_error("Damage chart equipment effect has no matching set");
            // Failures return the shared empty record and aren't cached, so each further request
            // logs again.
            return empty;
        }
        for (const auto& [set_id, name] : equipment_progress::SET_NAMES) {
            if (set_id == set) title = std::string(name) + " set";
        }
        const std::string charm = std::string(set) + "_charm";
        for (const equipment_catalog::EquipmentItem& entry : equipment_catalog::ITEMS) {
            if (entry.id == charm) icon = champion_catalog::_texture(std::string(entry.icon));
        }
    } else if (id == "floor_wipe") {
        title = "Floor wipe";
        icon = champion_catalog::_texture("Icons/floor wipe.png");
    } else if (id == "hero" || id == "other") {
        const std::string& champion_id = hero_.stats()._champion_id;
        const champion_catalog::ChampionRow* champion = champion_catalog::find(champion_id);
        title = id == "other" ? "Other effects" : champion ? std::string(champion->name) : std::string();
        icon = presentation_frames::dialogue_portrait(champion_id);
    } else {
        engine::log_error("Unknown damage chart source: " + std::string(id));
        return empty;
    }
    // The detail goes on a second line beneath the name.
    if (!detail.empty()) title += "\n" + std::string(detail);
    engine::Dictionary record{{"key", key}, {"item", id}, {"name", title}, {"icon", icon}};
    return _damage_sources.emplace(std::move(key), std::move(record)).first->second;
}

// Relabels a source for a follow-up effect, keeping its item and replacing its detail. A plain
// source gives a cached record; one with parts is rebuilt in `mixed`, and the result is then valid
// as long as that is.
const engine::Dictionary& HeroDamage::_effect_source(const engine::Dictionary& source, std::string_view detail,
                                                   engine::Dictionary& mixed) {
    if (const engine::Variant* parts = source.find("parts")) {
        engine::Array converted;
        for (const engine::Variant& part : parts->as_array()) {
            const engine::Dictionary& entry = part.as_dictionary();
            engine::Dictionary inner;
            // Each part is relabelled on its own and keeps its weight, so a 0.7 and 0.3 split
            // stays so for the effect. The inner buffer can be dropped, as the result is copied
            // into the array.
            converted.push_back(
                engine::Dictionary{{"source", _effect_source(entry.get("source").as_dictionary(), detail, inner)},
                                   {"weight", entry.get("weight")}});
        }
        mixed = engine::Dictionary{{"parts", std::move(converted)}};
        return mixed;
    }
    const engine::Variant* item = source.find("item");
    return _damage_source(item && item->is_string() ? item->as_string() : "other", detail);
}

const engine::Dictionary& HeroDamage::_ability_source(std::string_view ability) {
    static const engine::Dictionary empty;
    // The ability is credited to the trinket it belongs to, with the ability's name as the detail.
    if (const item_rows::TrinketUpgrades* upgrades = item_rows::find_trinket_ability(ability)) {
        return _damage_source(upgrades->id, capitalised(ability));
    }
    engine::log_error("Unknown damaging trinket ability: " + std::string(ability));
    return empty;
}

void HeroDamage::record_damage_dealt(const engine::Dictionary& source, double amount) {
    // The ledger gets every amount, in endless runs too; a source left empty is booked under
    // "other".
    if (_damage_ledger) _damage_ledger->record_dealt(source.empty() ? _damage_source("other") : source, amount);
    if (hero_._endless || amount <= 0.0 || !is_weapon_id(source)) return;
    // is_weapon_id has just confirmed that "item" exists and is a string, so find can't return
    // null here.
    const std::string& weapon_id = source.find("item")->as_string();
    // Rounded up, so a hit of 0.2 still counts as 1.
    hero_._count_weapon_damage(weapon_id, static_cast<int64_t>(std::ceil(amount)));
}

void HeroDamage::_heal(double amount) {
    // A hero at 0 health isn't healed, so this can't bring one back.
    if (amount <= 0.0 || hero_.health <= 0.0) return;
    // Must be taken before health changes. With a maximum of 100, a heal of 20 at 95 leaves an
    // excess of 15; if the shield stands at 10, its room is 20 - 10, so 10 is granted.
    const double excess = hero_.health + amount - hero_.max_health;
    hero_.health = std::min(hero_.max_health, hero_.health + amount);
    const double shield_room = OVERGROWTH_SHIELD_SHARE * hero_.max_health - hero_.intake()._kill_shield;
    if (excess > 0.0 && hero_.held()._armor_has("overgrowth") && shield_room > 0.0) {
        hero_.trinkets()._grant_shield(std::min(excess, shield_room));
    }
}
