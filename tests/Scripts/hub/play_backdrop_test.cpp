/*
 * Checks the animated background of the PLAY tab through a real hub: the hero's frames must carry
 * the equipped weapon, and the zone video must load, show and pause with its page. BackdropFixture
 * finds the background in the open hub and reduces the metadata of all hero frames to one word
 * that tests can compare. Equipment changes are made by rewriting the save and then asking for a
 * refresh, after which frames must pass before the new hero appears. Two further tests cover
 * keyboard focus on the welcome card and a save that breaks while the hub is open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Scripts/menu/menu_hub.h"
#include "Scripts/menu/menu_play_background.h"
#include "engine/core/log.h"
#include "engine/ui/gui.h"
#include "engine/video/fake_video_stream.h"
#include "engine/video/video_stream_player.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using hub_testing::HubFixture;
using save_testing::SaveBuilder;

SaveBuilder welcomed() { return SaveBuilder().welcomed(); }

// Starts from a welcomed save so that the hub opens without the welcome card, and equips nothing
// but the weapon.
SaveBuilder equipping(const std::string& weapon) {
    return welcomed().set(save_keys::EQUIPPED, engine::Dictionary{{"weapon", weapon}});
}

struct BackdropFixture : HubFixture {
    MenuPlayBackground& backdrop() {
        auto* found = dynamic_cast<MenuPlayBackground*>(node("MenuPlayBackground"));
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // The set of the back-worn weapon on every hero frame; "" when a frame has none, "mixed" when they differ.
    std::string worn_set() {
        // "?" means that no frame has been seen yet, so a hero without frames matches no expected
        // set. Frames "storm", "storm" give "storm", while "storm" followed by "" gives "mixed".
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
        SaveBuilder save;
        const char* set;
    };
    // A weapon id that is not known must look the same as no weapon, and the hero must still be
    // there.
    const Case cases[] = {{welcomed(), ""}, {equipping("storm_blade:2"), "storm"}, {equipping("no_such_blade:2"), ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save.text());
        BackdropFixture ui;
        ui.put_save(c.save);
        ui.open();
        ASSERT_TRUE(ui.backdrop().has_hero());
        EXPECT_EQ(ui.worn_set(), c.set);
    }
}

TEST(PlayBackdrop, ARefreshRebuildsOverFramesOnlyWhenTheEquipmentChanged) {
    BackdropFixture ui;
    ui.put_save(welcomed());
    ui.open();
    MenuPlayBackground& backdrop = ui.backdrop();
    int refreshed = 0;
    backdrop.equipment_refreshed.connect(nullptr, [&] { ++refreshed; });

    backdrop.refresh_equipment();
    ui.frames(30);
    // Thirty frames give a needless rebuild time to finish and send its signal, so a count of 0
    // means that none was started.
    EXPECT_EQ(refreshed, 0) << "the same equipment builds nothing";

    ui.put_save(equipping("ember_blade:1"));
    backdrop.refresh_equipment();
    // Read before any frame runs: the refresh may only start the work, and the old frames have to
    // stay whole until they are replaced.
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
    // Two requests were made but the count rises only from 1 to 2, so the frost build was given up
    // and never reached the hero.
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(ui.worn_set(), "briar");

    ui.put_save(welcomed());
    backdrop.refresh_equipment();
    ui.frames(60);
    EXPECT_EQ(refreshed, 3);
    EXPECT_EQ(ui.worn_set(), "") << "unequipping takes the weapon off";
}

TEST(PlayBackdrop, AHubChangeOfEquipmentRefreshesTheHero) {
    BackdropFixture ui;
    ui.put_save(welcomed());
    MenuHub& hub = ui.open();
    ui.put_save(equipping("dawn_blade:4"));
    // Called through HubHost, the interface that the page factory receives, so the change takes
    // the route open to a page. The background is not told directly.
    static_cast<HubHost&>(hub).refresh_equipment_badge();
    ui.frames(60);
    EXPECT_EQ(ui.worn_set(), "dawn");
}

TEST(PlayBackdrop, TheZoneVideoReplacesItsPosterOnceItRunsAndPausesWithItsPage) {
    struct Case {
        const char* what;
        bool fails_to_load;
        bool shown;
    };
    const Case cases[] = {{"a video that plays", false, true}, {"a video that does not load", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The declaration order matters: locals are destroyed in reverse, so the hub and its
        // player go first, then the scope that installs the fake videos, then the fake itself.
        engine::FakeVideo fake;
        fake.length = 3.0;
        fake.fails_to_load = c.fails_to_load;
        engine::ScopedFakeVideos videos(fake);
        BackdropFixture ui;
        ui.put_save(welcomed());
        ui.open();
        MenuPlayBackground& backdrop = ui.backdrop();
        engine::VideoStreamPlayer* video = backdrop.video();
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->get_name(), "AnimatedScenery");
        // One load is expected in both cases, so a video that fails is not tried again while the
        // hub opens.
        ASSERT_EQ(videos.get_loaded_paths().size(), 1U);
        EXPECT_EQ(videos.get_loaded_paths()[0], MenuPlayBackground::VIDEO_PATHS[static_cast<size_t>(backdrop.zone())]);
        // At -80 dB or below the scenery makes no audible sound.
        EXPECT_LE(video->get_volume_db(), -80.0F);
        ui.frames(10);
        EXPECT_EQ(video->is_visible(), c.shown);
        EXPECT_EQ(video->get_size(), backdrop.art_area());
        // A video that did not load stays hidden behind the poster, and looping and pausing have
        // no meaning for it.
        if (!c.shown) continue;
        EXPECT_TRUE(video->has_loop());

        ui.press("ShopTab");
        EXPECT_TRUE(video->is_paused()) << "hidden with its page";
        ui.press("PlayTab");
        EXPECT_FALSE(video->is_paused());
    }
}

TEST(PlayBackdrop, TabOnTheWelcomeCardStaysOnItsButton) {
    HubFixture ui;
    ui.put_save(SaveBuilder());
    ui.open();
    engine::Node* card = ui.node("WelcomeScreen");
    ASSERT_NE(card, nullptr);
    // Sends a press and a release of Tab six times. Focus may move within the card but must never
    // reach the hub's buttons below it or be lost.
    for (int i = 0; i < 6; ++i) {
        ui.key(engine::Key::Tab);
        ui.key(engine::Key::Tab, false);
        const engine::Control* focus = engine::Gui::of(ui.tree).get_focus_owner();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(card->is_ancestor_of(focus)) << focus->get_name();
    }
}

}  // namespace

namespace {

// The backdrop and the mute button draw every frame; a save that breaks under the open hub is reported once.
TEST(PlayBackdrop, ASaveThatBreaksUnderTheOpenHubIsReportedOnceNotEveryFrame) {
    BackdropFixture ui;
    ui.put_save(welcomed());
    ui.open();
    ui.frames(2);
    // Begins after the hub has opened with a good save, so whatever it records comes from the save
    // broken on the next line.
    const engine::LogCapture log;
    ui.put_save("[progress\n");
    ui.frames(30);
    const std::vector<std::string> errors = log.texts(engine::LogLevel::Error);
    // Thirty frames of drawing over the broken file must leave exactly one report.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) { return line.starts_with("Cannot load equipment/objectives: "); }),
              1);
}

}  // namespace
