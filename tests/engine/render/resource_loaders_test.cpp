#include "engine/render/resource_loaders.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

class RenderLoadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_dir = resource_dir();
        set_resource_dir(MK_RES_DIR);
        register_render_loaders();
    }
    void TearDown() override {
        ResourceCache::reset();
        set_resource_dir(previous_dir);
    }
    std::string previous_dir;
};

TEST_F(RenderLoadersTest, TexturesAndImagesOfAPathAreCachedAndShareTheDecode) {
    const auto texture = ResourceCache::load<Texture>("Fonts/pixel_font.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(ResourceCache::load<Texture>("Fonts/pixel_font.png"), texture);
    const auto image = ResourceCache::load<Image>("Fonts/pixel_font.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(texture->get_size(), Vector2i(image->width(), image->height()));
    EXPECT_EQ(texture->get_upload_image(), image.get());
    EXPECT_EQ(texture->get_cache_key(), "path:Fonts/pixel_font.png");
}

TEST_F(RenderLoadersTest, UndecodableOrMissingPicturesAreNull) {
    const LogCapture log;
    EXPECT_FALSE(ResourceCache::load<Texture>("Fonts/pixel_font.json"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot decode image \"Fonts/pixel_font.json\""));
    EXPECT_FALSE(ResourceCache::load<Image>("no/such.png"));
}

}  // namespace
}  // namespace engine
