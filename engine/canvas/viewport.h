#pragma once
// Viewport: the drawing state of one scene tree — the window size, the stretch policy and the canvas it shows
// (stretch.h), the safe area, the world
// canvas transform (the current Camera2D, else one set here), the queue of items waiting to redraw, and the clock of
// fixed steps that 2D nodes use to smooth their motion. Made on first use for a tree and gone with the tree's root.
//
// Spaces: an item's global transform maps into its canvas ("world" for the world canvas); the canvas transform maps
// a canvas into viewport canvas pixels (the 390 × 844-based canvas); the screen transform maps those into window
// pixels. Input positions are in viewport canvas pixels.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/stretch.h"
#include "engine/render/transform_2d.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"

namespace engine {

class Camera2D;
class CanvasItem;
class Node;
class RenderTargetTexture;
class SceneTree;

struct SafeAreaInsets {
    float left = 0.0F;
    float top = 0.0F;
    float right = 0.0F;
    float bottom = 0.0F;

    bool operator==(const SafeAreaInsets&) const = default;
};

class Viewport {
public:
    // The tree's viewport, made when first asked for.
    static Viewport& of(SceneTree& tree);
    // The viewport of the node's tree; null outside a tree.
    static Viewport* of(const Node& node);

    ~Viewport();
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;

    SceneTree& get_tree() const { return tree_; }

    // Window pixels; the reference canvas size until told otherwise. A change of the window or the policy that moves
    // the canvas on the screen redraws every item, so text is rasterised afresh for the new screen pixels.
    void set_window_size(Vector2i size);
    Vector2i get_window_size() const { return window_size_; }
    void set_stretch_policy(StretchPolicy policy);
    const CanvasStretch& get_stretch() const { return stretch_; }
    Vector2 get_canvas_size() const { return stretch_.canvas_size.to_vector2(); }
    Rect2 get_visible_rect() const { return {Vector2{}, get_canvas_size()}; }
    // Viewport canvas pixels → window pixels.
    const Transform2D& get_screen_transform() const { return stretch_.canvas_to_screen; }
    // Screen pixels per canvas pixel.
    float get_screen_scale() const { return stretch_.scale; }
    // After the screen scale changed, once every item is queued to redraw: pictures made for the screen's pixels
    // are remade here.
    Signal<> screen_scale_changed;

    // What the system covers at each window edge (a notch, rounded corners, a gesture bar), in window pixels, as the
    // platform reports it; none by default.
    void set_safe_area_insets(const SafeAreaInsets& window_pixels) { safe_insets_ = window_pixels; }
    // The same in canvas pixels from each side of the visible rect: how far in what must be seen or touched must
    // stay. Bars outside the canvas already count towards them.
    SafeAreaInsets get_safe_area_insets() const;
    // The visible rect less those insets.
    Rect2 get_safe_rect() const;

    // World → viewport canvas pixels: the current camera's view, else the transform set here (the identity by
    // default).
    Transform2D get_canvas_transform() const;
    void set_canvas_transform(const Transform2D& transform) { canvas_transform_ = transform; }
    // The enabled camera inside the tree that was made current last (or entered first); null when none.
    Camera2D* get_camera() const;

    // Fixed steps: the count so far (a fixed step is "running" from its start until the frame's draw ends) and how
    // far the frame is between the last step and the next one (0..1).
    uint64_t get_physics_tick() const { return physics_tick_; }
    bool is_in_physics_step() const { return in_physics_step_; }
    double get_physics_fraction() const;

    // Runs the draw step of every item whose redraw is due and that is visible in the tree, in the order of their
    // queue_redraw calls. Redraws asked for during this run wait for the next one. The renderer calls it each frame.
    void run_redraws();

    // A subtree to draw into a target (Renderer::render_to_target) in the coming frame, after its due draw steps
    // and before the frame is collected, so the frame that asks already shows it. A later request for the same
    // target replaces the earlier one; a root freed by then is left out.
    struct OffscreenDraw {
        Weak<CanvasItem> root;
        std::shared_ptr<RenderTargetTexture> target;
        Color clear;
    };
    void queue_offscreen_draw(CanvasItem& root, std::shared_ptr<RenderTargetTexture> target,
                              Color clear = {0, 0, 0, 0});
    // The requests in the order asked, the queue emptied; the renderer takes them each frame.
    std::vector<OffscreenDraw> take_offscreen_draws();

private:
    friend class Camera2D;
    friend class CanvasItem;
    friend class SceneTree;

    explicit Viewport(SceneTree& tree);

    void queue_redraw(CanvasItem& item);
    void camera_entered(Camera2D& camera);
    void camera_exited(Camera2D& camera);
    void camera_changed(Camera2D& camera);
    void make_current(Camera2D& camera);
    void pick_camera();
    void restretch();

    SceneTree& tree_;
    Vector2i window_size_ = kReferenceCanvasSize;
    StretchPolicy policy_;
    CanvasStretch stretch_;
    SafeAreaInsets safe_insets_;
    Transform2D canvas_transform_;
    std::vector<Weak<Camera2D>> cameras_;  // in the tree, in the order they entered
    Weak<Camera2D> current_camera_;
    std::vector<Weak<CanvasItem>> redraw_queue_;
    size_t compact_at_ = 64;
    std::vector<OffscreenDraw> offscreen_draws_;
    uint64_t physics_tick_ = 0;
    bool in_physics_step_ = false;
    ConnectionId physics_connection_ = 0;
    ConnectionId drawn_connection_ = 0;
};

}  // namespace engine
