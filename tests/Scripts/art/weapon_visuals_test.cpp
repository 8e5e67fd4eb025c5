/*
 * Checks the effects drawn along a held weapon: aura, sheen, set particles, slash arcs and sparks,
 * then the layering of weapon, effects and paw on a presentation frame. The drawing depends on
 * set, tier, blade tip and time alone, so a RecordingCanvas at a fixed moment gives counts and
 * positions that can be compared exactly. Many checks rely on the order of the calls, in which the
 * aura comes first and the sheen follows it. Changing that order shifts the indices used here.
 */
#include "Scripts/art/weapon_visuals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "tests/Scripts/art/art_support.h"

namespace {

using art_testing::RecordingCanvas;
using engine::Vector2;
namespace FX = weapon_visuals;
using Kind = RecordingCanvas::Kind;

const Vector2 TIP = {40, -90};
constexpr double SIZE = 110.0;

// Draws one moment on a fresh canvas, so that counts from different sets, tiers and times never
// mix.
RecordingCanvas effects(const char* set, int tier, double time, bool slash = false) {
    RecordingCanvas canvas;
    FX::effects(canvas, set, tier, TIP, time, SIZE, slash);
    return canvas;
}

TEST(WeaponEffects, BladeFirstOnlyForStrongStormAndBriar) {
    const struct {
        const char* set;
        int tier;
        bool first;
    } cases[] = {{"storm", 0, false}, {"storm", 1, false}, {"storm", 2, true}, {"briar", 4, true},
                 {"briar", 1, false}, {"ember", 4, false}, {"frost", 3, false}, {"dawn", 2, false}};
    // Both conditions are needed: the set has to be storm or briar and the tier at least 2. Ember
    // at tier 4 fails on the set, and storm at tier 1 on the tier.
    for (const auto& test : cases) EXPECT_EQ(FX::blade_first(test.set, test.tier), test.first) << test.set << test.tier;
}

// What each set draws, counted from the strokes and squares it makes at one moment.
TEST(WeaponEffects, ParticleCountsPerTier) {
    using Counts = std::array<size_t, 5>;
    const Counts storm_bolts = {2, 3, 3, 4, 5};
    // At tier 0 the 8 motes make 16 squares, and motes 0, 3 and 6 add a spark each, 19 in all.
    // Adding 2 before dividing by 3 rounds the number of sparks up.
    const Counts ember_motes = {8, 13, 18, 24, 29};
    const Counts frost_and_dawn = {4, 6, 8, 9, 11};
    const Counts briar_leaves = {4, 6, 6, 8, 9};
    const Counts briar_vines = {1, 1, 2, 2, 2};
    for (int tier = 0; tier < 5; ++tier) {
        SCOPED_TRACE(tier);
        const auto t = static_cast<size_t>(tier);
        // Aura (two strokes) and sheen, then per bolt its stroke, its bright copy and its fork.
        EXPECT_EQ((effects("storm", tier, 0.3).count(Kind::Polyline) - 3) / 3, storm_bolts[t]);
        // Two squares a mote, and a spark on every third.
        EXPECT_EQ(effects("ember", tier, 0.3).count(Kind::Rect), 2 * ember_motes[t] + (ember_motes[t] + 2) / 3);
        EXPECT_EQ(effects("frost", tier, 0.3).count(Kind::Rect), frost_and_dawn[t]);
        EXPECT_EQ(effects("dawn", tier, 0.3).count(Kind::Rect), frost_and_dawn[t]);
        const RecordingCanvas briar = effects("briar", tier, 0.3);
        EXPECT_EQ(briar.count(Kind::Rect), briar_leaves[t]);
        // Briar gains a third aura stroke from tier 2, the tier at which its blade is drawn first.
        const size_t aura = tier >= 2 ? 3 : 2;
        // What remains after aura, sheen and one stroke per leaf belongs to the vines, two strokes
        // each. At tier 2 that is 3 + 1 + 6 + 4 = 14 strokes for 2 vines.
        EXPECT_EQ((briar.count(Kind::Polyline) - aura - 1 - briar_leaves[t]) / 2, briar_vines[t]);
    }
}

TEST(WeaponEffects, SlashArcsAndOpacityPerTier) {
    // The clear tables are for storm and briar. They part from the others at tier 2, with fewer
    // arcs and 0.8 of the opacity: 0.685 × 0.8 = 0.548. Tiers 0 and 1 are alike for all five sets.
    const std::array<size_t, 5> clear_arcs = {2, 4, 5, 6, 8};
    const std::array<size_t, 5> arcs = {2, 4, 6, 8, 9};
    const std::array<double, 5> clear_opacity = {0.525, 0.6, 0.548, 0.612, 0.68};
    const std::array<double, 5> opacity = {0.525, 0.6, 0.685, 0.765, 0.85};
    for (int tier = 0; tier < 5; ++tier) {
        const auto t = static_cast<size_t>(tier);
        for (const char* set : {"storm", "briar", "ember", "frost", "dawn"}) {
            SCOPED_TRACE(std::string(set) + " " + std::to_string(tier));
            const bool clear = std::string(set) == "storm" || std::string(set) == "briar";
            // Drawing the same moment with and without the slash leaves only the arcs in the
            // difference.
            EXPECT_EQ(effects(set, tier, 0.7, true).count(Kind::Polyline) - effects(set, tier, 0.7).count(Kind::Polyline),
                      clear ? clear_arcs[t] : arcs[t]);
            // The sheen, right after the aura, shows the blade's opacity.
            const RecordingCanvas drawn = effects(set, tier, 0.7);
            // The index equals the number of aura strokes, so briar's third stroke moves the sheen
            // from call 2 to call 3.
            const size_t sheen = std::string(set) == "briar" && tier >= 2 ? 3 : 2;
            EXPECT_NEAR(drawn.calls[sheen].color.a, clear ? clear_opacity[t] : opacity[t], 1e-3);
        }
    }
}

TEST(WeaponEffects, TimeZeroIsOneFrozenPicture) {
    const RecordingCanvas first = effects("storm", 0, 0.0);
    const RecordingCanvas again = effects("storm", 0, 0.0);
    ASSERT_EQ(first.calls.size(), again.calls.size());
    for (size_t i = 0; i < first.calls.size(); ++i) EXPECT_EQ(first.calls[i].points, again.calls[i].points);
    // Ink aura in two strokes, a sheen of no length at a quarter of the blade, two bolts with their forks.
    ASSERT_EQ(first.calls.size(), 2U + 1U + 2U * 3U);
    const std::vector<Vector2>& sheen = first.calls[2].points;
    ASSERT_EQ(sheen.size(), 2U);
    EXPECT_EQ(sheen[0], sheen[1]);
    // A quarter of the tip is (10, -22.5). std::round takes halves away from zero, which gives
    // (10, -23).
    EXPECT_EQ(sheen[0], Vector2(std::round(TIP.x * 0.25F), std::round(TIP.y * 0.25F)));
    RecordingCanvas sparks;
    // Storm at tier 0 is not a blade-first weapon, so the separate spark pass has nothing to draw.
    FX::sparks(sparks, "storm", 0, TIP, 0.0, SIZE);
    EXPECT_TRUE(sparks.calls.empty());
}

TEST(WeaponEffects, SparksOfBladeFirstWeapons) {
    // At time 0 spark i is at phase 0.37 i: a spark whose phase is past 0.55 waits.
    const struct {
        const char* set;
        int tier;
        double time;
        size_t shown;
    } cases[] = {{"storm", 2, 0.0, 2}, {"storm", 3, 0.0, 2}, {"briar", 4, 0.0, 3}, {"storm", 0, 0.0, 0}};
    for (const auto& test : cases) {
        RecordingCanvas canvas;
        FX::sparks(canvas, test.set, test.tier, TIP, test.time, SIZE);
        // Sparks 0 and 1 are at phases 0 and 0.37 and show, while spark 2 at 0.74 waits. Spark 3
        // comes to 1.11, which wraps to 0.11, and is the third one that briar shows.
        EXPECT_EQ(canvas.count(Kind::Rect), test.shown) << test.set << test.tier;
        EXPECT_EQ(canvas.count(Kind::Polyline), 2 * test.shown);
    }
}

TEST(WeaponEffects, EmberMoteTurnsToInkPastMidLife) {
    // Mote 0's life is wrap(1.45 t × 0.7, 1): 0.55 at t ≈ 0.5419.
    const weapon_visuals::SetColors* ember = FX::colors("ember");
    ASSERT_NE(ember, nullptr);
    // Calls 0 to 2 are the two aura strokes and the sheen, so call 4 already belongs to the first
    // mote. Its life here is 0.53 × 1.015 = 0.538, just under the turn, and at 0.56 it is 0.568,
    // just past it.
    EXPECT_EQ(effects("ember", 0, 0.53).calls[4].color.r, ember->bright.r);
    EXPECT_EQ(effects("ember", 0, 0.56).calls[4].color.r, ember->ink.r);
}

TEST(WeaponEffects, NothingForUnknownSetsOrShortBlades) {
    RecordingCanvas canvas;
    FX::effects(canvas, "", 2, TIP, 1.0, SIZE, true);
    FX::effects(canvas, "plasma", 2, TIP, 1.0, SIZE, true);
    // This blade is about 0.71 pixels long and the next one about 0.85. Storm at these tiers would
    // otherwise draw, so it is the length that stops it.
    FX::effects(canvas, "storm", 2, {0.5F, 0.5F}, 1.0, SIZE, true);
    FX::sparks(canvas, "storm", 4, {0.6F, 0.6F}, 0.1, SIZE);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST(WeaponEffects, PrimitivesRoundAndClamp) {
    RecordingCanvas canvas;
    const std::array<Vector2, 2> points = {Vector2(1.4F, 2.6F), Vector2(-0.6F, 3.5F)};
    FX::stroke(canvas, points, {1, 0, 0, 1}, 0.2, 1.7);
    // The position rounds to (3, -1), the size 0.3 is raised to one whole pixel and the opacity
    // -0.5 is held at 0. Strokes have a smaller floor, a width of 0.6.
    FX::pixel(canvas, {2.5F, -1.2F}, 0.3, {0, 1, 0, 1}, -0.5);
    ASSERT_EQ(canvas.calls.size(), 2U);
    EXPECT_EQ(canvas.calls[0].points, (std::vector<Vector2>{{1, 3}, {-1, 4}}));
    EXPECT_FLOAT_EQ(canvas.calls[0].width, 0.6F);
    EXPECT_FLOAT_EQ(canvas.calls[0].color.a, 1.0F);
    EXPECT_EQ(canvas.calls[1].rect, engine::Rect2(3, -1, 1, 1));
    EXPECT_FLOAT_EQ(canvas.calls[1].color.a, 0.0F);
    // Halfway along the blade is (5, 0), and 2 along the side direction (0, 1) makes it (5, 2).
    EXPECT_EQ(FX::blade_point({10, 0}, {0, 1}, 0.5, 2), Vector2(5, 2));
}

TEST(WeaponEffects, BladeTipIsTheFarthestSolidPixel) {
    auto image = engine::Image::create(10, 10, engine::Image::Format::RGBA8);
    image->set_pixel(8, 1, {1, 1, 1, 0.3F});  // too faint
    image->set_pixel(6, 2, {1, 1, 1, 1});
    image->set_pixel(2, 6, {1, 1, 1, 1});  // as far as (6, 2): the first found stays
    // The tip is given relative to the grip: (6, 2) - (2, 2) = (4, 0). The faint pixel lies
    // farther away, at about 6.1 against 4, so counting it would move the tip.
    EXPECT_EQ(FX::blade_tip(*image, {2, 2}), Vector2(4, 0));
    // With no solid pixel the result is the image's corner (0, 0) seen from the grip, which is the
    // grip negated.
    EXPECT_EQ(FX::blade_tip(*engine::Image::create(4, 4, engine::Image::Format::RGBA8), {1, 3}), Vector2(-1, -3));
}

TEST(WeaponEffects, PresentationOfClassicFrames) {
    auto frame = engine::ImageTexture::create_from_image(*engine::Image::create(100, 50, engine::Image::Format::RGBA8));
    auto weapon = engine::ImageTexture::create_from_image(*engine::Image::create(20, 20, engine::Image::Format::RGBA8));
    auto mask = engine::ImageTexture::create_from_image(*engine::Image::create(100, 50, engine::Image::Format::RGBA8));
    const engine::Dictionary layers = {{"weapon", weapon}, {"anchor", Vector2(40, 20)}, {"grip", Vector2(3, 17)},
                                       {"tip", TIP},       {"side", 20.0},              {"angle", 0.5},
                                       {"tier", 3},        {"set", "storm"},            {"mask", mask}};
    const engine::Rect2 rect = {{10, 10}, {200, 100}};
    for (const auto& [tier, set] : {std::pair{-1, "storm"}, std::pair{3, ""}}) {
        engine::Dictionary none = layers;
        none.set("tier", tier);
        none.set("set", set);
        frame->set_meta("weapon_layers", none);
        RecordingCanvas canvas;
        FX::presentation(canvas, *frame, rect, 1.0);
        EXPECT_TRUE(canvas.calls.empty()) << tier << set;
    }
    frame->set_meta("weapon_layers", layers);
    RecordingCanvas canvas;
    // Storm at tier 3 is blade-first, so the weapon texture has to appear among the calls.
    FX::presentation(canvas, *frame, rect, 1.0);
    std::vector<std::shared_ptr<engine::Texture>> textures;
    for (const auto& call : canvas.calls) {
        if (call.kind == Kind::Texture) textures.push_back(call.texture);
    }
    // The blade again over the effects, the paw over everything, drawn without the weapon's transform.
    EXPECT_EQ(textures, (std::vector<std::shared_ptr<engine::Texture>>{weapon, mask}));
    EXPECT_EQ(canvas.calls.back().transform, engine::Transform2D());
    // The mask is as large as the frame and so fills the frame's own rect.
    EXPECT_EQ(canvas.calls.back().rect, rect);
    // The scale is 200 / 100 = 2, so the anchor (40, 20) lands on (10 + 80, 10 + 40) = (90, 50).
    // The effects are drawn around that point, turned by the weapon's angle.
    EXPECT_EQ(canvas.calls.front().transform, engine::Transform2D(0.5F, {2, 2}, {90, 50}));
}

}  // namespace
