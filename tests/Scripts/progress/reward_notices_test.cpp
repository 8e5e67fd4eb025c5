/*
 * Tests give capture two states of a save, before and after a change, and check the gains it
 * appends to rewards/menu in the second. A gain is what a counter rose by, less what
 * rewards/run_summary rose by for the same key, so nothing is recorded twice. With or without a
 * gain, notifications/rewards ends up as an empty list.
 */
#include "Scripts/progress/reward_notices.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/config_file.h"
#include "engine/core/log.h"
#include "tests/Scripts/support/config_text.h"

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;

// The amount goes in as a double, so a count written as 10 in the table is expected as 10.0 in the
// menu.
Dictionary entry(const char* key, double amount) { return {{"key", key}, {"amount", amount}}; }

// The two texts are parsed and passed to capture as the old and the new save. Cases that leave out
// the last two fields run without an EXP share and without a result text.
struct CaptureCase {
    const char* name;
    std::string before;
    std::string after;
    // Entries that were in the menu before come first. New ones follow in an order fixed by
    // capture, not by the save text: crystals lead even where [currency] is the last section.
    Array expected_menu;  // the whole `rewards/menu` after the capture
    // Above zero, the exp entry also carries this share and the hero level before the gain. If the
    // run summary already covers the whole EXP gain, there is no entry to mark.
    double exp_percent = 0;
    // Set as result_text on the entries this capture adds, never on those already waiting; the
    // empty default adds no such key.
    const char* reward_result = "";
};

// In the stage win crystals rise by 50 and so does their summary total, which leaves nothing,
// while the key is absent from the summary and stays. A rise of 10 with 2.5 counted leaves 7.5.
// From level 1 with 65 EXP to level 2 with 15 is a gain of 20: 5 to finish the level and 15 beyond
// it. EXP units are hundredths, so 10.95 to 11.20 gives 0.25.
const CaptureCase kCases[] = {
    {"ticket purchase records the tickets, not the crystals spent",
     "[currency]\ncrystals=400\n",
     "[currency]\ncrystals=100\n\n[play_tickets]\ndarts=10\n",
     Array{entry("darts_tickets", 10)}},
    {"every counter in its fixed order",
     "[chests]\nenhancement_stones=1\n",
     "[chests]\nenhancement_stones=4\nwarden_keys=1\nwayfarer_keys=2\n\n[play_tickets]\ntower=1\ncatch=2\n\n"
     "[consumables]\nscreen_kills=1\n\n[dice]\nrolls=3\n\n[currency]\nfish_coins=7\ncrystals=5\n",
     Array{entry("crystals", 5), entry("fish_coins", 7), entry("rolls", 3), entry("screen_kills", 1),
           entry("catch_tickets", 2), entry("tower_tickets", 1), entry("wayfarer_keys", 2),
           entry("warden_keys", 1), entry("enhancement_stones", 3)}},
    {"merge records only the higher tier",
     "[equipment]\ninventory={\"storm_blade:0\": 3}\n",
     "[equipment]\ninventory={\"storm_blade:0\": 0, \"storm_blade:1\": 1}\n",
     Array{entry("gear_storm_blade:1", 1)}},
    {"stage win: the run summary's share is left out, first-clear keys are not",
     "[currency]\ncrystals=10\n\n[rewards]\nrun_summary={\"crystals\": 50.0}\n",
     "[currency]\ncrystals=60\n\n[dice]\nrolls=1\n\n[chests]\nwayfarer_keys=1\n\n"
     "[rewards]\nrun_summary={\"crystals\": 100.0, \"rolls\": 1.0}\n",
     Array{entry("wayfarer_keys", 1)}},
    {"a partly counted gain records the rest",
     "",
     "[currency]\ncrystals=10\n\n[rewards]\nrun_summary={\"crystals\": 2.5}\n",
     Array{entry("crystals", 7.5)}},
    {"level-up outside a run counts the EXP of the level passed",
     "[hero]\nlevel=1\nexp=65\n",
     "[hero]\nlevel=2\nexp=15\n\n[currency]\ncrystals=56\n",
     Array{entry("crystals", 56), entry("exp", 20), entry("levels", 1)}},
    {"EXP hundredths",
     "[hero]\nlevel=3\nexp=10\nexp_units=95\n",
     "[hero]\nlevel=3\nexp=11\nexp_units=20\n",
     Array{entry("exp", 0.25)}},
    {"quest share marks the EXP entry with the level before",
     "[hero]\nlevel=4\nexp=0\n",
     "[hero]\nlevel=4\nexp=13\n",
     Array{Dictionary{{"key", "exp"}, {"amount", 13.0}, {"exp_percent", 10.0}, {"exp_level", 4}}},
     10},
    {"a share with its gain fully counted by the run summary adds nothing",
     "[hero]\nexp=0\n",
     "[hero]\nexp=40\n\n[rewards]\nrun_summary={\"exp\": 40.0}\n",
     Array{},
     10},
    {"bought border and new champion come from the reveal queue",
     "[rewards]\npending=[{\"kind\": \"equipment\", \"id\": \"storm_mail\", \"tier\": 0}]\n",
     "[rewards]\npending=[{\"kind\": \"equipment\", \"id\": \"storm_mail\", \"tier\": 0}, {\"kind\": \"overlay\", "
     "\"tier\": 3}, {\"kind\": \"champion\", \"id\": \"bruno\"}, {\"kind\": \"chest_stones\", \"amount\": 4}]\n",
     Array{entry("overlay_3", 1), entry("champion_bruno", 1)}},
    {"a border earned by a stage win is counted by the run summary",
     "",
     "[rewards]\npending=[{\"kind\": \"overlay\", \"tier\": 2, \"auto_equip\": true}]\n"
     "run_summary={\"overlay_2\": 1.0}\n",
     Array{}},
    {"a border already waiting in the queue is no new gain",
     "[rewards]\npending=[{\"kind\": \"overlay\", \"tier\": 1}]\n",
     "[rewards]\npending=[{\"kind\": \"overlay\", \"tier\": 1}]\n",
     Array{}},
    {"the run summary's equipment count covers each item it grew by",
     "",
     "[equipment]\ninventory={\"frost_mail:2\": 1, \"dawn_charm:0\": 1}\n\n"
     "[rewards]\nrun_summary={\"equipment\": 1.0}\n",
     Array{}},
    {"inventory keys that name no set item are not gear",
     "",
     "[equipment]\ninventory={\"wep_01:0\": 2, \"ember_charm:4\": 1}\n",
     Array{entry("gear_ember_charm:4", 1)}},
    {"lowered counts and a hero reset record nothing",
     "[currency]\ncrystals=500\n\n[hero]\nlevel=9\nexp=40\n",
     "[currency]\ncrystals=0\n\n[hero]\nlevel=1\n",
     Array{}},
    {"result text goes on this commit's entries only",
     "[rewards]\nmenu=[{\"key\": \"rolls\", \"amount\": 1.0}]\n",
     "[rewards]\nmenu=[{\"key\": \"rolls\", \"amount\": 1.0}]\n\n[currency]\ncrystals=30\n\n[chests]\nwarden_keys=1\n",
     Array{entry("rolls", 1), Dictionary{{"key", "crystals"}, {"amount", 30.0}, {"result_text", "Tower 12 floors"}},
           Dictionary{{"key", "warden_keys"}, {"amount", 1.0}, {"result_text", "Tower 12 floors"}}},
     0,
     "Tower 12 floors"},
};

// Queue entries count only if they are new: a border that waited before the change adds nothing,
// and neither does a new chest_stones entry. Equipment in the summary is one total for all items,
// so a rise of 1.0 there covers both new pieces in its case.
TEST(RewardCapture, RecordsEachGainOnceUnderItsKey) {
    for (const CaptureCase& test : kCases) {
        SCOPED_TRACE(test.name);
        const ConfigFile before = parsed(test.before);
        ConfigFile after = parsed(test.after);
        reward_notices::capture(&before, after, test.exp_percent, test.reward_result);
        // The default lets a menu that was never written compare equal to the empty list expected
        // when there is no gain.
        const engine::Variant menu = after.get_value("rewards", "menu", Array{});
        EXPECT_TRUE(engine::strict_equals(menu, test.expected_menu)) << menu.to_string();
        EXPECT_TRUE(engine::strict_equals(after.get_value("notifications", "rewards"), Array{}));
    }
}

// Runs once without a menu and once with an entry waiting, so an empty menu must not be created
// and an existing one must not be touched.
TEST(RewardCapture, NoGainLeavesTheLootQueueAsItWas) {
    const char* const saves[] = {
        "[currency]\ncrystals=5\n",
        "[currency]\ncrystals=5\n\n[rewards]\nmenu=[{\"key\": \"exp\", \"amount\": 3.5}]\n",
    };
    for (const char* text : saves) {
        SCOPED_TRACE(text);
        ConfigFile after = parsed(text);
        // Put in after parsing, so it is the sole difference from the old save; it has to be
        // cleared although nothing was gained.
        after.set_value("notifications", "rewards", Array{Dictionary{{"text", "old toast"}}});
        const engine::Variant menu_before = after.get_value("rewards", "menu");
        const ConfigFile before = parsed(text);
        reward_notices::capture(&before, after);
        EXPECT_TRUE(engine::strict_equals(after.get_value("rewards", "menu"), menu_before));
        EXPECT_TRUE(engine::strict_equals(after.get_value("notifications", "rewards"), Array{}));
    }
}

// A null old save is not the same as an empty one. Against an empty save the table counts gains
// from zero; with null there is nothing to compare, so the 9000 crystals must not appear as a
// reward.
TEST(RewardCapture, WithoutAStoredSaveRecordsNothingAndLogs) {
    ConfigFile after = parsed("[currency]\ncrystals=9000\n");
    engine::LogCapture log;
    reward_notices::capture(nullptr, after);
    EXPECT_FALSE(after.has_section_key("rewards", "menu"));
    EXPECT_TRUE(engine::strict_equals(after.get_value("notifications", "rewards"), Array{}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no gains are recorded"));
}

}  // namespace
