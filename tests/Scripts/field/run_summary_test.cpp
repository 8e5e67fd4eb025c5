/*
 * Checks the screen that shows a stored run_summary record and erases it when the player
 * continues. Each screen test writes a save, adds the screen, then drives it with frames and
 * presses; the results are read from the stored save and from a count of the finished signal. The
 * save is written before the screen is added, since the screen loads it on entry. A file layer
 * that can be made to fail stands between the screen and the disk for the test of a failed commit.
 */
#include "Scripts/field/run_summary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scripts/pages/reward_icons.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/ui/grid_container.h"
#include "tests/Scripts/pages/pages_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

struct SummaryFixture : pages_testing::ScreenFixture {
    // The wrapper takes the file layer in force at this moment and the scope then refers to the
    // wrapper. Members are destroyed in reverse, so the scope ends first; swapping the two lines
    // would break that.
    engine::FaultyFileLayer faulty{engine::file_layer()};
    engine::ScopedFileLayer scope{faulty};
    RunSummary* summary = nullptr;
    int finishes = 0;

    // Entered, before its first frame.
    RunSummary& add() {
        auto made = std::make_unique<RunSummary>();
        made->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
        // Connected before the screen enters the tree, so a finish signalled during entry would be
        // counted as well.
        made->finished.connect(nullptr, [this] { ++finishes; });
        summary = screen->add_child(std::move(made));
        return *summary;
    }
    RunSummary& open() {
        add();
        frame();
        return *summary;
    }
    // Looks the screen up by name instead of using the summary pointer, which must not be followed
    // once the screen has closed and been freed.
    bool open_screen() const { return screen->find_child("RunSummary", false) != nullptr; }
    bool record_kept() const { return stored().has_section_key("rewards", "run_summary"); }
    // Follows the raw pointer, so call it only after add() and while the screen is still there. A
    // screen that built no grid counts as 0 tiles.
    size_t tiles() const { return summary->grid() ? summary->grid()->get_child_count() : 0; }
};

TEST(RunSummaryScreen, HasRewardsNeedsAnAmountAboveZero) {
    struct Case {
        const char* name;
        engine::Dictionary summary;
        bool expected;
    };
    // Text in place of a number is no reward, and 0.25 is one, so amounts must not be cut to whole
    // numbers before the comparison.
    const std::vector<Case> cases = {
        {"empty", {}, false},
        {"zero and negative", {{"crystals", 0.0}, {"rolls", -2.0}}, false},
        {"not a number", {{"crystals", "lots"}}, false},
        {"one positive among zeros", {{"crystals", 0.0}, {"exp", 0.25}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(RunSummary::has_rewards(c.summary), c.expected) << c.name;
}

TEST(RunSummaryScreen, ContinueErasesTheRecordInOneCommitAndCloses) {
    SummaryFixture ui;
    ui.put_save(save_testing::SaveBuilder()
                    .set(save_keys::NORMAL_RUN, 2)
                    .set(save_keys::CRYSTALS, 75)
                    .set(save_keys::RUN_SUMMARY, engine::Dictionary{{"crystals", 50.0},
                                                                    {"rolls", 1.0},
                                                                    {"exp", 40.0},
                                                                    {"screen_kills", 0.0},
                                                                    {"wayfarer_keys", 2.0}}));
    RunSummary& summary = ui.open();
    // Five entries are stored, but screen_kills is 0 and gets no tile. With three columns the four
    // tiles fill one row and start a second.
    EXPECT_EQ(ui.tiles(), 4u) << "one tile per positive amount";
    ASSERT_NE(summary.grid(), nullptr);
    EXPECT_EQ(dynamic_cast<engine::GridContainer*>(summary.grid())->get_columns(), 3);
    ui.run_for(1.0);
    EXPECT_EQ(ui.finishes, 0) << "a record with rewards waits for the player";
    summary.press_continue();
    EXPECT_EQ(ui.finishes, 1);
    // The record is already gone when press_continue returns; only the removal of the screen needs
    // another frame.
    EXPECT_FALSE(ui.record_kept());
    EXPECT_EQ(ui.stored_value("currency", "crystals"), engine::Variant(75)) << "the rest of the save is kept";
    ui.frame();
    EXPECT_FALSE(ui.open_screen());
}

TEST(RunSummaryScreen, NothingToShowClosesByItselfAfterErasing) {
    for (const char* record : {"run_summary={\"crystals\": 0.0}\n", ""}) {
        SCOPED_TRACE(record);
        SummaryFixture ui;
        ui.put_save(std::string("chapter=2\n[rewards]\n") + record);
        // Uses add() and not open(), because the state before the first frame matters: the screen
        // must not finish during entry, only in the frames after it.
        ui.add();
        EXPECT_EQ(ui.tiles(), 0u);
        EXPECT_EQ(ui.finishes, 0);
        ui.frames(2);
        EXPECT_EQ(ui.finishes, 1);
        EXPECT_FALSE(ui.record_kept());
        EXPECT_FALSE(ui.open_screen());
    }
}

TEST(RunSummaryScreen, AnUnreadableSaveOnEntryWaitsForAReadableOne) {
    SummaryFixture ui;
    // This text makes the load fail. That is not the same as having nothing to show: the screen
    // must stay open with a notice and not close by itself.
    save_testing::put_save_text(ui.save_path(), "[progress]\nversion=0\n");
    RunSummary& summary = ui.open();
    EXPECT_EQ(summary.notice_text(), "Could not load rewards. Please retry.");
    EXPECT_EQ(summary.grid(), nullptr);
    ui.frames(3);
    EXPECT_EQ(ui.finishes, 0);
    summary.press_continue();
    EXPECT_EQ(ui.finishes, 0);
    EXPECT_TRUE(summary.keep_visible()) << "a save that stays unreadable must not hold the player";
    ui.put_save(save_testing::SaveBuilder()
                    .set(save_keys::NORMAL_RUN, 2)
                    .set(save_keys::RUN_SUMMARY, engine::Dictionary{{"crystals", 10.0}}));
    // Continue reads the save again, so one press now loads the repaired file, erases the record
    // and finishes.
    summary.press_continue();
    EXPECT_EQ(ui.finishes, 1);
    EXPECT_FALSE(ui.record_kept());
}

TEST(RunSummaryScreen, AFailingCommitKeepsTheRecordAndOffersAWayBack) {
    SummaryFixture ui;
    ui.put_save(save_testing::SaveBuilder()
                    .set(save_keys::NORMAL_RUN, 2)
                    .set(save_keys::RUN_SUMMARY, engine::Dictionary{{"crystals", 10.0}}));
    const std::string before = engine::testing::file_text(ui.save_path());
    RunSummary& summary = ui.open();
    EXPECT_FALSE(summary.keep_visible());
    // The fault stays on until clear(), so both presses of Continue below fail. The save itself
    // must stay the same byte for byte.
    ui.faulty.fail_always(engine::FileStep::Write, ".pending");
    summary.press_continue();
    EXPECT_EQ(summary.notice_text(), "Could not save. Please retry.");
    EXPECT_EQ(ui.finishes, 0);
    EXPECT_EQ(engine::testing::file_text(ui.save_path()), before);
    ASSERT_TRUE(summary.keep_visible());

    summary.press_continue();
    EXPECT_EQ(ui.finishes, 0) << "retrying repeats the whole step";
    summary.press_keep();
    EXPECT_EQ(ui.finishes, 1);
    // No frame has run since the finish, so the screen can still be pressed; late presses must not
    // finish it twice.
    summary.press_keep();
    summary.press_continue();
    EXPECT_EQ(ui.finishes, 1);
    ui.faulty.clear();
    EXPECT_EQ(engine::testing::file_text(ui.save_path()), before) << "the record stays for the next screen";
}

}  // namespace
