#pragma once
// Atomic replacement of one file on a worker thread, so that a frame hands the bytes over instead of waiting for
// the disk. Writes land in hand-over order, and a newer hand-over replaces one still waiting: the newest bytes
// stand for everything before them. Until a hand-over is on disk, read_file of the path answers its bytes.
//
// One owner thread hands over, settles and waits; the worker only writes. A failed write is settled as failed only
// once no newer hand-over is waiting to carry its bytes: then every hand-over since the last good write fails
// together and the path reads from disk again.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/atomic_file.h"
#include "engine/core/error.h"

namespace engine {

struct WriteOutcome {
    Error error = Error::Ok;
    AtomicWriteStep failed_step = AtomicWriteStep::None;

    bool ok() const { return error == Error::Ok; }
};

class AtomicFileWriter {
public:
    // Told on the owner thread, once per hand-over and in hand-over order, how the write that carried it ended.
    using Settled = std::function<void(const WriteOutcome&)>;

    // `lost`, when given, is told on the owner thread once per failure that settles, before the hand-overs it
    // failed.
    AtomicFileWriter(std::string path, std::string companion_suffix, Settled lost = {},
                     unsigned mode = kDefaultFileMode);
    // Writes what is waiting. Hand-overs still unsettled are not told: their callbacks may outlive what they use.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    const std::string& path() const { return path_; }

    void hand_over(std::string data, Settled settled = {});
    // Tells the hand-overs whose fate is known; never blocks on the disk.
    void settle();
    // Blocks until every hand-over was written or failed, then settles them all.
    void wait();
    // The newest bytes handed over while they are not known to be on disk or lost. Any thread.
    std::optional<std::string> unsettled_bytes() const;

private:
    using Ticket = uint64_t;
    struct Job {
        Ticket ticket = 0;
        std::shared_ptr<const std::string> data;
    };

    void work();

    const std::string path_;
    const std::string companion_suffix_;
    const Settled lost_;
    const unsigned mode_;

    mutable std::mutex mutex_;
    std::condition_variable job_waiting_;
    std::condition_variable idle_;
    std::shared_ptr<const std::string> newest_;  // what readers see; null when the disk holds the newest
    std::optional<Job> queued_;
    bool writing_ = false;
    bool stopping_ = false;
    Ticket handed_ = 0;   // the newest ticket handed over
    Ticket written_ = 0;  // the newest ticket on disk
    Ticket failed_ = 0;   // the newest ticket whose write failed
    WriteOutcome last_failure_;

    // Owner thread only.
    std::deque<std::pair<Ticket, Settled>> unsettled_;
    Ticket told_ = 0;  // the newest ticket settled

    std::thread worker_;  // last: starts once everything it uses is built
};

// The bytes a live writer of exactly `path` holds unsettled; read_file answers them instead of the disk.
std::optional<std::string> unsettled_write(const std::string& path);

}  // namespace engine
