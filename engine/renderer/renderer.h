#pragma once
// Renderer: ties a scene tree's draw stage to a backend. Each frame it runs the due draw steps, draws the subtrees
// queued for offscreen targets (Viewport::queue_offscreen_draw), walks the tree into
// ordered items (canvas_frame.h), batches them (batcher.h), brings textures and shader programs up to date on the
// backend and hands the frame over (the call pattern is in rendering_backend.h).
//
// The tree and the backend must outlive the renderer. Destroying the renderer takes its stage off the tree and
// frees every backend object it made. Main thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/geometry.h"
#include "engine/render/draw_list.h"
#include "engine/render/rendering_backend.h"
#include "engine/renderer/batcher.h"
#include "engine/renderer/canvas_frame.h"
#include "engine/scene/signal.h"

namespace engine {

class CanvasItem;
class RenderTargetTexture;
class SceneTree;
class Shader;
class Texture;

class Renderer final : private DrawResources {
public:
    Renderer(SceneTree& tree, RenderingBackend& backend);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;


    // The window's size in pixels (the tree's viewport stretches the canvas into it).
    void set_window_size(Vector2i size);
    Vector2i get_window_size() const;
    // What the window is cleared to before each frame; opaque black by default.
    void set_clear_color(Color color) { clear_color_ = color; }

    // The tree's draw stage; it can also be called directly.
    void draw_frame();
    int64_t get_frames_drawn() const { return frames_drawn_; }
    // What the last draw_frame (or render_to_target) handed to the backend.
    const DrawList& get_last_draw_list() const { return list_; }

    // Draws `root` and the items below it into `target` now, as a canvas of their own at the target's origin (the
    // root's own transform applies; its visibility and its ancestors' do not). Due draw steps in that subtree run
    // first, their text placed for the target's pixels.
    void render_to_target(CanvasItem& root, RenderTargetTexture& target, Color clear = {0, 0, 0, 0});
    // The last frame drawn to the window, or to `target`; null when there is none yet.
    std::shared_ptr<Image> capture(const RenderTargetTexture* target = nullptr);

private:
    struct Uploaded {
        std::weak_ptr<const Texture> texture;
        uint64_t version = 0;
        Vector2i size;
    };
    struct Compiled {
        std::weak_ptr<const Shader> shader;
        bool ok = false;
    };

    TextureId prepare_texture(const Texture& base) override;
    int32_t prepare_material(const ShaderMaterial& material, DrawList& list) override;
    bool prepare_shader(const Shader& shader);
    // `to_target`: the item's coordinates to the target's pixels, which its text is placed for.
    void run_subtree_redraws(CanvasItem& item, const Transform2D& to_target);
    void submit(const FrameTarget& target, Color clear);
    void free_dead_objects();

    SceneTree& tree_;
    RenderingBackend& backend_;
    Color clear_color_{0, 0, 0, 1};
    double time_ = 0.0;
    int64_t frames_drawn_ = 0;
    ConnectionId time_connection_ = 0;
    CanvasFrame frame_;
    DrawList list_;
    std::unordered_map<TextureId, Uploaded> textures_;
    std::unordered_map<ShaderId, Compiled> shaders_;
};

}  // namespace engine
