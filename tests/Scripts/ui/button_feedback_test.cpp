/*
 * Sends touches into a headless scene and checks the feedback a watcher gives buttons: one overlay
 * child with a held state and a flash, and a tap sound counted as active mixer voices. The fixture
 * brings up the audio server, the scene and the audio service, but leaves the watcher to the test,
 * so buttons can be added before or after it. Tests run a frame after adding buttons and before
 * they look for overlays or touch anything.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Scripts/ui/audio_manager.h"
#include "Scripts/ui/button_feedback.h"
#include "engine/audio/audio_server.h"
#include "engine/scene/services.h"
#include "engine/ui/button.h"
#include "kit_fixture.h"

namespace {

using button_feedback::ButtonPressOverlay;

// The server is declared before the scene, so it is built first and destroyed last, and the audio
// service in the tree goes away while the server still exists.
struct FeedbackFixture {
    std::unique_ptr<engine::AudioServer> server = engine::AudioServer::create({.headless = true});
    kit_testing::KitFixture ui;

    FeedbackFixture() {
        engine::services::add(ui.tree, "AudioManager", std::make_unique<AudioManager>());
        ui.frame();
    }
    void start_watcher() {
        engine::services::add(ui.tree, "ButtonFeedback", std::make_unique<button_feedback::ButtonFeedback>());
    }
    // The tree takes ownership and the returned pointer is only borrowed. With the default size
    // the button covers x 40 to 160 and y 40 to 88, so a touch at (60, 60) lands on it. Opting out
    // stores false under the key before the button enters the tree.
    engine::Button* add_button(engine::Vector2 size = {120, 48}, bool opt_out = false) {
        auto button = std::make_unique<engine::Button>("Button", "Go");
        if (opt_out) button->set_meta(button_feedback::OPT_OUT_META, false);
        button->set_position({40, 40});
        button->set_size(size);
        return ui.screen->add_child(std::move(button));
    }
    // Null when the button has no overlay, so dereference it only for a button the watcher has
    // handled.
    static ButtonPressOverlay* overlay(const engine::Node& button) {
        return dynamic_cast<ButtonPressOverlay*>(button.find_child(button_feedback::OVERLAY_NAME, false));
    }
    // Counts every match among the direct children, because a lookup by name returns one node and
    // would hide a duplicate.
    static int overlays(const engine::Node& button) {
        int count = 0;
        for (const engine::Node* child : button.get_children()) count += child->get_name() == "PressFeedback";
        return count;
    }
    // Voices active at this moment, not a running total, so read it soon after the release.
    int taps() const { return server->mixer().get_active_voice_count(); }
    void press(engine::Vector2 at) { ui.touch(at, true); }
    void release(engine::Vector2 at) { ui.touch(at, false); }
};

TEST(PressFeedback, ButtonsBeforeAndAfterTheWatcherGetOneOverlayUnlessTheyOptOut) {
    FeedbackFixture f;
    engine::Button* early = f.add_button();
    f.start_watcher();
    engine::Button* late = f.add_button();
    engine::Button* opted_out = f.add_button({120, 48}, true);
    f.ui.frame();
    EXPECT_EQ(FeedbackFixture::overlays(*early), 1);
    EXPECT_EQ(FeedbackFixture::overlays(*late), 1);
    EXPECT_EQ(FeedbackFixture::overlays(*opted_out), 0);

    // All three buttons start at the same place. Moving this one to y 200 to 248 lets the touch at
    // y 220 reach it alone.
    opted_out->set_position({40, 200});
    f.ui.frame();
    f.press({60, 220});
    f.release({60, 220});
    EXPECT_EQ(f.taps(), 0);
}

TEST(PressFeedback, ReenteringTheTreeKeepsOneOverlayAndOneTap) {
    FeedbackFixture f;
    f.start_watcher();
    engine::Button* button = f.add_button();
    f.ui.frame();
    for (int round = 0; round < 2; ++round) {
        // The removed button is kept alive by the returned pointer and handed back two lines
        // later. Attaching again on each entry would leave three overlays after two rounds.
        std::unique_ptr<engine::Node> taken = f.ui.screen->remove_child(button);
        f.ui.frame();
        button = static_cast<engine::Button*>(f.ui.screen->add_child(std::move(taken)));
        f.ui.frame();
    }
    EXPECT_EQ(FeedbackFixture::overlays(*button), 1);
    f.press({60, 60});
    f.release({60, 60});
    EXPECT_EQ(f.taps(), 1);
    // One physics step of tolerance leaves room for the flash to have begun running down.
    EXPECT_NEAR(FeedbackFixture::overlay(*button)->flash(), ButtonPressOverlay::FLASH_TIME,
                engine::SceneTree::kPhysicsStep);
}

TEST(PressFeedback, ASlideOffFlashesBrieflyWithoutATap) {
    FeedbackFixture f;
    f.start_watcher();
    engine::Button* button = f.add_button();
    f.ui.frame();
    f.press({60, 60});
    EXPECT_TRUE(FeedbackFixture::overlay(*button)->is_held());
    // The drag ends outside the button, whose far corner is (160, 88), so the release ends the
    // hold without a tap.
    f.ui.drag({60, 60}, {300, 400});
    f.release({300, 400});
    EXPECT_FALSE(FeedbackFixture::overlay(*button)->is_held());
    EXPECT_NEAR(FeedbackFixture::overlay(*button)->flash(), ButtonPressOverlay::SLIDE_OFF_FLASH,
                engine::SceneTree::kPhysicsStep);
    EXPECT_EQ(f.taps(), 0);
}

TEST(PressFeedback, DisablingAHeldButtonClearsTheWashAtOnce) {
    FeedbackFixture f;
    f.start_watcher();
    engine::Button* button = f.add_button();
    f.ui.frame();
    f.press({60, 60});
    f.ui.frame();
    // Proves that something was drawn while held; otherwise the empty check at the end would pass
    // without showing anything.
    ASSERT_FALSE(FeedbackFixture::overlay(*button)->get_draw_commands().vertices().empty());
    button->set_disabled(true);
    f.ui.frame();
    EXPECT_FALSE(FeedbackFixture::overlay(*button)->is_held());
    EXPECT_TRUE(FeedbackFixture::overlay(*button)->get_draw_commands().vertices().empty());
}

TEST(PressFeedback, ATinyButtonNeverDrawsButStillTaps) {
    FeedbackFixture f;
    f.start_watcher();
    // At 15 wide the button spans x 40 to 55, so x 47 still hits it. The overlay exists and is
    // held, yet draws nothing.
    engine::Button* tiny = f.add_button({15, 40});
    f.ui.frame();
    f.press({47, 60});
    EXPECT_TRUE(FeedbackFixture::overlay(*tiny)->is_held());
    EXPECT_TRUE(FeedbackFixture::overlay(*tiny)->get_draw_commands().vertices().empty());
    f.release({47, 60});
    EXPECT_EQ(f.taps(), 1);
}

}  // namespace
