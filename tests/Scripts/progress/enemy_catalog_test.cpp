/*
 * Pins the enemy catalogue: its entries and the links between them, the kinds and bosses each
 * stage gets, and the loading of pictures. Roster and boss results are worked out from the run,
 * the area and a boss number alone, so those tests need no set-up. The loading tests draw small
 * pictures into a resource folder of their own, while the last test reads the real pictures of the
 * build. The zone pools listed first are the reference for the order in which kinds appear.
 */
#include "Scripts/progress/enemy_catalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Scripts/progress/meta_progress.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "resource_fixture.h"

namespace {

using Kinds = std::vector<std::string>;

// The order in which each zone's mob kinds join its rosters.
const Kinds kZonePools[] = {
    {"croc",   "bat",           "flame_slime",  "skelrat",       "mushman", "moss_croc",  "wolf",
     "boar",   "fox",           "sapling",      "forest_goblin", "bee",     "snap_plant", "treeling",
     "goblin", "goblin_archer", "goblin_rider", "goblin_ranger", "mole",    "grub",       "red_drake"},
    {"skelfighter",     "violet_bat", "bone_clubber", "moss_golem",   "stone_golem",  "hooded_reaper", "bristle_boar",
     "shield_skeleton", "cave_bat",   "goblin_spear", "goblin_guard", "goblin_flail", "goblin_raider", "goblin_brute",
     "goblin_mace",     "red_knight", "void_eye",     "bone_raven",   "winged_eye",   "coin_wraith"},
    {"eyeclops", "web_spider", "purple_snake", "violet_mushroom", "frog", "turtle", "cave_spider", "sewer_rat",
     "angler", "snail", "acid_slime", "goblin_shaman", "goblin_bone", "goblin_rogue", "reef_beetle", "haunted_lantern",
     "toxic_wisp", "pufferfish"},
    {"cinder_imp", "land_shark", "cactus", "crab", "ember_demon", "squid", "goblin_red", "goblin_bomber", "goblin_fire",
     "goblin_crossbow", "lava_golem", "gold_armadillo", "armored_rhino", "sand_sprite"},
    {"water_slime", "eagle", "ram", "ice_imp", "wisp", "ghost", "hedgehog", "goblin_frost", "goblin_hexer",
     "goblin_viking", "crystal_eye", "frost_wolf", "snowbird", "amethyst_spider"},
};

// 87 mobs, 67 bosses of their own and 5 shared goblin bosses make 159 entries.
TEST(EnemyCatalog, EightySevenMobsSixtySevenOwnBossesAndFiveGoblinBosses) {
    const std::vector<enemy_catalog::EnemyEntry>& entries = enemy_catalog::entries();
    ASSERT_EQ(entries.size(), 159U);
    int mobs = 0;
    int own_bosses = 0;
    std::set<std::string> ids;
    for (const enemy_catalog::EnemyEntry& entry : entries) {
        ids.insert(entry.id);
        if (!entry.boss) ++mobs;
        // The suffix separates a mob's own boss from the five goblin bosses, whose ids do not end
        // in it.
        if (entry.boss && engine::ends_with(entry.id, "_boss")) ++own_bosses;
        EXPECT_FALSE(entry.name.empty()) << entry.id;
        EXPECT_GE(entry.line.size(), 23U) << entry.id;
        EXPECT_LE(entry.line.size(), 55U) << entry.id;
        // Both links must resolve for every entry, bosses included; a boss such as land_shark_boss
        // names itself as its boss.
        EXPECT_NE(enemy_catalog::stats(entry.archetype), nullptr) << entry.id;
        EXPECT_NE(enemy_catalog::find(entry.boss_id), nullptr) << entry.id;
    }
    // A set drops duplicates, so 159 ids here means that no two entries share one.
    EXPECT_EQ(ids.size(), 159U);
    EXPECT_EQ(mobs, 87);
    EXPECT_EQ(own_bosses, 67);
    EXPECT_EQ(entries[0].id, "croc");
    EXPECT_EQ(entries[1].id, "croc_boss");
    const std::vector<std::string> last_five = {"goblin_warlord", "goblin_bloodchief", "goblin_frostking",
                                                "goblin_firelord", "goblin_hexking"};
    // With 159 entries this walks indexes 154 to 158.
    for (size_t i = 0; i < last_five.size(); ++i) EXPECT_EQ(entries[entries.size() - 5 + i].id, last_five[i]);
}

TEST(EnemyCatalog, EnemiesKeepTheirNamesZonesArtAndBosses) {
    struct Case {
        const char* id;
        const char* name;
        int64_t zone;
        const char* archetype;
        bool boss;
        const char* boss_id;
        const char* source;
        int64_t cell;
    };
    // Zones count from 0 here, while the roster functions count areas from 1: land_shark has zone
    // 3 and belongs to the pool of area 4. An enemy and its own boss can share source and cell, as
    // the first two rows do. Several goblins share one boss, and the archetype need not follow the
    // id: goblin_shaman is an eyeclops.
    const Case cases[] = {
        {"land_shark", "Finley", 3, "goblin", false, "land_shark_boss", "forest", 16},
        {"land_shark_boss", "Reef Terror", 3, "goblin", true, "land_shark_boss", "forest", 16},
        {"skelrat", "Nibblebones", 0, "skelrat", false, "skelrat_boss", "rat", 0},
        {"goblin_crossbow", "Crank", 3, "goblin", false, "goblin_bloodchief", "goblins", 19},
        {"goblin_shaman", "Hexbert", 2, "eyeclops", false, "goblin_hexking", "goblins", 6},
        {"goblin_hexking", "High Hex Krag", 2, "goblin", true, "goblin_hexking", "goblins", 4},
        {"red_drake_boss", "Crown Cragflame", 0, "goblin", true, "red_drake_boss", "last", 19},
        {"squid", "Inky", 3, "eyeclops", false, "squid_boss", "wild", 19},
    };
    for (const Case& test : cases) {
        const enemy_catalog::EnemyEntry& entry = enemy_catalog::definition(test.id);
        EXPECT_EQ(entry.id, test.id);
        EXPECT_EQ(entry.name, test.name) << test.id;
        EXPECT_EQ(entry.zone, test.zone) << test.id;
        EXPECT_EQ(entry.archetype, test.archetype) << test.id;
        EXPECT_EQ(entry.boss, test.boss) << test.id;
        EXPECT_EQ(entry.boss_id, test.boss_id) << test.id;
        EXPECT_EQ(entry.source, test.source) << test.id;
        EXPECT_EQ(entry.cell, test.cell) << test.id;
    }
    const enemy_catalog::ArchetypeStats* bat = enemy_catalog::stats("bat");
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(bat->max_health, 12);
    EXPECT_EQ(bat->move_speed, 165);
    EXPECT_EQ(bat->contact_damage, 6);
}

TEST(EnemyCatalog, BossDefinitionsAndArt) {
    // With the boss flag a mob id leads to the entry of its boss. An id that is already a boss
    // stays as it is, with or without the flag.
    EXPECT_EQ(enemy_catalog::definition("goblin_spear", true).id, "goblin_warlord");
    EXPECT_EQ(enemy_catalog::definition("croc_boss").id, "croc_boss");
    EXPECT_EQ(enemy_catalog::definition("croc_boss", true).id, "croc_boss");
    EXPECT_EQ(enemy_catalog::artwork_id("croc", true), "croc_boss");
    EXPECT_EQ(enemy_catalog::artwork_id("goblin_red", true), "goblin_bloodchief");
    EXPECT_EQ(enemy_catalog::artwork_id("goblin_red"), "goblin_red");

    engine::LogCapture log;
    // An unknown id still yields a valid reference, to an entry with empty fields, and logs an
    // error. The caller has to look at the id, whereas find answers with a null pointer.
    const enemy_catalog::EnemyEntry& unknown = enemy_catalog::definition("dragon", true);
    EXPECT_TRUE(unknown.id.empty());
    EXPECT_TRUE(unknown.name.empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown monster: dragon"));
    EXPECT_EQ(enemy_catalog::find("dragon"), nullptr);
}

TEST(EnemyCatalog, WhoShoots) {
    struct Case {
        const char* id;
        bool boss;
        bool ranged;
    };
    // The flag can change the answer for the same id: bee shoots only as a boss, and
    // goblin_hexking does not shoot without the flag even though its id names a boss. For
    // eyeclops_boss the flag is not needed.
    const Case cases[] = {
        {"bee", false, false},          {"bee", true, true},
        {"bee_boss", true, true},       {"eyeclops_boss", false, true},
        {"eyeclops", false, true},      {"goblin_warlord", true, false},
        {"goblin_hexking", true, true}, {"goblin_hexking", false, false},
        {"croc", true, false},          {"coin_wraith", false, true},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(enemy_catalog::ranged(test.id, test.boss), test.ranged) << test.id << " boss " << test.boss;
    }
}

TEST(EnemyRoster, TellingStages) {
    struct Case {
        int64_t run;
        int64_t area;
        int64_t bosses;
        Kinds kinds;
    };
    // A roster is a stretch of the zone's pool that grows from three kinds to six and then slides.
    // On 5-1 the first seven kinds have joined and croc has dropped out, leaving bat to wolf. The
    // second boss of a stage brings one more kind, the first does not. Zones move at their own
    // pace: 10-4 ends at the eighth of 14 kinds. Run 0 gives the opening three.
    const Case cases[] = {
        {1, 1, 0, {"croc", "bat", "flame_slime"}},
        {1, 1, 1, {"croc", "bat", "flame_slime"}},
        {1, 1, 2, {"croc", "bat", "flame_slime", "skelrat"}},
        {1, 2, 0, {"skelfighter", "violet_bat", "bone_clubber"}},
        {2, 1, 0, {"croc", "bat", "flame_slime", "skelrat"}},
        {5, 1, 0, {"bat", "flame_slime", "skelrat", "mushman", "moss_croc", "wolf"}},
        {10, 4, 0, {"cactus", "crab", "ember_demon", "squid", "goblin_red", "goblin_bomber"}},
        {0, 3, 0, {"eyeclops", "web_spider", "purple_snake"}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(enemy_catalog::roster(test.run, test.area, test.bosses), test.kinds)
            << test.run << "-" << test.area << " after " << test.bosses << " bosses";
    }
    // The meta_progress function gives the same answer; case 5 is stage 5-1.
    EXPECT_EQ(meta_progress::enemy_roster(5, 1, 0), cases[5].kinds);
}

TEST(EnemyRoster, ZonesUnlockTheirPoolsInOrderUntilRunTwenty) {
    // Areas count from 1 and the pool array from 0.
    for (int64_t area = 1; area <= 5; ++area) {
        SCOPED_TRACE(area);
        const Kinds& pool = kZonePools[area - 1];
        Kinds joined;
        for (int64_t run = 1; run <= 20; ++run) {
            // Two bosses down gives the fullest roster of a run, so a kind that joins within the
            // stage is seen as well.
            for (const std::string& kind : enemy_catalog::roster(run, area, 2)) {
                // Keeps the order of first appearance, which a set would lose. Kinds return in
                // later rosters, so each is added once.
                if (std::find(joined.begin(), joined.end(), kind) == joined.end()) joined.push_back(kind);
            }
        }
        // Equality proves three things: every kind of the pool turns up by run 20, nothing foreign
        // does, and the order is that of the pool.
        EXPECT_EQ(joined, pool);
        const Kinds last_six(pool.end() - 6, pool.end());
        // The end of the pool is reached by run 19 without any boss beaten.
        EXPECT_EQ(enemy_catalog::roster(19, area, 0), last_six);
        // Past run 20 the roster stands still instead of running off the end of the pool.
        EXPECT_EQ(enemy_catalog::roster(25, area, 0), enemy_catalog::roster(20, area, 0));
    }
}

TEST(EnemyRoster, BossKinds) {
    struct Case {
        int64_t run;
        int64_t area;
        Kinds bosses;
    };
    // Stage 1-1 alternates between croc and skelrat. The other stages walk along the pool from a
    // starting place that depends on the stage and wrap to the first kind: 3-5 begins at the third
    // kind of its pool, takes the fourth, then returns to water_slime.
    const Case cases[] = {
        {1, 1, {"croc", "skelrat", "croc", "skelrat"}},
        {1, 2, {"violet_bat", "bone_clubber", "skelfighter"}},
        {2, 1, {"bat", "flame_slime", "skelrat"}},
        {3, 5, {"ram", "ice_imp", "water_slime"}},
    };
    for (const Case& test : cases) {
        for (size_t i = 0; i < test.bosses.size(); ++i) {
            EXPECT_EQ(enemy_catalog::boss_kind(test.run, test.area, static_cast<int64_t>(i)), test.bosses[i])
                << test.run << "-" << test.area << " boss " << i;
        }
    }
    EXPECT_EQ(meta_progress::boss_kind(3, 5, 1), "ice_imp");
}

TEST(EnemyRoster, AStageOutsideTheFiveZonesHasNoRoster) {
    engine::LogCapture log;
    // 6 and 0 are the nearest areas outside the range 1 to 5. Callers get an empty roster or an
    // empty kind, so they must cope with both.
    EXPECT_TRUE(enemy_catalog::roster(2, 6, 0).empty());
    EXPECT_EQ(enemy_catalog::boss_kind(2, 0, 0), "");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid stage area for the enemy roster"));
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own resource
// folder and sees only the poses it puts there.
class EnemyArtTest : public ::testing::Test {
protected:
    // A 48 × 48 pose picture with one opaque block.
    void put_pose(std::string_view art_id, int pose, engine::Rect2i block) const {
        // The format takes a C string and a string_view need not end in a null character, hence
        // the temporary string, which lives until the call is done.
        resources_.put_picture(engine::format("enemies/processed/%s_%d.png", std::string(art_id).c_str(), pose), 48, 48,
                               block);
    }

private:
    progress_testing::ScopedResourceFolder resources_;
};

TEST_F(EnemyArtTest, AMissingPoseGivesNothingAndIsTriedAgain) {
    // Only the first of the two poses exists, which is not enough for an animation or a portrait.
    put_pose("wolf", 1, {4, 4, 10, 10});
    {
        engine::LogCapture log;
        EXPECT_EQ(enemy_catalog::frames("wolf"), nullptr);
        EXPECT_EQ(enemy_catalog::portrait("wolf"), nullptr);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Missing monster pose: wolf"));
    }
    // Adding the second file makes the next call succeed, so the earlier failure was not
    // remembered.
    put_pose("wolf", 2, {10, 20, 30, 6});
    const std::shared_ptr<engine::SpriteFrames> animation = enemy_catalog::frames("wolf");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->get_animation_names(), std::vector<std::string>{"idle"});
    EXPECT_EQ(animation->get_animation_speed("idle"), 2.0);
    EXPECT_TRUE(animation->get_animation_loop("idle"));
    ASSERT_EQ(animation->get_frame_count("idle"), 2);
    // Files count poses from 1 and frames count from 0, so frame 1 is wolf_2.
    EXPECT_EQ(animation->get_frame_texture("idle", 1)->resource_path(), "enemies/processed/wolf_2.png");
    // Compares the pointers: a successful build is kept and shared, unlike a failed one.
    EXPECT_EQ(enemy_catalog::frames("wolf"), animation) << "built once";
    // The picture is 48 by 48, but the opaque block of pose 2 is 30 wide and 6 high. The pose
    // argument counts from 0.
    EXPECT_EQ(enemy_catalog::portrait("wolf", 1)->get_size(), engine::Vector2i(30, 6)) << "cropped to the drawn pixels";
    EXPECT_EQ(enemy_catalog::portrait("wolf", 0)->get_size(), engine::Vector2i(10, 10));
}

TEST_F(EnemyArtTest, BossesDrawTheirOwnArtAndPortraitsPickTheirPose) {
    // Each picture has a block of a different size, so the size of a portrait tells which pose was
    // taken.
    put_pose("goblin_bloodchief", 1, {0, 0, 20, 20});
    put_pose("goblin_bloodchief", 2, {0, 0, 21, 21});
    put_pose("skelfighter", 1, {0, 0, 5, 7});
    put_pose("skelfighter", 2, {0, 0, 6, 8});
    put_pose("eyeclops", 1, {0, 0, 9, 9});
    put_pose("eyeclops", 2, {0, 0, 11, 12});
    // No picture of goblin_brute exists here, so the call can succeed only by using the art of its
    // boss.
    const std::shared_ptr<engine::SpriteFrames> boss = enemy_catalog::frames("goblin_brute", true);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->get_frame_texture("idle", 0)->resource_path(), "enemies/processed/goblin_bloodchief_1.png");
    EXPECT_EQ(enemy_catalog::dialogue_portrait("skelfighter")->get_size(), engine::Vector2i(5, 7)) << "idle pose";
    EXPECT_EQ(enemy_catalog::dialogue_portrait("eyeclops")->get_size(), engine::Vector2i(11, 12)) << "attack pose";
}

// The baked art itself, read straight from the build's resources (the catalogue's own loading is tested above).
TEST(EnemyArt, EveryEntryIsBakedInBothPosesAtItsSize) {
    for (const enemy_catalog::EnemyEntry& entry : enemy_catalog::entries()) {
        SCOPED_TRACE(entry.id);
        // Boss pictures are 96 pixels square, those of mobs 48.
        const int side = entry.boss ? 96 : 48;
        std::shared_ptr<engine::Image> poses[2];
        for (int pose = 0; pose < 2; ++pose) {
            poses[pose] = engine::Image::load_from_file(
                engine::format("%s/enemies/processed/%s_%d.png", MK_RES_DIR, entry.id.c_str(), pose + 1));
            // Must be an assertion that stops the test, because the next lines use the pointer.
            ASSERT_NE(poses[pose], nullptr);
            EXPECT_EQ(poses[pose]->size(), engine::Vector2i(side, side));
            // The drawn part must be wider than a third of the picture, 16 of 48 or 32 of 96
            // pixels, which catches blank or nearly blank pictures.
            EXPECT_GT(poses[pose]->get_used_rect().size.x, side / 3) << "pose " << pose + 1;
        }
        EXPECT_NE(poses[0]->get_data(), poses[1]->get_data()) << "the attack pose differs from the idle one";
    }
}

}  // namespace
