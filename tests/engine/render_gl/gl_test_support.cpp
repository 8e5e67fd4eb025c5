/*
 * Opens the test window, turns hand-built draw lists into captured frames and compares single
 * pixels. SetUp opens a window for each test; draw and draw_to_target then run begin, submit, end
 * and capture in that order on its backend, and add_quad fills the lists they take. Failed pixel
 * comparisons come back as assertion results, which the calling test reports at its own line.
 */
#include "gl_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../core/output_folder.h"

namespace engine::gl_test {

std::unique_ptr<Window> open_test_window(Vector2i size) {
    std::unique_ptr<Window> window = Window::open({"render test", size, true});
    // ASSERT_TRUE can't be used here, as it returns without a value; the failure is recorded, the
    // null window goes back and the caller has to stop.
    EXPECT_TRUE(window) << "No OpenGL ES 3.0 context through SDL's offscreen driver: these tests need Mesa's "
                           "software GL (libegl-mesa0, libgl1-mesa-dri).";
    return window;
}

void HeadlessGl::SetUp() {
    window_ = open_test_window(kSize);
    // A fatal failure here keeps the test body from running, so gpu() isn't called there on a null
    // window.
    ASSERT_TRUE(window_);
}

std::shared_ptr<Image> HeadlessGl::draw(DrawList list, Color clear) {
    // The list is a copy, so setting its size leaves the caller's list as it was, ready for
    // another draw.
    list.target_size = kSize;
    gpu().begin_frame({0, kSize}, clear);
    gpu().submit(list);
    gpu().end_frame();
    return gpu().capture();
}

std::shared_ptr<Image> HeadlessGl::draw_to_target(TextureId target, Vector2i size, DrawList list, Color clear) {
    list.target_size = size;
    gpu().begin_frame({target, size}, clear);
    gpu().submit(list);
    gpu().end_frame();
    return gpu().capture(target);
}

void add_quad(DrawList& list, const Rect2& rect, const Rect2& uv, Color color, const Batch& state) {
    // Indices count from the start of the whole list: a second quad starts at vertex 4 and gets 4,
    // 5, 6, 4, 6, 7.
    const auto first = static_cast<uint32_t>(list.vertices.size());
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Vector2 c : corners) {
        const Vector2 position{rect.position.x + rect.size.x * c.x, rect.position.y + rect.size.y * c.y};
        const Vector2 tex{uv.position.x + uv.size.x * c.x, uv.position.y + uv.size.y * c.y};
        Vertex vertex;
        vertex.position = position;
        vertex.uv = tex;
        vertex.color = color;
        vertex.local = position;
        vertex.world = position;
        list.vertices.push_back(vertex);
    }
    Batch batch = state;
    // Taken before the indices are appended, and it replaces whatever range the passed state held.
    batch.first_index = static_cast<uint32_t>(list.indices.size());
    batch.index_count = 6;
    for (const uint32_t i : {0U, 1U, 2U, 0U, 2U, 3U}) list.indices.push_back(first + i);
    list.batches.push_back(batch);
}

std::shared_ptr<Image> solid_image(Vector2i size, Color color) {
    auto image = Image::create(size.x, size.y, Image::Format::RGBA8);
    image->fill(color);
    return image;
}

Rgba pixel(const Image& image, int x, int y) {
    const Color c = image.get_pixel(x, y);
    return {c.r8(), c.g8(), c.b8(), c.a8()};
}

::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance) {
    const bool ok = std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
                    std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << "), expected (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ", " << expected.a << ")";
}

std::string picture_path(const std::string& name) {
    return (engine::testing::output_folder("pictures") / name).string();
}

std::shared_ptr<Shader> fixture_shader(const std::string& name) {
    std::ifstream file(std::string(MK_FIXTURES) + "/shaders/" + name + ".glsl");
    EXPECT_TRUE(file.is_open()) << "missing fixture shader " << name;
    std::ostringstream text;
    text << file.rdbuf();
    return Shader::create("Shaders/" + name, text.str());
}

}  // namespace engine::gl_test
