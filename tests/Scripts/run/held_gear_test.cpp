// The held weapon and brooch on the run hero's sprite: what the frames' metadata makes, mirroring, and the swing.

#include <gtest/gtest.h>

#include "Scripts/art/champion_animations.h"
#include "Scripts/art/directional_actor.h"
#include "Scripts/art/held_gear.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/run/run_hud_layout.h"
#include "engine/render/animated_sprite_2d.h"
#include "engine/render/image.h"
#include "engine/render/sprite_2d.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/texture.h"
#include "engine/scene/tween.h"
#include "progression_fixture.h"
#include "run_fixture.h"
#include "tests/engine/render/render_fixture.h"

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
        hero->_setup_held_weapon(*sprite);
        return *sprite;
    }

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
    hero->_swing_held_weapon(1.0);
    EXPECT_EQ(hero->_held_swing_tween, nullptr);
}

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
    hero->_set_held_swing(0.5);
    EXPECT_EQ(weapon->get_position(), engine::Vector2(-10, 2));
    EXPECT_EQ(weapon->get_scale(), engine::Vector2(-1, 1));
    EXPECT_FLOAT_EQ(weapon->get_rotation(), -0.75F);
}

TEST_F(HeldGearTest, AttacksDuringASwingMakeOneSwing) {
    sprite_with(armed(-1, ""));
    hero->_swing_held_weapon(1.0);
    const std::shared_ptr<engine::Tween> first = hero->_held_swing_tween;
    ASSERT_NE(first, nullptr);
    tree.iterate(0.05);
    hero->_swing_held_weapon(1.0);
    EXPECT_EQ(hero->_held_swing_tween, first);
    tree.iterate(0.5);
    EXPECT_NEAR(hero->_held_swing, 0.0, 1e-6);
}

// The hero as the run scene sets it up, from a save that wears the gear given, drawn through a null backend.
class HeldGearSetUp : public run_testing::RunTest {
protected:
    directional_actor::DirectionalActor* set_up_wearing(const std::string& equipped, bool playing = false) {
        put_current_save(std::string(run_testing::kFixedMapStage) + "[equipment]\nequipped=" + equipped + "\n");
        if (playing) {
            start_playing();
        } else {
            start_attempt();
        }
        tree.iterate(engine::SceneTree::kPhysicsStep);
        auto* sprite = dynamic_cast<engine::AnimatedSprite2D*>(hero->get_node_or_null("AnimatedSprite2D"));
        return sprite ? dynamic_cast<directional_actor::DirectionalActor*>(sprite->get_node_or_null("DirectionalHero"))
                      : nullptr;
    }
    size_t drawn_vertices(const directional_actor::DirectionalActor& actor) {
        tree.iterate(engine::SceneTree::kPhysicsStep);
        return actor.get_draw_commands().vertices().size();
    }

    progress_testing::ScopedResourceDir resources{MK_RES_DIR};
    engine::NullBackend backend;
    engine::Renderer renderer{tree, backend};
};

TEST_F(HeldGearSetUp, EveryFrameOfTheRunHeroCarriesTheWornGearAndItsFigureDrawsIt) {
    directional_actor::DirectionalActor* bare = set_up_wearing("{}");
    ASSERT_NE(bare, nullptr);
    const size_t bare_vertices = drawn_vertices(*bare);
    ASSERT_GT(bare_vertices, 0U);
    const struct {
        const char* equipped;
        const char* weapon_set;
        const char* trinket_set;
    } cases[] = {{R"({"weapon": "ember_blade:2", "trinket": "frost_charm:1"})", "ember", "frost"},
                 {R"({"weapon": "storm_blade:4"})", "storm", ""},
                 {R"({"trinket": "dawn_charm:0"})", "", "dawn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equipped);
        directional_actor::DirectionalActor* actor = set_up_wearing(c.equipped);
        ASSERT_NE(actor, nullptr) << "eight-facing heroes draw their gear through their figure";
        const std::shared_ptr<engine::SpriteFrames> frames = 
            dynamic_cast<engine::AnimatedSprite2D&>(*hero->get_node_or_null("AnimatedSprite2D")).get_sprite_frames();
        ASSERT_TRUE(frames->get_meta("directional_hero").as_bool());
        for (const std::string& animation : frames->get_animation_names()) {
            for (int i = 0; i < frames->get_frame_count(animation); ++i) {
                const engine::Dictionary gear = frames->get_frame_texture(animation, i)
                                                    ->get_meta("directional_hero")
                                                    .as_dictionary()
                                                    .get("gear")
                                                    .as_dictionary();
                EXPECT_EQ(gear.get("weapon_set", "").as_string(), c.weapon_set) << animation << i;
                EXPECT_EQ(gear.get("trinket_set", "").as_string(), c.trinket_set) << animation << i;
            }
        }
        EXPECT_GT(drawn_vertices(*actor), bare_vertices) << "the worn gear is drawn over the body";
    }
}

TEST_F(HeldGearSetUp, AWeaponAttackSwingsTheWeaponTheFigureHolds) {
    directional_actor::DirectionalActor* actor = set_up_wearing(R"({"weapon": "ember_blade:2"})", true);
    ASSERT_NE(actor, nullptr);
    hero->_swing_held_weapon(1.0);
    tree.iterate(0.05);
    EXPECT_LT(actor->swing, 0.0) << "the wind-up";
    EXPECT_EQ(actor->swing, hero->_held_swing);
    tree.iterate(0.5);
    EXPECT_NEAR(actor->swing, 0.0, 1e-6);
}

// The classic held frames the hero art builds, put on a sprite: the weapon sprite follows their hand points.
TEST_F(HeldGearTest, TheClassicHeldFramesPlaceTheWeaponOnEveryFramesHand) {
    progress_testing::ScopedResourceDir resources{MK_RES_DIR};
    const engine::Dictionary gear{{"weapon", champion_catalog::_texture("Hero/directional/gear-ember-icon.png")},
                                  {"weapon_tier", int64_t{2}},
                                  {"weapon_set", "ember"},
                                  {"trinket", champion_catalog::_texture("Hero/directional/badge-frost-icon.png")},
                                  {"trinket_tier", int64_t{1}},
                                  {"trinket_set", "frost"}};
    for (const std::string_view id : champion_catalog::IDS) {
        SCOPED_TRACE(std::string(id));
        const champion_animations::AnimationSet set = champion_animations::_held_animations(id, false, &gear);
        ASSERT_TRUE(set);
        auto* sprite = hero->add_child<engine::AnimatedSprite2D>("AnimatedSprite2D");
        sprite->set_sprite_frames(set);
        sprite->play("run");
        hero->_setup_held_weapon(*sprite);
        auto* weapon = dynamic_cast<engine::Sprite2D*>(sprite->get_node_or_null("HeldWeapon"));
        ASSERT_NE(weapon, nullptr);
        ASSERT_TRUE(weapon->get_texture());
        EXPECT_NE(weapon->get_node_or_null("WeaponEffects"), nullptr);
        EXPECT_NE(sprite->get_node_or_null("HeldTrinket"), nullptr);
        EXPECT_EQ(sprite->get_node_or_null("HeldHand") != nullptr, id == "rat");
        const engine::Array hands = set->get_meta("hands").as_dictionary().get("run").as_array();
        ASSERT_EQ(hands.size(), static_cast<size_t>(set->get_frame_count("run")));
        for (int i = 0; i < set->get_frame_count("run"); ++i) {
            sprite->set_frame(i);
            const engine::Vector2i size = set->get_frame_texture("run", i)->get_size();
            const engine::Vector2 expected =
                hands[static_cast<size_t>(i)].as_vector2() - engine::Vector2(size.x, size.y) / 2.0F;
            EXPECT_EQ(weapon->get_position(), expected) << "frame " << i;
        }
        hero->remove_child(sprite);
    }
}

TEST(HeldSwing, TheSwingLastsBetweenATenthAndAThirdOfASecond) {
    const struct {
        double cooldown, seconds;
    } cases[] = {{0.1, 0.12}, {0.3, 0.18}, {1.5, 0.3}, {0.0, 0.12}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(run_hud::swing_duration(c.cooldown), c.seconds) << c.cooldown;
}

}  // namespace
