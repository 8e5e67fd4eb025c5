/*
 * Checks how the list of discovered monsters in a save grows, refuses unknown ids and reacts to
 * damage. Most tests work on a ConfigFile in memory, where discover edits the copy and state reads
 * it back; the last one reads a save through the fixture. Refusals are checked three ways: the
 * returned message, the logged reason and the unchanged data.
 */
#include "Scripts/progress/monster_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "Scripts/progress/result_record.h"
#include "engine/core/log.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Variant;
using monster_progress::MonsterState;
using result_record::Result;

MonsterState seen_state(const Array& seen) {
    MonsterState state = Result::success();
    state.seen = seen;
    return state;
}

// The list is pasted in as raw config text, so a test can store values that are not valid lists,
// such as 7.
ConfigFile seen(const std::string& list) {
    ConfigFile copy;
    EXPECT_EQ(copy.parse("[monsters]\nseen=" + list + "\n"), engine::Error::Ok);
    return copy;
}

TEST(MonsterDiscoveries, NewIdsAreAppendedOnceInOrder) {
    ConfigFile copy = seen("[\"bat\"]");
    // The stored bat stays first and is not repeated, and croc is added once though given twice:
    // [bat] becomes [bat, croc, croc_boss].
    EXPECT_EQ(monster_progress::discover(copy, {"croc", "bat", "croc_boss", "croc"}), result_record::Result::success());
    EXPECT_EQ(copy.get_value("monsters", "seen"), Variant(Array{"bat", "croc", "croc_boss"}));
    EXPECT_EQ(monster_progress::state(copy), seen_state(Array{"bat", "croc", "croc_boss"}));

    // A save without the section is an empty collection, not a read failure.
    ConfigFile fresh;
    EXPECT_EQ(monster_progress::state(fresh), seen_state(Array{}));
}

TEST(MonsterDiscoveries, OneUnknownIdChangesNothing) {
    ConfigFile copy = seen("[\"bat\"]");
    engine::LogCapture log;
    // croc is valid and comes before the unknown id, yet it must not be kept: the whole batch is
    // checked or undone as one.
    EXPECT_EQ(monster_progress::discover(copy, {"croc", "dragon_king"}),
              result_record::Result::failure("Monster encounter could not save. Please retry."));
    EXPECT_EQ(copy.get_value("monsters", "seen"), Variant(Array{"bat"}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown encountered monster: dragon_king"));
}

TEST(MonsterDiscoveries, ADamagedListIsRefusedAndKept) {
    struct Case {
        const char* stored;
        const char* logged;
    };
    // One case for each kind of damage: not a list, an entry that is not text, and text that names
    // no known monster.
    const Case cases[] = {
        {"7", "Invalid monster discovery list"},
        {"[\"croc\", 3]", "Invalid monster discovery: 3"},
        {"[\"croc\", \"dragon_king\"]", "Invalid monster discovery: dragon_king"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stored);
        ConfigFile copy = seen(test.stored);
        const std::string before = copy.encode_to_text();
        engine::LogCapture log;
        const Result unreadable = Result::failure("Monster discoveries could not be read. Your collection was kept.");
        EXPECT_EQ(monster_progress::state(copy), MonsterState(unreadable));
        EXPECT_EQ(monster_progress::discover(copy, {"bat"}), unreadable);
        // The damaged text must survive both calls, so a refusal may not tidy, shorten or reset
        // the list.
        EXPECT_EQ(copy.encode_to_text(), before);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, test.logged));
    }
}

using MonsterStateTest = progress_testing::SaveTest;

TEST_F(MonsterStateTest, ReadsTheSave) {
    put_current_save("\n[monsters]\nseen=[\"wisp_boss\"]\n");
    EXPECT_EQ(monster_progress::state().seen, Array{"wisp_boss"});
}

}  // namespace
