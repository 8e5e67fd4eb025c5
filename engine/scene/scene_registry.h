#pragma once
// Scenes by path ("Scenes/main_menu"), each built in code by a root factory registered at start-up.
//
// Loading keeps the shape of a background loader, so callers poll as they would for files: request_load, then
// load_status once a frame while it is InProgress, then fetch_loaded. A scene built in code has nothing to read, so
// a request is Loaded at once; InProgress and Failed belong to the protocol callers handle.
//
// Swapping the current scene (change_scene_to_node and the calls built on it) happens in the deferred stage of the
// frame: the old scene leaves the tree and is freed, then the new one is added under the root and becomes the
// current scene. The root's other children (the services) stay. Swaps asked in one frame run in the order asked.
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/error.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"
#include "engine/scene/task.h"

namespace engine {

class SceneTree;

using SceneFactory = std::function<std::unique_ptr<Node>()>;

// A registered scene, as fetch_loaded hands it out.
class PackedScene {
public:
    // Instances keep their scene's path in this metadata, for reload_current_scene.
    static constexpr const char* kPathMeta = "scene_file_path";

    PackedScene(std::string path, SceneFactory factory) : path_(std::move(path)), factory_(std::move(factory)) {}

    const std::string& get_path() const { return path_; }
    // A new root, or null with an error when the factory makes none.
    std::unique_ptr<Node> instantiate() const;

private:
    std::string path_;
    SceneFactory factory_;
};

enum class SceneLoadStatus { NotRequested, InProgress, Loaded, Failed };

namespace detail {
struct SceneSwapState {
    Signal<Error> done;
};
}  // namespace detail

// A swap as asked: its code now, and `co_await swap` for its end, which yields the final code (Ok, or Failed when
// the swap could not be made; at once the refusal when it was refused).
class SceneSwap {
public:
    explicit SceneSwap(Error refused) : error_(refused) {}
    explicit SceneSwap(const std::shared_ptr<detail::SceneSwapState>& pending) : error_(Error::Ok), pending_(pending) {}

    // Ok when the swap was accepted.
    Error error() const { return error_; }

    class Awaiter {
    public:
        explicit Awaiter(const SceneSwap& swap) : refusal_(swap.error_) {
            if (const std::shared_ptr<detail::SceneSwapState> pending = swap.pending_.lock()) {
                wait_.emplace(&pending->done);
            }
        }
        bool await_ready() const noexcept { return !wait_; }
        template <typename P>
        bool await_suspend(std::coroutine_handle<P> handle) {
            return wait_->await_suspend(handle);
        }
        Error await_resume() { return wait_ ? wait_->await_resume() : refusal_; }

    private:
        Error refusal_;
        std::optional<detail::SignalAwaiter<Error>> wait_;
    };
    Awaiter operator co_await() const { return Awaiter(*this); }

private:
    Error error_;
    std::weak_ptr<detail::SceneSwapState> pending_;  // held by the deferred call until it has run
};

// Swaps `tree`'s current scene to `scene` at the end of this frame. InvalidParameter for a null scene.
SceneSwap change_scene_to_node(SceneTree& tree, std::unique_ptr<Node> scene);

class SceneRegistry {
public:
    // A path is registered once; a second registration, or an empty factory, is refused with an error.
    void register_scene(std::string path, SceneFactory factory);
    bool exists(std::string_view path) const;

    // Ok; FileNotFound for an unknown path; Busy while an earlier request for the path has not been fetched.
    Error request_load(std::string_view path);
    // NotRequested unless a request waits to be fetched; `progress` (0..1) when given.
    SceneLoadStatus load_status(std::string_view path, double* progress = nullptr) const;
    // The loaded scene, ending its request; null unless it is Loaded.
    std::shared_ptr<const PackedScene> fetch_loaded(std::string_view path);

    // A new instance now; null with an error for an unknown path or a factory that makes none.
    std::unique_ptr<Node> instantiate(std::string_view path) const;
    // The blocking change: an instance made now, swapped in at the end of the frame. FileNotFound, CantCreate.
    SceneSwap change_scene_to_file(SceneTree& tree, std::string_view path) const;
    // A new instance of the current scene's path; FileNotFound without a current scene made from a path.
    SceneSwap reload_current_scene(SceneTree& tree) const;

private:
    const PackedScene* find(std::string_view path) const;

    std::map<std::string, std::shared_ptr<const PackedScene>, std::less<>> scenes_;
    std::set<std::string, std::less<>> requested_;
};

// The game's registry, filled at start-up.
SceneRegistry& scene_registry();

// Offered by a scene root that can build itself over several frames. Whoever shows it sets `progressive` before it
// enters the tree; the scene then builds a step per frame and, when complete, answers is_built() and emits `built`.
class ProgressiveScene {
public:
    void set_progressive(bool progressive) { progressive_ = progressive; }
    bool is_progressive() const { return progressive_; }
    virtual bool is_built() const = 0;

    Signal<> built;

protected:
    ProgressiveScene() = default;
    ~ProgressiveScene() = default;

private:
    bool progressive_ = false;
};

}  // namespace engine
