#pragma once
// The reward screens under a null renderer, over the kit's test resources, with a save of the test's own.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Scripts/progress/meta_progress.h"
#include "engine/core/clock.h"
#include "engine/core/config_file.h"
#include "engine/core/files.h"
#include "tests/Scripts/support/save_builder.h"
#include "tests/Scripts/ui/kit_fixture.h"

namespace pages_testing {

inline constexpr double kNow = 1'700'000'000.0;

struct ScreenFixture : kit_testing::KitFixture {
    engine::testing::TempFolder folder;
    engine::ScopedWallClock clock{kNow};

    ScreenFixture() {
        engine::set_user_dir(folder.path());
        screen->set_size({390, 844});
    }

    std::string save_path() const { return folder / "stage_progress.cfg"; }
    // A current-version save holding `text` after its [progress] version line.
    void put_save(std::string_view text) const {
        save_testing::put_save_text(save_path(), "[progress]\nversion=3\n" + std::string(text));
    }
    void put_save(const save_testing::SaveBuilder& save) const { save.put(save_path()); }
    engine::ConfigFile stored() const {
        engine::ConfigFile file;
        EXPECT_EQ(file.parse(engine::testing::file_text(save_path())), engine::Error::Ok);
        return file;
    }
    engine::Variant stored_value(std::string_view section, std::string_view key) const {
        return stored().get_value(section, key);
    }
};

}  // namespace pages_testing
