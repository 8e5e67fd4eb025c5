#include "engine/renderer/canvas_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/canvas_item.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/node_2d.h"
#include "engine/canvas/viewport.h"
#include "engine/core/math.h"
#include "engine/render/shader_material.h"

namespace engine {
namespace {

// What an item hands down to its children.
struct Inherited {
    int z = 0;
    Transform2D world;
    Color modulate;
    TextureFilter filter = TextureFilter::Nearest;
    TextureRepeat repeat = TextureRepeat::Disabled;
    const ShaderMaterial* material = nullptr;
    int32_t scissor = -1;
};

// Feathers and snapping move vertices this far at most, in target pixels.
constexpr float kCullMargin = 4.0F;
// A kept box went through one transform more than the items inside it: room for the rounding.
constexpr float kBoxSlack = 1.0F;

Rect2i enclosing_pixels(const Rect2& rect) {
    const auto x0 = static_cast<int32_t>(std::floor(rect.position.x));
    const auto y0 = static_cast<int32_t>(std::floor(rect.position.y));
    const auto x1 = static_cast<int32_t>(std::ceil(rect.end().x));
    const auto y1 = static_cast<int32_t>(std::ceil(rect.end().y));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// Keeps boxes only in the tree's walk: below a root out of the tree, children come and go unseen.
class CanvasWalk {
public:
    CanvasWalk(CanvasFrame& out, const Viewport* viewport, const Transform2D& to_target, Vector2i target_size)
        : out_(out), viewport_(viewport), to_target_(to_target), target_rect_({0, 0}, target_size),
          target_(target_size.to_vector2()), keep_boxes_(viewport != nullptr) {
        // Bars around a canvas that does not fill the window stay clear.
        const Rect2i canvas_rect =
            viewport ? viewport->get_stretch().screen_rect.intersection(target_rect_) : target_rect_;
        if (canvas_rect != target_rect_) {
            out_.scissors.push_back(canvas_rect);
            root_scissor_ = static_cast<int32_t>(out_.scissors.size() - 1);
        }
    }

    void walk_tree(Node& root) {
        walk_node(root, new_pass(0, viewport_ ? viewport_->get_canvas_transform() : Transform2D()));
    }

    void walk_subtree(CanvasItem& root) { visit_item(root, nullptr, new_pass(0, Transform2D())); }

    void finish() {
        // Stable: the world (made first) stays before layers of its own number, equal layers in tree order.
        std::stable_sort(out_.passes.begin(), out_.passes.end(),
                         [](const CanvasPass& a, const CanvasPass& b) { return a.layer < b.layer; });
        for (CanvasPass& pass : out_.passes) {
            std::stable_sort(pass.entries.begin(), pass.entries.end(),
                             [](const DrawEntry& a, const DrawEntry& b) { return a.z < b.z; });
        }
    }

private:
    size_t new_pass(int layer, const Transform2D& canvas_transform) {
        out_.passes.push_back({layer, canvas_transform, {}});
        pass_to_target_.push_back(to_target_ * canvas_transform);
        return out_.passes.size() - 1;
    }

    // Only what can be proved to miss the target: the bounds of every vertex, taken to target pixels as a box and
    // grown by what feathers and snapping may add. An empty target culls nothing.
    bool outside_target(const Rect2& bounds, const Transform2D& drawn, float margin = kCullMargin) const {
        if (target_.x <= 0.0F || target_.y <= 0.0F) return false;
        const Rect2 box = drawn.xform(bounds).grow(margin);
        return box.position.x > target_.x || box.position.y > target_.y || box.end().x < 0.0F || box.end().y < 0.0F;
    }

    // A node whose canvas items, if any, are top-level items of the pass.
    void walk_node(Node& node, size_t pass) {
        if (CanvasLayer* layer = as_canvas_layer(&node)) {
            if (!layer->is_visible()) {
                walk_layers_only(node);
                return;
            }
            const size_t own = new_pass(layer->get_layer(), layer->get_final_transform());
            for (int i = 0; i < node.get_child_count(); ++i) walk_node(*node.get_child(i), own);
            return;
        }
        if (CanvasItem* item = as_canvas_item(&node)) {
            visit_child(*item, nullptr, pass);
            return;
        }
        for (int i = 0; i < node.get_child_count(); ++i) walk_node(*node.get_child(i), pass);
    }

    // Below a hidden canvas layer only other layers may still draw.
    void walk_layers_only(Node& node) {
        for (int i = 0; i < node.get_child_count(); ++i) {
            Node& child = *node.get_child(i);
            if (child.get_kind() == Node::Kind::CanvasLayer) {
                walk_node(child, 0);
            } else {
                walk_layers_only(child);
            }
        }
    }

    // Below a hidden item: its items are hidden too, but canvas layers and items under plain nodes are not.
    void walk_hidden(Node& node, size_t pass) {
        for (int i = 0; i < node.get_child_count(); ++i) {
            Node& child = *node.get_child(i);
            if (child.get_kind() == Node::Kind::CanvasItem) {
                walk_hidden(child, pass);
            } else {
                walk_node(child, pass);
            }
        }
    }

    void visit_child(CanvasItem& item, const Inherited* parent, size_t pass) {
        if (item.is_visible()) {
            visit_item(item, parent, pass);
        } else {
            walk_hidden(item, pass);
        }
    }

    void visit_item(CanvasItem& item, const Inherited* parent, size_t pass) {
        const CanvasCommands& commands = item.get_draw_commands();
        const bool leaf = item.get_child_count() == 0;
        if (leaf && commands.empty()) return;  // nothing to draw, nothing to hand down
        const bool boxed = keep_boxes_ && item.drawn_box_valid_;
        if (boxed && !item.subtree_draws_) return;
        Inherited mine;
        const Transform2D local = item.get_interpolated_transform();
        mine.world = parent ? parent->world * local : local;
        const Transform2D drawn = pass_to_target_[pass] * mine.world;
        if (boxed && outside_target(item.drawn_box_, drawn, kCullMargin + kBoxSlack)) return;
        const bool shows = !commands.empty() && !outside_target(commands.bounds(), drawn);
        if (leaf && !shows) return;
        mine.z = item.is_z_relative() && parent
                     ? clamp(parent->z + item.get_z_index(), CanvasItem::kZMin, CanvasItem::kZMax)
                     : item.get_z_index();
        mine.modulate = parent ? parent->modulate * item.get_modulate() : item.get_modulate();
        mine.filter = item.get_texture_filter() != TextureFilter::Inherit ? item.get_texture_filter()
                      : parent                                          ? parent->filter
                                                                        : TextureFilter::Nearest;
        mine.repeat = item.get_texture_repeat() != TextureRepeat::Inherit ? item.get_texture_repeat()
                      : parent                                          ? parent->repeat
                                                                        : TextureRepeat::Disabled;
        mine.material = item.get_use_parent_material() && parent ? parent->material : item.get_material().get();
        mine.scissor = parent ? parent->scissor : root_scissor_;
        if (item.is_clipping_children() && item.get_clip_rect().has_area()) {
            mine.scissor = add_scissor(item.get_clip_rect(), drawn, mine.scissor);
        }

        const bool additive = item.get_blend_mode() == BlendMode::Add ||
                              (mine.material && mine.material->get_blend_mode() == BlendMode::Add);
        const DrawEntry entry{&item,
                              mine.z,
                              mine.world,
                              drawn,
                              mine.modulate * item.get_self_modulate(),
                              mine.filter,
                              mine.repeat,
                              additive ? BlendMode::Add : BlendMode::Mix,
                              mine.material,
                              mine.scissor};
        const DrawEntry* shown = shows ? &entry : nullptr;

        if (item.is_y_sort_enabled()) {
            visit_y_sorted(item, shown, mine, pass);
        } else {
            visit_in_tree_order(item, shown, mine, pass);
        }
        if (keep_boxes_ && !leaf && !boxed) settle_box(item);
    }

    void visit_in_tree_order(CanvasItem& item, const DrawEntry* shown, const Inherited& mine, size_t pass) {
        // The children are read once: those behind the parent are visited at once, the others noted for after it
        // on a stack the walks below share.
        const size_t first = in_front_.size();
        for (int i = 0; i < item.get_child_count(); ++i) {
            Node* node = item.get_child(i);
            CanvasItem* child = as_canvas_item(node);
            if (child && child->is_show_behind_parent()) {
                visit_child(*child, &mine, pass);
            } else {
                in_front_.push_back(node);
            }
        }
        emit(shown, pass);
        const size_t last = in_front_.size();
        for (size_t i = first; i < last; ++i) {
            Node& node = *in_front_[i];
            if (CanvasItem* child = as_canvas_item(&node)) {
                visit_child(*child, &mine, pass);
            } else {
                walk_node(node, pass);
            }
        }
        in_front_.resize(first);
    }

    // After the walk below `item`: the box around what its subtree draws, kept while every child is a visible item
    // whose transform is tracked and drawn where it stands (then nothing below moves unseen).
    static void settle_box(CanvasItem& item) {
        const CanvasCommands& commands = item.get_draw_commands();
        bool draws = !commands.empty();
        Rect2 box = commands.bounds();
        for (int i = 0; i < item.get_child_count(); ++i) {
            CanvasItem* child = as_canvas_item(item.get_child(i));
            if (!child || !child->visible_ || !child->transform_tracked_ ||
                static_cast<const Node2D*>(child)->is_drawn_interpolated()) {
                return;
            }
            if (child->get_child_count() == 0) {
                // A leaf's box is what it draws, kept too: a child it gets later must reach the boxes above.
                child->drawn_box_ = child->get_draw_commands().bounds();
                child->subtree_draws_ = !child->get_draw_commands().empty();
                child->drawn_box_valid_ = true;
            } else if (!child->drawn_box_valid_) {
                return;
            }
            child->in_parent_box_ = true;  // left set if the box is not made after all: that only costs a walk up
            if (!child->subtree_draws_) continue;
            const Rect2 child_box = child->get_transform().xform(child->drawn_box_);
            box = draws ? box.merge(child_box) : child_box;
            draws = true;
        }
        item.drawn_box_ = box;
        item.subtree_draws_ = draws;
        item.drawn_box_valid_ = true;
    }

    void visit_y_sorted(CanvasItem& item, const DrawEntry* shown, const Inherited& mine, size_t pass) {
        struct Sorted {
            float y;
            CanvasItem* item;
        };
        std::vector<Sorted> children;
        std::vector<Node*> others;
        for (int i = 0; i < item.get_child_count(); ++i) {
            Node* node = item.get_child(i);
            if (CanvasItem* child = as_canvas_item(node)) {
                children.push_back({(mine.world * child->get_interpolated_transform()).origin.y, child});
            } else {
                others.push_back(node);
            }
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const Sorted& a, const Sorted& b) { return a.y < b.y; });
        for (const Sorted& child : children) {
            if (child.item->is_show_behind_parent()) visit_child(*child.item, &mine, pass);
        }
        emit(shown, pass);
        for (const Sorted& child : children) {
            if (!child.item->is_show_behind_parent()) visit_child(*child.item, &mine, pass);
        }
        for (Node* node : others) walk_node(*node, pass);
    }

    void emit(const DrawEntry* shown, size_t pass) {
        if (shown) out_.passes[pass].entries.push_back(*shown);
    }

    int32_t add_scissor(const Rect2& local_rect, const Transform2D& drawn, int32_t parent) {
        Rect2i rect = enclosing_pixels(drawn.xform(local_rect)).intersection(target_rect_);
        if (parent >= 0) {
            rect = rect.intersection(out_.scissors[static_cast<size_t>(parent)]);
        }
        out_.scissors.push_back(rect);
        return static_cast<int32_t>(out_.scissors.size() - 1);
    }

    CanvasFrame& out_;
    const Viewport* viewport_;
    Transform2D to_target_;
    Rect2i target_rect_;
    Vector2 target_;
    std::vector<Transform2D> pass_to_target_;  // by pass: its canvas → target pixels
    std::vector<Node*> in_front_;  // children still to visit after their parent, of every item being visited
    bool keep_boxes_;
    int32_t root_scissor_ = -1;
};

void CanvasFrame::clear() {
    passes.clear();
    scissors.clear();
}

void collect_canvas_frame(Node& root, const Viewport& viewport, const Transform2D& to_target, Vector2i target_size,
                          CanvasFrame& out) {
    CanvasWalk walker(out, &viewport, to_target, target_size);
    walker.walk_tree(root);
    walker.finish();
}

void collect_canvas_subtree(CanvasItem& root, Vector2i target_size, CanvasFrame& out) {
    CanvasWalk walker(out, nullptr, Transform2D(), target_size);
    walker.walk_subtree(root);
    walker.finish();
}

}  // namespace engine
