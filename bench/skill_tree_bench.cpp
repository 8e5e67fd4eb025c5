// The whole 205-talent skill tree drawn at its smallest zoom, as while the player pans it: the pan moves by a pixel
// and the canvas records its draw step again every frame, and the frame is drawn and finished on Mesa's software GL.
// The floor is the least any redrawn frame of that canvas costs: the same control redrawing one rectangle over its
// whole area, timed in the same iteration; `ratio` is tree / floor. `layer_ms` is a frame that draws the tree's
// layer again too, as a zoom step does.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <memory>

#include "Scripts/menu/skill_tree_canvas.h"
#include "Scripts/progress/skill_catalog.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/gl/window.h"
#include "engine/render/resource_loaders.h"
#include "engine/render/stretch.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/resource_loaders.h"

namespace {

using namespace engine;

const Vector2 kTreeArea{366, 500};

class OneRect final : public Control {
public:
    OneRect() : Control("OneRect") {}

protected:
    void _draw() override { draw_rect({{}, get_size()}, {0.13F, 0.08F, 0.05F, 1}); }
};

// A tree of its own drawing one control of the skill page's tree size.
class Scene {
public:
    Scene(RenderingBackend& backend, Vector2i window, std::unique_ptr<Control> content) : renderer_(tree_, backend) {
        renderer_.set_window_size(window);
        control_ = tree_.get_root()->add_child(std::move(content));
        control_->set_position({12, 150});
        control_->set_size(kTreeArea);
        tree_.iterate(SceneTree::kPhysicsStep);
    }
    Control& control() { return *control_; }
    // One redrawn frame, finished on the GPU; its seconds.
    double frame() {
        const auto start = std::chrono::steady_clock::now();
        control_->queue_redraw();
        tree_.iterate(SceneTree::kPhysicsStep);
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    size_t batches() const { return renderer_.get_last_draw_list().batches.size(); }
    size_t triangles() const { return renderer_.get_last_draw_list().indices.size() / 3; }

private:
    SceneTree tree_;
    Renderer renderer_;
    Control* control_ = nullptr;
};

void BM_SkillTreeAtMinimumZoom(benchmark::State& state) {
    set_resource_dir(MK_RES_DIR);
    register_render_loaders();
    register_text_loaders();
    const auto window = Window::open({"bench", kReferenceCanvasSize, true});
    if (!window) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    Scene floor(window->backend(), window->pixel_size(), std::make_unique<OneRect>());
    auto made = std::make_unique<SkillTreeCanvas>();
    // Half the talents learned along their branches, so every layer of the drawing shows somewhere.
    Array learned;
    for (const skill_catalog::SkillNode& node : skill_catalog::nodes()) {
        if (!node.final && learned.size() < 100 && skill_catalog::requirements_met(node.id, learned)) {
            learned.push_back(node.id);
        }
    }
    made->unlocked = learned;
    made->points = 3;
    SkillTreeCanvas* canvas = made.get();
    Scene tree(window->backend(), window->pixel_size(), std::move(made));
    canvas->set_zoom(0.0, kTreeArea / 2);
    tree.frame();
    const double zoom = canvas->zoom();
    const Vector2 pan = canvas->pan();
    const auto pan_to = [&](Vector2 at) {
        Dictionary view;
        view.set("zoom", zoom);
        view.set("pan", at);
        canvas->restore_view(view);
    };
    double floor_seconds = 0.0;
    double tree_seconds = 0.0;
    bool moved = false;
    for (auto _ : state) {
        moved = !moved;
        pan_to(pan + Vector2{moved ? 1.0F : 0.0F, 0.0F});
        floor_seconds += floor.frame();
        tree_seconds += tree.frame();
    }
    const auto frames = static_cast<double>(state.iterations());
    const double batches = static_cast<double>(tree.batches());
    const double triangles = static_cast<double>(tree.triangles());
    constexpr int LAYER_FRAMES = 20;
    double layer_seconds = 0.0;
    for (int i = 0; i < LAYER_FRAMES; ++i) {
        canvas->set_zoom(i % 2 == 0 ? zoom * 1.01 : zoom, kTreeArea / 2);
        layer_seconds += tree.frame();
    }
    state.counters["tree_ms"] = tree_seconds / frames * 1e3;
    state.counters["layer_ms"] = layer_seconds / LAYER_FRAMES * 1e3;
    state.counters["floor_ms"] = floor_seconds / frames * 1e3;
    state.counters["ratio"] = tree_seconds / floor_seconds;
    state.counters["zoom"] = zoom;
    state.counters["batches"] = batches;
    state.counters["triangles"] = triangles;
    ResourceCache::reset();
}
BENCHMARK(BM_SkillTreeAtMinimumZoom)->Unit(benchmark::kMillisecond);

}  // namespace
