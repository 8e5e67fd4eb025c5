#pragma once
// For the picture tools: runs a tree for a while at the fixed step and saves what the renderer shows as PNGs in
// one folder, saying on stderr which picture could not be written.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_tree.h"

class HeadlessPictures {
public:
    HeadlessPictures(engine::SceneTree& tree, engine::Renderer& renderer, std::filesystem::path out, std::string tool)
        : tree_(tree), renderer_(renderer), out_(std::move(out)), tool_(std::move(tool)) {}

    void run_for(double seconds) {
        for (double t = 0; t < seconds; t += engine::SceneTree::kPhysicsStep) tree_.iterate(engine::SceneTree::kPhysicsStep);
    }
    bool save(const std::string& name) {
        const std::shared_ptr<engine::Image> frame = renderer_.capture();
        const std::string path = (out_ / name).string();
        if (!frame || frame->save_png(path) != engine::Error::Ok) {
            std::fprintf(stderr, "%s: %s not written\n", tool_.c_str(), path.c_str());
            return false;
        }
        return true;
    }

private:
    engine::SceneTree& tree_;
    engine::Renderer& renderer_;
    std::filesystem::path out_;
    std::string tool_;
};
