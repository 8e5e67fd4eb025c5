#include "engine/scene/scene_tree.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"

namespace engine {
namespace {

std::vector<SceneTree*>& live_trees() {
    static std::vector<SceneTree*> trees;
    return trees;
}

// A frame delta that is a whole number of steps up to rounding still runs them all.
constexpr double kStepTolerance = 1e-6;

int depth_of(const Node* node) {
    int depth = 0;
    for (; node->get_parent(); node = node->get_parent()) {
        ++depth;
    }
    return depth;
}

// Pre-order comparison of two nodes of one tree, from their ancestry: no numbering to keep up to date.
bool tree_order_before(const Node* a, const Node* b) {
    if (a == b) {
        return false;
    }
    int depth_a = depth_of(a);
    int depth_b = depth_of(b);
    for (; depth_a > depth_b; --depth_a) {
        a = a->get_parent();
        if (a == b) {
            return false;  // b is an ancestor of a
        }
    }
    for (; depth_b > depth_a; --depth_b) {
        b = b->get_parent();
        if (b == a) {
            return true;
        }
    }
    while (a->get_parent() != b->get_parent()) {
        a = a->get_parent();
        b = b->get_parent();
    }
    return a->get_index() < b->get_index();
}

// The order the frame steps nodes in: by priority, then in tree order.
bool process_before(const Node* a, const Node* b) {
    const int pa = a->get_process_priority();
    const int pb = b->get_process_priority();
    return pa != pb ? pa < pb : tree_order_before(a, b);
}

bool physics_before(const Node* a, const Node* b) {
    const int pa = a->get_physics_process_priority();
    const int pb = b->get_physics_process_priority();
    return pa != pb ? pa < pb : tree_order_before(a, b);
}

}  // namespace

// Who belongs in each step list.
bool SceneTree::steps_process(const Node& node) { return node.process_enabled_ && node.process_acts_; }
bool SceneTree::steps_physics(const Node& node) {
    return node.physics_process_enabled_ && node.physics_process_acts_;
}
bool SceneTree::steps_input(const Node& node) { return node.input_enabled_ && node.input_acts_; }

void call_deferred(Object* target, std::function<void()> call) {
    SceneTree* tree = SceneTree::current();
    if (!tree) {
        log_error("call_deferred: no scene tree is running; the call is dropped.");
        return;
    }
    tree->call_deferred(target, std::move(call));
}

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
    live_trees().push_back(this);
    root_->propagate_enter(*this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    if (root_->tree_) {
        root_->propagate_exit();
    }
    Node::destroy(std::move(root_));
    // A service going may still use the tree, even make another one: that goes too.
    while (!services_.empty()) {
        const ServiceHolder gone = std::move(services_.back().instance);
        services_.pop_back();
    }
    std::vector<std::unique_ptr<Node>> detached = std::move(detached_to_free_);
    for (std::unique_ptr<Node>& node : detached) {
        Node::destroy(std::move(node));
    }
    // Dropping a pending call may free what it holds, which may queue further calls: those die with the tree.
    std::deque<DeferredCall> pending = std::move(deferred_);
    deferred_.clear();
    pending.clear();
    std::erase(live_trees(), this);
}

SceneTree* SceneTree::current() {
    const std::vector<SceneTree*>& trees = live_trees();
    return trees.empty() ? nullptr : trees.back();
}

bool SceneTree::iterate(double frame_delta) {
    if (iterating_) {
        log_error("SceneTree::iterate was called from inside a frame; ignored.");
        return !quit_requested_;
    }
    if (!std::isfinite(frame_delta) || frame_delta < 0) {
        log_warning(format("SceneTree::iterate: a frame delta of %s counts as 0.", format_real(frame_delta).c_str()));
        frame_delta = 0;
    }
    iterating_ = true;
    flush_input();
    process_frame.emit(frame_delta);
    run_process(frame_delta);
    run_physics_steps(frame_delta);
    flush_deferred();
    flush_frees();
    draw();
    // After the draw, which has uploaded what this frame showed and let go of those pixels.
    ResourceCache::drop_unheld();
    iterating_ = false;
    return !quit_requested_;
}

double SceneTree::physics_interpolation_fraction() const {
    return std::clamp(physics_accumulator_ / kPhysicsStep, 0.0, 1.0);
}

void SceneTree::run_process(double delta) {
    walk_step_list(step_lists().process, [delta](Node& node) {
        if (steps_process(node) && node.can_process()) {
            node._process(delta);
        }
    });
}

template <typename Visit>
void SceneTree::walk_step_list(const std::vector<StepEntry>& list, Visit visit) {
    // The list is walked where it stands; step_lists() copies it aside before changing it under the walk.
    walked_ = &list;
    // Looked up a few entries ahead, so the registry slot and the node are in cache by their turn.
    constexpr size_t kSlotAhead = 8;
    constexpr size_t kNodeAhead = 2;
    for (size_t i = 0; i < walked_->size(); ++i) {
        const std::vector<StepEntry>& walked = *walked_;
        if (i + kSlotAhead < walked.size()) {
            detail::object_slots.prefetch(walked[i + kSlotAhead].node.id());
        }
        if (i + kNodeAhead < walked.size()) {
            if (const Node* ahead = walked[i + kNodeAhead].node.get()) {
                ahead->prefetch_step_state();
            }
        }
        if (Node* node = present(walked[i])) {
            visit(*node);
        }
    }
    walked_ = nullptr;
}

void SceneTree::run_physics_steps(double delta) {
    physics_accumulator_ += delta;
    const double due = std::floor(physics_accumulator_ / kPhysicsStep + kStepTolerance);
    const int steps = static_cast<int>(std::min(due, static_cast<double>(kMaxPhysicsStepsPerFrame)));
    // Subtracting every due step, not only those run, drops the backlog beyond the cap.
    physics_accumulator_ = std::max(0.0, physics_accumulator_ - due * kPhysicsStep);
    if (physics_accumulator_ >= kPhysicsStep) {
        physics_accumulator_ = 0.0;  // only after a huge delta, where the subtraction loses precision
    }
    for (int step = 0; step < steps; ++step) {
        physics_frame.emit(kPhysicsStep);
        walk_step_list(step_lists().physics, [](Node& node) {
            if (steps_physics(node) && node.can_process()) {
                node._physics_process(kPhysicsStep);
            }
        });
    }
}

void SceneTree::set_paused(bool paused) {
    if (paused_ == paused) {
        return;
    }
    paused_ = paused;
    std::vector<Weak<Node>> affected;
    for (Node* node : preorder()) {
        if (node->resolved_mode_ == ProcessMode::Pausable || node->resolved_mode_ == ProcessMode::WhenPaused) {
            affected.emplace_back(node);
        }
    }
    for (const Weak<Node>& weak : affected) {
        Node* node = weak.get();
        if (node && node->tree_ == this) {
            node->notification(node->can_process() ? Node::NotificationUnpaused : Node::NotificationPaused);
        }
    }
}

void SceneTree::call_deferred(Object* target, std::function<void()> call) {
    if (!call) {
        log_error("SceneTree::call_deferred was given an empty call.");
        return;
    }
    deferred_.push_back({target ? target->instance_id() : 0, std::move(call)});
}

void SceneTree::flush_deferred() {
    // Calls queued from here on wait for the next frame, so a call that queues itself cannot hold the frame.
    const std::deque<DeferredCall> due = std::exchange(deferred_, {});
    for (const DeferredCall& next : due) {
        if (next.target == 0 || is_instance_valid(next.target)) {
            next.call();
        }
    }
}

void SceneTree::queue_delete(Node& node) { free_queue_.emplace_back(&node); }

void SceneTree::free_at_end_of_frame(std::unique_ptr<Node> node) { detached_to_free_.push_back(std::move(node)); }

void SceneTree::flush_frees() {
    // Freeing runs exit callbacks, which may queue more frees: they go in this stage too.
    while (!free_queue_.empty() || !detached_to_free_.empty()) {
        std::vector<Weak<Node>> queued = std::move(free_queue_);
        free_queue_.clear();
        for (const Weak<Node>& weak : queued) {
            Node* node = weak.get();
            if (!node) {
                continue;  // freed with an ancestor
            }
            if (!node->parent_) {
                node->queued_for_deletion_ = false;  // removed meanwhile: it belongs to whoever holds it now
                continue;
            }
            Node::destroy(node->parent_->remove_child(node));
        }
        std::vector<std::unique_ptr<Node>> detached = std::move(detached_to_free_);
        detached_to_free_.clear();
        for (std::unique_ptr<Node>& node : detached) {
            Node::destroy(std::move(node));
        }
    }
}

void SceneTree::draw() {
    if (draw_stage_) {
        draw_stage_();
    }
    frame_drawn.emit();
}

void SceneTree::node_entered(Node& node) {
    for (const std::string& group : node.groups_) {
        group_add(group, node);
    }
    place_again(node);
}

void SceneTree::place_again(Node& node) {
    // Nodes that enter or change a switch do not change the order of the others: they are placed among them when
    // the step lists are next used, instead of re-sorting the whole tree.
    if (!node.awaiting_step_place_) {
        node.awaiting_step_place_ = true;
        ++entries_maybe_dead_;  // its old entries, if any, go when it is placed
        awaiting_place_.emplace_back(&node);
    }
}

void SceneTree::node_exited(Node& node) {
    for (const std::string& group : node.groups_) {
        group_remove(group, node);
    }
    node.awaiting_step_place_ = false;  // wherever it enters next, it is placed anew there
    ++entries_maybe_dead_;
    // The order of the nodes that stay is unchanged, and the step lists skip a node that left, so a crowd whose
    // shots and effects come and go every step does not renumber and re-sort the whole tree for each departure.
}

void SceneTree::group_add(const std::string& group, Node& node) {
    groups_[group].members.push_back(&node);
}

void SceneTree::group_remove(std::string_view group, Node& node) {
    const auto found = groups_.find(group);
    if (found == groups_.end()) {
        return;
    }
    Group& members = found->second;
    const auto at = std::find(members.members.begin(), members.members.end(), &node);
    if (at == members.members.end()) {
        return;
    }
    if (static_cast<size_t>(at - members.members.begin()) < members.sorted_count) {
        --members.sorted_count;
    }
    members.members.erase(at);
    if (members.members.empty()) {
        groups_.erase(found);
    }
}

void SceneTree::collect_preorder(Node& node, std::vector<Node*>& out) {
    out.push_back(&node);
    for (const std::unique_ptr<Node>& child : node.children_) {
        collect_preorder(*child, out);
    }
}

std::vector<Node*> SceneTree::preorder() const {
    std::vector<Node*> nodes;
    if (root_) {
        collect_preorder(*root_, nodes);
    }
    return nodes;
}

const SceneTree::StepLists& SceneTree::step_lists() {
    if (walked_ && walked_ != &walked_aside_) {
        // Input routed from inside a pass: the pass goes on over the list as it was when it began.
        walked_aside_ = *walked_;
        walked_ = &walked_aside_;
    }
    if (lists_version_ != order_version_) {
        rebuild_step_lists();
        return lists_;
    }
    // Dead entries (of nodes that left, or were placed anew) are skipped where they stand and erased all at once
    // when they have piled up, so a crowd that comes and goes every step does not sweep the whole lists each time.
    if (entries_maybe_dead_ > kDeadEntriesKept &&
        entries_maybe_dead_ > std::max({lists_.process.size(), lists_.physics.size(), lists_.input.size()}) / 4) {
        erase_dead_entries();
    }
    if (!awaiting_place_.empty()) {
        place_entered_nodes();
    }
    return lists_;
}

void SceneTree::rebuild_step_lists() {
    for (const Weak<Node>& weak : awaiting_place_) {
        if (Node* node = weak.get(); node && node->tree_ == this) {
            node->awaiting_step_place_ = false;
        }
    }
    awaiting_place_.clear();
    const std::vector<Node*> nodes = preorder();
    std::vector<Node*> process;
    std::vector<Node*> physics;
    lists_.input.clear();
    for (Node* node : nodes) {
        if (steps_process(*node)) {
            process.push_back(node);
        }
        if (steps_physics(*node)) {
            physics.push_back(node);
        }
        if (steps_input(*node)) {
            lists_.input.push_back(entry_of(*node));
        }
    }
    std::stable_sort(process.begin(), process.end(),
                     [](const Node* a, const Node* b) { return a->process_priority_ < b->process_priority_; });
    std::stable_sort(physics.begin(), physics.end(), [](const Node* a, const Node* b) {
        return a->physics_process_priority_ < b->physics_process_priority_;
    });
    lists_.process.clear();
    lists_.physics.clear();
    for (const Node* node : process) {
        lists_.process.push_back(entry_of(*node));
    }
    for (const Node* node : physics) {
        lists_.physics.push_back(entry_of(*node));
    }
    lists_version_ = order_version_;
    entries_maybe_dead_ = 0;
}

void SceneTree::place_entered_nodes() {
    std::vector<Node*> entered;
    for (const Weak<Node>& weak : awaiting_place_) {
        Node* node = weak.get();
        if (node && node->tree_ == this && node->awaiting_step_place_) {
            node->awaiting_step_place_ = false;
            ++node->step_stamp_;  // its entries from before (an earlier stay, another switch or priority) die
            entered.push_back(node);
        }
    }
    awaiting_place_.clear();
    std::sort(entered.begin(), entered.end(), tree_order_before);
    insert_in_order(lists_.process, entered, steps_process, process_before);
    insert_in_order(lists_.physics, entered, steps_physics, physics_before);
    insert_in_order(lists_.input, entered, steps_input, tree_order_before);
}

void SceneTree::erase_dead_entries() {
    const auto erase_dead = [this](std::vector<StepEntry>& list, bool (*steps)(const Node&)) {
        std::erase_if(list, [this, steps](const StepEntry& entry) {
            const Node* node = present(entry);
            return !node || !steps(*node);
        });
    };
    erase_dead(lists_.process, steps_process);
    erase_dead(lists_.physics, steps_physics);
    erase_dead(lists_.input, steps_input);
    entries_maybe_dead_ = 0;
}

Node* SceneTree::present(const StepEntry& entry) const {
    Node* node = entry.node.get();
    return node && node->tree_ == this && node->step_stamp_ == entry.stamp ? node : nullptr;
}

SceneTree::StepEntry SceneTree::entry_of(const Node& node) {
    return {Weak<Node>(const_cast<Node*>(&node)), node.step_stamp_};
}

template <typename Before>
std::vector<SceneTree::StepEntry>::const_iterator SceneTree::upper_bound_among_present(
    std::vector<StepEntry>::const_iterator first, std::vector<StepEntry>::const_iterator last, const Node* node,
    Before before) const {
    // A node that steps after everything placed (the common case: the newest child of the scene) costs one
    // comparison.
    for (auto tail = last; tail != first; --tail) {
        if (const Node* there = present(*(tail - 1))) {
            if (!before(node, there)) {
                return last;
            }
            break;
        }
    }
    auto count = last - first;
    while (count > 0) {
        const auto half = count / 2;
        const auto end = first + count;
        auto probe = first + half;
        const Node* there = nullptr;
        for (; probe != end && !(there = present(*probe)); ++probe) {
        }
        if (probe != end && !before(node, there)) {
            count = end - (probe + 1);
            first = probe + 1;
        } else {
            count = half;
        }
    }
    return first;
}

template <typename Before>
void SceneTree::insert_in_order(std::vector<StepEntry>& list, const std::vector<Node*>& entered,
                                bool (*steps)(const Node&), Before before) const {
    std::vector<Node*> added;
    for (Node* node : entered) {
        if (steps(*node)) {
            added.push_back(node);
        }
    }
    if (added.empty()) {
        return;
    }
    std::stable_sort(added.begin(), added.end(), before);
    std::vector<size_t> places;
    places.reserve(added.size());
    auto next = list.cbegin();
    for (const Node* node : added) {
        next = upper_bound_among_present(next, list.cend(), node, before);
        places.push_back(static_cast<size_t>(next - list.cbegin()));
    }
    // Filled from the back, so only the entries behind the first place move: none for nodes that step last.
    size_t read = list.size();
    list.resize(list.size() + added.size());
    auto write = list.end();
    for (size_t k = added.size(); k-- > 0;) {
        const auto place = list.begin() + static_cast<std::ptrdiff_t>(places[k]);
        write = std::move_backward(place, list.begin() + static_cast<std::ptrdiff_t>(read), write);
        *--write = entry_of(*added[k]);
        read = places[k];
    }
}

SceneTree::Group* SceneTree::sorted_group(std::string_view group) {
    const auto found = groups_.find(group);
    if (found == groups_.end()) {
        return nullptr;
    }
    Group& members = found->second;
    std::vector<Node*>& nodes = members.members;
    if (members.sorted_version != order_version_) {
        members.sorted_count = 0;
        members.sorted_version = order_version_;
    }
    if (members.sorted_count < nodes.size()) {
        const auto joined = nodes.begin() + static_cast<std::ptrdiff_t>(members.sorted_count);
        std::sort(joined, nodes.end(), tree_order_before);
        std::inplace_merge(nodes.begin(), joined, nodes.end(), tree_order_before);
        members.sorted_count = nodes.size();
    }
    return &members;
}

std::vector<Weak<Node>> SceneTree::get_nodes_in_group(std::string_view group) {
    const Group* members = sorted_group(group);
    return members ? std::vector<Weak<Node>>(members->members.begin(), members->members.end())
                   : std::vector<Weak<Node>>();
}

Node* SceneTree::get_first_node_in_group(std::string_view group) {
    const Group* members = sorted_group(group);
    return members ? members->members.front() : nullptr;
}

size_t SceneTree::get_node_count_in_group(std::string_view group) const {
    const auto found = groups_.find(group);
    return found == groups_.end() ? 0 : found->second.members.size();
}

void SceneTree::call_group(std::string_view group, const std::function<void(Node&)>& call) {
    for (const Weak<Node>& weak : get_nodes_in_group(group)) {
        Node* node = weak.get();
        if (node && node->tree_ == this && node->is_in_group(group)) {
            call(*node);
        }
    }
}

void SceneTree::walk(const std::function<void(Node&)>& visit) {
    const std::vector<Node*> nodes = preorder();
    const std::vector<Weak<Node>> snapshot(nodes.begin(), nodes.end());
    for (const Weak<Node>& weak : snapshot) {
        Node* node = weak.get();
        if (node && node->tree_ == this) {
            visit(*node);
        }
    }
}

void SceneTree::dispatch_input(InputEvent& event) {
    const std::vector<StepEntry> order = step_lists().input;
    const auto deliver = [&](void (Node::*stage)(InputEvent&)) {
        for (auto it = order.rbegin(); it != order.rend() && !event.is_handled(); ++it) {
            Node* node = present(*it);
            if (node && steps_input(*node) && node->can_process()) {
                (node->*stage)(event);
            }
        }
    };
    deliver(&Node::_input);
    if (gui_input_handler_ && !event.is_handled()) {
        gui_input_handler_(event);
    }
    deliver(&Node::_unhandled_input);
}

void SceneTree::push_input(std::unique_ptr<InputEvent> event) {
    if (!event) {
        log_error("SceneTree::push_input was given no event.");
        return;
    }
    input_queue_.push_back(std::move(event));
}

void SceneTree::flush_input() {
    // Events pushed by a handler (a synthesised gesture) are routed in this frame too.
    while (!input_queue_.empty()) {
        const std::unique_ptr<InputEvent> event = std::move(input_queue_.front());
        input_queue_.pop_front();
        dispatch_input(*event);
    }
}

void SceneTree::notify_app_event(AppEvent event) {
    struct Route {
        int what;
        Signal<> SceneTree::*signal;
    };
    const auto route = [](AppEvent e) -> Route {
        switch (e) {
            case AppEvent::FocusIn: return {Node::NotificationFocusIn, &SceneTree::focus_entered};
            case AppEvent::FocusOut: return {Node::NotificationFocusOut, &SceneTree::focus_exited};
            case AppEvent::Background: return {Node::NotificationAppBackground, &SceneTree::went_to_background};
            case AppEvent::Foreground: return {Node::NotificationAppForeground, &SceneTree::came_to_foreground};
            case AppEvent::CloseRequest: return {Node::NotificationCloseRequest, &SceneTree::close_requested};
            case AppEvent::SizeChanged: return {Node::NotificationSizeChanged, &SceneTree::size_changed};
        }
        return {0, nullptr};
    }(event);
    if (!route.signal) {
        log_error(format("SceneTree::notify_app_event: unknown event %d.", static_cast<int>(event)));
        return;
    }
    walk([&route](Node& node) { node.notification(route.what); });
    (this->*route.signal).emit();
    if (event == AppEvent::CloseRequest && auto_accept_quit_) {
        quit(0);
    }
}

void SceneTree::quit(int exit_code) {
    quit_requested_ = true;
    exit_code_ = exit_code;
}

}  // namespace engine
