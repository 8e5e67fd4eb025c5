// Run EXP, run levels and the run-item offers every level, the treasure chest and the starting pick share.

#include <gtest/gtest.h>

#include <set>

#include "Scripts/field/level_reward_overlay.h"
#include "Scripts/field/level_up_chest_popup.h"
#include "progression_fixture.h"

namespace {

using progression_testing::ProgressionTest;

void hold(HeroNode& hero, const std::string& kind, const std::string& id, int64_t level, int64_t tier = 0) {
    hero._held.hold(HeldItems::slot_named(kind), id, level, tier);
}

// Two items of each kind at level 5, after the ones already held.
void fill_every_slot(HeroNode& hero) {
    for (const char* kind : {"weapon", "armor", "trinket"}) {
        const HeldItems::Slot slot = HeldItems::slot_named(kind);
        for (const item_rows::ItemEntry& row : run_items::item_table(slot)) {
            // The count includes items held before the call, so a test that already holds wep_01
            // at level 4 gets one more weapon at level 5 and keeps its own unchanged. Level 5
            // items bring no offer, which leaves the test's lower item as the one option, or none
            // at all.
            if (hero._held.count(slot) == run_items::MAX_ITEMS_PER_SLOT) break;
            if (!hero._held.has(slot, row.id)) {
                hold(hero, kind, std::string(row.id), 5);
            }
        }
    }
}

// Level 1 needs a single point. From level 2 on the need is 5 + 2 * (level - 1): 7 at level 2, 23
// at level 10.
TEST(RunExpCurve, NeedsOneThenFivePlusTwoPerLevel) {
    const std::pair<int64_t, int64_t> needs[] = {{1, 1}, {2, 7}, {3, 9}, {4, 11}, {5, 13}, {10, 23}};
    for (const auto& [level, need] : needs) EXPECT_EQ(RunLevels::experience_needed(level), need) << level;
}

TEST_F(ProgressionTest, TheCurveReachesLevelsTwoToFiveAtOneEightSeventeenAndTwentyEight) {
    hold(*hero, "weapon", "wep_01", 1);
    // The totals add up the needs: 1, 1 + 7 = 8, 8 + 9 = 17, 17 + 11 = 28.
    const std::pair<int64_t, int64_t> totals[] = {{1, 2}, {8, 3}, {17, 4}, {28, 5}};
    int64_t gained = 0;
    for (const auto& [total, level] : totals) {
        // Stops one point short of the next level, then adds that point, so a level paid early or
        // late fails. In the first round this gains 0 and must leave the hero at level 1; in the
        // second it gains 8 - 1 - 1 = 6 of the 7.
        hero->_gain_experience(total - 1 - gained);
        EXPECT_EQ(hero->levels()._level, level - 1) << total;
        hero->_gain_experience(1);
        gained = total;
        EXPECT_EQ(hero->levels()._level, level) << total;
    }
}

TEST_F(ProgressionTest, TheFirstKillReachesLevelTwoAndQueuesItsCard) {
    hold(*hero, "weapon", "wep_01", 1);
    hero->levels()._batch_killing = false;
    kill();
    EXPECT_EQ(hero->levels()._level, 2);
    LevelRewardOverlay* overlay = hero->levels()._level_reward_overlay.get();
    ASSERT_NE(overlay, nullptr);
    tree.iterate(1.0 / 60.0);
    tree.iterate(1.0 / 60.0);
    const std::vector<std::string> texts = overlay->card_texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "+ LEVEL 2 +");
}

// Each point is worth 1.5. The half left over is carried to the next gain: 1.5 gives 1 and keeps
// 0.5, then 0.5 + 1.5 gives 2 and keeps nothing. Dropping the fraction would give 1 every time,
// and the bonus would be lost.
TEST_F(ProgressionTest, AHalfExpBonusGivesOneAndTwoPointsInTurn) {
    hold(*hero, "weapon", "wep_01", 5);
    hero->stats()._skill_bonuses.set("exp", 0.5);
    hero->levels()._level = 10;  // far from the next level
    std::vector<int64_t> steps;
    for (int i = 0; i < 4; ++i) {
        const int64_t before = hero->levels()._experience;
        hero->_gain_experience(1);
        steps.push_back(hero->levels()._experience - before);
    }
    EXPECT_EQ(steps, (std::vector<int64_t>{1, 2, 1, 2}));
}

TEST_F(ProgressionTest, ABossAtLevelTwoWithSixPaysLevelThreeAndKeepsFour) {
    hold(*hero, "weapon", "wep_01", 1);
    hero->levels()._level = 2;
    hero->levels()._experience = 6;
    // 6 + 5 = 11 against a need of 7 pays level 3 and leaves 4, short of the 9 that level 3 needs,
    // so the payment stops there.
    hero->_gain_experience(5);
    EXPECT_EQ(hero->levels()._level, 3);
    EXPECT_EQ(hero->levels()._experience, 4);
}

TEST_F(ProgressionTest, LevelsHeldByTheBatchOrThePopupArePaidOneByOneAfterwards) {
    hold(*hero, "weapon", "wep_01", 1);
    hero->levels()._level = 3;
    hero->levels()._batch_killing = true;
    hero->_gain_experience(20);
    EXPECT_EQ(hero->levels()._level, 3);
    hero->levels()._batch_killing = false;
    // A gain of zero adds nothing but still pays the levels that were held back, which is how they
    // come due once the batch is over.
    hero->_gain_experience(0);
    EXPECT_EQ(hero->levels()._level, 5);  // 9 then 11 of the 20
    EXPECT_EQ(hero->levels()._experience, 0);
    LevelRewardOverlay* overlay = hero->levels()._level_reward_overlay.get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->queued(), 1U);  // the first card shows, the second waits

    hero->chest()._show_level_up_chest();
    hero->_gain_experience(13);
    EXPECT_EQ(hero->levels()._level, 5);
    hero->chest()._level_up_popup.get()->tap_chest();
    hero->chest()._level_up_popup.get()->request_continue();
    tree.iterate(0.0);
    EXPECT_EQ(hero->chest()._level_up_popup.get(), nullptr);
    EXPECT_EQ(hero->levels()._level, 6);
}

TEST_F(ProgressionTest, OnlyWeaponsAreOfferedBeforeAWeaponIsHeld) {
    const std::vector<std::string> options = hero->chest()._chest_options();
    ASSERT_EQ(options.size(), 20U);
    for (const std::string& option : options) EXPECT_TRUE(option.starts_with("weapon:")) << option;
}

// Two trinkets fill the kind, so no new one may be offered. trinket_07 is already at level 5, the
// top, which leaves trinket_03 at level 2 as the one that can still rise.
TEST_F(ProgressionTest, TwoHeldTrinketsAreTheOnlyTrinketOptions) {
    hold(*hero, "weapon", "wep_01", 1);
    hold(*hero, "trinket", "trinket_03", 2);
    hold(*hero, "trinket", "trinket_07", 5);
    std::vector<std::string> trinkets;
    for (const std::string& option : hero->chest()._chest_options()) {
        if (option.starts_with("trinket:")) trinkets.push_back(option);
    }
    EXPECT_EQ(trinkets, std::vector<std::string>{"trinket:trinket_03"});
}

TEST_F(ProgressionTest, TheGearPoolLimitsNewItemsButNeverAHeldOne) {
    hold(*hero, "weapon", "wep_09", 2);
    // wep_09 is missing from the pool yet stays on offer because the hero holds it below level 5.
    // The pool names no trinket, so none appears. The comparison also fixes the order of the
    // options: weapons first, then armor.
    hero->_gear_pool = engine::Dictionary{{"wep_02", true}, {"armor_01", true}};
    const std::vector<std::string> options = hero->chest()._chest_options();
    EXPECT_EQ(options, (std::vector<std::string>{"weapon:wep_02", "weapon:wep_09", "armor:armor_01"}));
}

TEST_F(ProgressionTest, NothingLeftToOfferGivesThreeRunExpAndItsCard) {
    fill_every_slot(*hero);
    ASSERT_TRUE(hero->chest()._chest_options().empty());
    hero->chest()._roll_chest({}, false);
    EXPECT_FALSE(hero->chest().pending_chest().has_value());
    EXPECT_EQ(hero->chest().last_loot(), "+3\nRun experience");
    EXPECT_EQ(hero->chest().last_loot_icon(), "Icons/exp.png");
    EXPECT_EQ(hero->chest().last_loot_tier(), 0);
    hero->chest()._apply_chest();
    // All 3 remain although level 1 needs just 1: _apply_chest adds the points without paying a
    // level.
    EXPECT_EQ(hero->levels()._experience, 3);

    // A level paid that way adds its +3 and can pay one further level at most.
    hero->levels()._level = 1;
    hero->levels()._experience = 0;
    // The 1 point pays level 2 and leaves 0; with nothing to offer, that level gives its 3 points,
    // and 3 is short of the 7 that level 2 needs.
    hero->_gain_experience(1);
    EXPECT_EQ(hero->levels()._level, 2);
    EXPECT_EQ(hero->levels()._experience, 3);
}

TEST_F(ProgressionTest, AHeldItemAtLevelFourIsOfferedItsLevelFiveWithTheUpgradeLine) {
    hold(*hero, "weapon", "wep_01", 4, 2);
    fill_every_slot(*hero);
    ASSERT_EQ(hero->chest()._chest_options(), std::vector<std::string>{"weapon:wep_01"});
    hero->chest()._roll_chest({}, false);
    const std::string upgrade = run_items::_upgrade_text("wep_01", 5);
    ASSERT_FALSE(upgrade.empty());
    EXPECT_TRUE(hero->chest().last_loot().find(": level 5\n") != std::string::npos) << hero->chest().last_loot();
    EXPECT_TRUE(hero->chest().last_loot().ends_with("\nUpgrade: " + upgrade)) << hero->chest().last_loot();
    // The roll may raise the tier of a held item but must not lower it below the 2 it has.
    EXPECT_GE(hero->chest().pending_chest()->tier, 2);
    hero->chest()._apply_chest();
    EXPECT_EQ(hero->_held.level(HeldItems::Slot::Weapon, "wep_01"), 5);
}

TEST_F(ProgressionTest, NewItemTiersAreUniformAndTheMapChestIsMostlyEpic) {
    std::map<int64_t, int> level_tiers;
    std::map<int64_t, int> chest_tiers;
    constexpr int rolls = 5000;
    for (int i = 0; i < rolls; ++i) {
        hero->chest()._roll_chest({}, false);
        ++level_tiers[hero->chest().pending_chest()->tier];
        hero->chest()._roll_chest({}, true);
        ++chest_tiers[hero->chest().pending_chest()->tier];
    }
    // 1000 of each tier are expected, give or take 200. The standard deviation is about 28, so a
    // uniform draw stays well inside.
    for (int64_t tier = 0; tier < 5; ++tier) EXPECT_NEAR(level_tiers[tier], rolls / 5, rolls / 25) << tier;
    EXPECT_EQ(chest_tiers[3] + chest_tiers[4], rolls);
    // Four in five map chests, 4000 of 5000, are tier 3, with 150 to spare on either side; the
    // rest are tier 4.
    EXPECT_NEAR(chest_tiers[3], rolls * 0.8, rolls * 0.03);

    hold(*hero, "weapon", "wep_01", 2, 4);
    fill_every_slot(*hero);
    for (int i = 0; i < 50; ++i) {
        hero->chest()._roll_chest({}, true);
        // A held tier 4 outranks the map chest's frequent tier 3: without that floor, about 40 of
        // the 50 rolls would come out as 3.
        EXPECT_EQ(hero->chest().pending_chest()->tier, 4);
    }
}

TEST_F(ProgressionTest, ARerollWithOneOptionOffersItAgainAndSpendsTheCube) {
    put_item_icons();
    put_save(save_testing::SaveBuilder().frontier(1).set(save_keys::ROLLS, 2));
    hold(*hero, "weapon", "wep_01", 3);
    fill_every_slot(*hero);
    hero->chest()._show_level_up_chest();
    LevelUpChestPopup* popup = hero->chest()._level_up_popup.get();
    ASSERT_NE(popup, nullptr);
    popup->tap_chest();
    EXPECT_EQ(hero->chest().pending_chest()->option, "weapon:wep_01");
    EXPECT_EQ(popup->rolls_text(), "REROLL  x2");
    hero->chest()._on_chest_reroll();
    // One option is left, so the reroll has to accept the item already shown; the cube is spent
    // all the same, from 2 to 1 in the save and on the button.
    EXPECT_EQ(hero->chest().pending_chest()->option, "weapon:wep_01");
    EXPECT_EQ(saved("dice", "rolls"), 1);
    EXPECT_EQ(popup->rolls_text(), "REROLL  x1");
}

TEST_F(ProgressionTest, TheFirstTicketEndsTicketRolls) {
    int rolls = 0;
    // The cap keeps a ticket that cannot drop from looping forever; the assertion after the loop
    // then fails instead.
    while (hero->chest().chest_ticket_bonus().empty() && rolls < 1000) {
        hero->chest()._roll_stage_ticket();
        ++rolls;
    }
    ASSERT_FALSE(hero->chest().chest_ticket_bonus().empty());
    EXPECT_TRUE(hero->chest().stage_ticket_dropped());
    hero->chest()._apply_chest();
    EXPECT_FALSE(hero->progress()._combat_progress_pending());  // committed at once
    for (int i = 0; i < 200; ++i) {
        hero->chest()._roll_stage_ticket();
        EXPECT_TRUE(hero->chest().chest_ticket_bonus().empty());
    }
}

TEST_F(ProgressionTest, SurvivalRollsNoTicket) {
    hero->_endless = true;
    for (int i = 0; i < 200; ++i) {
        hero->chest()._roll_stage_ticket();
        EXPECT_TRUE(hero->chest().chest_ticket_bonus().empty());
    }
}

TEST_F(ProgressionTest, TheChestPausesTheGameAndItsItemJoinsTheSlotOnContinue) {
    put_item_icons();
    hold(*hero, "weapon", "wep_01", 1);
    hero->chest()._show_level_up_chest();
    LevelUpChestPopup* popup = hero->chest()._level_up_popup.get();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(tree.is_paused());
    EXPECT_EQ(popup->headline_text(), "Treasure found");
    popup->tap_chest();
    const std::string key = hero->chest().pending_chest()->key;
    const std::string kind = hero->chest().pending_chest()->kind;
    EXPECT_EQ(popup->headline_text(), "Item found");
    EXPECT_TRUE(popup->run_loot_visible());
    popup->request_continue();
    // The second press reaches a popup that has already been told to close but is still alive
    // until the next frame; it must do no harm.
    popup->request_continue();
    tree.iterate(0.0);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(hero->chest()._level_up_popup.get(), nullptr);
    EXPECT_TRUE(hero->_held.has(HeldItems::slot_named(kind), key));
    EXPECT_TRUE(hero->input()._resume_drag_after_chest);
}

TEST_F(ProgressionTest, AnEmptyTreasureChestShowsRunExperienceWithoutTheDie) {
    fill_every_slot(*hero);
    // Level 10 needs 23, so the 3 points stay in the counter and can be read back at the end.
    hero->levels()._level = 10;
    hero->chest()._show_level_up_chest();
    LevelUpChestPopup* popup = hero->chest()._level_up_popup.get();
    popup->tap_chest();
    EXPECT_EQ(popup->reward_text(), "+3");
    EXPECT_EQ(popup->description_text(), "Run experience");
    EXPECT_FALSE(popup->die_visible());
    EXPECT_FALSE(popup->run_loot_visible());
    popup->request_continue();
    tree.iterate(0.0);
    EXPECT_EQ(hero->levels()._experience, 3);
}

}  // namespace
