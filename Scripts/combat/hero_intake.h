#pragma once
// Blows on the hero: dodge, block, reductions, the field ward and the shield pool, thorns, phase, the revives, the
// loss of health and the debuffs a blow leaves, which the run loop ticks.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.h"

class CombatHero;

// A running hero debuff.
struct HeroStatusEntry {
    double left = 0.0;
    double total = 0.0;
    double dps = 0.0;
    double tick = 0.0;
    std::string source;
};

struct HeroStatusChip {
    std::string id;
    double fraction;
};

class HeroIntake {
public:
    explicit HeroIntake(CombatHero& hero) : hero_(hero) {}

    void take_damage(double amount, std::string_view source_id = {}, std::string_view status = {});
    void apply_hero_status(std::string_view status, double hit_damage, std::string_view source_id = {});
    void _update_hero_statuses(double delta);
    void _take_status_damage(double amount, std::string_view source_id);
    std::vector<HeroStatusChip> hero_status_list() const;

    // The shield pool a blow takes from before health; kills, wards and abilities fill it.
    double _kill_shield = 0.0;
    // Counted down by the run loop.
    double _hurt_invulnerability = 0.0;
    bool _undying_used = false;
    std::map<std::string, HeroStatusEntry, std::less<>> _hero_statuses;

private:
    void intake_thorns(double amount_left);
    engine::Dictionary taken_source(std::string_view source_id);

    CombatHero& hero_;
    bool _second_wind_used = false;
};
