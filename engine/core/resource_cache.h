#pragma once
// Typed loading of packaged resources by path, with a process cache: the same path and type give the same object
// for the rest of the process. The area that owns a type registers its loader once at start-up (images, textures,
// audio streams, fonts ...). Loads and the cache are thread-safe; a threaded request runs the loader on a worker
// thread, so only types whose loader is thread-safe may be requested that way (never textures: the GPU is main
// thread only).
//
// A type registered as CacheKeep::WhileHeld (decoded pictures) is cached only while someone outside the cache holds the
// object: drop_unheld, which the scene tree runs after each frame, lets go of the rest, so a decode serves every load
// of its frame and is not kept beside the texture made from it.

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/resource.h"

namespace engine {

enum class LoadStatus { InvalidResource, InProgress, Failed, Loaded };
enum class CacheKeep { Always, WhileHeld };

class ResourceCache {
public:
    // The loader answers null on failure (after logging why).
    using Loader = std::function<std::shared_ptr<Resource>(const std::string& path)>;

    template <typename T>
    static void register_loader(std::function<std::shared_ptr<T>(const std::string& path)> loader,
                                CacheKeep keep = CacheKeep::Always) {
        instance().set_loader(typeid(T),
                              [loader = std::move(loader)](const std::string& path) {
                                  return std::static_pointer_cast<Resource>(loader(path));
                              },
                              keep);
    }

    // The cached object, else a fresh load (cached when it succeeds); null with an error line when the path is
    // missing, no loader is registered for T, or the load fails. While a threaded request for the path runs, this
    // waits for it and answers its object instead of loading a second time.
    template <typename T>
    static std::shared_ptr<T> load(std::string_view path) {
        return std::static_pointer_cast<T>(instance().load_any(typeid(T), canonical(path)));
    }

    // As load, but an object that is neither cached nor requested is loaded afresh and not cached: for a user that
    // holds it only briefly (a texture its decode until the upload), so the cache keeps nothing alive for it.
    template <typename T>
    static std::shared_ptr<T> load_unkept(std::string_view path) {
        return std::static_pointer_cast<T>(instance().load_any(typeid(T), canonical(path), false));
    }

    // Starts loading on a worker thread: Ok, or FileNotFound / Unavailable (no loader). A path already cached or
    // requested is Ok at once.
    template <typename T>
    static Error request_threaded(std::string_view path) {
        return instance().request_any(typeid(T), canonical(path));
    }
    template <typename T>
    static LoadStatus threaded_status(std::string_view path) {
        return instance().status_any(typeid(T), canonical(path));
    }
    // Waits for a request (or loads now when none was made) and answers its object; a load of the path takes the
    // finished request's object the same way.
    template <typename T>
    static std::shared_ptr<T> fetch_threaded(std::string_view path) {
        return std::static_pointer_cast<T>(instance().fetch_any(typeid(T), canonical(path)));
    }

    // Drops every cached object and loader; for tests and shutdown.
    static void reset();
    // Drops the cached objects of CacheKeep::WhileHeld types that only the cache holds; requests not yet taken stay.
    static void drop_unheld();

private:
    using Key = std::pair<std::type_index, std::string>;
    struct Registered {
        Loader load;
        CacheKeep keep = CacheKeep::Always;
    };

    // "res://a.png" and "a.png" name one resource.
    static std::string canonical(std::string_view path);

    static ResourceCache& instance();
    void set_loader(std::type_index type, Loader loader, CacheKeep keep);
    // A fresh load is cached when `keep_fresh`.
    std::shared_ptr<Resource> load_any(std::type_index type, const std::string& path, bool keep_fresh = true);
    Error request_any(std::type_index type, const std::string& path);
    LoadStatus status_any(std::type_index type, const std::string& path);
    std::shared_ptr<Resource> fetch_any(std::type_index type, const std::string& path);
    // Runs the loader, with no lock held; null (after an error line) when there is none or the path is missing.
    std::shared_ptr<Resource> run_loader(std::type_index type, const std::string& path);
    // Runs the loader and caches a success.
    std::shared_ptr<Resource> load_uncached(std::type_index type, const std::string& path);
    // Waits for a request and answers its object, which its load has cached; the request is done with.
    std::shared_ptr<Resource> take_request(const Key& key, const std::shared_future<std::shared_ptr<Resource>>& request);

    std::mutex mutex_;
    std::map<std::type_index, Registered> loaders_;
    std::map<Key, std::shared_ptr<Resource>> cache_;
    std::map<Key, std::shared_future<std::shared_ptr<Resource>>> requests_;
};

}  // namespace engine
