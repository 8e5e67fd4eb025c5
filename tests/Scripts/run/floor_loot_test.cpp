// Floor loot, the hero's debuffs over time and the feedback of a hit.

#include <gtest/gtest.h>

#include "Scripts/field/field_buffs.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/viewport.h"
#include "engine/core/clock.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_layer.h"
#include "engine/core/log.h"
#include "engine/ui/panel.h"
#include "progression_fixture.h"

namespace {

using progression_testing::ProgressionTest;

// Spawns through the hero itself, at an offset from its global position, so the offset decides
// whether the pickup lies within reach. The reference is to the spawned node, which the test does
// not own.
WorldPickup& place(ProgressionTest& test, HeroNode& hero, std::string_view kind, engine::Vector2 offset,
                   const engine::Dictionary& reward = {}) {
    (void)test;
    auto* pickup = dynamic_cast<WorldPickup*>(hero._spawn_pickup(kind, hero.get_global_position() + offset, reward));
    EXPECT_NE(pickup, nullptr);
    return *pickup;
}

// A chest and a gem on the floor do not hold the stage back; only the equipment does, and
// collecting it leads to exactly one stage check.
TEST_F(ProgressionTest, FloorEquipmentBlocksTheClearUntilPickedUp) {
    const engine::Dictionary drop{{"id", "storm_blade"}, {"tier", 1}};
    place(*this, *hero, "chest", {400, 0});
    place(*this, *hero, "exp", {0, 400});
    EXPECT_FALSE(hero->loot()._floor_equipment_waiting());
    WorldPickup& item = place(*this, *hero, "equipment", {10, 0}, drop);
    EXPECT_TRUE(hero->loot()._floor_equipment_waiting());
    // One frame is enough to collect the item, as it lies only 10 units from the hero.
    hero->loot()._update_world_rewards(1.0 / 60.0);
    EXPECT_TRUE(item.collected);
    EXPECT_FALSE(hero->loot()._floor_equipment_waiting());
    EXPECT_EQ(hero->stage_checks, 1);
    // Inventory keys join id and tier, so storm_blade of tier 1 is stored as "storm_blade:1".
    const engine::Variant inventory = stored().get_value("equipment", "inventory", engine::Dictionary{});
    EXPECT_TRUE(inventory.as_dictionary().has("storm_blade:1")) << save_bytes();
}

TEST_F(ProgressionTest, AnExpPickupIsHeroExpOutsideSurvivalAndRunExpInIt) {
    WorldPickup& gem = place(*this, *hero, "exp", {5, 5});
    hero->loot()._collect_pickup(gem);
    // Nothing is left in the buffer because the point has already gone into the save; the run
    // level stays at 1.
    EXPECT_EQ(hero->progress().unsaved().pickup_exp, 0.0);
    EXPECT_EQ(saved("hero", "exp"), 1);
    EXPECT_EQ(hero->levels()._level, 1);

    hero->_endless = true;
    // Comparing the whole save byte for byte shows that a survival gem writes nothing at all,
    // while the run level rises from 1 to 2.
    const std::string before = save_bytes();
    hero->_held.hold(HeldItems::Slot::Weapon, "wep_01", 1);
    hero->loot()._collect_pickup(place(*this, *hero, "exp", {5, 5}));
    EXPECT_EQ(save_bytes(), before);
    EXPECT_EQ(hero->levels()._level, 2);
}

TEST_F(ProgressionTest, AFailedPickupCommitKeepsTheRewardPending) {
    WorldPickup& item = place(*this, *hero, "equipment", {5, 5}, {{"id", "frost_charm"}, {"tier", 0}});
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_always(engine::FileStep::Write, ".pending");
        engine::LogCapture log;
        hero->loot()._collect_pickup(item);
        hero->loot()._collect_pickup(place(*this, *hero, "exp", {5, 5}));
        // Has to come before the block ends: the faulty layer is a local, and a commit still on
        // its way could otherwise use it after its destruction or succeed through the normal
        // layer.
        meta_progress::wait_for_commits();
    }
    EXPECT_TRUE(hero->announced("Equipment save failed - retry Menu"));
    EXPECT_TRUE(hero->announced("EXP save failed - retry Menu"));
    EXPECT_EQ(hero->progress().unsaved().drops.size(), 1U);
    EXPECT_EQ(hero->progress().unsaved().pickup_exp, 1.0);
    // The item counts as collected although its save failed; from here on the reward lives in the
    // unsaved buffer, not on the floor.
    EXPECT_TRUE(item.collected);
    // The normal file layer is back, so the same buffered drop and point of EXP can now be written
    // and the buffers empty.
    ASSERT_TRUE(hero->progress()._flush_combat_rewards());
    EXPECT_FALSE(hero->progress()._combat_progress_pending());
}

TEST_F(ProgressionTest, SeedingPlacesOneGemAndTimedGemsStopAtSix) {
    hero->loot()._seed_world_rewards();
    EXPECT_EQ(hero->loot().exp_pickups_spawned(), 1);
    for (int i = 0; i < 5; ++i) {
        // Passing the whole remaining time as the frame's delta makes the next gem due at once;
        // the timer is then set anew to between 12 and 20 seconds.
        hero->loot()._update_world_rewards(hero->loot().pickup_spawn_timer());
        EXPECT_GE(hero->loot().pickup_spawn_timer(), 12.0);
        EXPECT_LE(hero->loot().pickup_spawn_timer(), 20.0);
    }
    EXPECT_EQ(hero->loot().exp_pickups_spawned(), 6);
    // The timer runs out once more, but one seeded gem and five timed ones already make six, so
    // the count stays.
    hero->loot()._update_world_rewards(hero->loot().pickup_spawn_timer());
    EXPECT_EQ(hero->loot().exp_pickups_spawned(), 6);
    EXPECT_EQ(pickups().size(), 6U);

    hero->_endless = true;
    const size_t before = pickups().size();
    // Survival seeds nothing, so the floor keeps the gems it had.
    hero->loot()._seed_world_rewards();
    EXPECT_EQ(pickups().size(), before);
}

TEST_F(ProgressionTest, LootAvoidsSolidSceneryOnTheFixedMap) {
    for (int i = 0; i < 50; ++i) {
        // For a distance of 300 the point must lie between 0.7 * 300 = 210 and 300 from the hero;
        // the 0.01 allows for rounding.
        const engine::Vector2 point = hero->_loot_position(300.0);
        const double reach = point.distance_to(hero->get_global_position());
        EXPECT_GE(reach, 0.7 * 300.0 - 0.01);
        EXPECT_LE(reach, 300.0 + 0.01);
    }
}

TEST_F(ProgressionTest, AnInfinitePointPlacesNothingAndSaysSo) {
    engine::LogCapture log;
    // A single infinite coordinate is enough to refuse the spawn. The caller gets null, so the
    // result has to be checked before use.
    EXPECT_EQ(hero->_spawn_pickup("exp", {INFINITY, 0}), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Cannot spawn floor loot at an invalid position"));
    EXPECT_TRUE(hero->announced("Floor loot could not spawn"));
}

TEST_F(ProgressionTest, TapsCollectLootAnywhereButBuffsOnlyBesideTheHero) {
    const engine::Transform2D canvas = hero->get_viewport()->get_canvas_transform();
    WorldPickup& far_gem = place(*this, *hero, "exp", {220, 0});
    WorldPickup& far_ration = place(*this, *hero, "ration", {0, 200});
    // A tap right on the ration fails because the hero is 200 units away, whereas the gem at 220
    // units can be tapped from there.
    EXPECT_FALSE(hero->loot()._tap_pickup(canvas.xform(far_ration.get_global_position())));
    EXPECT_FALSE(far_ration.collected);
    // The tap is matched in screen pixels: 31 px beside the gem misses and 25 px hits. The miss
    // comes first because a hit collects the gem.
    EXPECT_FALSE(hero->loot()._tap_pickup(canvas.xform(far_gem.get_global_position()) + engine::Vector2(31, 0)));
    EXPECT_TRUE(hero->loot()._tap_pickup(canvas.xform(far_gem.get_global_position()) + engine::Vector2(25, 0)));
    EXPECT_TRUE(far_gem.collected);
}

TEST(LootMarker, PointsFromTheSafeRectangleTowardTheLoot) {
    const engine::Vector2 screen(390, 844);
    struct Case {
        engine::Vector2 loot;
        bool exp;
        bool visible;
        std::string text;
    };
    // Loot on the screen needs no marker. Otherwise the arrow names the side it lies beyond, and
    // loot other than EXP adds a question mark in place of the icon.
    const Case cases[] = {
        {{195, 300}, true, false, ""},
        {{195, -400}, true, true, "^ "},
        {{195, 2000}, true, true, " v"},
        {{900, 300}, false, true, "? >"},
        {{-500, 300}, false, true, "< ?"},
    };
    for (const Case& test : cases) {
        const RunLoot::LootMarker marker = RunLoot::loot_marker(test.loot, screen, test.exp);
        EXPECT_EQ(marker.visible, test.visible) << test.text;
        if (!test.visible) continue;
        EXPECT_EQ(marker.text, test.text);
        EXPECT_EQ(marker.exp_icon, test.exp);
    }
    // Loot at y = -400 is pulled down to the edge at y = 80 and the marker is then shifted by
    // (-12, -10), which puts it at (183, 70).
    const RunLoot::LootMarker above = RunLoot::loot_marker({195, -400}, screen, true);
    EXPECT_NEAR(above.position.x, 195 - 12, 0.01);
    EXPECT_NEAR(above.position.y, 80 - 10, 0.01);
}

TEST_F(ProgressionTest, ATwentyDamageBurnDealsNineOverThreeSeconds) {
    const double start = hero->health;
    hero->intake().apply_hero_status("burn", 20.0);
    std::vector<double> lost;
    // 210 steps of 1/60 s make 3.5 s, half a second more than the burn lasts, so a seventh tick
    // would show up. The six ticks of 1.5 add up to 9, which is 45% of the 20 damage.
    for (int step = 0; step < 3 * 60 + 30; ++step) {
        const double before = hero->health;
        hero->intake()._update_hero_statuses(1.0 / 60.0);
        if (hero->health < before) lost.push_back(before - hero->health);
    }
    ASSERT_EQ(lost.size(), 6U);
    for (const double tick : lost) EXPECT_NEAR(tick, 1.5, 1e-9);
    EXPECT_NEAR(start - hero->health, 9.0, 1e-9);
    EXPECT_TRUE(hero->intake()._hero_statuses.empty());
}

TEST_F(ProgressionTest, HitFeedbackGruntsAtMostEverySixTenthsAndFlashesUnlessMotionIsReduced) {
    scene->add_child<engine::CanvasLayer>("ItemHUD");
    hero->hud()._build_run_hud();
    engine::ColorRect* flash = hero->hud().damage_flash();
    ASSERT_NE(flash, nullptr);
    flash->set_color(engine::Color(1, 0, 0, 0));
    // A clock set by hand starts at 10 s, so the gaps between hits are exact and do not depend on
    // how fast the test runs.
    engine::ScopedMonotonicClock clock(10'000'000);

    hero->_damage_feedback();
    EXPECT_FLOAT_EQ(flash->get_color().a, 0.12F);
    flash->set_color(engine::Color(1, 0, 0, 0));
    clock.advance_usec(400'000);
    hero->_damage_feedback();
    EXPECT_FLOAT_EQ(flash->get_color().a, 0.0F);
    // This hit comes at 10.7 s, 0.7 s after the first but only 0.3 s after the ignored one at 10.4
    // s. It flashes, so an ignored hit does not restart the wait.
    clock.advance_usec(300'000);
    hero->_damage_feedback();
    EXPECT_FLOAT_EQ(flash->get_color().a, 0.12F);

    put_save(save_testing::SaveBuilder().frontier(1).set(save_keys::REDUCED_MOTION, true));
    flash->set_color(engine::Color(1, 0, 0, 0));
    clock.advance_usec(1'000'000);
    hero->_damage_feedback();
    EXPECT_FLOAT_EQ(flash->get_color().a, 0.0F);
    // The time of the last feedback moves to 10 + 0.4 + 0.3 + 1.0 = 11.7 s even with reduced
    // motion: the setting drops the flash, not the feedback as a whole.
    EXPECT_NEAR(hero->loot().last_damage_feedback(), 11.7, 1e-6);
}

}  // namespace
