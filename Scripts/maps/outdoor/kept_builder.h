#pragma once
// Every build from one resource folder decodes and derives the same art, so one builder of each kind loads it once
// for the process and the builders of that kind start as copies of it, sharing its pictures, which nothing changes
// after loading. The loading cover may build one map on a worker while another is built on the main thread, so the
// loaded builder is made under a lock; a failed load keeps nothing, and another folder loads its own.

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/resources.h"

namespace maps {

// Makes `builder` a copy of the loaded builder of its kind (loading it first when there is none for the current
// resource folder); false when loading fails (the reason is logged).
template <typename Builder>
bool start_from_kept(Builder& builder) {
    struct Kept {
        std::mutex lock;
        std::string folder;
        std::shared_ptr<const Builder> loaded;
    };
    static Kept kept;
    std::shared_ptr<const Builder> loaded;
    {
        const std::lock_guard hold(kept.lock);
        if (!kept.loaded || kept.folder != engine::resource_dir()) {
            auto fresh = std::make_shared<Builder>();
            if (!fresh->load_assets()) return false;
            kept.loaded = std::move(fresh);
            kept.folder = engine::resource_dir();
        }
        loaded = kept.loaded;
    }
    builder = *loaded;
    return true;
}

}  // namespace maps
