// Controls freed at once by handlers of the signals that the UI itself emits.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/scroll_container.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using testing::Sized;
using testing::UiFixture;

// Frees a node now, not at the end of the frame.
void free_now(Node& node) { const std::unique_ptr<Node> gone = node.get_parent()->remove_child(&node); }

// Connects `signal` of `control` so that its next emission frees `doomed` at once.
void free_on(Signal<>& signal, Control& control, Control& doomed) {
    // The handler holds only a weak pointer to `doomed`, so if the signal fires again after the
    // free, `get()` gives null and nothing is freed twice.
    signal.connect(&control, [weak = Weak<Control>(&doomed)] {
        if (Control* still = weak.get()) {
            free_now(*still);
        }
    });
}

// A 200 × 300 scroller over a tall button, held by a finger at (50, 150).
struct HeldButtonFixture : UiFixture {
    // These initialisers run in declaration order and each uses the member above it, so the three
    // lines must stay in this order.
    ScrollContainer* scroll = screen->add_child<ScrollContainer>();
    VBoxContainer* column = scroll->add_child<VBoxContainer>();
    Button* button = column->add_child<Button>("Button", "Row");

    HeldButtonFixture() {
        // The view covers y 100 to 400 on the screen, so the finger at y = 150 lands 50 px below
        // its top, on the button that fills the column.
        scroll->set_rect({0, 100, 200, 300});
        button->set_custom_minimum_size({100, 1000});
        button->set_mouse_filter(Control::MouseFilter::Pass);
        touch({50, 150}, true);
    }
};

TEST(UiLifetime, AHeldButtonFreedByItsLetGoIsLetGoOnce) {
    struct Case {
        const char* name;
        std::function<void(HeldButtonFixture&)> let_go;
    };
    const Case cases[] = {
        {"a drag starts a scroll", [](HeldButtonFixture& ui) { ui.drag({50, 150}, {50, 170}); }},
        {"it is hidden", [](HeldButtonFixture& ui) { ui.button->set_visible(false); }},
        {"it is disabled", [](HeldButtonFixture& ui) { ui.button->set_disabled(true); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case needs a fixture of its own, because the button is destroyed by the end of it.
        HeldButtonFixture ui;
        ASSERT_TRUE(ui.button->is_held());
        // `ui.button` dangles once the signal has fired, so the check after the let-go asks this
        // weak pointer instead.
        const Weak<Button> button(ui.button);
        int ups = 0;
        // The count lives in a local of the test, not in the button, so it can still be read after
        // the button is gone.
        ui.button->button_up.connect(ui.button, [&ups] { ++ups; });
        free_on(ui.button->button_up, *ui.button, *ui.button);
        test.let_go(ui);
        EXPECT_FALSE(button);
        EXPECT_EQ(ups, 1);
        // The finger is still down at this point. Lifting it sends a release whose pressed control
        // no longer exists, and that must pass without touching the freed button.
        ui.touch({50, 170}, false);
    }
}

TEST(UiLifetime, LosingFocusMayFreeTheOldOwner) {
    UiFixture ui;
    auto* before = ui.screen->add_child<Button>("Before");
    auto* after = ui.screen->add_child<Button>("After");
    before->grab_focus();
    // The old owner is freed in the middle of the focus change, yet the change must still finish:
    // `after` becomes the owner and hears `focus_entered` exactly once.
    free_on(before->focus_exited, *before, *before);
    int entered = 0;
    after->focus_entered.connect(after, [&entered] { ++entered; });
    after->grab_focus();
    EXPECT_EQ(ui.gui().get_focus_owner(), after);
    EXPECT_EQ(entered, 1);
    // Only `after` is left under the screen, which proves that `before` was really freed.
    EXPECT_EQ(ui.screen->get_child_count(), 1);
}

TEST(UiLifetime, AVisibilityHandlerMayFreeASibling) {
    UiFixture ui;
    auto* panel = ui.screen->add_child<Control>("Panel");
    auto* first = panel->add_child<Control>("First");
    auto* second = panel->add_child<Control>("Second");
    const Weak<Control> freed(second);
    // Hiding comes before the handler is connected, so it is the later `show()` that frees the
    // sibling, while the panel is passing the change on to its children.
    panel->hide();
    free_on(first->visibility_changed, *first, *second);
    panel->show();
    EXPECT_FALSE(freed);
    EXPECT_EQ(panel->get_child_count(), 1);
}

TEST(UiLifetime, AResizedHandlerMayFreeASiblingTheContainerHasStillToPlace) {
    struct Case {
        const char* name;
        std::function<Container*(Control& screen)> make;
    };
    const Case cases[] = {
        {"box", [](Control& screen) -> Container* { return screen.add_child<VBoxContainer>(); }},
        {"grid",
         [](Control& screen) -> Container* {
             auto* grid = screen.add_child<GridContainer>();
             // With two columns, First and Second share the top row and Third starts the next one.
             grid->set_columns(2);
             return grid;
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        UiFixture ui;
        Container* container = test.make(*ui.screen);
        container->set_rect({0, 0, 100, 300});
        auto* first = container->add_child<Sized>("First", Vector2(10, 20));
        auto* second = container->add_child<Sized>("Second", Vector2(10, 20));
        auto* third = container->add_child<Sized>("Third", Vector2(10, 20));
        first->set_h_size_flags(Control::SizeExpandFill);  // its cell widens with the grid's
        const Weak<Control> freed(second);
        free_on(first->resized, *first, *second);
        // Widening from 100 to 200 resizes First, whose handler then frees Second while the
        // container is still placing its children.
        container->set_rect({0, 0, 200, 300});
        // Runs the pending layouts now, so that the handler has fired before the checks below.
        Control::settle_layouts();
        EXPECT_FALSE(freed);
        // Third comes after the freed child, so the container must get past the gap and keep it.
        EXPECT_EQ(third->get_parent(), container);
    }
}

}  // namespace
}  // namespace engine
