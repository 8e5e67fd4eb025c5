/*
 * Dresses real menu frames with a small sword and reads the result from the metadata back_gear
 * leaves on them: the anchor, the side and the composite with its bare body and neck row. The
 * BackFrames tests need the art resources and a save folder, while the accessory and cache tests
 * work on pictures made in code. The caches of back_gear outlive a single test, so tests that fill
 * them release them at the end, and the cache test also empties them first to count from zero.
 */
#include "Scripts/art/back_gear.h"

#include <gtest/gtest.h>

#include <set>

#include "Scripts/art/menu_frames.h"
#include "art_support.h"
#include "engine/core/log.h"

namespace {

using back_gear::Frames;
using engine::Dictionary;
using engine::Image;

// A 16 × 16 blade from the lower left (hilt) to the upper right (tip).
std::shared_ptr<engine::Texture> sword() {
    // One texture object for all calls, so gear of two tiers differs in the tier alone.
    static const auto texture = [] {
        const auto image = Image::create(16, 16, Image::Format::RGBA8);
        // Step i paints two pixels in row 15 - i. Each row shares a column with the next, so the
        // diagonal blade has no gaps.
        for (int i = 0; i < 16; ++i) image->fill_rect({i, 15 - i, 2, 1}, {0.8F, 0.8F, 0.9F, 1.0F});
        return engine::ImageTexture::create_from_image(*image);
    }();
    return texture;
}

Dictionary gear(int tier) { return Dictionary{{"weapon", sword()}, {"weapon_tier", tier}, {"weapon_set", "storm"}}; }

// Only for frames that back_frames has dressed, since the anchor is read from the metadata it
// adds.
engine::Vector2 anchor_of(const std::shared_ptr<engine::Texture>& frame) {
    return frame->get_meta("back_layers").as_dictionary().get("anchor").as_vector2();
}

class BackFrames : public art_testing::ArtTest {};

TEST_F(BackFrames, NoWeaponGivesTheVeryFrames) {
    const Frames frames = menu_frames::_menu_frames("otto");
    ASSERT_FALSE(frames.empty());
    // Frames hold shared pointers, so equality here means the same objects, not merely equal
    // pictures.
    EXPECT_EQ(back_gear::back_frames(frames, Dictionary{}, "otto"), frames);
}

TEST_F(BackFrames, GripStaysOnItsAnchorAcrossTiers) {
    const Frames frames = menu_frames::_menu_frames("tuck");
    // These frames wear no cape, so they also serve as their own bare bodies in the last argument.
    const Frames low = back_gear::back_frames(frames, gear(0), "tuck", frames);
    const Frames high = back_gear::back_frames(frames, gear(4), "tuck", frames);
    ASSERT_EQ(low.size(), frames.size());
    ASSERT_EQ(high.size(), frames.size());
    EXPECT_EQ(anchor_of(low[3]), anchor_of(high[3]));
    const auto low_side = low[3]->get_meta("back_layers").as_dictionary().get("side").as_real();
    const auto high_side = high[3]->get_meta("back_layers").as_dictionary().get("side").as_real();
    EXPECT_GT(high_side, low_side) << "a higher tier grows around the grip";
    // The dressed frame is a new texture and has to carry the ground anchor over from its source.
    EXPECT_EQ(low[3]->get_meta("ground_anchor_x").as_int(), frames[3]->get_meta("ground_anchor_x").as_int());
    EXPECT_TRUE(low[3]->has_meta("back_weapon_origin"));
    back_gear::release_back_sources();
}

TEST_F(BackFrames, OttoHangsFromItsGroundAnchorOthersFromTheHead) {
    const Frames frames = menu_frames::_menu_frames("otto");
    ASSERT_FALSE(frames.empty());
    const Frames one = {frames[0]};
    const auto dressed = back_gear::back_frames(one, gear(0), "otto");
    // With its ground anchor moved ten pixels, only Otto's weapon follows. (The same region is the same frame to
    // the caches: another tier, which hangs on the same anchor, makes another owner.)
    const auto moved = engine::AtlasTexture::create(
        dynamic_cast<engine::AtlasTexture&>(*frames[0]).get_atlas(),
        dynamic_cast<engine::AtlasTexture&>(*frames[0]).get_region());
    moved->set_meta("ground_anchor_x", frames[0]->get_meta("ground_anchor_x").as_int() + 10);
    const auto otto = back_gear::back_frames({moved}, gear(1), "otto");
    EXPECT_FLOAT_EQ(anchor_of(otto[0]).x - anchor_of(dressed[0]).x, 10.0F);
    // Otto's own frames again, now under another hero's name: the picture is the same, so only the
    // rule chosen by the name can make the anchor stay.
    const auto rat_a = back_gear::back_frames(one, gear(0), "rat");
    const auto rat_b = back_gear::back_frames({moved}, gear(1), "rat");
    EXPECT_EQ(anchor_of(rat_a[0]), anchor_of(rat_b[0]));
    back_gear::release_back_sources();
}

TEST_F(BackFrames, BrunosMaskCoversTheFewestRows) {
    const Frames frames = menu_frames::_menu_frames("bruno");
    // Every hero name is tried on the same Bruno frame, so a different neck row can come only from
    // the name.
    const auto neck_of = [&](const char* hero) {
        return back_gear::back_frames({frames[0]}, gear(0), hero)[0]->get_meta("back_composite").as_dictionary().get("neck_y").as_int();
    };
    const int64_t bruno = neck_of("bruno");
    for (const char* other : {"rat", "brog", "hedgey", "otto", "tuck"}) EXPECT_LT(bruno, neck_of(other)) << other;
    back_gear::release_back_sources();
}

TEST_F(BackFrames, SingleBareFrameServesAllAndAMissingOneFailsTheCall) {
    const Frames caped = menu_frames::_menu_frames("tuck", true);
    const Frames bare = menu_frames::_menu_frames("tuck");
    ASSERT_FALSE(caped.empty());
    // One bare body for the whole caped set; the check on the composite shows that this very
    // object was used.
    const Frames dressed = back_gear::back_frames(caped, gear(1), "tuck", {bare[5]});
    ASSERT_EQ(dressed.size(), caped.size());
    EXPECT_EQ(dressed[0]->get_meta("back_composite").as_dictionary().get("bare").as_resource(), bare[5]);
    // The caped list may repeat a frame object. Comparing the numbers of distinct objects shows
    // that a repeated frame is dressed once and shared again.
    EXPECT_EQ(std::set(dressed.begin(), dressed.end()).size(), std::set(caped.begin(), caped.end()).size())
        << "one dressed frame per frame object";
    // Must exist before the call, or the warning would not be captured.
    const engine::LogCapture log;
    // Ten bodies are neither the single shared one nor enough for the set, so the whole call gives
    // an empty list rather than a partly dressed one.
    const Frames short_bare(bare.begin(), bare.begin() + 10);
    EXPECT_TRUE(back_gear::back_frames(caped, gear(2), "tuck", short_bare).empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Missing original body for menu weapon frame."));
    back_gear::release_back_sources();
}

TEST(BackAccessory, BrunosPackFromASeedOutsideTheClipRestoresNothing) {
    const auto hero = Image::create(40, 40, Image::Format::RGBA8);
    // One flat colour everywhere, so the two calls below differ by their seed alone.
    hero->fill_rect({0, 0, 40, 40}, {0.6F, 0.4F, 0.2F, 1.0F});
    const auto out = Image::create(40, 40, Image::Format::RGBA8);
    back_accessory::restore_pack(*out, *hero, "bruno", {1, 5});  // left of the clip (x from 5)
    EXPECT_FALSE(out->get_used_rect().has_area());
    // The same output picture is used again. It was still empty, so any pixel found now comes from
    // this seed.
    back_accessory::restore_pack(*out, *hero, "bruno", {20, 5});
    EXPECT_TRUE(out->get_used_rect().has_area());
}

TEST(BackCaches, UsedRectanglesAndAtlasImagesStayBounded) {
    back_gear::release_back_sources();
    const auto image = Image::create(4, 4, Image::Format::RGBA8);
    image->fill({1, 1, 1, 1});
    // Keeps every texture alive, so that no new one can take the identity of one already freed.
    std::vector<std::shared_ptr<engine::Texture>> textures;
    // Textures made in code are known by their object, so every one is a new entry.
    while (back_gear::_used_rect_count() < back_gear::USED_RECTS_CAP + 1) {
        textures.push_back(engine::ImageTexture::create_from_image(*image));
        back_gear::used_rect(*textures.back());
    }
    EXPECT_EQ(back_gear::_used_rect_count(), back_gear::USED_RECTS_CAP + 1);
    EXPECT_EQ(back_gear::used_rect(*textures.front()), (engine::Rect2i{0, 0, 4, 4})) << "a cached entry is no new one";
    EXPECT_EQ(back_gear::_used_rect_count(), back_gear::USED_RECTS_CAP + 1);
    // The count already stands one above the cap, so the next new texture empties the cache before
    // it is stored, which leaves just that one entry.
    const auto one_more = engine::ImageTexture::create_from_image(*image);
    back_gear::used_rect(*one_more);
    EXPECT_EQ(back_gear::_used_rect_count(), 1U);

    std::vector<std::shared_ptr<engine::Texture>> atlases;
    for (int i = 0; i < 3; ++i) atlases.push_back(engine::ImageTexture::create_from_image(*image));
    // Each call makes a new AtlasTexture over a shared atlas. The count staying at 2 when cut(0)
    // comes again shows that images are kept by atlas, not by frame object.
    const auto cut = [&](int i) { return engine::AtlasTexture::create(atlases[static_cast<size_t>(i)], {0, 0, 2, 2}); };
    back_gear::_frame_image(*cut(0));
    back_gear::_frame_image(*cut(1));
    EXPECT_EQ(back_gear::_atlas_image_count(), 2U);
    back_gear::_frame_image(*cut(0));
    EXPECT_EQ(back_gear::_atlas_image_count(), 2U);
    // A third atlas goes past the bound of two: the cache is emptied and holds only the newcomer.
    back_gear::_frame_image(*cut(2));
    EXPECT_EQ(back_gear::_atlas_image_count(), 1U);
    back_gear::release_back_sources();
    EXPECT_EQ(back_gear::_atlas_image_count(), 0U);
}

}  // namespace
