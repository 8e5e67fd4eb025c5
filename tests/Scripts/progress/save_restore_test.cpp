// Save text from elsewhere (a cloud copy) made the save: the same checks as the file, and nothing on this phone lost.

#include <gtest/gtest.h>

#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_caps.h"
#include "engine/core/file_layer.h"
#include "engine/core/log.h"
#include "save_fixture.h"

namespace {

using engine::FaultyFileLayer;
using engine::FileStep;
using equipment_progress::Restore;
using progress_testing::SaveTest;

// Crystals tell the two saves apart: 120 for the local one, 7 for the cloud one.
constexpr std::string_view kLocal = "[progress]\nversion=3\nchapter=2\nstage=4\n\n[currency]\ncrystals=120\n";
constexpr std::string_view kCloud = "[progress]\nversion=3\nchapter=5\nstage=1\n[currency]\ncrystals=7\n";

class SaveRestoreTest : public SaveTest {
protected:
    // Has its own suffix apart from .before-migration, because one restore can keep both the local
    // save and the old text it converts.
    std::string kept_path() const { return save_path() + ".before-restore"; }
};

TEST_F(SaveRestoreTest, HostileTextIsRefusedAndNothingIsWritten) {
    // The first text is over the cap by the 21 characters of its two opening lines. The last
    // passes its length of 4 explicitly, since it begins with a zero byte that would otherwise end
    // the string at once.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"past the save's size cap", "[progress]\nversion=3\n" + std::string(engine::kSaveFileCap, '#')},
        {"not the settings format", "[progress\nversion=3\n"},
        {"a version that is no whole number", "[progress]\nversion=\"3\"\n"},
        {"a version below 1", "[progress]\nversion=0\n"},
        {"not text at all", std::string("\x00\xff\xfe[", 4)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        put_save(kLocal);
        const engine::LogCapture quiet;
        EXPECT_EQ(equipment_progress::restore_text(test.text), Restore::Unreadable);
        EXPECT_EQ(save_bytes(), kLocal);
        // Refused text must not use up the kept copy either: the check comes before the local save
        // is set aside.
        EXPECT_FALSE(engine::testing::exists(kept_path()));
    }
}

TEST_F(SaveRestoreTest, TheLocalSaveIsKeptBesideItOneCopyAtATime) {
    put_save(kLocal);
    ASSERT_EQ(equipment_progress::restore_text(std::string(kCloud)), Restore::Done);
    EXPECT_EQ(stored().get_value("currency", "crystals"), engine::Variant(7));
    EXPECT_EQ(engine::testing::file_text(kept_path()), kLocal);
    // Taken from disk and not from kCloud, so the comparison below holds whether or not the
    // restore lays the text out anew.
    const std::string restored = save_bytes();

    ASSERT_EQ(equipment_progress::restore_text("[progress]\nversion=3\n[currency]\ncrystals=1\n"), Restore::Done);
    EXPECT_EQ(engine::testing::file_text(kept_path()), restored) << "the newest restore replaces the kept copy";
    ASSERT_TRUE(equipment_progress::read());
    EXPECT_EQ(stored().get_value("currency", "crystals"), engine::Variant(1));
}

TEST_F(SaveRestoreTest, WithoutALocalSaveNothingIsKept) {
    // Confirms the starting point with read_text(), which leaves the folder empty. read() would
    // create a new save here, and the restore would then have something to keep.
    ASSERT_EQ(equipment_progress::read_text().error, engine::Error::FileNotFound);
    ASSERT_EQ(equipment_progress::restore_text(std::string(kCloud)), Restore::Done);
    EXPECT_FALSE(engine::testing::exists(kept_path()));
    EXPECT_EQ(equipment_progress::read_text().data, save_bytes());
}

TEST_F(SaveRestoreTest, AnOlderCloudCopyIsConvertedAndItsOriginalKept) {
    put_save(kLocal);
    const std::string old_text = "[progress]\nchapter=3\nstage=7\n";
    ASSERT_EQ(equipment_progress::restore_text(old_text), Restore::Done);
    EXPECT_EQ(stored().get_value("progress", "version"), engine::Variant(3));
    // Two originals are kept side by side: the cloud text from before its conversion, and the
    // local save it replaced.
    EXPECT_EQ(engine::testing::file_text(save_path() + ".before-migration"), old_text);
    EXPECT_EQ(engine::testing::file_text(kept_path()), kLocal);
}

TEST_F(SaveRestoreTest, AFailedWriteLeavesTheLocalSaveWhole) {
    // The first case stops before the save is touched, the second at the last step. The longer
    // path in the second names the save's own companion, so a rename belonging to the kept copy
    // does not match it.
    const struct {
        const char* name;
        FileStep step;
        const char* path;
    } cases[] = {
        {"the kept copy cannot be written", FileStep::Write, ".before-restore"},
        {"the save cannot be replaced", FileStep::Rename, "stage_progress.cfg.pending"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        put_save(kLocal);
        FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_on(test.step, test.path);
        const engine::LogCapture quiet;
        // NotWritten sets a disk failure apart from Unreadable, which stands for text that is
        // itself refused; the same text could be restored later.
        EXPECT_EQ(equipment_progress::restore_text(std::string(kCloud)), Restore::NotWritten);
        EXPECT_EQ(faulty.injected(), 1);
        EXPECT_EQ(save_bytes(), kLocal);
    }
}

}  // namespace
