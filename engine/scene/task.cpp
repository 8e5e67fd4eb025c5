/*
 * Resumes, cancels and ends coroutines tied to owner objects. begin watches the owners, and the
 * destruction of one cancels the task: at once when suspended, otherwise when end_if_cancelled is
 * reached. A task awaiting a cancelled one is resumed from the tree's deferred stage, or cancelled
 * too when there is no current tree. Link and promise point at each other, so whichever goes first
 * must clear the other's pointer.
 */
#include "engine/scene/task.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {
namespace detail {
namespace {

std::coroutine_handle<> handed_off;

// Resumes `handle`, then whatever each coroutine hands off as it suspends, until one hands off nothing.
void run_from(std::coroutine_handle<> handle) {
    // A loop instead of nested resumes, so a long chain of hand-offs does not deepen the stack.
    // The slot is emptied after each resume, so a coroutine that hands off nothing ends the loop.
    while (handle) {
        handle.resume();
        handle = std::exchange(handed_off, {});
    }
}

}  // namespace

void hand_off(std::coroutine_handle<> next) { handed_off = next; }

// The resumption of a task whose awaited task was cancelled, waiting in a tree's deferred stage. Dropped unrun (the
// tree went), it cancels that task too.
class PendingResume {
public:
    explicit PendingResume(TaskLink& link) : link_(&link) {}
    PendingResume(const PendingResume&) = delete;
    PendingResume& operator=(const PendingResume&) = delete;
    ~PendingResume() {
        if (link_) {
            link_->awaiting_->cancel();
        }
    }

    void run() {
        // Cleared before resuming, so neither the destructor nor a second run acts on a link the
        // resumed task may have destroyed.
        if (TaskLink* link = std::exchange(link_, nullptr)) {
            link->awaiting_->resume();
        }
    }
    void forget() { link_ = nullptr; }

private:
    TaskLink* link_;
};

class TaskPromiseBase::OwnerWatch final : public ObjectWatcher {
public:
    explicit OwnerWatch(TaskPromiseBase& task) : task(&task) {}
    void watched_object_destroyed(ObjectId, uint64_t) override {
        if (task) {
            task->cancel();
        }
    }

    TaskPromiseBase* task;
};

TaskLink::~TaskLink() {
    if (awaited_) {
        awaited_->awaited_by_ = nullptr;  // it runs on by itself
    }
    // A resumption still queued would otherwise reach this link after its end.
    if (const std::shared_ptr<PendingResume> pending = pending_.lock()) {
        pending->forget();
    }
}

void TaskLink::resume_cancelled() {
    SceneTree* tree = SceneTree::current();
    if (!tree) {
        awaiting_->cancel();
        return;
    }
    const auto pending = std::make_shared<PendingResume>(*this);
    // Only weak here: the queued call owns the object, so dropping the queue unrun destroys it and
    // cancels the awaiting task.
    pending_ = pending;
    tree->call_deferred(nullptr, [pending] { pending->run(); });
}

TaskPromiseBase::~TaskPromiseBase() {
    if (!watch_) {
        return;
    }
    watch_->task = nullptr;
    for (const ObjectId id : owners_) {
        if (Object* owner = object_from_id(id)) {
            owner->remove_watcher(watch_.get(), 0);
        }
    }
}

void TaskPromiseBase::unhandled_exception() noexcept {
    failed_ = true;
    try {
        throw;
    } catch (const std::exception& error) {
        log_error(format("A task ended with an exception: %s", error.what()));
    } catch (...) {
        log_error("A task ended with an exception that is not a std::exception.");
    }
}

void TaskPromiseBase::add_owner(const Object& owner) {
    if (std::find(owners_.begin(), owners_.end(), owner.instance_id()) == owners_.end()) {
        owners_.push_back(owner.instance_id());
    }
}

void TaskPromiseBase::adopt_owners_of(const TaskPromiseBase& awaiting) {
    if (owners_.empty()) {
        owners_ = awaiting.owners_;
    }
}

bool TaskPromiseBase::begin() {
    // Every owner is checked before one is watched, so a false answer leaves no watcher behind.
    std::vector<Object*> owners;
    for (const ObjectId id : owners_) {
        Object* owner = object_from_id(id);
        if (!owner) {
            return false;
        }
        owners.push_back(owner);
    }
    if (owners.empty()) {
        return true;
    }
    watch_ = std::make_shared<OwnerWatch>(*this);
    for (Object* owner : owners) {
        owner->add_watcher(watch_, 0);
    }
    return true;
}

Object* TaskPromiseBase::first_owner() const {
    for (const ObjectId id : owners_) {
        if (Object* owner = object_from_id(id)) {
            return owner;
        }
    }
    return nullptr;
}

void TaskPromiseBase::cancel() {
    // A coroutine frame may be destroyed only while suspended; a running task is just marked.
    if (suspended_) {
        destroy_cancelled();
    } else {
        cancel_requested_ = true;
    }
}

bool TaskPromiseBase::end_if_cancelled() {
    if (!cancel_requested_) {
        return false;
    }
    destroy_cancelled();
    return true;
}

void TaskPromiseBase::destroy_cancelled() {
    TaskLink* link = std::exchange(awaited_by_, nullptr);
    if (link) {
        link->awaited_ = nullptr;
    }
    // Destroying the frame frees `this`, so what is needed afterwards sits in locals.
    const std::coroutine_handle<> handle = handle_;
    handle.destroy();  // this promise with it
    if (link) {
        link->resume_cancelled();
    }
}

void TaskPromiseBase::resume() {
    // Cleared first, so a cancel from inside the running body only sets the flag. The run may
    // destroy this promise, so nothing here may touch it afterwards.
    suspended_ = false;
    run_from(handle_);
}

// `done` is tested before the first wait, so a condition that already holds costs no frame.
Task<> poll_until(SceneTree& tree, std::function<bool()> done) {
    while (!done()) {
        co_await next_frame(tree);
    }
}

}  // namespace detail

}  // namespace engine
