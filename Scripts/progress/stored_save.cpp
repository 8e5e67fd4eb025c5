#include "Scripts/progress/stored_save.h"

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

}  // namespace

Parsed parse(const std::string& bytes) {
    Kept& slot = kept();
    if (slot.state && slot.bytes == bytes) return {engine::Error::Ok, slot.state};
    auto state = std::make_shared<engine::ConfigFile>();
    const engine::Error error = state->parse(bytes);
    if (error == engine::Error::Ok) slot = {bytes, state};
    return {error, std::move(state)};
}

void keep(std::string bytes, const engine::ConfigFile& state) {
    kept() = {std::move(bytes), std::make_shared<const engine::ConfigFile>(state)};
}

}  // namespace stored_save
