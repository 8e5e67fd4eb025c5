#pragma once
// Global services: named nodes made at start-up, before the first scene, that last for the whole run.
//
// They live under the tree's root, before the current scene in tree order and named by their service name, so a
// scene swap (which frees only the current scene) keeps them. One that must work while the tree is paused sets its
// own process mode to Always.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace engine::services {

// How to make one service, and the name it is found by.
struct Recipe {
    std::string name;
    std::function<std::unique_ptr<Node>()> make;
};

// Makes and adds each service in the order given. The first failure is answered; the others are still added.
Error install(SceneTree& tree, const std::vector<Recipe>& recipes);

// Adds `service` under the root as `name`, before the current scene. Null (and the service dropped) with an error
// when the root already has a child of that name.
Node* add(SceneTree& tree, const std::string& name, std::unique_ptr<Node> service);

namespace detail {
// Null with an error when `tree` is null or has no such service.
Node* find(const SceneTree* tree, std::string_view name);
void log_wrong_kind(std::string_view name);

template <typename T>
T* as_kind(Node* service, std::string_view name) {
    T* typed = dynamic_cast<T*>(service);
    if (service && !typed) {
        log_wrong_kind(name);
    }
    return typed;
}
}  // namespace detail

// The service of that name, or null with an error when there is none or it is not a T.
template <typename T = Node>
T* get(const SceneTree& tree, std::string_view name) {
    return detail::as_kind<T>(detail::find(&tree, name), name);
}
// On the running tree (SceneTree::current()).
template <typename T = Node>
T* get(std::string_view name) {
    return detail::as_kind<T>(detail::find(SceneTree::current(), name), name);
}

}  // namespace engine::services
