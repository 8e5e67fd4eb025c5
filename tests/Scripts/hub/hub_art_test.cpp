/*
 * Checks the painted currency plaques, the cache that holds them and the wind motes of the menu.
 * The plaque tests ask for a picture by its kind and compare single pixels, whole images or
 * texture identity. The wind tests call one function with a zone, an area and a time, and check
 * the number, order and place of the rectangles it returns. Screen scale and border tier are set
 * through the shared theme, so a test that changes them must not leave them changed for the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scripts/ui/menu_currency_art.h"
#include "Scripts/menu/menu_wind.h"
#include "Scripts/progress/play_tickets.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "tests/Scripts/hub/hub_fixture.h"

namespace {

using hub_testing::HubFixture;

engine::Color hex(uint8_t r, uint8_t g, uint8_t b) { return engine::Color::from_rgba8(r, g, b); }

TEST(CurrencyArt, TheStepsOfTheOuterFrameAndEachKindsColours) {
    HubFixture ui;
    struct Case {
        const char* kind;
        engine::Color second_ring;
        bool backing;
    };
    const Case cases[] = {{"crystals", hex(0x52, 0x7a, 0x85), true},
                          {"darts_tickets", hex(0x63, 0x38, 0x20), false},
                          {"catch_tickets", hex(0x63, 0x38, 0x20), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::shared_ptr<engine::Image> plaque = menu_currency_art::paint(c.kind);
        ASSERT_NE(plaque, nullptr);
        EXPECT_EQ(plaque->size(), engine::Vector2i(184, 85));
        // Corner 8: rows inset by 8, 6, 4, 2, then 0, from the top and from the bottom.
        const int insets[] = {8, 6, 4, 2, 0};
        // The frame covers x 42 to 181 and y 30 to 80. In row 0 the last painted pixel is 181 - 8
        // = 173, at y 30 and again at y 80; by row 4 the edge has reached 181.
        for (int row = 0; row < 5; ++row) {
            for (const int y : {30 + row, 80 - row}) {
                // Read at the right edge: the icon and its backing lie over the left one.
                const int last = 42 + 140 - 1 - insets[row];
                EXPECT_EQ(plaque->get_pixel(last, y), hex(0x17, 0x16, 0x22)) << "row " << y;
                // The pixel beyond the edge must be clear where a step is cut from the corner. The
                // row without an inset has no such gap to test.
                if (insets[row] > 0) {
                    EXPECT_EQ(plaque->get_pixel(last + 1, y).a, 0.0F) << "row " << y;
                }
            }
        }
        EXPECT_EQ(plaque->get_pixel(100, 32), c.second_ring);
        // One side is made a std::string so that the text is compared; two plain char pointers
        // would compare addresses.
        EXPECT_EQ(plaque->get_pixel(100, 41), c.kind == std::string("crystals") ? hex(0x16, 0x2c, 0x36)
                                                                                : hex(0x3f, 0x28, 0x1c))
            << "the dark line inside the top of the innermost step";
        // x 1 is far left of the frame, which starts at 42, so only the backing of the crystal
        // icon can colour it.
        EXPECT_EQ(plaque->get_pixel(1, 60).a > 0.0F, c.backing) << "the round backing of the crystal icon";
    }
}

TEST(CurrencyArt, TheCubePlaqueIsOnePictureWhateverTheScreen) {
    HubFixture ui;
    const float before = ui_theme::slice_scale();
    ui_theme::set_screen_scale(3.0F);
    const std::shared_ptr<engine::Image> dense = menu_currency_art::paint("cubes");
    ui_theme::set_screen_scale(1.0F);
    const std::shared_ptr<engine::Image> plain = menu_currency_art::paint("cubes");
    // Restored before the assertions, because a failing ASSERT returns at once and would leave the
    // changed scale to later tests.
    ui_theme::set_screen_scale(before);
    ASSERT_NE(dense, nullptr);
    ASSERT_NE(plain, nullptr);
    // The comparison covers every byte, so a plaque painted at scale 3 may not differ in a single
    // pixel from one painted at scale 1.
    EXPECT_EQ(plain->get_data(), dense->get_data());
}

TEST(CurrencyArt, ATicketTwiceAsWideAsHighIsDrawnSixtyByThirtyAtItsRow) {
    HubFixture ui;
    const std::shared_ptr<engine::Image> ticket = play_tickets::texture("darts");
    ASSERT_NE(ticket, nullptr);
    ASSERT_EQ(ticket->size(), engine::Vector2i(60, 30)) << "the fixture this test relies on";
    // Brought to 8 bits per channel so that its pixels can be compared exactly with those of the
    // plaque.
    ticket->convert(engine::Image::Format::RGBA8);
    const std::shared_ptr<engine::Image> plaque = menu_currency_art::paint("darts_tickets");
    ASSERT_NE(plaque, nullptr);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 38; ++x) {  // left of the plaque's frame
            // Only opaque pixels are certain to arrive unchanged. The ticket's corner lies at (4,
            // 37), so its column 37 lands on x 41, the last one before the frame.
            if (ticket->get_pixel(x, y).a < 1.0F) continue;
            ASSERT_EQ(plaque->get_pixel(4 + x, 37 + y), ticket->get_pixel(x, y)) << x << "," << y;
        }
    }
    // The row just above the ticket must be empty, which catches a ticket drawn too high or too
    // tall.
    for (int x = 4; x < 42; ++x) EXPECT_EQ(plaque->get_pixel(x, 36).a, 0.0F) << x;
}

TEST(CurrencyArt, CachedPerKindAndTheCubeFramePerBorderTier) {
    HubFixture ui;
    EXPECT_EQ(menu_currency_art::texture("crystals"), menu_currency_art::texture("crystals"));
    // The tier goes from 0 to 2 and back. Getting the first texture again shows that the cache
    // keeps one plaque per tier and does not drop it on a change.
    ui_theme::set_override(0);
    const auto wood = menu_currency_art::texture("cubes");
    ui_theme::set_override(2);
    const auto gold = menu_currency_art::texture("cubes");
    ui_theme::set_override(0);
    EXPECT_NE(wood, nullptr);
    EXPECT_NE(wood, gold);
    EXPECT_EQ(menu_currency_art::texture("cubes"), wood) << "a tier that returns finds its plaque";
}

TEST(CurrencyArt, AnUnknownKindGivesNoneAndSaysSo) {
    HubFixture ui;
    // These come close to valid names: "darts" names a ticket but not a counter, which would be
    // "darts_tickets". The log is captured anew for each kind, so an earlier message cannot
    // satisfy a later check.
    for (const char* kind : {"snake_tickets", "gems", "_tickets", "darts"}) {
        engine::LogCapture log;
        EXPECT_EQ(menu_currency_art::texture(kind), nullptr) << kind;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, std::string("Unknown currency counter artwork: ") + kind));
    }
}

TEST(CurrencyArt, TheCrystalIconIsSixtySquare) {
    HubFixture ui;
    const std::shared_ptr<engine::Image> icon = menu_currency_art::crystal_icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), engine::Vector2i(60, 60));
    EXPECT_EQ(icon->format(), engine::Image::Format::RGBA8);
    EXPECT_NE(menu_currency_art::crystal_texture(), nullptr);
}

TEST(Wind, EveryZonesMoteCountAndTheOrderOfItsParts) {
    // Every fifth mote counts from index 0, so 32 motes have 7 trails (0, 5, up to 30) and 24 have
    // 5. Zone 3 adds a streak to each of its 80 motes and a dust band to 20 of them. Zone -1 gives
    // the same as zone 4.
    struct Case {
        int zone;
        size_t motes;
        size_t records;
    };
    // Mote, then in zone 3 a streak and on every fourth a dust band, then a trail on every fifth.
    const Case cases[] = {{0, 32, 32 + 7}, {1, 24, 24 + 5}, {2, 30, 30 + 6}, {3, 80, 80 + 80 + 20 + 16},
                          {4, 76, 76 + 16}, {-1, 76, 76 + 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const std::vector<menu_wind::Mote> motes = menu_wind::samples(c.zone, menu_wind::REFERENCE, 1.25);
        EXPECT_EQ(motes.size(), c.records);
    }
    const std::vector<menu_wind::Mote> desert = menu_wind::samples(3, menu_wind::REFERENCE, 0.0);
    ASSERT_GE(desert.size(), 4U);
    // k = 0: the mote at x -40 (progress 0), its streak of 8 + round(10 / 3) = 11, its dust band and its trail.
    EXPECT_FLOAT_EQ(desert[0].rect.position.x, -40.0F);
    EXPECT_EQ(desert[0].rect.size, engine::Vector2(2, 1));
    // The parts lie behind the mote at x -40: the streak ends there (-51 + 11) and so does the
    // dust band (-65 + 25), while the trail ends one pixel short (-48 + 7). The indices rely on
    // the order mote, streak, dust band, trail.
    EXPECT_EQ(desert[1].rect, engine::Rect2(-51, desert[0].rect.position.y - 1, 11, 1));
    EXPECT_EQ(desert[2].rect, engine::Rect2(-65, desert[0].rect.position.y + 2, 25, 2));
    EXPECT_EQ(desert[3].rect, engine::Rect2(-48, desert[0].rect.position.y - 2, 7, 1));
    // Progress 0 fades a mote out entirely.
    EXPECT_FLOAT_EQ(desert[0].color.a, 0.0F);
}

TEST(Wind, TheReferenceCanvasScalesToTheArtArea) {
    const auto small = menu_wind::samples(0, menu_wind::REFERENCE, 2.0);
    // Doubling is exact in floating point, so places and sizes can be compared for equality. The
    // colours, and with them the fading, must not depend on the size of the area.
    const auto large = menu_wind::samples(0, menu_wind::REFERENCE * 2.0F, 2.0);
    ASSERT_EQ(small.size(), large.size());
    for (size_t i = 0; i < small.size(); ++i) {
        EXPECT_EQ(large[i].rect.position, small[i].rect.position * 2.0F) << i;
        EXPECT_EQ(large[i].rect.size, small[i].rect.size * 2.0F) << i;
        EXPECT_EQ(large[i].color, small[i].color) << i;
    }
    // The motes repeat with each loop of the zone's video.
    const auto later = menu_wind::samples(0, menu_wind::REFERENCE, 2.0 + 10.5);
    // The loop is 10.5 seconds long, so each mote must be back at the same x, give or take a
    // pixel, at 12.5 seconds as at 2.
    for (size_t i = 0; i < small.size(); ++i) EXPECT_NEAR(later[i].rect.position.x, small[i].rect.position.x, 1.0F);
}

}  // namespace
