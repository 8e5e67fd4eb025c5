/*
 * Checks how equipment is presented: the text lines of an item's frame, the details window around
 * it, and the grey silhouette made from a picture. Expected bonus lines are computed from the same
 * progress data the frame shows, so they follow changes in an item's numbers. The silhouette is
 * tested pixel by pixel on a tiny image made on the spot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "kit_fixture.h"

namespace {

using kit_testing::KitFixture;

// Collects the labels among the direct children in order and skips other nodes, so an index counts
// labels and not children.
std::vector<std::string> texts_of(const engine::Node& column) {
    std::vector<std::string> texts;
    for (int i = 0; i < column.get_child_count(); ++i) {
        if (const auto* label = dynamic_cast<const engine::Label*>(column.get_child(i))) texts.push_back(label->get_text());
    }
    return texts;
}

TEST(ItemFrame, ShowsTheTierSlotSetAndEveryNonZeroBonus) {
    KitFixture ui;
    const engine::Dictionary bonuses = equipment_progress::item_bonuses("storm_mail:2");
    const std::vector<std::string> texts =
        texts_of(*UI::equipment_frame(*ui.screen, "storm_mail:2", equipment_progress::state()));
    // Guards the indexing and the iterator arithmetic below, which need the two heading lines and
    // the last line to exist.
    ASSERT_GE(texts.size(), 4U);
    EXPECT_EQ(texts[0], "Stormcloak");
    EXPECT_EQ(texts[1], "Rare armor - Storm set");
    std::vector<std::string> expected_bonuses;
    // Bonuses are expected in the dictionary's own order, and those equal to zero get no line.
    for (const auto& [key, value] : bonuses) {
        if (value.as_real() != 0.0) expected_bonuses.push_back(UI::bonus_line(key.as_string(), value.as_real()));
    }
    // The 3 are the two heading lines and one closing line, whose text is not compared; the range
    // below cuts them off.
    ASSERT_EQ(texts.size(), 3 + expected_bonuses.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 2, texts.end() - 1), expected_bonuses);
    const double defense = bonuses.get("defense", 0.0).as_real();
    ASSERT_GT(defense, 0.0);
    // Defense is shown doubled: a value of 5 would read "+10.0%". Health and lifesteal below are
    // fractions shown times 100, so 0.12 reads "+12.0%".
    EXPECT_NE(std::find(texts.begin(), texts.end(), engine::format("Damage reduction +%.1f%%", defense * 2.0)),
              texts.end());
    EXPECT_EQ(UI::bonus_line("hp", 0.12), "Max health +12.0%");
    EXPECT_EQ(UI::bonus_line("lifesteal", 0.05), "Lifesteal +5.0%");
}

TEST(ItemFrame, FollowsItsParentsWidthAndOpensOnce) {
    struct Case {
        float width;
        float frame_width;
    };
    // The frame is 32 narrower than its parent, 300 - 32 = 268, but never wider than 390, which is
    // what a parent of 1000 gets.
    for (const Case c : {Case{300, 268}, Case{1000, 390}}) {
        KitFixture ui;
        auto* parent = ui.screen->add_child<engine::Control>();
        parent->set_size({c.width, 700});
        UI::inspect_equipment(*parent, "storm_blade:0");
        // A different item, yet still ignored while the first window is open.
        UI::inspect_equipment(*parent, "storm_blade:1");
        ui.frames(2);
        EXPECT_EQ(parent->get_child_count(), 1);
        const auto* frame = dynamic_cast<engine::Control*>(parent->find_child("ItemFrame"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->get_size().x, c.frame_width) << c.width;
        EXPECT_GE(dynamic_cast<engine::Control*>(frame->find_child("Scroll"))->get_size().y, 200.0F);
        auto* close = dynamic_cast<engine::Button*>(parent->find_child("CloseDetails"));
        ASSERT_NE(close, nullptr);
        // Emits the signal directly, so closing does not depend on where the button was laid out.
        // The window is gone after the next frame.
        close->pressed.emit();
        ui.frame();
        EXPECT_EQ(parent->find_child("EquipmentDetails"), nullptr);
    }
}

TEST(Silhouette, ThreeGreysByLuminanceAndCachedByPath) {
    // One bright, one middle and one dark pixel, one for each of the three greys. The middle one
    // is partly transparent to show that alpha is carried over.
    auto image = engine::Image::create(3, 1, engine::Image::Format::RGBA8);
    image->set_pixel(0, 0, {1, 1, 1, 1});
    image->set_pixel(1, 0, {0.5F, 0.5F, 0.5F, 0.6F});
    image->set_pixel(2, 0, {0.1F, 0.1F, 0.1F, 1});
    const auto made = UI::silhouette(engine::ImageTexture::create_from_image(*image))->get_image();
    const auto grey = [](float level, float alpha) {
        // The image stores bytes, so expected values are rounded the same way: 0.42 x 255 = 107.1
        // becomes 107, read back as 107 / 255.
        const auto byte = [](float v) { return static_cast<float>(std::lround(v * 255.0F)) / 255.0F; };
        return engine::Color{byte(level), byte(level), byte(level), byte(alpha)};
    };
    EXPECT_EQ(made->get_pixel(0, 0), grey(0.42F, 1));
    EXPECT_EQ(made->get_pixel(1, 0), grey(0.25F, 0.6F));
    EXPECT_EQ(made->get_pixel(2, 0), grey(0.09F, 1));
    // The caching check uses a texture loaded from a path, unlike the one built in memory above.
    const auto packaged = engine::ResourceCache::load<engine::Texture>("UI/menu/shop_background.png");
    ASSERT_TRUE(packaged);
    EXPECT_EQ(UI::silhouette(packaged), UI::silhouette(packaged));
}

}  // namespace
