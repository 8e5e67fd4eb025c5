/*
 * Checks the animation sets that champions fight with, in three kinds: classic sets cut from run
 * and idle art, held sets that add hand and weapon data, and directional sets with a run and an
 * idle for each facing. Sets are cached by what they were built from, so many checks compare
 * pointers: the same request must give back the same object. The stepwise and frame-by-frame
 * builders are held to the same cache as the at-once calls. Tests that need a fresh build
 * therefore use a gear record of their own.
 */
#include "Scripts/art/champion_animations.h"

#include <gtest/gtest.h>

#include <string>

#include "../../engine/core/temp_folder.h"
#include "Scripts/art/cape_wear.h"
#include "Scripts/art/directional_hero.h"
#include "Scripts/art/stepped_build.h"
#include "Scripts/progress/champion_catalog.h"
#include "art_support.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

namespace CA = champion_animations;
using engine::Image;

// Goes through the texture to its pixels, because the size and ground-line checks measure the
// drawn area and not the texture itself.
std::shared_ptr<Image> image_of(const CA::AnimationSet& set, const char* name, int i) {
    return set->get_frame_texture(name, i)->get_image();
}

TEST(ClassicSets, IdleBodiesStandOnTheRunGroundAtTheRunScale) {
    art_testing::use_art_resources();
    for (const std::string_view id : champion_catalog::IDS) {
        SCOPED_TRACE(std::string(id));
        const CA::AnimationSet set = CA::combat_animations(id, false, false, false);
        ASSERT_TRUE(set);
        ASSERT_EQ(set->get_frame_count("run"), 4);
        EXPECT_EQ(set->get_animation_speed("run"), 8.0);
        EXPECT_EQ(set->get_animation_speed("idle"), 2.0);
        EXPECT_EQ(set->get_frame_count("idle"), id == "rat" ? 4 : 2);
        // A pointer comparison: a second request has to return the very same set, not an equal
        // one.
        EXPECT_EQ(CA::combat_animations(id, false, false, false), set) << "built once";
        const auto run = champion_catalog::frames(id, true);
        // Run frames are the catalog's own textures, passed on unchanged; the idles of champions
        // other than rat are redrawn to match them.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(set->get_frame_texture("run", i), run[static_cast<size_t>(i)]);
        const auto idle = champion_catalog::frames(id, false);
        // The lowest drawn row over all four run frames is the ground line. Taking the maximum
        // matters because in some run poses both feet may be off the ground.
        int run_bottom = 0;
        for (int i = 0; i < 4; ++i) run_bottom = std::max(run_bottom, image_of(set, "run", i)->get_used_rect().end().y);
        for (int i = 0; i < set->get_frame_count("idle"); ++i) {
            const auto frame = image_of(set, "idle", i);
            if (id == "rat") {
                EXPECT_EQ(set->get_frame_texture("idle", i), idle[static_cast<size_t>(i)]) << "Scamp's idles are his own";
                continue;
            }
            // Equal frame sizes and an equal bottom row keep the body from jumping when the
            // animation switches between idle and run.
            EXPECT_EQ(frame->size(), run[0]->get_size());
            EXPECT_EQ(frame->get_used_rect().end().y, run_bottom) << "feet on the run frames' ground line";
        }
        if (id == "otto" || id == "tuck") {
            // Scaled by height: the idle cycle is as tall as the run bodies' upper median.
            std::vector<int> heights;
            for (int i = 0; i < 4; ++i) heights.push_back(image_of(set, "run", i)->get_used_rect().size.y);
            std::sort(heights.begin(), heights.end());
            // The two idle poses are merged into one box, so the height measured is that of the
            // whole cycle. With sorted run heights 90, 92, 95 and 97, heights[2] is 95, and the
            // merged box may differ from it by one pixel of rounding.
            const engine::Rect2i idle_cycle =
                image_of(set, "idle", 0)->get_used_rect().merge(image_of(set, "idle", 1)->get_used_rect());
            EXPECT_NEAR(idle_cycle.size.y, heights[2], 1);
        }
        if (id == "brog" || id == "hedgey" || id == "bruno") {
            EXPECT_GT(CA::combat_body_width(id, *run[0]->get_image()), 0) << "the baked face is measurable";
        }
        // The brooch pose is stored on the frame textures, not on the set, so it is looked up on a
        // run frame and an idle frame alike.
        const bool brooch = id == "tuck" || id == "hedgey";
        EXPECT_EQ(set->get_frame_texture("run", 0)->has_meta("brooch_pose"), brooch);
        EXPECT_EQ(set->get_frame_texture("idle", 0)->has_meta("brooch_pose"), brooch);
    }
}

TEST(ClassicSets, MissingArtGivesNothing) {
    art_testing::use_art_resources();
    // The capture has to exist before the call, or the warning would be logged with nobody
    // listening.
    const engine::LogCapture log;
    EXPECT_FALSE(CA::combat_animations("nobody", false, false, false));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Missing combat animation: nobody"));
}

TEST(ClassicSets, FaceWidthCountsOnlyFaceColouredRowsOfTheUpperBody) {
    // A 20-row body: face colour 6 wide on row 5 (inside 15 %..55 %), 12 wide on row 15 (below it).
    const auto image = Image::create(20, 20, Image::Format::RGBA8);
    // The grey fill is opaque, so the body covers all 20 rows and the percentages count from the
    // top of the image: 15 % is row 3 and 55 % is row 11.
    image->fill_rect({0, 0, 20, 20}, {0.2F, 0.2F, 0.2F, 1.0F});
    const engine::Color tan{0.8F, 0.6F, 0.4F, 1.0F};
    const engine::Color green{0.3F, 0.7F, 0.3F, 1.0F};
    image->fill_rect({4, 5, 6, 1}, tan);
    image->fill_rect({2, 15, 12, 1}, tan);
    // The face colour depends on the champion: otto is measured by the tan row, 6 wide, and brog
    // by this green one, 3 wide. Neither may pick up the other's colour.
    image->fill_rect({1, 6, 3, 1}, green);
    EXPECT_EQ(CA::combat_body_width("otto", *image), 6);
    EXPECT_EQ(CA::combat_body_width("brog", *image), 3);
    // fill_rect replaces the pixels instead of blending, so the tan row now has alpha 0.85. It
    // stops counting altogether and the width drops from 6 to 0; the wide row 15 does not step in,
    // being too low.
    image->fill_rect({4, 5, 6, 1}, {0.8F, 0.6F, 0.4F, 0.85F});  // not opaque enough
    EXPECT_EQ(CA::combat_body_width("otto", *image), 0);
}

TEST(ClassicSets, CapedIdleKeepsOnlyTheCapeOutsideTheBody) {
    // Bare idle: a 4 × 4 body at (4, 2); worn: the same body with a cape filling the padded box behind it.
    constexpr int pad = 2;
    const auto bare = Image::create(12, 8, Image::Format::RGBA8);
    bare->fill_rect({4, 2, 4, 4}, {0, 0, 1, 1});
    const auto worn = Image::create(12 + 2 * pad, 8, Image::Format::RGBA8);
    // The worn frame is wider by the padding on each side, so bare column 4 is worn column 6. The
    // red box spans columns 4 to 11 and surrounds the body, which sits at 6 to 9.
    worn->fill_rect({4, 2, 4 + 2 * pad, 4}, {1, 0, 0, 1});
    const auto canvas = Image::create(12, 8, Image::Format::RGBA8);
    canvas->fill_rect({4, 2, 4, 4}, {0, 1, 0, 1});
    const auto frame = CA::_caped_idle(*canvas, *worn, *bare, {4, 2, 4, 4}, 1.0, pad, 2);
    ASSERT_EQ(frame->size(), (engine::Vector2i{12 + 2 * pad, 8}));
    // Cape layer 8 wide centred at x = 4, rows 2..5: its middle (under the body) was cleared, the body laid over.
    for (int x = 0; x < frame->width(); ++x) {
        // Row 3 cuts through body and cape. From left to right it must read clear up to 3, red at
        // 4 and 5, green at 6 to 9, red at 10 and 11, then clear again.
        const engine::Color c = frame->get_pixel(x, 3);
        if (x >= 6 && x < 10) {
            EXPECT_EQ(c.to_rgba32(), engine::Color(0, 1, 0, 1).to_rgba32()) << x;
        } else if ((x >= 4 && x < 6) || (x >= 10 && x < 12)) {
            EXPECT_EQ(c.to_rgba32(), engine::Color(1, 0, 0, 1).to_rgba32()) << x;
        } else {
            EXPECT_EQ(c.a, 0.0F) << x;
        }
    }
}

TEST(HeldSets, EmptyGearStillCarriesHandsAndHeight) {
    art_testing::use_art_resources();
    const engine::Dictionary none;
    for (const char* id : {"rat", "otto"}) {
        SCOPED_TRACE(id);
        const CA::AnimationSet set = CA::_held_animations(id, false, &none);
        ASSERT_TRUE(set);
        // The empty gear record is a cache key like any other, so the second call returns the
        // first set.
        EXPECT_EQ(CA::_held_animations(id, false, &none), set);
        const engine::Dictionary hands = set->get_meta("hands").as_dictionary();
        EXPECT_EQ(hands.get("run").as_array().size(), 4U);
        // There is one hand position per frame, so the list must be as long as the animation: four
        // idles for rat, two for otto.
        EXPECT_EQ(hands.get("idle").as_array().size(), static_cast<size_t>(set->get_frame_count("idle")));
        EXPECT_GE(set->get_meta("hero_height").as_real(), 1.0);
        EXPECT_FALSE(set->has_meta("weapon"));
        // Tier -1 with an empty set name stands for no weapon; tier 0 could not, since it is a
        // real tier.
        EXPECT_EQ(set->get_meta("weapon_tier").as_int(), -1);
        EXPECT_EQ(set->get_meta("weapon_set").as_string(), "");
        EXPECT_FALSE(set->get_frame_texture("run", 0)->has_meta("trinket_layers"));
        const bool scamp = std::string_view(id) == "rat";
        // The angle and grip values differ between rat and otto even with no weapon in hand, and
        // only rat gets hand overlays here.
        EXPECT_DOUBLE_EQ(set->get_meta("weapon_angle").as_real(), scamp ? 0.15 : 0.0);
        EXPECT_DOUBLE_EQ(set->get_meta("grip_fraction").as_real(), scamp ? 0.06 : 0.14);
        EXPECT_EQ(set->has_meta("hand_overlays"), scamp);
    }
}

int drawn_pixels(const Image& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Any alpha above zero counts, so faint cape edges are included.
        for (int x = 0; x < image.width(); ++x) count += image.get_pixel(x, y).a > 0.0F ? 1 : 0;
    }
    return count;
}

// A save in a folder of its own whose armour slot holds the key; the caches are keyed by the worn cape.
class WornCape {
public:
    // Members are built before the constructor body runs, so the folder exists when its path is
    // used. The object owns that folder and must outlive the cape lookups that read the save in
    // it.
    explicit WornCape(const std::string& key) {
        engine::set_user_dir(folder_.path());
        save_testing::SaveBuilder()
            .set(save_keys::EQUIPPED, engine::Dictionary{{"armor", key}})
            .put(folder_ / "stage_progress.cfg");
    }

private:
    engine::testing::TempFolder folder_;
};

TEST(ClassicSets, CapedSetsLoadTheBakedCapeOfTheWornSetAndTier) {
    art_testing::use_art_resources();
    const WornCape cape("dawn_mail:3");
    for (const std::string_view id : champion_catalog::IDS) {
        SCOPED_TRACE(std::string(id));
        // A capture for each champion, so a warning is reported under the id that caused it.
        const engine::LogCapture log;
        const CA::AnimationSet caped = CA::combat_animations(id, true, false, false);
        ASSERT_TRUE(caped);
        EXPECT_TRUE(log.texts(engine::LogLevel::Warning).empty())
            << testing::PrintToString(log.texts(engine::LogLevel::Warning));
        const CA::AnimationSet bare = CA::combat_animations(id, false, false, false);
        EXPECT_NE(caped, bare);
        // Compares texture pointers: the caped run frame is the baked picture for the worn set and
        // tier, loaded through the catalog's cache.
        EXPECT_EQ(caped->get_frame_texture("run", 0), champion_catalog::_texture(cape_wear::run_path(id, 0)));
        EXPECT_NE(cape_wear::run_path(id, 0).find("Capes/baked/dawn/tiers/3/"), std::string::npos);
        const int bare_width = bare->get_frame_texture("run", 0)->get_width();
        // The padding is the same on both sides, so it is half the extra width: a bare frame 100
        // wide and a caped one 120 wide give 10.
        const int pad = (caped->get_frame_texture("run", 0)->get_width() - bare_width) / 2;
        EXPECT_GT(pad, 0) << "the cape hangs outside the bare frame";
        ASSERT_EQ(caped->get_frame_count("idle"), bare->get_frame_count("idle"));
        for (int i = 0; i < caped->get_frame_count("idle"); ++i) {
            const auto frame = image_of(caped, "idle", i);
            EXPECT_EQ(frame->width(), bare->get_frame_texture("idle", i)->get_width() + 2 * pad);
            // The idle is put together from body and cape, so a larger frame alone proves little;
            // more drawn pixels show that some of the cape survived.
            EXPECT_GT(drawn_pixels(*frame), drawn_pixels(*image_of(bare, "idle", i)))
                << "the cape shows beside the body";
        }
        // The held set of the caped frames finds the hands on the bare ones, moved by the padding.
        const engine::Dictionary none;
        const auto hands = [&](bool with_cape) {
            return CA::_held_animations(id, with_cape, &none)->get_meta("hands").as_dictionary().get("run").as_array();
        };
        // Only x moves with the padding. If the hands were searched for on the caped frames, the
        // cape could hide them or shift the result.
        EXPECT_FLOAT_EQ(hands(true)[0].as_vector2().x, hands(false)[0].as_vector2().x + static_cast<float>(pad));
    }
}

TEST(HeldSets, ProgressiveBuildMakesOneFramePerDrawnFrame) {
    art_testing::use_art_resources();
    engine::SceneTree tree;
    // A gear record no other test builds, so that neither set is cached yet.
    const engine::Dictionary gear{{"weapon", champion_catalog::_texture("Hero/directional/gear-frost-icon.png")},
                                  {"weapon_tier", int64_t{1}},
                                  {"weapon_set", "frost"}};
    CA::AnimationSet first;
    CA::AnimationSet second;
    bool first_done = false;
    // Starting the task runs it up to its first wait; the answer and the done flag arrive through
    // the two references, which must outlive the task.
    ASSERT_TRUE(engine::start(
        art_testing::keep_answer(CA::_held_animations_progressive(tree, "rat", false, gear), first, first_done)));
    // Scamp's set holds 4 run and 4 idle frames: one is made after each of 8 drawn frames.
    for (int frame = 0; frame < 4; ++frame) {
        tree.iterate(1.0 / 60.0);
        EXPECT_FALSE(first_done) << frame;
    }
    // An overlapping build of the same key, started halfway, runs to its own end after the first one.
    EXPECT_EQ(
        art_testing::frames_until_done(tree, CA::_held_animations_progressive(tree, "rat", false, gear), second), 8);
    ASSERT_TRUE(first_done);
    ASSERT_TRUE(first && second);
    // Neither build finds a finished set when it starts, so each makes its own object, and the one
    // that ends last takes the place in the cache.
    EXPECT_NE(first, second);
    EXPECT_EQ(CA::_held_animations("rat", false, &gear), second) << "the later build's set stays cached";
    EXPECT_EQ(second->get_frame_count("idle"), 4);
    EXPECT_EQ(second->get_meta("hands").as_dictionary().get("idle").as_array().size(), 4U);
    EXPECT_EQ(second->get_meta("hand_overlays").as_dictionary().get("run").as_array().size(), 4U);

    // A cached set answers at once: there is nothing left to build.
    CA::AnimationSet cached;
    EXPECT_EQ(
        art_testing::frames_until_done(tree, CA::_held_animations_progressive(tree, "rat", false, gear), cached), 0);
    EXPECT_EQ(cached, second);
}

TEST(DirectionalSets, RunAndIdleAreTheSouthWestFrames) {
    art_testing::use_art_resources();
    const CA::AnimationSet set = CA::combat_animations("fixture");
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->get_meta("directional_hero").as_bool());
    for (const std::string_view facing : directional_hero::FACINGS) {
        EXPECT_EQ(set->get_frame_count("run_" + std::string(facing)), 4);
        EXPECT_EQ(set->get_frame_count("idle_" + std::string(facing)), 1);
    }
    // The names without a facing share the south-west textures themselves, so callers that know
    // only run and idle show the same pictures.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(set->get_frame_texture("run", i), set->get_frame_texture("run_SW", i));
    EXPECT_EQ(set->get_frame_texture("idle", 0), set->get_frame_texture("idle_SW", 0));
    EXPECT_EQ(set->get_animation_speed("run"), 8.0);
    EXPECT_EQ(CA::combat_animations("fixture"), set);
}

TEST(DirectionalSets, AStepwiseBuildMakesAFacingAStepAndTheSetAnAtOnceBuildGives) {
    art_testing::use_art_resources();
    // A gear key of its own, so no other test has cached the set.
    const engine::Dictionary gear{{"cape_tier", int64_t{3}}};
    CA::DirectionalBuild build("fixture", false, gear);
    size_t steps = 0;
    // The steps are counted to show that the work is spread evenly, one facing at a time. The
    // result is read only after done() reports true.
    while (!build.done()) {
        build.build_next();
        ++steps;
    }
    EXPECT_EQ(steps, directional_hero::FACINGS.size());
    const CA::AnimationSet set = build.result();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->get_frame_texture("idle", 0), set->get_frame_texture("idle_SW", 0));
    EXPECT_EQ(CA::directional_animations("fixture", false, gear), set) << "the stepwise set is the one kept";
    // The first build left its set in the cache, so a new build with the same key starts out done
    // and its build_next is not needed.
    EXPECT_TRUE(CA::DirectionalBuild("fixture", false, gear).done()) << "a kept set takes no step";
}

TEST(CombatBuilds, EachKindGivesWhatCombatAnimationsGives) {
    art_testing::use_art_resources();
    // The flags choose the kind of build: directional for fixture, classic for otto and held for
    // rat. Each row sets at most one of them.
    const struct {
        const char* id;
        bool held;
        bool directional;
    } cases[] = {{"fixture", false, true}, {"otto", false, false}, {"rat", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CA::CombatBuild build(c.id, false, c.held, c.directional);
        const CA::AnimationSet set = stepped_build::run_now(build);
        ASSERT_TRUE(set);
        // The at-once call comes second and must find the set the build left in the cache; a
        // pointer match rules out a second, equal set.
        EXPECT_EQ(CA::combat_animations(c.id, false, c.held, c.directional), set);
    }
}

}  // namespace
