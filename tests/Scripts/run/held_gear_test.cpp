// The held weapon and brooch on the run hero's sprite: what the frames' metadata makes, mirroring, and the swing.

#include <gtest/gtest.h>

#include "Scripts/run/run_hud_layout.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "progression_fixture.h"

namespace {

using progression_testing::ProgressionTest;

std::shared_ptr<engine::Texture> blade_icon() {
    auto image = engine::Image::create(16, 16, engine::Image::Format::RGBA8);
    for (int i = 0; i < 16; ++i) image->set_pixel(i, 15 - i, engine::Color(0.8F, 0.8F, 0.9F, 1.0F));
    return engine::ImageTexture::create_from_image(*image);
}

class HeldGearTest : public ProgressionTest {
protected:
    // A sprite of two 40 × 40 idle frames whose set carries the metadata given.
    engine::AnimatedSprite2D& sprite_with(const engine::Dictionary& meta) {
        auto frames = engine::SpriteFrames::create();
        frames->add_animation("idle");
        auto frame = engine::Image::create(40, 40, engine::Image::Format::RGBA8);
        for (int i = 0; i < 2; ++i) frames->add_frame("idle", engine::ImageTexture::create_from_image(*frame));
        for (const auto& [key, value] : meta) frames->set_meta(key.as_string(), value);
        auto* sprite = hero->add_child<engine::AnimatedSprite2D>("AnimatedSprite2D");
        sprite->set_sprite_frames(frames);
        sprite->play("idle");
        // The setup runs last, once the metadata, the frames and the playing animation are all in
        // place for it to read.
        hero->held_gear()._setup_held_weapon(*sprite);
        return *sprite;
    }

    // A tier of -1 or an empty set name gives a weapon without effects. hero_height equals the 40
    // px frame, so the weapon is drawn at scale 1, and hands lists one point for each idle frame.
    static engine::Dictionary armed(int64_t tier, const std::string& set) {
        return {{"weapon", blade_icon()},
                {"weapon_tier", tier},
                {"weapon_set", set},
                {"hero_height", 40.0},
                {"weapon_angle", 0.25},
                {"hands", engine::Dictionary{{"idle", engine::Array{engine::Vector2(30, 22), engine::Vector2(31, 23)}}}}};
    }
};

TEST_F(HeldGearTest, NoSetWeaponMeansNoHeldWeaponAndNoSwing) {
    engine::AnimatedSprite2D& sprite = sprite_with({});
    EXPECT_EQ(sprite.get_node_or_null("HeldWeapon"), nullptr);
    // Without a weapon node the call does nothing and leaves no tween behind.
    hero->held_gear()._swing_held_weapon(1.0);
    EXPECT_EQ(hero->held_gear().held_swing_tween(), nullptr);
}

// Tier 0 is a real tier and gets effects with a set; only -1 stands for none.
TEST_F(HeldGearTest, EffectNodesNeedBothATierAndASet) {
    const struct {
        int64_t tier;
        const char* set;
        bool effects;
    } cases[] = {{-1, "storm", false}, {2, "", false}, {2, "storm", true}, {0, "ember", true}};
    for (const auto& c : cases) {
        engine::AnimatedSprite2D& sprite = sprite_with(armed(c.tier, c.set));
        engine::Node* weapon = sprite.get_node_or_null("HeldWeapon");
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->get_node_or_null("WeaponEffects") != nullptr, c.effects) << c.tier << c.set;
        EXPECT_EQ(weapon->get_node_or_null("WeaponSparks") != nullptr, c.effects) << c.tier << c.set;
        // Each case adds a child under the same name, so the old sprite has to leave before the
        // next one comes.
        hero->remove_child(&sprite);
    }
}

TEST_F(HeldGearTest, MirroringTurnsPositionScaleAndRotationTogether) {
    engine::AnimatedSprite2D& sprite = sprite_with(armed(-1, ""));
    auto* weapon = dynamic_cast<engine::Sprite2D*>(sprite.get_node_or_null("HeldWeapon"));
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->get_position(), engine::Vector2(10, 2));  // the hand point less half the frame
    EXPECT_EQ(weapon->get_scale(), engine::Vector2(1, 1));
    EXPECT_FLOAT_EQ(weapon->get_rotation(), 0.25F);

    sprite.set_flip_h(true);
    // Setting the swing also places the weapon anew, which is how the flip reaches it here without
    // a tree iteration.
    hero->held_gear()._set_held_swing(0.5);
    EXPECT_EQ(weapon->get_position(), engine::Vector2(-10, 2));
    EXPECT_EQ(weapon->get_scale(), engine::Vector2(-1, 1));
    // The swing is added to the resting angle before mirroring: -(0.25 + 0.5) = -0.75.
    EXPECT_FLOAT_EQ(weapon->get_rotation(), -0.75F);
}

TEST_F(HeldGearTest, AttacksDuringASwingMakeOneSwing) {
    sprite_with(armed(-1, ""));
    hero->held_gear()._swing_held_weapon(1.0);
    // Keeping a shared pointer also keeps the first tween alive, so a new one could not take its
    // address and pass for it in the comparison below.
    const std::shared_ptr<engine::Tween> first = hero->held_gear().held_swing_tween();
    ASSERT_NE(first, nullptr);
    // 0.05 s is within even the shortest swing of 0.12 s, so the second attack falls into the
    // first swing. The later 0.5 s outlasts the longest, 0.3 s, and the weapon is back at rest.
    tree.iterate(0.05);
    hero->held_gear()._swing_held_weapon(1.0);
    EXPECT_EQ(hero->held_gear().held_swing_tween(), first);
    tree.iterate(0.5);
    EXPECT_NEAR(hero->held_gear().held_swing(), 0.0, 1e-6);
}

// The weapon loop sees the hero only as its combat interface: an attack must still reach the sprite's weapon.
TEST_F(HeldGearTest, AWeaponLoopAttackSwingsTheHeldWeapon) {
    sprite_with(armed(-1, ""));
    hero->_held.hold(HeldItems::Slot::Weapon, "wep_01", 1);
    // A step with nobody in reach must not use up the attack: the very next step, with a target 20
    // units away, already swings.
    hero->weapons()._update_weapons(engine::SceneTree::kPhysicsStep);
    EXPECT_EQ(hero->held_gear().held_swing_tween(), nullptr) << "nobody in reach, no attack";
    auto* target = scene->add_child(std::make_unique<progression_testing::StandInEnemy>(false));
    target->set_global_position(hero->get_global_position() + engine::Vector2(20, 0));
    // The target is entered in the hero's own enemy list by hand, besides being placed in the
    // scene.
    hero->_enemies.push_back(EnemyRef::of(*target));
    hero->weapons()._update_weapons(engine::SceneTree::kPhysicsStep);
    EXPECT_NE(hero->held_gear().held_swing_tween(), nullptr);
}

// The duration is held between 0.12 and 0.3 s. A cooldown of 0.3 s lies between the limits and
// gives 0.18 s, while 0 still gives a visible swing of 0.12 s.
TEST(HeldSwing, TheSwingLastsBetweenATenthAndAThirdOfASecond) {
    const struct {
        double cooldown, seconds;
    } cases[] = {{0.1, 0.12}, {0.3, 0.18}, {1.5, 0.3}, {0.0, 0.12}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(run_hud::swing_duration(c.cooldown), c.seconds) << c.cooldown;
}

}  // namespace
