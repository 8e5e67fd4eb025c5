#pragma once
// NullBackend: a RenderingBackend that draws nothing and remembers what it was given, for headless logic runs and
// tests. Frames still count as drawn; a capture answers the frame's clear colour everywhere.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/rendering_backend.h"

namespace engine {

class NullBackend final : public RenderingBackend {
public:
    void texture_create(TextureId id, const Image& image, Texels texels) override;
    void texture_update(TextureId id, const Image& image, Texels texels) override;
    void texture_free(TextureId id) override;
    void render_target_create(TextureId id, Vector2i size) override;
    ShaderCompileResult shader_compile(ShaderId id, const Shader& shader) override;
    void shader_free(ShaderId id) override;
    void begin_frame(const FrameTarget& target, Color clear) override;
    void submit(const DrawList& list) override;
    void end_frame() override;
    std::shared_ptr<Image> capture(TextureId render_target = 0) override;

    // Frames finished on the window, and on render targets.
    int frames_drawn() const { return frames_drawn_; }
    int offscreen_frames_drawn() const { return offscreen_frames_drawn_; }

    // The batch count of the last draw list submitted (any target).
    size_t last_batch_count() const { return last_list_.batches.size(); }
    // The last frame, one line per batch in draw order, for example
    //   "0: tex 0 nearest off mix default tris 2 items Floor,Hero"
    //   "1: tex 7 (16x16) linear on add Shaders/torch_glow clip (0, 0, 100, 50) tris 8 items Torch"
    // Item names are read when the list is submitted; "?" for an item already gone.
    const std::vector<std::string>& last_frame_dump() const { return last_dump_; }

    // Every resource call in order: "create 7 16x16", "update 7", "free 7", "target 9 64x64", "compile 3
    // Shaders/torch_glow", "refused 3 Shaders/torch_glow", "free shader 3".
    const std::vector<std::string>& resource_log() const { return resource_log_; }
    void clear_resource_log() { resource_log_.clear(); }
    // Textures and render targets alive on the backend, by id, with their sizes.
    const std::map<TextureId, Vector2i>& live_textures() const { return textures_; }
    size_t live_shader_count() const { return shaders_.size(); }

    // Compiles of the program with this path fail from now on, as a broken program would on a GPU.
    void refuse_shader(const std::string& path) { refused_paths_.insert(path); }

private:
    struct Finished {
        Vector2i size;
        Color clear;
    };

    int frames_drawn_ = 0;
    int offscreen_frames_drawn_ = 0;
    bool in_frame_ = false;
    FrameTarget target_;
    Color clear_;
    DrawList last_list_;
    std::vector<std::string> last_dump_;
    std::vector<std::string> resource_log_;
    std::map<TextureId, Vector2i> textures_;
    std::set<ShaderId> shaders_;
    std::set<std::string> refused_paths_;
    std::map<TextureId, Finished> finished_;  // by target, 0 = window
};

}  // namespace engine
