/*
 * Checks which status a mob inflicts, which statuses are buffs, and how their icons are found,
 * scaled and cached. Tests that load pictures first point the resource folder at the baked one,
 * for as long as the test runs.
 */
#include "Scripts/combat/status_effects.h"

#include <gtest/gtest.h>

#include "../progress/resource_fixture.h"

namespace {

TEST(StatusEffects, Vocabulary) {
    EXPECT_EQ(status_effects::inflicted_by("croc"), "bleed");
    EXPECT_EQ(status_effects::inflicted_by("skelrat"), "");
    EXPECT_TRUE(status_effects::is_buff("regen"));
    EXPECT_FALSE(status_effects::is_buff("weaken"));
    EXPECT_EQ(status_effects::icon_path("poison"), "Icons/Status/status_40.png");
    EXPECT_EQ(status_effects::icon_path("burn"), "Icons/Status/status_00.png");
    // "hit" is a kind of damage without an icon, so the path is an empty optional and small_icon
    // below gives null.
    EXPECT_FALSE(status_effects::icon_path("hit").has_value());
}

TEST(StatusEffects, SmallIconsAreCachedBySize) {
    progress_testing::ScopedResourceDir resources{MK_RES_DIR};
    const std::shared_ptr<engine::Texture> small = status_effects::small_icon("poison", 14);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->get_size(), engine::Vector2i(14, 14));
    // Compares pointers: the same id and size must give the very same texture, while another size
    // gets its own.
    EXPECT_EQ(status_effects::small_icon("poison", 14), small);
    EXPECT_NE(status_effects::small_icon("poison", 22), small);
    EXPECT_EQ(status_effects::small_icon("hit"), nullptr);
}

TEST(StatusEffects, EveryStatusHasAnIcon) {
    progress_testing::ScopedResourceDir resources{MK_RES_DIR};
    for (const status_effects::StatusInfo& status : status_effects::STATUSES) {
        EXPECT_NE(status_effects::icon(status.id), nullptr) << status.id;
    }
}

}  // namespace
