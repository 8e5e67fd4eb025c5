#include "engine/input/sdl_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "event_recorder.h"

namespace engine {
namespace {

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
        Input::get().set_emulate_mouse_from_touch(false);
        recorder = tree.get_root()->add_child<testing::EventRecorder>();
        // Twice the reference canvas: window pixels halve into canvas pixels.
        Viewport::of(tree).set_window_size({780, 1688});
    }
    void TearDown() override { Input::get().reset(); }

    SceneTree tree;
    SdlInputAdapter adapter{tree};
    testing::EventRecorder* recorder = nullptr;
};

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
    const Expected expected[] = {{0, {195, 422}}, {1, {97.5F, 422}}, {1, {97.5F, 506.4F}}, {0, {195, 422}},
                                 {0, {39, 84.4F}}};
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
    EXPECT_NEAR(drag->relative.y, 84.4F, 1e-3);
}

TEST_F(SdlInputTest, KeysCarryEchoAndPhysicalCodesAndSdlTouchMiceAreDropped) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    key.key.repeat = 1;
    EXPECT_TRUE(adapter.handle(key));
    key.key.keysym.sym = SDLK_z;  // a French layout's W key
    key.key.keysym.scancode = SDL_SCANCODE_W;
    key.key.repeat = 0;
    EXPECT_TRUE(adapter.handle(key));
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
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
    EXPECT_TRUE(Input::get().is_physical_key_pressed(Key::W));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(adapter.handle(focus));
    EXPECT_FALSE(Input::get().is_physical_key_pressed(Key::W));
}

}  // namespace
}  // namespace engine
