/*
 * Checks how champions are drawn in each facing: frames are looked up by champion, facing, pose,
 * cape and gear, and then composed on a canvas layer by layer. A frame holds the bare body
 * picture, while cape and gear travel with it as metadata and are drawn only when draw is called.
 * A recording canvas notes each draw call, so tests can check layer order and transforms without
 * comparing pixels. Other tests read the pixels, for the ground line, the scale and the pictures
 * made ahead. The last test paints every champion into a sheet that a person can look at.
 */
#include "Scripts/art/directional_hero.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../../engine/core/output_folder.h"
#include "Scripts/progress/champion_catalog.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/render/image.h"
#include "tests/Scripts/art/art_support.h"

namespace {

using art_testing::RecordingCanvas;
using engine::Dictionary;
using engine::Rect2;
using engine::Vector2;
namespace HERO = directional_hero;

class DirectionalHero : public ::testing::Test {
protected:
    // The art has to be in place before a test asks for its first frame, so this is done in the
    // fixture's constructor.
    DirectionalHero() { art_testing::use_art_resources(); }
};

// A null set name leaves that part's entries out of the record altogether, which is how missing
// gear looks to the lookups; the tier passed with it is then ignored.
Dictionary gear(const char* weapon_set, int weapon_tier, const char* trinket_set, int trinket_tier) {
    Dictionary record;
    if (weapon_set != nullptr) {
        record.set("weapon", champion_catalog::_texture(std::string("Hero/directional/gear-") + weapon_set + "-icon.png"));
        record.set("weapon_set", weapon_set);
        record.set("weapon_tier", weapon_tier);
    }
    if (trinket_set != nullptr) {
        record.set("trinket",
                   champion_catalog::_texture(std::string("Hero/directional/badge-") + trinket_set + "-icon.png"));
        record.set("trinket_set", trinket_set);
        record.set("trinket_tier", trinket_tier);
    }
    return record;
}

// The metadata holds the record a frame was asked for with, such as its cape, cape tier, gear and
// reference area.
Dictionary info(const std::shared_ptr<engine::Texture>& frame) {
    return frame->get_meta("directional_hero").as_dictionary();
}

TEST_F(DirectionalHero, TablesListEveryChampionInEveryFacing) {
    for (const std::string_view id : champion_catalog::IDS) {
        for (const std::string_view facing : HERO::FACINGS) {
            // Valid poses are 0 to 2, the same range whose two ends are tested from outside in the
            // invalid frame cases.
            for (int pose = 0; pose < 3; ++pose) {
                EXPECT_NE(HERO::frame(id, facing, pose), nullptr) << id << " " << facing << " " << pose;
            }
            for (const char* set : {"storm", "ember", "frost", "briar", "dawn"}) {
                EXPECT_TRUE(HERO::weapon(set, facing)) << set << " " << facing;
            }
        }
    }
    for (const std::string_view facing : HERO::FACINGS) EXPECT_EQ(HERO::facing(facing).get("name").as_string(), facing);
}

TEST_F(DirectionalHero, GearKeys) {
    // The key is weapon set and tier, a bar, then trinket set and tier. A missing set reads as
    // empty and a missing tier as -1, each on its own: the last row has a set but no tier and
    // gives frost:-1.
    const struct {
        Dictionary gear;
        const char* key;
    } cases[] = {
        {{}, ":-1|:-1"},
        {gear("storm", 2, nullptr, 0), "storm:2|:-1"},
        {gear(nullptr, 0, "dawn", 4), ":-1|dawn:4"},
        {gear("briar", 0, "ember", 3), "briar:0|ember:3"},
        {{{"weapon_set", "frost"}}, "frost:-1|:-1"},
    };
    for (const auto& test : cases) EXPECT_EQ(HERO::gear_key(test.gear), test.key);
}

TEST_F(DirectionalHero, FramesAreCachedByKeyAndShareBodyCanvases) {
    const auto first = HERO::frame("rat", "S", 1, "ember", 2, gear("storm", 1, nullptr, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HERO::frame("rat", "S", 1, "ember", 2, gear("storm", 1, nullptr, 0)), first);

    // Another icon, same sets and tiers: the same frame, which keeps the first record.
    Dictionary other = gear("storm", 1, nullptr, 0);
    // The icon texture is not part of the key, so swapping it finds the frame made before, still
    // holding the storm icon.
    other.set("weapon", champion_catalog::_texture("Hero/directional/gear-dawn-icon.png"));
    EXPECT_EQ(HERO::frame("rat", "S", 1, "ember", 2, other), first);
    EXPECT_EQ(info(first).get("gear").as_dictionary().get("weapon").as_resource(),
              champion_catalog::_texture("Hero/directional/gear-storm-icon.png"));

    const auto caped = HERO::frame("rat", "S", 1, "frost", 4, gear("storm", 1, nullptr, 0));
    ASSERT_NE(caped, first);
    // A new cape makes a new frame but not a new body picture: both frames point into the same
    // atlas, and only their metadata differs.
    EXPECT_EQ(std::dynamic_pointer_cast<engine::AtlasTexture>(caped)->get_atlas(),
              std::dynamic_pointer_cast<engine::AtlasTexture>(first)->get_atlas());
    EXPECT_EQ(info(caped).get("cape").as_string(), "frost");
    EXPECT_EQ(info(caped).get("cape_tier").as_int(), 4);
    EXPECT_EQ(info(first).get("cape").as_string(), "ember");
    // The anchor is the middle of the frame: half of 400 in a run frame, half of 512 in a
    // presentation frame.
    EXPECT_DOUBLE_EQ(first->get_meta("ground_anchor_x").as_real(), 200.0);
    EXPECT_DOUBLE_EQ(HERO::frame("rat", "S", 1, "", 0, {}, true)->get_meta("ground_anchor_x").as_real(), 256.0);
}

TEST_F(DirectionalHero, InvalidFramesAreLoggedWithTheirKey) {
    // The key in the message lists id, facing, pose, cape, cape tier, gear key and the
    // presentation flag. For rat:S:3::0::-1|:-1:false the cape is empty, its tier is 0 and the
    // gear key is :-1|:-1. An unknown facing gets a message of its own.
    const struct {
        const char* id;
        const char* facing;
        int pose;
        const char* message;
    } cases[] = {
        {"rat", "S", 3, "Invalid directional hero frame: rat:S:3::0::-1|:-1:false"},
        {"rat", "S", -1, "Invalid directional hero frame: rat:S:-1::0::-1|:-1:false"},
        {"dragon", "S", 1, "Invalid directional hero frame: dragon:S:1::0::-1|:-1:false"},
        {"rat", "UP", 1, "Unknown hero facing: UP"},
    };
    for (const auto& test : cases) {
        engine::LogCapture log;
        EXPECT_EQ(HERO::frame(test.id, test.facing, test.pose), nullptr);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, test.message)) << test.message;
    }
}

TEST_F(DirectionalHero, BodyBoundsIgnoreFaintPixelsAndGroundTheView) {
    // The fixture's faint rows below 470 do not count, so its feet are lifted onto the ground line by 10.
    EXPECT_EQ(HERO::body_bounds("fixture", "S", 0), art_testing::FIXTURE_BODY);
    // The solid part of the fixture ends at row 470 and the ground line of the art is row 480,
    // hence the shift of 10 downwards.
    EXPECT_EQ(HERO::ground_offset("fixture", "S"), Vector2(0, 10));
    const auto frame = HERO::frame("fixture", "S", 0);
    ASSERT_NE(frame, nullptr);
    const auto pixels = frame->get_image();
    // Shifted down by 10 and scaled by 0.625: the opaque body ends on frame row 300, the feet.
    EXPECT_EQ(pixels->get_used_rect(0.9F).end().y, 300);
    // Mirrored facings measure the unmirrored art and show it flipped.
    EXPECT_EQ(HERO::body_bounds("fixture", "SW", 2), art_testing::FIXTURE_BODY);
    const auto mirrored = HERO::frame("fixture", "SW", 0)->get_image()->get_used_rect(0.9F);
    const auto plain = HERO::frame("fixture", "SE", 0)->get_image()->get_used_rect(0.9F);
    // Flipping a frame 400 wide turns the right edge into the left one: a body spanning 150 to 260
    // starts at 140 when mirrored. One pixel is allowed for resampling.
    EXPECT_NEAR(mirrored.position.x, 400 - plain.end().x, 1);
    // The baked bodies stand on the ground line in every view.
    for (const std::string_view id : champion_catalog::IDS) {
        for (const std::string_view facing : HERO::FACINGS) EXPECT_EQ(HERO::ground_offset(id, facing), Vector2(0, 0)) << id << facing;
    }
}

TEST_F(DirectionalHero, PicturesMadeAheadAreThePicturesOfThoseFrames) {
    constexpr std::array PLAIN = {0, 2};
    // The NW view asks for plain pictures of poses 0 and 2, and SW for none. The loop below asks
    // for all three poses, so it mixes pictures made ahead with ones made on demand, and both must
    // come out alike. The unknown facing must not stop the other views.
    const std::array<HERO::AheadView, 3> views = {{{"NW", PLAIN, true}, {"SW", {}, true}, {"UP", PLAIN, true}}};
    engine::LogCapture log;
    HERO::pictures_ahead("brog", views);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown hero facing: UP"));
    // Asked for at once, so some are still being made: those wait for the worker.
    for (const std::string_view direction : {"NW", "SW"}) {
        for (int pose = 0; pose < 3; ++pose) {
            SCOPED_TRACE(std::string(direction) + std::to_string(pose));
            // Here the frame is asked for before the loose picture; the plain pair below does it
            // the other way round. Between them, a picture made ahead is compared in both roles.
            const auto presentation = HERO::frame("brog", direction, pose, "", 0, {}, true);
            ASSERT_NE(presentation, nullptr);
            const auto presentation_made = HERO::frame_picture("brog", direction, pose, true);
            ASSERT_NE(presentation_made, nullptr);
            EXPECT_TRUE(presentation->get_image()->get_data() == presentation_made->get_data());
            // A plain picture made ahead is taken by frame_picture; the frame is then made afresh.
            const auto plain_made = HERO::frame_picture("brog", direction, pose);
            ASSERT_NE(plain_made, nullptr);
            const auto plain = HERO::frame("brog", direction, pose);
            ASSERT_NE(plain, nullptr);
            EXPECT_TRUE(plain->get_image()->get_data() == plain_made->get_data());
            const auto image = engine::ResourceCache::load<engine::Image>(HERO::body_path("brog", direction, pose));
            ASSERT_NE(image, nullptr);
            // The threshold lies between alpha 127 and 128, so a pixel counts as body from 128 up.
            // Bounds found ahead of time must agree with a fresh measurement at that level.
            EXPECT_EQ(HERO::body_bounds("brog", direction, pose), image->get_used_rect(127.5F / 255.0F));
        }
    }
    HERO::pictures_ahead("dragon", views);
    // An unknown champion must neither crash the work done ahead nor leave something behind that a
    // later request would take for a frame.
    EXPECT_EQ(HERO::frame("dragon", "NW", 0, "", 0, {}, true), nullptr) << "no art, nothing made";
}

TEST_F(DirectionalHero, AFramePictureIsTheFramesPixelsKeptByNobody) {
    for (const std::string_view id : champion_catalog::IDS) {
        SCOPED_TRACE(id);
        const auto picture = HERO::frame_picture(id, "SE", 1);
        ASSERT_NE(picture, nullptr);
        // A use count of 1 means the caller holds the only reference, so the picture is not in a
        // cache and can go as soon as the caller drops it.
        EXPECT_EQ(picture.use_count(), 1);
        const auto frame = HERO::frame(id, "SE", 1);
        ASSERT_NE(frame, nullptr);
        const auto shown = frame->get_image();
        // The sizes are compared first, so that a mismatch stops here with a readable message
        // instead of a failed byte comparison.
        ASSERT_EQ(picture->size(), shown->size());
        EXPECT_TRUE(picture->get_data() == shown->get_data());
    }
    engine::LogCapture log;
    EXPECT_EQ(HERO::frame_picture("rat", "S", 3), nullptr);
    EXPECT_EQ(HERO::frame_picture("dragon", "S", 1), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid directional hero frame: rat:S:3"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid directional hero frame: dragon:S:1"));
}

TEST_F(DirectionalHero, FrameGeometry) {
    // The reference is the area of the 640 by 680 art that the frame shows. At scale 0.625 the run
    // frame of 400 by 425 covers all of it. Brog's scale is 0.7, so 400 / 0.7 = 571.43 columns
    // fit, starting at (640 - 571.43) / 2 = 34.29. The top is 480 - 300 / 0.7 = 51.43, which keeps
    // the feet on row 300.
    const struct {
        const char* id;
        bool presentation;
        Rect2 reference;
        engine::Vector2i size;
        int feet_row;
    } cases[] = {
        {"rat", false, {0, 0, 640, 680}, {400, 425}, 300},
        {"brog", false, {34.2857F, 51.4286F, 571.4286F, 607.1429F}, {400, 425}, 300},
        {"brog", true, {-30, 113.59375F, 700, 382.8125F}, {512, 280}, 268},
        {"tuck", true, {-30, 113.59375F, 700, 382.8125F}, {512, 280}, 268},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.id) + (test.presentation ? " presentation" : " run"));
        const auto frame = HERO::frame(test.id, "S", 1, "", 0, {}, test.presentation);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->get_size(), test.size);
        const Rect2 reference = *info(frame).get("reference").get_if<Rect2>();
        EXPECT_NEAR(reference.position.x, test.reference.position.x, 1e-3);
        EXPECT_NEAR(reference.position.y, test.reference.position.y, 1e-3);
        EXPECT_NEAR(reference.size.x, test.reference.size.x, 1e-3);
        EXPECT_NEAR(reference.size.y, test.reference.size.y, 1e-3);
        EXPECT_NEAR(frame->get_image()->get_used_rect(0.5F).end().y, test.feet_row, 1);
    }
    // Brog is shown 1.12 times larger than the others in the run.
    const double brog = HERO::frame("brog", "S", 1)->get_image()->get_used_rect(0.5F).size.y;
    // The factor is 0.625 × 1.12 = 0.7, against the height of the body in the art.
    EXPECT_NEAR(brog, HERO::body_bounds("brog", "S", 1).size.y * 0.7, 2);
    const double brog_presented = HERO::frame("brog", "S", 1, "", 0, {}, true)->get_image()->get_used_rect(0.5F).size.y;
    // The same scale as 512 / 700. A height measured in art pixels is used again, so only the
    // scale is being tested.
    EXPECT_NEAR(brog_presented, HERO::body_bounds("brog", "S", 1).size.y * 256.0 / 350.0, 2);
}

std::string layer_name(const RecordingCanvas::Call& call) {
    // Layers are told apart by what was drawn: a call that is not a texture is an effect, and a
    // texture without a resource path was not loaded from a file, which here means the glow. A
    // path that matches none of the folder or file parts below is taken for the body.
    if (call.kind != RecordingCanvas::Kind::Texture) return "effects";
    const std::string& path = call.texture->resource_path();
    if (path.empty()) return "glow";
    // Only the first entry names std::pair, because the element type of the list is deduced from
    // it and the braces after it convert to that type.
    for (const auto& [part, name] : {std::pair{"/capes/", "cape"}, {"/weapons/", "weapon"}, {"/badges/", "badge"},
                                     {"/hand_", "hand"}}) {
        if (path.find(part) != std::string::npos) return name;
    }
    return "body";
}

// The layer each draw belongs to, consecutive draws of one layer merged.
std::vector<std::string> layers(const RecordingCanvas& canvas) {
    std::vector<std::string> names;
    for (const RecordingCanvas::Call& call : canvas.calls) {
        const std::string name = layer_name(call);
        // Only neighbours are merged, so a layer that comes back later is listed again: effects,
        // weapon, effects stays three entries, which is what shows that sparks are drawn over the
        // blade as well as behind it.
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
}

TEST_F(DirectionalHero, CompositorStacksLayersByView) {
    using Layers = std::vector<std::string>;
    // From the front the cape goes under the body, and from the side or back over it. The weapon
    // follows with its effects, and the hand comes last to close over the grip. Opacity belongs to
    // the weapon alone: at 0.5 the effects go, at 0 the blade goes too, while body and hand stay.
    const struct {
        const char* facing;
        Dictionary gear;
        const char* cape;
        double opacity;
        Layers expected;
    } cases[] = {
        {"S", gear("ember", 1, "frost", 2), "dawn", 1.0, {"cape", "body", "glow", "badge", "weapon", "effects", "hand"}},
        {"SE", gear("ember", 1, "frost", 2), "dawn", 1.0, {"cape", "body", "glow", "badge", "weapon", "effects", "hand"}},
        {"E", gear("ember", 1, "frost", 2), "dawn", 1.0, {"body", "cape", "weapon", "effects", "hand"}},
        {"W", gear("ember", 1, "frost", 2), "dawn", 1.0, {"body", "cape", "weapon", "effects", "hand"}},
        {"N", gear("ember", 1, "frost", 2), "dawn", 1.0, {"body", "cape", "weapon", "effects", "hand"}},
        // Held in the far hand: behind everything, no paw over it.
        {"NW", gear("ember", 1, "frost", 2), "dawn", 1.0, {"weapon", "effects", "body", "cape"}},
        // Blade first: effects behind the blade, sparks over it.
        {"S", gear("storm", 3, nullptr, 0), "", 1.0, {"body", "effects", "weapon", "effects", "hand"}},
        {"S", gear("briar", 2, nullptr, 0), "", 1.0, {"body", "effects", "weapon", "effects", "hand"}},
        // A fading blade has no effects; a gone one leaves the paw.
        {"S", gear("storm", 3, nullptr, 0), "", 0.5, {"body", "weapon", "hand"}},
        {"S", gear("ember", 1, nullptr, 0), "", 0.0, {"body", "hand"}},
        {"S", {}, "", 1.0, {"body"}},
        // Badges show only from the front and three-quarter front.
        {"E", gear(nullptr, 0, "dawn", 4), "", 1.0, {"body"}},
        {"N", gear(nullptr, 0, "dawn", 4), "", 1.0, {"body"}},
        {"NE", gear(nullptr, 0, "dawn", 4), "", 1.0, {"body"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.facing) + " " + HERO::gear_key(test.gear) + " cape " + test.cape);
        const auto frame = HERO::frame("otto", test.facing, 0, test.cape, 1, test.gear);
        ASSERT_NE(frame, nullptr);
        RecordingCanvas canvas;
        // The parent is turned, scaled and moved, so a draw that leaves its own transform behind,
        // or resets to the identity, shows up in the check of canvas.current.
        const engine::Transform2D parent(0.3F, {2, 2}, {5, 7});
        HERO::draw(canvas, *frame, {{0, 0}, {100, 106}}, 0.0, {}, 0.0, parent, test.opacity);
        EXPECT_EQ(layers(canvas), test.expected);
        EXPECT_EQ(canvas.current, parent);
        for (const auto& call : canvas.calls) {
            // Only the weapon has to carry the opacity in its colour. With opacity 0 there is no
            // weapon call, so the layer list above is what covers that case.
            if (layer_name(call) == "weapon") {
                EXPECT_FLOAT_EQ(call.color.a, static_cast<float>(test.opacity));
            }
        }
    }
}

TEST_F(DirectionalHero, ArtTransformPlacesMirrorsAndMapsSources) {
    // Returns the transform of the first texture drawn. The frames passed in have no cape or gear,
    // so that texture is the body. If nothing was drawn, the identity comes back and the checks
    // fail on its numbers.
    const auto body_call = [](const std::shared_ptr<engine::Texture>& frame, const Rect2& rect, const Rect2& source) {
        RecordingCanvas canvas;
        HERO::draw(canvas, *frame, rect, 0.0, source);
        for (const auto& call : canvas.calls) {
            if (call.kind == RecordingCanvas::Kind::Texture) return call.transform;
        }
        return engine::Transform2D();
    };
    // The feet land where the frame shows them, for every size of hero.
    for (const char* id : {"rat", "brog"}) {
        const auto frame = HERO::frame(id, "S", 1);
        const engine::Transform2D placed = body_call(frame, {{10, 20}, {400, 425}}, {});
        // The feet are at (320, 480) in the art. At scale 0.625 that is (200, 300) in the frame,
        // and the rectangle's corner adds (10, 20), giving (210, 320). Brog is scaled about this
        // same point, so his feet land there too.
        const Vector2 feet = placed.xform({320, 480});
        EXPECT_NEAR(feet.x, 210, 1e-3) << id;
        EXPECT_NEAR(feet.y, 320, 1e-3) << id;
    }
    // A mirrored facing flips the art about its middle.
    const engine::Transform2D mirrored = body_call(HERO::frame("rat", "W", 1), {{0, 0}, {400, 425}}, {});
    // The mirrored x is 400 - 0.625x, so the left edge of the art lands at 400 and its right edge,
    // 640, at 0.
    EXPECT_NEAR(mirrored.xform({0, 0}).x, 400, 1e-3);
    EXPECT_NEAR(mirrored.xform({640, 0}).x, 0, 1e-3);
    // The upper half of the frame as source fills the rectangle: twice the vertical scale.
    const engine::Transform2D half = body_call(HERO::frame("rat", "S", 1), {{0, 0}, {400, 425}}, {{0, 0}, {400, 212.5F}});
    // Stretching 212.5 source rows over 425 doubles the vertical scale to 1.25, and 680 × 1.25 =
    // 850. The width is not cut, so column 640 still lands at 640 × 0.625 = 400.
    EXPECT_NEAR(half.xform({0, 680}).y, 850, 1e-2);
    EXPECT_NEAR(half.xform({640, 0}).x, 400, 1e-3);
}

TEST_F(DirectionalHero, BriarEffectsStartNearTheTip) {
    const auto frame = HERO::frame("tuck", "E", 1, "", 0, gear("briar", 0, nullptr, 0));
    const auto projected = HERO::weapon("briar", "E");
    ASSERT_TRUE(projected);
    RecordingCanvas canvas;
    // At this size the 400 by 425 frame is enlarged by 1.6, which cancels the 0.625, so one canvas
    // unit is one art pixel and the tolerance below is half a pixel of the art.
    HERO::draw(canvas, *frame, {{0, 0}, {640, 680}}, 0.0);
    const RecordingCanvas::Call* blade = nullptr;
    const RecordingCanvas::Call* effect = nullptr;
    for (const auto& call : canvas.calls) {
        // The blade is recognised by its texture pointer. The effect wanted is the first one after
        // it; effects drawn behind the blade come earlier and are passed over because blade is
        // still null.
        if (call.kind == RecordingCanvas::Kind::Texture && call.texture == projected->texture) blade = &call;
        if (call.kind != RecordingCanvas::Kind::Texture && blade != nullptr && effect == nullptr) effect = &call;
    }
    ASSERT_NE(blade, nullptr);
    ASSERT_NE(effect, nullptr);
    const Vector2 grip = blade->transform.xform(projected->grip);
    // The effect is drawn around its own origin, so mapping (0, 0) through its transform gives the
    // place where it starts.
    const Vector2 start = effect->transform.xform({0, 0});
    // The tip is stored relative to the grip, so the two are added before mapping. The effect
    // starts 72 % of the way along: with the grip at (100, 100) and the tip at (200, 100) it would
    // be (172, 100).
    const Vector2 expected = grip + (blade->transform.xform(projected->grip + projected->tip) - grip) * 0.72F;
    EXPECT_NEAR(start.x, expected.x, 0.5F);
    EXPECT_NEAR(start.y, expected.y, 0.5F);
}

// The contact sheet: every champion in its eight facings, caped and armed, at the pixels of the run frame (cut to
// the hero's part of it), written under the build folder for a person to look at.
TEST_F(DirectionalHero, ContactSheetOfEveryChampionInEveryFacing) {
    constexpr int CELL_W = 240;
    constexpr int CELL_H = 250;
    // This part of the frame is exactly as large as a cell, so it is drawn at scale 1. It spans
    // columns 80 to 320, centred on the anchor at 200, and rows 70 to 320, with the feet on row
    // 300 inside it.
    const Rect2 around_hero = {{80, 70}, {CELL_W, CELL_H}};
    const std::array<const char*, 5> sets = {"storm", "ember", "frost", "briar", "dawn"};
    // Room for eight facings across and six champions down; the row count has to grow with the
    // list of champions.
    const auto sheet = engine::Image::create(CELL_W * 8, CELL_H * 6, engine::Image::Format::RGBA8);
    sheet->fill(engine::Color(0.33F, 0.42F, 0.31F, 1.0F));
    // A set of raw pixels: two cells that look the same collapse into one entry, which makes the
    // final count fall short.
    std::set<std::vector<uint8_t>> cells;
    for (size_t row = 0; row < champion_catalog::IDS.size(); ++row) {
        const std::string_view id = champion_catalog::IDS[row];
        // Cape, weapon and trinket take neighbouring entries of the list, so they come from three
        // different sets. Row 0 wears storm, ember and frost at tier 0. Row 5 wraps round to the
        // same gear, so there only the champion makes the difference.
        const char* set = sets[row % sets.size()];
        const int tier = static_cast<int>(row % 5);
        for (size_t column = 0; column < HERO::FACINGS.size(); ++column) {
            const auto frame = HERO::frame(id, HERO::FACINGS[column], 1, set, tier,
                                           gear(sets[(row + 1) % sets.size()], tier, sets[(row + 2) % sets.size()], tier));
            ASSERT_NE(frame, nullptr);
            const auto cell = engine::Image::create(CELL_W, CELL_H, engine::Image::Format::RGBA8);
            art_testing::ImageCanvas canvas(cell);
            HERO::draw(canvas, *frame, {{0, 0}, {CELL_W, CELL_H}}, 0.0, around_hero);
            EXPECT_TRUE(cell->get_used_rect(0.5F).has_area()) << id << HERO::FACINGS[column];
            // The cell is stored before it goes onto the sheet, while its background is still
            // clear, so only the drawn hero is compared.
            cells.insert(cell->get_data());
            // Blending keeps the green ground visible around the hero, where a plain copy would
            // overwrite it with the cell's clear pixels.
            sheet->blend_rect(*cell, {0, 0, CELL_W, CELL_H},
                              {static_cast<int>(column) * CELL_W, static_cast<int>(row) * CELL_H});
        }
    }
    EXPECT_EQ(cells.size(), 6U * 8U) << "every champion and facing looks different";
    const std::filesystem::path sheet_path = engine::testing::output_folder("art-preview") / "directional_heroes.png";
    EXPECT_EQ(sheet->save_png(sheet_path.string()), engine::Error::Ok) << sheet_path;
}

}  // namespace
