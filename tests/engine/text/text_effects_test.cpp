#include "engine/text/text_effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "engine/render/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_tree.h"
#include "test_fonts.h"

namespace engine {
namespace {

class Drawer : public CanvasItem {
public:
    std::function<void(CanvasItem&)> on_draw;

protected:
    void _draw() override { on_draw(*this); }
};

struct Stamp {
    Vector2 top_left;
    Color color;
};

// What one draw step of `draw` records, one stamp per quad.
std::vector<Stamp> record(const std::function<void(CanvasItem&)>& draw) {
    SceneTree tree;
    NullBackend backend;
    Renderer renderer{tree, backend};
    auto* drawer = tree.get_root()->add_child(std::make_unique<Drawer>());
    drawer->on_draw = draw;
    tree.iterate(SceneTree::kPhysicsStep);
    std::vector<Stamp> stamps;
    const auto& vertices = drawer->get_draw_commands().vertices();
    for (size_t i = 0; i + 3 < vertices.size(); i += 4) stamps.push_back({vertices[i].position, vertices[i].color});
    return stamps;
}

constexpr Color kInk{1, 1, 1, 1};
constexpr Color kOutline{0, 0, 0, 1};
constexpr Color kShadow{0.2F, 0, 0, 0.5F};

TEST(DrawStyledString, StampsShadowThenOutlineThenText) {
    const struct {
        int outline_size;
        bool shadow;
        size_t shadow_stamps;
        size_t outline_stamps;
    } cases[] = {{0, false, 0, 0}, {1, false, 0, 9},  {2, false, 0, 25},
                 {3, false, 0, 49}, {0, true, 1, 0},   {2, true, 25, 25}};
    const auto font = testing::make_block_font();
    // One glyph drawn from the pen at (20, 30): its cell's top-left is at (20, 22) at size 10.
    const Vector2 cell{20, 22};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "outline " << c.outline_size << (c.shadow ? " with shadow" : ""));
        TextStyle style{kInk, c.outline_size, kOutline, std::nullopt};
        if (c.shadow) style.shadow = TextShadow{kShadow, Vector2(3, 4)};
        const auto stamps =
            record([&](CanvasItem& item) { draw_styled_string(item, *font, {20, 30}, "a", 10, style); });
        ASSERT_EQ(stamps.size(), c.shadow_stamps + c.outline_stamps + 1);

        std::set<std::pair<float, float>> shadow_offsets;
        std::set<std::pair<float, float>> outline_offsets;
        for (size_t i = 0; i < stamps.size(); ++i) {
            const Vector2 offset = stamps[i].top_left - cell;
            if (i < c.shadow_stamps) {
                EXPECT_EQ(stamps[i].color, kShadow);
                shadow_offsets.insert({offset.x - 3, offset.y - 4});
            } else if (i < c.shadow_stamps + c.outline_stamps) {
                EXPECT_EQ(stamps[i].color, kOutline);
                outline_offsets.insert({offset.x, offset.y});
                EXPECT_LE(std::max(std::abs(offset.x), std::abs(offset.y)), static_cast<float>(c.outline_size));
            }
        }
        EXPECT_EQ(outline_offsets.size(), c.outline_stamps);  // no stamp twice, so with the bound: the full square
        if (c.outline_size >= 1) {
            for (const auto& corner : {std::pair{-1.0F, -1.0F}, {1.0F, 1.0F}, {1.0F, 0.0F}}) {
                EXPECT_TRUE(outline_offsets.contains(corner));
            }
        }
        if (c.shadow) {
            // The shadow is the outlined shape moved by its offset.
            std::set<std::pair<float, float>> shape = outline_offsets;
            shape.insert({0, 0});  // a shadow without an outline is one stamp
            EXPECT_EQ(shadow_offsets, shape);
        }
        EXPECT_EQ(stamps.back().color, kInk);
        EXPECT_EQ(stamps.back().top_left, cell);
    }
}

TEST(DrawStyledString, AlignsEveryStampAlike) {
    const auto font = testing::make_block_font();
    const TextStyle style{kInk, 1, kOutline, TextShadow{kShadow, Vector2(1, 1)}};
    // "ab" is 20 wide; centred in 100 it starts 40 in.
    const auto stamps = record([&](CanvasItem& item) {
        draw_styled_string(item, *font, {0, 8}, "ab", 10, style, HorizontalAlignment::Center, 100);
    });
    ASSERT_EQ(stamps.size(), 2U * (9 + 9 + 1));
    EXPECT_EQ(stamps[stamps.size() - 2].top_left, Vector2(40, 0));
    EXPECT_EQ(stamps.back().top_left, Vector2(50, 0));
    for (const Stamp& stamp : stamps) {
        EXPECT_GE(stamp.top_left.x, 40 - 1);
        EXPECT_LE(stamp.top_left.x, 50 + 2);
    }
}

}  // namespace
}  // namespace engine
