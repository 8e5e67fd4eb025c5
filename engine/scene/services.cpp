/*
 * Keeps named nodes as children of a tree's root and looks them up there by name. install feeds
 * each recipe's node to add, and find searches the same children, so the root's child list is the
 * only registry.
 */
#include "engine/scene/services.h"

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine::services {

Error install(SceneTree& tree, const std::vector<Recipe>& recipes) {
    Error result = Error::Ok;
    for (const Recipe& recipe : recipes) {
        // Calling an empty std::function would throw, so a recipe without `make` counts as one
        // that gave no node.
        std::unique_ptr<Node> service = recipe.make ? recipe.make() : nullptr;
        Error error = Error::Ok;
        if (!service) {
            log_error(format("Service '%s' could not be made.", recipe.name.c_str()));
            error = Error::CantCreate;
        } else if (!add(tree, recipe.name, std::move(service))) {
            error = Error::AlreadyInUse;
        }
        if (result == Error::Ok) {
            result = error;
        }
    }
    return result;
}

Node* add(SceneTree& tree, const std::string& name, std::unique_ptr<Node> service) {
    if (!service) {
        log_error(format("Service '%s': add was given no node.", name.c_str()));
        return nullptr;
    }
    Node* root = tree.get_root();
    if (root->find_child(name, false)) {
        log_error(format("Service '%s': the root has a child of that name already; the service is dropped.",
                         name.c_str()));
        return nullptr;
    }
    service->set_name(name);
    // Weak, so a node freed in the course of add_child skips the move and gives null.
    const Weak<Node> added = root->add_child(std::move(service));
    Node* scene = tree.get_current_scene();
    // The scene's index means a place under the root only when the root is its parent. A scene at
    // 2 moves to 3 and the new node takes 2, so services stay in the order added.
    if (added && scene && scene->get_parent() == root) {
        root->move_child(added.get(), scene->get_index());
    }
    return added.get();
}

namespace detail {

Node* find(const SceneTree* tree, std::string_view name) {
    Node* service = tree ? tree->get_root()->find_child(name, false) : nullptr;
    if (!service) {
        log_error(format("No service '%.*s' is installed%s.", static_cast<int>(name.size()), name.data(),
                         tree ? "" : ": no scene tree runs"));
    }
    return service;
}

void log_wrong_kind(std::string_view name) {
    log_error(format("Service '%.*s' is not of the asked kind.", static_cast<int>(name.size()), name.data()));
}

}  // namespace detail
}  // namespace engine::services
