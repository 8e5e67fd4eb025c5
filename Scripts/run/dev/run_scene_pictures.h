#pragma once
// For the development tools that draw the run scene on headless GL: `TOOL OUT_DIR [--res DIR]` writes the save
// under OUT_DIR/user, opens the run scene over it and hands its hero to the tool's play step, which saves the
// pictures. Exits 2 on a wrong call or an unwritable save, 1 when the scene or a picture did not come.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Scenes/node_2d.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/ui/dev/frame_pictures.h"
#include "engine/core/files.h"
#include "engine/core/resources.h"
#include "engine/render/resource_loaders.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/resource_loaders.h"

using RunScenePlay = std::function<bool(engine::SceneTree&, FramePictures&, HeroNode&)>;

inline int run_scene_pictures(int argc, char** argv, const std::string& tool, const char* save,
                              const RunScenePlay& play) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--res")) {
        std::fprintf(stderr, "usage: %s OUT_DIR [--res DIR]\n", tool.c_str());
        return 2;
    }
    if (argc == 4) engine::set_resource_dir(argv[3]);
    namespace fs = std::filesystem;
    const fs::path out(argv[1]);
    const fs::path user = out / "user";
    std::error_code error;
    fs::remove_all(user, error);
    fs::create_directories(user, error);
    if (engine::Error written = engine::write_file((user / "stage_progress.cfg").string(), save);
        written != engine::Error::Ok) {
        std::fprintf(stderr, "%s: cannot write the save\n", tool.c_str());
        return 2;
    }
    engine::set_user_dir(user.string());
    engine::register_render_loaders();
    engine::register_text_loaders();

    const std::unique_ptr<FramePictures> drawn = FramePictures::open(out, tool);
    if (!drawn) return 1;
    engine::SceneTree& tree = drawn->tree();
    engine::Node* scene = tree.get_root()->add_child(node_2d_scene::make());
    tree.set_current_scene(scene);
    auto* hero = dynamic_cast<HeroNode*>(scene->find_child("Hero", false));
    if (hero == nullptr) return 1;
    return play(tree, *drawn, *hero) ? 0 : 1;
}
