#include <gtest/gtest.h>

#include <string>

#include "Scripts/menu/menu_hub.h"
#include "Scripts/menu/menu_play_background.h"
#include "engine/ui/gui.h"
#include "tests/Scripts/hub/hub_fixture.h"

namespace {

using hub_testing::HubFixture;

constexpr const char* kWelcomed = "[tutorial]\nwelcome=true\n";

std::string equipping(const std::string& weapon) {
    return std::string(kWelcomed) + "[equipment]\nequipped={\"weapon\": \"" + weapon + "\"}\n";
}

struct BackdropFixture : HubFixture {
    MenuPlayBackground& backdrop() {
        auto* found = dynamic_cast<MenuPlayBackground*>(node("MenuPlayBackground"));
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // The set of the back-worn weapon on every hero frame; "" when a frame has none, "mixed" when they differ.
    std::string worn_set() {
        std::string set = "?";
        for (const auto& frame : backdrop().hero_frames()) {
            const std::string own =
                frame->has_meta("back_layers")
                    ? frame->get_meta("back_layers").as_dictionary().get("set", std::string()).as_string()
                    : std::string();
            if (set != "?" && set != own) return "mixed";
            set = own;
        }
        return set;
    }
};

TEST(PlayBackdrop, TheHeroCarriesTheEquippedWeaponOnItsBack) {
    struct Case {
        const char* save;
        const char* set;
    };
    const std::string storm = equipping("storm_blade:2");
    const std::string unknown = equipping("no_such_blade:2");
    const Case cases[] = {{kWelcomed, ""}, {storm.c_str(), "storm"}, {unknown.c_str(), ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        BackdropFixture ui;
        ui.put_save(c.save);
        ui.open();
        ASSERT_TRUE(ui.backdrop().has_hero());
        EXPECT_EQ(ui.worn_set(), c.set);
    }
}

TEST(PlayBackdrop, ARefreshRebuildsOverFramesOnlyWhenTheEquipmentChanged) {
    BackdropFixture ui;
    ui.put_save(kWelcomed);
    ui.open();
    MenuPlayBackground& backdrop = ui.backdrop();
    int refreshed = 0;
    backdrop.equipment_refreshed.connect(nullptr, [&] { ++refreshed; });

    backdrop.refresh_equipment();
    ui.frames(30);
    EXPECT_EQ(refreshed, 0) << "the same equipment builds nothing";

    ui.put_save(equipping("ember_blade:1"));
    backdrop.refresh_equipment();
    EXPECT_EQ(ui.worn_set(), "") << "the hero stays as it was until the new art is built";
    ui.frames(60);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(ui.worn_set(), "ember");

    // A second change before the first is built: only the last one finishes.
    ui.put_save(equipping("frost_blade:3"));
    backdrop.refresh_equipment();
    ui.put_save(equipping("briar_blade:0"));
    backdrop.refresh_equipment();
    ui.frames(60);
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(ui.worn_set(), "briar");

    ui.put_save(kWelcomed);
    backdrop.refresh_equipment();
    ui.frames(60);
    EXPECT_EQ(refreshed, 3);
    EXPECT_EQ(ui.worn_set(), "") << "unequipping takes the weapon off";
}

TEST(PlayBackdrop, AHubChangeOfEquipmentRefreshesTheHero) {
    BackdropFixture ui;
    ui.put_save(kWelcomed);
    MenuHub& hub = ui.open();
    ui.put_save(equipping("dawn_blade:4"));
    static_cast<HubHost&>(hub).refresh_equipment_badge();
    ui.frames(60);
    EXPECT_EQ(ui.worn_set(), "dawn");
}

TEST(PlayBackdrop, TabOnTheWelcomeCardStaysOnItsButton) {
    HubFixture ui;
    ui.put_save("");
    ui.open();
    engine::Node* card = ui.node("WelcomeScreen");
    ASSERT_NE(card, nullptr);
    for (int i = 0; i < 6; ++i) {
        ui.key(engine::Key::Tab);
        ui.key(engine::Key::Tab, false);
        const engine::Control* focus = engine::Gui::of(ui.tree).get_focus_owner();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(card->is_ancestor_of(focus)) << focus->get_name();
    }
}

}  // namespace
