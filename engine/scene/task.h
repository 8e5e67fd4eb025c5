#pragma once
// Task<T>: a C++20 coroutine for code that waits — frames, the drawn frame, timers, tweens, signals, other tasks.
//
// - A task does nothing until it is started (engine::start) or awaited; then it runs at once up to its first wait.
// - Owners. A coroutine belongs to the first Object among its parameters: `*this` of a member coroutine of an
//   Object class, else the first parameter that is an Object, by reference or by (non-null) pointer; a Weak<T>
//   parameter does not own. start(owner, task) adds an owner. An awaited task without an owner of its own takes those of the task awaiting
//   it.
// - When an owner is destroyed, the task is destroyed at its suspension point and never resumes (if it is running
//   just then, at its next wait). An owner only queued for deletion changes nothing: the task resumes and can test
//   is_queued_for_deletion().
// - A wait whose source goes away (the signal's object; the tree of a frame or timer wait) or is closed (a dead
//   tween's `finished`) cancels the task the same way. A cancelled wait takes its connection with it, and a timer
//   wait its timer.
// - `co_await other_task` gives a TaskResult<T>: the value, or cancelled(). Awaiting does not own: if the awaiting
//   task is cancelled, the awaited one runs on by itself. A task awaiting one that is cancelled resumes in the next
//   deferred stage of the running tree (while a tree is torn down it is cancelled as well).
// - Everything else resumes synchronously, in the order the events fire. Frame waits (next_frame, poll_until)
//   resume at the next frame step in which the owner can process, if it is a node: a pausable node's task stands
//   still while the tree is paused. Drawn-frame waits go on while paused, and so do frame waits without a node
//   owner.
// - Chains of tasks that end at once (an await of a task that is already done) run one after another from a loop,
//   never nested, so their length does not grow the stack.
// - A lambda coroutine keeps its captures in the lambda, not in the task: the lambda must outlive the task, so pass
//   what the task needs as parameters.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/signal.h"
#include "engine/scene/timer.h"

namespace engine {

template <typename T = void>
class Task;

// What `co_await task` gives: the task's value, or nothing when it was cancelled.
template <typename T = void>
class TaskResult {
public:
    TaskResult() = default;
    explicit TaskResult(T value) : value_(std::move(value)) {}

    bool cancelled() const { return !value_.has_value(); }
    explicit operator bool() const { return value_.has_value(); }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T value_or(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

private:
    std::optional<T> value_;
};

template <>
class TaskResult<void> {
public:
    TaskResult() = default;
    static TaskResult completed() {
        TaskResult result;
        result.cancelled_ = false;
        return result;
    }

    bool cancelled() const { return cancelled_; }
    explicit operator bool() const { return !cancelled_; }

private:
    bool cancelled_ = true;
};

namespace detail {

class TaskPromiseBase;
class PendingResume;
template <typename T>
class TaskPromise;
template <typename T>
class TaskAwaiter;

// The tie between a task and the task awaiting it; it lives in the awaiting task's frame.
class TaskLink {
public:
    TaskLink() = default;
    TaskLink(const TaskLink&) = delete;
    TaskLink& operator=(const TaskLink&) = delete;

protected:
    ~TaskLink();

private:
    friend class TaskPromiseBase;
    friend class PendingResume;
    template <typename T>
    friend class TaskPromise;
    template <typename T>
    friend class TaskAwaiter;

    void resume_cancelled();

    TaskPromiseBase* awaited_ = nullptr;   // while that task runs
    TaskPromiseBase* awaiting_ = nullptr;  // the task resuming when it ends
    std::weak_ptr<PendingResume> pending_;
};

// Makes `next` the coroutine that runs once the running one has suspended. Every task runs from a loop that takes
// these hand-offs one after another, so a chain of tasks that finish at once never grows the stack, whatever
// the optimiser does with a returned handle.
void hand_off(std::coroutine_handle<> next);

class TaskPromiseBase {
public:
    TaskPromiseBase() = default;
    // Given the coroutine's parameters (`*this` first for a member coroutine): the first Object among them owns it.
    template <typename... Params>
    explicit TaskPromiseBase(Params&... params) {
        static_cast<void>((... || take_as_owner(params)));
    }
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;

    std::suspend_always initial_suspend() noexcept { return {}; }
    // Logs; the task ends as if cancelled.
    void unhandled_exception() noexcept;

    void add_owner(const Object& owner);
    // Destroys the task now if it waits, at its next wait if it runs.
    void cancel();

    // For awaitables, at the start of await_suspend: true when the task was cancelled while it ran; its frame is
    // destroyed then and the awaitable must return without touching itself.
    bool end_if_cancelled();
    // Where waits connect to, so that the connection goes with the owner.
    Object* first_owner() const;
    void mark_suspended() { suspended_ = true; }
    void resume();

protected:
    ~TaskPromiseBase();

    void set_handle(std::coroutine_handle<> handle) { handle_ = handle; }
    bool failed() const { return failed_; }

private:
    friend class TaskLink;
    template <typename T>
    friend class TaskPromise;
    template <typename T>
    friend class TaskAwaiter;
    template <typename T>
    friend bool start_task(Object* owner, std::coroutine_handle<TaskPromise<T>> handle);

    class OwnerWatch;

    template <typename P>
    bool take_as_owner(const P& parameter) {
        if constexpr (std::derived_from<P, Object>) {
            owners_.push_back(parameter.instance_id());
            return true;
        } else if constexpr (std::is_pointer_v<P> && std::derived_from<std::remove_cv_t<std::remove_pointer_t<P>>,
                                                                       Object>) {
            if (parameter) {
                owners_.push_back(parameter->instance_id());
            }
            return parameter != nullptr;
        } else {
            return false;
        }
    }

    // Registers with the owners; false, with nothing registered, when one is gone.
    bool begin();
    void adopt_owners_of(const TaskPromiseBase& awaiting);
    void destroy_cancelled();

    std::coroutine_handle<> handle_;
    std::vector<ObjectId> owners_;
    std::shared_ptr<OwnerWatch> watch_;
    TaskLink* awaited_by_ = nullptr;
    bool suspended_ = false;
    bool cancel_requested_ = false;
    bool failed_ = false;
};

template <typename T>
class TaskValue {
public:
    template <typename U = T>
    void return_value(U&& value) {
        value_.emplace(std::forward<U>(value));
    }

protected:
    TaskResult<T> take_result() { return value_ ? TaskResult<T>(std::move(*value_)) : TaskResult<T>(); }

private:
    std::optional<T> value_;
};

template <>
class TaskValue<void> {
public:
    void return_void() noexcept {}

protected:
    static TaskResult<void> take_result() { return TaskResult<void>::completed(); }
};

template <typename T>
class TaskPromise final : public TaskPromiseBase, public TaskValue<T> {
public:
    using TaskPromiseBase::TaskPromiseBase;

    Task<T> get_return_object() noexcept;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        // Hands the result over, destroys the frame and goes on with the awaiting task, if any.
        void await_suspend(std::coroutine_handle<TaskPromise> handle) noexcept {
            TaskPromise& task = handle.promise();
            std::coroutine_handle<> next;
            if (TaskLink* link = std::exchange(task.awaited_by_, nullptr)) {
                auto& awaiter = static_cast<TaskAwaiter<T>&>(*link);
                awaiter.awaited_ = nullptr;
                if (!task.failed()) {
                    awaiter.result_ = task.take_result();
                }
                awaiter.awaiting_->suspended_ = false;
                next = awaiter.awaiting_->handle_;
            }
            handle.destroy();
            if (next) {
                hand_off(next);
            }
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
};

// Starts the task at `handle` on its own; false (and the task destroyed) when an owner is gone.
template <typename T>
bool start_task(Object* owner, std::coroutine_handle<TaskPromise<T>> handle) {
    TaskPromise<T>& task = handle.promise();
    if (owner) {
        task.add_owner(*owner);
    }
    if (!task.begin()) {
        handle.destroy();
        return false;
    }
    task.resume();
    return true;
}

template <typename P>
TaskPromiseBase& task_of(std::coroutine_handle<P> handle) {
    static_assert(std::derived_from<P, TaskPromiseBase>, "engine awaitables are awaited inside an engine::Task");
    return handle.promise();
}

template <typename T>
class TaskAwaiter final : public TaskLink {
public:
    explicit TaskAwaiter(std::coroutine_handle<TaskPromise<T>> task) : unstarted_(task) {}
    ~TaskAwaiter() {
        if (unstarted_) {
            unstarted_.destroy();
        }
    }

    // A moved-from task is already over: cancelled.
    bool await_ready() const noexcept { return !unstarted_; }
    template <typename P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        TaskPromiseBase& awaiting = task_of(handle);
        if (awaiting.end_if_cancelled()) {
            return true;
        }
        const std::coroutine_handle<TaskPromise<T>> child = std::exchange(unstarted_, {});
        TaskPromise<T>& awaited = child.promise();
        awaited.adopt_owners_of(awaiting);
        if (!awaited.begin()) {
            child.destroy();
            return false;  // goes on at once, cancelled
        }
        awaiting_ = &awaiting;
        awaited_ = &awaited;
        awaited.awaited_by_ = this;
        awaiting.mark_suspended();
        hand_off(child);
        return true;
    }
    TaskResult<T> await_resume() { return std::move(result_); }

private:
    friend class TaskPromise<T>;

    std::coroutine_handle<TaskPromise<T>> unstarted_;
    TaskResult<T> result_;
};

// A signal's argument as a wait yields it: a copy, except an object passed by non-const reference.
template <typename A>
constexpr bool kPassedAsObject = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;
template <typename A>
using AwaitedArgument = std::conditional_t<kPassedAsObject<A>, A, std::decay_t<A>>;

template <typename... Args>
struct AwaitedValue {
    using type = std::tuple<AwaitedArgument<Args>...>;
};
template <>
struct AwaitedValue<> {
    using type = void;
};
template <typename A>
struct AwaitedValue<A> {
    using type = AwaitedArgument<A>;
};

// Whether a wait with a gate may end for a task whose connections go with `owner`.
using WaitGate = bool (*)(const Object* owner);

// Waits for the next emission of a signal (with a gate: the next one the gate lets through). The connection holds
// only a guard: if the signal goes first, the guard goes with it and cancels the task; if the task goes first, it
// takes its connection with it.
template <typename... Args>
class SignalAwaiter {
public:
    // A null signal is a wait that is already over (Signal<> only). `keep` is held until the wait is armed (the
    // timer of a timer wait, which its tree holds from then on).
    explicit SignalAwaiter(Signal<Args...>* signal, std::shared_ptr<const void> keep = {}, WaitGate gate = nullptr)
        : signal_(signal), keep_(std::move(keep)), gate_(gate) {}
    SignalAwaiter(const SignalAwaiter&) = delete;
    SignalAwaiter& operator=(const SignalAwaiter&) = delete;
    ~SignalAwaiter() {
        if (const std::shared_ptr<Guard> guard = guard_.lock(); guard && guard->awaiter) {
            guard->awaiter = nullptr;
            connection_.disconnect();  // cancelled while waiting
        }
    }

    bool await_ready() const noexcept { return signal_ == nullptr; }
    template <typename P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        TaskPromiseBase& task = task_of(handle);
        if (task.end_if_cancelled()) {
            return true;
        }
        task_ = &task;
        const auto guard = std::make_shared<Guard>();
        guard_ = guard;
        const ConnectionId id = signal_->connect(task.first_owner(), [guard](Args... args) { guard->fire(args...); });
        keep_.reset();
        if (id == 0) {
            task.mark_suspended();
            task.cancel();  // destroys the frame
            return true;
        }
        connection_ = signal_->connection_ref(id);
        guard->awaiter = this;
        task.mark_suspended();
        return true;
    }
    typename AwaitedValue<Args...>::type await_resume() {
        if constexpr (sizeof...(Args) == 1) {
            return std::get<0>(std::move(*values_));
        } else if constexpr (sizeof...(Args) > 1) {
            return std::move(*values_);
        }
    }

private:
    struct Guard {
        SignalAwaiter* awaiter = nullptr;

        void fire(Args... args) {
            if (!awaiter || (awaiter->gate_ && !awaiter->gate_(awaiter->task_->first_owner()))) {
                return;
            }
            SignalAwaiter* waiting = std::exchange(awaiter, nullptr);
            waiting->connection_.disconnect();
            waiting->values_.emplace(args...);
            waiting->task_->resume();
        }
        ~Guard() {
            if (awaiter) {
                awaiter->task_->cancel();
            }
        }
    };

    Signal<Args...>* signal_;
    std::shared_ptr<const void> keep_;
    WaitGate gate_;
    TaskPromiseBase* task_ = nullptr;
    std::weak_ptr<Guard> guard_;
    ConnectionRef connection_;
    std::optional<std::tuple<AwaitedArgument<Args>...>> values_;
};

// A frame wait ends at a frame step in which the owning node, if the owner is a node, can process.
inline bool owner_can_process(const Object* owner) {
    const auto* node = dynamic_cast<const Node*>(owner);
    return !node || node->can_process();
}

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    // An unstarted task is dropped unrun.
    ~Task() { reset(); }

    detail::TaskAwaiter<T> operator co_await() && noexcept {
        return detail::TaskAwaiter<T>(std::exchange(handle_, {}));
    }

private:
    friend promise_type;
    template <typename U>
    friend bool start(Object* owner, Task<U> task);

    explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void reset() {
        if (handle_) {
            std::exchange(handle_, {}).destroy();
        }
    }

    std::coroutine_handle<promise_type> handle_;
};

template <typename T>
Task<T> detail::TaskPromise<T>::get_return_object() noexcept {
    const auto handle = std::coroutine_handle<TaskPromise>::from_promise(*this);
    set_handle(handle);
    return Task<T>(handle);
}

// Runs the task on its own (fire and forget), owned by `owner` too when given. False, and the task is dropped
// unrun, when an owner is already gone.
template <typename T>
bool start(Object* owner, Task<T> task) {
    if (!task.handle_) {
        return false;
    }
    return detail::start_task(owner, std::exchange(task.handle_, {}));
}
template <typename T>
bool start(Task<T> task) {
    return start(nullptr, std::move(task));
}

// `co_await signal` waits for its next emission and yields its arguments: nothing, the single value, or a tuple.
template <typename... Args>
detail::SignalAwaiter<Args...> operator co_await(Signal<Args...>& signal) {
    return detail::SignalAwaiter<Args...>(&signal);
}

// The next frame step of `tree` in which the task's owner can process (so a pausable node's wait stands still
// while the tree is paused; see owner_can_process); yields that step's delta.
inline detail::SignalAwaiter<double> next_frame(SceneTree& tree) {
    return detail::SignalAwaiter<double>(&tree.process_frame, {}, detail::owner_can_process);
}

// The end of drawing of the current frame (of the next one when the wait begins after this frame's drawing).
inline detail::SignalAwaiter<> frame_drawn(SceneTree& tree) { return detail::SignalAwaiter<>(&tree.frame_drawn); }

// A timer of `tree` (SceneTree::create_timer).
inline detail::SignalAwaiter<> wait_seconds(SceneTree& tree, double seconds, bool process_always) {
    const std::shared_ptr<SceneTreeTimer> timer = tree.create_timer(seconds, process_always);
    return detail::SignalAwaiter<>(&timer->timeout, timer);
}

namespace detail {
Task<> poll_until(SceneTree& tree, std::function<bool()> done);
}  // namespace detail

// What poll_until takes: a named predicate (it is copied), or a temporary that owns nothing. GCC 12 builds a
// temporary of a co_await operand from bitwise copies of its parts and destroys both, so a lambda temporary that
// owns something (a string captured by copy) would be freed twice: name such a lambda before the co_await.
template <typename Done>
concept PollPredicate = std::predicate<Done&> &&
                        (std::is_lvalue_reference_v<Done> || std::is_trivially_copyable_v<std::remove_cvref_t<Done>>);

// Tests `done` now and then at each frame step until it answers true (a background load's status, for one).
template <PollPredicate Done>
Task<> poll_until(SceneTree& tree, Done&& done) {
    return detail::poll_until(tree, std::function<bool()>(std::forward<Done>(done)));
}

}  // namespace engine
