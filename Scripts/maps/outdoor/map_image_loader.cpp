/*
 * Pictures are looked up as a plain file first and as a packaged resource second, and come back as
 * decoded CPU images. A process-wide store behind a mutex sits in front of that: prefetch fills
 * it, load_image takes from it and drop_prefetched empties it, so a stored picture serves a single
 * load. Decoding runs outside the lock, so a slow picture doesn't hold up another thread's lookup.
 */
#include "Scripts/maps/outdoor/map_image_loader.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <span>
#include <utility>

#include "engine/core/file_caps.h"
#include "engine/core/files.h"
#include "engine/core/resources.h"

namespace map_image_loader {
namespace {

bool ends_with(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::span<const uint8_t> as_bytes(const engine::ReadResult& read) {
    return {reinterpret_cast<const uint8_t*>(read.data.data()), read.data.size()};
}

void drop_tail(std::string& text, std::string_view tail) {
    if (ends_with(text, tail)) text.resize(text.size() - tail.size());
}

struct Prefetched {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<engine::Image>, std::less<>> pictures;
};

Prefetched& prefetched() {
    static Prefetched store;
    return store;
}

std::shared_ptr<engine::Image> decode(const std::string& path) {
    if (engine::file_exists(path)) {
        auto image = engine::Image::load_from_file(path);
        // A file that exists but doesn't decode falls through to the packaged resource.
        if (image && !image->is_empty()) return image;
    }
    if (!engine::resource_exists(path)) return nullptr;
    const engine::ReadResult read = engine::read_resource(path, engine::kImageFileCap);
    if (!read.ok()) return nullptr;
    auto image = engine::Image::load_from_memory(as_bytes(read));
    if (!image || image->is_empty()) return nullptr;
    return image;
}

}  // namespace

std::shared_ptr<engine::Image> load_image(const std::string& path) {
    {
        Prefetched& store = prefetched();
        const std::lock_guard lock(store.mutex);
        if (const auto found = store.pictures.find(path); found != store.pictures.end()) {
            std::shared_ptr<engine::Image> image = std::move(found->second);
            // The entry leaves with its picture, so two loads can't share one stored image; the
            // next load of this path decodes again.
            store.pictures.erase(found);
            return image;
        }
    }
    return decode(path);
}

void prefetch(const std::vector<std::string>& paths) {
    Prefetched& store = prefetched();
    for (const std::string& path : paths) {
        {
            const std::lock_guard lock(store.mutex);
            if (store.pictures.contains(path)) continue;
        }
        std::shared_ptr<engine::Image> image = decode(path);
        // A failed decode stores nothing, so a later load_image tries the path itself.
        if (!image) continue;
        const std::lock_guard lock(store.mutex);
        // Another thread may have stored the same path while this one decoded. Then emplace keeps
        // the picture already there and this one is dropped.
        store.pictures.emplace(path, std::move(image));
    }
}

void drop_prefetched() {
    Prefetched& store = prefetched();
    std::map<std::string, std::shared_ptr<engine::Image>, std::less<>> dropped;
    {
        const std::lock_guard lock(store.mutex);
        // The swap is all that happens under the lock; the pictures are freed when the function
        // ends, after the lock is released.
        dropped.swap(store.pictures);
    }
}

std::optional<engine::Vector2i> image_size(const std::string& path) {
    if (engine::file_exists(path)) {
        const engine::ReadResult read = engine::read_file(path, engine::kImageFileCap);
        if (read.ok()) {
            if (const std::optional<engine::Vector2i> size = engine::Image::read_size(as_bytes(read))) return size;
        }
    }
    if (!engine::resource_exists(path)) return std::nullopt;
    const engine::ReadResult read = engine::read_resource(path, engine::kImageFileCap);
    if (!read.ok()) return std::nullopt;
    return engine::Image::read_size(as_bytes(read));
}

std::vector<std::string> png_files(const std::string& folder) {
    std::vector<std::string> names = engine::list_resource_folder(folder);
    if (names.empty()) names = engine::list_folder(folder);
    std::vector<std::string> pictures;
    for (std::string name : names) {
        // The cap counts the PNG names kept, not the entries walked.
        if (pictures.size() >= MAX_FOLDER_NAMES) break;
        drop_tail(name, ".remap");
        drop_tail(name, ".import");
        if (!ends_with(name, ".png")) continue;
        // "oak.png" and "oak.png.import" both end up as "oak.png" here, so the second is skipped.
        if (std::find(pictures.begin(), pictures.end(), name) == pictures.end()) pictures.push_back(std::move(name));
    }
    return pictures;
}

}  // namespace map_image_loader
