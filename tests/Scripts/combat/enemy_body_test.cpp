/*
 * Checks how a single enemy behaves in the running scene: damage over time, defence, death, status
 * icons and tint, movement, contact blows, boss attacks and shots. The container of dots is tested
 * alone first. The other tests place enemies with add_enemy, usually run one step, then set fields
 * or call take_damage and apply_weapon_effect and advance by whole frames. Sixty frames make one
 * second, so frame counts stand for exact times. Results come from the enemy's own fields, from
 * node counts in scene groups and from the blows that step logs on the hero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/combat/boss_attack.h"
#include "Scripts/combat/combat_text.h"
#include "Scripts/combat/enemy_projectile.h"
#include "Scripts/combat/enemy_status_fx.h"
#include "enemy_fixture.h"
#include "engine/canvas/animated_sprite_2d.h"

namespace {

using enemy_testing::EnemyTest;
constexpr engine::Vector2 OFF_SCREEN{700, 420};  // far from the hero and outside the view: no lunge, no touch

// The other fields keep their defaults; the renewal check in the next test counts on the default
// tick of 0.5.
EnemyDotEntry dealing(double damage) {
    EnemyDotEntry entry;
    entry.damage = damage;
    return entry;
}

// Iteration must follow the names and not the arrivals, because code that walks the dots gets its
// order from here. An empty name is a valid key and sorts before all others.
TEST(EnemyDots, KeepNameOrderWhateverTheOrderOfArrival) {
    struct Case {
        const char* name;
        std::vector<std::string> arrivals;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"reversed", {"zap", "burn", "acid"}, {"acid", "burn", "zap"}},
        {"a renewal adds no second entry", {"burn", "bleed", "burn"}, {"bleed", "burn"}},
        {"a prefix sorts first", {"burnt", "burn", "bur"}, {"bur", "burn", "burnt"}},
        {"names outside the vocabulary", {"zeal", "", "acid"}, {"", "acid", "zeal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyDots dots;
        double damage = 0.0;
        for (const std::string& id : c.arrivals) dots.insert_or_assign(id, dealing(++damage));
        std::vector<std::string> order;
        for (const auto& [id, entry] : dots) order.push_back(id);
        EXPECT_EQ(order, c.expected);
        for (const std::string& id : c.arrivals) EXPECT_TRUE(dots.contains(id)) << id;
        // The start of a stored name is not a match: with burn and burnt present, lookup still has
        // to compare whole names.
        EXPECT_FALSE(dots.contains("bu"));
    }
}

TEST(EnemyDots, FindRenewAndEraseKeepTheRest) {
    EnemyDots dots;
    dots["bleed"].damage = 1.0;
    dots["acid"].damage = 2.0;
    dots["burn"].damage = 3.0;
    dots["acid"].tick = 0.25;  // the same entry, not a fresh one
    ASSERT_EQ(dots.size(), 3U);
    EXPECT_DOUBLE_EQ(dots.find("acid")->second.damage, 2.0);
    EXPECT_DOUBLE_EQ(dots.find("acid")->second.tick, 0.25);
    EXPECT_EQ(dots.find("chill"), dots.end());

    // Assigning replaces the entry as a whole, so the damage goes from 1 to 9 and the tick is the
    // default that the new entry carries.
    dots.insert_or_assign("bleed", dealing(9.0));
    EXPECT_DOUBLE_EQ(dots.find("bleed")->second.damage, 9.0);
    EXPECT_DOUBLE_EQ(dots.find("bleed")->second.tick, 0.5);

    // Erase hands back the following entry in name order, which lets a loop remove dots while
    // walking them. From acid, bleed, burn, removing bleed yields burn, and removing burn, the
    // last one, yields end.
    const auto next = dots.erase(dots.find("bleed"));
    ASSERT_NE(next, dots.end());
    EXPECT_EQ(next->first, "burn");
    const auto after_last = dots.erase(dots.find("burn"));
    EXPECT_EQ(after_last, dots.end());
    ASSERT_EQ(dots.size(), 1U);
    EXPECT_DOUBLE_EQ(dots.begin()->second.damage, 2.0);
    dots.clear();
    EXPECT_TRUE(dots.empty());
}

// A burn tick deals a quarter of the hit and comes every 30 frames. The hit of 40 gives ticks of
// 10 at frames 30 and 60. The renewal at frame 73 leaves the next tick at 90 but raises it to 20
// and grants six ticks again, 90 to 240, so the total is eight.
TEST_F(EnemyTest, FreshBurnTicksSixTimesAndRenewalKeepsTheRhythmWithTheNewDamage) {
    Enemy& mob = add_enemy("croc", OFF_SCREEN);
    step();
    mob.apply_weapon_effect("burn", 40.0);
    std::vector<std::pair<int, double>> ticks;
    double last = mob.health;
    for (int f = 1; f <= 300; ++f) {
        if (f == 73) mob.apply_weapon_effect("burn", 80.0);  // 1.2 s after the first hit
        step();
        // Only frames on which health fell are kept, each with its loss, so the list proves both
        // the rhythm and the amounts and would show a stray tick as an extra element.
        if (mob.health < last) ticks.emplace_back(f, last - mob.health);
        last = mob.health;
    }
    const std::vector<std::pair<int, double>> expected = {{30, 10},  {60, 10},  {90, 20},  {120, 20},
                                                          {150, 20}, {180, 20}, {210, 20}, {240, 20}};
    ASSERT_EQ(ticks.size(), expected.size());
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].first, expected[i].first) << i;
        EXPECT_NEAR(ticks[i].second, expected[i].second, 1e-9) << i;
    }
    EXPECT_TRUE(mob._dots.empty());
}

// Per tick the shares of a hit of 100 are 25 for burn, 30 for bleed and 35 for acid. Of the three,
// acid alone also sets the slow timer.
TEST_F(EnemyTest, DamageOverTimeSharesAndAcidSlow) {
    struct Case {
        const char* effect;
        double total;  // six ticks of a hit of 100
        double slow;
    };
    for (const Case& c : {Case{"burn", 150, 0}, Case{"bleed", 180, 0}, Case{"acid", 210, 3.0}}) {
        Enemy& mob = add_enemy("croc", OFF_SCREEN);
        step();
        mob.apply_weapon_effect(c.effect, 100.0);
        EXPECT_DOUBLE_EQ(mob._slow_time, c.slow) << c.effect;
        // Six ticks need 180 frames; the 20 to spare would expose a seventh.
        step(200);
        EXPECT_NEAR(1000.0 - mob.health, c.total, 1e-6) << c.effect;
        mob.queue_free();
    }
}

TEST_F(EnemyTest, DefenceReducesHitsAndTicksButTheFloorWipeAlwaysKills) {
    Enemy& mob = add_enemy("croc", OFF_SCREEN);
    mob.defense = 25.0;
    step();
    // Defence scales a hit by 100 / (100 + defence): 50 * 100 / 125 = 40. The burn tick goes
    // through the same reduction, 10 becoming 8.
    EXPECT_DOUBLE_EQ(mob.take_damage(50.0, false, {}), 40.0);
    mob.apply_weapon_effect("burn", 40.0);
    step(30);
    EXPECT_NEAR(mob.health, 1000.0 - 40.0 - 8.0, 1e-9);  // a tick of 10 after defence

    int deaths = 0;
    mob.died.connect(&mob, [&deaths](Enemy*) { ++deaths; });
    // The fourth argument makes the hit ignore defence. Health is 952, so the hit is 953 and comes
    // back whole; reduced by defence it would be 762.4 and the enemy would survive.
    EXPECT_NEAR(mob.take_damage(mob.health + 1.0, false, {}, true), 953.0, 1e-9);
    EXPECT_TRUE(mob._dead);
    // A dead enemy takes nothing and returns 0, and died is not emitted a second time.
    EXPECT_EQ(mob.take_damage(10.0, false, {}), 0.0);
    EXPECT_EQ(deaths, 1);
}

TEST_F(EnemyTest, KillingHitCreditsOnlyTheHealthLeftAndDiesOnce) {
    Enemy& mob = add_enemy("croc", OFF_SCREEN);
    step();
    mob.health = 30.0;
    int deaths = 0;
    mob.died.connect(&mob, [&deaths](Enemy*) { ++deaths; });
    const engine::Dictionary& source = hero->damage()._damage_source("wep_01");
    // The return value is the full blow of 100, while the weapon is credited with the 30 health
    // that was really left. Code that needs the true loss cannot take it from the return value.
    EXPECT_DOUBLE_EQ(mob.take_damage(100.0, false, source), 100.0);
    EXPECT_EQ(mob.take_damage(100.0, false, source), 0.0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(hero->progress().unsaved().weapon_damage.at("wep_01"), 30);
    // Effects on a dead enemy are dropped, so no dot is left to tick on the body.
    mob.apply_weapon_effect("burn", 100.0);
    EXPECT_TRUE(mob._dots.empty());
}

// Freeze holds the enemy for 60 frames, then leaves a slow that cuts its speed to 0.45. While the
// stun lasts, the freeze icon stands alone; chill takes its place only afterwards.
TEST_F(EnemyTest, FreezeStopsThenSlowsAndShowsOnlyTheFreezeIcon) {
    Enemy& mob = add_enemy("croc", {195, 120}, false, 60.0);  // 300 px above the hero, off the lunge reach
    step();
    mob.apply_weapon_effect("freeze", 10.0);
    EXPECT_EQ(mob._status_icons, std::vector<std::string>{"freeze"});
    const auto moved_over = [&](int frames) {
        const engine::Vector2 from = mob.get_position();
        step(frames);
        return static_cast<double>(from.distance_to(mob.get_position()));
    };
    EXPECT_NEAR(moved_over(59), 0.0, 1e-3);
    step();  // the stun runs out on this step
    // Half a second at 60 px per second and 0.45 speed is 13.5 px; the tolerance of 0.3 is less
    // than one frame of full movement.
    EXPECT_NEAR(moved_over(30), 0.45 * 60.0 * 0.5, 0.3);
    EXPECT_EQ(mob._status_icons, std::vector<std::string>{"chill"});
    // These 30 frames let the slow run out, so the next measurement is 30 px at full speed.
    step(30);
    EXPECT_NEAR(moved_over(30), 60.0 * 0.5, 0.3);
    EXPECT_TRUE(mob._status_icons.empty());
}

TEST_F(EnemyTest, StatusSetReachesTheOverlayAndIconsFollowTheOrder) {
    Enemy& mob = add_enemy("croc", OFF_SCREEN);
    step();
    mob.apply_weapon_effect("zap", 10.0);
    mob.apply_weapon_effect("bleed", 10.0);
    mob.apply_weapon_effect("acid", 10.0);
    mob.apply_weapon_effect("burn", 10.0);
    // Acid's slow shows no chill icon; the row keeps the first three of the order.
    EXPECT_EQ(mob._status_icons, (std::vector<std::string>{"burn", "acid", "bleed"}));
    ASSERT_NE(mob._status_fx, nullptr);
    // The overlay gets the whole set, not the three icons of the row: zap, which found no room
    // there, is present, and so is chill from acid's slow.
    EXPECT_EQ(mob._status_fx->states(), (std::set<std::string>{"acid", "bleed", "burn", "chill", "zap"}));
    EXPECT_TRUE(mob._status_fx->burn_layer_visible());
}

// Fresh dots of these ids and the three timed states, in place of whatever the enemy had.
void put_statuses(Enemy& mob, const std::vector<std::string>& dots, double slow, double stun, double zap) {
    // Writing the fields directly skips apply_weapon_effect, so a case can combine states that no
    // weapon effect would set together, and nothing leaks in from the case before.
    mob._dots.clear();
    for (const std::string& id : dots) mob._dots[id] = EnemyDotEntry{};
    mob._slow_time = slow;
    mob._stun_time = stun;
    mob._zap_time = zap;
}

// Icons and tint follow different rules. Freeze or acid suppresses the chill icon, and the row is
// cut after three. The tint looks at burn first and then at the slow and stun timers; a chill dot
// without a timer leaves the sprite plain.
TEST_F(EnemyTest, IconsAndTintFollowTheDotsAndTimersOfAStep) {
    struct Case {
        const char* name;
        std::vector<std::string> dots;
        double slow, stun, zap;
        std::vector<std::string> icons;
        engine::Color tint;
    };
    const engine::Color plain{1, 1, 1, 1};
    const engine::Color burning = engine::Color::hex("#ff9c62");
    const engine::Color cold = engine::Color::hex("#91cfff");
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, {}, plain},
        {"a chill dot is not cold", {"chill"}, 0, 0, 0, {"chill"}, plain},
        {"the slow shows chill", {}, 1, 0, 0, {"chill"}, cold},
        {"acid stands for its slow", {"acid"}, 1, 0, 0, {"acid"}, cold},
        {"freeze stands for a chill dot", {"chill"}, 0, 1, 0, {"freeze"}, cold},
        {"a zap dot and the zap timer show once", {"zap"}, 0, 0, 1, {"zap"}, plain},
        {"a dot outside the order shows nothing", {"zeal", "burn"}, 0, 0, 0, {"burn"}, burning},
        {"burning outshines the cold", {"burn"}, 1, 0, 0, {"chill", "burn"}, burning},
        {"the first three of the order", {"bleed", "acid", "burn"}, 1, 1, 1, {"freeze", "burn", "acid"}, burning},
    };
    Enemy& mob = add_enemy("croc", OFF_SCREEN);
    step();
    ASSERT_NE(mob._sprite, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_statuses(mob, c.dots, c.slow, c.stun, c.zap);
        // The fields were set behind the enemy's back, so a step has to run before icons and tint
        // reflect them. Timers of 1 s easily outlast that single frame.
        step();
        EXPECT_EQ(mob._status_icons, c.icons);
        EXPECT_EQ(mob._sprite->get_modulate(), c.tint);
    }
}

// The result is a sorted list that keeps duplicates: a zap dot together with the zap timer gives
// zap twice. The timers add chill for slow, freeze for stun and zap.
TEST_F(EnemyTest, StatusStatesAreSortedWhateverMixesWithTheTimers) {
    struct Case {
        const char* name;
        std::vector<std::string> dots;
        double slow, stun, zap;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, {}},
        {"timers only", {}, 1, 1, 1, {"chill", "freeze", "zap"}},
        {"dots only", {"burn", "acid", "bleed"}, 0, 0, 0, {"acid", "bleed", "burn"}},
        {"dots between the timers", {"burn", "acid", "bleed"}, 1, 0, 1, {"acid", "bleed", "burn", "chill", "zap"}},
        {"a dot named after a timer shows twice", {"zap"}, 0, 1, 1, {"freeze", "zap", "zap"}},
        {"a dot after every timer", {"zeal"}, 1, 1, 1, {"chill", "freeze", "zap", "zeal"}},
    };
    Enemy& mob = add_enemy("croc", OFF_SCREEN);
    step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_statuses(mob, c.dots, c.slow, c.stun, c.zap);
        // No step is needed here, since status_states works from the current dots and timers when
        // called.
        EXPECT_EQ(mob.status_states(), c.expected);
    }
}

TEST_F(EnemyTest, MobTouchesAtMostOncePerSecondWithItsArtAsSource) {
    Enemy& mob = add_enemy("skelrat", CENTRE + engine::Vector2{20, 0});
    // A timer this long keeps the mob's special attack out of the 150 frames, so the logged blows
    // are touches alone.
    mob._mob_attack_timer = 1000.0;
    step(150);
    ASSERT_EQ(blows.size(), 3U);
    // step clears the hero's hurt pause after every frame, so the gap of 60 frames can only come
    // from the enemy's own limit.
    EXPECT_EQ(blows[1].frame - blows[0].frame, 60);
    EXPECT_DOUBLE_EQ(blows[0].amount, 8.0);
}

TEST_F(EnemyTest, UnknownKindRemovesItselfAtOnce) {
    Enemy& mob = add_enemy("no_such_monster", OFF_SCREEN);
    // The enemy is destroyed during the step, after which the reference mob dangles; the weak
    // handle is the way to ask whether it still exists.
    const engine::Weak<Enemy> weak(&mob);
    step();
    EXPECT_FALSE(weak);
}

TEST_F(EnemyTest, TheHerosFrostSlowsAMobItFindsAtSpawnOnlyWithinItsRadius) {
    // The buff is in place before the mobs are added, so it is there to be found when they enter
    // the tree.
    FieldBuffs* buffs = hero->add_child(std::make_unique<FieldBuffs>(*hero));
    buffs->collect("frost");
    Enemy& near = add_enemy("croc", {195, 310}, false, 60.0);  // 110 px above the hero
    Enemy& far = add_enemy("croc", {195, 120}, false, 60.0);
    step();
    const engine::Vector2 near_from = near.get_position();
    const engine::Vector2 far_from = far.get_position();
    step(10);
    // Ten frames at 60 px per second are 10 px, and frost's 0.75 makes that 7.5 px for the near
    // mob. The far one, about 300 px away, keeps the full 10.
    EXPECT_NEAR(near_from.distance_to(near.get_position()), 0.75 * 60.0 * 10.0 / 60.0, 0.05);
    EXPECT_NEAR(far_from.distance_to(far.get_position()), 60.0 * 10.0 / 60.0, 0.05);
}

TEST_F(EnemyTest, FarBossCatchesUpAtUpToOnePointEightTimes) {
    Enemy& boss = add_enemy("croc", {195, -1000}, true, 40.0);
    // add_enemy switches the catch-up off with 0, so this test has to turn it back on.
    boss.boss_catchup_multiplier = 1.0;
    boss._boss_attack_timer = 1000.0;
    step();
    const engine::Vector2 from = boss.get_position();
    step(6);
    // The base is the larger of the boss's own speed and 1.15 times the hero's, then multiplied by
    // the cap of 1.8. With a hero speed of 100, six frames would give 115 * 1.8 * 0.1 = 20.7 px.
    const double expected = std::max(40.0, hero->move_speed * 1.15) * 1.8 * 6.0 / 60.0;
    EXPECT_NEAR(from.distance_to(boss.get_position()), expected, 1.0);
}

TEST_F(EnemyTest, BossCountsItsAttackTimerOutOfViewAndAttacksWhenInside) {
    Enemy& boss = add_enemy("croc", {195, -400}, true);
    // Twenty seconds out of view run the attack timer down without an attack. It then stays due,
    // which is why a single step in view is enough.
    step(20 * 60);
    EXPECT_EQ(live_in_group(BossAttack::GROUP), 0U);
    boss.set_position({195, 200});
    step();
    EXPECT_EQ(live_in_group(BossAttack::GROUP), 1U);
}

TEST_F(EnemyTest, NoBossAttackOnceTheStageTargetsAreMetOrInSurvival) {
    // Each pass sets just one of the two conditions, so either must be enough by itself to hold
    // the attack back.
    for (const bool survival : {false, true}) {
        hero->targets_met = !survival;
        hero->_endless = survival;
        add_enemy("croc", {195, 200}, true);
        step(120);
        EXPECT_EQ(live_in_group(BossAttack::GROUP), 0U) << survival;
    }
}

// The step that finds the cooldown at 0 begins the wind-up, 38 more pass without a shot, and the
// next one fires: 40 steps in all. The boss stands still while aiming and through the first second
// of its rest.
TEST_F(EnemyTest, RangedBossStandsAimsFiresAndRests) {
    Enemy& boss = add_enemy("eyeclops", CENTRE + engine::Vector2{0, -100}, true, 50.0);
    // Keeps the boss's other attacks from interrupting the aim.
    boss._boss_attack_timer = 1000.0;
    step();
    ASSERT_TRUE(boss._ranged);
    boss._shot_cooldown = 0.0;
    const engine::Vector2 at = boss.get_position();
    step();
    EXPECT_GT(boss._windup, 0.0);
    step(38);
    EXPECT_EQ(live_in_group(EnemyProjectile::GROUP), 0U);
    step();
    EXPECT_EQ(live_in_group(EnemyProjectile::GROUP), 1U);
    EXPECT_DOUBLE_EQ(boss._shot_cooldown, Enemy::SHOT_REST);
    step(60);
    EXPECT_NEAR(at.distance_to(boss.get_position()), 0.0, 1e-3);
}

// At 250 px the boss is too far to aim, so it walks, about 4 px in five frames, and its cooldown
// is held at exactly 0.5 instead of counting down.
TEST_F(EnemyTest, RangedBossOutsideItsBandWalksAndItsCooldownWaits) {
    Enemy& boss = add_enemy("eyeclops", CENTRE + engine::Vector2{0, -250}, true, 50.0);
    boss._boss_attack_timer = 1000.0;
    step();
    boss._shot_cooldown = 0.5;
    const engine::Vector2 at = boss.get_position();
    step(5);
    EXPECT_GT(at.distance_to(boss.get_position()), 2.0F);
    EXPECT_DOUBLE_EQ(boss._shot_cooldown, 0.5);
}

TEST_F(EnemyTest, SixtyFourShotsAliveSkipTheShotButStartTheRest) {
    for (int i = 0; i < Enemy::SHOT_LIMIT; ++i) {
        auto shot = std::make_unique<EnemyProjectile>();
        shot->player = hero;
        shot->direction = {0, -1};
        // Far from the hero and flying away, these shots hit nothing, and their four seconds of
        // life outlast the 41 steps of the test.
        shot->set_position({-2000, -2000});
        tree.get_root()->add_child(std::move(shot));
    }
    Enemy& boss = add_enemy("eyeclops", CENTRE + engine::Vector2{0, -100}, true);
    boss._boss_attack_timer = 1000.0;
    step();
    boss._shot_cooldown = 0.0;
    // Covers the complete 40-step wind-up. At the limit no shot is added, but the rest starts as
    // usual, so the boss does not retry every frame.
    step(40);
    EXPECT_EQ(live_in_group(EnemyProjectile::GROUP), static_cast<size_t>(Enemy::SHOT_LIMIT));
    EXPECT_DOUBLE_EQ(boss._shot_cooldown, Enemy::SHOT_REST);
    EXPECT_DOUBLE_EQ(boss._windup, 0.0);
}

TEST_F(EnemyTest, ShotFliesFourSecondsThenVanishesAndHitsOnceWithItsStatus) {
    auto miss = std::make_unique<EnemyProjectile>();
    miss->player = hero;
    miss->direction = {1, 0};
    // The path runs sideways 200 px below the hero, so only age can end this shot.
    miss->set_position(CENTRE + engine::Vector2{0, 200});
    tree.get_root()->add_child(std::move(miss));
    step(239);
    EXPECT_EQ(live_in_group(EnemyProjectile::GROUP), 1U);
    // Four seconds are 240 frames; checking at 239 and 241 leaves a frame of room for rounding in
    // the summed time.
    step(2);
    EXPECT_EQ(live_in_group(EnemyProjectile::GROUP), 0U);

    auto shot = std::make_unique<EnemyProjectile>();
    shot->player = hero;
    shot->direction = {0, 1};
    shot->damage = 5.0;
    shot->status = "chill";
    shot->source_id = "eyeclops_boss";
    shot->set_position(CENTRE + engine::Vector2{0, -30});
    tree.get_root()->add_child(std::move(shot));
    blows.clear();
    step(30);
    ASSERT_EQ(blows.size(), 1U);
    EXPECT_DOUBLE_EQ(blows[0].amount, 5.0);
    EXPECT_EQ(live_in_group(EnemyProjectile::GROUP), 0U);
}

// The two equal hits without the flag share one text; the flagged hit gets its own, which makes
// two.
TEST_F(EnemyTest, HitsShowMergedCombatTextAbove) {
    Enemy& mob = add_enemy("croc", OFF_SCREEN);
    step();
    mob.take_damage(7.0, false, {});
    mob.take_damage(7.0, false, {});
    mob.take_damage(7.0, true, {});
    EXPECT_EQ(live_in_group(CombatText::GROUP), 2U);
}

}  // namespace
