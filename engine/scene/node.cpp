/*
 * Implements the tree node: ownership of children, names and paths, entry into and exit from a
 * SceneTree, groups, processing switches and deferred freeing. A parent owns its children through
 * unique_ptr; index_, children_by_name_ and next_suffix_ are side data that adding, removing,
 * moving and renaming keep in line with children_. Entering runs parent first and readiness
 * children first, while leaving takes the children in reverse order before the parent. Callbacks
 * can change the tree or destroy nodes in the middle of these walks, so the walks hold Weak
 * handles and check them again before going on.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

// Replaces what path syntax would trip over: "a/b.c" becomes "a_b_c", and an empty name becomes
// "Node". As dots go too, no child can be called "." or "..", which resolve_path reads as steps.
std::string valid_name(std::string name) {
    if (name.empty()) {
        return "Node";
    }
    for (char& c : name) {
        if (c == '/' || c == ':' || c == '.' || c == '@' || c == '%' || c == '"') {
            c = '_';
        }
    }
    return name;
}

// Weak copies let a walk go on over the children it started with, even when callbacks free some of
// them.
std::vector<Weak<Node>> weak_children(const std::vector<Node*>& children) {
    return {children.begin(), children.end()};
}

}  // namespace

namespace detail {
void log_missing_node(const Node& from, std::string_view path, bool wrong_type) {
    // The path is printed by length, because a string_view need not end in a null character.
    log_error(format("Node '%s': %s at path '%.*s'.", from.get_name().c_str(),
                     wrong_type ? "the node is not of the asked kind" : "no node",
                     static_cast<int>(path.size()), path.data()));
}
}  // namespace detail

Node::Node(std::string name) : name_(valid_name(std::move(name))) {}

Node::~Node() {
    // Only a broken caller deletes a node that is still in the tree; keep the tree free of dangling members.
    if (tree_) {
        log_error(format("Node '%s' was destroyed inside the tree.", name_.c_str()));
        tree_->node_exited(*this);
    }
    // Dropped without Node::destroy (a removed child let go): the children still leave the registry whole.
    begin_destroy_subtree();
}

void Node::set_name(std::string name) {
    name = valid_name(std::move(name));
    if (name == name_) {
        return;
    }
    if (!parent_) {
        name_ = std::move(name);
        return;
    }
    // The old entry has to go while name_ still holds its key; the new name may get a number if a
    // sibling already has it.
    parent_->children_by_name_.erase(name_);
    name_ = parent_->unique_child_name(name, this);
    parent_->children_by_name_.emplace(name_, this);
}

std::string Node::get_path() const {
    if (!tree_) {
        return {};
    }
    // Names are gathered from this node up to the root and joined backwards: C under B under A
    // gives "/A/B/C".
    std::vector<const std::string*> names;
    for (const Node* node = this; node; node = node->parent_) {
        names.push_back(&node->name_);
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += '/';
        path += **it;
    }
    return path;
}

Node* Node::child_named(std::string_view name) const {
    const auto found = children_by_name_.find(name);
    return found == children_by_name_.end() ? nullptr : found->second;
}

// With "Slot7" taken, the search starts at Slot8 and, if that is free, remembers 9 for the stem
// "Slot", so the next clash on Slot7 or plain Slot starts there. A name made only of digits keeps
// them all as its stem: a second "12" becomes "122". `renamed` does not count as a holder of its
// own name.
std::string Node::unique_child_name(const std::string& wanted, const Node* renamed) const {
    const auto taken = [&](const std::string& name) {
        const Node* holder = child_named(name);
        return holder && holder != renamed;
    };
    if (!taken(wanted)) {
        return wanted;
    }
    // "Slot7" continues at 8; a name without a trailing number starts at 2.
    size_t stem_length = wanted.size();
    while (stem_length > 0 && wanted[stem_length - 1] >= '0' && wanted[stem_length - 1] <= '9') {
        --stem_length;
    }
    uint64_t number = 1;
    std::string_view stem = wanted;
    if (stem_length < wanted.size() && stem_length > 0) {
        const char* first = wanted.data() + stem_length;
        const char* last = wanted.data() + wanted.size();
        if (std::from_chars(first, last, number).ptr == last) {
            stem = stem.substr(0, stem_length);
        } else {
            number = 1;
        }
    }
    // Many same-named siblings (a spawner's enemies) would make trying numbers from the start quadratic: the search
    // resumes after the last number given for this stem.
    auto next = next_suffix_.find(stem);
    if (next == next_suffix_.end()) {
        next = next_suffix_.emplace(std::string(stem), 0).first;
    }
    std::string candidate;
    candidate.reserve(stem.size() + std::numeric_limits<uint64_t>::digits10 + 1);
    for (number = std::max(number + 1, next->second);; ++number) {
        char digits[std::numeric_limits<uint64_t>::digits10 + 1];
        char* const digits_end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
        candidate.assign(stem).append(digits, digits_end);
        if (!taken(candidate)) {
            next->second = number + 1;
            return candidate;
        }
    }
}

void Node::reindex_children() const {
    for (size_t i = static_cast<size_t>(stale_indices_from_); i < children_.size(); ++i) {
        children_[i]->index_ = static_cast<int>(i);
    }
    // The marker at the int maximum means that no index is stale, so position_of can return the
    // noted ones directly.
    stale_indices_from_ = std::numeric_limits<int>::max();
}

size_t Node::position_of(const Node* child) const {
    auto at = static_cast<size_t>(child->index_);
    if (child->index_ < stale_indices_from_) {
        return at;
    }
    // Only removals left it stale, so it stands at or below its noted index, as many places down as earlier
    // siblings went: a scan of the pointers, touching no sibling.
    at = std::min(at, children_.size() - 1);
    // With A to E at 0 to 4, removing B and C leaves A D E: D, noted at 3, is first looked for at
    // 2 and found at 1.
    while (children_[at].get() != child) {
        --at;
    }
    return at;
}

void Node::mark_order_changed() const {
    if (tree_) {
        tree_->order_changed();
    }
}

void Node::mark_step_entry_changed() {
    if (tree_) {
        tree_->place_again(*this);
    }
}

Node* Node::adopt(std::unique_ptr<Node> child) {
    if (!child) {
        log_error(format("Node '%s': add_child was given no node.", name_.c_str()));
        return nullptr;
    }
    Node* raw = child.get();
    if (raw->is_ancestor_of(this)) {
        // Destroying it would destroy this node too; it is kept alive instead of crashing.
        log_error(format("Node '%s': add_child of its own ancestor '%s' is refused; that subtree is leaked.",
                         name_.c_str(), raw->name_.c_str()));
        static_cast<void>(child.release());
        return nullptr;
    }
    // Renamed before it is linked, so that children_by_name_ holds one node per name.
    if (child_named(raw->name_)) {
        raw->name_ = unique_child_name(raw->name_, nullptr);
    }
    raw->parent_ = this;
    raw->index_ = static_cast<int>(children_.size());
    children_.push_back(std::move(child));
    children_by_name_.emplace(raw->name_, raw);
    if (!tree_) {
        return raw;
    }
    // Linking is complete before the first callback runs. The added subtree enters first and then
    // becomes ready, and the result is null when a callback freed the child.
    const Weak<Node> added(raw);
    raw->propagate_enter(*tree_);
    if (added) {
        added->propagate_ready();
    }
    return added.get();
}

bool Node::adopt_deferred(std::unique_ptr<Node> child) {
    SceneTree* tree = tree_ ? tree_ : SceneTree::current();
    if (!tree) {
        log_error(format("Node '%s': add_child_deferred with no scene tree running; the child is dropped.",
                         name_.c_str()));
        return false;
    }
    // std::function needs a copyable callable, so the pending child is shared with the call.
    auto pending = std::make_shared<std::unique_ptr<Node>>(std::move(child));
    // The call owns the child until it runs; if it is discarded instead, the child is destroyed
    // with it.
    tree->call_deferred(this, [this, pending] { adopt(std::move(*pending)); });
    return true;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) {
        log_error(format("Node '%s': remove_child of a node that is not its child.", name_.c_str()));
        return nullptr;
    }
    if (child->leaving_) {
        log_error(format("Node '%s': '%s' is leaving the tree right now; remove it later (call_deferred).",
                         name_.c_str(), child->name_.c_str()));
        return nullptr;
    }
    if (child->tree_) {
        // Exit callbacks run while the child is still linked, so they can reach its parent and
        // siblings. Its position is looked up only afterwards, since they may have changed the
        // order.
        const Weak<Node> leaving(child);
        child->propagate_exit();
        if (!leaving) {
            return nullptr;  // its exit callbacks destroyed this parent, and it with it
        }
    }
    const size_t index = position_of(child);
    std::unique_ptr<Node> owned = std::move(children_[index]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    children_by_name_.erase(child->name_);
    // Siblings behind the gap keep their old index for now; noting where the stale ones begin
    // saves renumbering them after each removal.
    stale_indices_from_ = std::min(stale_indices_from_, static_cast<int>(index));
    child->parent_ = nullptr;
    child->index_ = -1;
    return owned;
}

void Node::move_child(Node* child, int index) {
    if (!child || child->parent_ != this) {
        log_error(format("Node '%s': move_child of a node that is not its child.", name_.c_str()));
        return;
    }
    const int last = get_child_count() - 1;
    if (index < -1) {
        log_error(format("Node '%s': move_child to index %d.", name_.c_str(), index));
        return;
    }
    // −1 and anything past the end both mean the last place.
    const int to = (index == -1 || index > last) ? last : index;
    const int from = child->get_index();  // leaves no index stale
    if (to == from) {
        return;
    }
    const auto begin = children_.begin();
    // Moving A in A B C D to 2 rotates the first three into B C A D; moving D to 1 rotates the
    // last three into A D B C.
    if (from < to) {
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    } else {
        std::rotate(begin + to, begin + from, begin + from + 1);
    }
    stale_indices_from_ = std::min(from, to);
    reindex_children();
    mark_order_changed();
}

void Node::reparent(Node* new_parent, bool keep_global_transform) {
    if (!new_parent || new_parent == this || is_ancestor_of(new_parent)) {
        log_error(format("Node '%s': reparent needs a new parent outside its own subtree.", name_.c_str()));
        return;
    }
    if (!parent_) {
        log_error(format("Node '%s': reparent of a node without a parent; add it with add_child.", name_.c_str()));
        return;
    }
    if (new_parent == parent_) {
        return;
    }
    // Taken before the removal, while the node still hangs under its old parent.
    const std::function<void()> restore = keep_global_transform ? global_transform_restorer() : nullptr;
    const Weak<Node> target(new_parent);
    std::unique_ptr<Node> self = parent_->remove_child(this);
    if (!self) {
        return;
    }
    if (!target) {
        log_error(format("Node '%s': its new parent was freed while it left the tree; it is freed too.",
                         name_.c_str()));
        destroy(std::move(self));
        return;
    }
    // Entering under the new parent may free the node, so the transform is restored only if it
    // survived.
    const Weak<Node> moved(target->add_child(std::move(self)));
    if (moved && restore) {
        restore();
    }
}

void Node::free_children_except(const Node* keep) {
    for (Node* child : get_children()) {
        if (child == keep || child->parent_ != this) {
            continue;
        }
        if (std::unique_ptr<Node> owned = remove_child(child)) {
            free_detached(std::move(owned), tree_ ? tree_ : SceneTree::current());
        }
    }
}

void Node::detach_and_free() {
    if (!parent_) {
        return;
    }
    // Read now, because remove_child clears tree_.
    SceneTree* tree = tree_ ? tree_ : SceneTree::current();
    if (std::unique_ptr<Node> owned = parent_->remove_child(this)) {
        free_detached(std::move(owned), tree);
    }
}

void Node::free_detached(std::unique_ptr<Node> owned, SceneTree* tree) {
    // With the flag set, a later queue_free on this node returns at once instead of queueing it a
    // second time.
    owned->queued_for_deletion_ = true;
    if (tree) {
        tree->free_at_end_of_frame(std::move(owned));
    } else {
        destroy(std::move(owned));  // no frame will end: nothing else could free it
    }
}

// Outside a tree the call is dropped without a word.
void Node::defer_while_alive(std::function<void()> call) {
    if (tree_) {
        tree_->call_deferred(this, std::move(call));
    }
}

Node* Node::child_out_of_range(int index) const {
    log_error(format("Node '%s': no child at index %d (it has %d).", name_.c_str(), index, get_child_count()));
    return nullptr;
}

std::vector<Node*> Node::get_children() const {
    std::vector<Node*> children;
    children.reserve(children_.size());
    for (const auto& child : children_) {
        children.push_back(child.get());
    }
    return children;
}

bool Node::is_ancestor_of(const Node* node) const {
    for (const Node* up = node ? node->parent_ : nullptr; up; up = up->parent_) {
        if (up == this) {
            return true;
        }
    }
    return false;
}

// Empty parts and "." are skipped, so "A//./B" equals "A/B"; ".." climbs to the parent, so "../B"
// names a sibling. A missing step or a climb above the root ends in null, as does an empty path,
// while "." alone gives this node. An absolute path works only inside a tree.
Node* Node::resolve_path(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    const Node* node = this;
    if (path.front() == '/') {
        // The first name of an absolute path is the root's own.
        if (!tree_) {
            return nullptr;
        }
        Node* root = tree_->get_root();
        path.remove_prefix(1);
        // When no slash is left, end is npos and substr takes the whole rest.
        const size_t end = path.find('/');
        if (path.substr(0, end) != root->name_) {
            return nullptr;
        }
        node = root;
        path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    }
    while (node && !path.empty()) {
        const size_t end = path.find('/');
        const std::string_view part = path.substr(0, end);
        path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        node = part == ".." ? node->parent_ : node->child_named(part);
    }
    return const_cast<Node*>(node);
}

// The recursive search goes depth first, so a match deep under the first child wins over a direct
// second child of that name. The node itself is not tested.
Node* Node::find_child(std::string_view name, bool recursive) const {
    if (!recursive) {
        return child_named(name);
    }
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
        if (Node* found = child->find_child(name, true)) {
            return found;
        }
    }
    return nullptr;
}

void Node::queue_free() {
    if (queued_for_deletion_) {
        return;
    }
    if (!parent_) {
        if (tree_) {
            log_error("queue_free on the tree's root is refused; the root goes with the tree.");
        } else {
            log_error(format("Node '%s': queue_free on a node with no parent outside the tree; its owner frees it "
                             "by dropping its std::unique_ptr.",
                             name_.c_str()));
        }
        return;
    }
    // Outside a tree too, so that the caller may go on using the node for the rest of the frame.
    SceneTree* tree = tree_ ? tree_ : SceneTree::current();
    if (!tree) {
        log_error(format("Node '%s': queue_free with no scene tree running frames; it is not freed.",
                         name_.c_str()));
        return;
    }
    // Set only once a tree is there to do the freeing, so a call refused above can be made again
    // later.
    queued_for_deletion_ = true;
    tree->queue_delete(*this);
}

void Node::add_to_group(const std::string& group) {
    if (is_in_group(group)) {
        return;
    }
    groups_.push_back(group);
    if (tree_) {
        tree_->group_add(group, *this);
    }
}

void Node::remove_from_group(std::string_view group) {
    const auto found = std::find(groups_.begin(), groups_.end(), group);
    if (found == groups_.end()) {
        return;
    }
    // The tree is told before the erase, since `group` may be a view of the very string being
    // erased.
    if (tree_) {
        tree_->group_remove(group, *this);
    }
    groups_.erase(found);
}

bool Node::is_in_group(std::string_view group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

// An override that does not call this default keeps its flag; reaching it clears the flag and
// tells the tree that a step entry has retired.
void Node::_process(double /*delta*/) {
    process_acts_ = false;
    if (tree_) {
        tree_->step_entry_retired();
    }
}

void Node::_physics_process(double /*delta*/) {
    physics_process_acts_ = false;
    if (tree_) {
        tree_->step_entry_retired();
    }
}

void Node::_input(InputEvent& /*event*/) { input_default_ran(input_default_ran_); }

void Node::_unhandled_input(InputEvent& /*event*/) { input_default_ran(unhandled_input_default_ran_); }

// One flag covers both input callbacks, so it is cleared only when both defaults have run. With
// just _input overridden, the unhandled default notes its own run and input_acts_ stays true.
void Node::input_default_ran(bool& which) {
    which = true;
    if (input_default_ran_ && unhandled_input_default_ran_ && input_acts_) {
        input_acts_ = false;
        if (tree_) {
            tree_->step_entry_retired();
        }
    }
}

void Node::set_process(bool enabled) {
    // Setting the same value again is ignored, here and in the setters below, so the tree does not
    // place the entry again for nothing.
    if (process_enabled_ != enabled) {
        process_enabled_ = enabled;
        mark_step_entry_changed();
    }
}

void Node::set_physics_process(bool enabled) {
    if (physics_process_enabled_ != enabled) {
        physics_process_enabled_ = enabled;
        mark_step_entry_changed();
    }
}

void Node::set_process_input(bool enabled) {
    if (input_enabled_ != enabled) {
        input_enabled_ = enabled;
        mark_step_entry_changed();
    }
}

void Node::set_process_priority(int priority) {
    if (process_priority_ != priority) {
        process_priority_ = priority;
        mark_step_entry_changed();
    }
}

void Node::set_physics_process_priority(int priority) {
    if (physics_process_priority_ != priority) {
        physics_process_priority_ = priority;
        mark_step_entry_changed();
    }
}

void Node::set_process_mode(ProcessMode mode) {
    if (process_mode_ == mode) {
        return;
    }
    process_mode_ = mode;
    // Outside a tree only the wish is stored; propagate_enter resolves it on entry.
    if (!tree_) {
        return;
    }
    // All modes are resolved before the first notification goes out, so callbacks see the finished
    // state. The weak list copes with nodes they free, and can_process is asked again at the
    // moment of each notification.
    std::vector<Weak<Node>> changed;
    resolve_process_mode(changed);
    for (const Weak<Node>& node : changed) {
        if (node) {
            node->notification(node->can_process() ? NotificationUnpaused : NotificationPaused);
        }
    }
}

// Resolves this node's mode and that of the descendants that inherit it, noting the nodes whose ability to
// process flipped.
void Node::resolve_process_mode(std::vector<Weak<Node>>& changed) {
    const bool could = can_process();
    if (process_mode_ != ProcessMode::Inherit) {
        resolved_mode_ = process_mode_;
    } else {
        resolved_mode_ = parent_ ? parent_->resolved_mode_ : ProcessMode::Pausable;
    }
    if (could != can_process()) {
        changed.emplace_back(this);
    }
    for (const auto& child : children_) {
        // A child with a mode of its own does not depend on this node, so its whole branch is left
        // alone.
        if (child->process_mode_ == ProcessMode::Inherit) {
            child->resolve_process_mode(changed);
        }
    }
}

bool Node::can_process() const {
    if (!tree_) {
        return false;
    }
    switch (resolved_mode_) {
        case ProcessMode::Pausable: return !tree_->is_paused();
        case ProcessMode::WhenPaused: return tree_->is_paused();
        case ProcessMode::Always: return true;
        case ProcessMode::Inherit:
        case ProcessMode::Disabled: return false;
    }
    return false;
}

void Node::notification(int what) {
    const Weak<Node> self(this);
    engine_notification(what);
    if (self) {
        _notification(what);
    }
}

// Callbacks may add, remove or free anything, this node included: every step re-checks what it relies on.
void Node::propagate_enter(SceneTree& tree) {
    const Weak<Node> self(this);
    tree_ = &tree;
    // A parent enters before its children, so its resolved mode is already valid here; a node
    // without a parent that inherits counts as Pausable.
    resolved_mode_ = process_mode_ != ProcessMode::Inherit ? process_mode_
                     : parent_                            ? parent_->resolved_mode_
                                                          : ProcessMode::Pausable;
    tree.node_entered(*this);
    notification(NotificationEnterTree);
    if (self) {
        _enter_tree();
    }
    if (self) {
        tree_entered.emit();
    }
    if (self && tree_) {
        tree.node_added.emit(*this);
    }
    if (!self || !tree_) {
        return;
    }
    for (const Weak<Node>& weak : weak_children(get_children())) {
        if (!self || !tree_) {
            return;
        }
        Node* child = weak.get();
        // A child that a callback added meanwhile has already entered through adopt and must not
        // enter twice.
        if (child && child->parent_ == this && !child->tree_) {
            child->propagate_enter(tree);
        }
    }
}

void Node::propagate_ready() {
    const Weak<Node> self(this);
    for (const Weak<Node>& weak : weak_children(get_children())) {
        Node* child = weak.get();
        if (child && child->parent_ == this && child->tree_) {
            child->propagate_ready();
        }
        if (!self) {
            return;
        }
    }
    // Leaving the tree does not clear ready_done_, so coming back does not by itself run _ready
    // again; the children have been walked all the same.
    if (!tree_ || ready_done_) {
        return;
    }
    ready_done_ = true;
    notification(NotificationReady);
    if (self) {
        _ready();
    }
    if (self) {
        ready.emit();
    }
}

void Node::propagate_exit() {
    const Weak<Node> self(this);
    // While this is set, remove_child refuses the node, so its own exit callbacks cannot take it
    // out of children_ in mid-exit.
    leaving_ = true;
    exit_subtree();
    if (self) {
        leaving_ = false;
    }
}

void Node::exit_subtree() {
    const Weak<Node> self(this);
    // Children added by a callback meanwhile leave in a further pass.
    for (;;) {
        std::vector<Weak<Node>> inside;
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            if ((*it)->tree_) {
                inside.emplace_back(it->get());
            }
        }
        if (inside.empty()) {
            break;
        }
        for (const Weak<Node>& weak : inside) {
            Node* child = weak.get();
            if (child && child->parent_ == this && child->tree_) {
                child->propagate_exit();
            }
            if (!self) {
                return;
            }
        }
    }
    if (!tree_) {
        return;
    }
    // Exit mirrors entry: the node's own callbacks run first and engine_notification last, whereas
    // notification() puts the engine's part first. tree_ stays set until they have run, and
    // tree_exited is emitted once it is null.
    tree_exiting.emit();
    if (self) {
        _exit_tree();
    }
    if (self) {
        _notification(NotificationExitTree);
    }
    if (self) {
        engine_notification(NotificationExitTree);
    }
    if (!self || !tree_) {
        return;
    }
    tree_->node_exited(*this);
    tree_ = nullptr;
    tree_exited.emit();
}

// Children come before their parent. Both destroy and each destructor start this walk, so
// begin_destroy is called more than once per node and has to bear it: a direct child of a node
// given to destroy gets it three times.
void Node::begin_destroy_subtree() {
    for (const auto& child : children_) {
        child->begin_destroy_subtree();
    }
    begin_destroy();
}

// The walk runs while the whole subtree is still intact; the deletion itself follows when `node`
// goes out of scope.
void Node::destroy(std::unique_ptr<Node> node) {
    if (node) {
        node->begin_destroy_subtree();
    }
}

}  // namespace engine
