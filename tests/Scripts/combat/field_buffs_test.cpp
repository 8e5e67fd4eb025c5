#include <gtest/gtest.h>

#include "Scripts/field/world_pickup.h"
#include "combat_fixture.h"
#include "engine/core/log.h"

namespace {

using combat_testing::CombatTest;
using combat_testing::StandInEnemy;

constexpr double STEP = 1.0 / 60.0;

// Holds just the latest call for each kind. The name is copied into a string because a view may
// not outlive the call.
class RecordingTimers : public FieldBuffTimers {
public:
    std::map<std::string, std::pair<bool, std::string>> shown;
    void show_timer(std::string_view kind, bool visible, const std::string& label) override {
        shown[std::string(kind)] = {visible, label};
    }
};

class FieldBuffTest : public CombatTest {
protected:
    FieldBuffTest() {
        buffs = hero->add_child(std::make_unique<FieldBuffs>(*hero));
        hero->_field_buffs = buffs;
        buffs->set_timers(&timers);
    }

    std::vector<std::string> placed_kinds() {
        std::vector<std::string> kinds;
        // Every live node in this group must be a WorldPickup, as the cast is used without a
        // check.
        for (const engine::Weak<engine::Node>& node : tree.get_nodes_in_group("world_pickups")) {
            kinds.push_back(dynamic_cast<WorldPickup*>(node.get())->kind);
        }
        return kinds;
    }
    void step_seconds(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole
        // number does not lose a step.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) buffs->update(STEP);
    }

    FieldBuffs* buffs = nullptr;
    RecordingTimers timers;
};

// The first pickup comes after 6 s and the next ones every 12 s, at 18, 30 and 42. At 54 s four
// lie out and nothing is placed. Once one is collected the ration follows, so the blocked turn did
// not advance the rotation.
TEST_F(FieldBuffTest, PickupsRotateAndAtMostFourLieOut) {
    step_seconds(6);
    EXPECT_EQ(placed_kinds(), std::vector<std::string>{"ration"});
    step_seconds(12 * 3);
    EXPECT_EQ(placed_kinds(), (std::vector<std::string>{"ration", "frost", "ward", "haste"}));
    step_seconds(12);
    EXPECT_EQ(placed_kinds().size(), 4u) << "no fifth";
    dynamic_cast<WorldPickup*>(tree.get_nodes_in_group("world_pickups")[0].get())->collected = true;
    step_seconds(12);
    EXPECT_EQ(placed_kinds().back(), "ration");
}

TEST_F(FieldBuffTest, AFailedPlacementRetriesTheSameKindInTwoSeconds) {
    hero->loot_point = {30, 0};  // too near the hero
    step_seconds(6);
    EXPECT_TRUE(placed_kinds().empty());
    hero->loot_point = {200, 0};
    // The retry comes at 8 s rather than 18 s and still brings the ration, not frost.
    step_seconds(2);
    EXPECT_EQ(placed_kinds(), std::vector<std::string>{"ration"});
}

TEST_F(FieldBuffTest, DisabledModesPlaceNothingAndClearWhatLiesOut) {
    step_seconds(6);
    ASSERT_EQ(placed_kinds().size(), 1u);
    hero->_hard_mode = true;
    buffs->update(STEP);
    // update runs outside the scene, so the scene gets a frame to drop the pickups before they are
    // counted.
    run_frames(1);
    EXPECT_TRUE(placed_kinds().empty());
    engine::LogCapture log;
    buffs->collect("ward");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unavailable field buff: ward"));
    EXPECT_TRUE(buffs->active.empty());
}

TEST_F(FieldBuffTest, ARationNeverHealsMoreThanItsBudget) {
    hero->health = 10;
    buffs->collect("ration");
    step_seconds(10);
    buffs->collect("ration");
    step_seconds(15);
    // Both rations together restore 15, from 10 to 25. The second one, taken after 10 s, renews
    // the time but brings no new healing budget.
    EXPECT_NEAR(hero->health, 25.0, 1e-6);
    EXPECT_TRUE(buffs->active.empty());
    EXPECT_EQ(hero->announcements.front(), "Ration - 15 seconds\nGradual healing; no stacking");
}

TEST_F(FieldBuffTest, TheWardAbsorbsReducedBlowsBeforeTheShield) {
    buffs->collect("ward");  // 15 of 100
    hero->intake()._kill_shield = 10;
    hero->stats()._hero_defense = 25;  // half the blow
    // Defence halves 40 to 20, the ward takes 15, and the kill shield pays the remaining 5 out of
    // its 10, so health is untouched.
    hero->intake().take_damage(40, "croc");
    EXPECT_DOUBLE_EQ(buffs->shield_amount(), 0.0);
    EXPECT_DOUBLE_EQ(hero->intake()._kill_shield, 5.0);
    EXPECT_DOUBLE_EQ(hero->health, 100.0);
    buffs->update(STEP);
    EXPECT_FALSE(timers.shown["ward"].first) << "a spent ward hides its box";
    buffs->collect("ward");
    // absorb returns the part of a blow it did not take; 10 in and 10 out means the ward took
    // none.
    EXPECT_DOUBLE_EQ(buffs->absorb(10), 10.0) << "a refreshed spent ward absorbs nothing";
}

// The radius includes its edge: 120 is slowed and 121 is not. Bosses are exempt at any distance.
TEST_F(FieldBuffTest, FrostSlowsRegularEnemiesWithinItsRadius) {
    buffs->collect("frost");
    StandInEnemy& near = enemy({120, 0});
    StandInEnemy& far = enemy({121, 0});
    StandInEnemy& boss = enemy({10, 0}, 100, true);
    EXPECT_DOUBLE_EQ(buffs->enemy_speed_scale(EnemyRef::of(near)), 0.75);
    EXPECT_DOUBLE_EQ(buffs->enemy_speed_scale(EnemyRef::of(far)), 1.0);
    EXPECT_DOUBLE_EQ(buffs->enemy_speed_scale(EnemyRef::of(boss)), 1.0);
}

TEST_F(FieldBuffTest, HasteAddsToSpeedAndLabelsCountWholeSecondsUp) {
    buffs->collect("haste");
    EXPECT_DOUBLE_EQ(buffs->speed_bonus(), 0.2);
    EXPECT_EQ(timers.shown["haste"], (std::pair<bool, std::string>{true, "15s"}));
    // Half a second is left, and the label rounds up to 1s, so 0s is never shown while haste still
    // works.
    step_seconds(14.5);
    EXPECT_EQ(timers.shown["haste"].second, "1s");
    step_seconds(0.5);
    EXPECT_FALSE(timers.shown["haste"].first);
    EXPECT_DOUBLE_EQ(buffs->speed_bonus(), 0.0);
}

// The frame number is reduced to odd or even, so 3 selects the second picture and a counter may
// keep growing.
TEST(FieldBuffFrames, PathsAlternateTwoFrames) {
    EXPECT_EQ(FieldBuffs::frame_path("frost", 0), "Icons/FieldPickups/frost_1.png");
    EXPECT_EQ(FieldBuffs::frame_path("frost", 3), "Icons/FieldPickups/frost_2.png");
}

}  // namespace
