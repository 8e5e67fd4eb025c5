// The settings kept in memory answer what a load of the save would answer at the same moment: the file's values,
// a commit's at once, the old ones again when that commit's write is lost, none while the save cannot be read.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/saved_settings.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/files.h"
#include "save_fixture.h"

namespace {

using save_testing::SaveBuilder;

// The tests share one shape: store a save, read once so that the values are held in memory, then
// change the save and read again. Without the first read, the second would simply load the file
// and prove nothing about kept values.
class SavedSettingsTest : public progress_testing::SaveTest {
protected:
    // An empty answer fails the expectation and then comes back as false, so a caller expecting
    // false still ends up in a failed test.
    static bool reduced_motion() {
        const std::optional<saved_settings::Settings> settings = saved_settings::current();
        EXPECT_TRUE(settings.has_value());
        return settings && settings->reduced_motion;
    }
    // A committed copy of the save with reduced motion set to `on`.
    static bool commit_reduced_motion(bool on) {
        // The change goes through a full copy of the save, so its other values are committed
        // unchanged.
        std::optional<engine::ConfigFile> copy = equipment_progress::read();
        EXPECT_TRUE(copy.has_value());
        save_values::write(*copy, save_keys::REDUCED_MOTION, on);
        return meta_progress::save_transaction(*copy, false);
    }
};

TEST_F(SavedSettingsTest, TheSavesValuesAndTheDefaultsOfAbsentOrMistypedOnes) {
    struct Case {
        const char* name;
        std::function<SaveBuilder()> save;
        saved_settings::Settings expected;
    };
    // The integer 1 does not count as true and "off" does not switch the minimap off: both fall
    // back to their defaults, false and true. Combat zoom is held as a Variant, so "wide" comes
    // back as stored and an absent value comes back empty.
    const Case cases[] = {
        {"none stored", [] { return SaveBuilder(); }, {false, true, true, engine::Variant()}},
        {"all stored",
         [] {
             return SaveBuilder()
                 .set(save_keys::REDUCED_MOTION, true)
                 .set(save_keys::MINIMAP, false)
                 .set(save_keys::PINCH_ZOOM, false)
                 .set(save_keys::COMBAT_ZOOM, 0.9);
         },
         {true, false, false, engine::Variant(0.9)}},
        {"of another type",
         [] {
             return SaveBuilder()
                 .set(save_keys::REDUCED_MOTION.section, save_keys::REDUCED_MOTION.key, 1)
                 .set(save_keys::MINIMAP.section, save_keys::MINIMAP.key, "off")
                 .set(save_keys::COMBAT_ZOOM, "wide");
         },
         {false, true, true, engine::Variant("wide")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_save(c.save());
        const std::optional<saved_settings::Settings> settings = saved_settings::current();
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->reduced_motion, c.expected.reduced_motion);
        EXPECT_EQ(settings->minimap, c.expected.minimap);
        EXPECT_EQ(settings->pinch_zoom, c.expected.pinch_zoom);
        EXPECT_EQ(settings->combat_zoom, c.expected.combat_zoom);
    }
}

TEST_F(SavedSettingsTest, ACommitIsSeenByTheNextReadWithoutALoad) {
    put_save(SaveBuilder());
    // Brings the old value into memory, so the later true can come only from the commit.
    EXPECT_FALSE(reduced_motion());
    ASSERT_TRUE(commit_reduced_motion(true));
    // Bytes put under the game without telling it: only a read that skipped the load still answers the commit.
    engine::testing::put_file(save_path(), SaveBuilder().text());
    EXPECT_TRUE(reduced_motion());
}

TEST_F(SavedSettingsTest, ALostWriteLeavesTheSettingsTheFileStillHolds) {
    put_save(SaveBuilder());
    EXPECT_FALSE(reduced_motion());
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        // The save's rename fails, so the new content does not take the place of the old file.
        faulty.fail_on(engine::FileStep::Rename, "stage_progress.cfg");
        EXPECT_FALSE(commit_reduced_motion(true));
    }
    // Read through the ordinary layer again: the true that the lost commit carried must be gone.
    EXPECT_FALSE(reduced_motion());
}

TEST_F(SavedSettingsTest, AnOffFrameCommitIsSeenBeforeItsWriteSettles) {
    put_save(SaveBuilder());
    EXPECT_FALSE(reduced_motion());
    {
        meta_progress::OffFrameCommits off_frame([](bool) {});
        ASSERT_TRUE(commit_reduced_motion(true));
        // Read while the commit may still be under way, so the answer cannot depend on a finished
        // write.
        EXPECT_TRUE(reduced_motion());
    }
    // Waiting first makes the last read cover the settled state: finishing the write must not
    // bring the old value back.
    meta_progress::wait_for_commits();
    EXPECT_TRUE(reduced_motion());
}

TEST_F(SavedSettingsTest, AnUnreadableSaveHasNoSettingsUntilItReadsAgain) {
    put_save(SaveBuilder().set(save_keys::REDUCED_MOTION, true));
    EXPECT_TRUE(reduced_motion());
    // The quote is left open, so the text does not parse. The settings read before it must not be
    // served in its place.
    put_save("[progress]\nversion=\"garbled");
    EXPECT_FALSE(saved_settings::current().has_value());
    EXPECT_FALSE(equipment_progress::read().has_value());
    put_save(SaveBuilder().set(save_keys::REDUCED_MOTION, true));
    EXPECT_TRUE(reduced_motion());
}

TEST_F(SavedSettingsTest, AnotherUserFolderIsReadAfresh) {
    put_save(SaveBuilder().set(save_keys::REDUCED_MOTION, true));
    EXPECT_TRUE(reduced_motion());
    const engine::testing::TempFolder other;
    // The new folder holds no save, so the default false must replace the true kept from the first
    // folder.
    engine::set_user_dir(other.path());
    EXPECT_FALSE(reduced_motion());
    // Points back to the fixture's folder before the temporary one is destroyed at the end of the
    // scope.
    engine::set_user_dir(folder.path());
}

}  // namespace
