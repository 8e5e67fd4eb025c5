/*
 * Drives NullBackend by hand, without a scene or a renderer, and reads back what it recorded. The
 * first test follows a correct sequence: textures and a program are created, then a draw list is
 * submitted between begin_frame and end_frame, and the frame dump, resource log and captured
 * picture are compared with fixed text and colours. The second makes calls out of order or with
 * unknown ids, expects an error in the log for each case, then has a program refused. Both use a
 * helper that builds a two-batch list.
 */
#include "engine/render/null_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// Splits one quad's six indices between the batches, three each, hence "tris 1" in both dump
// lines. The glow batch needs texture 7 to exist on the backend; its material 0 is an index into
// list.materials, whose entry names program 5. No items are filled in, so the dump lines end right
// after "items ".
DrawList two_batches() {
    DrawList list;
    list.target_size = {390, 844};
    list.vertices.resize(4);
    list.indices = {0, 1, 2, 0, 2, 3};
    list.materials.push_back({5, "Shaders/torch_glow", {}});
    Batch plain;
    plain.index_count = 3;
    Batch glow;
    glow.first_index = 3;
    glow.index_count = 3;
    glow.texture = 7;
    glow.texture_size = {16, 8};
    glow.filter = TextureFilter::Linear;
    glow.repeat = TextureRepeat::Enabled;
    glow.blend = BlendMode::Add;
    glow.material = 0;
    glow.clip = true;
    glow.scissor = {1, 2, 30, 40};
    list.batches = {plain, glow};
    return list;
}

TEST(NullBackend, RecordsFramesResourcesAndADump) {
    NullBackend backend;
    const auto image = Image::create(16, 8, Image::Format::RGBA8);
    backend.texture_create(7, *image, Texels::Colour);
    backend.texture_update(7, *image, Texels::Colour);
    EXPECT_TRUE(backend.shader_compile(5, *Shader::create("Shaders/torch_glow", "")).ok);

    LogCapture log;
    backend.begin_frame({0, {390, 844}}, Color(0.0F, 0.0F, 1.0F));
    backend.submit(two_batches());
    backend.end_frame();
    EXPECT_TRUE(log.lines().empty());

    EXPECT_EQ(backend.frames_drawn(), 1);
    EXPECT_EQ(backend.last_batch_count(), 2U);
    ASSERT_EQ(backend.last_frame_dump().size(), 2U);
    EXPECT_EQ(backend.last_frame_dump()[0], "0: tex 0 nearest off mix default tris 1 items ");
    EXPECT_EQ(backend.last_frame_dump()[1],
              "1: tex 7 (16x8) linear on add Shaders/torch_glow clip (1, 2, 30, 40) tris 1 items ");
    EXPECT_EQ(backend.resource_log(),
              (std::vector<std::string>{"create 7 16x8", "update 7", "compile 5 Shaders/torch_glow"}));

    const auto shot = backend.capture();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), Vector2i(390, 844));
    EXPECT_EQ(shot->get_pixel(200, 400), Color(0.0F, 0.0F, 1.0F));
    EXPECT_EQ(backend.capture(99), nullptr);
}

TEST(NullBackend, FlagsCallsOutsideThePattern) {
    NullBackend backend;
    const auto image = Image::create(2, 2, Image::Format::RGBA8);
    const auto other = Image::create(3, 3, Image::Format::RGBA8);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* error;
    };
    // One backend serves the whole table, so order matters: "create twice" leaves texture 4 at 2 x
    // 2, and the case after it fails because the 3 x 3 image has another size, not because the
    // texture is absent.
    const Case cases[] = {
        {"update before create", [&] { backend.texture_update(3, *image, Texels::Colour); }, "updated without a create"},
        {"create twice", [&] {
             backend.texture_create(4, *image, Texels::Colour);
             backend.texture_create(4, *image, Texels::Colour);
         }, "created twice"},
        {"update to another size", [&] { backend.texture_update(4, *other, Texels::Colour); }, "updated without a create"},
        {"free unknown", [&] { backend.texture_free(40); }, "freed but does not exist"},
        {"unknown target", [&] {
             backend.begin_frame({41, {8, 8}}, {});
             backend.end_frame();
         }, "does not exist"},
        {"submit outside", [&] { backend.submit({}); }, "submit outside a frame"},
        {"missing texture", [&] {
             backend.begin_frame({0, {390, 844}}, {});
             backend.submit(two_batches());
             backend.end_frame();
         },
         "batch 1 refers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        c.call();
        EXPECT_TRUE(log.contains(LogLevel::Error, c.error));
    }
    backend.refuse_shader("Shaders/broken");
    const ShaderCompileResult refused = backend.shader_compile(9, *Shader::create("Shaders/broken", ""));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.message.empty());
    EXPECT_EQ(backend.live_shader_count(), 0U);
}

}  // namespace
}  // namespace engine
