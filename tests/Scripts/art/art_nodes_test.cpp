// The nodes that host the hero art in a scene: the run hero's figure, the menu icon's overlay and the classic
// weapon effects.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../engine/core/temp_folder.h"
#include "Scripts/art/directional_actor.h"
#include "Scripts/art/directional_hero.h"
#include "Scripts/art/directional_icon.h"
#include "Scripts/art/weapon_visuals.h"
#include "Scripts/progress/champion_catalog.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/core/files.h"
#include "engine/render/sprite_frames.h"
#include "engine/ui/texture_rect.h"
#include "tests/Scripts/art/art_support.h"
#include "tests/Scripts/support/save_builder.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using engine::testing::RenderFixture;

// The temporary folder is a member, so it exists before the constructor body hands out its path.
// Each test gets a user folder of its own, while the art resources are built once and shared by
// the whole process.
class ArtNodes : public ::testing::Test {
protected:
    ArtNodes() {
        art_testing::use_art_resources();
        engine::set_user_dir(folder.path());
    }
    // Has to run before the scene is built, so that the nodes find the setting in the save when
    // they start.
    void reduce_motion(bool reduced) const {
        save_testing::SaveBuilder().set(save_keys::REDUCED_MOTION, reduced).put(folder / "stage_progress.cfg");
    }
    // A frame with a weapon, a set and a tier, so the nodes under test have both a figure and
    // weapon effects to draw.
    static std::shared_ptr<engine::Texture> armed_frame() {
        return directional_hero::frame("otto", "S", 1, "dawn", 2,
                                       {{"weapon", champion_catalog::_texture("Hero/directional/gear-ember-icon.png")},
                                        {"weapon_set", "ember"},
                                        {"weapon_tier", 4}});
    }

    engine::testing::TempFolder folder;
};

TEST_F(ArtNodes, RunHeroFigureHidesTheSpriteAndFreezesUnderReducedMotion) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        reduce_motion(reduced);
        RenderFixture f;
        auto frames = engine::SpriteFrames::create();
        frames->add_animation("idle_S");
        frames->add_frame("idle_S", armed_frame());
        auto* sprite = f.root()->add_child<engine::AnimatedSprite2D>("HeroSprite");
        sprite->set_sprite_frames(frames);
        sprite->play("idle_S");
        auto* actor = sprite->add_child<directional_actor::DirectionalActor>();
        EXPECT_EQ(actor->get_name(), "DirectionalHero");
        f.frame(0.25);
        // Only the sprite's self modulate turns transparent. The actor is the sprite's child and
        // must still be seen, which the vertices below confirm.
        EXPECT_EQ(sprite->get_self_modulate().a, 0.0F);
        EXPECT_EQ(actor->reduced_motion, reduced);
        // Copied by value, because the next frame draws the actor again and the comparison needs
        // the old positions.
        const std::vector<engine::CanvasVertex> first = actor->get_draw_commands().vertices();
        EXPECT_FALSE(first.empty());
        f.frame(0.25);
        // The sizes are compared first, so std::equal never reads past the end of a shorter second
        // list. Only positions count: a change of colour alone would still pass as standing still.
        const bool same = actor->get_draw_commands().vertices().size() == first.size() &&
                          std::equal(first.begin(), first.end(), actor->get_draw_commands().vertices().begin(),
                                     [](const auto& a, const auto& b) { return a.position == b.position; });
        EXPECT_EQ(same, reduced) << "the effects move only with motion";
    }
}

TEST_F(ArtNodes, MenuIconOverlayFollowsItsIconsTexture) {
    RenderFixture f;
    auto* icon = f.root()->add_child<engine::TextureRect>("HeroIcon");
    icon->set_ignore_texture_size(true);
    icon->set_size({100, 100});
    icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    icon->set_texture(armed_frame());
    auto* overlay = icon->add_child<directional_icon::DirectionalIcon>();
    f.frame();
    EXPECT_TRUE(overlay->is_visible());
    EXPECT_EQ(icon->get_self_modulate().a, 0.0F);
    // The 400 × 425 frame fitted into the 100 × 100 icon, centred.
    const engine::Rect2 fitted = overlay->_draw_rect();
    // The height decides the scale: 100 / 425 is about 0.235, so the width becomes about 94.1 and
    // a margin of about 2.9 stays on each side.
    EXPECT_NEAR(fitted.size.x, 400 * 100 / 425.0, 1e-3);
    EXPECT_NEAR(fitted.size.y, 100, 1e-3);
    EXPECT_NEAR(fitted.position.x, (100 - 400 * 100 / 425.0) / 2, 1e-3);
    EXPECT_NEAR(fitted.position.y, 0, 1e-3);
    EXPECT_FALSE(overlay->get_draw_commands().vertices().empty());

    // A plain gear icon is no hero frame, so the overlay has to hide and give the icon its own
    // alpha back. Otherwise the icon would stay invisible.
    icon->set_texture(champion_catalog::_texture("Hero/directional/gear-ember-icon.png"));
    f.frame();
    EXPECT_FALSE(overlay->is_visible());
    EXPECT_EQ(icon->get_self_modulate().a, 1.0F);
}

TEST_F(ArtNodes, ClassicWeaponEffectsShowNoSlashUnderReducedMotion) {
    // Each call builds a fresh scene and draws one frame, so two counts differ only by the
    // arguments passed.
    const auto vertices_with = [](bool reduced, double slash) {
        RenderFixture f;
        auto* effects = f.root()->add_child<weapon_visuals::WeaponVisuals>();
        effects->set_id = "frost";
        effects->tier = 3;
        effects->tip = {30, -60};
        effects->side = 64;
        effects->reduced_motion = reduced;
        effects->slash_remaining = slash;
        f.frame();
        return effects->get_draw_commands().vertices().size();
    };
    // Compared with the count at no slash rather than with zero, since other effects of the weapon
    // may still be drawn.
    EXPECT_EQ(vertices_with(true, 1.0), vertices_with(true, 0.0));
    // The counter-check: with motion on, the slash does add vertices, so the equality above is not
    // met merely because a slash never draws.
    EXPECT_GT(vertices_with(false, 1.0), vertices_with(false, 0.0));
}

}  // namespace
