/*
 * Checks the overlay that shows one notice at a time and keeps the others waiting. Each text has a
 * priority worked out from its words, which decides whether a new notice interrupts the one on
 * screen, joins the queue or may be dropped when too many wait. The tests post texts, let the tree
 * run for a given time and compare the text on screen and the queue with what is due. The overlay
 * belongs to the fixture's tree, whose frames make its time pass.
 */
#include "Scripts/field/stage_notice_overlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene_tree.h"

namespace {

const engine::Color kWhite(1, 1, 1, 1);

// Failure words win in mixed case too, as in "Failed". A signed or plain number counts as a
// countdown, but "5s" does not, and a lone "open" is ordinary.
TEST(StageNotices, PriorityComesFromTheText) {
    struct Case {
        const char* text;
        int priority;
    } const cases[] = {
        {"SAVE FAILED - RETRY MENU", 4}, {"Could not save movement tutorial", 4}, {"Map generation Failed", 4},
        {"1 MINUTE LEFT", 3},           {"30 SECONDS LEFT", 3},                  {"7", 3},
        {"+5", 3},                      {"-3", 3},                               {"5s", 1},
        {"CASTLE GATE OPEN!\nFOLLOW THE MARKER!", 2}, {"THE PORTAL IS LIT!\nFOLLOW THE MARKER!", 2},
        {"Floor cleared!\nCollect your equipment to finish", 2}, {"open", 1}, {"UNDYING", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(StageNoticeOverlay::priority_of(c.text), c.priority) << c.text;
}

class NoticeTest : public ::testing::Test {
protected:
    NoticeTest() { overlay = tree.get_root()->add_child(std::make_unique<StageNoticeOverlay>()); }

    std::vector<std::string> waiting() const {
        std::vector<std::string> words;
        for (const AnnouncementEntry& entry : overlay->queue()) words.push_back(entry.words);
        return words;
    }
    std::string shown() const { return overlay->current() ? overlay->current()->words : ""; }

    engine::SceneTree tree;
    StageNoticeOverlay* overlay = nullptr;
};

TEST_F(NoticeTest, HigherPrioritiesInterruptAndTheInterruptedComeBack) {
    overlay->post("BOSS", 18, kWhite, 2.0);
    overlay->post("BOSS", 18, kWhite, 2.0);
    EXPECT_TRUE(waiting().empty()) << "the text on screen is not queued again";
    overlay->post("THE DOCK IS OPEN!\nBOARD THE SHIP!", 18, kWhite, 2.0);
    overlay->post("10", 40, kWhite, 0.15);
    EXPECT_EQ(shown(), "10");
    // The 0.15 seconds asked for are raised to the minimum hold.
    EXPECT_DOUBLE_EQ(overlay->remaining(), StageNoticeOverlay::MIN_HOLD);
    overlay->post("9", 40, kWhite, 0.15);
    EXPECT_EQ(shown(), "9");
    EXPECT_EQ(waiting(), (std::vector<std::string>{"THE DOCK IS OPEN!\nBOARD THE SHIP!", "BOSS"}))
        << "each interrupted text waits at the front; a digit replaces the digit before it";
    overlay->post("SAVE FAILED - RETRY MENU", 18, kWhite, 1.0);
    EXPECT_EQ(overlay->get_layer(), StageNoticeOverlay::FAILURE_LAYER);
    EXPECT_EQ(waiting().front(), "9");
    overlay->post("8", 40, kWhite, 0.15);
    EXPECT_EQ(shown(), "SAVE FAILED - RETRY MENU");
    // The stored order is not the order of showing: "8" stands last here but comes next, because
    // its 3 beats the 2 and 1 before it.
    EXPECT_EQ(waiting(), (std::vector<std::string>{"THE DOCK IS OPEN!\nBOARD THE SHIP!", "BOSS", "8"}))
        << "a newer digit takes the waiting digit's place";
    tree.iterate(1.01);
    EXPECT_EQ(shown(), "8") << "the queue runs by priority, highest first";
    EXPECT_EQ(overlay->get_layer(), StageNoticeOverlay::LAYER);
}

TEST_F(NoticeTest, OnlyOrdinaryTextsAreDroppedBeyondSixteenWaiting) {
    overlay->post("SHOWN", 18, kWhite, 5.0);
    for (int i = 0; i < 17; ++i) overlay->post("ordinary " + std::to_string(i), 18, kWhite, 1.0);
    EXPECT_EQ(waiting().size(), 16U);
    // The text on screen does not count towards the 16, and the oldest waiting one, "ordinary 0",
    // makes room for the seventeenth.
    EXPECT_EQ(waiting().front(), "ordinary 1");
    overlay->clear_notices();
    overlay->post("Equipment save failed - retry Menu", 18, kWhite, 5.0);
    for (int i = 0; i < 17; ++i) overlay->post("could not " + std::to_string(i), 18, kWhite, 1.0);
    EXPECT_EQ(waiting().size(), 17U);
}

TEST_F(NoticeTest, WhilePausedOnlyFailuresCountDown) {
    overlay->post("BOSS", 18, kWhite, 1.0);
    tree.set_paused(true);
    tree.iterate(2.0);
    EXPECT_EQ(shown(), "BOSS");
    overlay->post("Reroll could not save.", 18, kWhite, 1.0);
    tree.iterate(1.5);
    EXPECT_EQ(shown(), "BOSS") << "the failure ran out while paused; the ordinary text came back";
    tree.set_paused(false);
    // "BOSS" came back with at most its 1 second, so 1.5 unpaused seconds finish it.
    tree.iterate(1.5);
    EXPECT_FALSE(overlay->has_notice());
    overlay->post("", 18, kWhite, 1.0);
    EXPECT_FALSE(overlay->has_notice());
}

}  // namespace
