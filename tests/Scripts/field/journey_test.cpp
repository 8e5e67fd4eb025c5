/*
 * Plays the journey overlay against fake videos and a file layer that can be told to fail, and
 * follows it from footage through saving and fade-out to its `finished` signal. The rule behind
 * most tests is that the intro is acknowledged in the save before the overlay finishes, and that
 * it finishes once however it was ended. Time moves only through frame() and run_for(), so the
 * durations in each test are chosen against the one-second default video, the three-second stall
 * allowance and the fade.
 */
#include "Scripts/field/stage_transition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/ui/audio_manager.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/video/fake_video_stream.h"
#include "engine/video/video_stream_player.h"
#include "tests/Scripts/pages/pages_fixture.h"

namespace {

using Phase = StageTransition::Phase;

// One story line whose transition_stage is the id that must later turn up in the saved
// transition_stages list.
const engine::Array kIntro{engine::Dictionary{{"transition", 1}, {"transition_stage", "2_2"}}};

// The order of the members matters: `faulty` wraps the file layer in use, then `scope` installs
// it. Destruction runs in reverse, so the wrapper is uninstalled before it goes away. With no
// failure set, it is expected to pass file work through.
struct JourneyFixture : pages_testing::ScreenFixture {
    engine::ScopedFakeVideos videos{engine::FakeVideo{.length = 1.0}};
    engine::FaultyFileLayer faulty{engine::file_layer()};
    engine::ScopedFileLayer scope{faulty};
    StageTransition* overlay = nullptr;
    // A counter and not a flag, so that a second `finished` shows up.
    int finishes = 0;

    JourneyFixture() { put_save(save_testing::SaveBuilder().frontier(2, 2).set(save_keys::HIGHEST_CLEARED, 6)); }

    StageTransition& open(bool managed = false, int64_t stage = 2, std::string destination = "stage",
                          engine::Array lines = kIntro) {
        // The fields are filled in and `finished` is connected before add_child, so the overlay
        // already has its settings when it enters the tree.
        auto made = std::make_unique<StageTransition>();
        made->chapter = 2;
        made->stage = stage;
        made->lines = std::move(lines);
        made->managed_loading = managed;
        made->destination_name = std::move(destination);
        made->finished.connect(nullptr, [this] { ++finishes; });
        overlay = tree.get_root()->add_child(std::move(made));
        frame();
        return *overlay;
    }
    // Looks the overlay up by name instead of using the `overlay` pointer, which must not be
    // followed once the overlay has left the tree.
    bool open_overlay() const { return tree.get_root()->find_child("StageTransition", false) != nullptr; }
    // The button's press leads, within the fade-out, to the saved intro and one `finished`.
    void press_and_expect_the_intro_saved(StageTransition& journey) {
        journey.press_button();
        run_for(0.5);
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(acknowledged(), engine::Array{"2_2"});
    }
    // A save without the list and a save with an empty list both come back as an empty array.
    engine::Array acknowledged() const {
        const engine::Variant shown = stored_value("story", "transition_stages");
        return shown.is_array() ? shown.as_array() : engine::Array{};
    }
};

TEST(JourneyOverlay, WatchedToTheEndSavesTheIntroFadesOutAndFinishesOnce) {
    JourneyFixture ui;
    StageTransition& overlay = ui.open();
    EXPECT_EQ(overlay.phase(), Phase::Playing);
    EXPECT_EQ(overlay.button_caption(), "Skip");
    EXPECT_TRUE(overlay.button_visible());
    EXPECT_EQ(ui.videos.get_loaded_paths(), std::vector<std::string>{"UI/story/video/castleground.ogv"});
    // 0.1 s past the end of the one-second video: enough for the save, but still inside the fade.
    ui.run_for(1.1);
    EXPECT_TRUE(overlay.footage_ended);
    EXPECT_EQ(ui.acknowledged(), engine::Array{"2_2"});
    EXPECT_EQ(ui.finishes, 0) << "the fade-out comes first";
    ui.run_for(StageTransition::FADE_SECONDS + 0.05);
    EXPECT_EQ(ui.finishes, 1);
    EXPECT_FALSE(ui.open_overlay());
}

TEST(JourneyOverlay, SkippingTwiceOrEndingDuringTheSkipFadeFinishesOnce) {
    for (const bool end_during_fade : {false, true}) {
        SCOPED_TRACE(end_during_fade ? "video ends during the fade" : "skip pressed twice");
        JourneyFixture ui;
        // A 0.3 s video skipped at 0.2 s ends 0.1 s later, while the skip's fade is running, so
        // both ways of ending meet in one run.
        if (end_during_fade) ui.videos.set_video({.length = 0.3});
        StageTransition& overlay = ui.open();
        ui.run_for(end_during_fade ? 0.2 : 0.1);
        overlay.press_button();
        EXPECT_TRUE(overlay.button_disabled());
        overlay.press_button();
        ui.run_for(1.0);
        EXPECT_EQ(ui.finishes, 1);
        EXPECT_EQ(ui.acknowledged(), engine::Array{"2_2"});
    }
}

TEST(JourneyOverlay, AStalledOrMissingVideoNamesWhereContinueLeads) {
    struct Case {
        const char* name;
        engine::FakeVideo video;
        std::string destination;
        double watch;
    };
    const std::vector<Case> cases = {
        {"stall on the way to a stage", {.length = 5.0, .stall_at = 0.2}, "stage", 3.6},
        {"stall on the way to the hub", {.length = 5.0, .stall_at = 0.2}, "menu", 3.6},
        {"video does not load", {.fails_to_load = true}, "menu", 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JourneyFixture ui;
        ui.videos.set_video(c.video);
        // Opened at stage 1 while the lines name "2_2": the id that gets saved comes from the
        // lines, not from the stage.
        StageTransition& overlay = ui.open(false, 1, c.destination);
        // Separates the stalls from the failed load. A stall at 0.2 s has been still for about 2.3
        // s after this wait and must be tolerated; the 3.6 s that follow carry it past three
        // seconds. A video that cannot load has failed within 0.05 s.
        if (c.watch > 1.0) {
            ui.run_for(2.5);
            EXPECT_EQ(overlay.phase(), Phase::Playing) << "three seconds of stillness are allowed";
        }
        ui.run_for(c.watch);
        ASSERT_EQ(overlay.phase(), Phase::PlaybackFailed);
        EXPECT_EQ(overlay.notice_text(), "Journey video could not play.\nContinue to the " + c.destination + ".");
        EXPECT_EQ(overlay.button_caption(), "Continue");
        EXPECT_FALSE(overlay.music_ducked());
        EXPECT_FALSE(overlay.footage_ended);
        ui.press_and_expect_the_intro_saved(overlay);
    }
}

TEST(JourneyOverlay, TimeInTheBackgroundIsNotAStall) {
    JourneyFixture ui;
    // Longer than the 4.8 s this test runs, so the footage cannot simply end. The four seconds in
    // the background alone would exceed the stall allowance if they were counted.
    ui.videos.set_video({.length = 6.0});
    StageTransition& overlay = ui.open();
    ui.run_for(0.3);
    ui.tree.notify_app_event(engine::SceneTree::AppEvent::Background);
    ui.run_for(4.0);
    ui.tree.notify_app_event(engine::SceneTree::AppEvent::Foreground);
    ui.run_for(0.5);
    EXPECT_EQ(overlay.phase(), Phase::Playing);
    EXPECT_TRUE(overlay.video()->is_playing());
}

TEST(JourneyOverlay, ManagedItHoldsTheSwapForTheFootageAndSavesOnlyAfterIt) {
    JourneyFixture ui;
    StageTransition& overlay = ui.open(true);
    ui.run_for(0.5);
    EXPECT_FALSE(overlay.footage_ended) << "a player still watching holds the swap back";
    ui.run_for(0.7);
    EXPECT_TRUE(overlay.footage_ended);
    EXPECT_EQ(overlay.phase(), Phase::Loading);
    EXPECT_EQ(overlay.notice_text(), "Loading...");
    EXPECT_FALSE(overlay.button_visible());
    ui.run_for(1.0);
    EXPECT_TRUE(ui.acknowledged().empty()) << "the acknowledgement waits for the new scene";
    // The test takes the loader's part here. Until this is set, a managed overlay waits in Loading
    // with nothing saved, even though its footage is over.
    overlay.loading_complete = true;
    ui.run_for(0.5);
    EXPECT_EQ(ui.acknowledged(), engine::Array{"2_2"});
    EXPECT_EQ(ui.finishes, 1);
}

TEST(JourneyOverlay, AFailingSaveKeepsTheOverlayWithRetryAndAWayOnWithoutIt) {
    JourneyFixture ui;
    const std::string before = engine::testing::file_text(ui.save_path());
    // Set after the fixture has written its save, so just the overlay's own writes to the pending
    // file fail, and they keep failing until clear().
    ui.faulty.fail_always(engine::FileStep::Write, ".pending");
    StageTransition& overlay = ui.open();
    ui.run_for(1.2);
    ASSERT_EQ(overlay.phase(), Phase::SaveFailed);
    EXPECT_EQ(overlay.notice_text(), "Could not save journey progress.\nTap to retry.");
    EXPECT_EQ(overlay.button_caption(), "Retry saving");
    EXPECT_FALSE(overlay.button_disabled());
    EXPECT_TRUE(overlay.leave_visible());
    overlay.press_button();
    // Checked with no frame in between: the retry has already run and failed within the press.
    EXPECT_EQ(overlay.phase(), Phase::SaveFailed);
    // Waiting alone must not let the overlay finish; it takes a successful retry or the leave
    // button.
    ui.run_for(1.0);
    EXPECT_EQ(ui.finishes, 0);
    EXPECT_EQ(engine::testing::file_text(ui.save_path()), before);

    ui.faulty.clear();
    ui.press_and_expect_the_intro_saved(overlay);
}

TEST(JourneyOverlay, GoingOnWithoutTheSaveLeavesTheSaveAsItWas) {
    JourneyFixture ui;
    const std::string before = engine::testing::file_text(ui.save_path());
    ui.faulty.fail_always(engine::FileStep::Write, ".pending");
    StageTransition& overlay = ui.open();
    ui.run_for(1.2);
    overlay.press_leave();
    ui.run_for(0.5);
    EXPECT_EQ(ui.finishes, 1);
    // Leaving still finishes the overlay, but the file has to match its earlier text exactly.
    EXPECT_EQ(engine::testing::file_text(ui.save_path()), before);
}

TEST(JourneyOverlay, EmptyLinesStillCommitOnceBeforeFinishing) {
    JourneyFixture ui;
    // With the file deleted first, finding text in it afterwards proves that a commit took place
    // although there was no intro to acknowledge.
    std::remove(ui.save_path().c_str());
    StageTransition& overlay = ui.open(false, 2, "stage", {});
    overlay.press_button();
    ui.run_for(0.5);
    EXPECT_EQ(ui.finishes, 1);
    EXPECT_FALSE(engine::testing::file_text(ui.save_path()).empty());
}

TEST(JourneyOverlay, OnlyTheFirstZonesJourneyDucksTheMusicUntilTheFootageIsOver) {
    for (const int64_t stage : {1, 2}) {
        SCOPED_TRACE(stage);
        JourneyFixture ui;
        // Added before the overlay, so a manager is already in the tree when the overlay decides
        // about ducking.
        auto* audio = ui.tree.get_root()->add_child(std::make_unique<AudioManager>());
        ASSERT_EQ(audio->get_name(), "AudioManager");
        StageTransition& overlay = ui.open(false, stage);
        EXPECT_EQ(overlay.music_ducked(), stage == 1);
        ui.run_for(0.5);
        EXPECT_EQ(overlay.music_ducked(), stage == 1);
        ui.run_for(0.55);  // the footage is over; the overlay is fading out
        // At 1.05 s the footage has ended but the fade has not. The assert also guards the lines
        // below, which use a reference that is valid only while the overlay exists.
        ASSERT_TRUE(ui.open_overlay());
        EXPECT_TRUE(overlay.footage_ended);
        EXPECT_FALSE(overlay.music_ducked());
    }
}

}  // namespace
