/*
 * Checks the boss attacks, from the table that assigns a move to a boss to the way charge, slam,
 * wave and falling attacks play out. The scene tests place a boss, step until its attack is
 * released, and then compare positions, frame numbers and the blows the hero received. Where a
 * test uses several bosses in a loop, it frees the old one and steps on before adding the next,
 * because the running attack is looked up as the first node of a shared group. Blows are collected
 * in a list that must be cleared between cases.
 */
#include <gtest/gtest.h>

#include <map>

#include "Scripts/combat/boss_attack.h"
#include "Scripts/progress/enemy_catalog.h"
#include "enemy_fixture.h"

namespace {

using enemy_testing::EnemyTest;

class BossAttackTest : public EnemyTest {
protected:
    // A standing boss whose first attack (after 0.5 s) is `move`.
    Enemy& boss_at(engine::Vector2 at, const std::string& kind = "croc") {
        Enemy& boss = add_enemy(kind, at, true);
        return boss;
    }
    // Gives null when no attack is in the group, since the cast passes a null node through. With
    // several attacks alive it returns the first, whichever boss made it.
    BossAttack* attack() {
        engine::Node* node = tree.get_first_node_in_group(BossAttack::GROUP);
        return dynamic_cast<BossAttack*>(node);
    }
    // Steps until the attack is released; the frame of the release.
    int run_to_release() {
        // Gives up after 200 steps. The failure it then records does not stop the caller, so
        // callers that go on to use the attack check it for null first.
        for (int i = 0; i < 200; ++i) {
            step();
            if (BossAttack* running = attack(); running != nullptr && running->released) return frame;
        }
        ADD_FAILURE() << "no release ";
        return frame;
    }
};

TEST(BossProfiles, EveryBossArtOfTheCatalogueHasOneProfileAndTheMoveCountsHold) {
    std::map<std::string, int> moves;
    for (const BossAttack::Profile& profile : BossAttack::BOSS_PROFILES()) ++moves[std::string(profile.move)];
    EXPECT_EQ(BossAttack::BOSS_PROFILES().size(), 72U);
    // Comparing whole maps also catches a misspelt or additional move, which would appear as a key
    // of its own. The counts add up to the 72 profiles.
    EXPECT_EQ(moves, (std::map<std::string, int>{
                         {"fan", 22}, {"charge", 16}, {"wave", 14}, {"sweep", 9}, {"slam", 9}, {"falling", 2}}));
    int bosses = 0;
    for (const enemy_catalog::EnemyEntry& entry : enemy_catalog::entries()) {
        if (!entry.boss) continue;
        ++bosses;
        EXPECT_FALSE(BossAttack::move_for(entry.id).empty()) << entry.id;
    }
    EXPECT_EQ(bosses, 72);
    EXPECT_EQ(BossAttack::move_for("goblin_warlord"), "sweep");
    EXPECT_EQ(BossAttack::theme_for("lava_golem_boss"), "fire");
    EXPECT_EQ(BossAttack::move_for("no_such_boss"), "");
}

TEST_F(BossAttackTest, ChargeReachIsClampedAndTheBossDashesIt) {
    struct Case {
        float distance;
        double reach;
    };
    hero->set_position({195, 700});
    // The dash is as long as the distance to the hero, held between 120 and 280: 60 becomes 120,
    // 200 stays, 400 becomes 280.
    for (const Case& c : {Case{60, 120}, Case{200, 200}, Case{400, 280}}) {
        Enemy& boss = boss_at(hero->get_position() + engine::Vector2{0, -c.distance});
        const int release = run_to_release();
        BossAttack* charge = attack();
        ASSERT_NE(charge, nullptr);
        EXPECT_EQ(charge->move, "charge");
        EXPECT_DOUBLE_EQ(charge->reach, c.reach) << c.distance;
        // Copied now, so that the comparison after 40 more steps does not depend on the attack
        // node still being there.
        const engine::Vector2 from = charge->origin;
        step(40);
        EXPECT_NEAR(from.distance_to(boss.get_position()), c.reach, 1.5) << c.distance;
        EXPECT_GE(frame - release, 24);
        boss.queue_free();
        step(60);
    }
}

TEST_F(BossAttackTest, ChargeThroughTheHeroHitsOnceForContactDamage) {
    // The hero is 100 away and the shortest dash is 120, so the boss passes through him and could
    // touch him in several frames; one blow is allowed.
    Enemy& boss = boss_at(CENTRE + engine::Vector2{0, -100});
    boss.contact_damage = 9.0;
    // A long contact timer keeps the boss's ordinary touch from adding blows of its own to the
    // count.
    boss._contact_timer = 100.0;
    run_to_release();
    step(60);
    ASSERT_EQ(blows.size(), 1U);
    EXPECT_DOUBLE_EQ(blows[0].amount, 9.0);
}

TEST_F(BossAttackTest, SlamLeapsAtMost280AndHitsNearTheLanding) {
    struct Case {
        float distance;
        bool hit;
    };
    hero->set_position({195, 760});
    // From 500 away the leap of 280 lands 220 short and misses; from 200 it ends at the hero's
    // place and hits.
    for (const Case& c : {Case{500, false}, Case{200, true}}) {
        Enemy& boss = boss_at(hero->get_position() + engine::Vector2{0, -c.distance}, "skelrat");
        boss._contact_timer = 100.0;
        blows.clear();
        const int release = run_to_release();
        BossAttack* slam = attack();
        ASSERT_NE(slam, nullptr);
        EXPECT_EQ(slam->move, "slam");
        EXPECT_LE(slam->origin.distance_to(slam->landing), 280.0F + 0.01F);
        EXPECT_TRUE(slam->airborne());
        const engine::Vector2 take_off = slam->origin;
        step(60);
        EXPECT_NEAR(take_off.distance_to(boss.get_position()), std::min(280.0F, c.distance), 1.5) << c.distance;
        ASSERT_EQ(blows.size(), c.hit ? 1U : 0U) << c.distance;
        if (c.hit) {
            // The blow belongs to the landing, so it may not come before the leap time has passed
            // since release.
            EXPECT_GE((blows[0].frame - release) / 60.0, BossAttack::LEAP_SECONDS - 1e-9);
        }
        boss.queue_free();
        step(60);
    }
}

TEST_F(BossAttackTest, WaveReachesAStandingHeroOnTimeAndNeverBeyondItsRadius) {
    Enemy& boss = boss_at(CENTRE + engine::Vector2{0, -130}, "bat");
    boss._contact_timer = 100.0;
    const int release = run_to_release();
    EXPECT_EQ(attack()->move, "wave");
    step(80);
    ASSERT_EQ(blows.size(), 1U);
    const double age = (blows[0].frame - release) / 60.0;
    // 118 / 240 * 0.9 is 0.4425 s, or 26.55 frames. One frame of tolerance either way admits a
    // blow 26 or 27 frames after release.
    EXPECT_GE(age, (130.0 - 12.0) / 240.0 * 0.9 - 1.0 / 60.0);
    EXPECT_LE(age, (130.0 - 12.0) / 240.0 * 0.9 + 1.0 / 60.0);
    boss.queue_free();
    step(60);

    blows.clear();
    hero->set_position({195, 700});
    // The hero now stands 300 away, outside the wave's radius, so even 80 steps bring no blow.
    Enemy& far = boss_at({195, 400}, "bat");
    far._contact_timer = 100.0;
    run_to_release();
    step(80);
    EXPECT_TRUE(blows.empty());
}

TEST_F(BossAttackTest, StunInTheWarningCancelsButNotAfterTheWaveIsOut) {
    Enemy& boss = boss_at(CENTRE + engine::Vector2{0, -130}, "bat");
    boss._contact_timer = 100.0;
    step(40);  // in the warning
    ASSERT_NE(attack(), nullptr);
    EXPECT_FALSE(attack()->released);
    // Freezing the boss before release removes the attack within one step. The second half freezes
    // after release, and there the wave still lands its blow.
    boss.apply_weapon_effect("freeze", 1.0);
    step();
    EXPECT_EQ(attack(), nullptr);
    step(120);
    EXPECT_TRUE(blows.empty());

    Enemy& second = boss_at(CENTRE + engine::Vector2{0, -130}, "bat");
    second._contact_timer = 100.0;
    run_to_release();
    second.apply_weapon_effect("freeze", 1.0);
    step(60);
    EXPECT_EQ(blows.size(), 1U);
}

TEST_F(BossAttackTest, RunningAttackEndsWhenTheStageTargetsAreMet) {
    Enemy& boss = boss_at(CENTRE + engine::Vector2{0, -130}, "bat");
    boss._contact_timer = 100.0;
    step(40);
    ASSERT_NE(attack(), nullptr);
    hero->targets_met = true;
    step();
    EXPECT_EQ(attack(), nullptr);
}

TEST(BossAttackShapes, FallingPointsLieAcrossTheLineOfAttack) {
    BossAttack rocks;
    rocks.target = {100, 100};
    rocks.aim = {1, 0};
    // Point 1 is the target itself. With the aim along x the outer points differ from it in y, so
    // point 0 keeps x at 100.
    EXPECT_EQ(rocks.falling_point(1), engine::Vector2(100, 100));
    EXPECT_NEAR(rocks.falling_point(0).distance_to(rocks.falling_point(2)), 168.0F, 1e-3F);
    EXPECT_NEAR(rocks.falling_point(0).x, 100.0F, 1e-3F);
}

}  // namespace
