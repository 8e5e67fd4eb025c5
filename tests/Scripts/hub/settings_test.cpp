/*
 * Opens the hub on a prepared save, drives the settings modal by node name, and checks both what
 * the player sees and what reaches the save file. One table of toggles runs twice, first with an
 * injected write failure and then with working writes. The remaining tests cover the layout by run
 * number, an unreadable save, panel frames made on first opening, and the way to the credits and
 * back. The save has to be in place before open(); a test that changes it later calls _rebuild()
 * to have it read again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Scripts/menu/credits_screen.h"
#include "Scripts/menu/menu_hub.h"
#include "Scripts/menu/menu_play_background.h"
#include "Scripts/ui/hub_entry.h"
#include "Scripts/ui/scene_paths.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/files.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/style_box.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using hub_testing::HubFixture;
using save_testing::SaveBuilder;

// Gives null when the node is missing or is not a CheckButton, so a caller that uses the result at
// once relies on the hub having built it.
engine::CheckButton* toggle(const HubFixture& ui, const char* name) {
    return dynamic_cast<engine::CheckButton*>(ui.node(name));
}

// One row ties a toggle's node to its key in the save's settings section. The tests always ask for
// the opposite of initially, and failure is the full dialog text expected when that can't be
// stored.
struct SaveToggle {
    const char* node;
    const char* key;
    bool initially;
    const char* failure;
};
// Reduced motion starts off and the others start on, so the table covers switching in both
// directions.
constexpr SaveToggle kSaveToggles[] = {
    {"ReducedMotionToggle", "reduced_motion", false, "Could not save motion setting. Please retry."},
    {"MinimapToggle", "minimap", true, "Could not save navigation setting. Please retry."},
    {"PinchZoomToggle", "pinch_zoom", true, "Could not save navigation setting. Please retry."},
    {"TransitionVideosToggle", "transition_videos", true, "Could not save transition video setting. Please retry."},
};

TEST(Settings, AToggleWhoseSaveFailsSnapsBackSilentlyAndWritesNothing) {
    for (const SaveToggle& row : kSaveToggles) {
        SCOPED_TRACE(row.node);
        HubFixture ui;
        ui.put_save(SaveBuilder().set(save_keys::NORMAL_RUN, 2).welcomed());  // run 2: the videos toggle shows
        ui.open();
        engine::CheckButton* shown = toggle(ui, row.node);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->is_visible());
        ASSERT_EQ(shown->is_pressed(), row.initially);
        int changes = 0;
        // Connected before the switch is moved, so it counts the requested change and would also
        // count a signal raised by the snap back.
        shown->toggled.connect(nullptr, [&changes](bool) { ++changes; });
        const std::string before = engine::testing::file_text(ui.save_path());
        {
            // The faulty layer wraps the current one and lasts only for this block, so the file
            // comparison below reads through the normal layer again.
            engine::FaultyFileLayer faulty{engine::file_layer()};
            engine::ScopedFileLayer scope{faulty};
            // The fault hits the write to the pending file, so the real save must stay exactly as
            // it was.
            faulty.fail_on(engine::FileStep::Write, ".pending");
            shown->set_pressed(!row.initially);
            // Shows that the toggle did try to save; without this, a toggle that never wrote would
            // also leave the file unchanged.
            EXPECT_EQ(faulty.injected(), 1);
        }
        // For the minimap row: it starts true, false is asked for, the write fails, and it reads
        // true again with one change counted.
        EXPECT_EQ(shown->is_pressed(), row.initially);
        EXPECT_EQ(changes, 1) << "the snap back raises no second change";
        EXPECT_EQ(engine::testing::file_text(ui.save_path()), before);
        const auto* dialog = dynamic_cast<engine::AcceptDialog*>(ui.node("SettingsError"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->get_text(), row.failure);
    }
}

TEST(Settings, AToggleThatSavesKeepsItsValueInTheSave) {
    for (const SaveToggle& row : kSaveToggles) {
        SCOPED_TRACE(row.node);
        HubFixture ui;
        ui.put_save(SaveBuilder().set(save_keys::NORMAL_RUN, 2).welcomed());
        ui.open();
        engine::CheckButton* shown = toggle(ui, row.node);
        ASSERT_NE(shown, nullptr);
        shown->set_pressed(!row.initially);
        EXPECT_EQ(shown->is_pressed(), !row.initially);
        EXPECT_EQ(ui.stored_value("settings", row.key), engine::Variant(!row.initially));
        // The error dialog is looked up by name, and none may exist after a save that worked.
        EXPECT_EQ(ui.node("SettingsError"), nullptr);
    }
    // Being stored is not enough for reduced motion: the background already on screen must follow
    // without the hub being reopened.
    HubFixture ui;
    ui.put_save(SaveBuilder().welcomed());
    ui.open();
    toggle(ui, "ReducedMotionToggle")->set_pressed(true);
    EXPECT_TRUE(ui.hub->play_background()->reduced_motion) << "applies to the scenery at once";
}

TEST(Settings, DuringRunOneTheVideosToggleIsAbsentAndTheButtonsMoveUp) {
    struct Case {
        const char* name;
        int64_t run;
        bool videos;
        float admin_y;
        float height;
    };
    // The missing videos toggle takes 36 pixels out of the column, so the admin row moves from 584
    // to 548 and the panel shrinks from 690 to 654.
    const Case cases[] = {{"run 1", 1, false, 548, 654}, {"run 2", 2, true, 584, 690}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HubFixture ui;
        ui.put_save(SaveBuilder().set(save_keys::NORMAL_RUN, c.run).welcomed());
        ui.open();
        EXPECT_EQ(toggle(ui, "TransitionVideosToggle")->is_visible(), c.videos);
        const auto* account = dynamic_cast<engine::Control*>(ui.node("AccountButton"));
        ASSERT_NE(account, nullptr);
        // The account button sits 48 below the admin row: 596 in run 1 and 632 in run 2. This
        // holds whether or not the admin button is built in.
        EXPECT_FLOAT_EQ(account->get_position().y, c.admin_y + 48);
        const auto* panel = dynamic_cast<engine::Control*>(ui.node("SettingsPanel"));
        EXPECT_FLOAT_EQ(panel->get_custom_minimum_size().y, c.height);
#if MK_DEV_TOOLS
        EXPECT_FLOAT_EQ(dynamic_cast<engine::Control*>(ui.node("AdminTestingButton"))->get_position().y, c.admin_y);
#endif
    }
}

TEST(Settings, AnUnreadableSaveShowsTheSaveTogglesOffAndNoVideos) {
    HubFixture ui;
    ui.put_save(SaveBuilder().welcomed());
    ui.open();
    // The quote after version is never closed, so the text can't be parsed. It replaces a good
    // save after the hub has opened, and the rebuild then meets the broken one.
    save_testing::put_save_text(ui.save_path(), "[progress]\nversion=\"garbled");
    ui.hub->_rebuild();
    ui.frames(1);
    // Minimap and pinch zoom are on with a readable save, so finding them off shows that the usual
    // starting values are not used here.
    for (const char* name : {"ReducedMotionToggle", "MinimapToggle", "PinchZoomToggle"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(toggle(ui, name)->is_pressed());
    }
    EXPECT_FALSE(toggle(ui, "TransitionVideosToggle")->is_visible());
    // Turning a toggle on can't be stored in this state either, so it must fall back to off.
    toggle(ui, "MinimapToggle")->set_pressed(true);
    EXPECT_FALSE(toggle(ui, "MinimapToggle")->is_pressed());
}

TEST(Settings, TheHiddenModalsFramesAreSlicedWhenItFirstOpens) {
    HubFixture ui;
    ui.put_save(SaveBuilder().welcomed());
    ui.open();
    const char* panels[] = {"SettingsPanel", "ResetConfirmation"};
    for (const char* name : panels) {
        // No panel style exists before the first opening, which shows that the slicing is put off
        // until it is needed.
        EXPECT_FALSE(dynamic_cast<engine::Control*>(ui.node(name))->has_theme_stylebox_override("panel")) << name;
    }
    ui.press("SettingsButton");
    // Compared by pointer below, so sliced() must return the same shared texture for the same
    // name, size and margin. Other arguments here would fail even if the picture looked alike.
    const std::shared_ptr<engine::Texture> frame = ui_theme::sliced("tab", {300, 728}, 26);
    // One press on the gear dresses both panels, although the confirmation has not been asked for
    // yet.
    for (const char* name : panels) {
        const auto* panel = dynamic_cast<engine::Control*>(ui.node(name));
        ASSERT_TRUE(panel->has_theme_stylebox_override("panel")) << name;
        const auto* box = dynamic_cast<const engine::StyleBoxTexture*>(panel->get_theme_stylebox("panel").get());
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->get_texture(), frame) << name;
    }
}

TEST(Settings, TheGearOpensTheModalAndCloseHidesIt) {
    HubFixture ui;
    ui.put_save(SaveBuilder().welcomed());
    ui.open();
    const auto* modal = dynamic_cast<engine::Control*>(ui.child("SettingsModal"));
    ASSERT_NE(modal, nullptr);
    EXPECT_FALSE(modal->is_visible());
    ui.press("SettingsButton");
    EXPECT_TRUE(modal->is_visible());
    // The open modal counts as a cover for the menu, the same check that the tutorial's guidance
    // respects.
    EXPECT_TRUE(ui.hub->_menu_is_covered());
    EXPECT_EQ(ui.label("SettingsTitle"), "Settings");
    EXPECT_EQ(dynamic_cast<engine::Button*>(ui.node("OverlayButton"))->get_text(), "Border: Wood");
    ui.press("ResetHeroData");
    EXPECT_TRUE(dynamic_cast<engine::Control*>(ui.node("ResetConfirmation"))->is_visible());
    // Closing works with the reset confirmation still showing and hides the whole modal.
    ui.press("CloseSettingsButton");
    EXPECT_FALSE(modal->is_visible());
}

TEST(Settings, TheCreditsReturnToTheTabTheHubWasLeftOn) {
    engine::SceneRegistry& registry = engine::scene_registry();
    if (!registry.exists(scene_paths::HUB)) {
        registry.register_scene(scene_paths::HUB, [] { return std::make_unique<MenuHub>(); });
    }
    if (!registry.exists(scene_paths::CREDITS)) {
        registry.register_scene(scene_paths::CREDITS, [] { return std::make_unique<CreditsScreen>(); });
    }
    // Two different tabs are tried, so a return to one fixed tab can't pass.
    for (const int tab : {hub_tabs::SHOP, hub_tabs::STATS}) {
        SCOPED_TRACE(tab);
        HubFixture ui;
        ui.put_save(SaveBuilder().welcomed());
        ui.open(tab);
        ui.press("CreditsButton");
        auto* credits = dynamic_cast<CreditsScreen*>(ui.tree.get_current_scene());
        ASSERT_NE(credits, nullptr);
        // The tab travels in the credits screen itself, which hands it on to the hub it opens.
        EXPECT_EQ(credits->return_tab, tab);
        credits->_return_to_menu();
        ui.frames(2);
        // Fetched from the tree because this is the hub made on return, not the one in ui.hub.
        const auto* hub = dynamic_cast<const MenuHub*>(ui.tree.get_current_scene());
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(hub->selected_tab(), tab);
    }
}

}  // namespace
