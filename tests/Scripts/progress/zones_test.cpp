/*
 * Checks which lines a stage plays on entry, how showing them is recorded in the save, and how run
 * and area lead to a zone's title, index and video path. Saves are parsed from short config texts,
 * so each case states just the keys it depends on. zone_catalog::intro reads the save and
 * acknowledge writes to it, and a line stays due until it has been acknowledged.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scripts/progress/campaign_transitions.h"
#include "Scripts/progress/zone_catalog.h"
#include "engine/core/config_file.h"
#include "tests/Scripts/support/config_text.h"
#include "engine/core/log.h"

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;

// Zones count from 0 and areas from 1, so area 3 pairs with zone 2. The key is run and area, with
// hard_ in front on Hard: 1_3 or hard_1_3.
Dictionary journey(int64_t zone, const char* key) { return {{"transition", zone}, {"transition_stage", key}}; }

// Compared strictly and as a whole, so a change to the wording, speaker or voice in the catalog
// has to be made here too.
const Dictionary kObjective{{"speaker", "Hero"},
                            {"voice", "hero"},
                            {"objective", true},
                            {"text",
                             "Attacks and upgrades happen automatically! Beat 100 monsters and 3 bosses, then run to "
                             "the exit when the gates open!"}};

struct IntroCase {
    const char* name;
    std::string save;
    int64_t run;
    int64_t area;
    bool hard;
    Array lines;
};

// The video setting takes effect with the chapter in the save: switched off without a chapter, 1-2
// still plays its journey, while switched off at chapter 2 leaves 2-4 silent. The objective line
// belongs to Normal 1-1 alone; a fresh save on Hard 1-1 gets a journey instead.
const IntroCase kIntros[] = {
    {"fresh save, Normal 1-1", "", 1, 1, false, Array{kObjective}},
    {"objective already shown", "[story]\nstage_one_objective=true\n", 1, 1, false, Array{}},
    {"Normal 1-1 never has a journey", "[progress]\nchapter=3\n", 1, 1, false, Array{kObjective}},
    {"run 1 plays videos whatever the setting", "[settings]\ntransition_videos=false\n", 1, 2, false,
     Array{journey(1, "1_2")}},
    {"Hard 1-1 has its own key", "", 1, 1, true, Array{journey(0, "hard_1_1")}},
    {"run 2 with videos off", "[progress]\nchapter=2\n\n[settings]\ntransition_videos=false\n", 2, 4, false, Array{}},
    {"run 2 with videos on", "[progress]\nchapter=2\n", 2, 4, false, Array{journey(3, "2_4")}},
    {"a journey already shown", "[story]\ntransition_stages=[\"1_3\"]\n", 1, 3, false, Array{}},
    {"shown in Normal is not shown in Hard", "[story]\ntransition_stages=[\"1_3\"]\n", 1, 3, true,
     Array{journey(2, "hard_1_3")}},
};

TEST(StageIntro, ObjectiveLineOnceThenOneJourneyPerStageAndMode) {
    for (const IntroCase& intro : kIntros) {
        SCOPED_TRACE(intro.name);
        const Array lines = zone_catalog::intro(parsed(intro.save), intro.run, intro.area, Array{"slime"}, intro.hard);
        EXPECT_TRUE(engine::strict_equals(lines, intro.lines)) << engine::Variant(lines).to_string();
    }
}

TEST(StageIntro, AcknowledgedLinesAreNotShownAgain) {
    ConfigFile save;
    zone_catalog::acknowledge(save, zone_catalog::intro(save, 1, 1, {}));
    EXPECT_TRUE(zone_catalog::intro(save, 1, 1, {}).empty());

    const Array hard = zone_catalog::intro(save, 2, 5, {}, true);
    zone_catalog::acknowledge(save, hard);
    // Acknowledging the same lines twice must not add a second entry: the stored list below holds
    // hard_2_5 once.
    zone_catalog::acknowledge(save, hard);
    EXPECT_TRUE(zone_catalog::intro(save, 2, 5, {}, true).empty());
    EXPECT_TRUE(engine::strict_equals(save.get_value("story", "transition_stages"), Array{"hard_2_5"}));
    EXPECT_FALSE(zone_catalog::intro(save, 2, 5, {}).empty()) << "the Normal journey is still to be shown";
}

TEST(StageIntro, VideoSettingCountsOnlyFromRunTwo) {
    struct Case {
        const char* save;
        bool unlocked;
        bool enabled;
    };
    // enabled stays true until chapter 2 is reached, so a false stored earlier lies dormant and
    // begins to count together with unlocked.
    const Case cases[] = {
        {"", false, true},
        {"[settings]\ntransition_videos=false\n", false, true},
        {"[progress]\nchapter=2\n", true, true},
        {"[progress]\nchapter=2\n\n[settings]\ntransition_videos=false\n", true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.save);
        const ConfigFile save = parsed(test.save);
        EXPECT_EQ(campaign_transitions::unlocked(save), test.unlocked);
        EXPECT_EQ(campaign_transitions::enabled(save), test.enabled);
    }
}

// The run never changes the zone here: area 5 of run 9 has index 4, one below the area, just as
// area 3 of run 2 has index 2. Hard only adds a suffix to the title.
TEST(Zones, TitlesAndIndicesByArea) {
    EXPECT_EQ(zone_catalog::title(3, 4, true), "Sunken sands - Hard");
    EXPECT_EQ(zone_catalog::title(7, 1), "Castle grounds");
    EXPECT_EQ(zone_catalog::index(9, 5), 4);
    EXPECT_EQ(zone_catalog::PATHS[static_cast<size_t>(zone_catalog::index(2, 3))], "UI/story/video/cavern_arrival.ogv");
    // 0 and 6 lie just outside the areas 1 to 5. The title is then empty, and the logged error
    // names the area that was asked for.
    for (const int64_t area : {0, 6}) {
        engine::LogCapture log;
        EXPECT_EQ(zone_catalog::title(1, area), "");
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Stage area has no zone: " + std::to_string(area)));
    }
}

}  // namespace
