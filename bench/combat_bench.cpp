// The hero's damage pipeline per hit and one hero step with every armour passive running, against a reference
// loop of the same run (a short sum over an array), so that the ratio survives the shared machine's drift.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <numeric>

#include "Scripts/run/dev/training_dummy.h"
#include "Scripts/run/node_2d.h"

namespace {

struct Arena {
    explicit Arena(int enemies) {
        hero._rng.set_seed(1);
        hero._held.hold(HeldItems::Slot::Weapon, "wep_01", 3);
        hero._held.hold(HeldItems::Slot::Weapon, "wep_09", 5);
        hero._held.hold(HeldItems::Slot::Trinket, "trinket_05", 3);
        hero._held.hold(HeldItems::Slot::Trinket, "trinket_09", 5);
        hero.stats()._skill_bonuses = {{"burn_chance", 0.1}, {"fire_damage", 0.1}, {"final_fire", 1.0}};
        hero.stats()._equipment_bonuses = {{"effect", "zap"}, {"lifesteal", 0.01}};
        for (int i = 0; i < enemies; ++i) {
            auto dummy = std::make_unique<TrainingDummy>();
            dummy->hero = &hero;
            dummy->health = dummy->max_health = 1e12;
            dummy->set_position({static_cast<float>(20 + (i * 37) % 260), static_cast<float>((i * 53) % 200 - 100)});
            hero._enemies.push_back(EnemyRef::of(*dummy));
            dummies.push_back(std::move(dummy));
        }
    }

    HeroNode hero;
    std::vector<std::unique_ptr<TrainingDummy>> dummies;
};

void BM_ReferenceSum(benchmark::State& state) {
    std::array<double, 64> values{};
    std::iota(values.begin(), values.end(), 1.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(values.data());
        benchmark::DoNotOptimize(std::accumulate(values.begin(), values.end(), 0.0));
    }
}
BENCHMARK(BM_ReferenceSum);

void BM_DealDamagePerHit(benchmark::State& state) {
    Arena arena(40);
    const engine::Dictionary& source = arena.hero.damage()._damage_source("wep_09");
    const EnemyRef target = arena.hero._enemies.front();
    for (auto _ : state) {
        // The run loop ages flashes and counts the chain down; here every hit chains and leaves none behind.
        arena.hero.damage()._equipment_chain_cooldown = 0.0;
        arena.hero.armor()._flashes.clear();
        arena.hero.damage()._deal_damage(target, 120.0, "burn", false, source);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DealDamagePerHit);

void BM_WeaponHitPerHit(benchmark::State& state) {
    Arena arena(40);
    const EnemyRef target = arena.hero._enemies.front();
    for (auto _ : state) arena.hero.damage()._deal_weapon_damage(target, "wep_09", 1.0, "burn");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WeaponHitPerHit);

void BM_HeroStepEveryArmourPassive(benchmark::State& state) {
    Arena arena(40);
    HeroNode& hero = arena.hero;
    // More armours than a run may hold, so that every passive runs in the one step.
    for (const item_rows::ArmorRow& row : run_items::ARMORS()) {
        hero._held.hold(HeldItems::Slot::Armor, row.id, 5);
    }
    hero.stats()._base_max_health = 100.0;
    hero.stats()._base_move_speed = 200.0;
    hero.velocity = {250, 0};
    for (auto _ : state) {
        hero.health = 60.0;
        hero.armor()._update_armor(1.0 / 60.0);
        hero.intake()._update_hero_statuses(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeroStepEveryArmourPassive);

}  // namespace
