// One whole frame of 2000 animated, moving sprites on the 390 × 844 canvas, headless on Mesa's software GL: the
// tree's frame step (the animations advance), the renderer's walk and batching, and the GPU work, finished.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <vector>

#include "engine/render/animated_sprite_2d.h"
#include "engine/render/gl/window.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/stretch.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"

namespace {

using namespace engine;

constexpr int kSprites = 2000;
constexpr int kFrames = 4;
constexpr int kFrameSide = 16;

// One animation of four 16 × 16 frames cut from one atlas, as the game's creatures are.
std::shared_ptr<SpriteFrames> walk_cycle() {
    auto atlas_image = Image::create(kFrameSide * kFrames, kFrameSide, Image::Format::RGBA8);
    for (int frame = 0; frame < kFrames; ++frame) {
        atlas_image->fill_rect({frame * kFrameSide + 2, 2, kFrameSide - 4, kFrameSide - 4},
                               Color(0.2F * static_cast<float>(frame), 0.6F, 0.3F, 1));
    }
    const std::shared_ptr<Texture> atlas = ImageTexture::create_from_image(*atlas_image);
    auto frames = SpriteFrames::create();
    frames->add_animation("walk");
    frames->set_animation_speed("walk", 12);
    for (int frame = 0; frame < kFrames; ++frame) {
        frames->add_frame("walk", AtlasTexture::create(atlas, Rect2(static_cast<float>(frame * kFrameSide), 0,
                                                                    kFrameSide, kFrameSide)));
    }
    return frames;
}

void BM_FrameOfAnimatedSprites(benchmark::State& state) {
    const auto window = Window::open({"bench", kReferenceCanvasSize, true});
    if (!window) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    SceneTree tree;
    Renderer renderer(tree, window->backend());
    renderer.set_window_size(window->pixel_size());
    const auto frames = walk_cycle();
    std::vector<AnimatedSprite2D*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        auto* sprite = tree.get_root()->add_child<AnimatedSprite2D>();
        sprite->set_sprite_frames(frames);
        sprite->play("walk");
        sprite->set_frame(i % kFrames);
        sprites.push_back(sprite);
    }
    double time = 0.0;
    for (auto _ : state) {
        time += SceneTree::kPhysicsStep;
        for (int i = 0; i < kSprites; ++i) {
            const double phase = time + i * 0.37;
            sprites[static_cast<size_t>(i)]->set_position(
                {static_cast<float>(195.0 + 180.0 * std::sin(phase * 0.7 + i)),
                 static_cast<float>(422.0 + 400.0 * std::cos(phase * 0.5 + i * 0.13))});
        }
        tree.iterate(SceneTree::kPhysicsStep);
        glFinish();  // the frame is done when the GPU is
    }
    state.counters["batches"] = static_cast<double>(renderer.get_last_draw_list().batches.size());
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_FrameOfAnimatedSprites)->Unit(benchmark::kMillisecond);

}  // namespace
