#pragma once
// For the development tools that draw screens on headless GL: a headless window and renderer over one tree whose
// frames also step the audio server; runs the tree in fixed steps and saves the drawn frame as a PNG under one
// folder, reporting what failed under the tool's name with the frame it failed on.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_server.h"
#include "engine/render/gl/window.h"
#include "engine/render/image.h"
#include "engine/render/stretch.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_tree.h"

class FramePictures {
public:
    // Null, after saying so, when no OpenGL ES context can be had.
    static std::unique_ptr<FramePictures> open(std::filesystem::path out, const std::string& tool) {
        std::unique_ptr<engine::Window> window = engine::Window::open({tool, engine::kReferenceCanvasSize, true});
        if (!window) {
            std::fprintf(stderr, "%s: no OpenGL ES context\n", tool.c_str());
            return nullptr;
        }
        return std::unique_ptr<FramePictures>(new FramePictures(std::move(window), std::move(out), tool));
    }

    engine::SceneTree& tree() { return tree_; }

    void run_for(double seconds) {
        for (double t = 0; t < seconds; t += engine::SceneTree::kPhysicsStep) tree_.iterate(engine::SceneTree::kPhysicsStep);
    }
    // The last frame drawn; null when there is none yet.
    std::shared_ptr<engine::Image> capture() { return renderer_.capture(); }
    bool save(const std::string& name) {
        const std::shared_ptr<engine::Image> frame = capture();
        const std::string path = (out_ / name).string();
        if (!frame || frame->save_png(path) != engine::Error::Ok) {
            std::fprintf(stderr, "%s: %s not written\n", tool_.c_str(), path.c_str());
            return false;
        }
        return true;
    }
    // Says what went wrong and keeps the last frame drawn as failed.png beside the pictures, naming its path.
    void report_failure(std::string_view what) {
        const std::shared_ptr<engine::Image> frame = capture();
        const std::string path = (out_ / "failed.png").string();
        const bool kept = frame && frame->save_png(path) == engine::Error::Ok;
        std::fprintf(stderr, "%s: %.*s (%s%s)\n", tool_.c_str(), static_cast<int>(what.size()), what.data(),
                     kept ? "its frame: " : "no frame kept", kept ? path.c_str() : "");
    }

private:
    FramePictures(std::unique_ptr<engine::Window> window, std::filesystem::path out, std::string tool)
        : window_(std::move(window)),
          audio_(engine::AudioServer::create({.headless = true})),
          renderer_(tree_, window_->backend()),
          out_(std::move(out)),
          tool_(std::move(tool)) {
        tree_.process_frame.connect(nullptr, [this](double delta) { audio_->update(delta); });
        renderer_.set_window_size(window_->pixel_size());
        renderer_.set_clear_color({0.16F, 0.2F, 0.24F, 1.0F});
    }

    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::AudioServer> audio_;
    engine::SceneTree tree_;
    engine::Renderer renderer_;
    std::filesystem::path out_;
    std::string tool_;
};
