#include <gtest/gtest.h>

#include <functional>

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

constexpr std::string_view kStoredSave = "[progress]\nversion=3\nchapter=2\nstage=4\n\n[currency]\ncrystals=120\n";

TEST_F(SaveTest, MissingFileIsCreatedAsCurrentVersionAndAnswered) {
    const std::optional<ConfigFile> copy = equipment_progress::read();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get_value("progress", "version"), engine::Variant(3));
    ASSERT_TRUE(engine::testing::exists(save_path()));
    EXPECT_EQ(save_bytes(), copy->encode_to_text());
    EXPECT_FALSE(copy->has_section("rewards")) << "the conversion commit captures no rewards";
}

TEST_F(SaveTest, NewerVersionLoadsWithoutAnyChange) {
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
        EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load equipment/objectives: "));
        EXPECT_EQ(save_bytes(), save.text);
    }
}

TEST_F(SaveTest, FailedConversionCommitKeepsTheOldFile) {
    const std::string old_text = "[progress]\nchapter=3\nstage=7\n";
    put_save(old_text);
    FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    faulty.fail_on(FileStep::Rename, "stage_progress.cfg");
    LogCapture log;

    EXPECT_FALSE(equipment_progress::read());
    EXPECT_EQ(faulty.injected(), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Could not save campaign conversion. Original save was kept."));
    EXPECT_EQ(save_bytes(), old_text);
    EXPECT_FALSE(engine::testing::exists(companion_path()));

    faulty.clear();
    const std::optional<ConfigFile> retried = equipment_progress::read();
    ASSERT_TRUE(retried) << "the next load converts again from the stored file";
    EXPECT_EQ(retried->get_value("progress", "chapter"), engine::Variant(6));
}

struct CommitFault {
    const char* name;
    std::function<void(FaultyFileLayer&)> inject;
    const char* log_line;
};

TEST_F(SaveTest, FailedCommitLeavesTheOldSaveByteForByteAndNoCompanion) {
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
        std::optional<ConfigFile> copy = equipment_progress::read();
        ASSERT_TRUE(copy);
        copy->set_value("currency", "crystals", 999);

        FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        fault.inject(faulty);
        LogCapture log;
        EXPECT_FALSE(meta_progress::save_transaction(*copy, false));
        EXPECT_EQ(faulty.injected(), 1);
        EXPECT_TRUE(log.contains(LogLevel::Error, fault.log_line));
        EXPECT_EQ(save_bytes(), kStoredSave);
        EXPECT_FALSE(engine::testing::exists(companion_path()));
    }
}

TEST_F(SaveTest, CommitWritesTheCopyOverAStaleCompanion) {
    put_save(kStoredSave);
    engine::testing::put_file(companion_path(), "[progress]\nversion=3\nchapter=99\n");
    std::optional<ConfigFile> copy = equipment_progress::read();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get_value("progress", "chapter"), engine::Variant(2)) << "the loader never reads the companion";

    copy->set_value("currency", "crystals", 121);
    ASSERT_TRUE(meta_progress::save_transaction(*copy, false));
    EXPECT_EQ(save_bytes(), copy->encode_to_text());
    EXPECT_FALSE(engine::testing::exists(companion_path()));
}

TEST_F(SaveTest, SaveAnswersItsMessageOrTheFailureText) {
    put_save(kStoredSave);
    std::optional<ConfigFile> copy = equipment_progress::read();
    ASSERT_TRUE(copy);
    const engine::Dictionary saved = equipment_progress::save(*copy, "Equipment saved. Applies to your next run.");
    EXPECT_EQ(saved, (engine::Dictionary{{"ok", true}, {"message", "Equipment saved. Applies to your next run."}}));

    FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    faulty.fail_always(FileStep::Rename, "");
    const engine::Dictionary failed = equipment_progress::save(*copy, "Equipment saved.");
    EXPECT_EQ(failed, equipment_progress::fail("Could not save. Nothing changed. Please retry."));
    EXPECT_EQ(failed.size(), 2U);
    EXPECT_FALSE(result_record::is_ok(failed));
}

struct DamagedValue {
    const char* stored;
    int64_t expected;
    bool warns;
};

TEST_F(SaveTest, WholeReadsFallBackOnDamagedValuesAndStayInRange) {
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
        EXPECT_EQ(log.contains(LogLevel::Warning, "currency/crystals"), value.warns);
    }
}

}  // namespace
