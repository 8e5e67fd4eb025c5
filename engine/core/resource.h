#pragma once
// Shared resources (images, textures, frame sets ...) held by reference; metadata written on one is seen by
// every user of it.

#include <string>

#include "engine/core/variant.h"

namespace engine {

class Resource {
public:
    Resource() = default;
    Resource(const Resource&) = default;
    Resource& operator=(const Resource&) = default;
    virtual ~Resource() = default;

    // The packaged path it was loaded from, or empty for one made in code.
    const std::string& resource_path() const { return path_; }
    void set_resource_path(std::string path) { path_ = std::move(path); }

    void set_meta(const std::string& name, Variant value) { meta_.set(name, std::move(value)); }
    Variant get_meta(const std::string& name, const Variant& fallback = {}) const { return meta_.get(name, fallback); }
    bool has_meta(const std::string& name) const { return meta_.has(name); }
    void remove_meta(const std::string& name) { meta_.erase(name); }
    // Every entry, for copying a resource's metadata onto another.
    const Dictionary& get_meta_list() const { return meta_; }

private:
    std::string path_;
    Dictionary meta_;
};

}  // namespace engine
