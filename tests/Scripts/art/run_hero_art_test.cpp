// The run hero's art as the run sets it up from the baked hero art: the worn gear on every frame of an eight-facing
// hero and drawn by its figure, and the held weapon on the hands of the classic held frames.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../run/progression_fixture.h"
#include "../run/run_fixture.h"
#include "Scripts/art/champion_animations.h"
#include "Scripts/art/directional_actor.h"
#include "Scripts/progress/champion_catalog.h"
#include "art_support.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/render/sprite_frames.h"
#include "tests/engine/render/render_fixture.h"

namespace {

// The hero as the run scene sets it up, from a save that wears the gear given, drawn through a null backend.
class HeldGearSetUp : public run_testing::RunTest {
protected:
    // The art has to be reachable before a test body sets up the hero, since the set-up loads the
    // hero's frames.
    HeldGearSetUp() { art_testing::use_art_resources(); }

    // Writes a save with the given equipment, starts the run from it and returns the figure that
    // draws the hero. The equipment text goes into the save unchanged, so it must already be a
    // valid dictionary literal. The result is null when the sprite or its figure is not there or
    // is of another type, so callers assert on it.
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
    // Steps the tree once so that the commands belong to the present gear, then counts their
    // vertices. More vertices for the same body mean that something extra was drawn.
    size_t drawn_vertices(const directional_actor::DirectionalActor& actor) {
        tree.iterate(engine::SceneTree::kPhysicsStep);
        return actor.get_draw_commands().vertices().size();
    }

    // The renderer keeps to this backend, so the backend is declared first: members are built in
    // this order and destroyed in reverse.
    engine::NullBackend backend;
    engine::Renderer renderer{tree, backend};
};

TEST_F(HeldGearSetUp, EveryFrameOfTheRunHeroCarriesTheWornGearAndItsFigureDrawsIt) {
    directional_actor::DirectionalActor* bare = set_up_wearing("{}");
    ASSERT_NE(bare, nullptr);
    // The count is taken now, as the baseline, because the loop sets the hero up again and `bare`
    // is not used after that.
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
            // Gear is stored frame by frame, so a single frame without it would make the weapon or
            // badge flicker during that animation. That is why the loops visit each frame of each
            // animation.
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
    // This test passes true to go through start_playing, while the gear test above stays with
    // start_attempt.
    directional_actor::DirectionalActor* actor = set_up_wearing(R"({"weapon": "ember_blade:2"})", true);
    ASSERT_NE(actor, nullptr);
    hero->held_gear()._swing_held_weapon(1.0);
    // After 0.05 the swing is still in its wind-up, which turns the weapon to the negative side.
    tree.iterate(0.05);
    EXPECT_LT(actor->swing, 0.0) << "the wind-up";
    // The figure must show the swing that held_gear computes, with no value of its own.
    EXPECT_EQ(actor->swing, hero->held_gear().held_swing());
    // A further 0.5 brings the time since the start to 0.55, by which the swing has ended and the
    // weapon is back at rest.
    tree.iterate(0.5);
    EXPECT_NEAR(actor->swing, 0.0, 1e-6);
}

// The classic held frames the hero art builds, put on a run hero's sprite: the weapon sprite follows their hand
// points.
class ClassicHeldFrames : public progression_testing::ProgressionTest {
protected:
    ClassicHeldFrames() { art_testing::use_art_resources(); }
};

TEST_F(ClassicHeldFrames, TheWeaponSitsOnEveryFramesHand) {
    // Weapon and trinket are both worn, so that one set-up has to create the nodes of both.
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
        hero->held_gear()._setup_held_weapon(*sprite);
        auto* weapon = dynamic_cast<engine::Sprite2D*>(sprite->get_node_or_null("HeldWeapon"));
        ASSERT_NE(weapon, nullptr);
        ASSERT_TRUE(weapon->get_texture());
        EXPECT_NE(weapon->get_node_or_null("WeaponEffects"), nullptr);
        EXPECT_NE(sprite->get_node_or_null("HeldTrinket"), nullptr);
        // Only the rat has a separate hand sprite, matching the paw mask of its presentation
        // frames.
        EXPECT_EQ(sprite->get_node_or_null("HeldHand") != nullptr, id == "rat");
        // The hand points are metadata of the animation set: a dictionary by animation name, with
        // one point for each frame in frame order.
        const engine::Array hands = set->get_meta("hands").as_dictionary().get("run").as_array();
        ASSERT_EQ(hands.size(), static_cast<size_t>(set->get_frame_count("run")));
        for (int i = 0; i < set->get_frame_count("run"); ++i) {
            // No tree step follows, so the weapon has to move as soon as the frame is set. Moving
            // it on the next step would leave it one frame behind the hand.
            sprite->set_frame(i);
            // Hand points count from the frame's top left corner, while the weapon's position
            // counts from the middle of the centred sprite. Half the frame size is therefore taken
            // off: a hand at (40, 30) in a 64 × 64 frame belongs at (8, -2).
            const engine::Vector2i size = set->get_frame_texture("run", i)->get_size();
            const engine::Vector2 expected =
                hands[static_cast<size_t>(i)].as_vector2() - engine::Vector2(size.x, size.y) / 2.0F;
            EXPECT_EQ(weapon->get_position(), expected) << "frame " << i;
        }
        // The sprite is taken off so that the next hero can add one under the same name, which the
        // node lookups depend on.
        hero->remove_child(sprite);
    }
}

}  // namespace
