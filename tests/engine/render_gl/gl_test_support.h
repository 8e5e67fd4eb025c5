#pragma once
// Headless GL for the backend tests: a hidden window on Mesa's software GL, draw lists built quad by quad, and
// pixel probes of the captured frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/gl/window.h"
#include "engine/render/image.h"

namespace engine::gl_test {

// A hidden window with its context. Every test makes its own; a machine without one fails the test instead of
// skipping it, since CI has Mesa.
std::unique_ptr<Window> open_test_window(Vector2i size);

// The backend on a small window, for draw lists built by hand.
class HeadlessGl : public ::testing::Test {
public:
    static constexpr Vector2i kSize{64, 48};

    void SetUp() override;
    GlesBackend& gpu() { return window_->backend(); }
    // One window frame of the list (its target size is set here), captured.
    std::shared_ptr<Image> draw(DrawList list, Color clear = Color(0, 0, 0, 1));
    // A frame of the list on a render target, captured from it.
    std::shared_ptr<Image> draw_to_target(TextureId target, Vector2i size, DrawList list, Color clear);

    std::unique_ptr<Window> window_;
};

// Appends a quad (two triangles) over `rect` with UVs over `uv` and one batch for it with `state`'s draw state.
// Local and world positions are the target position, unless given.
void add_quad(DrawList& list, const Rect2& rect, const Rect2& uv, Color color, const Batch& state = {});

// A size.x × size.y image of one colour.
std::shared_ptr<Image> solid_image(Vector2i size, Color color);

// The pixel as 8-bit channels, for exact comparisons with a one-step tolerance.
struct Rgba {
    int r, g, b, a;
};
Rgba pixel(const Image& image, int x, int y);
::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance = 1);

// Where a picture is kept for a person to look at: <build>/pictures/<name>.
std::string picture_path(const std::string& name);

// A shader source from tests/fixtures/shaders/<name>.glsl, as Shader "Shaders/<name>".
std::shared_ptr<Shader> fixture_shader(const std::string& name);

}  // namespace engine::gl_test
