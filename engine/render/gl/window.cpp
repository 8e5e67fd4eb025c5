/*
 * Builds an SDL window, its GL context and the backend as one object, and turns SDL's event queue
 * into application events. Opening stores each result in the window under construction, so an
 * early return leaves the destructor to undo just the steps that succeeded. A visible window also
 * registers itself as the backend's presenter, so finished frames come back through present() as
 * buffer swaps. The context is current on one thread at a time, and the backend's work belongs on
 * that thread.
 */
#include "engine/render/gl/window.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/strings.h"

#if defined(__SANITIZE_ADDRESS__)
#define MK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MK_LEAK_CHECKED 1
#endif
#endif

#ifdef MK_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace engine {
namespace {

#ifdef MK_LEAK_CHECKED
// Mesa's drivers keep one-time allocations in their own globals and leave them behind when SDL unloads them, where
// a leak checker cannot even name the library. Sanitizer builds keep the loaded GL drivers mapped until exit, so
// that those allocations stay reachable and the leak check sees only ours.
void keep_gl_drivers_loaded() {
    // Visits every object loaded in the process, so this has to run after the context exists, when
    // the drivers are in. Returning 0 keeps the walk going.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (std::strstr(info->dlpi_name, "/dri/") != nullptr) {
                // NOLOAD loads nothing new, it only finds the library already there; NODELETE then
                // keeps it mapped even when SDL closes its own handle. The returned handle is
                // dropped on purpose.
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}
#else
void keep_gl_drivers_loaded() {}
#endif

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options) {
    if (options.size.x <= 0 || options.size.y <= 0) {
        log_error(format("Window: a window cannot be %d x %d.", options.size.x, options.size.y));
        return nullptr;
    }
    // The dummy driver has no GL; offscreen gives Mesa's software GL with no display. A default hint yields to the
    // environment as setenv(..., 0) would, without writing it while other threads may read it.
    if (options.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_DEFAULT);

    std::unique_ptr<Window> window(new Window());
    window->headless_ = options.headless;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log_error(format("Window: SDL video does not start: %s", SDL_GetError()));
        return nullptr;
    }
    // Set only after SDL_InitSubSystem succeeds, because SDL counts these starts and the
    // destructor must give back exactly one.
    window->video_started_ = true;

    // SDL reads these attributes while creating the window and context, so they must be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The default framebuffer only receives copies of finished frames, so it asks for no depth or
    // stencil bits.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.size.x, options.size.y, flags);
    if (window->window_ == nullptr) {
        log_error(format("Window: SDL cannot open a %d x %d window with OpenGL: %s", options.size.x, options.size.y,
                         SDL_GetError()));
        return nullptr;
    }
    // Creating the context also makes it current on this thread, which the swap interval and
    // GlesBackend::create() below both depend on.
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (window->context_ == nullptr) {
        log_error(format("Window: no OpenGL ES 3.0 context on the '%s' video driver: %s", SDL_GetCurrentVideoDriver(),
                         SDL_GetError()));
        return nullptr;
    }
    keep_gl_drivers_loaded();
    // A refused swap interval is logged but not fatal. Headless windows skip it, as they never
    // swap.
    if (!options.headless && SDL_GL_SetSwapInterval(1) != 0) {
        log_print("Window: vsync is not available; frames are paced by the clock only.");
    }
    window->backend_ = GlesBackend::create();
    if (!window->backend_) return nullptr;
    // The backend keeps a plain pointer. It stays valid because the window lives on the heap, owns
    // the backend and destroys it first.
    if (!options.headless) window->backend_->set_presenter(window.get());
    return window;
}

// Undoes open() in reverse order; the checks let it run on a window that was only partly opened.
Window::~Window() {
    backend_.reset();
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Binding no context detaches it from this thread. The backend cannot be used again until
// take_context() succeeds on some thread.
bool Window::release_context() {
    if (SDL_GL_MakeCurrent(window_, nullptr) == 0) return true;
    log_error(format("Window: the GL context cannot be released: %s", SDL_GetError()));
    return false;
}

bool Window::take_context() {
    if (SDL_GL_MakeCurrent(window_, context_) == 0) return true;
    log_error(format("Window: the GL context cannot be made current here: %s", SDL_GetError()));
    return false;
}

Vector2i Window::pixel_size() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {width, height};
}

void Window::present() { SDL_GL_SwapWindow(window_); }

std::vector<SceneTree::AppEvent> Window::poll_events(const std::function<void(const SDL_Event&)>& other) {
    using AppEvent = SceneTree::AppEvent;
    std::vector<AppEvent> events;
    const Uint32 own_id = SDL_GetWindowID(window_);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // Closing the last window arrives as SDL_QUIT (SDL's default), like an interrupt signal does.
        if (event.type == SDL_QUIT) {
            events.push_back(AppEvent::CloseRequest);
            continue;
        }
        // Without a callback, these events are still taken off the queue and lost.
        if (event.type != SDL_WINDOWEVENT) {
            if (other) other(event);
            continue;
        }
        if (event.window.windowID != own_id) continue;
        switch (event.window.event) {
            // SDL sends this for every size change, whether made by the user or by a call, so
            // SDL_WINDOWEVENT_RESIZED needs no case of its own.
            case SDL_WINDOWEVENT_SIZE_CHANGED: events.push_back(AppEvent::SizeChanged); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: events.push_back(AppEvent::FocusIn); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: events.push_back(AppEvent::FocusOut); break;
            case SDL_WINDOWEVENT_MINIMIZED:
                if (!minimized_) events.push_back(AppEvent::Background);
                minimized_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
                // SDL also reports a restore when a maximised window returns to normal size. The
                // flag keeps that from becoming a Foreground with no Background before it.
                if (minimized_) events.push_back(AppEvent::Foreground);
                minimized_ = false;
                break;
            default: break;
        }
    }
    return events;
}

}  // namespace engine
