/*
 * Checks a 2D transform against hand-worked points: mapping there and back, products, inverses,
 * reading rotation and scale out again, and the helpers that work in the parent's space. The
 * values follow a y-down picture, in which a quarter turn takes +x to +y. Points are compared
 * through expect_near, since the float sine and cosine of kPi miss round values by a little.
 */
#include "engine/render/transform_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void expect_near(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4F);
    EXPECT_NEAR(actual.y, expected.y, 1e-4F);
}

TEST(Transform2D, NodePropertiesMapPoints) {
    struct Case {
        const char* name;
        float rotation;
        Vector2 scale;
        Vector2 position;
        Vector2 point;
        Vector2 mapped;
    };
    // In the scale before rotation row, (1, 1) becomes (2, 3) and the quarter turn, (x, y) to (-y,
    // x), makes it (-3, 2); turning first would give (-2, 3).
    const Case cases[] = {
        {"identity", 0.0F, {1, 1}, {0, 0}, {3, 4}, {3, 4}},
        {"move", 0.0F, {1, 1}, {10, -5}, {3, 4}, {13, -1}},
        {"quarter turn: +x goes to +y", kPi / 2, {1, 1}, {0, 0}, {1, 0}, {0, 1}},
        {"scale before rotation", kPi / 2, {2, 3}, {0, 0}, {1, 1}, {-3, 2}},
        {"mirror", 0.0F, {-1, 1}, {100, 0}, {5, 5}, {95, 5}},
        {"all three", kPi, {2, 2}, {1, 1}, {1, 0}, {-1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Transform2D t(c.rotation, c.scale, c.position);
        expect_near(t.xform(c.point), c.mapped);
        expect_near(t.xform_inv(c.mapped), c.point);
        // The basis methods leave the position out, so the expected vector is the mapped point
        // less the position.
        expect_near(t.basis_xform(c.point), c.mapped - c.position);
        expect_near(t.basis_xform_inv(c.mapped - c.position), c.point);
    }
}

TEST(Transform2D, ProductAppliesTheRightOperandFirst) {
    const Transform2D parent(kPi / 2, {2, 2}, {100, 0});
    const Transform2D child = Transform2D::from_translation({10, 0});
    // The child's origin is 10 px along the parent's x axis, which points down and is scaled by 2.
    expect_near((parent * child).xform({0, 0}), {100, 20});
    expect_near((child * parent).xform({0, 0}), {110, 0});
    const Vector2 p{3, -7};
    expect_near((parent * child).xform(p), parent.xform(child.xform(p)));
}

TEST(Transform2D, InverseUndoesAndDegenerateGivesZero) {
    const Transform2D transforms[] = {
        {0.3F, {2, 0.5F}, {7, -9}},
        {-2.0F, {-1, 3}, {0.25F, 100}},
        {{1, 2}, {3, 4}, {5, 6}},  // sheared
    };
    for (const Transform2D& t : transforms) {
        EXPECT_TRUE((t * t.inverse()).is_equal_approx(Transform2D()));
        EXPECT_TRUE((t.inverse() * t).is_equal_approx(Transform2D()));
    }
    // Both axes lie on one line, so the determinant 1 * 2 - 1 * 2 is 0 and no inverse exists; the
    // all-zero transform is expected in its place.
    const Transform2D flat{{1, 1}, {2, 2}, {5, 5}};
    EXPECT_EQ(flat.inverse(), Transform2D({}, {}, {}));
    expect_near(flat.xform_inv({9, 9}), {0, 0});
}

TEST(Transform2D, DecomposesRotationAndScale) {
    struct Case {
        float rotation;
        Vector2 scale;
        float read_rotation;
        Vector2 read_scale;
    };
    const Case cases[] = {
        {0.5F, {2, 3}, 0.5F, {2, 3}},
        {-1.0F, {1, 1}, -1.0F, {1, 1}},
        {0.0F, {1, -2}, 0.0F, {1, -2}},
        // A mirrored x axis reads back as a half turn with the mirror on y: the same transform.
        {0.0F, {-1, 1}, kPi, {1, -1}},
    };
    for (const Case& c : cases) {
        const Transform2D t(c.rotation, c.scale, {4, 5});
        // Angles a full turn apart are equal: a reading of -pi against pi differs by 2 pi, which
        // the remainder brings to 0.
        EXPECT_NEAR(std::remainder(t.get_rotation() - c.read_rotation, 2 * kPi), 0.0F, 1e-5F);
        expect_near(t.get_scale(), c.read_scale);
        EXPECT_TRUE(Transform2D(t.get_rotation(), t.get_scale(), t.origin).is_equal_approx(t));
    }
    Transform2D t(0.5F, {2, 3}, {4, 5});
    t.set_rotation(1.5F);
    EXPECT_NEAR(t.get_rotation(), 1.5F, 1e-5F);
    expect_near(t.get_scale(), {2, 3});
    t.set_scale({1, 1});
    EXPECT_NEAR(t.get_rotation(), 1.5F, 1e-5F);
    expect_near(t.origin, {4, 5});
}

TEST(Transform2D, RectBoundsAndParentSpaceHelpers) {
    // The corners land at (10, 0), (10, 4), (8, 4) and (8, 0), so the bounds start at x = 8 and
    // width and height swap.
    const Rect2 bounds = Transform2D(kPi / 2, {1, 1}, {10, 0}).xform(Rect2(0, 0, 4, 2));
    expect_near(bounds.position, {8, 0});
    expect_near(bounds.size, {2, 4});

    const Transform2D t = Transform2D::from_scale({2, 2});
    // The shift comes after the scale: 1 * 2 + 5 = 7, where a shift in local space would give (1 +
    // 5) * 2 = 12.
    expect_near(t.translated({5, 0}).xform({1, 0}), {7, 0});
    expect_near(t.rotated(kPi / 2).xform({1, 0}), {0, 2});
    expect_near(t.scaled({3, 1}).xform({1, 1}), {6, 2});
}

}  // namespace
}  // namespace engine
