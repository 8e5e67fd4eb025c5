// One whole frame of 2000 animated, moving sprites on the 390 × 844 canvas, headless on Mesa's software GL: the
// tree's frame step (the animations advance), the renderer's walk and batching, and the GPU work, finished.
// Then the same sprites under a dissolve program with a value per sprite, against one shared material.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/animated_sprite_2d.h"
#include "engine/render/gl/window.h"
#include "engine/render/shader_material.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/stretch.h"
#include "engine/render/texture.h"
#include "engine/renderer/renderer.h"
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

// How the sprites get their dissolve progress.
enum class Progress { SharedMaterial, ItemValues, MaterialPerSprite };

// A tree of its own (with its own atlas and program, so scenes can share one backend), drawing every sprite with
// the dissolve program.
class DissolveScene {
public:
    DissolveScene(RenderingBackend& backend, Vector2i window, Progress progress)
        : progress_(progress), renderer_(tree_, backend) {
        renderer_.set_window_size(window);
        const auto frames = walk_cycle();
        const auto material = ShaderMaterial::create(Shader::create(
            "Shaders/enemy_pixel_dissolve",
            "item uniform float progress = 0.0;\n"
            "void main() { FRAG_COLOR = texture(TEXTURE, UV) * COLOR * (1.0 - progress); }"));
        for (int i = 0; i < kSprites; ++i) {
            auto* sprite = tree_.get_root()->add_child<AnimatedSprite2D>();
            sprite->set_sprite_frames(frames);
            sprite->play("walk");
            sprite->set_frame(i % kFrames);
            sprite->set_position({static_cast<float>(20 + (i * 37) % 350), static_cast<float>(20 + (i * 53) % 800)});
            sprite->set_material(progress == Progress::MaterialPerSprite ? material->duplicate() : material);
            sprites_.push_back(sprite);
        }
    }

    // One frame, finished on the GPU; its seconds.
    double frame(double time) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < sprites_.size(); ++i) {
            const double value = 0.5 + 0.5 * std::sin(time + static_cast<double>(i));
            if (progress_ == Progress::ItemValues) {
                sprites_[i]->set_item_shader_parameter("progress", value);
            } else if (progress_ == Progress::MaterialPerSprite) {
                sprites_[i]->get_material()->set_shader_parameter("progress", value);
            }
        }
        tree_.iterate(SceneTree::kPhysicsStep);
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    size_t batches() const { return renderer_.get_last_draw_list().batches.size(); }

private:
    Progress progress_;
    SceneTree tree_;
    Renderer renderer_;
    std::vector<AnimatedSprite2D*> sprites_;
};

// Argument: how each sprite gets its progress. Each iteration draws a frame of the shared-material scene (the
// reference) and one of the measured scene; `ratio` is measured / reference.
void BM_DissolvePerSprite(benchmark::State& state) {
    const auto window = Window::open({"bench", kReferenceCanvasSize, true});
    if (!window) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    const auto progress = static_cast<Progress>(state.range(0));
    DissolveScene reference(window->backend(), window->pixel_size(), Progress::SharedMaterial);
    DissolveScene measured(window->backend(), window->pixel_size(), progress);
    double reference_seconds = 0.0;
    double measured_seconds = 0.0;
    double time = 0.0;
    for (auto _ : state) {
        time += SceneTree::kPhysicsStep;
        reference_seconds += reference.frame(time);
        measured_seconds += measured.frame(time);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["ms"] = measured_seconds / frames * 1e3;
    state.counters["shared_ms"] = reference_seconds / frames * 1e3;
    state.counters["ratio"] = measured_seconds / reference_seconds;
    state.counters["batches"] = static_cast<double>(measured.batches());
}
BENCHMARK(BM_DissolvePerSprite)
    ->ArgName("progress")
    ->Arg(static_cast<int>(Progress::ItemValues))
    ->Arg(static_cast<int>(Progress::MaterialPerSprite))
    ->Unit(benchmark::kMillisecond);

}  // namespace
