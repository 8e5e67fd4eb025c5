// The run's set-up taken a step per drawn frame, as a scene change shows the run scene, against the same set-up
// taken at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Scripts/maps/outdoor/procedural_island_generator.h"
#include "Scripts/run/run_scene_root.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/render/sprite_frames.h"
#include "run_fixture.h"

namespace {

using run_testing::RecordingHero;

struct SetUpState {
    std::vector<std::string> scene_children;
    engine::Vector2 position;
    double max_health = 0.0;
    double damage_multiplier = 0.0;
    int64_t seed = 0;
    std::string seed_key;
    bool props = false;
    bool physics = false;
    std::vector<std::string> animations;

    bool operator==(const SetUpState&) const = default;
};

void PrintTo(const SetUpState& state, std::ostream* out) {
    *out << "children";
    for (const std::string& name : state.scene_children) *out << " " << name;
    *out << "; at " << state.position.x << "," << state.position.y << "; health " << state.max_health << " damage x"
         << state.damage_multiplier << "; seed " << state.seed << " " << state.seed_key << "; props " << state.props
         << " physics " << state.physics << "; animations";
    for (const std::string& name : state.animations) *out << " " << name;
}

class RunSetUp : public run_testing::RunTest {
protected:
    RunSetUp() { put_current_save(run_testing::kFixedMapStage); }

    // Both set-ups start from the same draws, as two runs of one replayed script do.
    static void restart_draws() {
        engine::replay_entropy(run_testing::kEntropySeed);
        procedural_island_generator::clear_run_seed();
    }

    SetUpState state() const {
        SetUpState made;
        // The scenery's bodies join the root after the overlays at once and before them over frames: the same
        // nodes, which the y-sort orders by place.
        for (const engine::Node* child : scene->get_children()) made.scene_children.push_back(child->get_name());
        std::sort(made.scene_children.begin(), made.scene_children.end());
        made.position = hero->get_position();
        made.max_health = hero->max_health;
        made.damage_multiplier = hero->_damage_multiplier;
        made.seed = hero->_rng.get_seed();
        made.seed_key = hero->world().seed_key();
        made.props = hero->_map_props != nullptr;
        made.physics = hero->is_physics_processing();
        if (const auto* sprite = hero->hero_sprite(); sprite && sprite->get_sprite_frames()) {
            made.animations = sprite->get_sprite_frames()->get_animation_names();
        }
        return made;
    }

    // The run scene as a scene change shows it, its set-up to come a step per drawn frame.
    void add_progressively() {
        if (scene) tree.get_root()->remove_child(scene);
        auto root = std::make_unique<RunSceneRoot>();
        root->set_progressive(true);
        root->built.connect(root.get(), [this] { ++built_signals; });
        auto hero_node = std::make_unique<RecordingHero>();
        hero_node->runs_stage_attempt = true;
        hero_node->add_child(std::make_unique<engine::AnimatedSprite2D>("AnimatedSprite2D"));
        hero = root->add_child(std::move(hero_node));
        root_ = root.get();
        scene = tree.get_root()->add_child(std::move(root));
        tree.set_current_scene(scene);
    }

    // Answers the frames drawn until the set-up was whole.
    int open_progressively() {
        add_progressively();
        int frames = 0;
        while (!root_->is_built() && frames < 600) {
            tree.iterate(0.0);
            ++frames;
            children_by_frame.push_back(scene->get_child_count());
        }
        return frames;
    }

    RunSceneRoot* root_ = nullptr;
    int built_signals = 0;
    std::vector<int> children_by_frame;
};

TEST_F(RunSetUp, OverFramesItReachesTheStateOfTheSetUpTakenAtOnce) {
    restart_draws();
    open_attempt();
    tree.iterate(0.0);
    const SetUpState at_once = state();
    ASSERT_TRUE(at_once.props);
    ASSERT_TRUE(at_once.physics);

    restart_draws();
    open_progressively();
    tree.iterate(0.0);
    EXPECT_EQ(state(), at_once);
    EXPECT_EQ(built_signals, 1);
}

TEST_F(RunSetUp, NoOneStepDoesTheWholeSetUpAndTheWorldJoinsOverSeveralFrames) {
    restart_draws();
    const int frames = open_progressively();
    ASSERT_TRUE(root_->is_built()) << "the set-up never ended";
    EXPECT_GE(frames, 6);
    ASSERT_FALSE(children_by_frame.empty());
    EXPECT_LT(children_by_frame.front(), children_by_frame.back()) << "the first frame already held the world";
    // The floor, the props with their bodies and the notice overlay each join in a frame of their own.
    int joining_frames = 0;
    for (size_t i = 1; i < children_by_frame.size(); ++i) joining_frames += children_by_frame[i] > children_by_frame[i - 1];
    EXPECT_GE(joining_frames, 3);
}

TEST_F(RunSetUp, TheRunWaitsForTheWholeSetUp) {
    restart_draws();
    add_progressively();
    tree.iterate(0.0);
    EXPECT_FALSE(hero->set_up_done());
    EXPECT_FALSE(hero->is_physics_processing()) << "the loop ran on a stage still being made";
    EXPECT_EQ(hero->_map_props, nullptr);
    EXPECT_FALSE(root_->is_built());
}

}  // namespace
