/*
 * Checks the flash that covers a change of border: which controls it touches, when the refresh
 * runs, and that everything is put back afterwards. The fixture builds a small surface with a
 * plain, a hidden and an excluded control, and starts the theme's coroutine through a wrapper that
 * raises a flag when it finishes. The tests then step frames by hand and compare materials before,
 * during and after. A save with reduced motion takes the short path, where no frame is needed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scripts/ui/ui_theme.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/shader_material.h"
#include "engine/scene/services.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "kit_fixture.h"
#include "tests/Scripts/support/save_builder.h"
#include "tests/engine/core/temp_folder.h"

namespace {

// The theme is handed to the tree as a service and the controls belong to the screen, so the raw
// pointers here are borrowed and last as long as the kit.
struct BorderChangeFixture : kit_testing::KitFixture {
    // Read before the constructor body switches folders, so the destructor can put the kit's own
    // folder back.
    const std::string kit_user_dir = engine::user_dir();
    engine::testing::TempFolder user;
    UITheme* theme = nullptr;
    engine::Control* surface = nullptr;
    engine::Label* label = nullptr;
    engine::Label* hidden = nullptr;
    engine::Button* excluded = nullptr;
    int refreshes = 0;
    bool done = false;

    BorderChangeFixture() {
        engine::set_user_dir(user.path());
        theme = static_cast<UITheme*>(engine::services::add(tree, "UITheme", std::make_unique<UITheme>()));
        surface = screen->add_child<engine::Control>("Surface");
        // Membership of this group marks the tree below as part of the flash; the group on the
        // backdrop takes its children out again.
        surface->add_to_group("border_upgrade_surface");
        label = surface->add_child<engine::Label>("Title");
        hidden = surface->add_child<engine::Label>("Hidden");
        hidden->hide();
        auto* backdrop = surface->add_child<engine::Control>("Backdrop");
        backdrop->add_to_group("border_upgrade_excluded");
        excluded = backdrop->add_child<engine::Button>("Scenery");
        frame();
    }
    ~BorderChangeFixture() { engine::set_user_dir(kit_user_dir); }

    void present(std::function<void()> refresh) {
        engine::start(theme, run(*theme, std::move(refresh), &done));
    }
    // A static function with parameters, because a coroutine keeps copies of its parameters in its
    // frame. The callback thus lives through every suspension, which the captures of a temporary
    // lambda would not.
    static engine::Task<> run(UITheme& theme, std::function<void()> refresh, bool* done) {
        co_await theme.present_border_change(std::move(refresh));
        *done = true;
    }
    // The fixture's controls have no material to begin with, so any material on them comes from
    // the flash.
    bool flashed(const engine::CanvasItem& item) const { return item.get_material() != nullptr; }
    engine::Node* layer() const { return theme->find_child("BorderUpgrade", false); }
};

TEST(BorderChange, RefreshesOnceAtThePeakAndRestoresEveryMaterial) {
    BorderChangeFixture ui;
    // Gives the label a material and a parent flag of its own, so the test can tell restoring from
    // merely clearing.
    const auto own = engine::ShaderMaterial::create();
    ui.label->set_material(own);
    ui.label->set_use_parent_material(true);
    // The transition has to run to its end even while the game is paused.
    ui.tree.set_paused(true);
    // Starts as true so that the check below also fails if the refresh never runs.
    bool flashed_at_refresh = true;
    ui.present([&] {
        ++ui.refreshes;
        // By the time the refresh is called the label must already have its own material back, so
        // a refresh sees the controls without the flash.
        flashed_at_refresh = ui.label->get_material() != own;
    });
    ASSERT_TRUE(ui.theme->border_transition_busy());
    ASSERT_NE(ui.layer(), nullptr);
    EXPECT_NE(ui.label->get_material(), own);
    EXPECT_FALSE(ui.label->get_use_parent_material());
    EXPECT_FALSE(ui.flashed(*ui.hidden));
    EXPECT_FALSE(ui.flashed(*ui.excluded));

    int refused = 0;
    engine::LogCapture log;
    // A second request during the flash is turned down with an error, and its callback is never
    // called.
    engine::start(ui.theme, ui.theme->present_border_change([&refused] { ++refused; }));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "A border upgrade is already being presented."));
    int frames = 0;
    // The limit of 120 frames turns a transition that never finishes into a failed check instead
    // of a hang.
    while (!ui.done && frames < 120) {
        ui.frame();
        ++frames;
    }
    EXPECT_EQ(ui.refreshes, 1);
    EXPECT_EQ(refused, 0);
    EXPECT_FALSE(flashed_at_refresh);
    // Frames times the step gives the time taken, which may differ from the two phases together by
    // three steps, since each phase ends on a whole frame.
    EXPECT_NEAR(frames * engine::SceneTree::kPhysicsStep, UITheme::BRIGHTEN_SECONDS + UITheme::SETTLE_SECONDS,
                3 * engine::SceneTree::kPhysicsStep);
    EXPECT_EQ(ui.label->get_material(), own);
    EXPECT_TRUE(ui.label->get_use_parent_material());
    EXPECT_FALSE(ui.theme->border_transition_busy());
    EXPECT_EQ(ui.layer(), nullptr);
}

TEST(BorderChange, WithReducedMotionTheRefreshRunsAtOnce) {
    BorderChangeFixture ui;
    save_testing::SaveBuilder().set(save_keys::REDUCED_MOTION, true).put(ui.user / "stage_progress.cfg");
    ui.present([&ui] { ++ui.refreshes; });
    // No frame has been stepped since the call, so the coroutine ran to its end without
    // suspending.
    EXPECT_TRUE(ui.done);
    EXPECT_EQ(ui.refreshes, 1);
    EXPECT_EQ(ui.layer(), nullptr);
    EXPECT_FALSE(ui.theme->border_transition_busy());
}

}  // namespace
