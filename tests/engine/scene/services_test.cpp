/*
 * Checks how named service nodes are placed under a scene tree's root and found again. The first
 * test installs three, adds a scene and a late service, swaps the scene and steps one paused
 * frame. The second drives an install with bad entries and then lookups that fail, and reads the
 * log. Both compare the root's child names as an ordered list, so position counts as well as
 * presence.
 */
#include "engine/scene/services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/timer.h"

namespace engine {
namespace {

class Transition : public Node {
public:
    // Lets the node process while the tree is paused, which the frame count at the end of the
    // first test relies on.
    Transition() { set_process_mode(ProcessMode::Always); }
    int frames = 0;

protected:
    void _process(double) override { ++frames; }
};

std::vector<std::string> root_children(const SceneTree& tree) {
    std::vector<std::string> names;
    for (const Node* child : tree.get_root()->get_children()) {
        names.push_back(child->get_name());
    }
    return names;
}

TEST(Services, InstalledInOrderBeforeTheSceneAndKeptAcrossSceneChanges) {
    SceneTree tree;
    const Error installed = services::install(
        tree, {{"UITheme", [] { return std::make_unique<Node>(); }},
               {"AudioManager", [] { return std::make_unique<Node>(); }},
               {"SceneTransition", [] { return std::make_unique<Transition>(); }}});
    EXPECT_EQ(installed, Error::Ok);
    Node* menu = tree.get_root()->add_child<Node>("Menu");
    tree.set_current_scene(menu);
    // One added once a scene runs still goes before it.
    EXPECT_NE(services::add(tree, "Store", std::make_unique<Node>()), nullptr);
    EXPECT_EQ(root_children(tree), (std::vector<std::string>{"UITheme", "AudioManager", "SceneTransition", "Store",
                                                             "Menu"}));

    Transition* transition = services::get<Transition>(tree, "SceneTransition");
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(services::get<Transition>("SceneTransition"), transition);
    // A weak reference, because the scene change frees Menu and a raw pointer would dangle by the
    // time it is checked.
    const Weak<Node> menu_scene = menu;
    EXPECT_EQ(change_scene_to_node(tree, std::make_unique<Node>("Run")).error(), Error::Ok);
    tree.set_paused(true);
    // By the end of this one paused step Menu must be freed, Run must stand last, and the
    // transition must have processed exactly once.
    tree.iterate(0.25);

    EXPECT_FALSE(menu_scene);
    EXPECT_EQ(root_children(tree), (std::vector<std::string>{"UITheme", "AudioManager", "SceneTransition", "Store",
                                                             "Run"}));
    EXPECT_EQ(services::get<Transition>(tree, "SceneTransition"), transition);
    EXPECT_EQ(transition->frames, 1);
}

TEST(Services, FailuresAreNamed) {
    LogCapture log;
    SceneTree tree;
    // Broken's maker returns null and the second Cloud clashes with the first. Both errors are
    // logged, so a failed entry does not stop the install, and the first Cloud stays.
    const Error installed = services::install(tree, {{"Cloud", [] { return std::make_unique<Node>(); }},
                                                     {"Broken", [] { return std::unique_ptr<Node>(); }},
                                                     {"Cloud", [] { return std::make_unique<Node>(); }}});
    EXPECT_EQ(installed, Error::CantCreate);
    EXPECT_EQ(root_children(tree), std::vector<std::string>{"Cloud"});
    EXPECT_TRUE(log.contains(LogLevel::Error, "Service 'Broken' could not be made"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "the root has a child of that name already"));

    // Cleared so that the exact list below holds just the two lookup errors.
    log.clear();
    EXPECT_EQ(services::get(tree, "Store"), nullptr);
    EXPECT_EQ(services::get<Timer>(tree, "Cloud"), nullptr);
    EXPECT_EQ(log.texts(LogLevel::Error), (std::vector<std::string>{"No service 'Store' is installed.",
                                                                    "Service 'Cloud' is not of the asked kind."}));
}

}  // namespace
}  // namespace engine
