/*
 * Exercises scene loading and scene changes with small scenes registered as factories. A change is
 * asked for first and carried out later, inside SceneTree::iterate; the SceneSwap returned carries
 * an error code and can be awaited by a coroutine. The tests therefore start a waiter, step frames
 * by hand and compare the journal, the current scene and what the waiter recorded. The closing
 * test joins the pieces: load, swap, then wait while the scene builds itself over several frames.
 */
#include "engine/scene/scene_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"
#include "tests/engine/scene/probe_node.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Probe;

TEST(SceneRegistry, LoadRequestsFollowTheLoaderProtocol) {
    LogCapture log;
    SceneRegistry registry;
    registry.register_scene("Scenes/credits_screen", [] { return std::make_unique<Node>("Credits"); });
    registry.register_scene("Scenes/credits_screen", [] { return std::make_unique<Node>("Again"); });
    registry.register_scene("Scenes/broken", nullptr);
    // One error for the repeated path and one for the null factory. The first registration stays
    // in force, as the name Credits confirms further down.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2U);
    EXPECT_TRUE(registry.exists("Scenes/credits_screen"));
    EXPECT_FALSE(registry.exists("Scenes/broken"));

    struct Step {
        const char* what;
        Error request;  // of request_load
        SceneLoadStatus status;
        double progress;
    };
    // The rows run in order against one registry: the first request is already Loaded when it
    // returns, and it stays pending until fetched, which makes the second Busy.
    const Step steps[] = {
        {"a first request", Error::Ok, SceneLoadStatus::Loaded, 1.0},
        {"a second one before the fetch", Error::Busy, SceneLoadStatus::Loaded, 1.0},
    };
    double progress = -1.0;
    EXPECT_EQ(registry.load_status("Scenes/credits_screen", &progress), SceneLoadStatus::NotRequested);
    EXPECT_EQ(progress, 0.0);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(registry.request_load("Scenes/credits_screen"), step.request);
        EXPECT_EQ(registry.load_status("Scenes/credits_screen", &progress), step.status);
        EXPECT_EQ(progress, step.progress);
    }
    EXPECT_EQ(registry.request_load("Scenes/missing"), Error::FileNotFound);
    EXPECT_EQ(registry.load_status("Scenes/missing"), SceneLoadStatus::NotRequested);

    const std::shared_ptr<const PackedScene> scene = registry.fetch_loaded("Scenes/credits_screen");
    ASSERT_TRUE(scene);
    EXPECT_EQ(registry.load_status("Scenes/credits_screen"), SceneLoadStatus::NotRequested);
    EXPECT_EQ(registry.fetch_loaded("Scenes/credits_screen"), nullptr);
    const std::unique_ptr<Node> instance = scene->instantiate();
    EXPECT_EQ(instance->get_name(), "Credits");
    EXPECT_EQ(instance->get_meta(PackedScene::kPathMeta), Variant("Scenes/credits_screen"));
}

struct Stage {
    Journal journal;  // outlives the tree
    SceneRegistry registry;
    SceneTree tree;

    // The factories capture this, so a Stage must stay where it was built: the factories of a copy
    // would still write to the first one's journal.
    Stage() {
        registry.register_scene("Scenes/main_menu", [this] { return std::make_unique<Probe>("Menu", journal); });
        registry.register_scene("Scenes/node_2d", [this] { return std::make_unique<Probe>("Run", journal); });
        registry.register_scene("Scenes/empty", [] { return std::unique_ptr<Node>(); });
    }
};

TEST(SceneRegistry, TheSwapCompletesAtTheEndOfTheFrameAndFreesTheOldScene) {
    Stage stage;
    Node* old = stage.tree.get_root()->add_child(stage.registry.instantiate("Scenes/main_menu"));
    stage.tree.set_current_scene(old);
    const Weak<Node> old_scene = old;
    std::vector<Error> swapped;
    // Captures nothing and takes everything as parameters, because a coroutine frame keeps its
    // parameters but not the lambda's captures. The swap is copied in; out must outlive the wait.
    const auto await_swap = [](Node&, SceneSwap swap, std::vector<Error>& out) -> Task<> {
        out.push_back(co_await swap);
    };

    const SceneSwap swap = stage.registry.change_scene_to_file(stage.tree, "Scenes/node_2d");
    EXPECT_EQ(swap.error(), Error::Ok);
    EXPECT_TRUE(start(await_swap(*stage.tree.get_root(), swap, swapped)));
    EXPECT_EQ(stage.tree.get_current_scene(), old);
    stage.journal.clear();

    stage.tree.iterate(0.0);
    // The old scene still gets its process call, then leaves before the new one enters. No
    // Run:process appears, since the new scene arrives after this frame's processing.
    EXPECT_EQ(stage.journal, (Journal{"Menu:process", "Menu:exit", "Run:enter", "Run:ready"}));
    EXPECT_FALSE(old_scene);
    EXPECT_EQ(swapped, (std::vector<Error>{Error::Ok}));
    Node* current = stage.tree.get_current_scene();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->get_name(), "Run");
    EXPECT_EQ(current->get_parent(), stage.tree.get_root());

    // Awaiting a swap that is over gives its code at once.
    stage.journal.clear();
    EXPECT_TRUE(start(await_swap(*stage.tree.get_root(), swap, swapped)));
    EXPECT_EQ(swapped, (std::vector<Error>{Error::Ok, Error::Ok}));

    // A reload is a new instance of the same path.
    const Weak<Node> first_run = current;
    EXPECT_EQ(stage.registry.reload_current_scene(stage.tree).error(), Error::Ok);
    stage.tree.iterate(0.0);
    // Both instances are named Run, so the expired handle is what proves the scene was replaced.
    EXPECT_FALSE(first_run);
    ASSERT_NE(stage.tree.get_current_scene(), nullptr);
    EXPECT_EQ(stage.tree.get_current_scene()->get_name(), "Run");
}

TEST(SceneRegistry, RefusedChangesSayWhyAndChangeNothing) {
    LogCapture log;
    Stage stage;
    std::vector<Error> swapped;
    const auto await_swap = [](Node&, SceneSwap swap, std::vector<Error>& out) -> Task<> {
        out.push_back(co_await swap);
    };
    struct Case {
        const char* name;
        std::function<SceneSwap(Stage&)> change;
        Error expected;
    };
    const Case cases[] = {
        {"an unknown path", [](Stage& s) { return s.registry.change_scene_to_file(s.tree, "Scenes/nowhere"); },
         Error::FileNotFound},
        {"a factory that makes nothing",
         [](Stage& s) { return s.registry.change_scene_to_file(s.tree, "Scenes/empty"); }, Error::CantCreate},
        {"no scene", [](Stage& s) { return change_scene_to_node(s.tree, nullptr); }, Error::InvalidParameter},
        {"a reload without a current scene", [](Stage& s) { return s.registry.reload_current_scene(s.tree); },
         Error::FileNotFound},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        swapped.clear();
        const SceneSwap swap = test.change(stage);
        EXPECT_EQ(swap.error(), test.expected);
        // A refused swap is already over, so the waiter records the code before any frame runs.
        // The frame that follows shows that no change was left queued.
        EXPECT_TRUE(start(await_swap(*stage.tree.get_root(), swap, swapped)));
        EXPECT_EQ(swapped, std::vector<Error>{test.expected});
        stage.tree.iterate(0.25);
        EXPECT_EQ(stage.tree.get_current_scene(), nullptr);
    }
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 4U);
}

TEST(SceneRegistry, ASwapStillPendingWhenTheTreeGoesEndsItsWaiters) {
    Journal journal;
    bool resumed = false;
    {
        SceneTree tree;
        // Without an owner: only the end of its wait can end it.
        const auto await_swap = [](SceneSwap swap, bool& flag) -> Task<> {
            co_await swap;
            flag = true;
        };
        const SceneSwap swap = change_scene_to_node(tree, std::make_unique<Probe>("Never", journal));
        EXPECT_TRUE(start(await_swap(swap, resumed)));
    }
    // No frame is run in this test, so the swap is still pending when the block destroys the tree.
    // The waiter must end at its co_await without reaching the line that sets the flag, and the
    // empty journal shows the probe never entered the tree.
    EXPECT_FALSE(resumed);
    EXPECT_EQ(journal, Journal{});
}

// A scene that builds one part per frame when shown progressively.
class Collection : public Node, public ProgressiveScene {
public:
    Collection() : Node("Collection") {}
    bool is_built() const override { return parts_ == 3; }

protected:
    // Reads the progressive flag here, so set_progressive has to be called before the scene enters
    // the tree.
    void _ready() override {
        if (is_progressive()) {
            start(build(*get_tree()));
        } else {
            parts_ = 3;
        }
    }

private:
    Task<> build(SceneTree& tree) {
        while (parts_ < 3) {
            co_await next_frame(tree);
            ++parts_;
        }
        // Emitted after the last part, so is_built() is already true for whoever wakes. The direct
        // path in _ready does not emit, so a caller has to check is_built() before waiting.
        built.emit();
    }

    int parts_ = 0;
};

// The shape of a covered scene change: load in the background, swap, then wait for a progressive build.
Task<> covered_change(Node&, SceneRegistry& registry, SceneTree& tree, std::vector<std::string>& steps) {
    if (registry.request_load("Scenes/collection_screen") != Error::Ok) {
        co_return;
    }
    co_await poll_until(tree,
                        [&] { return registry.load_status("Scenes/collection_screen") != SceneLoadStatus::InProgress; });
    const std::shared_ptr<const PackedScene> loaded = registry.fetch_loaded("Scenes/collection_screen");
    std::unique_ptr<Node> instance = loaded ? loaded->instantiate() : nullptr;
    // A cast across two bases of the same object. A failed fetch or an empty instance also ends
    // here, because casting null gives null.
    auto* progressive = dynamic_cast<ProgressiveScene*>(instance.get());
    if (!progressive) {
        co_return;
    }
    progressive->set_progressive(true);
    // Taken before the move empties instance. progressive points into the same object, so after
    // the swap it may be used only while the scene lives, which is why this handle is tested first
    // below.
    const Weak<Node> scene = instance.get();
    const Error swapped = co_await change_scene_to_node(tree, std::move(instance));
    steps.push_back(std::string("swapped ") + error_text(swapped));
    if (scene && !progressive->is_built()) {
        co_await progressive->built;
    }
    steps.push_back("built");
}

TEST(SceneRegistry, AProgressiveSceneIsShownBuiltOverFrames) {
    SceneRegistry registry;
    registry.register_scene("Scenes/collection_screen", [] { return std::make_unique<Collection>(); });
    SceneTree tree;
    std::vector<std::string> steps;
    EXPECT_TRUE(start(covered_change(*tree.get_root(), registry, tree, steps)));
    std::vector<size_t> progress;
    for (int frame = 0; frame < 5; ++frame) {
        tree.iterate(0.25);
        progress.push_back(steps.size());
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"swapped ok", "built"}));
    // Frame 1 ends with the swap, and _ready starts the build, which waits for the next frame.
    // Frames 2, 3 and 4 add one part each; the third part emits built and brings the second step,
    // and frame 5 changes nothing.
    EXPECT_EQ(progress, (std::vector<size_t>{1, 1, 1, 2, 2}));
}

}  // namespace
}  // namespace engine
