// The props node's wall routines: wall bodies along runs with their repeated pictures, the treasure wall, and the
// corner pieces where runs of the zone's interior layout meet.

#include <gtest/gtest.h>

#include <numbers>

#include "Scripts/maps/castle/stage_map_props.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/render/resource_loaders.h"
#include "engine/scene/scene_tree.h"
#include "map_fixtures.h"

namespace {

using engine::Vector2;
using maps::StageMapProps;
using WallSet = StageMapProps::WallSet;

// Calls the props node's wall and corner routines directly and checks the bodies, colliders and
// pictures they leave in the tree. The fixture fills a temporary resource folder with blank
// pictures of known size, so the expected scales and offsets follow from plain arithmetic. A test
// adds a props node for one zone, steps the tree once and then calls a routine on it. Walls and
// corners become children of the root beside the props node, which keeps its own lists of them.
constexpr Vector2 ORIGIN{-2500, 700};  // far enough that a stage-local test without it fails

// Holds the pictures for zones 0 to 2; zone 3 gets none, which the missing-picture test depends
// on.
class StageWallsTest : public testing::Test {
protected:
    StageWallsTest() {
        engine::register_render_loaders();
        for (const int zone : {0, 1, 2}) {
            res_.put_picture("stages/processed/" + std::to_string(zone) + "_wall_corner.png", 32, 56);
        }
        res_.put_picture("stages/processed/0_wall.png", 40, 20);
        res_.put_picture("stages/processed/1_wall.png", 40, 20);
        res_.put_picture("stages/processed/2_wall.png", 40, 28);
        res_.put_picture("stages/processed/2_wall_vertical.png", 16, 60);
        // The sewer's baked layout supplies the treasure point and the wall runs whose corners are
        // tested below.
        res_.copy_baked("stages/landscapes/layout_2.json");
    }

    // The tree owns the node and the returned pointer is borrowed: it dangles once the node is
    // queued free and the tree has stepped.
    StageMapProps* add_props(int zone) {
        auto props = std::make_unique<StageMapProps>();
        props->zone = zone;
        props->origin = ORIGIN;
        StageMapProps* raw = tree_.get_root()->add_child(std::move(props));
        tree_.iterate(engine::SceneTree::kPhysicsStep);
        return raw;
    }

    // Child 0 is the wall's picture. The cast gives null when something other than a sprite sits
    // there, as with the placeholder of a missing picture.
    static const engine::Sprite2D* picture(const engine::StaticBody2D& body) {
        return dynamic_cast<const engine::Sprite2D*>(body.get_child(0));
    }
    // Child 1 is the collision shape. A missing one gives a zero size, so a comparison fails
    // instead of the test crashing.
    static Vector2 collider(const engine::StaticBody2D& body) {
        const auto* shape = dynamic_cast<const engine::CollisionShape2D*>(body.get_child(1));
        return shape != nullptr ? shape->get_shape().get_size() : Vector2{};
    }

    maps_testing::TempResources res_;
    // Takes its path from res_, so res_ has to be declared first: members are built in order of
    // declaration.
    maps_testing::ScopedResourceDir use_{res_.path()};
    engine::LogCapture log_;
    engine::SceneTree tree_;
};

// A 40 × 20 wall picture: 36 pixels thick at one scale in the castle, twice as long and 36 or 52 thick in the forest;
// in the sewer (40 × 28, upright 16 × 60) hidden, 112 tall or 64 wide, off the side the floor goes on.
TEST_F(StageWallsTest, WallBodiesAndTheirPictures) {
    const struct {
        const char* name;
        int zone;
        Vector2 point;  // stage-local
        bool vertical;
        const char* body_name;
        Vector2 scale;
        Vector2 region;
        float rotation;
        Vector2 picture_at;
        bool flipped;
        bool visible;
    } cases[] = {
        {"castle row", 1, {0, 0}, false, "InteriorWall", {1.8F, 1.8F}, {256 / 1.8F, 20}, 0, {0, -9}, false, true},
        {"castle column",
         1,
         {0, 0},
         true,
         "InteriorWall",
         {1.8F, 1.8F},
         {256 / 1.8F, 20},
         std::numbers::pi_v<float> / 2,
         {0, -9},
         false,
         true},
        {"forest interior row", 0, {0, 0}, false, "InteriorWall", {2, 2.6F}, {128, 20}, 0, {0, -9}, false, true},
        {"forest other row", 0, {0, 0}, false, "Wall", {2, 1.8F}, {128, 20}, 0, {0, -9}, false, true},
        {"sewer top", 2, {0, -1040}, false, "InteriorWall", {4, 4}, {64, 28}, 0, {0, -56}, false, false},
        {"sewer bottom", 2, {0, 1040}, false, "InteriorWall", {4, 4}, {64, 28}, 0, {0, 48}, false, false},
        {"sewer left", 2, {-1120, 0}, true, "InteriorWall", {4, 4}, {16, 64}, 0, {-32, 0}, false, false},
        {"sewer right", 2, {1120, 0}, true, "InteriorWall", {4, 4}, {16, 64}, 0, {32, 0}, true, false},
    };
    for (const auto& c : cases) {
        StageMapProps* props = add_props(c.zone);
        // The node may hold entries from its own set-up, so the wall is recognised by the count
        // growing by one.
        const size_t before = props->interior_entries().size();
        engine::StaticBody2D* body =
            props->_add_wall_body(ORIGIN + c.point, 256, c.vertical, WallSet::Interior, 24, c.body_name);
        ASSERT_NE(body, nullptr) << c.name;
        EXPECT_EQ(body->get_parent(), tree_.get_root()) << c.name;
        EXPECT_EQ(body->get_name(), c.body_name);
        EXPECT_EQ(body->get_position(), ORIGIN + c.point) << c.name;
        EXPECT_EQ(body->get_collision_layer(), StageMapProps::SCENERY_LAYER_BIT);
        EXPECT_EQ(body->get_collision_mask(), 0U);
        // An upright wall swaps the collider's sides and is not turned: 24 × 256 in place of 256 ×
        // 24. In the castle just the picture is rotated.
        EXPECT_EQ(collider(*body), c.vertical ? Vector2(24, 256) : Vector2(256, 24)) << c.name;
        ASSERT_EQ(props->interior_entries().size(), before + 1);
        EXPECT_EQ(props->interior_entries().back().at, ORIGIN + c.point);
        const engine::Sprite2D* sprite = picture(*body);
        ASSERT_NE(sprite, nullptr) << c.name;
        EXPECT_NEAR(sprite->get_scale().x, c.scale.x, 1e-4F) << c.name;
        EXPECT_NEAR(sprite->get_scale().y, c.scale.y, 1e-4F) << c.name;
        // Region times scale gives the wall's length: 256 / 1.8 is about 142.2 picture pixels,
        // drawn at 1.8 to cover 256. The region is longer than the 40-pixel picture, which
        // therefore repeats.
        EXPECT_NEAR(sprite->get_region_rect().size.x, c.region.x, 1e-3F) << c.name;
        EXPECT_NEAR(sprite->get_region_rect().size.y, c.region.y, 1e-3F) << c.name;
        EXPECT_NEAR(sprite->get_rotation(), c.rotation, 1e-5F) << c.name;
        // The sewer's top picture is 28 × 4 = 112 tall, so a centre 56 higher puts its lower edge
        // on the wall's line. The upright ones, 64 wide, move 32 sideways in the same way.
        EXPECT_EQ(sprite->get_position(), c.picture_at) << c.name;
        EXPECT_EQ(sprite->is_flipped_h(), c.flipped) << c.name;
        EXPECT_EQ(sprite->is_visible(), c.visible) << c.name;
        props->queue_free();
        // The queued node goes during this step, before the next case adds its own.
        tree_.iterate(engine::SceneTree::kPhysicsStep);
    }
}

TEST_F(StageWallsTest, TheTreasureWallStandsByTheTreasureAndFacesIt) {
    StageMapProps* props = add_props(2);
    engine::Rng rng(1);
    // Has to come before _add_wall, which takes its points relative to the treasure chosen here.
    const Vector2 treasure = props->create_enclosure(rng);
    ASSERT_EQ(treasure, ORIGIN + Vector2(640, -480));
    engine::StaticBody2D* above = props->_add_wall({0, -100}, 200, false);
    engine::StaticBody2D* right = props->_add_wall({90, 0}, 200, true);
    ASSERT_NE(above, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(above->get_name(), "TreasureWall");
    EXPECT_EQ(above->get_position(), treasure + Vector2(0, -100));
    // Treasure walls are 18 thick, against the 24 passed for the interior walls above.
    EXPECT_EQ(collider(*above), Vector2(200, 18));
    EXPECT_EQ(collider(*right), Vector2(18, 200));
    EXPECT_EQ(props->enclosure_entries().size(), 2U);
    // The treasure lies below the upper wall and left of the right one: the pictures go the other way.
    EXPECT_EQ(picture(*above)->get_position(), Vector2(0, -56));
    EXPECT_EQ(picture(*right)->get_position(), Vector2(32, 0));
    EXPECT_TRUE(picture(*right)->is_flipped_h());
}

TEST_F(StageWallsTest, CornersWhereRunsMeetGoWithTheNode) {
    StageMapProps* props = add_props(2);
    props->_add_corners();
    // A copy: the node's own list goes with it.
    const auto corners = props->corner_pictures();
    ASSERT_EQ(corners.size(), 4U);
    std::vector<Vector2> positions;
    for (const auto& corner : corners) {
        // The entry is a handle that turns null when its sprite is freed; the last check of this
        // test uses that.
        const engine::Sprite2D* sprite = corner.get();
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->get_name().starts_with("StoneWallCorner")) << sprite->get_name();
        EXPECT_EQ(sprite->get_parent(), tree_.get_root());
        // At scale 2 the 56-pixel corner picture is 112 tall, so lifting it by 56 sets its foot on
        // the corner: -1040 - 56 = -1096.
        EXPECT_EQ(sprite->get_scale(), Vector2(2, 2));
        positions.push_back(sprite->get_position());
    }
    // The room lies below its top corners (lifted 56) and above its bottom ones (lowered 48).
    for (const Vector2 want :
         {Vector2(-1120, -1096), Vector2(1120, -1096), Vector2(-1120, 1088), Vector2(1120, 1088)}) {
        // The order in which corners are made is left open, so each wanted point is looked up in
        // the list.
        EXPECT_NE(std::find(positions.begin(), positions.end(), ORIGIN + want), positions.end())
            << want.x << "," << want.y;
    }
    props->queue_free();
    tree_.iterate(engine::SceneTree::kPhysicsStep);
    // Corners are siblings of the props node and do not vanish with it as children would; they
    // have until this second step to go.
    tree_.iterate(engine::SceneTree::kPhysicsStep);
    for (const auto& corner : corners) EXPECT_EQ(corner.get(), nullptr);
}

TEST_F(StageWallsTest, AMissingWallPictureLeavesThePlaceholderAndSaysSo) {
    StageMapProps* props = add_props(3);
    engine::StaticBody2D* body = props->_add_wall_body(ORIGIN, 128, false, WallSet::Interior, 24, "InteriorWall");
    ASSERT_NE(body, nullptr);
    // The first child is still there but is no sprite, and the collider beside it keeps its full
    // size, so the wall blocks without its art.
    EXPECT_EQ(picture(*body), nullptr);
    EXPECT_EQ(collider(*body), Vector2(128, 24));
    EXPECT_TRUE(log_.contains(engine::LogLevel::Error, "stages/processed/3_wall.png"));
}

}  // namespace
