/*
 * Run gear opens in steps: each kind starts with six items, and every five cleared Normal stages
 * release one more weapon, armor and trinket, up to fourteen times. The first tests check that
 * order, the release count and the switches on ConfigFiles built in memory. The fixture tests go
 * through the stored save, where a player's switches are committed and must leave six items of
 * each kind, and where an admin call unlocks the whole collection.
 */
#include "Scripts/progress/run_gear_unlocks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "save_fixture.h"
#include "tests/Scripts/support/config_text.h"

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using result_record::Result;
using meta_progress::StagePosition;
using Ids = std::vector<std::string>;

// A Normal frontier (run, area) with `more` lines after it.
ConfigFile at_frontier(int64_t run, int64_t area, const std::string& more = {}) {
    // The numbers are written unchecked, so a test can ask for run -3. `more` comes after the
    // stage line and needs a section header of its own, or its keys would land in [progress].
    return parsed(engine::format("[progress]\nversion=3\nchapter=%lld\nstage=%lld\n", static_cast<long long>(run),
                                 static_cast<long long>(area)) +
                  more);
}

// The form in which a release waits in rewards/pending; releases are numbered from 1.
Dictionary release(int64_t number) { return {{"kind", "run_gear"}, {"release", number}}; }

// In unlock order, not sorted by id. The vectors are compared position by position, so expected
// lists have to keep this order.
const Ids kStarterWeapons = {"wep_01", "wep_08", "wep_10", "wep_04", "wep_05", "wep_09"};

TEST(RunGearOrder, SixtyRunItemsInSixStartersAndFourteenReleases) {
    // A set, so an id listed twice would bring the count below 60: three kinds with 6 starters and
    // 14 releases each.
    std::set<std::string> ids;
    const char* prefixes[] = {"wep_", "armor_", "trinket_"};
    // One index is used for KINDS, ORDER and the prefixes, so all three have to list the kinds in
    // the same order.
    for (size_t kind = 0; kind < run_gear_unlocks::KINDS.size(); ++kind) {
        for (const std::string_view id : run_gear_unlocks::ORDER[kind]) {
            ids.insert(std::string(id));
            EXPECT_TRUE(engine::starts_with(id, prefixes[kind])) << id;
            EXPECT_EQ(run_gear_unlocks::kind_of(id), run_gear_unlocks::KINDS[kind]);
        }
    }
    EXPECT_EQ(ids.size(), 60U);
    EXPECT_EQ(run_gear_unlocks::max_releases(), 14);
    EXPECT_EQ(run_gear_unlocks::kind_of("storm_blade"), "");
    EXPECT_EQ(run_gear_unlocks::release_items(1),
              (Dictionary{{"weapon", "wep_02"}, {"armor", "armor_04"}, {"trinket", "trinket_19"}}));
    EXPECT_EQ(run_gear_unlocks::release_items(14),
              (Dictionary{{"weapon", "wep_20"}, {"armor", "armor_10"}, {"trinket", "trinket_10"}}));
    engine::LogCapture log;
    // 0 and 15 lie just outside the releases 1 to 14 and give an empty dictionary.
    EXPECT_EQ(run_gear_unlocks::release_items(0), Dictionary{});
    EXPECT_EQ(run_gear_unlocks::release_items(15), Dictionary{});
}

// Release n comes with stage 5 of run n, so wep_02 from release 1 gives {1, 5} and trinket_10 from
// release 14 gives {14, 5}. The answer {0, 0} stands for a starter as well as for an id that is
// not run gear; callers cannot tell them apart by it.
TEST(RunGearOrder, UnlockStages) {
    struct Case {
        const char* id;
        StagePosition stage;
    };
    const Case cases[] = {{"wep_19", {5, 5}},      {"wep_01", {0, 0}},   {"wep_02", {1, 5}},
                          {"trinket_10", {14, 5}}, {"armor_17", {0, 0}}, {"storm_blade", {0, 0}}};
    for (const Case& test : cases) EXPECT_EQ(run_gear_unlocks::unlock_stage(test.id), test.stage) << test.id;
}

// The frontier itself is not cleared yet. At 1-5 four stages are done, which releases nothing; at
// 2-1 it is five, one release; at 3-5 it is fourteen, still two. 15-1 makes seventy and the last
// release, so 40-3 adds no more.
TEST(RunGearReleases, OneReleaseEveryFiveClearedNormalStages) {
    struct Case {
        const char* name;
        ConfigFile save;
        int64_t releases;
    };
    const Case cases[] = {
        {"fresh", parsed(""), 0},
        {"frontier 1-5", at_frontier(1, 5), 0},
        {"frontier 2-1", at_frontier(2, 1), 1},
        {"frontier 3-5", at_frontier(3, 5), 2},
        {"frontier 15-1", at_frontier(15, 1), 14},
        {"frontier 40-3", at_frontier(40, 3), 14},
        {"run read as at least 1", at_frontier(-3, 9), 0},
        {"Hard progress releases nothing", parsed("[hard_progress]\nchapter=9\nstage=1\n"), 0},
        {"all unlocked", parsed("[run_gear]\nall_unlocked=true\n"), 14},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(run_gear_unlocks::releases(test.save), test.releases) << test.name;
        // Six starters plus one armor for each release.
        EXPECT_EQ(run_gear_unlocks::unlocked("armor", test.save).size(), static_cast<size_t>(6 + test.releases))
            << test.name;
    }
    EXPECT_EQ(run_gear_unlocks::unlocked("weapon", parsed("")), kStarterWeapons);
    EXPECT_TRUE(run_gear_unlocks::is_unlocked("wep_02", at_frontier(2, 1)));
    EXPECT_FALSE(run_gear_unlocks::is_unlocked("wep_06", at_frontier(2, 1)));
}

// The disabled list is honoured only while it leaves six items of the kind. With six unlocked,
// switching one off would leave five, so all six stay enabled; with seven at frontier 2-1 the same
// switch takes effect.
TEST(RunGearSwitches, NeverFewerThanSixEnabled) {
    struct Case {
        const char* name;
        ConfigFile save;
        Ids enabled;
    };
    const Case cases[] = {
        {"fresh", parsed(""), kStarterWeapons},
        {"a disabled starter would leave five", parsed("[run_gear]\ndisabled=[\"wep_10\"]\n"), kStarterWeapons},
        {"one of seven off",
         at_frontier(2, 1, "\n[run_gear]\ndisabled=[\"wep_10\"]\n"),
         {"wep_01", "wep_08", "wep_04", "wep_05", "wep_09", "wep_02"}},
        {"a stored number reads as no list",
         at_frontier(2, 1, "\n[run_gear]\ndisabled=4\n"),
         {"wep_01", "wep_08", "wep_10", "wep_04", "wep_05", "wep_09", "wep_02"}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(run_gear_unlocks::enabled("weapon", test.save), test.enabled) << test.name;
    }
    // Picks cases by position: the same switch works in cases[2] with seven weapons and is ignored
    // in cases[1] with six. A new case placed before them would change what is checked.
    EXPECT_FALSE(run_gear_unlocks::is_enabled("wep_10", cases[2].save));
    EXPECT_TRUE(run_gear_unlocks::is_enabled("wep_10", cases[1].save));
}

// The two numbers are cleared stages before and after, and each multiple of five passed queues one
// release. From 4 to 5 that is release 1, and repeating the call does not queue it again. From 5
// to 17 the multiples 10 and 15 add releases 2 and 3.
TEST(RunGearReleases, QueuedOncePerReleaseCrossed) {
    ConfigFile save = parsed("");
    run_gear_unlocks::queue_new_releases(save, 4, 5);
    run_gear_unlocks::queue_new_releases(save, 4, 5);
    EXPECT_EQ(save.get_value("rewards", "pending"), Variant(Array{release(1)}));
    run_gear_unlocks::queue_new_releases(save, 5, 17);
    EXPECT_EQ(save.get_value("rewards", "pending"), Variant(Array{release(1), release(2), release(3)}));
    // 70 gives release 14; 75 to 90 are passed as well but have no release left to queue.
    run_gear_unlocks::queue_new_releases(save, 69, 90);
    EXPECT_EQ(save.get_value("rewards", "pending").as_array().size(), 4U) << "release 14 is the last";

    ConfigFile unlocked = parsed("[run_gear]\nall_unlocked=true\n");
    // Ten stages would bring two releases, but with everything unlocked there is nothing to
    // announce and the queue is not even created.
    run_gear_unlocks::queue_new_releases(unlocked, 0, 10);
    EXPECT_FALSE(unlocked.has_section_key("rewards", "pending"));
}

class RunGearSaveTest : public progress_testing::SaveTest {};

TEST_F(RunGearSaveTest, SwitchingItemsOffAndOn) {
    // Frontier 2-1 has one release open, so each kind has seven items and exactly one can be
    // switched off.
    put_current_save("chapter=2\nstage=1\n");
    EXPECT_EQ(run_gear_unlocks::set_enabled("wep_02", false), Result::success("Won't drop in runs."));
    EXPECT_EQ(stored().get_value("run_gear", "disabled"), Variant(Array{"wep_02"}));
    EXPECT_FALSE(run_gear_unlocks::drop_pool().has("wep_02"));
    // Seven items in each of three kinds make 21, less the one switched off.
    EXPECT_EQ(run_gear_unlocks::drop_pool().size(), 20U);
    EXPECT_FALSE(stored().has_section("notifications")) << "switches capture no rewards";

    const std::string before = save_bytes();
    // With wep_02 off six weapons remain, so a second one is refused.
    EXPECT_EQ(run_gear_unlocks::set_enabled("wep_01", false), Result::failure("Keep at least 6 weapons in your runs."));
    // Switching on an item that is already on counts as a success.
    EXPECT_EQ(run_gear_unlocks::set_enabled("armor_01", true), Result::success("Drops in runs."));
    // A locked item and an id that is not run gear get the same refusal.
    EXPECT_EQ(run_gear_unlocks::set_enabled("wep_06", false), Result::failure("Unlock this item first."));
    EXPECT_EQ(run_gear_unlocks::set_enabled("storm_blade", true), Result::failure("Unlock this item first."));
    EXPECT_EQ(run_gear_unlocks::set_enabled("wep_02", true), Result::success("Drops in runs."));
    EXPECT_EQ(stored().get_value("run_gear", "disabled"), Variant(Array{}));
    EXPECT_NE(save_bytes(), before);
}

// A fresh save has just the six starters of each kind, so the first attempt to switch one off
// already fails.
TEST_F(RunGearSaveTest, KeepingSixOfEachKindNamesTheKind) {
    put_current_save("");
    EXPECT_EQ(run_gear_unlocks::set_enabled("armor_03", false), Result::failure("Keep at least 6 armors in your runs."));
    EXPECT_EQ(run_gear_unlocks::set_enabled("trinket_02", false), Result::failure("Keep at least 6 trinkets in your runs."));
}

#if MK_DEV_TOOLS
// The full inventory has 75 entries, five tiers for each of 15 items. The four storm blades are
// kept; dawn_charm:4 is listed with a count of 0, which counts as not owned and is raised to 1.
// That leaves 74 new pieces.
TEST_F(RunGearSaveTest, AdminUnlocksTheWholeCollection) {
    put_current_save(
        "\n[equipment]\ninventory={\"storm_blade:0\": 4, \"dawn_charm:4\": 0}\n\n"
        "[monsters]\nseen=[\"bat\"]\n\n[rewards]\npending=[{\"kind\": \"run_gear\", \"release\": 1}]\n");
    EXPECT_EQ(
        run_gear_unlocks::admin_unlock_collection(),
        Result::success("Collection unlocked: all run gear, all 159 monsters and 74 new equipment pieces."));
    const ConfigFile saved = stored();
    EXPECT_EQ(saved.get_value("run_gear", "all_unlocked"), Variant(true));
    EXPECT_EQ(saved.get_value("monsters", "seen").as_array().size(), 159U);
    // Monsters seen before keep their place, and the rest are added behind them.
    EXPECT_EQ(saved.get_value("monsters", "seen").as_array().front(), Variant("bat"));
    const Dictionary inventory = saved.get_value("equipment", "inventory").as_dictionary();
    EXPECT_EQ(inventory.size(), 75U);
    EXPECT_EQ(inventory.get("storm_blade:0"), Variant(4));
    EXPECT_EQ(inventory.get("dawn_charm:4"), Variant(1));
    EXPECT_EQ(saved.get_value("equipment", "discovered").as_array().size(), 15U);
    // The release already waiting stays, and the unlock queues no others.
    EXPECT_EQ(saved.get_value("rewards", "pending"), Variant(Array{release(1)}));
}

// The unlock goes through as a whole or not at all: a monster list that is text instead of a list
// also stops the gear and equipment parts.
TEST_F(RunGearSaveTest, AdminUnlockKeepsADamagedCollection) {
    put_current_save("\n[monsters]\nseen=\"all\"\n");
    const std::string before = save_bytes();
    engine::LogCapture log;
    EXPECT_EQ(run_gear_unlocks::admin_unlock_collection(),
              Result::failure("Monster discoveries could not be read. Your collection was kept."));
    EXPECT_EQ(save_bytes(), before);
}
#endif

}  // namespace
