/*
 * Holds two single slots in function-local statics: the last good parse with its bytes, and the
 * answer remembered for one path during a read-once scope. A commit passed to keep replaces the
 * first and clears the second. Calls to open_read_once and close_read_once must be paired, because
 * closing clears the answer only when the depth returns to zero.
 */
#include "Scripts/progress/stored_save.h"

#include <optional>
#include <utility>

namespace stored_save {

namespace {

struct Kept {
    std::string bytes;
    std::shared_ptr<const engine::ConfigFile> state;
};

// Everything runs on the main thread (loads and commits never interleave), so one slot needs no lock.
Kept& kept() {
    static Kept slot;
    return slot;
}

struct ReadOnce {
    int depth = 0;
    std::string path;
    std::optional<Answer> answer;
};

ReadOnce& read_once() {
    static ReadOnce scope;
    return scope;
}

}  // namespace

Parsed parse(const std::string& bytes) {
    Kept& slot = kept();
    if (slot.state && slot.bytes == bytes) return {engine::Error::Ok, slot.state};
    auto state = std::make_shared<engine::ConfigFile>();
    const engine::Error error = state->parse(bytes);
    // A failed parse leaves the slot alone, so the last good state still answers for its own
    // bytes.
    if (error == engine::Error::Ok) slot = {bytes, state};
    return {error, std::move(state)};
}

void keep(std::string bytes, const engine::ConfigFile& state) {
    kept() = {std::move(bytes), std::make_shared<const engine::ConfigFile>(state)};
    drop_answer();
}

void open_read_once() { ++read_once().depth; }

void close_read_once() {
    ReadOnce& scope = read_once();
    if (--scope.depth == 0) scope.answer.reset();
}

const Answer* read_once_answer(const std::string& path) {
    const ReadOnce& scope = read_once();
    // The pointer leads into the static slot, so it must not be used after the answer is dropped
    // or replaced.
    return scope.answer && scope.path == path ? &*scope.answer : nullptr;
}

void remember_answer(const std::string& path, std::shared_ptr<const engine::ConfigFile> state) {
    ReadOnce& scope = read_once();
    if (scope.depth == 0) return;
    scope.path = path;
    scope.answer = Answer{std::move(state)};
}

void drop_answer() { read_once().answer.reset(); }

}  // namespace stored_save
