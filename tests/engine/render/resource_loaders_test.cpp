/*
 * Drives the registered render loaders through ResourceCache and checks what one picture path
 * yields as a Texture and as an Image. The fixture switches the resource directory before it
 * registers the loaders, and resets the cache after each test. The tests follow a font picture
 * from its first, lazy decode through uploaded(), which gives up the texture's hold on the pixels,
 * to reading them back from a live Image, the file or an update. Pictures that cannot be decoded
 * or found come last.
 */
#include "engine/render/resource_loaders.h"

#include <gtest/gtest.h>

#include <vector>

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
        // The directory outlives the fixture, so the old value is kept for TearDown to put back.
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

TEST_F(RenderLoadersTest, FileTexturesDecodeWhenNeededAndLetGoOnceUploaded) {
    constexpr const char* kPath = "Fonts/pixel_font.png";
    const auto texture = ResourceCache::load<Texture>(kPath);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->get_size(), Vector2i(1024, 320));
    // Must run before the Image load below, which would fill the entry. It shows that get_size()
    // answered without one.
    EXPECT_EQ(ResourceCache::threaded_status<Image>(kPath), LoadStatus::InvalidResource);  // nothing decoded yet
    const auto decoded = ResourceCache::load<Image>(kPath);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(texture->get_upload_image(), decoded.get());
    // Counted relative to now, because the cache and the texture may hold the image besides this
    // test. Exactly one holder, the texture, must go.
    const long holders = decoded.use_count();
    texture->uploaded();
    EXPECT_EQ(decoded.use_count(), holders - 1);
    // The pixels are still found while `decoded` keeps them alive; get_image() below returns a
    // separate Image with equal data.
    EXPECT_EQ(texture->get_pixels(), decoded);
    const auto copy = texture->get_image();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, decoded);
    EXPECT_EQ(copy->get_data(), decoded->get_data());
}

TEST_F(RenderLoadersTest, AFileTextureReadAfterItsUploadDecodesTheFileAgain) {
    const auto texture = ResourceCache::load<Texture>("Fonts/pixel_font.png");
    ASSERT_TRUE(texture && texture->get_upload_image());
    // A copy of the bytes, since the Image behind the pointer may be destroyed by the next two
    // calls.
    const std::vector<uint8_t> pixels = texture->get_upload_image()->get_data();
    texture->uploaded();
    ResourceCache::drop_unheld();
    const auto read = texture->get_image();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->get_data(), pixels);
}

TEST_F(RenderLoadersTest, AnUpdatedFileTextureKeepsItsNewPixels) {
    const auto texture = std::dynamic_pointer_cast<ImageTexture>(ResourceCache::load<Texture>("Fonts/pixel_font.png"));
    ASSERT_TRUE(texture);
    const auto red = Image::create(1024, 320, Image::Format::RGBA8);
    red->fill(Color(1, 0, 0, 1));
    ASSERT_TRUE(texture->update(*red));
    texture->uploaded();
    ResourceCache::drop_unheld();
    // Decoding the file again here would bring back the font's pixels, so red at (5, 5) proves
    // that the update wins over the file.
    const auto read = texture->get_image();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->get_pixel(5, 5), Color(1, 0, 0, 1));
}

TEST_F(RenderLoadersTest, UndecodableOrMissingPicturesAreNull) {
    const LogCapture log;
    EXPECT_FALSE(ResourceCache::load<Texture>("Fonts/pixel_font.json"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot decode image \"Fonts/pixel_font.json\""));
    EXPECT_FALSE(ResourceCache::load<Image>("no/such.png"));
}

}  // namespace
}  // namespace engine
