/*
 * Tests the widgets from the outside: they are built under a themed full-screen control, worked
 * with simulated fingers, keys, mouse or scripts, and checked through their state, signals,
 * rectangles and draw commands. Fixtures build on one another, from the themed screen to one for
 * focus looks and one for tooltips. Many expected numbers are worked out by hand from a test font
 * with 10 px letters, 5 px spaces and 10 px lines, and from 6 px margins on each side, so a change
 * to the font size or default margins shifts them. Cases that would disturb each other get a fresh
 * fixture, because focus, pressed fingers and open popups carry over from one step to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../text/test_fonts.h"
#include "engine/input/input_script.h"
#include "engine/platform/virtual_keyboard.h"
#include "engine/render/image.h"
#include "engine/render/null_backend.h"
#include "engine/render/texture.h"
#include "engine/renderer/renderer.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/option_button.h"
#include "engine/ui/panel.h"
#include "engine/ui/range.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/theme.h"
#include "engine/ui/tooltip.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using testing::UiFixture;

// Puts the test font on the screen control's theme, from which the widgets below it take their
// font. Size 10 makes text widths easy to work out: "aa bb" is 4 × 10 + 5 = 45 px wide.
struct WidgetFixture : UiFixture {
    WidgetFixture() {
        auto theme = std::make_shared<Theme>();
        theme->set_default_font(testing::make_block_font());
        theme->set_default_font_size(10);
        screen->set_theme(theme);
    }

    // Sends the whole string as one text event, apart from key(), which sends key codes. A field
    // therefore receives several characters at once and may have to cut them partway.
    void type(const std::string& text) {
        auto event = std::make_unique<InputEventText>();
        event->text = text;
        Input::get().parse_input_event(tree, std::move(event));
        frame();
    }
};

TEST(AcceptDialog, WorksWhilePausedAndIsCentred) {
    WidgetFixture ui;
    auto* column = ui.screen->add_child<VBoxContainer>();  // a container does not place a dialog
    auto* dialog = column->add_child<AcceptDialog>();
    dialog->set_title("Saved");
    dialog->set_text("Your zoom could not be saved.");
    std::vector<std::string> log;
    dialog->confirmed.connect(nullptr, [&] { log.push_back("confirmed"); });
    dialog->canceled.connect(nullptr, [&] { log.push_back("canceled"); });
    // Pausing comes before opening, so both the popup and the taps that follow have to work in a
    // paused tree.
    ui.tree.set_paused(true);
    dialog->popup_centered({300, 180});
    EXPECT_TRUE(dialog->is_visible());
    // Centred on the screen and not in the column: (390 - 300) / 2 = 45 and (844 - 180) / 2 = 332.
    EXPECT_EQ(dialog->get_rect(), Rect2(45, 332, 300, 180));

    ui.tap({10, 10});  // outside an exclusive dialog: swallowed, nothing happens
    EXPECT_TRUE(dialog->is_visible());
    const Rect2 ok = dialog->get_ok_button()->get_global_rect();
    ui.tap(ok.get_center());
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_EQ(log, std::vector<std::string>{"confirmed"});
}

TEST(ConfirmationDialog, ATapOutsideANonExclusiveOneCancelsAndReachesNothingBelow) {
    WidgetFixture ui;
    auto* below = ui.screen->add_child<Button>("Below", "Below");
    // The button covers the point tapped later, while the centred dialog starts far below it, so
    // that tap is outside the dialog but right on the button.
    below->set_rect({0, 0, 100, 100});
    int below_presses = 0;
    below->pressed.connect(nullptr, [&] { ++below_presses; });
    auto* dialog = ui.screen->add_child<ConfirmationDialog>();
    dialog->set_exclusive(false);
    dialog->set_borderless(true);
    dialog->set_text("Use them now?");
    std::vector<std::string> log;
    dialog->confirmed.connect(nullptr, [&] { log.push_back("confirmed"); });
    dialog->canceled.connect(nullptr, [&] { log.push_back("canceled"); });
    dialog->close_requested.connect(nullptr, [&] { log.push_back("close"); });
    dialog->popup_centered({330, 220});
    EXPECT_FALSE(dialog->get_title_label()->is_visible());

    ui.tap({50, 50});
    EXPECT_FALSE(dialog->is_visible());
    // The order matters: the request to close is announced first, then the cancel that it leads
    // to.
    EXPECT_EQ(log, (std::vector<std::string>{"close", "canceled"}));
    EXPECT_EQ(below_presses, 0);
    // The same tap with the dialog gone does press the button, which proves that the dialog had
    // taken the first one and that the button was not simply out of reach.
    ui.tap({50, 50});
    EXPECT_EQ(below_presses, 1);

    log.clear();
    dialog->popup_centered();
    ui.tap(dialog->get_cancel_button()->get_global_rect().get_center());
    // The cancel button answers directly, without the "close" entry that a tap outside adds.
    EXPECT_EQ(log, std::vector<std::string>{"canceled"});
    dialog->popup_centered();
    ui.key(Key::Escape);
    EXPECT_FALSE(dialog->is_visible());
}

TEST(AcceptDialog, AModalOneHoldsTheKeysEnterConfirmsEscapeCancels) {
    struct Case {
        const char* name;
        Key key;
        const char* answer;
    };
    const Case cases[] = {
        {"enter", Key::Enter, "confirmed"},
        {"keypad enter", Key::KpEnter, "confirmed"},
        {"escape", Key::Escape, "canceled"},
        {"back", Key::Back, "canceled"},
    };
    // Each key gets its own fixture, so that focus, field text and log start out empty.
    for (const Case& c : cases) {
        WidgetFixture ui;
        auto* field = ui.screen->add_child<LineEdit>();
        field->set_rect({0, 0, 200, 40});
        // The field takes the focus first, so there is an owner for the dialog to take it from and
        // later return it to.
        ui.tap({10, 10});
        ASSERT_TRUE(field->has_focus());
        auto* dialog = ui.screen->add_child<ConfirmationDialog>();
        dialog->set_text("Leave the run?");
        std::vector<std::string> log;
        dialog->confirmed.connect(nullptr, [&] { log.push_back("confirmed"); });
        dialog->canceled.connect(nullptr, [&] { log.push_back("canceled"); });
        dialog->popup_centered();
        EXPECT_TRUE(dialog->has_focus()) << c.name;
        // Text and an editing key are both tried, since they arrive as different kinds of event
        // and the field must get neither.
        ui.type("abc");
        ui.key(Key::Backspace);
        field->grab_focus();  // taken back by code: the next key still goes to the dialog
        ui.key(Key::A);
        EXPECT_EQ(field->get_text(), "") << c.name;
        ui.key(c.key);
        EXPECT_FALSE(dialog->is_visible()) << c.name;
        // Exactly one entry: the typing and the stray key before it must not have answered the
        // dialog.
        EXPECT_EQ(log, std::vector<std::string>{c.answer}) << c.name;
        EXPECT_TRUE(field->has_focus()) << c.name;  // given back
        // Having the focus is not enough; typing has to reach the field again once the dialog is
        // closed.
        ui.type("x");
        EXPECT_EQ(field->get_text(), "x") << c.name;
    }
}

// Stands in for the on-screen keyboard and logs its calls in order, so tests can spot a missing or
// repeated show or hide. Only the email type is told apart; other types are logged as a plain
// "show".
class RecordingKeyboard final : public VirtualKeyboard {
public:
    std::vector<std::string> calls;
    int height() const override { return 0; }
    void show(KeyboardType type) override { calls.push_back(type == KeyboardType::Email ? "show email" : "show"); }
    void hide() override { calls.push_back("hide"); }
};

TEST(LineEdit, MaxLengthSecretAndEditing) {
    WidgetFixture ui;
    RecordingKeyboard keyboard;
    ui.gui().set_virtual_keyboard(&keyboard);
    auto* field = ui.screen->add_child<LineEdit>();
    field->set_rect({0, 0, 120, 30});
    field->set_max_length(5);
    field->set_virtual_keyboard_type(KeyboardType::Email);
    std::vector<std::string> changes;
    field->text_changed.connect(nullptr, [&](const std::string& text) { changes.push_back(text); });
    std::string submitted;
    field->text_submitted.connect(nullptr, [&](const std::string& text) { submitted = text; });

    ui.tap({10, 10});
    EXPECT_TRUE(field->has_focus());
    ui.type("abc");
    // Three characters are in and five are allowed, so only "dé" fits. The limit counts
    // characters, not bytes: "abcdé" takes six bytes in UTF-8.
    ui.type("défg");
    EXPECT_EQ(field->get_text(), "abcdé");
    ui.key(Key::Left);
    // Left has put the caret between "d" and "é", so Backspace removes the "d" and leaves "abcé".
    ui.key(Key::Backspace);
    ui.key(Key::Enter);
    EXPECT_EQ(field->get_text(), "abcé");
    EXPECT_EQ(submitted, "abcé");
    // One entry for each edit that changed the text; moving the caret and submitting add none.
    EXPECT_EQ(changes, (std::vector<std::string>{"abc", "abcdé", "abcé"}));

    field->set_secret(true);
    EXPECT_EQ(field->get_displayed_text(), "****");  // the test font has no bullet
    field->set_text("much too long");
    // Text set by code is cut to the five-character limit too, the trailing space being the fifth.
    // It does not emit text_changed, so the count below stays at three.
    EXPECT_EQ(field->get_text(), "much ");
    EXPECT_EQ(changes.size(), 3U);

    field->set_editable(false);
    ui.type("x");
    EXPECT_EQ(field->get_text(), "much ");
    field->release_focus();
    // A single show and a single hide for the whole session: typing, submitting and setting the
    // text by code must not make the keyboard come and go.
    EXPECT_EQ(keyboard.calls, (std::vector<std::string>{"show email", "hide"}));
    EXPECT_EQ(field->get_combined_minimum_size().x, 12.0F);  // its box's margins only
}

TEST(LineEdit, ATapPlacesTheCaretATapOutsideLetsGoAReadOnlyOneShowsItsStart) {
    WidgetFixture ui;
    NullBackend backend;
    Renderer renderer{ui.tree, backend};
    RecordingKeyboard keyboard;
    ui.gui().set_virtual_keyboard(&keyboard);
    auto* field = ui.screen->add_child<LineEdit>();
    field->set_rect({0, 0, 120, 30});  // 108 px of text: letters are 10 px
    field->set_text("abcdefghij");
    struct Tap {
        float x;
        int column;
    };
    // The caret goes to the nearest gap between letters: 34 px into the text is 3.4 letters, so
    // column 3, while 36 px gives 4. A tap in the left margin lands at 0 and one past the last
    // letter at 10.
    for (const Tap tap : {Tap{6 + 34, 3}, Tap{6 + 36, 4}, Tap{2, 0}, Tap{119, 10}}) {
        ui.tap({tap.x, 15});
        EXPECT_EQ(field->get_caret_column(), tap.column) << tap.x;
    }
    ASSERT_TRUE(field->has_focus());

    ui.touch({300, 600}, true);  // a scroll elsewhere keeps it editing
    ui.drag({300, 600}, {300, 650});
    ui.touch({300, 650}, false);
    EXPECT_TRUE(field->has_focus());
    // A press and release without movement is what ends the editing, unlike the swipe above. The
    // keyboard log below also shows that the swipe did not hide and show it again.
    ui.tap({300, 600});
    EXPECT_FALSE(field->has_focus());
    EXPECT_EQ(keyboard.calls, (std::vector<std::string>{"show", "hide"}));

    for (const bool editable : {true, false}) {
        field->set_editable(editable);
        field->set_text("abcdefghijklmnopqrstuvwxyzabcd");  // 300 px, the caret at the end
        ui.frame();
        // The tap is 1.5 letters into the visible text. With the end in view, about 300 - 108 =
        // 192 px are scrolled away, so it hits near column 20; with the start in view it hits
        // column 1 or 2.
        ui.tap({6 + 15, 15});
        if (editable) {
            EXPECT_GE(field->get_caret_column(), 20);  // scrolled to the caret
        } else {
            EXPECT_LE(field->get_caret_column(), 2);  // the start shows
        }
    }
    ui.gui().set_virtual_keyboard(nullptr);  // it goes before the tree
}

TEST(HSlider, StepsFromItsMinimumAndFollowsThePointer) {
    WidgetFixture ui;
    auto* slider = ui.screen->add_child<HSlider>();
    slider->set_rect({0, 0, 216, 20});  // 200 px of travel with the 16 px grabber
    std::vector<double> values;
    slider->value_changed.connect(nullptr, [&](double value) { values.push_back(value); });
    struct Case {
        double set;
        double got;
    };
    // The results fit steps of 0.05 counted from the minimum: 0.33 is 6.6 steps and rounds to 7,
    // giving 0.35, while 0.32 is 6.4 steps and gives 0.3. Values outside the range are clamped to
    // its ends.
    for (const Case c : {Case{0.33, 0.35}, Case{0.32, 0.3}, Case{1.7, 1.0}, Case{-1, 0.0}}) {
        slider->set_value(c.set);
        EXPECT_NEAR(slider->get_value(), c.got, 1e-9) << c.set;
    }
    // The 8 is half the grabber, whose centre is what follows the pointer: 100 of 200 px gives
    // 0.5. The drag then goes to 151 px, which is 0.755 and snaps to 0.75.
    ui.touch({8 + 100, 10}, true);
    EXPECT_NEAR(slider->get_value(), 0.5, 1e-9);
    ui.drag({108, 10}, {8 + 151, 10});
    EXPECT_NEAR(slider->get_value(), 0.75, 1e-9);
    ui.touch({159, 10}, false);
    // Four changes by set_value() and two by the finger; lifting it adds none.
    EXPECT_EQ(values.size(), 6U);
    slider->set_value_no_signal(0.2);
    EXPECT_EQ(values.size(), 6U);

    ui.touch({300, 700}, true, 0);  // a first finger held elsewhere
    ui.touch({8 + 50, 10}, true, 1);
    ui.touch({8 + 150, 10}, true, 2);  // a third finger on the slider already held: nothing
    // Finger 1 owns the slider and takes it to the full 200 px, so 1.0. Finger 2 then drags to the
    // far left, which would give 0.0 if it counted.
    ui.drag({58, 10}, {8 + 200, 10}, 1);
    EXPECT_NEAR(slider->get_value(), 1.0, 1e-9);
    ui.drag({158, 10}, {8, 10}, 2);
    EXPECT_NEAR(slider->get_value(), 1.0, 1e-9);
}

TEST(ProgressBar, FillsByTheRatio) {
    WidgetFixture ui;
    auto* bar = ui.screen->add_child<ProgressBar>();
    bar->set_min(10);
    bar->set_max(20);
    // A step of 0 switches rounding off, so 12.5 is kept and the ratio is (12.5 - 10) / (20 - 10)
    // = 0.25.
    bar->set_step(0);
    bar->set_value(12.5);
    EXPECT_DOUBLE_EQ(bar->get_as_ratio(), 0.25);
    bar->set_max(5);  // below the minimum: an empty range
    // The maximum is held at the minimum. The ratio of this empty range is then defined as 0,
    // since value and range alone would mean dividing by zero.
    EXPECT_EQ(bar->get_max(), 10.0);
    EXPECT_DOUBLE_EQ(bar->get_as_ratio(), 0.0);
}

TEST(OptionButton, ChoosingFromItsListSelectsById) {
    WidgetFixture ui;
    auto* option = ui.screen->add_child<OptionButton>();
    option->set_rect({0, 0, 150, 30});
    // The ids differ from the positions 0, 1 and 2, so mixing up id and index makes the checks
    // fail. The first item added becomes the selected one without any call to select().
    option->add_item("Easy", 3);
    option->add_item("Normal", 9);
    option->add_item("Hard", 27);
    EXPECT_EQ(option->get_selected_id(), 3);
    std::vector<int> chosen;
    option->item_selected.connect(nullptr, [&](int index) { chosen.push_back(index); });
    ui.tap({10, 10});
    ASSERT_TRUE(option->get_popup()->is_visible());
    const std::vector<Button*> items = option->get_popup()->get_item_buttons();
    ASSERT_EQ(items.size(), 3U);
    ui.tap(items[2]->get_global_rect().get_center());
    EXPECT_FALSE(option->get_popup()->is_visible());
    // The signal carries the position in the list, 2, whereas get_selected_id() gives the item's
    // id, 27.
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(option->get_selected_id(), 27);
    EXPECT_EQ(option->get_text(), "Hard");

    ui.tap({10, 10});
    ui.tap({300, 600});  // outside the list: closes it, selects nothing
    EXPECT_FALSE(option->get_popup()->is_visible());
    EXPECT_EQ(chosen.size(), 1U);
    // select() takes an index, hence the lookup from the id. Selecting by code changes the choice
    // without emitting item_selected, so the log keeps its one entry.
    option->select(option->get_item_index(9));
    EXPECT_EQ(option->get_selected_id(), 9);
    EXPECT_EQ(chosen.size(), 1U);
}

TEST(OptionButton, ItsListOpensBelowAboveOrClampedToTheScreen) {
    struct Case {
        const char* name;
        float button_top;
        int items;
        float list_top;  // the list's items are 10 px each on a 390 × 844 screen
    };
    // Below the 30 px button there is room from 130. At 800 a 30 px list would end at 860, past
    // 844, so it ends at the button's top instead. Sixty items need 600 px, which fits neither
    // below 430 nor above 400, so the list is pushed up until it ends at the screen's bottom.
    const Case cases[] = {
        {"room below", 100, 3, 130},
        {"near the bottom: above", 800, 3, 800 - 30},
        {"too long either way: clamped", 400, 60, 844 - 600},
    };
    for (const Case& c : cases) {
        WidgetFixture ui;
        auto* option = ui.screen->add_child<OptionButton>();
        option->set_rect({20, c.button_top, 150, 30});
        for (int i = 0; i < c.items; ++i) option->add_item("Item");
        // An empty panel style has no margins, so the list is exactly as high as its items and
        // starts at their top.
        option->get_popup()->add_theme_stylebox_override("panel", std::make_shared<StyleBoxEmpty>());
        option->show_popup();
        const Rect2 list = option->get_popup()->get_global_rect();
        EXPECT_EQ(list.position, Vector2(20, c.list_top)) << c.name;
        EXPECT_EQ(list.size.y, 10.0F * static_cast<float>(c.items)) << c.name;
    }
}

TEST(AcceptDialog, OpenedFromAClippedCardItIsWholeAndTakesPressesWithThePageTheme) {
    WidgetFixture ui;
    auto* scroll = ui.screen->add_child<ScrollContainer>();
    // The scroll area spans 300 to 450, while a 400 px high dialog centred on the screen spans 222
    // to 622. Its OK button therefore lies outside the area that clips the card.
    scroll->set_rect({0, 300, 390, 150});
    auto* card = scroll->add_child<PanelContainer>();
    card->set_custom_minimum_size({390, 100});
    auto* dialog = card->add_child<AcceptDialog>();
    dialog->set_text("Claimed.");
    int confirmed = 0;
    dialog->confirmed.connect(nullptr, [&] { ++confirmed; });
    dialog->popup_centered({300, 400});
    const Rect2 ok = dialog->get_ok_button()->get_global_rect();
    ASSERT_GT(ok.position.y, 450.0F);  // below the scroll area's clip
    // Hit testing has to ignore the card's clip as well, or the button could be seen but not
    // pressed.
    EXPECT_EQ(ui.gui().find_control_at(ok.get_center()), dialog->get_ok_button());
    // Leaving the clip must not cut the dialog off from the theme set on the screen.
    EXPECT_EQ(dialog->get_label()->get_theme_default_font(), ui.screen->get_theme()->get_default_font());
    ui.tap(ok.get_center());
    EXPECT_EQ(confirmed, 1);
    dialog->popup_centered({300, 400});  // again: still one layer between the card and the dialog
    // Opening puts a layer between card and dialog; a second opening has to reuse it, or each
    // popup would nest the dialog one level deeper.
    EXPECT_EQ(dialog->get_parent()->get_parent(), card);
}

TEST(Button, IconWithMaxWidthAndCaptionWrapping) {
    WidgetFixture ui;
    auto* button = ui.screen->add_child<Button>("Button", "aa bb");
    const Vector2 plain = button->get_combined_minimum_size();
    // The 12 is the margins of both sides. The caption adds 45 px of width and one 10 px line.
    EXPECT_EQ(plain, Vector2(12 + 45, 12 + 10));
    auto image = Image::create(40, 20, Image::Format::RGBA8);
    button->set_icon(ImageTexture::create_from_image(*image));
    button->add_theme_constant_override("icon_max_width", 20);
    // The 40 × 20 icon is scaled to 20 × 10, keeping its shape, and stands 4 px from the caption.
    // At 10 px it is no higher than the line, so the height stays the same.
    EXPECT_EQ(button->get_combined_minimum_size(), Vector2(12 + 20 + 4 + 45, 12 + 10));
    button->set_autowrap_mode(WrapMode::Word);
    // This leaves 25 px for the caption: "aa" takes 20 and "aa bb" 45, so it breaks after "aa".
    // The height of 0 is raised to the minimum that the wrapped text needs.
    button->set_size({12 + 20 + 4 + 25, 0});
    EXPECT_EQ(button->get_size().y, 12.0F + 20.0F);  // two caption lines
}

// Three buttons in a column: a caption in red (green where its focus shows), and a picture whose focused texture
// is its focus ring.
struct FocusLooksFixture : WidgetFixture {
    static constexpr Color kPlain{1, 0, 0};
    static constexpr Color kFocused{0, 1, 0};

    // Members are built in this order, after the base fixture has made the tree and screen: the
    // renderer needs the backend, and the buttons need the column. The order they join the column
    // is also the order in which Tab visits them.
    NullBackend backend;
    Renderer renderer{tree, backend};
    VBoxContainer* column = screen->add_child<VBoxContainer>();
    Button* first = column->add_child<Button>("First", "first");
    Button* caption = column->add_child<Button>("Caption", "caption");
    TextureButton* picture = column->add_child<TextureButton>("Picture");
    // Kept as a member because ring_drawn() looks for this very texture object among the drawn
    // runs.
    std::shared_ptr<Texture> ring = ImageTexture::create_from_image(*Image::create(8, 8, Image::Format::RGBA8));

    FocusLooksFixture() {
        column->set_rect({0, 0, 200, 300});
        caption->add_theme_color_override("font_color", kPlain);
        caption->add_theme_color_override("font_focus_color", kFocused);
        picture->set_texture_normal(ImageTexture::create_from_image(*Image::create(40, 40, Image::Format::RGBA8)));
        picture->set_texture_focused(ring);
        // Runs a frame so that the column can place its children before a test takes their centres
        // to tap on.
        frame();
    }

    // Looks at the vertices the button recorded when it last drew, so it checks what is painted
    // and not what the theme would answer.
    bool caption_in(Color color) const {
        const std::vector<CanvasVertex>& drawn = caption->get_draw_commands().vertices();
        return std::any_of(drawn.begin(), drawn.end(), [&](const CanvasVertex& v) { return v.color == color; });
    }
    bool ring_drawn() const {
        const std::vector<CanvasRun>& runs = picture->get_draw_commands().runs();
        return std::any_of(runs.begin(), runs.end(), [&](const CanvasRun& run) { return run.texture == ring; });
    }
};

// A finger gives the focus without showing it, a key shows it: the focus looks follow what shows, not who has it.
TEST(Button, TheFocusLooksShowAfterAKeyNotAfterATap) {
    using Step = std::function<void(FocusLooksFixture&, Control& target, Control& before)>;
    const auto tap = [](FocusLooksFixture& ui, Control& target) { ui.tap(target.get_global_rect().get_center()); };
    // Focuses the neighbour by code and lets the Tab key do the last step, so the target gets its
    // focus from a key.
    const auto tab_onto = [](FocusLooksFixture& ui, Control& before) {
        before.grab_focus();
        ui.key(Key::Tab);
    };
    struct Case {
        const char* name;
        Step act;
        bool shows;
    };
    const Case cases[] = {
        {"tapped", [&](FocusLooksFixture& ui, Control& target, Control&) { tap(ui, target); }, false},
        {"reached by Tab", [&](FocusLooksFixture& ui, Control&, Control& before) { tab_onto(ui, before); }, true},
        {"tapped after Tab",
         [&](FocusLooksFixture& ui, Control& target, Control& before) {
             // The target already has the focus when the finger comes, so the tap has to remove
             // the focus looks although the owner stays the same.
             tab_onto(ui, before);
             tap(ui, target);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            FocusLooksFixture ui;
            c.act(ui, *ui.caption, *ui.first);
            ASSERT_TRUE(ui.caption->has_focus());
            EXPECT_EQ(ui.caption_in(FocusLooksFixture::kFocused), c.shows);
            // The caption uses one colour or the other, never both: a leftover plain colour would
            // fail here.
            EXPECT_EQ(ui.caption_in(FocusLooksFixture::kPlain), !c.shows);
        }
        {
            FocusLooksFixture ui;
            // The picture comes after the caption in the column, so here the caption is the
            // control to press Tab from.
            c.act(ui, *ui.picture, *ui.caption);
            ASSERT_TRUE(ui.picture->has_focus());
            EXPECT_EQ(ui.ring_drawn(), c.shows);
        }
    }
}

// A button whose tooltip is a coloured strip instead of the text.
class StripTooltipButton final : public Button {
public:
    StripTooltipButton() : Button("Strip", "Strip") {}

protected:
    // The caller takes ownership of the returned control. The strip has no text to size it, so its
    // custom minimum gives it 50 × 20 px.
    std::unique_ptr<Control> _make_custom_tooltip(const std::string& /*text*/) const override {
        auto strip = std::make_unique<ColorRect>("Strip");
        strip->set_custom_minimum_size({50, 20});
        return strip;
    }
};

// Adds a button with a tooltip and a press counter, to tell a hold that shows the tooltip from one
// that presses. The red colour is stored under "TooltipLabel", so only a tooltip that asks the
// theme for that type picks it up.
struct TooltipFixture : WidgetFixture {
    Button* button = nullptr;
    int presses = 0;
    TooltipFixture() {
        screen->get_theme()->set_color("font_color", "TooltipLabel", {1, 0, 0});
        button = screen->add_child<Button>("Button", "Go");
        button->set_rect({100, 300, 100, 40});
        button->set_tooltip_text("Opens the chest");
        button->pressed.connect(nullptr, [this] { ++presses; });
    }

    // Plays the script; at each screenshot step records "<name> <tooltip's global rect or none>".
    std::vector<std::string> play(const std::string& text) {
        const InputScriptParse parsed = parse_input_script(text);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        std::vector<std::string> seen;
        // The callback reads the tooltip at the moment of each screenshot step. It fills `seen` by
        // reference, so the entries come in script order.
        InputScriptPlayer player(parsed.script, [&](const std::string& name) {
            const Control* tip = gui().get_tooltip();
            if (!tip) {
                seen.push_back(name + " none");
                return;
            }
            const Rect2 r = tip->get_global_rect();
            seen.push_back(name + " " + std::to_string(static_cast<int>(r.position.x)) + "," +
                           std::to_string(static_cast<int>(r.position.y)) + " " +
                           std::to_string(static_cast<int>(r.size.x)) + "x" + std::to_string(static_cast<int>(r.size.y)));
        });
        while (!player.finished()) {
            // Events for a frame go in before the tree runs it, and the frame is closed
            // afterwards.
            player.begin_frame(tree);
            tree.iterate(SceneTree::kPhysicsStep);
            player.end_frame();
        }
        return seen;
    }

    // Runs a frame of its own, which counts towards the hover delay in addition to the frames a
    // test runs afterwards.
    void mouse_to(Vector2 at) {
        auto motion = std::make_unique<InputEventMouseMotion>();
        motion->position = at;
        Input::get().parse_input_event(tree, std::move(motion));
        frame();
    }
};

TEST(Tooltip, ALongPressShowsItAboveTheFingerWithoutPressingAndTheNextPressHidesIt) {
    TooltipFixture ui;
    // "Opens the chest": 13 letters and 2 spaces at 10 px, in the default panel's 6 px margins.
    const std::vector<std::string> seen = ui.play(
        "drag 150 320 150 320 40\n"
        "screenshot held\n"
        "tap 20 700\n"
        "screenshot tapped\n"
        "drag 150 320 150 320 10\n"
        "screenshot short\n");
    ASSERT_EQ(seen.size(), 3U);
    // The width is 13 × 10 + 2 × 5 + 12 = 152 and the height 10 + 12 = 22. So x is 150 - 76 = 74
    // and y is 320 - 40 - 22 = 258.
    EXPECT_EQ(seen[0], "held 74,258 152x22");  // centred on the finger, 40 px above it
    EXPECT_EQ(seen[1], "tapped none");
    EXPECT_EQ(seen[2], "short none");
    EXPECT_EQ(ui.presses, 1);  // only the short hold pressed
}

TEST(Tooltip, ALongPressInAScrollListLeavesTheListFreeToScroll) {
    // The same swipe after a long press that showed a tooltip, and after a plain tap: the same scroll.
    std::vector<int> scrolled;
    for (const char* before : {"drag 100 100 100 100 40\n", "tap 100 100\n"}) {
        TooltipFixture ui;
        auto* scroll = ui.screen->add_child<ScrollContainer>();
        scroll->set_rect({0, 0, 390, 400});
        auto* card = scroll->add_child<VBoxContainer>()->add_child<PanelContainer>();
        // Far higher than the 400 px view, which leaves 1600 px to scroll.
        card->set_custom_minimum_size({300, 2000});
        card->set_tooltip_text("A card");
        ui.play(std::string(before) + "drag 100 300 100 100 10\nwait 20\n");
        scrolled.push_back(scroll->get_v_scroll());
    }
    // Checked first, since two lists that never moved would also be equal. The finger travels 200
    // px, so the list has to go further than that.
    EXPECT_GT(scrolled[1], 200);
    EXPECT_EQ(scrolled[0], scrolled[1]);
}

TEST(Tooltip, KeptInsideTheViewportBelowTheFingerWhenThereIsNoRoomAbove) {
    TooltipFixture ui;
    ui.button->set_rect({330, 0, 60, 40});
    const std::vector<std::string> seen = ui.play("drag 380 20 380 20 40\nscreenshot held\n");
    // Centred, it would span 304 to 456, so it moves left to 390 - 152 = 238. Above the finger it
    // would start at 20 - 40 - 22 = -42, so it goes 40 px below, at 60.
    EXPECT_EQ(seen, std::vector<std::string>{"held 238,60 152x22"});
}

TEST(Tooltip, ATextWiderThanTheScreenWrapsInsideIt) {
    TooltipFixture ui;
    ui.button->set_tooltip_text("A tooltip long enough to run well past the edge of a portrait phone screen when kept "
                                "on one line.");
    ui.mouse_to({150, 320});
    for (int i = 0; i < 35; ++i) ui.frame();
    const Control* tip = ui.gui().get_tooltip();
    ASSERT_NE(tip, nullptr);
    const Rect2 shown = tip->get_global_rect();
    EXPECT_GE(shown.position.x, 0.0F);
    EXPECT_LE(shown.end().x, 390.0F);
    // One line is 10 px plus 12 px of margins, so anything higher than 22 px has wrapped.
    EXPECT_GT(shown.size.y, 22.0F) << "more than one line";
}

TEST(Tooltip, HoverShowsItAfterTheDelayOneAtATimeStyledFromTheTheme) {
    TooltipFixture ui;
    auto* strip = ui.screen->add_child<StripTooltipButton>();
    strip->set_rect({100, 400, 100, 40});
    strip->set_tooltip_text("unused");
    ui.mouse_to({150, 320});
    // After 20 frames it is still too early, and 15 more are enough; the gap leaves room around
    // the exact delay.
    for (int i = 0; i < 20; ++i) ui.frame();
    EXPECT_EQ(ui.gui().get_tooltip(), nullptr);
    for (int i = 0; i < 15; ++i) ui.frame();
    const Control* tip = ui.gui().get_tooltip();
    ASSERT_NE(tip, nullptr);
    // The mouse offset is 12 px right and 18 px down from (150, 320), unlike the centred place
    // above a finger.
    EXPECT_EQ(tip->get_global_rect(), Rect2(162, 338, 152, 22));  // beside the mouse
    const auto* label = dynamic_cast<const Label*>(tip->get_child(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_text(), "Opens the chest");
    EXPECT_EQ(label->get_theme_color("font_color"), Color(1, 0, 0));

    ui.mouse_to({150, 420});  // onto the other: the first goes at once
    EXPECT_EQ(ui.gui().get_tooltip(), nullptr);
    for (int i = 0; i < 35; ++i) ui.frame();
    tip = ui.gui().get_tooltip();
    ASSERT_NE(tip, nullptr);
    // The custom content replaces the label but still sits in the tooltip panel, which adds its 6
    // px margins on each side.
    EXPECT_EQ(tip->get_global_rect().size, Vector2(50 + 12, 20 + 12));  // its own content
    ui.wheel({150, 420}, MouseButton::WheelDown);
    EXPECT_NE(ui.gui().get_tooltip(), nullptr);  // the wheel is no press
    // Only the press is sent, without a release, so it is the press itself that hides the tooltip.
    auto click = std::make_unique<InputEventMouseButton>();
    click->button = MouseButton::Left;
    click->pressed = true;
    click->position = {150, 420};
    Input::get().parse_input_event(ui.tree, std::move(click));
    ui.frame();
    EXPECT_EQ(ui.gui().get_tooltip(), nullptr);

    ui.mouse_to({380, 830});  // nothing there: none
    for (int i = 0; i < 35; ++i) ui.frame();
    EXPECT_EQ(ui.gui().get_tooltip(), nullptr);
}

}  // namespace
}  // namespace engine
