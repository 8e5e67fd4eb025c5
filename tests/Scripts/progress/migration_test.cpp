/*
 * Checks the campaign save migration and the numbering it rests on. Each table row is parsed from
 * text into a config, migrated in place, then compared key by key and against the logged errors.
 * Saves already at version 3 or above must come back byte for byte. The last test pins the
 * five-areas-per-run arithmetic that the expected chapters and stages are built on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/progress/campaign_rules.h"
#include "engine/core/config_file.h"
#include "engine/core/log.h"
#include "tests/Scripts/support/config_text.h"

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Variant;

struct ExpectedValue {
    const char* section;
    const char* key;
    Variant value;  // nil: the key must be absent
};

struct MigrationCase {
    const char* name;
    std::string stored;
    std::vector<ExpectedValue> expected;
    // The number of entries matters too: an empty list means the migration must log no error at
    // all.
    std::vector<std::string> errors;  // fragments of the error lines it must log
};

// Old saves count ten stages per run, new ones five. Run 3, stage 7 is ordinal 2 * 10 + 7 = 27,
// which becomes chapter 6, stage 2, with 26 stages cleared. Chest claims follow the same sum:
// "2-3" is 13, hence "3-3", and "1-10" is 10, hence "2-5". A version 2 save already counts in
// fives, so its position and its "1-7" claim stay as they are. A save with no version key is
// converted like version 1.
const MigrationCase kCases[] = {
    {"new install",
     "",
     {{"progress", "chapter", 1},
      {"progress", "stage", 1},
      {"progress", "mode", "regular"},
      {"progress", "highest_cleared", 0},
      {"progress", "version", 3},
      {"hard_progress", "chapter", 1},
      {"hard_progress", "stage", 1},
      {"hard_progress", "highest_cleared", 0},
      {"overlays", "owned", Array{0}},
      {"chests", "campaign_key_stages", Array{}},
      {"story", "zones", Array{}},
      {"story", "mob_stages", Array{}},
      {"rewards", "pending", {}}},
     {}},
    {"ten-stage run 3, stage 7",
     "[progress]\nchapter=3\nstage=7\n",
     {{"progress", "chapter", 6},
      {"progress", "stage", 2},
      {"progress", "highest_cleared", 26},
      {"overlays", "owned", Array{0, 1}}},
     {}},
    {"ten-stage stage above 10 reads as 10",
     "[progress]\nversion=1\nchapter=1\nstage=14\n",
     {{"progress", "chapter", 2}, {"progress", "stage", 5}, {"progress", "highest_cleared", 9}},
     {}},
    {"owned borders keep their order and gain the earned ones",
     "[progress]\nchapter=5\nstage=1\n\n[overlays]\nowned=[3, 1]\n",
     {{"overlays", "owned", Array{3, 1, 0, 2}}},
     {}},
    {"chest-key claims are renumbered, malformed ones dropped",
     "[chests]\ncampaign_key_stages=[\"2-3\", \"castle\", \"1-2-3\", \"1-10\", 7, \"0-4\"]\n",
     {{"chests", "campaign_key_stages", Array{"3-3", "2-5"}}},
     {"claim: castle", "claim: 1-2-3", "claim: 7", "claim: 0-4"}},
    {"level reveals say Survival instead of Endless",
     "[rewards]\npending=[{\"kind\": \"hero_level\", \"level\": 10, \"unlocks\": [\"Endless\"]}, "
     "{\"kind\": \"champion\", \"id\": \"Endless\"}]\n",
     {{"rewards", "pending",
       Array{engine::Dictionary{{"kind", "hero_level"}, {"level", 10}, {"unlocks", Array{"Survival"}}},
             engine::Dictionary{{"kind", "champion"}, {"id", "Endless"}}}}},
     {}},
    {"five-area save keeps its position and gains Hard",
     "[progress]\nversion=2\nchapter=4\nstage=5\n\n[chests]\ncampaign_key_stages=[\"1-7\"]\n",
     {{"progress", "chapter", 4},
      {"progress", "stage", 5},
      {"progress", "highest_cleared", 19},
      {"progress", "mode", "regular"},
      {"progress", "version", 3},
      {"hard_progress", "chapter", 1},
      {"hard_progress", "stage", 1},
      {"chests", "campaign_key_stages", Array{"1-7"}},
      {"overlays", "owned", {}},
      {"story", "zones", {}}},
     {}},
};

TEST(Migration, ConvertsOlderVersionsToTheCurrentLayout) {
    for (const MigrationCase& migration : kCases) {
        SCOPED_TRACE(migration.name);
        ConfigFile copy = parsed(migration.stored);
        engine::LogCapture log;
        campaign_rules::migrate(copy);
        for (const ExpectedValue& expected : migration.expected) {
            // Many rows check several keys, so the section and key are added to the case name in a
            // failure report.
            SCOPED_TRACE(std::string(expected.section) + "/" + expected.key);
            EXPECT_TRUE(engine::strict_equals(copy.get_value(expected.section, expected.key), expected.value))
                << copy.get_value(expected.section, expected.key).to_string();
        }
        // Comparing the count as well as the fragments catches extra errors, which a search for
        // the expected ones alone would miss.
        EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), migration.errors.size());
        for (const std::string& fragment : migration.errors) {
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Cannot migrate invalid campaign reward " + fragment));
        }
    }
}

// The version 3 text holds chapter 0 and stage 9 on purpose: values outside the numbering must
// survive, which shows that the migration stops at the version and repairs nothing.
TEST(Migration, CurrentAndNewerVersionsAreUntouched) {
    for (const char* text : {"[progress]\nversion=3\nchapter=0\nstage=9\n", "[progress]\nversion=4\n"}) {
        SCOPED_TRACE(text);
        ConfigFile copy = parsed(text);
        campaign_rules::migrate(copy);
        EXPECT_EQ(copy.encode_to_text(), text);
    }
}

TEST(CampaignNumbering, PositionInvertsOrdinal) {
    struct Stage {
        int64_t index;
        campaign_rules::StagePosition position;
    };
    // Index 27 gives run 26 / 5 + 1 = 6 and area 26 % 5 + 1 = 2. Indexes below 1 clamp to the
    // first stage.
    const Stage stages[] = {{1, {1, 1}}, {5, {1, 5}}, {6, {2, 1}}, {27, {6, 2}}, {0, {1, 1}}, {-4, {1, 1}}};
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.index);
        EXPECT_EQ(campaign_rules::position(stage.index), stage.position);
        // Clamped indexes cannot be inverted, since 0 and -4 both map to the position whose
        // ordinal is 1.
        if (stage.index >= 1) {
            EXPECT_EQ(campaign_rules::ordinal(stage.position.run, stage.position.area), stage.index);
        }
    }
}

}  // namespace
