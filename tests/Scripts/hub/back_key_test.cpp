/*
 * Checks that one press of Escape or of the Back key leaves only the topmost screen of the menu.
 * Each row of a table opens something over the hub, or in its place, and says what must be left
 * after the key. The loop runs all rows under both keys, with a new fixture and save each time.
 * The scenes have to be registered before the first hub opens, because some rows switch between
 * them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Scripts/menu/collection_screen.h"
#include "Scripts/menu/credits_screen.h"
#include "Scripts/menu/menu_hub.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/scene_paths.h"
#include "engine/input/keys.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/control.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using hub_testing::HubFixture;
using save_testing::SaveBuilder;

// A missing node and a hidden one both give false, as the cast of a null pointer is null. A false
// result therefore says nothing about which of the two it was, and a mistyped name gives it too.
bool shown(const HubFixture& ui, const char* name) {
    const auto* control = dynamic_cast<const engine::Control*>(ui.node(name));
    return control != nullptr && control->is_visible_in_tree();
}

void register_scenes() {
    engine::SceneRegistry& registry = engine::scene_registry();
    // The registry is shared, so another test may have registered the same path already; the check
    // keeps this from being done twice.
    if (!registry.exists(scene_paths::HUB)) {
        registry.register_scene(scene_paths::HUB, [] { return std::make_unique<MenuHub>(); });
    }
    if (!registry.exists(scene_paths::CREDITS)) {
        registry.register_scene(scene_paths::CREDITS, [] { return std::make_unique<CreditsScreen>(); });
    }
}

struct BackCase {
    const char* what;
    std::function<void(HubFixture&)> open;
    // After one press of the key: what the screen's own Back, Close or Cancel would have left.
    std::function<void(HubFixture&)> expect;
};

TEST(BackKey, EscAndTheBackKeyPressTheTopmostScreensBackButton) {
    register_scenes();
    // The last row's lambdas hold a reference to this flag, so it must outlive the table, and its
    // value carries over from one key to the next.
    bool canceled = false;
    const BackCase cases[] = {
        {"nothing open", [](HubFixture&) {},
         [](HubFixture& ui) {
             EXPECT_TRUE(ui.hub->is_inside_tree());
             // With nothing to leave, the key must neither remove the hub nor open anything over
             // it.
             EXPECT_FALSE(ui.hub->_menu_is_covered());
         }},
        {"settings", [](HubFixture& ui) { ui.press("SettingsButton"); },
         [](HubFixture& ui) {
             EXPECT_FALSE(shown(ui, "SettingsModal"));
             EXPECT_FALSE(ui.hub->_menu_is_covered());
         }},
        {"the reset confirmation over the settings",
         [](HubFixture& ui) {
             ui.press("SettingsButton");
             ui.press("ResetHeroData");
         },
         [](HubFixture& ui) {
             // Two layers are open and one press may take only the upper one; a key handled by
             // both would close the settings as well.
             EXPECT_FALSE(shown(ui, "ResetConfirmation"));
             EXPECT_TRUE(shown(ui, "SettingsModal"));
         }},
        {"the border chooser over the settings",
         [](HubFixture& ui) {
             ui.press("SettingsButton");
             ui.press("OverlayButton");
             // ASSERT leaves only this lambda when it fails. The loop still sends the key and runs
             // the row's check.
             ASSERT_TRUE(shown(ui, "CloseBorders"));
         },
         [](HubFixture& ui) { EXPECT_EQ(ui.child("BorderSelector"), nullptr); }},
        {"the collection",
         [](HubFixture& ui) {
             // The collection replaces the hub as current scene, so the check afterwards asks the
             // tree for its scene and does not use ui.hub.
             engine::change_scene_to_node(ui.tree, std::make_unique<CollectionScreen>());
             ui.frames(2);
             ASSERT_NE(dynamic_cast<CollectionScreen*>(ui.tree.get_current_scene()), nullptr);
         },
         [](HubFixture& ui) {
             ui.frames(2);
             EXPECT_NE(dynamic_cast<MenuHub*>(ui.tree.get_current_scene()), nullptr);
         }},
        {"the goals modal", [](HubFixture& ui) { ui.press("GoalsButton"); },
         [](HubFixture& ui) { EXPECT_EQ(ui.child("GoalsModal"), nullptr); }},
        {"a minigame", [](HubFixture& ui) { ui.hub->_open_minigame("darts"); },
         [](HubFixture& ui) { EXPECT_EQ(ui.child("MinigameScreen"), nullptr); }},
        {"the credits",
         [](HubFixture& ui) {
             ui.press("SettingsButton");
             ui.press("CreditsButton");
             ASSERT_NE(dynamic_cast<CreditsScreen*>(ui.tree.get_current_scene()), nullptr);
         },
         [](HubFixture& ui) {
             ui.frames(2);
             EXPECT_NE(dynamic_cast<MenuHub*>(ui.tree.get_current_scene()), nullptr);
         }},
        // The run's leave dialog is one of these.
        {"a kit confirmation",
         [&canceled](HubFixture& ui) {
             // Without this reset the value left by the Escape round would let the Back round pass
             // even if nothing was cancelled.
             canceled = false;
             // The confirming callback does nothing and only the cancelling one sets the flag, so
             // a key that closed the dialog by confirming would fail the check.
             menu_page_ui::confirm(*ui.hub, "LeaveCheck", "Leave?", "Sure?", "Leave", [] {},
                                   [&canceled] { canceled = true; });
             ui.frames(2);
         },
         [&canceled](HubFixture& ui) {
             EXPECT_TRUE(canceled);
             EXPECT_EQ(ui.child("LeaveCheck"), nullptr);
         }},
    };
    for (const engine::Key key : {engine::Key::Escape, engine::Key::Back}) {
        for (const BackCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << engine::key_name(key));
            // Built anew for each row and key, so a screen left open by a failed row cannot cover
            // the next one.
            HubFixture ui;
            ui.put_save(SaveBuilder().welcomed());
            ui.open();
            c.open(ui);
            ui.key(key);
            // The release completes the stroke, and the frames after it give closed screens time
            // to leave the tree before the check looks for them.
            ui.key(key, false);
            ui.frames(2);
            c.expect(ui);
        }
    }
}

}  // namespace
