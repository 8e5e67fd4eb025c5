/*
 * Puts raw save text on disk, runs it through the game's loader and committer, and compares the
 * resulting bytes, answers and log lines. Most cases follow one path: put_save() writes the file,
 * equipment_progress::read() answers a parsed copy, converting an old version on the way, and
 * meta_progress::save_transaction() commits an edited copy through a .pending companion renamed
 * over the save. Disk failures come from a FaultyFileLayer that stays installed while its
 * ScopedFileLayer lives. put_save() and save_bytes() wait for running commits first, so
 * comparisons see finished writes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/commerce_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_layer.h"
#include "engine/core/log.h"
#include "save_fixture.h"

namespace {

using engine::ConfigFile;
using engine::FaultyFileLayer;
using engine::FileStep;
using engine::LogCapture;
using engine::LogLevel;
using progress_testing::SaveTest;

// Already at version 3, so loading it converts nothing and the file keeps these exact bytes until
// a commit succeeds. Tests change crystals from 120 to 121 or 999, so a leaked edit shows up in
// the byte comparison.
constexpr std::string_view kStoredSave = "[progress]\nversion=3\nchapter=2\nstage=4\n\n[currency]\ncrystals=120\n";

// Nothing is put on disk first, so the loader has to make up the save and store it. The answered
// copy and the stored bytes must agree, or the next load would start from a different state than
// this one.
TEST_F(SaveTest, MissingFileIsCreatedAsCurrentVersionAndAnswered) {
    const std::optional<ConfigFile> copy = equipment_progress::read();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get_value("progress", "version"), engine::Variant(3));
    ASSERT_TRUE(engine::testing::exists(save_path()));
    EXPECT_EQ(save_bytes(), copy->encode_to_text());
    EXPECT_FALSE(copy->has_section("rewards")) << "the conversion commit captures no rewards";
    EXPECT_FALSE(engine::testing::exists(save_path() + ".before-migration")) << "there were no bytes to keep";
}

TEST_F(SaveTest, VersionsBelowOneAreRefusedAndKept) {
    // The last value is the smallest a signed 64-bit number can hold, so the check against 1 has
    // to work at the very edge of the range too.
    for (const char* version : {"0", "-1", "-9223372036854775808"}) {
        SCOPED_TRACE(version);
        const std::string text = std::string("[progress]\nversion=") + version + "\nchapter=4\nhighest_cleared=16\n";
        put_save(text);
        LogCapture log;
        EXPECT_FALSE(equipment_progress::read());
        EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load equipment/objectives: the save version is below 1"));
        EXPECT_EQ(save_bytes(), text);
        EXPECT_FALSE(engine::testing::exists(save_path() + ".before-migration"));
    }
}

TEST_F(SaveTest, AConversionKeepsTheOldBytesBesideTheSave) {
    struct Case {
        const char* name;
        const char* text;
        int64_t chapter;
    };
    // A save with no version key gets its chapter renumbered, here 3 to 6, while version 2 keeps
    // chapter 4 as 4. With no chapter stored at all, the conversion answers chapter 1.
    const Case cases[] = {
        {"no version key", "[progress]\nchapter=3\nstage=7\n", 6},
        {"only the progress section", "[progress]\n", 1},
        {"five-area version", "[progress]\nversion=2\nchapter=4\nstage=5\n", 4},
    };
    // The cases share one folder, so from the second on a .before-migration file is already there
    // and has to be overwritten rather than kept.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        put_save(test.text);
        const std::optional<ConfigFile> copy = equipment_progress::read();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->get_value("progress", "version"), engine::Variant(3));
        EXPECT_EQ(copy->get_value("progress", "chapter"), engine::Variant(test.chapter));
        EXPECT_EQ(save_bytes(), copy->encode_to_text());
        EXPECT_EQ(engine::testing::file_text(save_path() + ".before-migration"), test.text)
            << "each conversion replaces the bytes kept by the one before";
    }
}

TEST_F(SaveTest, NoConversionWhenTheOldBytesCannotBeKept) {
    const std::string old_text = "[progress]\nchapter=3\nstage=7\n";
    put_save(old_text);
    // Created after put_save(), so writing the old save cannot trip the fault. It wraps the layer
    // in use at that moment, and being declared before the scope it is destroyed after it.
    FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    faulty.fail_on(FileStep::Write, ".before-migration");
    LogCapture log;
    EXPECT_FALSE(equipment_progress::read());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Could not keep the save before its conversion"));
    // Keeping the old bytes comes before replacing the save: when the first step fails, the second
    // must not happen, or the only copy of the old progress would be gone.
    EXPECT_EQ(save_bytes(), old_text);
}

TEST_F(SaveTest, NewerVersionLoadsWithoutAnyChange) {
    // Chapter 0 and an unknown key are what a clean-up on load would alter or drop. Both must
    // survive, in the answered copy as well as on disk, so an older game does not damage a newer
    // save.
    const std::string text = "[progress]\nversion=4\nchapter=0\nstage=9\nfuture_key=\"kept\"\n";
    put_save(text);
    const std::optional<ConfigFile> copy = equipment_progress::read();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->encode_to_text(), text);
    EXPECT_EQ(save_bytes(), text);
}

struct UnreadableSave {
    const char* name;
    std::string text;
};

TEST_F(SaveTest, UnreadableSaveAnswersNothingAndStaysOnDisk) {
    // The last case does parse, but its quoted 3 is text and not a number. It must be refused
    // rather than taken for a save without a version, which would be converted and rewritten.
    const UnreadableSave cases[] = {
        {"not the settings format", "[progress\nversion=3\n"},
        {"a key before any section", "version=3\n"},
        {"a version that is no whole number", "[progress]\nversion=\"3\"\nchapter=4\n"},
    };
    for (const UnreadableSave& save : cases) {
        SCOPED_TRACE(save.name);
        put_save(save.text);
        LogCapture log;
        EXPECT_FALSE(equipment_progress::read());
        // Only the shared start of the message is compared, because the reason after it differs
        // from case to case.
        EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load equipment/objectives: "));
        EXPECT_EQ(save_bytes(), save.text);
    }
}

TEST_F(SaveTest, FailedConversionCommitKeepsTheOldFile) {
    const std::string old_text = "[progress]\nchapter=3\nstage=7\n";
    put_save(old_text);
    FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    faulty.fail_on(FileStep::Rename, "stage_progress.cfg", 2);  // the first keeps the old bytes beside it
    LogCapture log;

    EXPECT_FALSE(equipment_progress::read());
    // One injected fault shows that the conversion got as far as its second rename, and that this
    // failure was not followed by another failing attempt.
    EXPECT_EQ(faulty.injected(), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Could not save campaign conversion. Original save was kept."));
    EXPECT_EQ(save_bytes(), old_text);
    EXPECT_FALSE(engine::testing::exists(companion_path()));

    // The layer stays installed but no longer fails, so the retry takes the same route. Chapter 3
    // becoming 6 again shows that the failed attempt left no half-converted state behind.
    faulty.clear();
    const std::optional<ConfigFile> retried = equipment_progress::read();
    ASSERT_TRUE(retried) << "the next load converts again from the stored file";
    EXPECT_EQ(retried->get_value("progress", "chapter"), engine::Variant(6));
}

// The parsed state kept from the last commit must be what the file parses to: the same operations give the same
// bytes whether each load reuses it or finds the file rewritten (one more blank line) and parses it anew.
TEST_F(SaveTest, KeptStateGivesTheBytesOfAFreshParse) {
    const std::function<void()> operations[] = {
        [] { meta_progress::claim_stage_win(1, 1, 80.0); },
        [] { champion_progress::buy("brog"); },
        [] { commerce_progress::buy_cube(); },
        [] { commerce_progress::claim_expedition(200); },
        [] { meta_progress::claim_stage_win(1, 2, 300.0); },
    };
    // The expedition's ready_at of 100.0 lies far before the fixture's fixed clock of
    // 1'700'000'000, and the stored crystals are there for the purchases to draw on.
    const std::string start =
        "[progress]\nversion=3\n\n[hero]\nlevel=5\nexp=150\nexp_units=40\n\n[currency]\ncrystals=3300\n\n"
        "[expedition]\nready_at=100.0\ntier=1\nreward_variant=0\nsucceeded=true\n";
    std::string results[2];
    for (const bool reparse : {false, true}) {
        put_save(start);
        for (const auto& operation : operations) {
            // The extra newline makes the file differ from the last commit, so the kept state no
            // longer matches it. The operation's own commit writes the file without that newline;
            // if the last operation committed nothing, the newline would remain and the two
            // results would differ.
            if (reparse) put_save(save_bytes() + "\n");
            operation();
        }
        results[reparse ? 1 : 0] = save_bytes();
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_NE(results[0], start);
}

struct CommitFault {
    const char* name;
    std::function<void(FaultyFileLayer&)> inject;
    // The start of the expected error, which tells a failure to write the companion from a failure
    // to put it in the save's place.
    const char* log_line;
};

TEST_F(SaveTest, FailedCommitLeavesTheOldSaveByteForByteAndNoCompanion) {
    // The rows follow one commit through its steps: open the companion, write it, sync it, close
    // it, rename it over the save. Failures up to the close share one message, and the rename has
    // its own.
    const CommitFault faults[] = {
        {"companion cannot be opened", [](FaultyFileLayer& f) { f.fail_on(FileStep::Open, ".pending"); },
         "Cannot save stage rewards: "},
        {"companion write fails", [](FaultyFileLayer& f) { f.fail_on(FileStep::Write, ".pending"); },
         "Cannot save stage rewards: "},
        {"disk fills mid-write", [](FaultyFileLayer& f) { f.short_write_on(".pending", 9); },
         "Cannot save stage rewards: "},
        {"companion sync fails", [](FaultyFileLayer& f) { f.fail_on(FileStep::Fsync, ".pending"); },
         "Cannot save stage rewards: "},
        {"companion close fails", [](FaultyFileLayer& f) { f.fail_on(FileStep::Close, ".pending"); },
         "Cannot save stage rewards: "},
        {"rename fails", [](FaultyFileLayer& f) { f.fail_on(FileStep::Rename, "stage_progress.cfg"); },
         "Cannot replace stage reward save: "},
    };
    for (const CommitFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        put_save(kStoredSave);
        // Loaded before the faulty layer goes in, so the fault can only strike the commit.
        std::optional<ConfigFile> copy = equipment_progress::read();
        ASSERT_TRUE(copy);
        copy->set_value("currency", "crystals", 999);

        // A fresh layer for each fault starts injected() from zero, and it leaves with the loop
        // body, so the next put_save() writes without faults.
        FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        fault.inject(faulty);
        LogCapture log;
        EXPECT_FALSE(meta_progress::save_transaction(*copy, false));
        // Without this count the commit could fail for some unrelated reason and the case would
        // still look right.
        EXPECT_EQ(faulty.injected(), 1);
        EXPECT_TRUE(log.contains(LogLevel::Error, fault.log_line));
        EXPECT_EQ(save_bytes(), kStoredSave);
        EXPECT_FALSE(engine::testing::exists(companion_path()));
    }
}

TEST_F(SaveTest, CommitWritesTheCopyOverAStaleCompanion) {
    put_save(kStoredSave);
    // Chapter 99 appears in neither the save nor the edited copy, so a leftover from this file
    // would be easy to spot. The commit must overwrite it whole and then rename it away.
    engine::testing::put_file(companion_path(), "[progress]\nversion=3\nchapter=99\n");
    std::optional<ConfigFile> copy = equipment_progress::read();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get_value("progress", "chapter"), engine::Variant(2)) << "the loader never reads the companion";

    copy->set_value("currency", "crystals", 121);
    ASSERT_TRUE(meta_progress::save_transaction(*copy, false));
    EXPECT_EQ(save_bytes(), copy->encode_to_text());
    EXPECT_FALSE(engine::testing::exists(companion_path()));
}

TEST_F(SaveTest, AFolderInTheCompanionsPlaceFailsEveryCommitByNameAndKeepsTheSave) {
    put_save(kStoredSave);
    std::filesystem::create_directory(companion_path());
    std::optional<ConfigFile> copy = equipment_progress::read();
    ASSERT_TRUE(copy);
    copy->set_value("currency", "crystals", 121);
    {
        const LogCapture log;
        EXPECT_FALSE(meta_progress::save_transaction(*copy, false));
        EXPECT_TRUE(log.contains(LogLevel::Error, "'" + companion_path() + "' is a folder in the way"));
    }
    EXPECT_EQ(save_bytes(), kStoredSave);
    EXPECT_TRUE(std::filesystem::is_directory(companion_path())) << "a folder may hold what the player put there";
    // crystals() goes through a load. An answer of 121 would mean that the refused copy had become
    // the kept parsed state although the file still holds 120.
    EXPECT_EQ(commerce_progress::crystals(), 120) << "the failed commit is not what loads see";

    std::filesystem::remove(companion_path());
    // The same copy is committed again once the folder is gone: a failed commit leaves it usable,
    // and the caller need not load and edit anew.
    EXPECT_TRUE(meta_progress::save_transaction(*copy, false));
    EXPECT_EQ(commerce_progress::crystals(), 121);
}

constexpr std::string_view kUnreached = "the link's target cannot be reached";

struct SaveLink {
    const char* name;
    std::string target;
    // Decides whether the target is created beforehand, and with it whether both the load and the
    // commit are expected to succeed.
    bool reachable;
};

TEST_F(SaveTest, ASaveLinkIsWrittenThroughAndOneLeadingNowhereIsReportedAndKept) {
    const SaveLink links[] = {
        {"link into another folder", folder / "drive/stage_progress.cfg", true},
        {"link onto a drive not mounted", folder / "unmounted/stage_progress.cfg", false},
    };
    for (const SaveLink& link : links) {
        SCOPED_TRACE(link.name);
        // Removes the link of the previous round and not the file it points to; on the first round
        // there is nothing to remove, which is no error.
        std::filesystem::remove(save_path());
        if (link.reachable) engine::testing::put_file(link.target, kStoredSave);
        std::filesystem::create_symlink(link.target, save_path());

        LogCapture log;
        std::optional<ConfigFile> copy = equipment_progress::read();
        EXPECT_EQ(copy.has_value(), link.reachable);
        // An unreachable target gives no copy to edit, so an empty one stands in. The commit must
        // still refuse, rather than replace the link with a new file.
        if (!copy) copy.emplace();
        copy->set_value("currency", "crystals", 999);
        EXPECT_EQ(meta_progress::save_transaction(*copy, false), link.reachable);

        // Renaming a companion over the link's own path would turn the link into a plain file and
        // leave its target stale, so the link itself is checked as well as the bytes behind it.
        ASSERT_TRUE(std::filesystem::is_symlink(save_path()));
        EXPECT_EQ(std::filesystem::read_symlink(save_path()), link.target);
        // The companion may be made beside the link or beside the target, so neither place may
        // keep one.
        EXPECT_FALSE(engine::testing::exists(companion_path()));
        EXPECT_FALSE(engine::testing::exists(link.target + ".pending"));
        if (link.reachable) {
            EXPECT_EQ(engine::testing::file_text(link.target), copy->encode_to_text());
        } else {
            EXPECT_FALSE(engine::testing::exists(link.target));
            EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load equipment/objectives: " + std::string(kUnreached)));
            EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot save stage rewards: " + std::string(kUnreached)));
        }
    }
}

TEST_F(SaveTest, SaveAnswersItsMessageOrTheFailureText) {
    put_save(kStoredSave);
    std::optional<ConfigFile> copy = equipment_progress::read();
    ASSERT_TRUE(copy);
    const result_record::Result saved = equipment_progress::save(*copy, "Equipment saved. Applies to your next run.");
    EXPECT_EQ(saved, result_record::Result::success("Equipment saved. Applies to your next run."));

    FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    faulty.fail_always(FileStep::Rename, "");
    const result_record::Result failed = equipment_progress::save(*copy, "Equipment saved.");
    // The failure text does not depend on the message passed in: "Equipment saved." is dropped as
    // soon as the commit fails.
    EXPECT_EQ(failed, result_record::Result::failure("Could not save. Nothing changed. Please retry."));
}

struct DamagedValue {
    // Raw text placed after "crystals=", so its quotes, brackets and decimal point decide what
    // type the parser gives it.
    const char* stored;
    int64_t expected;
    bool warns;
};

TEST_F(SaveTest, WholeReadsFallBackOnDamagedValuesAndStayInRange) {
    // A value of the wrong type gives the fallback 7, even 12.0, which is whole in amount but not
    // in type. A whole number beyond the limit is brought to the nearest limit instead, MAX_WHOLE
    // or its negative. Both kinds warn.
    const DamagedValue cases[] = {
        {"12", 12, false},
        {"\"12\"", 7, true},
        {"12.0", 7, true},
        {"[1]", 7, true},
        {"true", 7, true},
        {"9223372036854775807", save_values::MAX_WHOLE, true},
        {"-9223372036854775807", -save_values::MAX_WHOLE, true},
    };
    for (const DamagedValue& value : cases) {
        SCOPED_TRACE(value.stored);
        ConfigFile save;
        ASSERT_EQ(save.parse(std::string("[currency]\ncrystals=") + value.stored + "\n"), engine::Error::Ok);
        LogCapture log;
        EXPECT_EQ(save_values::whole(save, "currency", "crystals", 7), value.expected);
        // Compared with the flag rather than just expected, so an undamaged 12 must also stay
        // silent.
        EXPECT_EQ(log.contains(LogLevel::Warning, "currency/crystals"), value.warns);
    }
}

}  // namespace
