// The arsenal: its entities' contacts, bounces and ends, and the rules of each mode it carries out.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "engine/render/image.h"
#include "weapon_fixture.h"

namespace combat_testing {
namespace {

using engine::Vector2;

// Builds single entities by hand, so that a contact or an end can be tested without waiting for a
// weapon to fire. The weapon has to be held first, since an entity goes when its weapon is
// dropped.
class ArsenalTest : public WeaponTest {
protected:
    // A bare entity of a held weapon placed at `at`.
    WeaponEntity* entity(const std::string& id, Vector2 at, Vector2 velocity = {}) {
        // spawn() hands over an owned entity that is not in the tree yet. place() takes that
        // ownership and returns a plain pointer, which is valid only while the entity lives. The
        // kind is Dagger whatever the weapon, so tests of another kind set it before the first
        // step. A life of 10 s outlasts the runs made with these entities.
        std::unique_ptr<WeaponEntity> made = arsenal().spawn(id, EntityKind::Dagger);
        made->velocity = velocity;
        made->life = 10.0;
        return arsenal().place(std::move(made), at);
    }
    // A held dagger standing at `at` with its pierce and re-hit interval.
    WeaponEntity* still_dagger(Vector2 at, int64_t pierce, double hit_interval) {
        hold_weapon("wep_03");
        WeaponEntity* dagger = entity("wep_03", at);
        dagger->pierce = pierce;
        dagger->hit_interval = hit_interval;
        return dagger;
    }
    // Advances the whole tree, so entities move and touch, delayed actions come due and nodes
    // queued for freeing go.
    void step_world(int steps = 1) {
        for (int i = 0; i < steps; ++i) tree.iterate(engine::SceneTree::kPhysicsStep);
    }
    // Frees every entity and enemy and drops every weapon, so that the next case starts on an empty field.
    void clear_field() {
        for (WeaponEntity* left : nodes_of<WeaponEntity>()) left->queue_free();
        for (const EnemyRef& gone : hero->_enemies) {
            // A body may already be gone when its reference is still listed, hence the check. The
            // bodies are reached through the list, so the list is cleared only afterwards.
            if (engine::Node2D* body = gone.body.get()) body->queue_free();
        }
        hero->_enemies.clear();
        hold_only(HeldItems::Slot::Weapon, {});
        // queue_free() only marks the nodes; this step lets them go before the next case places
        // its own.
        step_world();
    }
};

// -------------------------------------------------------------------------------------------- entities

TEST_F(ArsenalTest, PierceAndReHitRules) {
    // Both enemies are within the dagger's reach from the start, and the first in the list is hit
    // first. With pierce 0 that hit uses the dagger up and the second enemy gets none. With an
    // interval of 0.25 s, 40 steps last about 0.67 s and hold hits at 0, 0.25 and 0.5 s, which
    // makes three.
    struct Case {
        const char* name;
        int64_t pierce;
        double hit_interval;
        int steps;
        size_t first_hits;
        bool alive;
    };
    const Case cases[] = {
        {"pierce 0 ends on its first hit", 0, -1.0, 30, 1, false},
        {"pierce -1 never ends, never re-hits", -1, -1.0, 30, 1, true},
        {"re-hit after the interval", -1, 0.25, 40, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInEnemy& first = enemy({100, 0});
        StandInEnemy& second = enemy({105, 0});
        // Held weakly because the pierce 0 dagger may be freed during the steps. The reference is
        // tested before is_finished() is asked.
        engine::Weak<WeaponEntity> watched(still_dagger({100, 0}, c.pierce, c.hit_interval));
        step_world(c.steps);
        EXPECT_EQ(hit_count(first), c.first_hits);
        EXPECT_EQ(hit_count(second), c.pierce == 0 ? 0U : c.first_hits);
        EXPECT_EQ(static_cast<bool>(watched) && !watched->is_finished(), c.alive);
        clear_field();
    }
}

// Leaving contact doesn't wipe the memory of a hit. The interval of 0.5 s is 30 steps: a return
// after 10 steps away comes too early, one after 40 counts. A negative interval means the enemy is
// never hit again, however long it stayed away.
TEST_F(ArsenalTest, AnEnemyThatLeavesAndComesBackIsHitAgainOnlyPastTheInterval) {
    struct Case {
        const char* name;
        double hit_interval;
        int away_steps;
        size_t returner_hits;
    };
    const Case cases[] = {
        {"back within the interval", 0.5, 10, 1},
        {"back past the interval", 0.5, 40, 2},
        {"back past the interval with no re-hits", -1.0, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInEnemy& returner = enemy({100, 0});
        StandInEnemy& stayer = enemy({104, 0});
        still_dagger({100, 0}, -1, c.hit_interval);
        step_world();
        returner.set_position({400, 0});
        step_world(c.away_steps);
        // Read just before the return, so that a hit given to the stayer by mistake in the
        // returning step shows up below.
        const size_t stayer_hits = hit_count(stayer);
        returner.set_position({100, 0});
        step_world();
        EXPECT_EQ(hit_count(returner), c.returner_hits);
        EXPECT_EQ(hit_count(stayer), stayer_hits);  // its own interval runs on, untouched by the other's return
        clear_field();
    }
}

TEST_F(ArsenalTest, AnEntityInACrowdHitsEachEnemyOnceAnInterval) {
    // Enemies made over freed ones get ids out of their list order.
    std::vector<StandInEnemy*> crowd;
    for (int i = 0; i < 12; ++i) crowd.push_back(&enemy({100.0F + static_cast<float>(i % 4), 0}));
    for (size_t i = 0; i < crowd.size(); i += 2) crowd[i]->queue_free();
    // The freed nodes must really be gone before new enemies are made, or their ids could not be
    // taken over.
    step_world();
    hero->_enemies.clear();
    // enemy() adds to the list itself, so the new ones come first and the surviving older ones are
    // appended after them.
    for (size_t i = 0; i < crowd.size(); i += 2) crowd[i] = &enemy({102, 1});
    for (size_t i = 1; i < crowd.size(); i += 2) hero->_enemies.push_back(EnemyRef::of(*crowd[i]));
    // Confirms the setup: the list starts with a higher id than it ends with, so an entity that
    // relied on list order matching id order would lose track of its hits.
    ASSERT_GT(hero->_enemies.front().body.id(), hero->_enemies.back().body.id());
    StandInEnemy& spared = *crowd[3];
    WeaponEntity* dagger = still_dagger({100, 0}, -1, 0.25);
    // Counts as hit before the first step, so this enemy misses the opening hit and gets two where
    // the others get three.
    dagger->mark_hit(EnemyRef::of(spared));
    step_world(40);  // hits on the first step, then 0.25 s and 0.5 s later
    for (const StandInEnemy* member : crowd) EXPECT_EQ(hit_count(*member), member == &spared ? 2U : 3U);
}

TEST_F(ArsenalTest, StaggeredContactsAreEachHitAgainOnTheFirstStepPastTheInterval) {
    // Enemies come and go on their own beats, so their hit times fall due at different steps and the list holds
    // more than a few at once, expired ones among them.
    constexpr int kCrowd = 40;
    constexpr int kSteps = 150;
    constexpr double kInterval = 0.25;
    std::vector<StandInEnemy*> crowd;
    for (int i = 0; i < kCrowd; ++i) crowd.push_back(&enemy({400, 0}));
    const WeaponEntity* dagger = still_dagger({100, 0}, -1, kInterval);
    // Member m first comes into reach at step m, then stays for 9 steps of each period of 11 + m %
    // 13 steps. Member 5 has a period of 16: it is in reach for steps 5 to 13 and again from step
    // 21. Its first hit is at step 5, and by step 21 about 0.267 s have passed, more than the 0.25
    // s interval, so it is hit again at once.
    const auto in_reach = [](int member, int step) { return step >= member && (step - member) % (11 + member % 13) < 9; };
    // −1 stands for never hit, which makes the first contact count without an interval.
    std::vector<double> last_hit(kCrowd, -1.0);
    std::vector<size_t> expected(kCrowd, 0);
    for (int step = 0; step < kSteps; ++step) {
        for (int i = 0; i < kCrowd; ++i) {
            crowd[static_cast<size_t>(i)]->set_position(in_reach(i, step) ? Vector2{100, 1} : Vector2{400, 0});
        }
        step_world();
        for (int i = 0; i < kCrowd; ++i) {
            const auto k = static_cast<size_t>(i);
            // A plain model of the rule, run on the dagger's own age after the step so that both
            // use the same clock. Once the interval has fully passed, the next step in contact is
            // a hit.
            if (!in_reach(i, step) || (last_hit[k] >= 0.0 && dagger->age - last_hit[k] < kInterval)) continue;
            last_hit[k] = dagger->age;
            ++expected[k];
        }
    }
    for (size_t k = 0; k < crowd.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(hit_count(*crowd[k]), expected[k]);
    }
}

TEST_F(ArsenalTest, EachHitCarriesItsOwnWeaponsEffectHoweverTheWeaponsInterleave) {
    // One weapon of each distinct effect tag, and one that names none.
    std::vector<std::string> ids;
    std::set<std::string> tags;
    for (const item_rows::WeaponRow& row : run_items::WEAPONS()) {
        // insert() reports true only for a tag not met before, so the first weapon of each tag is
        // taken.
        if (tags.insert(std::string(row.effect)).second) ids.push_back(std::string(row.id));
    }
    ASSERT_GE(ids.size(), 3U);
    for (const std::string& id : ids) hold_weapon(id);
    // The orders repeat a weapon, switch and come back to an earlier one. An effect remembered
    // from the previous hit would then show up under the wrong weapon. They use indices 0 to 2,
    // which is why three ids are required above.
    const std::vector<std::vector<size_t>> orders = {{0, 1, 2}, {0, 0, 1, 1, 0}, {2, 1, 0, 2, 0, 1}};
    for (const std::vector<size_t>& order : orders) {
        StandInEnemy& foe = enemy({50, 0}, 1e9);
        std::vector<std::string> expected;
        for (const size_t k : order) {
            arsenal().hit(EnemyRef::of(foe), ids[k], 1.0);
            expected.push_back(std::string(item_rows::find_weapon(ids[k])->effect));
        }
        std::vector<std::string> given;
        for (const StatusGiven& status : foe.statuses) given.push_back(status.effect);
        EXPECT_EQ(given, expected);
        foe.queue_free();
        hero->_enemies.clear();
    }
}

TEST_F(ArsenalTest, ABossIsTouchedSeventeenPixelsFurtherOut) {
    hold_weapon("wep_03");
    StandInEnemy& regular = enemy({0, 25 + 0.5F});  // radius 12 + 13
    StandInEnemy& boss = enemy({0, -(42 - 0.5F)}, 1000.0, true);
    StandInEnemy& far_boss = enemy({50 + 43, 0}, 1000.0, true);
    WeaponEntity* dagger = entity("wep_03", {0, 0});
    // Without endless pierce the dagger could end on one contact and hide what it does with the
    // other enemy.
    dagger->pierce = -1;
    dagger->radius = 12.0;
    entity("wep_03", {50, 0})->pierce = -1;
    step_world();
    EXPECT_TRUE(regular.hits.empty());
    EXPECT_EQ(hit_count(boss), 1U);
    EXPECT_TRUE(far_boss.hits.empty());
}

// Checks the arsenal's lookup against a plain walk over all enemies. The cases aim at crowded
// cells, negative places, cell borders, very distant places and entities outside the crowd, and at
// crowds with and without bosses, whose reach is wider.
TEST_F(ArsenalTest, ContactsAreEveryEnemyWithinReachInListOrder) {
    struct Case {
        const char* name;
        int count;
        Vector2 origin;
        float spread;  // crowd places cover a square of this side
        Vector2 at;
        double radius;
        bool touches = true;
        int boss_every = 9;  // 0: no bosses in the crowd
    };
    const Case cases[] = {
        {"a crowd packed into one cell", 40, {10, 10}, 20, {20, 20}, 8},
        {"a crowd across many cells", 300, {0, 0}, 900, {0, 0}, 120},
        {"negative places and cell borders", 200, {-480, -480}, 480, {-240, -240}, 60},
        {"far-flung places share buckets", 200, {-1e6F, 1e6F}, 4e6F, {-1e6F, 1e6F}, 400},
        {"a lone enemy", 1, {30, 30}, 0, {30, 50}, 8},
        {"an entity wider than the crowd", 60, {0, 0}, 100, {50, 50}, 500},
        {"an entity on the crowd's edge", 300, {0, 0}, 600, {600, 300}, 30},
        {"an entity beyond the crowd's bounds", 300, {0, 0}, 600, {-2000, 9000}, 30, false},
        {"an entity at a place that is not a number", 50, {0, 0}, 100, {std::nanf(""), 0}, 30, false},
        {"a crowd without a boss across many cells", 300, {0, 0}, 900, {0, 0}, 120, true, 0},
        {"a crowd without a boss, cell borders", 400, {-480, -480}, 480, {-240, -240}, 8, true, 0},
        {"a crowd without a boss, far-flung places", 200, {-1e6F, 1e6F}, 4e6F, {-1e6F, 1e6F}, 400, true, 0},
        {"a lone boss at the edge of its wider reach", 300, {0, 0}, 300, {37.5F, 0}, 8, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.count; ++i) {
            // Scatters the crowd the same way on each run. Enemy 1 gets u = 0.919 and v = 44 /
            // 997, about 0.044, so a spread of 900 puts it near (827, 40) from the origin.
            const float u = static_cast<float>((i * 7919) % 1000) / 1000.0F;
            const float v = static_cast<float>((i * 104729) % 997) / 997.0F;
            // Enemy 0 is a boss whenever bosses are wanted, and it sits exactly on the origin.
            // With boss_every at 1000 it is the only one: from 37.5 away and with radius 8 it is
            // within its reach of 38, while the others would need 21.
            enemy(c.origin + Vector2{u, v} * c.spread, 1000.0, c.boss_every > 0 && i % c.boss_every == 0);
        }
        std::vector<size_t> expected;
        for (size_t i = 0; i < hero->_enemies.size(); ++i) {
            const double reach = c.radius + (hero->_enemies[i].get()->is_boss ? 30.0 : 13.0);
            // The edge itself counts as a contact. For a place that is not a number the comparison
            // is false, so nothing is expected there.
            if (static_cast<double>(hero->_enemies[i].position().distance_squared_to(c.at)) <= reach * reach) {
                expected.push_back(i);
            }
        }
        std::vector<size_t> touching;
        arsenal().enemies_touching(c.at, c.radius, 0, touching);
        EXPECT_EQ(touching, expected);
        // Keeps a case from passing merely because both lists came out empty when contacts were
        // meant.
        EXPECT_EQ(!expected.empty(), c.touches);
        for (const EnemyRef& gone : hero->_enemies) gone.body->queue_free();
        hero->_enemies.clear();
        step_world();
    }
}

TEST_F(ArsenalTest, ACornerBounceReversesBothAxesWithOneWallCall) {
    hold_weapon("wep_10");
    // The bone starts close to both walls and moves 2 pixels along each axis in a step, so it
    // meets both in the same step. Both velocities turn, yet the wall count goes up by one, not
    // two.
    WeaponEntity* bone = entity("wep_10", {194, 421}, {120, 120});
    bone->bounce_walls = true;
    bone->radius = 12.0;
    step_world();
    EXPECT_LT(bone->velocity.x, 0.0F);
    EXPECT_LT(bone->velocity.y, 0.0F);
    EXPECT_EQ(bone->data.walls, 1);
    // The bone is also put back inside: its centre must stay its own radius of 12 short of the
    // wall at 195, so at 183 or less.
    EXPECT_LE(bone->get_global_position().x, 195.0F - 12.0F);
}

TEST_F(ArsenalTest, DroppingAWeaponCancelsItsDelayedActionsAndRemovesItsEntities) {
    hold_weapon("wep_03", 2);  // five daggers, one every 0.06 s
    StandInEnemy& foe = enemy({200, 0});
    arsenal().attack("wep_03", EnemyRef::of(foe), 260.0);
    // Only the first dagger leaves with the attack; the other four are still waiting as delayed
    // actions when the weapon is dropped.
    EXPECT_EQ(entities(EntityKind::Dagger).size(), 1U);
    hold_only(HeldItems::Slot::Weapon, {});
    // At 0.06 s apart the four would be out within 0.24 s, about 15 steps, so 30 steps would show
    // a shot that had not been cancelled.
    step_world(30);
    EXPECT_TRUE(entities(EntityKind::Dagger).empty());
    // Either the weapon's state is gone or its count still stands at the one dagger thrown.
    EXPECT_EQ(arsenal().has_state("wep_03") ? arsenal().state("wep_03").count : 1, 1);
}

TEST_F(ArsenalTest, AnEntityLivesExactlyWhileItsWeaponIsHeldWhereverTheListMovesIt) {
    using Edit = void (*)(std::vector<std::string>&);
    const struct {
        const char* name;
        Edit edit;
        bool lives;
    } cases[] = {
        {"a weapon added before it", [](auto& held) { held.insert(held.begin(), "wep_05"); }, true},
        {"the weapon before it dropped", [](auto& held) { held.erase(held.begin()); }, true},
        {"moved to the end", [](auto& held) { std::rotate(held.begin(), held.begin() + 2, held.end()); }, true},
        {"another weapon in its place", [](auto& held) { held[1] = "wep_05"; }, false},
        {"its weapon dropped and the list grown", [](auto& held) { held = {"wep_01", "wep_05", "wep_06"}; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hold_weapon("wep_01");
        // The list becomes wep_01, wep_03, wep_04, so the dagger's weapon sits at index 1 before
        // each edit. The edits move it to index 2, 0 or 2, or put another weapon at index 1. An
        // entity that trusted the old index would die in the first three cases and live on in the
        // last two.
        WeaponEntity* dagger = still_dagger({400, 400}, -1, 1.0);
        hold_weapon("wep_04");
        step_world();
        ASSERT_EQ(entities(EntityKind::Dagger).size(), 1U);
        std::vector<std::string> held = hero->_held.ids(HeldItems::Slot::Weapon);
        c.edit(held);
        hold_only(HeldItems::Slot::Weapon, held);
        step_world();
        const std::vector<WeaponEntity*> left = entities(EntityKind::Dagger);
        // Compares the pointer as well as the number, so it must be the same dagger that survived.
        EXPECT_EQ(left, c.lives ? std::vector<WeaponEntity*>{dagger} : std::vector<WeaponEntity*>{});
        clear_field();
    }
}

TEST_F(ArsenalTest, EntitiesAndBoltsWearTheirWeaponsColour) {
    hold_weapon("wep_06");
    EXPECT_EQ(arsenal().spawn("wep_06", EntityKind::Pool, "toxic_pool")->color, engine::Color::hex("#7be05a"));
    hold_weapon("wep_04");
    StandInEnemy& foe = enemy({100, 0});
    hero->weapons()._fire_projectile("wep_04", EnemyRef::of(foe));
    ASSERT_EQ(nodes_of<WeaponProjectile>().size(), 1U);
    EXPECT_EQ(nodes_of<WeaponProjectile>()[0]->color, engine::Color::hex("#bf82ff"));
}

// A cell is a square with the strip's height as its side, and a rest narrower than that is
// dropped. 100 / 48 gives 2 cells with 4 pixels left over, and 47 / 48 gives none, so no animation
// is made. 16000 / 2 would be 8000 cells, which the cap cuts down.
TEST(WeaponArt, StripsAreCutIntoWholeSquareCellsAndNoMoreThanTheCap) {
    struct Case {
        int width;
        int height;
        int cells;  // −1: no animation
    };
    const Case cases[] = {{96, 48, 2}, {100, 48, 2}, {47, 48, -1}, {48, 48, 1}, {16000, 2, WeaponArsenal::MAX_STRIP_CELLS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const auto image = engine::Image::create(c.width, c.height, engine::Image::Format::RGBA8);
        const auto strip = WeaponArsenal::cells_of(*image, "flight", 12.0, true);
        if (c.cells < 0) {
            EXPECT_EQ(strip, nullptr);
        } else {
            ASSERT_NE(strip, nullptr);
            EXPECT_EQ(strip->get_frame_count("flight"), c.cells);
        }
    }
}

TEST(WeaponArt, CleanFramesFitTheArtSizeAndGainADarkOutline) {
    const auto image = engine::Image::create(32, 16, engine::Image::Format::RGBA8);
    image->fill({0, 0, 0, 0});
    image->fill_rect({8, 4, 16, 8}, {1, 0.5F, 0, 1});
    const auto frame = WeaponProjectile::clean_frame(*image);
    // The 32 by 16 picture comes out as 64 by 32, so its shape of two to one is kept.
    EXPECT_EQ(frame->width(), 64);
    EXPECT_EQ(frame->height(), 32);
    EXPECT_EQ(frame->get_pixel(0, 0).a, 0.0F);
    EXPECT_EQ(frame->get_pixel(32, 16).a, 1.0F);
    bool outlined = false;
    // Walks along the middle row from the left edge until it meets an opaque pixel in the outline
    // colour. The small tolerance allows for the rounding of 8-bit colour channels.
    for (int x = 0; x < 20 && !outlined; ++x) {
        const engine::Color pixel = frame->get_pixel(x, 16);
        outlined = pixel.a == 1.0F && std::fabs(pixel.r - WeaponProjectile::OUTLINE.r) < 0.01F &&
                   std::fabs(pixel.b - WeaponProjectile::OUTLINE.b) < 0.01F;
    }
    EXPECT_TRUE(outlined);
}

TEST_F(ArsenalTest, AnInfiniteLifeNeverExpires) {
    hold_weapon("wep_07");
    enemy({300, 0});
    // 600 steps make 10 s, and the age below shows that one and the same aura lived through them,
    // not one renewed on the way.
    step_weapons(600);
    WeaponEntity* aura = arsenal().state("wep_07").aura.get();
    ASSERT_NE(aura, nullptr);
    EXPECT_FALSE(aura->is_finished());
    EXPECT_NEAR(aura->age, 10.0, 0.05);
}

// -------------------------------------------------------------------------------------------- strikes

TEST_F(ArsenalTest, SweepArcsAndTheFinalSlash) {
    // The left enemy shows whether the weapon strikes behind its aim, the hits on the right count
    // the slashes, and finals counts the damage sources that carry the final slash's label.
    struct Case {
        const char* name;
        int64_t level;
        bool left_hit;
        size_t right_hits;
        size_t finals;
    };
    const Case cases[] = {
        {"one arc", 1, false, 1, 0},
        {"double strikes both sides at once", 3, true, 1, 0},
        {"evolved: two slashes, the last is final", 5, true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold_only(HeldItems::Slot::Weapon, {});
        hero->_enemies.clear();
        hold_weapon("wep_02", c.level);
        StandInEnemy& right = enemy({100, 0});
        StandInEnemy& left = enemy({-100, 0});
        arsenal().attack("wep_02", EnemyRef::of(right), hero->weapons()._weapon_reach("wep_02"));
        // Checked before any step runs, so a hit on the left must come from the attack call itself
        // and not from a later slash.
        EXPECT_EQ(!left.hits.empty(), c.left_hit);
        step_world(15);
        EXPECT_EQ(hit_count(right), c.right_hits);
        const auto& sources = hero->damage()._damage_sources;
        size_t finals = 0;
        for (const auto& [key, source] : sources) {
            if (key.find("Final slash") != std::string::npos) ++finals;
        }
        EXPECT_EQ(finals, c.finals);
        // The sources add up on the hero, so a label left from this case would be counted in the
        // next.
        hero->damage()._damage_sources.clear();
    }
}

TEST_F(ArsenalTest, LashHitsAlongTheLineAndTheBackwardLashFollows) {
    hold_weapon("wep_19", 3);
    StandInEnemy& ahead = enemy({100, 0});
    StandInEnemy& aside = enemy({100, 40});
    StandInEnemy& behind = enemy({-100, 0});
    arsenal().attack("wep_19", EnemyRef::of(ahead), 175.0);
    EXPECT_EQ(hit_count(ahead), 1U);
    EXPECT_TRUE(aside.hits.empty());
    EXPECT_TRUE(behind.hits.empty());
    // The lash to the rear is a delayed action: nothing has hit behind at the moment of the
    // attack, but within six steps, 0.1 s, it has.
    step_world(6);
    EXPECT_EQ(hit_count(behind), 1U);
}

TEST_F(ArsenalTest, JudgementSlashesCrossAndTheEvolvedOneEndsInAFinalJudgement) {
    hold_weapon("wep_20", 5);
    StandInEnemy& foe = enemy({100, 0});
    arsenal().attack("wep_20", EnemyRef::of(foe), 220.0);
    step_world(60);
    const int64_t slashes = arsenal().ammo("wep_20");
    // Each slash hits once, and the final judgement adds one more.
    EXPECT_EQ(hit_count(foe), static_cast<size_t>(slashes) + 1);
    const auto beams = hero->effects_of("beam");
    ASSERT_GE(beams.size(), 2U);
    // The sign of x times y tells the two diagonals apart. It is positive when both parts of the
    // extent point the same way and negative when they differ, so the first two beams cross.
    EXPECT_GT(beams[0].extent.x * beams[0].extent.y, 0.0F);  // π/4
    EXPECT_LT(beams[1].extent.x * beams[1].extent.y, 0.0F);  // 3π/4
    EXPECT_EQ(hero->effects_of("shine").size(), 1U);
}

// -------------------------------------------------------------------------------------------- projectiles

TEST_F(ArsenalTest, EveryFifthDaggerIsEmpoweredOnceEvolved) {
    hold_weapon("wep_03", 5);  // 3 + 2 + 2 = 7 daggers
    StandInEnemy& foe = enemy({200, 0});
    std::vector<double> multipliers;
    std::set<engine::ObjectId> seen;
    // The count towards the fifth dagger runs on between attacks. Of the 14 daggers numbers 5 and
    // 10 are doubled, and number 10 is the third of the second attack.
    for (int attack = 0; attack < 2; ++attack) {
        arsenal().attack("wep_03", EnemyRef::of(foe), 260.0);
        for (int i = 0; i < 30; ++i) {
            for (WeaponEntity* dagger : entities(EntityKind::Dagger)) {
                // A dagger stays in the tree for several steps, so its instance id keeps it from
                // being noted twice. Looking before each step catches daggers that end before the
                // attack is over.
                if (seen.insert(dagger->instance_id()).second) multipliers.push_back(dagger->multiplier);
            }
            step_world();
        }
    }
    ASSERT_EQ(multipliers.size(), 14U);
    for (size_t i = 0; i < multipliers.size(); ++i) {
        EXPECT_EQ(multipliers[i], (i + 1) % 5 == 0 ? 2.0 : 1.0) << i;
    }
}

TEST_F(ArsenalTest, EvolvedCrossfireFiresEightLanesEveryThirdAttack) {
    hold_weapon("wep_15", 5);
    StandInEnemy& foe = enemy({200, 0});
    const int64_t waves = arsenal().ammo("wep_15");
    std::vector<size_t> lanes;
    for (int attack = 0; attack < 6; ++attack) {
        // No step runs between the attacks, so earlier bolts are still there and only the
        // difference belongs to this attack.
        const size_t before = entities(EntityKind::Bolt).size();
        arsenal().attack("wep_15", EnemyRef::of(foe), 300.0);
        lanes.push_back(entities(EntityKind::Bolt).size() - before);
    }
    const std::vector<size_t> expected = {4, 4, 8, 4, 4, 8};
    EXPECT_EQ(lanes, expected) << waves;
}

TEST_F(ArsenalTest, FireballExplosionsSpareTheStruckEnemy) {
    hold_weapon("wep_09", 4);
    StandInEnemy& struck = enemy({100, 0});
    // At 30 from the fireball this enemy is beyond its touch of 14 + 13 = 27, so a hit on it can
    // only come from the explosion.
    StandInEnemy& beside = enemy({130, 0});
    WeaponEntity* fireball = entity("wep_09", {100, 0});
    fireball->kind = EntityKind::Fireball;
    fireball->radius = 14.0;
    step_world();
    EXPECT_EQ(hit_count(struck), 1U);
    EXPECT_EQ(hit_count(beside), 1U);  // the blast only; the fireball was spent on the first
}

TEST_F(ArsenalTest, PetalChildrenSpareTheParentsEnemyAndNeverSplit) {
    hold_weapon("wep_13", 5);
    StandInEnemy& struck = enemy({100, 0});
    WeaponEntity* petal = entity("wep_13", {100, 0}, {300, 0});
    petal->kind = EntityKind::Petal;
    petal->art = "petal";
    step_world();
    EXPECT_EQ(hit_count(struck), 1U);
    const std::vector<WeaponEntity*> children = entities(EntityKind::Petal);
    ASSERT_EQ(children.size(), 2U);
    // The child mark is what stops these two from splitting in their turn.
    for (const WeaponEntity* child : children) EXPECT_TRUE(child->data.child);
    // The children start on the struck enemy. Its count must stay at one while they fly off and
    // end.
    step_world(30);
    EXPECT_EQ(hit_count(struck), 1U);
    EXPECT_TRUE(entities(EntityKind::Petal).empty());
}

TEST_F(ArsenalTest, BonesPassTwoEnemiesThenTurnAtTheThird) {
    hold_weapon("wep_10", 4);  // pierce 2
    std::vector<StandInEnemy*> line;
    for (int i = 0; i < 3; ++i) line.push_back(&enemy({100.0F + 60.0F * static_cast<float>(i), 0}));
    // At 300 a second the bone covers 5 pixels a step, so 30 steps are enough to get to the third
    // enemy but leave little time after the turn.
    WeaponEntity* bone = entity("wep_10", {60, 0}, {300, 0});
    bone->kind = EntityKind::Bone;
    bone->pierce = -1;
    bone->hit_interval = 0.25;
    bone->data.pass = 2;
    step_world(30);
    for (const StandInEnemy* foe : line) EXPECT_GE(hit_count(*foe), 1U);
    EXPECT_LT(bone->velocity.x, 0.0F);
    // The pass count is used up on the first two enemies and filled again at the turn, so the way
    // back starts with two passes as well.
    EXPECT_EQ(bone->data.pass, 2);
}

TEST_F(ArsenalTest, ClusterBlastsFollowTheBombOnTheirBeat) {
    hold_weapon("wep_11", 5);
    enemy({0, 0});
    WeaponEntity* bomb = entity("wep_11", {0, 0});
    bomb->kind = EntityKind::Bomb;
    bomb->art = "bomb";
    // entity() makes a Dagger, so the kind is changed before finish() carries out the bomb's end.
    // The main blast comes at once, which is the single ring checked next.
    bomb->finish();
    EXPECT_EQ(hero->effects_of("ring").size(), 1U);
    std::vector<int> frames_of_blasts;
    for (int frame = 1; frame <= 20; ++frame) {
        // Rings stay in the record, so a rise in their number marks the step in which a blast went
        // off.
        const size_t before = hero->effects_of("ring").size();
        step_world();
        if (hero->effects_of("ring").size() > before) frames_of_blasts.push_back(frame);
    }
    ASSERT_EQ(frames_of_blasts.size(), 3U);
    // The first cluster blast comes 0.15 s after the bomb and the others 0.06 s apart, near steps
    // 9, 13 and 16. The tolerance of 0.02 s allows for a delay ending between two steps.
    EXPECT_NEAR(frames_of_blasts[0] / 60.0, 0.15, 0.02);
    EXPECT_NEAR(frames_of_blasts[1] / 60.0, 0.21, 0.02);
    EXPECT_NEAR(frames_of_blasts[2] / 60.0, 0.27, 0.02);
}

TEST_F(ArsenalTest, DebrisKeepsBurningEnemiesStandingOnItEveryHalfSecond) {
    hold_weapon("wep_14");
    StandInEnemy& foe = enemy({100, 0});
    arsenal().attack("wep_14", EnemyRef::of(foe), 220.0);
    // One step short of the 2 s life. Burns at 0, 0.5, 1.0 and 1.5 s make at least four hits, and
    // two steps later the chunks must be gone.
    step_world(119);  // life 2 s
    EXPECT_GE(hit_count(foe), 4U);
    EXPECT_LE(hit_count(foe), 8U);
    step_world(2);
    EXPECT_TRUE(entities(EntityKind::Chunk).empty());
}

// -------------------------------------------------------------------------------------------- areas

TEST_F(ArsenalTest, APoolNearALivePoolRefreshesItAndAFarOneIsNew) {
    hold_weapon("wep_06");
    StandInEnemy& near = enemy({100, 0});
    StandInEnemy& far = enemy({300, 0});
    arsenal().attack("wep_06", EnemyRef::of(near), 240.0);
    step_world(60);
    ASSERT_EQ(entities(EntityKind::Pool).size(), 1U);
    // Life is measured against age from the pool's start, so a refresh sets it to the present age
    // plus the full 2.6 s. After about 1 s that gives a life near 3.6.
    const double age = entities(EntityKind::Pool)[0]->age;
    arsenal().attack("wep_06", EnemyRef::of(near), 240.0);
    ASSERT_EQ(entities(EntityKind::Pool).size(), 1U);
    EXPECT_NEAR(entities(EntityKind::Pool)[0]->life, age + 2.6, 1e-9);
    // This enemy is 200 away from the live pool, too far to refresh it, so a second one appears.
    arsenal().attack("wep_06", EnemyRef::of(far), 240.0);
    EXPECT_EQ(entities(EntityKind::Pool).size(), 2U);
}

TEST_F(ArsenalTest, EvolvedPoolsCreepTowardNearEnemiesOnly) {
    struct Case {
        int64_t level;
        float distance;
        bool moves;
    };
    // Only the evolved level creeps, and only towards an enemy within a range that lies between
    // 150 and 260. In one second the pool covers about 45 pixels.
    const Case cases[] = {{5, 150, true}, {5, 260, false}, {4, 150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " at " << c.distance);
        hold_only(HeldItems::Slot::Weapon, {});
        hero->_enemies.clear();
        step_world();
        hold_weapon("wep_06", c.level);
        StandInEnemy& aim = enemy({0, 400});
        enemy({c.distance, 400});
        // The pool is placed by hand, so that its movement can be measured from a known start.
        std::unique_ptr<WeaponEntity> made = arsenal().spawn("wep_06", EntityKind::Pool, "toxic_pool");
        made->tick = 100.0;
        made->life = 10.0;
        WeaponEntity* pool = arsenal().place(std::move(made), {0, 400});
        (void)aim;
        aim.health = 0.0;  // not a creep goal
        step_world(60);
        const float moved = pool->get_global_position().distance_to({0, 400});
        if (c.moves) {
            EXPECT_NEAR(moved, 45.0F, 2.0F);
        } else {
            // Exactly zero: a pool without a goal must not drift at all.
            EXPECT_EQ(moved, 0.0F);
        }
        pool->queue_free();
    }
}

TEST_F(ArsenalTest, EveryThirdEvolvedPillarCastIsAHeavenfall) {
    hold_weapon("wep_17", 5);
    StandInEnemy& foe = enemy({100, 0});
    std::vector<double> heights;
    for (int cast = 0; cast < 3; ++cast) {
        arsenal().attack("wep_17", EnemyRef::of(foe), 260.0);
        for (WeaponEntity* pillar : entities(EntityKind::Pillar)) {
            // Pillars of earlier casts are still standing, so only those of age 0 belong to this
            // cast. They have to be read before the step below ages them.
            if (pillar->age == 0.0) heights.push_back(pillar->data.height);
        }
        step_world();
    }
    const std::vector<double> expected = {160.0, 160.0, 160.0, 160.0, 460.0, 460.0};  // two pillars a cast
    EXPECT_EQ(heights, expected);
    // The newest pillar is the last in the list, so it comes from the third cast, with triple
    // damage and a radius 1.4 times the usual one.
    const WeaponEntity* heaven = entities(EntityKind::Pillar).back();
    EXPECT_DOUBLE_EQ(heaven->multiplier, 3.0);
    EXPECT_DOUBLE_EQ(heaven->radius, 22.0 * arsenal().size_scale("wep_17") * 1.4);
}

TEST_F(ArsenalTest, TomesHitAnEnemyOnceAndAgainOnlyAfterTheCooldown) {
    hold_weapon("wep_05");
    StandInEnemy& foe = enemy({70, 0});
    // Rounded down, so that a cooldown that is not a whole number of steps doesn't demand a longer
    // gap than the books keep.
    const int rehit_steps = static_cast<int>(std::floor(hero->weapons()._weapon_cooldown("wep_05") * 60.0));
    std::vector<int> hit_steps;
    for (int i = 0; i < 240; ++i) {
        const size_t before = foe.hits.size();
        step_weapons();
        ASSERT_LE(foe.hits.size() - before, 1U);  // several books, one hit
        if (foe.hits.size() > before) hit_steps.push_back(i);
    }
    ASSERT_GE(hit_steps.size(), 3U);
    // The cooldown is shared by all books: a second book passing the enemy too early must not hit
    // it.
    for (size_t i = 1; i < hit_steps.size(); ++i) EXPECT_GE(hit_steps[i] - hit_steps[i - 1], rehit_steps);
}

TEST_F(ArsenalTest, AnEvolvedAuraStacksUpToDoubleAndLeavingResets) {
    hold_weapon("wep_07", 5);
    StandInEnemy& foe = enemy({20, 0});
    // One aura pulse expressed in steps, so that each turn of the loop below brings one pulse.
    const int period = static_cast<int>(std::round(hero->weapons()._weapon_cooldown("wep_07") * 60.0));
    std::vector<double> ratios;
    for (int pulse = 0; pulse < 12; ++pulse) {
        step_weapons(period);
    }
    ASSERT_GE(foe.hits.size(), 12U);
    // A hit and a drain each pulse.
    ASSERT_GE(foe.hits.size(), 24U);
    const double first = foe.hits[0];
    // Each pulse records the hit and then the drain, so pulse k has its hit at index 2k. It deals
    // 1 + 0.1k times the first: 1.1 at index 2 and 2.0 at index 20. Index 22 would be 2.1 without
    // the limit of ten stacks.
    EXPECT_NEAR(foe.hits[2] / first, 1.1, 1e-6);
    EXPECT_NEAR(foe.hits[20] / first, 2.0, 1e-6);
    EXPECT_NEAR(foe.hits[22] / first, 2.0, 1e-6);
    EXPECT_EQ(arsenal().state("wep_07").stacks.begin()->second, 10);
    foe.set_position({400, 0});
    // The stacks are dropped as a whole when the enemy is out of the aura at a pulse; they don't
    // run down one by one.
    step_weapons(period);
    EXPECT_TRUE(arsenal().state("wep_07").stacks.empty());
}

TEST_F(ArsenalTest, AuraDrainAndHealAreCapped) {
    hold_weapon("wep_07", 4);  // drain
    enemy({20, 0}, 100.0);
    StandInEnemy& boss = enemy({-20, 0}, 100000.0, true);
    // A known starting value, from which the heal of this one step is read below.
    hero->health = 50.0;
    step_weapons();
    ASSERT_EQ(boss.hits.size(), 2U);  // the hit and the drain
    // The drain may take the smaller of two limits: 0.2 percent of the enemy's health, here 200,
    // or 0.6 of the weapon's damage. The boss's large health is there to put the first limit to
    // the test.
    EXPECT_LE(boss.hits[1], std::min(100000.0 * 0.002, hero->damage()._weapon_damage("wep_07") * 0.6) + 1e-9);
    // The heal stays within 1 percent of maximum health although two enemies were drained in the
    // step.
    EXPECT_LE(hero->health - 50.0, hero->max_health * 0.01 + 1e-9);
}

TEST_F(ArsenalTest, StrayWispsReturnToCircleTheHero) {
    hold_weapon("wep_16");
    step_weapons();
    std::vector<WeaponEntity*> wisps = entities(EntityKind::Wisp);
    ASSERT_EQ(wisps.size(), 2U);
    // Puts one wisp far outside its circle. The hero stands at the origin, so the wisp's distance
    // from there shows whether it found its way back in 240 steps.
    wisps[0]->set_global_position({400, 0});
    step_weapons(240);
    const float distance = wisps[0]->get_global_position().length();
    EXPECT_NEAR(distance, 36.0F, 8.0F);
}

TEST_F(ArsenalTest, ThunderZonesWhileRunningAndAFullReleaseWhenStopping) {
    hold_weapon("wep_18", 5);
    StandInEnemy& foe = enemy({100, 0}, 100000.0);
    hero->velocity = {300, 0};
    const int64_t cap = arsenal().ammo("wep_18");
    // One charge comes with each cooldown spent running, so this is the time for a full load plus
    // five steps against rounding.
    step_weapons(
        static_cast<int>(std::ceil(hero->weapons()._weapon_cooldown("wep_18") * 60.0 * static_cast<double>(cap))) + 5);
    EXPECT_FALSE(entities(EntityKind::Zone).empty());
    EXPECT_EQ(arsenal().state("wep_18").charges, cap);
    // Drops the hits taken during the run, so that those counted below belong to the release.
    foe.hits.clear();
    hero->velocity = {};
    step_weapons();
    // All charges are spent in the step in which the hero stops, while the strikes themselves
    // follow over the next steps.
    EXPECT_EQ(arsenal().state("wep_18").charges, 0);
    step_weapons(50);
    const auto strikes =
        static_cast<size_t>(cap + static_cast<int64_t>(hero->_held._wup("wep_18", item_rows::WeaponBoost::Strikes)));
    EXPECT_EQ(hero->effects_of("beam").size(), strikes);
    // Each strike hits the lone enemy, and the closing blast adds at least one hit more.
    EXPECT_GE(foe.hits.size(), strikes + 1);
    bool blasted = false;
    for (const auto& [key, source] : hero->damage()._damage_sources) {
        blasted = blasted || key.ends_with("|Thunder blast");
    }
    EXPECT_TRUE(blasted);
}

}  // namespace
}  // namespace combat_testing
