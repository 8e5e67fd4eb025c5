/*
 * Drives a MenuHub the way a player would: a save is written, the hub is opened, named nodes are
 * pressed and frames pass, then the node tree, the shown page and the stored values are read back.
 * HubFixture supplies the screen, these helpers and the page factory. A test that watches page
 * building must replace the factory before the hub is made, because the hub receives it in its
 * constructor. FakePage stands in for a real page and carries the scroll number and message that
 * have to survive rebuilds. Saves go in before the hub opens, except where a test changes or
 * breaks them under a running hub.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/menu/menu_hub.h"
#include "Scripts/menu/menu_play_background.h"
#include "Scripts/pages/reward_reveal.h"
#include "Scripts/ui/pixel_status_label.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/ui/base_button.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using hub_testing::HubFixture;
using save_testing::SaveBuilder;

// The order is the tab order: TabRules turns a name's position here into the tab index it expects,
// so "SkillPage" at position 3 stands for SKILL_TAB.
const std::vector<std::string> kPageNames = {"ShopPage", "StatsPage", "PlayPage", "SkillPage", "ExpeditionPage"};

// A page whose kept view is a number the test sets, and which remembers what the hub handed it.
class FakePage final : public HubPage {
public:
    explicit FakePage(std::string name) : HubPage(std::move(name)) {}
    void set_message(const std::string& message) override { message_ = message; }
    // The view goes out as a Variant and comes back through as_int() in restore_view(), so a
    // scroll of 380 must return as 380 on the page that replaces this one.
    engine::Variant kept_view() const override { return scroll; }
    void restore_view(const engine::Variant& view) override { scroll = view.as_int(); }

    const std::string& message() const { return message_; }
    int64_t scroll = 0;

private:
    std::string message_;
};

// Gathers the names in the hub's page order. Comparing the result with a one-element list checks
// two things at once: the wanted page is shown, and no other page is.
std::vector<std::string> visible_pages(const MenuHub& hub) {
    std::vector<std::string> shown;
    for (const engine::Control* page : hub.pages()) {
        if (page->is_visible()) shown.push_back(page->get_name());
    }
    return shown;
}

// The entry for a tab is a holder and the page made by the factory is its first child. The cast
// gives null when that child is not a FakePage. A rebuild makes a new page, so fetch the pointer
// again after one.
FakePage* shop_page(const MenuHub& hub) {
    return dynamic_cast<FakePage*>(hub.pages().at(0)->get_child(0));
}

TEST(Hub, ABuildNamesEveryNodeInItsDrawingOrder) {
    HubFixture ui;
    ui.put_save(SaveBuilder().welcomed());
    MenuHub& hub = ui.open();
    std::vector<std::string> names;
    for (const engine::Node* child : hub.get_children()) names.push_back(child->get_name());
    // The whole list is compared, so an extra, missing or moved child fails. There are fifteen
    // names, and the save is a welcomed one because the welcome card would otherwise join them as
    // another child.
    const std::vector<std::string> expected = {"MenuBackdrop",     "ShopPage",       "StatsPage",         "PlayPage",
                                               "SkillPage",        "ExpeditionPage", "BottomTabs",        "CollectionButton",
                                               "CubeCounter",      "ScreenKillCounter", "CrystalCounter", "GoalsButton",
                                               "SettingsButton",   "RankButton",     "SettingsModal"};
    EXPECT_EQ(names, expected);
    const char* tabs[] = {"ShopTab", "StatsTab", "PlayTab", "SkillTab", "ExpeditionTab"};
    const char* captions[] = {"SHOP", "STATS", "PLAY", "SKILL", "EXPED."};
    const char* tooltips[] = {"Shop", "Stats", "Play", "Skill", "Expedition"};
    const engine::Node* bar = ui.child("BottomTabs");
    ASSERT_NE(bar, nullptr);
    // Both lookups here are not recursive: a tab must sit directly in the bar, and its caption
    // directly in the tab.
    for (int i = 0; i < MenuHub::TAB_COUNT; ++i) {
        const auto* tab = dynamic_cast<const engine::Control*>(bar->find_child(tabs[i], false));
        ASSERT_NE(tab, nullptr) << tabs[i];
        const auto* caption = dynamic_cast<const engine::Label*>(tab->find_child("TabCaption", false));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->get_text(), captions[i]);
        if (i != 3) {  // SKILL may carry its points
            EXPECT_EQ(tab->get_tooltip_text(), tooltips[i]) << tabs[i];
        }
    }
    // These four are looked up through the whole tree, since they lie deeper than the hub's direct
    // children listed above.
    EXPECT_NE(ui.node("MenuPlayBackground"), nullptr);
    EXPECT_NE(ui.node("RankCaption"), nullptr);
    EXPECT_NE(ui.node("CubeHelp"), nullptr);
    EXPECT_NE(ui.node("FloorWipeHelp"), nullptr);
    // Each tab holds its page once the pages left for after the first frame are built, one a frame.
    ui.frames(MenuHub::TAB_COUNT);
    EXPECT_NE(ui.node("ShopOffers"), nullptr);
    EXPECT_NE(ui.node("StatsEquipment"), nullptr);
}

TEST(Hub, TabRules) {
    // One row is a hub opened on opened_on, with tutorial stored as the menu intro step, followed
    // by a press on the tab at index pressed. A pressed of -1 means that no tab is pressed.
    struct Case {
        const char* name;
        std::optional<int> opened_on;
        const char* tutorial;
        int pressed;
        const char* shown;
    };
    // The "learn" rows press the four tabs other than SKILL and all must end on SKILL. The
    // "skills" row shows that a tutorial in progress does not by itself redirect a press, as
    // EXPED. still opens there.
    const Case cases[] = {
        {"default opens PLAY", std::nullopt, "", -1, "PlayPage"},
        {"back to spend points opens SKILL", MenuHub::SKILL_TAB, "", -1, "SkillPage"},
        {"a press shows its tab", MenuHub::PLAY_TAB, "", 0, "ShopPage"},
        {"EXPED. shows its tab", MenuHub::PLAY_TAB, "skills", 4, "ExpeditionPage"},
        {"learning: SHOP shows SKILL", MenuHub::PLAY_TAB, "learn", 0, "SkillPage"},
        {"learning: STATS shows SKILL", MenuHub::PLAY_TAB, "learn", 1, "SkillPage"},
        {"learning: PLAY shows SKILL", MenuHub::PLAY_TAB, "learn", 2, "SkillPage"},
        {"learning: EXPED. shows SKILL", MenuHub::PLAY_TAB, "learn", 4, "SkillPage"},
    };
    const char* tabs[] = {"ShopTab", "StatsTab", "PlayTab", "SkillTab", "ExpeditionTab"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HubFixture ui;
        ui.put_save(SaveBuilder().welcomed().set(save_keys::MENU_INTRO, c.tutorial));
        MenuHub& hub = ui.open(c.opened_on);
        if (c.pressed >= 0) ui.press(tabs[c.pressed]);
        EXPECT_EQ(visible_pages(hub), std::vector<std::string>{c.shown});
        // The expected index comes from the page name: "ExpeditionPage" gives 4, which must match
        // both selected_tab() and the one tab button drawn in full white below.
        const int shown = static_cast<int>(std::find(kPageNames.begin(), kPageNames.end(), c.shown) - kPageNames.begin());
        EXPECT_EQ(hub.selected_tab(), shown);
        for (int i = 0; i < MenuHub::TAB_COUNT; ++i) {
            const engine::Color expected = i == shown ? engine::Color{1, 1, 1, 1}
                                                      : engine::Color::from_rgba8(0xa8, 0xa8, 0xb5);
            EXPECT_EQ(hub.tab_buttons()[static_cast<size_t>(i)]->get_self_modulate(), expected) << i;
        }
        const auto* caption = dynamic_cast<const engine::CanvasItem*>(ui.node("RankCaption"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->is_visible(), shown == MenuHub::PLAY_TAB);
        // The animated background may do work per frame only while PLAY is shown, so its
        // processing must stop on the other tabs, just as the rank caption hides there.
        EXPECT_EQ(hub.play_background()->is_processing(), shown == MenuHub::PLAY_TAB);
    }
}

TEST(Hub, ARebuildAskedForDuringARebuildDoesNothingAndTheKeptChildEndsOnTop) {
    HubFixture ui;
    ui.put_save(SaveBuilder().welcomed());
    int shop_builds = 0;
    MenuHub* building = nullptr;
    // The factory must be set before open(). Returning null for the other pages is allowed and
    // leaves those tabs without a page, so shop_builds counts shop pages alone.
    ui.pages = [&](HubPageId id, HubHost&) -> std::unique_ptr<HubPage> {
        if (id != HubPageId::Shop) return nullptr;
        ++shop_builds;
        // A page that asks for a rebuild while it is being built.
        if (building) building->_rebuild();
        return std::make_unique<FakePage>("FakeShop");
    };
    MenuHub& hub = ui.open();
    // Set only after open(), so the first shop build asks for no rebuild. From here on, a shop
    // build calls _rebuild() from inside the hub's own building.
    building = &hub;
    ASSERT_EQ(shop_builds, 1);
    // This child is not one the hub makes itself. Handing it to _rebuild() asks the hub to carry
    // it over instead of dropping it with the old nodes.
    auto* kept = hub.add_child<engine::Control>("Kept");
    hub._rebuild(kept);
    // The shop's tab is not shown: its page comes in the frames after the rebuild.
    ui.frames(2);
    EXPECT_EQ(shop_builds, 2) << "the rebuild asked for by the page was dropped";
    EXPECT_FALSE(hub.rebuilding());
    // Children draw in order, so being last means lying above everything the rebuild has just
    // added.
    EXPECT_EQ(hub.get_child(hub.get_child_count() - 1), kept);
    EXPECT_NE(hub.find_child("MenuBackdrop", false), nullptr);
    ui.frames(2);
    const std::vector<engine::Node*> children = hub.get_children();
    // One tab bar after further frames proves that the old children are gone and that the nested
    // request did not add a second set.
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](const engine::Node* n) { return n->get_name() == "BottomTabs"; }),
              1);
}

TEST(Hub, TheFirstFrameBuildsOnlyTheShownPageAndAChosenTabIsBuiltAtOnce) {
    HubFixture ui;
    ui.put_save(SaveBuilder().welcomed());
    std::vector<HubPageId> built;
    ui.pages = [&](HubPageId id, HubHost&) -> std::unique_ptr<HubPage> {
        built.push_back(id);
        return std::make_unique<FakePage>("Fake" + std::string(hub_pages::title(id)));
    };
    // The hub is added by hand because open() runs two frames, and this test has to look at the
    // state after the first one.
    ui.hub = ui.screen->add_child(std::make_unique<MenuHub>(ui.pages));
    const MenuHub& hub = *ui.hub;
    ui.frame();
    EXPECT_TRUE(built.empty()) << "a page the first frame does not show was built for it";
    ui.frame();
    // With no tab chosen the hub starts on PLAY. The factory is not asked for that page at all in
    // this test, so the first id to appear is the shop, in the second frame.
    EXPECT_EQ(built, std::vector<HubPageId>{HubPageId::Shop});
    // A tap on a tab whose page is not built yet shows the page in that same frame.
    auto* expedition = dynamic_cast<engine::BaseButton*>(ui.node("ExpeditionTab"));
    ASSERT_NE(expedition, nullptr);
    // The signal is emitted directly because press() would run two frames afterwards, and a page
    // built late in those frames would pass unnoticed.
    expedition->pressed.emit();
    EXPECT_EQ(built, (std::vector<HubPageId>{HubPageId::Shop, HubPageId::Expedition}));
    EXPECT_EQ(hub.pages().at(4)->get_child_count(), 1);
    EXPECT_EQ(visible_pages(hub), std::vector<std::string>{"ExpeditionPage"});
    ui.frames(MenuHub::TAB_COUNT);
    // Expedition was built by the tap, so the remaining frames must skip it and go on with Stats
    // and Skill in tab order.
    EXPECT_EQ(built, (std::vector<HubPageId>{HubPageId::Shop, HubPageId::Expedition, HubPageId::Stats,
                                             HubPageId::Skill}))
        << "each page once, the rest one a frame";
}

TEST(Hub, APageSuccessKeepsItsViewAndMessageAcrossRebuilds) {
    HubFixture ui;
    ui.put_save(SaveBuilder().welcomed());
    ui.pages = [](HubPageId id, HubHost&) -> std::unique_ptr<HubPage> {
        return id == HubPageId::Shop ? std::make_unique<FakePage>("FakeShop") : nullptr;
    };
    MenuHub& hub = ui.open();
    // The shop has to be the shown tab, so that the check after the purchase also proves the
    // rebuild stays on it.
    ui.press("ShopTab");
    FakePage* before = shop_page(hub);
    ASSERT_NE(before, nullptr);
    // Stands for a scroll position the player reached. Nothing tells the hub about it, so it has
    // to ask the old page through kept_view() before that page goes.
    before->scroll = 380;
    hub.commerce_changed("Bought 1 cube.");
    ui.frames(2);
    FakePage* after = shop_page(hub);
    ASSERT_NE(after, nullptr);
    // A different object proves a real rebuild took place. If the same page had stayed, the scroll
    // and message checks below would prove nothing.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->scroll, 380);
    EXPECT_EQ(after->message(), "Bought 1 cube.");
    EXPECT_EQ(visible_pages(hub), std::vector<std::string>{"ShopPage"});
    // The message stays with its tab through later rebuilds.
    hub._rebuild();
    ui.frames(1);
    // This rebuild was given no message, so the text can only come from what the hub remembered
    // for the tab.
    EXPECT_EQ(shop_page(hub)->message(), "Bought 1 cube.");
    EXPECT_EQ(shop_page(hub)->scroll, 380);
}

TEST(Hub, TheChainRunsRevealTwiceThenTheSummaryThenTheTotals) {
    HubFixture ui;
    // The fixture file is copied to this test's own save path, so that the stored queues can be
    // emptied without touching the original.
    engine::testing::put_file(ui.save_path(), engine::testing::file_text(MK_FIXTURES "/menu/reward_chain.cfg"));
    ui.open();
    // Lets the reveal run 0.05 s past CONTINUE_AT before its button is pressed, as a press at the
    // very start would test a different moment.
    const auto reveal_next = [&] {
        ui.run_for(RewardReveal::CONTINUE_AT + 0.05);
        ui.press("RevealNext");
    };
    ASSERT_NE(ui.child("RewardReveal"), nullptr);
    EXPECT_TRUE(ui.hub->_menu_is_covered());
    reveal_next();
    ASSERT_NE(ui.child("RewardReveal"), nullptr) << "the second entry";
    EXPECT_EQ(ui.child("RunSummary"), nullptr);
    reveal_next();
    ui.frames(2);
    EXPECT_EQ(ui.child("RewardReveal"), nullptr);
    ASSERT_NE(ui.child("RunSummary"), nullptr);
    EXPECT_EQ(ui.child("RewardMenu"), nullptr);
    // Starting the chain again while a screen is open adds nothing.
    ui.hub->_show_rewards();
    // Sixteen is the fifteen children of a plain build plus the open RunSummary. A reveal or
    // totals screen added by the second call would raise it.
    EXPECT_EQ(ui.hub->get_child_count(), 16);
    ui.press("SummaryContinue");
    ui.frames(2);
    EXPECT_EQ(ui.child("RunSummary"), nullptr);
    ASSERT_NE(ui.child("RewardMenu"), nullptr);
    // Continuing from the summary clears it in the save at that moment, before the totals are
    // dismissed, so a summary already read has nothing left to show it again.
    EXPECT_TRUE(ui.stored_value("rewards", "run_summary").is_nil());
    ui.press("RewardContinue");
    ui.frames(3);
    EXPECT_EQ(ui.child("RewardMenu"), nullptr);
    EXPECT_FALSE(ui.hub->_menu_is_covered());
    // Both lists must be stored as empty arrays, whereas the summary above is gone altogether and
    // reads as nil.
    EXPECT_EQ(ui.stored_value("rewards", "pending"), engine::Variant(engine::Array{}));
    EXPECT_EQ(ui.stored_value("rewards", "menu"), engine::Variant(engine::Array{}));
}

TEST(Hub, TheWelcomeCardGreetsOnlyAFreshSave) {
    struct Case {
        const char* name;
        std::optional<SaveBuilder> save;  // none: no file at all
        bool card;
    };
    // An empty save counts as fresh, just like a missing file. Any one of the three marks below is
    // enough to keep the card away: an earlier dismissal, movement in a run, or the first
    // objective seen.
    const Case cases[] = {
        {"no save yet", std::nullopt, true},
        {"an empty save", SaveBuilder(), true},
        {"dismissed before", SaveBuilder().welcomed(), false},
        {"has moved in a run", SaveBuilder().set(save_keys::HERO_MOVED, true), false},
        {"saw the first objective", SaveBuilder().set(save_keys::STAGE_ONE_OBJECTIVE_SEEN, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HubFixture ui;
        if (c.save) ui.put_save(*c.save);
        ui.open();
        EXPECT_EQ(ui.child("WelcomeScreen") != nullptr, c.card);
    }
}

TEST(Hub, LetsGoRecordsTheWelcomeThenTheChainRuns) {
    HubFixture ui;
    // The save is not welcomed and also has loot waiting, so the card and the reward chain both
    // want to open. Without the queued crystals there would be no RewardMenu to hold back.
    ui.put_save(SaveBuilder().set(save_keys::LOOT_QUEUE,
                                  engine::Array{engine::Dictionary{{"key", "crystals"}, {"amount", 5.0}}}));
    ui.open();
    ASSERT_NE(ui.child("WelcomeScreen"), nullptr);
    ui.frames(5);
    EXPECT_EQ(ui.child("RewardMenu"), nullptr) << "the card holds the chain back";
    EXPECT_TRUE(ui.hub->_menu_is_covered());
    ui.press("WelcomeContinue");
    ui.frames(2);
    EXPECT_EQ(ui.child("WelcomeScreen"), nullptr);
    EXPECT_EQ(ui.stored_value("tutorial", "welcome"), engine::Variant(true));
    // The same press that records the welcome also moves the menu tutorial to its "skills" step.
    EXPECT_EQ(ui.stored_value("tutorial", "menu_intro"), engine::Variant("skills"));
    EXPECT_NE(ui.child("RewardMenu"), nullptr);
}

TEST(Hub, ASaveThatCannotBeWrittenKeepsTheCardWithItsNotice) {
    HubFixture ui;
    ui.open();
    ASSERT_NE(ui.child("WelcomeScreen"), nullptr);
    // The faulty layer wraps the current one and goes in after open(), so building the hub and its
    // card is not disturbed and the fault is left for the press.
    engine::FaultyFileLayer faulty{engine::file_layer()};
    engine::ScopedFileLayer scope{faulty};
    faulty.fail_on(engine::FileStep::Write, ".pending");
    ui.press("WelcomeContinue");
    // The count proves that the press reached the failing write. Without it, a button that did
    // nothing would also leave the card open.
    EXPECT_EQ(faulty.injected(), 1);
    EXPECT_NE(ui.child("WelcomeScreen"), nullptr);
    EXPECT_EQ(ui.label("WelcomeSaveNotice"), "Welcome screen could not be saved. Please retry.");
}

TEST(Hub, AWelcomeThatCannotBeSavedOffersLaterWhichClosesTheCardUnsaved) {
    HubFixture ui;
    ui.open();
    ASSERT_NE(ui.child("WelcomeScreen"), nullptr);
    // A directory occupies the name of the pending file, so opening that file for writing fails in
    // the real file layer and goes on failing until the directory is removed.
    std::filesystem::create_directory(ui.folder / "stage_progress.cfg.pending");
    const auto* later = dynamic_cast<const engine::CanvasItem*>(ui.node("WelcomeLater"));
    ASSERT_NE(later, nullptr);
    // The way out exists from the start but stays hidden until a save has failed, so a player
    // whose save works is not offered it.
    EXPECT_FALSE(later->is_visible());
    ui.press("WelcomeContinue");
    EXPECT_EQ(ui.label("WelcomeSaveNotice"), "Welcome screen could not be saved. Please retry.");
    EXPECT_TRUE(later->is_visible_in_tree());
    ui.press("WelcomeLater");
    EXPECT_EQ(ui.child("WelcomeScreen"), nullptr);
    EXPECT_FALSE(ui.stored().has_section_key("tutorial", "welcome")) << "nothing unsaved is claimed";
}

TEST(Hub, CountersFollowTheSaveWithinASecond) {
    HubFixture ui;
    ui.put_save(SaveBuilder()
                    .welcomed()
                    .set(save_keys::CRYSTALS, 5)
                    .set(save_keys::ROLLS, -3)
                    .set(save_keys::SCREEN_KILLS, 2));
    ui.open();
    const auto count = [&](const char* counter) {
        const engine::Node* plaque = ui.child(counter);
        const auto* label = plaque ? dynamic_cast<const PixelStatusLabel*>(plaque->find_child("Count", false)) : nullptr;
        return label ? label->get_text() : std::string("<none>");
    };
    EXPECT_EQ(count("CrystalCounter"), "5");
    EXPECT_EQ(count("CubeCounter"), "0") << "a stored value below 0 shows 0";
    ui.put_save(SaveBuilder()
                    .welcomed()
                    .set(save_keys::CRYSTALS, 42)
                    .set(save_keys::ROLLS, 7)
                    .set(save_keys::SCREEN_KILLS, 9));
    // Runs just past one second, the longest the counters may lag behind a save that was changed
    // under the open hub.
    ui.run_for(1.05);
    EXPECT_EQ(count("CrystalCounter"), "42");
    EXPECT_EQ(count("CubeCounter"), "7");
    const engine::Node* charges = ui.child("ScreenKillCounter")->find_child("Charges", false);
    // The file now holds 9 charges, but no rebuild has happened, so the plaque must still show the
    // 2 it was built with.
    EXPECT_EQ(dynamic_cast<const PixelStatusLabel*>(charges)->get_text(), "X2") << "charges change at a rebuild";
}

}  // namespace

namespace {

TEST(Hub, ABuildReadsTheSaveOnceForEverythingItShows) {
    HubFixture ui;
    ui.put_save(SaveBuilder().welcomed().set(save_keys::CRYSTALS, 5));
    ui.open();
    // Installed after open(), so that the reads made while opening are not counted and the second
    // read means the second one of the rebuild.
    engine::FaultyFileLayer faulty{engine::file_layer()};
    engine::ScopedFileLayer scope{faulty};
    // Any second read of the save in one build fails, and the counter would read 0.
    faulty.fail_on(engine::FileStep::Read, "stage_progress.cfg", 2);
    ui.hub->_rebuild();
    // Checked before any frame runs, so the count covers the build itself and not the later
    // refreshes of the counters.
    EXPECT_EQ(faulty.injected(), 0);
    const engine::Node* plaque = ui.child("CrystalCounter");
    ASSERT_NE(plaque, nullptr);
    EXPECT_EQ(dynamic_cast<const PixelStatusLabel*>(plaque->find_child("Count", false))->get_text(), "5");
}

TEST(Hub, ADamagedSaveIsReportedOnceWhileTheHubBuildsAndRuns) {
    HubFixture ui;
    // The section header has no closing bracket, so the file exists but cannot be parsed, which
    // differs from having no save.
    save_testing::put_save_text(ui.save_path(), "[progress\n");
    // The capture must begin before open(), because the first load is the one expected to report
    // the damage.
    const engine::LogCapture log;
    ui.open();
    ui.hub->_rebuild();
    // Long enough for the once-a-second counter refresh to meet the damaged file again after the
    // build and the rebuild have already done so.
    ui.run_for(1.5);
    const std::vector<std::string> errors = log.texts(engine::LogLevel::Error);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) { return line.starts_with("Cannot load equipment/objectives: "); }),
              1);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) { return line.find("could not load") != std::string::npos; }),
              0)
        << "no reader repeats the loader's failure in a line of its own";
}

}  // namespace
