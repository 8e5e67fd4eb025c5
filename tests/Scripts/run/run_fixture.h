#pragma once
// A run scene in a test's own user folder: a bare scene root with a hero that sets up a stage attempt from the
// fixture save when it enters the tree, announcements recorded, and held keys through the one input state.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../progress/save_fixture.h"
#include "Scripts/field/stage_transition.h"
#include "Scripts/field/starting_weapon_popup.h"
#include "Scripts/maps/outdoor/procedural_island_generator.h"
#include "Scripts/run/node_2d.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/core/rng.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/scene/scene_tree.h"

namespace run_testing {

class RecordingHero : public HeroNode {
public:
    std::vector<std::string> announcements;
    std::vector<std::string> finishes;
    bool targets_met = false;

    bool _stage_targets_met() const override { return targets_met; }

    void _announce(const std::string& text, int font_size, engine::Color colour, double hold) override {
        announcements.push_back(text);
        HeroNode::_announce(text, font_size, colour, hold);
    }
    void _finish_run(bool stage_won, const std::string& reason) override {
        if (!_round_finished) finishes.push_back(reason);
        HeroNode::_finish_run(stage_won, reason);
    }
};

// Zone 2 (area 3) has no map builder, so its attempts play the fixed map without reading map art.
inline constexpr std::string_view kFixedMapStage = "chapter=1\nstage=3\nhighest_cleared=2\n";

// Every draw a run makes (its map, its weapons, the hero's own seed) comes from this one sequence, so that a failure
// seen once is seen on every run of the test.
inline constexpr uint64_t kEntropySeed = 20240601;

class RunTest : public progress_testing::SaveTest {
protected:
    RunTest() {
        engine::replay_entropy(kEntropySeed);
        procedural_island_generator::clear_run_seed();
    }
    ~RunTest() override {
        engine::Input::get().release_all();
        procedural_island_generator::clear_run_seed();
    }

    // The run scene with the saved stage, past a journey into the stage if it opens with one (a stage entered from
    // the hub has shown it already): its deferred set-up calls (layers, notices, story) have run.
    RecordingHero& start_attempt() {
        open_attempt();
        pass_journey();
        return *hero;
    }

    // The run scene as it opens, its story still to come.
    RecordingHero& open_attempt() {
        if (scene) tree.get_root()->remove_child(scene);
        auto root = std::make_unique<engine::Node2D>("Node2D");
        auto hero_node = std::make_unique<RecordingHero>();
        hero_node->runs_stage_attempt = true;
        hero_node->add_child(std::make_unique<engine::AnimatedSprite2D>("AnimatedSprite2D"));
        hero = root->add_child(std::move(hero_node));
        scene = tree.get_root()->add_child(std::move(root));
        tree.set_current_scene(scene);
        tree.iterate(0.0);
        return *hero;
    }

    // Skips the journey overlay the attempt opened with, as a player would; with no footage in the test's
    // resources it is left after its playback error.
    void pass_journey() {
        for (int frame = 0; frame < 600; ++frame) {
            auto* journey = dynamic_cast<StageTransition*>(hero->find_child("StageTransition", false));
            if (journey == nullptr) return;
            if (journey->phase() == StageTransition::Phase::Playing ||
                journey->phase() == StageTransition::Phase::PlaybackFailed) {
                journey->press_button();
            }
            tree.iterate(1.0 / 60.0);
        }
        ADD_FAILURE() << "the journey into the stage never ended";
    }

    // Past the story and the starting pick, keys released once: the loop plays.
    RecordingHero& start_playing() {
        start_attempt();
        while (StartingWeaponPopup* popup = hero->start().popup()) {
            if (popup->card_ids().empty()) break;
            hero->start()._choose_starting_weapon(popup->card_ids().front());
            tree.iterate(0.0);
        }
        if (hero->start()._stage_start_pending) {
            hero->start()._show_starting_weapon();
            hero->start()._choose_starting_weapon(hero->start().choices().front());
        }
        step();
        return *hero;
    }

    void key(engine::Key code, bool pressed) {
        auto event = std::make_unique<engine::InputEventKey>();
        event->keycode = code;
        event->physical_keycode = code;
        event->pressed = pressed;
        engine::Input::get().parse_input_event(tree, std::move(event));
    }

    void step(double delta = engine::SceneTree::kPhysicsStep) { hero->run_fixed_step(delta); }

    engine::SceneTree tree;
    engine::Node* scene = nullptr;
    RecordingHero* hero = nullptr;
};

}  // namespace run_testing
