#include "engine/text/text_effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "engine/render/null_backend.h"
#include "engine/renderer/renderer.h"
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
    } cases[] = {{0, false, 0, 0}, {1, false, 0, 8},  {2, false, 0, 24},
                 {3, false, 0, 48}, {0, true, 1, 0},   {2, true, 25, 24}};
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
        // No stamp twice, so with the bound: the full square but for the centre, which the text covers.
        EXPECT_EQ(outline_offsets.size(), c.outline_stamps);
        EXPECT_FALSE(outline_offsets.contains({0.0F, 0.0F}));
        if (c.outline_size >= 1) {
            for (const auto& corner : {std::pair{-1.0F, -1.0F}, {1.0F, 1.0F}, {1.0F, 0.0F}}) {
                EXPECT_TRUE(outline_offsets.contains(corner));
            }
        }
        if (c.shadow) {
            // The shadow is the outlined shape moved by its offset.
            std::set<std::pair<float, float>> shape = outline_offsets;
            shape.insert({0, 0});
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
    ASSERT_EQ(stamps.size(), 2U * (9 + 8 + 1));
    EXPECT_EQ(stamps[stamps.size() - 2].top_left, Vector2(40, 0));
    EXPECT_EQ(stamps.back().top_left, Vector2(50, 0));
    for (const Stamp& stamp : stamps) {
        EXPECT_GE(stamp.top_left.x, 40 - 1);
        EXPECT_LE(stamp.top_left.x, 50 + 2);
    }
}

// A pixel-font glyph with its own rim: a near-white face texel beside a dark rim texel.
std::shared_ptr<BitmapFont> rimmed_font() {
    auto font = BitmapFont::create(10, 8, 2);
    auto image = Image::create(2, 1, Image::Format::RGBA8);
    image->set_pixel(0, 0, Color(0.98F, 0.96F, 0.93F));
    image->set_pixel(1, 0, Color(0.16F, 0.05F, 0.06F));
    font->add_texture(ImageTexture::create_from_image(*image));
    font->set_glyph(U'a', {0, Rect2(0, 0, 2, 1), Vector2(10, 10), Vector2(0, -8), 10});
    font->set_face_brightness(0.9F);
    return font;
}

TEST(DrawStyledString, AFontsOwnRimTakesTheOutlineColour) {
    const auto font = rimmed_font();
    Glyph glyph;
    ASSERT_TRUE(font->get_layer(GlyphLayer::Silhouette).get_glyph(U'a', 10, glyph));
    const auto silhouette = glyph.texture->get_image();
    ASSERT_TRUE(font->get_layer(GlyphLayer::Face).get_glyph(U'a', 10, glyph));
    const auto face = glyph.texture->get_image();
    EXPECT_EQ(silhouette->get_pixel(1, 0), Color(1, 1, 1, 1));  // the rim, white to take any tint
    EXPECT_EQ(face->get_pixel(0, 0).a, 1.0F);
    EXPECT_EQ(face->get_pixel(1, 0).a, 0.0F);  // the rim is left to the outline under it
    EXPECT_EQ(&font->get_layer(GlyphLayer::Whole), font.get());

    // With a rim, the outline also stamps under the text itself, and the text is the face alone.
    const TextStyle style{kInk, 1, kOutline, std::nullopt};
    const auto stamps = record([&](CanvasItem& item) { draw_styled_string(item, *font, {0, 8}, "a", 10, style); });
    ASSERT_EQ(stamps.size(), 9U + 1U);
    EXPECT_EQ(stamps[4].top_left, Vector2(0, 0));
    EXPECT_EQ(stamps[4].color, kOutline);

    // A change to the font makes its layers again.
    font->set_glyph(U'b', {0, Rect2(0, 0, 1, 1), Vector2(10, 10), Vector2(0, -8), 10});
    EXPECT_TRUE(font->get_layer(GlyphLayer::Face).get_glyph(U'b', 10, glyph));
}

}  // namespace
}  // namespace engine
