// The interface pictures against the rules the game reads them by: the nine-sliced frames stretch without
// distortion at the game's corner cut, the hud picture has clear wells and plates where the hero window puts its
// slots, portrait, texts and bars, and the chest sheet's regions each clip one whole picture.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/run/run_hud_layout.h"
#include "engine/render/image.h"

namespace {

using engine::Color;
using engine::Image;

const std::filesystem::path RES_DIR = MK_RES_DIR;

constexpr std::array<const char*, 5> TIERS{"wood", "iron", "gold", "diamond", "bloodmetal"};

std::shared_ptr<Image> load(const std::string& path) { return Image::load_from_file((RES_DIR / path).string()); }

// The game's corner share of the shorter side for each sliced kind.
struct SliceRule {
    const char* kind;
    double corner_share;
};
constexpr SliceRule SLICE_RULES[] = {{"button", 0.3}, {"slot", 0.26}, {"tab", 0.27}};

TEST(BorderFrames, EdgesAndCentreStretchUnchangedBeyondTheCornerCut) {
    for (const char* tier : TIERS) {
        for (const SliceRule& rule : SLICE_RULES) {
            const std::string path = std::string("UI/overlays/") + tier + "/" + rule.kind + ".png";
            const auto picture = load(path);
            ASSERT_TRUE(picture) << path;
            const int w = picture->width();
            const int h = picture->height();
            const int cut = static_cast<int>(std::min(w, h) * rule.corner_share);
            ASSERT_LT(2 * cut, std::min(w, h)) << path;
            int stretched_wrong = 0;
            // Edge cells repeat one column (top, bottom) or one row (left, right) and the centre is one colour, so
            // a stretch leaves them as drawn.
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const bool middle_x = x >= cut && x < w - cut;
                    const bool middle_y = y >= cut && y < h - cut;
                    if (middle_x && !middle_y && picture->get_pixel(x, y) != picture->get_pixel(cut, y)) {
                        ++stretched_wrong;
                    }
                    if (middle_y && !middle_x && picture->get_pixel(x, y) != picture->get_pixel(x, cut)) {
                        ++stretched_wrong;
                    }
                    if (middle_x && middle_y && picture->get_pixel(x, y) != picture->get_pixel(cut, cut)) {
                        ++stretched_wrong;
                    }
                }
            }
            EXPECT_EQ(stretched_wrong, 0) << path << ": pixels beyond the " << cut << " px corners that a stretch "
                                          << "would distort";
            EXPECT_EQ(picture->get_pixel(w / 2, h / 2).a8(), 255) << path << ": the centre must be opaque";
        }
    }
}

namespace window = run_hud::hero_window;

// Rects of the hero window in hud picture pixels, where the game lays out its controls.
struct WindowRect {
    std::string what;
    double x, y, width, height;
};

WindowRect window_rect(std::string what, const engine::Rect2& rect) {
    return {std::move(what), rect.position.x, rect.position.y, rect.size.x, rect.size.y};
}

std::vector<WindowRect> hero_window_wells() {
    std::vector<WindowRect> rects;
    const double slot_side = static_cast<double>(window::SLOT_SIDE) * window::PICTURE_WIDTH / window::WIDTH;
    for (size_t i = 0; i < window::SLOTS; ++i) {
        const engine::Vector2 corner = window::slot_corner(i);
        rects.push_back({"slot " + std::to_string(i), corner.x, corner.y, slot_side, slot_side});
    }
    rects.push_back(window_rect("portrait", window::PORTRAIT));
    return rects;
}

// Where the window sets text and bars: the header's line above the HP bar, both bars, both stat blocks.
const std::vector<WindowRect> TEXT_AREAS{
    window_rect("header", {window::HEADER.position,
                           {window::HEADER.size.x, window::HP_BAR.position.y - window::HEADER.position.y}}),
    window_rect("HP bar", window::HP_BAR),
    window_rect("EXP bar", window::EXP_BAR),
    window_rect("left stats", window::LEFT_STATS),
    window_rect("right stats", window::RIGHT_STATS),
};

// The rect without its outer 4 px (one art pixel, for the snapping to art pixels): the first colour in it, and
// whether all of it has that colour.
bool flat_inside(const Image& picture, const WindowRect& rect, Color& colour) {
    const int x0 = static_cast<int>(std::ceil(rect.x)) + 4;
    const int y0 = static_cast<int>(std::ceil(rect.y)) + 4;
    const int x1 = static_cast<int>(std::floor(rect.x + rect.width)) - 4;
    const int y1 = static_cast<int>(std::floor(rect.y + rect.height)) - 4;
    colour = picture.get_pixel(x0, y0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (picture.get_pixel(x, y) != colour) return false;
        }
    }
    return colour.a8() == 255;
}

TEST(HudFrame, HasTheWindowsShapeAndClearWellsUnderItsSlotsPortraitTextsAndBars) {
    for (const char* tier : TIERS) {
        const std::string path = std::string("UI/overlays/") + tier + "/hud.png";
        const auto hud = load(path);
        ASSERT_TRUE(hud) << path;
        ASSERT_EQ(hud->width(), 1024) << path;
        EXPECT_NEAR(hud->height() * window::WIDTH / window::PICTURE_WIDTH, window::HEIGHT, 0.3)
            << path << ": stretched out of shape in the window";

        for (const WindowRect& well : hero_window_wells()) {
            Color inside;
            EXPECT_TRUE(flat_inside(*hud, well, inside)) << path << ": the " << well.what << " well is not clear";
            // A rim just outside each side, so an empty slot still reads as a frame.
            const int cx = static_cast<int>(well.x + well.width / 2);
            const int cy = static_cast<int>(well.y + well.height / 2);
            const int left = static_cast<int>(well.x) - 8;
            const int right = static_cast<int>(well.x + well.width) + 7;
            const int top = static_cast<int>(well.y) - 8;
            const int bottom = static_cast<int>(well.y + well.height) + 7;
            for (const auto& [x, y] : {std::pair{left, cy}, {right, cy}, {cx, top}, {cx, bottom}}) {
                EXPECT_NE(hud->get_pixel(x, y), inside) << path << ": no rim around the " << well.what << " at ("
                                                        << x << ", " << y << ")";
            }
        }
        for (const WindowRect& area : TEXT_AREAS) {
            Color plate;
            EXPECT_TRUE(flat_inside(*hud, area, plate)) << path << ": the " << area.what << " area is not plain";
        }
    }
}

// The chest sheet's regions as the game cuts them.
struct SheetRegion {
    std::string what;
    engine::Rect2i rect;
};

std::vector<SheetRegion> chest_sheet_regions() {
    std::vector<SheetRegion> regions{
        {"closed Wayfarer's Cache", {18, 35, 360, 365}}, {"closed Warden's Vault", {370, 30, 385, 370}},
        {"Wayfarer's Key", {738, 40, 267, 342}},         {"Warden's Key", {1006, 25, 252, 360}},
        {"Forge Stone", {1260, 30, 276, 370}},
    };
    for (int frame = 0; frame < 5; ++frame) {
        const int width = frame == 4 ? 308 : 307;
        regions.push_back({"Cache frame " + std::to_string(frame + 1), {307 * frame, 392, width, 288}});
        regions.push_back({"Vault frame " + std::to_string(frame + 1), {307 * frame, 680, width, 344}});
    }
    return regions;
}

const char* const CHEST_SHEET = "Icons/new chest, enhance and key icons.png";

bool clear_within(const Image& sheet, const engine::Rect2i& rect) {
    for (int y = rect.position.y; y < rect.end().y; ++y) {
        for (int x = rect.position.x; x < rect.end().x; ++x) {
            if (sheet.get_pixel(x, y).a8() != 0) return false;
        }
    }
    return true;
}

TEST(ChestSheet, EachRegionClipsOneWholePictureAndNothingOfItsNeighbours) {
    const auto sheet = load(CHEST_SHEET);
    ASSERT_TRUE(sheet);
    const engine::Rect2i bounds{{0, 0}, sheet->size()};
    const std::vector<SheetRegion> regions = chest_sheet_regions();
    for (const SheetRegion& region : regions) {
        const engine::Rect2i& r = region.rect;
        ASSERT_EQ(bounds.intersection(r), r) << region.what << " reaches beyond the sheet";
        const engine::Rect2i used = sheet->get_region(r)->get_used_rect();
        EXPECT_GT(used.get_area(), r.get_area() / 4) << region.what << " holds no picture";
        // Nothing on the region's edge, so the clip cuts nothing off.
        const bool edges_clear = clear_within(*sheet, {r.position, {r.size.x, 1}}) &&
                                 clear_within(*sheet, {r.position, {1, r.size.y}}) &&
                                 clear_within(*sheet, {r.position.x, r.end().y - 1, r.size.x, 1}) &&
                                 clear_within(*sheet, {r.end().x - 1, r.position.y, 1, r.size.y});
        EXPECT_TRUE(edges_clear) << region.what << " is cut by its region's edge";
        for (const SheetRegion& other : regions) {
            if (&other == &region || !r.intersects(other.rect)) continue;
            EXPECT_TRUE(clear_within(*sheet, r.intersection(other.rect)))
                << region.what << " and " << other.what << " share pixels of a picture";
        }
    }
}

TEST(ChestSheet, OpeningFramesMoveTheLidWithTheChestStandingStill) {
    const auto sheet = load(CHEST_SHEET);
    ASSERT_TRUE(sheet);
    for (const int row : {392, 680}) {
        const int height = row == 392 ? 288 : 344;
        std::shared_ptr<Image> previous;
        engine::Rect2i first_used;
        for (int frame = 0; frame < 5; ++frame) {
            const auto picture = sheet->get_region({307 * frame, row, 307, height});
            const engine::Rect2i used = picture->get_used_rect();
            if (previous) {
                EXPECT_NE(picture->get_data(), previous->get_data()) << "row " << row << ": frame " << frame + 1
                                                                     << " repeats the frame before";
                // The foot stays on its row, the middle within half an art pixel (7 px).
                EXPECT_EQ(used.end().y, first_used.end().y) << "row " << row << ": the chest jumps in frame "
                                                            << frame + 1;
                EXPECT_NEAR(2 * used.position.x + used.size.x, 2 * first_used.position.x + first_used.size.x, 7)
                    << "row " << row << ": the chest slides in frame " << frame + 1;
            } else {
                first_used = used;
            }
            previous = picture;
        }
    }
}

}  // namespace
