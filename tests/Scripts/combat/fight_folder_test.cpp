// The fight's save goes into a folder of the test's own, fresh for each test: never the player's folder nor the
// one another test left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/progress/meta_progress.h"
#include "combat_fixture.h"
#include "engine/core/files.h"

namespace {

using combat_testing::CombatTest;

TEST_F(CombatTest, TheFightsSaveGoesIntoAFreshFolderOfTheTestsOwn) {
    namespace fs = std::filesystem;
    const fs::path folder = engine::user_dir();
    ASSERT_EQ(folder.parent_path(), fs::temp_directory_path());
    ASSERT_TRUE(folder.filename().string().starts_with("marrowkeep-test-"));
    // A defeat ends the run, which commits the save.
    hero->health = 10;
    hero->intake().take_damage(500, "croc");
    ASSERT_EQ(hero->finishes, std::vector<std::string>{"DEFEATED"});
    meta_progress::wait_for_commits();
    EXPECT_TRUE(fs::exists(folder / meta_progress::SAVE_PATH));
}

}  // namespace
