// A read-once scope: one read of the save for every load in it, until a commit or a lost write; and a failure
// that the loader says once however often it is asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/progress/commerce_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_layer.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "save_fixture.h"

namespace {

using engine::ConfigFile;
using progress_testing::SaveTest;

// Only the fixed start of the loader's message; what follows it may differ with the failure, and
// loader_lines counts them all.
constexpr std::string_view kLoaderLine = "Cannot load equipment/objectives: ";

long loader_lines(const engine::LogCapture& log) {
    const std::vector<std::string> errors = log.texts(engine::LogLevel::Error);
    return std::count_if(errors.begin(), errors.end(),
                         [](const std::string& line) { return line.starts_with(kLoaderLine); });
}

TEST_F(SaveTest, AScopeReadsTheFileOnceAndTheNextScopeReadsItAgain) {
    put_current_save("[currency]\ncrystals=7\n");
    {
        // Scopes need a name: an unnamed temporary would end with its own statement and the loads
        // after it would read the file again.
        const equipment_progress::ReadOnce reads;
        EXPECT_EQ(commerce_progress::crystals(), 7);
        // Only a commit changes the save between a frame's parts; a file put there by hand is seen next scope.
        put_current_save("[currency]\ncrystals=9\n");
        EXPECT_EQ(commerce_progress::crystals(), 7);
        {
            const equipment_progress::ReadOnce nested;
            EXPECT_EQ(commerce_progress::crystals(), 7) << "a nested scope shares the outer one's read";
        }
        // The end of the nested scope must not drop the read that the outer one still holds.
        EXPECT_EQ(commerce_progress::crystals(), 7);
    }
    EXPECT_EQ(commerce_progress::crystals(), 9);
}

TEST_F(SaveTest, ACommitInAScopeIsSeenByTheLoadsAfterIt) {
    put_current_save("[currency]\ncrystals=7\n");
    const equipment_progress::ReadOnce reads;
    EXPECT_EQ(commerce_progress::crystals(), 7);
    // The copy is edited apart from what the scope holds, so loads go on giving 7 until the commit
    // hands the new content over.
    std::optional<ConfigFile> copy = equipment_progress::read();
    ASSERT_TRUE(copy);
    copy->set_value("currency", "crystals", 30);
    ASSERT_TRUE(meta_progress::save_transaction(*copy, false));
    EXPECT_EQ(commerce_progress::crystals(), 30);
    EXPECT_EQ(stored().get_value("currency", "crystals"), engine::Variant(30));
}

TEST_F(SaveTest, ALostWriteInAScopeIsForgottenAndTheLastGoodSaveAnswers) {
    put_current_save("[currency]\ncrystals=7\n");
    engine::FaultyFileLayer faulty{engine::file_layer()};
    const engine::ScopedFileLayer layer{faulty};
    // Every write of the pending file fails, so the commit below can be accepted but can never
    // reach the disk.
    faulty.fail_always(engine::FileStep::Write, ".pending");
    const equipment_progress::ReadOnce reads;
    // Starts as true so that the false expected later can only have come from the callback. The
    // lambda holds a reference, so this has to live until the commits have been waited for.
    bool settled = true;
    {
        const meta_progress::OffFrameCommits off_frame([&settled](bool saved) { settled = saved; });
        std::optional<ConfigFile> copy = equipment_progress::read();
        ASSERT_TRUE(copy);
        copy->set_value("currency", "crystals", 30);
        // True here means that the commit was taken on, not that it was written; the outcome
        // arrives later through the callback.
        ASSERT_TRUE(meta_progress::save_transaction(*copy, false));
        EXPECT_EQ(commerce_progress::crystals(), 30) << "a commit on its way is what loads see";
    }
    // Without this wait the checks below could run before the write has failed, while settled is
    // still true and loads still answer 30.
    meta_progress::wait_for_commits();
    EXPECT_FALSE(settled);
    EXPECT_EQ(commerce_progress::crystals(), 7);
}

TEST_F(SaveTest, AScopeFollowsTheUserFolder) {
    put_current_save("[currency]\ncrystals=7\n");
    const equipment_progress::ReadOnce reads;
    EXPECT_EQ(commerce_progress::crystals(), 7);
    const engine::testing::TempFolder other;
    engine::set_user_dir(other.path());
    save_testing::put_save_text(other / "stage_progress.cfg", "[progress]\nversion=3\n[currency]\ncrystals=4\n");
    // The scope already holds 7 from the first folder, so 4 shows that a held read counts only for
    // the folder it came from.
    EXPECT_EQ(commerce_progress::crystals(), 4);
    // Puts the fixture's folder back before the temporary one is destroyed at the end of the test.
    engine::set_user_dir(folder.path());
}

TEST_F(SaveTest, AnUnreadableSaveIsSaidOnceUntilItReadsWellOrFailsOtherwise) {
    const engine::LogCapture log;
    put_save("[progress\n");
    // No scope is open, so the single line comes from the loader remembering what it last said,
    // not from a shared read.
    for (int load = 0; load < 3; ++load) EXPECT_FALSE(equipment_progress::read_shared());
    EXPECT_EQ(loader_lines(log), 1);
    // This text parses, but its version is refused, so it is a different failure from the broken
    // header above.
    put_save("[progress]\nversion=0\n");
    EXPECT_FALSE(equipment_progress::read_shared());
    EXPECT_EQ(loader_lines(log), 2) << "another failure is said";
    // A good read clears the remembered failure. That is why the same version=0 text, already
    // reported once, adds a third line afterwards.
    put_current_save("");
    EXPECT_TRUE(equipment_progress::read_shared());
    put_save("[progress]\nversion=0\n");
    EXPECT_FALSE(equipment_progress::read_shared());
    EXPECT_EQ(loader_lines(log), 3) << "a save that breaks again after reading well is said again";
}

}  // namespace
