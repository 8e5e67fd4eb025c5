/*
 * Runs the interface of one scene tree: it settles queued layouts and turns raw input into calls
 * on single controls. route() settles first, then sends keys to the focus and pointer events
 * through taken fingers, observers and popup rules to the control that pick() finds or that
 * captured the press. deliver() carries the event from there up the parents. Handlers may free or
 * move controls at nearly any step, so controls are held weakly across calls and checked again.
 * Popups, focus, hover, captures and tooltips are shared state, cleaned up when a control leaves
 * or hides.
 */
#include "engine/ui/gui.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "engine/canvas/canvas_layer.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/platform/virtual_keyboard.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/base_button.h"
#include "engine/ui/container.h"
#include "engine/ui/control.h"
#include "engine/ui/theme.h"
#include "engine/ui/tooltip.h"

namespace engine {

// Every live GUI, for settling layouts across trees.
std::vector<Gui*>& Gui::live() {
    static std::vector<Gui*> guis;
    return guis;
}

Gui& Gui::of(SceneTree& tree) { return tree.service<Gui>(); }

Gui* Gui::of(const Node& node) {
    SceneTree* tree = node.get_tree();
    return tree ? &of(*tree) : nullptr;
}

Gui::Gui(SceneTree& tree) : tree_(tree) {
    live().push_back(this);
    tree.set_gui_input_handler([this](InputEvent& event) { route(event); });
    // Changes no notification tells of (a child moved, children added outside the tree) are caught before the
    // frame is drawn.
    frame_connection_ = tree.process_frame.connect(nullptr, [this](double delta) {
        // Time is the sum of frame deltas; the tooltip delays are measured against it. The pick
        // order is thrown away each frame because z, filters or child order may change without
        // notice to the Gui.
        time_ += delta;
        pick_order_valid_ = false;
        update_tooltip();
        // At most one check waits at a time. Deferring it lets the frame's own changes come in
        // first.
        if (layout_check_queued_ || containers_.empty()) return;
        layout_check_queued_ = true;
        tree_.call_deferred(nullptr, [this] { check_layouts(); });
    });
}

Gui::~Gui() {
    std::erase(live(), this);
    // The counter is shared by all GUIs. Entries left in it by a dead one would keep every later
    // read of a rect calling settle_layouts().
    Control::queued_changes_ -= static_cast<int>(themes_queued_.size() + layouts_queued_.size());
    tree_.process_frame.disconnect(frame_connection_);
    tree_.set_gui_input_handler({});
}

Control* Gui::get_pointer_capture(int pointer) const {
    const auto found = captures_.find(pointer);
    return found == captures_.end() ? nullptr : found->second.get();
}

// ---- Layout checks ----

void Gui::container_entered(Control& container) { containers_.emplace_back(&container); }

// The flag keeps a container in the queue once, however many changes touch it. Flag, entry and
// counter must change together, since settle() subtracts the queue's length from the counter.
void Gui::queue_layout(Container& container) {
    if (container.sort_queued_) return;
    container.sort_queued_ = true;
    layouts_queued_.emplace_back(&container);
    ++Control::queued_changes_;
}

void Gui::queue_theme(Control& control) {
    if (control.theme_queued_) return;
    control.theme_queued_ = true;
    themes_queued_.emplace_back(&control);
    ++Control::queued_changes_;
}

namespace {

// Shallowest first: a subtree's change is settled by its ancestor's before its own comes up.
std::vector<Weak<Control>> by_depth(const std::vector<Weak<Control>>& queue) {
    std::vector<std::pair<int, Control*>> ordered;
    ordered.reserve(queue.size());
    for (const Weak<Control>& weak : queue) {
        Control* control = weak.get();
        if (!control) continue;
        int depth = 0;
        for (const Node* up = control->get_parent(); up; up = up->get_parent()) ++depth;
        ordered.emplace_back(depth, control);
    }
    // Stable, so controls of equal depth keep the order in which they were queued.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Weak<Control>> out;
    out.reserve(ordered.size());
    for (const auto& entry : ordered) out.emplace_back(entry.second);
    return out;
}

}  // namespace

// Works in rounds, themes before layouts, because a new theme can change minimum sizes and queue
// more sorting. Each queue is swapped out before it is worked through, so what handlers add
// meanwhile goes into a fresh queue and is taken later in the round or in the next one.
void Gui::settle() {
    // A layout that keeps queueing itself (a size that depends on itself) is left for the next settle.
    constexpr int kMaxRounds = 8;
    if (settling_) return;
    settling_ = true;
    // The sorting below reads sizes; without the hold each such read would try to settle again.
    const Control::QueueHold hold;
    for (int round = 0; round < kMaxRounds && !(themes_queued_.empty() && layouts_queued_.empty()); ++round) {
        const std::vector<Weak<Control>> themes = std::exchange(themes_queued_, {});
        // Counts the raw queue, dead entries included, because each of them raised the counter
        // when it was queued.
        Control::queued_changes_ -= static_cast<int>(themes.size());
        for (const Weak<Control>& weak : by_depth(themes)) {
            // A cleared flag means the change was already passed down, so the subtree is not
            // notified twice.
            if (Control* control = weak.get(); control && control->theme_queued_) control->propagate_theme_changed();
        }
        const std::vector<Weak<Control>> layouts = std::exchange(layouts_queued_, {});
        Control::queued_changes_ -= static_cast<int>(layouts.size());
        for (const Weak<Control>& weak : by_depth(layouts)) {
            auto* container = static_cast<Container*>(weak.get());
            if (!container || !container->sort_queued_) continue;
            // Cleared before sorting, so a change made during the sort can queue the container
            // again.
            container->sort_queued_ = false;
            // One that left the tree sorts again when it enters.
            if (container->is_inside_tree()) container->sort_now();
        }
    }
    settling_ = false;
}

void Gui::settle_all() {
    const std::vector<Gui*> guis = live();
    for (Gui* gui : guis) gui->settle();
}

// Looks for layout changes that queued nothing by comparing each container's present signature
// with the stored one. The first settle keeps already queued work from being mistaken for a missed
// change; the second lays out what the comparison found, before the frame is drawn.
void Gui::check_layouts() {
    settle();
    layout_check_queued_ = false;
    std::erase_if(containers_, [](const Weak<Control>& weak) {
        const Control* control = weak.get();
        return !control || !control->is_inside_tree();
    });
    // The walk goes over a copy, so containers_ may grow meanwhile.
    const std::vector<Weak<Control>> snapshot = containers_;
    for (const Weak<Control>& weak : snapshot) {
        auto* container = static_cast<Container*>(weak.get());
        if (container && container->is_inside_tree() && container->layout_signature() != container->signature_) {
            container->queue_sort();
        }
    }
    settle();
}

// ---- Picking ----

namespace {

// One control that might be hit, with the index of its pass and its resolved, absolute z.
struct Candidate {
    Control* control;
    size_t pass;
    int z;
};

struct Pass {
    int layer;
};

// Walks the tree in drawing order and records every visible control, then orders them as they
// cover each other. Each canvas layer opens a pass of its own; plain nodes only hand the walk on
// to their children.
class Picker {
public:
    void walk(Node& root) {
        // Pass 0 is the canvas outside any CanvasLayer and counts as layer 0, so layers with
        // negative numbers end up below it.
        passes_.push_back({0});
        walk_node(root, 0);
    }

    // Topmost first: later passes by layer number (equal numbers in tree order), then higher z, then later in
    // tree order.
    std::vector<Control*> topmost_first() {
        // Sorts from bottom to top and reads the result backwards. Because the sort is stable, of
        // two equal entries the later in the tree comes out first. A control with z 0 on layer 1
        // still precedes one with z 5 on layer 0.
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
            // A hidden layer takes its whole subtree out of picking.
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
        // A relative z adds to the parent's: 5 under a parent at 10 gives 15, while an absolute 5
        // stays 5. An item with no canvas item directly above it starts from its own value.
        const int z = item.is_z_relative() && has_parent ? parent_z + item.get_z_index() : item.get_z_index();
        // As drawn: children shown behind their parent come before it.
        for (int i = 0; i < item.get_child_count(); ++i) {
            auto* child_item = dynamic_cast<CanvasItem*>(item.get_child(i));
            if (child_item && child_item->is_show_behind_parent()) visit_item(*child_item, z, true, pass);
        }
        if (auto* control = dynamic_cast<Control*>(&item)) candidates_.push_back({control, pass, z});
        for (int i = 0; i < item.get_child_count(); ++i) {
            Node& child = *item.get_child(i);
            if (auto* child_item = dynamic_cast<CanvasItem*>(&child)) {
                if (!child_item->is_show_behind_parent()) visit_item(*child_item, z, true, pass);
            } else {
                // A child that is no canvas item breaks the z chain: items below it start afresh,
                // but stay in the same pass unless it is a CanvasLayer.
                walk_node(child, pass);
            }
        }
    }

    std::vector<Pass> passes_;
    std::vector<Candidate> candidates_;
};

// Checks the point against each clipping parent control, in that parent's own coordinates. The
// climb ends at the first parent that is not a control, so clipping above it is not considered.
bool clipped_away(const Control& control, Vector2 canvas_point) {
    for (const Control* up = control.get_parent_control(); up; up = up->get_parent_control()) {
        if (up->is_clipping_contents() && !up->has_point(up->make_canvas_position_local(canvas_point))) return true;
    }
    return false;
}

bool is_pointer_event(const InputEvent& event) { return dynamic_cast<const InputEventPositioned*>(&event); }

// Wheel steps and gestures: they rise past Stop filters to whoever accepts them (a scroll container).
bool passes_stop_filters(const InputEvent& event) {
    // Only the wheel buttons qualify among mouse buttons; a real button press stops at a Stop
    // filter as usual.
    if (const auto* button = dynamic_cast<const InputEventMouseButton*>(&event)) {
        return button->button == MouseButton::WheelUp || button->button == MouseButton::WheelDown;
    }
    return dynamic_cast<const InputEventMagnifyGesture*>(&event) || dynamic_cast<const InputEventPanGesture*>(&event);
}

}  // namespace

// Rebuilt on demand after a frame passed or a control entered, left or hid. The list holds plain
// pointers, so callers must not keep it across calls that can change the tree.
const std::vector<Control*>& Gui::pick_order() const {
    if (!pick_order_valid_) {
        Picker picker;
        picker.walk(*tree_.get_root());
        pick_order_ = picker.topmost_first();
        pick_order_valid_ = true;
    }
    return pick_order_;
}

// Returns the topmost control that takes pointers at this point, or null. With `within` set, only
// that control and its descendants count, which is how an open popup shuts out everything behind
// it. The point is tested in local coordinates, so scale and rotation are respected.
Control* Gui::pick(Vector2 canvas_point, const Control* within) const {
    for (Control* control : pick_order()) {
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

namespace {
// Above every page and HUD layer.
constexpr int kPopupLayer = 1000;

// A type of its own lets lift_to_popup_layer recognise a popup that already sits in such a layer.
class PopupLayer final : public CanvasLayer {
public:
    explicit PopupLayer(std::string name = "_popup_layer", int layer = kPopupLayer) : CanvasLayer(std::move(name)) {
        set_layer(layer);
    }
};
}  // namespace

// Puts a new layer where the popup stood and moves the popup into it. Calling it again does
// nothing.
void Gui::lift_to_popup_layer(Control& popup) {
    Node* parent = popup.get_parent();
    if (!parent || dynamic_cast<PopupLayer*>(parent)) return;
    // Read before the layer is added. A popup at index 2 is pushed to 3 when the layer moves to 2,
    // and once it has left, its siblings stand where they were.
    const int index = popup.get_index();
    auto* layer = parent->add_child<PopupLayer>();
    parent->move_child(layer, index);
    popup.reparent(layer, false);
}

void Gui::prune_popups() {
    std::erase_if(popups_, [](const Popup& popup) {
        const Control* control = popup.control.get();
        return !control || !control->is_visible_in_tree();
    });
}

// The last opened popup that is still visible. Hidden entries are skipped rather than removed, so
// this works between calls of prune_popups().
Control* Gui::get_top_popup() const {
    for (auto it = popups_.rbegin(); it != popups_.rend(); ++it) {
        Control* control = it->control.get();
        if (control && control->is_visible_in_tree()) return control;
    }
    return nullptr;
}

void Gui::open_popup(Control& popup, bool exclusive, std::function<void()> on_dismiss) {
    // Reopening moves the popup to the top instead of listing it twice. It must come before focus_
    // is stored: closing may hand the focus back, and that control, not the popup itself, is then
    // the one to remember.
    close_popup(popup);
    popups_.push_back({&popup, exclusive, std::move(on_dismiss), focus_});
    if (exclusive) set_focus(&popup);
}

// Forgets the popup and, where fitting, returns the focus; it neither hides the control nor calls
// on_dismiss. An unknown popup is ignored, so closing twice does no harm.
void Gui::close_popup(const Control& popup) {
    const auto found =
        std::find_if(popups_.begin(), popups_.end(), [&](const Popup& p) { return p.control.get() == &popup; });
    if (found == popups_.end()) return;
    // Copied out because erase() invalidates the entry. The entry goes before the focus moves, so
    // focus handlers see the popup closed.
    const Weak<Control> before = found->focus_before;
    popups_.erase(found);
    // The focus goes back to where it was when the popup took it.
    Control* focus = focus_.get();
    Control* back = before.get();
    // The focus returns only if nobody has it or it is still in the popup; a control that was
    // focused elsewhere meanwhile keeps it.
    if ((!focus || focus == &popup || popup.is_ancestor_of(focus)) && back && back->is_visible_in_tree()) {
        set_focus(back);
    }
}

// Only the popup's own area counts: a child reaching beyond it is outside.
bool Gui::popup_contains(const Popup& popup, Vector2 canvas_point) const {
    const Control* control = popup.control.get();
    return control && control->has_point(control->make_canvas_position_local(canvas_point));
}

// True when the press was taken by the popup rules.
bool Gui::route_popup_press(InputEvent& event, Vector2 at) {
    // Stale entries must go first, or a hidden popup at the end of the list would swallow the
    // press.
    prune_popups();
    if (popups_.empty()) return false;
    // A copy, since close_popup() erases the entry while its callback is still to be called.
    const Popup top = popups_.back();
    if (popup_contains(top, at)) return false;
    event.set_handled();
    // The drags and the release that follow belong to this press and must not reach what lies
    // below; route() drops them until all pointers are up.
    swallowing_ = true;
    if (!top.exclusive) {
        // Closed before the callback, which may open the same popup again and must not lose that
        // new entry.
        close_popup(*top.control.get());
        if (top.on_dismiss) top.on_dismiss();
    }
    return true;
}

// ---- Focus and hover ----

void Gui::set_focus(Control* control) {
    Control* old = focus_.get();
    if (old == control) return;
    // Stored before anyone is told, so exit handlers already see the new owner. A handler may call
    // set_focus() itself; the comparisons with `control` below then leave the outdated change
    // unannounced.
    focus_ = control;
    const Weak<Control> old_alive(old);
    const Weak<Control> new_alive(control);
    if (old) {
        old->notification(Control::NotificationFocusExit);
        // Every notification or signal may free the control, so it is checked again before each
        // further step.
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

// Follows the same scheme as set_focus(): store first, then tell the old and the new control, with
// a check after each call.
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

void Gui::control_entered() { pick_order_valid_ = false; }

// Removes every trace of a control leaving the tree. Hover is reset without an exit notice, unlike
// in control_hidden(), where the control stays in the tree and does receive one.
void Gui::control_left(Control& control) {
    pick_order_valid_ = false;
    if (focus_.get() == &control) set_focus(nullptr);
    if (hovered_.get() == &control) hovered_.reset();
    std::erase_if(captures_, [&](const auto& entry) { return entry.second.get() == &control; });
    close_popup(control);
    stop_observing(control);
}

// The popup list is left alone here; its readers skip or prune entries that are not visible.
void Gui::control_hidden(Control& control) {
    pick_order_valid_ = false;
    if (focus_.get() == &control) set_focus(nullptr);
    if (hovered_.get() == &control) set_hovered(nullptr);
    std::erase_if(captures_, [&](const auto& entry) { return entry.second.get() == &control; });
}

// ---- Tooltips ----

namespace {
constexpr float kTooltipSlop = 10.0F;  // px a long press may wobble
constexpr Vector2 kBesideMouse{12.0F, 18.0F};
constexpr float kAboveFinger = 40.0F;  // clear of the fingertip

// Climbs to the nearest parent control with a text, so pointing at a label inside a button brings
// up the button's tooltip.
Control* tooltip_owner_at(Control* control) {
    for (; control; control = control->get_parent_control()) {
        if (!control->get_tooltip_text().empty()) return control;
    }
    return nullptr;
}

// The tooltip hangs under the root, away from its owner, and would not inherit the owner's theme.
// The search goes past nodes that are not controls.
std::shared_ptr<Theme> effective_theme(const Control& control) {
    for (const Node* node = &control; node; node = node->get_parent()) {
        const auto* up = dynamic_cast<const Control*>(node);
        if (up && up->get_theme()) return up->get_theme();
    }
    return nullptr;
}

// Gives -1 for the mouse and also for wheel steps and gestures, which carry no finger index.
int pointer_of(const InputEvent& event) {
    if (const auto* touch = dynamic_cast<const InputEventScreenTouch*>(&event)) return touch->index;
    if (const auto* drag = dynamic_cast<const InputEventScreenDrag*>(&event)) return drag->index;
    return -1;
}
}  // namespace

// Decides when a tooltip may come. Finger and mouse share the single tooltip_wait_: a press by
// finger starts a long press, a resting mouse starts a hover, and a press of either kind hides
// what is shown.
void Gui::tooltip_input(const InputEvent& event, Vector2 at) {
    const auto* touch = dynamic_cast<const InputEventScreenTouch*>(&event);
    const auto* drag = dynamic_cast<const InputEventScreenDrag*>(&event);
    const auto* button = dynamic_cast<const InputEventMouseButton*>(&event);
    const auto* motion = dynamic_cast<const InputEventMouseMotion*>(&event);
    if (button && button->emulated) return;  // the finger's own touch counts
    const bool press = (touch && touch->pressed) || (button && button->pressed && !passes_stop_filters(event));
    if (press) {
        hide_tooltip();
        tooltip_wait_.reset();
        if (touch) {
            if (Control* owner = tooltip_owner_at(pick(at, get_top_popup()))) {
                tooltip_wait_ = TooltipWait{owner, at, time_ + kLongPressDelay, touch->index};
            }
        }
        return;
    }
    // While a finger waits, only its own movement or lift matters. Moving 10 px still counts as
    // holding; anything beyond ends the wait.
    if (tooltip_wait_ && tooltip_wait_->finger >= 0) {
        const bool moved = drag && drag->index == tooltip_wait_->finger && (at - tooltip_wait_->at).length() > kTooltipSlop;
        const bool lifted = touch && touch->index == tooltip_wait_->finger;
        if (moved || lifted) tooltip_wait_.reset();
        return;
    }
    if (!motion || motion->emulated || !fingers_down_.empty()) return;
    // With a button held the owner counts as none, which hides the tooltip and cancels the wait.
    Control* owner = mouse_buttons_down_ == 0 ? tooltip_owner_at(pick(at, get_top_popup())) : nullptr;
    // Moving about over the same owner keeps its tooltip. Until it is shown, each motion starts
    // the delay anew, so it appears only once the mouse has come to rest.
    if (tooltip_.get() && tooltip_owner_.get() == owner) return;
    hide_tooltip();
    if (owner) {
        tooltip_wait_ = TooltipWait{owner, at, time_ + kHoverDelay, -1};
    } else {
        tooltip_wait_.reset();
    }
}

void Gui::update_tooltip() {
    if (const Control* owner = tooltip_owner_.get(); tooltip_.get() && (!owner || !owner->is_visible_in_tree())) {
        hide_tooltip();
    }
    // The small tolerance makes up for rounding in the summed frame times, so a tooltip due
    // exactly now is not put off by a frame.
    if (!tooltip_wait_ || time_ + 1e-9 < tooltip_wait_->due) return;
    const TooltipWait wait = *tooltip_wait_;
    // Cleared before showing, because building the tooltip calls a virtual method that may run
    // game code.
    tooltip_wait_.reset();
    Control* owner = wait.owner.get();
    if (!owner || !owner->is_visible_in_tree() || owner->get_tooltip_text().empty()) return;
    show_tooltip(*owner, wait.at, wait.finger >= 0);
    // The long press has done its work; without this, lifting the finger would also click the
    // control below.
    if (wait.finger >= 0) take_finger(wait.finger, wait.at);
}

void Gui::show_tooltip(Control& owner, Vector2 at, bool by_finger) {
    hide_tooltip();
    Node* root = tree_.get_root();
    Node* layer = tooltip_layer_.get();
    // The layer is made on first use and kept for later tooltips, one above the popups so that it
    // covers dialogs as well.
    if (!layer) {
        layer = root->add_child<PopupLayer>("_tooltip_layer", kPopupLayer + 1);
        tooltip_layer_ = layer;
    }
    auto panel = std::make_unique<TooltipPanel>();
    panel->set_theme(effective_theme(owner));
    std::unique_ptr<Control> content = owner._make_custom_tooltip(owner.get_tooltip_text());
    if (!content) content = std::make_unique<TooltipLabel>(owner.get_tooltip_text());
    content->set_mouse_filter(Control::MouseFilter::Ignore);
    panel->add_child(std::move(content));
    TooltipPanel* shown = layer->add_child(std::move(panel));
    const Rect2 view = shown->get_viewport_rect();
    // A text wider than a portrait screen wraps at the screen's width rather than running off it.
    if (auto* label = dynamic_cast<TooltipLabel*>(shown->get_child(0)); label && shown->get_size().x > view.size.x) {
        // What the panel adds around the label. A 500 px panel with a 480 px label has 20 px of
        // it, so on a 360 px screen the label is held to 340.
        const float chrome = shown->get_size().x - label->get_size().x;
        label->set_autowrap_mode(WrapMode::Word);
        label->set_custom_minimum_size({view.size.x - chrome, 0});
        shown->set_size(shown->get_combined_minimum_size());
    }
    const Vector2 size = shown->get_size();
    // A finger's tooltip is centred above the touch and goes below if it would cross the top. The
    // mouse's sits below right and flips above at the bottom: on a 600 px screen, at y 590 and 30
    // px tall, it would end at 638 and is put at 548.
    Vector2 place = by_finger ? Vector2(at.x - size.x * 0.5F, at.y - kAboveFinger - size.y) : at + kBesideMouse;
    if (by_finger && place.y < view.position.y) place.y = at.y + kAboveFinger;
    if (!by_finger && place.y + size.y > view.end().y) place.y = at.y - size.y - kBesideMouse.x;
    const Vector2 last = view.end() - size;
    // The lower bound is applied last, so a tooltip larger than the screen keeps its top left
    // corner in view.
    place = {std::max(view.position.x, std::min(place.x, last.x)), std::max(view.position.y, std::min(place.y, last.y))};
    shown->set_position(place.round());
    tooltip_ = shown;
    tooltip_owner_ = &owner;
}

void Gui::hide_tooltip() {
    tooltip_owner_.reset();
    Control* shown = tooltip_.get();
    // Both references are dropped before the removal, so anything that reacts to it finds no
    // tooltip shown.
    tooltip_.reset();
    if (shown && shown->get_parent()) shown->get_parent()->remove_child(shown);
}

// Withdraws a finger from the interface: whoever was following it gets a cancelled release now,
// and route() discards the rest of its events.
void Gui::take_finger(int index, Vector2 at) {
    taken_pointers_.push_back(index);
    // Finger 0 also arrives as mouse events when touch emulates the mouse; these carry pointer -1
    // and must be dropped too.
    if (index == 0 && Input::get().is_emulating_mouse_from_touch()) taken_pointers_.push_back(-1);
    // Looked up before the capture is erased, since the cancel still has to be delivered there.
    const Weak<Control> held = get_pointer_capture(index);
    captures_.erase(index);
    if (index == 0) captures_.erase(-1);
    InputEventScreenTouch cancel;
    cancel.index = index;
    cancel.pressed = false;
    cancel.canceled = true;
    cancel.position = at;
    // Whoever follows the finger (a scroll container) lets go of it too.
    const std::vector<Weak<Control>> observers = observers_;
    for (const Weak<Control>& weak : observers) {
        if (Control* observer = weak.get(); observer && observer->is_inside_tree()) observer->engine_observe_input(cancel);
    }
    Control* control = held.get();
    if (!control || !control->is_inside_tree()) return;
    deliver(control, cancel, false);
    // Whoever took the emulated press needs an emulated release as well, or it would stay pressed.
    // The comparison makes sure the first delivery did not free the control.
    if (index == 0 && control == held.get()) {
        InputEventMouseButton twin;
        twin.button = MouseButton::Left;
        twin.pressed = false;
        twin.canceled = true;
        twin.emulated = true;
        twin.position = at;
        deliver(control, twin, false);
    }
}

// ---- Routing ----

void Gui::deliver(Control* target, InputEvent& event, bool passes_stop, const Control* last) {
    // Climbs from the target through its parent controls until one handles the event, a Stop
    // filter ends it, `last` is reached or the tree is left. Key events carry no position and
    // therefore pass Stop filters.
    const auto* positioned = dynamic_cast<const InputEventPositioned*>(&event);
    for (Control* control = target; control && control->is_inside_tree();) {
        const Weak<Control> weak(control);
        // Read before delivery, because the handler may change the filter or free the control.
        const Control::MouseFilter filter = control->get_mouse_filter();
        if (filter != Control::MouseFilter::Ignore && control->can_process()) {
            if (positioned) {
                // Each control gets its own copy, always made from the canvas position, so parents
                // do not inherit coordinates local to a child.
                const Transform2D to_local = control->get_global_transform_with_canvas().inverse();
                const std::unique_ptr<InputEventPositioned> local = positioned->xformed_by(to_local);
                // Saved and put back because a handler can set off another delivery;
                // accept_event() must then act on the right event again.
                InputEvent* outer = current_event_;
                current_event_ = local.get();
                control->deliver_gui_input(*local);
                current_event_ = outer;
                // Accepting marks only the local copy, so the mark is carried over to the event
                // being routed.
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
        // A Stop control uses up a pointer event even if its handler ignored it.
        if (positioned && filter == Control::MouseFilter::Stop && !passes_stop) {
            event.set_handled();
            return;
        }
        if (control == last) return;
        control = control->get_parent_control();
    }
}

// A key goes through fixed stages, each reached only if the one before left it over: popups on
// cancel, the focused control and its parents, moving the focus, and last the back button.
void Gui::route_key(InputEvent& event) {
    const auto* key = dynamic_cast<const InputEventKey*>(&event);
    if (key && key->pressed) set_focus_visible(true);
    if (Input::get().is_action_pressed(event, kActionCancel)) {
        prune_popups();
        if (!popups_.empty()) {
            // Copied for the same reason as in route_popup_press(): the entry is erased before its
            // callback runs.
            const Popup top = popups_.back();
            close_popup(*top.control.get());
            event.set_handled();
            if (top.on_dismiss) top.on_dismiss();
            return;
        }
    }
    Control* modal = get_modal();
    // If the focus strayed out of a modal popup, it is pulled back before the key is delivered.
    if (modal && focus_.get() != modal && !modal->is_ancestor_of(focus_.get())) set_focus(modal);
    if (!modal && focus_.get()) {
        // An empty set means that nothing covers the screen, not that nothing can be reached.
        const std::unordered_set<const Control*> reachable = above_cover();
        if (!reachable.empty() && !reachable.contains(focus_.get())) set_focus(nullptr);
    }
    // `modal` as the last stop keeps the key from climbing to the parents of the popup.
    if (Control* focus = focus_.get(); focus && focus->is_visible_in_tree()) deliver(focus, event, true, modal);
    if (!event.is_handled() && key && key->pressed && move_focus(key->keycode)) event.set_handled();
    if (!event.is_handled() && Input::get().is_action_pressed(event, kActionCancel)) {
        if (BaseButton* back = find_back_button()) {
            event.set_handled();
            back->press_by_key();
        }
    }
    // Keys never reach what is under a modal popup.
    if (modal) event.set_handled();
}

// Only the topmost visible popup decides: a non-exclusive one lying over an exclusive one gives
// null.
Control* Gui::get_modal() const {
    for (auto it = popups_.rbegin(); it != popups_.rend(); ++it) {
        Control* control = it->control.get();
        if (control && control->is_visible_in_tree()) return it->exclusive ? control : nullptr;
    }
    return nullptr;
}

namespace {

// Collects in tree order, which becomes the Tab order. A hidden item cuts off its subtree, whereas
// a control that merely cannot take the focus is left out and its children are still searched.
void collect_focusable(Node& node, std::vector<Control*>& out) {
    if (auto* item = dynamic_cast<CanvasItem*>(&node); item && !item->is_visible()) return;
    auto* control = dynamic_cast<Control*>(&node);
    if (control && control->get_focus_mode() == Control::FocusMode::All && control->can_take_focus() &&
        control->can_process()) {
        out.push_back(control);
    }
    for (Node* child : node.get_children()) collect_focusable(*child, out);
}

// The nearest candidate whose centre lies towards `direction`, across distance counting double.
Control* nearest_towards(const Control& from, Vector2 direction, const std::vector<Control*>& candidates) {
    const Vector2 origin = from.get_global_rect().get_center();
    Control* best = nullptr;
    float best_cost = 0.0F;
    for (Control* candidate : candidates) {
        if (candidate == &from) continue;
        const Vector2 d = candidate->get_global_rect().get_center() - origin;
        const float along = d.dot(direction);
        const float across = std::fabs(d.cross(direction));
        // Skips what lies behind or more than twice as far aside as ahead. Going right, an offset
        // of (10, 30) is out; (100, 30) costs 100 + 60 = 160 and loses to (120, 0) at 120.
        if (along <= 0.0F || across > along * 2.0F) continue;
        const float cost = along + 2.0F * across;
        if (!best || cost < best_cost) {
            best = candidate;
            best_cost = cost;
        }
    }
    return best;
}

}  // namespace

// Finds the topmost control that stops the pointer and covers the whole viewport, and returns it
// with everything above it. Without such a control the set is empty, and callers must read that as
// no restriction.
std::unordered_set<const Control*> Gui::above_cover() const {
    const std::vector<Control*>& order = pick_order();
    const auto cover = std::find_if(order.begin(), order.end(), [](const Control* control) {
        return control->get_mouse_filter() == Control::MouseFilter::Stop && control->can_process() &&
               control->get_global_rect().encloses(control->get_viewport_rect());
    });
    if (cover == order.end()) return {};
    return {order.begin(), cover + 1};
}

BaseButton* Gui::find_back_button() const {
    const std::unordered_set<const Control*> reachable = above_cover();
    BaseButton* found = nullptr;
    for (Control* control : pick_order()) {
        // The set is a leading part of this same order, so the first control outside it ends the
        // search.
        if (!reachable.empty() && !reachable.contains(control)) break;
        auto* button = dynamic_cast<BaseButton*>(control);
        if (!button || !button->is_back_button() || !button->can_process()) continue;
        // One inside another's screen belongs to a part opened over that screen (a confirmation in a panel), though
        // the screen's own button may be drawn above it.
        if (!found || found->get_parent()->is_ancestor_of(button->get_parent())) found = button;
    }
    return found;
}

// Moves by Tab in tree order or by arrow to the nearest neighbour, and returns false if the focus
// stays put, which leaves the key unhandled.
bool Gui::move_focus(Key key) {
    const bool tab = key == Key::Tab;
    Vector2 direction;
    if (key == Key::Up) direction = {0, -1};
    if (key == Key::Down) direction = {0, 1};
    if (key == Key::Left) direction = {-1, 0};
    if (key == Key::Right) direction = {1, 0};
    if (!tab && direction == Vector2()) return false;
    prune_popups();
    Node* scope = get_top_popup();
    std::vector<Control*> candidates;
    collect_focusable(scope ? *scope : *tree_.get_root(), candidates);
    if (!scope) {
        // What the pointer cannot reach, the keyboard must not reach either.
        const std::unordered_set<const Control*> reachable = above_cover();
        if (!reachable.empty()) {
            std::erase_if(candidates, [&](const Control* control) { return !reachable.contains(control); });
        }
    }
    if (candidates.empty()) return false;
    Control* current = focus_.get();
    const auto at = std::find(candidates.begin(), candidates.end(), current);
    Control* next = nullptr;
    // With no focus, or one outside the candidates, any of these keys starts at the first
    // candidate.
    if (at == candidates.end()) {
        next = candidates.front();
    } else if (tab) {
        const auto index = static_cast<size_t>(at - candidates.begin());
        const size_t count = candidates.size();
        // Wraps at both ends. Adding count before taking 1 keeps the unsigned index from
        // underflowing: with 4 candidates, Shift+Tab at 0 gives 3 % 4 = 3.
        next = candidates[Input::get().is_key_pressed(Key::Shift) ? (index + count - 1) % count : (index + 1) % count];
    } else {
        next = nearest_towards(*current, direction, candidates);
    }
    if (!next) return false;
    set_focus(next);
    return true;
}

void Gui::set_focus_visible(bool visible) {
    if (focus_visible_ == visible) return;
    focus_visible_ = visible;
    if (Control* focus = focus_.get()) focus->queue_redraw();
}

void Gui::track_pointers(const InputEvent& event) {
    if (const auto* touch = dynamic_cast<const InputEventScreenTouch*>(&event)) {
        if (touch->pressed) {
            fingers_down_[touch->index] = true;
        } else {
            fingers_down_.erase(touch->index);
        }
    } else if (const auto* button = dynamic_cast<const InputEventMouseButton*>(&event)) {
        // Wheel steps come as button events but are never held, so they must not enter the mask.
        if (passes_stop_filters(event)) return;
        if (button->pressed) {
            mouse_buttons_down_ |= mouse_button_bit(button->button);
        } else {
            mouse_buttons_down_ &= ~mouse_button_bit(button->button);
        }
    }
}

// Removed first, so a control asking twice still sees each event once and moves to the end of the
// order.
void Gui::observe_pointer(Control& control) {
    stop_observing(control);
    observers_.emplace_back(&control);
}

void Gui::stop_observing(const Control& control) {
    std::erase_if(observers_, [&](const Weak<Control>& weak) { return weak.get() == &control || !weak; });
}

// Takes the focus from controls that give it up on an outside tap. It compares press and release
// positions, so dragging to scroll past a text field leaves its focus alone.
void Gui::note_taps(const InputEvent& event) {
    constexpr float kTapSlop = 10.0F;  // px a tap may wobble, as a scroll's threshold
    const auto* touch = dynamic_cast<const InputEventScreenTouch*>(&event);
    const auto* button = dynamic_cast<const InputEventMouseButton*>(&event);
    // An emulated click is skipped, since the finger behind it already counts as the tap.
    if (button && (button->emulated || button->button != MouseButton::Left)) return;
    if (!touch && !button) return;
    const int pointer = touch ? touch->index : -1;
    const Vector2 at = static_cast<const InputEventPositioned&>(event).position;
    if (touch ? touch->pressed : button->pressed) {
        presses_at_[pointer] = at;
        return;
    }
    const auto found = presses_at_.find(pointer);
    if (found == presses_at_.end()) return;
    const bool tap = (at - found->second).length() <= kTapSlop;
    presses_at_.erase(found);
    Control* focus = focus_.get();
    if (!tap || !focus || focus->engine_keeps_focus_on_outside_tap()) return;
    if (!focus->has_point(focus->make_canvas_position_local(at))) set_focus(nullptr);
}

// The stages are in order of precedence, and each may consume the event. Layout is settled first
// because picking reads rects that must match what is on screen.
void Gui::route(InputEvent& event) {
    settle();
    if (!is_pointer_event(event)) {
        route_key(event);
        return;
    }
    note_taps(event);
    tooltip_input(event, static_cast<const InputEventPositioned&>(event).position);
    if (const auto taken = std::find(taken_pointers_.begin(), taken_pointers_.end(), pointer_of(event));
        taken != taken_pointers_.end()) {
        const auto* touch = dynamic_cast<const InputEventScreenTouch*>(&event);
        const auto* button = dynamic_cast<const InputEventMouseButton*>(&event);
        // The release is the last event of a taken pointer to be dropped; its next press is routed
        // normally.
        if ((touch && !touch->pressed) || (button && !button->pressed && !passes_stop_filters(event))) {
            taken_pointers_.erase(taken);
        }
        // Tracking runs on every early exit as well, or fingers_down_ would keep a finger that is
        // long up.
        track_pointers(event);
        event.set_handled();
        return;
    }
    // A copy, because an observer may register or drop observers while it is called.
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
        // The release that empties the state is itself still swallowed; routing resumes with the
        // next event.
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
        // From here on this pointer's drags and release go to the pressed control, even outside
        // its rect.
        if (target) captures_[pointer] = target;
        // The emulated twin is left out because the touch has already announced the press.
        if (target && !(button && button->emulated)) {
            std::vector<Weak<Control>> chain;
            // The chain is gathered before the first call, so a handler that moves a control does
            // not cut the parents short.
            for (Control* up = target.get(); up; up = up->get_parent_control()) chain.emplace_back(up);
            for (const Weak<Control>& weak : chain) {
                if (Control* control = weak.get()) control->engine_press_inside(pointer, at);
            }
        }
        set_focus_visible(false);
        // A touch does not move the focus by itself; the left button does, including an emulated
        // one. Pressing on nothing clears the focus.
        if (button && button->button == MouseButton::Left) {
            if (!target) {
                set_focus(nullptr);
            } else if (target->get_focus_mode() != Control::FocusMode::None && target->can_take_focus()) {
                target->grab_focus();
            }
        }
        if (target) deliver(target.get(), event, false);
        return;
    }

    const Weak<Control> under = pick(at, get_top_popup());
    if (wheel_or_gesture) {
        // Wheel and gestures go to what is under the pointer, regardless of any capture.
        if (under) deliver(under.get(), event, true);
        return;
    }
    const Weak<Control> captured = get_pointer_capture(pointer);
    if (dynamic_cast<const InputEventMouseMotion*>(&event)) {
        // A held control shows hover only while the pointer is over it.
        set_hovered(!captured || under == captured ? under.get() : nullptr);
    }
    const bool release = (touch && !touch->pressed) || (button && !button->pressed);
    // The mouse keeps its capture until its last button is up. The local `captured` still names
    // the control, so the release itself reaches it.
    if (release && (touch || mouse_buttons_down_ == 0)) captures_.erase(pointer);
    const Weak<Control> target = captured ? captured : under;
    if (target) deliver(target.get(), event, false);
}

}  // namespace engine
