/*
 * Drives a hero through the start of an attempt and the play that follows, and checks what it took
 * from the save and how keys, stick, ice, clock and world wrap act on it. The tests share one
 * pattern: put a save, open the attempt, set fields on the hero or its parts, advance the tree,
 * then compare. The save has to come first, because stage, mode and goals are read from it as the
 * attempt opens. The weapon draw and the tier roll are static functions and are tested without a
 * scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "Scripts/field/stage_transition.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/zone_catalog.h"
#include "engine/core/rng.h"
#include "engine/render/image.h"
#include "run_fixture.h"

namespace {

using engine::Vector2;
using run_testing::RunTest;

// Expected distances and speed changes are multiples of this step, so the movement tests hold only
// while step() advances exactly one of them.
constexpr double kStep = engine::SceneTree::kPhysicsStep;

// The hard case keeps a normal position of 3-2 beside a hard position of 2-4 and expects 2-4. An
// attempt that took the wrong section, or mixed chapter and stage from both, would fail here.
TEST_F(RunTest, AnAttemptReadsStageModeGoalsAndMultipliersFromTheSave) {
    struct Case {
        const char* save;
        int64_t chapter, stage;
        bool hard;
    } const cases[] = {
        {"chapter=1\nstage=2\nhighest_cleared=1\n", 1, 2, false},
        {"chapter=3\nstage=2\nhighest_cleared=12\nmode=\"hard\"\n\n[hard_progress]\nchapter=2\nstage=4\n", 2, 4, true},
    };
    for (const Case& c : cases) {
        put_current_save(c.save);
        const run_testing::RecordingHero& run = start_attempt();
        SCOPED_TRACE(c.save);
        EXPECT_EQ(run._chapter, c.chapter);
        EXPECT_EQ(run._stage, c.stage);
        EXPECT_EQ(run._hard_mode, c.hard);
        EXPECT_FALSE(run._training);
        EXPECT_FALSE(run._endless);
        EXPECT_EQ(run.clock()._kill_goal, meta_progress::kill_goal(c.stage));
        EXPECT_EQ(run.clock()._boss_goal, meta_progress::boss_goal(c.stage));
        EXPECT_DOUBLE_EQ(run.clock()._time_remaining, 120.0);
        EXPECT_DOUBLE_EQ(run._hp_multiplier, meta_progress::hp_multiplier(c.chapter, c.stage, c.hard));
        EXPECT_DOUBLE_EQ(run._damage_multiplier, meta_progress::damage_multiplier(c.chapter, c.stage, c.hard));
        EXPECT_TRUE(run.start()._stage_start_pending);
        EXPECT_TRUE(tree.is_paused()) << "the start gate pauses the tree";
        // A hard run keeps the normal run's seed key, so both replay the same map.
        EXPECT_EQ(run.world().seed_key(), "stage-" + std::to_string(c.chapter) + "-" + std::to_string(c.stage));
        // The stage number stands in for the zone: of the two cases only 1-2 has stage 2. A new
        // case such as 2-2 would need this condition rewritten in terms of the chapter.
        EXPECT_EQ(run._uses_map_navigation, c.stage == 2) << "zone 1 walks grid paths, also on its fixed map";
        // Compared with the map the world really holds instead of a fixed answer, so the check
        // passes whether or not a map could be built for the case, as long as the two agree.
        EXPECT_EQ(run._bounded_world, run.world()._generated_stage_map.has_value()) << "only a built map is bounded";
        EXPECT_GE(run.health, 100.0);
        EXPECT_DOUBLE_EQ(run.health, run.max_health);
    }
}

// The announcement is counted, not just searched for, so a fallback that reports itself twice
// fails as well as one that stays silent.
TEST_F(RunTest, AnEmptyMapRecordFallsBackToTheFixedMapAndSaysSoOnce) {
    put_current_save(run_testing::kFixedMapStage);
    const run_testing::RecordingHero& run = start_attempt();
    EXPECT_EQ(std::count(run.announcements.begin(), run.announcements.end(),
                         "Map generation failed\nUsing the standard map"),
              1);
    EXPECT_NE(scene->find_child("Tile38GrassField", false), nullptr);
    EXPECT_EQ(run._world_origin, run.get_position()) << "without a spawn the hero stays at the map's centre";
}

// The seed is looked up by key before and after a second attempt and must not change. Moving to
// another stage changes the key, and asking for the first key again must then give a fresh seed.
TEST_F(RunTest, ARetryReplaysTheSeedAndAnotherStageDrawsANewOne) {
    put_current_save(run_testing::kFixedMapStage);
    const std::string key = start_attempt().world().seed_key();
    const int64_t seed = procedural_island_generator::seed_for_run(key);
    start_attempt();
    EXPECT_EQ(hero->world().seed_key(), key);
    EXPECT_EQ(procedural_island_generator::seed_for_run(key), seed);
    put_save(save_testing::SaveBuilder().frontier(1, 4).set(save_keys::HIGHEST_CLEARED, 3));
    EXPECT_EQ(start_attempt().world().seed_key(), "stage-1-4");
    // Asked for explicitly so that the new key is certainly the latest one looked up, whether or
    // not opening the attempt already did so. The check below depends on that order.
    procedural_island_generator::seed_for_run("stage-1-4");
    EXPECT_NE(procedural_island_generator::seed_for_run(key), seed) << "the old key's seed is forgotten";
}

// The seed is copied out before the sequence is restarted. The test then repeats the draws and
// looks for two neighbours that form that seed, so it needn't know how many draws came before it.
TEST_F(RunTest, TheAttemptsOwnSeedComesFromTheTestsFixedSequenceNotTheClock) {
    put_current_save(run_testing::kFixedMapStage);
    const int64_t seed = start_attempt()._rng.get_seed();
    // The fixture's sequence from its start, 32 bits a draw; a seed of 64 bits is two draws in a row.
    engine::replay_entropy(run_testing::kEntropySeed);
    // Sixty-four draws give 63 overlapping pairs: 0 with 1, 1 with 2, and so on. Overlapping
    // matters because the seed may begin at an odd draw. If the attempt ever draws its seed later
    // than this window, the test fails though the seed is still repeatable.
    std::vector<uint64_t> draws;
    for (int i = 0; i < 64; ++i) draws.push_back(engine::random_seed32());
    bool found = false;
    for (size_t i = 0; i + 1 < draws.size(); ++i) {
        // The shift binds tighter than the bitwise or, so the first draw fills the upper 32 bits
        // and the second the lower 32. The draws are kept as 64-bit values, since shifting a
        // 32-bit one by 32 would be undefined.
        found = found || static_cast<int64_t>(draws[i] << 32 | draws[i + 1]) == seed;
    }
    EXPECT_TRUE(found) << seed;
}

// The key goes down before play begins and must have no effect until it is let go. Only the second
// press counts, which is why the release gets a step of its own before W and D go down together.
TEST_F(RunTest, KeysMoveAtMoveSpeedAlongTheUnitDiagonalAfterTheyWereReleasedOnce) {
    put_current_save(run_testing::kFixedMapStage);
    key(engine::Key::W, true);  // held through the starting pick
    start_playing();
    ASSERT_FALSE(hero->start()._stage_start_pending);
    ASSERT_FALSE(tree.is_paused());
    EXPECT_EQ(hero->_held.count(HeldItems::Slot::Weapon), 1U);
    step();
    EXPECT_EQ(hero->velocity, Vector2()) << "a key held through a modal waits for its release";
    key(engine::Key::W, false);
    step();
    key(engine::Key::W, true);
    key(engine::Key::D, true);
    const Vector2 before = hero->get_position();
    step();
    const auto speed = static_cast<float>(hero->move_speed);
    EXPECT_NEAR(hero->velocity.length(), speed, 1e-3);
    // Both axes get the speed divided by the square root of two, so a diagonal is no faster than a
    // straight line: at 200 each would be about 141.4. Up is negative y, hence the minus sign on
    // the next line.
    EXPECT_NEAR(hero->velocity.x, speed / std::sqrt(2.0F), 1e-3);
    EXPECT_NEAR(hero->velocity.y, -speed / std::sqrt(2.0F), 1e-3);
    EXPECT_NEAR((hero->get_position() - before).length(), speed * kStep, 1e-3);
}

// Speed is the drag divided by 56 pixels and capped at one. The dead zone cuts off small drags but
// is not subtracted from larger ones: 6 px gives nothing, while 7 px gives 7/56, or 0.125 of full
// speed, at once.
TEST_F(RunTest, TheStickIsAnalogueAboveItsDeadZone) {
    put_current_save(run_testing::kFixedMapStage);
    start_playing();
    struct Case {
        float drag_px;
        double speed_fraction;
    } const cases[] = {{6, 0.0}, {7, 7.0 / 56.0}, {28, 0.5}, {56, 1.0}, {112, 1.0}};
    for (const Case& c : cases) {
        // Both calls take screen positions, so the drag is the distance from the starting point.
        // Ending the stick after each case keeps one drag from carrying over into the next.
        hero->input()._stick_begin({100, 400});
        hero->input()._stick_drag({100 + c.drag_px, 400});
        step();
        EXPECT_NEAR(hero->velocity.length(), hero->move_speed * c.speed_fraction, 1e-3) << c.drag_px << " px";
        hero->input()._stick_end();
    }
}

// No step runs between the drag and the checks, so the key has to be written while the drag itself
// is handled. The 60 px drag is well outside the dead zone.
TEST_F(RunTest, TheFirstMovementSavesTheTutorialKeyExceptInSurvival) {
    for (const bool survival : {true, false}) {
        put_current_save(run_testing::kFixedMapStage);
        start_playing();
        hero->_endless = survival;
        hero->input()._stick_begin({100, 400});
        hero->input()._stick_drag({160, 400});
        EXPECT_EQ(stored().has_section_key("tutorial", "moved"), !survival) << (survival ? "survival" : "campaign");
        EXPECT_EQ(hero->input().movement_tutorial_done(), !survival);
    }
}

// The mask is white all over, so the hero is on ice wherever it stands. It starts at 250 to the
// right with no key held; were a step a sixtieth of a second, braking at 600 would leave 240.
TEST_F(RunTest, OnIceTheHeroSlidesInsteadOfStoppingAtOnce) {
    put_current_save(run_testing::kFixedMapStage);
    start_playing();
    auto ice = engine::Image::create(2048, 2048, engine::Image::Format::L8);
    ice->fill(engine::Color(1, 1, 1, 1));
    maps::StageMapRecord snow;
    snow.kind = maps::StageMapKind::Snow;
    snow.ice_mask = ice;
    hero->world()._generated_stage_map = snow;
    hero->velocity = {250, 0};
    step();
    EXPECT_NEAR(hero->velocity.x, 250.0 - HeroMotion::ICE_BRAKING * kStep, 1e-3) << "letting go brakes at 600";
    // The hero still moves right when left is pressed, so this is a turn against the motion. It
    // must use the acceleration rate and not the braking one, though both slow the hero down here.
    key(engine::Key::A, true);
    const float before = hero->velocity.x;
    step();
    EXPECT_NEAR(hero->velocity.x, before - HeroMotion::ICE_ACCELERATION * kStep, 1e-3) << "turning accelerates at 850";
    // Only the kind changes and the ice mask stays in the record, which shows that the mask alone
    // doesn't make the hero slide. The record is assigned again so that the world gets the change.
    snow.kind = maps::StageMapKind::Grounds;
    hero->world()._generated_stage_map = snow;
    step();
    EXPECT_NEAR(hero->velocity.x, -hero->move_speed, 1e-3) << "off a snow map the hero turns at once";
}

// Each case leaves half a step on the clock, so a single step runs past the end. The clock must
// then read exactly zero, not minus half a step, and exactly one ending must have been recorded.
TEST_F(RunTest, TheClockEndsEachModeItsOwnWay) {
    put_current_save(run_testing::kFixedMapStage);
    struct Case {
        bool training, endless, extra_time_used;
        const char* ending;
    } const cases[] = {
        {false, true, false, "SURVIVAL COMPLETE"},
        {true, false, false, "TRAINING TIME UP"},
        {false, false, true, "TIME UP"},
    };
    for (const Case& c : cases) {
        start_playing();
        hero->_training = c.training;
        hero->_endless = c.endless;
        hero->clock()._extra_time_used = c.extra_time_used;
        hero->clock()._time_remaining = kStep / 2.0;
        step();
        EXPECT_EQ(hero->clock()._time_remaining, 0.0);
        EXPECT_EQ(hero->finishes, std::vector<std::string>{c.ending});
    }
    start_playing();
    EXPECT_EQ(hero->clock()._run_clock_ending(), "") << "a campaign clock running out first offers extra time";
    // Two conditions are tried in turn: with the targets met and the castle unlocked time still
    // runs, and only reaching the castle freezes it.
    hero->targets_met = true;
    hero->_castle_unlocked = true;
    double left = hero->clock()._time_remaining;
    step();
    EXPECT_LT(hero->clock()._time_remaining, left) << "with the targets met the clock runs while the exit is unreached";
    hero->_castle_reached = true;
    left = hero->clock()._time_remaining;
    step();
    EXPECT_DOUBLE_EQ(hero->clock()._time_remaining, left) << "the clock stops once the exit is reached";
}

// The world repeats every 4096 units and shifts once the hero is more than 2048 from the origin on
// an axis. Here 2048.5 becomes 2048.5 - 4096 = -2047.5, while y, at 10, stays put.
TEST_F(RunTest, TheWrapShiftKeepsEverythingWhereItWasAroundTheHero) {
    put_current_save(run_testing::kFixedMapStage);
    start_playing();
    const Vector2 origin = hero->_world_origin;
    auto* pickup = scene->add_child(std::make_unique<engine::Node2D>("Pickup"));
    pickup->add_to_group("wrap_transients");
    hero->set_position(origin + Vector2(2048.5F, 10));
    pickup->set_position(hero->get_position() + Vector2(100, 0));
    // Frost waves are plain positions in a list, not nodes in the wrap_transients group, so the
    // shift has to move them separately. Missed, this one would end up 4096 units away from the
    // hero.
    hero->trinkets()._frost_waves.push_back({{}, hero->get_position() + Vector2(-30, 5), {1, 0}, 0.0, {}});
    hero->world()._wrap_world();
    EXPECT_NEAR(hero->get_position().x, origin.x - 2047.5F, 1e-3);
    EXPECT_NEAR(hero->get_position().y, origin.y + 10, 1e-3);
    EXPECT_NEAR((pickup->get_position() - hero->get_position()).x, 100.0F, 1e-3);
    EXPECT_NEAR((hero->trinkets()._frost_waves[0].pos - hero->get_position()).x, -30.0F, 1e-3);
    EXPECT_EQ(hero->world().wrap_offset(), Vector2(-4096, 0));

    struct Case {
        // Each axis is judged by itself and the limit is exclusive: 2048 stays, 2049 moves by
        // -4096. From -3000 the shift is +4096, which lands at 1096.
        Vector2 rel, shift;
    } const cases[] = {{{2048, -2048}, {0, 0}}, {{2049, -2049}, {-4096, 4096}}, {{-3000, 10}, {4096, 0}}};
    for (const Case& c : cases) EXPECT_EQ(RunWorld::wrap_shift(c.rel), c.shift) << c.rel.x << ", " << c.rel.y;

    hero->_bounded_world = true;
    hero->set_position(origin + Vector2(9000, 9000));
    hero->world()._wrap_world();
    EXPECT_EQ(hero->get_position(), origin + Vector2(9000, 9000)) << "a generated map never wraps";
}

TEST_F(RunTest, AJourneyLinePlaysTheJourneyBeforeTheWeaponOffer) {
    // Area 2 of run 1 opens with the journey into its zone; the test's resources hold no footage, so the overlay
    // offers to go on without it.
    put_current_save("chapter=1\nstage=2\nhighest_cleared=1\n");
    open_attempt();
    auto* journey = dynamic_cast<StageTransition*>(hero->find_child("StageTransition", false));
    ASSERT_NE(journey, nullptr);
    EXPECT_EQ(journey->chapter, 1);
    EXPECT_EQ(journey->stage, 2);
    EXPECT_TRUE(tree.is_paused());
    EXPECT_EQ(hero->start().popup(), nullptr) << "no offer while the journey plays";
    // The loops are bounded at 600 and 120 frames, ten and two seconds of tree time, so a journey
    // that never fails or an offer that never opens ends in a failed assertion and not in a hang.
    for (int frame = 0; frame < 600 && journey->phase() != StageTransition::Phase::PlaybackFailed; ++frame) {
        tree.iterate(1.0 / 60.0);
    }
    ASSERT_EQ(journey->phase(), StageTransition::Phase::PlaybackFailed);
    EXPECT_EQ(journey->notice_text(), "Journey video could not play.\nContinue to the stage.");
    // The overlay is gone by the time the offer is up, as the lookup below checks, so the journey
    // pointer must not be used after the wait that follows.
    journey->press_button();
    for (int frame = 0; frame < 120 && hero->start().popup() == nullptr; ++frame) tree.iterate(1.0 / 60.0);
    ASSERT_NE(hero->start().popup(), nullptr) << "the offer follows the journey";
    EXPECT_TRUE(hero->start()._stage_start_pending);
    EXPECT_EQ(hero->find_child("StageTransition", false), nullptr);
    const std::optional<engine::ConfigFile> save = equipment_progress::read();
    ASSERT_TRUE(save);
    EXPECT_TRUE(zone_catalog::intro(*save, 1, 2, {}, false).empty()) << "the journey is acknowledged once seen";
}

TEST_F(RunTest, TheStartingOfferAndItsRerolls) {
    put_current_save(std::string(run_testing::kFixedMapStage) + "\n[dice]\nrolls=0\n");
    start_attempt();
    StartingWeaponPopup* popup = hero->start().popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->card_ids().size(), 3U);
    EXPECT_EQ(popup->reroll_caption(), "REROLL / 1 / 0 LEFT");
    EXPECT_TRUE(popup->reroll_disabled());
    const std::vector<std::string> offer = popup->card_ids();
    // Called directly although the button is disabled: the handler must refuse by itself when no
    // cubes are left, without relying on the button's state.
    hero->start()._reroll_starting_weapons();
    EXPECT_EQ(popup->notice_text(), "No reroll cubes left. Choose a weapon to start.");
    EXPECT_EQ(popup->card_ids(), offer) << "nothing spent, nothing changed";
    hero->start()._choose_starting_weapon("wep_not_offered");
    EXPECT_EQ(popup->notice_text(), "Choose one of the three displayed weapons.");
    EXPECT_TRUE(hero->start()._stage_start_pending);
    // The second card is taken, so a handler that always handed out the first one would fail.
    hero->start()._choose_starting_weapon(offer[1]);
    EXPECT_FALSE(hero->start()._stage_start_pending);
    EXPECT_EQ(hero->_held.ids(HeldItems::Slot::Weapon), std::vector<std::string>{offer[1]});
    EXPECT_EQ(hero->_held.level(HeldItems::Slot::Weapon, offer[1]), 1);
    EXPECT_FALSE(tree.is_paused());
}

// The caption shows the price first and the cubes left second. The spent cube must be in the
// stored save too, not only on the popup, and rerolling must not start the stage.
TEST_F(RunTest, ARerollOfTheStartingOfferSpendsOneCubeAndShowsWhatIsLeft) {
    put_save(save_testing::SaveBuilder().frontier(1, 3).set(save_keys::HIGHEST_CLEARED, 2).set(save_keys::ROLLS, 2));
    start_attempt();
    StartingWeaponPopup* popup = hero->start().popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->reroll_caption(), "REROLL / 1 / 2 LEFT");
    hero->start()._reroll_starting_weapons();
    EXPECT_EQ(popup->reroll_caption(), "REROLL / 1 / 1 LEFT");
    EXPECT_EQ(stored().get_value("dice", "rolls"), engine::Variant(1));
    EXPECT_EQ(popup->card_ids().size(), 3U);
    EXPECT_TRUE(hero->start()._stage_start_pending);
}

// Three weapons allow only one set of three, so every reroll has to repeat it; four allow 4 sets
// and six allow 20. With four, an even draw without the rule would repeat about one time in four,
// so 200 rerolls would expose it.
TEST(StartingWeapons, ARerollWithFourOrMoreWeaponsNeverRepeatsTheSet) {
    engine::Rng rng(7);
    for (const size_t pool_size : {3U, 4U, 6U}) {
        std::vector<std::string> pool;
        for (size_t i = 0; i < pool_size; ++i) pool.push_back("wep_0" + std::to_string(i + 1));
        std::vector<std::string> previous = RunStart::draw_starting_choices(pool, {}, rng);
        for (int reroll = 0; reroll < 200; ++reroll) {
            const std::vector<std::string> next = RunStart::draw_starting_choices(pool, previous, rng);
            ASSERT_EQ(std::set<std::string>(next.begin(), next.end()).size(), 3U) << "three different weapons";
            // Compared as sets, because the same three weapons in another order are still the same
            // offer.
            const bool same = std::set<std::string>(next.begin(), next.end()) ==
                              std::set<std::string>(previous.begin(), previous.end());
            EXPECT_EQ(same, pool_size == 3) << pool_size << " weapons";
            previous = next;
        }
    }
}

// The cases sit on both edges of every band: 0-24, 25-54, 55-74, 75-89 and 90-99, so the weights
// are 25, 30, 20, 15 and 10 and add up to 100. A roll outside 0-99 gives -1.
TEST(StartingWeapons, TheTierRollFollowsTheWeights) {
    struct Case {
        int64_t roll, tier;
    } const cases[] = {{0, 0}, {24, 0}, {25, 1}, {54, 1}, {55, 2}, {74, 2}, {75, 3}, {89, 3}, {90, 4}, {99, 4},
                       {-1, -1}, {100, -1}};
    for (const Case& c : cases) EXPECT_EQ(RunStart::_starting_weapon_tier(c.roll), c.tier) << c.roll;
}

// The rows form one falling clock and depend on their order, since the announcer remembers what it
// has said. Seconds round up: 3.4 is called as 4 and 2.5 as 3. At 59.5 the second is still 60,
// already announced, so nothing is said, and seconds jumped over are not made up later.
TEST_F(RunTest, TheCountdownAnnouncesEachWatchedSecondOnce) {
    put_current_save(run_testing::kFixedMapStage);
    start_playing();
    hero->announcements.clear();
    struct Case {
        double clock;
        std::vector<std::string> said;
    } const cases[] = {
        {60.02, {}}, {59.99, {"1 MINUTE LEFT"}}, {59.5, {}}, {30.0, {"30 SECONDS LEFT"}}, {11.0, {}},
        {10.0, {"10"}}, {3.4, {"4"}}, {2.5, {"3"}}, {0.0, {}},
    };
    for (const Case& c : cases) {
        hero->announcements.clear();
        hero->clock()._time_remaining = c.clock;
        hero->announcer()._check_time_announce();
        EXPECT_EQ(hero->announcements, c.said) << c.clock;
    }
    // Nine lies in the spoken countdown and no row above used it, so the silence here comes from
    // the finished round and not from a second already called.
    hero->_round_finished = true;
    hero->clock()._time_remaining = 9.0;
    hero->announcer()._check_time_announce();
    EXPECT_EQ(hero->announcements, std::vector<std::string>{}) << "no countdown once the attempt is over";
}

}  // namespace
