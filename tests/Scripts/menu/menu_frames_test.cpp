// The menu run's metadata and atlas checks, on hand-made files: each hero is used by one case only, since loaded
// atlases are kept for the process.

#include "Scripts/art/menu_frames.h"

#include <gtest/gtest.h>

#include <string>

#include "../../engine/core/temp_folder.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/image.h"
#include "engine/render/resource_loaders.h"

namespace {

// SetUp points the process-wide resource root at this test's own temporary folder and registers
// the render loaders before a case runs. The cases then write run.cfg and run.png under
// Hero/<folder>/menu_video and ask _menu_frames for the hero by its key. TearDown puts the root
// back to "res", or later tests in the same process would go on looking in the temporary folder.
class MenuFrames : public ::testing::Test {
protected:
    void SetUp() override {
        engine::set_resource_dir(folder_.path());
        engine::register_render_loaders();
    }
    void TearDown() override { engine::set_resource_dir("res"); }
    // The section header is added here, so a body holds keys only. Writing the same folder again
    // replaces its metadata.
    void put_cfg(const std::string& folder, const std::string& body) {
        engine::testing::put_file(folder_.path() + "/Hero/" + folder + "/menu_video/run.cfg", "[animation]\n" + body);
    }
    // The cases look at the atlas's size and regions and not at its pixels, so one flat colour
    // will do. A failed ASSERT leaves only this helper: the test is marked as failed but its body
    // goes on.
    void put_atlas(const std::string& folder, int width, int height) {
        const auto image = engine::Image::create(width, height, engine::Image::Format::RGBA8);
        image->fill({0.5F, 0.2F, 0.1F, 1.0F});
        std::filesystem::create_directories(folder_.path() + "/Hero/" + folder + "/menu_video");
        ASSERT_EQ(image->save_png(folder_.path() + "/Hero/" + folder + "/menu_video/run.png"), engine::Error::Ok);
    }
    engine::testing::TempFolder folder_;
};

TEST_F(MenuFrames, MetadataBreakingARuleIsRefused) {
    const std::string good_rest = "columns=5\nframe_size=Vector2i(2, 2)\n";
    struct Case {
        const char* name;
        std::string body;
    };
    // Each body departs in one point from a valid set of count 24, 5 columns, 2 × 2 frames, anchor
    // 1 and 24 fps. The anchor case uses 2 with frames 2 wide, so the anchor has to stay below the
    // width.
    const Case cases[] = {
        {"23 frames", "count=23\n" + good_rest + "anchor_x=1\nfps=24.0\n"},
        {"fps 30", "count=24\n" + good_rest + "anchor_x=1\nfps=30.0\n"},
        {"anchor at the frame width", "count=24\n" + good_rest + "anchor_x=2\nfps=24.0\n"},
        {"no anchor", "count=24\n" + good_rest + "fps=24.0\n"},
        {"no fps", "count=24\n" + good_rest + "anchor_x=1\n"},
        {"no columns", "count=24\nframe_size=Vector2i(2, 2)\nanchor_x=1\nfps=24.0\n"},
        {"frame size of the wrong kind", "count=24\ncolumns=5\nframe_size=[2, 2]\nanchor_x=1\nfps=24.0\n"},
        {"count as text", "count=\"24\"\n" + good_rest + "anchor_x=1\nfps=24.0\n"},
        {"more frames than any atlas needs", "count=100000\n" + good_rest + "anchor_x=1\nfps=24.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No atlas is put beside the file. A body that wrongly passed would therefore warn about
        // the atlas instead, and the exact comparison below would catch it.
        put_cfg("Otto", c.body);
        // A new capture for each case, so the list below must hold the one warning of this call.
        const engine::LogCapture log;
        EXPECT_TRUE(menu_frames::_menu_frames("otto").empty());
        EXPECT_EQ(log.texts(engine::LogLevel::Warning), std::vector<std::string>{"Invalid menu animation metadata: otto"});
    }
}

TEST_F(MenuFrames, UnreadableMetadataNamesTheHeroAndTheError) {
    // Two ways to fail before any rule is checked: tuck has no file at all, and bruno's file gives
    // the same key twice.
    const engine::LogCapture log;
    EXPECT_TRUE(menu_frames::_menu_frames("tuck").empty());
    put_cfg("Bruno", "count=24\ncount=25\n");
    EXPECT_TRUE(menu_frames::_menu_frames("bruno").empty());
    const auto lines = log.texts(engine::LogLevel::Warning);
    ASSERT_EQ(lines.size(), 2U);
    // rfind with position 0 is a "starts with" test. The error text after the bracket is left
    // open.
    EXPECT_EQ(lines[0].rfind("Could not load menu animation metadata: tuck (", 0), 0U) << lines[0];
    EXPECT_EQ(lines[1].rfind("Could not load menu animation metadata: bruno (", 0), 0U) << lines[1];
}

TEST_F(MenuFrames, AtlasMustHoldEveryRowOfFrames) {
    // 24 frames of 2 × 2, five to a row: five rows, 10 × 10 pixels at least.
    const std::string cfg = "count=24\ncolumns=5\nframe_size=Vector2i(2, 2)\nanchor_x=1\nfps=24.0\n";
    put_cfg("Brog", cfg);
    // One pixel row short of the fifth row of frames, so the atlas counts as truncated.
    put_atlas("Brog", 10, 9);
    put_cfg("Hedgey", cfg);
    // Larger than needed in both directions and no multiple of the frame size: spare pixels are
    // allowed.
    put_atlas("Hedgey", 12, 11);
    put_cfg("Scamp", cfg);  // no atlas at all
    const engine::LogCapture log;
    EXPECT_TRUE(menu_frames::_menu_frames("brog").empty());
    // The key "rat" reads the folder Hero/Scamp, so key and folder name need not match.
    EXPECT_TRUE(menu_frames::_menu_frames("rat").empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Missing or truncated menu animation atlas: brog"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Missing or truncated menu animation atlas: rat"));

    const menu_frames::Frames frames = menu_frames::_menu_frames("hedgey");
    ASSERT_EQ(frames.size(), 24U);
    const auto* last = dynamic_cast<const engine::AtlasTexture*>(frames[23].get());
    ASSERT_NE(last, nullptr);
    // Frame 23 stands in column 23 % 5 = 3 and row 23 / 5 = 4, which puts its corner at 3 × 2 = 6
    // and 4 × 2 = 8.
    EXPECT_EQ(last->get_region(), engine::Rect2(6, 8, 2, 2));
    EXPECT_EQ(frames[23]->get_meta("ground_anchor_x").as_int(), 1);
    // Frame objects are new on every call; the atlas is shared.
    const menu_frames::Frames again = menu_frames::_menu_frames("hedgey");
    EXPECT_NE(again[0], frames[0]);
    EXPECT_EQ(dynamic_cast<const engine::AtlasTexture*>(again[0].get())->get_atlas(), last->get_atlas());
}

}  // namespace
