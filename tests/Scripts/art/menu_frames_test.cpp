// The baked menu run, bare and caped, read through the menu frames: pose cycles against body cycles, the cape
// colour with nothing worn, and a sheet of every champion's frames under <build>/art-preview/.

#include "Scripts/art/menu_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "Scripts/art/cape_wear.h"
#include "Scripts/art/menu_cape_atlas.h"
#include "../../engine/core/output_folder.h"
#include "Scripts/progress/champion_catalog.h"
#include "art_support.h"
#include "engine/core/log.h"

namespace {

using menu_frames::Frames;

// The set compares pointers, not pixels, so this counts texture objects: a frame that appears
// twice in the list as the same object counts once.
size_t distinct(const Frames& frames) { return std::set(frames.begin(), frames.end()).size(); }

class MenuFramesBaked : public art_testing::ArtTest {};

// Body and pose advance on their own cycles, and the list ends where both are back at the start:
// lcm(24, 30) = 120 for Otto, lcm(24, 25) = 600 for Bruno. There are 24 × 5 = 120 pairs of body
// and pose in both cases, so Bruno's longer list must reuse its frame objects instead of making
// new ones.
TEST_F(MenuFramesBaked, CapedListsRunUntilPoseAndBodyCyclesMeet) {
    struct Case {
        const char* id;
        size_t total;  // lcm(24 bodies, pose ticks × 5 poses)
        int pose_ticks;
    };
    // 24 / 4 poses a second = 6 ticks: period 30; Bruno's 18 / 4 rounds to 5 ticks: period 25.
    for (const Case& c : {Case{"otto", 120, 6}, Case{"bruno", 600, 5}}) {
        SCOPED_TRACE(c.id);
        const engine::LogCapture log;
        const Frames frames = menu_frames::_menu_frames(c.id, true);
        ASSERT_EQ(frames.size(), c.total) << testing::PrintToString(log.texts(engine::LogLevel::Warning));
        EXPECT_EQ(distinct(frames), 120U);
        // Steps of 7 share no factor with 24, so neighbouring samples fall on different bodies.
        // For Bruno, frame 35 has body 35 % 24 = 11 and pose (35 / 5) % 5 = 2.
        for (size_t i = 0; i < frames.size(); i += 7) {
            EXPECT_EQ(frames[i]->get_meta("menu_body_index").as_int(), static_cast<int64_t>(i % 24));
            EXPECT_EQ(frames[i]->get_meta("menu_cape_pose").as_int(), static_cast<int64_t>((i / c.pose_ticks) % 5));
        }
        // Equality here means the same pointers in the same order, so the second call must hand
        // back the kept frames, not equal copies.
        const Frames again = menu_frames::_menu_frames(c.id, true);
        EXPECT_EQ(again, frames) << "the latest cape choice is kept";
    }
}

TEST_F(MenuFramesBaked, NoCapeWornSwaysTheEmberCape) {
    const Frames frames = menu_frames::_menu_frames("tuck", true);
    ASSERT_FALSE(frames.empty());
    const auto* frame = dynamic_cast<const engine::AtlasTexture*>(frames[0].get());
    ASSERT_NE(frame, nullptr);
    const auto ember = menu_cape_atlas::reconstruct("tuck", "ember", 0);
    ASSERT_TRUE(ember);
    // The whole atlas behind the frame is compared, not just the region that the frame shows.
    EXPECT_EQ(frame->get_atlas()->get_image()->get_data(), ember->get_data());
    EXPECT_EQ(frames[0]->get_meta("menu_padding").get_if<engine::Vector2i>() != nullptr, true);
}

// A copy shrunk (nearest) to fit the cell, its aspect kept.
std::shared_ptr<engine::Image> fitted(const engine::Image& image, int width, int height) {
    std::shared_ptr<engine::Image> copy = image.duplicate();
    // The 1.0 in the list keeps small images from being enlarged. An image of 464 × 216 in a cell
    // of 232 × 216 gets ratio 0.5 and becomes 232 × 108; the floor of 1 below keeps a very thin
    // image from losing a side altogether.
    const double ratio = std::min({1.0, static_cast<double>(width) / image.width(),
                                   static_cast<double>(height) / image.height()});
    copy->resize(std::max(1, static_cast<int>(image.width() * ratio)), std::max(1, static_cast<int>(image.height() * ratio)),
                 engine::Image::Interpolation::Nearest);
    return copy;
}

// Per champion: four bare strides, the five sway poses of the worn (ember) cape, body 0 in every other colour at
// tier 4, then the classic presentation form standing with a storm sword and the plain portrait. Each row must
// differ from the others.
TEST_F(MenuFramesBaked, PictureOfEveryChampionsMenuFrames) {
    constexpr int CELL_W = 232;
    constexpr int CELL_H = 216;
    constexpr int COLUMNS = 4 + 5 + 4 + 2;
    const engine::Dictionary sword{{"weapon", champion_catalog::_texture("Hero/directional/gear-storm-icon.png")},
                                   {"weapon_tier", int64_t{3}},
                                   {"weapon_set", "storm"}};
    const auto sheet = engine::Image::create(COLUMNS * CELL_W, 6 * CELL_H, engine::Image::Format::RGBA8);
    sheet->fill({0.16F, 0.18F, 0.22F, 1.0F});
    // Equal rows collapse into one entry, so the final size shows whether two champions look the
    // same.
    std::set<std::vector<uint8_t>> rows;
    int row = 0;
    for (const std::string_view id : champion_catalog::IDS) {
        SCOPED_TRACE(std::string(id));
        const Frames bare = menu_frames::_menu_frames(id);
        const Frames caped = menu_frames::_menu_frames(id, true);
        ASSERT_EQ(bare.size(), 24U);
        ASSERT_FALSE(caped.empty());
        std::vector<std::shared_ptr<engine::Image>> cells;
        // Takes frames 0, 3, 6 and 9 of the 24.
        for (int i = 0; i < 12; i += 3) cells.push_back(bare[static_cast<size_t>(i)]->get_image());
        // Body 0 comes round every 24 frames, each time with whatever pose is due, so the poses
        // are searched for. In Otto's list it appears at 0, 24, 48, 72 and 96 with poses 0, 4, 3,
        // 2 and 1. A pose that is not found adds no cell, and the count check further down then
        // fails.
        for (int pose = 0; pose < 5; ++pose) {
            for (const auto& frame : caped) {
                if (frame->get_meta("menu_body_index").as_int() == 0 && frame->get_meta("menu_cape_pose").as_int() == pose) {
                    cells.push_back(frame->get_image());
                    break;
                }
            }
        }
        const auto* first = dynamic_cast<const engine::AtlasTexture*>(caped[0].get());
        ASSERT_NE(first, nullptr);
        std::string_view name;
        // The cape files use art names, which can differ from the catalogue's ids, so the id is
        // translated first.
        for (const auto& [hero, art] : cape_wear::HEROES) {
            if (hero == id) name = art;
        }
        for (const char* colour : {"storm", "frost", "briar", "dawn"}) {
            const auto atlas = menu_cape_atlas::reconstruct(name, colour, 4);
            ASSERT_TRUE(atlas);
            // Frame 0 shows body 0 in pose 0. Cutting the same place from another colour's atlas
            // gives the matching picture, which relies on all colours sharing one layout.
            cells.push_back(atlas->get_region(engine::Rect2i(first->get_region().position.x, first->get_region().position.y,
                                                             CELL_W, CELL_H)));
        }
        const Frames presented = presentation_frames::_presentation_frames(id, false, false, &sword, "");
        ASSERT_FALSE(presented.empty());
        const auto standing = presented[0]->get_image();
        // The transparent margin is cut off first; otherwise it would count towards the size and
        // shrink the figure.
        cells.push_back(fitted(*standing->get_region(standing->get_used_rect()), CELL_W, CELL_H));
        const auto portrait = presentation_frames::portrait(id);
        ASSERT_TRUE(portrait);
        cells.push_back(fitted(*portrait->get_image(), CELL_W, CELL_H));
        ASSERT_EQ(cells.size(), static_cast<size_t>(COLUMNS));
        std::vector<uint8_t> row_pixels;
        for (size_t column = 0; column < cells.size(); ++column) {
            // Pictures stand on the bottom edge of their cell: one 200 high in row 1 starts at y
            // 216 + 216 - 200 = 232.
            sheet->blend_rect(*cells[column], {{0, 0}, cells[column]->size()},
                              {static_cast<int>(column) * CELL_W, row * CELL_H + CELL_H - cells[column]->height()});
            // The bytes come from the separate cells and not from the sheet, so its background
            // colour plays no part in the comparison.
            row_pixels.insert(row_pixels.end(), cells[column]->get_data().begin(), cells[column]->get_data().end());
        }
        rows.insert(row_pixels);
        ++row;
    }
    EXPECT_EQ(rows.size(), 6U) << "every champion looks different";
    const std::filesystem::path sheet_path = engine::testing::output_folder("art-preview") / "menu_frames.png";
    EXPECT_EQ(sheet->save_png(sheet_path.string()), engine::Error::Ok) << sheet_path;
}

}  // namespace
