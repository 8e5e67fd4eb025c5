/*
 * Drives the reward chain from a saved queue to an empty screen: pending rewards are revealed one
 * after another, then the loot queue appears as one panel of totals. ChainFixture writes both
 * queues into a save; a test opens the chain, presses buttons by node name and reads the save back
 * from disk to see what was committed. The failure tests block that commit with a faulty file
 * layer, a folder in the way or a damaged save, and expect the queue to be kept and the player to
 * get out. The last tests cover the celebration's sparkles and sound.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/pages/reward_celebration.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/pages/reward_menu.h"
#include "Scripts/pages/reward_reveal.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "pages_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

// The two queues hold different shapes: a pending entry is told apart by its kind, a loot entry by
// its key. Tier 1 of the blade is shown as Uncommon, tier 2 as Rare.
const Dictionary kBlade{{"kind", "equipment"}, {"id", "storm_blade"}, {"tier", 1}};
const Dictionary kStones{{"kind", "chest_stones"}, {"amount", 5}};
const Dictionary kCrystals{{"key", "crystals"}, {"amount", 25.0}};

struct ChainFixture : pages_testing::ScreenFixture {
    // Calling this again while a screen is open changes the queue on disk beneath that screen,
    // which several tests rely on. Further values, such as owned borders, come in through the
    // builder.
    void queue(const Array& pending, const Array& loot, save_testing::SaveBuilder save = {}) const {
        put_save(save.set(save_keys::PENDING_REWARDS, pending).set(save_keys::LOOT_QUEUE, loot));
    }
    // Searches direct children only, which is where the reveal and the loot panel sit; button()
    // and label() search the whole subtree.
    engine::Node* child(const char* name) const { return screen->find_child(name, false); }
    engine::Button* button(const char* name) const {
        return dynamic_cast<engine::Button*>(screen->find_child(name, true));
    }
    // A missing label gives a marker text, so it cannot pass for a label that is present but
    // empty, such as a cleared Notice.
    std::string label(const char* name) const {
        const auto* found = dynamic_cast<engine::Label*>(screen->find_child(name, true));
        return found ? found->get_text() : "<none>";
    }
    // Emits the signal itself, so visibility and the disabled state are not consulted; tests that
    // care check them separately. The two frames let queued work, such as freeing a screen,
    // finish. A failed ASSERT here leaves only this helper, and the calling test runs on.
    void press(const char* name) {
        engine::Button* found = button(name);
        ASSERT_NE(found, nullptr) << name;
        found->pressed.emit();
        frames(2);
    }
    // Waits out the reveal's timeline, then presses its Continue.
    void reveal_next() {
        // The extra 0.05 seconds put the press just past the moment from which the reveal accepts
        // it; an earlier press has no effect.
        run_for(RewardReveal::CONTINUE_AT + 0.05);
        press("RevealNext");
    }
    // Asks the whole tree, not just the screen, so zero means that no presentation is left
    // anywhere.
    size_t presentations() { return tree.get_nodes_in_group(RewardMenu::PRESENTATIONS).size(); }
    // Parses the file on each call, so it shows what was committed and not what an open screen
    // holds in memory.
    Variant pending() const { return stored_value("rewards", "pending"); }
    Variant loot() const { return stored_value("rewards", "menu"); }
};

TEST(RewardChain, RevealRevealThenOneLootPanelAndNothingLeftCovering) {
    ChainFixture ui;
    ui.queue(Array{kBlade, kStones}, Array{kCrystals});
    RewardMenu::show_all_pending(*ui.screen);
    ui.frames(1);
    ASSERT_NE(ui.child("RewardReveal"), nullptr);
    EXPECT_EQ(ui.label("RewardName"), "Stormbrand");
    EXPECT_EQ(ui.label("RewardDetail"), "Uncommon");

    RewardMenu::show_all_pending(*ui.screen);  // while a reveal is open: nothing
    EXPECT_EQ(ui.screen->get_child_count(), 1);

    ui.run_for(1.0);
    ui.press("RevealNext");  // before the reward has risen: nothing
    EXPECT_EQ(ui.pending(), Variant(Array{kBlade, kStones}));
    ui.reveal_next();
    // A Continue commits just the entry it showed: the blade leaves the save and the stones move
    // to the head.
    EXPECT_EQ(ui.pending(), Variant(Array{kStones}));
    EXPECT_EQ(ui.label("RewardDetail"), "+5 Forge Stones");
    // The loot panel has to wait until the last pending entry has been revealed.
    EXPECT_EQ(ui.child("RewardMenu"), nullptr);

    ui.reveal_next();
    EXPECT_EQ(ui.pending(), Variant(Array{}));
    EXPECT_EQ(ui.child("RewardReveal"), nullptr);
    ASSERT_NE(ui.child("RewardMenu"), nullptr);
    EXPECT_EQ(ui.presentations(), 1U);
    ui.press("RewardContinue");
    EXPECT_EQ(ui.loot(), Variant(Array{}));
    EXPECT_EQ(ui.screen->get_child_count(), 0);
    EXPECT_EQ(ui.presentations(), 0U);
}

TEST(LootScreen, TotalsByKeyAndEachResultTextOnce) {
    ChainFixture ui;
    // Four entries give three tiles, in order of first appearance: the two crystal entries add up
    // to 25 + 50 = 75. The text that three entries share appears once, not three times.
    const Array loot{Dictionary{{"key", "crystals"}, {"amount", 25.0}, {"result_text", "Quest claimed."}},
                     Dictionary{{"key", "crystals"}, {"amount", 50.0}, {"result_text", "Quest claimed."}},
                     Dictionary{{"key", "fish_coins"}, {"amount", 3.0}},
                     Dictionary{{"key", "rolls"}, {"amount", 1.0}, {"result_text", "Quest claimed."}}};
    ui.queue(Array{}, loot);
    RewardMenu::show_pending(*ui.screen);
    ui.frames(1);
    const auto* grid = dynamic_cast<engine::GridContainer*>(ui.screen->find_child("RewardIcons", true));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->get_child_count(), 3);
    const std::vector<std::pair<std::string, std::string>> tiles = {
        {"crystals", "+75"}, {"fish_coins", "+3"}, {"rolls", "+1"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(grid->get_child(i)->get_name(), tiles[static_cast<size_t>(i)].first);
        EXPECT_EQ(dynamic_cast<engine::Label*>(grid->get_child(i)->get_child(1))->get_text(),
                  tiles[static_cast<size_t>(i)].second);
    }
    EXPECT_EQ(ui.label("RewardResult"), "Quest claimed.");
}

TEST(LootScreen, ContinueRemovesExactlyTheShownEntries) {
    ChainFixture ui;
    const Dictionary late{{"key", "rolls"}, {"amount", 2.0}};
    ui.queue(Array{}, Array{kCrystals, kCrystals});
    RewardMenu::show_pending(*ui.screen);
    ui.frames(1);
    // Arrives while the panel is open: it survives the dismissal and opens the next panel at once.
    ui.queue(Array{}, Array{kCrystals, kCrystals, late, kCrystals});
    ui.press("RewardContinue");
    // The two entries shown at opening are gone, while the equal one behind the late arrival
    // stays. Removing by value instead of by position and count would have taken that third
    // crystals entry as well.
    EXPECT_EQ(ui.loot(), Variant(Array{late, kCrystals}));
    ASSERT_NE(ui.child("RewardMenu"), nullptr);
    ui.press("RewardContinue");
    EXPECT_EQ(ui.loot(), Variant(Array{}));
    EXPECT_EQ(ui.child("RewardMenu"), nullptr);
}

// One loot entry on an open panel, with writes that fail as each test says.
struct FailingLootFixture : ChainFixture {
    // The order of these two members matters: scope refers to faulty, and since members are
    // destroyed in reverse order, scope ends while faulty still exists.
    engine::FaultyFileLayer faulty{engine::file_layer()};
    engine::ScopedFileLayer scope{faulty};

    // Queues the entry and opens the panel before a test arms a failure, so the setup write
    // succeeds and the fault meets the commit.
    FailingLootFixture() {
        queue(Array{}, Array{kCrystals});
        RewardMenu::show_pending(*screen);
        frames(1);
    }
};

TEST(LootScreen, AFailedCommitKeepsThePanelAndTheQueueAndALaterContinueRemovesOnce) {
    FailingLootFixture ui;
    // Fails one write, to a path containing .pending. The first Continue runs into it and the
    // second goes through, with no new setup between them.
    ui.faulty.fail_on(engine::FileStep::Write, ".pending");
    ui.press("RewardContinue");
    EXPECT_EQ(ui.faulty.injected(), 1);
    EXPECT_EQ(ui.label("RewardResult"), "Could not save. Please retry.");
    EXPECT_NE(ui.child("RewardMenu"), nullptr);
    EXPECT_EQ(ui.loot(), Variant(Array{kCrystals}));
    ui.press("RewardContinue");
    EXPECT_EQ(ui.loot(), Variant(Array{}));
    EXPECT_EQ(ui.child("RewardMenu"), nullptr);
}

TEST(LootScreen, ASaveThatKeepsFailingLetsThePlayerLeaveWithTheQueueKept) {
    FailingLootFixture ui;
    ui.faulty.fail_always(engine::FileStep::Write, ".pending");
    ui.press("RewardContinue");
    EXPECT_NE(ui.child("RewardMenu"), nullptr) << "one failure is retried";
    // The second failure in a row closes the panel instead of asking for another retry. The extra
    // frames would reveal a chain that opened again on the unchanged queue.
    ui.press("RewardContinue");
    ui.frames(3);
    EXPECT_EQ(ui.screen->get_child_count(), 0) << "left, and not reopened on the same entries";
    EXPECT_EQ(ui.loot(), Variant(Array{kCrystals}));
}

// One row for each kind of screen that commits: the queues that open it, the buttons that retry or
// leave, and the label that has to carry the failure text.
struct BlockedCommit {
    const char* screen;
    Array pending;
    Array loot;
    // This is the ordinary Continue button: its first press causes the failure, and it must stay
    // visible for another try.
    const char* retry;
    // Present from the start but hidden until a commit has failed. It closes the screen without
    // touching either queue.
    const char* way_back;
    const char* notice;
    const char* failure;
};

// Each row fills just one queue, which decides the screen that show_all_pending opens: the loot
// panel when nothing is pending, the reveal when the blade is.
const BlockedCommit kBlockedCommits[] = {
    {RewardMenu::NODE_NAME, Array{}, Array{kCrystals}, "RewardContinue", "RewardKeep", "RewardResult",
     "Could not save. Please retry."},
    {RewardReveal::NODE_NAME, Array{kBlade}, Array{}, "RevealNext", "RevealLater", "Notice",
     "Could not save. Nothing changed. Please retry."},
};

TEST(RewardChain, AScreenWhoseCommitFailsShowsItWithItsRetryAndAWayBackThatKeepsTheSave) {
    for (const BlockedCommit& c : kBlockedCommits) {
        SCOPED_TRACE(c.screen);
        ChainFixture ui;
        ui.queue(c.pending, c.loot);
        RewardMenu::show_all_pending(*ui.screen);
        ui.frames(1);
        ASSERT_NE(ui.button(c.way_back), nullptr);
        EXPECT_FALSE(ui.button(c.way_back)->is_visible_in_tree()) << "no way back before a failure";
        // A folder where the commit writes its companion fails every commit until the player moves it.
        std::filesystem::create_directory(ui.folder / "stage_progress.cfg.pending");
        // Only the reveal has a timeline to wait out; the loot panel takes its press at once.
        if (!c.pending.empty()) ui.run_for(RewardReveal::CONTINUE_AT + 0.05);
        ui.press(c.retry);
        EXPECT_EQ(ui.label(c.notice), c.failure);
        ASSERT_NE(ui.child(c.screen), nullptr);
        EXPECT_TRUE(ui.button(c.way_back)->is_visible_in_tree());
        EXPECT_TRUE(ui.button(c.retry)->is_visible_in_tree()) << "the retry stays";
        ui.press(c.way_back);
        ui.frames(3);
        EXPECT_EQ(ui.child(c.screen), nullptr);
        EXPECT_EQ(ui.presentations(), 0U) << "not reopened on the same entries";
        // Leaving is not a commit, so both queues must read as they did before the screen opened.
        EXPECT_EQ(ui.pending(), Variant(c.pending));
        EXPECT_EQ(ui.loot(), Variant(c.loot));
    }
}

TEST(LootScreen, AnEmptyQueueOpensNoPanel) {
    ChainFixture ui;
    ui.queue(Array{}, Array{});
    RewardMenu::show_all_pending(*ui.screen);
    ui.frames(2);
    EXPECT_EQ(ui.screen->get_child_count(), 0);
}

TEST(RewardReveal, AnEarnedBorderThatChangesTheTierEmitsBorderEquipped) {
    struct Case {
        const char* name;
        Dictionary border;
        bool equipped;
    };
    // The auto_equip flag is the only difference. With it, Continue equips tier 2 and emits the
    // signal; without it, the border is merely shown and nothing is stored as equipped, so the
    // read gives an empty Variant.
    const Case cases[] = {
        {"earned", Dictionary{{"kind", "overlay"}, {"tier", 2}, {"auto_equip", true}}, true},
        {"bought", Dictionary{{"kind", "overlay"}, {"tier", 2}}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ChainFixture ui;
        ui.queue(Array{test.border, kBlade}, Array{},
                 save_testing::SaveBuilder().set(save_keys::OWNED_BORDERS, Array{2}));
        RewardMenu::show_all_pending(*ui.screen);
        ui.frames(1);
        auto* reveal = dynamic_cast<RewardReveal*>(ui.child("RewardReveal"));
        ASSERT_NE(reveal, nullptr);
        EXPECT_EQ(ui.label("RewardName"), "Gold border");
        int emitted = 0;
        // Has to be connected before the Continue, because the signal comes during it. Counting,
        // rather than setting a flag, also catches a double emission.
        reveal->border_equipped.connect(nullptr, [&] { ++emitted; });
        ui.reveal_next();
        EXPECT_EQ(emitted, test.equipped ? 1 : 0);
        EXPECT_EQ(ui.stored_value("overlays", "equipped"), test.equipped ? Variant(2) : Variant());
        EXPECT_EQ(ui.label("RewardName"), "Stormbrand") << "the next entry follows";
    }
}

TEST(RewardReveal, OverTheHubTheBorderFlashRunsOnTheHubWhileTheRevealWaitsHidden) {
    ChainFixture ui;
    // The flash needs both a UITheme in the tree and a screen in the border_upgrade_surface group.
    // The test before this one sets up neither, so there the next entry follows without a wait.
    ui.tree.get_root()->add_child<UITheme>();
    ui.screen->add_to_group("border_upgrade_surface");
    ui.queue(Array{Dictionary{{"kind", "overlay"}, {"tier", 2}, {"auto_equip", true}}, kBlade}, Array{},
             save_testing::SaveBuilder().set(save_keys::OWNED_BORDERS, Array{2}));
    RewardMenu::show_all_pending(*ui.screen);
    ui.frames(1);
    auto* reveal = dynamic_cast<RewardReveal*>(ui.child("RewardReveal"));
    ASSERT_NE(reveal, nullptr);
    int emitted = 0;
    reveal->border_equipped.connect(nullptr, [&] { ++emitted; });
    ui.reveal_next();
    EXPECT_FALSE(reveal->is_visible()) << "hidden while the hub flashes";
    // Waits for the brightening and the settling plus a margin of 0.2 seconds, after which the
    // same reveal must be back with the next entry.
    ui.run_for(UITheme::BRIGHTEN_SECONDS + UITheme::SETTLE_SECONDS + 0.2);
    EXPECT_EQ(emitted, 1);
    EXPECT_TRUE(reveal->is_visible());
    EXPECT_EQ(ui.label("RewardName"), "Stormbrand");
}

// Entries the reveal has no display for. In the last one the kind and id are those of the blade
// shown elsewhere, so the tier of 7 alone rules it out.
const Dictionary kUnshowable[] = {
    Dictionary{{"kind", "mystery"}, {"amount", 1.5}},
    Dictionary{{"kind", "run_gear"}, {"release", 15}},
    Dictionary{{"kind", "equipment"}, {"id", "storm_blade"}, {"tier", 7}},
};

TEST(RewardReveal, AnEntryItCannotShowIsLoggedSetAsideAndTheNextOneIsShown) {
    for (const Dictionary& unknown : kUnshowable) {
        SCOPED_TRACE(Variant(unknown).to_string());
        ChainFixture ui;
        ui.queue(Array{unknown, kBlade}, Array{kCrystals});
        // The capture starts before the chain opens, because the error is logged when the entry
        // comes up and not when the player continues.
        engine::LogCapture log;
        RewardMenu::show_all_pending(*ui.screen);
        ui.frames(1);
        EXPECT_TRUE(
            log.contains(engine::LogLevel::Error, "Unknown reward reveal entry: " + Variant(unknown).to_string()));
        EXPECT_EQ(ui.label("Notice"), "Unknown reward. Your saved reward has been kept.");
        engine::Button* next = ui.button("RevealNext");
        ASSERT_NE(next, nullptr);
        // There is no reward animation to wait for here, so Continue must work right away; a plain
        // press() is enough below.
        EXPECT_FALSE(next->is_disabled());
        ui.press("RevealNext");
        // The same reveal goes on to the entry behind it.
        ASSERT_NE(ui.child("RewardReveal"), nullptr);
        EXPECT_EQ(ui.label("RewardName"), "Stormbrand");
        EXPECT_EQ(ui.label("Notice"), "");
        EXPECT_EQ(ui.pending(), Variant(Array{kBlade}));
        ui.reveal_next();
        EXPECT_EQ(ui.child("RewardReveal"), nullptr);
        ASSERT_NE(ui.child("RewardMenu"), nullptr);
        ui.press("RewardContinue");
        ui.frames(3);
        EXPECT_EQ(ui.screen->get_child_count(), 0);
        EXPECT_EQ(ui.pending(), Variant(Array{}));
        EXPECT_TRUE(engine::strict_equals(ui.stored_value("rewards", "unshown"), Array{unknown}));
        // Looks at the raw line as well as the parsed value, so the entry has to be written in the
        // same notation that Variant prints for it.
        const std::string kept_line = "\nunshown=" + Variant(Array{unknown}).to_string() + "\n";
        EXPECT_NE(engine::testing::file_text(ui.save_path()).find(kept_line), std::string::npos)
            << "kept as it was queued";
    }
}

TEST(RewardReveal, AnEntryThatCannotBeSetAsideEndsTheRevealWithTheEntryAtTheHead) {
    ChainFixture ui;
    ui.queue(Array{kUnshowable[0], kBlade}, Array{});
    const std::string before = engine::testing::file_text(ui.save_path());
    // Installed after the queue has been written, so the write that fails is the one that would
    // set the entry aside.
    engine::FaultyFileLayer faulty{engine::file_layer()};
    const engine::ScopedFileLayer scope{faulty};
    faulty.fail_on(engine::FileStep::Write, ".pending");
    RewardMenu::show_all_pending(*ui.screen);
    ui.frames(1);
    ui.press("RevealNext");
    // One attempt and no retry: unlike a reward that was shown, an entry that cannot be set aside
    // ends the reveal at the first failure.
    EXPECT_EQ(faulty.injected(), 1);
    ui.frames(3);
    EXPECT_EQ(ui.screen->get_child_count(), 0) << "left at once, and not reopened on the same entry";
    EXPECT_EQ(ui.presentations(), 0U);
    // Compares the whole file, so a partly moved entry or any other rewrite of the save would fail
    // here.
    EXPECT_EQ(engine::testing::file_text(ui.save_path()), before);
}

TEST(RewardReveal, AQueueThatChangedUnderItEndsTheRevealInsteadOfLooping) {
    ChainFixture ui;
    ui.queue(Array{kBlade}, Array{});
    RewardMenu::show_all_pending(*ui.screen);
    ui.frames(1);
    // Swaps the blade for stones on disk while the reveal still shows the blade.
    ui.queue(Array{kStones}, Array{});
    ui.reveal_next();
    EXPECT_EQ(ui.label("Notice"), "Reward queue changed. Please reopen the menu.");
    // The head of the queue is no longer the entry that was shown, so Continue must not remove it;
    // otherwise the stones would be lost without having been seen.
    EXPECT_EQ(ui.pending(), Variant(Array{kStones}));
    ui.press("RevealNext");
    ui.frames(3);
    EXPECT_EQ(ui.screen->get_child_count(), 0);
    EXPECT_EQ(ui.presentations(), 0U);
}

TEST(RewardReveal, ADamagedSaveNeverHoldsThePlayerAndIsNotWritten) {
    ChainFixture ui;
    ui.queue(Array{kBlade}, Array{kCrystals});
    RewardMenu::show_all_pending(*ui.screen);
    ui.frames(1);
    // The version is a string where other saves have a number. The pending list here is empty, so
    // a reveal that ignored the damage would take its queue for finished.
    const std::string damaged = "[progress]\nversion=\"three\"\n\n[rewards]\npending=[]\n";
    save_testing::put_save_text(ui.save_path(), damaged);
    ui.reveal_next();
    EXPECT_EQ(ui.label("Notice"), "Reward reveal could not be saved.");
    // It takes three presses in all: the one in reveal_next brings up the notice, this one leaves
    // the reveal open, and the next one ends it.
    ui.press("RevealNext");
    ASSERT_NE(ui.child("RewardReveal"), nullptr) << "one failure is retried";
    ui.press("RevealNext");
    ui.frames(3);
    EXPECT_EQ(ui.screen->get_child_count(), 0);
    EXPECT_EQ(ui.presentations(), 0U);
    EXPECT_EQ(engine::testing::file_text(ui.save_path()), damaged);
}

TEST(RewardReveal, AnEmptyQueueFinishesAtOnce) {
    ChainFixture ui;
    ui.queue(Array{}, Array{});
    // Adds the reveal directly instead of through RewardMenu, so its own handling of an empty
    // queue is what gets tested.
    auto* reveal = ui.screen->add_child<RewardReveal>();
    int finished = 0;
    reveal->finished.connect(nullptr, [&] { ++finished; });
    // Connected after _ready already ran: the reveal has found the queue empty and is queued to go.
    ui.frames(1);
    EXPECT_EQ(ui.child("RewardReveal"), nullptr);
    EXPECT_EQ(finished, 0);
}

TEST(RewardReveal, ABatchSumsItsLootByItemAndTierAndAllStonesInOneRow) {
    ChainFixture ui;
    const Dictionary copy{{"kind", "equipment"}, {"id", "storm_blade"}, {"tier", 2}};
    // Five rewards become two rows, in order of first appearance: the three equal blades fold into
    // x3, and the stones add up to 3 + 5 = 8 although another item lies between them. The heading
    // takes its number from count.
    const Dictionary batch{{"kind", "chest_batch"},
                           {"chest", "warden"},
                           {"count", 5},
                           {"rewards", Array{copy, Dictionary{{"kind", "enhancement_stones"}, {"amount", 3}}, copy,
                                             copy, Dictionary{{"kind", "enhancement_stones"}, {"amount", 5}}}}};
    ui.queue(Array{batch}, Array{});
    RewardMenu::show_all_pending(*ui.screen);
    ui.frames(1);
    EXPECT_EQ(ui.label("Heading"), "5 keys opened");
    ASSERT_NE(ui.button("RevealNext"), nullptr);
    EXPECT_FALSE(ui.button("RevealNext")->is_visible());
    auto* chest = dynamic_cast<engine::BaseButton*>(ui.screen->find_child("BatchChest", true));
    ASSERT_NE(chest, nullptr);
    // A batch waits for the player to press the chest. Half a second later the loot is still
    // hidden, and after 2.5 seconds in total Continue is visible.
    chest->pressed.emit();
    ui.run_for(0.5);
    EXPECT_FALSE(ui.button("RevealNext")->is_visible()) << "the loot shows once the chest has opened";
    ui.run_for(2.0);
    EXPECT_TRUE(ui.button("RevealNext")->is_visible());
    const engine::Node* rows = ui.screen->find_child("Rows", true);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->get_child_count(), 2);
    EXPECT_EQ(dynamic_cast<engine::Label*>(rows->get_child(0)->find_child("Line", false))->get_text(),
              "Rare Stormbrand x3");
    EXPECT_EQ(dynamic_cast<engine::Label*>(rows->get_child(1)->find_child("Line", false))->get_text(),
              "+8 Forge Stones");
    ui.press("RevealNext");
    // The batch holds five rewards but takes one place in the queue, so a single Continue empties
    // it.
    EXPECT_EQ(ui.pending(), Variant(Array{}));
}

TEST(RewardCelebration, AnEmptyGridIsNotCelebrated) {
    pages_testing::ScreenFixture ui;
    // An amount of 0 gets no tile, which makes this grid empty; present() must then add neither
    // sound nor sparkles.
    engine::GridContainer* empty = reward_icons::grid(*ui.screen, Dictionary{{"crystals", 0}});
    reward_celebration::present(*ui.screen, *empty, ui.screen);
    EXPECT_TRUE(ui.tree.get_nodes_in_group("reward_sounds").empty());
    EXPECT_EQ(ui.screen->find_child("RewardSparkles", false), nullptr);

    engine::GridContainer* full = reward_icons::grid(*ui.screen, Dictionary{{"crystals", 2}});
    reward_celebration::present(*ui.screen, *full, ui.screen);
    EXPECT_EQ(ui.tree.get_nodes_in_group("reward_sounds").size(), 1U);
    ASSERT_NE(ui.screen->find_child("RewardSparkles", false), nullptr);
    // The sparkles remove themselves, and 0.95 seconds is long enough for them to be gone.
    ui.run_for(0.95);
    EXPECT_EQ(ui.screen->find_child("RewardSparkles", false), nullptr);
}

TEST(RewardCelebration, TheSoundPlaysUnderTheAudioServiceAndOutlivesItsScreen) {
    pages_testing::ScreenFixture ui;
    // A plain node with this name is enough to act as the audio service that the sound is placed
    // under.
    auto* audio = ui.tree.get_root()->add_child<engine::Node>("AudioManager");
    auto* screen = ui.screen->add_child<engine::Control>("Closing");
    engine::AudioStreamPlayer* player = reward_celebration::sound(*screen);
    ASSERT_NE(player, nullptr);
    // Freeing a node frees its children too, so a player placed under this screen would be gone
    // before the checks below read it.
    screen->queue_free();
    ui.frames(2);
    EXPECT_EQ(player->get_parent(), audio) << "not under the screen that asked";
    EXPECT_EQ(player->get_name(), "RewardRevealSound");
    EXPECT_EQ(player->get_process_mode(), engine::ProcessMode::Always);
}

}  // namespace
