#pragma once
// For the run's picture tools, `TOOL OUT_DIR [--res DIR]`: a fresh user folder holding the tool's save, the run
// scene on headless GL from replayed seeds, and the hero past the start gate with its first starting weapon.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Scenes/node_2d.h"
#include "Scripts/field/stage_transition.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/ui/dev/frame_pictures.h"
#include "Scripts/ui/dev/picture_tool.h"
#include "Scripts/ui/story_dialogue.h"
#include "engine/core/rng.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/base_button.h"

struct RunScenePictures {
    std::string tool;
    std::unique_ptr<FramePictures> pictures;
    HeroNode* hero = nullptr;
    // The tool's exit code when the scene could not be set up: 2 for a wrong call or save, 1 for no picture.
    int failure = 0;

    static RunScenePictures open(int argc, char** argv, const char* tool, std::string_view save) {
        RunScenePictures made;
        made.tool = tool;
        const auto args = picture_tool::arguments(argc, argv, tool, {"OUT_DIR"});
        // One fight every time: a map or a weapon drawn from the clock could leave a screen out of the pictures.
        engine::replay_entropy(1);
        if (!args || !picture_tool::start_from_save(args->front(), save, tool)) {
            made.failure = 2;
            return made;
        }
        picture_tool::register_loaders();
        made.pictures = FramePictures::open(args->front(), tool);
        made.failure = 1;
        if (!made.pictures) return made;
        engine::SceneTree& tree = made.pictures->tree();
        engine::Node* scene = tree.get_root()->add_child(node_2d_scene::make());
        tree.set_current_scene(scene);
        made.hero = dynamic_cast<HeroNode*>(scene->find_child("Hero", false));
        if (made.hero == nullptr) {
            made.fail("the run scene has no hero");
            return made;
        }
        made.failure = 0;
        return made;
    }

    // False, after saying what went wrong and keeping the frame it went wrong on.
    bool fail(std::string_view what) const {
        pictures->report_failure(what);
        return false;
    }

    // Presses the button of that name anywhere in the tree; false, after naming it, when there is none.
    bool press(const char* name) const {
        auto* button = dynamic_cast<engine::BaseButton*>(pictures->tree().get_root()->find_child(name, true));
        if (button == nullptr) return fail(name);
        button->pressed.emit();
        return true;
    }

    // Past the story (dialogue or journey) and the starting offer, then `settle` seconds of play; false when no
    // offer came.
    bool start_playing(double settle) {
        pictures->run_for(0.5);
        // The stage story is read past, as a player tapping through it would.
        for (engine::Node* child : hero->get_children()) {
            if (auto* story = dynamic_cast<StoryDialogue*>(child)) {
                story->finished.emit();
                story->queue_free();
            }
        }
        // A journey into the stage is skipped: its footage fades, it records the stage as seen and goes.
        for (int frame = 0; frame < 600; ++frame) {
            auto* journey = dynamic_cast<StageTransition*>(hero->find_child("StageTransition", false));
            if (journey == nullptr) break;
            if (journey->phase() == StageTransition::Phase::Playing ||
                journey->phase() == StageTransition::Phase::PlaybackFailed) {
                journey->press_button();
            }
            pictures->run_for(engine::SceneTree::kPhysicsStep);
        }
        pictures->run_for(engine::SceneTree::kPhysicsStep);
        if (hero->start()._stage_start_pending) hero->start()._show_starting_weapon();
        if (hero->start().choices().empty()) return false;
        hero->start()._choose_starting_weapon(hero->start().choices().front());
        pictures->run_for(settle);
        return true;
    }
};
