/*
 * Checks what the PLAY tab shows for a given save and what starting a run or changing the mode
 * does. PlayFixture adds a scene transition service and an empty run scene, so a started run shows
 * as a busy transition and no real run has to load. Most tests write a save, open the hub and then
 * call its start or mode methods, or press buttons by name. Run choices and the scene registry
 * live outside the fixture, so its constructor clears the first and registers the run scene only
 * when it is missing.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scripts/ui/menu_guidance.h"
#include "Scripts/menu/menu_hub.h"
#include "Scripts/menu/menu_tutorial.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/ui/scene_paths.h"
#include "Scripts/ui/scene_transition.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/services.h"
#include "engine/ui/base_button.h"
#include "engine/ui/button.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/texture_rect.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/progress/fish_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using hub_testing::HubFixture;
using save_testing::SaveBuilder;

// The text form of SaveBuilder().welcomed(), for tests that write their save as text. Without it
// the welcome card would open over the page.
constexpr const char* kWelcomed = "[tutorial]\nwelcome=true\n";

// The hub with the scene transition service, over a run scene that is a plain node.
struct PlayFixture : HubFixture {
    SceneTransition* transition = nullptr;

    PlayFixture() {
        // The registry outlives this fixture, and many tests build several fixtures in a loop, so
        // the scene is registered only by the first one.
        if (!engine::scene_registry().exists(std::string(scene_paths::RUN))) {
            engine::scene_registry().register_scene(std::string(scene_paths::RUN),
                                                    [] { return std::make_unique<engine::Node>("Run"); });
        }
        // The tree owns the service. The plain pointer kept here lets run_started() ask for its
        // state.
        transition = static_cast<SceneTransition*>(
            engine::services::add(tree, "SceneTransition", std::make_unique<SceneTransition>()));
        // A training stage chosen by an earlier test would otherwise still be set when this one
        // starts.
        meta_progress::clear_run_choices();
    }
    // `progress` goes into the save's [progress] section, then `rest`.
    void save(const std::string& progress, const std::string& rest = kWelcomed) { put_save(progress + rest); }
    void save(const SaveBuilder& built) { put_save(built); }
    // Returns the text of the first Label directly under the start button. The two markers tell a
    // missing button from a button without a caption.
    std::string start_caption() const {
        const engine::Node* start = node("StartButton");
        if (!start) return "<none>";
        for (const engine::Node* child : start->get_children()) {
            if (const auto* caption = dynamic_cast<const engine::Label*>(child)) return caption->get_text();
        }
        return "<no caption>";
    }
    engine::Control* control(const char* name) const { return dynamic_cast<engine::Control*>(node(name)); }
    engine::BaseButton* button(const char* name) const { return dynamic_cast<engine::BaseButton*>(node(name)); }
    // The transition becomes busy within the start call itself, so tests can ask at once, without
    // running a frame.
    bool run_started() const { return transition->busy(); }
};

TEST(PlayPage, MinigameButtonsShowWhatTheirStateAllows) {
    // A caught fish that has not been sold. Its seed comes from the fish helper, so that it
    // belongs to this kind of fish.
    const engine::Dictionary tidefin{{"id", "tidefin"},
                                     {"seed", fish_testing::seed_of("tidefin")},
                                     {"overlay", 0},
                                     {"coins", 725},
                                     {"sell_version", 2}};
    // A time far in the future: a game whose ready time is this one has its free play cooling
    // down.
    constexpr double later = 4e9;
    struct Case {
        const char* kind;
        SaveBuilder save;
        const char* tooltip;
        bool badge;
    };
    // The rows build on one another. A free play lights the badge, a cooldown puts it out, and
    // tickets, an unfinished play or an unsold fish light it again. The tower row holds an active
    // play whose prize rules cannot be read and keeps its badge. The dig row has text where a time
    // belongs, so nothing can be offered and the badge stays off.
    const Case cases[] = {
        {"darts", SaveBuilder(), "Darts: Free play ready!", true},
        {"darts", SaveBuilder().set("minigames", "darts_ready", later),
         "Darts: Free play cooling down. Use tickets; buy more in Shop.", false},
        {"darts", SaveBuilder().set("minigames", "darts_ready", later).set("play_tickets", "darts", 3),
         "Darts: 3 play tickets ready.", true},
        {"stack",
         SaveBuilder().set("minigames", "stack_ready", later).set(
             "minigames", "stack_active", engine::Dictionary{{"seed", 4}, {"tier", 0}, {"multiplier", 1.0}}),
         "Block Stack: Resume your unfinished play. No extra charge.", true},
        {"fishing", SaveBuilder().set("minigames", "fishing_ready", later).set(save_keys::FISH_CATCH, tidefin),
         "Fishing: Your caught fish is waiting to be sold.", true},
        {"tower",
         SaveBuilder().set("minigames", "tower_active",
                           engine::Dictionary{{"seed", 4}, {"tier", 0}, {"multiplier", 1.0}, {"rules_version", 3}}),
         "Tower Swing: Saved prize rules could not be read. Your play was kept.", true},
        {"dig", SaveBuilder().set("minigames", "dig_ready", "soon"),
         "Dungeon Run: Saved minigame could not be read. Your play was kept.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tooltip);
        PlayFixture ui;
        // The rows are const, so the builder is copied before the welcome is added to it.
        ui.save(SaveBuilder(c.save).welcomed());
        engine::LogCapture log;
        ui.open();
        const engine::BaseButton* button = ui.button(("Minigame_" + std::string(c.kind)).c_str());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->get_tooltip_text(), c.tooltip);
        // The badge node must exist in every case and differs only in visibility, so a missing
        // badge fails even where it should be hidden.
        const auto* badge = dynamic_cast<const engine::CanvasItem*>(button->find_child("ReadyBadge", false));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->is_visible(), c.badge);
    }
}

TEST(PlayPage, TheStartCaptionNamesTheSavedStageOfTheSelectedMode) {
    struct Case {
        const char* name;
        std::string progress;
        const char* caption;
        bool hard_header;
    };
    // The Hard row stores two positions: Normal at 9-2 and Hard at 3-4. Only the second may reach
    // the caption. The empty row has no position at all and falls back to 1-1.
    const Case cases[] = {
        {"Normal", "chapter=2\nstage=3\n", "START STAGE 2-3", false},
        {"a fresh save", "", "START STAGE 1-1", false},
        {"Hard keeps its own position", "chapter=9\nstage=2\nhighest_cleared=42\nmode=\"hard\"\n"
                                        "[hard_progress]\nchapter=3\nstage=4\n", "START STAGE 3-4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayFixture ui;
        ui.save(c.progress);
        ui.open();
        EXPECT_EQ(ui.start_caption(), c.caption);
        EXPECT_EQ(ui.node("HardModeHeader") != nullptr, c.hard_header);
    }
}

TEST(PlayPage, StartIsRefusedUntilTheTutorialReachesItsStageStep) {
    struct Case {
        const char* step;
        bool starts;
    };
    // A start is refused while the tutorial is on one of its earlier steps. An empty step means
    // that no tutorial is stored, which must not block the player.
    const Case cases[] = {{"skills", false}, {"learn", false}, {"tower", false},
                          {"stage", true},   {"done", true},   {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        PlayFixture ui;
        ui.save(SaveBuilder().welcomed().set(save_keys::MENU_INTRO, c.step));
        ui.open();
        // Calls the start itself and not the button, so the refusal must come from the hub's own
        // check and not from a disabled button.
        ui.hub->_start_game();
        EXPECT_EQ(ui.run_started(), c.starts);
        // The step is a C string, so it is made into a std::string first. Comparing the pointers
        // would not compare the text.
        if (std::string(c.step) == "stage") {
            EXPECT_EQ(ui.child("MenuGuidance"), nullptr) << "the start removes the tutorial card";
        }
    }
}

TEST(PlayPage, StartClearsTheRunChoices) {
    PlayFixture ui;
    ui.save(SaveBuilder().welcomed().frontier(4, 2).set(save_keys::HIGHEST_CLEARED, 17));
    ui.open();
    ASSERT_TRUE(meta_progress::start_training(1, 1, pages_testing::kNow).ok);
    // Makes sure there is a choice to clear. A default StagePosition means none, so without this
    // line the check after the start would pass even if nothing was cleared.
    ASSERT_NE(meta_progress::training_stage(), meta_progress::StagePosition{});
    ui.hub->_start_game();
    EXPECT_TRUE(ui.run_started());
    EXPECT_EQ(meta_progress::training_stage(), meta_progress::StagePosition{});
    EXPECT_EQ(meta_progress::endless_range(), meta_progress::StagePosition{});
}

TEST(PlayPage, AStartDuringASceneChangeAndAnUnreadableSaveStartNothing) {
    {
        PlayFixture ui;
        ui.save(SaveBuilder().welcomed());
        ui.open();
        ui.hub->_start_game();
        ASSERT_TRUE(ui.run_started());
        // The first start has left the transition busy, so this second call arrives in the middle
        // of a scene change.
        ui.hub->_start_game();
        EXPECT_EQ(ui.node("BossFloorPreview"), nullptr);
    }
    PlayFixture ui;
    ui.save(SaveBuilder().welcomed());
    ui.open();
    // The save breaks after the hub was built from a good one. The start must therefore read the
    // file again and not rely on the stage already on show.
    save_testing::put_save_text(ui.save_path(), "[progress]\nversion=\"garbled");
    ui.hub->_start_game();
    EXPECT_FALSE(ui.run_started());
    // The refusal has to be visible: a dialog asks the player to try again, where a silent return
    // would look like a dead button.
    const auto* dialog = dynamic_cast<engine::AcceptDialog*>(ui.node("MenuGuidanceError"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_text(), "Stage could not load. Please retry.");
}

TEST(PlayPage, TheMilestoneStageAsksBeforeTheRunAndOnlyInNormal) {
    // 8-5 is Brog's milestone stage.
    PlayFixture ui;
    // With five stages to a chapter, 8-5 is stage 7 * 5 + 5 = 40. Having cleared 39 makes it the
    // next one to play.
    ui.save(SaveBuilder().welcomed().frontier(8, 5).set(save_keys::HIGHEST_CLEARED, 39));
    ui.open();
    ui.hub->_start_game();
    EXPECT_FALSE(ui.run_started());
    auto* preview = dynamic_cast<engine::ConfirmationDialog*>(ui.node("BossFloorPreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->get_title(), "Champion milestone");
    EXPECT_EQ(preview->get_text(), "Stage 8-5\n100 mobs and 3 bosses.\nA champion reward awaits!\n8-5 reward: Brog");
    ui.hub->_start_game();
    EXPECT_EQ(ui.node("BossFloorPreview"), preview) << "a second press opens no second one";
    // Cancelling closes the dialog, and two frames are allowed for the node to leave the tree
    // before it is looked up.
    preview->canceled.emit();
    ui.frames(2);
    EXPECT_EQ(ui.node("BossFloorPreview"), nullptr);
    EXPECT_FALSE(ui.run_started());
    ui.hub->_start_game();
    // The earlier pointer belongs to the cancelled dialog, which is gone, so the new one has to be
    // looked up.
    preview = dynamic_cast<engine::ConfirmationDialog*>(ui.node("BossFloorPreview"));
    ASSERT_NE(preview, nullptr);
    preview->confirmed.emit();
    EXPECT_TRUE(ui.run_started());

    // The same stage 8-5, but reached in Hard while Normal already stands at 9-1. No question is
    // asked and the run starts at once.
    PlayFixture hard;
    hard.save("chapter=9\nstage=1\nhighest_cleared=40\nmode=\"hard\"\n[hard_progress]\nchapter=8\nstage=5\n");
    hard.open();
    hard.hub->_start_game();
    EXPECT_EQ(hard.node("BossFloorPreview"), nullptr);
    EXPECT_TRUE(hard.run_started());
}

TEST(PlayPage, TheRibbonShowsTwoStagesAheadInNormalOnly) {
    struct Case {
        const char* name;
        std::string progress;
        std::string extra;
        std::string text;  // empty: no ribbon
    };
    // The milestone is 8-5, so 8-3 is two stages away and shows the ribbon, while 8-2 is three
    // away and does not. At 8-4 with Brog already owned, the second line names crystals in place
    // of the unlock. The Hard row stands at 8-4 too, and there the ribbon must be absent.
    const Case cases[] = {
        {"8-3", "chapter=8\nstage=3\nhighest_cleared=37\n", "", "Brog at 8-5\nChampion unlock"},
        {"8-2", "chapter=8\nstage=2\nhighest_cleared=36\n", "", ""},
        {"owned", "chapter=8\nstage=4\nhighest_cleared=38\n", "[champions]\nowned=[\"rat\", \"brog\"]\n",
         "Brog at 8-5\nOwned: +500 crystals"},
        {"Hard", "chapter=9\nstage=1\nhighest_cleared=40\nmode=\"hard\"\n[hard_progress]\nchapter=8\nstage=4\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayFixture ui;
        // The extra text follows the [tutorial] section, so it has to bring its own section
        // header, as the "owned" row does.
        ui.save(c.progress, kWelcomed + c.extra);
        ui.open();
        EXPECT_EQ(ui.node("ChampionMilestonePreview") != nullptr, !c.text.empty());
        if (!c.text.empty()) {
            EXPECT_EQ(ui.label("MilestoneText"), c.text);
        }
    }
}

TEST(PlayPage, HardIsPadlockedUntilNormalOneFiveIsWon) {
    struct Case {
        int cleared;
        bool locked;
    };
    // Normal 1-5 is the fifth stage, so 4 cleared is the last locked value and 5 the first open
    // one.
    for (const Case c : {Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.cleared);
        PlayFixture ui;
        ui.save(SaveBuilder().welcomed().set(save_keys::HIGHEST_CLEARED, c.cleared));
        ui.open();
        auto* hard = dynamic_cast<engine::Button*>(ui.button("Mode_hard"));
        ASSERT_NE(hard, nullptr);
        EXPECT_EQ(hard->is_disabled(), c.locked);
        EXPECT_EQ(hard->find_child("LockIcon", false) != nullptr, c.locked);
        if (c.locked) {
            EXPECT_EQ(hard->get_tooltip_text(), "Clear Normal 1-5 to unlock Hard.");
            // While locked, the button has no caption, and the padlock takes its place.
            EXPECT_EQ(hard->get_text(), "");
            const auto* lock = dynamic_cast<engine::CanvasItem*>(hard->find_child("LockIcon", false));
            // The icon's visibility is judged after a frame has passed. The presses below bring
            // two frames of their own, while the direct tab change needs one added.
            ui.frames(1);
            EXPECT_TRUE(lock->is_visible());
            ui.press("SettingsButton");
            EXPECT_FALSE(lock->is_visible()) << "hidden under the Settings modal";
            ui.press("CloseSettingsButton");
            EXPECT_TRUE(lock->is_visible());
            ui.hub->_select_tab(0);
            ui.frames(1);
            EXPECT_FALSE(lock->is_visible()) << "only on the PLAY tab";
        }
        // Checked for both values: unlocking Hard must not select it, so Normal stays pressed and
        // highlighted.
        auto* normal = ui.button("Mode_regular");
        ASSERT_NE(normal, nullptr);
        EXPECT_TRUE(normal->is_pressed());
        EXPECT_TRUE(ui.control("Mode_regular")->find_child("SelectedModeHighlight", false) != nullptr);
    }
}

TEST(PlayPage, PressingTheSelectedNormalChangesNothing) {
    PlayFixture ui;
    ui.save(SaveBuilder().welcomed().set(save_keys::HIGHEST_CLEARED, 5));
    ui.open();
    // The whole file is compared as text, so a change to any stored value would show, not just a
    // change of mode.
    const std::string before = engine::testing::file_text(ui.save_path());
    ui.hub->_select_mode(meta_progress::REGULAR);
    EXPECT_TRUE(ui.button("Mode_regular")->is_pressed());
    EXPECT_FALSE(ui.button("Mode_hard")->is_pressed());
    EXPECT_EQ(engine::testing::file_text(ui.save_path()), before);
    EXPECT_EQ(ui.child("HardWelcome"), nullptr);
}

TEST(PlayPage, TheHardWelcomeShowsOnceAndGotItIsRemembered) {
    PlayFixture ui;
    ui.save(SaveBuilder().welcomed().set(save_keys::HIGHEST_CLEARED, 5));
    ui.open();
    ui.hub->_select_mode(meta_progress::HARD);
    // The change of mode runs behind a cover, so time must pass for it to close, for the hub to be
    // rebuilt and for the welcome to appear.
    ui.run_for(3.0);
    EXPECT_EQ(ui.stored_value("progress", "mode"), engine::Variant("hard"));
    EXPECT_NE(ui.node("HardModeHeader"), nullptr) << "rebuilt under the cover in Hard";
    ASSERT_NE(ui.child("HardWelcome"), nullptr);
    EXPECT_TRUE(ui.hub->_menu_is_covered());
    ui.press("HardWelcomeContinue");
    ui.frames(2);
    EXPECT_EQ(ui.child("HardWelcome"), nullptr);
    EXPECT_EQ(ui.stored_value("tutorial", "hard_welcome"), engine::Variant(true));
    // Hard is already selected here. In the next test the same call opens the welcome, so its
    // absence now is due to the remembered flag.
    ui.hub->_select_mode(meta_progress::HARD);
    ui.frames(2);
    EXPECT_EQ(ui.child("HardWelcome"), nullptr) << "not even when HARD is pressed while selected";
    EXPECT_TRUE(ui.button("Mode_hard")->is_pressed());
}

TEST(PlayPage, AHardWelcomeThatCannotSaveStaysWithItsNoticeAndOffersLater) {
    PlayFixture ui;
    // The mode is already Hard in the save but the welcome was never seen. Choosing Hard then
    // needs no covered change, and the card must be there without a frame passing.
    ui.save(SaveBuilder().welcomed().set(save_keys::HIGHEST_CLEARED, 5).set(save_keys::CAMPAIGN_MODE, "hard"));
    ui.open();
    ui.hub->_select_mode(meta_progress::HARD);
    ASSERT_NE(ui.child("HardWelcome"), nullptr);
    const auto* later = dynamic_cast<const engine::CanvasItem*>(ui.node("HardWelcomeLater"));
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->is_visible());
    // Installed once the card is open, so the failing write is the one that would record the
    // welcome.
    engine::FaultyFileLayer faulty{engine::file_layer()};
    engine::ScopedFileLayer scope{faulty};
    faulty.fail_on(engine::FileStep::Write, ".pending");
    ui.press("HardWelcomeContinue");
    EXPECT_EQ(faulty.injected(), 1);
    EXPECT_NE(ui.child("HardWelcome"), nullptr);
    EXPECT_EQ(ui.label("HardWelcomeNotice"), "Could not save. Tap Got it to retry.");
    // A save that keeps failing must not hold the player.
    EXPECT_TRUE(later->is_visible_in_tree());
    // The faulty layer is still in place here, so the card has to close without depending on a
    // successful write.
    ui.press("HardWelcomeLater");
    EXPECT_EQ(ui.child("HardWelcome"), nullptr);
    EXPECT_FALSE(ui.stored().has_section_key(save_keys::HARD_WELCOME_SEEN.section, save_keys::HARD_WELCOME_SEEN.key))
        << "nothing unsaved is claimed";
}

TEST(PlayPage, TheHeroPanelRoundsTheExpUpAndFitsItsText) {
    PlayFixture ui;
    // 25 points and 50 units are stored, and the units are a part of a point. The panel shows 26
    // of the 70 the level needs, where rounding down would show 25.
    ui.save(SaveBuilder()
                .welcomed()
                .set(save_keys::HERO_LEVEL, 1)
                .set(save_keys::HERO_EXP, 25)
                .set(save_keys::HERO_EXP_UNITS, 50));
    ui.open();
    EXPECT_EQ(ui.label("HeroLevel"), "Lvl 1");
    EXPECT_EQ(ui.label("HeroEXPText"), "EXP 26/70");

    engine::Label label("Fit", "EXP 123456789/987654321");
    // The label is outside the tree and inherits no theme, so it is given the hub's font, and the
    // widths measured are those of the real panel.
    label.add_theme_font_override("font", ui.hub->get_theme_font("font"));
    // Asks for size 9 within a width of 20. The text is far too long for that, so the size has to
    // shrink.
    MenuHub::_fit_status_label(label, 9, 20);
    const std::shared_ptr<engine::Font> font = label.get_theme_font("font");
    ASSERT_NE(font, nullptr);
    const int size = label.get_theme_font_size("font_size");
    EXPECT_LT(size, 9);
    // Size 1 is the floor: when even that is too wide the text may overflow, and a size of 0 or
    // less must not come out.
    EXPECT_TRUE(size == 1 || font->get_string_width(label.get_text(), static_cast<float>(size)) <= 20);
}

}  // namespace
