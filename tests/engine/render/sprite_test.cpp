/*
 * Checks sprites through whole frames of a RenderFixture: a sprite is added under the root,
 * configured, and advanced with f.frame(). Its recorded quad, the batches in f.list(), its
 * playback state or its signal counts are then compared with worked values. The playback tests
 * build their sets with three_frames and hold them by shared pointer, so a test can edit a set
 * while sprites play it. Editing a set is also checked without a tree. A LogCapture is created
 * before the calls whose errors it has to see.
 */
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/core/log.h"
#include "engine/render/sprite_frames.h"
#include "tests/engine/render/render_fixture.h"

namespace engine {
namespace {

using testing::RenderFixture;
using testing::solid_texture;

// The recorded quad of a one-rect item: its four corners and their UVs, in the order they were made.
struct Quad {
    std::vector<Vector2> corners;
    std::vector<Vector2> uvs;
};

// Reads what the item recorded last, so a frame has to run between a change and this call. The
// vertices are copied as one run; an item that drew several rects would give more than four
// corners.
Quad quad_of(const CanvasItem& item) {
    Quad quad;
    for (const CanvasVertex& v : item.get_draw_commands().vertices()) {
        quad.corners.push_back(v.position);
        quad.uvs.push_back(v.uv);
    }
    return quad;
}

// Corners 0 and 2 are diagonal opposites, so checking these two and their UVs pins down the whole
// rectangle and its orientation.
TEST(Sprite2D, PlacesRegionsFramesAndFlips) {
    const auto sheet = solid_texture(40, 20);
    struct Case {
        const char* name;
        std::function<void(Sprite2D&)> setup;
        Vector2 first_corner;
        Vector2 opposite_corner;
        Vector2 first_uv;
        Vector2 opposite_uv;
    };
    // On the 40 × 20 sheet the region (10, 0, 20, 10) spans UVs 10/40 to 30/40 and 0 to 10/20, and
    // is centred by its own size: ±10, ±5. Frame 5 of the 4 × 2 grid is column 5 % 4 = 1, row 5 /
    // 4 = 1: a 10 × 10 cell whose UVs start at 10/40, 10/20.
    const Case cases[] = {
        {"centred", [](Sprite2D&) {}, {-20, -10}, {20, 10}, {0, 0}, {1, 1}},
        {"top-left at the origin, with an offset",
         [](Sprite2D& s) {
             s.set_centered(false);
             s.set_offset({3, 4});
         },
         {3, 4}, {43, 24}, {0, 0}, {1, 1}},
        {"flipped in place",
         [](Sprite2D& s) {
             // A flip swaps corner positions and leaves the UVs: corner 0 moves to (20, 10) and
             // still carries UV (0, 0), so the covered area stays the same.
             s.set_flip_h(true);
             s.set_flip_v(true);
         },
         {20, 10}, {-20, -10}, {0, 0}, {1, 1}},
        {"a region",
         [](Sprite2D& s) {
             s.set_region_enabled(true);
             s.set_region_rect(Rect2(10, 0, 20, 10));
         },
         {-10, -5}, {10, 5}, {0.25F, 0}, {0.75F, 0.5F}},
        {"frame 5 of a 4 × 2 grid",
         [](Sprite2D& s) {
             // The grid is set before the frame, because set_frame checks its index against the
             // current grid, which starts as a single cell.
             s.set_hframes(4);
             s.set_vframes(2);
             s.set_frame(5);
         },
         {-5, -5}, {5, 5}, {0.25F, 0.5F}, {0.5F, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture f;
        auto* sprite = f.root()->add_child<Sprite2D>("Sprite");
        sprite->set_texture(sheet);
        c.setup(*sprite);
        // The quad is recorded while the frame runs, so the setup must be complete by here.
        f.frame();
        const Quad quad = quad_of(*sprite);
        // Ends the test before the indexing below if no quad was recorded.
        ASSERT_EQ(quad.corners.size(), 4U);
        EXPECT_EQ(quad.corners[0], c.first_corner);
        EXPECT_EQ(quad.corners[2], c.opposite_corner);
        EXPECT_EQ(quad.uvs[0], c.first_uv);
        EXPECT_EQ(quad.uvs[2], c.opposite_uv);
    }
}

TEST(Sprite2D, DrawsAtlasRegionsFromTheirAtlasAndRedrawsOnChange) {
    RenderFixture f;
    const auto atlas = solid_texture(64, 32);
    auto* sprite = f.root()->add_child<Sprite2D>("Sprite");
    // The region starts at 32/64, 16/32 of the atlas and ends at 48/64, 32/32, which gives the UVs
    // (0.5, 0.5) and (0.75, 1).
    sprite->set_texture(AtlasTexture::create(atlas, Rect2(32, 16, 16, 16)));
    f.frame();
    ASSERT_EQ(f.list().batches.size(), 1U);
    // The batch names the atlas's id, not that of the AtlasTexture wrapped around it.
    EXPECT_EQ(f.list().batches[0].texture, atlas->get_id());
    EXPECT_EQ(quad_of(*sprite).uvs[0], Vector2(0.5F, 0.5F));
    EXPECT_EQ(quad_of(*sprite).uvs[2], Vector2(0.75F, 1));

    LogCapture log;
    // Without a grid, 0 is the only valid frame.
    sprite->set_frame(1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "frame 1 is outside 0..0"));
    // Clearing the texture has to cause a redraw by itself; otherwise the quad recorded earlier
    // would still be in the list.
    sprite->set_texture(nullptr);
    f.frame();
    EXPECT_TRUE(f.list().batches.empty());
}

// Builds "attack" with three frames of default duration, each lasting 1 / fps seconds. Their
// widths of 8, 9 and 10 px let a test tell from the quad which frame was drawn.
std::shared_ptr<SpriteFrames> three_frames(double fps, bool loop) {
    auto frames = SpriteFrames::create();
    frames->add_animation("attack");
    frames->set_animation_speed("attack", fps);
    frames->set_animation_loop("attack", loop);
    for (int i = 0; i < 3; ++i) frames->add_frame("attack", solid_texture(8 + i, 8));
    return frames;
}

TEST(AnimatedSprite2D, FrameTimingAndTheEndOfAOneShotAnimation) {
    struct Case {
        const char* name;
        double fps;
        bool loop;
        double speed_scale;
        // Seconds per step, applied in order; the expectations hold after the last one, and the
        // three counts are totals.
        std::vector<double> deltas;
        int frame;
        bool playing;
        int finished;
        int looped;
        int frame_changes;
    };
    // A step of 0.25 s at 10 fps is 2.5 frames: two changes, ending halfway through frame 2.
    // Looping for 0.3 s goes 0, 1, 2, 0: three changes, one loop. A frame end that is just reached
    // counts as passed, so steps of 0.1 or 1/24 must not fall short through rounding. Played
    // backwards, the start of frame 0 has no time left to run: the sprite goes straight to frame
    // 2, or finishes if it does not loop.
    const Case cases[] = {
        {"not yet", 10, false, 1, {0.05}, 0, true, 0, 0, 0},
        {"one frame a tenth of a second", 10, false, 1, {0.1}, 1, true, 0, 0, 1},
        {"last frame shown", 10, false, 1, {0.1, 0.1}, 2, true, 0, 0, 2},
        {"finished after the last frame's time", 10, false, 1, {0.1, 0.1, 0.1}, 2, false, 1, 0, 2},
        {"one long step passes several frames", 10, false, 1, {0.25}, 2, true, 0, 0, 2},
        {"finished once, then holds", 10, false, 1, {1.0, 1.0}, 2, false, 1, 0, 2},
        {"looping wraps to the first frame", 10, true, 1, {0.3}, 0, true, 0, 1, 3},
        {"speed scale doubles the rate", 10, false, 2, {0.05}, 1, true, 0, 0, 1},
        {"fps 24", 24, true, 1, {1.0 / 24, 1.0 / 24, 1.0 / 24, 1.0 / 24}, 1, true, 0, 1, 4},
        {"speed 0 holds", 0, true, 1, {5.0}, 0, true, 0, 0, 0},
        {"a negative speed plays backwards, from frame 0 to the last", 10, true, -1, {0.1}, 2, true, 0, 1, 1},
        {"backwards on through the frames", 10, true, -2, {0.05, 0.05, 0.05}, 0, true, 0, 1, 3},
        {"backwards, a one-shot animation ends on frame 0", 10, false, -1, {0.1}, 0, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture f;
        auto* sprite = f.root()->add_child<AnimatedSprite2D>("Sprite");
        sprite->set_sprite_frames(three_frames(c.fps, c.loop));
        sprite->set_speed_scale(c.speed_scale);
        int finished = 0;
        int looped = 0;
        int changes = 0;
        // Connected before play, so a signal sent by play itself would be counted too; the "not
        // yet" case expects none.
        sprite->animation_finished.connect(nullptr, [&] { ++finished; });
        sprite->animation_looped.connect(nullptr, [&] { ++looped; });
        sprite->frame_changed.connect(nullptr, [&] { ++changes; });
        sprite->play("attack");
        for (const double delta : c.deltas) f.frame(delta);
        EXPECT_EQ(sprite->get_frame(), c.frame);
        EXPECT_EQ(sprite->is_playing(), c.playing);
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(looped, c.looped);
        EXPECT_EQ(changes, c.frame_changes);
    }
}

// Halfway through frame 0 of a 10 fps animation, something the timing depends on changes: the next advance runs
// on the new timing.
TEST(AnimatedSprite2D, ChangesWhilePlayingTimeTheNextAdvance) {
    struct Case {
        const char* name;
        std::function<void(AnimatedSprite2D&, SpriteFrames&)> change;
        int frame;  // after a further 0.05 s
        // The share of the current frame's time already spent, from 0 to 1, not seconds.
        double progress;
    };
    // Each case starts at progress 0.5. At 20 fps, 0.05 s is a whole frame: frame 1 at 0.5. A
    // frame of duration 2.0 lasts 0.2 s, so 0.05 s adds a quarter: 0.75. A new set keeps frame and
    // progress, while another animation starts from zero: 0.05 s at 5 fps gives 0.25. With the
    // animation or the set gone, nothing advances.
    const Case cases[] = {
        {"nothing", [](AnimatedSprite2D&, SpriteFrames&) {}, 1, 0.0},
        {"the shared set's speed doubled",
         [](AnimatedSprite2D&, SpriteFrames& frames) { frames.set_animation_speed("attack", 20); }, 1, 0.5},
        {"the frame made twice as long",
         [](AnimatedSprite2D&, SpriteFrames& frames) {
             frames.set_frame("attack", 0, frames.get_frame_texture("attack", 0), 2.0);
         },
         0, 0.75},
        {"the speed scale halved", [](AnimatedSprite2D& sprite, SpriteFrames&) { sprite.set_speed_scale(0.5); }, 0,
         0.75},
        {"another set at twice the speed",
         [](AnimatedSprite2D& sprite, SpriteFrames&) { sprite.set_sprite_frames(three_frames(20, true)); }, 1, 0.5},
        {"another animation",
         [](AnimatedSprite2D& sprite, SpriteFrames& frames) {
             frames.add_animation("walk");
             frames.set_animation_speed("walk", 5);
             frames.add_frame("walk", solid_texture(4, 4));
             sprite.set_animation("walk");
         },
         0, 0.25},
        {"the animation renamed away", [](AnimatedSprite2D&, SpriteFrames& frames) {
             frames.rename_animation("attack", "strike");
         }, 0, 0.5},
        {"no set", [](AnimatedSprite2D& sprite, SpriteFrames&) { sprite.set_sprite_frames(nullptr); }, 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture f;
        // Kept here so that a change can edit the very set the sprite is playing.
        const auto frames = three_frames(10, true);
        auto* sprite = f.root()->add_child<AnimatedSprite2D>("Sprite");
        sprite->set_sprite_frames(frames);
        sprite->play("attack");
        f.frame(0.05);
        ASSERT_NEAR(sprite->get_frame_progress(), 0.5, 1e-9);
        c.change(*sprite, *frames);
        f.frame(0.05);
        EXPECT_EQ(sprite->get_frame(), c.frame);
        EXPECT_NEAR(sprite->get_frame_progress(), c.progress, 1e-9);
    }
}

TEST(AnimatedSprite2D, PerFrameDurationsPausePlayAndStop) {
    RenderFixture f;
    auto frames = three_frames(10, false);
    frames->set_frame("attack", 0, frames->get_frame_texture("attack", 0), 2.0);  // twice as long
    auto* sprite = f.root()->add_child<AnimatedSprite2D>("Sprite");
    sprite->set_sprite_frames(frames);
    sprite->play("attack");
    // Frame 0 lasts 2.0 / 10 = 0.2 s, so 0.15 s is 0.75 of it and the next 0.05 s completes it.
    f.frame(0.15);
    EXPECT_EQ(sprite->get_frame(), 0);
    EXPECT_NEAR(sprite->get_frame_progress(), 0.75, 1e-9);
    f.frame(0.05);
    EXPECT_EQ(sprite->get_frame(), 1);

    sprite->pause();
    // Long enough to run out the animation if the pause did not hold.
    f.frame(1.0);
    EXPECT_EQ(sprite->get_frame(), 1);
    // Play without a name resumes at frame 1. Frames 1 and 2 take 0.1 s each, so 0.2 s reaches the
    // end.
    sprite->play();
    f.frame(0.2);
    EXPECT_FALSE(sprite->is_playing());  // finished on the last frame
    EXPECT_EQ(sprite->get_frame(), 2);
    EXPECT_EQ(sprite->get_current_texture(), frames->get_frame_texture("attack", 2));

    sprite->play();  // a finished one-shot starts over
    EXPECT_EQ(sprite->get_frame(), 0);
    EXPECT_TRUE(sprite->is_playing());
    // Moves past frame 0, so that the rewind done by stop can be seen.
    f.frame(0.2);
    sprite->stop();
    EXPECT_EQ(sprite->get_frame(), 0);
    EXPECT_FALSE(sprite->is_playing());

    // The tree's pause holds a pausable sprite.
    sprite->play();
    f.tree.set_paused(true);
    f.frame(1.0);
    EXPECT_EQ(sprite->get_frame(), 0);

    LogCapture log;
    // Each call logs its own error, and the current animation stays.
    sprite->play("missing");
    sprite->set_animation("missing");
    EXPECT_TRUE(log.contains(LogLevel::Error, "play of 'missing'"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "no animation 'missing'; it stays on 'attack'"));
    EXPECT_EQ(sprite->get_animation(), "attack");
}

TEST(SpriteFrames, ASharedSetChangesEverySpriteUsingIt) {
    RenderFixture f;
    const auto frames = three_frames(10, true);
    auto* a = f.root()->add_child<AnimatedSprite2D>("A");
    auto* b = f.root()->add_child<AnimatedSprite2D>("B");
    for (AnimatedSprite2D* sprite : {a, b}) {
        sprite->set_sprite_frames(frames);
        sprite->play("attack");
    }
    frames->set_animation_speed("attack", 20);  // the books of the orbit weapon: speed set on the shared animation
    f.frame(0.05);
    EXPECT_EQ(a->get_frame(), 1);
    EXPECT_EQ(b->get_frame(), 1);

    // Frames removed under a sprite: it falls back to the last one there is, and draws it.
    f.frame(0.05);
    EXPECT_EQ(a->get_frame(), 2);
    frames->remove_frame("attack", 2);
    // With the sprite paused and no time passing, only the fallback can change its frame.
    a->pause();
    f.frame(0.0);
    EXPECT_EQ(a->get_frame(), 1);
    EXPECT_EQ(quad_of(*a).corners[2], Vector2(4.5F, 4));  // frame 1 is 9 px wide, centred
}

TEST(SpriteFrames, AnimationsAndFramesAreEditedInCode) {
    const auto frames = SpriteFrames::create();
    EXPECT_EQ(frames->get_animation_names(), std::vector<std::string>{"default"});
    EXPECT_EQ(frames->get_animation_speed("default"), 5.0);
    EXPECT_TRUE(frames->get_animation_loop("default"));
    frames->add_animation("walk");
    const auto first = solid_texture(1, 1);
    const auto second = solid_texture(2, 2);
    frames->add_frame("walk", second);
    // Inserted at index 0, ahead of the frame already there, with half the usual duration.
    frames->add_frame("walk", first, 0.5, 0);
    EXPECT_EQ(frames->get_frame_count("walk"), 2);
    EXPECT_EQ(frames->get_frame_texture("walk", 0), first);
    EXPECT_EQ(frames->get_frame_duration("walk", 0), 0.5);
    frames->rename_animation("walk", "run");
    EXPECT_EQ(frames->get_animation_names(), (std::vector<std::string>{"default", "run"}));
    frames->set_meta("hand_overlays", 3);  // metadata travels with the shared set
    EXPECT_EQ(frames->get_meta("hand_overlays"), Variant(3));

    LogCapture log;
    // Four refused calls, one error each: a name already in use, the old name "walk", a frame
    // index past the end and a negative speed. The two getters still answer 0 and null.
    frames->add_animation("run");
    EXPECT_EQ(frames->get_frame_count("walk"), 0);
    EXPECT_EQ(frames->get_frame_texture("run", 5), nullptr);
    frames->set_animation_speed("run", -1);
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 4U);
    frames->remove_animation("run");
    EXPECT_FALSE(frames->has_animation("run"));
}

}  // namespace
}  // namespace engine
