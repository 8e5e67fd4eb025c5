#pragma once
// Window: an SDL2 window with an OpenGL ES 3.0 context and the GLES backend that draws into it.
//
// Headless, SDL's offscreen video driver (chosen through SDL_VIDEODRIVER unless the environment already names one)
// with Mesa's software GL gives the same context with no display; frames then stay in the backend's offscreen
// framebuffer, to be captured. One window at a time, used from the main thread; where `opens_on_worker` holds it
// may be opened on a worker and handed over (release_context there, then take_context on the main thread) while
// the main thread does other work.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/gl/gles_backend.h"
#include "engine/scene/scene_tree.h"

struct SDL_Window;

union SDL_Event;

namespace engine {

struct WindowOptions {
    std::string title;
    Vector2i size{390, 844};  // in screen units; portrait by default
    bool headless = false;
};

class Window final : public FramePresenter {
public:
    // Null, with an error logged, when SDL, the window or the context cannot be had.
    static std::unique_ptr<Window> open(const WindowOptions& options);
    // SDL's desktop Linux drivers let any thread make the window. Elsewhere a window belongs to the thread that
    // made it: Windows queues its events there, Apple's and Android's systems want their UI thread.
    static constexpr bool opens_on_worker() {
#if defined(__linux__) && !defined(__ANDROID__)
        return true;
#else
        return false;
#endif
    }
    // The backend goes first, while its context is still current.
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    GlesBackend& backend() { return *backend_; }
    // The context leaves the calling thread, so that another one can take it; false (logged) when SDL refuses.
    bool release_context();
    bool take_context();
    bool is_headless() const { return headless_; }
    // The size frames are drawn at, in pixels (larger than the window's size on a high-density screen).
    Vector2i pixel_size() const;

    // Takes every pending SDL event and answers the window's own, in order, as application events: a close request
    // (also the quit that SDL reports for a signal), a size change, focus lost or gained, minimised (to the
    // background) and restored from it (to the foreground). Every other event (input) goes to `other`, in order.
    std::vector<SceneTree::AppEvent> poll_events(const std::function<void(const SDL_Event&)>& other = {});

    // FramePresenter.
    Vector2i drawable_size() const override { return pixel_size(); }
    void present() override;

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<GlesBackend> backend_;
    bool headless_ = false;
    bool minimized_ = false;
    bool video_started_ = false;
};

}  // namespace engine
