#include "Scripts/progress/champion_catalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/geometry.h"

namespace {

using engine::Dictionary;
using engine::Image;
namespace CATALOG = champion_catalog;

TEST(ChampionTable, EveryShopIdHasOneRowAndEachMilestonePaysAnotherChampion) {
    std::set<std::string_view> rows;
    for (const CATALOG::ChampionRow& row : CATALOG::CHAMPIONS) rows.insert(row.id);
    EXPECT_EQ(rows, std::set<std::string_view>(CATALOG::IDS.begin(), CATALOG::IDS.end()));
    EXPECT_EQ(std::set<std::string_view>(CATALOG::NEW_IDS.begin(), CATALOG::NEW_IDS.end()).size(),
              CATALOG::NEW_IDS.size());
    EXPECT_EQ(CATALOG::find("rat")->folder, "Scamp");
    EXPECT_EQ(CATALOG::find("bruno")->animal, "Croc");
    EXPECT_EQ(CATALOG::find("dragon"), nullptr);
}

TEST(ChampionTable, PassivesAsBonusMaps) {
    struct Passive {
        const char* id;
        Dictionary bonuses;
    };
    const Passive passives[] = {
        {"rat", {{"exp", 0.1}}},        {"otto", {{"crit", 0.1}}},    {"hedgey", {{"thorns", 0.08}}},
        {"brog", {{"speed", 0.12}}},    {"tuck", {{"hp", 0.2}}},      {"bruno", {{"defense", 5.0}, {"thorns", 0.04}}},
        {"dragon", {}},
    };
    for (const Passive& passive : passives) {
        SCOPED_TRACE(passive.id);
        EXPECT_TRUE(engine::strict_equals(engine::Variant(CATALOG::bonuses(passive.id)),
                                          engine::Variant(passive.bonuses)));
    }
}

TEST(ChampionTable, MenuFrameRatesAndMilestoneLabels) {
    EXPECT_DOUBLE_EQ(CATALOG::menu_animation_fps("bruno"), 18.0);
    for (const std::string_view id : {"rat", "brog", "hedgey", "otto", "tuck", "dragon"}) {
        EXPECT_DOUBLE_EQ(CATALOG::menu_animation_fps(id), 24.0) << id;
    }
    struct Label {
        int64_t index;
        const char* text;
    };
    const Label labels[] = {{40, "8-5"}, {90, "18-5"}, {140, "28-5"}, {190, "38-5"}, {200, "40-5"},
                            {1, "1-1"},  {6, "2-1"}};
    for (const Label& label : labels) EXPECT_EQ(CATALOG::milestone_label(label.index), label.text);
}

// Marks pixels opaque in a transparent picture.
std::shared_ptr<Image> picture(int width, int height, std::initializer_list<engine::Rect2i> parts) {
    std::shared_ptr<Image> image = Image::create(width, height, Image::Format::RGBA8);
    for (const engine::Rect2i& part : parts) image->fill_rect(part, engine::Color(1, 1, 1, 1));
    return image;
}

TEST(BodyAnchor, CentresOnWhatIsDrawnInTheHeadBand) {
    struct Case {
        const char* name;
        std::shared_ptr<Image> image;
        int anchor;
    };
    // Used rectangle 10..29 across and 0..99 down: the head band is rows 12 to 37.
    const Case cases[] = {
        {"head in the band, tail and weapon outside it",
         picture(40, 100, {{15, 0, 1, 1}, {20, 12, 6, 1}, {22, 37, 1, 1}, {10, 11, 1, 1}, {29, 38, 1, 62}}), 23},
        {"head at the band's left edge", picture(40, 100, {{15, 0, 1, 1}, {10, 12, 5, 26}, {29, 99, 1, 1}}), 12},
        {"offset used rectangle", picture(64, 64, {{30, 20, 10, 50}}), 35},
        {"one row", picture(8, 1, {{2, 0, 4, 1}}), 4},
        {"nothing drawn", picture(8, 8, {}), 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(CATALOG::body_anchor(*test.image), test.anchor);
    }
}

}  // namespace
