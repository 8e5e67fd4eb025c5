/*
 * Checks how a reward key such as crystals or gear_storm_blade:2 becomes a title, an icon and an
 * amount text, and how the grid joins these into tiles. The lookups are tested first, mostly from
 * tables of keys; the grid tests then read finished tiles by child position, with the icon at 0
 * and the caption at 1. Unknown keys are part of the contract: they log an error and have no icon,
 * yet still get a title and a tile.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scripts/art/menu_frames.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/progress/champion_catalog.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "pages_fixture.h"

namespace {

using engine::Dictionary;
using pages_testing::ScreenFixture;

TEST(RewardIcons, TitlesAndIconLookups) {
    struct Case {
        const char* key;
        const char* title;
        // False means that texture() logs the key as unknown and returns null. A title is expected
        // in both cases.
        bool known;
    };
    // The overlay rows mark the edges of the accepted keys: 0 and 4 are known, while 5, -1, a
    // leading zero and a missing number are not. The fallback title turns underscores into spaces
    // and capitalises each word, and it keeps a colon suffix, so gear_rusty_spoon:1 reads Gear
    // Rusty Spoon:1.
    const Case cases[] = {
        {"catch_tickets", "Snake play tickets", true},
        {"tower_tickets", "Tower Swing play tickets", true},
        {"dig_tickets", "Dungeon Run play tickets", true},
        {"exp", "Hero EXP", true},
        {"crystals", "Crystals", true},
        {"fish_coins", "Fish coins", true},
        {"rolls", "Reroll cubes", true},
        {"screen_kills", "Soul Bursts", true},
        {"levels", "Hero levels", true},
        {"wayfarer_keys", "Wayfarer's Keys", true},
        {"enhancement_stones", "Forge Stones", true},
        {"overlay_0", "Overlay 0", true},
        {"overlay_4", "Overlay 4", true},
        {"gear_storm_blade:2", "Stormbrand", true},
        {"champion_brog", "Brog", true},
        // Outside the vocabulary: no icon, the key's own words.
        {"overlay_5", "Overlay 5", false},
        {"overlay_-1", "Overlay -1", false},
        {"overlay_04", "Overlay 04", false},
        {"overlay_", "Overlay ", false},
        {"golf_tickets", "Golf Tickets", false},
        {"gear_rusty_spoon:1", "Gear Rusty Spoon:1", false},
        {"champion_zed", "Champion Zed", false},
        {"mystery_box", "Mystery Box", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.key);
        EXPECT_EQ(reward_icons::title(test.key), test.title);
        // A new capture for each case, so a message logged for an earlier key cannot satisfy this
        // one.
        engine::LogCapture log;
        const std::shared_ptr<engine::Texture> icon = reward_icons::texture(test.key);
        EXPECT_EQ(log.contains(engine::LogLevel::Error, std::string("Unknown reward icon: ") + test.key), !test.known);
        if (!test.known) {
            EXPECT_EQ(icon, nullptr);
        }
    }
}

TEST(RewardIcons, ChampionsShowTheirPlainPortrait) {
    const std::shared_ptr<engine::Texture> scamp = reward_icons::texture("champion_rat");
    ASSERT_TRUE(scamp);
    // Compares pointers: both calls have to hand out the same texture object, not two loads of the
    // same picture.
    EXPECT_EQ(scamp, presentation_frames::portrait("rat"));
    EXPECT_EQ(scamp->get_size(), (engine::Vector2i{200, 200})) << "Scamp's front picture, not an idle frame";
    EXPECT_EQ(reward_icons::texture("champion_brog"), champion_catalog::frames("brog").front());
}

TEST(RewardIcons, BorderKeysShowTheirTiersPictureAndGearItsIcon) {
    // The expected picture comes through the resource cache, so the comparison below relies on the
    // cache giving one object per path.
    const auto bloodmetal = engine::ResourceCache::load<engine::Texture>("UI/overlays/bloodmetal/hud.png");
    ASSERT_NE(bloodmetal, nullptr);
    EXPECT_EQ(reward_icons::texture("overlay_4"), bloodmetal);
    EXPECT_EQ(reward_icons::texture("gear_storm_blade:2"),
              engine::ResourceCache::load<engine::Texture>("Hero/directional/gear-storm-icon.png"));
}

TEST(RewardIcons, AmountForms) {
    struct Case {
        const char* key;
        double amount;
        const char* shown;
    };
    // Exp rounds up: 999.2 becomes 1000 and shows as +1k, and 1234.5 is 1.2345 thousand, which
    // goes up to the next tenth, +1.3k. The crystals round to the nearest whole number with halves
    // going up, so 2.5 gives +3 but 2.49 gives +2.
    const Case cases[] = {
        {"exp", 1234.5, "+1.3k"}, {"exp", 2000, "+2k"},       {"exp", 999.2, "+1k"},   {"exp", 7, "+7"},
        {"crystals", 2.5, "+3"},  {"crystals", 2.49, "+2"},   {"rolls", 1, "+1"},      {"gear_storm_blade:2", 1.5, "+2"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(reward_icons::amount_text(test.key, test.amount), test.shown) << test.key << " " << test.amount;
    }
}

// Requires a tile whose child 1 is a Label, as the result of the cast is used directly.
std::string caption(const engine::Node& tile) { return dynamic_cast<engine::Label*>(tile.get_child(1))->get_text(); }

TEST(RewardGrid, OneTilePerPositiveAmountInBundleOrderIconFirst) {
    ScreenFixture ui;
    // Rolls at 0 and levels at -1 must leave no tile, so three of these five entries remain, in
    // the order written here.
    const Dictionary rewards{{"exp", 1234.5}, {"rolls", 0}, {"crystals", 2.5}, {"gear_storm_blade:2", 1}, {"levels", -1}};
    engine::GridContainer* grid = reward_icons::grid(*ui.screen, rewards);
    ASSERT_EQ(grid->get_parent(), ui.screen);
    EXPECT_EQ(grid->get_name(), "RewardIcons");
    ASSERT_EQ(grid->get_child_count(), 3);
    // The node name has an underscore where the key has a colon. The exact key can therefore not
    // be read back from the name and is kept in the reward_key metadata.
    const std::array<std::pair<const char*, const char*>, 3> expected = {
        {{"exp", "+1.3k"}, {"crystals", "+3"}, {"gear_storm_blade_2", "+1"}}};
    for (int i = 0; i < 3; ++i) {
        const engine::Node* tile = grid->get_child(i);
        EXPECT_EQ(tile->get_name(), expected[static_cast<size_t>(i)].first);
        EXPECT_NE(dynamic_cast<engine::TextureRect*>(tile->get_child(0)), nullptr);
        EXPECT_EQ(caption(*tile), expected[static_cast<size_t>(i)].second);
    }
    EXPECT_EQ(grid->get_child(2)->get_meta("reward_key"), engine::Variant("gear_storm_blade:2"));

    engine::GridContainer* compact = reward_icons::grid(*ui.screen, Dictionary{{"crystals", 3}}, 4, true);
    const auto* tile = dynamic_cast<engine::Control*>(compact->get_child(0));
    EXPECT_EQ(tile->get_custom_minimum_size(), engine::Vector2(56, 48));
    EXPECT_EQ(dynamic_cast<engine::Control*>(tile->get_child(0))->get_custom_minimum_size(), engine::Vector2(36, 36));
}

TEST(RewardGrid, AnUnknownKeyStillGetsATileWithAnEmptyIcon) {
    ScreenFixture ui;
    engine::LogCapture log;
    engine::GridContainer* grid = reward_icons::grid(*ui.screen, Dictionary{{"mystery_box", 2}});
    ASSERT_EQ(grid->get_child_count(), 1);
    // The icon node stays in place with a null texture, which keeps the caption at child 1 as in
    // other tiles.
    EXPECT_EQ(dynamic_cast<engine::TextureRect*>(grid->get_child(0)->get_child(0))->get_texture(), nullptr);
    EXPECT_EQ(caption(*grid->get_child(0)), "+2");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown reward icon: mystery_box"));
}

}  // namespace
