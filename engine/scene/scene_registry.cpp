/*
 * Turns a registered path into a node tree and puts that tree in place of the current scene. A
 * path resolves to a stored factory; the root it builds is tagged with the path, which a reload
 * later reads back to take the same route again. The swap itself waits in the tree's deferred
 * queue, and its result reaches the caller through a shared state whose signal the returned
 * SceneSwap can await.
 */
#include "engine/scene/scene_registry.h"

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

// Frees a detached subtree the way the tree frees: all of it leaves the registry before any of it is deleted.
void free_detached(std::unique_ptr<Node> node) {
    Node holder("SwappedOut");
    holder.add_child(std::move(node))->queue_free();
}

// Takes ownership of `scene`, so a Failed return before it is added also destroys it. Without a
// current scene the removal is skipped and the new one is simply added.
Error swap_current_scene(SceneTree& tree, std::unique_ptr<Node> scene) {
    if (Node* old = tree.get_current_scene()) {
        std::unique_ptr<Node> removed = old->get_parent() ? old->get_parent()->remove_child(old) : nullptr;
        if (!removed) {
            log_error(format("Scene swap: the current scene '%s' could not be taken out of the tree.",
                             old->get_name().c_str()));
            return Error::Failed;
        }
        free_detached(std::move(removed));
    }
    // Copied before the move: by the time the error is logged, `scene` is empty and the node may
    // be gone.
    const std::string name = scene->get_name();
    // Held weakly because code that runs while the node enters may take it out again; the raw
    // pointer is used only after the test below.
    const Weak<Node> added = tree.get_root()->add_child(std::move(scene));
    if (!added) {
        log_error(format("Scene swap: the new scene '%s' left the tree while it entered.", name.c_str()));
        return Error::Failed;
    }
    tree.set_current_scene(added.get());
    return Error::Ok;
}

}  // namespace

std::unique_ptr<Node> PackedScene::instantiate() const {
    std::unique_ptr<Node> root = factory_();
    if (!root) {
        log_error(format("Scene '%s': its factory made no root.", path_.c_str()));
        return nullptr;
    }
    root->set_meta(kPathMeta, path_);
    return root;
}

SceneSwap change_scene_to_node(SceneTree& tree, std::unique_ptr<Node> scene) {
    if (!scene) {
        log_error("change_scene_to_node was given no scene.");
        return SceneSwap(Error::InvalidParameter);
    }
    const auto pending = std::make_shared<detail::SceneSwapState>();
    // The call holds the state and the scene: dropped unrun (the tree went), the scene goes and the waits end.
    auto held = std::make_shared<std::unique_ptr<Node>>(std::move(scene));
    // std::function needs a copyable callable, hence the shared_ptr around the unique_ptr. The
    // null target ties the call to no object's lifetime. A swap asked from inside a deferred call
    // runs in the next frame, since flush_deferred takes its batch beforehand.
    tree.call_deferred(nullptr, [&tree, pending, held] {
        pending->done.emit(swap_current_scene(tree, std::move(*held)));
    });
    // SceneSwap keeps only a weak reference, so a wait must begin while the queued call still
    // holds the state to receive the swap's final code.
    return SceneSwap(pending);
}

void SceneRegistry::register_scene(std::string path, SceneFactory factory) {
    if (!factory) {
        log_error(format("Scene '%s' was registered without a factory; refused.", path.c_str()));
        return;
    }
    if (scenes_.contains(path)) {
        log_error(format("Scene '%s' is registered already; the second registration is refused.", path.c_str()));
        return;
    }
    // The path is copied here and moved only on the next line, where it becomes the map key.
    auto scene = std::make_shared<const PackedScene>(path, std::move(factory));
    scenes_.emplace(std::move(path), std::move(scene));
}

bool SceneRegistry::exists(std::string_view path) const { return find(path) != nullptr; }

const PackedScene* SceneRegistry::find(std::string_view path) const {
    const auto found = scenes_.find(path);
    return found == scenes_.end() ? nullptr : found->second.get();
}

Error SceneRegistry::request_load(std::string_view path) {
    if (!exists(path)) {
        return Error::FileNotFound;
    }
    // The set holds one entry per path until fetch_loaded erases it: request, request, fetch,
    // request gives Ok, Busy, the scene, Ok.
    if (!requested_.emplace(path).second) {
        return Error::Busy;
    }
    return Error::Ok;
}

SceneLoadStatus SceneRegistry::load_status(std::string_view path, double* progress) const {
    const bool loaded = requested_.contains(path);
    if (progress) {
        *progress = loaded ? 1.0 : 0.0;
    }
    return loaded ? SceneLoadStatus::Loaded : SceneLoadStatus::NotRequested;
}

std::shared_ptr<const PackedScene> SceneRegistry::fetch_loaded(std::string_view path) {
    const auto request = requested_.find(path);
    if (request == requested_.end()) {
        return nullptr;
    }
    requested_.erase(request);
    // Needs no end check: request_load admits only registered paths, and nothing erases from
    // `scenes_`. Code that unregisters scenes would have to drop their requests too.
    return scenes_.find(path)->second;
}

std::unique_ptr<Node> SceneRegistry::instantiate(std::string_view path) const {
    const PackedScene* scene = find(path);
    if (!scene) {
        log_error(format("No scene is registered at '%.*s'.", static_cast<int>(path.size()), path.data()));
        return nullptr;
    }
    return scene->instantiate();
}

SceneSwap SceneRegistry::change_scene_to_file(SceneTree& tree, std::string_view path) const {
    // Checked apart because instantiate returns null both for an unknown path and for a failing
    // factory, and the caller gets a different code for each.
    if (!exists(path)) {
        log_error(format("change_scene_to_file: no scene is registered at '%.*s'.", static_cast<int>(path.size()),
                         path.data()));
        return SceneSwap(Error::FileNotFound);
    }
    std::unique_ptr<Node> scene = instantiate(path);
    if (!scene) {
        return SceneSwap(Error::CantCreate);
    }
    return change_scene_to_node(tree, std::move(scene));
}

SceneSwap SceneRegistry::reload_current_scene(SceneTree& tree) const {
    const Node* current = tree.get_current_scene();
    // A root handed straight to change_scene_to_node without this tag yields no string here, so it
    // is refused like a missing scene.
    const Variant path = current ? current->get_meta(PackedScene::kPathMeta) : Variant();
    if (!path.is_string()) {
        log_error("reload_current_scene: the current scene was not made from a scene path.");
        return SceneSwap(Error::FileNotFound);
    }
    return change_scene_to_file(tree, path.as_string());
}

SceneRegistry& scene_registry() {
    static SceneRegistry registry;
    return registry;
}

}  // namespace engine
