/*
 * Pins how stages scale: enemy health, damage, speed and defense, the EXP for a win, and the goals
 * and crystals that stay the same. The table gives the expected numbers for a run and area, and
 * one test passes each row through the normal and hard variants of the meta_progress functions.
 */
#include <gtest/gtest.h>

#include "Scripts/progress/meta_progress.h"

namespace {

struct Difficulty {
    int64_t run;
    int64_t area;
    double hp;
    double damage;
    double speed;
    double hard_mob_defense;
    double hard_boss_defense;
    double hard_hp;
    double hard_damage;
    int64_t win_exp;
};

// With five areas to a run, the stage index is (run - 1) * 5 + area - 1. Win EXP is 45 + 12.5 per
// index, rounded up: 1-2 gives 57.5, so 58, and 3-5 has index 14 and gives 220.
const Difficulty kStages[] = {
    {1, 1, 1.0, 1.0, 0.65, 25.0, 50.0, 5.0, 6.0, 45},
    {1, 2, 1.18, 1.1, 0.55, 29.5, 59.0, 5.9, 6.6, 58},
    {1, 3, 1.36, 1.2, 0.60, 34.0, 68.0, 6.8, 7.2, 70},
    {1, 4, 1.698, 1.366, 0.65, 42.45, 84.9, 8.49, 8.196, 83},
    {1, 5, 2.072, 1.544, 0.70, 51.8, 103.6, 10.36, 9.264, 95},
    {2, 1, 2.482, 1.734, 0.715, 62.05, 124.1, 12.41, 10.404, 108},
    {3, 5, 7.792, 3.984, 0.85, 194.8, 389.6, 38.96, 23.904, 220},
    {9, 5, 46.552, 18.504, 0.85, 1163.8, 2327.6, 232.76, 111.024, 595},
};

TEST(StageDifficulty, MultipliersGrowWithTheStageIndex) {
    for (const Difficulty& stage : kStages) {
        SCOPED_TRACE(std::to_string(stage.run) + "-" + std::to_string(stage.area));
        EXPECT_NEAR(meta_progress::hp_multiplier(stage.run, stage.area), stage.hp, 1e-9);
        EXPECT_NEAR(meta_progress::damage_multiplier(stage.run, stage.area), stage.damage, 1e-9);
        EXPECT_NEAR(meta_progress::enemy_speed_multiplier(stage.run, stage.area), stage.speed, 1e-9);
        EXPECT_EQ(meta_progress::enemy_defense(stage.run, stage.area), 0.0);
        // The third argument selects hard mode and the fourth a boss; being a boss adds no defense
        // outside hard mode.
        EXPECT_EQ(meta_progress::enemy_defense(stage.run, stage.area, false, true), 0.0);
        EXPECT_NEAR(meta_progress::enemy_defense(stage.run, stage.area, true), stage.hard_mob_defense, 1e-9);
        EXPECT_NEAR(meta_progress::enemy_defense(stage.run, stage.area, true, true), stage.hard_boss_defense, 1e-9);
        EXPECT_NEAR(meta_progress::hp_multiplier(stage.run, stage.area, true), stage.hard_hp, 1e-9);
        EXPECT_NEAR(meta_progress::damage_multiplier(stage.run, stage.area, true), stage.hard_damage, 1e-9);
        EXPECT_EQ(meta_progress::enemy_speed_multiplier(stage.run, stage.area, true), 1.12);
        EXPECT_EQ(meta_progress::win_reward(stage.run, stage.area), stage.win_exp);
    }
}

TEST(StageGoals, EveryStageAsksTheSameTargetsAndPaysTheSameCrystals) {
    for (const int64_t area : {1, 3, 5}) {
        EXPECT_EQ(meta_progress::kill_goal(area), 100);
        EXPECT_EQ(meta_progress::boss_goal(area), 3);
    }
    for (const double elapsed : {0.0, 61.5, 120.0}) EXPECT_EQ(meta_progress::crystal_win_reward(elapsed), 50);
}

}  // namespace
