// The run on a generated castle map: the spawner's mobs, a boss and the floor chest take their places from the
// stage props node.

#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/combat/enemy.h"
#include "Scripts/maps/castle/castle_map_builder.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/run/node_2d.h"
#include "engine/core/log.h"
#include "engine/render/resource_loaders.h"
#include "engine/scene/scene_tree.h"
#include "map_fixtures.h"

namespace {

using engine::Vector2;
using maps::StageMapProps;

// Builds the castle map of seed 31, hangs a hero and a props node holding that map under one
// scene, and asks where things may stand. The hero's spawner, loot and boss routines pick the
// places; the props node then judges them through its stage queries. Hero and props point at one
// another, so both must be in the tree before the constructor steps it once. Positions are world
// ones, while the floor test wants them relative to ORIGIN.
class CastleRunTest : public testing::Test {
protected:
    CastleRunTest() {
        engine::register_render_loaders();
        maps::CastleMapBuilder builder;
        record = builder.build(31).value();
        scene = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Run"));
        hero = scene->add_child(std::make_unique<HeroNode>());
        auto made = std::make_unique<StageMapProps>();
        made->zone = 1;
        made->player = hero;
        made->origin = ORIGIN;
        made->generated_layout = record;
        props = scene->add_child(std::move(made));
        // Map pixels become world units here: the 2048-pixel canvas is centred on (1024, 1024) and
        // drawn at 2.5 units a pixel, so pixel (1124, 1024) lies 250 units right of ORIGIN.
        hero->set_position(ORIGIN + (record.spawn - Vector2(1024, 1024)) * 2.5F);
        hero->_map_props = props;
        hero->_bounded_world = true;
        hero->_uses_map_navigation = true;
        hero->_rng.set_seed(4);
        hero->clock()._run_duration = 180.0;
        hero->clock()._time_remaining = 179.0;
        tree.iterate(engine::SceneTree::kPhysicsStep);
    }

    static constexpr Vector2 ORIGIN{500, 700};
    // Declared ahead of the tree, so the folder is in force before the constructor body builds the
    // map and until the nodes are gone.
    maps_testing::ScopedResourceDir use_{MK_RES_DIR};
    engine::LogCapture log;
    engine::SceneTree tree;
    maps::StageMapRecord record;
    engine::Node* scene = nullptr;
    HeroNode* hero = nullptr;
    StageMapProps* props = nullptr;
};

TEST_F(CastleRunTest, MobsAndABossStandOnFreeFloorOfTheMap) {
    // Six seconds handed over in one call bring in the mobs that the count below relies on.
    hero->spawner()._update_spawners(6.0);
    Enemy* boss = hero->_spawn_boss();
    ASSERT_NE(boss, nullptr) << "a boss finds its place on a castle map";
    EXPECT_EQ(hero->levels()._bosses_spawned, 1);
    ASSERT_GE(hero->_enemies.size(), 6U);
    for (const EnemyRef& entry : hero->_enemies) {
        const auto* enemy = dynamic_cast<const Enemy*>(entry.body.get());
        ASSERT_NE(enemy, nullptr);
        const Vector2 at = enemy->get_global_position();
        EXPECT_TRUE(props->island_contains(at - ORIGIN, 48.0F)) << at.x << "," << at.y;
        EXPECT_EQ(enemy->get_collision_mask(), Enemy::SCENERY_LAYER);
    }
}

TEST_F(CastleRunTest, FloorLootLandsOnFreeFloorOfTheMap) {
    for (const double distance : {300.0, 150.0}) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            const Vector2 at = hero->_loot_position(distance);
            // Loot must get a finite place on all 40 tries; the recycling test, in contrast,
            // accepts a try without one.
            ASSERT_TRUE(at.is_finite()) << distance;
            EXPECT_TRUE(props->island_contains(at - ORIGIN, 24.0F)) << at.x << "," << at.y;
        }
    }
}

TEST_F(CastleRunTest, EnemiesWalkTheGridTowardTheHero) {
    StageQueries& queries = *props;
    engine::Rng rng(8);
    const Vector2 from = queries.interior_position(hero->get_global_position(), 240.0, rng);
    ASSERT_TRUE(from.is_finite());
    const std::vector<Vector2> route = queries.navigation_path(from, hero->get_global_position());
    ASSERT_FALSE(route.empty());
    // The route's last point may miss the hero, but by less than 16 units.
    EXPECT_LT(route.back().distance_to(hero->get_global_position()), 16.0F);
}

TEST_F(CastleRunTest, TheFloorChestStandsOnTheTreasurePointAndIsHeldThere) {
    const Vector2 treasure = ORIGIN + (record.chest - Vector2(1024, 1024)) * 2.5F;
    EXPECT_EQ(hero->_treasure_point(), treasure);
    hero->loot()._seed_world_rewards();
    engine::Node2D* chest = props->chest();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->get_global_position(), treasure);
}

TEST_F(CastleRunTest, RecycledMobsComeBackOnFreeFloorJustOutsideTheView) {
    hero->levels()._normal_kills = hero->clock()._kill_goal;
    const engine::Rect2 view = hero->spawner().recycling_view();
    for (int attempt = 0; attempt < 40; ++attempt) {
        const Vector2 at = hero->spawner()._recycled_enemy_position(view);
        // A non-finite point stands for no place found on this try, so there is nothing to check.
        if (!at.is_finite()) continue;
        EXPECT_FALSE(view.has_point(at));
        EXPECT_TRUE(props->island_contains(at - ORIGIN, 48.0F)) << at.x << "," << at.y;
    }
}

}  // namespace
