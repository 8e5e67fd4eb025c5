// The goals and quests modal over the real hub: its quests come from the save through the quest rules, and a claim
// goes back through the hub, which reopens the modal with the claim's message.

#include "Scripts/menu/goals_page.h"

#include <gtest/gtest.h>

#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/save_keys.h"
#include "engine/ui/base_button.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using save_testing::SaveBuilder;

constexpr double kDay = 86400.0;

struct GoalsFixture : hub_testing::HubFixture {
    // A settled player at 2-1 with the day's quest events already counted.
    void put_quests(std::initializer_list<std::pair<const char*, int64_t>> events) {
        engine::ConfigFile save =
            SaveBuilder().welcomed().set(save_keys::MENU_INTRO, "done").frontier(2, 1).file();
        for (const auto& [kind, amount] : events) equipment_progress::event(save, kind, amount, clock.now());
        save_testing::put_save_text(save_path(), save.encode_to_text());
    }
    GoalsPage* open_goals() {
        open();
        press("GoalsButton");
        return dynamic_cast<GoalsPage*>(child(GoalsPage::NODE_NAME));
    }
    std::string text_in(const char* parent, const char* name) const {
        engine::Node* holder = node(parent);
        const auto* found = holder ? dynamic_cast<engine::Label*>(holder->find_child(name, true)) : nullptr;
        return found ? found->get_text() : "<none>";
    }
    engine::BaseButton* button(const char* name) const { return dynamic_cast<engine::BaseButton*>(node(name)); }
    engine::Button* claim_all() const { return dynamic_cast<engine::Button*>(node("ClaimAllQuests")); }
};

TEST(GoalsPage, TheResetTimeCountsWholeDaysAndRoundedUpHours) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {90061.0, "Resets in 1d 01h UTC"},
        {3599.2, "Resets in 0d 01h UTC"},
        {3599.0, "Resets in 0d 00h UTC"},
        {6 * kDay + 23 * 3600, "Resets in 6d 23h UTC"},
        {-4.0, "Resets in 0d 00h UTC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GoalsPage::reset_text(c.seconds), c.text);
    }
}

TEST(GoalsPage, TheBorderLineNamesTheLastAreaOfTheRunReached) {
    struct Case {
        int64_t run;
        const char* text;
    };
    const Case cases[] = {
        {1, "Next border: clear 1-5"},        {2, "Next border: clear 2-5"},
        {3, "Next border: clear 3-5"},        {4, "Next border: clear 4-5"},
        {5, "All stage borders unlocked!"},   {9, "All stage borders unlocked!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        EXPECT_EQ(GoalsPage::border_text(c.run), c.text);
    }
}

TEST(GoalsPage, ClaimAllCountsTheCompletedQuestsAndIsOffWithoutAny) {
    {
        GoalsFixture ui;
        ui.put_quests({});
        ASSERT_NE(ui.open_goals(), nullptr);
        engine::Button* all = ui.claim_all();
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(all->get_text(), "Claim all");
        EXPECT_TRUE(all->is_disabled());
    }
    GoalsFixture ui;
    ui.put_quests({{"kills", 100}, {"bosses", 3}});
    ASSERT_NE(ui.open_goals(), nullptr);
    engine::Button* all = ui.claim_all();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->get_text(), "Claim all (2)");
    EXPECT_FALSE(all->is_disabled());
    EXPECT_EQ(all->get_tooltip_text(), "Collect every completed quest in one saved claim.");
    // The column: title, notice, Claim all, the quests, then what comes next.
    engine::Node* column = ui.node("GoalsColumn");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->get_child(2), all);
    EXPECT_EQ(column->get_child(column->get_child_count() - 1)->get_name(), "GoalsOverview");
    EXPECT_EQ(ui.text_in("GoalsOverview", "NextStage"), "Next stage: 2-1\nCollection: 0/15");
    EXPECT_EQ(ui.text_in("GoalsOverview", "NextBorder"), "Next border: clear 2-5");
}

// The first listed daily quest that is ready now and listed again `days` later: the daily list rotates by day.
std::string ready_again(double now, int& days) {
    const engine::Array today = equipment_progress::objectives(now).quests;
    for (const engine::Variant& entry : today) {
        const engine::Dictionary& quest = entry.as_dictionary();
        if (quest.get("weekly").as_bool() || quest.get("progress").as_real() < quest.get("target").as_real()) continue;
        for (days = 1; days <= 7; ++days) {
            for (const engine::Variant& later : equipment_progress::objectives(now + days * kDay).quests) {
                if (later.as_dictionary().get("id") == quest.get("id")) return quest.get("id").as_string();
            }
        }
    }
    return {};
}

TEST(GoalsPage, AClaimAfterTheDayChangedIsRefusedAndTheNewDayIsShownWithTheCardStillOpen) {
    GoalsFixture ui;
    ui.put_quests({{"kills", 100000}, {"bosses", 1000}, {"trips", 100}, {"stages", 100}});
    int days = 0;
    const std::string id = ready_again(ui.clock.now(), days);
    ASSERT_FALSE(id.empty());
    ASSERT_NE(ui.open_goals(), nullptr);
    const std::string toggle = "QuestToggle_" + id;
    const std::string details = "QuestDetails_" + id;
    ui.press(toggle.c_str());
    EXPECT_EQ(ui.text_in(toggle.c_str(), "QuestCaption").substr(0, 2), "- ");
    engine::BaseButton* claim = ui.button(id.c_str());
    ASSERT_NE(claim, nullptr);
    EXPECT_FALSE(claim->is_disabled());

    const engine::Weak<engine::Node> before = ui.node(toggle.c_str());
    ui.run_for(GoalsPage::REFRESH_SECONDS + 1.0);
    EXPECT_EQ(before.get(), nullptr) << "the column was built again";
    EXPECT_EQ(ui.text_in(toggle.c_str(), "QuestCaption").substr(0, 2), "- ") << "open through the timed rebuild";

    ui.clock.advance(days * kDay);
    ui.press(id.c_str());
    EXPECT_EQ(ui.label("GoalsNotice"), "Objectives reset. Refresh before claiming.");
    EXPECT_EQ(ui.text_in(details.c_str(), "QuestProgress").substr(0, 2), "0/") << "the new day counts from nothing";
    auto* shown = dynamic_cast<engine::CanvasItem*>(ui.node(details.c_str()));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->is_visible()) << "the card stays open through the rebuild";
    EXPECT_TRUE(ui.button(id.c_str())->is_disabled());
    EXPECT_FALSE(ui.stored().get_value("daily", "claimed", engine::Array{}).as_array().has(id));
}

TEST(GoalsPage, ASuccessfulClaimReopensTheModalWithItsMessageUnderTheRewardScreens) {
    GoalsFixture ui;
    ui.put_quests({{"kills", 100}});
    GoalsPage* first = ui.open_goals();
    ASSERT_NE(first, nullptr);
    const engine::Weak<GoalsPage> old = first;
    ui.press("daily_kills");
    auto* reopened = dynamic_cast<GoalsPage*>(ui.child(GoalsPage::NODE_NAME));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(old.get(), nullptr) << "the rebuild freed the old modal";
    EXPECT_FALSE(ui.label("GoalsNotice").empty());
    engine::Node* claimed = reopened->find_child("daily_kills", true);
    ASSERT_NE(claimed, nullptr);
    EXPECT_TRUE(dynamic_cast<engine::BaseButton*>(claimed)->is_disabled());
    EXPECT_TRUE(ui.child("RewardMenu") || ui.child("RewardReveal")) << "the claim's gains are shown over it";
}

TEST(GoalsPage, ClosingFreesTheModalAndTheButtonOpensOnlyOne) {
    GoalsFixture ui;
    ui.put_quests({});
    ASSERT_NE(ui.open_goals(), nullptr);
    ui.hub->open_overlay_page(HubPageId::Quests);
    int open = 0;
    for (engine::Node* node : ui.hub->get_children()) open += node->get_name() == GoalsPage::NODE_NAME ? 1 : 0;
    EXPECT_EQ(open, 1);
    ui.press("CloseGoals");
    EXPECT_EQ(ui.child(GoalsPage::NODE_NAME), nullptr);
}

}  // namespace
