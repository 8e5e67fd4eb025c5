#pragma once
// Gui: the interface state of one scene tree and its input routing, installed as the tree's GUI handler
// (SceneTree::set_gui_input_handler) when the first control enters the tree; it goes with the tree's root.
//
// Routing (stage 2 of SceneTree::dispatch_input, after `_input`, before `_unhandled_input`):
// - A press (touch, or a mouse button other than the wheel) goes to the topmost control under the point by draw
//   order (canvas layers by number, then z, then tree order, children shown behind their parent below it) that is visible, can process (paused controls get no
//   input) and whose mouse filter is not Ignore, and not clipped away by a clipping ancestor. That control
//   captures the pointer: the finger's drags and release (the mouse's motion and releases, until no button is
//   held) go to it wherever they happen.
// - From the target, the event goes up the parent controls while their filter is Pass (Ignore ones are skipped);
//   a Stop filter, or a control that accepts the event, ends it as handled. Wheel and gesture events pass Stop
//   filters too and end only when accepted.
// - A left press on a control that takes focus on click (and can take it now: not a disabled button) gives it the
//   focus; one that no control takes takes the focus away; one on any other control leaves it where it is
//   (scrolling past a text field keeps it editing), except that a tap (released where it was pressed) outside a
//   text field takes the focus from it.
// - Key and text events go to the focus owner, then up its parents, until one accepts them. A key press nobody
//   takes moves the focus: Tab to the next control of focus mode All in tree order (Shift+Tab back), an arrow to
//   the nearest one that way. Focus visuals show from a key press until the next pointer press.
// - Popups (dialogs, the option list) open on top: while one is open, pointer events reach only the controls
//   inside it. A press outside an exclusive popup is swallowed; outside a non-exclusive one it closes the popup as
//   a cancel and is swallowed too, with the rest of that touch. The cancel action closes the top popup as a cancel.
//   An exclusive popup is modal: it takes the focus while open (giving it back when it closes) and every key,
//   none of which reaches the controls under it.
// - A control that stops the pointer over the whole screen (a full-screen card or shade) is modal to the keyboard
//   as well: the focus moves only among the controls a press can still reach, and a key takes the focus from a
//   control under it.
// - The cancel action that no popup and no focused control takes presses the topmost back button
//   (BaseButton::set_back_button) a press could reach, as if pressed by key, where one inside the screen of
//   another (under its parent) goes before that one; with none, it goes on to `_unhandled_input`.
// - Tooltips show on hover and long presses (tooltip.h).
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/input/keys.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"

namespace engine {

class BaseButton;
class Container;
class Control;
class InputEvent;
class Node;
class SceneTree;
class VirtualKeyboard;

class Gui {
public:
    // The tree's GUI, made (and installed) on first use.
    static Gui& of(SceneTree& tree);
    // The GUI of the node's tree; null outside a tree.
    static Gui* of(const Node& node);

    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    Control* get_focus_owner() const { return focus_.get(); }
    // The control that a pointer's press went to, while the pointer is held: −1 is the mouse, 0 and up fingers.
    Control* get_pointer_capture(int pointer) const;
    // Focus visuals show only while the keyboard is in use: a key press shows them, a pointer press hides them.
    bool is_focus_visible() const { return focus_visible_; }

    // Seconds of frames run since the GUI was made.
    double get_time() const { return time_; }

    // The topmost control that would take a press at this canvas point; null when none.
    Control* find_control_at(Vector2 canvas_point) const;

    // The on-screen keyboard that text fields ask for on focus; null for none. Not owned.
    void set_virtual_keyboard(VirtualKeyboard* keyboard) { keyboard_ = keyboard; }
    VirtualKeyboard* get_virtual_keyboard() const { return keyboard_; }

    // Popups. `on_dismiss` runs when the GUI closes the popup (a press outside a non-exclusive one, the cancel
    // action); the popup hides itself there.
    void open_popup(Control& popup, bool exclusive, std::function<void()> on_dismiss);
    void close_popup(const Control& popup);
    // Puts the popup under a canvas layer of its own above every page, in its place among its siblings, so its
    // ancestors' clipping and transforms no longer reach it; its themes, pausing and lifetime still come from them.
    // Done once, before it first opens. It then no longer hides with its opener.
    static void lift_to_popup_layer(Control& popup);
    Control* get_top_popup() const;

    // The control sees every pointer event before routing (engine_observe_input) until it stops observing or
    // goes; an event it handles there goes no further.
    void observe_pointer(Control& control);
    void stop_observing(const Control& control);

    // The tooltip shown now (tooltip.h); null when none.
    Control* get_tooltip() const { return tooltip_.get(); }

    // Emitted with the new owner, or null when the focus went away.
    Signal<Control*> focus_changed;

private:
    friend class Control;
    friend class Container;
    friend class SceneTree;
    struct Popup {
        Weak<Control> control;
        bool exclusive = false;
        std::function<void()> on_dismiss;
        Weak<Control> focus_before;
    };

    explicit Gui(SceneTree& tree);
    static std::vector<Gui*>& live();
    static void settle_all();

    void route(InputEvent& event);
    bool route_popup_press(InputEvent& event, Vector2 at);
    void route_key(InputEvent& event);
    // Up the parents from `target`, not past `last` (when given).
    void deliver(Control* target, InputEvent& event, bool passes_stop, const Control* last = nullptr);
    // The top popup when it is exclusive: it holds the focus and every key.
    Control* get_modal() const;
    // Tab (Shift+Tab back) in tree order, arrows to the nearest control that way; true when the focus moved.
    bool move_focus(Key key);
    // The back button the cancel action presses; null when none.
    BaseButton* find_back_button() const;
    // Without a popup, the topmost control that stops the pointer over the whole screen is modal too: the controls
    // a press can still reach (it, what lies in it and what is drawn above it); empty when nothing covers the screen.
    std::unordered_set<const Control*> above_cover() const;
    void set_focus_visible(bool visible);
    void set_hovered(Control* control);
    Control* pick(Vector2 canvas_point, const Control* within) const;
    // Every control that could take a press, topmost first: walked and sorted again only after a control entered,
    // left or changed visibility, and once a frame for what no notification tells of (z, order, layers).
    const std::vector<Control*>& pick_order() const;
    bool popup_contains(const Popup& popup, Vector2 canvas_point) const;
    void prune_popups();
    void track_pointers(const InputEvent& event);
    // Tooltips: a press, a mouse motion or a finger's move or release, before routing.
    void tooltip_input(const InputEvent& event, Vector2 at);
    void update_tooltip();
    void show_tooltip(Control& owner, Vector2 at, bool by_finger);
    void hide_tooltip();
    // The finger's press lets go of what it holds (a cancelled release) and its other events are dropped.
    void take_finger(int index, Vector2 at);
    // A press and release in place outside a field that lets go on such taps takes its focus away.
    void note_taps(const InputEvent& event);

    // Called by controls.
    void set_focus(Control* control);
    void control_entered();
    void control_left(Control& control);
    void control_hidden(Control& control);
    void container_entered(Control& container);
    void check_layouts();
    void queue_layout(Container& container);
    void queue_theme(Control& control);
    // Runs the queued theme changes and layouts, shallowest first, until none are left.
    void settle();

    SceneTree& tree_;
    Weak<Control> focus_;
    Weak<Control> hovered_;
    std::map<int, Weak<Control>> captures_;  // by pointer: −1 mouse, 0.. fingers
    std::vector<Popup> popups_;
    VirtualKeyboard* keyboard_ = nullptr;
    InputEvent* current_event_ = nullptr;
    bool focus_visible_ = false;
    // After a press that dismissed or hit outside a popup: pointer events are swallowed until every pointer is up.
    bool swallowing_ = false;
    uint32_t mouse_buttons_down_ = 0;
    std::map<int, bool> fingers_down_;
    std::map<int, Vector2> presses_at_;  // by pointer, while held
    struct TooltipWait {
        Weak<Control> owner;
        Vector2 at;
        double due = 0.0;
        int finger = -1;  // −1: the mouse hovering
    };
    std::optional<TooltipWait> tooltip_wait_;
    Weak<Control> tooltip_;
    Weak<Control> tooltip_owner_;
    Weak<Node> tooltip_layer_;
    std::vector<int> taken_pointers_;  // dropped until released
    std::vector<Weak<Control>> containers_;
    std::vector<Weak<Control>> observers_;
    bool layout_check_queued_ = false;
    mutable std::vector<Control*> pick_order_;
    mutable bool pick_order_valid_ = false;
    double time_ = 0.0;
    std::vector<Weak<Control>> themes_queued_;
    std::vector<Weak<Control>> layouts_queued_;
    bool settling_ = false;
    ConnectionId frame_connection_ = 0;
};

}  // namespace engine
