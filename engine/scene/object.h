#pragma once
// Objects with instance ids, the id → object registry, weak references and metadata.
//
// Main thread only: objects, their registry and everything in engine/scene are used from the main thread.
// Process-wide state: the registry and the id counter (here), and the list of live scene trees (scene_tree.h).

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.h"

namespace engine {

// Ids start at 1 and are never reused in the process; 0 means "no object".
using ObjectId = uint64_t;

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
Object* object_from_id(ObjectId id);
bool is_instance_valid(ObjectId id);
inline bool is_instance_valid(const Object* object) { return object && is_instance_valid(object->instance_id()); }

// A reference by id that answers null once the object is gone; it never dangles. Cheap to copy; `get()` is a
// hash lookup, so hold the raw pointer it gives only for the current frame.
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
