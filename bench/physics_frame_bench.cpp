// The crowded stage of physics_step_bench drawn as the run draws it: every body carries a sprite, a camera follows
// the arena's centre on the 390 × 844 canvas, and each iteration is one fixed step plus the frame on Mesa's software
// GL, finished. The reference, measured in the same run, is the same step with the renderer detached, so the ratio
// is what drawing adds.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <memory>

#include "engine/canvas/camera_2d.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/render/gl/window.h"
#include "engine/render/stretch.h"
#include "engine/render/texture.h"
#include "engine/renderer/renderer.h"
#include "tests/engine/physics/crowd_scene.h"

namespace {

using namespace engine;

double step_seconds = 0.0;

std::shared_ptr<Texture> creature_texture() {
    auto image = Image::create(16, 16, Image::Format::RGBA8);
    image->fill_rect({2, 2, 12, 12}, Color(0.8F, 0.3F, 0.2F, 1));
    return ImageTexture::create_from_image(*image);
}

// One sprite on every body, and a camera at the centre, as the run scene has them.
void dress(SceneTree& tree, const testing::CrowdScene& scene, const std::shared_ptr<Texture>& texture) {
    for (PhysicsBody2D* body : scene.bodies) body->add_child<Sprite2D>("Sprite")->set_texture(texture);
    auto* camera = tree.get_root()->add_child<Camera2D>("Camera");
    camera->set_position({1500, 1500});
    camera->make_current();
}

double seconds_per_step(benchmark::State& state, bool drawn) {
    const auto window = Window::open({"bench", kReferenceCanvasSize, true});
    if (!window) {
        state.SkipWithError("no OpenGL ES context");
        return 0.0;
    }
    SceneTree tree;
    std::unique_ptr<Renderer> renderer;
    if (drawn) {
        renderer = std::make_unique<Renderer>(tree, window->backend());
        renderer->set_window_size(window->pixel_size());
    }
    const testing::CrowdScene scene = testing::build_crowd(tree, {});
    dress(tree, scene, creature_texture());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        tree.iterate(SceneTree::kPhysicsStep);
        if (drawn) glFinish();  // the frame is done when the GPU is
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds / static_cast<double>(state.iterations());
}

void BM_CrowdStepUndrawn(benchmark::State& state) { step_seconds = seconds_per_step(state, false); }
BENCHMARK(BM_CrowdStepUndrawn)->Unit(benchmark::kMillisecond);

void BM_CrowdStepDrawn(benchmark::State& state) {
    const double seconds = seconds_per_step(state, true);
    if (step_seconds > 0.0) state.counters["ratio_to_undrawn"] = seconds / step_seconds;
}
BENCHMARK(BM_CrowdStepDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
