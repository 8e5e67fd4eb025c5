// The champion selector over saves of the test's own: the captions and enabled buttons of each mode, what a choice
// saves, and that the hub's rebuild after it shows the new champion everywhere the run reads it from.

#include "Scripts/menu/champion_selector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scripts/menu/stats_page.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "tests/Scripts/hub/hub_fixture.h"

namespace {

using hub_testing::HubFixture;

// Checks the champion selector at two levels: its caption rule over hand-built states, and the
// real node driven through its buttons over save text. SelectorFixture puts a bare selector on the
// fixture's screen and counts its closed signal, while the last two tests open the hub and reach
// the selector through ChangeChampion. Each of those tests writes the save before the selector
// opens, presses a button, then reads the outcome from nodes found by name and from
// champion_progress.
champion_progress::ChampionState state_of(engine::Array owned, std::string selected, std::string testing) {
    champion_progress::ChampionState state;
    state.ok = true;
    state.owned = std::move(owned);
    state.selected = std::move(selected);
    state.testing = std::move(testing);
    return state;
}

TEST(ChampionSelector, CaptionsFollowTheActiveChampionOwnershipAndMode) {
    struct Case {
        const char* what;
        champion_progress::ChampionState state;
        bool testing;
        const char* id;
        const char* caption;
    };
    // The active champion is the tried one when there is one, else the selected one. With selected
    // "rat" and testing "otto", otto reads "Selected" and rat drops back to "Select". In test mode
    // ownership plays no part: tuck is owned and still reads "Try champion".
    const Case cases[] = {
        {"the selected one", state_of({"rat"}, "rat", ""), false, "rat", "Selected"},
        {"not owned", state_of({"rat"}, "rat", ""), false, "brog", "Locked"},
        {"owned, not selected", state_of({"rat", "brog"}, "rat", ""), false, "brog", "Select"},
        {"the tried one is active", state_of({"rat"}, "rat", "otto"), false, "otto", "Selected"},
        {"the saved choice while another is tried", state_of({"rat"}, "rat", "otto"), false, "rat", "Select"},
        {"test mode, active", state_of({"rat"}, "rat", ""), true, "rat", "Testing"},
        {"test mode, another", state_of({"rat"}, "rat", ""), true, "bruno", "Try champion"},
        {"test mode, owned but not active", state_of({"rat", "tuck"}, "rat", ""), true, "tuck", "Try champion"},
        {"test mode, the tried one", state_of({"rat"}, "rat", "hedgey"), true, "hedgey", "Testing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChampionSelector::caption(c.id, c.state, c.testing), c.caption);
    }
}

struct SelectorFixture : HubFixture {
    // The screen owns the node. This pointer is not cleared when the selector closes, so tests
    // look the node up by name after a choice.
    ChampionSelector* selector = nullptr;
    int closed = 0;

    ChampionSelector& open_selector(std::string_view save, bool testing) {
        put_save(save);
        auto made = std::make_unique<ChampionSelector>();
        // The mode and the signal handler are set before the node joins the screen, so both are in
        // place from its first moment in the tree.
        made->testing = testing;
        made->closed.connect(nullptr, [this] { ++closed; });
        selector = screen->add_child(std::move(made));
        frames(2);
        return *selector;
    }
    // Gives null both when no node has the name and when the node is not a Button, which lets a
    // test assert that a button is absent.
    engine::Button* button(const std::string& name) const {
        return dynamic_cast<engine::Button*>(screen->find_child(name, true));
    }
};

TEST(ChampionSelector, NormalModeWithOnlyScampOwnedLocksTheOthers) {
    SelectorFixture ui;
    ui.open_selector("[champions]\nowned=[\"rat\"]\nselected=\"rat\"\n", false);
    EXPECT_NE(ui.button("HeroBorders"), nullptr);
    for (const std::string_view id : champion_catalog::IDS) {
        SCOPED_TRACE(std::string(id));
        engine::Button* choose = ui.button("Choose_" + std::string(id));
        // A missing card has to end the test here, because the next checks go through the pointer.
        ASSERT_NE(choose, nullptr);
        EXPECT_EQ(choose->get_text(), id == "rat" ? "Selected" : "Locked");
        // The selected champion's button stays enabled although it is already chosen; pressing it
        // is a valid choice that saves and closes.
        EXPECT_EQ(choose->is_disabled(), id != "rat");
        EXPECT_NE(ui.screen->find_child("Portrait_" + std::string(id), true), nullptr);
    }
}

TEST(ChampionSelector, TestModeEnablesEveryCardAndTriesWithoutOwning) {
    SelectorFixture ui;
    ui.open_selector("[champions]\nowned=[\"rat\"]\nselected=\"rat\"\n", true);
    EXPECT_EQ(ui.button("HeroBorders"), nullptr);
    for (const std::string_view id : champion_catalog::IDS) EXPECT_FALSE(ui.button("Choose_" + std::string(id))->is_disabled());
    ui.button("Choose_otto")->pressed.emit();
    ui.frames(2);
#if MK_DEV_TOOLS
    // Trying a champion changes who is active without touching the saved choice or the owned list:
    // active becomes otto while selected stays rat and owned still holds rat alone.
    EXPECT_EQ(ui.closed, 1);
    EXPECT_EQ(ui.screen->find_child(ChampionSelector::NODE_NAME, false), nullptr);
    EXPECT_EQ(champion_progress::active_id(), "otto");
    EXPECT_EQ(champion_progress::state().selected, "rat");
    EXPECT_EQ(champion_progress::state().owned, (engine::Array{"rat"}));
#else
    // A player's build has no test selection: the refusal shows and the selector stays.
    EXPECT_EQ(ui.closed, 0);
    EXPECT_EQ(champion_progress::active_id(), "rat");
#endif
}

TEST(ChampionSelector, AFailedChoiceShowsItsTextAndKeepsTheSelectorOpen) {
    SelectorFixture ui;
    ui.open_selector("[champions]\nowned=[\"rat\", \"brog\"]\nselected=\"rat\"\n", false);
    // The save lost Brog after the cards were built.
    ui.put_save("[champions]\nowned=[\"rat\"]\nselected=\"rat\"\n");
    // Brog's button was enabled from the first save, so the press gets through and the refusal has
    // to come from the state as it is at that moment, not from what the card shows.
    ui.button("Choose_brog")->pressed.emit();
    ui.frames(2);
    EXPECT_EQ(ui.closed, 0);
    EXPECT_NE(ui.screen->find_child(ChampionSelector::NODE_NAME, false), nullptr);
    EXPECT_EQ(dynamic_cast<const engine::Label*>(ui.screen->find_child("ChampionNotice", true))->get_text(),
              "Unlock this champion before selecting it.");
    EXPECT_EQ(champion_progress::state().selected, "rat");
}

TEST(ChampionSelector, AChampionStateThatDoesNotLoadShowsItsTextAndBackStillCloses) {
    SelectorFixture ui;
    // A plain string stands where the list of owned champions belongs, which is enough to make the
    // state fail to load.
    ui.open_selector("[champions]\nowned=\"rat\"\n", false);
    const auto* notice = dynamic_cast<const engine::Label*>(ui.screen->find_child("ChampionNotice", true));
    ASSERT_NE(notice, nullptr);
    // Just the ending is compared, so the part before it may vary; the whole text is printed when
    // the check fails.
    EXPECT_TRUE(notice->get_text().ends_with(" Your champion data was kept.")) << notice->get_text();
    // Without a loaded state there are no cards at all, so the close button is the way out that
    // must keep working.
    EXPECT_EQ(ui.button("Choose_rat"), nullptr);
    ui.button("CloseChampions")->pressed.emit();
    ui.frames(2);
    EXPECT_EQ(ui.closed, 1);
}

TEST(ChampionSelector, ChoosingAChampionChangesTheNextRunsHeroAndTheRebuiltHubShowsIt) {
    HubFixture ui;
    ui.put_save("[tutorial]\nwelcome=true\nmenu_intro=\"done\"\n[champions]\nowned=[\"rat\", \"brog\"]\nselected=\"rat\"\n");
    ui.open(1);
    ui.press("ChangeChampion");
    ASSERT_NE(ui.child(ChampionSelector::NODE_NAME), nullptr);
    // A second request while one is open opens no second selector.
    ui.hub->_open_champions(true);
    ui.press("Choose_brog");
    EXPECT_EQ(ui.child(ChampionSelector::NODE_NAME), nullptr);
    EXPECT_EQ(champion_progress::active_id(), "brog");
    const auto* card = ui.node("ChampionCard");
    ASSERT_NE(card, nullptr);
    // The hub's card must keep its name label as the first child, since it is read by position
    // here.
    EXPECT_EQ(dynamic_cast<const engine::Label*>(card->get_child(0))->get_text(), "Brog - Frog");
}

TEST(ChampionSelector, ChoosingTheActiveChampionStillSavesClosesAndRebuilds) {
    HubFixture ui;
    ui.put_save("[tutorial]\nwelcome=true\nmenu_intro=\"done\"\n[champions]\nowned=[\"rat\"]\nselected=\"rat\"\n");
    ui.open(1);
    // The weak reference empties when its node is freed. That is how the test tells a rebuilt page
    // from an untouched one, as both carry the same name: the old page must be gone and a new one
    // must be found.
    const engine::Weak<engine::Node> page(ui.node(StatsPage::NODE_NAME));
    ASSERT_TRUE(page);
    ui.press("ChangeChampion");
    ui.press("Choose_rat");
    EXPECT_EQ(ui.child(ChampionSelector::NODE_NAME), nullptr);
    EXPECT_FALSE(page);
    EXPECT_NE(ui.node(StatsPage::NODE_NAME), nullptr);
    EXPECT_EQ(champion_progress::state().selected, "rat");
}

}  // namespace
