// The zone prop node: which design a zone and variant draw, in which palette, and which of them animate.

#include <gtest/gtest.h>

#include "Scripts/maps/outdoor/zone_prop.h"
#include "engine/scene/scene_tree.h"

namespace {

using engine::Color;
using engine::Rect2;
using maps::ZoneProp;

TEST(ZonePropTest, ZoneAndVariantPickTheDesignAndPalette) {
    const struct {
        int zone;
        int variant;
        size_t shapes;
        Rect2 first;
        const char* first_colour;
    } cases[] = {
        {1, 0, 7, {-22, -62, 44, 64}, "#302b2a"},   // pillar
        {1, 1, 5, {-20, -30, 40, 34}, "#302b2a"},   // brazier
        {1, 4, 5, {-20, -30, 40, 34}, "#302b2a"},   // 4 mod 3 = 1: the brazier again
        {2, 1, 5, {-14, -66, 28, 72}, "#503e32"},   // dripping post
        {2, 2, 9, {-25, -18, 50, 24}, "#172c32"},   // crate with moss
        {1, 2, 8, {-25, -18, 50, 24}, "#302b2a"},   // crate
        {2, 0, 8, {-22, -62, 44, 64}, "#172c32"},   // pillar with a vine
        {3, 0, 6, {-7, -58, 14, 60}, "#375638"},    // cactus
        {3, 1, 9, {-6, -76, 12, 10}, "#e0b675"},    // stepped pyramid
        {4, 0, 13, {-6, -6, 12, 16}, "#715547"},    // snowy pine
        {3, 2, 4, {-25, -18, 50, 20}, "#75522c"},   // rock pile
        {4, 1, 4, {-25, -18, 50, 20}, "#647f99"},   // rock pile
        {0, 0, 4, {-25, -18, 50, 20}, "#302b2a"},   // below the zones: rock pile in the first palette
        {5, 0, 4, {-25, -18, 50, 20}, "#647f99"},   // above them: rock pile in the last palette
    };
    for (const auto& c : cases) {
        const std::vector<ZoneProp::Shape> shapes = ZoneProp::shapes(c.zone, c.variant, 0.0);
        ASSERT_EQ(shapes.size(), c.shapes) << c.zone << "/" << c.variant;
        EXPECT_EQ(shapes.front().first, c.first) << c.zone << "/" << c.variant;
        EXPECT_EQ(shapes.front().second, Color::hex(c.first_colour)) << c.zone << "/" << c.variant;
    }
}

TEST(ZonePropTest, TheFlameJumpsAndTheDropFalls) {
    const struct {
        int zone;
        double seconds;
        Rect2 moving;
    } cases[] = {{1, 0.0, {-10, -72, 20, 30}},  {1, 0.2, {-10, -68, 20, 30}}, {1, 0.4, {-10, -72, 20, 30}},
                 {2, 0.0, {8, -20, 4, 6}},       {2, 0.5, {8, -13, 4, 6}},     {2, 4.0 / 3.0 + 0.01, {8, -20, 4, 6}}};
    for (const auto& c : cases) {
        const auto shapes = ZoneProp::shapes(c.zone, 1, c.seconds);
        EXPECT_EQ(c.zone == 1 ? shapes[3].first : shapes[4].first, c.moving) << c.zone << " at " << c.seconds;
    }
}

TEST(ZonePropTest, OnlyTheAnimatedDesignsAdvanceTheirClock) {
    engine::SceneTree tree;
    const struct {
        int zone;
        int variant;
        bool animated;
    } cases[] = {{1, 1, true}, {2, 4, true}, {1, 0, false}, {3, 1, false}, {4, 1, false}};
    for (const auto& c : cases) {
        auto node = std::make_unique<ZoneProp>();
        node->zone = c.zone;
        node->variant = c.variant;
        ZoneProp* prop = tree.get_root()->add_child(std::move(node));
        tree.iterate(0.25);
        tree.iterate(0.25);
        EXPECT_EQ(ZoneProp::animated(c.zone, c.variant), c.animated);
        EXPECT_DOUBLE_EQ(prop->elapsed(), c.animated ? 0.5 : 0.0) << c.zone << "/" << c.variant;
        prop->queue_free();
        tree.iterate(0.0);
    }
}

}  // namespace
