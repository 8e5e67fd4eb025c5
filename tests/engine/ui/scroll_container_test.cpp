/*
 * Checks how far a `ScrollContainer` moves, and when, for code that sets the offset, for the
 * focus, the wheel, drags and flings. Two fixtures supply content of known height in a view 300 px
 * high, so each expected offset can be worked out by hand. Pointer input goes in through the
 * fixture's helpers one frame at a time, and the speed at release depends on the frames before it.
 * Tests that want an exact offset therefore hold still before letting go, while the fling tests
 * release on the move.
 */
#include "engine/ui/scroll_container.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "engine/ui/range.h"
#include "engine/ui/simple_containers.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using testing::Sized;
using testing::UiFixture;

// A 200 × 300 scroller over a column of ten 100 px rows, the rows 10 px apart.
struct ScrollFixture : UiFixture {
    ScrollContainer* scroll = nullptr;
    VBoxContainer* column = nullptr;
    std::vector<Sized*> rows;

    ScrollFixture() {
        scroll = screen->add_child<ScrollContainer>();
        // With no scrolling across, the column is fitted to the width of the view instead of
        // keeping its own.
        scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::Disabled);
        scroll->set_rect({0, 100, 200, 300});
        column = scroll->add_child<VBoxContainer>("Column");
        column->add_theme_constant_override("separation", 10);
        // Row i starts at 110 × i, and the whole column is 10 × 100 + 9 × 10 = 1090 px high.
        for (int i = 0; i < 10; ++i) rows.push_back(column->add_child<Sized>("Row", Vector2(50, 100)));
    }
};

TEST(ScrollContainer, ContentFitsTheWidthAndScrollsInWholePixels) {
    ScrollFixture ui;
    EXPECT_EQ(ui.scroll->get_content(), ui.column);
    EXPECT_EQ(ui.scroll->get_child(0), ui.column);
    // The width of the bar is read, not assumed, as it is taken from the column's 200 px.
    const float bar = ui.scroll->get_v_scroll_bar()->get_size().x;
    EXPECT_GT(bar, 0.0F);
    EXPECT_EQ(ui.column->get_size(), Vector2(200 - bar, 1090));
    // The furthest offset is the content less the view: 1090 - 300 = 790.
    EXPECT_EQ(ui.scroll->get_v_scroll_max(), 790);
    struct Case {
        int set;
        int got;
    };
    // Values outside 0 to 790 are clamped, not refused: -5 gives 0 and 5000 gives 790.
    for (const Case c : {Case{120, 120}, Case{-5, 0}, Case{5000, 790}}) {
        ui.scroll->set_v_scroll(c.set);
        EXPECT_EQ(ui.scroll->get_v_scroll(), c.got);
        // Scrolling moves the content itself, up by the offset, hence the minus sign.
        EXPECT_EQ(ui.column->get_position().y, -static_cast<float>(c.got));
    }
    ui.scroll->scroll_to_top();
    EXPECT_EQ(ui.scroll->get_v_scroll(), 0);
    // The axis that scrolls asks for no room, since any height will do.
    EXPECT_EQ(ui.scroll->get_combined_minimum_size().y, 0.0F);
    EXPECT_EQ(ui.scroll->get_combined_minimum_size().x, 50.0F);  // not scrolled across: the content's width
}

TEST(ScrollContainer, EnsureVisibleScrollsTheLeastNeeded) {
    ScrollFixture ui;
    ui.scroll->ensure_control_visible(*ui.rows[4]);  // 440..540 in a 300 px view
    // The row's lower edge is brought to the lower edge of the view: 540 - 300 = 240. The view
    // then shows 240 to 540.
    EXPECT_EQ(ui.scroll->get_v_scroll(), 240);
    ui.scroll->ensure_control_visible(*ui.rows[3]);  // 330..430: already in view
    EXPECT_EQ(ui.scroll->get_v_scroll(), 240);
    ui.scroll->ensure_control_visible(*ui.rows[1]);  // 110..210: above the view
    // A row above the view is brought to its upper edge instead, so the offset is the row's own
    // start.
    EXPECT_EQ(ui.scroll->get_v_scroll(), 110);
}

TEST(ScrollContainer, FollowsTheFocusIntoView) {
    ScrollFixture ui;
    ui.scroll->set_follow_focus(true);
    // The row must accept the focus before `grab_focus()` can move it there.
    ui.rows[9]->set_focus_mode(Control::FocusMode::All);
    ui.rows[9]->grab_focus();
    // The last row ends at 1090, and 1090 - 300 = 790 is the end of the range.
    EXPECT_EQ(ui.scroll->get_v_scroll(), 790);
}

TEST(ScrollContainer, WheelScrollsAnEighthOfTheView) {
    ScrollFixture ui;
    ui.wheel({100, 200}, MouseButton::WheelDown);
    ui.wheel({100, 200}, MouseButton::WheelDown);
    EXPECT_EQ(ui.scroll->get_v_scroll(), 76);  // 2 × round(300 / 8)
    // A step up takes back exactly one step down, 76 - 38 = 38.
    ui.wheel({100, 200}, MouseButton::WheelUp);
    EXPECT_EQ(ui.scroll->get_v_scroll(), 38);
}

TEST(ScrollContainer, AFingerDragOnAPassingButtonScrollsAndTheButtonDoesNotFire) {
    struct Case {
        const char* name;
        Vector2 to;  // from (50, 150)
        bool scrolls;
    };
    // The threshold lies between 9 and 11 px along the scrolling axis. In the last case the finger
    // has gone 11 px down but 12 across, so the movement is mostly sideways; the scroller leaves
    // it alone and the button still fires.
    const Case cases[] = {
        {"9 px down is a tap", {50, 159}, false},
        {"11 px down and 3 across scrolls", {53, 161}, true},
        {"11 px down and 12 across does not", {62, 161}, false},
    };
    for (const Case& c : cases) {
        UiFixture ui;
        auto* scroll = ui.screen->add_child<ScrollContainer>();
        scroll->set_rect({0, 100, 200, 300});
        auto* column = scroll->add_child<VBoxContainer>();
        auto* button = column->add_child<Button>("Button", "Row");
        button->set_custom_minimum_size({100, 1000});
        button->set_mouse_filter(Control::MouseFilter::Pass);
        // Dragging down scrolls towards the start, so there must be some offset to use up. From 0
        // the list could not move.
        scroll->set_v_scroll(100);
        std::vector<std::string> log;
        button->pressed.connect(nullptr, [&] { log.push_back("pressed"); });
        button->button_up.connect(nullptr, [&] { log.push_back("up"); });
        scroll->scroll_started.connect(nullptr, [&] { log.push_back("began"); });
        scroll->scroll_ended.connect(nullptr, [&] { log.push_back("ended"); });

        ui.touch({50, 150}, true);
        EXPECT_TRUE(button->is_held()) << c.name;
        ui.drag({50, 150}, c.to);
        for (int i = 0; i < 10; ++i) ui.frame();  // held still: no fling
        ui.touch(c.to, false);
        // When a scroll begins, the button is let go first, without `pressed`, and only then does
        // `scroll_started` fire. Without a scroll the release is an ordinary press of the button.
        const std::vector<std::string> expected =
            c.scrolls ? std::vector<std::string>{"up", "began", "ended"} : std::vector<std::string>{"up", "pressed"};
        EXPECT_EQ(log, expected) << c.name;
        // The offset follows the whole distance, including the part that was needed to pass the
        // threshold: 100 - 11 = 89.
        EXPECT_EQ(scroll->get_v_scroll(), c.scrolls ? 100 - static_cast<int>(c.to.y - 150) : 100) << c.name;
    }
}

TEST(ScrollContainer, HidingItDuringADragForgetsTheFinger) {
    ScrollFixture ui;
    for (Sized* row : ui.rows) row->set_mouse_filter(Control::MouseFilter::Pass);
    ui.scroll->set_v_scroll(200);
    ui.touch({50, 150}, true);
    ui.drag({50, 150}, {50, 180});
    // The finger moved 30 px down, so the offset falls from 200 to 170.
    EXPECT_EQ(ui.scroll->get_v_scroll(), 170);
    ui.scroll->hide();
    // These 70 px come while the scroller is hidden and must not count, neither now nor once it is
    // shown again.
    ui.drag({50, 180}, {50, 250});
    ui.touch({50, 250}, false);
    ui.scroll->show();
    EXPECT_EQ(ui.scroll->get_v_scroll(), 170);
    // A new touch has to start from its own position. 50 px up gives 170 + 50 = 220; anything
    // remembered from the old finger would shift that.
    ui.touch({50, 150}, true);
    ui.drag({50, 150}, {50, 100});
    EXPECT_EQ(ui.scroll->get_v_scroll(), 220);
}

// A 200 × 300 list of standard cards, 100 px each, none passing input on.
struct CardList : UiFixture {
    ScrollContainer* scroll = nullptr;
    std::vector<Control*> cards;
    Button* button = nullptr;

    CardList() {
        scroll = screen->add_child<ScrollContainer>();
        scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::Disabled);
        scroll->set_rect({0, 100, 200, 300});
        auto* column = scroll->add_child<VBoxContainer>("Column");
        // Without gaps card i starts at 100 × i, which lets the tests turn an offset into a card
        // index.
        column->add_theme_constant_override("separation", 0);
        cards.push_back(column->add_child<PanelContainer>("Panel"));
        button = column->add_child<Button>("Button", "Open");
        // The button is in `cards` as well, at index 1, and so gets the common height below.
        cards.push_back(button);
        cards.push_back(column->add_child<ProgressBar>("Progress"));
        cards.push_back(column->add_child<ColorRect>("Colour"));
        // Eight more cards make twelve in all, far more than the view holds, so there is room for
        // long drags and flings.
        for (int i = 0; i < 8; ++i) cards.push_back(column->add_child<PanelContainer>("More"));
        for (Control* card : cards) card->set_custom_minimum_size({100, 100});
    }

    // The mouse itself, not a finger's twin.
    void mouse(Vector2 at, bool pressed) {
        auto event = std::make_unique<InputEventMouseButton>();
        event->button = MouseButton::Left;
        event->pressed = pressed;
        event->position = at;
        Input::get().parse_input_event(tree, std::move(event));
        frame();
    }
    void mouse_move(Vector2 from, Vector2 to) {
        auto event = std::make_unique<InputEventMouseMotion>();
        event->position = to;
        event->relative = to - from;
        // The mask tells a drag from a hover: it carries the button that `mouse()` pressed before.
        event->button_mask = Input::get().get_mouse_button_mask();
        Input::get().parse_input_event(tree, std::move(event));
        frame();
    }
    // A drag from `from` straight up by `distance` in `steps` frames.
    void drag_up(bool by_mouse, Vector2 from, float distance, int steps, bool hold_before_release) {
        by_mouse ? mouse(from, true) : touch(from, true);
        Vector2 at = from;
        for (int i = 1; i <= steps; ++i) {
            // Each point is worked out from the start, not from the last point, so rounding does
            // not add up and the final step lands on the full distance. 150 px in 5 steps is 30 px
            // a frame.
            const Vector2 next = from - Vector2(0, distance * static_cast<float>(i) / static_cast<float>(steps));
            by_mouse ? mouse_move(at, next) : drag(at, next);
            at = next;
        }
        // Ten frames without movement let the speed die away, so the release starts no fling.
        if (hold_before_release) {
            for (int i = 0; i < 10; ++i) frame();
        }
        by_mouse ? mouse(at, false) : touch(at, false);
    }
};

TEST(ScrollContainer, ADragFromAnyCardByFingerOrMouseScrollsAndATapStillPresses) {
    for (const bool by_mouse : {false, true}) {
        for (size_t card = 0; card < 4; ++card) {
            CardList ui;
            int presses = 0;
            ui.button->pressed.connect(nullptr, [&] { ++presses; });
            const Vector2 start = ui.cards[card]->get_global_rect().get_center();
            ui.drag_up(by_mouse, {start.x, 390}, 200, 10, true);
            const char* via = by_mouse ? "mouse" : "finger";
            // The pointer travelled 200 px and the list follows by exactly that much, by finger
            // and by mouse alike.
            EXPECT_EQ(ui.scroll->get_v_scroll(), 200) << ui.cards[card]->get_name() << " by " << via;
            EXPECT_EQ(presses, 0) << via;
            EXPECT_FALSE(ui.button->is_held()) << via;
        }
    }
    // A new list at offset 0: y = 250 is 150 px into the content, which is on the button at 100 to
    // 200.
    CardList ui;
    int presses = 0;
    ui.button->pressed.connect(nullptr, [&] { ++presses; });
    ui.drag_up(false, {50, 250}, 6, 2, true);  // a tap that wobbles within the threshold
    // A distance of 0 makes this a plain click, with one motion event that goes nowhere.
    ui.drag_up(true, {50, 250}, 0, 1, false);
    // One press comes from the finger and one from the mouse, and neither moved the list.
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(ui.scroll->get_v_scroll(), 0);
}

TEST(ScrollContainer, AQuickReleaseFlingsOnSlowingDownAndAPressCatchesIt) {
    CardList ui;
    ui.drag_up(false, {50, 390}, 150, 5, false);  // 30 px a frame
    const int released_at = ui.scroll->get_v_scroll();
    EXPECT_GT(released_at, 150);  // the release frame already moves on
    int last = released_at;
    // Larger than any real step, so the first comparison cannot fail.
    int last_step = 1 << 30;
    for (int i = 0; i < 10; ++i) {
        ui.frame();
        const int step = ui.scroll->get_v_scroll() - last;
        EXPECT_GT(step, 0) << "frame " << i;
        // Steps may be equal, because the offset moves in whole pixels; they may not grow.
        EXPECT_LE(step, last_step) << "frame " << i;
        last_step = step;
        last = ui.scroll->get_v_scroll();
    }
    ui.touch({50, 300}, true);
    // The offset is read after the press, since the list may still move in the frame that delivers
    // it. From here on it must stand still under the finger.
    const int caught = ui.scroll->get_v_scroll();
    for (int i = 0; i < 5; ++i) ui.frame();
    EXPECT_EQ(ui.scroll->get_v_scroll(), caught);
    ui.touch({50, 300}, false);

    // Close enough to the end that a drag of 60 px and its fling run into it; the offset must stop
    // at the maximum, not beyond it.
    ui.scroll->set_v_scroll(700);
    ui.drag_up(true, {50, 390}, 60, 2, false);  // towards the end: stops there
    for (int i = 0; i < 120; ++i) ui.frame();
    EXPECT_EQ(ui.scroll->get_v_scroll(), ui.scroll->get_v_scroll_max());
}

TEST(ScrollContainer, AProgrammaticScrollAnotherDragOrAContentChangeStopsAFling) {
    struct Case {
        const char* what;
        // Acts on the gliding list and answers the offset it must then keep.
        std::function<int(CardList&)> act;
    };
    const Case cases[] = {
        {"set_v_scroll",
         [](CardList& ui) {
             ui.scroll->set_v_scroll(40);
             return 40;
         }},
        {"set_v_scroll to where it glides now",
         [](CardList& ui) {
             const int now = ui.scroll->get_v_scroll();
             // Setting the value it already has changes no offset, but it must still end the
             // glide.
             ui.scroll->set_v_scroll(now);
             return now;
         }},
        {"ensure_control_visible of a card above the view",
         [](CardList& ui) {
             ui.scroll->ensure_control_visible(*ui.cards[0]);
             // The first card starts at 0, so bringing it to the upper edge means offset 0.
             return 0;
         }},
        {"ensure_control_visible of a card in view",
         [](CardList& ui) {
             const int now = ui.scroll->get_v_scroll();
             // Picks the first card that starts below the upper edge. At offset 180 that is 180 /
             // 100 + 1 = 2, which spans 200 to 300 and is fully in view. No scrolling is needed,
             // and the call must still stop the glide.
             ui.scroll->ensure_control_visible(*ui.cards[static_cast<size_t>(now / 100 + 1)]);
             return now;
         }},
        {"a wheel step",
         [](CardList& ui) {
             const int now = ui.scroll->get_v_scroll();
             ui.wheel({50, 250}, MouseButton::WheelDown);
             // One wheel step is round(300 / 8) = 38, counted from where the list was when the
             // wheel turned.
             return now + 38;
         }},
        {"a card added",
         [](CardList& ui) {
             // The new card goes to the end, so nothing in view moves; the change of content alone
             // has to stop the glide.
             ui.scroll->get_content()->add_child<PanelContainer>("Added")->set_custom_minimum_size({100, 100});
             return ui.scroll->get_v_scroll();
         }},
        {"a card grown",
         [](CardList& ui) {
             // The last card grows from 100 to 300 px, again below the view.
             ui.cards.back()->set_custom_minimum_size({100, 300});
             return ui.scroll->get_v_scroll();
         }},
        {"a mouse drag",
         [](CardList& ui) {
             // Read before the press, so the press must catch the list at this very offset; the 20
             // px of the drag are then added to it.
             const int now = ui.scroll->get_v_scroll();
             ui.mouse({50, 300}, true);
             ui.mouse_move({50, 300}, {50, 280});
             return now + 20;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardList ui;
        ui.drag_up(false, {50, 390}, 150, 5, false);
        ui.frame();
        const int gliding = ui.scroll->get_v_scroll();
        ui.frame();
        // Makes sure that the list is really gliding. Otherwise the check at the end would hold
        // even if `act` stopped nothing.
        ASSERT_GT(ui.scroll->get_v_scroll(), gliding);  // still on its way
        const int kept = c.act(ui);
        // A glide that had survived would move the offset during these frames.
        for (int i = 0; i < 30; ++i) ui.frame();
        EXPECT_EQ(ui.scroll->get_v_scroll(), kept);
    }
}

TEST(ScrollContainer, NestedOnesTakeTheDragAlongTheirOwnAxisOnly) {
    UiFixture ui;
    auto* outer = ui.screen->add_child<ScrollContainer>("Outer");
    outer->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::Disabled);
    outer->set_rect({0, 0, 300, 300});
    auto* column = outer->add_child<VBoxContainer>();
    auto* inner = column->add_child<ScrollContainer>("Inner");
    // The inner scroller moves only across and the outer one only up and down, so the direction of
    // a drag decides which of them takes it.
    inner->set_vertical_scroll_mode(ScrollContainer::ScrollMode::Disabled);
    inner->set_custom_minimum_size({0, 100});
    inner->add_child<PanelContainer>()->set_custom_minimum_size({1000, 100});
    column->add_child<PanelContainer>()->set_custom_minimum_size({100, 1000});
    const auto drag = [&](Vector2 from, Vector2 to) {
        ui.touch(from, true);
        // The way is split into two moves, followed by still frames, so that neither scroller
        // flings and the offsets stay exact.
        ui.drag(from, (from + to) * 0.5F);
        ui.drag((from + to) * 0.5F, to);
        for (int i = 0; i < 10; ++i) ui.frame();
        ui.touch(to, false);
    };
    drag({150, 90}, {150, 30});  // up, starting on the inner one: the outer scrolls
    EXPECT_EQ(outer->get_v_scroll(), 60);
    EXPECT_EQ(inner->get_h_scroll(), 0);
    // The outer list has moved up by 60, so the inner one, 100 px high, still shows down to y = 40
    // at least, and y = 20 is on it.
    drag({250, 20}, {150, 20});  // across, on what shows of the inner one: it scrolls
    EXPECT_EQ(outer->get_v_scroll(), 60);
    EXPECT_EQ(inner->get_h_scroll(), 100);
    // This starts on the inner one again and ends above the outer one's edge. The drag still
    // counts in full: 60 + 60 = 120.
    drag({150, 30}, {150, -30});  // both still free for the next drag
    EXPECT_EQ(outer->get_v_scroll(), 120);
}

}  // namespace
}  // namespace engine
