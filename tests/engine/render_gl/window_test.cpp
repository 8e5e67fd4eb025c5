/*
 * Checks opening a headless window, handing its GL context from one thread to another, and turning
 * SDL events into app events. Each case opens its own window and stops if that fails. The event
 * case works through SDL's process-wide queue, so it polls once to empty it before pushing its own
 * events.
 */
#include "engine/render/gl/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "gl_test_support.h"

namespace engine::gl_test {
namespace {

using AppEvent = SceneTree::AppEvent;

void push_window_event(Uint32 window_id, SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window_id;
    event.window.event = static_cast<Uint8>(what);
    // A fatal assertion in a helper returns from the helper only, so the calling test goes on
    // after a failed push.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(Window, HeadlessWindowDrawsAtItsSize) {
    const auto window = open_test_window({120, 200});
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->is_headless());
    EXPECT_EQ(window->pixel_size(), Vector2i(120, 200));

    LogCapture log;
    EXPECT_FALSE(Window::open({"bad", {0, 10}, true}));
    EXPECT_TRUE(log.contains(LogLevel::Error, "cannot be 0 x 10"));
}

TEST(Window, AWindowOpenedOnAWorkerDrawsOnceHandedOver) {
    std::unique_ptr<Window> window;
    bool released = false;
    std::thread([&window, &released] {
        window = open_test_window({32, 24});
        // A GL context is current on one thread at a time, so the worker must let go before the
        // main thread can take it.
        released = window && window->release_context();
        // SDL did not create this thread, so it does not clean up its thread-local data by itself.
        SDL_TLSCleanup();
    }).join();
    ASSERT_TRUE(window);
    ASSERT_TRUE(released);

    ASSERT_TRUE(window->take_context());
    GlesBackend& gpu = window->backend();
    gpu.begin_frame({0, {32, 24}}, Color(0, 1, 0, 1));
    gpu.end_frame();
    const std::shared_ptr<Image> frame = gpu.capture();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->get_pixel(5, 5), Color(0, 1, 0, 1));
}

TEST(Window, WindowEventsBecomeAppEventsInOrder) {
    const auto window = open_test_window({64, 48});
    ASSERT_TRUE(window);
    window->poll_events();  // whatever the driver said about the new window
    const Uint32 own = SDL_GetWindowID(SDL_GL_GetCurrentWindow());

    const SDL_WindowEventID pushed[] = {
        SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED,
        SDL_WINDOWEVENT_RESTORED,   SDL_WINDOWEVENT_RESTORED,  SDL_WINDOWEVENT_SIZE_CHANGED,
        SDL_WINDOWEVENT_MOVED,      SDL_WINDOWEVENT_FOCUS_GAINED,
    };
    for (const SDL_WindowEventID what : pushed) push_window_event(own, what);
    // Only the window ID differs here, so a missing ID check would show up as an extra FocusOut
    // before CloseRequest.
    push_window_event(own + 1, SDL_WINDOWEVENT_FOCUS_LOST);  // another window's
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    // A second minimise is no news, and a restore counts only after a minimise.
    const std::vector<AppEvent> expected = {AppEvent::FocusOut,    AppEvent::Background, AppEvent::Foreground,
                                            AppEvent::SizeChanged, AppEvent::FocusIn,    AppEvent::CloseRequest};
    EXPECT_EQ(window->poll_events(), expected);
    EXPECT_TRUE(window->poll_events().empty());
}

}  // namespace
}  // namespace engine::gl_test
