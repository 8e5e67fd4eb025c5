// The two screens of the start gate on their own: the story dialogue and the starting weapon popup.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "../progress/save_fixture.h"
#include "Scripts/field/starting_weapon_popup.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/ui/story_dialogue.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

namespace {

TEST(StoryWords, SpacesSplitWordsAndEmptyPiecesAreDropped) {
    EXPECT_EQ(StoryDialogue::words_of("Beat  100 monsters "), (std::vector<std::string>{"Beat", "100", "monsters"}));
    EXPECT_TRUE(StoryDialogue::words_of("  ").empty());
}

TEST(StoryVoice, TheMumbleIsAFadedToneOfFortyOneMilliseconds) {
    const std::vector<int16_t> mumble = StoryDialogue::synthesize_mumble();
    // 900 samples at 22050 a second last 40.8 milliseconds.
    ASSERT_EQ(mumble.size(), 900U);
    EXPECT_EQ(mumble.front(), 0) << "it fades in from silence";
    // i = 450: t = 450 / 22050, the fade at its top.
    const double t = 450.0 / 22050.0;
    // A 105 Hz tone whose phase sways by up to 1.5, with a quarter-strength 231 Hz tone on top. No
    // fade factor appears in the expected value, since the fade is 1 at this sample. The sum can
    // reach at most 1.25 * 6500 = 8125, within the range of 16 bits.
    const double w = std::sin(2.0 * M_PI * 105.0 * t + 1.5 * std::sin(83.0 * t));
    EXPECT_EQ(mumble[450], static_cast<int16_t>(std::lround((w + 0.25 * std::sin(2.0 * M_PI * 231.0 * t)) * 6500.0)));
}

class StoryTest : public progress_testing::SaveTest {
protected:
    StoryDialogue& open(const char* text) {
        auto dialogue = std::make_unique<StoryDialogue>();
        dialogue->lines = engine::Array{engine::Dictionary{{"voice", "hero"}, {"text", text}, {"objective", true}}};
        // Counts the signal rather than just noting it, so a story that finishes twice is caught.
        dialogue->finished.connect(nullptr, [this] { ++finished; });
        return *tree.get_root()->add_child(std::move(dialogue));
    }

    engine::SceneTree tree;
    int finished = 0;
};

TEST_F(StoryTest, WordsAppearOnePerFrameAtMostAndRevealShowsTheRest) {
    put_save(save_testing::SaveBuilder().frontier(1));
    StoryDialogue& story = open("one two  three four");
    tree.set_paused(true);  // the run pauses under the story; the reveal goes on
    tree.iterate(1.0);
    EXPECT_EQ(story.shown_text(), "one") << "a long frame still adds one word";
    tree.iterate(0.07);
    EXPECT_EQ(story.shown_text(), "one two");
    EXPECT_EQ(story.button_text(), "Reveal");
    // The first press shows the rest of the line and does not finish; the second one finishes.
    story.advance();
    // The double space in the source is gone, because the text is put together again from its
    // words.
    EXPECT_EQ(story.shown_text(), "one two three four");
    EXPECT_EQ(story.button_text(), "Let's go!");
    EXPECT_EQ(finished, 0);
    story.advance();
    EXPECT_EQ(finished, 1);
}

TEST_F(StoryTest, AFailedCommitKeepsTheStoryWithARetryText) {
    put_save(save_testing::SaveBuilder().frontier(1));
    StoryDialogue& story = open("go");
    // Reveals the line, so that the presses below are the ones that try to finish and save.
    story.advance();
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        // Flushing the pending file fails for as long as the block lasts. Leaving the block puts
        // the working file layer back before the last press.
        faulty.fail_always(engine::FileStep::Fsync, ".pending");
        story.advance();
        story.advance();
    }
    EXPECT_EQ(finished, 0) << "every press retries; none commits";
    EXPECT_EQ(story.button_text(), "Let's go!");
    story.advance();
    EXPECT_EQ(finished, 1) << "the next press after the fault commits";
}

TEST_F(StoryTest, LaterGoesOnWithTheLinesUnrecordedOnceFinishingFailed) {
    put_save(save_testing::SaveBuilder().frontier(1));
    const std::string before = save_bytes();
    StoryDialogue& story = open("go");
    story.advance();
    EXPECT_FALSE(story.later_shown());
    story.later();
    EXPECT_EQ(finished, 0) << "no way around the lines before a failure";
    // A directory in the place of the companion file makes the save fail, which is what brings up
    // the way out.
    std::filesystem::create_directory(companion_path());
    const engine::LogCapture log;
    story.advance();
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(story.later_shown()) << "a save that keeps failing must not hold the player";
    story.later();
    EXPECT_EQ(finished, 1);
    // The story is over for the player but the save is byte for byte the same, so the lines are
    // not recorded as seen.
    EXPECT_EQ(save_bytes(), before);
}

TEST(StartingWeaponPopupStates, RetryFormWithdrawsTheOffersUntilTheyAreShownAgain) {
    engine::SceneTree tree;
    StartingWeaponPopup& popup = *tree.get_root()->add_child(std::make_unique<StartingWeaponPopup>());
    const std::vector<std::string> ids = {"wep_01", "wep_02", "wep_03"};
    const std::map<std::string, int64_t, std::less<>> tiers = {{"wep_01", 0}, {"wep_02", 4}, {"wep_03", 2}};
    popup.show_choices(ids, run_items::WEAPONS(), tiers, run_items::TIER_NAMES, run_items::TIER_COLORS, 2);
    EXPECT_EQ(popup.card_ids(), ids);
    EXPECT_EQ(popup.reroll_caption(), "REROLL / 1 / 2 LEFT");
    EXPECT_FALSE(popup.reroll_disabled());
    popup.show_error("Choose one of the three displayed weapons.");
    EXPECT_EQ(popup.card_ids(), ids) << "a message without retry leaves the offers";
    EXPECT_TRUE(popup.notice_visible());
    EXPECT_FALSE(popup.retry_visible());
    // With retry set, the offers and the reroll button go away, so no weapon can be picked while
    // the collection is not loaded.
    popup.show_error("Weapon collection could not load. Retry to start.", true);
    EXPECT_TRUE(popup.card_ids().empty());
    EXPECT_FALSE(popup.reroll_visible());
    EXPECT_TRUE(popup.retry_visible());
    // Showing the choices again clears the message and the retry button. With 0 rerolls left the
    // reroll button returns but is disabled.
    popup.show_choices(ids, run_items::WEAPONS(), tiers, run_items::TIER_NAMES, run_items::TIER_COLORS, 0);
    EXPECT_EQ(popup.card_ids(), ids);
    EXPECT_TRUE(popup.reroll_visible());
    EXPECT_TRUE(popup.reroll_disabled());
    EXPECT_FALSE(popup.retry_visible());
    EXPECT_FALSE(popup.notice_visible());
}

}  // namespace
