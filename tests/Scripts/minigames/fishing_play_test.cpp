/*
 * Plays the fishing game through its touch calls and time steps, from the cast through the bite to
 * the fight on the reel. A test sets the size, starts a seeded play, sends `press`, `move` and
 * `release`, then steps until the phase changes; `cast_to_bite` covers that path for tests that
 * need a hooked fish. `Recorder` collects what the play reports through its callbacks. The spell
 * schedule and the line's meters are also tested directly, without a play around them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Scripts/minigames/fishing_play.h"

namespace {

using engine::Vector2;
using fishing_play::FishingPlay;

constexpr double DT = 1.0 / 60.0;
const Vector2 SIZE{390, 600};

// The callbacks hold `this`, so the recorder must stay in place for as long as the play can
// report.
struct Recorder {
    std::vector<std::pair<std::string, std::string>> statuses;
    std::vector<bool> finished;
    int meters = 0;

    void attach(FishingPlay& play) {
        play.on_status = [this](const std::string& text, const std::string& phase) {
            statuses.emplace_back(text, phase);
        };
        play.on_finished = [this](bool caught) { finished.push_back(caught); };
        play.on_meters = [this](double, double) { ++meters; };
    }
};

// A play of `seed` whose reports `seen` records.
void begin(FishingPlay& play, Recorder& seen, int64_t seed) {
    // Attaching comes before `start`, or the opening announcement would be lost.
    seen.attach(play);
    play.set_size(SIZE);
    play.start(seed, false);
}

// A pull from `start` back by `pull` px (downward, away from the water) and a flick from there by `flick` px,
// upward when `toward_water`.
void pull_and_flick(FishingPlay& play, Vector2 start, float pull, float flick, bool toward_water = true) {
    ASSERT_TRUE(play.press(0, start, true));
    const Vector2 peak = start + Vector2{0, pull};
    // The pull and the flick each pass through a halfway point, as a real finger would. From y
    // 420, a pull of 40 and a flick of 200 go down to 460 and back up to 260.
    play.move(0, start + Vector2{0, pull / 2});
    play.move(0, peak);
    const Vector2 end = peak + Vector2{0, toward_water ? -flick : flick};
    play.move(0, (peak + end) * 0.5F);
    // The release adds the last half of the flick, so its position has to count towards the throw.
    play.release(0, end);
}

TEST(FishingCast, PullBackAndFlickMustBothBeLongEnoughAndOpposite) {
    struct Case {
        const char* what;
        float pull;
        float flick;
        bool toward_water;
        bool casts;
    };
    const Case cases[] = {
        {"a full cast", 40, 200, true, true},
        {"a pull-back of 16 px", 16, 200, true, true},
        {"a pull-back of 15 px", 15, 200, true, false},
        {"a throw of 48 px", 40, 48, true, true},
        {"a throw of 47 px", 40, 47, true, false},
        {"a throw the same way as the pull-back", 40, 200, false, false},
    };
    for (const Case& c : cases) {
        FishingPlay play;
        Recorder seen;
        begin(play, seen, 11);
        pull_and_flick(play, {200, 420}, c.pull, c.flick, c.toward_water);
        EXPECT_EQ(play.phase(), c.casts ? "casting" : "ready") << c.what;
        // The finger is let go whether or not the cast succeeded, so a refused one can be tried
        // again at once.
        EXPECT_FALSE(play.tracking()) << c.what;
        if (!c.casts) {
            EXPECT_EQ(seen.statuses.back().first, "Pull back first. Flick the other way toward water.") << c.what;
        }
    }
}

TEST(FishingCast, EveryPlayAnnouncesItselfEvenAfterTheSameText) {
    FishingPlay play;
    Recorder seen;
    begin(play, seen, 3);
    play.start(3, false);
    // Equal text must not be suppressed: a host that waits for the announcement would otherwise
    // miss the second play.
    ASSERT_EQ(seen.statuses.size(), 2U);
    EXPECT_EQ(seen.statuses[0], seen.statuses[1]);
    EXPECT_EQ(seen.meters, 2);
}

TEST(FishingCast, AFlickOutsideTheWaterLandsOnePixelInside) {
    FishingPlay play;
    play.set_size(SIZE);
    play.start(11, false);
    // The release is at y 460 - 600 = -140, so only y is pulled back to the pond's upper edge; x
    // already lies within the water.
    pull_and_flick(play, {200, 420}, 40, 600);  // released far above the pond
    ASSERT_EQ(play.phase(), "casting");
    EXPECT_FLOAT_EQ(play.cast_point().y, play.water_rect().position.y + 1);
    EXPECT_FLOAT_EQ(play.cast_point().x, 200);
}

TEST(FishingCast, APressOnTheHostsButtonsNeverStartsAPull) {
    FishingPlay play;
    play.set_size(SIZE);
    play.start(11, false);
    // The last argument tells the play whether the point is free for it. When it is false the
    // press is refused and no finger is tracked.
    EXPECT_FALSE(play.press(0, {200, 580}, false));
    EXPECT_FALSE(play.tracking());
}

// Casts at the first shadow's lane and steps until the bite.
void cast_to_bite(FishingPlay& play) {
    const Vector2 fish = play.fish_position(0);
    const Vector2 start{fish.x, 420};
    ASSERT_TRUE(play.press(0, start, true));
    play.move(0, start + Vector2{0, 40});
    // Releasing at the shadow's own position makes it the nearest one, and pressing in the same
    // column keeps the throw straight up.
    play.release(0, {fish.x, fish.y});
    ASSERT_EQ(play.phase(), "casting");
    for (int i = 0; i < 60 * 20 && play.phase() != "biting"; ++i) play.step(DT);
    ASSERT_EQ(play.phase(), "biting");
}

TEST(FishingBite, TheNearestShadowBitesNoSoonerThanTheDelayWithASeededWindow) {
    double window = 0;
    // The second round repeats the first with the same seed and input, so its hook window must be
    // equal to the stored one.
    for (int round = 0; round < 2; ++round) {
        FishingPlay play;
        play.set_size(SIZE);
        play.start(2024, false);
        const Vector2 fish = play.fish_position(0);
        ASSERT_TRUE(play.press(0, {fish.x, 420}, true));
        play.move(0, {fish.x, 460});
        play.release(0, fish);
        EXPECT_EQ(play.attracted(), 0);
        double waited = 0;
        for (int i = 0; i < 60 * 20 && play.phase() != "biting"; ++i) {
            play.step(DT);
            // Only steps that end in the waiting phase are counted, which leaves out the flight of
            // the cast.
            if (play.phase() == "waiting") waited += DT;
        }
        ASSERT_EQ(play.phase(), "biting");
        // The small tolerance covers the rounding from adding up many steps of 1/60 s.
        EXPECT_GE(waited, fishing_play::BITE_DELAY - 1e-9);
        EXPECT_GE(play.hook_window(), 1.0);
        EXPECT_LE(play.hook_window(), 2.0);
        if (round == 1) {
            EXPECT_DOUBLE_EQ(play.hook_window(), window) << "the same seed, the same window";
        }
        window = play.hook_window();
    }
}

TEST(FishingBite, AHookNotTappedInTimeEndsThePlayEscaped) {
    FishingPlay play;
    Recorder seen;
    begin(play, seen, 7);
    cast_to_bite(play);
    // Three seconds outlast the longest hook window of 2 s, so the fish must be gone by then.
    for (int i = 0; i < 60 * 3 && !play.ended(); ++i) play.step(DT);
    EXPECT_EQ(play.phase(), "escaped");
    EXPECT_EQ(seen.finished, std::vector<bool>{false});
    EXPECT_EQ(seen.statuses.back().first, "Missed the hook! The fish escaped.");
    EXPECT_FALSE(play.hook_fish());
}

TEST(FishingSchedule, SpellsCoverTheFightWithoutGapsAndAlternate) {
    for (int64_t seed = 0; seed < 300; ++seed) {
        // The factor spreads the seeds out and the offset makes the first one negative, -40, so
        // negative seeds are covered too.
        const std::vector<fishing_play::ReelSpell> spells = fishing_play::reel_schedule_for_seed(seed * 7919 - 40);
        ASSERT_FALSE(spells.empty());
        EXPECT_EQ(spells.front().start, 0.0);
        EXPECT_EQ(spells.back().end, fishing_play::REEL_SECONDS);
        for (size_t i = 0; i < spells.size(); ++i) {
            const fishing_play::ReelSpell& spell = spells[i];
            EXPECT_GT(spell.end, spell.start);
            // The last spell is left out of the length limits, because it has to end exactly with
            // the fight and may be cut short.
            if (i + 1 < spells.size()) {
                EXPECT_EQ(spell.end, spells[i + 1].start) << seed;
                EXPECT_NE(spell.pull, spells[i + 1].pull) << seed;
                // The rows are indexed by the spell's pull and give the shortest and longest
                // length in seconds.
                const double limits[3][2] = {{1.2, 2.8}, {1.0, 2.2}, {0.9, 2.0}};
                EXPECT_GE(spell.end - spell.start, limits[spell.pull][0]);
                EXPECT_LE(spell.end - spell.start, limits[spell.pull][1]);
            }
        }
        EXPECT_EQ(spells, fishing_play::reel_schedule_for_seed(seed * 7919 - 40));
    }
    const std::vector<fishing_play::ReelSpell> two = {{0, 2, 1}, {2, 30, 2}};
    // A shared boundary belongs to the later spell, so time 2 gives pull 2. Past the end the last
    // spell holds, and an empty schedule gives 0.
    EXPECT_EQ(fishing_play::reel_pull_at(0, two), 1);
    EXPECT_EQ(fishing_play::reel_pull_at(2, two), 2);
    EXPECT_EQ(fishing_play::reel_pull_at(31, two), 2);
    EXPECT_EQ(fishing_play::reel_pull_at(5, {}), 0);
}

TEST(FishingReel, SteadySpellsMoveTheMetersAtTheirRates) {
    struct Case {
        int pull;
        bool reeling;
        double progress_per_second;
        double tension_per_second;
    };
    const Case cases[] = {
        {0, true, 0.231, -0.11225},  {1, true, 0.03945, 0.11025},   {2, true, -0.0213, 0.1514},
        {0, false, 0.0, -0.17},      {1, false, -0.012, -0.08},    {2, false, -0.024, -0.08},
    };
    for (const Case& c : cases) {
        // The third value starts at the spell's own pull, so the line is already settled and the
        // rates hold from the first step.
        fishing_play::ReelLine line{0.5, 0.5, static_cast<double>(c.pull)};
        double counted = 0;
        // Sixty steps make one second, so the change in each meter can be read directly as its
        // rate per second.
        for (int i = 0; i < 60; ++i) {
            // Far more input than any cap allows, as a frantic player gives.
            counted += fishing_play::reel_step(line, c.pull, c.reeling ? fishing_play::MAX_PENDING_TURNS : 0, DT);
        }
        EXPECT_NEAR(line.progress - 0.5, c.progress_per_second, 1e-3) << c.pull << c.reeling;
        EXPECT_NEAR(line.tension - 0.5, c.tension_per_second, 1e-3) << c.pull << c.reeling;
        if (c.reeling) {
            // `reel_step` returns the turning it accepted. However much is offered, a second's
            // total must equal the speed limit for that pull.
            EXPECT_NEAR(counted, fishing_play::REEL_SPEEDS[static_cast<size_t>(c.pull)], 1e-9);
        }
    }
}

TEST(FishingReel, TensionStaysAboveItsFloorAndATopTensionEndsThePlay) {
    fishing_play::ReelLine slack{0.09, 0.0, 0.0};
    // An idle line loses 0.17 a second, so two seconds would take it far below zero if the floor
    // did not hold.
    for (int i = 0; i < 120; ++i) fishing_play::reel_step(slack, 0, 0, DT);
    EXPECT_DOUBLE_EQ(slack.tension, 0.08);

    FishingPlay play;
    Recorder seen;
    begin(play, seen, 7);
    cast_to_bite(play);
    ASSERT_TRUE(play.hook_fish());
    // Circle the reel hard all fight long: the pulling spells drive the tension to the top.
    const Vector2 c = play.reel_center();
    const double r = play.reel_radius();
    double angle = 0;
    ASSERT_TRUE(play.press(1, c + Vector2{static_cast<float>(r), 0}, true));
    for (int i = 0; i < 60 * 31 && !play.ended(); ++i) {
        for (int k = 0; k < 4; ++k) {
            // Each move turns 0.5 rad, well under the jump limit of 0.65 π or about 2.04 rad, so
            // it counts. Four moves a frame offer 2 rad, far more than a steady hand gives.
            angle += 0.5;
            play.move(1, c + Vector2{static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle))});
        }
        play.step(DT);
    }
    ASSERT_TRUE(play.ended());
    ASSERT_EQ(seen.finished.size(), 1U);
    // Either ending is accepted, but it must have its reason: a loss needs full tension or no time
    // left, a catch needs full progress.
    if (!seen.finished.front()) {
        EXPECT_TRUE(play.tension() >= 1.0 || play.reel_remaining() == 0.0);
    } else {
        EXPECT_GE(play.progress(), 1.0);
    }
}

TEST(FishingReel, AJumpAcrossTheReelOrTheCentreCountsNothing) {
    FishingPlay play;
    play.set_size(SIZE);
    play.start(7, false);
    cast_to_bite(play);
    ASSERT_TRUE(play.hook_fish());
    const Vector2 c = play.reel_center();
    const auto r = static_cast<float>(play.reel_radius());
    ASSERT_TRUE(play.press(1, c + Vector2{r, 0}, true));
    // This move turns almost a full π, which would be ambiguous in direction, so it must be
    // dropped and not counted as half a turn.
    play.move(1, c + Vector2{-r, 0.1F});  // more than 0.65 π at once
    play.move(1, c + Vector2{0.1F * r, 0});  // inside the hub
    const double progress = play.progress();
    play.step(DT);
    EXPECT_LE(play.progress(), progress) << "nothing counted, so the meter cannot rise";
    EXPECT_FALSE(play.press(2, c, true)) << "the hub of the reel is not its ring";
}

TEST(FishingReel, ReducedMotionKeepsTheFightTheSame) {
    auto fight = [](bool reduced) {
        FishingPlay play;
        play.set_size(SIZE);
        play.start(99, reduced);
        cast_to_bite(play);
        play.hook_fish();
        const Vector2 c = play.reel_center();
        const double r = play.reel_radius();
        double angle = 0;
        play.press(1, c + Vector2{static_cast<float>(r), 0}, true);
        for (int i = 0; i < 60 * 31 && !play.ended(); ++i) {
            // The reel turns for 90 frames, or 1.5 s, and then rests as long, so both the reeling
            // and the idle rates take part in the comparison.
            if ((i / 90) % 2 == 0) {
                angle -= 0.09;
                play.move(1, c + Vector2{static_cast<float>(r * std::cos(angle)),
                                         static_cast<float>(r * std::sin(angle))});
            }
            play.step(DT);
        }
        return std::vector<double>{play.tension(), play.progress(), play.elapsed(),
                                   play.phase() == "caught" ? 1.0 : 0.0};
    };
    // The results are compared exactly, so reduced motion must not change even the order of the
    // arithmetic in the fight.
    EXPECT_EQ(fight(false), fight(true));
}

}  // namespace
