#pragma once
// Helpers of the cloud save, ranking and grant steps.

#include <utility>

#include "engine/scene/object.h"
#include "engine/scene/task.h"

// The value of an awaited step, or the type's default when it was cancelled. A function of its own, as GCC 12
// mishandles a temporary (a `value_or(T{})`) in an expression with a co_await.
template <typename T>
T value_of(engine::TaskResult<T> result) {
    return result.cancelled() ? T{} : std::move(*result);
}

// A "step under way" flag of the cloud state, set for the life of one step. A step's coroutine can be destroyed at
// any wait (an owner went); the flag is cleared then too, or every later step would wait on it for ever.

class BusyFlag {
public:
    // `owner` holds the flag: once it is being destroyed the flag may be gone and is left alone.
    BusyFlag(const engine::Object& owner, bool& flag) : owner_(&owner), flag_(&flag) { *flag_ = true; }
    ~BusyFlag() { release(); }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

    void release() {
        if (flag_ && owner_.get()) *flag_ = false;
        flag_ = nullptr;
    }

private:
    engine::Weak<const engine::Object> owner_;
    bool* flag_;
};
