// The expedition page and the Training and Survival choosers it opens, over a save of the test's own and a clock
// the test moves.

#include "Scripts/menu/expedition_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/art/menu_frames.h"
#include "Scripts/menu/endless_screen.h"
#include "Scripts/menu/training_screen.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/commerce_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_keys.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/menu/recording_host.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using save_testing::SaveBuilder;
using StagePosition = campaign_rules::StagePosition;
constexpr double kNow = pages_testing::kNow;

struct ExpeditionFixture : hub_testing::HubFixture {
    menu_testing::RecordingHost host;
    double now = kNow;
    engine::Control* shown = nullptr;

    template <typename T, typename... Args>
    T* show(Args&&... args) {
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        made->clock = [this] { return now; };
        T* page = screen->add_child(std::move(made));
        page->set_size({390, 680});
        shown = page;
        frames(2);
        return page;
    }
    ExpeditionPage* page(const std::string& message = {}) {
        auto made = std::make_unique<ExpeditionPage>(host);
        made->clock = [this] { return now; };
        made->set_message(message);
        ExpeditionPage* built = screen->add_child(std::move(made));
        built->set_size({390, 680});
        frames(2);
        return built;
    }
    engine::Node* find(const std::string& name) const { return tree.get_root()->find_child(name, true); }
    std::string text(const std::string& name) const {
        const auto* label = dynamic_cast<engine::Label*>(find(name));
        if (label) return label->get_text();
        const auto* button = dynamic_cast<engine::Button*>(find(name));
        return button ? button->get_text() : "<none>";
    }
    engine::Button* button(const std::string& name) const { return dynamic_cast<engine::Button*>(find(name)); }
    bool shown_now(const std::string& name) const {
        const auto* item = dynamic_cast<engine::CanvasItem*>(find(name));
        return item && item->is_visible();
    }
    void seconds(double span) {
        for (int i = 0; i < static_cast<int>(span * 60); ++i) frame();
    }
};

SaveBuilder hero(int64_t level) { return SaveBuilder().welcomed().set(save_keys::HERO_LEVEL, level).frontier(2, 1); }

TEST(ExpeditionPage, EachStateOfTheTripHasItsTexts) {
    struct Case {
        const char* name;
        int64_t level;
        double started_ago;  // negative: no trip
        std::string message;
        std::string action;
        bool enabled;
        bool badge;
        std::string timer;
        std::string notice;
    };
    const std::string started = "Expedition started. Return in two hours; you can keep playing.";
    const std::vector<Case> cases = {
        {"locked", 3, -1, "Some old message", "Expedition - Lv 5", false, false, "Two-hour journey",
         "Reach hero level 5 to send an expedition.\nRewards and locked quests stay visible."},
        {"ready to start", 6, -1, "", "Start 2 hours", true, true, "Two-hour journey",
         "Runs offline. You can keep playing."},
        {"away after the start", 6, 1800.5, started, "On expedition", false, false, "01:30:00",
         "Away for two hours.\nYou can keep playing."},
        {"back", 6, 7300, "", "Claim rewards", true, true, "Journey complete!",
         "Your hero is back. Claim the saved rewards."},
        {"after a claim", 6, -1, "Success! +7 hero EXP.", "Start 2 hours", true, true, "Two-hour journey",
         "Success! +7 hero EXP."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpeditionFixture ui;
        ui.put_save(hero(c.level));
        if (c.started_ago >= 0) {
            ASSERT_TRUE(commerce_progress::start_expedition(kNow - c.started_ago).ok);
        }
        ui.page(c.message);
        EXPECT_EQ(ui.text("ExpeditionAction"), c.action);
        EXPECT_EQ(!ui.button("ExpeditionAction")->is_disabled(), c.enabled);
        EXPECT_EQ(ui.shown_now("ExpeditionActionBadge"), c.badge);
        EXPECT_EQ(ui.text("ExpeditionTimer"), c.timer);
        EXPECT_EQ(ui.text("ExpeditionNotice"), c.notice);
        // The day's tier and prizes show whatever the state.
        EXPECT_EQ(ui.text("ExpeditionTier"), "Common rewards");
        EXPECT_EQ(ui.text("ExpeditionRisk"), "100% success / 0% failure\nRewards on success:");
        EXPECT_EQ(ui.text("ExpeditionGuarantee").rfind("Failure: EXP only.\nReset: ", 0), 0U);
        EXPECT_FALSE(ui.shown_now("SoulBurstSlot")) << "the fourth starting slot goes with the first read";
    }
}

TEST(ExpeditionPage, TheEndOfTheTripShowsWithinASecond) {
    ExpeditionFixture ui;
    ui.put_save(hero(6));
    ASSERT_TRUE(commerce_progress::start_expedition(kNow - 7199).ok);
    ui.page("Expedition started. Return in two hours; you can keep playing.");
    EXPECT_EQ(ui.text("ExpeditionTimer"), "00:00:01");
    ui.now += 2;
    ui.seconds(1.1);
    EXPECT_EQ(ui.text("ExpeditionTimer"), "Journey complete!");
    EXPECT_EQ(ui.text("ExpeditionAction"), "Claim rewards");
    EXPECT_TRUE(ui.shown_now("ExpeditionActionBadge"));
}

TEST(ExpeditionPage, StartingAndClaimingGoThroughTheSaveWithTheClockMoved) {
    ExpeditionFixture ui;
    ui.put_save(hero(6));
    ExpeditionPage* page = ui.page();
    page->_press_action();
    ASSERT_EQ(ui.host.successes.size(), 1U);
    EXPECT_EQ(ui.host.successes[0], "Expedition started. Return in two hours; you can keep playing.");
    ui.now += commerce_progress::EXPEDITION_SECONDS + 1;
    page->_refresh();
    EXPECT_TRUE(page->state().ready);
    page->_press_action();
    ASSERT_EQ(ui.host.successes.size(), 2U);
    EXPECT_EQ(ui.host.successes[1].rfind("Success! +", 0), 0U) << ui.host.successes[1];
    EXPECT_FALSE(commerce_progress::expedition(ui.now).active);
}

TEST(ExpeditionPage, AFailedClaimStaysReadableThroughThePolls) {
    ExpeditionFixture ui;
    ui.put_save(hero(6));
    ASSERT_TRUE(commerce_progress::start_expedition(kNow - 7300).ok);
    ExpeditionPage* page = ui.page();
    // The companion every commit writes cannot be made.
    std::filesystem::create_directory(ui.folder / "stage_progress.cfg.pending");
    page->_press_action();
    EXPECT_TRUE(ui.host.successes.empty());
    const std::string failure = ui.text("ExpeditionNotice");
    EXPECT_NE(failure, "Your hero is back. Claim the saved rewards.");
    EXPECT_FALSE(failure.empty());
    ui.seconds(3.1);
    EXPECT_EQ(ui.text("ExpeditionNotice"), failure);
    EXPECT_EQ(ui.text("ExpeditionAction"), "Claim rewards") << "the trip is kept for a retry";
    EXPECT_TRUE(commerce_progress::expedition(ui.now).ready);
}

TEST(ExpeditionPage, AnUnreadableSaveTurnsTheActionIntoRetry) {
    ExpeditionFixture ui;
    std::filesystem::create_directory(ui.save_path());
    ExpeditionPage* page = ui.page();
    ASSERT_FALSE(page->state().ok);
    EXPECT_EQ(ui.text("ExpeditionAction"), "Retry");
    EXPECT_FALSE(ui.button("ExpeditionAction")->is_disabled());
    EXPECT_EQ(ui.text("ExpeditionNotice"), page->state().message);
}

// An equipment change made on the stats page reaches the expedition's hero: new frames replace the old once built,
// and of two changes the later wins.
TEST(ExpeditionPage, TheHeroTakesUpAnEquipmentChangeOnceItsFramesAreBuilt) {
    ExpeditionFixture ui;
    ui.put_save(hero(12));
    ExpeditionPage* page = ui.page();
    ASSERT_FALSE(page->idle_frames().empty());
    const std::shared_ptr<engine::Texture> bare = page->idle_frames().front();
    const auto sword = [](int64_t tier) {
        return engine::Dictionary{{"weapon", champion_catalog::_texture("Hero/directional/gear-storm-icon.png")},
                                  {"weapon_tier", tier},
                                  {"weapon_set", "storm"}};
    };
    const engine::Dictionary first = sword(1);
    const engine::Dictionary later = sword(3);
    page->refresh_equipment_visuals(first);
    page->refresh_equipment_visuals(later);
    EXPECT_EQ(page->idle_frames().front(), bare) << "the old frames stay until the new ones are built";
    ui.seconds(2);
    ASSERT_FALSE(page->idle_frames().empty());
    EXPECT_NE(page->idle_frames().front(), bare);
    EXPECT_EQ(page->idle_frames().front(),
              presentation_frames::_presentation_frames(champion_progress::active_id(), false, false, &later,
                                                        "expedition")
                  .front())
        << "the later change wins";
}

TEST(ExpeditionPage, TheChoosersOpenOnceEachAndOnlyWhenUnlocked) {
    struct Case {
        int64_t level;
        int64_t run;
        int64_t area;
        bool training;
        std::string survival;
    };
    for (const Case& c : std::vector<Case>{{3, 1, 3, false, "Survival Lv 10"}, {12, 2, 1, true, "Survival"}}) {
        SCOPED_TRACE(c.level);
        ExpeditionFixture ui;
        ui.put_save(SaveBuilder().welcomed().set(save_keys::HERO_LEVEL, c.level).frontier(c.run, c.area));
        ExpeditionPage* page = ui.page();
        EXPECT_EQ(!ui.button("TrainingButton")->is_disabled(), c.training);
        EXPECT_EQ(ui.text("EndlessButton"), c.survival);
        if (!c.training) continue;
        ui.button("TrainingButton")->pressed.emit();
        ui.button("TrainingButton")->pressed.emit();
        ui.button("EndlessButton")->pressed.emit();
        ui.frames(1);
        int training = 0;
        for (engine::Node* child : page->get_children()) training += child->get_name() == "TrainingScreen" ? 1 : 0;
        EXPECT_EQ(training, 1);
        EXPECT_NE(page->find_child("EndlessScreen", false), nullptr);
    }
}

// ---------------------------------------------------------------- Training and Survival

engine::Task<engine::Error> failing_change() { co_return engine::Error::Failed; }

TEST(TrainingScreen, TheChoicesAndRewardsFollowTheNormalFrontier) {
    struct Case {
        int64_t run;
        int64_t area;
        std::vector<std::pair<std::string, std::string>> buttons;
    };
    const std::vector<Case> cases = {
        {2, 1, {{"Train_1_1", "Stage 1-1: 5 crystals"}, {"Train_2_1", "Stage 2-1: 30 crystals"}}},
        {2, 2,
         {{"Train_1_1", "Stage 1-1: 4 crystals"},
          {"Train_1_2", "Stage 1-2: 9 crystals"},
          {"Train_2_2", "Stage 2-2: 30 crystals"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run * 10 + c.area);
        ExpeditionFixture ui;
        ui.put_save(SaveBuilder().welcomed().frontier(c.run, c.area));
        ui.show<TrainingScreen>();
        int buttons = 0;
        for (const auto& [name, text] : c.buttons) {
            EXPECT_EQ(ui.text(name), text);
            EXPECT_FALSE(ui.button(name)->is_disabled());
        }
        std::function<void(engine::Node&)> walk = [&](engine::Node& node) {
            buttons += node.get_name().starts_with("Train_") ? 1 : 0;
            for (engine::Node* child : node.get_children()) walk(*child);
        };
        walk(*ui.shown);
        EXPECT_EQ(buttons, static_cast<int>(c.buttons.size()));
        EXPECT_EQ(ui.text("TrainingQuota"), "5 / 5 starts left this hour");
    }
}

TEST(TrainingScreen, FiveStartsInTheHourWaitForTheOldestToTurnAnHourOld) {
    ExpeditionFixture ui;
    ui.put_save(SaveBuilder().welcomed().frontier(2, 1).set(
        "training", "starts", engine::Array{kNow - 3000, kNow - 2000, kNow - 1000, kNow - 500, kNow - 100}));
    ui.show<TrainingScreen>();
    EXPECT_EQ(ui.text("TrainingQuota"), "0 / 5 starts left this hour\nNext start in 10 minutes");
    EXPECT_TRUE(ui.button("Train_2_1")->is_disabled());
    EXPECT_TRUE(ui.button("Train_1_1")->is_disabled());
    ui.now += 601;
    ui.seconds(1.1);
    EXPECT_EQ(ui.text("TrainingQuota"), "1 / 5 starts left this hour");
    EXPECT_FALSE(ui.button("Train_2_1")->is_disabled());
}

TEST(TrainingScreen, ALockedTrainingSaysSoAndOffersNoStage) {
    ExpeditionFixture ui;
    ui.put_save(SaveBuilder().welcomed().frontier(1, 3));
    ui.show<TrainingScreen>();
    EXPECT_EQ(ui.text("ChooserNotice"), "Clear stage 1-5 to unlock Training.");
    EXPECT_EQ(ui.find("Train_1_1"), nullptr);
}

TEST(TrainingScreen, AFailedSceneChangeGivesTheStartBack) {
    ExpeditionFixture ui;
    const engine::Array before{kNow - 2000, kNow - 1000};
    ui.put_save(SaveBuilder().welcomed().frontier(2, 1).set("training", "starts", before));
    TrainingScreen* screen = ui.show<TrainingScreen>();
    screen->change_scene = failing_change;
    ui.button("Train_2_1")->pressed.emit();
    ui.frames(2);
    EXPECT_EQ(ui.stored_value("training", "starts"), engine::Variant(before));
    EXPECT_EQ(meta_progress::training_stage(), (StagePosition{0, 0}));
    EXPECT_EQ(ui.text("ChooserNotice"), "Training could not start. Please retry.");
}

TEST(TrainingScreen, AFailedChangeWhoseRestoreFailsStillForgetsTheStage) {
    ExpeditionFixture ui;
    ui.put_save(SaveBuilder().welcomed().frontier(2, 1));
    TrainingScreen* screen = ui.show<TrainingScreen>();
    screen->change_scene = [&ui]() -> engine::Task<engine::Error> {
        // The save goes away while the change runs.
        std::filesystem::remove(ui.save_path());
        std::filesystem::create_directory(ui.save_path());
        co_return engine::Error::Failed;
    };
    ui.button("Train_2_1")->pressed.emit();
    ui.frames(2);
    EXPECT_EQ(meta_progress::training_stage(), (StagePosition{0, 0}));
    EXPECT_EQ(ui.text("ChooserNotice"), "Could not restore training start. Please retry.");
}

TEST(EndlessScreen, TheAreasFollowTheFrontierAndTheHeroLevel) {
    struct Case {
        int64_t level;
        int64_t run;
        int64_t area;
        std::vector<std::pair<std::string, std::string>> buttons;  // in order
    };
    const std::string locked = "Locked: hero level 10";
    const std::vector<Case> cases = {
        {10, 1, 3,
         {{"Endless_1_1", "Castle grounds / 1-1"}, {"Endless_1_2", "Throne halls / 1-2"},
          {"Endless_1_3", "Water caverns / 1-3"}}},
        {12, 2, 2,
         {{"Endless_2_1", "Castle grounds / 2-1"}, {"Endless_2_2", "Throne halls / 2-2"},
          {"Endless_1_3", "Water caverns / 1-3"}, {"Endless_1_4", "Sunken sands / 1-4"},
          {"Endless_1_5", "Frostmarch / 1-5"}}},
        {9, 2, 2,
         {{"Endless_2_1", locked}, {"Endless_2_2", locked}, {"Endless_1_3", locked}, {"Endless_1_4", locked},
          {"Endless_1_5", locked}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level * 100 + c.run * 10 + c.area);
        ExpeditionFixture ui;
        ui.put_save(SaveBuilder().welcomed().set(save_keys::HERO_LEVEL, c.level).frontier(c.run, c.area));
        ui.show<EndlessScreen>();
        std::vector<std::pair<std::string, std::string>> shown;
        std::function<void(engine::Node&)> walk = [&](engine::Node& node) {
            if (const auto* button = dynamic_cast<engine::Button*>(&node);
                button && node.get_name().starts_with("Endless_")) {
                shown.emplace_back(node.get_name(), button->get_text());
                EXPECT_EQ(button->is_disabled(), c.level < 10) << node.get_name();
            }
            for (engine::Node* child : node.get_children()) walk(*child);
        };
        walk(*ui.shown);
        EXPECT_EQ(shown, c.buttons);
    }
}

TEST(EndlessScreen, AnUnreadableSaveSaysSoAndOffersNoArea) {
    ExpeditionFixture ui;
    std::filesystem::create_directory(ui.save_path());
    ui.show<EndlessScreen>();
    EXPECT_EQ(ui.text("ChooserNotice"), "Survival data could not load. Please retry.");
    EXPECT_EQ(ui.find("Endless_1_1"), nullptr);
}

TEST(EndlessScreen, AFailedSceneChangeClearsTheChoice) {
    ExpeditionFixture ui;
    ui.put_save(SaveBuilder().welcomed().set(save_keys::HERO_LEVEL, 12).frontier(2, 2));
    EndlessScreen* screen = ui.show<EndlessScreen>();
    screen->change_scene = failing_change;
    ui.button("Endless_1_4")->pressed.emit();
    ui.frames(2);
    EXPECT_EQ(meta_progress::endless_range(), (StagePosition{0, 0}));
    EXPECT_EQ(meta_progress::endless_stage(), (StagePosition{0, 0}));
    EXPECT_EQ(ui.text("ChooserNotice"), "Survival could not start. Please retry.");
}

}  // namespace
