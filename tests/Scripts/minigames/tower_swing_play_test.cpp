/*
 * Plays the tower swing in fixed steps of 1/240 s and checks tower generation, aiming, landing
 * grades, lives, the clock and the final report. Play wraps a TowerSwingPlay and records what its
 * listener is told: each status text in order, and the report once the play has finished. Tests
 * swing until the aim preview or the swing direction suits them, let go with tap_timing(), and
 * step on until the flight or fall is over. Positions are compared with the projection, and the
 * report is passed to arcade_rewards() to see that it pays what the towers showed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/minigames/tower_swing_play.h"
#include "Scripts/progress/arcade_rewards.h"

namespace {

namespace TS = tower_swing;

constexpr double STEP = 1.0 / 240.0;
const engine::Vector2 VIEW{358, 560};

struct Play {
    std::vector<std::string> statuses;
    std::optional<engine::Dictionary> performance;
    // The callbacks hold this, so a Play has to stay where it was built; a copy would still report
    // into the first object. The two recording members are declared before play, so they already
    // exist when the first status arrives.
    TowerSwingPlay play{TowerSwingPlay::Listener{
        .status = [this](const std::string& text) { statuses.push_back(text); },
        .finished = [this](const engine::Dictionary& report) { performance = report; },
        .collected = {},
    }};

    explicit Play(int64_t seed, int64_t towers = TS::TOWER_COUNT) {
        play.set_view(VIEW);
        play.start(seed, towers);
    }
    void run_for(double seconds) {
        // Ends early when the play finishes, so the time asked for may exceed what the clock
        // allows.
        for (double t = 0; t < seconds && play.running(); t += STEP) play.step(STEP);
    }
    // Swings until the aim preview promises a landing, then lets go.
    bool release_on_a_good_line() {
        // Looks for at most 8 s of play and returns false if no line comes up. A positive angular
        // velocity is the forward swing; letting go on the way back would end in a fall.
        for (int i = 0; i < 240 * 8 && play.running(); ++i) {
            if (play.phase() == TS::Phase::Swinging && play.release_will_land() && play.angular_velocity() > 0) {
                play.tap_timing();
                return true;
            }
            play.step(STEP);
        }
        return false;
    }
    // Flies until the flight ends.
    void fly() {
        while (play.running() && play.phase() == TS::Phase::Flying) play.step(STEP);
    }
};

TEST(TowerSwingPlay, TheSeedAloneFixesTheTowers) {
    for (const int64_t count : {TS::TOWER_COUNT, int64_t{20}}) {
        SCOPED_TRACE(count);
        const std::vector<TS::Tower> towers = TS::generate_towers(4242, count);
        ASSERT_EQ(static_cast<int64_t>(towers.size()), count);
        EXPECT_EQ(towers.front().x, 85);
        EXPECT_EQ(towers.front().top, 120);
        for (size_t i = 0; i < towers.size(); ++i) {
            const TS::Tower& tower = towers[i];
            // Runs from 0 at the first tower to 1 at the last, so the widest roof allowed shrinks
            // from 116 to 96. Gaps use the share of the tower they start from: the last gap of 25
            // towers has 23/24, which allows 156.5 to 235.25.
            const double d = static_cast<double>(i) / static_cast<double>(count - 1);
            EXPECT_GE(tower.width, 62);
            EXPECT_LE(tower.width, 116 - 20 * d);
            EXPECT_GE(tower.rope, 78);
            EXPECT_LE(tower.rope, 112);
            EXPECT_TRUE(tower.body >= 0 && tower.body <= 4 && tower.base >= 0 && tower.base <= 4);
            EXPECT_TRUE(tower.segments == 1 || tower.segments == 2);
            EXPECT_EQ(tower.crystal_kind, minigame_progress::arcade_pickup_for_seed(4242, static_cast<int64_t>(i)));
            EXPECT_FALSE(tower.rewards_collected);
            if (i == 0) continue;
            const double prior = static_cast<double>(i - 1) / static_cast<double>(count - 1);
            const double gap = tower.x - towers[i - 1].x;
            const double drop = tower.top - towers[i - 1].top;
            EXPECT_TRUE(gap >= 145 + 12 * prior && gap <= 218 + 18 * prior) << gap;
            EXPECT_TRUE(drop >= 112 && drop <= 178) << drop;
        }
    }

    // Compares what the seed decides, with exact equality, since the same seed must give the same
    // numbers. rewards_collected is left out because a running play changes it: its first tower is
    // already collected while a generated one is not.
    auto same = [](const std::vector<TS::Tower>& a, const std::vector<TS::Tower>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].x != b[i].x || a[i].top != b[i].top || a[i].width != b[i].width || a[i].rope != b[i].rope ||
                a[i].body != b[i].body || a[i].base != b[i].base || a[i].segments != b[i].segments ||
                a[i].crystal_kind != b[i].crystal_kind) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(same(TS::generate_towers(4242, 25), TS::generate_towers(4242, 25)));
    EXPECT_FALSE(same(TS::generate_towers(4242, 25), TS::generate_towers(4243, 25)));

    // A play shows its seed's towers; the preview always those of its own seed.
    Play run(4242);
    EXPECT_TRUE(same(run.play.towers(), TS::generate_towers(4242, 25)));
    EXPECT_TRUE(run.play.towers().front().rewards_collected);
    // Standing on the first tower already counts as one pickup, before any swing.
    EXPECT_EQ(run.play.exp_pickups(), 1);
    run.play.show_preview();
    EXPECT_TRUE(same(run.play.towers(), TS::generate_towers(TS::PREVIEW_SEED, 25)));
    EXPECT_EQ(run.play.tower_index(), 1);
    // A count below 2 is raised to 2.
    Play tiny(4242, 1);
    EXPECT_EQ(tiny.play.tower_count(), 2);
}

TEST(TowerSwingPlay, TheProjectedLandingIsWhereTheFlightCrossesTheRoof) {
    for (const int64_t seed : {3, 12, 77}) {
        SCOPED_TRACE(seed);
        Play run(seed);
        ASSERT_TRUE(run.release_on_a_good_line());
        const double projected = run.play.projected_landing_x();
        // The projection can be minus infinity when there is no forward flight, so this guards the
        // comparisons below.
        ASSERT_TRUE(std::isfinite(projected));
        // In the air the projection follows the same parabola.
        run.play.step(STEP);
        EXPECT_NEAR(run.play.projected_landing_x(), projected, 0.01);
        run.fly();
        ASSERT_EQ(run.play.tower_index(), 1);
        // The flight ends on a step rather than at the exact crossing, so the landing is allowed
        // half a pixel.
        EXPECT_NEAR(run.play.player_x(), projected, 0.5);
        const std::string& landed = run.statuses.back();
        EXPECT_TRUE(landed.starts_with("Perfect landing! Tower 2/25") || landed.starts_with("Landed! Tower 2/25"))
            << landed;
        // Landing adds one status, so the text shown on release is the one before it.
        EXPECT_EQ(run.statuses[run.statuses.size() - 2], "Good line... hold on!");
    }
}

TEST(TowerSwingPlay, TheAimTestsAgreeWithThePlatform) {
    Play run(77);
    const TS::Tower& next = run.play.towers()[1];
    // The roof edge itself counts as over the platform and 0.01 px further does not. This aim test
    // is stricter than landing_at(), which still accepts 2 px beyond the edge.
    EXPECT_TRUE(run.play.aim_indicator_over_platform(next.x + next.width / 2));
    EXPECT_FALSE(run.play.aim_indicator_over_platform(next.x + next.width / 2 + 0.01));
    // At the start the hero hangs behind the pivot, still: no horizontal speed projects nowhere.
    EXPECT_EQ(run.play.projected_landing_x(), -INFINITY);
    EXPECT_FALSE(run.play.release_will_land());
}

TEST(TowerSwingPlay, LandingGrades) {
    struct Case {
        double offset_share;  // of the platform width
        double extra;         // px beyond it
        TS::Landing landing;
    };
    // Up to 17% of the width from the centre is perfect, up to half the width plus 2 px is good,
    // and both limits belong to the better grade. On a roof 62 wide that is 10.54 px and 33 px, so
    // 33.001 px misses.
    const Case cases[] = {
        {0, 0, TS::Landing::Perfect},      {0.17, 0, TS::Landing::Perfect},  {-0.17, 0, TS::Landing::Perfect},
        {0.17, 0.001, TS::Landing::Good},  {0.5, 2, TS::Landing::Good},      {-0.5, -2, TS::Landing::Good},
        {0.5, 2.001, TS::Landing::Miss},   {-0.5, -2.001, TS::Landing::Miss},
    };
    for (const double width : {62.0, 87.3, 116.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << width << " wide, " << c.offset_share << " + " << c.extra);
            EXPECT_EQ(TS::landing_at(c.offset_share * width + c.extra, width), c.landing);
        }
    }
}

TEST(TowerSwingPlay, ABackwardReleaseFallsAndThreeCostTheLastLife) {
    Play run(9);
    std::vector<std::string> retries;
    for (int life = 0; life < 3; ++life) {
        // Wait for the swing to head backward, then let go.
        while (run.play.phase() != TS::Phase::Swinging || run.play.angular_velocity() >= -0.2) run.play.step(STEP);
        run.play.tap_timing();
        EXPECT_EQ(run.play.phase(), TS::Phase::Falling);
        EXPECT_EQ(run.statuses.back(), "Released backwards!");
        while (run.play.running() && run.play.phase() == TS::Phase::Falling) run.play.step(STEP);
        // The third fall ends the play and its last status is the final one, so two retry texts
        // are collected from three falls.
        if (run.play.running()) retries.push_back(run.statuses.back());
    }
    EXPECT_EQ(retries, (std::vector<std::string>{"Missed the tower! 2 lives left. Retry this tower.",
                                                 "Missed the tower! 1 lives left. Retry this tower."}));
    ASSERT_TRUE(run.performance);
    EXPECT_EQ(run.statuses.back(), "Out of lives!");
    EXPECT_EQ(run.performance->get("lives_left").as_int(), 0);
    // The starting tower counts as reached and its pickup as collected, so a play without any
    // landing still reports one of each.
    EXPECT_EQ(run.performance->get("towers").as_int(), 1);
    EXPECT_EQ(run.performance->get("exp_pickups").as_int(), 1);
    EXPECT_EQ(run.performance->get("won").as_bool(), false);
}

TEST(TowerSwingPlay, TheClockEndsThePlayWhereverItIs) {
    Play run(9);
    // Nobody lets go here, so the clock alone has to end the play within these 61 s, and run_for()
    // stops at that moment.
    run.run_for(61);
    ASSERT_TRUE(run.performance);
    EXPECT_EQ(run.statuses.back(), "Time up!");
    EXPECT_EQ(run.performance->get("towers").as_int(), 1);
    EXPECT_EQ(run.performance->get("exp_pickups").as_int(), 1);
    EXPECT_EQ(run.performance->get("time_left").as_real(), 0.0);
    EXPECT_EQ(run.play.phase(), TS::Phase::Finished);
    // A tap after the end must leave the play finished and not start another flight.
    run.play.tap_timing();
    EXPECT_EQ(run.play.phase(), TS::Phase::Finished);
}

TEST(TowerSwingPlay, ReachingTheLastTowerWinsAndThePaidPickupsAreTheShownOnes) {
    Play run(77, 3);
    for (int tower = 1; tower < 3; ++tower) {
        ASSERT_TRUE(run.release_on_a_good_line()) << tower;
        run.fly();
        // The index counts from 0, so landing on the third tower gives 2 here while the report
        // says 3 towers.
        ASSERT_EQ(run.play.tower_index(), tower);
    }
    ASSERT_TRUE(run.performance);
    // The win text follows the last landing at once, which puts the landing one place from the
    // end.
    const std::string& landed = run.statuses[run.statuses.size() - 2];
    EXPECT_TRUE(landed == "Perfect landing! Tower 3/3" || landed == "Landed! Tower 3/3") << landed;
    EXPECT_EQ(run.statuses.back(), "Tower 3 reached!");
    const engine::Dictionary& report = *run.performance;
    EXPECT_EQ(report.get("won").as_bool(), true);
    EXPECT_EQ(report.get("towers").as_int(), 3);
    EXPECT_EQ(report.get("exp_pickups").as_int(), 3);
    // Three towers need two landings, as the first tower is where the play begins, yet its pickup
    // makes the total three.
    EXPECT_EQ(report.get("perfect").as_int() + report.get("good").as_int(), 2);

    // The seed is added to a copy, so the report the play delivered stays as it was.
    engine::Dictionary claimed = report;
    claimed.set("seed", int64_t{77});
    const minigame_progress::ArcadeLoot loot = minigame_progress::arcade_rewards("tower", claimed, 8);
    ASSERT_TRUE(loot.ok) << loot.message;
    int64_t crystals = 0;
    for (const TS::Tower& tower : run.play.towers()) {
        EXPECT_TRUE(tower.rewards_collected);
        // Towers may show other kinds of pickup, and those must not be paid as gems; the claim has
        // to match the towers showing a crystal.
        crystals += tower.crystal_kind == "crystal" ? 1 : 0;
    }
    EXPECT_EQ(loot.gems, crystals);
    EXPECT_EQ(loot.exp_pickups, 3);
}

}  // namespace
