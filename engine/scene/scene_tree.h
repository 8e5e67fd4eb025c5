#pragma once
// SceneTree: owns the root node and drives frames.
//
// One frame (iterate):
//   1. input queued with push_input, in order (see dispatch_input);
//   2. `process_frame`, then `_process(delta)` of every node that can process, by priority then tree order;
//   3. fixed steps of kPhysicsStep from an accumulator: per step `physics_frame`, then `_physics_process`;
//   4. deferred calls, FIFO; calls queued while flushing run in the next frame; freed targets are skipped;
//   5. queued frees;
//   6. the draw stage (the renderer's hook, if any), then `frame_drawn`.
// Nodes added during a stage are first stepped in the next one.
//
// Trees are process-wide in one respect: the most recently made live tree is `current()`, where deferred calls
// without a tree of their own go (engine::call_deferred, deferred signal connections). Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/input_event.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"

namespace engine {

class SceneTreeTimer;
class Tween;

class SceneTree {
public:
    static constexpr double kPhysicsStep = 1.0 / 60.0;
    // A frame runs at most this many fixed steps. The backlog beyond it is dropped (the game slows down rather than
    // falling further behind); the part of a step left over is kept for the next frame.
    static constexpr int kMaxPhysicsStepsPerFrame = 8;

    enum class AppEvent { FocusIn, FocusOut, Background, Foreground, CloseRequest, SizeChanged };

    SceneTree();
    // The root leaves the tree (exit callbacks run), then the nodes, pending frees and deferred calls are dropped.
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    static SceneTree* current();

    // The node named "root"; it is never freed before the tree.
    Node* get_root() const { return root_.get(); }
    Node* get_current_scene() const { return current_scene_.get(); }
    void set_current_scene(Node* scene) { current_scene_ = scene; }

    // Runs one frame of `frame_delta` seconds (a negative or non-finite delta counts as 0). False once quit()
    // was asked: `while (tree.iterate(dt)) {}`. Tests drive frames with it directly.
    bool iterate(double frame_delta);
    // How far the time is between the last fixed step and the next one, in [0, 1): for drawing in between.
    double physics_interpolation_fraction() const;

    void set_paused(bool paused);
    bool is_paused() const { return paused_; }

    // Runs `call` in this frame's deferred stage unless `target` is freed by then (null: always).
    void call_deferred(Object* target, std::function<void()> call);

    // Members inside the tree, in tree order; one freed while the list is walked answers null.
    std::vector<Weak<Node>> get_nodes_in_group(std::string_view group);
    Node* get_first_node_in_group(std::string_view group);
    size_t get_node_count_in_group(std::string_view group) const;
    // Calls `call` on each member in tree order; members freed or removed from the group meanwhile are skipped.
    void call_group(std::string_view group, const std::function<void(Node&)>& call);
    // Every node in the tree in pre-order; nodes that leave the tree during the walk are skipped, nodes added are
    // not visited.
    void walk(const std::function<void(Node&)>& visit);

    // Routes the event now: `_input` on every node that can process input, highest first (reverse tree order);
    // then the GUI handler; then `_unhandled_input` in the same order. Handling the event at any stage stops it.
    void dispatch_input(InputEvent& event);
    // Queues the event for the input stage of the next frame.
    void push_input(std::unique_ptr<InputEvent> event);
    // The UI layer's delivery of events to controls (stage 2 of dispatch_input).
    void set_gui_input_handler(std::function<void(InputEvent&)> handler) { gui_input_handler_ = std::move(handler); }

    // Reports an application or window event: the node notification goes to every node in the tree (pre-order),
    // then the matching tree signal is emitted. A close request then quits with code 0 when auto_accept_quit is on
    // (the default); with it off, the game decides by calling quit itself.
    void notify_app_event(AppEvent event);
    void set_auto_accept_quit(bool accept) { auto_accept_quit_ = accept; }

    void quit(int exit_code = 0);
    bool should_quit() const { return quit_requested_; }
    int exit_code() const { return exit_code_; }

    // A countdown run in the frame step (timer.h); unless `process_always`, it stands still while paused.
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always);
    // A tween owned by the tree rather than a node (tween.h).
    std::shared_ptr<Tween> create_tween();

    // The tree's own service of type T (its viewport, physics world, GUI routing), made by `T(SceneTree&)` on first
    // use. Services go with the tree, after its nodes and in the reverse order of making, while the tree and its
    // signals still exist; a T that keeps its constructor private befriends SceneTree.
    template <typename T>
    T& service() {
        if (T* found = find_service<T>()) return *found;
        T* made = new T(*this);
        services_.push_back({&service_tag<T>, ServiceHolder(made, [](void* held) { delete static_cast<T*>(held); })});
        return *made;
    }
    // The service of type T if it was made already, else null.
    template <typename T>
    T* find_service() const {
        for (const Service& held : services_) {
            if (held.tag == &service_tag<T>) return static_cast<T*>(held.instance.get());
        }
        return nullptr;
    }

    // The renderer draws in stage 6; without one the frame still counts as drawn.
    void set_draw_stage(std::function<void()> draw) { draw_stage_ = std::move(draw); }

    // Emitted even while paused; receivers decide what pausing means to them.
    Signal<Node&> node_added;
    Signal<double> process_frame;
    Signal<double> physics_frame;
    Signal<> frame_drawn;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> went_to_background;
    Signal<> came_to_foreground;
    Signal<> close_requested;
    Signal<> size_changed;

private:
    friend class Node;

    // One address per service type.
    template <typename T>
    static constexpr char service_tag = 0;
    using ServiceHolder = std::unique_ptr<void, void (*)(void*)>;
    struct Service {
        const char* tag;
        ServiceHolder instance;
    };

    struct DeferredCall {
        ObjectId target;  // 0: none
        std::function<void()> call;
    };
    struct Group {
        std::vector<Node*> members;
        uint64_t sorted_version = 0;
        size_t sorted_count = 0;  // members past it joined since the last sort
    };
    // A node's place in a step list; it is dead once the node leaves the tree or is placed anew.
    struct StepEntry {
        Weak<Node> node;
        uint32_t stamp;
    };
    // Nodes with a switch on (and, for the frame and fixed steps, a class that acts in them), in step order.
    struct StepLists {
        std::vector<StepEntry> process;
        std::vector<StepEntry> physics;
        std::vector<StepEntry> input;  // tree order; walked in reverse
    };

    // Called by nodes.
    void node_entered(Node& node);
    void node_exited(Node& node);
    void order_changed() { ++order_version_; }
    // A node's entry in a step list no longer steps it (its class keeps the default callback).
    void step_entry_retired() { ++entries_maybe_dead_; }
    // Takes the node out of the step lists and puts it back at its place when they are next used.
    void place_again(Node& node);
    void group_add(const std::string& group, Node& node);
    void group_remove(std::string_view group, Node& node);
    void queue_delete(Node& node);
    void free_at_end_of_frame(std::unique_ptr<Node> node);

    // Rebuilds the step lists when nodes moved or changed a switch or priority; places nodes that entered since.
    const StepLists& step_lists();
    void rebuild_step_lists();
    void place_entered_nodes();
    void erase_dead_entries();
    // The entry's node while the entry is alive, else null.
    Node* present(const StepEntry& entry) const;
    static StepEntry entry_of(const Node& node);
    static bool steps_process(const Node& node);
    static bool steps_physics(const Node& node);
    static bool steps_input(const Node& node);
    template <typename Before>
    std::vector<StepEntry>::const_iterator upper_bound_among_present(std::vector<StepEntry>::const_iterator first,
                                                                     std::vector<StepEntry>::const_iterator last,
                                                                     const Node* node, Before before) const;
    // Places those of `entered` (in tree order) that `steps` into `list` (in `before` order) at their own places.
    template <typename Before>
    void insert_in_order(std::vector<StepEntry>& list, const std::vector<Node*>& entered, bool (*steps)(const Node&),
                         Before before) const;
    Group* sorted_group(std::string_view group);
    static void collect_preorder(Node& node, std::vector<Node*>& out);
    std::vector<Node*> preorder() const;
    // Visits the present nodes of `list` in order; nodes may change the tree meanwhile.
    template <typename Visit>
    void walk_step_list(const std::vector<StepEntry>& list, Visit visit);
    void run_process(double delta);
    void run_physics_steps(double delta);
    void flush_input();
    void flush_deferred();
    void flush_frees();
    void draw();

    std::unique_ptr<Node> root_;
    Weak<Node> current_scene_;
    bool paused_ = false;
    bool iterating_ = false;
    double physics_accumulator_ = 0.0;

    std::deque<DeferredCall> deferred_;
    std::vector<Weak<Node>> free_queue_;
    std::vector<std::unique_ptr<Node>> detached_to_free_;
    std::deque<std::unique_ptr<InputEvent>> input_queue_;

    std::map<std::string, Group, std::less<>> groups_;
    uint64_t order_version_ = 1;
    uint64_t lists_version_ = 0;
    StepLists lists_;
    std::vector<Weak<Node>> awaiting_place_;  // entered since the step lists were last brought up to date
    // Entries that may have died since the step lists were last swept of them.
    size_t entries_maybe_dead_ = 0;
    static constexpr size_t kDeadEntriesKept = 64;
    // The step list a pass is walking, and the copy it goes on with when the lists change under it.
    const std::vector<StepEntry>* walked_ = nullptr;
    std::vector<StepEntry> walked_aside_;

    std::vector<Service> services_;
    std::function<void(InputEvent&)> gui_input_handler_;
    std::function<void()> draw_stage_;
    bool auto_accept_quit_ = true;
    bool quit_requested_ = false;
    int exit_code_ = 0;
};

}  // namespace engine
