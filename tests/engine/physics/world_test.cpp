/*
 * Checks the physics world through PhysicsFixture: which bodies it counts, what rays and sweeps
 * hit after a body or its colliders change, and whether a long run repeats exactly. The table
 * tests build a new fixture for each case, query the starting layout, apply the change and query
 * again. Calls that act at the end of a frame, such as queue_free and add_child_deferred, take
 * effect only with f.frame(). For the replay test, scripted_run lets its walkers write each step
 * to one shared journal, and whole journals are compared.
 */
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine {
namespace {

using testing::PhysicsFixture;

// The wall spans x 100 to 110 and y -20 to 20, so its centre is kOldPlace; kNewPlace lies 200 to
// the right, clear of it.
const Rect2 kWallRect{100, -20, 10, 40};
constexpr Vector2 kOldPlace{105, 0};
constexpr Vector2 kNewPlace{305, 0};

// The mover stays in the tree throughout, so the count falls to 1 and not 0 when the static body
// leaves. The raw pointer stays usable across the moves, as only ownership changes hands, until
// the frame that carries out queue_free.
TEST(PhysicsWorld, BodiesJoinOnEntryAndLeaveOnExit) {
    PhysicsFixture f;
    PhysicsWorld2D& world = f.world();
    auto owned = std::make_unique<StaticBody2D>();
    StaticBody2D* body = owned.get();
    EXPECT_EQ(body->get_world_2d(), nullptr);

    f.root()->add_child(std::move(owned));
    f.mover({}, Shape2D::circle(5.0F));
    EXPECT_EQ(body->get_world_2d(), &world);
    EXPECT_EQ(world.get_body_count(), 2U);

    std::unique_ptr<Node> detached = f.root()->remove_child(body);
    EXPECT_EQ(body->get_world_2d(), nullptr);
    EXPECT_EQ(world.get_body_count(), 1U);

    f.root()->add_child(std::move(detached));
    body->queue_free();
    EXPECT_EQ(world.get_body_count(), 2U);
    f.frame();
    EXPECT_EQ(world.get_body_count(), 1U);

    SceneTree other;
    EXPECT_NE(&PhysicsWorld2D::of(other), &world);
}

// A wall at kOldPlace changed at run time: where does a ray find it, before the frame ends and after?
TEST(PhysicsWorld, FollowsBodiesChangedAtRunTime) {
    struct Case {
        const char* name;
        std::function<void(PhysicsFixture&, StaticBody2D&)> change;
        bool old_place_now, new_place_now, old_place_later, new_place_later;
    };
    const auto collider = [](StaticBody2D& wall) { return static_cast<CollisionShape2D*>(wall.get_child(1)); };
    // The grown collider is 500 wide around x 105, from -145 to 355, and so covers 305 as well.
    // The rays use mask 1: layer value 2 shares no bit with it, while 3 does. Hiding a wall leaves
    // it solid.
    const Case cases[] = {
        {"moved", [](PhysicsFixture&, StaticBody2D& wall) { wall.translate(kNewPlace - kOldPlace); },
         false, true, false, true},
        {"collider moved",
         [&](PhysicsFixture&, StaticBody2D& wall) { collider(wall)->set_position(kNewPlace - kOldPlace); },
         false, true, false, true},
        {"collider grown",
         [&](PhysicsFixture&, StaticBody2D& wall) { collider(wall)->set_shape(Shape2D::rectangle({500, 40})); },
         true, true, true, true},
        {"collider removed", [&](PhysicsFixture&, StaticBody2D& wall) { wall.remove_child(collider(wall)); },
         false, false, false, false},
        {"hidden", [](PhysicsFixture&, StaticBody2D& wall) { wall.hide(); }, true, false, true, false},
        {"put on another layer", [](PhysicsFixture&, StaticBody2D& wall) { wall.set_collision_layer(2); },
         false, false, false, false},
        {"put on layers that still include the mask's",
         [](PhysicsFixture&, StaticBody2D& wall) { wall.set_collision_layer(3); }, true, false, true, false},
        {"freed", [](PhysicsFixture&, StaticBody2D& wall) { wall.queue_free(); }, true, false, false, false},
        {"a second one added deferred",
         [](PhysicsFixture& f, StaticBody2D&) {
             auto body = std::make_unique<StaticBody2D>();
             body->set_position(kNewPlace);
             testing::with_collider(body.get(), Shape2D::rectangle(kWallRect.size));
             f.root()->add_child_deferred(std::move(body));
         },
         true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsFixture f;
        auto* wall = f.wall(kWallRect);
        // The ray runs vertically through the place from y -100 to 100, so it crosses a wall 40
        // high centred on y 0.
        const auto blocked_at = [&](Vector2 place) {
            return f.world().intersect_ray(place - Vector2{0, 100}, place + Vector2{0, 100}, 1).hit;
        };
        // Besides checking the start, this makes the world file the wall before the change, so a
        // stale entry would show below.
        ASSERT_TRUE(blocked_at(kOldPlace));
        c.change(f, *wall);
        EXPECT_EQ(blocked_at(kOldPlace), c.old_place_now);
        EXPECT_EQ(blocked_at(kNewPlace), c.new_place_now);
        f.frame();
        EXPECT_EQ(blocked_at(kOldPlace), c.old_place_later);
        EXPECT_EQ(blocked_at(kNewPlace), c.new_place_later);
    }
}

// Only the parent moves; the wall's own position stays as it was. Shifted by 200, the wall stands
// at x 300 to 310, so a sweep to x 105 is clear and one to 305 hits. The frame in between matters:
// the new place is expected from the next step on, not at once.
TEST(PhysicsWorld, SeesABodyMovedWithItsParentFromTheNextStepOn) {
    PhysicsFixture f;
    auto* holder = f.root()->add_child<Node2D>("Props");
    auto* wall = holder->add_child<StaticBody2D>("Wall");
    wall->set_position(kOldPlace);
    testing::with_collider(wall, Shape2D::rectangle(kWallRect.size));
    auto* body = f.mover({0, 0}, Shape2D::circle(10.0F));
    const auto blocked_towards = [&](Vector2 place) { return body->test_move({}, place).collides; };
    EXPECT_TRUE(blocked_towards(kOldPlace));

    holder->set_position(kNewPlace - kOldPlace);
    f.frame();
    EXPECT_FALSE(blocked_towards(kOldPlace));
    EXPECT_TRUE(blocked_towards(kNewPlace));
}

constexpr Vector2 kLeft{-100, 0};
constexpr Vector2 kRight{100, 0};

// A body of several colliders blocks with each of them, and with the ones it has now as they come and go.
TEST(PhysicsWorld, EveryColliderOfABodyBlocks) {
    struct Case {
        const char* name;
        std::function<void(StaticBody2D&)> change;
        bool left_blocks, right_blocks;
    };
    const auto add_right = [](StaticBody2D& body) {
        body.add_child<CollisionShape2D>("Right", Shape2D::circle(20.0F))->set_position(kRight);
    };
    const Case cases[] = {
        {"one collider", [](StaticBody2D&) {}, true, false},
        {"a second one added", add_right, true, true},
        {"a second one added, then the first removed", [&](StaticBody2D& body) {
             add_right(body);
             // Index 1 is the collider the body began with; the added one follows at index 2.
             body.remove_child(body.get_child(1));
         }, false, true},
        {"a second one added, then removed again", [&](StaticBody2D& body) {
             add_right(body);
             body.remove_child(body.get_child(2));
         }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsFixture f;
        auto* body = f.root()->add_child<StaticBody2D>("Compound");
        testing::with_collider(body, Shape2D::rectangle({40, 40}), kLeft);
        auto* mover = f.mover({0, 200}, Shape2D::circle(5.0F));
        ASSERT_TRUE(mover->test_move(mover->get_transform(), kLeft - Vector2{0, 200}).collides);
        c.change(*body);
        // Subtracting the mover's start makes each sweep end at the collider's centre: from (0,
        // 200) the motion (-100, -200) ends at (-100, 0). The two paths part at once, so the
        // collider on one side cannot block the sweep to the other.
        for (const auto& [target, blocks] : {std::pair{kLeft, c.left_blocks}, std::pair{kRight, c.right_blocks}}) {
            const MotionResult sweep = mover->test_move(mover->get_transform(), target - Vector2{0, 200});
            EXPECT_EQ(sweep.collides, blocks) << target.x;
            if (blocks) {
                EXPECT_EQ(sweep.collider.get(), body);
            }
            EXPECT_EQ(f.world().intersect_ray(target + Vector2{0, 100}, target, 1).hit, blocks) << target.x;
        }
    }
}

// For the sanitizers: the bodies leave, then the world goes, while the tree is taken down.
TEST(PhysicsWorld, ATreeGoesWithItsBodies) {
    auto tree = std::make_unique<SceneTree>();
    for (int i = 0; i < 10; ++i) {
        auto* wall = tree->get_root()->add_child<StaticBody2D>();
        testing::with_collider(wall, Shape2D::rectangle({10, 10}))->set_position({i * 5.0F, 0});
    }
    auto* body = tree->get_root()->add_child<CharacterBody2D>();
    testing::with_collider(body, Shape2D::circle(3.0F));
    body->set_velocity({-600, 0});
    body->move_and_slide();
    EXPECT_EQ(PhysicsWorld2D::of(*tree).get_body_count(), 11U);
    tree.reset();
}

// Movers that steer by a seeded script among walls built of adjacent boxes (so that contacts tie at the seams).
class Walker : public CharacterBody2D {
public:
    Walker(int index, std::vector<std::string>& journal)
        : CharacterBody2D("Walker"), index_(index), journal_(journal) {}

protected:
    void _physics_process(double delta) override {
        // A fresh generator seeded with the step number and the index makes the choice depend on
        // those two alone, whatever order the walkers run in. The heading is 0 to 6.282 radians,
        // nearly a full turn, and the speed 200 to 1999.
        Pcg32 rng = Pcg32::seeded(static_cast<uint64_t>(++step_), static_cast<uint64_t>(index_));
        const float angle = static_cast<float>(rng.next() % 6283) * 0.001F;
        set_velocity(Vector2::from_angle(angle) * static_cast<float>(200 + rng.next() % 1800));
        move_and_slide(delta);
        const Vector2 at = get_position();
        // The bit patterns of the coordinates are written, not rounded decimals, so a difference
        // in the last bit changes the line. The names of the bodies hit follow in contact order,
        // which shows a tie at a seam that was settled differently.
        std::string line = std::to_string(std::bit_cast<uint32_t>(at.x)) + " " +
                           std::to_string(std::bit_cast<uint32_t>(at.y));
        for (int i = 0; i < get_slide_collision_count(); ++i) {
            const PhysicsBody2D* collider = get_slide_collision(i)->collider.get();
            line += " " + (collider ? collider->get_name() : "?");
        }
        journal_.push_back(line);
    }

private:
    int index_;
    int step_ = 0;
    std::vector<std::string>& journal_;
};

std::vector<std::string> scripted_run(bool churn_first) {
    // Declared before the fixture, so that it outlives the walkers, which hold a reference to it.
    std::vector<std::string> journal;
    PhysicsFixture f;
    if (churn_first) {
        // Other bodies come and go first, over the same cells, so that the world's slots and filing differ.
        for (int i = 0; i < 40; ++i) f.wall({-160, -160, 320, 320}, 1, "Churn");
    }
    // An arena fenced by rows of small boxes: a mover's side often meets two of them at once.
    for (int i = 0; i < 36; ++i) {
        // On each side, 36 boxes of 8 fill the stretch from -144 to 144 without gaps.
        const float along = -144.0F + i * 8;
        f.wall({along, -152, 8, 8}, 1, "Top" + std::to_string(i));
        f.wall({along, 144, 8, 8}, 1, "Bottom" + std::to_string(i));
        f.wall({-152, along, 8, 8}, 1, "Left" + std::to_string(i));
        f.wall({144, along, 8, 8}, 1, "Right" + std::to_string(i));
    }
    if (churn_first) {
        f.world().intersect_point({});  // the world files what changed when it is asked something
        // The loop can walk the child list because queue_free removes nothing until the frame
        // runs. That frame comes before the first walker exists, so it adds nothing to the
        // journal.
        for (Node* node : f.root()->get_children()) {
            if (node->get_name().starts_with("Churn")) node->queue_free();
        }
        f.frame();
    }
    for (int i = 0; i < 24; ++i) {
        // Six columns and four rows, 40 apart: i = 13 gives column 1, row 2, at (-60, -20). Every
        // third walker is a circle.
        auto* walker = f.root()->add_child<Walker>(i, journal);
        walker->set_position({-100.0F + (i % 6) * 40, -100.0F + (i / 6) * 40});
        testing::with_collider(walker, i % 3 ? Shape2D::rectangle({14, 12}) : Shape2D::circle(8.0F));
    }
    for (int frame = 0; frame < 120; ++frame) {
        // The arena changes during the run too: a top box drops 30 inwards, and later a left box
        // goes, leaving a gap of 8, narrower than either walker shape.
        if (frame == 40) f.root()->get_node<Node2D>("Top3")->translate({0, 30});
        if (frame == 60) f.root()->get_node("Left7")->queue_free();
        f.frame();
    }
    return journal;
}

TEST(PhysicsWorld, AScriptedRunReplaysBitForBit) {
    const std::vector<std::string> first = scripted_run(false);
    const std::vector<std::string> again = scripted_run(false);
    const std::vector<std::string> churned = scripted_run(true);
    ASSERT_EQ(first.size(), 24U * 120U);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, churned);
    // A line without contact holds one space, between the coordinates, and each contact adds at
    // least one more. The floor of 200 keeps the comparison from passing on runs in which hardly
    // anything was hit.
    const auto collided = std::count_if(first.begin(), first.end(), [](const std::string& line) {
        return std::count(line.begin(), line.end(), ' ') > 1;
    });
    EXPECT_GT(collided, 200);
}

}  // namespace
}  // namespace engine
