/*
 * Keeps a control's rect in step with its anchors, offsets, minimum size and parent. Layout
 * setters store their value and go through update_rect_from_anchors() to apply_rect(), which
 * passes a new size down to the children; a changed minimum size goes the other way, to a parent
 * container's sort or to the control's own rect. Entering the tree, leaving it and changing
 * visibility feed these paths and tell the Gui, which also holds the focus owner. Theme values
 * come from the control's overrides, then from the themes on it and above it, then from the
 * default theme.
 */
#include "engine/ui/control.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/input/input_events.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/container.h"
#include "engine/ui/gui.h"
#include "engine/ui/theme.h"

namespace engine {
namespace {

// Fractions of the parent's size, 0 at its left or top and 1 at its right or bottom. Equal anchors
// on an axis pin the control to a point; different ones stretch it with the parent.
struct PresetAnchors {
    float left, top, right, bottom;
};

PresetAnchors preset_anchors(Control::LayoutPreset preset) {
    using P = Control::LayoutPreset;
    switch (preset) {
        case P::TopLeft: return {0, 0, 0, 0};
        case P::TopRight: return {1, 0, 1, 0};
        case P::BottomLeft: return {0, 1, 0, 1};
        case P::BottomRight: return {1, 1, 1, 1};
        case P::CenterLeft: return {0, 0.5F, 0, 0.5F};
        case P::CenterTop: return {0.5F, 0, 0.5F, 0};
        case P::CenterRight: return {1, 0.5F, 1, 0.5F};
        case P::CenterBottom: return {0.5F, 1, 0.5F, 1};
        case P::Center: return {0.5F, 0.5F, 0.5F, 0.5F};
        case P::LeftWide: return {0, 0, 0, 1};
        case P::TopWide: return {0, 0, 1, 0};
        case P::RightWide: return {1, 0, 1, 1};
        case P::BottomWide: return {0, 1, 1, 1};
        case P::VCenterWide: return {0.5F, 0, 0.5F, 1};
        case P::HCenterWide: return {0, 0.5F, 1, 0.5F};
        case P::FullRect: return {0, 0, 1, 1};
    }
    // Reached only with a value outside the enum, which is then treated like TopLeft.
    return {0, 0, 0, 0};
}

// Lives at namespace scope because theme_kinds() returns a span into it, which must stay valid
// after the call.
constexpr std::array<std::string_view, 1> kControlKinds{"Control"};

bool same(Vector2 a, Vector2 b) { return a == b; }

}  // namespace

Control::Control(std::string name) : CanvasItem(std::move(name)) {}

Control::~Control() = default;

std::span<const std::string_view> Control::theme_kinds() const { return kControlKinds; }

Control* Control::get_parent_control() const { return dynamic_cast<Control*>(get_parent()); }

// ---- Layout ----

Rect2 Control::parent_anchor_rect() const {
    // Children are placed in the parent's local space, so the rect starts at zero wherever the
    // parent is. Only a direct parent counts: below a node that is not a control, the viewport's
    // rect is used.
    if (const Control* parent = get_parent_control()) return {Vector2{}, parent->size_};
    return get_viewport_rect();
}

// The anchor is not clamped, so a value outside 0 to 1 puts the edge's reference point outside the
// parent.
void Control::set_anchor(Side side, float anchor) {
    anchors_[index(side)] = anchor;
    update_rect_from_anchors();
}

void Control::set_offset(Side side, float offset) {
    offsets_[index(side)] = offset;
    update_rect_from_anchors();
}

// Leaves the offsets alone, so the rect usually changes: with horizontal offsets 10 and 60 in a
// parent 200 wide, going from TopLeft to FullRect turns the span 10 to 60 into 10 to 260.
void Control::set_anchors_preset(LayoutPreset preset) {
    const PresetAnchors a = preset_anchors(preset);
    anchors_[0] = a.left;
    anchors_[1] = a.top;
    anchors_[2] = a.right;
    anchors_[3] = a.bottom;
    update_rect_from_anchors();
}

// Works out offsets for the preset's anchors without setting those anchors, so the result fits the
// preset only when the control already has them. For BottomRight with a margin of 10 and a width
// of 80, the horizontal offsets are -90 and -10; in a parent 400 wide that spans 310 to 390.
void Control::set_offsets_preset(LayoutPreset preset, LayoutPresetMode mode, float margin) {
    const PresetAnchors a = preset_anchors(preset);
    const Vector2 minimum = get_combined_minimum_size();
    Vector2 size = minimum;
    if (mode == LayoutPresetMode::KeepWidth || mode == LayoutPresetMode::KeepSize) size.x = size_.x;
    if (mode == LayoutPresetMode::KeepHeight || mode == LayoutPresetMode::KeepSize) size.y = size_.y;
    // Per axis: a wide preset stretches between its anchors; otherwise the size sits at the anchor, inside by
    // the margin at the start or end, or centred on it.
    const auto axis = [&](float begin_anchor, float end_anchor, float length, float& begin, float& end) {
        if (begin_anchor != end_anchor) {
            begin = margin;
            end = -margin;
        } else if (begin_anchor == 0.0F) {
            begin = margin;
            end = margin + length;
        } else if (begin_anchor == 1.0F) {
            begin = -margin - length;
            end = -margin;
        } else {
            // Rounded to keep the start offset whole: a length of 25 gives -13 and 12. The end is
            // derived from the start, so the length is not changed by the rounding.
            begin = std::round(-length * 0.5F);
            end = begin + length;
        }
    };
    axis(a.left, a.right, size.x, offsets_[0], offsets_[2]);
    axis(a.top, a.bottom, size.y, offsets_[1], offsets_[3]);
    update_rect_from_anchors();
}

// Stores the anchors without updating the rect in between. Going through set_anchors_preset()
// would resize the control first, and the Keep modes would then read that new size instead of the
// one to keep.
void Control::set_anchors_and_offsets_preset(LayoutPreset preset, LayoutPresetMode mode, float margin) {
    const PresetAnchors a = preset_anchors(preset);
    anchors_[0] = a.left;
    anchors_[1] = a.top;
    anchors_[2] = a.right;
    anchors_[3] = a.bottom;
    set_offsets_preset(preset, mode, margin);
}

void Control::set_h_grow_direction(GrowDirection direction) {
    grow_h_ = direction;
    update_rect_from_anchors();
}

void Control::set_v_grow_direction(GrowDirection direction) {
    grow_v_ = direction;
    update_rect_from_anchors();
}

// Each edge is its anchor times the parent's length plus its offset; an axis shorter than the
// minimum then grows in its grow direction. With both anchors at 0.5, offsets -20 and 20 and a
// parent 200 wide, the span is 80 to 120. A minimum of 60 makes it 80 to 140 (End), 60 to 120
// (Begin) or 70 to 130 (Both). The growth is not written back to the offsets.
void Control::update_rect_from_anchors() {
    const QueueHold hold;
    const Rect2 parent = parent_anchor_rect();
    float edges[4];
    for (size_t i = 0; i < 4; ++i) {
        // Edges are in the order left, top, right, bottom, so even indexes are horizontal.
        const float length = (i % 2 == 0) ? parent.size.x : parent.size.y;
        edges[i] = anchors_[i] * length + offsets_[i];
    }
    const Vector2 minimum = get_combined_minimum_size();
    const auto grow = [](GrowDirection direction, float minimum_length, float& begin, float& end) {
        const float missing = minimum_length - (end - begin);
        if (missing <= 0.0F) return;
        switch (direction) {
            case GrowDirection::End: end += missing; break;
            case GrowDirection::Begin: begin -= missing; break;
            case GrowDirection::Both:
                begin -= missing * 0.5F;
                end = begin + minimum_length;
                break;
        }
    };
    grow(grow_h_, minimum.x, edges[0], edges[2]);
    grow(grow_v_, minimum.y, edges[1], edges[3]);
    apply_rect({edges[0], edges[1]}, {edges[2] - edges[0], edges[3] - edges[1]});
}

// Solves the edge formula of update_rect_from_anchors() for the offsets, keeping the anchors. In a
// parent 200 wide, a rect from 10 to 60 with anchors 0 and 1 gets the offsets 10 and -140, so it
// will stretch when the parent does.
void Control::offsets_from_rect(Vector2 position, Vector2 size) {
    const Rect2 parent = parent_anchor_rect();
    offsets_[0] = position.x - anchors_[0] * parent.size.x;
    offsets_[1] = position.y - anchors_[1] * parent.size.y;
    offsets_[2] = position.x + size.x - anchors_[2] * parent.size.x;
    offsets_[3] = position.y + size.y - anchors_[3] * parent.size.y;
}

void Control::set_position(Vector2 position) {
    offsets_from_rect(position, size_);
    update_rect_from_anchors();
}

// The offsets keep the size asked for; the minimum applies on top of it, so a minimum that shrinks later lets
// the control return to that size.
void Control::set_size(Vector2 size) {
    offsets_from_rect(position_, size);
    update_rect_from_anchors();
}

void Control::set_rect(const Rect2& rect) {
    offsets_from_rect(rect.position, rect.size);
    update_rect_from_anchors();
}

Vector2 Control::get_global_position() const {
    // Layouts may still be waiting in the queue, so they are settled before the position is read.
    settle();
    return get_global_transform_with_canvas().origin;
}

void Control::set_global_position(Vector2 position) {
    const CanvasItem* parent = get_parent_item();
    const Transform2D to_parent =
        parent ? parent->get_global_transform_with_canvas().inverse() : get_canvas_transform().inverse();
    // The origin of this control's transform is its position moved by the pivot's turn; keep that difference.
    const Vector2 shift = get_transform().origin - position_;
    set_position(to_parent.xform(position) - shift);
}

Rect2 Control::get_global_rect() const {
    settle();
    return get_global_transform_with_canvas().xform(Rect2(Vector2{}, size_));
}

// The one place where position and size are stored together, both before any handler runs, so
// handlers see the new rect. A mere move stops early: children are placed relative to this
// control, so their rects stay as they are.
void Control::apply_rect(Vector2 position, Vector2 size) {
    const bool moved = !same(position, position_);
    const bool resized_now = !same(size, size_);
    if (!moved && !resized_now) return;
    position_ = position;
    size_ = size;
    if (!resized_now) return;
    // The notification and the signal run code that may delete this control, so the weak reference
    // is checked after each before a member is touched again.
    const Weak<Control> self(this);
    queue_redraw();
    notification(NotificationResized);
    if (!self) return;
    resized.emit();
    if (!self) return;
    layout_children();
}

// A container decides its children's rects itself and only needs a sort; under another control
// each child follows its own anchors, which may carry the resize further down.
void Control::layout_children() {
    if (auto* container = dynamic_cast<Container*>(this)) {
        container->queue_sort();
        return;
    }
    for (Node* child : get_children()) {
        // The parent check leaves out a child that handlers of an earlier sibling have moved
        // elsewhere.
        if (auto* control = dynamic_cast<Control*>(child); control && control->get_parent() == this) {
            control->update_rect_from_anchors();
        }
    }
}

// ---- Minimum size ----

void Control::set_custom_minimum_size(Vector2 size) {
    if (size == custom_minimum_size_) return;
    // Taken before the new value is stored, as the comparison needs the old result. With a content
    // minimum of 40, raising the custom one from 30 to 35 leaves the combined minimum at 40 and
    // nothing is announced.
    const Vector2 before = combined_minimum();
    custom_minimum_size_ = size;
    minimum_changed_from(before);
}

Vector2 Control::get_minimum_size() const {
    settle();
    // compute_minimum_size() runs only when the cache was invalidated, so whatever changes its
    // result has to go through update_minimum_size().
    if (!minimum_size_valid_) {
        const QueueHold hold;
        minimum_size_cache_ = compute_minimum_size();
        minimum_size_valid_ = true;
    }
    return minimum_size_cache_;
}

Vector2 Control::get_combined_minimum_size() const {
    settle();
    return combined_minimum();
}

// Takes the larger of content and custom minimum on each axis separately: (40, 10) and (30, 20)
// give (40, 20).
Vector2 Control::combined_minimum() const {
    const QueueHold hold;
    const Vector2 content = get_minimum_size();
    return {std::max(content.x, custom_minimum_size_.x), std::max(content.y, custom_minimum_size_.y)};
}

void Control::update_minimum_size() {
    // Has to come before the cache is invalidated: it reads the cached old value. The other way
    // round both values would be freshly computed and no change would be seen.
    const Vector2 before = combined_minimum();
    minimum_size_valid_ = false;
    minimum_changed_from(before);
}

// Expects the new state to be in place already and the combined minimum from before it.
void Control::minimum_changed_from(Vector2 before) {
    const QueueHold hold;
    if (combined_minimum() == before) return;
    const Weak<Control> self(this);
    minimum_size_changed.emit();
    if (!self) return;
    // The container's sort starts with its own update_minimum_size(), which is how a change climbs
    // through nested containers. A hidden child takes no part in that sort, so it updates its own
    // rect.
    if (auto* container = dynamic_cast<Container*>(get_parent()); container && is_visible()) {
        container->queue_sort();
    } else {
        update_rect_from_anchors();
    }
}

// ---- Transform ----

void Control::set_pivot_offset(Vector2 pivot) { pivot_ = pivot; }

void Control::set_scale(Vector2 scale) { scale_ = scale; }

void Control::set_rotation(float radians) { rotation_ = radians; }

// Read from right to left: the pivot is moved to the origin, the control is scaled and turned
// there, then put at its place in the parent. The pivot point therefore stays at position_ +
// pivot_ whatever the scale and rotation.
Transform2D Control::get_transform() const {
    return Transform2D::from_translation(position_ + pivot_) * Transform2D(rotation_, scale_, Vector2{}) *
           Transform2D::from_translation(-pivot_);
}

// ---- Size flags ----

namespace {
// Size flags and stretch ratio matter to a parent container only, so under any other parent
// nothing needs to be done.
void sort_parent(const Control& control) {
    if (auto* container = dynamic_cast<Container*>(control.get_parent())) container->queue_sort();
}
}  // namespace

void Control::set_h_size_flags(int flags) {
    h_flags_ = flags;
    sort_parent(*this);
}

void Control::set_v_size_flags(int flags) {
    v_flags_ = flags;
    sort_parent(*this);
}

void Control::set_stretch_ratio(float ratio) {
    // Written as a negated comparison so that NaN is refused too, which a test for ratio <= 0
    // would let through.
    if (!(ratio > 0.0F)) {
        log_error(format("Control '%s': a stretch ratio must be above 0, not %s; it stays %s.", get_name().c_str(),
                         format_real(ratio).c_str(), format_real(stretch_ratio_).c_str()));
        return;
    }
    stretch_ratio_ = ratio;
    sort_parent(*this);
}

// ---- Input and focus ----

bool Control::has_point(Vector2 point) const { return Rect2(Vector2{}, size_).has_point(point); }

void Control::accept_event() {
    // Does nothing unless the Gui has a current event, so a call outside event delivery has no
    // effect.
    if (Gui* gui = Gui::of(*this); gui && gui->current_event_) gui->current_event_->set_handled();
}

// Offers the event to the signal's listeners first, then to _gui_input(), then to the engine's own
// handling. Each stage may mark it handled, which ends the delivery, or delete the control, which
// must be noticed before the next call on it.
void Control::deliver_gui_input(InputEvent& event) {
    const Weak<Control> self(this);
    gui_input.emit(event);
    if (!self || event.is_handled()) return;
    _gui_input(event);
    if (!self || event.is_handled()) return;
    engine_gui_input(event);
}

void Control::set_focus_mode(FocusMode mode) {
    focus_mode_ = mode;
    // Only None drops a focus already held; a change between the other modes keeps it.
    if (mode == FocusMode::None && has_focus()) release_focus();
}

void Control::grab_focus() {
    Gui* gui = Gui::of(*this);
    if (!gui || !can_take_focus()) return;
    gui->set_focus(this);
}

void Control::release_focus() {
    // The owner check keeps a control that has no focus from clearing another control's.
    if (Gui* gui = Gui::of(*this); gui && gui->get_focus_owner() == this) gui->set_focus(nullptr);
}

bool Control::has_focus() const {
    const Gui* gui = Gui::of(*this);
    return gui && gui->get_focus_owner() == this;
}

// Narrower than has_focus(): a control can own the focus while the Gui does not show it.
bool Control::has_visible_focus() const {
    const Gui* gui = Gui::of(*this);
    return gui && gui->get_focus_owner() == this && gui->is_focus_visible();
}

Control* Control::get_focus_owner() const {
    const Gui* gui = Gui::of(*this);
    return gui ? gui->get_focus_owner() : nullptr;
}

// ---- Notifications ----

void Control::engine_notification(int what) {
    const QueueHold hold;
    CanvasItem::engine_notification(what);
    switch (what) {
        case NotificationEnterTree: {
            // Lets sortable_children() count the control again after an earlier exit had excluded
            // it.
            exiting_ = false;
            Gui::of(*get_tree()).control_entered();
            // Themes and default values can differ at the new place in the tree, so the cached
            // minimum is dropped; the layout requested next computes it afresh.
            minimum_size_valid_ = false;
            if (auto* container = dynamic_cast<Container*>(get_parent())) {
                container->queue_sort();
            } else {
                update_rect_from_anchors();
            }
            break;
        }
        case NotificationExitTree: {
            // The control is still among its parent's children during this notification; the flag
            // makes a sort that happens now pass over it.
            exiting_ = true;
            if (Gui* gui = Gui::of(*this)) gui->control_left(*this);
            if (auto* container = dynamic_cast<Container*>(get_parent()); container && container->is_inside_tree()) {
                // Sorted once the child is gone; a whole subtree leaving is not sorted child by child.
                get_tree()->call_deferred(container, [weak = Weak<Container>(container)] {
                    // The container may be deleted or leave the tree before the deferred call
                    // runs, so both are checked again.
                    if (Container* c = weak.get(); c && c->is_inside_tree()) c->queue_sort();
                });
            }
            break;
        }
        case NotificationVisibilityChanged: {
            // Asks for visibility in the tree, so a control that is itself visible under a hidden
            // ancestor counts as hidden here.
            if (Gui* gui = Gui::of(*this); gui && !is_visible_in_tree()) {
                gui->control_hidden(*this);
            } else if (gui) {
                gui->control_entered();
            }
            // Needed on hiding as well as on showing, since the siblings take over or give up the
            // room.
            if (auto* container = dynamic_cast<Container*>(get_parent())) container->queue_sort();
            break;
        }
        case NotificationSizeChanged: {
            // Only controls without a control as parent are measured against the viewport; the
            // others are reached through their parent's layout_children().
            if (!get_parent_control()) update_rect_from_anchors();
            break;
        }
        default: break;
    }
}

// ---- Theme ----

void Control::set_theme(std::shared_ptr<Theme> theme) {
    theme_ = std::move(theme);
    theme_changed_here();
}

void Control::theme_changed_here() {
    if (Gui* gui = Gui::of(*this)) {
        gui->queue_theme(*this);
    } else {
        propagate_theme_changed();
    }
}

void Control::settle_layouts() { Gui::settle_all(); }

// Notifies this control first, then everything below it, and updates its own minimum last, because
// a container's minimum follows its children's, which the new theme may have changed.
void Control::propagate_theme_changed() {
    const QueueHold hold;
    theme_queued_ = false;
    const Weak<Control> self(this);
    notification(NotificationThemeChanged);
    if (!self) return;
    queue_redraw();
    // Through nodes that are not controls too: a popup's layer sits between it and its opener.
    std::vector<Node*> below = get_children();
    // The walk stops at each control it finds, since that control's own call covers what lies
    // below it; only other nodes have their children added to the list.
    while (!below.empty()) {
        Node* node = below.back();
        below.pop_back();
        if (auto* control = dynamic_cast<Control*>(node)) {
            control->propagate_theme_changed();
        } else {
            for (Node* child : node->get_children()) below.push_back(child);
        }
    }
    if (self) update_minimum_size();
    if (auto* container = dynamic_cast<Container*>(this)) container->queue_sort();
}

// Setting an override counts as a theme change even when the value is the same; removing one that
// does not exist does nothing. The change also reaches the controls below.
#define MK_OVERRIDE_SETTERS(Name, Type, table)                                 \
    void Control::add_theme_##Name##_override(const std::string& name, Type value) { \
        table[name] = std::move(value);                                       \
        theme_changed_here();                                                \
    }                                                                         \
    void Control::remove_theme_##Name##_override(const std::string& name) {  \
        if (table.erase(name) > 0) theme_changed_here();                     \
    }
MK_OVERRIDE_SETTERS(font, std::shared_ptr<Font>, font_overrides_)
MK_OVERRIDE_SETTERS(font_size, int, font_size_overrides_)
MK_OVERRIDE_SETTERS(color, Color, color_overrides_)
MK_OVERRIDE_SETTERS(constant, int, constant_overrides_)
MK_OVERRIDE_SETTERS(stylebox, std::shared_ptr<StyleBox>, stylebox_overrides_)
#undef MK_OVERRIDE_SETTERS

template <typename T, typename Find>
std::optional<T> Control::theme_lookup(std::string_view name, std::string_view kind, Find find) const {
    // The nearest theme wins over the more fitting kind: all kinds are tried in one theme before
    // the walk goes up. For a check box, a "Button" colour in its parent's theme beats a
    // "CheckBox" colour in a theme further up. A kind given by the caller replaces the control's
    // own list.
    const std::span<const std::string_view> own = theme_kinds();
    // The one-element span points at the parameter itself and is valid only during this call.
    const std::span<const std::string_view> kinds = kind.empty() ? own : std::span<const std::string_view>(&kind, 1);
    for (const Node* node = this; node; node = node->get_parent()) {
        const auto* control = dynamic_cast<const Control*>(node);
        if (!control || !control->theme_) continue;
        for (const std::string_view k : kinds) {
            if (std::optional<T> found = find(*control->theme_, name, k)) return found;
        }
    }
    for (const std::string_view k : kinds) {
        if (std::optional<T> found = find(*Theme::get_default(), name, k)) return found;
    }
    return std::nullopt;
}

namespace {
template <typename Map>
auto find_override(const Map& map, std::string_view name) -> const typename Map::mapped_type* {
    const auto found = map.find(std::string(name));
    // The pointer leads into the map, so it is good only until that entry is removed; null means
    // there is no override.
    return found == map.end() ? nullptr : &found->second;
}
}  // namespace

std::shared_ptr<Font> Control::get_theme_font(std::string_view name, std::string_view kind) const {
    if (const auto* font = find_override(font_overrides_, name)) return *font;
    const auto found = theme_lookup<std::shared_ptr<Font>>(
        name, kind, [](const Theme& theme, std::string_view n, std::string_view k) -> std::optional<std::shared_ptr<Font>> {
            std::shared_ptr<Font> font = theme.find_font(n, k);
            // A null font counts as not found, so the search goes on to the next kind or theme.
            return font ? std::optional(std::move(font)) : std::nullopt;
        });
    return found ? *found : get_theme_default_font();
}

int Control::get_theme_font_size(std::string_view name, std::string_view kind) const {
    if (const int* size = find_override(font_size_overrides_, name)) return *size;
    const auto found = theme_lookup<int>(
        name, kind, [](const Theme& theme, std::string_view n, std::string_view k) { return theme.find_font_size(n, k); });
    return found ? *found : get_theme_default_font_size();
}

Color Control::get_theme_color(std::string_view name, std::string_view kind) const {
    if (const Color* color = find_override(color_overrides_, name)) return *color;
    const auto found = theme_lookup<Color>(
        name, kind, [](const Theme& theme, std::string_view n, std::string_view k) { return theme.find_color(n, k); });
    // A colour that no theme defines comes out fully transparent, so what is drawn with it does
    // not show.
    return found.value_or(Color(0, 0, 0, 0));
}

int Control::get_theme_constant(std::string_view name, std::string_view kind) const {
    if (const int* value = find_override(constant_overrides_, name)) return *value;
    const auto found = theme_lookup<int>(
        name, kind, [](const Theme& theme, std::string_view n, std::string_view k) { return theme.find_constant(n, k); });
    // A missing constant cannot be told from one set to 0.
    return found.value_or(0);
}

std::shared_ptr<StyleBox> Control::get_theme_stylebox(std::string_view name, std::string_view kind) const {
    // An override holding a null box is passed over and the themes are asked instead.
    if (const auto* box = find_override(stylebox_overrides_, name); box && *box) return *box;
    const auto found = theme_lookup<std::shared_ptr<StyleBox>>(
        name, kind,
        [](const Theme& theme, std::string_view n, std::string_view k) -> std::optional<std::shared_ptr<StyleBox>> {
            std::shared_ptr<StyleBox> box = theme.find_stylebox(n, k);
            return box ? std::optional(std::move(box)) : std::nullopt;
        });
    if (found) return *found;
    // One empty box shared by all controls, so callers get a box to use even when no theme has
    // one.
    static const std::shared_ptr<StyleBox> empty = std::make_shared<StyleBoxEmpty>();
    return empty;
}

std::shared_ptr<Font> Control::get_theme_default_font() const {
    for (const Node* node = this; node; node = node->get_parent()) {
        const auto* control = dynamic_cast<const Control*>(node);
        // A theme without a default font does not end the search; the next one above is asked.
        if (control && control->theme_ && control->theme_->get_default_font()) return control->theme_->get_default_font();
    }
    return Theme::get_default()->get_default_font();
}

int Control::get_theme_default_font_size() const {
    for (const Node* node = this; node; node = node->get_parent()) {
        const auto* control = dynamic_cast<const Control*>(node);
        // A size of 0 or less means that this theme sets none.
        if (control && control->theme_ && control->theme_->get_default_font_size() > 0) {
            return control->theme_->get_default_font_size();
        }
    }
    return Theme::get_default()->get_default_font_size();
}

}  // namespace engine
