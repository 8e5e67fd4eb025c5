// The audio button follows the border tier it reads from the save every frame, and an unreadable save is reported
// once rather than once a frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "Scripts/ui/audio_button.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/ui/style_box.h"
#include "kit_fixture.h"
#include "tests/Scripts/support/save_builder.h"
#include "tests/engine/core/temp_folder.h"

namespace {

// The section header has no closing bracket, so the text does not parse as a save.
constexpr std::string_view kUnreadable = "[progress\n";
// Lines are matched by this beginning alone, so the rest of the message may vary with the cause.
constexpr std::string_view kLoadLine = "Cannot load equipment/objectives: ";

struct AudioButtonTier : kit_testing::KitFixture {
    // A derived destructor's body runs before the base's, so the save is removed while the kit is
    // still whole. The settings in memory are forgotten with it and no later test starts on this
    // test's tier.
    ~AudioButtonTier() { save_testing::remove_save(engine::user_path("stage_progress.cfg")); }

    static void put_save(std::string_view text) {
        save_testing::put_save_text(engine::user_path("stage_progress.cfg"), text);
    }
    // The slot picture the button is styled with; each tier's is built once and shared.
    static const engine::Texture* slot_picture(const AudioButton& button) {
        // The cast gives null for a style box without a texture, so a button styled another way
        // yields null. The test asserts on the first picture because two nulls would compare
        // equal.
        const auto box = std::dynamic_pointer_cast<engine::StyleBoxTexture>(button.get_theme_stylebox("normal"));
        return box ? box->get_texture().get() : nullptr;
    }
    static long stage_lines(const engine::LogCapture& log) {
        const std::vector<std::string> errors = log.texts(engine::LogLevel::Error);
        // The capture can hold errors from elsewhere, so only lines with the load prefix are
        // counted.
        return std::count_if(errors.begin(), errors.end(),
                             [](const std::string& line) { return line.starts_with(kLoadLine); });
    }
};

TEST(AudioButtonTier, AnUnreadableSaveIsReportedOnceWhileTheButtonKeepsFollowingTheTier) {
    AudioButtonTier f;
    save_testing::SaveBuilder().frontier(1).put();
    auto* button = f.screen->add_child<AudioButton>();
    f.frames(2);
    const engine::Texture* first_tier = AudioButtonTier::slot_picture(*button);
    ASSERT_NE(first_tier, nullptr);

    // Capturing starts after the good frames and runs to the end of the test, so the counts add
    // up: 1 after the first broken save, 2 after the second.
    engine::LogCapture log;
    AudioButtonTier::put_save(kUnreadable);
    f.frames(30);
    EXPECT_EQ(AudioButtonTier::stage_lines(log), 1) << "one report, not one a frame";
    EXPECT_EQ(AudioButtonTier::slot_picture(*button), first_tier) << "an unreadable save reads as the first tier";

    // A readable save between the two broken ones ends the first failure, which is what entitles
    // the second to a report of its own.
    save_testing::SaveBuilder().frontier(2).put();
    f.frames(1);
    EXPECT_NE(AudioButtonTier::slot_picture(*button), first_tier) << "the won run's border shows within a frame";
    AudioButtonTier::put_save(kUnreadable);
    f.frames(30);
    EXPECT_EQ(AudioButtonTier::stage_lines(log), 2) << "a save that breaks again is reported again";
    EXPECT_EQ(AudioButtonTier::slot_picture(*button), first_tier);
}

}  // namespace
