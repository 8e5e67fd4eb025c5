// Development tool: `reward_chain_pictures SAVE OUT_DIR [--res DIR]` runs the reward chain over a copy of a save
// on headless GL and writes what a player sees: each reveal as its chest opens (reveal_N_opening.png, with the
// celebration's sparkles) and once it has risen (reveal_N.png), then "Loot secured!" while its icons pop in
// (loot_secured_opening.png) and once settled (loot_secured.png). Exits 1 when a screen did not appear.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Scripts/pages/reward_menu.h"
#include "Scripts/pages/reward_reveal.h"
#include "Scripts/ui/dev/headless_pictures.h"
#include "engine/audio/audio_server.h"
#include "engine/core/files.h"
#include "engine/core/resources.h"
#include "engine/render/gl/window.h"
#include "engine/render/renderer.h"
#include "engine/render/resource_loaders.h"
#include "engine/render/stretch.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/resource_loaders.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"

namespace {

bool press(engine::Control& screen, const char* name) {
    auto* button = dynamic_cast<engine::Button*>(screen.find_child(name, true));
    if (!button) return false;
    button->pressed.emit();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--res")) {
        std::fprintf(stderr, "usage: reward_chain_pictures SAVE OUT_DIR [--res DIR]\n");
        return 2;
    }
    if (argc == 5) engine::set_resource_dir(argv[4]);
    namespace fs = std::filesystem;
    const fs::path out(argv[2]);
    const fs::path user = out / "user";
    std::error_code error;
    fs::create_directories(user, error);
    fs::copy_file(argv[1], user / "stage_progress.cfg", fs::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "reward_chain_pictures: cannot copy the save: %s\n", error.message().c_str());
        return 2;
    }
    engine::set_user_dir(user.string());
    engine::register_render_loaders();
    engine::register_text_loaders();

    const std::unique_ptr<engine::Window> window =
        engine::Window::open({"reward chain", engine::kReferenceCanvasSize, true});
    if (!window) {
        std::fputs("reward_chain_pictures: no OpenGL ES context\n", stderr);
        return 1;
    }
    const std::unique_ptr<engine::AudioServer> audio = engine::AudioServer::create({.headless = true});
    engine::SceneTree tree;
    tree.process_frame.connect(nullptr, [&audio](double delta) { audio->update(delta); });
    engine::Renderer renderer(tree, window->backend());
    renderer.set_window_size(window->pixel_size());
    renderer.set_clear_color({0.16F, 0.2F, 0.24F, 1.0F});
    auto* screen = tree.get_root()->add_child<engine::Control>("Hub");
    screen->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    HeadlessPictures pictures(tree, renderer, out, "reward_chain_pictures");

    RewardMenu::show_all_pending(*screen);
    bool ok = true;
    for (int reveal = 1; screen->find_child(RewardReveal::NODE_NAME, false); ++reveal) {
        const std::string base = "reveal_" + std::to_string(reveal);
        pictures.run_for(RewardReveal::OPEN_AT + 0.25);
        ok = pictures.save(base + "_opening.png") && ok;
        pictures.run_for(RewardReveal::CONTINUE_AT - RewardReveal::OPEN_AT);
        ok = pictures.save(base + ".png") && ok;
        if (!press(*screen, "RevealNext")) break;
        pictures.run_for(0.05);
    }
    if (!screen->find_child(RewardMenu::NODE_NAME, false)) {
        std::fputs("reward_chain_pictures: no \"Loot secured!\" screen\n", stderr);
        return 1;
    }
    pictures.run_for(0.2);
    ok = pictures.save("loot_secured_opening.png") && ok;
    pictures.run_for(0.8);
    ok = pictures.save("loot_secured.png") && ok;
    press(*screen, "RewardContinue");
    pictures.run_for(0.1);
    return ok ? 0 : 1;
}
