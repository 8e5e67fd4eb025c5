/*
 * Drives write_file_atomic through a file layer that can be told to fail at a chosen step, then
 * checks what is left on disk. The data goes to a companion file, the target's path plus a suffix,
 * which is renamed over the target, so a failure up to the rename must leave the old target whole.
 * The fixture installs the faulty layer for the length of a test; a test arms a fault, writes, and
 * compares the returned error, both files and the log. The last tests check how the faulty layer
 * itself counts and truncates.
 */
#include "engine/core/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_layer.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing::exists;
using testing::file_text;
using testing::put_file;

constexpr std::string_view kOldSave = "[progress]\ngold=10\n";
constexpr std::string_view kNewSave = "[progress]\ngold=250\nchests=3\n";

// Members go in reverse order of declaration: the scope ends before the faulty layer it installed
// is destroyed, and the folder outlasts both.
class AtomicFileTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    const std::string target = folder / "save.cfg";
    const std::string companion = target + ".pending";
    FaultyFileLayer faulty{file_layer()};
    ScopedFileLayer scope{faulty};
    LogCapture log;
};

// One way to break a write and the error the caller must get for it. The layer is passed to
// inject, so one table can serve tests that each have a layer of their own.
struct InjectedFault {
    const char* name;
    std::function<void(FaultyFileLayer&)> inject;
    Error expected;
};

// A fault is matched by a part of the path, so ".pending" picks the companion and "save.cfg" the
// rename. The short write lets 7 bytes through, which leaves "[progre" in the companion before the
// failure is reported.
const InjectedFault kFaultsBeforeRename[] = {
    {"open", [](FaultyFileLayer& f) { f.fail_on(FileStep::Open, ".pending"); },
     Error::FileCantOpen},
    {"write", [](FaultyFileLayer& f) { f.fail_on(FileStep::Write, ".pending"); },
     Error::FileCantWrite},
    {"short write", [](FaultyFileLayer& f) { f.short_write_on(".pending", 7); },
     Error::FileCantWrite},
    {"fsync", [](FaultyFileLayer& f) { f.fail_on(FileStep::Fsync, ".pending"); },
     Error::FileCantWrite},
    {"close", [](FaultyFileLayer& f) { f.fail_on(FileStep::Close, ".pending"); },
     Error::FileCantWrite},
    {"rename", [](FaultyFileLayer& f) { f.fail_on(FileStep::Rename, "save.cfg"); },
     Error::FileCantWrite},
};

TEST_F(AtomicFileTest, FailureBeforeTheRenameKeepsTheOldFileAndRemovesTheCompanion) {
    for (const InjectedFault& fault : kFaultsBeforeRename) {
        SCOPED_TRACE(fault.name);
        put_file(target, kOldSave);
        faulty.clear();
        log.clear();
        fault.inject(faulty);
        // clear() drops armed faults but keeps the running count, so the count is taken here. A
        // rise of exactly one shows that the fault was reached and that the write was not tried
        // again through it.
        const int injected_before = faulty.injected();

        EXPECT_EQ(write_file_atomic(target, kNewSave, ".pending"), fault.expected);
        EXPECT_EQ(faulty.injected(), injected_before + 1);
        EXPECT_EQ(file_text(target), kOldSave);
        EXPECT_FALSE(exists(companion));
        EXPECT_TRUE(log.contains(LogLevel::Warning, target));
    }
}

// With no target to begin with, no round may create one, so only the armed fault has to be reset
// between rounds.
TEST_F(AtomicFileTest, FailureOnAFreshFileLeavesNothingBehind) {
    for (const InjectedFault& fault : kFaultsBeforeRename) {
        SCOPED_TRACE(fault.name);
        faulty.clear();
        fault.inject(faulty);

        EXPECT_EQ(write_file_atomic(target, kNewSave, ".pending"), fault.expected);
        EXPECT_FALSE(exists(target));
        EXPECT_FALSE(exists(companion));
    }
}

// The folder sync comes after the rename: the target already holds the new data whole, but the caller must still
// hear that the write may not last.
TEST_F(AtomicFileTest, FailedFolderSyncKeepsTheNewFileAndIsOnlyWarned) {
    const LogCapture log;
    put_file(target, kOldSave);
    // Matched by the folder's own path, because this step syncs the folder rather than a file in
    // it.
    faulty.fail_on(FileStep::FsyncFolder, folder.path());

    EXPECT_EQ(write_file_atomic(target, kNewSave, ".pending"), Error::Ok);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "folder could not be synced"));
    EXPECT_EQ(faulty.injected(), 1);
    EXPECT_EQ(file_text(target), kNewSave);
    EXPECT_FALSE(exists(companion));
}

TEST_F(AtomicFileTest, SuccessReplacesTheFileAndLeavesNoCompanion) {
    struct Case {
        const char* name;
        bool old_file;
        std::string_view data;
        const char* suffix;
    };
    // Empty data must give an empty target, not a refusal. The binary case passes its length of 4,
    // since the zero byte after "a" would otherwise end the text there.
    const Case cases[] = {
        {"replace", true, kNewSave, ".pending"},
        {"fresh file", false, kNewSave, ".pending"},
        {"other suffix", true, kNewSave, ".tmp"},
        {"empty data", true, "", ".pending"},
        {"binary data", true, std::string_view("a\0b\xff", 4), ".tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a known state. Removing a file that is not there is no error,
        // which the first round relies on.
        std::filesystem::remove(target);
        if (c.old_file) put_file(target, kOldSave);

        EXPECT_EQ(write_file_atomic(target, c.data, c.suffix), Error::Ok);
        EXPECT_EQ(file_text(target), c.data);
        EXPECT_FALSE(exists(target + c.suffix));
    }
    EXPECT_EQ(faulty.injected(), 0);
}

TEST_F(AtomicFileTest, OwnerOnlyModeHoldsEvenOverALeftoverCompanion) {
    put_file(companion, "left by a crash");
    // Set outright, so that the umask cannot change the starting mode. The mode given to open
    // counts only for a file it creates, so a writer that reused this leftover would end with
    // 0644.
    ASSERT_EQ(::chmod(companion.c_str(), 0644), 0);

    ASSERT_EQ(write_file_atomic(target, kNewSave, ".pending", kOwnerOnlyFileMode), Error::Ok);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(file_text(target), kNewSave);
}

// The leftovers share one path, so each round needs the companion gone before the next make()
// runs. The first two rounds end with it cleared by the write itself.
TEST_F(AtomicFileTest, ALeftoverCompanionIsClearedAndOneThatCannotBeIsNamed) {
    const std::string elsewhere = folder / "elsewhere.cfg";
    struct Leftover {
        const char* name;
        std::function<void()> make;
        bool cleared;
    };
    const Leftover leftovers[] = {
        {"a file", [&] { put_file(companion, "left by a crash"); }, true},
        {"a link to a file elsewhere",
         [&] {
             put_file(elsewhere, "not ours");
             // A failed ASSERT here leaves only the lambda, not the whole test.
             ASSERT_EQ(::symlink(elsewhere.c_str(), companion.c_str()), 0);
         },
         true},
        {"a folder", [&] { ASSERT_EQ(::mkdir(companion.c_str(), 0755), 0); }, false},
    };
    for (const Leftover& c : leftovers) {
        SCOPED_TRACE(c.name);
        put_file(target, kOldSave);
        c.make();
        const LogCapture captured;
        const Error written = write_file_atomic(target, kNewSave, ".pending");
        if (c.cleared) {
            EXPECT_EQ(written, Error::Ok);
            EXPECT_EQ(file_text(target), kNewSave);
            EXPECT_FALSE(exists(companion));
        } else {
            EXPECT_NE(written, Error::Ok);
            EXPECT_EQ(file_text(target), kOldSave);
            EXPECT_TRUE(captured.contains(LogLevel::Warning, "'" + companion + "' is in the way and cannot be removed"));
            // rmdir takes only an empty folder, so its success shows that the writer neither
            // replaced the folder nor put anything inside it.
            ASSERT_EQ(::rmdir(companion.c_str()), 0) << "the folder is left as it was";
        }
    }
    // A writer that opened the companion through the link would have overwritten this file.
    EXPECT_EQ(file_text(elsewhere), "not ours");
}

// Without a suffix the companion's path would be the target's own, and there would be no separate
// file to rename. The call is refused before the old save is touched.
TEST_F(AtomicFileTest, EmptySuffixIsRefused) {
    put_file(target, kOldSave);
    EXPECT_EQ(write_file_atomic(target, kNewSave, ""), Error::InvalidParameter);
    EXPECT_EQ(file_text(target), kOldSave);
    EXPECT_TRUE(log.contains(LogLevel::Error, "companion"));
}

// The writer does not create missing folders, so the companion cannot be opened.
TEST_F(AtomicFileTest, MissingFolderFailsCleanly) {
    const std::string nowhere = folder / "missing/save.cfg";
    EXPECT_EQ(write_file_atomic(nowhere, kNewSave, ".pending"), Error::FileCantOpen);
    EXPECT_FALSE(exists(nowhere));
}

// Save tests lean on these counting rules: the nth matching call fails once, fail_always until cleared.
TEST_F(AtomicFileTest, FaultyLayerCountsOnlyMatchingCalls) {
    const std::string other = folder / "audio.cfg";
    // The rename of audio.cfg does not match and is not counted. Writing "1" is the first match
    // and passes, "2" is the second and fails, and "3" passes because the fault is used up.
    faulty.fail_on(FileStep::Rename, "save.cfg", 2);
    EXPECT_EQ(write_file_atomic(other, "a", ".tmp"), Error::Ok);
    EXPECT_EQ(write_file_atomic(target, "1", ".pending"), Error::Ok);
    EXPECT_EQ(write_file_atomic(target, "2", ".pending"), Error::FileCantWrite);
    EXPECT_EQ(write_file_atomic(target, "3", ".pending"), Error::Ok);
    EXPECT_EQ(file_text(target), "3");

    // "save.cfg" also matches the companion "save.cfg.pending", which is the file synced before
    // the rename.
    faulty.fail_always(FileStep::Fsync, "save.cfg");
    EXPECT_EQ(write_file_atomic(target, "4", ".pending"), Error::FileCantWrite);
    EXPECT_EQ(write_file_atomic(target, "5", ".pending"), Error::FileCantWrite);
    faulty.clear();
    EXPECT_EQ(write_file_atomic(target, "6", ".pending"), Error::Ok);
    EXPECT_EQ(file_text(target), "6");
    // One failed rename and two failed syncs, counted across the clear() above.
    EXPECT_EQ(faulty.injected(), 3);
}

// A plain write_file has no companion, so the 4 bytes that got through stay in the file itself.
TEST_F(AtomicFileTest, FaultyLayerShortWriteTruncatesLikeAFullDisk) {
    const std::string plain = folder / "notes.txt";
    faulty.short_write_on("notes", 4);
    EXPECT_EQ(write_file(plain, "0123456789"), Error::FileCantWrite);
    EXPECT_EQ(file_text(plain), "0123");
}

}  // namespace
}  // namespace engine
