#include "engine/scene/object.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

struct Registry {
    ObjectId last_id = 0;
    std::unordered_map<ObjectId, Object*> objects;
};

// Made by the first object, so it outlives every object, static ones included.
Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

Object::Object() : id_(++registry().last_id) { registry().objects.emplace(id_, this); }

Object::~Object() { begin_destroy(); }

void Object::begin_destroy() {
    if (!registered_) {
        return;
    }
    registered_ = false;
    registry().objects.erase(id_);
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
        return watch.key == watcher && watch.token == token;
    });
    if (found != watchers_.end()) {
        watchers_.erase(found);
    }
}

Object* object_from_id(ObjectId id) {
    const auto& objects = registry().objects;
    const auto found = objects.find(id);
    return found == objects.end() ? nullptr : found->second;
}

bool is_instance_valid(ObjectId id) { return object_from_id(id) != nullptr; }

}  // namespace engine
