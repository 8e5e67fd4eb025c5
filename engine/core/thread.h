#pragma once
// A worker thread that runs one callable and hands back its Variant result. Only the owning thread calls start and
// join; is_alive may be polled from it at any time. The worker must not touch the scene tree.

#include <atomic>
#include <functional>
#include <thread>

#include "engine/core/error.h"
#include "engine/core/variant.h"

namespace engine {

class Thread {
public:
    Thread() = default;
    // Joins a running worker.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Busy while a worker is alive; InvalidParameter for an empty callable; CantCreate when the system refuses a
    // thread. A finished run that was never joined is joined first and its result dropped.
    Error start(std::function<Variant()> work);
    // True from start until the callable has returned.
    bool is_alive() const { return alive_.load(std::memory_order_acquire); }
    // Waits for the callable and answers its result, again on every later call; nil when never started. A callable
    // that throws logs an error and gives nil.
    Variant join();

private:
    std::thread worker_;
    std::atomic<bool> alive_{false};
    Variant result_;
};

}  // namespace engine
