#include "engine/ui/gui.h"

#include <algorithm>
#include <unordered_map>

#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/platform/virtual_keyboard.h"
#include "engine/render/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/container.h"
#include "engine/ui/control.h"

namespace engine {

class Gui::Registry final : public ObjectWatcher {
public:
    std::unordered_map<ObjectId, std::unique_ptr<Gui>> guis;

    void watched_object_destroyed(ObjectId id, uint64_t /*token*/) override {
        const auto found = guis.find(id);
        if (found == guis.end()) return;
        const std::unique_ptr<Gui> gone = std::move(found->second);
        guis.erase(found);
    }
};

Gui& Gui::of(SceneTree& tree) {
    static const auto registry = std::make_shared<Registry>();
    Node* root = tree.get_root();
    const auto found = registry->guis.find(root->instance_id());
    if (found != registry->guis.end()) return *found->second;
    Gui* gui = new Gui(tree);
    registry->guis.emplace(root->instance_id(), std::unique_ptr<Gui>(gui));
    root->add_watcher(registry, 0);
    return *gui;
}

Gui* Gui::of(const Node& node) {
    SceneTree* tree = node.get_tree();
    return tree ? &of(*tree) : nullptr;
}

Gui::Gui(SceneTree& tree) : tree_(tree) {
    tree.set_gui_input_handler([this](InputEvent& event) { route(event); });
    // Changes no notification tells of (a child moved, children added outside the tree) are caught before the
    // frame is drawn.
    frame_connection_ = tree.process_frame.connect(nullptr, [this](double) {
        if (layout_check_queued_ || containers_.empty()) return;
        layout_check_queued_ = true;
        tree_.call_deferred(nullptr, [this] { check_layouts(); });
    });
}

Gui::~Gui() {
    tree_.process_frame.disconnect(frame_connection_);
    tree_.set_gui_input_handler({});
}

Control* Gui::get_pointer_capture(int pointer) const {
    const auto found = captures_.find(pointer);
    return found == captures_.end() ? nullptr : found->second.get();
}

// ---- Layout checks ----

void Gui::container_entered(Control& container) { containers_.emplace_back(&container); }

void Gui::check_layouts() {
    layout_check_queued_ = false;
    std::erase_if(containers_, [](const Weak<Control>& weak) {
        const Control* control = weak.get();
        return !control || !control->is_inside_tree();
    });
    const std::vector<Weak<Control>> snapshot = containers_;
    for (const Weak<Control>& weak : snapshot) {
        auto* container = static_cast<Container*>(weak.get());
        if (container && container->is_inside_tree() && container->layout_signature() != container->signature_) {
            container->queue_sort();
        }
    }
}

// ---- Picking ----

namespace {

struct Candidate {
    Control* control;
    size_t pass;
    int z;
};

struct Pass {
    int layer;
};

class Picker {
public:
    void walk(Node& root) {
        passes_.push_back({0});
        walk_node(root, 0);
    }

    // Topmost first: later passes by layer number (equal numbers in tree order), then higher z, then later in
    // tree order.
    std::vector<Control*> topmost_first() {
        std::stable_sort(candidates_.begin(), candidates_.end(), [this](const Candidate& a, const Candidate& b) {
            const int la = passes_[a.pass].layer;
            const int lb = passes_[b.pass].layer;
            if (la != lb) return la < lb;
            if (a.pass != b.pass) return a.pass < b.pass;
            return a.z < b.z;
        });
        std::vector<Control*> out;
        out.reserve(candidates_.size());
        for (auto it = candidates_.rbegin(); it != candidates_.rend(); ++it) out.push_back(it->control);
        return out;
    }

private:
    void walk_node(Node& node, size_t pass) {
        if (auto* layer = dynamic_cast<CanvasLayer*>(&node)) {
            if (!layer->is_visible()) return;
            passes_.push_back({layer->get_layer()});
            const size_t own = passes_.size() - 1;
            for (int i = 0; i < node.get_child_count(); ++i) walk_node(*node.get_child(i), own);
            return;
        }
        if (auto* item = dynamic_cast<CanvasItem*>(&node)) {
            visit_item(*item, 0, false, pass);
            return;
        }
        for (int i = 0; i < node.get_child_count(); ++i) walk_node(*node.get_child(i), pass);
    }

    void visit_item(CanvasItem& item, int parent_z, bool has_parent, size_t pass) {
        if (!item.is_visible()) return;
        const int z = item.is_z_relative() && has_parent ? parent_z + item.get_z_index() : item.get_z_index();
        if (auto* control = dynamic_cast<Control*>(&item)) candidates_.push_back({control, pass, z});
        for (int i = 0; i < item.get_child_count(); ++i) {
            Node& child = *item.get_child(i);
            if (auto* child_item = dynamic_cast<CanvasItem*>(&child)) {
                visit_item(*child_item, z, true, pass);
            } else {
                walk_node(child, pass);
            }
        }
    }

    std::vector<Pass> passes_;
    std::vector<Candidate> candidates_;
};

bool clipped_away(const Control& control, Vector2 canvas_point) {
    for (const Control* up = control.get_parent_control(); up; up = up->get_parent_control()) {
        if (up->is_clipping_contents() && !up->has_point(up->make_canvas_position_local(canvas_point))) return true;
    }
    return false;
}

bool is_pointer_event(const InputEvent& event) { return dynamic_cast<const InputEventPositioned*>(&event); }

// Wheel steps and gestures: they rise past Stop filters to whoever accepts them (a scroll container).
bool passes_stop_filters(const InputEvent& event) {
    if (const auto* button = dynamic_cast<const InputEventMouseButton*>(&event)) {
        return button->button == MouseButton::WheelUp || button->button == MouseButton::WheelDown;
    }
    return dynamic_cast<const InputEventMagnifyGesture*>(&event) || dynamic_cast<const InputEventPanGesture*>(&event);
}

}  // namespace

Control* Gui::pick(Vector2 canvas_point, const Control* within) const {
    Picker picker;
    picker.walk(*tree_.get_root());
    for (Control* control : picker.topmost_first()) {
        if (within && control != within && !within->is_ancestor_of(control)) continue;
        if (control->get_mouse_filter() == Control::MouseFilter::Ignore || !control->can_process()) continue;
        if (!control->has_point(control->make_canvas_position_local(canvas_point))) continue;
        if (clipped_away(*control, canvas_point)) continue;
        return control;
    }
    return nullptr;
}

Control* Gui::find_control_at(Vector2 canvas_point) const {
    const Control* top = get_top_popup();
    return pick(canvas_point, top);
}

// ---- Popups ----

void Gui::prune_popups() {
    std::erase_if(popups_, [](const Popup& popup) {
        const Control* control = popup.control.get();
        return !control || !control->is_visible_in_tree();
    });
}

Control* Gui::get_top_popup() const {
    for (auto it = popups_.rbegin(); it != popups_.rend(); ++it) {
        Control* control = it->control.get();
        if (control && control->is_visible_in_tree()) return control;
    }
    return nullptr;
}

void Gui::open_popup(Control& popup, bool exclusive, std::function<void()> on_dismiss) {
    close_popup(popup);
    popups_.push_back({&popup, exclusive, std::move(on_dismiss)});
}

void Gui::close_popup(const Control& popup) {
    std::erase_if(popups_, [&](const Popup& p) { return p.control.get() == &popup; });
}

bool Gui::popup_contains(const Popup& popup, Vector2 canvas_point) const {
    const Control* control = popup.control.get();
    return control && control->has_point(control->make_canvas_position_local(canvas_point));
}

// True when the press was taken by the popup rules.
bool Gui::route_popup_press(InputEvent& event, Vector2 at) {
    prune_popups();
    if (popups_.empty()) return false;
    const Popup top = popups_.back();
    if (popup_contains(top, at)) return false;
    event.set_handled();
    swallowing_ = true;
    if (!top.exclusive) {
        close_popup(*top.control.get());
        if (top.on_dismiss) top.on_dismiss();
    }
    return true;
}

// ---- Focus and hover ----

void Gui::set_focus(Control* control) {
    Control* old = focus_.get();
    if (old == control) return;
    focus_ = control;
    const Weak<Control> old_alive(old);
    const Weak<Control> new_alive(control);
    if (old) {
        old->notification(Control::NotificationFocusExit);
        if (old_alive) old->focus_exited.emit();
        if (old_alive) old->queue_redraw();
    }
    if (new_alive && focus_.get() == control) {
        control->notification(Control::NotificationFocusEnter);
        if (new_alive) control->focus_entered.emit();
        if (new_alive) control->queue_redraw();
    }
    if (focus_.get() == control) focus_changed.emit(control);
}

void Gui::set_hovered(Control* control) {
    Control* old = hovered_.get();
    if (old == control) return;
    hovered_ = control;
    const Weak<Control> old_alive(old);
    const Weak<Control> new_alive(control);
    if (old) {
        old->notification(Control::NotificationMouseExit);
        if (old_alive) old->mouse_exited.emit();
    }
    if (new_alive && hovered_.get() == control) {
        control->notification(Control::NotificationMouseEnter);
        if (new_alive) control->mouse_entered.emit();
    }
}

void Gui::control_left(Control& control) {
    if (focus_.get() == &control) set_focus(nullptr);
    if (hovered_.get() == &control) hovered_.reset();
    std::erase_if(captures_, [&](const auto& entry) { return entry.second.get() == &control; });
    close_popup(control);
    stop_observing(control);
}

void Gui::control_hidden(Control& control) {
    if (focus_.get() == &control) set_focus(nullptr);
    if (hovered_.get() == &control) set_hovered(nullptr);
    std::erase_if(captures_, [&](const auto& entry) { return entry.second.get() == &control; });
}

// ---- Routing ----

void Gui::deliver(Control* target, InputEvent& event, bool passes_stop) {
    const auto* positioned = dynamic_cast<const InputEventPositioned*>(&event);
    for (Control* control = target; control && control->is_inside_tree();) {
        const Weak<Control> weak(control);
        const Control::MouseFilter filter = control->get_mouse_filter();
        if (filter != Control::MouseFilter::Ignore && control->can_process()) {
            if (positioned) {
                const Transform2D to_local = control->get_global_transform_with_canvas().inverse();
                const std::unique_ptr<InputEventPositioned> local = positioned->xformed_by(to_local);
                InputEvent* outer = current_event_;
                current_event_ = local.get();
                control->deliver_gui_input(*local);
                current_event_ = outer;
                if (local->is_handled()) event.set_handled();
            } else {
                InputEvent* outer = current_event_;
                current_event_ = &event;
                control->deliver_gui_input(event);
                current_event_ = outer;
            }
            if (event.is_handled()) return;
        }
        control = weak.get();
        if (!control) return;
        if (positioned && filter == Control::MouseFilter::Stop && !passes_stop) {
            event.set_handled();
            return;
        }
        control = control->get_parent_control();
    }
}

void Gui::route_key(InputEvent& event) {
    if (Input::get().is_action_pressed(event, kActionCancel)) {
        prune_popups();
        if (!popups_.empty()) {
            const Popup top = popups_.back();
            close_popup(*top.control.get());
            event.set_handled();
            if (top.on_dismiss) top.on_dismiss();
            return;
        }
    }
    if (Control* focus = focus_.get(); focus && focus->is_visible_in_tree()) deliver(focus, event, true);
}

void Gui::track_pointers(const InputEvent& event) {
    if (const auto* touch = dynamic_cast<const InputEventScreenTouch*>(&event)) {
        if (touch->pressed) {
            fingers_down_[touch->index] = true;
        } else {
            fingers_down_.erase(touch->index);
        }
    } else if (const auto* button = dynamic_cast<const InputEventMouseButton*>(&event)) {
        if (passes_stop_filters(event)) return;
        if (button->pressed) {
            mouse_buttons_down_ |= mouse_button_bit(button->button);
        } else {
            mouse_buttons_down_ &= ~mouse_button_bit(button->button);
        }
    }
}

void Gui::observe_pointer(Control& control) {
    stop_observing(control);
    observers_.emplace_back(&control);
}

void Gui::stop_observing(const Control& control) {
    std::erase_if(observers_, [&](const Weak<Control>& weak) { return weak.get() == &control || !weak; });
}

void Gui::route(InputEvent& event) {
    check_layouts();
    if (!is_pointer_event(event)) {
        route_key(event);
        return;
    }
    const std::vector<Weak<Control>> observers = observers_;
    for (const Weak<Control>& weak : observers) {
        if (Control* observer = weak.get(); observer && observer->is_inside_tree()) {
            observer->engine_observe_input(event);
            if (event.is_handled()) {
                track_pointers(event);
                return;
            }
        }
    }
    const auto& positioned = static_cast<const InputEventPositioned&>(event);
    const Vector2 at = positioned.position;
    track_pointers(event);
    const bool all_up = fingers_down_.empty() && mouse_buttons_down_ == 0;

    if (swallowing_) {
        event.set_handled();
        if (all_up) swallowing_ = false;
        return;
    }

    const auto* touch = dynamic_cast<const InputEventScreenTouch*>(&event);
    const auto* drag = dynamic_cast<const InputEventScreenDrag*>(&event);
    const auto* button = dynamic_cast<const InputEventMouseButton*>(&event);
    const bool wheel_or_gesture = passes_stop_filters(event);
    const bool press = (touch && touch->pressed) || (button && button->pressed && !wheel_or_gesture);
    const int pointer = touch ? touch->index : drag ? drag->index : -1;

    if (press) {
        if (route_popup_press(event, at)) {
            if (all_up) swallowing_ = false;
            return;
        }
        const Weak<Control> target = pick(at, get_top_popup());
        if (target) captures_[pointer] = target;
        if (button && button->button == MouseButton::Left) {
            if (!target) {
                set_focus(nullptr);
            } else if (target->get_focus_mode() != Control::FocusMode::None) {
                target->grab_focus();
            }
        }
        if (target) deliver(target.get(), event, false);
        return;
    }

    const Weak<Control> under = pick(at, get_top_popup());
    if (wheel_or_gesture) {
        if (under) deliver(under.get(), event, true);
        return;
    }
    const Weak<Control> captured = get_pointer_capture(pointer);
    if (dynamic_cast<const InputEventMouseMotion*>(&event) && (!captured || under == captured)) {
        set_hovered(under.get());
    }
    const bool release = (touch && !touch->pressed) || (button && !button->pressed);
    if (release && (touch || mouse_buttons_down_ == 0)) captures_.erase(pointer);
    const Weak<Control> target = captured ? captured : under;
    if (target) deliver(target.get(), event, false);
}

}  // namespace engine
