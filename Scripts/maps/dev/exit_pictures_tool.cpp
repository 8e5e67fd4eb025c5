// Development tool: `exit_pictures OUT_DIR [--res DIR]` plays stage 1-1 (the castle gate) and stage 1-2 (the throne
// gate) from a fresh save on headless GL, stands the hero before the exit and writes what a player sees:
// <stage>_closed.png, then the stage clear opens the exit: <stage>_opening.png a moment later, <stage>_open.png once
// it has settled, with the exit marker, and <stage>_marker_far.png with the hero walked away so that the marker
// stands on the screen's edge. Exits 1 when a run did not start or a picture was not written.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Scenes/node_2d.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/ui/story_dialogue.h"
#include "engine/audio/audio_server.h"
#include "engine/core/files.h"
#include "engine/core/resources.h"
#include "engine/render/gl/window.h"
#include "engine/render/renderer.h"
#include "engine/render/resource_loaders.h"
#include "engine/render/stretch.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/resource_loaders.h"

namespace {

namespace fs = std::filesystem;

// Brings a new run to the point where the hero can play: the scene is made current, open story
// dialogues are ended and the first weapon offered is taken. Returns null when there is no hero or
// no weapon choice. The tree owns the hero, so the pointer is good only while that scene lives.
HeroNode* start_attempt(engine::SceneTree& tree) {
    engine::Node* scene = tree.get_root()->add_child(node_2d_scene::make());
    tree.set_current_scene(scene);
    // A step of zero time lets the new scene set itself up before its hero is looked for.
    tree.iterate(0.0);
    auto* hero = dynamic_cast<HeroNode*>(scene->find_child("Hero", false));
    if (hero == nullptr) return nullptr;
    for (engine::Node* child : hero->get_children()) {
        if (auto* story = dynamic_cast<StoryDialogue*>(child)) {
            // `finished` is emitted by hand so that whatever listens for the dialogue's end
            // carries on as if the player had read it. `queue_free` puts the deletion off, so the
            // dialogue is not destroyed in the middle of this loop.
            story->finished.emit();
            story->queue_free();
        }
    }
    tree.iterate(engine::SceneTree::kPhysicsStep);
    hero->_show_starting_weapon();
    if (hero->_starting_weapon_choices.empty()) return nullptr;
    hero->_choose_starting_weapon(hero->_starting_weapon_choices.front());
    tree.iterate(engine::SceneTree::kPhysicsStep);
    return hero;
}

// Advances the game in fixed physics steps until at least `seconds` have passed; the last step may
// run a little over. The position is set again before every step, so movement or a push from the
// previous step cannot carry the hero away from `stand`.
void play(engine::SceneTree& tree, HeroNode& hero, double seconds, engine::Vector2 stand) {
    for (double t = 0; t < seconds; t += engine::SceneTree::kPhysicsStep) {
        hero.health = hero.max_health;  // the pictures follow the exit, not the hero's end
        hero.set_global_position(stand);
        tree.iterate(engine::SceneTree::kPhysicsStep);
    }
}

// A frame that could not be captured and a file that could not be saved both end in the message
// and false.
bool shoot(engine::Renderer& renderer, const fs::path& path) {
    const std::shared_ptr<engine::Image> frame = renderer.capture();
    if (frame && frame->save_png(path.string()) == engine::Error::Ok) return true;
    std::fprintf(stderr, "exit_pictures: %s not written\n", path.string().c_str());
    return false;
}

// Photographs one stage from closed gate to far marker, in an order that matters, since each
// picture continues the same run. Returns false at once if the save cannot be written or the run
// has no castle; a failed picture only marks the result and the rest are still taken.
bool stage_pictures(engine::Renderer& renderer, engine::SceneTree& tree, const fs::path& out, int stage,
                    const std::string& name) {
    const fs::path user = out / ("user_" + name);
    std::error_code error;
    // Progress left by an earlier use of the tool must not leak into this run. Errors here are not
    // looked at, but a folder that could not be made shows up when the save is written below.
    fs::remove_all(user, error);
    fs::create_directories(user, error);
    engine::set_user_dir(user.string());
    // The save claims that the stages before this one are cleared: stage 2 is written with
    // `highest_cleared=1`, stage 1 with 0. It must be on disk, and the user folder switched,
    // before the run scene is made.
    const std::string save = "[progress]\nversion=3\nchapter=1\nstage=" + std::to_string(stage) +
                             "\nhighest_cleared=" + std::to_string(stage - 1) + "\n";
    if (engine::write_file((user / "stage_progress.cfg").string(), save) != engine::Error::Ok) return false;
    HeroNode* hero = start_attempt(tree);
    auto* props = hero != nullptr ? dynamic_cast<maps::StageMapProps*>(hero->_map_props) : nullptr;
    if (props == nullptr || !props->has_castle()) {
        std::fprintf(stderr, "exit_pictures: stage %d has no run with an exit\n", stage);
        return false;
    }
    // The castle gate is asked for first; a stage without one falls back to its throne gate.
    const maps::StageExitGate* gate = props->exit_structure();
    if (gate == nullptr) gate = props->throne_gate();
    // y grows downward, so the hero stands 200 units south of the entrance.
    const engine::Vector2 before = gate->bridge_entrance_world_position() + engine::Vector2(0, 200);
    bool ok = true;
    play(tree, *hero, 0.5, before);
    // `shoot` stands to the left of `&& ok` so that it runs even after an earlier picture failed.
    ok = shoot(renderer, out / (name + "_closed.png")) && ok;
    hero->_open_castle_gate();
    // A quarter of a second catches the gate while it is opening; the 2 seconds below let it
    // settle before the next picture.
    play(tree, *hero, 0.25, before);
    ok = shoot(renderer, out / (name + "_opening.png")) && ok;
    play(tree, *hero, 2.0, before);
    ok = shoot(renderer, out / (name + "_open.png")) && ok;
    // Together with the 200 above, the hero is now 1100 units south of the entrance.
    play(tree, *hero, 0.5, before + engine::Vector2(0, 900));
    ok = shoot(renderer, out / (name + "_marker_far.png")) && ok;
    tree.get_current_scene()->queue_free();
    // The freed scene is really removed during a tree step, so one is run here, before the next
    // stage adds its own scene.
    tree.iterate(0.0);
    return ok;
}

}  // namespace

// Exit code 2 means wrong arguments, 1 no graphics context or a failed picture, and 0 that both
// stages were written in full.
int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--res")) {
        std::fprintf(stderr, "usage: exit_pictures OUT_DIR [--res DIR]\n");
        return 2;
    }
    // Set before the loaders are registered and before anything is loaded, so that all resources
    // come from the chosen folder.
    if (argc == 4) engine::set_resource_dir(argv[3]);
    const fs::path out(argv[1]);
    std::error_code error;
    fs::create_directories(out, error);
    engine::register_render_loaders();
    engine::register_text_loaders();
    const std::unique_ptr<engine::Window> window = engine::Window::open({"exits", engine::kReferenceCanvasSize, true});
    if (!window) {
        std::fputs("exit_pictures: no OpenGL ES context\n", stderr);
        return 1;
    }
    const std::unique_ptr<engine::AudioServer> audio = engine::AudioServer::create({.headless = true});
    engine::SceneTree tree;
    // The lambda holds `audio` by reference. `audio` is declared before the tree, so it is
    // destroyed after it and outlives the connection.
    tree.process_frame.connect(nullptr, [&audio](double delta) { audio->update(delta); });
    engine::Renderer renderer(tree, window->backend());
    renderer.set_window_size(window->pixel_size());
    bool ok = stage_pictures(renderer, tree, out, 1, "castle_grounds");
    // The second stage is photographed even when the first one failed.
    ok = stage_pictures(renderer, tree, out, 2, "throne_halls") && ok;
    return ok ? 0 : 1;
}
