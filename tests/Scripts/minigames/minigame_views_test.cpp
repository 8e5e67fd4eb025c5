/*
 * Drives the slot machine, mining reels and darts wheel through simulated time and compares what
 * they would show with the results held by minigame_progress. No test draws or waits: time passes
 * only through advance(), so a round is started or prepared first, then advanced, then read. Slot
 * stops are checked against SLOT_STRIP, mining symbols against mining_result() and the number of
 * dart sectors against dart_weights(). Reduced motion is tried on the slots and the wheel, where
 * it may change the animation but not the outcome.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/minigames/darts_wheel.h"
#include "Scripts/minigames/mining_reels.h"
#include "Scripts/minigames/slot_machine.h"
#include "Scripts/progress/minigame_prizes.h"
#include "engine/core/log.h"
#include "host_fixture.h"

namespace {

using engine::Array;
using engine::Dictionary;

MinigameRound slots_round(Array stops, bool with_hero = true) {
    Dictionary ticket{{"seed", 11}, {"rules_version", 3}, {"slot_stops", std::move(stops)}};
    if (with_hero) ticket.set("hero_id", "tuck");
    return {11, 3, ticket};
}

// Stops saved in the ticket count as reels already stopped, so caption and speed of the third reel
// are known before the first press. Two 5s give the chase speed, while 2 and 5 leave it at 14.
TEST(SlotMachineView, ReelsStopLeftToRightOnTheStripAndChaseTheHero) {
    struct Row {
        Array saved;
        const char* third_caption;
        double third_speed;
    };
    const Row rows[] = {
        {{}, "FASTEST", 14.0},
        {{2, 5}, "FASTEST", 14.0},
        {{5, 5}, "TURBO", SlotMachine::HERO_CHASE_SPEED},
    };
    for (const Row& row : rows) {
        SlotMachine machine;
        machine.start(slots_round(row.saved));
        EXPECT_EQ(machine.stops().size(), row.saved.size());
        EXPECT_FALSE(machine.spinning()) << "nothing spins before the first press";
        EXPECT_EQ(machine.caption(2), row.third_caption);
        EXPECT_EQ(machine.speed(2), row.third_speed);
        machine.spin();
        const double before = machine.phase(2);
        machine.advance(0.1);
        // Phase wraps at 16 cells, so the difference can be negative: going from 15.5 to 0.9 gives
        // -14.6, and adding 16 restores the 1.4 cells covered in 0.1 s at speed 14.
        EXPECT_NEAR(std::fmod(machine.phase(2) - before + 16.0, 16.0), row.third_speed * 0.1, 1e-9);
        while (machine.stops().size() < SlotMachine::REELS) {
            // The number of stops made is also the index of the next reel to stop, which is why
            // saved reels are skipped here. The phase has to be read before stop_next() ends the
            // spin.
            const size_t reel = machine.stops().size();
            // The modulo comes after the rounding because a phase of 15.6 rounds to 16, which is
            // cell 0 again.
            const auto cell = static_cast<size_t>(std::lround(machine.phase(reel))) % 16;
            EXPECT_EQ(machine.stop_next(), minigame_progress::SLOT_STRIP[cell]) << "the cell on the centre line";
        }
        EXPECT_FALSE(machine.settled()) << "the last reel still bounces";
        machine.advance(SlotMachine::BOUNCE_SECONDS);
        EXPECT_TRUE(machine.settled());
        engine::LogCapture log;
        EXPECT_EQ(machine.stop_next(), -1);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Slots stop requested outside a spinning round."));
    }
}

TEST(SlotMachineView, AStopBouncesUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        SlotMachine machine;
        machine.set_reduced_motion(reduced);
        machine.start(slots_round({}));
        machine.spin();
        machine.advance(0.37);
        machine.stop_next();
        machine.advance(0.1);
        // Shortly after the stop the reel is off its resting place only with full motion; once the
        // bounce time has passed, both modes must rest at exactly 0.
        EXPECT_EQ(machine.shift(0) != 0.0, !reduced);
        machine.advance(SlotMachine::BOUNCE_SECONDS);
        EXPECT_EQ(machine.shift(0), 0.0);
    }
}

TEST(MiningReelsView, ShowTheSeededSymbolsCycleAndStopLeftToRight) {
    MiningReels reels;
    EXPECT_EQ(reels.shown(1, false, false), 1) << "the reel's own index before any result";
    reels.prepare(5, 2);
    const minigame_progress::MiningResult result = minigame_progress::mining_result(5, 2);
    for (size_t reel = 0; reel < 3; ++reel) EXPECT_EQ(reels.shown(reel, false, false), result.symbols[reel]);
    EXPECT_FALSE(reels.advance(0.5, false));
    // Half a second at 14 symbols a second is 7 steps, and 7 % 5 shows symbol 2 on reel 0.
    EXPECT_EQ(reels.shown(0, true, false), (7 + 0) % 5) << "14 symbols a second";
    EXPECT_FALSE(reels.advance(0.6, false));
    EXPECT_EQ(reels.shown(0, true, false), result.symbols[0]) << "the first reel stopped at 1.0 s";
    EXPECT_NE(reels.shown(2, true, false), -1);
    // The calls add up to 0.5 + 0.6 + 0.9 = 2.0 s, when the last reel stops and advance() first
    // returns true. With true as its second argument, 0.25 s is enough.
    EXPECT_TRUE(reels.advance(0.9, false));
    for (size_t reel = 0; reel < 3; ++reel) EXPECT_EQ(reels.shown(reel, true, false), result.symbols[reel]);
    MiningReels quick;
    quick.prepare(5, 2);
    EXPECT_TRUE(quick.advance(0.25, true));
}

TEST(DartsWheelView, SectorsShowTheirVersionsCaptionsAndChances) {
    struct Row {
        int64_t version;
        Array pool;
        std::vector<std::string> captions;
        std::vector<std::string> chances;
    };
    const Row rows[] = {
        {1, {}, {"10 crystals", "2 cubes", "1 floor wipe", "Rare equipment", "Gold border"}, {"98%", "0.9%", "0.6%", "0.4%", "0.1%"}},
        {2, {}, {}, {"48.55%", "", "", "", "", "48.55%"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        const std::vector<DartSector> sectors = darts_wheel::sectors({row.version, row.pool, "otto", 3});
        const std::vector<int64_t> weights = minigame_progress::dart_weights(row.version);
        ASSERT_EQ(sectors.size(), weights.size());
        for (size_t i = 0; i < row.captions.size(); ++i) EXPECT_EQ(sectors[i].caption, row.captions[i]);
        for (size_t i = 0; i < row.chances.size(); ++i) {
            // An empty string marks a sector whose chance this row does not check.
            if (!row.chances[i].empty()) {
                EXPECT_EQ(sectors[i].chance, row.chances[i]);
            }
        }
        if (row.version == 2) {
            EXPECT_EQ(sectors[4].caption, "Otto") << "the weekly hero's name";
            EXPECT_EQ(sectors[1].chance, "0.9%");
        }
    }
    const Array daily{"exp", "crystals", "cubes", "wipe", "wayfarer_keys", "forge_stones"};
    const std::vector<DartSector> without_hero = darts_wheel::sectors({10, daily, "otto", 3});
    for (const DartSector& sector : without_hero) EXPECT_NE(sector.caption, "Otto");
    EXPECT_TRUE(without_hero[4].key);
    // Weights are hundredths of a percent: 4855 reads 48.55, and 1200 drops its zero decimals to
    // read 12. The percent sign is not part of this text.
    EXPECT_EQ(darts_wheel::chance_text(4855), "48.55");
    EXPECT_EQ(darts_wheel::chance_text(1200), "12");
}

TEST(DartsWheelView, EveryThrowEndsWithTheWonSectorUnderThePointer) {
    constexpr double TAU = 2.0 * 3.14159265358979323846;
    for (const double start : {0.0, 1.3, 4.9}) {
        for (const int64_t won : {0, 3, 5}) {
            for (const bool reduced : {false, true}) {
                DartsWheel wheel;
                wheel.angle = start;
                wheel.throw_dart(won, 6, reduced);
                double t = 0;
                bool landed = false;
                // The 5 s limit turns a throw that never lands into a failed assertion instead of
                // an endless loop.
                while (!landed && t < 5.0) {
                    landed = wheel.advance(1.0 / 60.0, reduced);
                    t += 1.0 / 60.0;
                }
                ASSERT_TRUE(landed);
                // Landing is noticed at a frame boundary, so up to one frame is allowed: 2.44 s is
                // 146.4 frames and shows at frame 147, or 2.45 s.
                EXPECT_NEAR(t, reduced ? 0.25 : 2.44, 1.0 / 60.0 + 1e-9);
                // Sector i sits i sixths of a turn round the wheel, so the angle plus that offset
                // must be a whole number of turns. fmod keeps the sign of its input, hence the
                // added TAU and second fmod; rounding may leave the rest just below TAU, which the
                // next line accepts too.
                const double rest = std::fmod(std::fmod(wheel.angle + won * TAU / 6.0, TAU) + TAU, TAU);
                EXPECT_TRUE(rest < 1e-6 || TAU - rest < 1e-6) << start << " " << won;
            }
        }
    }
}

}  // namespace
