#pragma once
// A "step under way" flag of the cloud state, set for the life of one step. A step's coroutine can be destroyed at
// any wait (an owner went); the flag is cleared then too, or every later step would wait on it for ever.

#include "engine/scene/object.h"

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
