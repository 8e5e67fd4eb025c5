/*
 * Drives character bodies into walls, posts and tiles and checks where move_and_slide leaves them,
 * which velocity remains and which contacts it lists. Each scene is built in a fresh
 * PhysicsFixture, and the tests call move_and_slide themselves instead of ticking the tree. The
 * expected distances are those of a step of 1/60 s. Tests of several steps set the velocity again
 * before each one, because a slide takes away the part that presses into an obstacle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine {
namespace {

using testing::expect_near;
using testing::PhysicsFixture;

constexpr float kSpeed = 600.0F;  // 10 px per fixed step

struct MoverShape {
    const char* name;
    Shape2D shape;
};

// Both shapes reach 10 px from their centre along each axis, so against axis-aligned walls one
// expected position serves for either.
std::vector<MoverShape> mover_shapes() {
    return {{"circle", Shape2D::circle(10.0F)}, {"box", Shape2D::rectangle({20.0F, 20.0F})}};
}

// A long wall whose face is `distance` px from the origin on the far side of `normal` (its face's normal).
Rect2 wall_facing(Vector2 normal, float distance) {
    // The normal must be an axis unit vector; abs() then keeps the size positive whichever way it
    // points. For normal {-1, 0} and distance 14 the size is {40, 2000} and the centre {34, 0}, so
    // the wall spans x = 14 to 54 and its near face is at x = 14.
    const Vector2 tangent{-normal.y, normal.x};
    const Vector2 size = tangent.abs() * 2000.0F + normal.abs() * 40.0F;
    const Vector2 center = normal * -(distance + 20.0F);
    return {center - size * 0.5F, size};
}

TEST(MoveAndSlide, KeepsTheComponentAlongAWall) {
    for (const MoverShape& mover_shape : mover_shapes()) {
        for (const Vector2 normal : {Vector2{1, 0}, Vector2{-1, 0}, Vector2{0, 1}, Vector2{0, -1}}) {
            SCOPED_TRACE(std::string(mover_shape.name) + " against a wall facing " + std::to_string(normal.x) +
                         ", " + std::to_string(normal.y));
            PhysicsFixture f;
            const Vector2 along{-normal.y, normal.x};
            const auto* wall = f.wall(wall_facing(normal, 14.0F));  // 4 px clear of the mover
            auto* body = f.mover({}, mover_shape.shape);

            // This gives 10 px per step towards the wall and 10 px along it. The wall stops the
            // first after 4 px, and sliding must still deliver the rest of the second.
            body->set_velocity((along - normal) * kSpeed);
            EXPECT_TRUE(body->move_and_slide());
            // 4 px towards the wall (less the contact gap), all 10 px along it.
            expect_near(body->get_position(), along * 10.0F - normal * 4.0F);
            // The part of the velocity that pressed into the wall is gone, and the part along it
            // keeps its full speed.
            expect_near(body->get_velocity(), along * kSpeed, 1e-3F);
            ASSERT_EQ(body->get_slide_collision_count(), 1);
            const MotionResult* contact = body->get_last_slide_collision();
            expect_near(contact->normal, normal, 1e-5F);
            EXPECT_EQ(contact->collider.get(), wall);
            // Only the distance across the face is checked. The wall's face lies at -normal * 14,
            // so adding normal * 14 leaves a vector along the wall, whose dot product with the
            // normal is zero. Where along the wall the point lies stays open, since a box touches
            // with a whole side.
            EXPECT_NEAR((contact->point + normal * 14.0F).dot(normal), 0.0F, 0.02F);  // on the wall's face

            // Pressing on from the contact: it runs along without sinking in.
            body->set_velocity((along - normal) * kSpeed);
            body->move_and_slide();
            expect_near(body->get_position(), along * 20.0F - normal * 4.0F);
        }
    }
}

TEST(MoveAndSlide, StopsInACorner) {
    for (const MoverShape& mover_shape : mover_shapes()) {
        for (const Vector2 heading : {Vector2{-1, -1}, Vector2{-1, -0.3F}, Vector2{-0.2F, -1}}) {
            SCOPED_TRACE(std::string(mover_shape.name) + " heading " + std::to_string(heading.x) + ", " +
                         std::to_string(heading.y));
            PhysicsFixture f;
            f.wall({-60, -60, 40, 200});  // its face at x = −20
            f.wall({-60, -60, 200, 40});  // its face at y = −20
            auto* body = f.mover({}, mover_shape.shape);
            // Eight steps are enough for the slowest approach: heading {-0.2, -1} normalized moves
            // about 1.96 px per step in x, so the 10 px to the wall take six steps.
            for (int step = 0; step < 8; ++step) {
                body->set_velocity(heading.normalized() * kSpeed);
                body->move_and_slide();
                // There is no tolerance on this side: with faces at −20 and a reach of 10, the
                // centre may stop short of −10 but must not pass it, even for one step.
                EXPECT_GE(body->get_position().x, -10.0F);
                EXPECT_GE(body->get_position().y, -10.0F);
            }
            expect_near(body->get_position(), {-10, -10});
            // The comparison is exact: with both walls in the way no small leftover velocity may
            // remain, or the body would jitter in the corner.
            EXPECT_EQ(body->get_velocity(), Vector2());
        }
    }
}

// Two round posts 10 px apart: a circle of radius 10 that walks into the gap wedges there, touching both.
TEST(MoveAndSlide, StopsInTheWedgeBetweenTwoPosts) {
    for (const Vector2 heading : {Vector2{0, 1}, Vector2{0.3F, 1}, Vector2{-0.6F, 1}}) {
        SCOPED_TRACE(std::to_string(heading.x));
        PhysicsFixture f;
        for (const float x : {-55.0F, 55.0F}) {
            auto* post = f.root()->add_child<StaticBody2D>("Post");
            post->set_position({x, 0});
            testing::with_collider(post, Shape2D::circle(50.0F));
        }
        auto* body = f.mover({0, -60}, Shape2D::circle(10.0F));
        for (int step = 0; step < 12; ++step) {
            body->set_velocity(heading.normalized() * kSpeed);
            body->move_and_slide();
        }
        for (const float x : {-55.0F, 55.0F}) {
            // Touching means the centres are 50 + 10 = 60 px apart. With the posts at x = ±55 both
            // distances hold at y = −√(60² − 55²), about −23.98, so the circle has some 36 px to
            // go and 12 steps of 10 px suffice.
            EXPECT_NEAR(body->get_position().distance_to({x, 0}), 60.0F, 0.05F);
        }
        EXPECT_EQ(body->get_velocity(), Vector2());
    }
}

// Castle walls and tile floors are rows of touching rectangles: a mover slides along one as along one long wall.
TEST(MoveAndSlide, SlidesAlongARowOfTouchingTilesAsAlongOneWall) {
    struct Case {
        const char* name;
        Shape2D shape;
        Vector2 velocity;  // px/s, along the row and maybe pressing into it
        float gap;         // between the mover and the row at the start
    };
    // At 300 px/s the mover goes 5 px per step and crosses a seam about every third step. The
    // cases that press downwards are the ones that could catch on the edge of the next tile.
    const Case cases[] = {
        {"box resting on it", Shape2D::rectangle({20, 20}), {300, 0}, 0.0F},
        {"box pressed into it", Shape2D::rectangle({20, 20}), {300, 40}, 0.0F},
        {"box landing on it", Shape2D::rectangle({20, 20}), {300, 300}, 3.0F},
        {"tall box pressed into it", Shape2D::rectangle({6, 30}), {300, 120}, 0.0F},
        {"circle resting on it", Shape2D::circle(10.0F), {300, 0}, 0.0F},
        {"circle pressed into it", Shape2D::circle(10.0F), {300, 40}, 0.0F},
        {"box going backwards", Shape2D::rectangle({20, 20}), {-300, 40}, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsFixture f;
        // The 80 tiles cover x = −640 to 640, so a mover that travels 300 px either way from x = 3
        // stays above the row.
        for (int tile = -40; tile < 40; ++tile) f.wall({static_cast<float>(tile) * 16.0F, 0, 16, 16});
        const float half_height = c.shape.get_size().y * 0.5F;
        // The bottom edge starts at y = −gap, so a gap of 0 puts the mover exactly on the row's
        // top face.
        auto* body = f.mover({3, -half_height - c.gap}, c.shape);
        for (int step = 0; step < 60; ++step) {
            body->set_velocity(c.velocity);
            body->move_and_slide();
        }
        // A second of travel along the row, and never into it.
        EXPECT_NEAR(body->get_position().x, 3.0F + c.velocity.x, 0.5F);
        // The limits are uneven on purpose: sinking in is allowed only rounding error, while
        // hovering above the row may take up the contact gap.
        EXPECT_LE(body->get_position().y, -half_height + 1e-3F);
        EXPECT_GE(body->get_position().y, -half_height - 0.05F);
    }
}

// The same along a wall of stacked tiles, pressing sideways into it.
TEST(MoveAndSlide, SlidesDownAColumnOfTouchingTiles) {
    for (const MoverShape& mover_shape : mover_shapes()) {
        SCOPED_TRACE(mover_shape.name);
        PhysicsFixture f;
        for (int tile = -40; tile < 40; ++tile) f.wall({0, static_cast<float>(tile) * 16.0F, 16, 16});
        // Half the mover's width is 10, so at x = −10 it touches the column's face at x = 0 from
        // the first step and presses 50 / 60 = 0.83 px into it each step.
        auto* body = f.mover({-10, 0}, mover_shape.shape);
        for (int step = 0; step < 60; ++step) {
            body->set_velocity({50, 300});
            body->move_and_slide();
        }
        EXPECT_NEAR(body->get_position().y, 300.0F, 0.5F);
        EXPECT_NEAR(body->get_position().x, -10.0F, 0.05F);
    }
}

TEST(MoveAndSlide, DoesNotTunnelThroughAThinWallAtHighSpeed) {
    struct Case {
        const char* name;
        Shape2D shape;
        Vector2 velocity;  // px/s
    };
    // At 100000 px/s a step covers about 1667 px, and at 600000 px/s 10000 px, against a wall 1 px
    // thick. Testing for overlap at the end of the step alone would miss it.
    const Case cases[] = {
        {"circle, straight", Shape2D::circle(10.0F), {100000, 0}},
        {"circle, slanted", Shape2D::circle(10.0F), {90000, 40000}},
        {"small circle, steep", Shape2D::circle(1.0F), {600000, -250000}},
        {"box, straight", Shape2D::rectangle({20, 20}), {100000, 0}},
        {"thin box, slanted", Shape2D::rectangle({0.5F, 30}), {200000, 90000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsFixture f;
        // The wall reaches 100000 px up and down, so the slanted movers cannot get round its ends:
        // the steepest drifts about 4167 px per step.
        f.wall({100, -100000, 1, 200000});
        auto* body = f.mover({}, c.shape);
        const float reach = c.shape.get_size().x * 0.5F;
        for (int step = 0; step < 3; ++step) {
            body->set_velocity(c.velocity);
            body->move_and_slide();
            EXPECT_LT(body->get_position().x + reach, 100.0F);
        }
        EXPECT_NEAR(body->get_position().x + reach, 100.0F, 0.02F);
    }
}

// Nothing pushes an overlapping body out: moving along the wall leaves it 5 px deep. Motion that
// would go deeper loses just its inward part, so "deeper and along" keeps x = −5 and still gains
// 10 px in y, and only such motion counts as a collision.
TEST(MoveAndSlide, AnOverlappingBodyMayLeaveOrSlideButNotSinkIn) {
    struct Case {
        const char* name;
        Vector2 velocity;
        Vector2 expected;  // after one step
        bool collides;
    };
    // The circle starts 5 px deep in a wall whose face is at x = 0, the wall on the right.
    const Case cases[] = {
        {"leaving", {-kSpeed, 0}, {-15, 0}, false},
        {"along", {0, kSpeed}, {-5, 10}, false},
        {"deeper", {kSpeed, 0}, {-5, 0}, true},
        {"deeper and along", {kSpeed, kSpeed}, {-5, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsFixture f;
        f.wall({0, -500, 100, 1000});
        auto* body = f.mover({-5, 0}, Shape2D::circle(10.0F));
        body->set_velocity(c.velocity);
        EXPECT_EQ(body->move_and_slide(), c.collides);
        expect_near(body->get_position(), c.expected);
    }
}

TEST(MoveAndSlide, MovesFreelyWithNothingInTheWay) {
    struct Case {
        const char* name;
        bool in_tree;
        bool with_shape;
        uint32_t mask;
    };
    const Case cases[] = {
        {"outside the tree", false, true, 1},
        {"without shapes", true, false, 1},
        {"wall not in the mask", true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsFixture f;
        f.wall({20, -50, 10, 100});
        // The body starts out owned here because one case keeps it outside the tree. In the other
        // cases ownership passes to the root, and the raw pointer stays usable either way.
        auto owned = std::make_unique<CharacterBody2D>();
        CharacterBody2D* body = owned.get();
        body->set_collision_mask(c.mask);
        if (c.with_shape) body->add_child<CollisionShape2D>("Collider", Shape2D::circle(10.0F));
        if (c.in_tree) f.root()->add_child(std::move(owned));
        // One step covers 100 px, well past the wall at x = 20 to 30, so any blocking would show
        // in the position.
        body->set_velocity({6000, 0});
        EXPECT_FALSE(body->move_and_slide());
        expect_near(body->get_position(), {100, 0});
        EXPECT_EQ(body->get_slide_collision_count(), 0);
        EXPECT_EQ(body->get_last_slide_collision(), nullptr);
    }
}

TEST(MoveAndSlide, RefusesBadInput) {
    PhysicsFixture f;
    auto* body = f.mover({}, Shape2D::circle(10.0F));
    // The capture must exist before the bad calls, since the error count at the end covers them
    // all.
    LogCapture log;
    body->set_velocity({std::numeric_limits<float>::quiet_NaN(), 0});
    EXPECT_FALSE(body->move_and_slide());
    EXPECT_EQ(body->get_position(), Vector2());
    EXPECT_EQ(body->get_slide_collision(0), nullptr);
    body->set_max_slides(0);
    EXPECT_EQ(body->get_max_slides(), CharacterBody2D::kDefaultMaxSlides);
    // The count is exact, so a bad call that became silent or logged twice would fail here.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 3U);
}

}  // namespace
}  // namespace engine
