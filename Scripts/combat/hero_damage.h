#pragma once
// The hero's damage pipeline: weapon damage, the critical roll, dealing damage with its procs, the attribution
// records the damage ledger sums, and healing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Scripts/combat/combat_target.h"
#include "engine/core/strings.h"
#include "engine/core/variant.h"

class CombatHero;
class DamageLedger;

struct WeaponHit {
    double damage;
    bool critical;
};

class HeroDamage {
public:
    explicit HeroDamage(CombatHero& hero);

    // ------------------------------------------------------------------ per-step weapon factors
    // What a weapon hit takes from the held items. Items change only between fixed steps or through a chest, so
    // within one step every hit of a weapon shares them; health, shield, speed, kills and level are read per hit.
    struct WeaponHitFactors {
        bool known = false;
        double item_damage = 0.0;  // before the berserk, tome, lightning and conditional factors
        bool berserk = false;
        bool melee_tome = false;
        bool zap = false;
        double lightning = 0.0;
        double last_stand = 0.0;
        double shield_fury = 0.0;
        double stride_damage = 0.0;
        bool tribute = false;
        double crit_chance = 0.0;
    };
    WeaponHitFactors weapon_hit_factors(std::string_view weapon_id) const;
    // What dealing any damage takes from the held items, skills and equipment, shared the same way.
    struct DealFactors {
        double boss_trinkets = 0.0;
        double boss_armor = 0.0;
        bool boss_chill = false;
        double execute = 0.0;
        double burn_chance = 0.0;
        double chill_chance = 0.0;
        double zap_chance = 0.0;
        std::string set_effect;
        double lifesteal = 0.0;
    };
    DealFactors deal_factors() const;
    // Opens the cache for the fixed steps of this frame; it closes in the frame's deferred stage.
    void _open_weapon_hit_cache();
    void _forget_weapon_hit_factors() {
        _weapon_hit_cache.clear();
        _deal_cache.reset();
    }
    // Runs `work` with the weapon factors shared for its length, unless a fixed step shares them already: a
    // weapon loop outside a step, or a delayed sweep, slash or blast that a frame's timers start.
    void _share_weapon_hit_factors(const std::function<void()>& work);
    bool weapon_hit_cache_open() const { return _weapon_hit_cache_open; }

    // ------------------------------------------------------------------ the pipeline
    double _weapon_damage(std::string_view weapon_id) const;
    double _weapon_crit_chance(std::string_view weapon_id) const;
    WeaponHit _weapon_hit(std::string_view weapon_id, bool allow_critical = true);
    void _deal_weapon_damage(EnemyRef enemy, std::string_view weapon_id, double multiplier, std::string_view effect,
                             std::string_view detail = {});
    void _deal_damage(EnemyRef enemy, double amount, std::string_view effect, bool critical = false,
                      const engine::Dictionary& attribution = {});
    const engine::Dictionary& _damage_source(std::string_view id, std::string_view detail = {});
    // The record an effect of `source` is charged to: a kept one, or for a source of several parts their records
    // written into `mixed`, which the caller keeps while it uses the answer.
    const engine::Dictionary& _effect_source(const engine::Dictionary& source, std::string_view detail,
                                             engine::Dictionary& mixed);
    const engine::Dictionary& _ability_source(std::string_view ability);
    // An enemy body reports the HP a hit removed.
    void record_damage_dealt(const engine::Dictionary& source, double amount);
    void _heal(double amount);

    // Proc pauses, counted down by the run loop.
    double _equipment_chain_cooldown = 0.0;
    double _skill_zap_cooldown = 0.0;
    // The attempt's damage dealt and taken by source, which the result screen charts.
    std::shared_ptr<DamageLedger> _damage_ledger;
    // The attribution records by id and detail; a hit keeps a reference to its record.
    std::unordered_map<std::string, engine::Dictionary, engine::TextHash, std::equal_to<>> _damage_sources;

private:
    void equipment_chain(const EnemyRef& enemy, double amount, std::string_view set_effect);

    CombatHero& hero_;
    mutable std::unordered_map<std::string, WeaponHitFactors, engine::TextHash, std::equal_to<>> _weapon_hit_cache;
    mutable std::optional<DealFactors> _deal_cache;
    bool _weapon_hit_cache_open = false;
    bool _weapon_hit_cache_closing = false;
};
