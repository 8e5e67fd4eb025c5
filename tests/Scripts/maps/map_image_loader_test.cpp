/*
 * Checks how prefetched pictures are handed out, dropped and kept, using small PNGs in a temporary
 * folder. The picture's width marks which state of the file a load returned, because the tests
 * rewrite the same path with another width. Prefetched pictures outlive the call that made them,
 * so the order of prefetch, rewrite, drop and load is what each test is about.
 */
#include "Scripts/maps/outdoor/map_image_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../engine/core/temp_folder.h"
#include "engine/render/image.h"

namespace {

using engine::Image;

// The height is fixed at 3, and a second call with the same name replaces the file.
std::string write_picture(const engine::testing::TempFolder& folder, const char* name, int width) {
    const std::shared_ptr<Image> picture = Image::create(width, 3, Image::Format::RGBA8);
    picture->fill({1.0F, 0.0F, 0.0F, 1.0F});
    const std::string path = folder / name;
    EXPECT_EQ(picture->save_png(path), engine::Error::Ok);
    return path;
}

TEST(MapImageLoader, APrefetchedPictureIsTakenByOneLoadAndTheNextDecodesAgain) {
    const engine::testing::TempFolder folder;
    const std::string path = write_picture(folder, "sheet.png", 5);
    map_image_loader::prefetch({path, folder / "missing.png"});
    const std::shared_ptr<Image> first = map_image_loader::load_image(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), engine::Vector2i(5, 3));
    // A load takes its picture to change it: the next one must not see those changes.
    first->fill({0.0F, 0.0F, 1.0F, 1.0F});
    const std::shared_ptr<Image> second = map_image_loader::load_image(path);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->get_pixel(0, 0), engine::Color(1.0F, 0.0F, 0.0F, 1.0F));
    // Prefetching a missing file does no harm to the others in the list; its own load gives null.
    EXPECT_FALSE(map_image_loader::load_image(folder / "missing.png"));
}

TEST(MapImageLoader, DroppedPicturesAreDecodedFromTheFileAgain) {
    const engine::testing::TempFolder folder;
    const std::string path = write_picture(folder, "sheet.png", 4);
    map_image_loader::prefetch({path});
    map_image_loader::drop_prefetched();
    // Rewritten after the drop: a width of 4 below would mean the old picture had survived.
    write_picture(folder, "sheet.png", 6);
    const std::shared_ptr<Image> loaded = map_image_loader::load_image(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), engine::Vector2i(6, 3)) << "the file as it is now, not the dropped picture";
}

TEST(MapImageLoader, APictureStillWaitingIsNotDecodedTwice) {
    const engine::testing::TempFolder folder;
    const std::string path = write_picture(folder, "sheet.png", 4);
    map_image_loader::prefetch({path});
    // The file changes while its picture waits. A width of 7 below would mean that the second
    // prefetch had decoded it again.
    write_picture(folder, "sheet.png", 7);
    map_image_loader::prefetch({path});
    const std::shared_ptr<Image> loaded = map_image_loader::load_image(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), engine::Vector2i(4, 3));
    map_image_loader::drop_prefetched();
}

}  // namespace
