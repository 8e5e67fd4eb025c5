/*
 * Drives RunSpawner with hand-picked time steps and checks when mobs and bosses appear, how many
 * may live at once, and how mobs left far out of view are brought back. Time given to
 * _update_spawners is banked in the clocks of pace(), which the tests read along with the hero's
 * enemy list. Kills and elapsed time set the kill rate, and the spawn interval and the limit
 * follow from it. Tests that need a still field first put the kill count at its goal, which stops
 * new mobs but not the other clocks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../combat/enemy_fixture.h"
#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/meta_progress.h"

namespace {

using enemy_testing::EnemyTest;
using engine::Vector2;

// A bare hero a second into a campaign stage: no kills yet, so the pace is the slowest one.
class SpawnerTest : public EnemyTest {
protected:
    // 180 less 179 is one second gone, and with no kills the rate is 0: one mob every 0.75
    // seconds, at most 24. The fixed seed makes the random choices repeatable.
    SpawnerTest() {
        hero->clock()._run_duration = 180.0;
        hero->clock()._time_remaining = 179.0;
        hero->_rng.set_seed(11);
    }

    // Far enough outside the view for a mob to count as offscreen, and easy to tell from the
    // places where recycled mobs end up.
    static constexpr Vector2 FAR_AWAY{5000, 5000};

    // Skips bosses and entries whose body is gone, so the result can be lower than the size of the
    // list.
    size_t mobs() const {
        size_t count = 0;
        for (const EnemyRef& entry : hero->_enemies) {
            const CombatTarget* enemy = entry.get();
            if (enemy != nullptr && !enemy->is_boss) ++count;
        }
        return count;
    }
    // The entry must exist and its body must be a living Enemy, since the cast is used without a
    // check. Make sure of the list's size before calling.
    Enemy& listed(size_t index) { return *dynamic_cast<Enemy*>(hero->_enemies.at(index).body.get()); }
};

TEST(SpawnPace, IntervalAndLimitFollowTheKillRate) {
    struct Case {
        double kill_rate;
        double interval;
        int64_t limit;
    };
    // The intervals fit 0.75 / (1 + 0.55 * rate) with a floor of 0.15, first reached at 80/11,
    // where the divisor is 5. The limits fit 24 + 14 * rate up to 80: a rate of 3.9 gives 78.6 and
    // becomes 79.
    const Case cases[] = {
        {0.0, 0.75, 24},          {1.0, 0.75 / 1.55, 38},   {2.0, 0.75 / 2.1, 52},
        {3.9, 0.75 / 3.145, 79},  {4.0, 0.75 / 3.2, 80},    {80.0 / 11.0, 0.15, 80},
        {10.0, 0.15, 80},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RunSpawner::spawn_interval(c.kill_rate), c.interval, 1e-12) << c.kill_rate;
        EXPECT_EQ(RunSpawner::enemy_limit(c.kill_rate), c.limit) << c.kill_rate;
    }
}

TEST_F(SpawnerTest, FirstMobComesCloseTheNextOnesFurtherFromTheRoster) {
    hero->spawner()._update_spawners(0.7);
    EXPECT_TRUE(hero->_enemies.empty());
    // The 0.7 from the step before is banked, so 0.05 more completes the interval of 0.75.
    hero->spawner()._update_spawners(0.05);
    ASSERT_EQ(hero->_enemies.size(), 1U);
    EXPECT_NEAR(listed(0).get_global_position().distance_to(CENTRE), 180.0, 0.01);
    hero->spawner()._update_spawners(0.75);
    ASSERT_EQ(hero->_enemies.size(), 2U);
    EXPECT_NEAR(listed(1).get_global_position().distance_to(CENTRE), 340.0, 0.01);

    const std::vector<std::string> roster = meta_progress::enemy_roster(1, 1, 0);
    for (size_t i = 0; i < 2; ++i) {
        // Kinds are taken from the roster in turn, and the modulo keeps this right for a roster
        // with a single kind.
        EXPECT_EQ(listed(i).enemy_kind, roster[i % roster.size()]);
        EXPECT_FALSE(listed(i).is_boss);
        EXPECT_EQ(listed(i).get_collision_layer(), Enemy::LAYER);
    }
    EXPECT_EQ(hero->spawner().pace().cursor, 2);
}

TEST_F(SpawnerTest, MobsReportTheirSightingAndTheirDeathToTheHero) {
    hero->levels()._batch_killing = true;  // keeps the test off the disk
    hero->spawner()._update_spawners(0.75);
    ASSERT_EQ(hero->_enemies.size(), 1U);
    Enemy& mob = listed(0);
    // Emitted by hand to show that spawning connected the signal to the hero: the id is then known
    // already, and adding it again is refused.
    mob.encountered.emit(mob.art_id());
    EXPECT_FALSE(hero->progress().add_encounter(mob.art_id()));  // met already
    mob.take_damage(1e9, false, {}, true);
    EXPECT_EQ(hero->levels()._normal_kills, 1);
}

TEST_F(SpawnerTest, OneStepSpawnsAtMostEightAndBanksTheRest) {
    // Ten seconds hold 13 intervals of 0.75 with 0.25 left over. The first step spends eight and
    // keeps 4.0; the next adds no time and spends the other five, 3.75, which leaves 0.25.
    hero->spawner()._update_spawners(10.0);
    EXPECT_EQ(mobs(), 8U);
    EXPECT_NEAR(hero->spawner().pace().spawn_timer, 10.0 - 8 * 0.75, 1e-9);
    hero->spawner()._update_spawners(0.0);
    EXPECT_EQ(mobs(), 13U);
    EXPECT_NEAR(hero->spawner().pace().spawn_timer, 0.25, 1e-9);
}

TEST_F(SpawnerTest, FullFieldDropsTheBankedTime) {
    for (int i = 0; i < 24; ++i) add_enemy("skelrat", CENTRE);
    hero->spawner()._update_spawners(5.0);
    EXPECT_EQ(mobs(), 24U);
    // Time banked on a full field is thrown away. If it were kept, the place freed below would be
    // filled at once instead of after a full interval.
    EXPECT_EQ(hero->spawner().pace().spawn_timer, 0.0);

    listed(0).queue_free();
    hero->spawner()._update_spawners(0.7);
    EXPECT_EQ(hero->_enemies.size(), 23U) << "a body on its way out leaves the list";
    hero->spawner()._update_spawners(0.05);
    EXPECT_EQ(hero->_enemies.size(), 24U) << "the next mob comes one full interval later";
}

TEST_F(SpawnerTest, FasterKillingRaisesTheLimit) {
    hero->levels()._normal_kills = 20;
    hero->clock()._time_remaining = 170.0;  // two kills a second: limit 52
    // Leaves a single place under the limit. Five seconds at this pace would pay for several mobs,
    // yet one comes.
    for (int i = 0; i < 51; ++i) add_enemy("skelrat", CENTRE);
    hero->spawner()._update_spawners(5.0);
    EXPECT_EQ(mobs(), 52U);
}

TEST_F(SpawnerTest, KillGoalStopsSpawningForGoodButRecyclingGoesOn) {
    hero->levels()._normal_kills = hero->clock()._kill_goal;
    Enemy& straggler = add_enemy("skelrat", FAR_AWAY);
    // Sixteen passes of 0.5 make the eight seconds after which an unseen mob is moved. The list
    // staying at one shows that nothing new was spawned meanwhile.
    for (int pass = 0; pass < 16; ++pass) hero->spawner()._update_spawners(0.5);
    EXPECT_EQ(hero->_enemies.size(), 1U);
    EXPECT_LT(straggler.get_global_position().distance_to(CENTRE), 1000.0F);
}

TEST_F(SpawnerTest, StartGapOfMobAttacksCountsDownToZero) {
    hero->levels()._normal_kills = hero->clock()._kill_goal;
    engine::Node* scene = hero->get_parent();
    // The gap is kept as metadata on the hero's parent and runs down even after the kill goal. 0.4
    // less 0.25 leaves 0.15, and the second step would go below zero but stops there.
    scene->set_meta(MobAttack::START_GAP_META, 0.4);
    hero->spawner()._update_spawners(0.25);
    EXPECT_NEAR(scene->get_meta(MobAttack::START_GAP_META).as_real(), 0.15, 1e-9);
    hero->spawner()._update_spawners(0.25);
    EXPECT_EQ(scene->get_meta(MobAttack::START_GAP_META).as_real(), 0.0);
}

TEST_F(SpawnerTest, TrainingBossOfTheThreeHundredthKillEndsTheSpawning) {
    hero->_training = true;
    hero->clock()._kill_goal = RunClock::TRAINING_KILL_GOAL;
    hero->levels()._batch_killing = true;
    // One death short of the third hundred, with the bosses of the first two already counted. The
    // next death has to bring both the 300th kill and the third boss.
    hero->levels()._normal_kills = 299;
    hero->levels()._bosses_spawned = 2;
    Enemy& last = add_enemy("skelrat", CENTRE);
    last.health = 0.0;
    hero->_on_enemy_died(EnemyRef::of(last), last.enemy_kind);
    EXPECT_EQ(hero->levels()._normal_kills, 300);
    EXPECT_EQ(hero->levels()._bosses_spawned, 3);
    // Read after the death, so whatever came with it is already included and only later spawning
    // could raise the number.
    const size_t listed_before = hero->_enemies.size();
    hero->spawner()._update_spawners(5.0);
    EXPECT_EQ(hero->_enemies.size(), listed_before);
}

TEST_F(SpawnerTest, SurvivalStepsUpTheStageEveryThirtySeconds) {
    hero->_endless = true;
    // Sixty steps of one second cross the thirty-second mark twice, which leaves two difficulty
    // steps and an empty range timer.
    for (int second = 0; second < 60; ++second) hero->spawner()._update_spawners(1.0);
    EXPECT_EQ(hero->spawner().pace().difficulty_steps, 2);
    EXPECT_NEAR(hero->spawner().pace().range_timer, 0.0, 1e-9);
    // The expected strength is that of the campaign stage two places after 1-1, found through the
    // stage index so that a step can pass from one run into the next.
    const campaign_rules::StagePosition harder = campaign_rules::position(meta_progress::stage_index(1, 1) + 2);
    EXPECT_DOUBLE_EQ(hero->_hp_multiplier, meta_progress::hp_multiplier(harder.run, harder.area));
    EXPECT_DOUBLE_EQ(hero->_damage_multiplier, meta_progress::damage_multiplier(harder.run, harder.area));
    EXPECT_LE(hero->_enemies.size(), static_cast<size_t>(RunSpawner::SURVIVAL_ENEMY_LIMIT));
}

TEST_F(SpawnerTest, SurvivalBossesComeByTimeAndNeverMoreThanThreeAlive) {
    hero->_endless = true;
    // The first boss is due at 8.0 seconds: 7.9 is too early and 0.1 more brings it. After that
    // the timer starts again from 12.0.
    hero->spawner()._update_spawners(7.9);
    EXPECT_EQ(hero->levels()._bosses_spawned, 0);
    hero->spawner()._update_spawners(0.1);
    EXPECT_EQ(hero->levels()._bosses_spawned, 1);
    EXPECT_DOUBLE_EQ(hero->spawner().pace().boss_timer, 12.0);
    hero->spawner()._update_spawners(12.0);
    hero->spawner()._update_spawners(12.0);
    EXPECT_EQ(hero->levels()._bosses_spawned, 3);
    // The timer runs past zero while three are alive and stays below it, so the boss remains due
    // and the wait does not start over.
    hero->spawner()._update_spawners(12.5);
    EXPECT_EQ(hero->levels()._bosses_spawned, 3) << "three bosses alive hold the fourth back";
    EXPECT_LT(hero->spawner().pace().boss_timer, 0.0);

    for (const EnemyRef& entry : hero->_enemies) {
        if (entry.get()->is_boss) {
            // Zero health is enough to free the place. The death is not reported and the entry is
            // not taken out by hand.
            entry.get()->health = 0.0;
            break;
        }
    }
    hero->spawner()._update_spawners(0.0);
    EXPECT_EQ(hero->levels()._bosses_spawned, 4) << "the held boss comes in the first step that allows it";
}

TEST_F(SpawnerTest, SurvivalBossWaitsWhileTheListIsFull) {
    hero->_endless = true;
    for (int i = 0; i < RunSpawner::SURVIVAL_ENEMY_LIMIT; ++i) add_enemy("skelrat", CENTRE);
    // Well past the 8 seconds of the first boss, so the full list is all that holds it back.
    hero->spawner()._update_spawners(20.0);
    EXPECT_EQ(hero->levels()._bosses_spawned, 0);
    EXPECT_EQ(mobs(), static_cast<size_t>(RunSpawner::SURVIVAL_ENEMY_LIMIT));
}

TEST_F(SpawnerTest, MobSeenBeforeEightSecondsStartsCountingAgain) {
    hero->levels()._normal_kills = hero->clock()._kill_goal;
    Enemy& mob = add_enemy("skelrat", FAR_AWAY);
    // 15 passes of 0.5 come to 7.5, one pass short of being moved. Being seen then clears the
    // whole count instead of pausing it.
    for (int pass = 0; pass < 15; ++pass) hero->spawner()._update_spawners(0.5);
    EXPECT_DOUBLE_EQ(mob.offscreen_seconds, 7.5);
    mob.set_global_position(CENTRE);
    hero->spawner()._update_spawners(0.5);
    EXPECT_EQ(mob.offscreen_seconds, 0.0);
    EXPECT_EQ(mob.get_global_position(), CENTRE);
}

TEST_F(SpawnerTest, RecyclingMovesTwoOverdueMobsAPassAndNeverABoss) {
    hero->levels()._normal_kills = hero->clock()._kill_goal;
    Enemy& boss = add_enemy("croc", FAR_AWAY, true);
    // Far more overdue than the mobs, so if bosses were moved at all, this one would be among
    // them.
    boss.offscreen_seconds = 100.0;
    std::vector<Enemy*> overdue;
    for (int i = 0; i < 5; ++i) {
        Enemy& mob = add_enemy("skelrat", FAR_AWAY + Vector2(static_cast<float>(i), 0));
        mob.offscreen_seconds = 8.0;
        // Route, route clock and windup get values of their own so that the reset can be seen. A
        // route kept after the move would still belong to the old place.
        mob._route = {Vector2(1, 1)};
        mob._route_clock = 0.3;
        mob._windup = 0.5;
        overdue.push_back(&mob);
    }
    const engine::Rect2 view = hero->spawner().recycling_view();
    const auto moved = [&] {
        int count = 0;
        // The mobs start between 5000 and 5004 on the x axis, so anything below 4000 has been
        // moved.
        for (const Enemy* mob : overdue) count += mob->get_global_position().x < 4000.0F ? 1 : 0;
        return count;
    };
    hero->spawner()._update_spawners(0.5);
    EXPECT_EQ(moved(), 2);
    hero->spawner()._update_spawners(0.5);
    EXPECT_EQ(moved(), 4);
    hero->spawner()._update_spawners(0.5);
    EXPECT_EQ(moved(), 5);
    EXPECT_EQ(boss.get_global_position(), FAR_AWAY);
    for (const Enemy* mob : overdue) {
        const Vector2 at = mob->get_global_position();
        EXPECT_FALSE(view.has_point(at));
        // The new place lies just out of sight, in a band at most 37 wide around the view.
        EXPECT_TRUE(view.grow(37.0F).has_point(at));
        EXPECT_TRUE(mob->_route.empty());
        EXPECT_EQ(mob->_route_clock, 0.0);
        EXPECT_EQ(mob->_windup, 0.0);
        // The first two were moved two passes before the end, and 2 * 0.5 gives the bound of 1.0.
        EXPECT_LE(mob->offscreen_seconds, 1.0) << "counting starts again at the new place";
        EXPECT_EQ(mob->get_velocity(), Vector2());
    }
}

TEST_F(SpawnerTest, RecyclingRunsTwiceASecondOnTheBankedClock) {
    hero->levels()._normal_kills = hero->clock()._kill_goal;
    Enemy& mob = add_enemy("skelrat", FAR_AWAY);
    hero->spawner()._update_spawners(0.3);
    EXPECT_EQ(mob.offscreen_seconds, 0.0);
    // The first 0.3 is under the half second between passes, so nothing is counted yet. At 0.6 the
    // pass runs and credits the mob with the full 0.6, and the clock goes to zero instead of
    // keeping 0.1.
    hero->spawner()._update_spawners(0.3);
    EXPECT_DOUBLE_EQ(mob.offscreen_seconds, 0.6);
    EXPECT_EQ(hero->spawner().pace().recycle_clock, 0.0);
}

TEST_F(SpawnerTest, ViewIsTheVisibleWorldGrownByTheMargin) {
    const engine::Rect2 screen = hero->get_viewport_rect();
    const engine::Rect2 view = hero->spawner().recycling_view();
    EXPECT_EQ(view.position, screen.position - Vector2(120, 120));
    // A margin of 120 on both sides adds 240 to the size, while the corner moves back by 120 once.
    EXPECT_EQ(view.size, screen.size + Vector2(240, 240));
}

}  // namespace
