/*
 * Hands file contents from an owner thread to a worker that replaces the file, and reports the
 * results back on the owner thread. Each hand-over gets a rising ticket, and one queue slot holds
 * the newest waiting job. The worker records the last ticket written or failed under mutex_;
 * settle compares those with the owner's list and runs the callbacks. A process-wide registry lets
 * readers find pending bytes by path.
 */
#include "engine/core/atomic_file_writer.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, const AtomicFileWriter*, std::less<>> writers;
};

Registry& registry() {
    static Registry& live = *new Registry;  // never destroyed: a static writer may still be stopping at exit
    return live;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path, std::string companion_suffix, Settled lost, unsigned mode)
    : path_(std::move(path)), companion_suffix_(std::move(companion_suffix)), lost_(std::move(lost)), mode_(mode) {
    {
        Registry& live = registry();
        const std::lock_guard lock(live.mutex);
        // Two writers of one file could land their bytes in either order.
        if (!live.writers.emplace(path_, this).second) {
            log_error("A second background writer was made for '" + path_ + "'; its bytes stay unseen by readers.");
        }
    }
    worker_ = std::thread([this] { work(); });
}

AtomicFileWriter::~AtomicFileWriter() {
    {
        // mutex_ is released before the registry is locked below; unsettled_write locks the
        // registry first and then mutex_, so nesting them the other way round could deadlock.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    job_waiting_.notify_one();
    // The entry stays registered until the worker has finished, so readers still see the pending
    // bytes during the last write.
    worker_.join();
    Registry& live = registry();
    const std::lock_guard lock(live.mutex);
    // A second writer for the same path was never registered and must not remove the first one's
    // entry.
    if (const auto found = live.writers.find(path_); found != live.writers.end() && found->second == this) {
        live.writers.erase(found);
    }
}

void AtomicFileWriter::hand_over(std::string data, Settled settled) {
    auto bytes = std::make_shared<const std::string>(std::move(data));
    Ticket ticket = 0;
    {
        const std::lock_guard lock(mutex_);
        ticket = ++handed_;
        newest_ = bytes;
        // Overwrites a job still waiting. Its callback stays in unsettled_ and is settled by the
        // later ticket that replaced it.
        queued_ = Job{ticket, std::move(bytes)};
    }
    unsettled_.emplace_back(ticket, std::move(settled));
    job_waiting_.notify_one();
}

void AtomicFileWriter::settle() {
    Ticket written = 0;
    Ticket lost = 0;
    WriteOutcome failure;
    {
        const std::lock_guard lock(mutex_);
        written = written_;
        // Nothing newer is coming to carry the failed bytes, so what the disk holds is the save again.
        if (!writing_ && !queued_ && failed_ == handed_ && failed_ > written_) {
            lost = failed_;
            newest_.reset();
        }
        failure = last_failure_;
    }
    // Told outside the lock: a callback may hand over again.
    if (lost > told_ && lost_) lost_(failure);
    told_ = std::max({told_, written, lost});
    // If ticket 1 was written, 2 was replaced while waiting and 3 failed, then written is 1 and
    // lost is 3: ticket 1 is told success, 2 and 3 the failure.
    while (!unsettled_.empty() && (unsettled_.front().first <= written || unsettled_.front().first <= lost)) {
        auto [ticket, settled] = std::move(unsettled_.front());
        // Popped before the call, so a callback that hands over or settles again does not meet its
        // own entry.
        unsettled_.pop_front();
        if (settled) settled(ticket <= written ? WriteOutcome{} : failure);
    }
}

void AtomicFileWriter::wait() {
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !writing_ && !queued_; });
    }
    settle();
}

std::optional<std::string> AtomicFileWriter::unsettled_bytes() const {
    const std::lock_guard lock(mutex_);
    if (!newest_) return std::nullopt;
    return *newest_;
}

void AtomicFileWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        job_waiting_.wait(lock, [this] { return queued_.has_value() || stopping_; });
        // A stop still writes what is waiting: quitting must not lose a hand-over.
        if (!queued_) return;
        const Job job = std::move(*queued_);
        queued_.reset();
        writing_ = true;
        // The disk work runs unlocked, so hand_over and readers are not held up; the job keeps its
        // own share of the bytes.
        lock.unlock();
        WriteOutcome outcome;
        outcome.error = write_file_atomic(path_, *job.data, companion_suffix_, mode_, &outcome.failed_step);
        lock.lock();
        writing_ = false;
        if (outcome.ok()) {
            written_ = job.ticket;
            // With a newer hand-over waiting, newest_ already holds that one's bytes and must stay
            // visible.
            if (written_ == handed_) newest_.reset();
        } else {
            // newest_ is kept on failure, so readers go on seeing the bytes until settle declares
            // them lost.
            failed_ = job.ticket;
            last_failure_ = outcome;
        }
        if (!queued_) idle_.notify_all();
    }
}

std::optional<std::string> unsettled_write(const std::string& path) {
    Registry& live = registry();
    // Held through the call below: a writer must take this lock to unregister, so it cannot be
    // destroyed while its bytes are copied.
    const std::lock_guard lock(live.mutex);
    const auto found = live.writers.find(path);
    if (found == live.writers.end()) return std::nullopt;
    return found->second->unsettled_bytes();
}

}  // namespace engine
