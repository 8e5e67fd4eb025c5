/*
 * Checks the chest pictures cut from a shared sheet and the animation that plays a chest opening.
 * The animation is a coroutine started on the root of the tree: it hides the icon, shows an
 * enlarged chest on a layer of its own, then removes the layer and restores the icon. The tests
 * step frames by hand and watch the layer, the icon's alpha and a flag that is set once the
 * coroutine has returned.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Scripts/ui/chest_art.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/render/texture.h"
#include "engine/ui/texture_rect.h"
#include "kit_fixture.h"

namespace {

using kit_testing::KitFixture;

// A null texture or one that is not an atlas region gives an empty rectangle, so a missing picture
// shows up as a failed comparison and not as a crash.
engine::Rect2 region_of(const std::shared_ptr<engine::Texture>& texture) {
    const auto* atlas = dynamic_cast<const engine::AtlasTexture*>(texture.get());
    return atlas ? atlas->get_region() : engine::Rect2{};
}

TEST(ChestArt, IconsAreRegionsOfTheSheet) {
    EXPECT_EQ(region_of(chest_art::chest("warden")), (engine::Rect2{370, 30, 385, 370}));
    EXPECT_EQ(region_of(chest_art::key("wayfarer")), (engine::Rect2{738, 40, 267, 342}));
    EXPECT_EQ(region_of(chest_art::stone()), (engine::Rect2{1260, 30, 276, 370}));
    const auto frames = chest_art::open_frames("warden");
    ASSERT_EQ(frames.size(), 5U);
    EXPECT_EQ(region_of(frames[1]), (engine::Rect2{307, 680, 307, 344}));
    // The last frame starts at 4 x 307 = 1228 and is one pixel wider than frame 1, which takes it
    // to x 1536.
    EXPECT_EQ(region_of(frames[4]), (engine::Rect2{1228, 680, 308, 344}));
    EXPECT_EQ(chest_art::chest("golden"), nullptr);
    EXPECT_EQ(chest_art::key("golden"), nullptr);
    EXPECT_TRUE(chest_art::open_frames("golden").empty());
}

struct ChestFixture : KitFixture {
    engine::TextureRect* icon = nullptr;
    bool done = false;

    ChestFixture() {
        icon = screen->add_child<engine::TextureRect>("Chest");
        icon->set_texture(chest_art::chest("wayfarer"));
        icon->set_position({20, 600});
        icon->set_size({80, 80});
        frame();
    }
    void play(const std::string& kind) {
        engine::start(tree.get_root(), run(engine::Weak<engine::TextureRect>(icon), kind, &done));
    }
    // The kind is taken by value because the coroutine can outlive the caller's string. The icon
    // is held weakly so that a test may free it midway, while the flag must stay valid until the
    // coroutine ends.
    static engine::Task<> run(engine::Weak<engine::TextureRect> icon, std::string kind, bool* done) {
        co_await chest_art::play_open(icon, std::move(kind));
        *done = true;
    }
    engine::Node* layer() const { return tree.get_root()->find_child("ChestOpeningFocus", false); }
};

TEST(ChestArt, TheOpeningRunsItsFullLengthWhilePausedAndCleansUp) {
    ChestFixture ui;
    ui.tree.set_paused(true);
    ui.play("wayfarer");
    ASSERT_NE(ui.layer(), nullptr);
    auto* image = dynamic_cast<engine::Control*>(ui.layer()->find_child("FocusedChest"));
    // No frame has run yet, so the layer and the hidden icon must already be in place when the
    // start call returns.
    EXPECT_EQ(ui.icon->get_modulate().a, 0.0F);
    int frames = 0;
    std::optional<engine::Rect2> focused;
    // The cap of 600 frames turns an animation that never ends into a failed test instead of a
    // hang.
    while (!ui.done && frames < 600) {
        ui.frame();
        ++frames;
        // Position and size are copied at frame 30, since the image goes away with its layer
        // before the checks below. The optional stays empty if the animation ends sooner.
        if (frames == 30) focused = engine::Rect2{image->get_position(), image->get_size()};
    }
    const double expected = chest_art::FOCUS_TIME + 5 * chest_art::FRAME_TIME + chest_art::HOLD_TIME +
                            chest_art::EXIT_TIME;
    const double seconds = frames * engine::SceneTree::kPhysicsStep;
    // Each opening frame also waits for the frame to be drawn, and timers end on frame steps.
    EXPECT_GE(seconds, expected - 1e-9);
    EXPECT_LE(seconds, expected + 12 * engine::SceneTree::kPhysicsStep);
    ASSERT_TRUE(focused);
    EXPECT_NEAR(focused->size.x, 327.6F, 0.01F);
    // The centre (195, 422) is the middle of a 390 by 844 area.
    EXPECT_NEAR(focused->position.x + focused->size.x / 2, 195.0F, 0.01F);
    EXPECT_NEAR(focused->position.y + focused->size.y / 2, 422.0F, 0.01F);
    ui.frame();
    EXPECT_EQ(ui.layer(), nullptr);
    EXPECT_EQ(ui.icon->get_modulate().a, 1.0F);
}

TEST(ChestArt, FreeingTheIconEndsTheAnimationWithoutAFade) {
    ChestFixture ui;
    ui.play("warden");
    // Stops 0.2 s after the focus phase, with the layer still up, so the icon vanishes in
    // mid-animation.
    ui.run_for(chest_art::FOCUS_TIME + 0.2);
    ASSERT_NE(ui.layer(), nullptr);
    ui.icon->queue_free();
    // Little more than one opening frame is allowed, so the coroutine has to notice the freed icon
    // at its next step and skip the remaining phases.
    ui.run_for(chest_art::FRAME_TIME + 0.05);
    EXPECT_EQ(ui.layer(), nullptr);
    EXPECT_TRUE(ui.done);
}

TEST(ChestArt, AnUnknownKindAddsNoLayer) {
    ChestFixture ui;
    ui.play("golden");
    // True without any frame having run: an unknown kind returns before the coroutine first waits.
    EXPECT_TRUE(ui.done);
    EXPECT_EQ(ui.layer(), nullptr);
}

}  // namespace
