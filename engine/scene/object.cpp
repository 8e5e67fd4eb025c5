/*
 * Gives each object an id on construction and, when it goes, first withdraws that id and then
 * tells the watchers. Freed slots are recycled, and the generation in the id's upper half tells
 * old holders from new. Teardown runs once, whether begun early or by the destructor.
 */
#include "engine/scene/object.h"

#include <algorithm>

namespace engine {
namespace detail {

ObjectId ObjectSlots::add(Object& object) {
    uint32_t index = 0;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
        slots_[index].object = &object;
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({&object, 1});
    }
    // Slot 3 first yields 0x100000003; after one removal its generation is 2, so reuse yields
    // 0x200000003.
    return (static_cast<ObjectId>(slots_[index].generation) << 32) | index;
}

void ObjectSlots::remove(ObjectId id) {
    const auto index = static_cast<uint32_t>(id);
    Slot& slot = slots_[index];
    slot.object = nullptr;
    if (++slot.generation != 0) {
        free_.push_back(index);
    }
}

}  // namespace detail

Object::Object() : id_(detail::object_slots.add(*this)) {}

Object::~Object() { begin_destroy(); }

void Object::begin_destroy() {
    if (!registered_) {
        return;
    }
    // Cleared before any watcher runs, so a nested call returns at once and a late add_watcher is
    // answered immediately instead of being stored.
    registered_ = false;
    detail::object_slots.remove(id_);
    // A watcher may add or remove watches on other objects, never on this one (it is gone for lookups).
    std::vector<Watch> watchers = std::move(watchers_);
    watchers_.clear();
    for (const Watch& watch : watchers) {
        if (const std::shared_ptr<ObjectWatcher> watcher = watch.watcher.lock()) {
            watcher->watched_object_destroyed(id_, watch.token);
        }
    }
}

void Object::add_watcher(const std::shared_ptr<ObjectWatcher>& watcher, uint64_t token) {
    if (!registered_) {
        watcher->watched_object_destroyed(id_, token);
        return;
    }
    // Watchers that went away (a destroyed signal) are swept when the list would grow.
    if (watchers_.size() == watchers_.capacity()) {
        std::erase_if(watchers_, [](const Watch& watch) { return watch.watcher.expired(); });
    }
    watchers_.push_back({watcher, watcher.get(), token});
}

void Object::remove_watcher(const ObjectWatcher* watcher, uint64_t token) {
    const auto found = std::find_if(watchers_.begin(), watchers_.end(), [&](const Watch& watch) {
        // Comparing the raw key avoids locking the weak_ptr; of duplicate registrations, only the
        // first is removed.
        return watch.key == watcher && watch.token == token;
    });
    if (found != watchers_.end()) {
        watchers_.erase(found);
    }
}

}  // namespace engine
