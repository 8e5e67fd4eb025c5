/*
 * Drives the border selector through its buttons and checks the captions, the single open instance
 * and the moment it closes. The fixture writes a save at run 2 into a temporary user folder before
 * it adds the theme, so the wood and iron tiers are owned and iron is in use. Choosing the tier
 * already shown closes at once, while another tier goes through the theme's flash and closes in
 * the middle of it. The close callback records whether the flash was still running, which the
 * tests cannot see afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scripts/ui/border_selector.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/files.h"
#include "engine/scene/services.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "kit_fixture.h"
#include "tests/Scripts/support/save_builder.h"
#include "tests/engine/core/temp_folder.h"

namespace {

struct SelectorFixture : kit_testing::KitFixture {
    const std::string kit_user_dir = engine::user_dir();
    engine::testing::TempFolder user;
    UITheme* theme = nullptr;
    int closes = 0;
    bool busy_at_close = false;

    SelectorFixture() {
        engine::set_user_dir(user.path());
        // Run 2 reached: the Iron border is earned.
        save_testing::SaveBuilder().frontier(2).put(user / "stage_progress.cfg");
        theme = static_cast<UITheme*>(engine::services::add(tree, "UITheme", std::make_unique<UITheme>()));
    }
    // The override is shared by the whole process, so -1 clears it; otherwise a tier chosen here
    // would carry over into later tests.
    ~SelectorFixture() {
        ui_theme::set_override(-1);
        engine::set_user_dir(kit_user_dir);
    }
    void open() {
        // The busy state is read inside the callback because it is only meaningful at the moment
        // of closing. The callback holds this fixture, which must therefore outlive the selector.
        BorderSelector::open(*screen, [this] {
            ++closes;
            busy_at_close = theme->border_transition_busy();
        });
        frame();
    }
    // Null once the selector has been closed and removed, which the tests use as the sign that it
    // is gone.
    engine::Node* selector() const { return screen->find_child("BorderSelector", false); }
    // Needs an open selector, since the result of selector() is used unchecked. A missing button
    // gives null.
    engine::Button* button(int tier) const {
        return dynamic_cast<engine::Button*>(selector()->find_child("SelectBorder" + std::to_string(tier)));
    }
    // Walks the selector's whole tree with a stack instead of recursion and stops at the first
    // label whose text matches exactly. Like button(), it needs the selector open.
    bool has_text(const std::string& value) const {
        bool found = false;
        std::vector<engine::Node*> pending{selector()};
        while (!pending.empty() && !found) {
            engine::Node* node = pending.back();
            pending.pop_back();
            if (const auto* label = dynamic_cast<const engine::Label*>(node)) found = label->get_text() == value;
            for (engine::Node* child : node->get_children()) pending.push_back(child);
        }
        return found;
    }
};

TEST(BorderSelector, CardsShowWhatIsEquippedOwnedAndLocked) {
    SelectorFixture ui;
    ui.open();
    ASSERT_NE(ui.selector(), nullptr);
    struct Case {
        int tier;
        const char* caption;
        bool disabled;
    };
    // At run 2 tier 0 is owned but not worn, tier 1 is worn, and the rest are locked. Only the
    // owned tier that is not worn can be pressed.
    for (const Case& c : std::vector<Case>{
             {0, "Equip", false}, {1, "Equipped", true}, {2, "Locked", true}, {3, "Locked", true}, {4, "Locked", true}}) {
        engine::Button* button = ui.button(c.tier);
        ASSERT_NE(button, nullptr) << c.tier;
        EXPECT_EQ(button->get_text(), c.caption) << c.tier;
        EXPECT_EQ(button->is_disabled(), c.disabled) << c.tier;
    }
    // Tier n is earned by clearing stage n-5, so tier 2 asks for 2-5. The hint for 1-5 must be
    // absent because that tier is already owned.
    for (const int tier : {2, 3, 4}) {
        EXPECT_TRUE(ui.has_text("Clear " + std::to_string(tier) + "-5 or unlock in the Shop.")) << tier;
    }
    EXPECT_FALSE(ui.has_text("Clear 1-5 or unlock in the Shop."));

    // Opening again while one is open keeps the same node, and the child count shows that no
    // second one was stacked on the screen.
    engine::Node* first = ui.selector();
    ui.open();
    EXPECT_EQ(ui.selector(), first);
    EXPECT_EQ(ui.screen->get_children().size(), 1U);
}

TEST(BorderSelector, EquippingTheTierOnScreenClosesWithoutAFlash) {
    SelectorFixture ui;
    // The save alone would show tier 1. The override puts tier 0 on screen, so choosing it changes
    // nothing visible and needs no flash.
    ui_theme::set_override(0);
    ui.open();
    ui.button(0)->pressed.emit();
    EXPECT_EQ(ui.closes, 1);
    EXPECT_EQ(ui.theme->find_child("BorderUpgrade", false), nullptr);
    // The callback has already run by now, but the node is only expected to be gone after a frame.
    ui.frame();
    EXPECT_EQ(ui.selector(), nullptr);
}

TEST(BorderSelector, EquippingAnotherTierClosesAtThePeakOfTheFlash) {
    SelectorFixture ui;
    ui.open();
    // Tier 1 is on screen here, so choosing tier 0 is a real change. The flash starts at once and
    // the close waits for it.
    ui.button(0)->pressed.emit();
    EXPECT_TRUE(ui.theme->border_transition_busy());
    EXPECT_EQ(ui.closes, 0);
    // The extra 0.05 seconds carries the run just past the peak, well before the settling ends,
    // where the close has happened and the flash is still busy.
    ui.run_for(UITheme::BRIGHTEN_SECONDS + 0.05);
    EXPECT_EQ(ui.closes, 1);
    EXPECT_TRUE(ui.busy_at_close);
    EXPECT_EQ(ui_theme::tier(), 0);
    ui.run_for(UITheme::SETTLE_SECONDS + 0.05);
    EXPECT_FALSE(ui.theme->border_transition_busy());
    EXPECT_EQ(ui.selector(), nullptr);
}

}  // namespace
