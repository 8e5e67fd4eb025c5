// The run scene's map layers: the floor's picture and water shader, its coverage, the torches, the weather, the
// arch foreground, and the two water programs compiled on headless GL.

#include <gtest/gtest.h>

#include "Scripts/maps/outdoor/exit_foreground.h"
#include "Scripts/maps/outdoor/grass_floor.h"
#include "Scripts/maps/outdoor/hard_world_lights.h"
#include "Scripts/maps/outdoor/map_weather.h"
#include "engine/core/log.h"
#include "engine/render/gl/gles_backend.h"
#include "engine/render/gl/window.h"
#include "engine/render/shader.h"
#include "engine/render/stretch.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_tree.h"
#include "map_fixtures.h"

namespace {

using engine::Rect2;
using engine::Vector2;

// A square picture with nothing drawn on it, for tests that look only at its size or identity.
std::shared_ptr<engine::Texture> texture(int side) {
    return engine::ImageTexture::create_from_image(*engine::Image::create(side, side, engine::Image::Format::RGBA8));
}

// Without a generated texture, set_up loads the zone's baked picture. With one, picture() is that
// same object, which the pointer comparison proves. Zone 2 has no water material here.
TEST(GrassFloorTest, TheFixedFloorIsUsedWhenNoPictureIsGenerated) {
    maps_testing::ScopedResourceDir use(MK_RES_DIR);
    maps::GrassFloor floor;
    floor.zone = 2;
    ASSERT_TRUE(floor.set_up());
    ASSERT_NE(floor.picture(), nullptr);
    EXPECT_EQ(floor.picture()->get_size(), engine::Vector2i(2048, 2048));
    EXPECT_EQ(floor.water_material(), nullptr);

    maps::GrassFloor generated;
    generated.zone = 2;
    generated.generated_texture = texture(16);
    ASSERT_TRUE(generated.set_up());
    EXPECT_EQ(generated.picture(), generated.generated_texture);
}

// The resource folder is empty, so set_up returns false and leaves no picture. The whole error
// list is compared, so a second line would fail the test as well.
TEST(GrassFloorTest, AMissingFixedFloorIsLoggedAndDrawsNothing) {
    maps_testing::TempResources empty;
    maps_testing::ScopedResourceDir use(empty.path());
    engine::LogCapture log;
    maps::GrassFloor floor;
    floor.zone = 3;
    EXPECT_FALSE(floor.set_up());
    EXPECT_EQ(floor.picture(), nullptr);
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              std::vector<std::string>{"Fixed stage floor could not load: stages/landscapes/floor_3.png"});
}

// Both the zone and the presence of a mask decide the shader. With a mask, zones 0 and 4 get the
// preview water and zone 1 gets none; without a mask, zone 0 gets the forest water and zone 3
// none. Hard mode is on in every case, so the tint is checked whether there is water or not.
TEST(GrassFloorTest, WaterShadersByZoneAndMask) {
    maps_testing::ScopedResourceDir use(MK_RES_DIR);
    struct Case {
        int zone;
        bool mask;
        const char* shader;  // nullptr: none
    };
    const Case cases[] = {{0, true, "Shaders/forest_preview_water"}, {4, true, "Shaders/forest_preview_water"},
                          {1, true, nullptr},  {0, false, "Shaders/forest_water"},
                          {3, false, nullptr}};
    for (const Case& c : cases) {
        maps::GrassFloor floor;
        floor.zone = c.zone;
        floor.hard_mode = true;
        floor.generated_texture = texture(32);
        if (c.mask) floor.generated_mask = texture(32);
        ASSERT_TRUE(floor.set_up());
        EXPECT_EQ(floor.get_modulate(), maps::GrassFloor::HARD_TINT);
        if (c.shader == nullptr) {
            EXPECT_EQ(floor.water_material(), nullptr) << c.zone;
            // There is no material to inspect, so the remaining checks would dereference null.
            continue;
        }
        ASSERT_NE(floor.water_material(), nullptr) << c.zone;
        EXPECT_EQ(floor.water_material()->get_shader()->get_path(), c.shader);
        if (c.mask) {
            // Only the masked program's parameters are checked: cold_sea is true for zone 4 alone,
            // and image_size is the 32 by 32 of the generated pictures.
            EXPECT_EQ(floor.water_material()->get_shader_parameter("cold_sea"), engine::Variant(c.zone == 4));
            EXPECT_EQ(floor.water_material()->get_shader_parameter("image_size"), engine::Variant(Vector2(32, 32)));
        }
    }
}

TEST(GrassFloorTest, CoverageSnapsOutwardAndGrowsByAMargin) {
    // The view runs from 10 to 300 across and from 10 to 700 down. Snapped outward its edges
    // become 0, 320 and 704, multiples of 64. Another 64 on each side gives -64 to 384 and -64 to
    // 768, a size of 448 by 832.
    const Rect2 coverage = maps::GrassFloor::snapped_coverage({10, 10, 290, 690});
    EXPECT_EQ(coverage, Rect2(-64, -64, 448, 832));
}

TEST(HardWorldLightsTest, TorchesFillTheGridCellsInViewUpToTheCap) {
    // Torches stand at the centres of 320-pixel cells. This view crosses zero on both axes and so
    // touches two cells each way, with centres at -160 and 160, listed row by row from the left.
    const std::vector<Vector2> few = maps::HardWorldLights::torch_points({-10, -10, 320, 20});
    EXPECT_EQ(few, (std::vector<Vector2>{{-160, -160}, {160, -160}, {-160, 160}, {160, 160}}));
    // A view of 20 by 20 cells would need at least 400 torches; the cap stops at 48.
    EXPECT_EQ(maps::HardWorldLights::torch_points({0, 0, 320 * 20, 320 * 20}).size(), 48U);
}

TEST(MapWeatherTest, SnowAndSandTakeTheirSettings) {
    maps::MapWeather snow;
    snow.configure(4);
    EXPECT_EQ(snow.get_name(), "MapWeather");
    EXPECT_EQ(snow.centre(), Vector2(1024, 650));
    maps::MapWeather sand;
    sand.configure(3);
    EXPECT_EQ(sand.centre(), Vector2(800, 900));
}

// The base is centred, so its top left corner is the offset minus half the size: 5 - 50 = -45 and
// -40 - 50 = -90. The arch isn't centred, and takes that corner as its position so that both
// pictures line up. Its z index is absolute, not added to a parent's.
TEST(ExitForegroundTest, TheArchCoversTheTopRowsOfTheBase) {
    engine::Sprite2D base;
    base.set_texture(texture(100));
    base.set_offset({5, -40});
    engine::Sprite2D* arch = exit_foreground::create(base, 60, "Arch");
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(arch->get_name(), "Arch");
    EXPECT_FALSE(arch->is_centered());
    EXPECT_FALSE(arch->is_z_relative());
    EXPECT_EQ(arch->get_z_index(), exit_foreground::ARCH_Z);
    EXPECT_EQ(arch->get_position(), Vector2(-45, -90));
    EXPECT_EQ(arch->get_region_rect(), Rect2(0, 0, 100, 60));
    // Uncentred, the base starts at the offset itself, and sync has to move the arch there. The
    // 280 rows asked for are cut to the 100 that the texture has.
    base.set_centered(false);
    exit_foreground::sync(*arch, base, 280);
    EXPECT_EQ(arch->get_position(), Vector2(5, -40));
    EXPECT_EQ(arch->get_region_rect(), Rect2(0, 0, 100, 100));
}

// Drawn for real: a generated floor at scale 2.5 repeats, so local x 2560 shows canvas x 2048, which is x 0.
TEST(GrassFloorDrawTest, TheGeneratedPictureRepeatsAtItsScale) {
    const auto window = engine::Window::open({"map floor", engine::kReferenceCanvasSize, true});
    ASSERT_TRUE(window) << "needs Mesa's software GL through SDL's offscreen driver";
    engine::SceneTree tree;
    engine::Renderer renderer(tree, window->backend());
    renderer.set_window_size(window->pixel_size());
    auto picture = engine::Image::create(2048, 2048, engine::Image::Format::RGBA8);
    picture->fill_rect({0, 0, 1024, 2048}, {1, 0, 0, 1});
    picture->fill_rect({1024, 0, 1024, 2048}, {0, 1, 0, 1});
    // Painted last, over the red half. The strip of four blue pixels marks where the picture
    // begins again.
    picture->fill_rect({0, 0, 4, 2048}, {0, 0, 1, 1});
    auto floor = std::make_unique<maps::GrassFloor>();
    floor->zone = 1;
    floor->generated_texture = engine::ImageTexture::create_from_image(*picture);
    floor->generated_scale = 2.5F;
    // Puts local x 2560 at canvas x 100, so the seam between two repeats lies inside the view.
    floor->set_position({100.0F - 2560.0F, 422.0F});
    // The floor is configured before this line because the tree takes ownership and the local
    // pointer is empty afterwards.
    tree.get_root()->add_child(std::move(floor));
    tree.iterate(engine::SceneTree::kPhysicsStep);
    const auto frame = renderer.capture();
    ASSERT_NE(frame, nullptr);
    const auto colour = [&](int x, int y) { return frame->pixel_rows()[y][static_cast<size_t>(x)]; };
    // The probe points are in canvas units, while the captured frame has the window's own pixel
    // size.
    const engine::Vector2 to_pixels = window->pixel_size().to_vector2() / engine::kReferenceCanvasSize.to_vector2();
    const auto at = [&](float x, float y) {
        return colour(static_cast<int>(x * to_pixels.x), static_cast<int>(y * to_pixels.y));
    };
    // One local pixel covers 0.8 picture pixels. Canvas 104 is local 2564, picture 2051.2, which
    // wraps to 3.2, in the blue strip. Canvas 95 gives 2044, still the green end of the previous
    // repeat. Canvas 140 gives 2080, which wraps to 32, in the red half.
    EXPECT_EQ(at(104.0F, 422.0F), (engine::Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(at(95.0F, 422.0F), (engine::Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(at(140.0F, 300.0F), (engine::Rgba8{255, 0, 0, 255}));
}

TEST(WaterShaderTest, BothProgramsParseAndCompile) {
    maps_testing::expect_programs_compile({"Shaders/forest_preview_water", "Shaders/forest_water"});
}

}  // namespace
