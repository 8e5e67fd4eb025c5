// The account file on disk: typed reading of whatever a file holds, the old refresh token key, atomic owner-only
// writes and what a failed write leaves.
#include "Scripts/cloud/cloud_account.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "../../engine/core/temp_folder.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_caps.h"
#include "engine/core/log.h"

namespace {

using engine::testing::file_text;
using engine::testing::put_file;
using engine::testing::TempFolder;

// The fields hold distinct, recognisable values, so one that save or load mixed up or dropped
// would break the comparison of the whole struct. The half second in last_sync is exact in a
// double, which is why plain equality works, and a writer that kept only a few significant digits
// would fail it.
const cloud_account::Values kFull{.uid = "uid-7",
                                  .email = "player@example.org",
                                  .revision = 12,
                                  .hash = "0123456789abcdef0123456789abcdef",
                                  .last_sync = 1767225600.5,
                                  .conflict = true,
                                  .switched_off = true};

TEST(CloudAccountFile, WrittenValuesReadBackOwnerOnlyWithNoCompanionLeft) {
    const TempFolder folder;
    const std::string path = folder / "cloud_account.cfg";
    ASSERT_EQ(cloud_account::save(path, kFull), engine::Error::Ok);

    const cloud_account::Loaded loaded = cloud_account::load(path);
    EXPECT_EQ(loaded.values, kFull);
    EXPECT_FALSE(loaded.had_refresh_token);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that stat also puts in st_mode, leaving the permissions:
    // read and write for the owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(engine::testing::exists(path + ".tmp"));
    // The search is for the key's name, not a token, because load reports had_refresh_token even
    // for an empty value.
    EXPECT_EQ(file_text(path).find("refresh_token"), std::string::npos);
}

struct ConvertedCase {
    const char* name;
    const char* text;
    cloud_account::Values expected;
};

TEST(CloudAccountFile, EveryValueIsConvertedToItsTypeAndCheckedWhenRead) {
    // Fields that a row leaves out of its expected value keep their defaults, so comparing whole
    // structs also shows that a bad value changed nothing beside it. In the first row " 2.5 "
    // reads as 2.5, spaces and all, while in the fifth 2.5 is refused as a revision instead of
    // being rounded.
    const ConvertedCase cases[] = {
        {"numbers as texts", "[account]\nuid=\"u\"\n[sync]\nrevision=\"7\"\nlast_sync=\" 2.5 \"\nconflict=\"true\"\n",
         {.uid = "u", .revision = 7, .last_sync = 2.5, .conflict = true}},
        {"texts as numbers, a whole real as an int", "[account]\nuid=42\n[sync]\nrevision=3.0\nconflict=1\n",
         {.uid = "42", .revision = 3, .conflict = true}},
        {"wrong kinds fall back", "[account]\nuid=[1]\nemail={\"a\": 1}\n[sync]\nrevision=\"x\"\nlast_sync=true\n",
         {}},
        {"out of range falls back", "[sync]\nrevision=-4\nlast_sync=-inf\nhash=\"0123\"\n", {}},
        {"a fraction is no revision", "[sync]\nrevision=2.5\nlast_sync=nan\n", {}},
        {"an upper-case digest is not ours", "[sync]\nhash=\"0123456789ABCDEF0123456789ABCDEF\"\n", {}},
        {"flags", "[account]\nswitched_off=true\n[sync]\nconflict=false\n", {.switched_off = true}},
        {"unknown sections and keys are ignored", "[other]\nx=1\n[account]\nemail=\"e@x\"\nextra=2\n",
         {.email = "e@x"}},
    };
    for (const ConvertedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cloud_account::parse(c.text).values, c.expected);
    }
}

TEST(CloudAccountFile, OverlongTextsReadAsEmpty) {
    // The two lengths sit on either side of the limit: uid is one byte past it and is dropped
    // whole, not cut short, while email fills it exactly and is kept.
    const std::string uid(cloud_account::MAX_TEXT_BYTES + 1, 'u');
    const std::string email(cloud_account::MAX_TEXT_BYTES, 'e');
    const cloud_account::Loaded loaded =
        cloud_account::parse("[account]\nuid=\"" + uid + "\"\nemail=\"" + email + "\"\n");
    EXPECT_EQ(loaded.values.uid, "");
    EXPECT_EQ(loaded.values.email, email);
}

TEST(CloudAccountFile, TheOldRefreshTokenKeyIsHandedOver) {
    const cloud_account::Loaded loaded =
        cloud_account::parse("[account]\nuid=\"u1\"\nrefresh_token=\"old-token\"\n[sync]\nrevision=2\n");
    // The token comes back beside the values, not inside them. Since save takes only Values,
    // writing the file again leaves the key out, so a caller has to take the token from here
    // first.
    EXPECT_TRUE(loaded.had_refresh_token);
    EXPECT_EQ(loaded.refresh_token, "old-token");
    EXPECT_EQ(loaded.values.uid, "u1");
    EXPECT_EQ(loaded.values.revision, 2);

    // Even empty, the key marks a file to write again.
    const cloud_account::Loaded empty = cloud_account::parse("[account]\nrefresh_token=\"\"\n");
    EXPECT_TRUE(empty.had_refresh_token);
    EXPECT_EQ(empty.refresh_token, "");
}

TEST(CloudAccountFile, DamagedMissingAndOversizedFilesGiveTheDefaultsAndStayAsTheyWere) {
    const TempFolder folder;
    // A file that does not exist counts as an account with nothing set.
    EXPECT_EQ(cloud_account::load(folder / "missing.cfg").values, cloud_account::Values{});

    struct Case {
        const char* name;
        std::string text;
        const char* warning;
    };
    // In the first row the section header lacks its closing bracket, so the well-formed uid below
    // it is not taken either. In the second the uid is valid and the filler sits behind a ";", so
    // size alone is the reason to refuse the text, and it is refused whole.
    const Case cases[] = {
        {"not a settings text", "[account\nuid=\"u\"\n", "Cloud account file: line 1"},
        {"past the cap", "[account]\nuid=\"u\"\n;" + std::string(engine::kSettingsFileCap, 'x') + "\n",
         "Cloud account file:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "cloud_account.cfg";
        put_file(path, c.text);
        // A new capture for each row keeps a warning from the previous row from satisfying this
        // one.
        engine::LogCapture log;
        EXPECT_EQ(cloud_account::load(path).values, cloud_account::Values{});
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.warning));
        // Loading must not repair, shorten or replace a file it could not use, so the bytes are
        // compared with what was put there.
        EXPECT_EQ(file_text(path), c.text);
    }
}

TEST(CloudAccountFile, AFailedWriteLeavesTheOldFileWholeAndSaysSo) {
    const TempFolder folder;
    const std::string path = folder / "cloud_account.cfg";
    ASSERT_EQ(cloud_account::save(path, kFull), engine::Error::Ok);
    const std::string before = file_text(path);

    // Every round starts from the same old file, because the round before had to leave it
    // untouched.
    for (const engine::FileStep step : {engine::FileStep::Write, engine::FileStep::Fsync, engine::FileStep::Rename}) {
        engine::FaultyFileLayer faulty(engine::file_layer());
        // Declared after faulty, so it is destroyed first and the layer it refers to outlives it.
        const engine::ScopedFileLayer scope(faulty);
        faulty.fail_on(step, "cloud_account.cfg");
        engine::LogCapture log;
        EXPECT_NE(cloud_account::save(path, cloud_account::Values{.uid = "other"}), engine::Error::Ok);
        // Exactly one injected fault shows that save reached the chosen step and failed there, not
        // earlier for some other reason.
        EXPECT_EQ(faulty.injected(), 1);
        EXPECT_EQ(file_text(path), before);
        // The companion file has to go on the failure path too, not only after a successful
        // rename.
        EXPECT_FALSE(engine::testing::exists(path + ".tmp"));
    }
}

}  // namespace
