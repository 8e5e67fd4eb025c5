/*
 * Exercises the shared interface pieces by building them in a fixture scene, then stepping time
 * and sending keys, touches and mouse motion. Buttons, labels and badges are checked through the
 * theme values, textures and rectangles they end up with, while dialogs are checked through the
 * callbacks they run and the nodes they leave behind. Layout, deferred removal and the glow
 * watcher need frames to pass, so many checks come only after a step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/pixel_status_label.h"
#include "Scripts/ui/sprite_button_factory.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/render/canvas_commands.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/theme.h"
#include "engine/ui/tooltip.h"
#include "kit_fixture.h"

namespace {

using kit_testing::KitFixture;

// False both for a button without a glow child and for one whose glow is hidden.
bool glows(const engine::Control& button) {
    const auto* glow = dynamic_cast<const engine::Control*>(button.find_child("ReadyGlow", false));
    return glow && glow->is_visible();
}

// A button with the keyboard focus (arrow keys, Tab) keeps its caption readable: nothing drawn over it is the
// button's own frame again, which would hide the caption.
TEST(KitButtons, TheFocusRingLeavesTheCaptionReadable) {
    KitFixture ui;
    engine::Button* back = UI::inventory_button(*ui.screen, "Back", "Back to menu", {200, 44}, {});
    ui.frame();
    // A reference to the button's live commands, which change on redraw. That is why the texture
    // and the number of runs are saved before the Tab key is sent.
    const engine::CanvasCommands& drawn = back->get_draw_commands();
    ASSERT_FALSE(drawn.runs().empty());
    const std::shared_ptr<const engine::Texture> frame = drawn.runs().front().texture;
    const size_t unfocused = drawn.runs().size();
    ui.key(engine::Key::Tab);
    ui.frame();
    ASSERT_TRUE(back->has_visible_focus());
    ASSERT_GT(drawn.runs().size(), unfocused) << "the focus shows";
    // Run 0 is the button's own frame, so the search for a second copy of it starts at 1.
    for (size_t i = 1; i < drawn.runs().size(); ++i) EXPECT_NE(drawn.runs()[i].texture, frame) << i;
}

TEST(ReadyGlow, ActionCaptionsGlowWhileEnabledAndOthersOnlyUntilTheFirstTick) {
    KitFixture ui;
    engine::Button* claim = UI::inventory_button(*ui.screen, "Claim", "Claim all (3)", {200, 44}, {});
    // The last argument makes this button glow from the start although its caption is no action.
    // The watcher's first tick then decides by the caption and turns the glow off.
    engine::Button* skip = UI::inventory_button(*ui.screen, "Skip", "Skip", {200, 44}, {}, true);
    engine::Button* buy = UI::inventory_button(*ui.screen, "Buy", "Buy 100", {200, 44}, {});
    ui.frame();
    EXPECT_FALSE(glows(*claim));  // only the first state until the watcher ticks
    EXPECT_TRUE(glows(*skip));
    // The tick comes at 0.35 s: 0.30 is still before it, and the further 0.10 goes past it to
    // 0.40.
    ui.run_for(0.30);
    EXPECT_TRUE(glows(*skip));
    ui.run_for(0.10);
    EXPECT_TRUE(glows(*claim));
    EXPECT_FALSE(glows(*skip));  // lasted one period, 0.35 s
    EXPECT_TRUE(glows(*buy));

    claim->set_disabled(true);
    // An explicit setting outranks the caption: "Skip" now glows and "Buy 100" does not, and both
    // still hold after the next tick. Switching off shows at once, while the disabled button is
    // checked after 0.36 s, long enough for another tick.
    UI::set_actionable(*skip, true);
    UI::set_actionable(*buy, false);
    EXPECT_FALSE(glows(*buy));
    ui.run_for(0.36);
    EXPECT_FALSE(glows(*claim));
    EXPECT_TRUE(glows(*skip));
    EXPECT_FALSE(glows(*buy));
    skip->hide();
    ui.run_for(0.36);
    EXPECT_FALSE(glows(*skip));
}

TEST(InterfaceKit, AButtonWithNoWidthIsStyledAs160WideAndLeftToItsContainer) {
    KitFixture ui;
    engine::Button* button = UI::inventory_button(*ui.screen, "Wide", "Go", {0, 44}, {});
    // The minimum width stays 0, which leaves the real width to the container; 160 is used only to
    // choose the picture.
    EXPECT_EQ(button->get_custom_minimum_size(), engine::Vector2(0, 44));
    const auto box = std::dynamic_pointer_cast<engine::StyleBoxTexture>(button->get_theme_stylebox("normal"));
    ASSERT_TRUE(box);
    // Compares pointers, so it relies on the same size giving the same shared texture on each
    // call.
    EXPECT_EQ(box->get_texture(), ui_theme::sliced_button({160, 44}));
    const engine::Panel* glow = dynamic_cast<engine::Panel*>(button->find_child("ReadyGlow", false));
    ASSERT_NE(glow, nullptr);
    // Negative on the left and positive at the bottom both point outward, so the glow reaches 3
    // pixels beyond the button.
    EXPECT_EQ(glow->get_offset(engine::Side::Left), -3.0F);
    EXPECT_EQ(glow->get_offset(engine::Side::Bottom), 3.0F);
}

TEST(InterfaceKit, ATooltipCarryingButtonShowsItsTooltipOnHover) {
    KitFixture ui;
    int presses = 0;
    engine::Button* button = UI::inventory_button(*ui.screen, "Chest", "Open", {200, 44}, [&] { ++presses; });
    button->set_position({100, 300});
    button->set_tooltip_text("Opens the chest");
    auto motion = std::make_unique<engine::InputEventMouseMotion>();
    // Inside the button, which covers x 100 to 300 and y 300 to 344.
    motion->position = {150, 320};
    engine::Input::get().parse_input_event(ui.tree, std::move(motion));
    ui.run_for(engine::kHoverDelay + 0.1);
    const engine::Control* tooltip = ui.gui().get_tooltip();
    ASSERT_NE(tooltip, nullptr);
    const auto* label = dynamic_cast<const engine::Label*>(tooltip->get_child(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_text(), "Opens the chest");
    // The tooltip is still showing here, and it must not keep the tap from the button.
    ui.tap({150, 320});
    EXPECT_EQ(presses, 1);
}

TEST(InterfaceKit, TextSizesPickTheReadingOrDisplayFontUnderThePixelTheme) {
    KitFixture ui;
    auto* themed = ui.screen->add_child<engine::Control>("Themed");
    // The label is created under this control and picks up its theme. The last part of the test
    // makes one outside it for comparison.
    themed->set_theme(UI::inventory_theme());
    struct Case {
        int size;
        bool reading;
        int drawn_size;
    };
    // Under the theme 12 and 14 use the reading font, with 14 drawn at 16, while 18 uses the other
    // font at its own size.
    for (const Case c : {Case{14, true, 16}, Case{12, true, 12}, Case{18, false, 18}}) {
        engine::Label* label = UI::text(*themed, "Ready", c.size);
        EXPECT_EQ(label->get_theme_font("font") == UI::INVENTORY_FONT::get_reading_font(), c.reading) << c.size;
        EXPECT_EQ(label->get_theme_font_size("font_size"), c.drawn_size) << c.size;
        EXPECT_EQ(label->get_theme_constant("outline_size"), 0) << c.size;
        if (c.reading) {
            EXPECT_EQ(label->get_theme_constant("line_spacing"), 4) << c.size;
        }
    }
    // Without the theme the requested 14 is kept, and the label gets an outline of 3 in place of
    // the extra size.
    engine::Label* plain = UI::text(*ui.screen, "Ready", 14);
    EXPECT_EQ(plain->get_theme_font_size("font_size"), 14);
    EXPECT_EQ(plain->get_theme_constant("outline_size"), 3);
    EXPECT_EQ(plain->get_theme_color("font_outline_color"), engine::Color::from_rgba8(0x17, 0x15, 0x26));
}

TEST(InterfaceKit, CaptionsTakeTheirBackingFromThePalette) {
    KitFixture ui;
    // Fixes the tier, so the expected colours can be read from entry 1 of the palette table.
    ui_theme::set_override(1);
    const UI::TierPalette iron = UI::PALETTES[1];
    engine::Label* backed = UI::text(*ui.screen, "Iron", 14);
    UI::caption(*backed);
    const auto box = std::dynamic_pointer_cast<engine::StyleBoxFlat>(backed->get_theme_stylebox("normal"));
    ASSERT_TRUE(box);
    // The backing is the palette's panel colour with its alpha replaced by 0.78.
    EXPECT_EQ(box->get_bg_color(), (engine::Color{iron.panel.r, iron.panel.g, iron.panel.b, 0.78F}));
    EXPECT_EQ(box->get_border_color(), iron.edge);
    EXPECT_EQ(backed->get_theme_color("font_color"), iron.accent);
    engine::Label* bare = UI::text(*ui.screen, "Iron", 14);
    // With false there is no palette colour on the text, which stays white, but the label still
    // has a left margin of 4.
    UI::caption(*bare, 14, false);
    EXPECT_EQ(bare->get_theme_color("font_color"), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(bare->get_theme_stylebox("normal")->get_margin(engine::Side::Left), 4.0F);
}

TEST(InterfaceKit, LabeledButtonsScaleTheirPixelCaptionByTheFontSize) {
    KitFixture ui;
    struct Case {
        int font_size;
        float scale;
    };
    // The scale is the font size divided by 12, held between 0.8 and 2.2. Size 14 gives about
    // 1.17; size 8 would give 0.67 and is raised to 0.8; size 30 would give 2.5 and is cut to 2.2.
    for (const Case c : {Case{14, 14.0F / 12.0F}, Case{19, 19.0F / 12.0F}, Case{8, 0.8F}, Case{30, 2.2F}}) {
        const auto button = sprite_button_factory::create_labeled_button("Play", {200, 48}, c.font_size);
        const auto* caption = dynamic_cast<const PixelStatusLabel*>(button->get_child(0));
        ASSERT_NE(caption, nullptr);
        EXPECT_FLOAT_EQ(caption->get_font_scale(), c.scale) << c.font_size;
        EXPECT_EQ(button->get_texture_normal(), ui_theme::sliced_button({200, 48}));
    }
}

TEST(Padlock, IsDrawnPixelByPixel) {
    const auto image = UI::lock_texture()->get_image();
    ASSERT_EQ(image->size(), engine::Vector2i(24, 24));
    // Two calls return the same texture, so the picture is built once and shared.
    EXPECT_EQ(UI::lock_texture(), UI::lock_texture());
    const engine::Color dark = engine::Color::from_rgba8(0x30, 0x23, 0x1b);
    const engine::Color light = engine::Color::from_rgba8(0xff, 0xf1, 0xc6);
    struct Probe {
        int x, y;
        engine::Color colour;
    };
    // Each probe sits in a different part of the drawing. The last two fix where the slot ends:
    // row 18 is still dark, row 19 is body again.
    const Probe probes[] = {
        {11, 8, {0, 0, 0, 0}},                                 // the shackle's opening
        {12, 5, light},                                        // the shackle
        {6, 2, dark},                                          // its rim
        {0, 0, {0, 0, 0, 0}},                                  // outside
        {3, 21, dark},                                         // the body's rim
        {6, 12, light},                                        // the body's highlight
        {6, 15, engine::Color::from_rgba8(0xdc, 0xb4, 0x79)},  // the body
        {11, 15, dark},                                        // the keyhole
        {12, 18, dark},                                        // its slot
        {12, 19, engine::Color::from_rgba8(0xdc, 0xb4, 0x79)},
    };
    for (const Probe& p : probes) EXPECT_EQ(image->get_pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(Modals, AnExplanationSplitsItsParagraphsAndATapAnywhereClosesIt) {
    KitFixture ui;
    // Blank lines separate paragraphs, spaces around them are trimmed and empty ones dropped,
    // which leaves "One.", "Two." and "Three."
    UI::explain(*ui.screen, "Chest", UI::lock_texture(), "One.\n\n  Two. \n\n\n\nThree.");
    // Ignored because an explanation is already open, hence the single child below.
    UI::explain(*ui.screen, "Again", UI::lock_texture(), "");
    auto* modal = ui.screen->find_child("ItemExplanation", false);
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(ui.screen->get_child_count(), 1);
    EXPECT_TRUE(modal->is_in_group("menu_overlays"));
    const engine::Node* body = modal->find_child("Paragraphs");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->get_child_count(), 3);
    EXPECT_EQ(dynamic_cast<const engine::Label*>(body->get_child(1))->get_text(), "Two.");
    auto* close = dynamic_cast<engine::Button*>(modal->find_child("CloseExplanation", false));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->get_text(), "Got it");
    // Layout needs frames before rectangles can be read. The button is then centred across 390 (55
    // + 280 + 55) and ends at y 824.
    ui.frames(2);
    EXPECT_EQ(close->get_global_rect(), engine::Rect2(55, 776, 280, 48));
    // The first explanation has to be gone before another can open, and the queued removal takes
    // effect with the next frame.
    modal->queue_free();
    ui.frame();

    int presses = 0;
    // Fills the whole screen under the explanation, so a touch that leaked through would be
    // counted.
    engine::Button* below = UI::inventory_button(*ui.screen, "Below", "Below", {390, 844}, [&] { ++presses; });
    UI::explain(*ui.screen, "Chest", UI::lock_texture(), "Tap to close.", true);
    auto* tap_modal = dynamic_cast<engine::Control*>(ui.screen->find_child("ItemExplanation", false));
    ASSERT_NE(tap_modal, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Button*>(tap_modal->find_child("CloseExplanation", false))->get_text(),
              "Tap anywhere");
    // The explanation must survive the press, so that the release also lands on it and not on the
    // button beneath.
    ui.touch({100, 100}, true);
    EXPECT_NE(ui.screen->find_child("ItemExplanation", false), nullptr);  // not on the press
    ui.touch({100, 100}, false);
    ui.frame();
    EXPECT_EQ(ui.screen->find_child("ItemExplanation", false), nullptr);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(below->is_held());
}

TEST(Modals, AConfirmationCallsOneAnswerOnceAndCloses) {
    KitFixture ui;
    int accepted = 0;
    int canceled = 0;
    // The second argument becomes the name of the dialog's node, by which it is found below.
    UI::confirm(*ui.screen, "LeaveRun", "Leave?", "Progress is kept.", "Leave", [&] { ++accepted; },
                [&] { ++canceled; });
    ui.frames(2);
    auto* modal = ui.screen->find_child("LeaveRun", false);
    ASSERT_NE(modal, nullptr);
    auto* yes = dynamic_cast<engine::Button*>(modal->find_child("Confirm", false));
    auto* no = dynamic_cast<engine::Button*>(modal->find_child("Cancel", false));
    ASSERT_TRUE(yes && no);
    // No caption was passed for this answer, so it is the default one.
    EXPECT_EQ(no->get_text(), "Keep playing");
    EXPECT_EQ(yes->get_global_rect(), engine::Rect2(55, 712, 280, 48));
    ui.tap(yes->get_global_rect().get_center());
    ui.frame();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(canceled, 0);
    EXPECT_EQ(ui.screen->find_child("LeaveRun", false), nullptr);
}

TEST(Modals, TheSkillPointPromptAnswersOnceAndIsNotOpenedTwice) {
    KitFixture ui;
    int used = 0;
    int later = 0;
    UI::skill_point_prompt(*ui.screen, [&] { ++used; }, [&] { ++later; });
    // Dropped while the first prompt is open; a second dialog would show as a second child.
    UI::skill_point_prompt(*ui.screen, [&] { ++used; }, [&] { ++later; });
    EXPECT_EQ(ui.screen->get_child_count(), 1);
    auto* dialog = dynamic_cast<engine::ConfirmationDialog*>(ui.screen->find_child("UnspentSkillPoints"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_ok_button()->get_text(), "Use now");
    ui.frame();
    ui.tap(dialog->get_ok_button()->get_global_rect().get_center());
    ui.frame();
    // One tap runs one callback once, and the other callback stays untouched as the dialog closes.
    EXPECT_EQ(used, 1);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(ui.screen->find_child("UnspentSkillPoints"), nullptr);
}

TEST(Badges, SitOverTheTopRightCorner) {
    KitFixture ui;
    engine::Button* button = UI::inventory_button(*ui.screen, "Quests", "Quests", {120, 44}, {});
    button->set_position({100, 100});
    engine::Label* badge = UI::quest_badge(*button);
    EXPECT_EQ(badge->get_name(), "QuestBadge");
    // The button's top right corner is (220, 100). The badge spans x 198 to 222 and y 96 to 120,
    // so it sticks out 2 pixels to the right and 4 above.
    EXPECT_EQ(badge->get_global_rect(), engine::Rect2(198, 96, 24, 24));
    EXPECT_EQ(badge->get_text(), "!");
}

}  // namespace
