/*
 * Checks the champion table and the pictures that belong to it. The first tests need no files:
 * they compare ids, passive bonuses, frame rates, milestone labels and the body anchor with fixed
 * values or small drawn images. The frame tests point the engine at the real resource directory,
 * load each cycle through the catalog, and check paths, caching and a shared ground line. An
 * unknown id gets a harmless default, such as a null row, an empty bonus map or no frames.
 */
#include "Scripts/progress/champion_catalog.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/resource_loaders.h"

namespace {

using engine::Dictionary;
using engine::Image;
namespace CATALOG = champion_catalog;

TEST(ChampionTable, EveryShopIdHasOneRowAndEachMilestonePaysAnotherChampion) {
    std::set<std::string_view> rows;
    for (const CATALOG::ChampionRow& row : CATALOG::CHAMPIONS) rows.insert(row.id);
    EXPECT_EQ(rows, std::set<std::string_view>(CATALOG::IDS.begin(), CATALOG::IDS.end()));
    // A set drops duplicates, so equal sizes prove that no champion is paid by two milestones.
    EXPECT_EQ(std::set<std::string_view>(CATALOG::NEW_IDS.begin(), CATALOG::NEW_IDS.end()).size(),
              CATALOG::NEW_IDS.size());
    // The id and the folder can differ: "rat" finds its pictures under "Scamp", so a path must be
    // built from the row and not from the id.
    EXPECT_EQ(CATALOG::find("rat")->folder, "Scamp");
    EXPECT_EQ(CATALOG::find("bruno")->animal, "Croc");
    EXPECT_EQ(CATALOG::find("dragon"), nullptr);
}

TEST(ChampionTable, PassivesAsBonusMaps) {
    struct Passive {
        const char* id;
        Dictionary bonuses;
    };
    const Passive passives[] = {
        {"rat", {{"exp", 0.1}}},
        {"otto", {{"crit", 0.1}}},
        {"hedgey", {{"thorns", 0.08}}},
        {"brog", {{"speed", 0.12}}},
        {"tuck", {{"hp", 0.2}}},
        {"bruno", {{"defense", 5.0}, {"thorns", 0.04}}},
        {"dragon", {}},
    };
    for (const Passive& passive : passives) {
        SCOPED_TRACE(passive.id);
        // The strict comparison tells 5.0 from the integer 5, so a bonus has to stay a real
        // number.
        EXPECT_TRUE(
            engine::strict_equals(engine::Variant(CATALOG::bonuses(passive.id)), engine::Variant(passive.bonuses)));
    }
}

TEST(ChampionTable, MenuFrameRatesAndMilestoneLabels) {
    EXPECT_DOUBLE_EQ(CATALOG::menu_animation_fps("bruno"), 18.0);
    // The unknown "dragon" is in this list because 24 is also the fallback rate.
    for (const std::string_view id : {"rat", "brog", "hedgey", "otto", "tuck", "dragon"}) {
        EXPECT_DOUBLE_EQ(CATALOG::menu_animation_fps(id), 24.0) << id;
    }
    struct Label {
        int64_t index;
        const char* text;
    };
    const Label labels[] = {{40, "8-5"},   {90, "18-5"}, {140, "28-5"}, {190, "38-5"},
                            {200, "40-5"}, {1, "1-1"},   {6, "2-1"}};
    // Labels undo the stage numbering with five areas a run: 40 gives (40 - 1) / 5 + 1 = 8 and (40
    // - 1) % 5 + 1 = 5, so 8-5. Subtracting one first keeps the fifth area in its own run.
    for (const Label& label : labels) EXPECT_EQ(CATALOG::milestone_label(label.index), label.text);
}

// Marks pixels opaque in a transparent picture.
std::shared_ptr<Image> picture(int width, int height, std::initializer_list<engine::Rect2i> parts) {
    std::shared_ptr<Image> image = Image::create(width, height, Image::Format::RGBA8);
    for (const engine::Rect2i& part : parts) image->fill_rect(part, engine::Color(1, 1, 1, 1));
    return image;
}

// The anchor is the middle of the columns drawn inside the head band, in image coordinates. In the
// first case the band holds columns 20 to 25, so the anchor is 20 + 6 / 2 = 23; the pixels in rows
// 11 and 38 lie just outside and must not pull it aside. In the second, columns 10 to 14 give 10 +
// 5 / 2 = 12 in whole numbers. A picture one row high must still have a band, and an empty one
// answers 0.
TEST(BodyAnchor, CentresOnWhatIsDrawnInTheHeadBand) {
    struct Case {
        const char* name;
        std::shared_ptr<Image> image;
        int anchor;
    };
    // Used rectangle 10..29 across and 0..99 down: the head band is rows 12 to 37.
    const Case cases[] = {
        {"head in the band, tail and weapon outside it",
         picture(40, 100, {{15, 0, 1, 1}, {20, 12, 6, 1}, {22, 37, 1, 1}, {10, 11, 1, 1}, {29, 38, 1, 62}}), 23},
        {"head at the band's left edge", picture(40, 100, {{15, 0, 1, 1}, {10, 12, 5, 26}, {29, 99, 1, 1}}), 12},
        {"offset used rectangle", picture(64, 64, {{30, 20, 10, 50}}), 35},
        {"one row", picture(8, 1, {{2, 0, 4, 1}}), 4},
        {"nothing drawn", picture(8, 8, {}), 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(CATALOG::body_anchor(*test.image), test.anchor);
    }
}

// The baked frames, read the way the game reads them.
class ChampionFrames : public ::testing::Test {
protected:
    // The old directory is saved in the initializer, before the body replaces it. The loaders have
    // to be registered before a test asks for a texture.
    ChampionFrames() : previous_dir(engine::resource_dir()) {
        engine::set_resource_dir(MK_RES_DIR);
        engine::register_render_loaders();
    }
    // The resource directory is shared by the whole process, so it is put back for the tests that
    // follow.
    ~ChampionFrames() override { engine::set_resource_dir(previous_dir); }

    // A null frame becomes the word "missing", so a picture that failed to load shows up as a
    // readable mismatch instead of a crash.
    static std::vector<std::string> keys(const std::vector<std::shared_ptr<engine::Texture>>& frames) {
        std::vector<std::string> found;
        for (const auto& frame : frames) found.push_back(frame ? frame->get_cache_key() : "missing");
        return found;
    }

    std::string previous_dir;
};

TEST_F(ChampionFrames, RunAndIdleFramesByPath) {
    struct Case {
        const char* id;
        bool running;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"rat",
         false,
         {"path:Hero/Scamp/idle_1.png", "path:Hero/Scamp/idle_2.png", "path:Hero/Scamp/idle_3.png",
          "path:Hero/Scamp/idle_4.png"}},
        {"rat",
         true,
         {"path:Hero/Scamp/run_1.png", "path:Hero/Scamp/run_2.png", "path:Hero/Scamp/run_3.png",
          "path:Hero/Scamp/run_4.png"}},
        {"hedgey", false, {"path:Hero/Hedgey/processed/idle_1.png", "path:Hero/Hedgey/processed/idle_2.png"}},
        {"bruno",
         true,
         {"path:Hero/Bruno/processed/run_1.png", "path:Hero/Bruno/processed/run_2.png",
          "path:Hero/Bruno/processed/run_3.png", "path:Hero/Bruno/processed/run_4.png"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.id);
        const auto frames = CATALOG::frames(test.id, test.running);
        EXPECT_EQ(keys(frames), test.keys);
        // The vectors hold shared pointers, which compare by address, so equality means the second
        // call returned the same texture objects.
        EXPECT_EQ(CATALOG::frames(test.id, test.running), frames) << "each path is loaded once";
    }

    const engine::LogCapture log;
    EXPECT_TRUE(CATALOG::frames("dragon", true).empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown champion animation: dragon"));
}

// The hero art lines idle frames up on the run frames' ground and scales them by the run frames' height.
TEST_F(ChampionFrames, EveryCycleStandsOnOneGroundLine) {
    for (const std::string_view id : CATALOG::IDS) {
        for (const bool running : {true, false}) {
            SCOPED_TRACE(std::string(id) + (running ? " run" : " idle"));
            const auto frames = CATALOG::frames(id, running);
            ASSERT_FALSE(frames.empty());
            // The ground is reset for each cycle and taken from its first frame; -1 marks it as
            // unset, which no rectangle end can equal. Run and idle are thus each compared within
            // themselves, not with one another.
            int ground = -1;
            for (const auto& frame : frames) {
                // This has to stop the test, because the next lines follow the pointer.
                ASSERT_TRUE(frame);
                EXPECT_EQ(frame->get_size(), engine::Vector2i(400, 400));
                const engine::Rect2i used = frame->get_image()->get_used_rect();
                EXPECT_GT(used.size.y, 200) << "a body about 256 pixels tall";
                if (ground < 0) ground = used.end().y;
                EXPECT_EQ(used.end().y, ground);
            }
        }
    }
}

// A failed load must not be remembered, or a picture that turns up later would stay missing until
// a restart.
TEST_F(ChampionFrames, AMissingPictureIsNullAndLookedForAgainOnTheNextRequest) {
    engine::LogCapture log;
    EXPECT_EQ(CATALOG::_texture("Hero/Nobody/run_1.png"), nullptr);
    EXPECT_FALSE(log.lines().empty());
    // Without clearing, the lines from the first request would satisfy the second check even if
    // nothing had been tried again.
    log.clear();
    EXPECT_EQ(CATALOG::_texture("Hero/Nobody/run_1.png"), nullptr);
    EXPECT_FALSE(log.lines().empty()) << "tried again";
}

}  // namespace
