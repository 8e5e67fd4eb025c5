/*
 * Gives the items below a layer one shared transform and one visibility switch. A change of
 * visibility is first signalled, then passed to the visible top-level items, found by walking down
 * through plain nodes.
 */
#include "engine/canvas/canvas_layer.h"

#include <vector>

#include "engine/canvas/canvas_item.h"
#include "engine/canvas/viewport.h"

namespace engine {
namespace {

// The visible top-level items of the layer: below it, not below another layer, with no item parent.
void collect_top_level(Node& node, std::vector<Weak<CanvasItem>>& out) {
    for (Node* child : node.get_children()) {
        if (dynamic_cast<CanvasLayer*>(child)) {
            continue;
        }
        if (auto* item = dynamic_cast<CanvasItem*>(child)) {
            if (item->is_visible()) out.emplace_back(item);
            continue;
        }
        collect_top_level(*child, out);
    }
}

}  // namespace

CanvasLayer::CanvasLayer(std::string name) : Node(std::move(name)) { set_kind(Kind::CanvasLayer); }

// Takes the tag back before the base destructor runs: as_canvas_layer() casts on the tag alone.
CanvasLayer::~CanvasLayer() { set_kind(Kind::Plain); }

Transform2D CanvasLayer::get_final_transform() const {
    const Viewport* viewport = is_inside_tree() ? Viewport::of(*this) : nullptr;
    return follow_viewport_ && viewport ? viewport->get_canvas_transform() * get_transform() : get_transform();
}

void CanvasLayer::set_visible(bool visible) {
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    // A handler may free the layer or take it out of the tree, so both are checked after the
    // signal.
    const Weak<CanvasLayer> self(this);
    visibility_changed.emit();
    if (!self || !is_inside_tree()) {
        return;
    }
    // Collected first and held weakly, since each call below may change the tree or free a later
    // item.
    std::vector<Weak<CanvasItem>> items;
    collect_top_level(*this, items);
    for (const Weak<CanvasItem>& item : items) {
        if (item) item->visibility_changed_in_tree();
    }
}

}  // namespace engine
