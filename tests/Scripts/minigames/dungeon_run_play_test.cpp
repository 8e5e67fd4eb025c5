/*
 * Runs the dungeon game without a screen, either by placing single obstacles on the hero or by
 * letting a simple autopilot play for up to a minute. `Play` starts a run and records the statuses
 * and the final report that its listener receives. `survive` alternates `steer`, which reads the
 * obstacle list and picks a jump or a lane change, with one fixed step, so a test can bring the
 * clock to an exact moment and then act. Tests that place an obstacle follow it with a tiny step,
 * which triggers the collision check while clock and height barely move.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/minigames/dungeon_run_play.h"
#include "Scripts/progress/arcade_rewards.h"
#include "engine/core/rng.h"

namespace {

namespace DR = dungeon_run;
using DR::Kind;

// 1/64 s: every clock value a whole number of steps reaches is exact, so a step lands on 12.5 s and 55 s.
constexpr double STEP = 1.0 / 64.0;
const engine::Vector2 ARENA{358, 560};

struct Recorded {
    std::vector<std::string> statuses;
    std::optional<engine::Dictionary> performance;
};

// The listener's lambdas hold `this`, so a `Play` must stay where it was built and not be copied
// or moved. `seen` is declared before `play` so that it exists before the first status and
// outlives the game. `lanes` has a fixed seed, which leaves the run's own seed as the only thing
// that varies between two plays.
struct Play {
    Recorded seen;
    engine::Rng lanes{99};
    DungeonRunPlay play{DungeonRunPlay::Listener{
        .status = [this](const std::string& text) { seen.statuses.push_back(text); },
        .finished = [this](const engine::Dictionary& report) { seen.performance = report; },
        .landed = {},
        .hit = {},
    }};

    // The size is set before the start, and the listener is already in place, so the start message
    // is the first recorded status.
    explicit Play(int64_t seed, double treasure_pause = DR::TREASURE_PAUSE) {
        play.set_size(ARENA);
        play.start(seed, lanes, treasure_pause);
    }
};

// The threat closest above the ground line in a lane: how far it still has to come, and whether a jump clears it.
struct Threat {
    // The huge default means that nothing is coming, which lets callers compare distances without
    // a separate test for an empty lane.
    double distance = 1e9;
    bool jumpable = true;
};

Threat threat_in(const DungeonRunPlay& play, int lane) {
    Threat threat;
    for (const DR::Obstacle& entry : play.obstacles()) {
        if (DR::is_pickup(entry.kind)) continue;
        // A fireball counts as a threat from almost a full lane away, other hazards only within
        // half a lane.
        const double reach = entry.kind == Kind::Fireball ? 0.95 : 0.5;
        if (std::fabs(entry.lane - lane) >= reach) continue;
        const double distance = play.ground_y() - 30 - entry.y;
        if (distance < -60 || distance > threat.distance) continue;
        // The limit of 100 splits the wall, whose clearance is 999, from the other hazards, which
        // need 45 px at most.
        threat = {distance, DR::clearance(entry.kind) < 100};
    }
    return threat;
}

// Whether a hazard of the nearest row still to come (or, with `now`, one at the hero) stands in a lane.
bool blocked(const DungeonRunPlay& play, int lane, bool now) {
    double nearest = 1e9;
    for (const DR::Obstacle& entry : play.obstacles()) {
        const double distance = play.ground_y() - 30 - entry.y;
        // Rows closer than 20 px are skipped here, since it is too late to plan for them; the
        // `now` mode covers those.
        if (!DR::is_pickup(entry.kind) && distance > 20 && distance < nearest) nearest = distance;
    }
    for (const DR::Obstacle& entry : play.obstacles()) {
        if (DR::is_pickup(entry.kind)) continue;
        const double distance = play.ground_y() - 30 - entry.y;
        // Hazards within 12 px of the nearest one count as the same row. With no hazard ahead,
        // `nearest` stays at 1e9, nothing matches and the lane is free.
        const bool counted = now ? distance > -70 && distance < 40 : std::fabs(distance - nearest) < 12;
        const double reach = entry.kind == Kind::Fireball ? 0.8 : 0.5;
        if (counted && std::fabs(entry.lane - lane) < reach) return true;
    }
    return false;
}

// A player that sees the whole track: it heads for a free lane of the next row, one lane at a time when the lane
// beside it is clear right now, and jumps what it cannot leave.
void steer(DungeonRunPlay& play) {
    const int here = play.target_lane();
    const Threat current = threat_in(play, here);
    // The jump starts when the hazard is less than 0.22 s away, so the lead in pixels grows with
    // the scroll speed: 44 px at 200 px/s, 88 px at 400 px/s.
    if (current.jumpable && current.distance < play.scroll_speed() * 0.22 && current.distance > -30) play.tap_jump();
    // No new lane is chosen until the hero has almost finished sliding into the last one, or while
    // the present lane is free in the next row.
    if (std::fabs(play.lane() - here) > 0.05 || !blocked(play, here, false)) return;
    // Near lanes are tried before far ones, left before right. From lane 0 only 1 and 2 pass the
    // range check below.
    for (const int step : {-1, 1, -2, 2}) {
        const int lane = here + step;
        if (lane < 0 || lane > 2 || blocked(play, lane, false)) continue;
        // For a move of two lanes this is the middle lane, which the hero has to cross. If a
        // hazard stands there now, the autopilot waits and decides again on the next step.
        const int toward = here + (step > 0 ? 1 : -1);
        if (!blocked(play, toward, true)) play.shift_lane(step);
        return;
    }
}

// Steers until `until` seconds have gone (or the play ended); true when it still runs.
bool survive(DungeonRunPlay& play, double until) {
    // Half a step of tolerance ends the loop on the step that reaches `until`, even if the sum
    // were off by a rounding error. For 12.5 s the last step starts at 12.484375 s.
    while (play.running() && play.elapsed() + STEP / 2 < until) {
        steer(play);
        play.step(STEP);
    }
    return play.running();
}

// Raises the hero to `height` px on the way up of a jump.
void rise_to(DungeonRunPlay& play, double height) {
    // The small steps that follow keep the overshoot far below the half pixel the clearance test
    // depends on. The height must lie below the peak of the jump, or the loop would not end.
    play.tap_jump();
    while (play.jump_height() < height) play.step(1e-4);
}

TEST(DungeonRunPlay, EachHazardNeedsItsClearance) {
    struct Case {
        Kind kind;
        double clearance;
    };
    const Case cases[] = {{Kind::Rock, 28},   {Kind::Boulder, 44},  {Kind::Gap, 38},
                          {Kind::Spikes, 34}, {Kind::Fireball, 45}, {Kind::Wall, 999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(DR::kind_name(c.kind)));
        EXPECT_DOUBLE_EQ(DR::clearance(c.kind), c.clearance);
        // Half a pixel either side pins the limit: a rock hits a hero at 27.5 px and lets one at
        // 28.5 px through.
        for (const double margin : {-0.5, 0.5}) {
            Play run(3);
            // A wall cannot be cleared by jumping, so it is tried at 115 px, where any other
            // hazard would pass below.
            const double height = c.kind == Kind::Wall ? 115.0 : c.clearance + margin;
            rise_to(run.play, height);
            run.play.add_obstacle({c.kind, 1, run.play.ground_y(), 0});
            run.play.step(1e-6);
            const bool cleared = c.kind != Kind::Wall && margin > 0;
            EXPECT_EQ(run.play.running(), cleared) << "at " << height << " px";
            if (!cleared) {
                ASSERT_TRUE(run.seen.performance);
                EXPECT_EQ(run.seen.performance->get("won").as_bool(), false);
                EXPECT_EQ(run.seen.statuses.back(), "The dungeon claimed this run.");
            }
        }
    }
}

TEST(DungeonRunPlay, PickupsAreTakenAtAnyHeightAndHazardsOnlyInTheHerosLane) {
    Play run(3);
    rise_to(run.play, 100);
    run.play.add_obstacle({Kind::Crystal, 1, run.play.ground_y(), 0});
    // The wall is there to show that lane distance decides: at 0.4 lanes it must not end the run.
    run.play.add_obstacle({Kind::Wall, 1.4, run.play.ground_y(), 0});  // 0.4 lanes off: beside the hero
    run.play.step(1e-6);
    EXPECT_TRUE(run.play.running());
    EXPECT_EQ(run.play.crystals(), 1);
    EXPECT_EQ(run.seen.statuses.back(), "+1 crystal");
}

TEST(DungeonRunPlay, TheSeedPicksTheMapEvenWhenNegative) {
    struct Case {
        int64_t seed;
        int map;
        const char* status;
    };
    // The map is the seed modulo 3, brought into 0 to 2. Plain `%` gives -1 for a seed of -1,
    // which would be no valid index; the expected map is 2.
    const Case cases[] = {{0, 0, "Castle Keep: swipe lanes, tap to jump."},
                          {4, 1, "Flooded Passage: swipe lanes, tap to jump."},
                          {-1, 2, "Bone Crypt: swipe lanes, tap to jump."},
                          {-3, 0, "Castle Keep: swipe lanes, tap to jump."}};
    for (const Case& c : cases) {
        Play run(c.seed);
        EXPECT_EQ(run.play.map_index(), c.map) << c.seed;
        EXPECT_EQ(run.seen.statuses.front(), c.status);
    }
}

TEST(DungeonRunPlay, TheNewerEntryMeetsTheHeroFirst) {
    Play run(3);
    // Both entries touch the hero in the same step. If the older rock were handled first, the run
    // would end before the EXP was counted.
    run.play.add_obstacle({Kind::Rock, 1, run.play.ground_y(), 0});
    run.play.add_obstacle({Kind::Exp, 1, run.play.ground_y(), 0});
    run.play.step(1e-6);
    ASSERT_TRUE(run.seen.performance);
    EXPECT_EQ(run.seen.performance->get("exp_pickups").as_int(), 1);
    EXPECT_EQ(run.seen.statuses, (std::vector<std::string>{"Castle Keep: swipe lanes, tap to jump.", "Hero EXP found!",
                                                           "The dungeon claimed this run."}));
}

TEST(DungeonRunPlay, ACrashAtTwelveAndAHalfSecondsReportsThirteen) {
    Play run(11);
    ASSERT_TRUE(survive(run.play, 12.5));
    ASSERT_EQ(run.play.time_remaining(), 47.5);
    run.play.add_obstacle({Kind::Wall, static_cast<double>(run.play.target_lane()), run.play.ground_y(), 0});
    // A step of a nanosecond triggers the crash and leaves the clock at 12.5 s, which the report
    // gives as 13 and not as a truncated 12.
    run.play.step(1e-9);
    ASSERT_TRUE(run.seen.performance);
    const engine::Dictionary& report = *run.seen.performance;
    EXPECT_EQ(report.get("seconds").as_int(), 13);
    EXPECT_EQ(report.get("stage").as_int(), 0);
    EXPECT_EQ(report.get("won").as_bool(), false);
    EXPECT_EQ(report.get("map").as_int(), 11 % 3);
    EXPECT_EQ(run.play.phase(), DR::Phase::Finished);
    // The report comes before the last status, and nothing moves a finished play.
    run.play.tap_jump();
    run.play.step(STEP);
    EXPECT_EQ(run.seen.statuses.back(), "The dungeon claimed this run.");
    EXPECT_EQ(run.play.time_remaining(), report.get("time_left").as_real());
}

TEST(DungeonRunPlay, AtFiftyFiveSecondsTheTrackClearsAndTheFreeLaneMarches) {
    Play run(11);
    ASSERT_TRUE(survive(run.play, 55 - STEP));
    ASSERT_EQ(run.play.phase(), DR::Phase::Running);
    // Without something on the track, the empty list after the next step would prove nothing.
    ASSERT_FALSE(run.play.obstacles().empty());
    run.play.step(STEP);
    EXPECT_EQ(run.play.phase(), DR::Phase::Escape);
    EXPECT_TRUE(run.play.obstacles().empty());
    EXPECT_EQ(run.seen.statuses.back(), "ESCAPE! The keep is collapsing!");
    EXPECT_EQ(run.play.difficulty_stage(), 4);

    // The next row comes 0.2 s later: two hazards around the lane the elapsed time frees.
    while (run.play.obstacles().empty() && run.play.running()) run.play.step(STEP);
    ASSERT_TRUE(run.play.running());
    EXPECT_NEAR(run.play.elapsed(), 55.2, STEP);
    // At about 55.2 s the product is 121.4, so the free lane is 121 % 3 = 1.
    const int free_lane = static_cast<int>(std::floor(run.play.elapsed() * 2.2)) % 3;
    int hazards = 0;
    for (const DR::Obstacle& entry : run.play.obstacles()) {
        if (DR::is_pickup(entry.kind)) {
            EXPECT_EQ(entry.lane, free_lane);
            continue;
        }
        ++hazards;
        // A fireball is counted as a hazard but is not held to the lane rule.
        if (entry.kind != Kind::Fireball) {
            EXPECT_NE(entry.lane, free_lane);
        }
    }
    EXPECT_EQ(hazards, 2);
}

TEST(DungeonRunPlay, AWinReportsTheWholeMinuteAndTheSameUnderEitherTreasurePause) {
    std::optional<engine::Dictionary> reports[2];
    // The same seed is won twice and only the length of the pause differs, so the two reports must
    // match although the plays end at different times.
    for (const int reduced : {0, 1}) {
        Play run(11, reduced ? DR::REDUCED_TREASURE_PAUSE : DR::TREASURE_PAUSE);
        ASSERT_TRUE(survive(run.play, 60));
        EXPECT_EQ(run.play.phase(), DR::Phase::Treasure);
        EXPECT_EQ(run.seen.statuses.back(), "Treasure room reached!");
        // In the treasure room a tap does nothing; a swipe still moves the lane.
        run.play.tap_jump();
        EXPECT_NE(run.seen.statuses.back(), "Jump!");
        const int lane = run.play.target_lane();
        run.play.shift_lane(lane == 0 ? 1 : -1);
        EXPECT_NE(run.play.target_lane(), lane);
        EXPECT_LE(run.play.crystals(), DR::MAX_CRYSTALS);
        while (run.play.running()) run.play.step(STEP);
        EXPECT_NEAR(run.play.elapsed(), 60 + (reduced ? DR::REDUCED_TREASURE_PAUSE : DR::TREASURE_PAUSE), STEP);
        ASSERT_TRUE(run.seen.performance);
        EXPECT_EQ(run.seen.statuses.back(), "Escaped with the treasure!");
        reports[reduced] = run.seen.performance;
    }
    const engine::Dictionary& report = *reports[0];
    EXPECT_EQ(report.get("seconds").as_int(), 60);
    EXPECT_EQ(report.get("time_left").as_real(), 0.0);
    EXPECT_EQ(report.get("stage").as_int(), 4);
    EXPECT_EQ(report.get("won").as_bool(), true);
    EXPECT_EQ(report, *reports[1]);
    // What it reports is what the claim accepts.
    const minigame_progress::ArcadeLoot loot = minigame_progress::arcade_rewards("dig", report, 7);
    EXPECT_TRUE(loot.ok) << loot.message;
    EXPECT_EQ(loot.cubes, 1);
    EXPECT_EQ(loot.gems, report.get("crystals").as_int());
}

TEST(DungeonRunPlay, TheSeedFixesTheRowsAndThePickupKinds) {
    // What lies on the track after each step, while the hero steers.
    auto track = [](int64_t seed) {
        Play run(seed);
        std::vector<std::string> seen;
        while (run.play.running() && run.play.elapsed() < 20) {
            steer(run.play);
            run.play.step(STEP);
            std::string line;
            for (const DR::Obstacle& entry : run.play.obstacles()) {
                line += std::string(DR::kind_name(entry.kind)) + "@" + std::to_string(entry.lane) + " ";
            }
            seen.push_back(line);
        }
        return std::pair{seen, run.play.crystal_opportunities()};
    };
    const auto first = track(5);
    EXPECT_GT(first.second, 0);
    EXPECT_EQ(first, track(5));
    EXPECT_NE(first.first, track(6).first);

    // Every crystal opportunity is the seeded pickup roll of its index.
    Play run(5);
    // This run is not steered, so it may crash early; the loop then stops and the rolls seen so
    // far are enough. `index` counts the opportunities from 0, in step with the seeded roll.
    int64_t index = 0;
    for (int i = 0; i < 64 * 15; ++i) {
        const int64_t before = run.play.crystal_opportunities();
        const size_t count = run.play.obstacles().size();
        run.play.step(STEP);
        if (!run.play.running()) break;
        if (run.play.crystal_opportunities() == before + 1) {
            // The list must have grown, or its last entry would not be the pickup that this step
            // added.
            ASSERT_GT(run.play.obstacles().size(), count);
            const Kind kind = run.play.obstacles().back().kind;
            EXPECT_EQ(DR::kind_name(kind), minigame_progress::arcade_pickup_for_seed(5, index));
            ++index;
        }
    }
    EXPECT_GT(index, 0);
}

TEST(DungeonRunPlay, SwipesMoveALaneForEveryThirtyFourPixels) {
    struct Case {
        const char* name;
        std::vector<float> drag;  // x of each drag event, from a press at 100
        int lane;
        bool jumped;
    };
    // Each starts on the left lane.
    const Case cases[] = {
        {"70 px in small steps", {110, 120, 134, 150, 168, 170}, 2, false},
        {"70 px at once", {170}, 1, false},
        {"33 px", {133}, 0, true},
        {"left past the edge", {60, 20}, 0, false},
    };
    // The drag's origin moves on with each lane: from 100, the event at 134 shifts one lane and
    // the one at 168 another. A single event shifts one lane at most, and 33 px is still a tap,
    // which jumps on release.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play run(2);
        run.play.shift_lane(-1);
        run.play.touch_pressed(0, {100, 300});
        for (const float x : c.drag) run.play.touch_dragged(0, {x, 250});
        run.play.touch_released(0);
        EXPECT_EQ(run.play.target_lane(), c.lane);
        EXPECT_EQ(run.play.jump_velocity() > 0, c.jumped);
        // A swipe against the edge leaves the lane alone but still counts as a swipe, so releasing
        // it must not jump. Statuses count lanes from 1.
        if (!c.jumped && c.lane == 0) {
            EXPECT_EQ(run.seen.statuses.back(), "Lane 1");
        }
    }

    // Past the edge the status still names the edge lane.
    Play run(2);
    run.play.shift_lane(1);
    run.play.shift_lane(1);
    EXPECT_EQ(run.seen.statuses.back(), "Lane 3");
    EXPECT_EQ(run.play.target_lane(), 2);

    // A second finger is not tracked; a mouse drag needs the left button held.
    Play mouse(2);
    mouse.play.touch_pressed(0, {100, 300});
    // The first finger is still down, so the second one's 100 px drag must not move the hero.
    mouse.play.touch_pressed(1, {300, 300});
    mouse.play.touch_dragged(1, {200, 300});
    EXPECT_EQ(mouse.play.target_lane(), 1);
    mouse.play.touch_released(0);
    mouse.play.mouse_pressed({100, 300});
    mouse.play.mouse_moved({200, 300}, false);
    EXPECT_EQ(mouse.play.target_lane(), 1);
    mouse.play.mouse_moved({200, 300}, true);
    EXPECT_EQ(mouse.play.target_lane(), 2);
}

TEST(DungeonRunPlay, ATapInTheAirDoesNothing) {
    Play run(2);
    run.play.tap_jump();
    run.play.step(0.05);
    ASSERT_GT(run.play.jump_height(), 1);
    const double velocity = run.play.jump_velocity();
    run.play.tap_jump();
    EXPECT_EQ(run.play.jump_velocity(), velocity);
    // A jump lands after about 0.81 s.
    for (int i = 0; i < 64; ++i) run.play.step(STEP);
    EXPECT_EQ(run.play.jump_height(), 0);
    EXPECT_EQ(run.play.jump_velocity(), 0);
}

TEST(DungeonRunPlay, ThePreviewScrollsWithoutColliding) {
    // This play has no listener and is never started, so the preview has to work without either.
    DungeonRunPlay play;
    play.set_size(ARENA);
    play.show_preview();
    ASSERT_EQ(play.obstacles().size(), 7U);
    EXPECT_FALSE(play.running());
    for (int i = 0; i < 64 * 30; ++i) play.step(STEP);
    EXPECT_EQ(play.obstacles().size(), 7U);
    // The count stays at seven for 30 s of scrolling, so entries that leave the bottom must come
    // back at the top, within 70 px of the arena.
    for (const DR::Obstacle& entry : play.obstacles()) {
        EXPECT_GE(entry.y, -70);
        EXPECT_LE(entry.y, ARENA.y + 70);
    }
    EXPECT_EQ(play.phase(), DR::Phase::Preview);
}

}  // namespace
