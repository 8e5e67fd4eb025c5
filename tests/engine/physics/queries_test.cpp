/*
 * Checks what can be asked of the physics world: how far a body could move, which layers block it,
 * what a ray meets first and which bodies hold a point. The tests are mostly tables of cases run
 * against a small scene with positions that can be worked out by hand. RayTest gives the ray and
 * point tests a shared row of three bodies, rebuilt for each test. Only the layer test really
 * moves a body with move_and_slide; the test_move cases must leave theirs in place.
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

TEST(TestMove, ReportsTheTravelUpToTheContactWithoutMoving) {
    struct Case {
        const char* name;
        Shape2D shape;
        Vector2 from;
        Vector2 motion;
        Vector2 travel;        // to within the contact gap
        const char* collider;  // null: none
        Vector2 normal;
        Vector2 point;
    };
    const Shape2D circle = Shape2D::circle(10.0F);
    const Shape2D box = Shape2D::rectangle({20, 20});
    // The circle on the wall's corner passes 5 px above it, so it stops √(10² − 5²) = 8.66 px
    // before x = 50, at 41.34, with normal {−8.66, −5} / 10. The box's lower left corner falls
    // along x = 15 from y = 50 and meets the post at 100 − √(20² − 15²) = 86.77, hence a travel of
    // 36.77. The box that passes the wall's corner has its bottom at −100.5, half a pixel clear.
    const Case cases[] = {
        {"short of the wall", circle, {0, 0}, {30, 0}, {30, 0}, nullptr, {}, {}},
        {"into the wall", circle, {0, 0}, {100, 0}, {40, 0}, "Wall", {-1, 0}, {50, 0}},
        {"slanted into the wall", circle, {0, 0}, {80, 40}, {40, 20}, "Wall", {-1, 0}, {50, 20}},
        {"onto the wall's corner", circle, {0, -105}, {100, 0}, {41.34F, 0}, "Wall", {-0.866F, -0.5F}, {50, -100}},
        {"onto the post", circle, {0, 40}, {0, 100}, {0, 30}, "Post", {0, -1}, {0, 80}},
        {"touching and pressing", circle, {40, 0}, {10, 0}, {0, 0}, "Wall", {-1, 0}, {50, 0}},
        {"touching and leaving", circle, {40, 0}, {-10, 5}, {-10, 5}, nullptr, {}, {}},
        {"box into the wall", box, {0, 0}, {100, 0}, {40, 0}, "Wall", {-1, 0}, {50, 0}},
        {"box passing the corner", box, {0, -110.5F}, {100, 0}, {100, 0}, nullptr, {}, {}},
        {"box corner onto the post", box, {25, 40}, {0, 100}, {0, 36.77F}, "Post", {0.75F, -0.6614F}, {15, 86.77F}},
    };
    // The scene is shared by all cases: the wall's left face is at x = 50 between y = −100 and
    // 100, and the post's top is at y = 80.
    PhysicsFixture f;
    f.wall({50, -100, 40, 200});
    auto* post = f.root()->add_child<StaticBody2D>("Post");
    post->set_position({0, 100});
    testing::with_collider(post, Shape2D::circle(20.0F));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* body = f.mover({}, c.shape);  // the sweep starts at `from`, not where the body is
        const MotionResult result = body->test_move(Transform2D::from_translation(c.from), c.motion);
        EXPECT_EQ(result.collides, c.collider != nullptr);
        expect_near(result.travel, c.travel);
        // Travel and remainder add up to the motion asked for, with or without a hit, so a caller
        // can go on with what is left.
        expect_near(result.travel + result.remainder, c.motion, 1e-4F);
        if (c.collider) {
            expect_near(result.normal, c.normal, 1e-3F);
            expect_near(result.point, c.point);
            ASSERT_TRUE(result.collider);
            EXPECT_EQ(result.collider->get_name(), c.collider);
            // Moving by the travel leaves the body clear of the obstacle.
            EXPECT_FALSE(body->test_move(Transform2D::from_translation(c.from + result.travel), {}).collides);
        }
        // The body was placed at the origin and must still be there, though most sweeps started
        // elsewhere.
        EXPECT_EQ(body->get_position(), Vector2());
        // Taken out again so that the next case meets just the wall and the post.
        f.root()->remove_child(body);
    }
}

TEST(TestMove, OutsideTheTreeAndWithBadInput) {
    CharacterBody2D body;
    body.add_child<CollisionShape2D>("Collider", Shape2D::circle(10.0F));
    // With no tree there are no obstacles, so the whole motion comes back as travel.
    const MotionResult free = body.test_move({}, {50, 0});
    EXPECT_FALSE(free.collides);
    EXPECT_EQ(free.travel, Vector2(50, 0));

    LogCapture log;
    // A motion that is not finite yields no travel at all and an error, so the caller's position
    // is not spoiled by it.
    const MotionResult bad = body.test_move({}, {std::numeric_limits<float>::infinity(), 0});
    EXPECT_FALSE(bad.collides);
    EXPECT_EQ(bad.travel, Vector2());
    EXPECT_TRUE(log.contains(LogLevel::Error, "not finite"));
}

// The game's layers: the hero on 1, enemies on 2, scenery on 4.
TEST(Layers, OnlyTheMoversMaskAgainstTheObstaclesLayerDecides) {
    struct Case {
        const char* name;
        uint32_t mover_layer;
        uint32_t mover_mask;
        uint32_t obstacle_layer;
        uint32_t obstacle_mask;
        bool blocked;
    };
    // A case blocks when mover_mask & obstacle_layer is not zero: 6 & 2 = 2 blocks, 4 & 2 = 0 does
    // not, and an obstacle on layer 0 is never met, even by kAllLayers. The obstacle's mask and
    // the mover's layer vary without changing the outcome.
    const Case cases[] = {
        {"enemy against scenery", 2, 4, 4, 0, true},
        {"enemy against enemy", 2, 4, 2, 4, false},
        {"enemy on a fixed map against scenery", 2, 0, 4, 0, false},
        {"hero against scenery", 1, 4, 4, 0, true},
        {"hero against enemy", 1, 4, 2, 4, false},
        {"enemy against the hero, whose mask has the enemy's layer", 2, 4, 1, 2, false},
        {"a mask of several bits", 1, 6, 2, 0, true},
        {"an obstacle on no layer", 1, kAllLayers, 0, kAllLayers, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsFixture f;
        // The obstacle is a character body too, so that it can carry a mask of its own.
        auto* obstacle = f.mover({40, 0}, Shape2D::circle(13.0F), c.obstacle_mask, "Obstacle");
        obstacle->set_collision_layer(c.obstacle_layer);
        auto* body = f.mover({}, Shape2D::circle(13.0F), c.mover_mask);
        body->set_collision_layer(c.mover_layer);
        body->set_velocity({3000, 0});
        EXPECT_EQ(body->move_and_slide(), c.blocked);
        // Two circles of radius 13 touch when their centres are 26 px apart, so a blocked mover
        // stops just short of x = 40 − 26 = 14. An unblocked one covers 3000 / 60 = 50 px and ends
        // beyond the obstacle's centre.
        EXPECT_EQ(body->get_position().x < 14.0F, c.blocked);
    }
}

// Lines up three bodies on the x axis: A spans x = 100 to 120 on layer 1, B 200 to 220 on layer 4,
// and C is a circle from 290 to 310 on layer 4. The pointers are filled in SetUp, so the tests can
// use them in their tables, and they point into the tree that f holds.
class RayTest : public ::testing::Test {
protected:
    void SetUp() override {
        a = f.wall({100, -10, 20, 20}, 1, "A");
        b = f.wall({200, -10, 20, 20}, 4, "B");
        auto* body = f.root()->add_child<StaticBody2D>("C");
        body->set_collision_layer(4);
        body->set_position({300, 0});
        c = testing::with_collider(body, Shape2D::circle(10.0F));
    }

    PhysicsFixture f;
    StaticBody2D* a = nullptr;
    StaticBody2D* b = nullptr;
    StaticBody2D* c = nullptr;
};

TEST_F(RayTest, FindsTheNearestBodyInTheMaskBeyondTheExclusions) {
    struct Case {
        const char* name;
        Vector2 from;
        Vector2 to;
        uint32_t mask;
        std::vector<const Node*> exclude;
        const Node* collider;  // null: no hit
        Vector2 point;
        Vector2 normal;
    };
    // The end of the ray counts, so one that ends on A's face at x = 100 hits while one that ends
    // at 99 does not. A ray that starts inside a body hits it at its own start with a zero normal,
    // since no face was crossed. The slanted ray aims at C's centre and meets the circle 10 px
    // before it, at 300 − 7.07 = 292.93.
    const Case cases[] = {
        {"all layers", {0, 0}, {400, 0}, kAllLayers, {}, a, {100, 0}, {-1, 0}},
        {"scenery only", {0, 0}, {400, 0}, 4, {}, b, {200, 0}, {-1, 0}},
        {"one excluded", {0, 0}, {400, 0}, 4, {b}, c, {290, 0}, {-1, 0}},
        {"both excluded", {0, 0}, {400, 0}, 4, {b, c}, nullptr, {}, {}},
        {"no body on the layer", {0, 0}, {400, 0}, 2, {}, nullptr, {}, {}},
        {"the other way", {400, 0}, {0, 0}, kAllLayers, {}, c, {310, 0}, {1, 0}},
        {"stopping short", {0, 0}, {99, 0}, kAllLayers, {}, nullptr, {}, {}},
        {"ending on the face", {0, 0}, {100, 0}, kAllLayers, {}, a, {100, 0}, {-1, 0}},
        {"from inside", {110, 0}, {400, 0}, kAllLayers, {}, a, {110, 0}, {0, 0}},
        {"down onto the circle", {300, -50}, {300, 50}, kAllLayers, {}, c, {300, -10}, {0, -1}},
        {"slanted onto the circle", {250, -50}, {350, 50}, kAllLayers, {}, c, {292.93F, -7.07F}, {-0.7071F, -0.7071F}},
        {"passing above", {0, -11}, {400, -11}, kAllLayers, {}, nullptr, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The query takes instance ids, not pointers, so the table's nodes are translated first.
        std::vector<ObjectId> exclude;
        for (const Node* node : k.exclude) exclude.push_back(node->instance_id());
        const RayHit hit = f.world().intersect_ray(k.from, k.to, k.mask, exclude);
        EXPECT_EQ(hit.hit, k.collider != nullptr);
        EXPECT_EQ(hit.collider.get(), k.collider);
        if (k.collider) {
            expect_near(hit.point, k.point);
            expect_near(hit.normal, k.normal, 1e-3F);
        }
    }
}

// A ray along the face of a row of tiles touches them but enters none, not even where two tiles meet.
TEST(Ray, AlongAFaceIsNoHit) {
    PhysicsFixture f;
    for (int tile = 0; tile < 4; ++tile) f.wall({static_cast<float>(tile) * 16.0F, 0, 16, 16});
    struct Case {
        const char* name;
        Vector2 from;
        Vector2 to;
        bool hit;
    };
    // Touching a face from the side is no hit, but 0.01 px inside is. The ray onto the corner
    // counts because it goes on into the first tile after (0, 0).
    const Case cases[] = {
        {"along the top", {-5, 0}, {70, 0}, false},
        {"along the top, backwards", {70, 0}, {-5, 0}, false},
        {"along the bottom", {-5, 16}, {70, 16}, false},
        {"along the first tile's side", {0, -5}, {0, 20}, false},
        {"just inside the top", {-5, 0.01F}, {70, 0.01F}, true},
        {"onto a corner", {-5, -5}, {5, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.world().intersect_ray(c.from, c.to).hit, c.hit);
    }
}

TEST_F(RayTest, PointQueriesListTheBodiesHoldingThePoint) {
    // OverA shares the square from (110, 0) to (120, 10) with A, so the point (115, 5) lies in
    // both.
    auto* over_a = f.wall({110, 0, 30, 30}, 1, "OverA");
    // A moved away and back is filed after OverA; the answer keeps the joining order all the same.
    f.world().intersect_point({});
    // The query between the two moves lets the world see A at its far place; without it A would
    // simply be back where it began.
    a->translate({1000, 0});
    f.world().intersect_point({});
    a->translate({-1000, 0});
    struct Case {
        const char* name;
        Vector2 point;
        uint32_t mask;
        std::vector<const Node*> exclude;
        std::vector<const Node*> bodies;
    };
    // A point on the outline counts as inside. For the circle around (300, 0), (305, 5) is 7.07 px
    // from the centre and inside, while (308, 8) is 11.3 px away and outside although it lies
    // within the circle's bounding square.
    const Case cases[] = {
        {"inside one", {105, -5}, kAllLayers, {}, {a}},
        {"on its outline", {100, 10}, kAllLayers, {}, {a}},
        {"inside two, in joining order", {115, 5}, kAllLayers, {}, {a, over_a}},
        {"one excluded", {115, 5}, kAllLayers, {a}, {over_a}},
        {"inside the circle", {305, 5}, 4, {}, {c}},
        {"just outside the circle", {308, 8}, 4, {}, {}},
        {"masked out", {205, 0}, 1, {}, {}},
        {"nowhere", {0, 0}, kAllLayers, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<ObjectId> exclude;
        for (const Node* node : k.exclude) exclude.push_back(node->instance_id());
        const std::vector<PhysicsBody2D*> found = f.world().intersect_point(k.point, k.mask, exclude);
        // The vectors are compared element by element, so the order of the bodies matters as well
        // as which ones are found.
        EXPECT_EQ(std::vector<const Node*>(found.begin(), found.end()), k.bodies);
    }
}

// Covers bodies and rays far larger than the rest of the scene: Huge is 60000 px wide and the last
// ray 100000 px long. That ray must still pick B at x = 200, the nearest body on layer 4, and pass
// over A, which is on layer 1.
TEST_F(RayTest, ReachesHugeBodiesAndAlongLongRays) {
    auto* huge = f.wall({-30000, 1000, 60000, 5000}, 8, "Huge");
    EXPECT_EQ(f.world().intersect_ray({-20000, 0}, {-20000, 2000}, 8).collider.get(), huge);
    EXPECT_EQ(f.world().intersect_point({25000, 5000}, 8), std::vector<PhysicsBody2D*>{huge});
    const RayHit across = f.world().intersect_ray({-50000, 0}, {50000, 0}, 4);
    EXPECT_EQ(across.collider.get(), b);
    testing::expect_near(across.point, {200, 0});
}

TEST_F(RayTest, RefusesPointsThatAreNotFinite) {
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(f.world().intersect_ray({nan, 0}, {400, 0}).hit);
    EXPECT_TRUE(f.world().intersect_point({0, nan}).empty());
    // One error for each refused query, while the answers themselves are just empty: no hit and no
    // bodies.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2U);
}

}  // namespace
}  // namespace engine
