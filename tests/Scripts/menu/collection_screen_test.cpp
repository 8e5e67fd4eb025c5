// The collection scene and its monster tab over the baked resources, with saves of the test's own: the run-item
// reference and its drop switch, the equipment book and the monster collection.

#include "Scripts/menu/collection_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "Scripts/menu/monster_collection.h"
#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/run_gear_unlocks.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/ui/scene_paths.h"
#include "Scripts/ui/scene_transition.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/services.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text_label.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using save_testing::SaveBuilder;

// Opens the collection scene over saves built in code and checks its pages through node names,
// label texts and the stored save. CollectionFixture makes the scene, counts its built signal and
// gives lookups and taps that need open_collection to have run first; MonsterFixture adds readers
// for the monster page and its detail window. A usual test writes the save, opens the scene, taps
// nodes and compares texts. One test instead runs the hub, the transition and the scene as the
// tree's current scenes.
struct CollectionFixture : hub_testing::HubFixture {
    CollectionScreen* collection = nullptr;
    int built_signals = 0;

    CollectionScreen& open_collection(bool progressive = false) {
        auto made = std::make_unique<CollectionScreen>();
        made->set_progressive(progressive);
        // The handler must be connected before add_child. Without the progressive mode the scene
        // is complete as soon as it has been added, with the signal already sent, so a later
        // connection would count 0.
        made->built.connect(nullptr, [this] { ++built_signals; });
        collection = screen->add_child(std::move(made));
        return *collection;
    }
    engine::Node* find(const std::string& name) const { return collection->find_child(name, true); }
    std::string text(const std::string& name) const {
        const auto* label = dynamic_cast<engine::Label*>(find(name));
        return label ? label->get_text() : "<none>";
    }
    // Finds the slot by id at any depth, then looks for Tag among its direct children alone,
    // because the slots share that child name. An empty result means the item drops in runs.
    std::string tag(const std::string& id) const {
        engine::Node* slot = find("Run_" + id);
        const auto* label = slot ? dynamic_cast<engine::Label*>(slot->find_child("Tag", false)) : nullptr;
        return label ? label->get_text() : "<none>";
    }
    // Sends the pressed signal itself instead of a pointer click, then runs one frame. The ASSERT
    // leaves this helper but not the calling test, so a test goes on after a missing button and
    // its next check runs on the old state.
    void tap(const std::string& name) {
        auto* button = dynamic_cast<engine::BaseButton*>(find(name));
        ASSERT_NE(button, nullptr) << name;
        button->pressed.emit();
        frames(1);
    }
    std::string body() const {
        const auto* rich = dynamic_cast<engine::RichTextLabel*>(find("Description"));
        return rich ? rich->get_text() : "<none>";
    }
};

TEST(CollectionScreen, UnderTheTransitionItBuildsAcrossFramesAndSaysOnceWhenDone) {
    CollectionFixture ui;
    ui.put_save(SaveBuilder());
    CollectionScreen& shown = ui.open_collection(true);
    int frames = 0;
    // The limit of 1000 frames turns a build that never ends into a failed assertion below instead
    // of a hang.
    while (!shown.is_built() && frames < 1000) {
        EXPECT_EQ(ui.built_signals, 0);
        ui.frame();
        ++frames;
    }
    ASSERT_TRUE(shown.is_built());
    // 60 slots five a frame, the info panel, the book and 159 portraits three a frame.
    EXPECT_GE(frames, 12 + 2 + 53);
    EXPECT_EQ(ui.built_signals, 1);
    // Further frames on a finished scene must not send the signal again.
    ui.frames(3);
    EXPECT_EQ(ui.built_signals, 1);
    EXPECT_NE(ui.find("MonstersPage"), nullptr);
}

TEST(CollectionScreen, OpenedWithoutTheTransitionItIsBuiltAtOnceOnTheRunItemsPage) {
    CollectionFixture ui;
    ui.put_save(SaveBuilder());
    CollectionScreen& shown = ui.open_collection();
    EXPECT_TRUE(shown.is_built());
    EXPECT_EQ(ui.built_signals, 1);
    // All three pages exist from the start and differ in visibility alone, so every one must be
    // found even when hidden. The first entry names the pair type for the braced ones after it.
    for (const auto& [page, visible] : {std::pair{"RunItemsPage", true}, {"EquipmentPage", false},
                                        {"MonstersPage", false}}) {
        auto* found = dynamic_cast<engine::CanvasItem*>(ui.find(page));
        ASSERT_NE(found, nullptr) << page;
        EXPECT_EQ(found->is_visible(), visible) << page;
    }
    EXPECT_EQ(ui.text("RunInfoName"), "Select an item");
}

TEST(CollectionScreen, WithNothingClearedSixOfEachKindAreOutAndTheRestNameTheirStage) {
    CollectionFixture ui;
    ui.put_save(SaveBuilder());
    ui.open_collection();
    // The first number counts released items, the last those of them not switched off. With
    // nothing cleared and nothing switched off both are 6.
    EXPECT_EQ(ui.text("WeaponsHeading"), "Weapons  6/20 unlocked - 6 in runs");
    EXPECT_EQ(ui.text("ArmorHeading"), "Armor  6/20 unlocked - 6 in runs");
    EXPECT_EQ(ui.text("TrinketsHeading"), "Trinkets  6/20 unlocked - 6 in runs");
    struct Case {
        const char* id;
        const char* tag;
    };
    // The stage does not follow the number in the id: wep_20, armor_10 and trinket_10 all wait for
    // 14-5, while trinket_19 comes at 1-5. Six starters and one release at each of 1-5 to 14-5
    // make up the 20 of a kind.
    const Case cases[] = {{"wep_01", ""},           {"wep_02", "Clear 1-5"},     {"wep_20", "Clear 14-5"},
                          {"armor_04", "Clear 1-5"}, {"armor_10", "Clear 14-5"}, {"trinket_19", "Clear 1-5"},
                          {"trinket_10", "Clear 14-5"}};
    for (const Case& c : cases) EXPECT_EQ(ui.tag(c.id), c.tag) << c.id;

    ui.tap("Run_wep_02");
    EXPECT_EQ(ui.text("RunInfoName"), "Locked weapon");
    EXPECT_EQ(ui.text("RunInfoLevel"), "Unlocks after stage 1-5");
    // A locked item has nothing to switch, so the toggle is hidden and not just refused.
    EXPECT_FALSE(dynamic_cast<engine::CanvasItem*>(ui.find("RunDropToggle"))->is_visible());
    EXPECT_EQ(ui.body(),
              "Clear stage 1-5 to unlock this weapon and reveal what it does.\n\nNew run gear unlocks every 5 stages.");
}

TEST(CollectionScreen, TheDropSwitchRefusesToLeaveFewerThanSixOfAKind) {
    struct Case {
        int64_t run;  // the Normal frontier: run 2 has released one more of each kind
        const char* first;
        const char* second;
    };
    // At run 1 six weapons are out, so switching off the first would leave five and both tries are
    // refused. At run 2 there are seven: the first switch leaves six and is accepted, the second
    // would leave five and is refused.
    const Case cases[] = {
        {1, "Keep at least 6 weapons in your runs.", "Keep at least 6 weapons in your runs."},
        {2, "Won't drop in runs.", "Keep at least 6 weapons in your runs."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        // Each case gets its own fixture, so a switch stored by one cannot count towards the
        // minimum in the next.
        CollectionFixture ui;
        ui.put_save(SaveBuilder().frontier(c.run, 1));
        ui.open_collection();
        ui.tap("Run_wep_01");
        ui.tap("RunDropToggle");
        EXPECT_EQ(ui.text("RunDropNotice"), c.first);
        ui.tap("Run_wep_08");
        ui.tap("RunDropToggle");
        EXPECT_EQ(ui.text("RunDropNotice"), c.second);
        EXPECT_EQ(ui.tag("wep_08"), "") << "a refused switch leaves the slot dropping";
        const bool first_off = c.run > 1;
        EXPECT_EQ(ui.tag("wep_01"), first_off ? "OFF" : "");
        // The default covers a save in which the key was never written, as when both switches were
        // refused.
        const engine::Array stored = ui.stored().get_value("run_gear", "disabled", engine::Array{}).as_array();
        EXPECT_EQ(stored, first_off ? engine::Array{"wep_01"} : engine::Array{});
        EXPECT_EQ(ui.text("WeaponsHeading"),
                  first_off ? "Weapons  7/20 unlocked - 6 in runs" : "Weapons  6/20 unlocked - 6 in runs");
    }
}

TEST(CollectionScreen, ASwitchedOffItemKeepsItsIconAndSaysSoInItsInfo) {
    CollectionFixture ui;
    // Run 2 has seven weapons out, so a save with one of them switched off still keeps the minimum
    // of six.
    ui.put_save(SaveBuilder().frontier(2, 1).set("run_gear", "disabled", engine::Array{"wep_01"}));
    ui.open_collection();
    ui.tap("Run_wep_01");
    EXPECT_EQ(ui.tag("wep_01"), "OFF");
    auto* toggle = dynamic_cast<engine::Control*>(ui.find("RunDropToggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->is_visible());
    EXPECT_EQ(ui.text("RunInfoLevel"), "Levels 1-5");
    ui.tap("RunDropToggle");
    EXPECT_EQ(ui.text("RunDropNotice"), "Drops in runs.");
    EXPECT_EQ(ui.tag("wep_01"), "");
    // Switching an item back on takes its id out of the stored list again, leaving it empty.
    EXPECT_TRUE(ui.stored().get_value("run_gear", "disabled", engine::Array{}).as_array().empty());
}

TEST(CollectionScreen, AnUnreadableSaveShowsTheStarterStateAndRefusesSwitches) {
    CollectionFixture ui;
    ui.put_save("version=2.5\n");
    // Read before the scene opens, so the comparison at the end covers both the opening and the
    // refused switch.
    const std::string before = engine::testing::file_text(ui.save_path());
    ui.open_collection();
    EXPECT_EQ(ui.text("WeaponsHeading"), "Weapons  6/20 unlocked - 6 in runs");
    ui.tap("Run_wep_01");
    ui.tap("RunDropToggle");
    // With six weapons out the switch would break the minimum as well, but the failed load is what
    // must be reported.
    EXPECT_EQ(ui.text("RunDropNotice"), "Could not load your gear settings. Please retry.");
    EXPECT_EQ(ui.text("EquipmentError"), "Equipment could not be loaded. Please retry.");
    EXPECT_EQ(engine::testing::file_text(ui.save_path()), before) << "the file is left as it was";
}

TEST(CollectionScreen, TrinketLevelsListOnlyTheStatsThatChange) {
    // Level 1 holds the description; the projectile count does not grow with the level, so its line comes only
    // where the level table adds to it.
    for (const std::string_view id : run_gear_unlocks::ORDER[2]) {
        const std::string body = CollectionScreen::level_text(id);
        SCOPED_TRACE(std::string(id));
        // Searching backwards from position 0 can match at the very start alone, so this tests for
        // a prefix.
        EXPECT_EQ(body.rfind("[b]Lv 1[/b]\n", 0), 0U);
        EXPECT_NE(body.find("[b]Lv 5[/b]"), std::string::npos);
        // A range with equal ends would be a line for a stat that did not change between levels.
        EXPECT_EQ(body.find("Extra projectiles: +1 to +1"), std::string::npos);
        const size_t third = body.find("[b]Lv 3[/b]");
        ASSERT_NE(third, std::string::npos);
        // The search starts at the level 3 heading, so an extra effect listed under level 1 or 2
        // does not satisfy it.
        EXPECT_NE(body.find("Extra effect: ", third), std::string::npos);
    }
}

TEST(CollectionScreen, TheBookShowsUnfoundItemsAsLockedSilhouettesThatStillOpen) {
    CollectionFixture ui;
    // The inventory key has a suffix after the id, while the discovered list and the book's node
    // names use the bare id.
    ui.put_save(SaveBuilder().set("equipment", "inventory", engine::Dictionary{{"storm_blade:2", 1}})
                    .set("equipment", "discovered", engine::Array{"storm_blade"}));
    ui.open_collection();
    ui.tap("EquipmentTab");
    engine::Node* found = ui.find("BookCell_storm_blade");
    engine::Node* locked = ui.find("BookCell_frost_charm");
    ASSERT_NE(found, nullptr);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Label*>(found->find_child("BookState", false))->get_text(), "Found");
    EXPECT_EQ(dynamic_cast<engine::Label*>(locked->find_child("BookState", false))->get_text(), "Locked");
    // The cell and the button inside the book have different prefixes, BookCell_ and Book_. The
    // locked item's button must still bring up the details, which hang directly under the scene.
    ui.tap("Book_frost_charm");
    EXPECT_NE(ui.collection->find_child("EquipmentDetails", false), nullptr);
}

TEST(CollectionScreen, TheHubsBookChangesToTheBuiltSceneUnderTheCoverAndBackReturnsToTheHub) {
    CollectionFixture ui;
    ui.put_save(SaveBuilder().welcomed().set(save_keys::MENU_INTRO, "done"));
    engine::SceneRegistry& registry = engine::scene_registry();
    // The registry may already hold these paths from another test in the same process, so each is
    // registered only when absent.
    if (!registry.exists(scene_paths::COLLECTION)) {
        registry.register_scene(scene_paths::COLLECTION, [] { return std::make_unique<CollectionScreen>(); });
    }
    if (!registry.exists(scene_paths::HUB)) {
        registry.register_scene(scene_paths::HUB, [] { return std::make_unique<MenuHub>(); });
    }
    // The transition has to be among the tree's services before the book is pressed, since the
    // test follows the scene change through its busy state.
    auto* transition = dynamic_cast<SceneTransition*>(
        engine::services::add(ui.tree, "SceneTransition", std::make_unique<SceneTransition>()));
    ASSERT_NE(transition, nullptr);
    // The hub is made the tree's current scene here, not a child of the fixture's screen, because
    // it is the current scene that the book and Back replace.
    engine::change_scene_to_node(ui.tree, std::make_unique<MenuHub>());
    ui.frames(2);
    auto* hub = dynamic_cast<MenuHub*>(ui.tree.get_current_scene());
    ASSERT_NE(hub, nullptr);
    auto* book = dynamic_cast<engine::BaseButton*>(hub->find_child("CollectionButton", false));
    ASSERT_NE(book, nullptr);
    book->pressed.emit();
    ASSERT_TRUE(ui.until([&] { return !transition->busy(); }));
    // The scene is fetched from the tree again after the change; the hub and book pointers belong
    // to the scene that was replaced.
    auto* shown = dynamic_cast<CollectionScreen*>(ui.tree.get_current_scene());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->is_built()) << "the cover stays up until the build is done";
    // The book's route must ask for the build spread over frames; the scene opened directly builds
    // at once.
    EXPECT_TRUE(shown->is_progressive());

    auto* back = dynamic_cast<engine::BaseButton*>(shown->find_child("Back", true));
    ASSERT_NE(back, nullptr);
    back->pressed.emit();
    ui.frames(2);
    EXPECT_NE(dynamic_cast<MenuHub*>(ui.tree.get_current_scene()), nullptr);
}

// ---------------------------------------------------------------- the monster collection

struct MonsterFixture : CollectionFixture {
    MonsterCollection* page() const { return dynamic_cast<MonsterCollection*>(find(MonsterCollection::NODE_NAME)); }
    // Each monster's button is named by its bare id, so the search starts at the monster page and
    // not at the whole scene.
    std::string tooltip(const std::string& id) const {
        const auto* button = dynamic_cast<engine::Control*>(page()->find_child(id, true));
        return button ? button->get_tooltip_text() : "<none>";
    }
    std::string details() const {
        engine::Node* open = collection->find_child(MonsterCollection::DETAILS_NAME, false);
        const auto* words = open ? dynamic_cast<engine::Label*>(open->find_child("MonsterText", true)) : nullptr;
        const auto* name = open ? dynamic_cast<engine::Label*>(open->find_child("MonsterName", true)) : nullptr;
        return words && name ? name->get_text() + " | " + words->get_text() : "<none>";
    }
};

TEST(MonsterCollection, WithNothingSeenEveryMonsterIsUndiscovered) {
    MonsterFixture ui;
    ui.put_save(SaveBuilder());
    ui.open_collection();
    // The total is written out here, while the grid sizes below are counted from the catalogue, so
    // a new monster needs this text changed by hand.
    EXPECT_EQ(ui.text("MonsterNotice"), "Seen 0/159 / Find them in battle.");
    int mobs = 0;
    int bosses = 0;
    for (const enemy_catalog::EnemyEntry& entry : enemy_catalog::entries()) {
        // The conditional yields the counter itself, not a copy, so the increment lands on bosses
        // or mobs.
        ++(entry.boss ? bosses : mobs);
        EXPECT_EQ(ui.tooltip(entry.id), entry.boss ? "Undiscovered boss" : "Undiscovered monster") << entry.id;
    }
    EXPECT_EQ(ui.find("MobGrid")->get_child_count(), mobs);
    EXPECT_EQ(ui.find("BossGrid")->get_child_count(), bosses);
    // Details open for an unseen monster too, but with neither its name nor its line.
    ui.page()->show_details("eyeclops");
    EXPECT_EQ(ui.details(),
              "Undiscovered | Encounter this monster in battle to reveal its name and personality.");
}

TEST(MonsterCollection, SeenMonstersShowTheirKindZoneAndHint) {
    MonsterFixture ui;
    ui.put_save(SaveBuilder().set("monsters", "seen", engine::Array{"eyeclops", "bee", "bee_boss"}));
    ui.open_collection();
    EXPECT_EQ(ui.text("MonsterNotice"), "Seen 3/159 / Find them in battle.");
    struct Case {
        const char* id;
        const char* kind;
        const char* hint;
    };
    const Case cases[] = {
        {"eyeclops", "Mob", "Ranged: watch its attack pose, then dodge the slow shot."},
        {"bee", "Mob", "Melee: keep clear of contact."},
        // The bee is no shooter, but its boss is.
        {"bee_boss", "Boss", "Ranged: watch its attack pose, then dodge the slow shot."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const enemy_catalog::EnemyEntry* entry = enemy_catalog::find(c.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(ui.tooltip(c.id), entry->name);
        ui.page()->show_details(c.id);
        // Name, zone and line come from the catalogue, so rewording them there does not break the
        // test; the kind, the hint and the layout are fixed here. The entry's zone is used as an
        // index into the zone names.
        EXPECT_EQ(ui.details(), std::string(entry->name) + " | " + c.kind + " / " +
                                    std::string(zone_catalog::NAMES[static_cast<size_t>(entry->zone)]) + "\n" +
                                    c.hint + "\n\n\"" + std::string(entry->line) + "\"");
        // The window must go before the next case, because show_details does nothing while one is
        // open and the next comparison would read the old monster.
        ui.collection->find_child(MonsterCollection::DETAILS_NAME, false)->detach_and_free();
    }
}

TEST(MonsterCollection, ASecondMonsterWhileADetailIsOpenDoesNothing) {
    MonsterFixture ui;
    ui.put_save(SaveBuilder().set("monsters", "seen", engine::Array{"eyeclops", "bee"}));
    ui.open_collection();
    ui.page()->show_details("eyeclops");
    const std::string first = ui.details();
    ui.page()->show_details("bee");
    EXPECT_EQ(ui.details(), first);
    int open = 0;
    // Equal text alone would not prove it: a second window added behind the first could go
    // unnoticed by a lookup that returns one node. Counting the scene's children by name rules
    // that out.
    for (engine::Node* child : ui.collection->get_children()) {
        open += child->get_name() == MonsterCollection::DETAILS_NAME ? 1 : 0;
    }
    EXPECT_EQ(open, 1);
}

TEST(MonsterCollection, ADamagedSeenListShowsItsMessageAndNoGrids) {
    MonsterFixture ui;
    // A string takes the place of the list of seen ids, so the value is present but of the wrong
    // type.
    ui.put_save(SaveBuilder().set("monsters", "seen", "not a list"));
    ui.open_collection();
    const std::string notice = ui.text("MonsterNotice");
    EXPECT_NE(notice.find("Your collection was kept."), std::string::npos) << notice;
    // No grid is built at all, so the damaged list is not passed off as a collection with nothing
    // seen.
    EXPECT_EQ(ui.find("MobGrid"), nullptr);
    EXPECT_EQ(ui.text("WeaponsHeading"), "Weapons  6/20 unlocked - 6 in runs") << "the rest of the scene works";
}

}  // namespace
