#pragma once
// Control: the base of every interface element — a canvas item with a rect laid out by anchors and offsets or by
// a container, a minimum size, input through the GUI routing (gui.h), focus and a theme.
//
// Layout. Each edge sits at its anchor (a fraction of the parent's rect: the parent control's size, or the
// viewport's canvas for a control under anything else) plus its offset in px. The rect never gets smaller than the
// combined minimum size (the custom one or the content's, whichever is larger on each axis); a control that must
// grow does so by its grow direction (end by default: right and down). set_position / set_size move the offsets so
// the rect lands where asked. Inside a Container the container places the child instead (container.h).
// Layout is queued: the containers a change touches (a rect, a minimum size, a child, a visibility) and the
// subtrees whose theme changed wait in the GUI's queue, each once, and are settled together before input is routed,
// before the frame is drawn, or as soon as anything reads a rect or a minimum size, so a read always sees the
// finished layout (removing a child re-sorts its container at the end of the frame). Minimum sizes propagate up
// through containers; hidden children take no room.
//
// Transform: scale and rotation (radians) turn about the pivot offset; child order is draw order.
//
// Input. `_gui_input(event)` gets pointer events over the control's rect and key events while it has the focus,
// in local coordinates; accept_event() stops an event there. Mouse filter: Stop takes the event (it goes no
// further), Pass handles it and passes it on to the parent control, Ignore lets it fall through to whatever is
// below. Wheel and gesture events go up to the parents until one accepts them.
//
// Notifications (besides CanvasItem's): resized, mouse enter / exit, focus enter / exit, theme changed, and
// scroll began / ended (sent by a ScrollContainer to every control inside it when a drag starts scrolling).

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/canvas/canvas_item.h"
#include "engine/core/geometry.h"
#include "engine/scene/signal.h"
#include "engine/ui/style_box.h"

namespace engine {

class Font;
class Gui;
class InputEvent;
class Theme;

enum class VerticalAlignment { Top, Center, Bottom };

class Control : public CanvasItem {
public:
    static constexpr int NotificationResized = 110;
    static constexpr int NotificationMouseEnter = 111;
    static constexpr int NotificationMouseExit = 112;
    static constexpr int NotificationFocusEnter = 113;
    static constexpr int NotificationFocusExit = 114;
    static constexpr int NotificationThemeChanged = 115;
    static constexpr int NotificationScrollBegin = 116;
    static constexpr int NotificationScrollEnd = 117;

    enum class LayoutPreset {
        TopLeft, TopRight, BottomLeft, BottomRight,
        CenterLeft, CenterTop, CenterRight, CenterBottom, Center,
        LeftWide, TopWide, RightWide, BottomWide, VCenterWide, HCenterWide,
        FullRect,
    };
    // What set_offsets_preset keeps of the current size.
    enum class LayoutPresetMode { MinSize, KeepWidth, KeepHeight, KeepSize };
    enum class GrowDirection { Begin, End, Both };
    enum class MouseFilter { Stop, Pass, Ignore };
    enum class FocusMode { None, Click, All };

    // Size flags, combined as bits. Without Fill a child keeps its minimum size inside its cell, at the start, the
    // centre or the end. Expand asks for a share of the free space.
    static constexpr int SizeShrinkBegin = 0;
    static constexpr int SizeFill = 1;
    static constexpr int SizeExpand = 2;
    static constexpr int SizeExpandFill = 3;
    static constexpr int SizeShrinkCenter = 4;
    static constexpr int SizeShrinkEnd = 8;

    explicit Control(std::string name = "Control");
    ~Control() override;

    // Anchors and offsets. Setting an anchor keeps the offsets (the edge moves with it).
    void set_anchor(Side side, float anchor);
    float get_anchor(Side side) const { return anchors_[index(side)]; }
    void set_offset(Side side, float offset);
    float get_offset(Side side) const { return offsets_[index(side)]; }
    // The preset's anchors; the offsets stay.
    void set_anchors_preset(LayoutPreset preset);
    // Offsets that put the current (or minimum) size where the preset's anchors say, `margin` px inside.
    void set_offsets_preset(LayoutPreset preset, LayoutPresetMode mode = LayoutPresetMode::MinSize, float margin = 0);
    void set_anchors_and_offsets_preset(LayoutPreset preset, LayoutPresetMode mode = LayoutPresetMode::MinSize,
                                        float margin = 0);
    void set_h_grow_direction(GrowDirection direction);
    void set_v_grow_direction(GrowDirection direction);

    // The rect, relative to the parent (before scale and rotation).
    void set_position(Vector2 position);
    Vector2 get_position() const {
        settle();
        return position_;
    }
    void set_size(Vector2 size);
    Vector2 get_size() const {
        settle();
        return size_;
    }
    void set_rect(const Rect2& rect);
    Rect2 get_rect() const {
        settle();
        return {position_, size_};
    }
    // In the canvas (the global transform's origin); setting it moves the rect.
    Vector2 get_global_position() const;
    void set_global_position(Vector2 position);
    // The rect in canvas coordinates (its bounding box under scale and rotation).
    Rect2 get_global_rect() const;

    // Minimum size.
    void set_custom_minimum_size(Vector2 size);
    Vector2 get_custom_minimum_size() const { return custom_minimum_size_; }
    // The content's own minimum (what the kind needs to show itself).
    Vector2 get_minimum_size() const;
    Vector2 get_combined_minimum_size() const;
    // The content's minimum may have changed: measure again and lay out what depends on it.
    void update_minimum_size();
    // The size it would take given room to spare: the combined minimum, or wider for content that can narrow
    // (a wrapping label's widest line). Containers that size children freely (CenterContainer) read it.
    virtual Vector2 get_natural_size() const { return get_combined_minimum_size(); }

    // Transform.
    void set_pivot_offset(Vector2 pivot);
    Vector2 get_pivot_offset() const { return pivot_; }
    void set_scale(Vector2 scale);
    Vector2 get_scale() const { return scale_; }
    void set_rotation(float radians);
    float get_rotation() const { return rotation_; }
    Transform2D get_transform() const override;

    // Size flags, as the parent container reads them.
    void set_h_size_flags(int flags);
    int get_h_size_flags() const { return h_flags_; }
    void set_v_size_flags(int flags);
    int get_v_size_flags() const { return v_flags_; }
    // The share of the free space among expanding siblings (above 0).
    void set_stretch_ratio(float ratio);
    float get_stretch_ratio() const { return stretch_ratio_; }

    // Input.
    void set_mouse_filter(MouseFilter filter) { mouse_filter_ = filter; }
    MouseFilter get_mouse_filter() const { return mouse_filter_; }
    // Marks the event being delivered as handled.
    void accept_event();
    // In local coordinates; the rect by default.
    virtual bool has_point(Vector2 point) const;

    // Focus. Grabbing needs a focus mode other than None and the tree.
    void set_focus_mode(FocusMode mode);
    FocusMode get_focus_mode() const { return focus_mode_; }
    void grab_focus();
    void release_focus();
    bool has_focus() const;
    // Has the focus while focus visuals show (keyboard use, gui.h): when to draw a focus ring.
    bool has_visible_focus() const;
    // Whether it may take the focus now (a disabled button may not).
    virtual bool can_take_focus() const { return focus_mode_ != FocusMode::None; }
    // The control holding the focus in this control's tree; null when none.
    Control* get_focus_owner() const;

    // Shown by the GUI on hover or a long press (tooltip.h); empty for none.
    void set_tooltip_text(std::string text) { tooltip_ = std::move(text); }
    const std::string& get_tooltip_text() const { return tooltip_; }

    // Clips this control's drawing and its children's to its rect; clipped parts take no pointer input either.
    void set_clip_contents(bool clip) { set_clip_children(clip); }
    bool is_clipping_contents() const { return is_clipping_children(); }
    Rect2 get_clip_rect() const override { return {Vector2{}, size_}; }

    // Theme (theme.h for the lookup order).
    void set_theme(std::shared_ptr<Theme> theme);
    const std::shared_ptr<Theme>& get_theme() const { return theme_; }
    void add_theme_font_override(const std::string& name, std::shared_ptr<Font> font);
    void add_theme_font_size_override(const std::string& name, int size);
    void add_theme_color_override(const std::string& name, Color color);
    void add_theme_constant_override(const std::string& name, int value);
    void add_theme_stylebox_override(const std::string& name, std::shared_ptr<StyleBox> box);
    void remove_theme_font_override(const std::string& name);
    void remove_theme_font_size_override(const std::string& name);
    void remove_theme_color_override(const std::string& name);
    void remove_theme_constant_override(const std::string& name);
    void remove_theme_stylebox_override(const std::string& name);
    bool has_theme_stylebox_override(const std::string& name) const { return stylebox_overrides_.contains(name); }
    // Looked up for this control's kinds; `kind` (when given) asks as that kind instead.
    std::shared_ptr<Font> get_theme_font(std::string_view name, std::string_view kind = {}) const;
    int get_theme_font_size(std::string_view name, std::string_view kind = {}) const;
    Color get_theme_color(std::string_view name, std::string_view kind = {}) const;
    int get_theme_constant(std::string_view name, std::string_view kind = {}) const;
    // Never null: an empty box when no theme has one.
    std::shared_ptr<StyleBox> get_theme_stylebox(std::string_view name, std::string_view kind = {}) const;
    std::shared_ptr<Font> get_theme_default_font() const;
    int get_theme_default_font_size() const;

    // The parent as a control; null when the parent is anything else.
    Control* get_parent_control() const;

    // Runs the queued layout and theme changes of every tree now (reads do this on their own).
    static void settle_layouts();

    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    // Every event delivered to the control, before _gui_input.
    Signal<InputEvent&> gui_input;

protected:
    // Game-facing: pointer events over the control and key events while focused, in local coordinates.
    virtual void _gui_input(InputEvent& /*event*/) {}
    // Game-facing: the content of this control's tooltip (its text given), shown inside the themed tooltip panel;
    // null for the plain text.
    virtual std::unique_ptr<Control> _make_custom_tooltip(const std::string& /*text*/) const { return nullptr; }
    // Engine kinds' own handling, after _gui_input when the event was not accepted.
    virtual void engine_gui_input(InputEvent& /*event*/) {}
    // Engine kinds that asked Gui::observe_pointer see every pointer event here first, before routing.
    virtual void engine_observe_input(InputEvent& /*event*/) {}
    // A pointer (−1 the mouse, 0.. fingers) was pressed on this control or one inside it, before the press is
    // delivered; called on the control that takes it and on each of its parent controls.
    virtual void engine_press_inside(int /*pointer*/, Vector2 /*canvas_position*/) {}
    // False for a kind that lets go of the focus when a tap lands outside it (a text field).
    virtual bool engine_keeps_focus_on_outside_tap() const { return true; }
    // The content's minimum size; call update_minimum_size() when it changes.
    virtual Vector2 compute_minimum_size() const { return {}; }
    // The kinds this control is looked up as in themes, most specific first.
    virtual std::span<const std::string_view> theme_kinds() const;
    void engine_notification(int what) override;

    // Places the rect from the anchors and offsets (the parent's rect may have changed).
    void update_rect_from_anchors();
    // A floating control (a popup) is left out of its parent container's layout: it places itself.
    void set_floating(bool floating) { floating_ = floating; }
    static size_t index(Side side) { return static_cast<size_t>(side); }

    // Public reads of laid-out state call this first.
    void settle() const {
        if (queued_changes_ > 0 && holds_ == 0) settle_layouts();
    }
    // While one lives, reads do not settle the queue: the changes being made read the state as it is.
    class QueueHold {
    public:
        QueueHold() { ++holds_; }
        ~QueueHold() { --holds_; }
        QueueHold(const QueueHold&) = delete;
        QueueHold& operator=(const QueueHold&) = delete;
    };

private:
    friend class Container;
    friend class Gui;

    Vector2 combined_minimum() const;
    // The theme of this subtree changed: queued in a tree, at once outside one.
    void theme_changed_here();
    Rect2 parent_anchor_rect() const;
    // Sets the laid-out rect; notifies and lays out the children when it changed.
    void apply_rect(Vector2 position, Vector2 size);
    // Lays out what depends on the combined minimum when it differs from `before`.
    void minimum_changed_from(Vector2 before);
    void offsets_from_rect(Vector2 position, Vector2 size);
    void layout_children();
    void propagate_theme_changed();
    void deliver_gui_input(InputEvent& event);
    template <typename T, typename Find>
    std::optional<T> theme_lookup(std::string_view name, std::string_view kind, Find find) const;

    float anchors_[4] = {0, 0, 0, 0};
    float offsets_[4] = {0, 0, 0, 0};
    GrowDirection grow_h_ = GrowDirection::End;
    GrowDirection grow_v_ = GrowDirection::End;
    Vector2 position_;
    Vector2 size_;
    Vector2 custom_minimum_size_;
    mutable Vector2 minimum_size_cache_;
    mutable bool minimum_size_valid_ = false;
    Vector2 pivot_;
    Vector2 scale_{1, 1};
    float rotation_ = 0.0F;
    int h_flags_ = SizeFill;
    int v_flags_ = SizeFill;
    float stretch_ratio_ = 1.0F;
    MouseFilter mouse_filter_ = MouseFilter::Stop;
    FocusMode focus_mode_ = FocusMode::None;
    std::string tooltip_;
    std::shared_ptr<Theme> theme_;
    std::unordered_map<std::string, std::shared_ptr<Font>> font_overrides_;
    std::unordered_map<std::string, int> font_size_overrides_;
    std::unordered_map<std::string, Color> color_overrides_;
    std::unordered_map<std::string, int> constant_overrides_;
    std::unordered_map<std::string, std::shared_ptr<StyleBox>> stylebox_overrides_;
    bool exiting_ = false;
    bool floating_ = false;
    bool theme_queued_ = false;

    // Entries in every GUI's queues, and the holds in force.
    static inline int queued_changes_ = 0;
    static inline int holds_ = 0;
};

}  // namespace engine
