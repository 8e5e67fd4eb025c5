// Reading the fixed landscapes: the baked ones load, bad files fail whole with their one line, and only
// successful reads are cached.

#include <gtest/gtest.h>

#include "Scripts/maps/outdoor/approved_landscapes.h"
#include "engine/core/log.h"
#include "map_fixtures.h"

namespace {

namespace landscapes = approved_landscapes;

// Layouts are cached per zone, so the cache is emptied before each test and after it. Without the
// first, a layout that another test had read would answer instead of the folder under test.
// Without the second, a layout read from a temporary folder would be handed to later tests in the
// same process.
class LandscapeTest : public testing::Test {
protected:
    void SetUp() override { landscapes::forget_cached(); }
    void TearDown() override { landscapes::forget_cached(); }
};

// An empty dictionary is the sign of a failed read, so that is ruled out before any member is
// looked at.
TEST_F(LandscapeTest, EveryBakedLandscapeLoadsWithPointsAndATreasure) {
    maps_testing::ScopedResourceDir use(MK_RES_DIR);
    for (int zone = 0; zone < 5; ++zone) {
        const engine::Dictionary& layout = landscapes::layout(zone);
        ASSERT_FALSE(layout.empty()) << zone;
        EXPECT_TRUE(layout.get("chest").is<engine::Vector2>());
        for (const engine::Variant& prop : maps_testing::array_of(layout, "props")) {
            for (const char* member : {"at", "size", "collision"}) {
                EXPECT_TRUE(prop.as_dictionary().get(member).is<engine::Vector2>()) << member;
            }
            EXPECT_TRUE(prop.as_dictionary().get("kind").is_string());
        }
    }
}

TEST_F(LandscapeTest, BadFilesFailWholeWithTheirLine) {
    // A null text means that no file is written at all, which is the only difference between the
    // load failure and the parse failures.
    struct Case {
        const char* text;
        const char* error;
    };
    const std::string path = "stages/landscapes/layout_2.json";
    // The last row is wrong in two ways, a numeric kind and a nested array in "at", and expects
    // the line for "at": vectors are checked before the kind, and only the first problem is
    // reported.
    const Case cases[] = {
        {nullptr, "Cannot load installed landscape: "},
        {"{\"props\": [", "Invalid installed landscape: "},
        {"[1, 2]", "Invalid installed landscape: "},
        {"{\"props\": {}, \"chest\": [0, 0]}", "Invalid landscape props/chest: "},
        {"{\"props\": [], \"chest\": [0, \"1\"]}", "Invalid landscape props/chest: "},
        {"{\"props\": [7], \"chest\": [0, 0]}", "Invalid landscape entry: "},
        {"{\"props\": [{\"kind\": \"rock\", \"at\": [1], \"size\": [1, 1], \"collision\": [1, 1]}], \"chest\": [0, 0]}",
         "Invalid landscape vector at: "},
        {"{\"props\": [{\"kind\": \"rock\", \"at\": [1, 1], \"size\": [1, 1], \"collision\": [1, 1], "
         "\"collision_offset\": [3]}], \"chest\": [0, 0]}",
         "Invalid landscape vector collision_offset: "},
        {"{\"props\": [{\"kind\": 4, \"at\": [1, 1], \"size\": [1, 1], \"collision\": [1, 1]}], \"chest\": [0, 0]}",
         "Invalid landscape prop kind: "},
        {"{\"props\": [{\"kind\": 4, \"at\": [[1], 1], \"size\": [1, 1], \"collision\": [1, 1]}], \"chest\": [0, 0]}",
         "Invalid landscape vector at: "},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder, so the missing-file case can't find another case's text.
        // All cases can ask for zone 2 because failures aren't cached.
        maps_testing::TempResources res;
        if (c.text != nullptr) res.put_text(path, c.text);
        maps_testing::ScopedResourceDir use(res.path());
        engine::LogCapture log;
        EXPECT_TRUE(landscapes::layout(2).empty()) << c.error;
        const std::vector<std::string> errors = log.texts(engine::LogLevel::Error);
        // Exactly one line per bad file; the fatal check also guards the index below.
        ASSERT_EQ(errors.size(), 1U) << c.error;
        EXPECT_EQ(errors[0], c.error + path);
    }
}

TEST_F(LandscapeTest, ExtraMembersSurviveAndOnlySuccessIsCached) {
    maps_testing::TempResources res;
    const std::string path = "stages/landscapes/layout_2.json";
    maps_testing::ScopedResourceDir use(res.path());
    engine::LogCapture log;
    // No file exists yet, so this read fails and logs the one error that is counted at the end.
    // The next read finds the file, which shows that the failure was not remembered.
    EXPECT_TRUE(landscapes::layout(2).empty());
    res.put_text(path, "{\"props\": [{\"kind\": \"rock\", \"at\": [1, 2.5], \"size\": [3, 4], \"collision\": [5, 6], "
                       "\"flip\": true}], \"chest\": [-7, 8]}");
    const engine::Dictionary& layout = landscapes::layout(2);
    ASSERT_FALSE(layout.empty());
    const engine::Dictionary& prop = maps_testing::array_of(layout, "props")[0].as_dictionary();
    EXPECT_EQ(prop.get("at").as_vector2(), engine::Vector2(1.0F, 2.5F));
    EXPECT_EQ(prop.get("flip"), engine::Variant(true));
    // The optional member stays absent when the file leaves it out; no default is filled in.
    EXPECT_FALSE(prop.has("collision_offset"));
    EXPECT_EQ(layout.get("chest").as_vector2(), engine::Vector2(-7, 8));
    res.put_text(path, "not json");
    // Comparing addresses proves that the cached object itself comes back. A new read would have
    // met the broken text, returned an empty layout and logged a second error.
    EXPECT_EQ(&landscapes::layout(2), &layout);
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 1U);
}

// No props is still a success: the layout holds its two keys, so it can be told from the empty
// dictionary of a failed read.
TEST_F(LandscapeTest, AnEmptyPropListIsValid) {
    maps_testing::TempResources res;
    res.put_text("stages/landscapes/layout_0.json", "{\"props\": [], \"chest\": [10, 20]}");
    maps_testing::ScopedResourceDir use(res.path());
    const engine::Dictionary& layout = landscapes::layout(0);
    ASSERT_FALSE(layout.empty());
    EXPECT_TRUE(maps_testing::array_of(layout, "props").empty());
}

}  // namespace
