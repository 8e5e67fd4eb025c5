/*
 * Sends synthetic touches and drags through a kit fixture and checks how the scroll container, its
 * buttons and the popup entry animation respond. The scroll tests share a fixture that starts at
 * offset 100, so expected offsets follow by simple sums: dragging down by n lowers the offset by
 * n, dragging up raises it. The keyboard test uses a fake whose height it sets by hand. The popup
 * test reads the panel straight after entry and again once time has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/popup_motion.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "engine/core/files.h"
#include "engine/platform/virtual_keyboard.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel.h"
#include "kit_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using kit_testing::KitFixture;

// A 200 × 300 kit scroller over ten 100 px rows, scrolled to 100.
struct ScrollFixture : KitFixture {
    TouchScrollContainer* scroll = screen->add_child<TouchScrollContainer>();
    std::vector<engine::Button*> rows;
    int presses = 0;
    ScrollFixture() {
        scroll->set_rect({0, 100, 200, 300});
        auto* column = scroll->add_child<engine::VBoxContainer>();
        // Without separation, row i covers content 100·i to 100·i + 100, which lets a test tell
        // the row under a finger.
        column->add_theme_constant_override("separation", 0);
        for (int i = 0; i < 10; ++i) {
            rows.push_back(UI::inventory_button(*column, "Row", "Row", {100, 100}, [this] { ++presses; }));
        }
        // Ten rows make 1000 px of content for a 300 px view, so from 100 there is room to scroll
        // both ways.
        scroll->set_v_scroll(100);
    }
};

TEST(TouchScroll, AVerticalDragPastItsThresholdScrollsAndTheButtonUnderItDoesNotFire) {
    struct Case {
        const char* name;
        engine::Vector2 to;  // from (50, 150)
        bool scrolls;
    };
    // The end points stay inside the button, so a drag that does not scroll still counts as a
    // press on release. The third case goes far enough down but moves further across, 12 against
    // 11.
    const Case cases[] = {
        {"9 px down is a tap", {50, 159}, false},
        {"11 px down and 3 across scrolls", {53, 161}, true},
        {"11 px down and 12 across does not", {62, 161}, false},
    };
    for (const Case& c : cases) {
        ScrollFixture ui;
        const engine::Button* button = ui.rows[1];  // under the finger: content 100..200, wholly in view
        ui.touch({50, 150}, true);
        ui.drag({50, 150}, c.to);
        ui.frames(10);
        ui.touch(c.to, false);
        EXPECT_EQ(ui.scroll->get_v_scroll() != 100, c.scrolls) << c.name;
        EXPECT_EQ(ui.presses, c.scrolls ? 0 : 1) << c.name;
        EXPECT_FALSE(button->is_held()) << c.name;
    }
}

TEST(TouchScroll, ASecondFingerIsIgnoredWhileTheFirstIsFollowed) {
    ScrollFixture ui;
    ui.touch({50, 150}, true, 0);
    ui.touch({150, 150}, true, 1);
    // Following this finger would take the offset from 100 to 0. The first finger's 30 px then
    // give 100 − 30 = 70.
    ui.drag({150, 150}, {150, 250}, 1);
    EXPECT_EQ(ui.scroll->get_v_scroll(), 100);
    ui.drag({50, 150}, {50, 180}, 0);
    EXPECT_EQ(ui.scroll->get_v_scroll(), 70);
    ui.touch({150, 250}, false, 1);
    ui.touch({50, 180}, false, 0);
}

TEST(TouchScroll, HidingItDuringADragEndsTheDrag) {
    ScrollFixture ui;
    ui.touch({50, 150}, true);
    ui.drag({50, 150}, {50, 180});
    EXPECT_EQ(ui.scroll->get_v_scroll(), 70);
    ui.scroll->hide();
    ui.frame();
    ui.scroll->show();
    // Had the drag survived the hiding, these 40 px would bring the offset to 30.
    ui.drag({50, 180}, {50, 220});
    EXPECT_EQ(ui.scroll->get_v_scroll(), 70);  // the old finger is forgotten
    ui.touch({50, 220}, false);
    ui.touch({50, 300}, true);
    ui.drag({50, 300}, {50, 260});
    EXPECT_EQ(ui.scroll->get_v_scroll(), 110);  // a fresh touch scrolls from where it began
    ui.touch({50, 260}, false);
}

class FakeKeyboard final : public engine::VirtualKeyboard {
public:
    int height() const override { return shown_height; }
    // Showing and hiding do nothing, so focusing a field cannot change the height the test has
    // set.
    void show(engine::KeyboardType /*type*/) override {}
    void hide() override {}
    int shown_height = 0;
};

TEST(TouchScroll, AFocusedFieldStaysTwelvePixelsAboveTheKeyboard) {
    KitFixture ui;
    FakeKeyboard keyboard;
    ui.gui().set_virtual_keyboard(&keyboard);
    auto* scroll = ui.screen->add_child<TouchScrollContainer>();
    scroll->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    scroll->set_offset(engine::Side::Top, 100.0F);
    scroll->set_offset(engine::Side::Bottom, -44.0F);  // bottom edge at 800
    auto* column = scroll->add_child<engine::VBoxContainer>();
    // Spacer and field need at least 640 px. At a share of 0.40 the keyboard is 337 px high with
    // its top at 507, so the scroller ends at 495 and keeps 395 px: the field has to be scrolled
    // into view.
    column->add_child<engine::Panel>("Spacer")->set_custom_minimum_size({10, 600});
    auto* field = column->add_child<engine::LineEdit>();
    field->set_custom_minimum_size({100, 40});
    field->grab_focus();
    for (const float share : {0.40F, 0.55F}) {
        keyboard.shown_height = static_cast<int>(844 * share);
        ui.frames(2);
        const float keyboard_top = 844.0F - static_cast<float>(keyboard.shown_height);
        EXPECT_FLOAT_EQ(scroll->get_global_rect().end().y, keyboard_top - 12.0F) << share;
        EXPECT_LE(field->get_global_rect().end().y, keyboard_top - 12.0F) << share;
    }
    keyboard.shown_height = 0;
    ui.frames(2);
    EXPECT_FLOAT_EQ(scroll->get_global_rect().end().y, 800.0F);
    EXPECT_FLOAT_EQ(scroll->get_offset(engine::Side::Bottom), -44.0F);
    // The keyboard is declared after ui and so destroyed before it; clearing the pointer keeps the
    // gui from holding a dead object.
    ui.gui().set_virtual_keyboard(nullptr);
}

// A save with the settings' reduced motion on, for the length of a test.
struct ReducedMotion {
    ReducedMotion() {
        save_testing::SaveBuilder().set(save_keys::REDUCED_MOTION, true).put();
    }
    ~ReducedMotion() { save_testing::remove_save(engine::user_path("stage_progress.cfg")); }
};

TEST(PopupMotion, FadesAndGrowsInUnlessMotionIsReduced) {
    KitFixture ui;
    auto* panel = ui.screen->add_child<engine::Panel>();
    panel->set_size({200, 100});
    auto* shade = ui.screen->add_child<engine::ColorRect>();
    popup_motion::enter(*panel, shade);
    EXPECT_EQ(panel->get_modulate().a, 0.0F);
    EXPECT_EQ(shade->get_modulate().a, 0.0F);
    EXPECT_EQ(panel->get_scale(), engine::Vector2(0.96F, 0.96F));
    ui.tree.set_paused(true);  // it runs while paused
    ui.run_for(0.25);
    EXPECT_EQ(panel->get_modulate().a, 1.0F);
    EXPECT_EQ(shade->get_modulate().a, 1.0F);
    EXPECT_EQ(panel->get_scale(), engine::Vector2(1, 1));
    // Half of 200 × 100, so the panel grows from its centre.
    EXPECT_EQ(panel->get_pivot_offset(), engine::Vector2(100, 50));
    ui.tree.set_paused(false);

    auto* freed = ui.screen->add_child<engine::Panel>();
    popup_motion::enter(*freed);
    freed->queue_free();
    ui.frames(2);  // the deferred step finds it gone

    // Made only now, so the entries above ran without this save; its destructor removes the file
    // so later tests do not inherit the setting.
    const ReducedMotion reduced;
    auto* still = ui.screen->add_child<engine::Panel>();
    popup_motion::enter(*still, nullptr, true);
    // No frame has run since enter, so full size and opacity must be there at once.
    EXPECT_EQ(still->get_modulate().a, 1.0F);
    EXPECT_EQ(still->get_scale(), engine::Vector2(1, 1));
}

}  // namespace
