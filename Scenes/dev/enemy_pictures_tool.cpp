// Development tool: `enemy_pictures OUT_DIR [--res DIR]` starts stage 1-1 from a fresh save on headless GL, picks
// the first starting weapon, brings mobs of four kinds and the stage's first boss at the hero through the enemy
// entry points, strikes the mobs now and then as a weapon would, and writes what a player sees every quarter
// second (NN.png): the mobs dissolving in and chasing, lunge lanes and the boss's warning, the strikes, and the
// damage numbers. Then the bosses whose attacks fly the baked strips stand around the hero, two showings after
// each other (the fans of fire, sting and frost, then the falling rocks of fire and earth), and their pictures
// follow on. Exits 1 when the run did not start or a picture was not written.

#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "Scenes/dev/run_scene_pictures.h"
#include "Scripts/combat/enemy.h"
#include "Scripts/combat/enemy_spawning.h"
#include "Scripts/run/node_2d.h"
#include "engine/scene/scene_tree.h"

namespace {

constexpr const char* MOB_KINDS[] = {"skelrat", "croc", "bat", "flame_slime"};
constexpr int PICTURES = 24;
constexpr double PICTURE_INTERVAL = 0.25;
constexpr double STRIKE_INTERVAL = 0.3;
constexpr int SHOWING_PICTURES = 16;

struct ShownBoss {
    const char* kind;
    engine::Vector2 place;
};
constexpr ShownBoss FAN_BOSSES[] = {{"cinder_imp", {-140, -220}}, {"bee", {140, -220}}, {"ghost", {0, 250}}};
constexpr ShownBoss FALLING_BOSSES[] = {{"lava_golem", {-130, -230}}, {"stone_golem", {130, 230}}};

// The first living enemy of the list that is not a boss, hit as a weapon would hit it.
void strike_a_mob(HeroNode& hero, int count) {
    for (const EnemyRef& ref : hero._enemies) {
        CombatTarget* target = ref.get();
        if (target == nullptr || target->is_boss || target->health <= 0.0) continue;
        if (count % 3 == 0) target->apply_weapon_effect("burn", 8.0);
        target->take_damage(count % 4 == 0 ? 9.0 : 4.0, count % 4 == 0, hero.damage()._damage_source("wep_01"));
        return;
    }
}

bool save_picture(FramePictures& pictures, int picture) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.png", picture);
    return pictures.save(name);
}

// Clears the field, brings standing bosses of the kinds at the hero and takes SHOWING_PICTURES pictures from
// `first` on while they attack.
bool show_bosses(FramePictures& pictures, HeroNode& hero, std::span<const ShownBoss> bosses, int first) {
    engine::SceneTree& tree = pictures.tree();
    for (const EnemyRef& ref : hero._enemies) {
        if (auto* body = dynamic_cast<Enemy*>(ref.get())) body->queue_free();
    }
    hero._enemies.clear();
    tree.iterate(engine::SceneTree::kPhysicsStep);
    const engine::Vector2 around = hero.get_global_position();
    for (const ShownBoss& shown : bosses) {
        EnemyDefinition boss = enemy_spawning::boss_definition(hero, 0);
        boss.kind = shown.kind;
        boss.move_speed = 0.0;
        boss.boss_catchup_multiplier = 0.0;
        enemy_spawning::place(hero, std::make_unique<Enemy>(boss), around + shown.place);
    }
    bool ok = true;
    for (int picture = first; picture < first + SHOWING_PICTURES; ++picture) {
        for (double t = 0; t < PICTURE_INTERVAL; t += engine::SceneTree::kPhysicsStep) {
            hero.health = hero.max_health;
            tree.iterate(engine::SceneTree::kPhysicsStep);
        }
        ok = save_picture(pictures, picture) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    RunScenePictures run =
        RunScenePictures::open(argc, argv, "enemy_pictures", "[progress]\nversion=3\nchapter=1\nstage=1\n");
    if (run.failure != 0) return run.failure;
    if (!run.start_playing(engine::SceneTree::kPhysicsStep)) {
        run.fail("no starting weapons on offer");
        return 1;
    }
    FramePictures& pictures = *run.pictures;
    engine::SceneTree& tree = pictures.tree();
    HeroNode* hero = run.hero;

    const engine::Vector2 around = hero->get_global_position();
    const engine::Vector2 places[] = {{-130, -150}, {140, -120}, {-110, 170}, {120, 190}};
    for (size_t i = 0; i < std::size(MOB_KINDS); ++i) {
        std::unique_ptr<Enemy> mob = enemy_spawning::make_mob(*hero, MOB_KINDS[i], 1.0);
        enemy_spawning::place(*hero, std::move(mob), around + places[i]);
    }
    // Placed by hand, so that every picture shows the boss beside the mobs.
    enemy_spawning::place(*hero, enemy_spawning::make_boss(*hero, 0), around + engine::Vector2{0, -230});

    bool ok = true;
    int strikes = 0;
    double since_strike = 0.0;
    for (int picture = 1; picture <= PICTURES; ++picture) {
        for (double t = 0; t < PICTURE_INTERVAL; t += engine::SceneTree::kPhysicsStep) {
            hero->health = hero->max_health;  // the pictures follow the enemies, not the hero's end
            tree.iterate(engine::SceneTree::kPhysicsStep);
            since_strike += engine::SceneTree::kPhysicsStep;
            if (since_strike >= STRIKE_INTERVAL) {
                since_strike -= STRIKE_INTERVAL;
                strike_a_mob(*hero, strikes++);
            }
        }
        ok = save_picture(pictures, picture) && ok;
    }
    ok = show_bosses(pictures, *hero, FAN_BOSSES, PICTURES + 1) && ok;
    ok = show_bosses(pictures, *hero, FALLING_BOSSES, PICTURES + SHOWING_PICTURES + 1) && ok;
    return ok ? 0 : 1;
}
