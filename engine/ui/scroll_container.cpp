/*
 * Shows one content control through a clipped window and moves it by whole-pixel offsets. sort()
 * sizes the bars and the content and limits the offsets; place_content() turns the offsets into a
 * position. Wheel, pan, scroll bars and focus go through the public setters, which stop a running
 * fling, while drags and the fling itself use move_content() directly. A press is first only
 * watched; once it moves far enough it becomes a drag, and a quick release starts a fling driven
 * by the tree's frame signal. Handlers may free the container during its notifications, so weak
 * references are checked afterwards.
 */
#include "engine/ui/scroll_container.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/input/input_events.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/gui.h"

namespace engine {
namespace {
constexpr std::array<std::string_view, 1> kScrollKinds{"ScrollContainer"};
constexpr std::array<std::string_view, 1> kVBarKinds{"VScrollBar"};
constexpr std::array<std::string_view, 1> kHBarKinds{"HScrollBar"};
constexpr float kDragThreshold = 10.0F;

void notify_inside(Node& node, int what) {
    const std::vector<Node*> children = node.get_children();
    // Works on a weak copy of the child list, because a handler may free, move or add children. A
    // child that has been freed or given another parent is skipped.
    for (const Weak<Node> alive : std::vector<Weak<Node>>(children.begin(), children.end())) {
        Node* child = alive.get();
        if (!child || child->get_parent() != &node) continue;
        if (auto* control = dynamic_cast<Control*>(child)) control->notification(what);
        // Plain nodes get no notification themselves but are still searched, as controls may lie
        // below them.
        if (alive) notify_inside(*child, what);
    }
}

bool shows_bar(ScrollContainer::ScrollMode mode, float content, float visible) {
    using M = ScrollContainer::ScrollMode;
    // Auto compares strictly: content that fits exactly gets no bar.
    return mode == M::AlwaysShow || (mode == M::Auto && content > visible);
}
}  // namespace

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::Stop);
    v_bar_ = add_child<ScrollBar>("_v_scroll", true, *this);
    h_bar_ = add_child<ScrollBar>("_h_scroll", false, *this);
}

std::span<const std::string_view> ScrollContainer::theme_kinds() const { return kScrollKinds; }

Control* ScrollContainer::get_content() const {
    settle();
    // The bars are children like the content, so the first sortable child that is neither of them
    // is the content.
    for (Control* child : sortable_children()) {
        if (child != v_bar_ && child != h_bar_) return child;
    }
    return nullptr;
}

void ScrollContainer::set_vertical_scroll_mode(ScrollMode mode) {
    v_mode_ = mode;
    update_minimum_size();
    queue_sort();
}

void ScrollContainer::set_horizontal_scroll_mode(ScrollMode mode) {
    h_mode_ = mode;
    update_minimum_size();
    queue_sort();
}

Vector2 ScrollContainer::content_size() const {
    const Control* content = get_content();
    return content ? content->get_size() : Vector2{};
}

Vector2 ScrollContainer::visible_size() const {
    Vector2 size = get_theme_stylebox("panel")->content_rect(Rect2(Vector2{}, get_size())).size;
    // Uses the bars' present visibility and size, so sort() has to set both before it asks for a
    // scroll maximum.
    if (v_bar_->is_visible()) size.x -= v_bar_->get_size().x;
    if (h_bar_->is_visible()) size.y -= h_bar_->get_size().y;
    return size;
}

int ScrollContainer::get_v_scroll_max() const {
    // Rounded up so the last fraction of a pixel can be reached: content 300.4 in a view of 200
    // gives 101. Content smaller than the view gives 0.
    return std::max(0, static_cast<int>(std::ceil(content_size().y - visible_size().y)));
}

int ScrollContainer::get_h_scroll_max() const {
    return std::max(0, static_cast<int>(std::ceil(content_size().x - visible_size().x)));
}

void ScrollContainer::set_v_scroll(int offset) {
    settle();
    // An explicit offset ends a fling, which would otherwise overwrite it on the next frame.
    // fling_step() avoids this method, as it would stop itself.
    stop_fling();
    move_content({h_scroll_, offset});
}

void ScrollContainer::set_h_scroll(int offset) {
    settle();
    stop_fling();
    move_content({offset, v_scroll_});
}

void ScrollContainer::move_content(Vector2i offset) {
    settle();
    // An axis that does not scroll is held at 0 whatever is asked for.
    const Vector2i clamped{scrolls_horizontally() ? std::clamp(offset.x, 0, get_h_scroll_max()) : 0,
                           scrolls_vertically() ? std::clamp(offset.y, 0, get_v_scroll_max()) : 0};
    if (clamped == Vector2i{h_scroll_, v_scroll_}) return;
    h_scroll_ = clamped.x;
    v_scroll_ = clamped.y;
    place_content();
}

Vector2 ScrollContainer::compute_minimum_size() const {
    Vector2 minimum;
    if (const Control* content = get_content()) {
        const Vector2 inner = content->get_combined_minimum_size();
        // Only an axis that cannot scroll passes on the content's minimum; on the other the
        // container may be smaller than its content.
        if (!scrolls_horizontally()) minimum.x = inner.x;
        if (!scrolls_vertically()) minimum.y = inner.y;
    }
    return minimum + get_theme_stylebox("panel")->get_minimum_size();
}

void ScrollContainer::sort() {
    // The bars stay last, so the content keeps index 0 whatever was added after them.
    if (v_bar_->get_index() != get_child_count() - 2 || h_bar_->get_index() != get_child_count() - 1) {
        // Moved to the end one after the other, vertical then horizontal, which gives exactly the
        // order tested above.
        move_child(v_bar_, -1);
        move_child(h_bar_, -1);
    }
    const Rect2 area = get_theme_stylebox("panel")->content_rect(Rect2(Vector2{}, get_size()));
    Control* content = get_content();
    const Vector2 minimum = content ? content->get_combined_minimum_size() : Vector2{};
    const auto thickness = [](const ScrollBar& bar) {
        return static_cast<float>(bar.get_theme_constant("thickness"));
    };
    const bool show_v = scrolls_vertically() && shows_bar(v_mode_, minimum.y, area.size.y);
    const bool show_h = scrolls_horizontally() && shows_bar(h_mode_, minimum.x, area.size.x);
    v_bar_->set_visible(show_v);
    h_bar_->set_visible(show_h);
    const float v_width = show_v ? thickness(*v_bar_) : 0.0F;
    const float h_height = show_h ? thickness(*h_bar_) : 0.0F;
    // Each bar is shortened by the other's thickness, leaving the corner free. In an area of 200 ×
    // 100 at (0, 0) with both bars 10 thick, the vertical one is at x = 190 and 90 high, the
    // horizontal one at y = 90 and 190 wide. A hidden bar takes no space.
    v_bar_->set_rect({area.end().x - v_width, area.position.y, v_width, area.size.y - h_height});
    h_bar_->set_rect({area.position.x, area.end().y - h_height, area.size.x - v_width, h_height});
    if (content) {
        const Vector2 visible(area.size.x - v_width, area.size.y - h_height);
        // On a scrolling axis the content gets at least the visible size, so small content still
        // fills the view: minimum 60 in a view of 90 gives 90, minimum 300 stays 300.
        const Vector2 size(scrolls_horizontally() ? std::max(minimum.x, visible.x) : visible.x,
                           scrolls_vertically() ? std::max(minimum.y, visible.y) : visible.y);
        // The fling's offsets were aimed at the old content.
        if (size != content->get_size()) stop_fling();
        content->set_rect({content->get_position(), size});
    }
    // Limited only now, because the maxima depend on the bars and the content size set above.
    // Shrunken content thus pulls the offset back.
    v_scroll_ = std::clamp(v_scroll_, 0, get_v_scroll_max());
    h_scroll_ = std::clamp(h_scroll_, 0, get_h_scroll_max());
    place_content();
}

void ScrollContainer::place_content() {
    if (Control* content = get_content()) {
        const Vector2 origin = get_theme_stylebox("panel")->get_offset();
        // Scrolling forward moves the content backward: with the panel's offset at 4 and a scroll
        // of 30 it lies at −26.
        content->set_position(origin - Vector2(static_cast<float>(h_scroll_), static_cast<float>(v_scroll_)));
    }
    // The bars compute their grabbers from the offsets while drawing, so they need a redraw when
    // these change.
    v_bar_->queue_redraw();
    h_bar_->queue_redraw();
}

void ScrollContainer::ensure_control_visible(const Control& control) {
    settle();
    const Control* content = get_content();
    // Focus changes anywhere in the Gui arrive here, so controls outside the content are ignored.
    if (!content || (&control != content && !content->is_ancestor_of(&control))) return;
    const Transform2D to_here = get_global_transform().inverse() * control.get_global_transform();
    const Rect2 rect = to_here.xform(Rect2(Vector2{}, control.get_size()));
    const Vector2 origin = get_theme_stylebox("panel")->get_offset();
    const Vector2 visible = visible_size();
    const auto shift = [](float start, float end, float view_start, float view_end) {
        if (start < view_start) return start - view_start;
        // The smaller shift keeps the start in view when the control is larger than the view. In a
        // view 0..100, a control at 80..130 shifts by min(30, 80) = 30, while one at 20..170
        // shifts by min(70, 20) = 20 and shows its start.
        if (end > view_end) return std::min(end - view_end, start - view_start);
        return 0.0F;
    };
    const float dy = shift(rect.position.y, rect.end().y, origin.y, origin.y + visible.y);
    // Both shifts are computed before either is applied, since scrolling moves the control they
    // are measured from.
    const float dx = shift(rect.position.x, rect.end().x, origin.x, origin.x + visible.x);
    set_v_scroll(v_scroll_ + static_cast<int>(std::lround(dy)));
    set_h_scroll(h_scroll_ + static_cast<int>(std::lround(dx)));
}

void ScrollContainer::notify_scroll_began() {
    const Weak<ScrollContainer> self(this);
    notify_inside(*this, NotificationScrollBegin);
    // The signal is a member, so it may be emitted only if no notified control has freed this
    // container.
    if (self) scroll_started.emit();
}

void ScrollContainer::notify_scroll_ended() {
    const Weak<ScrollContainer> self(this);
    notify_inside(*this, NotificationScrollEnd);
    if (self) scroll_ended.emit();
}

void ScrollContainer::engine_gui_input(InputEvent& event) {
    if (auto* button = dynamic_cast<InputEventMouseButton*>(&event)) {
        const bool up = button->button == MouseButton::WheelUp;
        if (!button->pressed || (!up && button->button != MouseButton::WheelDown)) return;
        // One wheel notch moves an eighth of the visible height, 50 px for 400. The wheel scrolls
        // sideways only when vertical scrolling is off.
        const int step = static_cast<int>(std::lround(visible_size().y / 8.0F));
        const int before_v = v_scroll_;
        const int before_h = h_scroll_;
        if (scrolls_vertically()) {
            set_v_scroll(v_scroll_ + (up ? -step : step));
        } else {
            set_h_scroll(h_scroll_ + (up ? -step : step));
        }
        // At the end of the range nothing moves and the event is not accepted, leaving it to
        // others, such as a container around this one.
        if (v_scroll_ != before_v || h_scroll_ != before_h) accept_event();
        return;
    }
    if (auto* pan = dynamic_cast<InputEventPanGesture*>(&event)) {
        set_v_scroll(v_scroll_ + static_cast<int>(std::lround(pan->delta.y)));
        set_h_scroll(h_scroll_ + static_cast<int>(std::lround(pan->delta.x)));
        accept_event();
        return;
    }
}

void ScrollContainer::engine_press_inside(int pointer, Vector2 canvas_position) {
    // Touching the content halts a fling even if drag scrolling is off or another pointer is
    // already followed.
    stop_fling();
    if (!drag_scroll_ || pointer_) return;
    Gui* gui = Gui::of(*this);
    if (!gui) return;
    pointer_ = pointer;
    pointer_origin_ = canvas_position;
    scroll_origin_ = {h_scroll_, v_scroll_};
    dragging_ = false;
    // Both samples start at the press, so a release without movement has a time span of 0 and
    // cannot fling.
    recent_[0] = recent_[1] = {gui->get_time(), canvas_position};
    gui->observe_pointer(*this);
}

void ScrollContainer::forget_pointer() {
    pointer_.reset();
    dragging_ = false;
    if (Gui* gui = Gui::of(*this)) gui->stop_observing(*this);
}

bool ScrollContainer::pointer_moved(Vector2 at) {
    const Vector2 d = at - pointer_origin_;
    if (!dragging_) {
        const auto beyond = [](float along, float across, bool scrolls) {
            // The movement must exceed 10 px and be larger than that across the axis. (4, −14)
            // starts a vertical drag; (20, −14) does not, but starts a horizontal one if that axis
            // can scroll.
            return scrolls && std::fabs(along) > std::max(kDragThreshold, std::fabs(across));
        };
        // Only an axis with room to scroll takes the drag: elsewhere it stays the controls'.
        const bool vertical = scrolls_vertically() && get_v_scroll_max() > 0;
        const bool horizontal = scrolls_horizontally() && get_h_scroll_max() > 0;
        if (!beyond(d.y, d.x, vertical) && !beyond(d.x, d.y, horizontal)) return false;
        dragging_ = true;
        // One scroll per drag: the containers around that follow the same pointer let it go (those inside are
        // told by the notification).
        for (Control* up = get_parent_control(); up; up = up->get_parent_control()) {
            if (auto* outer = dynamic_cast<ScrollContainer*>(up); outer && outer->pointer_ == pointer_) {
                outer->forget_pointer();
            }
        }
        const Weak<ScrollContainer> self(this);
        notify_scroll_began();
        // True although the container is gone: the movement had already become a scroll, and the
        // caller must still mark the event handled.
        if (!self) return true;
    }
    if (const Gui* gui = Gui::of(*this)) {
        // Only the last two positions are kept, so the fling takes the speed at the end of the
        // drag, not its average.
        recent_[0] = recent_[1];
        recent_[1] = {gui->get_time(), at};
    }
    // Measured from the press, not from the previous event, so rounding does not add up. With the
    // scroll at 100 and a press at y = 300, a pointer at y = 260 gives 100 + 40 = 140.
    move_content(scroll_origin_ - Vector2i{static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y))});
    return true;
}

void ScrollContainer::pointer_released() {
    constexpr double kStillFor = 0.1;  // s without moving before the release: no fling
    constexpr float kMinFlingSpeed = 120.0F;  // px/s
    // Remembered here because forget_pointer() clears the flag.
    const bool was_dragging = dragging_;
    forget_pointer();
    if (!was_dragging) return;
    const Weak<ScrollContainer> self(this);
    notify_scroll_ended();
    const Gui* gui = self ? Gui::of(*this) : nullptr;
    if (!gui) return;
    const double span = recent_[1].time - recent_[0].time;
    // A span of 0 would divide by zero below, and a pointer that rested before the release should
    // not throw the content.
    if (span <= 0.0 || gui->get_time() - recent_[1].time > kStillFor) return;
    const Vector2 velocity = (recent_[1].position - recent_[0].position) / static_cast<float>(span);
    if (velocity.length() < kMinFlingSpeed) return;
    // The offset grows as the pointer moves up: 8 px upwards within 0.02 s is −400 px/s for the
    // pointer and +400 for the scroll.
    fling_velocity_ = -velocity;
    // Kept in floats, because a slow fling moves less than a pixel per frame and would stall if
    // rounded each time.
    fling_position_ = Vector2(static_cast<float>(h_scroll_), static_cast<float>(v_scroll_));
    fling_connection_ = get_tree()->process_frame.connect(this, [this](double delta) { fling_step(delta); });
}

void ScrollContainer::fling_step(double delta) {
    constexpr float kDecay = 4.0F;  // per second: the speed falls to a third in a quarter second
    constexpr float kStopSpeed = 20.0F;
    fling_position_ += fling_velocity_ * static_cast<float>(delta);
    // The exponential makes the slowing independent of the frame rate. A fling at 400 px/s covers
    // about (400 − 20) / 4 = 95 px before it drops to the stopping speed.
    fling_velocity_ *= std::exp(-kDecay * static_cast<float>(delta));
    const Vector2i before{h_scroll_, v_scroll_};
    move_content({static_cast<int>(std::lround(fling_position_.x)), static_cast<int>(std::lround(fling_position_.y))});
    // An unchanged offset means the end was reached only if this frame's step was at least 1 px.
    // At 30 px/s and 60 frames per second a step is 0.5 px, so a still frame is normal and the
    // fling goes on.
    const bool stuck = before == Vector2i{h_scroll_, v_scroll_} && fling_velocity_.length() * static_cast<float>(delta) >= 1.0F;
    if (stuck || fling_velocity_.length() < kStopSpeed) stop_fling();
}

void ScrollContainer::stop_fling() {
    // A connection of 0 means no fling is running, so callers may stop one at any time.
    if (fling_connection_ == 0) return;
    if (SceneTree* tree = get_tree()) tree->process_frame.disconnect(fling_connection_);
    fling_connection_ = 0;
    fling_velocity_ = {};
}

void ScrollContainer::engine_observe_input(InputEvent& event) {
    if (!pointer_) return;
    // A hidden container lets the pointer go instead of scrolling unseen.
    if (!is_visible_in_tree()) {
        forget_pointer();
        return;
    }
    const int pointer = *pointer_;
    if (auto* drag = dynamic_cast<InputEventScreenDrag*>(&event); drag && drag->index == pointer) {
        // Until the threshold is passed the event stays unhandled, so the control under the
        // pointer still gets its press and small movements.
        if (pointer_moved(drag->position)) event.set_handled();
        return;
    }
    if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event); touch && !touch->pressed && touch->index == pointer) {
        // Marked before the release is processed, which clears dragging_ and may run handlers.
        // After a plain tap the event is left to the control.
        if (dragging_) event.set_handled();
        pointer_released();
        return;
    }
    if (auto* motion = dynamic_cast<InputEventMouseMotion*>(&event)) {
        if (motion->emulated) {
            // The first finger's mouse twin belongs to the scroll too.
            if (pointer == 0 && dragging_) event.set_handled();
        } else if (pointer == -1 && pointer_moved(motion->position)) {
            event.set_handled();
        }
        return;
    }
    if (auto* button = dynamic_cast<InputEventMouseButton*>(&event); button && button->button == MouseButton::Left) {
        if (button->emulated) {
            if (pointer == 0 && dragging_) event.set_handled();
        } else if (pointer == -1 && !button->pressed) {
            if (dragging_) event.set_handled();
            pointer_released();
        }
    }
}

void ScrollContainer::engine_notification(int what) {
    Container::engine_notification(what);
    if (what == NotificationEnterTree) {
        Gui* gui = Gui::of(*this);
        // Connected while in the tree and disconnected on leaving it, so a container outside does
        // not react to focus.
        focus_connection_ = gui->focus_changed.connect(this, [this](Control* focused) {
            if (follow_focus_ && focused) ensure_control_visible(*focused);
        });
    } else if (what == NotificationExitTree) {
        if (Gui* gui = Gui::of(*this)) gui->focus_changed.disconnect(focus_connection_);
        stop_fling();
        pointer_.reset();
        dragging_ = false;
    } else if (what == NotificationVisibilityChanged && !is_visible_in_tree()) {
        stop_fling();
        if (pointer_) forget_pointer();
    } else if (what == NotificationScrollBegin && pointer_ && !dragging_) {
        forget_pointer();  // a container around took the drag
    }
}

// ---- ScrollBar ----

ScrollBar::ScrollBar(std::string name, bool vertical, ScrollContainer& owner)
    : Control(std::move(name)), vertical_(vertical), owner_(owner) {}

std::span<const std::string_view> ScrollBar::theme_kinds() const {
    return vertical_ ? std::span<const std::string_view>(kVBarKinds) : std::span<const std::string_view>(kHBarKinds);
}

Rect2 ScrollBar::grabber_rect() const {
    const Vector2 size = get_size();
    const float track = vertical_ ? size.y : size.x;
    const float content = vertical_ ? owner_.content_size().y : owner_.content_size().x;
    const float visible = vertical_ ? owner_.visible_size().y : owner_.visible_size().x;
    const int max = vertical_ ? owner_.get_v_scroll_max() : owner_.get_h_scroll_max();
    const int value = vertical_ ? owner_.get_v_scroll() : owner_.get_h_scroll();
    // The grabber takes the visible share of the track: a track and view of 200 with content 800
    // give 50. It stays at least 12 px long to be easy to grab, or the whole track if that is
    // shorter, which also keeps the clamp's bounds in order.
    const float length = content > 0.0F ? std::clamp(track * visible / content, std::min(track, 12.0F), track) : track;
    // Spreads the scroll range over the track left free by the grabber: length 50 on a track of
    // 200, at 300 of 600, starts at 150 × 0.5 = 75.
    const float start = max > 0 ? (track - length) * static_cast<float>(value) / static_cast<float>(max) : 0.0F;
    return vertical_ ? Rect2(0, start, size.x, length) : Rect2(start, 0, length, size.y);
}

void ScrollBar::engine_gui_input(InputEvent& event) {
    const auto scroll_to = [this](int value) {
        if (vertical_) {
            owner_.set_v_scroll(value);
        } else {
            owner_.set_h_scroll(value);
        }
    };
    const int value = vertical_ ? owner_.get_v_scroll() : owner_.get_h_scroll();
    if (auto* button = dynamic_cast<InputEventMouseButton*>(&event); button && button->button == MouseButton::Left) {
        accept_event();
        if (!button->pressed) {
            grabbing_ = false;
            queue_redraw();
            return;
        }
        const Rect2 grabber = grabber_rect();
        if (grabber.has_point(button->position)) {
            grabbing_ = true;
            // The pointer and the offset at the press are stored so that motion is measured from
            // there, and the grabber does not jump to the pointer.
            grab_from_ = along(button->position);
            scroll_from_ = value;
        } else {
            const float page = vertical_ ? owner_.visible_size().y : owner_.visible_size().x;
            // A press beside the grabber moves one visible length towards the pointer; the setters
            // limit it at the ends.
            const bool before = along(button->position) < along(grabber.position);
            scroll_to(value + static_cast<int>(std::lround(before ? -page : page)));
        }
        queue_redraw();
        return;
    }
    if (auto* motion = dynamic_cast<InputEventMouseMotion*>(&event); motion && grabbing_) {
        const float track = vertical_ ? get_size().y : get_size().x;
        const float room = track - (vertical_ ? grabber_rect().size.y : grabber_rect().size.x);
        const int max = vertical_ ? owner_.get_v_scroll_max() : owner_.get_h_scroll_max();
        // A grabber that fills the track has no room to move, and dividing by it would fail.
        if (room > 0.0F) {
            const float moved = along(motion->position) - grab_from_;
            // Pointer distance is scaled up to the scroll range: with room 150 and a maximum of
            // 600, moving 15 px scrolls by 60.
            scroll_to(scroll_from_ + static_cast<int>(std::lround(moved / room * static_cast<float>(max))));
        }
        accept_event();
    }
}

void ScrollBar::_draw() {
    get_theme_stylebox("scroll")->draw(*this, Rect2(Vector2{}, get_size()));
    get_theme_stylebox(grabbing_ ? "grabber_pressed" : "grabber")->draw(*this, grabber_rect());
}

}  // namespace engine
