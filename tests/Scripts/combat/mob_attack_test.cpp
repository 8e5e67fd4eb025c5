/*
 * Runs real enemies against the hero, step by step, to check when a mob's lunge may start, where
 * it goes, whom it hits and how it ends. The fixture puts mobs at chosen offsets from the hero
 * with their attack timers run out, so a lunge can begin on the next step. While it runs, the
 * lunge is an object of its own that the mob points to and that is counted in a group; the crowd
 * limit is checked through that group. Damage is read from the blows the fixture records, and
 * times are counted in frames, 60 to the second.
 */
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "engine/canvas/animated_sprite_2d.h"

namespace {

using enemy_testing::EnemyTest;

class MobAttackTest : public EnemyTest {
protected:
    // Standing mobs past their appearance, ready to lunge on the next step.
    std::vector<Enemy*> ready_mobs(const std::string& kind, const std::vector<engine::Vector2>& offsets) {
        std::vector<Enemy*> mobs;
        for (engine::Vector2 offset : offsets) {
            Enemy& mob = add_enemy(kind, CENTRE + offset);
            // Puts touch damage off far beyond the length of a test, so a recorded blow comes from
            // the lunge. A test that wants the touch sets this back to 0.
            mob._contact_timer = 1000.0;
            mobs.push_back(&mob);
        }
        step();
        for (Enemy* mob : mobs) {
            // Skips the appearance and the first cooldown. This comes after the step above, so the
            // next step is the first on which these mobs can lunge.
            mob->_spawn_elapsed = Enemy::SPAWN_DURATION;
            mob->_mob_attack_timer = 0.0;
        }
        return mobs;
    }
    Enemy& ready_mob(const std::string& kind, engine::Vector2 offset) { return *ready_mobs(kind, {offset})[0]; }
};

TEST_F(MobAttackTest, ReachAndMinimumDistanceDecideWhetherALungeStarts) {
    struct Case {
        const char* kind;
        float distance;
        bool starts;
    };
    for (const Case& c : {Case{"croc", 20, false}, Case{"croc", 100, true}, Case{"skelrat", 200, false},
                          Case{"skelrat", 120, true}, Case{"bat", 100, true}}) {
        Enemy& mob = ready_mob(c.kind, {0, -c.distance});
        mob._contact_timer = 1000.0;
        EXPECT_EQ(MobAttack::can_start(mob), c.starts) << c.kind << " " << c.distance;
        // Keeps the mob from lunging in the step that removes it, so it can't affect the next
        // case.
        mob._mob_attack_timer = 1000.0;
        mob.queue_free();
        step();
    }
}

TEST_F(MobAttackTest, BatDivesSixtyPastTheHero) {
    Enemy& bat = ready_mob("bat", {0, -100});
    step();
    MobAttack* lunge = bat._mob_attack.get();
    ASSERT_NE(lunge, nullptr);
    // The hero stands 100 away and the dive goes 60 beyond, so the path is 160 long.
    EXPECT_NEAR(lunge->origin.distance_to(lunge->destination), 160.0F, 1e-3F);
    // Copied out because the lunge may be over and gone after the 75 steps.
    const engine::Vector2 start = lunge->origin;
    step(75);
    EXPECT_NEAR(start.distance_to(bat.get_position()), 160.0F, 1.0F);
}

TEST_F(MobAttackTest, AtMostTwoLungesRunAndStartsAreAtLeastTheGapApart) {
    const std::vector<Enemy*> mobs = ready_mobs("skelrat", {{-60, -100}, {0, -100}, {60, -100}});
    std::vector<int> starts;
    std::vector<bool> running(3, false);
    size_t most = 0;
    for (int f = 0; f < 120; ++f) {
        step();
        most = std::max(most, live_in_group(MobAttack::GROUP));
        for (size_t i = 0; i < mobs.size(); ++i) {
            const bool now = mobs[i]->_mob_attack.get() != nullptr;
            // Notes the frame only when a mob changes from no lunge to a lunge, so one lunge
            // counts once however long it runs.
            if (now && !running[i]) starts.push_back(frame);
            running[i] = now;
        }
    }
    EXPECT_EQ(most, static_cast<size_t>(MobAttack::CROWD_LIMIT));
    ASSERT_GE(starts.size(), 3U);
    // 24 frames are 0.4 s.
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 24) << i;
    // The third waits until one of the first two is over.
    EXPECT_GE(starts[2] - starts[0], static_cast<int>((MobAttack::WARNING + 0.27 + MobAttack::RECOVERY) * 60) - 1);
}

TEST_F(MobAttackTest, LungeHitsOnceForTwiceContactAndThenTheTouchWaits) {
    Enemy& mob = ready_mob("skelrat", {0, -100});
    // Touch is allowed again here, so both kinds of damage could land. The lunge has to come first
    // with 2 x 5 = 10, and a later blow must be at least 60 frames, one second, behind it.
    mob._contact_timer = 0.0;
    mob.contact_damage = 5.0;
    step(200);
    ASSERT_GE(blows.size(), 1U);
    EXPECT_DOUBLE_EQ(blows[0].amount, 10.0);
    if (blows.size() > 1) {
        EXPECT_GE(blows[1].frame - blows[0].frame, 60);
    }
}

TEST_F(MobAttackTest, FlameSlimeSplashHitsWithinItsWindowOnly) {
    struct Case {
        double after_landing;
        bool hit;
    };
    for (const Case& c : {Case{0.1, true}, Case{0.2, false}}) {
        Enemy& slime = ready_mob("flame_slime", {0, -120});
        step();
        // A weak pointer, because the lunge can end during the steps below. The loop tests it
        // before reading it, and the assert after the loop tells a landing from an early end.
        const engine::Weak<MobAttack> hop = slime._mob_attack;
        ASSERT_TRUE(hop);
        hero->set_position(CENTRE + engine::Vector2{300, 0});  // away while it travels
        blows.clear();
        while (hop && !hop->landed) step();
        ASSERT_TRUE(hop);
        const int landing = frame;
        while ((frame - landing) / 60.0 < c.after_landing) step();
        // The hero returns 30 beside the landing point, inside the splash. Only the time since
        // landing differs between the cases: 0.1 s is hit, 0.2 s is not.
        hero->set_position(hop->destination + engine::Vector2{30, 0});
        step(20);
        EXPECT_EQ(!blows.empty(), c.hit) << c.after_landing;
        hero->set_position(CENTRE);
        slime.queue_free();
        step(60);
    }
}

TEST_F(MobAttackTest, FreezingInTheWarningEndsTheLungeWithoutAHitAndRestoresTheLook) {
    Enemy& mob = ready_mob("croc", {0, -80});
    // Ten frames in, the lunge exists but is still in its warning, when the sprite's look is
    // altered.
    step(10);
    MobAttack* lunge = mob._mob_attack.get();
    ASSERT_NE(lunge, nullptr);
    mob.apply_weapon_effect("freeze", 1.0);
    step();
    EXPECT_EQ(mob._mob_attack.get(), nullptr);
    EXPECT_EQ(live_in_group(MobAttack::GROUP), 0U);
    ASSERT_NE(mob._sprite, nullptr);
    EXPECT_EQ(mob._sprite->get_scale(), engine::Vector2(1, 1));
    // Two more seconds without a blow show that the lunge was ended and not just delayed.
    step(120);
    EXPECT_TRUE(blows.empty());
}

TEST_F(MobAttackTest, FirstStageOfANormalCampaignLungesEarly) {
    struct Case {
        bool hard;
        double low;
        double high;
    };
    for (const Case& c : {Case{false, 1.0, 1.4}, Case{true, 5.0, 7.0}}) {
        hero->_hard_mode = c.hard;
        Enemy& mob = add_enemy("skelrat", {700, 420});
        // The cooldown falls within a range, so it is drawn several times and both ends are
        // checked.
        for (int i = 0; i < 20; ++i) {
            const double first = MobAttack::initial_cooldown(mob);
            EXPECT_GE(first, c.low);
            EXPECT_LE(first, c.high);
        }
    }
}

}  // namespace
