#pragma once
// ScrollContainer: shows one child (the content: its first control child) through its rect, moved by the scroll
// offsets (whole px). Along an axis that scrolls, the content is as long as its minimum (at least the container's
// length); along one that does not, it fits the container, and the container's minimum takes the content's.
//
// Scrolling: the wheel (and pan gestures) over it, its scroll bars, ensure_control_visible, following the focus
// into view, and dragging with a finger or the mouse. A press anywhere inside (whatever control inside takes it) is
// followed: once the pointer has moved more than 10 px along a scrolling axis and more than across it, the drag
// becomes a scroll — every control inside is told the scroll began (a held button lets go without firing), the
// content follows the pointer, and its drags and release go nowhere else; the release ends the scroll (the
// controls inside are told) and fires nothing. A press that does not move that far stays the control's tap.
// Released while moving, the content flings on with the release speed, slowing down, until it stops, reaches an
// end, another press inside catches it, the program scrolls it, or the content's size changes. The bars are the container's last two children ("_v_scroll",
// "_h_scroll").

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/ui/container.h"

namespace engine {

class ScrollBar;

class ScrollContainer : public Container {
public:
    enum class ScrollMode { Disabled, Auto, AlwaysShow, NeverShow };

    explicit ScrollContainer(std::string name = "ScrollContainer");

    void set_vertical_scroll_mode(ScrollMode mode);
    ScrollMode get_vertical_scroll_mode() const { return v_mode_; }
    void set_horizontal_scroll_mode(ScrollMode mode);
    ScrollMode get_horizontal_scroll_mode() const { return h_mode_; }

    // Clamped to 0..max. Setting either stops a fling, as does another press inside or a change of the content's
    // size.
    void set_v_scroll(int offset);
    int get_v_scroll() const {
        settle();
        return v_scroll_;
    }
    void set_h_scroll(int offset);
    int get_h_scroll() const {
        settle();
        return h_scroll_;
    }
    int get_v_scroll_max() const;
    int get_h_scroll_max() const;
    void scroll_to_top() { set_v_scroll(0); }

    // Scrolls the least that brings the control (inside the content) fully into view.
    void ensure_control_visible(const Control& control);
    void set_follow_focus(bool follow) { follow_focus_ = follow; }
    bool is_following_focus() const { return follow_focus_; }
    void set_drag_scroll(bool enabled) { drag_scroll_ = enabled; }
    bool is_drag_scroll_enabled() const { return drag_scroll_; }

    // Tells every control inside that a scroll began (ended), then emits scroll_started (scroll_ended). The drag
    // scrolling calls them; a kind that scrolls in its own way may too.
    void notify_scroll_began();
    void notify_scroll_ended();

    Control* get_content() const;
    ScrollBar* get_v_scroll_bar() const { return v_bar_; }

    Signal<> scroll_started;
    Signal<> scroll_ended;

protected:
    void sort() override;
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;
    void engine_gui_input(InputEvent& event) override;
    void engine_notification(int what) override;
    void engine_observe_input(InputEvent& event) override;
    void engine_press_inside(int pointer, Vector2 canvas_position) override;

private:
    friend class ScrollBar;

    bool scrolls_vertically() const { return v_mode_ != ScrollMode::Disabled; }
    bool scrolls_horizontally() const { return h_mode_ != ScrollMode::Disabled; }
    Vector2 visible_size() const;
    Vector2 content_size() const;
    // Scrolls to `offset` (x across, y down), clamped; a fling goes on.
    void move_content(Vector2i offset);
    void place_content();
    void forget_pointer();
    // The pointer moved to `at` (canvas): a scroll once past the threshold. True when it scrolls.
    bool pointer_moved(Vector2 at);
    void pointer_released();
    void fling_step(double delta);
    void stop_fling();

    ScrollMode v_mode_ = ScrollMode::Auto;
    ScrollMode h_mode_ = ScrollMode::Auto;
    int v_scroll_ = 0;
    int h_scroll_ = 0;
    bool follow_focus_ = false;
    bool drag_scroll_ = true;
    ScrollBar* v_bar_ = nullptr;
    ScrollBar* h_bar_ = nullptr;
    ConnectionId focus_connection_ = 0;

    // The pointer followed: −1 the mouse, 0.. fingers; none when not following.
    std::optional<int> pointer_;
    Vector2 pointer_origin_;
    Vector2i scroll_origin_;
    bool dragging_ = false;
    // The last two positions with their GUI times, for the release speed.
    struct Sample {
        double time;
        Vector2 position;
    };
    Sample recent_[2]{};
    Vector2 fling_velocity_;
    Vector2 fling_position_;
    ConnectionId fling_connection_ = 0;
};

// A scroll container's bar: a track ("scroll") and a grabber ("grabber", "grabber_pressed") whose length shows
// the visible part; dragging the grabber scrolls, a press on the track jumps a page. Theme "VScrollBar" /
// "HScrollBar", constant "thickness".
class ScrollBar final : public Control {
public:
    ScrollBar(std::string name, bool vertical, ScrollContainer& owner);

protected:
    std::span<const std::string_view> theme_kinds() const override;
    void engine_gui_input(InputEvent& event) override;
    void _draw() override;

private:
    Rect2 grabber_rect() const;
    float along(Vector2 point) const { return vertical_ ? point.y : point.x; }

    bool vertical_;
    ScrollContainer& owner_;
    bool grabbing_ = false;
    float grab_from_ = 0.0F;
    int scroll_from_ = 0;
};

}  // namespace engine
