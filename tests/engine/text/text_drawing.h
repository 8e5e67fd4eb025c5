/*
 * Runs a draw callback inside a real scene tree and turns the canvas commands it records into
 * rectangles a test can compare. A scene joins the tree, a renderer on a null backend and one
 * drawing node. Each draw stores the callback, queues a redraw, steps the tree once and reads the
 * node's commands back through its global transform and the viewport's screen transform.
 */
#pragma once
// Text drawn by a canvas item in a tree whose viewport shows a window of a chosen size, read back as quads in
// window pixels; and the outline fonts of the packages the build installs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/canvas/node_2d.h"
#include "engine/canvas/viewport.h"
#include "engine/render/null_backend.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/fallback_font.h"
#include "engine/text/truetype_font.h"

namespace engine::testing {

inline constexpr const char* kInterPath = "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf";

inline std::shared_ptr<TrueTypeFont> load_system_font(const char* path) {
    // A failed load is reported but still returned, so callers assert on the result before using
    // it.
    auto font = TrueTypeFont::load_file(path);
    EXPECT_TRUE(font) << path << " comes with the build's packages (scripts/setup-deps)";
    return font;
}

class TextDrawer : public Node2D {
public:
    std::function<void(CanvasItem&)> on_draw;
    int draws = 0;

protected:
    void _draw() override {
        ++draws;
        if (on_draw) on_draw(*this);
    }
};

struct DrawnQuad {
    Rect2 screen;                    // window pixels
    Rect2 texels;                    // in its texture's pixels; empty when untextured
    const Texture* texture = nullptr;
};

struct TextScene {
    // The order of members matters: the renderer is built from the tree and backend above it, and
    // the tree owns the drawer, which is held here as a plain pointer.
    SceneTree tree;
    NullBackend backend;
    Renderer renderer{tree, backend};
    TextDrawer* drawer = tree.get_root()->add_child(std::make_unique<TextDrawer>());

    explicit TextScene(Vector2i window, StretchPolicy policy = {}) {
        Viewport::of(tree).set_stretch_policy(policy);
        renderer.set_window_size(window);
    }

    std::vector<DrawnQuad> draw(const std::function<void(CanvasItem&)>& what) {
        // The callback stays set after this returns and runs again on any later redraw, so
        // whatever it captures by reference must live that long.
        drawer->on_draw = what;
        drawer->queue_redraw();
        tree.iterate(SceneTree::kPhysicsStep);
        return quads();
    }

    std::vector<DrawnQuad> quads() {
        const CanvasCommands& commands = drawer->get_draw_commands();
        const Transform2D to_screen = Viewport::of(tree).get_screen_transform() * drawer->get_global_transform();
        std::vector<DrawnQuad> out;
        for (const CanvasRun& run : commands.runs()) {
            // Six indices make one quad; its first index names the top-left vertex, and the vertex
            // two further on is the opposite corner.
            for (uint32_t i = run.first_index; i < run.first_index + run.index_count; i += 6) {
                const CanvasVertex& top_left = commands.vertices()[commands.indices()[i]];
                const CanvasVertex& bottom_right = commands.vertices()[commands.indices()[i] + 2];
                DrawnQuad quad;
                const Vector2 a = to_screen.xform(top_left.position);
                // Two corners describe the quad only while the transform doesn't turn it.
                quad.screen = Rect2(a, to_screen.xform(bottom_right.position) - a);
                if (run.texture) {
                    const Vector2 size = run.texture->get_size().to_vector2();
                    quad.texels = Rect2(top_left.uv * size, (bottom_right.uv - top_left.uv) * size);
                    quad.texture = run.texture.get();
                }
                out.push_back(quad);
            }
        }
        return out;
    }
};

}  // namespace engine::testing
