/*
 * Exercises the file functions against real files in a temporary folder, from building a path
 * under the user folder to reading, writing, renaming, removing and listing. A test sets up disk
 * state with helpers separate from the functions under test, makes its calls, then judges the
 * returned error, the bytes left on disk and the captured log. The user folder is set through a
 * free function rather than held by the fixture, so a test that depends on it sets it first.
 */
#include "engine/core/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "engine/core/log.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing::exists;
using testing::file_text;
using testing::put_file;

class FilesTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // folder and its own log capture.
    testing::TempFolder folder;
    LogCapture log;
};

TEST_F(FilesTest, UserPathStaysInsideTheUserFolder) {
    set_user_dir(folder / "data");
    struct Case {
        std::string_view name;
        bool accepted;
    };
    // Any ".." component is refused, even in "a/../b", which would resolve to a place inside the
    // folder. "..hidden" passes because the dots are only part of a longer name. The NUL case
    // needs its explicit length of 3: built from the bare literal, the view would end at "a",
    // which is an acceptable name.
    const Case cases[] = {
        {"a/../b", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../save.cfg", false},
        {"saves/..", false},
        {"", false},
        {std::string_view("a\0b", 3), false},
        {"ok/name.cfg", true},
        {"Icons/new chest, enhance and key icons.png", true},
        {"..hidden", true},
        {"save.cfg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // One capture serves the whole loop. Without this, an error from an earlier refusal would
        // fail the next accepted case and would satisfy the next refused one by itself.
        log.clear();
        const std::string path = user_path(c.name);
        if (c.accepted) {
            // The / binds before the +, so the name is appended as plain text and must come back
            // from user_path unaltered, spaces and comma included.
            EXPECT_EQ(path, folder / "data/" + std::string(c.name));
            EXPECT_TRUE(log.texts(LogLevel::Error).empty());
        } else {
            EXPECT_EQ(path, "");
            EXPECT_TRUE(log.contains(LogLevel::Error, "refused"));
        }
    }
}

TEST_F(FilesTest, UserFolderIsCreatedWithItsParentsOnFirstUse) {
    set_user_dir(folder / "deep/er/marrowkeep/");
    // The trailing slash given above is dropped, so joining a name later does not double it.
    EXPECT_EQ(user_dir(), folder / "deep/er/marrowkeep");
    // Setting the folder only records it. The user_path call below is what creates it, along with
    // the missing parents.
    EXPECT_FALSE(exists(user_dir()));

    const std::string path = user_path("save.cfg");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "deep/er/marrowkeep"));
    EXPECT_EQ(write_file(path, "x"), Error::Ok);
}

TEST_F(FilesTest, UncreatableUserFolderFailsLaterWritesCleanly) {
    put_file(folder / "plain.txt", "");
    set_user_dir(folder / "plain.txt/marrowkeep");

    const std::string path = user_path("save.cfg");
    // A folder cannot be made below a regular file, yet user_path still returns the joined path.
    // The trouble shows as a warning here and as an open error in the write that follows. An empty
    // path is kept for refused names.
    EXPECT_EQ(path, folder / "plain.txt/marrowkeep/save.cfg");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "user folder"));
    EXPECT_EQ(write_file(path, "x"), Error::FileCantOpen);
    EXPECT_EQ(file_text(folder / "plain.txt"), "");
}

TEST_F(FilesTest, RelativeUserFolderIsMadeAbsolute) {
    set_user_dir("relative/data");
    EXPECT_EQ(user_dir(), std::filesystem::current_path().string() + "/relative/data");
    // user_path creates the current user folder on use, so leaving the relative one set could make
    // a later call create it under the working directory.
    set_user_dir(folder.path());
}

TEST_F(FilesTest, ReadsOnlyRegularFilesWithinTheirCap) {
    // The number is repeated in the "larger than the 16 bytes" fragment below, so the two must
    // change together.
    constexpr size_t kCap = 16;
    put_file(folder / "plain.txt", "text");
    put_file(folder / "at cap.txt", std::string(kCap, 'a'));
    put_file(folder / "past cap.txt", std::string(kCap + 1, 'a'));
    std::filesystem::create_directory(folder / "a folder");
    // A blocking open of a FIFO for reading waits for a writer, and none ever comes here. A reader
    // that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    // These devices never reach an end of file. Both links must be judged by what they point to,
    // as the link to plain.txt is, which reads normally.
    std::filesystem::create_symlink("/dev/zero", folder / "zeros");
    std::filesystem::create_symlink("/dev/urandom", folder / "noise");
    std::filesystem::create_symlink(folder / "plain.txt", folder / "link to plain");
    struct Case {
        const char* name;
        std::string path;
        Error expected;
        const char* logged;  // part of the warning; null when nothing is logged
    };
    // Tests run as root, which reads a file of any mode, so no case relies on permissions.
    const Case cases[] = {
        {"missing file", folder / "missing.cfg", Error::FileNotFound, nullptr},
        {"missing folder", folder / "nowhere/missing.cfg", Error::FileNotFound, nullptr},
        {"below a file", folder / "plain.txt/inner", Error::FileNotFound, nullptr},
        {"folder", folder / "a folder", Error::FileNotRegular, "not a regular file"},
        {"FIFO without a writer", folder / "fifo", Error::FileNotRegular, "not a regular file"},
        {"link to an endless device", folder / "zeros", Error::FileNotRegular, "not a regular file"},
        {"link to a random device", folder / "noise", Error::FileNotRegular, "not a regular file"},
        {"one byte past the cap", folder / "past cap.txt", Error::FileTooLarge, "larger than the 16 bytes"},
        {"exactly the cap", folder / "at cap.txt", Error::Ok, nullptr},
        {"link to a regular file", folder / "link to plain", Error::Ok, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const ReadResult result = read_file(c.path, kCap);
        EXPECT_EQ(result.error, c.expected);
        if (c.expected != Error::Ok) {
            // A failed read hands back no partial data: the file of 17 bytes gives an empty
            // string, not its first 16 bytes.
            EXPECT_EQ(result.data, "");
        }
        // A missing file is an ordinary answer; an unreadable one is an oddity worth a line.
        EXPECT_EQ(log.contains(LogLevel::Warning, c.path), c.logged != nullptr);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.contains(LogLevel::Warning, c.logged));
        }
    }
}

TEST_F(FilesTest, WriteAndReadKeepEveryByte) {
    std::string bytes(200000, '\0');
    // Since 7 is odd, the low byte of i * 7 passes through all 256 values before repeating, so
    // NUL, newline and bytes above 127 all occur.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    const std::string path = folder / "blob.bin";

    ASSERT_EQ(write_file(path, bytes), Error::Ok);
    EXPECT_EQ(file_text(path), bytes);
    // A cap equal to the file's size still lets the whole file through.
    const ReadResult result = read_file(path, bytes.size());
    EXPECT_EQ(result.error, Error::Ok);
    EXPECT_EQ(result.data, bytes);

    // Writing again must cut the file to the new length, or the rest of the 200000 old bytes would
    // follow "short".
    ASSERT_EQ(write_file(path, "short"), Error::Ok);
    EXPECT_EQ(read_file(path, bytes.size()).data, "short");
}

TEST_F(FilesTest, ExistsIsTrueOnlyForFiles) {
    put_file(folder / "plain.txt", "");
    std::filesystem::create_directory(folder / "sub");
    EXPECT_TRUE(file_exists(folder / "plain.txt"));
    EXPECT_FALSE(file_exists(folder / "sub"));
    EXPECT_FALSE(file_exists(folder / "missing"));
}

TEST_F(FilesTest, WriteIntoAMissingFolderFails) {
    // write_file does not create parent folders; in these tests only user_path does.
    EXPECT_EQ(write_file(folder / "nowhere/x.txt", "x"), Error::FileCantOpen);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "nowhere/x.txt"));
}

TEST_F(FilesTest, RenameReplacesAndRemoveDeletes) {
    put_file(folder / "new", "new");
    put_file(folder / "old", "old");
    EXPECT_EQ(rename_replace(folder / "new", folder / "old"), Error::Ok);
    EXPECT_EQ(file_text(folder / "old"), "new");
    EXPECT_FALSE(exists(folder / "new"));
    // The source is gone after the first rename, so this one fails, and the failure must leave the
    // existing target as it was.
    EXPECT_EQ(rename_replace(folder / "new", folder / "old"), Error::FileNotFound);
    EXPECT_EQ(file_text(folder / "old"), "new");

    EXPECT_EQ(remove_file(folder / "old"), Error::Ok);
    EXPECT_FALSE(exists(folder / "old"));
    EXPECT_EQ(remove_file(folder / "old"), Error::FileNotFound);
}

TEST_F(FilesTest, ListingIsSortedByBytes) {
    for (const char* name : {"b.cfg", "a.cfg", "B.cfg", "a b.cfg", "_z", "\xc3\xa9.cfg", "z.cfg"}) {
        put_file(folder / name, "");
    }
    std::filesystem::create_directory(folder / "sub");

    // Bytes compare as unsigned values: "B" is 0x42, "_" 0x5f and "a" 0x61, and the space in "a
    // b.cfg" (0x20) sorts before the dot in "a.cfg" (0x2e). The name starting with 0xc3 comes
    // last; compared as signed char it would come first.
    const std::vector<std::string> files = {"B.cfg", "_z", "a b.cfg", "a.cfg", "b.cfg", "z.cfg", "\xc3\xa9.cfg"};
    EXPECT_EQ(list_folder(folder.path()), files);

    std::vector<std::string> with_folders = files;
    // Folders are merged into the same order, not grouped: index 5 puts "sub" between "b.cfg" and
    // "z.cfg".
    with_folders.insert(with_folders.begin() + 5, "sub");
    EXPECT_EQ(list_folder(folder.path(), true), with_folders);
}

TEST_F(FilesTest, ListingWhatCannotBeOpenedIsEmpty) {
    put_file(folder / "plain.txt", "");
    EXPECT_TRUE(list_folder(folder / "missing").empty());
    // A regular file gives the same empty list as a missing path, so the list alone does not tell
    // a caller why it is empty.
    EXPECT_TRUE(list_folder(folder / "plain.txt").empty());
    EXPECT_TRUE(list_folder(folder / "empty").empty());
}

}  // namespace
}  // namespace engine
