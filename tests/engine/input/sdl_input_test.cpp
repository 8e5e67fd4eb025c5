/*
 * Feeds hand-built SDL events to the adapter and checks the input events that a recorder node in
 * the scene tree receives. Each test passes events to handle, checks its result, runs one pass of
 * the tree and then reads the recorder's list in order. Expected positions are canvas units, half
 * the window's pixels. The Input singleton outlives every fixture, so it is reset before and after
 * each test.
 */
#include "engine/input/sdl_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/canvas/viewport.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/scene/scene_tree.h"
#include "event_recorder.h"

namespace engine {
namespace {

// SDL gives finger positions and movements as fractions of the window. An x of 0.5 is pixel 390 of
// the 780 wide window, which is 195 on the canvas.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.dx = dx;
    event.tfinger.dy = dy;
    return event;
}

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::get().reset();
        // The tests count events exactly, so a touch must not bring mouse events with it.
        Input::get().set_emulate_mouse_from_touch(false);
        recorder = tree.get_root()->add_child<testing::EventRecorder>();
        // Twice the reference canvas: window pixels halve into canvas pixels.
        Viewport::of(tree).set_window_size({780, 1688});
    }
    // A key still held at the end of a test would otherwise be held in the next one too.
    void TearDown() override { Input::get().reset(); }

    SceneTree tree;
    // Built from tree, so it must stay declared after it: members are constructed in the order of
    // their declaration.
    SdlInputAdapter adapter{tree};
    // Set anew in SetUp from what add_child returns; the fixture never deletes it.
    testing::EventRecorder* recorder = nullptr;
};

// SDL finger ids are arbitrary numbers, while the game sees small indices: 9001 gets 0, 42 gets 1,
// and 77 gets 0 again because 9001 has lifted by then.
TEST_F(SdlInputTest, FingersGetSmallIndicesAndCanvasPositions) {
    EXPECT_TRUE(adapter.handle(finger(SDL_FINGERDOWN, 9001, 0.5F, 0.5F)));
    EXPECT_TRUE(adapter.handle(finger(SDL_FINGERDOWN, 42, 0.25F, 0.5F)));
    EXPECT_TRUE(adapter.handle(finger(SDL_FINGERMOTION, 42, 0.25F, 0.6F, 0.0F, 0.1F)));
    EXPECT_TRUE(adapter.handle(finger(SDL_FINGERUP, 9001, 0.5F, 0.5F)));
    EXPECT_TRUE(adapter.handle(finger(SDL_FINGERDOWN, 77, 0.1F, 0.1F)));  // takes the freed index 0
    EXPECT_FALSE(adapter.handle(finger(SDL_FINGERMOTION, 5, 0.1F, 0.1F)));  // never landed
    tree.iterate(0.0);

    struct Expected {
        int index;
        Vector2 position;
    };
    // One entry for each handled event, in the order sent; the finger that never landed adds none.
    // On the 390 by 844 canvas, 0.25 gives x 97.5 and 0.6 gives y 506.4.
    const Expected expected[] = {{0, {195, 422}}, {1, {97.5F, 422}}, {1, {97.5F, 506.4F}}, {0, {195, 422}},
                                 {0, {39, 84.4F}}};
    // Must stop the test on a mismatch, since the loop indexes the recorded events by the expected
    // count.
    ASSERT_EQ(recorder->events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto* positioned = dynamic_cast<InputEventPositioned*>(recorder->events[i].get());
        ASSERT_NE(positioned, nullptr);
        EXPECT_NEAR(positioned->position.x, expected[i].position.x, 1e-3) << i;
        EXPECT_NEAR(positioned->position.y, expected[i].position.y, 1e-3) << i;
        const auto* touch = dynamic_cast<InputEventScreenTouch*>(recorder->events[i].get());
        const auto* drag = dynamic_cast<InputEventScreenDrag*>(recorder->events[i].get());
        EXPECT_EQ(touch ? touch->index : drag->index, expected[i].index) << i;
    }
    const auto* drag = dynamic_cast<InputEventScreenDrag*>(recorder->events[2].get());
    // Movement is scaled like a position: 0.1 of the height is 0.1 × 844 = 84.4.
    EXPECT_NEAR(drag->relative.y, 84.4F, 1e-3);
}

TEST_F(SdlInputTest, KeysCarryEchoAndPhysicalCodesAndSdlTouchMiceAreDropped) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    // SDL sets repeat when a held key fires again; it must come out as echo.
    key.key.repeat = 1;
    EXPECT_TRUE(adapter.handle(key));
    key.key.keysym.sym = SDLK_z;  // a French layout's W key
    key.key.keysym.scancode = SDL_SCANCODE_W;
    key.key.repeat = 0;
    EXPECT_TRUE(adapter.handle(key));
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks the mouse events it makes up from touches with this id. The finger event already
    // reports the same touch, so taking both would count it twice.
    mouse.button.which = SDL_TOUCH_MOUSEID;
    mouse.button.button = SDL_BUTTON_LEFT;
    EXPECT_FALSE(adapter.handle(mouse));
    tree.iterate(0.0);

    ASSERT_EQ(recorder->events.size(), 2U);
    const auto* escape = dynamic_cast<InputEventKey*>(recorder->events[0].get());
    ASSERT_NE(escape, nullptr);
    EXPECT_EQ(escape->keycode, Key::Escape);
    EXPECT_TRUE(escape->echo);
    const auto* letter = dynamic_cast<InputEventKey*>(recorder->events[1].get());
    EXPECT_EQ(letter->keycode, Key::Z);
    EXPECT_EQ(letter->physical_keycode, Key::W);
    // No key up was sent, so W still counts as held. The focus loss below relies on that.
    EXPECT_TRUE(Input::get().is_physical_key_pressed(Key::W));

    // A key let go while another window has the focus sends no key up here, so losing the focus
    // must release it. The result is false although the event has this effect.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(adapter.handle(focus));
    EXPECT_FALSE(Input::get().is_physical_key_pressed(Key::W));
}

// SDL reports a flipped wheel with its sign reversed, so a y of 1 with the flipped direction means
// one notch down.
SDL_Event wheel(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    event.wheel.direction = direction;
    event.wheel.mouseX = 100;  // window pixels: canvas (50, 80)
    event.wheel.mouseY = 160;
    return event;
}

SDL_Event multigesture(float d_dist, float x, float y, Uint16 fingers = 2) {
    SDL_Event event{};
    event.type = SDL_MULTIGESTURE;
    event.mgesture.dDist = d_dist;
    event.mgesture.x = x;
    event.mgesture.y = y;
    event.mgesture.numFingers = fingers;
    return event;
}

// With ctrl, all notches of an event fold into one factor, the step multiplied once per notch and
// inverted when turning down. Without ctrl each notch gives two button events, so two notches give
// four.
TEST_F(SdlInputTest, CtrlWheelIsOneMagnifyByTheZoomStepPerNotch) {
    struct Case {
        const char* name;
        SDL_Event event;
        bool ctrl;
        float factor;   // 0: no magnify, wheel buttons instead
        size_t events;
    };
    // The last case also covers the sign change: INT32_MIN has no positive counterpart in 32 bits.
    const Case cases[] = {
        {"two notches up with ctrl", wheel(2), true, kWheelZoomStep * kWheelZoomStep, 1},
        {"one notch down with ctrl", wheel(-1), true, 1.0F / kWheelZoomStep, 1},
        {"a flipped wheel with ctrl", wheel(1, SDL_MOUSEWHEEL_FLIPPED), true, 1.0F / kWheelZoomStep, 1},
        {"two notches without ctrl", wheel(2), false, 0.0F, 4},
        {"a flipped INT_MIN stays bounded", wheel(INT32_MIN, SDL_MOUSEWHEEL_FLIPPED), false, 0.0F,
         2 * kMaxWheelNotches},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->events.clear();
        // SDL wheel events carry no modifier keys, so ctrl is set in SDL's global state. It is
        // cleared right after handle, which shows that ctrl is read there and not during the
        // tree's pass.
        SDL_SetModState(c.ctrl ? KMOD_LCTRL : KMOD_NONE);
        EXPECT_TRUE(adapter.handle(c.event));
        SDL_SetModState(KMOD_NONE);
        tree.iterate(0.0);
        ASSERT_EQ(recorder->events.size(), c.events);
        const auto* magnify = dynamic_cast<InputEventMagnifyGesture*>(recorder->events[0].get());
        const auto* button = dynamic_cast<InputEventMouseButton*>(recorder->events[0].get());
        ASSERT_EQ(magnify != nullptr, c.factor != 0.0F);
        const Vector2 at = magnify ? magnify->position : button->position;
        EXPECT_NEAR(at.x, 50, 1e-3);
        EXPECT_NEAR(at.y, 80, 1e-3);
        if (magnify) {
            EXPECT_FLOAT_EQ(magnify->factor, c.factor);
        }
    }
}

TEST_F(SdlInputTest, PadMultigesturesBecomeMagnifyAndPanAtThePointer) {
    // The gestures take their position from this last pointer position, not from the finger centre
    // they report: window (200, 400) becomes canvas (100, 200).
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 200;
    motion.motion.y = 400;
    adapter.handle(motion);
    EXPECT_TRUE(adapter.handle(multigesture(0.01F, 0.5F, 0.5F)));  // spreading; the first centre only sets the start
    EXPECT_TRUE(adapter.handle(multigesture(0.0F, 0.6F, 0.45F)));  // both fingers moving together
    EXPECT_FALSE(adapter.handle(multigesture(0.0F, 0.6F, 0.45F)));  // nothing changed
    EXPECT_TRUE(adapter.handle(finger(SDL_FINGERDOWN, 3, 0.9F, 0.9F)));  // the centre jumps: no pan from it
    // With the remembered centre dropped by the landing finger, this report sets a new start and
    // gives no event, although the centre went from (0.6, 0.45) to (0.8, 0.8).
    EXPECT_FALSE(adapter.handle(multigesture(0.0F, 0.8F, 0.8F)));
    EXPECT_TRUE(adapter.handle(multigesture(-0.5F, 0.8F, 0.8F, 3)));  // an odd report is bounded
    tree.iterate(0.0);

    ASSERT_EQ(recorder->events.size(), 5U);  // the pointer's motion first; the landing finger is a touch
    const auto* spread = dynamic_cast<InputEventMagnifyGesture*>(recorder->events[1].get());
    ASSERT_NE(spread, nullptr);
    EXPECT_FLOAT_EQ(spread->factor, 1.0F + 0.01F / SdlInputAdapter::kPadFingerSpread);
    EXPECT_NEAR(spread->position.x, 100, 1e-3);
    EXPECT_NEAR(spread->position.y, 200, 1e-3);
    const auto* pan = dynamic_cast<InputEventPanGesture*>(recorder->events[2].get());
    ASSERT_NE(pan, nullptr);
    // The centre moved from (0.5, 0.5) to (0.6, 0.45), so the pan is 0.1 of the width, 39, and
    // -0.05 of the height, -42.2.
    EXPECT_NEAR(pan->delta.x, 0.1F * 390, 1e-2);
    EXPECT_NEAR(pan->delta.y, -0.05F * 844, 1e-2);
    EXPECT_NE(dynamic_cast<InputEventScreenTouch*>(recorder->events[3].get()), nullptr);
    const auto* pinch = dynamic_cast<InputEventMagnifyGesture*>(recorder->events[4].get());
    ASSERT_NE(pinch, nullptr);
    EXPECT_FLOAT_EQ(pinch->factor, 0.5F);
}

}  // namespace
}  // namespace engine
