#pragma once
// Typed loading of packaged resources by path, with a process cache: the same path and type give the same object
// for the rest of the process. The area that owns a type registers its loader once at start-up (images, textures,
// audio streams, fonts ...). Loads and the cache are thread-safe; a threaded request runs the loader on a worker
// thread, so only types whose loader is thread-safe may be requested that way (never textures: the GPU is main
// thread only).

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

class ResourceCache {
public:
    // The loader answers null on failure (after logging why).
    using Loader = std::function<std::shared_ptr<Resource>(const std::string& path)>;

    template <typename T>
    static void register_loader(std::function<std::shared_ptr<T>(const std::string& path)> loader) {
        instance().set_loader(typeid(T), [loader = std::move(loader)](const std::string& path) {
            return std::static_pointer_cast<Resource>(loader(path));
        });
    }

    // The cached object, else a fresh load (cached when it succeeds); null with an error line when the path is
    // missing, no loader is registered for T, or the load fails. While a threaded request for the path runs, this
    // waits for it and answers its object instead of loading a second time.
    template <typename T>
    static std::shared_ptr<T> load(std::string_view path) {
        return std::static_pointer_cast<T>(instance().load_any(typeid(T), canonical(path)));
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
    // Waits for a request (or loads now when none was made) and answers its object.
    template <typename T>
    static std::shared_ptr<T> fetch_threaded(std::string_view path) {
        return std::static_pointer_cast<T>(instance().fetch_any(typeid(T), canonical(path)));
    }

    // Drops every cached object and loader; for tests and shutdown.
    static void reset();

private:
    using Key = std::pair<std::type_index, std::string>;

    // "res://a.png" and "a.png" name one resource.
    static std::string canonical(std::string_view path);

    static ResourceCache& instance();
    void set_loader(std::type_index type, Loader loader);
    std::shared_ptr<Resource> load_any(std::type_index type, const std::string& path);
    Error request_any(std::type_index type, const std::string& path);
    LoadStatus status_any(std::type_index type, const std::string& path);
    std::shared_ptr<Resource> fetch_any(std::type_index type, const std::string& path);
    // Runs the loader and caches a success; no lock held while loading.
    std::shared_ptr<Resource> load_uncached(std::type_index type, const std::string& path);

    std::mutex mutex_;
    std::map<std::type_index, Loader> loaders_;
    std::map<Key, std::shared_ptr<Resource>> cache_;
    std::map<Key, std::shared_future<std::shared_ptr<Resource>>> requests_;
};

}  // namespace engine
