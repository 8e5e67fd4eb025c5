/*
 * Runs a container's layout: with a Gui at hand a request waits in its queue, without one it runs
 * at once, and one made while the container is being sorted asks for another pass. A layout brings
 * the container's own minimum up to date, lets the subclass's sort() place the children, then
 * records which children took part. sortable_children() and fit_child_in_rect() are the helpers
 * for such a sort().
 */
#include "engine/ui/container.h"

#include <cmath>

#include "engine/ui/gui.h"

namespace engine {
namespace {
// Bounds the repeats, since sizes that keep changing each other would loop without end; after the
// fourth pass the last placement stands.
constexpr int kMaxSortPasses = 4;
}

Container::Container(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::Pass);
}

std::vector<Control*> Container::sortable_children() const {
    std::vector<Control*> out;
    for (int i = 0; i < get_child_count(); ++i) {
        auto* control = dynamic_cast<Control*>(get_child(i));
        if (control && control->is_visible() && !control->exiting_ && !control->floating_) out.push_back(control);
    }
    return out;
}

std::vector<ObjectId> Container::layout_signature() const {
    std::vector<ObjectId> signature;
    for (const Control* child : sortable_children()) signature.push_back(child->instance_id());
    return signature;
}

void Container::queue_sort() {
    if (sorting_) {
        sort_again_ = true;
        return;
    }
    if (Gui* gui = Gui::of(*this)) {
        gui->queue_layout(*this);
    } else {
        sort_now();
    }
}

void Container::sort_now() {
    const QueueHold hold;
    const Weak<Container> self(this);
    // Our own minimum follows the children's; the parent may resize us first, which the sort below then uses.
    sorting_ = true;
    update_minimum_size();
    if (!self) return;
    for (int pass = 0; pass < kMaxSortPasses; ++pass) {
        sort_again_ = false;
        sort();
        if (!self) return;
        if (!sort_again_) break;
        update_minimum_size();
        if (!self) return;
    }
    // Cleared before the signal, so a handler's queue_sort() starts a new layout instead of
    // setting a flag that no loop reads any more.
    sorting_ = false;
    signature_ = layout_signature();
    sort_children.emit();
}

void Container::fit_child_in_rect(Control& child, const Rect2& rect) {
    const Vector2 minimum = child.get_combined_minimum_size();
    Rect2 placed = rect;
    const auto axis = [](int flags, float start, float length, float min_length, float& out_start, float& out_length) {
        if (flags & SizeFill) {
            out_start = start;
            out_length = length;
            return;
        }
        // In a slot from 0 to 100, a minimum of 31 starts at 34 when centred (34.5 rounded down)
        // and at 69 when put at the end.
        out_length = min_length;
        if (flags & SizeShrinkCenter) {
            out_start = start + std::floor((length - min_length) * 0.5F);
        } else if (flags & SizeShrinkEnd) {
            out_start = start + length - min_length;
        } else {
            out_start = start;
        }
    };
    axis(child.get_h_size_flags(), rect.position.x, rect.size.x, minimum.x, placed.position.x, placed.size.x);
    axis(child.get_v_size_flags(), rect.position.y, rect.size.y, minimum.y, placed.position.y, placed.size.y);
    child.set_rect(placed);
}

void Container::engine_notification(int what) {
    Control::engine_notification(what);
    if (what == NotificationEnterTree) {
        if (Gui* gui = Gui::of(*this)) gui->container_entered(*this);
        queue_sort();
    }
}

}  // namespace engine
