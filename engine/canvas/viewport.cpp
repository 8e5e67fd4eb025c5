/*
 * Keeps the per-tree drawing state and decides what must be drawn again and through which camera.
 * Window or policy changes recompute the stretch and may queue the whole tree, while single items
 * queue themselves until run_redraws drains the list. Cameras report entering, leaving and
 * changing, and from that one current camera is kept. Items and cameras are held weakly, so each
 * use has to allow for one that is gone.
 */
#include "engine/canvas/viewport.h"

#include <algorithm>

#include "engine/canvas/camera_2d.h"
#include "engine/canvas/canvas_item.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace engine {

Viewport& Viewport::of(SceneTree& tree) { return tree.service<Viewport>(); }

Viewport* Viewport::of(const Node& node) {
    SceneTree* tree = node.get_tree();
    return tree ? &of(*tree) : nullptr;
}

// The stretch is computed from window_size_ and policy_, which must stay declared before stretch_
// so that they are initialised first.
Viewport::Viewport(SceneTree& tree) : tree_(tree), stretch_(compute_canvas_stretch(window_size_, policy_)) {
    // Both slots capture this, so the destructor has to disconnect them while the tree's signals
    // still exist.
    physics_connection_ = tree.physics_frame.connect(nullptr, [this](double) {
        ++physics_tick_;
        in_physics_step_ = true;
    });
    drawn_connection_ = tree.frame_drawn.connect(nullptr, [this] { in_physics_step_ = false; });
}

Viewport::~Viewport() {
    tree_.physics_frame.disconnect(physics_connection_);
    tree_.frame_drawn.disconnect(drawn_connection_);
}

void Viewport::set_window_size(Vector2i size) {
    window_size_ = size;
    restretch();
}

void Viewport::set_stretch_policy(StretchPolicy policy) {
    policy_ = policy;
    restretch();
}

void Viewport::restretch() {
    const CanvasStretch old = stretch_;
    stretch_ = compute_canvas_stretch(window_size_, policy_);
    // Items depend on the screen mapping alone, so an equal transform skips the walk; stretch_
    // already holds the new values by then.
    if (stretch_.canvas_to_screen == old.canvas_to_screen) {
        return;
    }
    // An explicit stack visits every node, including those that are not canvas items, because
    // canvas items may sit below them.
    std::vector<Node*> pending{tree_.get_root()};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (auto* item = dynamic_cast<CanvasItem*>(node)) {
            item->queue_redraw();
        }
        for (int i = 0; i < node->get_child_count(); ++i) pending.push_back(node->get_child(i));
    }
    // Comes last so that listeners find the new stretch in place and the redraws already queued.
    if (stretch_.scale != old.scale) screen_scale_changed.emit();
}

SafeAreaInsets Viewport::get_safe_area_insets() const {
    const float scale = stretch_.scale;
    const Vector2 start = stretch_.canvas_to_screen.origin;
    const Vector2 end = start + get_canvas_size() * scale;
    const Vector2 window = window_size_.to_vector2();
    // Only the part of a bar that reaches past the canvas edge counts. With scale 2, a canvas from
    // 50 to 950 in a 1000 pixel window and 80 pixel bars, left is (80 - 50) / 2 = 15 and right is
    // (950 - 920) / 2 = 15.
    return {std::max(0.0F, safe_insets_.left - start.x) / scale, std::max(0.0F, safe_insets_.top - start.y) / scale,
            std::max(0.0F, end.x - (window.x - safe_insets_.right)) / scale,
            std::max(0.0F, end.y - (window.y - safe_insets_.bottom)) / scale};
}

Rect2 Viewport::get_safe_rect() const {
    const SafeAreaInsets insets = get_safe_area_insets();
    const Vector2 size = get_canvas_size();
    // Insets that together exceed the canvas give a zero size, never a negative one.
    return {Vector2{insets.left, insets.top},
            Vector2{std::max(0.0F, size.x - insets.left - insets.right),
                    std::max(0.0F, size.y - insets.top - insets.bottom)}};
}

Transform2D Viewport::get_canvas_transform() const {
    Camera2D* camera = current_camera_.get();
    return camera ? camera->view_transform() : canvas_transform_;
}

Camera2D* Viewport::get_camera() const { return current_camera_.get(); }

double Viewport::get_physics_fraction() const { return tree_.physics_interpolation_fraction(); }

void Viewport::run_redraws() {
    std::vector<Weak<CanvasItem>> queue;
    // Swapping first means an item that queues itself while drawing lands in the fresh list and
    // cannot invalidate this loop.
    queue.swap(redraw_queue_);
    compact_at_ = 64;
    for (const Weak<CanvasItem>& weak : queue) {
        CanvasItem* item = weak.get();
        // An entry may be stale by its turn: an earlier redraw can have freed the item, moved it
        // to another tree or hidden it.
        if (item && item->viewport_ == this && item->redraw_pending_ && item->is_visible_in_tree()) {
            item->redraw();
        }
    }
}

void Viewport::queue_offscreen_draw(CanvasItem& root, std::shared_ptr<RenderTargetTexture> target, Color clear) {
    if (!target) return;
    // Erasing before appending also moves a repeated target to the end, so it takes the order of
    // its latest request.
    std::erase_if(offscreen_draws_, [&](const OffscreenDraw& queued) { return queued.target == target; });
    offscreen_draws_.push_back({Weak<CanvasItem>(&root), std::move(target), clear});
}

std::vector<Viewport::OffscreenDraw> Viewport::take_offscreen_draws() {
    std::vector<OffscreenDraw> taken;
    taken.swap(offscreen_draws_);
    return taken;
}

void Viewport::queue_redraw(CanvasItem& item) {
    redraw_queue_.emplace_back(&item);
    if (redraw_queue_.size() >= compact_at_) {
        // Items freed, or hidden, while waiting would pile up in a tree that never draws.
        std::erase_if(redraw_queue_, [this](const Weak<CanvasItem>& weak) {
            const CanvasItem* queued = weak.get();
            return !queued || queued->viewport_ != this || !queued->redraw_pending_;
        });
        // Doubling the survivors keeps the sweeps rare: 50 left means the next sweep at 100
        // entries, while 20 left falls back to 64.
        compact_at_ = std::max<size_t>(64, redraw_queue_.size() * 2);
    }
}

void Viewport::camera_entered(Camera2D& camera) {
    cameras_.emplace_back(&camera);
    // A newcomer displaces a current camera only if it asked to be current; otherwise the earlier
    // one keeps the view.
    if (camera.is_enabled() && (!current_camera_ || camera.current_requested_)) {
        current_camera_ = &camera;
    }
}

void Viewport::camera_exited(Camera2D& camera) {
    // Removed before picking, or the leaving camera, still enabled, could be chosen again.
    std::erase(cameras_, Weak<Camera2D>(&camera));
    if (current_camera_.get() == &camera) {
        pick_camera();
    }
}

void Viewport::camera_changed(Camera2D& camera) {
    if (camera.is_enabled() && !current_camera_) {
        current_camera_ = &camera;
    } else if (!camera.is_enabled() && current_camera_.get() == &camera) {
        pick_camera();
    }
}

void Viewport::make_current(Camera2D& camera) { current_camera_ = &camera; }

// Takes the first enabled camera in entry order, not the one that was current before; with none,
// current_camera_ stays null and the canvas transform set on the viewport applies.
void Viewport::pick_camera() {
    current_camera_.reset();
    for (const Weak<Camera2D>& weak : cameras_) {
        Camera2D* camera = weak.get();
        if (camera && camera->is_enabled()) {
            current_camera_ = camera;
            return;
        }
    }
}

}  // namespace engine
