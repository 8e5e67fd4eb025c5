// The stage props node: bodies, blockers and names from a record, wrap sync, the see-through reveal, clear points,
// walkability (with the throne hall behind the closed gate) and the navigation grid's paths.

#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/maps/castle/castle_map_builder.h"
#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/maps/outdoor/approved_landscapes.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/core/log.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/render/resource_loaders.h"
#include "engine/scene/scene_tree.h"
#include "map_fixtures.h"

namespace {

using engine::Vector2;
using maps::MapPiece;
using maps::StageMapProps;
using maps::StageMapRecord;

// Every piece made by the helper below shares this one picture, so the tests depend on a single
// texture in the resource folder.
constexpr const char* TORCH = "stages/processed/1_torch_b.png";

// Sets just the fields common to the tests. Exact collision, glows and the collision offset keep
// their defaults until a test changes them.
MapPiece piece(const char* kind, Vector2 pixel, Vector2 size, Vector2 collision) {
    MapPiece made;
    made.kind = kind;
    made.texture = TORCH;
    made.pixel = pixel;
    made.size = size;
    made.collision = collision;
    return made;
}

// A small generated record: three props, a wall row and the gate block.
StageMapRecord fixture_record() {
    // With exact_collision the collider keeps its 20 x 10. The throne and the post go without it
    // and come out 12 wider and 10 deeper in the tests below.
    MapPiece exact = piece("torch_b", {1100, 1024}, {40, 80}, {20, 10});
    exact.exact_collision = true;
    MapPiece centred = piece("plain_post", {1024, 1100}, {40, 100}, {30, 12});
    // Glow points are fractions of the picture, so this one is its middle whatever the size.
    centred.glows = std::vector<Vector2>{{0.5F, 0.5F}};
    centred.collision_offset = Vector2(4, -6);
    StageMapRecord record;
    record.chest = Vector2(1040, 1000);
    record.props = {piece("throne", {1024, 900}, {80, 120}, {50, 20}), exact, centred};
    record.blockers = {{"wall", Vector2(900, 1024), Vector2(240, 80)}};
    // The gate is a field of its own, not part of the blockers, yet it becomes an entry too: three
    // props, one wall and the gate make five.
    record.gate_block = maps::MapBlocker{"castle_gate", Vector2(1024, 800), Vector2(240, 80)};
    return record;
}

// Builds props nodes in a real scene tree. The members' order matters: hero_ is created inside
// tree_, so it must be declared after it, and it is a bare pointer because the tree owns the node.
class StagePropsTest : public testing::Test {
protected:
    StagePropsTest() { engine::register_render_loaders(); }
    // The fields are filled before the node enters the tree, so it finds its zone, hero and record
    // there. An empty record makes it use the zone's fixed map. The tree takes ownership, and the
    // returned pointer is good for as long as the node stays in it.
    StageMapProps* add_props(int zone, std::optional<StageMapRecord> record, Vector2 origin = {}) {
        auto props = std::make_unique<StageMapProps>();
        props->zone = zone;
        props->player = hero_;
        props->origin = origin;
        props->generated_layout = std::move(record);
        StageMapProps* raw = tree_.get_root()->add_child(std::move(props));
        // One physics step runs first, so the tests see the node after it has been through a
        // frame.
        tree_.iterate(engine::SceneTree::kPhysicsStep);
        return raw;
    }
    // Relies on the order of a body's children: the picture or terrain first, the collider second,
    // a glow after them. A child of another type gives null, which the caller has to check.
    static engine::CollisionShape2D* collider(const engine::StaticBody2D& body) {
        return dynamic_cast<engine::CollisionShape2D*>(body.get_child(1));
    }
    size_t glows(const engine::StaticBody2D& body) const {
        size_t count = 0;
        for (engine::Node* child : body.get_children()) count += child->get_name() == "TorchGlow" ? 1 : 0;
        return count;
    }

    maps_testing::ScopedResourceDir res_{MK_RES_DIR};
    engine::LogCapture log_;
    engine::SceneTree tree_;
    engine::Node2D* hero_ = tree_.get_root()->add_child(std::make_unique<engine::Node2D>("Hero"));
};

TEST_F(StagePropsTest, BodiesBlockersAndNamesFromARecord) {
    StageMapProps* props = add_props(1, fixture_record(), {100, 50});
    // Entries keep the record's order, props, then blockers, then the gate, and the table below is
    // matched to them by index.
    ASSERT_EQ(props->entries().size(), 5U);
    struct Expected {
        const char* name;
        Vector2 at;
        Vector2 collider;
        bool hidden;
        size_t glows;
    };
    // A body stands at origin + (pixel - 1024) * 2.5. The throne at pixel (1024, 900) gives (0,
    // -310) and so lands at (100, -260). Names come from the kinds, with underscores turned into
    // spaces and capitals added. The colliders of the throne and post include their margin, 50 x
    // 20 growing to 62 x 30; wall and gate sizes are taken unchanged.
    const Expected expected[] = {
        {"Throne", Vector2(100, 50) + Vector2(0, -124) * 2.5F, {62, 30}, false, 0},
        {"Torch B", Vector2(100, 50) + Vector2(76, 0) * 2.5F, {20, 10}, false, 1},
        {"Plain Post", Vector2(100, 50) + Vector2(0, 76) * 2.5F, {42, 22}, false, 1},
        {"Wall", Vector2(100, 50) + Vector2(-124, 0) * 2.5F, {240, 80}, true, 0},
        {"Castle Gate", Vector2(100, 50) + Vector2(0, -224) * 2.5F, {240, 80}, true, 0},
    };
    for (size_t i = 0; i < props->entries().size(); ++i) {
        const maps::StagePropEntry& entry = props->entries()[i];
        SCOPED_TRACE(expected[i].name);
        const engine::StaticBody2D* body = entry.body.get();
        ASSERT_NE(body, nullptr);
        // Bodies hang beside the props node under the root, not below it, so a search among the
        // node's own children won't find them.
        EXPECT_EQ(body->get_parent(), tree_.get_root());
        EXPECT_EQ(body->get_name(), expected[i].name);
        EXPECT_EQ(entry.at, expected[i].at);
        EXPECT_EQ(body->get_position(), expected[i].at);
        EXPECT_EQ(entry.hidden, expected[i].hidden);
        // The bodies sit on a layer where others can hit them, and their mask of 0 means they look
        // for nothing themselves.
        EXPECT_EQ(body->get_collision_layer(), 4U);
        EXPECT_EQ(body->get_collision_mask(), 0U);
        ASSERT_NE(collider(*body), nullptr);
        EXPECT_EQ(collider(*body)->get_shape().get_size(), expected[i].collider);
        EXPECT_EQ(glows(*body), expected[i].glows);
        // Hidden entries block without a picture; a child named Terrain takes the sprite's place,
        // which keeps the collider at index 1.
        EXPECT_EQ(body->get_child(0)->get_name(), expected[i].hidden ? "Terrain" : "Sprite2D");
    }
    EXPECT_EQ(props->entries()[0].body->get_z_index(), -17);
    // The centred glow sits on the picture's centre, 0.45 of the height above the foot.
    const engine::StaticBody2D& post = *props->entries()[2].body.get();
    // The middle of a 100-high picture lies 45 above the foot, so the picture reaches from 95
    // above the foot to 5 below it.
    EXPECT_EQ(dynamic_cast<engine::Node2D*>(post.get_child(2))->get_position(), Vector2(0, -45));
    EXPECT_EQ(collider(post)->get_position(), Vector2(4, -6));
    ASSERT_NE(props->find_child("ForestDecals", false), nullptr);
    ASSERT_NE(props->find_child("CavernRockScenery", false), nullptr);
}

TEST_F(StagePropsTest, NoGlowsOutsideTheLitZonesAndUnknownForestKindsAreRefused) {
    StageMapRecord record = fixture_record();
    MapPiece mystery;
    mystery.kind = "mystery";
    mystery.pixel = Vector2(10, 10);
    mystery.size = Vector2(1, 1);
    mystery.collision = Vector2(1, 1);
    record.props.push_back(mystery);
    StageMapProps* props = add_props(0, record);
    // The unknown piece gives an error and no body, while the rest of the record is still built:
    // five entries, as without it.
    EXPECT_EQ(props->entries().size(), 5U);
    for (const maps::StagePropEntry& entry : props->entries()) EXPECT_EQ(glows(*entry.body.get()), 0U);
    EXPECT_TRUE(log_.contains(engine::LogLevel::Error, "Generated island uses an unknown forest prop kind: mystery"));
}

// A generated map has no wrapped copies, so even a hero far outside it must not make a body jump.
// Fixed maps behave differently, as the tests further down show.
TEST_F(StagePropsTest, GeneratedBodiesNeverMove) {
    StageMapProps* props = add_props(1, fixture_record());
    const Vector2 before = props->entries()[1].body->get_position();
    hero_->set_position({9000, -7000});
    props->sync_positions();
    EXPECT_EQ(props->entries()[1].body->get_position(), before);
}

TEST_F(StagePropsTest, TheRevealOpensBehindAPropAndRestoresTheSharedMaterial) {
    StageMapProps* props = add_props(1, fixture_record());
    const maps::StagePropEntry& post = props->entries()[2];  // foot at (0, 190), picture 40 x 100
    engine::Sprite2D* picture = post.fade_item.get();
    // Taken before any reveal, as the pointer each later comparison uses.
    const auto shared = picture->get_material();
    struct Case {
        Vector2 hero;
        bool reveals;
    };
    // The picture spans x -20 to 20. At the foot's own height nothing opens. Higher up, where the
    // hero is behind it, 30 to either side still opens it and 50 doesn't, so the reach goes
    // somewhat past the picture's edge.
    for (const Case& c : {Case{{0, 190}, false}, Case{{-30, 150}, true}, Case{{30, 150}, true}, Case{{-50, 150}, false}}) {
        hero_->set_position(c.hero);
        props->sync_positions();
        EXPECT_EQ(props->entries()[2].reveal > 0.0F, c.reveals) << c.hero.x << "," << c.hero.y;
        // While open, the picture carries a material of its own, so the effect doesn't show on
        // other props that use the shared one.
        EXPECT_EQ(picture->get_material() != shared, c.reveals);
        hero_->set_position({0, 1000});
        // Closing may take several syncs, so twenty are allowed with the hero far in front.
        // Afterwards the very same shared material must be back, not an equal copy.
        for (int i = 0; i < 20; ++i) props->sync_positions();
        EXPECT_EQ(picture->get_material(), shared);
    }
    EXPECT_EQ(props->entries()[1].fade_item->get_material() == shared, false);
}

TEST_F(StagePropsTest, TheTreasurePointOfAGeneratedMap) {
    StageMapProps* props = add_props(1, fixture_record(), {10, 20});
    engine::Rng rng(3);
    // The chest pixel (1040, 1000) is (16, -24) from the middle, which makes (40, -60) in the
    // world and (50, -40) with the origin. The random generator has no say here, as the record
    // fixes the point.
    EXPECT_EQ(props->create_enclosure(rng), Vector2(10, 20) + Vector2(16, -24) * 2.5F);
    auto* chest = tree_.get_root()->add_child(std::make_unique<engine::Node2D>("Chest"));
    props->anchor_chest(chest);
    EXPECT_EQ(chest->get_position(), Vector2(10, 20) + Vector2(16, -24) * 2.5F);
}

// ---- fixed maps ----

class FixedMapTest : public StagePropsTest {
protected:
    // Writes a layout for zone 1 into the temporary folder, along with the baked files its pieces
    // need, since that folder replaces the normal one. Both arguments go into the JSON as they
    // are. Call it before add_props, which reads the layout.
    void use_layout(const std::string& props_json, const char* chest = "[640, -480]") {
        for (const char* path : {"stages/processed/1_pillar.png", "Shaders/scenery_outline.glsl", "Shaders/torch_glow.glsl"}) {
            files_.copy_baked(path);
        }
        files_.put_text("stages/landscapes/layout_1.json",
                      std::string("{\"props\": ") + props_json + ", \"chest\": " + chest + "}");
        // Landscapes are cached outside the fixture, so without this a layout read earlier would
        // be used in place of the new file.
        approved_landscapes::forget_cached();
    }
    // Clears the cache again so that no later test gets a layout from this temporary folder.
    ~FixedMapTest() override { approved_landscapes::forget_cached(); }

    // Must come before use_, which takes its path. On the way out use_ is undone first, so the
    // folder is no longer in use when files_ goes.
    maps_testing::TempResources files_;
    maps_testing::ScopedResourceDir use_{files_.path()};
};

TEST_F(FixedMapTest, BodiesFollowTheHeroToTheNearestCopy) {
    use_layout(R"([{"kind": "pillar", "at": [-2000, 0], "size": [64, 150], "collision": [48, 24]}])");
    hero_->set_position({2100, 0});
    StageMapProps* props = add_props(1, {});
    ASSERT_EQ(props->entries().size(), 1U);
    // The map repeats every 4096 units. From a hero at 2100, the copy at -2000 + 4096 = 2096 is
    // the nearest.
    EXPECT_EQ(props->entries()[0].body->get_position(), Vector2(2096, 0));
    // The hero is 48 + 2000 = 2048 away from the original, so both copies are equally near and the
    // rounding decides for the farther one to the right.
    hero_->set_position({48, 0});  // exactly half a period to the right: halves go away from zero
    props->sync_positions();
    EXPECT_EQ(props->entries()[0].body->get_position(), Vector2(2096, 0));
    hero_->set_position({-2000, 10});
    props->sync_positions();
    EXPECT_EQ(props->entries()[0].body->get_position(), Vector2(-2000, 0));
    // The pillar stands on this very point and it still counts as island, so this question
    // concerns the ground and not the colliders.
    EXPECT_TRUE(props->island_contains({-2000, 0}));
}

TEST_F(FixedMapTest, ACopyOneWrapAwayBlocksClearPoints) {
    use_layout(R"([{"kind": "pillar", "at": [300, 0], "size": [64, 150], "collision": [200, 200]}])");
    StageMapProps* props = add_props(1, {});
    engine::Rng rng(11);
    // The search stays within 40 of a point whose pillar copy reaches 100 to each side, so no try
    // can succeed. Failure comes back as an infinite position with an error logged, and callers
    // have to test for it.
    const Vector2 blocked = props->interior_position({300 + 4096, 0}, 40, rng);
    EXPECT_TRUE(std::isinf(blocked.x));
    EXPECT_TRUE(log_.contains(engine::LogLevel::Error, "Unable to find clear interior spawn/loot position"));
    const Vector2 clear = props->interior_position({-1500, 0}, 100, rng);
    EXPECT_TRUE(std::isfinite(clear.x));
}

TEST_F(FixedMapTest, AFixedMapWithoutATreasurePointHasNoChest) {
    files_.put_text("stages/landscapes/layout_1.json", R"({"props": []})");
    // This test writes its file itself, so it must also drop the cache that use_layout would have
    // cleared.
    approved_landscapes::forget_cached();
    StageMapProps* props = add_props(1, {});
    engine::Rng rng(1);
    EXPECT_TRUE(std::isinf(props->create_enclosure(rng).x));
}

// Walls by hidden fixed-map entries: a one-cell lane east along row 0 and then south along column 10.
constexpr const char* L_LANE = R"([
    {"kind": "wall", "hidden": true, "size": [1, 1], "at": [15, 165], "collision": [230, 270]},
    {"kind": "wall", "hidden": true, "size": [1, 1], "at": [298, -80], "collision": [204, 440]},
    {"kind": "wall", "hidden": true, "size": [1, 1], "at": [150, -168], "collision": [500, 264]}])";

TEST_F(FixedMapTest, GridPaths) {
    // Grid points lie 16 apart, and colliders count with their margin plus 20. The first wall then
    // blocks down from y 5 and left of x 156, the second from x 170 to the right, and the third up
    // from y -11. That leaves row 0 and column 10 (x 160) as the only way through.
    use_layout(L_LANE);
    StageMapProps* props = add_props(1, {});
    ASSERT_TRUE(props->navigation_ready());
    struct Case {
        const char* name;
        Vector2 from, to;
        std::vector<Vector2> expected;
    };
    // Paths run over grid points and keep only the ends and the turns. Both ends of the third case
    // round to (0, 0), which leaves one point. In the last, x 2400 lies beyond half a period, and
    // the path must stay in that copy and not jump back by 4096.
    const std::vector<Case> cases{
        {"straight", {0, 0}, {160, 0}, {{0, 0}, {160, 0}}},
        {"one turn", {0, 0}, {160, 160}, {{0, 0}, {160, 0}, {160, 160}}},
        {"same point", {3, 2}, {-4, 5}, {{0, 0}}},
        {"wrap shift", {3900 - 1500, 1500}, {4000 - 1500, 1500}, {{3904 - 1504, 1504}, {4000 - 1504, 1504}}},
    };
    for (const Case& c : cases) EXPECT_EQ(props->navigation_path(c.from, c.to), c.expected) << c.name;
}

TEST_F(FixedMapTest, NoPathIntoASealedRoomOrFromDeepInsideAWall) {
    use_layout(R"([
        {"kind": "wall", "hidden": true, "size": [1, 1], "at": [-1000, -1000], "collision": [600, 600]},
        {"kind": "wall", "hidden": true, "size": [1, 1], "at": [1000, -200], "collision": [400, 40]},
        {"kind": "wall", "hidden": true, "size": [1, 1], "at": [1000, 200], "collision": [400, 40]},
        {"kind": "wall", "hidden": true, "size": [1, 1], "at": [800, 0], "collision": [40, 400]},
        {"kind": "wall", "hidden": true, "size": [1, 1], "at": [1200, 0], "collision": [40, 400]}])");
    StageMapProps* props = add_props(1, {});
    EXPECT_TRUE(props->navigation_path({0, 0}, {1000, 0}).empty());
    // Grown, the block reaches 325 from its centre. This start is inside it but only 125 from its
    // upper edge, near enough to be moved to a free point.
    EXPECT_FALSE(props->navigation_path({-1000, -1200}, {0, 0}).empty());
    // Clears the log so that the error checked next can only come from the next query.
    log_.clear();
    // From the centre the nearest free point is some 325 away, which is too far to move the start,
    // so the path is empty and the error names the place.
    EXPECT_TRUE(props->navigation_path({-1000, -1000}, {0, 0}).empty());
    EXPECT_TRUE(log_.contains(engine::LogLevel::Error,
                              "Interior actor has no reachable navigation point near (-1000, -1000)"));
}

TEST_F(FixedMapTest, TheGridKeepsTwentyPixelsOffEveryCollider) {
    use_layout(R"([{"kind": "pillar", "at": [0, 0], "size": [64, 150], "collision": [52, 30]}])");
    // Grid points are 16 pixels apart: 3 is at x 48, inside the 52, and 4 is at 64, outside it.
    // Downwards, 2 is at 32, inside the 40, and 3 is at 48.
    StageMapProps* props = add_props(1, {});
    // The collider is 64 x 40 with its margin; grown by 20 it spans x -52..52, y -40..40.
    for (const auto& [point, solid] : {std::pair{engine::Vector2i{3, 0}, true}, {engine::Vector2i{4, 0}, false},
                                       {engine::Vector2i{0, 2}, true}, {engine::Vector2i{0, 3}, false},
                                       {engine::Vector2i{-3, -2}, true}, {engine::Vector2i{0, 256 - 256}, true}}) {
        EXPECT_EQ(props->navigation_solid(point), solid) << point.x << "," << point.y;
    }
}

// ---- throne halls ----

TEST_F(StagePropsTest, ClearPointsOnACastleMapKeepOffCollidersWallsAndTheClosedThroneHall) {
    maps::CastleMapBuilder builder;
    const std::optional<StageMapRecord> built = builder.build(31);
    ASSERT_TRUE(built);
    const StageMapRecord& record = *built;
    // A non-zero origin keeps two kinds of coordinates apart: interior_position takes and returns
    // world points, while island_contains and the builder's walkable expect offsets from the
    // origin.
    const Vector2 origin{500, 700};
    StageMapProps* props = add_props(1, record, origin);
    const Vector2 spawn = origin + (record.spawn - Vector2(1024, 1024)) * 2.5F;
    engine::Rng rng(99);
    int found = 0;
    for (int i = 0; i < 300; ++i) {
        const float distance = i % 3 == 0 ? 180.0F : (i % 3 == 1 ? 300.0F : 340.0F);
        const Vector2 p = props->interior_position(spawn, distance, rng);
        // A search may fail and return infinity. Those tries are skipped, but more than 200 of the
        // 300 must succeed.
        if (!std::isfinite(p.x)) continue;
        ++found;
        EXPECT_TRUE(props->island_contains(p - origin, 48.0F));
        for (const maps::StagePropEntry& entry : props->entries()) {
            const Vector2 d = p - (entry.at + entry.collider_offset);
            // Colliders are centred on their entry's position plus its offset. Growing by 32 asks
            // for that much room around each, walls and gate included, since they are entries as
            // well.
            const engine::Rect2 grown = engine::Rect2(entry.collider_size * -0.5F, entry.collider_size).grow(32.0F);
            EXPECT_FALSE(grown.has_point(d));
        }
    }
    EXPECT_GT(found, 200);
    // The trapdoor lies in the throne hall, which is floor but closed off until the exit opens.
    const Vector2 trapdoor = (record.trapdoor_foot - Vector2(1024, 1024)) * 2.5F;
    // The builder looks only at the record's floor, where the hall is open ground. The closing is
    // the props node's doing, so the two answers must differ until the exit opens.
    EXPECT_TRUE(maps::CastleMapBuilder::walkable(record, trapdoor, 48.0F));
    EXPECT_FALSE(props->island_contains(trapdoor, 48.0F));
    engine::Rng near_rng(5);
    for (int i = 0; i < 50; ++i) {
        const Vector2 p = props->interior_position(origin + trapdoor, 150.0F, near_rng);
        // A point found near the trapdoor may lie on floor outside the hall. It fails only if it
        // is floor, less than 200 below the trapdoor and less than 100 to its side.
        if (std::isfinite(p.x)) { EXPECT_FALSE(maps::CastleMapBuilder::walkable(record, p - origin) &&
                                             p.y - origin.y < trapdoor.y + 200.0F &&
                                             std::abs(p.x - origin.x - trapdoor.x) < 100.0F); }
    }
    // Nothing else changes between the two queries, so the flag alone must turn the answer.
    props->set_exit_open(true);
    EXPECT_TRUE(props->island_contains(trapdoor, 48.0F));
}

TEST_F(StagePropsTest, ACastleMapGetsItsGridAndTheGateBlockIsSolid) {
    maps::CastleMapBuilder builder;
    const std::optional<StageMapRecord> built = builder.build(8);
    ASSERT_TRUE(built);
    const StageMapRecord& record = *built;
    StageMapProps* props = add_props(1, record);
    ASSERT_TRUE(props->navigation_ready());
    const Vector2 gate = (record.gate_block->pixel - Vector2(1024, 1024)) * 2.5F;
    // The origin is zero here, so the map offset is also the world position, and dividing by 16
    // gives the nearest grid point.
    EXPECT_TRUE(props->navigation_solid({static_cast<int>(std::round(gate.x / 16)), static_cast<int>(std::round(gate.y / 16))}));
    const Vector2 spawn = (record.spawn - Vector2(1024, 1024)) * 2.5F;
    const Vector2 trapdoor = (record.trapdoor_foot - Vector2(1024, 1024)) * 2.5F;
    // Spawn and trapdoor are both floor; with the gate block solid, no route joins them.
    EXPECT_TRUE(props->navigation_path(spawn, trapdoor).empty());
    // The same record in zone 0 gets no grid, so the zone decides this and not the map.
    StageMapProps* elsewhere = add_props(0, record);
    EXPECT_FALSE(elsewhere->navigation_ready());
}

}  // namespace
