/*
 * Checks which control receives a pointer or key event, and what buttons and the focus do with it.
 * Each test builds a small scene on a `UiFixture`, sends events through its helpers or straight
 * into `Input`, and compares what was seen with an expected list, in order. `Probe`, `Unhandled`
 * and `ButtonLog` do the seeing: they append a short text for an event or signal, so one vector
 * shows both who was reached and in what sequence. The probes hold a reference to the test's
 * vector, which must therefore live as long as events are being sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/canvas_layer.h"
#include "engine/ui/button.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using testing::UiFixture;

// Logs "<name> <kind>" for every pointer event it gets.
class Probe : public Control {
public:
    Probe(std::string name, std::vector<std::string>& log) : Control(std::move(name)), log_(log) {}

protected:
    void _gui_input(InputEvent& event) override {
        // `_gui_input` gets the base type, so the kind is found by trying each event class in
        // turn. The probe only logs and never marks an event as handled, which leaves the mouse
        // filter alone to decide how far it travels.
        const char* kind = dynamic_cast<InputEventScreenTouch*>(&event)   ? "touch"
                           : dynamic_cast<InputEventMouseButton*>(&event) ? "button"
                           : dynamic_cast<InputEventMouseMotion*>(&event) ? "motion"
                           : dynamic_cast<InputEventScreenDrag*>(&event)  ? "drag"
                                                                          : "other";
        log_.push_back(get_name() + " " + kind);
    }

private:
    std::vector<std::string>& log_;
};

class Unhandled : public Node {
public:
    explicit Unhandled(std::vector<std::string>& log) : Node("Unhandled"), log_(log) {}

protected:
    void _unhandled_input(InputEvent& event) override {
        // Other kinds are dropped, so only a button event that no control stopped shows up in the
        // log.
        if (dynamic_cast<InputEventMouseButton*>(&event)) log_.push_back("unhandled button");
    }

private:
    std::vector<std::string>& log_;
};

TEST(GuiRouting, MouseFiltersDecideWhoSeesAPress) {
    using F = Control::MouseFilter;
    // The expected route runs from the child outwards. Pass hands the press on after seeing it,
    // Stop ends it there, and Ignore makes the control invisible to the pointer, so the press goes
    // to whatever lies beneath.
    struct Case {
        F child;
        F parent;
        std::vector<std::string> seen;  // the button press's route only
    };
    const Case cases[] = {
        {F::Stop, F::Stop, {"Child button"}},
        {F::Pass, F::Stop, {"Child button", "Parent button"}},
        {F::Pass, F::Pass, {"Child button", "Parent button", "unhandled button"}},
        {F::Ignore, F::Stop, {"Parent button"}},
        {F::Ignore, F::Ignore, {"unhandled button"}},
    };
    for (const Case& c : cases) {
        UiFixture ui;
        // The screen lies between the parent and the root. If it stopped presses itself, the cases
        // that end in "unhandled button" could not be told from the others.
        ui.screen->set_mouse_filter(F::Ignore);
        std::vector<std::string> log;
        ui.tree.get_root()->add_child<Unhandled>(log);
        auto* parent = ui.screen->add_child<Probe>("Parent", log);
        parent->set_rect({0, 0, 100, 100});
        parent->set_mouse_filter(c.parent);
        auto* child = parent->add_child<Probe>("Child", log);
        // The rect is relative to the parent, which sits at the origin, so the press at (20, 20)
        // is inside both controls.
        child->set_rect({10, 10, 50, 50});
        child->set_mouse_filter(c.child);

        // A plain mouse press, with no touch and no release, gives one event and so at most one
        // log entry for each receiver.
        auto press = std::make_unique<InputEventMouseButton>();
        press->pressed = true;
        press->position = {20, 20};
        Input::get().parse_input_event(ui.tree, std::move(press));
        ui.frame();
        EXPECT_EQ(log, c.seen) << static_cast<int>(c.child) << "/" << static_cast<int>(c.parent);
    }
}

TEST(GuiRouting, TheTopmostControlByDrawOrderTakesThePress) {
    struct Case {
        const char* name;
        int first_z;
        bool second_in_layer;
        const char* expected;
    };
    // All rects cover the same point, so only draw order can decide. In the last case First has
    // the higher z, 1 against 0, and would win on the same canvas; the layer outranks z, so Second
    // wins.
    const Case cases[] = {
        {"later sibling draws on top", 0, false, "Second"},
        {"higher z draws on top", 1, false, "First"},
        {"a canvas layer is above the world", 1, true, "Second"},
    };
    {
        UiFixture ui;
        std::vector<std::string> log;
        auto* parent = ui.screen->add_child<Probe>("Parent", log);
        parent->set_rect({0, 0, 100, 100});
        auto* behind = parent->add_child<Probe>("Behind", log);
        behind->set_rect({0, 0, 100, 100});
        // A child normally draws over its parent. This flag puts it underneath, and the lookup has
        // to follow what is drawn, not the tree order.
        behind->set_show_behind_parent(true);
        EXPECT_EQ(ui.gui().find_control_at({50, 50}), parent) << "a child shown behind its parent is below it";
        // Clearing the flag brings the child back on top, and the same point now finds it.
        behind->set_show_behind_parent(false);
        ui.frame();
        EXPECT_EQ(ui.gui().find_control_at({50, 50}), behind);
    }
    for (const Case& c : cases) {
        UiFixture ui;
        std::vector<std::string> log;
        auto* first = ui.screen->add_child<Probe>("First", log);
        first->set_rect({0, 0, 100, 100});
        first->set_z_index(c.first_z);
        // The holder is a plain `Node` because it can be either the screen or a `CanvasLayer`, and
        // the layer hangs from the root beside the screen, not inside it.
        Node* holder = ui.screen;
        if (c.second_in_layer) holder = ui.tree.get_root()->add_child<CanvasLayer>();
        auto* second = holder->add_child<Probe>("Second", log);
        second->set_rect({0, 0, 100, 100});
        EXPECT_EQ(ui.gui().find_control_at({50, 50})->get_name(), c.expected) << c.name;
    }
}

TEST(GuiRouting, ThePressedControlCapturesDragsAndTheRelease) {
    UiFixture ui;
    std::vector<std::string> log;
    auto* a = ui.screen->add_child<Probe>("A", log);
    a->set_rect({0, 0, 100, 100});
    auto* b = ui.screen->add_child<Probe>("B", log);
    b->set_rect({200, 0, 100, 100});
    ui.touch({50, 50}, true);
    // One finger's press captures under two pointer numbers, its own 0 and also -1, because the
    // finger's events are sent on as mouse events too.
    EXPECT_EQ(ui.gui().get_pointer_capture(0), a);
    EXPECT_EQ(ui.gui().get_pointer_capture(-1), a);
    // The drag ends at x = 250, inside B, which spans 200 to 300. B must still log nothing.
    ui.drag({50, 50}, {250, 50});
    ui.touch({250, 50}, false);
    // Press, drag and release each arrive twice at A, first as the screen event and then as its
    // mouse counterpart.
    const std::vector<std::string> expected = {"A touch", "A button", "A drag", "A motion", "A touch", "A button"};
    EXPECT_EQ(log, expected);
    // The release ends the capture, so the next press is free to pick another control.
    EXPECT_EQ(ui.gui().get_pointer_capture(0), nullptr);
}

TEST(GuiRouting, PausedControlsGetNoInputUnlessTheyAlwaysProcess) {
    UiFixture ui;
    std::vector<std::string> log;
    auto* hud = ui.screen->add_child<Probe>("Hud", log);
    hud->set_rect({0, 0, 100, 100});
    auto* dialog = ui.screen->add_child<Probe>("Dialog", log);
    dialog->set_rect({200, 0, 100, 100});
    // Overrides the pause for this control alone; the Hud keeps its default mode and is cut off.
    dialog->set_process_mode(ProcessMode::Always);
    ui.tree.set_paused(true);
    ui.tap({50, 50});
    ui.tap({250, 50});
    // A tap is a press and a release, each a touch followed by a button, which makes four entries
    // for the Dialog. The tap on the Hud leaves none.
    const std::vector<std::string> expected = {"Dialog touch", "Dialog button", "Dialog touch", "Dialog button"};
    EXPECT_EQ(log, expected);
}

TEST(GuiRouting, ClickFocusKeptOverOtherControlsLostOverNothing) {
    UiFixture ui;
    // With the screen ignoring the pointer, the tap at (300, 500) further down hits no control at
    // all.
    ui.screen->set_mouse_filter(Control::MouseFilter::Ignore);
    std::vector<std::string> log;
    auto* field = ui.screen->add_child<Probe>("Field", log);
    field->set_rect({0, 0, 100, 40});
    field->set_focus_mode(Control::FocusMode::Click);
    auto* backdrop = ui.screen->add_child<Probe>("Backdrop", log);
    backdrop->set_rect({0, 100, 100, 100});
    ui.tap({10, 10});
    EXPECT_TRUE(field->has_focus());
    // Any control can be asked for the owner; the backdrop answers with the field although it has
    // no focus itself.
    EXPECT_EQ(backdrop->get_focus_owner(), field);
    // The backdrop takes this tap but not the focus, so the field keeps it. Only a tap that hits
    // nothing clears the focus.
    ui.tap({10, 150});
    EXPECT_TRUE(field->has_focus());
    ui.tap({300, 500});
    EXPECT_FALSE(field->has_focus());
    // The focus is taken again because the tap above cleared it, and hiding the owner must then
    // leave no owner behind.
    field->grab_focus();
    field->hide();
    EXPECT_EQ(ui.gui().get_focus_owner(), nullptr);
}

// Turns a button's signals into an ordered list of words. The handlers capture `this`, so after
// `watch` the object must stay at the same address for as long as the button may emit.
struct ButtonLog {
    std::vector<std::string> signals;
    void watch(BaseButton& button) {
        button.button_down.connect(nullptr, [this] { signals.push_back("down"); });
        button.button_up.connect(nullptr, [this] { signals.push_back("up"); });
        button.pressed.connect(nullptr, [this] { signals.push_back("pressed"); });
        // `toggled` carries the new state, so the log tells switching on from switching off.
        button.toggled.connect(nullptr, [this](bool on) { signals.push_back(on ? "toggled on" : "toggled off"); });
    }
};

TEST(Button, PressAndReleaseInsideOutsideDisabledAndToggled) {
    struct Case {
        const char* name;
        bool disabled;
        bool toggle;
        Vector2 release_at;
        std::vector<std::string> signals;
    };
    // The button spans (50, 10) to (150, 50). A release at (60, 20) is inside and fires; one at
    // (60, 200) is below it, so the button comes up without `pressed`. A toggle button reports its
    // new state before `pressed`.
    const Case cases[] = {
        {"inside", false, false, {60, 20}, {"down", "up", "pressed"}},
        {"released outside", false, false, {60, 200}, {"down", "up"}},
        {"disabled", true, false, {60, 20}, {}},
        {"toggle", false, true, {60, 20}, {"down", "up", "toggled on", "pressed"}},
    };
    for (const Case& c : cases) {
        UiFixture ui;
        auto* button = ui.screen->add_child<Button>("Button", "Go");
        button->set_rect({50, 10, 100, 40});
        button->set_disabled(c.disabled);
        button->set_toggle_mode(c.toggle);
        ButtonLog log;
        log.watch(*button);
        ui.touch({60, 20}, true);
        // A disabled button never becomes held, which is also why its list of signals is empty.
        EXPECT_EQ(button->is_held(), !c.disabled) << c.name;
        ui.drag({60, 20}, c.release_at);
        ui.touch(c.release_at, false);
        EXPECT_EQ(log.signals, c.signals) << c.name;
        // After the release only the toggle button stays pressed; an ordinary one springs back
        // even though it fired.
        EXPECT_EQ(button->is_pressed(), c.toggle) << c.name;
    }
}

TEST(Button, PressedStateSetsSilentlyOrWithASignal) {
    UiFixture ui;
    auto* check = ui.screen->add_child<CheckBox>("Music", "Music");
    ButtonLog log;
    log.watch(*check);
    // Changes the state without `toggled`, for code that loads a value and must not trigger its
    // own handlers.
    check->set_pressed_no_signal(true);
    EXPECT_TRUE(check->is_pressed());
    EXPECT_TRUE(log.signals.empty());
    check->set_pressed(false);
    // The second call changes nothing, so it emits nothing: two calls, one "toggled off".
    check->set_pressed(false);
    const std::vector<std::string> expected = {"toggled off"};
    EXPECT_EQ(log.signals, expected);
}

TEST(Button, ACancelledTouchLetsGoWithoutFiring) {
    UiFixture ui;
    auto* button = ui.screen->add_child<Button>("Button", "Go");
    button->set_rect({0, 0, 100, 40});
    ButtonLog log;
    log.watch(*button);
    ui.touch({10, 10}, true);
    auto cancel = std::make_unique<InputEventScreenTouch>();
    cancel->position = {10, 10};
    // The event ends the touch at a point inside the button, where an ordinary release would fire.
    // The flag alone makes it "down", "up" and no `pressed`.
    cancel->canceled = true;
    Input::get().parse_input_event(ui.tree, std::move(cancel));
    ui.frame();
    const std::vector<std::string> expected = {"down", "up"};
    EXPECT_EQ(log.signals, expected);
}

TEST(Button, AnyFingerPressesOneFingerAtATime) {
    UiFixture ui;
    std::vector<std::string> log;
    auto* stick = ui.screen->add_child<Probe>("Stick", log);
    stick->set_rect({0, 600, 200, 200});
    auto* button = ui.screen->add_child<Button>("Button", "Go");
    button->set_rect({250, 600, 100, 60});
    ButtonLog presses;
    presses.watch(*button);

    ui.touch({100, 700}, true, 0);  // the first finger holds the stick
    ui.drag({100, 700}, {120, 690}, 0);
    // Finger 1 presses the button while finger 0 still holds the stick, so a button may not depend
    // on the first finger.
    ui.touch({300, 630}, true, 1);
    ui.touch({300, 630}, false, 1);
    EXPECT_EQ(presses.signals, (std::vector<std::string>{"down", "up", "pressed"}));
    // The second finger's press and release leave the first finger's capture alone.
    EXPECT_EQ(ui.gui().get_pointer_capture(0), stick);

    // Empties the log so that the next check counts only fingers 2 and 3.
    presses.signals.clear();
    ui.touch({300, 630}, true, 2);
    ui.touch({310, 630}, true, 3);  // a second finger on the held button does nothing
    ui.touch({310, 630}, false, 3);
    // Finger 3 has come up, but the button belongs to finger 2 and stays held until that one
    // lifts.
    EXPECT_TRUE(button->is_held());
    ui.touch({300, 630}, false, 2);
    ui.touch({120, 690}, false, 0);
    // Two fingers came down on the button and both came up, yet it reports a single press.
    EXPECT_EQ(presses.signals, (std::vector<std::string>{"down", "up", "pressed"}));
}

// Three buttons in a row and one below the first: 100 × 40 each.
struct FocusFixture : UiFixture {
    std::vector<Button*> buttons;
    FocusFixture() {
        // Index 0, 1 and 2 are the row from left to right; index 3 lies 20 px below index 0.
        const Rect2 rects[] = {{0, 0, 100, 40}, {120, 0, 100, 40}, {240, 0, 100, 40}, {0, 60, 100, 40}};
        for (const Rect2& rect : rects) {
            buttons.push_back(screen->add_child<Button>("Button", "Go"));
            buttons.back()->set_rect(rect);
        }
    }
    // Gives the index of the focused button, or -1 when none of these buttons has the focus.
    int focused() const {
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->has_focus()) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST(GuiFocus, TabAndArrowsMoveTheFocusAndSkipDisabledButtons) {
    FocusFixture ui;
    ui.buttons[2]->set_disabled(true);
    struct Step {
        Key key;
        bool shift;
        int focused;
    };
    // The steps build on each other. Tab goes 0, 1, skips the disabled 2, reaches 3 and wraps to
    // 0; with Shift it wraps back to 3. Up goes to 0 and Right to 1. The second Right stays at 1,
    // since only the disabled button lies further that way.
    const Step steps[] = {
        {Key::Tab, false, 0},  {Key::Tab, false, 1},   {Key::Tab, false, 3}, {Key::Tab, false, 0},
        {Key::Tab, true, 3},   {Key::Up, false, 0},    {Key::Right, false, 1}, {Key::Right, false, 1},
        {Key::Left, false, 0}, {Key::Down, false, 3},
    };
    for (const Step& step : steps) {
        // Shift is a key event of its own around the step. It has to be let go afterwards, or the
        // later steps would run with it held.
        if (step.shift) ui.key(Key::Shift, true);
        ui.key(step.key);
        ui.key(step.key, false);
        if (step.shift) ui.key(Key::Shift, false);
        EXPECT_EQ(ui.focused(), step.focused) << static_cast<int>(step.key);
    }
}

TEST(GuiFocus, AFullScreenCoverKeepsTheKeyboardInsideIt) {
    struct Case {
        const char* what;
        Control::MouseFilter filter;
        Rect2 rect;
        bool traps;
    };
    // The screen is 390 × 844. The larger card starts at -10 and ends at 400 and 854, so it covers
    // everything. A card traps the keyboard only if it both covers the whole screen and stops the
    // pointer.
    const Case cases[] = {
        {"full-screen stop", Control::MouseFilter::Stop, {0, 0, 390, 844}, true},
        {"larger than the screen", Control::MouseFilter::Stop, {-10, -10, 410, 864}, true},
        {"full-screen pass", Control::MouseFilter::Pass, {0, 0, 390, 844}, false},
        {"part of the screen", Control::MouseFilter::Stop, {0, 200, 390, 644}, false},
    };
    for (const Case& c : cases) {
        FocusFixture ui;
        ui.buttons[1]->grab_focus();  // focus held under the card before it opened
        auto* card = ui.screen->add_child<Control>("Card");
        card->set_rect(c.rect);
        card->set_mouse_filter(c.filter);
        auto* inside = card->add_child<Button>("Inside", "OK");
        inside->set_rect({100, 400, 100, 40});
        ui.frame();
        std::vector<Control*> reached;
        for (int i = 0; i < 3; ++i) {
            ui.key(Key::Tab);
            ui.key(Key::Tab, false);
            // Asks the GUI for the owner, as `focused()` knows only the four buttons and would
            // answer -1 for the one on the card.
            reached.push_back(ui.gui().get_focus_owner());
        }
        // A trapped Tab finds a single button and returns to it each time. Otherwise it goes on
        // from button 1 in tree order: 2, 3, then the one inside the card.
        if (c.traps) {
            EXPECT_EQ(reached, (std::vector<Control*>{inside, inside, inside})) << c.what;
        } else {
            EXPECT_EQ(reached, (std::vector<Control*>{ui.buttons[2], ui.buttons[3], inside})) << c.what;
        }
    }
}

TEST(GuiFocus, AKeyUnderACoverNeitherPressesNorKeepsTheFocus) {
    FocusFixture ui;
    int presses = 0;
    ui.buttons[0]->pressed.connect(nullptr, [&] { ++presses; });
    // The focus is put under the card on purpose before it exists; Enter would press this button
    // if nothing covered it.
    ui.buttons[0]->grab_focus();
    auto* card = ui.screen->add_child<Control>("Card");
    card->set_anchors_and_offsets_preset(Control::LayoutPreset::FullRect);
    card->set_mouse_filter(Control::MouseFilter::Stop);
    ui.frame();
    ui.key(Key::Enter);
    ui.key(Key::Enter, false);
    EXPECT_EQ(presses, 0);
    // The covered button does not just ignore the key, it loses the focus as well.
    EXPECT_EQ(ui.gui().get_focus_owner(), nullptr);

    card->hide();  // once the card is gone, the page's controls take the keys again
    ui.frame();
    ui.key(Key::Tab);
    ui.key(Key::Tab, false);
    // Nobody held the focus, so Tab starts again from the first button.
    EXPECT_EQ(ui.focused(), 0);
}

TEST(GuiFocus, FocusShowsOnlyForKeysAndEnterOrSpacePressTheFocusedButton) {
    FocusFixture ui;
    int presses = 0;
    ui.buttons[1]->pressed.connect(nullptr, [&] { ++presses; });
    // Button 1 spans x 120 to 220. The tap gives it the focus, but a focus gained by pointer is
    // not shown.
    ui.tap({150, 20});
    EXPECT_TRUE(ui.buttons[1]->has_focus());
    EXPECT_FALSE(ui.buttons[1]->has_visible_focus());
    for (const Key key : {Key::Enter, Key::Space, Key::KpEnter}) {
        ui.key(key);
        // A key holds the button between its down and its up, as a finger does.
        EXPECT_TRUE(ui.buttons[1]->is_held());
        ui.key(key, false);
    }
    EXPECT_EQ(presses, 4);  // the tap and three keys
    EXPECT_TRUE(ui.buttons[1]->has_visible_focus());
    // Input by pointer hides the focus mark again, although the button keeps the focus.
    ui.tap({150, 20});
    EXPECT_FALSE(ui.buttons[1]->has_visible_focus());

    ui.buttons[3]->set_disabled(true);
    ui.tap({50, 80});
    EXPECT_EQ(ui.focused(), 1);  // a tap on a disabled button takes no focus
}

TEST(Button, HeldAndDraggedAwayItShowsNoHover) {
    UiFixture ui;
    auto* button = ui.screen->add_child<Button>("Button", "Go");
    button->set_rect({0, 0, 100, 40});
    // The parameter is `auto` so that the same helper takes both the motion and the button event.
    const auto mouse = [&](auto event) {
        Input::get().parse_input_event(ui.tree, std::move(event));
        ui.frame();
    };
    const auto move_to = [&](Vector2 at) {
        auto motion = std::make_unique<InputEventMouseMotion>();
        motion->position = at;
        // The mask comes from the current state of `Input`, so a move made after the press below
        // carries the held button.
        motion->button_mask = Input::get().get_mouse_button_mask();
        mouse(std::move(motion));
    };
    const auto press = [&](Vector2 at, bool pressed) {
        auto event = std::make_unique<InputEventMouseButton>();
        event->button = MouseButton::Left;
        event->pressed = pressed;
        event->position = at;
        mouse(std::move(event));
    };
    move_to({50, 20});
    EXPECT_EQ(button->get_draw_mode(), BaseButton::DrawMode::Hover);
    press({50, 20}, true);
    EXPECT_EQ(button->get_draw_mode(), BaseButton::DrawMode::HoverPressed);
    // The pointer leaves while the button is still held, and the look falls back to Normal.
    move_to({300, 400});
    EXPECT_EQ(button->get_draw_mode(), BaseButton::DrawMode::Normal);
    // Coming back restores the pressed look without a new press, because the hold was never given
    // up.
    move_to({60, 20});
    EXPECT_EQ(button->get_draw_mode(), BaseButton::DrawMode::HoverPressed);
    // Ends the hold, so `Input` does not keep the left button down after the test.
    press({60, 20}, false);
}

}  // namespace
}  // namespace engine
