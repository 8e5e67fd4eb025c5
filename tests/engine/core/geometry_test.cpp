/*
 * Checks rectangle, vector, colour and number helpers against small values that can be worked out
 * by hand. The inputs sit mostly where a rule changes: on an edge, at zero, below zero or past a
 * limit.
 */
#include "engine/core/geometry.h"

#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace engine {
namespace {

void expect_near(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6);
    EXPECT_NEAR(actual.g, expected.g, 1e-6);
    EXPECT_NEAR(actual.b, expected.b, 1e-6);
    EXPECT_NEAR(actual.a, expected.a, 1e-6);
}

TEST(Rect2, EdgesFollowHalfOpenRule) {
    const Rect2 r(0, 0, 10, 10);
    struct Case {
        Vector2 point;
        bool inside;
    };
    // The left and top edges belong to the rectangle and the right and bottom ones do not, so x =
    // 0 is inside and x = 10 is outside.
    const Case cases[] = {{{0, 0}, true}, {{9.99F, 5}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-0.01F, 5}, false}};
    for (const Case& c : cases) EXPECT_EQ(r.has_point(c.point), c.inside) << c.point.x << "," << c.point.y;
    // Sharing only the edge x = 10 is not an overlap.
    EXPECT_FALSE(r.intersects(Rect2(10, 0, 5, 5)));
    EXPECT_TRUE(r.intersects(Rect2(9, 9, 5, 5)));
    EXPECT_EQ(r.intersection(Rect2(5, 5, 10, 10)), Rect2(5, 5, 5, 5));
    EXPECT_EQ(r.intersection(Rect2(20, 20, 1, 1)), Rect2());
    // The union spans x from -5 to 10 and y from 0 to 10, which gives size 15 by 10.
    EXPECT_EQ(r.merge(Rect2(-5, 2, 1, 1)), Rect2(-5, 0, 15, 10));
    EXPECT_EQ(r.grow(2), Rect2(-2, -2, 14, 14));
}

TEST(Vector2, NormalisingZeroGivesZeroAndInfMeansNoPoint) {
    // Dividing by a length of zero would give NaN, so the zero vector has to be handled apart.
    EXPECT_EQ(Vector2().normalized(), Vector2());
    EXPECT_FLOAT_EQ(Vector2(3, 4).normalized().length(), 1.0F);
    EXPECT_FALSE(Vector2::inf().is_finite());
    EXPECT_TRUE(Vector2(1, 2).is_finite());
}

TEST(Color, HtmlParsingAndChannelRules) {
    struct Case {
        const char* text;
        bool valid;
        uint32_t rgba;
    };
    // The leading # is optional and six digits get alpha ff, but the three-digit short form is
    // refused.
    const Case cases[] = {
        {"#ff9a8a", true, 0xff9a8aff}, {"c37bff", true, 0xc37bffff}, {"#1f1a2180", true, 0x1f1a2180},
        {"#fff", false, 0}, {"#gg0000", false, 0}, {"", false, 0},
    };
    for (const Case& c : cases) {
        const auto color = Color::from_html(c.text);
        // Must be an ASSERT: going on after a mismatch could dereference an empty optional.
        ASSERT_EQ(color.has_value(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(color->to_rgba32(), c.rgba) << c.text;
        }
    }
    const Color c(0.2F, 0.4F, 0.6F, 0.5F);
    // Each channel moves halfway to 1, so 0.2 becomes 0.2 + 0.8 * 0.5 = 0.6, while alpha stays.
    expect_near(c.lightened(0.5F), Color(0.6F, 0.7F, 0.8F, 0.5F));
    expect_near(c.darkened(0.5F), Color(0.1F, 0.2F, 0.3F, 0.5F));
    // Channels are clamped before packing: 2.0 gives ff and -1.0 gives 00. 0.5 * 255 = 127.5
    // rounds up to 80 hex.
    EXPECT_EQ(Color(2.0F, -1.0F, 0.5F).to_rgba32(), 0xff0080ffU);
}

TEST(Math, ModuloAndRounding) {
    EXPECT_EQ(posmod(-1, 5), 4);
    EXPECT_EQ(posmod(10, 5), 0);
    // A zero remainder must stay 0; adding the divisor to every negative input would give 5.
    EXPECT_EQ(posmod(-10, 5), 0);
    EXPECT_DOUBLE_EQ(fposmod(-0.5, 2.0), 1.5);
    EXPECT_EQ(round_to_int(2.5), 3);
    // Halves round away from zero, on both sides.
    EXPECT_EQ(round_to_int(-2.5), -3);
    EXPECT_DOUBLE_EQ(smoothstep(0.0, 1.0, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(smoothstep(0.0, 1.0, 2.0), 1.0);
}

}  // namespace
}  // namespace engine
