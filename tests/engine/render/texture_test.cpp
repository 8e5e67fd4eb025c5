/*
 * Checks the texture kinds by comparing pixels, sizes, versions and pointers, without drawing
 * anything. ImageTexture is tested for when it copies an image and when it shares one,
 * AtlasTexture for reading and mapping a region of another texture, and the gradients for the
 * colours they compute. Most images come from coordinates(), whose pixels encode their own
 * position, so a wrong offset shows up as a wrong colour. Refused input is expected to log an
 * error and leave an existing texture as it was.
 */
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/render/gradient.h"

namespace engine {
namespace {

// A width × height image whose pixel (x, y) has red x/255 and green y/255, so every pixel names its place.
std::shared_ptr<Image> coordinates(int width, int height) {
    auto image = Image::create(width, height, Image::Format::RGBA8);
    for (int y = 0; y < height; ++y) {
        // Red and green hold one byte each, so positions stay exact only up to 255. The constant
        // blue and full alpha set these pixels apart from cleared ones.
        for (int x = 0; x < width; ++x) image->set_pixel(x, y, Color::from_rgba8(x, y, 7, 255));
    }
    return image;
}

void expect_rect(const Rect2& actual, const Rect2& expected) {
    EXPECT_NEAR(actual.position.x, expected.position.x, 1e-4F);
    EXPECT_NEAR(actual.position.y, expected.position.y, 1e-4F);
    EXPECT_NEAR(actual.size.x, expected.size.x, 1e-4F);
    EXPECT_NEAR(actual.size.y, expected.size.y, 1e-4F);
}

TEST(ImageTexture, KeepsACopyAndUpdatesFromASameSizeImage) {
    const auto image = coordinates(3, 2);
    const auto texture = ImageTexture::create_from_image(*image);
    ASSERT_TRUE(texture);
    // Wipes the source after creation; the comparison with a freshly made image would fail if the
    // texture still read from it.
    image->fill(Color(0, 0, 0, 0));  // the texture keeps what it was given
    EXPECT_EQ(texture->get_size(), Vector2i(3, 2));
    EXPECT_EQ(texture->get_image()->get_data(), coordinates(3, 2)->get_data());

    const uint64_t version = texture->get_version();
    auto changed = coordinates(3, 2);
    changed->set_pixel(2, 1, Color(1, 0, 0, 0.5F));
    ASSERT_TRUE(texture->update(*changed));
    // The version must grow on an update even though id and size stay the same.
    EXPECT_GT(texture->get_version(), version);
    EXPECT_EQ(texture->get_image()->get_data(), changed->get_data());

    // get_image answers a copy: editing it leaves the texture alone.
    texture->get_image()->fill(Color(0, 1, 0, 1));
    EXPECT_EQ(texture->get_image()->get_data(), changed->get_data());

    LogCapture log;
    // update accepts only the current size, and a refusal leaves the old pixels in place. A new
    // size has to go through set_image, as below.
    EXPECT_FALSE(texture->update(*coordinates(2, 2)));
    EXPECT_TRUE(log.contains(LogLevel::Error, "needs a 3 x 2 image, got 2 x 2"));
    EXPECT_EQ(texture->get_image()->get_data(), changed->get_data());
    EXPECT_TRUE(texture->set_image(*coordinates(5, 4)));
    EXPECT_EQ(texture->get_size(), Vector2i(5, 4));
}

TEST(ImageTexture, GreyImagesBecomeRgbaAndEmptyImagesAreRefused) {
    auto grey = Image::create(1, 1, Image::Format::L8);
    grey->set_pixel(0, 0, Color::from_rgba8(40, 40, 40));
    const auto texture = ImageTexture::create_from_image(*grey);
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->get_image()->format(), Image::Format::RGBA8);
    // The single grey byte 40 is repeated into red, green and blue, with alpha 255 added.
    EXPECT_EQ(texture->get_image()->get_data(), (std::vector<uint8_t>{40, 40, 40, 255}));
    EXPECT_EQ(texture->get_upload_image()->format(), Image::Format::RGBA8);

    LogCapture log;
    EXPECT_EQ(ImageTexture::create_from_image(*Image::create(0, 0, Image::Format::RGBA8)), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "empty"));
}

TEST(ImageTexture, ASharedRgbaImageIsTakenWithoutACopy) {
    const std::shared_ptr<const Image> rgba = coordinates(3, 2);
    const auto shared = ImageTexture::create_from_shared(rgba);
    ASSERT_TRUE(shared);
    // Pointer equality is the proof that no copy was made: the upload image is the caller's own
    // object.
    EXPECT_EQ(shared->get_upload_image(), rgba.get());
    EXPECT_EQ(shared->get_image()->get_data(), rgba->get_data());

    auto grey = Image::create(1, 1, Image::Format::L8);
    grey->set_pixel(0, 0, Color::from_rgba8(40, 40, 40));
    const auto converted = ImageTexture::create_from_shared(grey);
    ASSERT_TRUE(converted);
    // An L8 image cannot be used as it is, so the texture holds a converted image of its own.
    EXPECT_NE(converted->get_upload_image(), grey.get());
    EXPECT_EQ(converted->get_image()->get_data(), (std::vector<uint8_t>{40, 40, 40, 255}));

    LogCapture log;
    EXPECT_EQ(ImageTexture::create_from_shared(nullptr), nullptr);
    EXPECT_EQ(ImageTexture::create_from_shared(Image::create(0, 0, Image::Format::RGBA8)), nullptr);
    // One error for the null image and one for the empty image.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2U);
}

TEST(ImageTexture, SetSharedTakesRgbaPicturesAsTheyAreAndCopiesOthers) {
    const auto texture = ImageTexture::create_from_image(*coordinates(2, 2));
    ASSERT_TRUE(texture);
    const std::shared_ptr<const Image> frame = coordinates(4, 3);
    uint64_t version = texture->get_version();
    // Unlike update, this accepts a new size: the texture goes from 2 × 2 to 4 × 3.
    ASSERT_TRUE(texture->set_shared(frame));
    EXPECT_EQ(texture->get_upload_image(), frame.get());
    EXPECT_EQ(texture->get_size(), Vector2i(4, 3));
    EXPECT_GT(texture->get_version(), version);

    auto grey = Image::create(4, 3, Image::Format::L8);
    version = texture->get_version();
    // The size stays 4 × 3 here, so the new version is what tells of the changed pixels.
    ASSERT_TRUE(texture->set_shared(grey));
    EXPECT_NE(texture->get_upload_image(), grey.get());
    EXPECT_EQ(texture->get_upload_image()->format(), Image::Format::RGBA8);
    EXPECT_GT(texture->get_version(), version);

    LogCapture log;
    EXPECT_FALSE(texture->set_shared(nullptr));
    EXPECT_FALSE(texture->set_shared(Image::create(0, 0, Image::Format::RGBA8)));
    // Both refusals leave the last accepted picture in use.
    EXPECT_EQ(texture->get_size(), Vector2i(4, 3));
}

TEST(ImageTexture, OtherThreadsAreRefused) {
    const auto image = coordinates(2, 2);
    const auto texture = ImageTexture::create_from_image(*image);
    LogCapture log;
    std::shared_ptr<ImageTexture> made;
    // Starts as true, so that false below can only come from the refused update.
    bool updated = true;
    std::thread worker([&] {
        made = ImageTexture::create_from_image(*image);
        updated = texture->update(*image);
    });
    // The join comes before the results are read, since the worker writes them through references.
    worker.join();
    EXPECT_EQ(made, nullptr);
    EXPECT_FALSE(updated);
    // made is null from the start, so it is the second error that shows the creation was refused
    // too.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2U);
    EXPECT_TRUE(log.contains(LogLevel::Error, "main thread only"));
}

TEST(Texture, IdsAndCacheKeys) {
    const auto a = ImageTexture::create_from_image(*coordinates(1, 1));
    const auto b = ImageTexture::create_from_image(*coordinates(1, 1));
    // Equal pixels do not make equal textures: each one gets its own id.
    EXPECT_NE(a->get_id(), b->get_id());
    EXPECT_EQ(a->get_cache_key(), "texture:" + std::to_string(a->get_id()));
    a->set_resource_path("Icons/UI/die.png");
    // Once a resource path is set, it replaces the id in the key.
    EXPECT_EQ(a->get_cache_key(), "path:Icons/UI/die.png");
    EXPECT_EQ(a->get_base().get(), a.get());
}

TEST(AtlasTexture, IsSizedAsItsRegionAndReadsItsPixels) {
    const auto atlas = ImageTexture::create_from_image(*coordinates(16, 8));
    const auto region = AtlasTexture::create(atlas, Rect2(4, 2, 3, 5));
    EXPECT_EQ(region->get_size(), Vector2i(3, 5));
    EXPECT_EQ(region->get_base().get(), atlas.get());
    const auto pixels = region->get_image();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->size(), Vector2i(3, 5));
    // Pixel (0, 0) of the region is atlas pixel (4, 2), and (2, 4) is (4 + 2, 2 + 4) = (6, 6).
    EXPECT_EQ(pixels->get_pixel(0, 0), Color::from_rgba8(4, 2, 7));
    EXPECT_EQ(pixels->get_pixel(2, 4), Color::from_rgba8(6, 6, 7));

    // A margin widens the texture with empty pixels around the region.
    region->set_margin(Rect2(1, 2, 3, 2));
    EXPECT_EQ(region->get_size(), Vector2i(6, 7));
    const auto padded = region->get_image();
    EXPECT_EQ(padded->get_pixel(0, 0).a, 0.0F);
    EXPECT_EQ(padded->get_pixel(1, 2), Color::from_rgba8(4, 2, 7));

    // A region of a region draws from the first atlas.
    const auto nested = AtlasTexture::create(AtlasTexture::create(atlas, Rect2(8, 0, 8, 8)), Rect2(2, 2, 2, 2));
    EXPECT_EQ(nested->get_base().get(), atlas.get());
    // The offsets add up: (8, 0) + (2, 2) = (10, 2) in the first atlas.
    EXPECT_EQ(nested->get_image()->get_pixel(0, 0), Color::from_rgba8(10, 2, 7));
    EXPECT_EQ(AtlasTexture::create(nullptr, Rect2(0, 0, 2, 2))->get_base(), nullptr);
}

TEST(AtlasTexture, MapsDrawsOntoTheAtlas) {
    const auto atlas = ImageTexture::create_from_image(*coordinates(64, 64));
    struct Case {
        const char* name;
        Rect2 margin;
        Rect2 dest;
        Rect2 src;
        bool shows;
        Rect2 mapped_dest;
        Rect2 mapped_src;
    };
    // Sources move by the region's origin: (2, 1) becomes (34, 17). With the margin the texture is
    // 14 × 7, drawn at twice its size, so the region at (2, 1) lands at (4, 2) and covers 20 × 10.
    // The source of the last case ends where the region begins, so there is nothing to draw.
    const Case cases[] = {
        {"whole region", {}, {0, 0, 20, 10}, {0, 0, 10, 5}, true, {0, 0, 20, 10}, {32, 16, 10, 5}},
        {"part of it", {}, {0, 0, 4, 4}, {2, 1, 2, 2}, true, {0, 0, 4, 4}, {34, 17, 2, 2}},
        {"mirrored destination", {}, {20, 0, -20, 10}, {0, 0, 10, 5}, true, {20, 0, -20, 10}, {32, 16, 10, 5}},
        {"margins show nothing", {2, 1, 4, 2}, {0, 0, 28, 14}, {0, 0, 14, 7}, true, {4, 2, 20, 10}, {32, 16, 10, 5}},
        {"only margin", {2, 1, 4, 2}, {0, 0, 2, 1}, {0, 0, 2, 1}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto region = AtlasTexture::create(atlas, Rect2(32, 16, 10, 5), c.margin);
        // map_to_base rewrites both rects in place, so it works on copies. They are compared only
        // if it answers true.
        Rect2 dest = c.dest;
        Rect2 src = c.src;
        ASSERT_EQ(region->map_to_base(dest, src), c.shows);
        if (c.shows) {
            expect_rect(dest, c.mapped_dest);
            expect_rect(src, c.mapped_src);
        }
    }
}

TEST(GradientTexture2D, FillsFromTheCentreToTheEdge) {
    const Color white(1, 1, 1, 1);
    const Color clear(1, 1, 1, 0);
    const auto glow = GradientTexture2D::create({28, 28}, Gradient{{0.0F, white}, {1.0F, clear}});
    ASSERT_TRUE(glow);
    const auto image = glow->get_image();
    ASSERT_EQ(image->size(), Vector2i(28, 28));
    // The fill is round with a radius of 14 px. Pixel centre 13.5 is 0.5 off on both axes, a
    // distance of 0.71, so alpha is about 1 - 0.71 / 14 = 0.95.
    EXPECT_GE(image->get_pixel(13, 13).a, 0.94F);  // the pixel centre is 0.5 px off the middle
    EXPECT_LT(image->get_pixel(27, 13).a, 0.05F);  // next to the edge
    EXPECT_EQ(image->get_pixel(0, 0).a, 0.0F);     // beyond it, clamped
    // Pixel centre 20.5 lies 6.5 px from the middle at 14. The 0.5 px offset in y changes the
    // result by far less than the tolerance of two 8-bit steps.
    EXPECT_NEAR(image->get_pixel(20, 13).a, 1.0F - 6.5F / 14.0F, 2.0F / 255);
    EXPECT_EQ(image->get_pixel(13, 13).r, 1.0F);

    // Reaching the top edge instead: the same distance along y now gives the same alpha.
    const uint64_t version = glow->get_version();
    glow->set_fill_to({0.5F, 0.0F});
    EXPECT_GT(glow->get_version(), version);
    // Pixel centre 7.5 is 6.5 px above the middle.
    EXPECT_NEAR(glow->get_image()->get_pixel(14, 7).a, 1.0F - 6.5F / 14.0F, 2.0F / 255);

    LogCapture log;
    EXPECT_EQ(GradientTexture2D::create({0, 28}, {}), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "0 x 28"));
}

TEST(Gradient, SamplesBetweenSortedStops) {
    const Color red(1, 0, 0, 1);
    const Color blue(0, 0, 1, 1);
    const Color green(0, 1, 0, 1);
    // Given out of order on purpose. The two stops at 0.5 must keep their given order when sorted:
    // 0.25 then blends red with green, and exactly 0.5 answers the later stop, blue. Offsets
    // outside 0 to 1 take the nearest end colour.
    const Gradient gradient{{1.0F, blue}, {0.0F, red}, {0.5F, green}, {0.5F, blue}};
    struct Case {
        float offset;
        Color expected;
    };
    const Case cases[] = {
        {-1.0F, red}, {0.0F, red}, {0.25F, Color(0.5F, 0.5F, 0, 1)}, {0.5F, blue}, {0.75F, blue}, {2.0F, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(gradient.sample(c.offset), c.expected);
    }
    // An explicitly empty stop list samples as opaque white, while the default gradient below has
    // stops and is mid-grey at 0.5.
    EXPECT_EQ(Gradient(std::vector<GradientStop>{}).sample(0.3F), Color(1, 1, 1, 1));
    EXPECT_EQ(Gradient().sample(0.5F), Color(0.5F, 0.5F, 0.5F, 1));
}

}  // namespace
}  // namespace engine
