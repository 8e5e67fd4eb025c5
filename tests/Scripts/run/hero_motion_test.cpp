// The hero sprite's animation as the hero moves: the eight facings of directional art, and the classic figure's
// flip, settling after a stop and idle hop.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/canvas/animated_sprite_2d.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/texture.h"
#include "progression_fixture.h"

namespace {

using engine::Vector2;
using progression_testing::ProgressionTest;

class HeroMotionTest : public ProgressionTest {
protected:
    // One frame per animation; a directional figure's frames carry the mark its art is known by.
    engine::AnimatedSprite2D& sprite_of(const std::vector<std::string>& animations, bool directional) {
        auto frames = engine::SpriteFrames::create();
        const auto picture = engine::Image::create(40, 40, engine::Image::Format::RGBA8);
        for (const std::string& name : animations) {
            const std::shared_ptr<engine::Texture> frame = engine::ImageTexture::create_from_image(*picture);
            // The mark sits on each frame's texture rather than on the frame set, which is why
            // every animation gets a texture of its own.
            if (directional) frame->set_meta("directional_hero", true);
            frames->add_animation(name);
            frames->add_frame(name, frame);
        }
        auto* sprite = hero->add_child<engine::AnimatedSprite2D>("AnimatedSprite2D");
        sprite->set_sprite_frames(frames);
        sprite->play(animations.front());
        return *sprite;
    }
    // Calls the animation step directly instead of iterating the tree, so the figure's timers
    // advance by exactly the delta given.
    void animate(Vector2 velocity, double delta) {
        hero->velocity = velocity;
        hero->motion()._update_hero_animation(delta);
    }
};

TEST_F(HeroMotionTest, TheDirectionalFigureRunsTowardItsSectorAndRestsFacingIt) {
    std::vector<std::string> animations = {"idle"};
    for (const char* facing : {"N", "NE", "E", "SE", "S", "SW", "W", "NW"}) {
        animations.push_back(std::string("idle_") + facing);
        animations.push_back(std::string("run_") + facing);
    }
    const engine::AnimatedSprite2D& sprite = sprite_of(animations, true);
    animate({}, 0.1);
    EXPECT_EQ(sprite.get_animation(), "idle_S") << "a figure with no facing yet faces the viewer";

    // Up is negative y, so (0, -100) is north. The last two cases lie off the axes: (100, -30) is
    // about 17 degrees from east, less than the 22.5 degrees at which the sector changes, and so
    // still counts as E.
    const struct {
        Vector2 velocity;
        const char* facing;
    } cases[] = {{{0, -100}, "N"}, {{100, -100}, "NE"}, {{100, 0}, "E"},  {{100, 100}, "SE"}, {{0, 100}, "S"},
                 {{-100, 100}, "SW"}, {{-100, 0}, "W"}, {{-100, -100}, "NW"}, {{100, -30}, "E"}, {{-30, 100}, "S"}};
    for (const auto& c : cases) {
        animate(c.velocity, 0.1);
        EXPECT_EQ(sprite.get_animation(), std::string("run_") + c.facing) << c.velocity.x << ", " << c.velocity.y;
        // Stopping after each run shows that the facing is remembered, since a zero velocity has
        // no direction of its own.
        animate({}, 0.1);
        EXPECT_EQ(sprite.get_animation(), std::string("idle_") + c.facing) << c.velocity.x << ", " << c.velocity.y;
    }

    // The last case left the figure facing south, so run_N can only come from the castle flag.
    hero->_castle_entering = true;
    animate({}, 0.1);
    EXPECT_EQ(sprite.get_animation(), "run_N") << "the exit walk runs north, standing or not";
}

TEST_F(HeroMotionTest, TheClassicFigureSettlesAfterAStopThenHopsAtRest) {
    engine::AnimatedSprite2D& sprite = sprite_of({"idle", "run"}, false);
    animate({100, 0}, 0.1);
    EXPECT_EQ(sprite.get_animation(), "run");
    EXPECT_FALSE(sprite.is_flipped_h());
    animate({-100, 0}, 0.1);
    EXPECT_TRUE(sprite.is_flipped_h()) << "running left mirrors the figure";

    // After a run the figure slows from full speed to 0.4 over 0.2 s, still running, then stands and hops: the last
    // 0.4 s of every 1.4 s lift it by up to 7 px.
    const double hop_at_05 = -7.0 * std::sin(0.05 / 0.4 * std::numbers::pi);
    // Settling goes by the time since the stop: at 0.05 s the speed is 1 - 0.6 * 0.05 / 0.2 =
    // 0.85, at 0.15 s it is 0.55, and at 0.25 s the figure stands. That whole third step counts as
    // rest, so the next ones reach 0.1 + 0.95 = 1.05 s, just into the hop, then 1.2 s, its peak,
    // and 1.5 s, past its end.
    const struct {
        double delta;
        const char* animation;
        double speed_scale, lift;
    } steps[] = {{0.05, "run", 0.85, 0.0},  {0.1, "run", 0.55, 0.0},       {0.1, "idle", 1.0, 0.0},
                 {0.95, "idle", 1.0, hop_at_05}, {0.15, "idle", 1.0, -7.0}, {0.3, "idle", 1.0, 0.0}};
    for (const auto& s : steps) {
        animate({}, s.delta);
        EXPECT_EQ(sprite.get_animation(), s.animation) << s.delta;
        EXPECT_NEAR(sprite.get_speed_scale(), s.speed_scale, 1e-6) << s.delta;
        EXPECT_NEAR(sprite.get_offset().y, s.lift, 1e-4) << s.delta;
    }
    // A zero velocity leaves the flip alone, so the figure does not turn round when it stops.
    EXPECT_TRUE(sprite.is_flipped_h()) << "standing keeps the last run's side";

    animate({100, 0}, 0.1);
    EXPECT_EQ(sprite.get_offset().y, 0.0F) << "running drops the hop at once";
}

}  // namespace
