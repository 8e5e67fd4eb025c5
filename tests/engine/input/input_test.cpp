/*
 * Feeds hand-made events to Input and checks both of its outputs: the state that can be polled and
 * the events that nodes receive. Polling is checked straight after feeding, while node events are
 * read after tree.iterate has run. The fixture resets the shared Input around each test, so held
 * keys do not leak between them. The last test needs neither and checks event coordinates alone.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/input_events.h"
#include "engine/render/transform_2d.h"
#include "engine/scene/scene_tree.h"
#include "event_recorder.h"

namespace engine {
namespace {

// Sets the logical and the physical code to the same key, so either polling query can be used on
// the result.
std::unique_ptr<InputEventKey> key_event(Key key, bool pressed, bool echo = false) {
    auto event = std::make_unique<InputEventKey>();
    event->keycode = key;
    event->physical_keycode = key;
    event->pressed = pressed;
    event->echo = echo;
    return event;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::get().reset(); }
    void TearDown() override { Input::get().reset(); }

    // Gives up ownership of the event, so a test must not use its pointer after the call.
    void feed(std::unique_ptr<InputEvent> event) { Input::get().parse_input_event(tree, std::move(event)); }

    SceneTree tree;
};

TEST_F(InputTest, HeldKeysPollUntilReleasedEchoesIncluded) {
    Input& input = Input::get();
    feed(key_event(Key::W, true));
    feed(key_event(Key::D, true));
    // An echo is a repeat of a key already held. It must not count as a second press: the single
    // release below is enough to clear W.
    feed(key_event(Key::W, true, true));
    EXPECT_TRUE(input.is_key_pressed(Key::W));
    EXPECT_TRUE(input.is_physical_key_pressed(Key::D));
    feed(key_event(Key::W, false));
    EXPECT_FALSE(input.is_key_pressed(Key::W));
    EXPECT_TRUE(input.is_key_pressed(Key::D));
    // Clears D without a key-up event having been fed for it.
    input.release_all();
    EXPECT_FALSE(input.is_key_pressed(Key::D));
}

TEST_F(InputTest, CancelActionTakesEscapeAndBackButNotEchoes) {
    const Input& input = Input::get();
    struct Case {
        Key key;
        bool pressed;
        bool echo;
        bool cancel_pressed;
    };
    // Only a fresh press counts as cancel; the echo and the release of Escape do not.
    const Case cases[] = {
        {Key::Escape, true, false, true},
        {Key::Back, true, false, true},
        {Key::Escape, true, true, false},
        {Key::Escape, false, false, false},
        {Key::A, true, false, false},
    };
    for (const Case& c : cases) {
        const auto event = key_event(c.key, c.pressed, c.echo);
        EXPECT_EQ(input.is_action_pressed(*event, kActionCancel), c.cancel_pressed) << key_name(c.key);
    }
    EXPECT_TRUE(input.is_action_released(*key_event(Key::Back, false), kActionCancel));
}

TEST_F(InputTest, FirstFingerEmulatesTheLeftButtonOthersOnlyTouch) {
    auto* collector = tree.get_root()->add_child<testing::EventRecorder>();
    for (const int index : {0, 1}) {
        auto touch = std::make_unique<InputEventScreenTouch>();
        touch->index = index;
        touch->pressed = true;
        touch->position = {10.0F * static_cast<float>(index + 1), 20};
        feed(std::move(touch));
    }
    auto drag = std::make_unique<InputEventScreenDrag>();
    drag->position = {15, 25};
    drag->relative = {5, 5};
    feed(std::move(drag));
    EXPECT_TRUE(Input::get().is_mouse_button_pressed(MouseButton::Left));
    EXPECT_EQ(Input::get().get_touches().size(), 2U);
    tree.iterate(0.0);

    // Finger 0 gives a touch and an emulated press, finger 1 a touch alone, and the drag gives
    // itself and an emulated motion: 2 + 1 + 2 = 5.
    ASSERT_EQ(collector->events.size(), 5U);
    EXPECT_NE(dynamic_cast<InputEventScreenTouch*>(collector->events[0].get()), nullptr);
    const auto* mouse = dynamic_cast<InputEventMouseButton*>(collector->events[1].get());
    ASSERT_NE(mouse, nullptr);
    EXPECT_TRUE(mouse->emulated && mouse->pressed);
    EXPECT_EQ(mouse->position, Vector2(10, 20));
    EXPECT_NE(dynamic_cast<InputEventScreenTouch*>(collector->events[2].get()), nullptr);
    const auto* motion = dynamic_cast<InputEventMouseMotion*>(collector->events[4].get());
    ASSERT_NE(motion, nullptr);
    // The first finger is still down, so the emulated motion carries the left button as held.
    EXPECT_EQ(motion->button_mask, mouse_button_bit(MouseButton::Left));
    EXPECT_EQ(motion->relative, Vector2(5, 5));
}

TEST_F(InputTest, EmulationOffLeavesTouchesAlone) {
    auto* collector = tree.get_root()->add_child<testing::EventRecorder>();
    Input::get().set_emulate_mouse_from_touch(false);
    auto touch = std::make_unique<InputEventScreenTouch>();
    touch->pressed = true;
    feed(std::move(touch));
    tree.iterate(0.0);
    EXPECT_EQ(collector->events.size(), 1U);
    EXPECT_FALSE(Input::get().is_mouse_button_pressed(MouseButton::Left));
}

TEST(InputEvents, XformedByMapsPositionsAndMotionsOnly) {
    InputEventScreenDrag drag;
    drag.position = {10, 20};
    drag.relative = {4, -2};
    drag.set_handled();
    // Scale 2 and offset (100, 0) take the position (10, 20) to (120, 40). The motion (4, -2) is a
    // difference, so it is scaled to (8, -4) without the offset.
    const Transform2D to_local(0.0F, {2, 2}, {100, 0});
    const auto copy = drag.xformed_by(to_local);
    const auto* local = dynamic_cast<InputEventScreenDrag*>(copy.get());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->position, Vector2(120, 40));
    EXPECT_EQ(local->relative, Vector2(8, -4));
    // The original was marked handled above; the copy starts unhandled.
    EXPECT_FALSE(local->is_handled());
}

}  // namespace
}  // namespace engine
