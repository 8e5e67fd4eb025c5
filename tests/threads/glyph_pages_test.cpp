// Glyph pictures rasterised on a worker while the main thread hands the atlas page they go on to the renderer: the
// copy taken for the upload never meets a picture being written.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "tests/engine/text/text_drawing.h"

namespace {

TEST(GlyphPages, AWorkersPicturesGoUpWithThePageTheMainThreadUploads) {
    const auto font = engine::testing::load_system_font(engine::testing::kInterPath);
    ASSERT_TRUE(font);
    engine::Glyph shown;
    ASSERT_TRUE(font->get_glyph_for_screen(U'H', 16, 2, shown) && shown.texture);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        engine::Glyph glyph;
        for (char32_t codepoint = U'a'; codepoint <= U'z'; ++codepoint) {
            font->get_glyph_for_screen(codepoint, 16, 2, glyph);
        }
        done = true;
    });
    int uploads = 0;
    while (!done || uploads == 0) {
        EXPECT_TRUE(font->get_glyph_for_screen(U'H', 16, 2, shown) && shown.texture->get_upload_image());
        shown.texture->uploaded();
        ++uploads;
    }
    worker.join();

    engine::Glyph last;
    ASSERT_TRUE(font->get_glyph_for_screen(U'z', 16, 2, last));
    ASSERT_EQ(last.texture, shown.texture);
    const auto page = last.texture->get_image();
    const engine::Rect2i region(static_cast<int>(last.source.position.x), static_cast<int>(last.source.position.y),
                                static_cast<int>(last.source.size.x), static_cast<int>(last.source.size.y));
    const std::vector<uint8_t> drawn = page->get_region(region)->get_data();
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](uint8_t byte) { return byte != 0; }));
}

}  // namespace
