/*
 * Wraps another file layer and forwards calls to it, pausing in open_for_write while the gate is
 * closed and copying the data in write. A test closes the gate, starts a write on another thread,
 * calls wait_until_held to know it has arrived, then opens the gate. One mutex guards the flag,
 * the counter and the record, and one condition variable carries both signals.
 */
#pragma once
// A file layer that holds every write at its open until the test lets it through, so a test decides what waits
// behind a write in flight, and that remembers the bytes of every write that reached it.

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/file_layer.h"

namespace engine::testing {

class GatedFileLayer final : public FileLayer {
public:
    explicit GatedFileLayer(FileLayer& inner) : inner_(inner) {}

    // Stops only opens that arrive later; a write already past the gate carries on.
    void close_gate() {
        const std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open_gate() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        // Held writers and wait_until_held share this variable with different conditions, so
        // waking a single thread could pick the wrong one.
        changed_.notify_all();
    }
    // Call this with the gate closed. While it is open, a write raises and lowers held_ under one
    // lock, so this wait never sees it above zero.
    void wait_until_held() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_ > 0; });
    }
    std::vector<std::string> written() const {
        const std::lock_guard lock(mutex_);
        return written_;
    }

    OpenResult open_for_write(const std::string& path, unsigned mode) override {
        {
            std::unique_lock lock(mutex_);
            ++held_;
            // Wakes wait_until_held; the wait below then releases the mutex so that thread can
            // look at held_.
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
            --held_;
        }
        // The lock is released first, so a slow open underneath does not block the test's own
        // calls.
        return inner_.open_for_write(path, mode);
    }
    Error write(FileHandle handle, std::string_view data) override {
        {
            const std::lock_guard lock(mutex_);
            // Recorded before forwarding, so a write that then fails underneath is listed too. The
            // view is copied because its bytes belong to the caller.
            written_.emplace_back(data);
        }
        return inner_.write(handle, data);
    }
    Error fsync(FileHandle handle) override { return inner_.fsync(handle); }
    Error close(FileHandle handle) override { return inner_.close(handle); }
    ReadResult read_whole(const std::string& path, size_t max_bytes) override {
        return inner_.read_whole(path, max_bytes);
    }
    Error rename_replace(const std::string& from, const std::string& to) override {
        return inner_.rename_replace(from, to);
    }
    TargetResult replacement_target(const std::string& path) override { return inner_.replacement_target(path); }
    Error remove(const std::string& path) override { return inner_.remove(path); }
    Error fsync_folder(const std::string& path) override { return inner_.fsync_folder(path); }
    PathKind path_kind(const std::string& path) override { return inner_.path_kind(path); }
    ListResult list_folder(const std::string& path) override { return inner_.list_folder(path); }
    Error make_folder(const std::string& path, unsigned mode) override { return inner_.make_folder(path, mode); }

private:
    // Held by reference, so the wrapped layer must outlive this object.
    FileLayer& inner_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int held_ = 0;
    std::vector<std::string> written_;
};

}  // namespace engine::testing
