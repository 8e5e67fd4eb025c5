#pragma once
// A test's own user folder (so no test touches the real save), a fixed wall clock and no run choices left from
// another test, with raw file helpers that bypass the game's loader and writer.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../../engine/core/temp_folder.h"
#include "Scripts/progress/meta_progress.h"
#include "engine/core/clock.h"
#include "engine/core/config_file.h"
#include "engine/core/files.h"
#include "tests/Scripts/support/save_builder.h"

namespace progress_testing {

inline constexpr double kNow = 1'700'000'000.0;

class SaveTest : public ::testing::Test {
protected:
    SaveTest() {
        engine::set_user_dir(folder.path());
        meta_progress::clear_run_choices();
    }
    // No write may outlive the folder, or a file layer a test put in.
    ~SaveTest() override { meta_progress::wait_for_commits(); }

    std::string save_path() const { return folder / "stage_progress.cfg"; }
    std::string companion_path() const { return folder / "stage_progress.cfg.pending"; }
    void put_save(std::string_view text) const {
        meta_progress::wait_for_commits();
        save_testing::put_save_text(save_path(), text);
    }
    void put_save(const save_testing::SaveBuilder& save) const {
        meta_progress::wait_for_commits();
        save.put(save_path());
    }
    std::string save_bytes() const {
        meta_progress::wait_for_commits();
        return engine::testing::file_text(save_path());
    }
    // The stored save parsed without the loader (no migration, no commit).
    engine::ConfigFile stored() const {
        engine::ConfigFile file;
        EXPECT_EQ(file.parse(save_bytes()), engine::Error::Ok) << file.parse_error_message();
        return file;
    }
    // A current-version save holding `text` after its [progress] version line.
    void put_current_save(std::string_view text) const { put_save("[progress]\nversion=3\n" + std::string(text)); }

    engine::testing::TempFolder folder;
    engine::ScopedWallClock clock{kNow};
};

}  // namespace progress_testing
