#pragma once
// Node: an element of the scene tree. A node owns its children (in order); the tree owns the root.
//
// Lifecycle (inside a SceneTree):
// - Entering: pre-order, per node `_enter_tree`, `tree_entered`, then the tree's `node_added`. Then `_ready`
//   post-order (children first), once in a node's life: entering again later does not repeat it.
// - Leaving: post-order with children in reverse, per node `tree_exiting`, `_exit_tree`, then `tree_exited` once
//   it is out. `is_inside_tree()` is still true during `_exit_tree`.
// - Freeing: `queue_free` frees at the end of the frame, in its tree or, outside one, in the running tree; until
//   then the node stays where it is and may be used. A parentless node outside the tree, or a queued one that was
//   removed from its parent before the frame ended, belongs to whoever holds its std::unique_ptr and goes when
//   that is dropped.
//
// Names are unique among siblings: a clashing name gets a number, the name's own trailing number plus one or else
// 2 ("Enemy" → "Enemy2" → "Enemy3", "Slot7" → "Slot8"). The characters / : . @ % " become '_'; an empty name is
// "Node".
//
// Navigation (parent, children, paths) is const and hands out non-const nodes: a node's constness covers its own
// state, not its relatives. Pointers handed out are good for the current frame; keep a Weak<T> beyond it.

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/strings.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"

namespace engine {

class InputEvent;
class SceneTree;
class Tween;

// Inherit: the parent's mode (the root counts as Pausable). Pausable: stops while the tree is paused. WhenPaused:
// runs only while paused. Always: runs paused or not. Disabled: no frame step, fixed step or input at all.
enum class ProcessMode { Inherit, Pausable, WhenPaused, Always, Disabled };

class Node : public Object {
public:
    // Codes for `_notification`. Engine node kinds number their own from 100 on.
    static constexpr int NotificationEnterTree = 10;
    static constexpr int NotificationExitTree = 11;
    static constexpr int NotificationReady = 12;
    // Sent when a node stops (Paused) or starts (Unpaused) processing because of the tree's pause or a mode change.
    static constexpr int NotificationPaused = 13;
    static constexpr int NotificationUnpaused = 14;
    // Application and window events, sent to every node in the tree (SceneTree::notify_app_event).
    static constexpr int NotificationFocusIn = 20;
    static constexpr int NotificationFocusOut = 21;
    static constexpr int NotificationAppBackground = 22;
    static constexpr int NotificationAppForeground = 23;
    static constexpr int NotificationCloseRequest = 24;
    static constexpr int NotificationSizeChanged = 25;

    explicit Node(std::string name = "Node");
    ~Node() override;

    // Name and path.
    const std::string& get_name() const { return name_; }
    void set_name(std::string name);
    // "/root/Main/HUD"; empty outside the tree.
    std::string get_path() const;

    // Children. Adding to a node inside the tree makes the child (and its subtree) enter it at once.
    template <std::derived_from<Node> T>
    T* add_child(std::unique_ptr<T> child) {
        return static_cast<T*>(adopt(std::move(child)));
    }
    template <std::derived_from<Node> T, typename... CtorArgs>
        requires std::constructible_from<T, CtorArgs...>
    T* add_child(CtorArgs&&... args) {
        return add_child(std::make_unique<T>(std::forward<CtorArgs>(args)...));
    }
    // Adds in the deferred stage of this frame (of this node's tree, else the running one). Until then the child belongs to the pending call: it is freed with
    // it if this node is freed first. Null (and the child freed) when no tree runs frames.
    template <std::derived_from<Node> T>
    T* add_child_deferred(std::unique_ptr<T> child) {
        T* raw = child.get();
        return adopt_deferred(std::move(child)) ? raw : nullptr;
    }
    // The child leaves the tree (if inside) and is handed back; null with an error if it is not a child.
    std::unique_ptr<Node> remove_child(Node* child);
    // To `index` among its siblings; −1 or an index past the end moves it last.
    void move_child(Node* child, int index);
    // Moves this node under `new_parent` (it leaves and re-enters the tree). With keep_global_transform a node
    // kind with a transform keeps where it is on screen. Its own parent is a no-op.
    void reparent(Node* new_parent, bool keep_global_transform = true);
    // Every child but `keep` is detached now and freed at the end of the frame (of this node's tree, else the
    // running one; at once when no tree runs).
    void free_children_except(const Node* keep);
    // Leaves its parent (and the tree) now, so that what runs next no longer finds it, and is freed at the end of
    // the frame like `queue_free`: safe from inside its own callbacks and emissions. Nothing without a parent.
    void detach_and_free();

    Node* get_parent() const { return parent_; }
    int get_child_count() const { return static_cast<int>(children_.size()); }
    // A negative index counts from the end (−1 is the last child). Null with an error when out of range.
    Node* get_child(int index) const {
        const int count = get_child_count();
        const int resolved = index < 0 ? index + count : index;
        return resolved >= 0 && resolved < count ? children_[static_cast<size_t>(resolved)].get()
                                                 : child_out_of_range(index);
    }
    // A snapshot: safe to iterate while changing the children.
    std::vector<Node*> get_children() const;
    // The position among its siblings; −1 without a parent.
    int get_index() const {
        if (parent_ && index_ >= parent_->stale_indices_from_) {
            parent_->reindex_children();
        }
        return index_;
    }
    bool is_ancestor_of(const Node* node) const;

    // Paths: "ItemHUD/ItemGrid", "..", "../Sibling", "." and absolute "/root/Main/HUD" (inside the tree).
    // get_node logs an error when nothing (or nothing of type T) is there; get_node_or_null stays silent.
    template <typename T = Node>
    T* get_node(std::string_view path) const;
    template <typename T = Node>
    T* get_node_or_null(std::string_view path) const {
        return dynamic_cast<T*>(resolve_path(path));
    }
    bool has_node(std::string_view path) const { return resolve_path(path) != nullptr; }
    // The first node called `name` among the children, or (recursive) among all descendants in pre-order.
    Node* find_child(std::string_view name, bool recursive = true) const;

    SceneTree* get_tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }

    // Freeing.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_for_deletion_; }

    // Runs `call` in the deferred stage of this node's tree unless the node is freed first; nothing outside a tree.
    void defer_while_alive(std::function<void()> call);

    // Groups. Membership is kept outside the tree too; the tree answers members in tree order.
    void add_to_group(const std::string& group);
    void remove_from_group(std::string_view group);
    bool is_in_group(std::string_view group) const;

    // Processing switches (all on by default) and per-step priorities (lower first, then tree order).
    void set_process(bool enabled);
    bool is_processing() const { return process_enabled_; }
    void set_physics_process(bool enabled);
    bool is_physics_processing() const { return physics_process_enabled_; }
    // Both input stages: `_input` and `_unhandled_input`.
    void set_process_input(bool enabled);
    void set_process_priority(int priority);
    int get_process_priority() const { return process_priority_; }
    void set_physics_process_priority(int priority);
    int get_physics_process_priority() const { return physics_process_priority_; }

    void set_process_mode(ProcessMode mode);
    ProcessMode get_process_mode() const { return process_mode_; }
    // Inside the tree and allowed by its (inherited) mode and the pause state. The switches are not part of it.
    bool can_process() const;

    // Tells the engine hook and then `_notification`.
    void notification(int what);

    // The engine kinds that per-frame walks of the tree tell apart; a tag, since a cast per node costs too much.
    enum class Kind : uint8_t { Plain, CanvasItem, CanvasLayer };
    Kind get_kind() const { return kind_; }

    // A tween bound to this node (tween.h): it dies with it and, in its default pause mode, runs only while this
    // node can process.
    std::shared_ptr<Tween> create_tween();

    Signal<> tree_entered;
    Signal<> ready;
    Signal<> tree_exiting;
    Signal<> tree_exited;

protected:
    // Game-facing callbacks.
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _exit_tree() {}
    // A class that keeps one of these defaults is left out of that step after its first call, so a tree of
    // mostly passive nodes steps only those that act. An override must not call Node's own.
    virtual void _process(double delta);
    virtual void _physics_process(double delta);
    // Likewise, a class that keeps both input defaults is left out of input routing once it has had both.
    virtual void _input(InputEvent& event);
    virtual void _unhandled_input(InputEvent& event);
    virtual void _notification(int /*what*/) {}

    // Hooks for engine node kinds (2D nodes, controls); overrides call their base class first.
    // Every notification, before the game-facing callbacks (after them when leaving the tree).
    virtual void engine_notification(int /*what*/) {}
    // A kind with a transform returns what puts its global transform back after a move (reparent).
    virtual std::function<void()> global_transform_restorer() { return {}; }
    // Set once by the constructors of those kinds.
    void set_kind(Kind kind) { kind_ = kind; }

private:
    friend class SceneTree;

    Node* adopt(std::unique_ptr<Node> child);
    // Frees a node taken out of its parent at the end of `tree`'s frame, at once without a tree.
    static void free_detached(std::unique_ptr<Node> owned, SceneTree* tree);
    bool adopt_deferred(std::unique_ptr<Node> child);
    Node* resolve_path(std::string_view path) const;
    Node* child_named(std::string_view name) const;
    Node* child_out_of_range(int index) const;
    std::string unique_child_name(const std::string& wanted, const Node* renamed) const;
    // Brings the stale indices up to date.
    void reindex_children() const;
    // Where `child` stands among the children, without renumbering the siblings.
    size_t position_of(const Node* child) const;

    void propagate_enter(SceneTree& tree);
    void propagate_ready();
    void propagate_exit();
    void exit_subtree();
    void resolve_process_mode(std::vector<Weak<Node>>& changed);
    void mark_order_changed() const;
    // A switch or priority change moves only this node's own entries in the step lists.
    void mark_step_entry_changed();
    // For a step walk that reaches this node shortly: brings what it reads toward the cache.
    void prefetch_step_state() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&tree_);
    }
    void input_default_ran(bool& which);
    // Takes every node of the subtree out of the registry, then deletes it.
    static void destroy(std::unique_ptr<Node> node);
    void begin_destroy_subtree();

    // What the step walks read of every node, together at the front.
    SceneTree* tree_ = nullptr;
    uint32_t step_stamp_ = 0;  // bumped each time the tree places it: tells its live step entries from dead ones
    ProcessMode process_mode_ = ProcessMode::Inherit;
    ProcessMode resolved_mode_ = ProcessMode::Pausable;  // never Inherit; valid inside the tree
    bool process_enabled_ = true;
    bool physics_process_enabled_ = true;
    bool input_enabled_ = true;
    // Cleared by the defaults of _process / _physics_process: the class does nothing in that step.
    bool process_acts_ = true;
    bool physics_process_acts_ = true;
    bool input_acts_ = true;  // cleared once both input defaults have run

    std::string name_;
    Node* parent_ = nullptr;
    // Exact below the parent's stale_indices_from_; at or above it, removals of earlier siblings may have moved the
    // child down from it. A crowd of thousands of siblings is renumbered once when asked, not once per removal.
    mutable int index_ = -1;
    mutable int stale_indices_from_ = std::numeric_limits<int>::max();
    std::vector<std::unique_ptr<Node>> children_;
    Kind kind_ = Kind::Plain;  // beside the children: walks read both
    std::unordered_map<std::string_view, Node*> children_by_name_;  // views of the children's own names
    // stem → where the next numbering search starts; looked up by views, so that naming a clashing child builds
    // no string but the name it gets
    mutable std::unordered_map<std::string, uint64_t, TextHash, std::equal_to<>> next_suffix_;
    std::vector<std::string> groups_;

    int process_priority_ = 0;
    int physics_process_priority_ = 0;

    bool ready_done_ = false;
    bool queued_for_deletion_ = false;
    bool leaving_ = false;  // its exit from the tree is running
    bool awaiting_step_place_ = false;  // entered; the tree places it in its step lists at their next use
    bool input_default_ran_ = false;
    bool unhandled_input_default_ran_ = false;
};

namespace detail {
void log_missing_node(const Node& from, std::string_view path, bool wrong_type);
}

template <typename T>
T* Node::get_node(std::string_view path) const {
    Node* node = resolve_path(path);
    T* typed = dynamic_cast<T*>(node);
    if (!typed) {
        detail::log_missing_node(*this, path, node != nullptr);
    }
    return typed;
}

}  // namespace engine
