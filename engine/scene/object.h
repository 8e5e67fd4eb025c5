#pragma once
// Objects with instance ids, the id → object registry, weak references and metadata.
//
// Main thread only: objects, their registry and everything in engine/scene are used from the main thread.
// Process-wide state: the registry of ids (here), and the list of live scene trees (scene_tree.h).

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.h"

namespace engine {

// An id names one object for the whole process: it is never given to another, and 0 means "no object". It is a
// slot of the registry and that slot's generation, so finding the object is an index and a compare.
using ObjectId = uint64_t;

class Object;

namespace detail {

// The id → object registry: a slot array whose generation is bumped each time its object goes. A slot whose
// generation would wrap is retired rather than reused, so an id is never given out twice.
class ObjectSlots {
public:
    constexpr ObjectSlots() = default;

    ObjectId add(Object& object);
    void remove(ObjectId id);
    Object* find(ObjectId id) const {
        const auto index = static_cast<uint32_t>(id);
        const auto generation = static_cast<uint32_t>(id >> 32);
        if (index >= slots_.size()) {
            return nullptr;
        }
        const Slot& slot = slots_[index];
        return slot.generation == generation ? slot.object : nullptr;
    }
    // For a walk over many ids: brings the slot of one met shortly toward the cache.
    void prefetch(ObjectId id) const {
        const auto index = static_cast<uint32_t>(id);
        if (index < slots_.size()) {
            __builtin_prefetch(&slots_[index]);
        }
    }

private:
    struct Slot {
        Object* object;
        uint32_t generation;  // never 0 for a slot in use, so id 0 finds nothing
    };

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

// Constant-initialised, so it is there before any object and outlives the static ones.
inline constinit ObjectSlots object_slots;

}  // namespace detail

// Something that keeps state per object (signal connections it owns, a node's tasks) and must learn when the
// object goes. Registered through Object::add_watcher.
class ObjectWatcher {
public:
    // `token` is the value given to add_watcher. The object no longer answers lookups by then.
    virtual void watched_object_destroyed(ObjectId id, uint64_t token) = 0;

protected:
    ~ObjectWatcher() = default;
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId instance_id() const { return id_; }

    void set_meta(const std::string& name, Variant value) { meta_.set(name, std::move(value)); }
    Variant get_meta(const std::string& name, const Variant& fallback = {}) const { return meta_.get(name, fallback); }
    bool has_meta(const std::string& name) const { return meta_.has(name); }
    void remove_meta(const std::string& name) { meta_.erase(name); }

    // `watcher` is told once, with `token`, when this object is destroyed, unless the watcher is gone by then.
    void add_watcher(const std::shared_ptr<ObjectWatcher>& watcher, uint64_t token);
    void remove_watcher(const ObjectWatcher* watcher, uint64_t token);

protected:
    // Takes the object out of the registry (weak references answer null from here on) and tells its watchers,
    // while the whole object is still alive. Idempotent; the destructor does it when nobody did before.
    // Node frees call it on a whole subtree before deleting it.
    void begin_destroy();

private:
    struct Watch {
        std::weak_ptr<ObjectWatcher> watcher;
        const ObjectWatcher* key;
        uint64_t token;
    };

    ObjectId id_;
    bool registered_ = true;
    Dictionary meta_;
    std::vector<Watch> watchers_;
};

// The live object with this id, or null (also for 0 and for objects being destroyed).
inline Object* object_from_id(ObjectId id) { return detail::object_slots.find(id); }
// Judged by the id alone: a pointer that may have been freed is never read. Keep the id (or a Weak) from before
// the callbacks that might free the object.
inline bool is_instance_valid(ObjectId id) { return object_from_id(id) != nullptr; }

// A reference by id that answers null once the object is gone; it never dangles. Cheap to copy and to `get()`;
// hold the raw pointer it gives only while nothing can free the object.
template <typename T>
class Weak {
public:
    Weak() = default;
    // Implicit, like the pointers they stand for.
    Weak(T* object) : id_(object ? object->instance_id() : 0) {}
    template <typename U>
        requires std::convertible_to<U*, T*>
    Weak(const Weak<U>& other) : id_(other.id()) {}

    // The id was taken from a T, and ids are never reused, so the object found is that T.
    T* get() const {
        static_assert(std::derived_from<T, Object>, "Weak<T> needs a T derived from engine::Object");
        return static_cast<T*>(object_from_id(id_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    ObjectId id() const { return id_; }
    void reset() { id_ = 0; }
    bool operator==(const Weak&) const = default;

private:
    ObjectId id_ = 0;
};

// Runs `call` in the deferred stage at the end of the current frame of the running scene tree
// (SceneTree::current()), unless `target` is freed by then; a null target always runs. Without a running tree
// the call is dropped with an error.
void call_deferred(Object* target, std::function<void()> call);

}  // namespace engine
