#include "engine/core/resource_cache.h"

#include <chrono>

#include "engine/core/resources.h"

namespace engine {

ResourceCache& ResourceCache::instance() {
    static ResourceCache cache;
    return cache;
}

std::string ResourceCache::canonical(std::string_view path) {
    constexpr std::string_view scheme = "res://";
    if (path.starts_with(scheme)) path.remove_prefix(scheme.size());
    return std::string(path);
}

void ResourceCache::reset() {
    ResourceCache& cache = instance();
    std::map<Key, std::shared_future<std::shared_ptr<Resource>>> requests;
    {
        const std::lock_guard lock(cache.mutex_);
        requests.swap(cache.requests_);
    }
    for (auto& [key, request] : requests) request.wait();  // workers must not outlive the loaders they call
    const std::lock_guard lock(cache.mutex_);
    cache.loaders_.clear();
    cache.cache_.clear();
}

void ResourceCache::drop_unheld() {
    ResourceCache& cache = instance();
    const std::lock_guard lock(cache.mutex_);
    std::erase_if(cache.cache_, [&cache](const auto& entry) {
        const auto registered = cache.loaders_.find(entry.first.first);
        // Nobody can take another reference without this lock, so a count of one stays one.
        return registered != cache.loaders_.end() && registered->second.keep == CacheKeep::WhileHeld &&
               entry.second.use_count() == 1;
    });
}

void ResourceCache::set_loader(std::type_index type, Loader loader, CacheKeep keep) {
    const std::lock_guard lock(mutex_);
    loaders_[type] = Registered{std::move(loader), keep};
}

std::shared_ptr<Resource> ResourceCache::run_loader(std::type_index type, const std::string& path) {
    Loader loader;
    {
        const std::lock_guard lock(mutex_);
        const auto found = loaders_.find(type);
        if (found == loaders_.end()) {
            log_error("No resource loader is registered for the type of \"" + path + "\".");
            return nullptr;
        }
        loader = found->second.load;
    }
    if (!resource_exists(path)) {
        log_error("Resource is missing: \"" + path + "\".");
        return nullptr;
    }
    std::shared_ptr<Resource> loaded = loader(path);
    if (loaded && loaded->resource_path().empty()) loaded->set_resource_path(path);
    return loaded;
}

std::shared_ptr<Resource> ResourceCache::load_uncached(std::type_index type, const std::string& path) {
    std::shared_ptr<Resource> loaded = run_loader(type, path);
    if (!loaded) return nullptr;
    const std::lock_guard lock(mutex_);
    // Two threads may race to load the same path; the first object cached stays the one everybody gets.
    return cache_.try_emplace({type, path}, std::move(loaded)).first->second;
}

std::shared_ptr<Resource> ResourceCache::load_any(std::type_index type, const std::string& path, bool keep_fresh) {
    std::shared_future<std::shared_ptr<Resource>> pending;
    {
        const std::lock_guard lock(mutex_);
        const Key key{type, path};
        // A request caches its object as it finishes, so the request is looked for first: left in place, it would
        // hold that object for the rest of the process.
        if (const auto request = requests_.find(key); request != requests_.end()) {
            pending = request->second;
        } else if (const auto cached = cache_.find(key); cached != cache_.end()) {
            return cached->second;
        }
    }
    // A worker already loading the path finishes the one load.
    if (pending.valid()) return take_request({type, path}, pending);
    return keep_fresh ? load_uncached(type, path) : run_loader(type, path);
}

std::shared_ptr<Resource> ResourceCache::take_request(const Key& key,
                                                      const std::shared_future<std::shared_ptr<Resource>>& request) {
    std::shared_ptr<Resource> result = request.get();
    const std::lock_guard lock(mutex_);
    requests_.erase(key);
    return result;
}

Error ResourceCache::request_any(std::type_index type, const std::string& path) {
    if (!resource_exists(path)) return Error::FileNotFound;
    const std::lock_guard lock(mutex_);
    if (!loaders_.contains(type)) return Error::Unavailable;
    const Key key{type, path};
    if (cache_.contains(key) || requests_.contains(key)) return Error::Ok;
    requests_.emplace(key, std::async(std::launch::async, [this, type, path] { return load_uncached(type, path); }));
    return Error::Ok;
}

LoadStatus ResourceCache::status_any(std::type_index type, const std::string& path) {
    const std::lock_guard lock(mutex_);
    const Key key{type, path};
    const auto request = requests_.find(key);
    if (request == requests_.end()) return cache_.contains(key) ? LoadStatus::Loaded : LoadStatus::InvalidResource;
    if (request->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return LoadStatus::InProgress;
    return request->second.get() ? LoadStatus::Loaded : LoadStatus::Failed;
}

std::shared_ptr<Resource> ResourceCache::fetch_any(std::type_index type, const std::string& path) {
    std::shared_future<std::shared_ptr<Resource>> request;
    {
        const std::lock_guard lock(mutex_);
        const auto found = requests_.find({type, path});
        if (found != requests_.end()) request = found->second;
    }
    if (!request.valid()) return load_any(type, path);
    return take_request({type, path}, request);
}

}  // namespace engine
