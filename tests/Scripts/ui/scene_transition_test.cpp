/*
 * Steps the scene transition service frame by frame through a change under a curtain with a
 * loading bar, and through a journey overlay that plays while a worker builds the map. Each
 * started operation is a coroutine whose answer lands in a slot of the fixture; tests run frames
 * until the slot fills, then look at the tree, cover, dialog or save. Registered factories create
 * the scenes, so the run and hub scenes report through static spies. The fixture clears those
 * spies, the run choices and the run seed, because they outlive a single test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Scripts/field/stage_transition.h"
#include "Scripts/maps/outdoor/procedural_island_generator.h"
#include "Scripts/maps/outdoor/stage_map_record.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/ui/hub_entry.h"
#include "Scripts/ui/scene_paths.h"
#include "Scripts/ui/scene_transition.h"
#include "engine/core/files.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/services.h"
#include "engine/ui/dialogs.h"
#include "engine/video/fake_video_stream.h"
#include "kit_fixture.h"
#include "tests/Scripts/support/save_builder.h"
#include "tests/engine/core/temp_folder.h"

namespace {

using engine::Error;
using kit_testing::KitFixture;
namespace st = scene_transition;

constexpr const char* kPlain = "Scenes/test_plain";
constexpr const char* kProgressive = "Scenes/test_progressive";

// Freed two frames after it entered, before it ever reports itself built.
class VanishingScene final : public engine::Node, public engine::ProgressiveScene {
public:
    VanishingScene() : Node("Vanishing") { set_process(true); }
    // Stays false for good, so a wait on this scene can end only because the scene is gone.
    bool is_built() const override { return false; }

protected:
    void _process(double) override {
        if (++frames_ == 2) queue_free();
    }

private:
    int frames_ = 0;
};

// The map the transition holds for the key and seed, taken as the run takes it.
std::optional<maps::StageMapRecord> take_map(SceneTransition& transition, const std::string& key, int64_t seed) {
    // The pointer form of any_cast gives null for an empty value or another type, so a miss
    // becomes nullopt instead of an exception.
    std::any prepared = transition.take_prepared_map(key, seed);
    const auto* map = std::any_cast<maps::StageMapRecord>(&prepared);
    return map ? std::optional<maps::StageMapRecord>(*map) : std::nullopt;
}

// The run scene takes the journey's map as it enters, as the real one does while it sets itself up, and builds
// itself over a few frames when shown progressively; it notes a journey told of a complete load before it was built.
struct RunSceneSpy {
    // Gains two entries for each run scene that enters the tree: the first attempt to take the
    // map, then the repeat.
    static inline std::vector<std::optional<maps::StageMapRecord>> taken;
    static inline bool told_complete_early = false;
};
class RunScene final : public engine::Node, public engine::ProgressiveScene {
public:
    static constexpr int BUILD_FRAMES = 4;

    RunScene() : Node("Run") {
        // A journey can hold the tree paused while this scene builds, so the scene must count its
        // frames during a pause too.
        set_process_mode(engine::ProcessMode::Always);
        set_process(true);
    }
    // Outside a progressive change the scene counts as built at once; otherwise it needs four
    // processed frames.
    bool is_built() const override { return !is_progressive() || frames_ >= BUILD_FRAMES; }

protected:
    void _process(double) override {
        // Counted before the check, so the fourth frame already sees a built scene. Only a
        // completion seen in frames one to three is noted as early.
        ++frames_;
        const auto* transition = engine::services::get<SceneTransition>("SceneTransition");
        if (!is_built() && transition->journey() && transition->journey()->loading_complete) {
            RunSceneSpy::told_complete_early = true;
        }
    }

    void _enter_tree() override {
        auto* transition = engine::services::get<SceneTransition>("SceneTransition");
        const std::string key = "stage-1-2";
        const int64_t seed = procedural_island_generator::seed_for_run(key);
        // Uses the same seed function the fixture gives the map preparation, since key and seed
        // must both match. The second take, with the same pair, shows whether the first one used
        // the map up.
        RunSceneSpy::taken.push_back(take_map(*transition, key, seed));
        RunSceneSpy::taken.push_back(take_map(*transition, key, seed));
    }

private:
    int frames_ = 0;
};

// The hub records the first tab it was told of as it enters.
struct HubSceneSpy {
    static inline std::vector<int> opened;
};
class HubScene final : public engine::Node, public HubEntry {
public:
    HubScene() : Node("Hub") {}
    void open_on_tab(int tab) override { tab_ = tab; }

protected:
    void _enter_tree() override { HubSceneSpy::opened.push_back(tab_); }

private:
    // Stays −1 if the scene enters the tree before it is told a tab, which makes a wrong order
    // visible in the spy.
    int tab_ = -1;
};

// Plays no video: the footage is over at once, and it finishes as soon as the service says loading is complete.
class InstantJourney final : public JourneyHandshake {
public:
    InstantJourney() {
        // Set from the start, so the scene swap has no footage to wait for and only the loading
        // decides the timing.
        footage_ended = true;
        set_process_mode(engine::ProcessMode::Always);
        set_process(true);
    }

protected:
    void _process(double) override {
        // The guard on `done_` keeps `finished` to a single emission even if another frame is
        // processed before the queued free takes effect.
        if (!loading_complete || done_) return;
        done_ = true;
        finished.emit();
        queue_free();
    }

private:
    bool done_ = false;
};

// The registry outlives each fixture, and every fixture registers the same paths. The first
// factory for a path stays in place, so factories must not capture anything that belongs to one
// test.
void register_once(const std::string& path, engine::SceneFactory factory) {
    if (!engine::scene_registry().exists(path)) engine::scene_registry().register_scene(path, std::move(factory));
}

engine::Task<> keep_result(SceneTransition& owner, engine::Task<Error> task, std::optional<Error>* out) {
    const engine::TaskResult<Error> result = co_await std::move(task);
    (void)owner;
    // A task that ends without a result leaves the slot empty, which a test then sees as an
    // operation that never answered.
    if (result) *out = *result;
}

struct TransitionFixture : KitFixture {
    // Read before the constructor body switches to the private folder, so the destructor can give
    // the shared folder back to later tests.
    const std::string kit_user_dir = engine::user_dir();
    engine::testing::TempFolder user;
    SceneTransition* transition = nullptr;

    TransitionFixture() {
        engine::set_user_dir(user.path());
        meta_progress::clear_run_choices();
        procedural_island_generator::clear_run_seed();
        register_once(kPlain, [] { return std::make_unique<engine::Node>("Plain"); });
        register_once(scene_paths::HUB, [] { return std::make_unique<HubScene>(); });
        register_once(kProgressive, [] { return std::make_unique<VanishingScene>(); });
        register_once(std::string(scene_paths::RUN), [] { return std::make_unique<RunScene>(); });
        transition = static_cast<SceneTransition*>(
            engine::services::add(tree, "SceneTransition", std::make_unique<SceneTransition>()));
        // The scene every test starts from: a current scene still named "Old" means that no swap
        // has happened.
        tree.set_current_scene(tree.get_root()->add_child<engine::Node>("Old"));
        RunSceneSpy::taken.clear();
        RunSceneSpy::told_complete_early = false;
        HubSceneSpy::opened.clear();
    }
    // Runs before the members are destroyed, so the user folder setting has already moved away
    // from `user` when that temporary folder goes.
    ~TransitionFixture() {
        meta_progress::clear_run_choices();
        procedural_island_generator::clear_run_seed();
        engine::set_user_dir(kit_user_dir);
    }

    // Returns the answer only if the operation gave one straight away, as a refused or missing
    // scene does. Nullopt means it is still running and needs frames.
    std::optional<Error> start(engine::Task<Error> task) {
        auto result = std::make_shared<std::optional<Error>>();
        results.push_back(result);
        // The coroutine writes through a raw pointer, so the slot has to stay in `results` until
        // the operation has answered.
        engine::start(transition, keep_result(*transition, std::move(task), result.get()));
        return *result;
    }
    // Frames until the last started operation answered; the journey's worker runs on real time, so frames are
    // spaced out a little, for at most `limit` seconds of tree time.
    void settle(double limit = 5.0) {
        // The default limit allows 300 frames, which at 2 ms each also gives the worker at least
        // 0.6 s of real time. Running out of frames is not reported here; the caller's check of
        // `last()` fails instead.
        for (int i = 0; i < static_cast<int>(limit * 60) && !*results.back(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::optional<Error> last() const { return *results.back(); }
    engine::AcceptDialog* dialog() const {
        return dynamic_cast<engine::AcceptDialog*>(tree.get_root()->find_child("SceneTransitionFailure"));
    }
    std::string scene_name() const { return tree.get_current_scene() ? tree.get_current_scene()->get_name() : ""; }
    void put_save(const std::string& text) const { save_testing::put_save_text(user / "stage_progress.cfg", text); }

    std::vector<std::shared_ptr<std::optional<Error>>> results;
};

TEST(SceneTransition, ASecondRequestWhileOneRunsAnswersBusyAndChangesNothing) {
    TransitionFixture ui;
    ui.start(ui.transition->change_scene(kPlain));
    ui.frame();
    ASSERT_TRUE(ui.transition->busy());
    // Compared with the immediate return value: the refusal must come without another frame being
    // run.
    EXPECT_EQ(ui.start(ui.transition->change_scene(std::string(scene_paths::HUB))), Error::Busy);
    int actions = 0;
    EXPECT_EQ(ui.start(ui.transition->run_covered([&actions] { ++actions; })), Error::Busy);
    EXPECT_EQ(ui.dialog(), nullptr);
    // Drops the slots of the two refused requests, so `settle` and `last` look at the first change
    // again. Both have already answered, so nothing writes to them any more.
    ui.results.erase(ui.results.begin() + 1, ui.results.end());
    ui.settle();
    EXPECT_EQ(ui.last(), Error::Ok);
    EXPECT_EQ(ui.scene_name(), "Plain");
    EXPECT_EQ(actions, 0);
    EXPECT_FALSE(ui.transition->busy());
    EXPECT_FALSE(ui.transition->cover()->is_visible());
}

TEST(SceneTransition, AMissingSceneShowsTheDialogAndKeepsThePauseState) {
    for (const bool paused : {false, true}) {
        TransitionFixture ui;
        ui.tree.set_paused(paused);
        // The missing path is answered before any frame runs, so the old scene, the cover and the
        // pause state must all be as they were.
        EXPECT_EQ(ui.start(ui.transition->change_scene("Scenes/nowhere")), Error::FileNotFound);
        EXPECT_EQ(ui.tree.is_paused(), paused);
        EXPECT_FALSE(ui.transition->busy());
        EXPECT_FALSE(ui.transition->cover()->is_visible());
        EXPECT_EQ(ui.scene_name(), "Old");
        ASSERT_NE(ui.dialog(), nullptr);
        EXPECT_EQ(ui.dialog()->get_title(), "Could not change screen");
        EXPECT_EQ(ui.dialog()->get_text(), "The screen could not load. Your saved progress was kept. Please retry.");
    }
}

TEST(SceneTransition, ASuccessfulChangeLeavesTheTreeUnpaused) {
    TransitionFixture ui;
    ui.tree.set_paused(true);
    ui.start(ui.transition->change_scene(kPlain));
    ui.settle();
    EXPECT_EQ(ui.last(), Error::Ok);
    EXPECT_FALSE(ui.tree.is_paused());
}

struct BarSample {
    double elapsed;
    double bar;
    bool complete;
};

// Steps the frames itself instead of settling, because the bar has to be read after each one.
// Frames in which the cover is not in its loading state are left out, and a change that has not
// answered after 300 frames fails the check below.
std::vector<BarSample> bar_samples(TransitionFixture& ui, const std::string& path) {
    ui.start(ui.transition->change_scene(path));
    std::vector<BarSample> samples;
    for (int i = 0; i < 300 && !ui.last(); ++i) {
        ui.frame();
        const st::CoverState& state = ui.transition->cover_state();
        if (state.loading) samples.push_back({state.loading_elapsed, state.bar, state.loading_complete});
    }
    EXPECT_EQ(ui.last(), Error::Ok);
    return samples;
}

TEST(SceneTransition, TheBarRampsHoldsUntilTheMinimumAndFills) {
    TransitionFixture ui;
    const std::vector<BarSample> samples = bar_samples(ui, kPlain);
    const double frame = engine::SceneTree::kPhysicsStep;
    std::optional<double> fill_start;
    std::optional<double> full_at;
    for (const BarSample& sample : samples) {
        if (!sample.complete) {
            // The bar climbs to 0.8 in 0.9 s and then holds: at 0.45 s it stands at 0.4, and at
            // 1.0 s still at 0.8.
            EXPECT_NEAR(sample.bar, std::min(0.8, sample.elapsed / 0.9 * 0.8), 1e-9) << sample.elapsed;
            EXPECT_LT(sample.elapsed, 1.1 + frame);
        } else {
            if (!fill_start) fill_start = sample.elapsed;
            if (!full_at && sample.bar >= 1.0) full_at = sample.elapsed;
        }
    }
    ASSERT_TRUE(fill_start && full_at);
    // Samples exist only once per frame, so measured moments may be off by a frame or two. Loading
    // completes at about 1.1 s, and the remaining fifth of the bar fills in 0.18 s.
    EXPECT_NEAR(*fill_start, 1.1, 2 * frame);
    EXPECT_NEAR(*full_at - *fill_start, 0.18, 2 * frame);
    const auto at_hold = std::find_if(samples.begin(), samples.end(), [](const BarSample& s) { return s.elapsed >= 0.9; });
    ASSERT_NE(at_hold, samples.end());
    EXPECT_NEAR(at_hold->bar, 0.8, 1e-9);
}

TEST(SceneTransition, TheHubFillsAsSoonAsItIsIn) {
    TransitionFixture ui;
    const std::vector<BarSample> samples = bar_samples(ui, std::string(scene_paths::HUB));
    const auto fill = std::find_if(samples.begin(), samples.end(), [](const BarSample& s) { return s.complete; });
    ASSERT_NE(fill, samples.end());
    // The hub is not held to the 1.1 s that a plain scene waits.
    EXPECT_LT(fill->elapsed, 0.3);
    EXPECT_EQ(ui.scene_name(), "Hub");
}

TEST(SceneTransition, CurtainRowsAlternateSidesAndArriveStaggeredInThrees) {
    struct Case {
        double progress;
        std::vector<float> widths;  // rows 0, 1, 2 on a 390 px cover
    };
    // Widths come in multiples of 12, so the closed curtain is 33 × 12 = 396 px, the first
    // multiple to cover 390. Halfway through, the three rows of a group trail one another at 228,
    // 204 and 192.
    for (const Case& c : std::vector<Case>{{0.0, {0, 0, 0}},
                                           {0.5, {228, 204, 192}},
                                           {0.9, {396, 384, 372}},
                                           {1.0, {396, 396, 396}}}) {
        for (int row = 0; row < 6; ++row) {
            EXPECT_EQ(st::curtain_row_width(390.0F, c.progress, row), c.widths[static_cast<size_t>(row % 3)])
                << c.progress << " row " << row;
        }
    }

    TransitionFixture ui;
    ui.start(ui.transition->change_scene(kPlain));
    while (ui.transition->cover_state().progress < 0.4) ui.frame();
    const double progress = ui.transition->cover_state().progress;
    const float width = ui.transition->cover()->get_size().x;
    int rows_seen = 0;
    for (const engine::Rect2& rect : kit_testing::rects_of(ui.transition->cover()->get_draw_commands())) {
        const int row = static_cast<int>(rect.position.y / st::CURTAIN_CELL);
        EXPECT_EQ(rect.size.x, st::curtain_row_width(width, progress, row));
        // Even rows grow from the left edge, while odd rows must end exactly at the right edge.
        if (row % 2 == 0) {
            EXPECT_EQ(rect.position.x, 0.0F) << row;
        } else {
            EXPECT_EQ(rect.position.x + rect.size.x, width) << row;
        }
        ++rows_seen;
    }
    // A strip at the bottom that is shorter than a full cell still needs a row of its own, hence
    // the rounding up.
    EXPECT_EQ(rows_seen, static_cast<int>(std::ceil(ui.transition->cover()->get_size().y / st::CURTAIN_CELL)));
}

TEST(SceneTransition, RunCoveredRunsAnInstantActionUnderTheFullCover) {
    for (const bool paused : {false, true}) {
        TransitionFixture ui;
        ui.tree.set_paused(paused);
        std::vector<double> progress_at_action;
        ui.start(ui.transition->run_covered(
            [&] { progress_at_action.push_back(ui.transition->cover_state().progress); }));
        std::optional<double> fill_start;
        std::optional<double> full_at;
        double elapsed = 0.0;
        for (int i = 0; i < 120 && !ui.last(); ++i) {
            ui.frame();
            const st::CoverState& state = ui.transition->cover_state();
            // Holds the last loading time seen, since the state may already have left loading in
            // the final frame.
            elapsed = state.loading ? state.loading_elapsed : elapsed;
            if (state.loading_complete && !fill_start) fill_start = state.loading_elapsed;
            if (state.loading_complete && state.bar >= 1.0 && !full_at) full_at = state.loading_elapsed;
        }
        EXPECT_EQ(ui.last(), Error::Ok);
        // A single entry of 1.0 proves two things at once: the action ran exactly once, and the
        // curtain was fully closed when it did.
        EXPECT_EQ(progress_at_action, std::vector<double>{1.0});
        ASSERT_TRUE(fill_start && full_at);
        EXPECT_NEAR(*full_at - *fill_start, 0.18, 2 * engine::SceneTree::kPhysicsStep);
        // The wipe out runs under the full bar before the cover goes.
        EXPECT_GT(elapsed - *full_at, 0.15);
        // Unlike a scene change, which leaves the tree unpaused, a covered action must return it
        // to the state it had before.
        EXPECT_EQ(ui.tree.is_paused(), paused);
        EXPECT_FALSE(ui.transition->busy());
        EXPECT_FALSE(ui.transition->cover()->is_visible());
    }
}

TEST(SceneTransition, AProgressiveSceneFreedBeforeItIsBuiltEndsTheWait) {
    TransitionFixture ui;
    ui.start(ui.transition->change_scene(kProgressive));
    ui.settle();
    EXPECT_EQ(ui.last(), Error::Ok);
    EXPECT_FALSE(ui.transition->busy());
}

// Sets up a save, an overlay and a map builder so that a change to the run scene becomes a
// journey. The builder runs on the journey's worker, so tests alter `map` before starting and read
// the counters only after settling.
struct JourneyFixture : TransitionFixture {
    int builds = 0;
    int built_zone = -1;
    std::optional<maps::StageMapRecord> map = maps::StageMapRecord{};

    JourneyFixture() {
        // Puts the save's frontier at zone 1, stage 2, which is why the tests expect the key
        // "stage-1-2" and a build for zone 1.
        save_testing::SaveBuilder().frontier(1, 2).put(user / "stage_progress.cfg");
        transition->set_overlay_factory([] { return std::make_unique<InstantJourney>(); });
        transition->set_map_builder(procedural_island_generator::seed_for_run, [this](int zone, int64_t seed) {
            ++builds;
            built_zone = zone;
            std::optional<maps::StageMapRecord> built = map;
            // Stamps the requested seed on the map, so a test can tell that the run scene received
            // the one built for its own seed.
            if (built) built->seed = seed;
            return built ? std::any(*built) : std::any();
        });
    }
};

TEST(StageJourney, TheMapBuiltOnTheWorkerIsHandedOverOnce) {
    JourneyFixture ui;
    ui.start(ui.transition->change_scene(std::string(scene_paths::RUN)));
    ui.frame();
    EXPECT_NE(ui.transition->journey(), nullptr);
    EXPECT_FALSE(ui.transition->cover()->is_visible());
    ui.settle();
    EXPECT_EQ(ui.last(), Error::Ok);
    EXPECT_EQ(ui.builds, 1);
    EXPECT_EQ(ui.built_zone, 1);
    // One run scene entered and tried twice: the first attempt gets the map and the second finds
    // nothing.
    ASSERT_EQ(RunSceneSpy::taken.size(), 2U);
    ASSERT_TRUE(RunSceneSpy::taken[0]);
    EXPECT_EQ(RunSceneSpy::taken[0]->seed, procedural_island_generator::seed_for_run("stage-1-2"));
    EXPECT_FALSE(RunSceneSpy::taken[1]);
    // The run scene unpauses on the overlay's `finished` itself.
    EXPECT_TRUE(ui.tree.is_paused());
    EXPECT_EQ(ui.transition->journey(), nullptr);
    EXPECT_FALSE(ui.transition->busy());
}

TEST(StageJourney, AnotherKeyOrSeedLeavesThePreparedMapInPlace) {
    JourneyFixture ui;
    ui.start(ui.transition->change_scene(std::string(scene_paths::RUN)));
    // Taken before the run scene enters: other keys and seeds miss, the right pair still finds the map after.
    std::optional<maps::StageMapRecord> other_key;
    std::optional<maps::StageMapRecord> other_seed;
    // Tries the wrong pairs after every frame, so both the time before the map is ready and the
    // time after are covered. A wrong take that succeeds ends the loop early and fails the checks
    // below.
    for (int i = 0; i < 300 && ui.transition->journey(); ++i) {
        ui.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const int64_t seed = procedural_island_generator::seed_for_run("stage-1-2");
        other_key = take_map(*ui.transition, "stage-1-3", seed);
        other_seed = take_map(*ui.transition, "stage-1-2", seed + 1);
        if (other_key || other_seed) break;
    }
    ui.settle();
    EXPECT_FALSE(other_key);
    EXPECT_FALSE(other_seed);
    ASSERT_FALSE(RunSceneSpy::taken.empty());
    EXPECT_TRUE(RunSceneSpy::taken[0]);
}

TEST(StageJourney, AnEmptyBuildGoesOnWithTheZonesFixedMap) {
    JourneyFixture ui;
    // The builder still runs but returns an empty value. The change must nevertheless succeed
    // without a dialog, and the run scene finds no map to take.
    ui.map.reset();
    ui.start(ui.transition->change_scene(std::string(scene_paths::RUN)));
    ui.settle();
    EXPECT_EQ(ui.last(), Error::Ok);
    EXPECT_EQ(ui.scene_name(), "Run");
    EXPECT_EQ(ui.dialog(), nullptr);
    ASSERT_FALSE(RunSceneSpy::taken.empty());
    EXPECT_FALSE(RunSceneSpy::taken[0]);
}

TEST(StageJourney, TheJourneyLiftsOnlyOnceAProgressiveSceneIsBuilt) {
    JourneyFixture ui;
    ui.start(ui.transition->change_scene(std::string(scene_paths::RUN)));
    ui.settle();
    EXPECT_EQ(ui.last(), Error::Ok);
    EXPECT_EQ(ui.scene_name(), "Run");
    const auto* run = dynamic_cast<const RunScene*>(ui.tree.get_current_scene());
    ASSERT_NE(run, nullptr);
    // Without this check the next one would prove little, since a scene that is not progressive
    // reports itself built from the start.
    EXPECT_TRUE(run->is_progressive());
    EXPECT_TRUE(run->is_built());
    EXPECT_FALSE(RunSceneSpy::told_complete_early);
}

TEST(StageJourney, TheSwapWaitsForTheFootageAndTheIntroIsSavedOnlyAfterIt) {
    JourneyFixture ui;
    const engine::ScopedFakeVideos videos{engine::FakeVideo{.length = 1.5}};
    ui.transition->set_overlay_factory([] { return std::make_unique<StageTransition>(); });
    ui.start(ui.transition->change_scene(std::string(scene_paths::RUN)));
    // One second falls inside the 1.5 s of footage, so the old scene must still be current even if
    // the map is ready by now.
    ui.run_for(1.0);
    ASSERT_NE(ui.transition->journey(), nullptr);
    EXPECT_FALSE(ui.transition->journey()->footage_ended);
    EXPECT_EQ(ui.scene_name(), "Old") << "the player is still watching";
    // Parses the file afresh on each call, so it shows what has been written to disk at that
    // moment.
    const auto transition_stages = [&ui] {
        engine::ConfigFile save;
        EXPECT_EQ(save.parse(engine::testing::file_text(ui.user / "stage_progress.cfg")), Error::Ok);
        return save.get_value("story", "transition_stages");
    };
    EXPECT_TRUE(transition_stages().is_nil());
    ui.settle();
    EXPECT_EQ(ui.last(), Error::Ok);
    EXPECT_EQ(ui.scene_name(), "Run");
    EXPECT_EQ(transition_stages(), engine::Variant(engine::Array{"1_2"}));
    EXPECT_EQ(ui.transition->journey(), nullptr);
    EXPECT_TRUE(ui.tree.is_paused()) << "the run resumes on the overlay's `finished` itself";
}

TEST(StageJourney, AJourneyHomeUnpausesAndAnAlreadyShownOneIsAPlainChange) {
    JourneyFixture ui;
    // The arrival position is what turns this change to the hub into a journey. It needs no map,
    // so the builder is not called.
    ui.start(ui.transition->change_scene(std::string(scene_paths::HUB), {1, 2}));
    ui.settle();
    EXPECT_EQ(ui.last(), Error::Ok);
    EXPECT_EQ(ui.builds, 0);
    EXPECT_FALSE(ui.tree.is_paused());
    EXPECT_EQ(ui.scene_name(), "Hub");

    save_testing::SaveBuilder()
        .frontier(1, 2)
        .set("story", "transition_stages", engine::Array{"1_2"})
        .put(ui.user / "stage_progress.cfg");
    // The save now lists "1_2" as shown, so the same change goes under the curtain with no overlay
    // and no map build.
    ui.start(ui.transition->change_scene(std::string(scene_paths::RUN)));
    ui.frame();
    EXPECT_EQ(ui.transition->journey(), nullptr);
    EXPECT_TRUE(ui.transition->cover()->is_visible());
    ui.settle();
    EXPECT_EQ(ui.last(), Error::Ok);
    EXPECT_EQ(ui.builds, 0);
}

TEST(StageJourney, WithoutAMapPreparationTheRunBuildsItsOwn) {
    TransitionFixture ui;
    save_testing::SaveBuilder().frontier(1, 2).put(ui.user / "stage_progress.cfg");
    // Only the overlay is set and no map builder, so the journey still plays but has no map to
    // hand over.
    ui.transition->set_overlay_factory([] { return std::make_unique<InstantJourney>(); });
    ui.start(ui.transition->change_scene(scene_paths::RUN));
    ui.frame();
    EXPECT_NE(ui.transition->journey(), nullptr);
    ui.settle();
    EXPECT_EQ(ui.last(), Error::Ok);
    EXPECT_EQ(ui.scene_name(), "Run");
    ASSERT_FALSE(RunSceneSpy::taken.empty());
    EXPECT_FALSE(RunSceneSpy::taken[0].has_value());
}

TEST(StageJourney, TheHubOpensOnTheTabItsChangeNames) {
    struct Case {
        const char* name;
        campaign_rules::StagePosition arrival;
        // Nullopt selects the call that passes no tab, for which the play tab is expected.
        std::optional<int> tab;
        int opened;
    };
    const Case cases[] = {
        {"a covered change naming none", {}, std::nullopt, hub_tabs::PLAY},
        {"a covered change to the skills", {}, hub_tabs::SKILL, hub_tabs::SKILL},
        {"a journey home to the skills", {1, 2}, hub_tabs::SKILL, hub_tabs::SKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JourneyFixture ui;
        ui.start(c.tab ? ui.transition->change_scene(scene_paths::HUB, c.arrival, *c.tab)
                       : ui.transition->change_scene(scene_paths::HUB, c.arrival));
        ui.settle();
        EXPECT_EQ(ui.last(), Error::Ok);
        // The fixture made for each case cleared the spy, so exactly one hub entered. Its tab was
        // recorded on entering, which shows it had been told before then.
        EXPECT_EQ(HubSceneSpy::opened, std::vector<int>{c.opened});
    }
}

}  // namespace
