// The stage clear: the exit it opens (bonus seconds, marker, announcement), floor equipment holding it back, the
// fixed map's win at once, the exit walk and its cinematic, the goal line once per area, and the way out during the
// walk.

#include <gtest/gtest.h>

#include <algorithm>

#include "Scripts/field/game_over_menu.h"
#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/field/world_pickup.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/run/run_announcer.h"
#include "engine/core/clock.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "run_fixture.h"

namespace {

using engine::Vector2;
using run_testing::RunTest;

// A castle-grounds record with its gate at island pixel (640, 416): the arrival strip lies at world y −377.5 to −482.5.
maps::StageMapRecord grounds_record() {
    maps::StageMapRecord record;
    record.gate_base = Vector2(640, 416);
    return record;
}

class StageClearTest : public RunTest {
protected:
    void SetUp() override {
        put_current_save(run_testing::kFixedMapStage);
        start_playing();
    }
    // Swaps the fixed map's props for a gated stage.
    maps::StageMapProps& gated_stage() {
        // The record is given to both the props and the world so that the two agree on the gate.
        // The scene owns the props; the hero and the caller get plain pointers, good for as long
        // as the node stays in the scene. The frame at the end lets the node settle before a test
        // steps the run.
        auto props = std::make_unique<maps::StageMapProps>();
        props->player = hero;
        props->generated_layout = grounds_record();
        maps::StageMapProps* raw = scene->add_child(std::move(props));
        hero->_map_props = raw;
        hero->world()._generated_stage_map = grounds_record();
        tree.iterate(0.0);
        return *raw;
    }
    // Counts exact matches of the whole text, so a notice said twice, or worded otherwise, fails a
    // check for 1.
    size_t said(std::string_view text) const {
        return static_cast<size_t>(std::count(hero->announcements.begin(), hero->announcements.end(), text));
    }
};

TEST_F(StageClearTest, TheFixedMapIsWonAsSoonAsTheTargetsAreMet) {
    hero->targets_met = true;
    step();
    tree.iterate(0.0);
    ASSERT_EQ(hero->finishes, std::vector<std::string>{"YOU WON"});
    EXPECT_FALSE(hero->_castle_unlocked);
    EXPECT_EQ(hero->run_exit().waypoint(), nullptr);
    const double left = hero->clock()._time_remaining;
    step();
    EXPECT_EQ(hero->clock()._time_remaining, left) << "the clock stops with the targets met";
}

TEST_F(StageClearTest, FloorEquipmentHoldsTheExitShutUntilPickedUp) {
    maps::StageMapProps& props = gated_stage();
    // 1500 units away, so that the hero does not collect it by standing still and the exit stays
    // shut through both steps.
    auto* item = dynamic_cast<WorldPickup*>(hero->_spawn_pickup(
        "equipment", hero->get_global_position() + Vector2(1500, 0), {{"id", "storm_blade"}, {"tier", 1}}));
    ASSERT_NE(item, nullptr);
    hero->targets_met = true;
    step();
    step();
    EXPECT_EQ(said("Floor cleared!\nCollect your equipment to finish"), 1U);
    EXPECT_FALSE(props.castle_open());
    EXPECT_TRUE(hero->finishes.empty());
    item->collected = true;
    step();
    EXPECT_TRUE(props.castle_open());
    EXPECT_TRUE(hero->finishes.empty()) << "a gated stage waits for the hero to walk out";
}

TEST_F(StageClearTest, OpeningTheExitAddsFiveSecondsOnce) {
    maps::StageMapProps& props = gated_stage();
    hero->clock()._time_remaining = 3.0;
    hero->targets_met = true;
    // A step of no time keeps the sums exact: 3 + 5 = 8, with nothing taken off by the clock.
    step(0.0);
    EXPECT_TRUE(props.castle_open());
    EXPECT_TRUE(hero->_castle_unlocked);
    EXPECT_DOUBLE_EQ(hero->clock()._time_remaining, 8.0);
    EXPECT_DOUBLE_EQ(hero->clock()._extra_time_added, 5.0);
    EXPECT_EQ(said("CASTLE GATE OPEN!\nFOLLOW THE MARKER!"), 1U);
    EXPECT_NE(hero->run_exit().waypoint(), nullptr);
    EXPECT_NE(hero->run_exit().hero_arrow(), nullptr);
    // Asks for the opening again, directly. A gate that is already open must add neither another 5
    // seconds nor a second announcement; otherwise the clock would read 13.
    hero->run_exit()._open_castle_gate();
    step(0.0);
    EXPECT_DOUBLE_EQ(hero->clock()._time_remaining, 8.0);
    EXPECT_EQ(said("CASTLE GATE OPEN!\nFOLLOW THE MARKER!"), 1U);
}

TEST_F(StageClearTest, TheClockStillRunsOutBeforeTheHeroReachesTheExit) {
    gated_stage();
    hero->clock()._time_remaining = 3.0;
    hero->targets_met = true;
    step(0.0);
    // The opening leaves 3 + 5 = 8 seconds, so ten steps of one second run past the end while the
    // hero stays short of the gate.
    for (int i = 0; i < 10; ++i) step(1.0);
    ASSERT_NE(hero->hud().run_modal(), nullptr) << "the clock's end offers extra time first";
    auto* end_run = dynamic_cast<engine::BaseButton*>(hero->hud().run_modal()->find_child("EndRun"));
    ASSERT_NE(end_run, nullptr);
    end_run->pressed.emit();
    ASSERT_FALSE(hero->finishes.empty());
    EXPECT_EQ(hero->finishes.front(), "TIME UP");
}

TEST_F(StageClearTest, WalkingIntoTheOpenGateWinsAfterTheCinematicAndItsExitLine) {
    // The line's reading time is counted on the monotonic clock: held still, the cinematic waits all of it.
    const engine::ScopedMonotonicClock still(0);
    gated_stage();
    hero->targets_met = true;
    step();
    // y = -400 lies inside the arrival strip from -377.5 to -482.5, so the next step counts as the
    // hero's arrival.
    hero->set_global_position({0, -400});
    step();
    EXPECT_TRUE(hero->_castle_reached);
    EXPECT_TRUE(hero->_castle_entering);
    EXPECT_TRUE(tree.is_paused());
    const std::string line = GameOverMenu::castle_victory_joke(1, 3);
    const auto* panel = dynamic_cast<engine::Control*>(hero->announcer().notices()->find_child("CastleVictoryJoke"));
    ASSERT_NE(panel, nullptr);
    const auto* text = dynamic_cast<engine::Label*>(panel->find_child("JokeText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_text(), line);
    // 0.2 seconds of entrance plus the hold for the line's length; a line of 40 characters would
    // need 0.2 + 2.0 = 2.2.
    const double reading = 0.2 + RunAnnouncer::joke_hold_seconds(line.size());
    int frames = 0;
    // The tree is paused, yet these frames must carry the cinematic on. The limit of 600 frames,
    // 10 seconds, ends the loop if no win comes.
    for (; frames < 600 && hero->finishes.empty(); ++frames) {
        tree.iterate(1.0 / 60.0);
        if (frames == 20) {
            EXPECT_TRUE(hero->announcer().notices()->has_notice()) << "the line counts as a notice";
        }
    }
    EXPECT_EQ(hero->finishes, std::vector<std::string>{"YOU WON"});
    EXPECT_GE(frames / 60.0, reading) << "the win waits until the exit line was read";
    EXPECT_NEAR(hero->get_global_position().y, -947.5F, 40.0F) << "walked to the castle door";
}

TEST_F(StageClearTest, TheExitLineHoldsByItsLength) {
    struct Case {
        size_t characters;
        double hold;
    };
    // The hold grows with the length but not in proportion: 40 characters get 2.0 seconds, not
    // twice the 1.8 of 20.
    for (const Case& c : {Case{20, 1.8}, Case{40, 2.0}, Case{100, 2.8}}) {
        EXPECT_DOUBLE_EQ(RunAnnouncer::joke_hold_seconds(c.characters), c.hold) << c.characters << " characters";
    }
    EXPECT_DOUBLE_EQ(hero->announcer()._announce_castle_joke(std::string(40, 'a')), 2.2) << "entrance included";
    hero->announcer().notices()->clear_notices();
    tree.iterate(0.0);
    EXPECT_EQ(hero->announcer().notices()->find_child("CastleVictoryJoke"), nullptr) << "cleared with the notices";
}

TEST_F(StageClearTest, EachExitSaysTheLineOfItsMap) {
    using maps::StageMapKind;
    // On the grounds and in the castle the line is the joke for the two numbers passed; the other
    // kinds each have a line of their own.
    EXPECT_EQ(RunExit::_exit_line(StageMapKind::Grounds, 3, 2), GameOverMenu::castle_victory_joke(3, 2));
    EXPECT_EQ(RunExit::_exit_line(StageMapKind::Castle, 3, 5), GameOverMenu::castle_victory_joke(3, 5));
    EXPECT_EQ(RunExit::_exit_line(StageMapKind::Cavern, 3, 2), "The rocks moved. The water didn't. I'll take the hint.");
    EXPECT_EQ(RunExit::_exit_line(StageMapKind::Desert, 1, 1), "A ship. A dry seat. Why is nobody else getting aboard?");
    EXPECT_EQ(RunExit::_exit_line(StageMapKind::Snow, 1, 1),
              "No wind inside that light. No footprints coming back. I wish I hadn't noticed.");
}

TEST_F(StageClearTest, LeavingDuringTheExitWalkKeepsTheWin) {
    gated_stage();
    hero->targets_met = true;
    step();
    hero->set_global_position({0, -400});
    step();
    ASSERT_TRUE(hero->_castle_reached);
    // The win is settled once the hero reaches the gate. Leaving cuts the walk short and must
    // record the win at once, with no frame in between, rather than count the run as given up.
    hero->leave()._request_leave_run();
    EXPECT_EQ(hero->finishes, std::vector<std::string>{"YOU WON"});
}

// The approach fits 320 units a second within bounds: 640 / 320 = 2.0 and 320 / 320 = 1.0, while
// 100 would take 0.31 and is raised to 0.6, and 1000 would take 3.125 and is cut to 2.0. Centring
// stays at 0.18 except on the shortest way, where it drops to 0.15.
TEST_F(StageClearTest, ThroneWalkTimes) {
    const struct {
        float distance;
        double centring, approach;
    } cases[] = {{640, 0.18, 2.0}, {100, 0.15, 0.6}, {1000, 0.18, 2.0}, {320, 0.18, 1.0}};
    for (const auto& c : cases) {
        const auto [centring, approach] = RunExit::_throne_walk_times(c.distance);
        EXPECT_NEAR(centring, c.centring, 1e-9) << c.distance;
        EXPECT_NEAR(approach, c.approach, 1e-9) << c.distance;
    }
}

TEST_F(StageClearTest, TheGoalLineShowsOncePerAreaAndSurvivalWritesNothing) {
    gated_stage();
    hero->run_exit()._announce_castle_goal();
    EXPECT_EQ(said("Clear targets, then enter the castle."), 1U);
    // The save remembers the areas whose goal has been told. The one entry makes the second call
    // stay silent; survival announces a text of its own and leaves the list as it was.
    const engine::Variant goals = stored().get_value("tutorial", "zone_goals", engine::Array{});
    ASSERT_TRUE(goals.is_array());
    EXPECT_EQ(goals.as_array().size(), 1U);
    hero->run_exit()._announce_castle_goal();
    EXPECT_EQ(said("Clear targets, then enter the castle."), 1U);
    hero->_endless = true;
    hero->run_exit()._announce_castle_goal();
    EXPECT_EQ(said("SURVIVAL: Last five minutes.\nNo exit needed."), 1U);
    EXPECT_EQ(stored().get_value("tutorial", "zone_goals", engine::Array{}).as_array().size(), 1U);
}

}  // namespace
