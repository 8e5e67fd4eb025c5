#pragma once
// A scene tree drawn through a null backend, and nodes that draw one rect or anything, for front-end tests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/node_2d.h"
#include "engine/render/null_backend.h"
#include "engine/render/texture.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_tree.h"

namespace engine::testing {

// Draws `rect` in `color`, textured when it has a texture, and counts its draw steps.
class Box : public Node2D {
public:
    explicit Box(std::string name, Color color = {1, 1, 1, 1}) : Node2D(std::move(name)), color(color) {}

    Rect2 rect{0, 0, 10, 10};
    Color color;
    std::shared_ptr<Texture> texture;
    int draws = 0;
    std::function<void(Box&)> on_draw;  // runs after the rect is drawn

protected:
    void _draw() override {
        ++draws;
        if (texture) {
            draw_texture_rect(texture, rect, false, color);
        } else {
            draw_rect(rect, color);
        }
        if (on_draw) on_draw(*this);
    }
};

// Draws whatever `paint` draws.
class Canvas : public Node2D {
public:
    using Node2D::Node2D;
    std::function<void(Canvas&)> paint;

protected:
    void _draw() override {
        if (paint) paint(*this);
    }
};

struct RenderFixture {
    SceneTree tree;
    NullBackend backend;
    Renderer renderer{tree, backend};

    Node* root() const { return tree.get_root(); }
    void frame(double delta = SceneTree::kPhysicsStep) { tree.iterate(delta); }
    const DrawList& list() const { return renderer.get_last_draw_list(); }

    // Names of the items drawn in the last frame, in draw order, space separated.
    std::string order() const {
        std::string names;
        ObjectId last = 0;
        for (const ObjectId id : list().items) {
            if (id == last) continue;
            last = id;
            const auto* node = dynamic_cast<const Node*>(object_from_id(id));
            names += (names.empty() ? "" : " ") + (node ? node->get_name() : std::string("?"));
        }
        return names;
    }

    // The vertices the item with this name drew in the last frame, in the order they were made.
    std::vector<Vertex> vertices_of(const std::string& name) const {
        std::vector<Vertex> out;
        for (const Batch& batch : list().batches) {
            bool drawn = false;
            for (uint32_t i = 0; i < batch.item_count; ++i) {
                const auto* node = dynamic_cast<const Node*>(object_from_id(list().items[batch.first_item + i]));
                drawn = drawn || (node && node->get_name() == name);
            }
            if (!drawn || batch.item_count != 1) continue;  // only batches the item has to itself
            for (uint32_t i = 0; i < batch.index_count; ++i) {
                out.push_back(list().vertices[list().indices[batch.first_index + i]]);
            }
        }
        return out;
    }
};

inline std::shared_ptr<ImageTexture> solid_texture(int width, int height, Color color = {1, 1, 1, 1}) {
    auto image = Image::create(width, height, Image::Format::RGBA8);
    image->fill(color);
    return ImageTexture::create_from_image(*image);
}

}  // namespace engine::testing
