#pragma once
// A test's own resource folder, in use while the object lives, with a fresh resource cache that loads pictures, and a
// helper that packages a small picture.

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

class ScopedResourceFolder {
public:
    ScopedResourceFolder() : previous_(engine::resource_dir()) {
        engine::set_resource_dir(folder_.path());
        engine::ResourceCache::reset();
        engine::register_render_loaders();
    }
    ~ScopedResourceFolder() {
        engine::ResourceCache::reset();
        engine::set_resource_dir(previous_);
    }
    ScopedResourceFolder(const ScopedResourceFolder&) = delete;
    ScopedResourceFolder& operator=(const ScopedResourceFolder&) = delete;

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
    std::string previous_;
};

}  // namespace progress_testing
