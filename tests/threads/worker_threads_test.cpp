// What the game runs on workers while the main thread goes on: the start-up decodes and the first save while the
// main thread reads the hero tables the hub is built from, and a stage map built during a journey.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <thread>

#include "../Scripts/maps/map_fixtures.h"
#include "../engine/core/temp_folder.h"
#include "Scripts/art/directional_hero.h"
#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/maps/outdoor/seeded_stage_map.h"
#include "Scripts/maps/sewer/sewer_map_builder.h"
#include "Scripts/menu/menu_hub.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/files.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/core/thread.h"
#include "engine/render/image.h"
#include "engine/render/resource_loaders.h"

namespace {

constexpr int kGrounds = 0;
constexpr int kThroneHalls = 1;

class WorkerThreads : public ::testing::Test {
protected:
    void SetUp() override {
        engine::set_resource_dir(MK_RES_DIR);
        engine::set_user_dir(user_.path());
        engine::register_render_loaders();
    }
    void TearDown() override {
        meta_progress::wait_for_commits();
        engine::ResourceCache::reset();
    }

    engine::testing::TempFolder user_;
};

TEST_F(WorkerThreads, TheHubsArtDecodesAndTheFirstSaveIsWrittenWhileTheMainThreadReadsTheHeroTables) {
    MenuHub::request_first_build_art();
    EXPECT_FALSE(directional_hero::data().empty());
    EXPECT_FALSE(directional_hero::equipment().empty());
    for (const char* kind : {"button", "slot", "tab"}) {
        EXPECT_NE(engine::ResourceCache::fetch_threaded<engine::Image>(ui_theme::texture_path(kind)), nullptr) << kind;
    }
    meta_progress::wait_for_commits();
    EXPECT_TRUE(engine::testing::exists(user_ / equipment_progress::SAVE_PATH));
    EXPECT_TRUE(equipment_progress::read().has_value());
}

TEST_F(WorkerThreads, HeroPicturesAskedForWhileTheWorkerMakesThemAreItsPictures) {
    constexpr std::array PLAIN = {1};
    const std::array<directional_hero::AheadView, 1> views = {{{"E", PLAIN, true}}};
    directional_hero::pictures_ahead("tuck", views);
    // Taken on another thread, as a selection portrait's cut is.
    std::shared_ptr<engine::Image> plain;
    {
        const std::jthread taker([&plain] { plain = directional_hero::frame_picture("tuck", "E", 1); });
    }
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->get_data() == directional_hero::frame("tuck", "E", 1)->get_image()->get_data());
    for (int pose = 0; pose < 3; ++pose) {
        const std::shared_ptr<engine::Texture> frame = directional_hero::frame("tuck", "E", pose, "", 0, {}, true);
        ASSERT_NE(frame, nullptr) << pose;
        const std::shared_ptr<engine::Image> expected = directional_hero::frame_picture("tuck", "E", pose, true);
        ASSERT_NE(expected, nullptr) << pose;
        EXPECT_TRUE(frame->get_image()->get_data() == expected->get_data()) << pose;
    }
}

TEST_F(WorkerThreads, AStageMapBuiltOnTheWorkerBesideAnotherOnTheMainThreadIsTheOneEitherBuildsAlone) {
    constexpr int64_t kSeed = 4242;
    std::optional<maps::StageMapRecord> on_worker;
    engine::Thread worker;
    ASSERT_EQ(worker.start([&on_worker] {
        on_worker = seeded_stage_map::build(kGrounds, kSeed);
        return engine::Variant();
    }),
              engine::Error::Ok);
    const std::optional<maps::StageMapRecord> on_main = seeded_stage_map::build(kThroneHalls, kSeed);
    EXPECT_FALSE(stage_map_catalog::props(kGrounds, kSeed).empty());
    worker.join();
    ASSERT_TRUE(on_worker && on_main);
    const std::optional<maps::StageMapRecord> grounds_alone = seeded_stage_map::build(kGrounds, kSeed);
    const std::optional<maps::StageMapRecord> halls_alone = seeded_stage_map::build(kThroneHalls, kSeed);
    ASSERT_TRUE(grounds_alone && halls_alone);
    EXPECT_TRUE(maps_testing::same_record(*on_worker, *grounds_alone));
    EXPECT_TRUE(maps_testing::same_record(*on_main, *halls_alone));
}

// The sewer's caches of cut art, resized art, glows, drain walls, water masks and the open water around the map are
// filled by whichever build comes first; two builds that both come first must fill them once and agree with builds
// made one after the other.
TEST_F(WorkerThreads, TwoSewerBuildsAtOnceAreTheBuildsMadeOneAfterTheOther) {
    std::optional<maps::StageMapRecord> on_worker;
    engine::Thread worker;
    ASSERT_EQ(worker.start([&on_worker] {
        on_worker = maps::SewerMapBuilder().build(31);
        return engine::Variant();
    }),
              engine::Error::Ok);
    const std::optional<maps::StageMapRecord> on_main = maps::SewerMapBuilder().build(32);
    worker.join();
    const std::optional<maps::StageMapRecord> first_alone = maps::SewerMapBuilder().build(31);
    const std::optional<maps::StageMapRecord> second_alone = maps::SewerMapBuilder().build(32);
    ASSERT_TRUE(on_worker && on_main && first_alone && second_alone);
    using Pair = std::pair<const maps::StageMapRecord*, const maps::StageMapRecord*>;
    for (const auto& [together, alone] : {Pair{&*on_worker, &*first_alone}, Pair{&*on_main, &*second_alone}}) {
        EXPECT_TRUE(maps_testing::same_record(*together, *alone));
        EXPECT_TRUE(maps_testing::same_image(together->water_flow, alone->water_flow));
        EXPECT_EQ(together->traversal.cells, alone->traversal.cells);
    }
}

// Each zone builder loads its art once for the process, whichever build comes first; two builds that both come first
// must load it once and agree with builds made one after the other.
TEST_F(WorkerThreads, TwoBuildsOfAZoneAtOnceAreTheBuildsMadeOneAfterTheOther) {
    for (const int zone : {kThroneHalls, 2, 3, 4}) {
        std::optional<maps::StageMapRecord> on_worker;
        engine::Thread worker;
        ASSERT_EQ(worker.start([&on_worker, zone] {
            on_worker = seeded_stage_map::build(zone, 31);
            return engine::Variant();
        }),
                  engine::Error::Ok);
        const std::optional<maps::StageMapRecord> on_main = seeded_stage_map::build(zone, 32);
        worker.join();
        const std::optional<maps::StageMapRecord> first_alone = seeded_stage_map::build(zone, 31);
        const std::optional<maps::StageMapRecord> second_alone = seeded_stage_map::build(zone, 32);
        ASSERT_TRUE(on_worker && on_main && first_alone && second_alone) << zone;
        EXPECT_TRUE(maps_testing::same_record(*on_worker, *first_alone)) << zone;
        EXPECT_TRUE(maps_testing::same_record(*on_main, *second_alone)) << zone;
    }
}

}  // namespace
