// The treasure chest popup and the level reward cards: what each shows and which taps act when.

#include <gtest/gtest.h>

#include "../progress/resource_fixture.h"
#include "Scripts/field/level_reward_overlay.h"
#include "Scripts/field/level_up_chest_popup.h"
#include "Scripts/field/stage_notice_overlay.h"
#include "engine/canvas/viewport.h"
#include "engine/core/resource_cache.h"
#include "engine/scene/scene_tree.h"

namespace {

const engine::Color kEpic = engine::Color::hex("#b76bdf");

// Each test gets a popup in a tree that is paused before its first frame, so the spin, the request
// for a reroll and the dismissal all have to work while the game stands still. The counters rise
// with the popup's signals and so tell an ignored tap from one that took effect.
class ChestPopupTest : public ::testing::Test {
protected:
    ChestPopupTest() {
        icons.put_picture("Icons/item.png", 8, 8);
        popup = tree.get_root()->add_child(std::make_unique<LevelUpChestPopup>());
        popup->chest_opened.connect(popup, [this] { ++opened; });
        popup->dismissed.connect(popup, [this] { ++dismissed; });
        popup->reroll_requested.connect(popup, [this] { ++rerolls; });
        tree.set_paused(true);
        // A frame of zero length lets the popup settle in the tree without using up any of its
        // time.
        tree.iterate(0.0);
    }

    std::shared_ptr<engine::Texture> icon() { return engine::ResourceCache::load<engine::Texture>("Icons/item.png"); }
    void run(double seconds) {
        // Time passes in sixtieths of a second, never in one jump. Rounding in the repeated
        // subtraction can add a frame, so the tests check well before or after a moment and not on
        // its exact frame.
        for (double left = seconds; left > 0; left -= 1.0 / 60.0) tree.iterate(1.0 / 60.0);
    }

    // Declared before the tree, so it is destroyed after it: the popup is gone before the folder
    // its picture came from.
    progress_testing::ScopedResourceFolder icons;
    engine::SceneTree tree;
    LevelUpChestPopup* popup = nullptr;
    int opened = 0;
    int dismissed = 0;
    int rerolls = 0;
};

TEST_F(ChestPopupTest, ContinuingWaitsForTheRevealAndHappensOnce) {
    // The chest is still closed, so this request must have no effect even after a full frame.
    popup->request_continue();
    tree.iterate(0.0);
    EXPECT_EQ(dismissed, 0);
    popup->tap_chest();
    EXPECT_EQ(opened, 1);
    popup->show_reward("Epic Frost Wand\nFreezes", icon(), kEpic, 3, 3, true);
    // Two requests and a tap on the chest within one frame must add up to a single dismissal, so
    // the listener runs once however fast the player taps.
    popup->request_continue();
    popup->request_continue();
    popup->tap_chest();
    EXPECT_EQ(dismissed, 0);  // deferred to the end of the frame
    tree.iterate(0.0);
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(popup->continue_disabled());
}

TEST_F(ChestPopupTest, ARevealShowsTheItemTheDieAndTheRunLootLine) {
    popup->tap_chest();
    // The text is split at its line break: the first line becomes the reward, the rest the
    // description. The fourth argument is the number of rolls left, here the 3 in "x3".
    popup->show_reward("Epic Frost Wand\nFreezes foes", icon(), kEpic, 3, 3, true);
    EXPECT_EQ(popup->headline_text(), "Item found");
    EXPECT_EQ(popup->reward_text(), "Epic Frost Wand");
    EXPECT_EQ(popup->description_text(), "Freezes foes");
    EXPECT_TRUE(popup->panel_visible());
    EXPECT_TRUE(popup->die_visible());
    EXPECT_FALSE(popup->die_disabled());
    EXPECT_EQ(popup->rolls_text(), "REROLL  x3");
    EXPECT_TRUE(popup->run_loot_visible());
    EXPECT_TRUE(popup->continue_visible());
}

TEST_F(ChestPopupTest, TheDieSpinsThenAsksAndNothingContinuesMeanwhile) {
    popup->tap_chest();
    popup->show_reward("Epic Frost Wand\nFreezes", icon(), kEpic, 2, 3, true);
    popup->tap_die();
    EXPECT_TRUE(popup->spinning());
    EXPECT_TRUE(popup->continue_disabled());
    // Both ways of tapping on are tried during the spin. The later check that dismissed is still 0
    // covers them as well as the frames that follow.
    popup->request_continue();
    popup->tap_chest();
    run(0.5);
    // Half a second is too early for the request; after about one second it must have come exactly
    // once.
    EXPECT_EQ(rerolls, 0);
    run(0.5);
    EXPECT_EQ(rerolls, 1);
    EXPECT_EQ(dismissed, 0);
    // The popup only asks for a reroll. Whoever listens answers with another show_reward, which
    // ends the spin and brings the new count of rolls.
    popup->show_reward("Legendary Frost Wand\nFreezes", icon(), kEpic, 1, 4, true);
    EXPECT_FALSE(popup->spinning());
    EXPECT_EQ(popup->rolls_text(), "REROLL  x1");
}

TEST_F(ChestPopupTest, WhatEachRevealShows) {
    struct Case {
        std::string name;
        bool with_icon;
        int64_t rolls;
        bool can_reroll;
        std::string headline;
        bool die;
        bool die_disabled;
        std::string rolls_text;
        bool run_loot;
        bool panel;
    };
    // With 0 rolls the die stays in view but is disabled. When rerolling is not allowed the die is
    // hidden even with 4 rolls left, and the run loot line goes too. A null icon outweighs both:
    // the chest counts as empty, without panel or die, although 4 rolls remain.
    const Case cases[] = {
        {"no cubes", true, 0, true, "Item found", true, true, "NO ROLLS LEFT", true, true},
        {"run experience", true, 4, false, "Reward found", false, true, "", false, true},
        {"missing image", false, 4, true, "Empty chest", false, false, "", true, false},
    };
    for (const Case& test : cases) {
        // A new popup for each row keeps the state of the last reveal out of the next. No frame
        // runs in this loop, so the checks see what show_reward sets at once.
        auto* fresh = tree.get_root()->add_child(std::make_unique<LevelUpChestPopup>());
        fresh->tap_chest();
        fresh->show_reward("+3\nRun experience", test.with_icon ? icon() : nullptr, kEpic, test.rolls, 0,
                           test.can_reroll);
        EXPECT_EQ(fresh->headline_text(), test.headline) << test.name;
        EXPECT_EQ(fresh->die_visible(), test.die) << test.name;
        // A hidden die cannot be tapped, so its disabled state is left open and that column is not
        // compared for such rows.
        if (test.die) {
            EXPECT_EQ(fresh->die_disabled(), test.die_disabled) << test.name;
        }
        EXPECT_EQ(fresh->rolls_text(), test.rolls_text) << test.name;
        EXPECT_EQ(fresh->run_loot_visible(), test.run_loot) << test.name;
        EXPECT_EQ(fresh->panel_visible(), test.panel) << test.name;
        fresh->queue_free();
    }
}

TEST(ChestPopupEffects, GrowWithTheTier) {
    // From tier 3 to tier 4 the glow gains 0.15, the sparks 10 and the flash 0.1.
    EXPECT_DOUBLE_EQ(LevelUpChestPopup::glow_strength(4), 0.9);
    EXPECT_EQ(LevelUpChestPopup::spark_count(4), 48);
    EXPECT_DOUBLE_EQ(LevelUpChestPopup::flash_strength(4), 0.65);
    EXPECT_DOUBLE_EQ(LevelUpChestPopup::glow_strength(3), 0.75);
    EXPECT_EQ(LevelUpChestPopup::spark_count(3), 38);
    EXPECT_DOUBLE_EQ(LevelUpChestPopup::flash_strength(3), 0.55);
}

TEST(RewardBonus, TakesTheUpgradeLineElseTheSecondLine) {
    // The upgrade line wins over "Cleaves" and loses its "Upgrade: " prefix. A blank line does not
    // count as the second line, and a text of one line is its own bonus.
    const std::pair<std::string, std::string> cases[] = {
        {"Rare Axe: level 3\nCleaves\nUpgrade: +20% damage", "+20% damage"},
        {"Storm Blade\nEquipment waiting in menu", "Equipment waiting in menu"},
        {"Storm Blade\n\nEquipment waiting in menu", "Equipment waiting in menu"},
        {"+3", "+3"},
        {"", ""},
    };
    for (const auto& [words, bonus] : cases) EXPECT_EQ(LevelRewardOverlay::reward_bonus(words), bonus) << words;
}

// Unlike the chest fixture this tree is left running, because the cards only use up their time
// while the game does.
class RewardCardsTest : public ::testing::Test {
protected:
    RewardCardsTest() {
        overlay = tree.get_root()->add_child(std::make_unique<LevelRewardOverlay>());
        tree.iterate(0.0);
    }
    void run(double seconds) {
        for (double left = seconds; left > 0; left -= 1.0 / 60.0) tree.iterate(1.0 / 60.0);
    }
    engine::SceneTree tree;
    LevelRewardOverlay* overlay = nullptr;
};

TEST_F(RewardCardsTest, CardsComeOneAfterAnotherInTheirOrder) {
    // Both rewards arrive in the same frame, so the second has to queue. The checks fall at about
    // 0.1, 2.2 and 4.4 seconds: first card, second card, none.
    overlay->show_reward(2, "Common Axe\nCleaves", nullptr, engine::Color(1, 1, 1));
    overlay->show_reward(3, "Rare Bow\nShoots", nullptr, engine::Color(1, 1, 1));
    run(0.1);
    ASSERT_FALSE(overlay->card_texts().empty());
    EXPECT_EQ(overlay->card_texts().front(), "+ LEVEL 2 +");
    run(2.1);
    ASSERT_FALSE(overlay->card_texts().empty());
    EXPECT_EQ(overlay->card_texts().front(), "+ LEVEL 3 +");
    run(2.2);
    EXPECT_TRUE(overlay->card_texts().empty());
    EXPECT_FALSE(overlay->showing());
}

TEST_F(RewardCardsTest, ALootCardNamesTheSavedEquipment) {
    overlay->show_loot("Stormbrand\nEquipment waiting in menu", nullptr, engine::Color::hex("#ffd66b"));
    run(0.1);
    EXPECT_EQ(overlay->card_texts(), (std::vector<std::string>{"LOOT ACQUIRED", "SAVED FOR YOUR HERO", "Stormbrand",
                                                                "Equipment waiting in menu"}));
}

TEST_F(RewardCardsTest, ACardStepsAsideForANoticeAndKeepsItsTime) {
    auto* notices = tree.get_root()->add_child(std::make_unique<StageNoticeOverlay>());
    overlay->show_reward(2, "Common Axe\nCleaves", nullptr, engine::Color(1, 1, 1));
    run(1.0);
    // The notice goes up when the card has used one second. At about 4.6 seconds the card is back
    // and still has text, which it could not have if the hidden time had counted against it.
    notices->post("CASTLE GATE OPEN!", 24, engine::Color(1, 1, 1), 3.0);
    run(0.1);
    EXPECT_FALSE(overlay->is_visible());
    run(3.5);
    EXPECT_TRUE(overlay->is_visible());
    ASSERT_FALSE(overlay->card_texts().empty());  // its second second is still to come
    run(1.5);
    EXPECT_TRUE(overlay->card_texts().empty());
}

TEST_F(RewardCardsTest, CardsStandStillWhileTheGameIsPaused) {
    overlay->show_reward(2, "Common Axe\nCleaves", nullptr, engine::Color(1, 1, 1));
    run(0.5);
    tree.set_paused(true);
    // Five paused seconds are more than a whole card lasts. Afterwards 0.5 + 2.0 seconds of
    // running time are enough to finish it.
    run(5.0);
    ASSERT_FALSE(overlay->card_texts().empty());
    tree.set_paused(false);
    run(2.0);
    EXPECT_TRUE(overlay->card_texts().empty());
}

}  // namespace
