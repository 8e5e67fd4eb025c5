#pragma once
// Resource folders for tests: one in use while the object lives, with a fresh resource cache that loads pictures,
// and a test's own empty folder with a helper that packages a small picture.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "../../engine/core/temp_folder.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/image.h"
#include "engine/render/resource_loaders.h"

namespace progress_testing {

class ScopedResourceDir {
public:
    explicit ScopedResourceDir(std::string dir) : previous_(engine::resource_dir()) {
        engine::set_resource_dir(std::move(dir));
        engine::ResourceCache::reset();
        engine::register_render_loaders();
    }
    ~ScopedResourceDir() {
        engine::ResourceCache::reset();
        engine::set_resource_dir(previous_);
    }
    ScopedResourceDir(const ScopedResourceDir&) = delete;
    ScopedResourceDir& operator=(const ScopedResourceDir&) = delete;

private:
    std::string previous_;
};

class ScopedResourceFolder {
public:
    // A transparent width × height PNG at the resource path with one opaque block.
    void put_picture(std::string_view path, int width, int height, engine::Rect2i block = {}) const {
        const std::shared_ptr<engine::Image> image = engine::Image::create(width, height, engine::Image::Format::RGBA8);
        image->fill_rect(block, engine::Color(0.8F, 0.2F, 0.2F));
        const std::string file = folder_ / path;
        engine::testing::put_file(file, "");
        ASSERT_EQ(image->save_png(file), engine::Error::Ok);
    }

private:
    engine::testing::TempFolder folder_;
    ScopedResourceDir in_use_{folder_.path()};
};

}  // namespace progress_testing
