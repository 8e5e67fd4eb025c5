// The smithy over saves of the test's own, on the frame clock of the test's tree: what it lists and selects, the
// strike's timing (the merge committed at the impact, the reveal opened at the strike's end), Back held while busy,
// a merge that fails at the impact, and a way back when the forge's art is missing.

#include "Scripts/menu/smithing_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scripts/pages/reward_reveal.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/core/resources.h"
#include "tests/engine/core/temp_folder.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "tests/Scripts/hub/hub_fixture.h"

namespace {

using hub_testing::HubFixture;

// Adds the smithy to a HubFixture's screen. The tree owns the node, so smithy is a plain pointer
// that must not be used once the screen has closed and left the tree. closed counts how often it
// asked to go back.
struct SmithyFixture : HubFixture {
    SmithingScreen* smithy = nullptr;
    int closed = 0;

    // The save, the key to preselect and the closed handler are all in place before the node joins
    // the tree, so the screen starts from the test's data. Two frames then pass before a test
    // looks at it.
    SmithingScreen& open_smithy(std::string_view save, std::string initial_key = {}) {
        put_save(save);
        auto made = std::make_unique<SmithingScreen>();
        made->initial_key = std::move(initial_key);
        made->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
        // The signal belongs to the new screen and the counter to the fixture. The lambda holds
        // this, so the fixture must outlive the last emit.
        made->closed.connect(nullptr, [this] { ++closed; });
        smithy = screen->add_child(std::move(made));
        frames(2);
        return *smithy;
    }
    // Searches from the screen, not from smithy, and gives null when the name is missing or
    // belongs to another kind of node.
    engine::Button* button(const std::string& name) const {
        return dynamic_cast<engine::Button*>(screen->find_child(name, true));
    }
    std::string text(const std::string& name) const {
        const auto* label = dynamic_cast<const engine::Label*>(screen->find_child(name, true));
        return label ? label->get_text() : "<none>";
    }
    // Gives one string per cell in grid order: the name of child 0, a space, then the text of the
    // label at child 1, such as "Smith_storm_blade_0 Common x7". It depends on that child order.
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (const engine::Node* cell : screen->find_child("MergeableGrid", true)->get_children()) {
            // A queued cell stays among the children until it is freed, so a rebuilt grid would
            // otherwise list old cells beside new ones.
            if (cell->is_queued_for_deletion()) continue;
            const auto* label = dynamic_cast<const engine::Label*>(cell->get_child(1));
            names.push_back(cell->get_child(0)->get_name() + " " + (label ? label->get_text() : ""));
        }
        return names;
    }
    bool revealing() const { return smithy->find_child(RewardReveal::NODE_NAME, false) != nullptr; }
    engine::Variant inventory() const { return stored_value("equipment", "inventory"); }
};

// One key for each side of the rule: seven copies are plenty, three are just enough, two are too
// few, and five at tier 4 cannot merge because no higher tier exists.
constexpr const char* SEVEN_BLADES =
    "[equipment]\ninventory={\"storm_blade:0\": 7, \"ember_mail:1\": 2, \"dawn_charm:4\": 5, \"frost_charm:2\": 3}\n";

TEST(SmithingScreen, ListsOnlyKeysWithThreeCopiesBelowTheTopTier) {
    SmithyFixture ui;
    ui.open_smithy(SEVEN_BLADES);
    // The order counts too: frost_charm comes first although the save lists it last.
    EXPECT_EQ(ui.listed(), (std::vector<std::string>{"Smith_frost_charm_2 Rare x3", "Smith_storm_blade_0 Common x7"}));
    EXPECT_EQ(ui.text("SmithingSelection"), "Select three matching copies below");
    EXPECT_TRUE(ui.button("Forge")->is_disabled());
}

TEST(SmithingScreen, TheInitialKeyIsSelectedOnlyWhenItCanBeMerged) {
    struct Case {
        const char* key;
        const char* selection;
    };
    // The one mergeable key is selected; the others stand for too few copies, the top tier and a
    // key that is not in the inventory.
    const Case cases[] = {
        {"storm_blade:0", "3 Common Stormbrand\nForge 1 Uncommon"},
        {"ember_mail:1", "Select three matching copies below"},
        {"dawn_charm:4", "Select three matching copies below"},
        {"nothing", "Select three matching copies below"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SmithyFixture ui;
        ui.open_smithy(SEVEN_BLADES, c.key);
        EXPECT_EQ(ui.text("SmithingSelection"), c.selection);
        // The key is wrapped in std::string because comparing two const char* would compare
        // addresses, not text.
        EXPECT_EQ(ui.button("Forge")->is_disabled(), std::string(c.key) != "storm_blade:0");
    }
}

TEST(SmithingScreen, TheMergeCommitsAtTheImpactAndTheRevealOpensAtTheStrikesEnd) {
    SmithyFixture ui;
    ui.open_smithy(SEVEN_BLADES, "storm_blade:0");
    // Kept so that later checks can show the save is untouched until the impact.
    const engine::Variant before = ui.inventory();
    ui.button("Forge")->pressed.emit();
    EXPECT_TRUE(ui.smithy->busy());
    EXPECT_EQ(ui.text("SmithingNotice"), "Forging...");
    EXPECT_TRUE(ui.button("CloseSmithing")->is_disabled());
    EXPECT_TRUE(ui.button("Smith_storm_blade_0")->is_disabled());

    // 27 frames of 1/60 s, then two more for the cancel key: 0.483 s.
    ui.run_for(0.45);
    EXPECT_EQ(ui.inventory(), before);
    ui.key(engine::Key::Escape);
    ui.key(engine::Key::Escape, false);
    // Emitting the signal directly goes past the button's disabled state, so this checks that the
    // screen itself refuses to close while the strike runs.
    ui.button("CloseSmithing")->pressed.emit();
    EXPECT_EQ(ui.closed, 0);
    EXPECT_EQ(ui.inventory(), before);

    // Three more frames, 32 in all. The merge therefore falls after 0.483 s and no later than
    // 0.533 s.
    ui.run_for(0.05);  // 0.533 s
    const engine::Dictionary after = ui.inventory().as_dictionary();
    // Three of the seven copies are spent, 7 - 3 = 4, and one copy appears a tier higher. The
    // default of 0 turns a missing key into a plain mismatch.
    EXPECT_EQ(after.get("storm_blade:0", 0), 4);
    EXPECT_EQ(after.get("storm_blade:1", 0), 1);
    EXPECT_EQ(ui.text("SmithingNotice"), "Merged into UNCOMMON Stormbrand!");
    EXPECT_FALSE(ui.revealing());

    // At 56 frames the reveal is still shut and at 62 it is open, which brackets the strike's end
    // between 0.933 s and 1.033 s.
    ui.run_for(0.4);  // 0.933 s
    EXPECT_FALSE(ui.revealing());
    ui.run_for(0.1);  // 1.033 s
    EXPECT_TRUE(ui.revealing());
    // The screen stays busy under the reveal, until the reveal reports that it has finished.
    EXPECT_TRUE(ui.smithy->busy());
}

TEST(SmithingScreen, WhenTheRevealFinishesTheRemainingCopiesStaySelectedAndBackWorks) {
    SmithyFixture ui;
    ui.open_smithy(SEVEN_BLADES, "storm_blade:0");
    ui.button("Forge")->pressed.emit();
    // 63 frames, just past the strike's end, so the reveal exists and can be fetched.
    ui.run_for(1.05);
    auto* reveal = dynamic_cast<RewardReveal*>(ui.smithy->find_child(RewardReveal::NODE_NAME, false));
    ASSERT_NE(reveal, nullptr);
    // Ends the reveal by its signal, without playing it through.
    reveal->finished.emit();
    ui.frames(2);
    EXPECT_FALSE(ui.smithy->busy());
    // Four copies are left, still at least three, so the key stays selected and Forge can be
    // pressed again at once.
    EXPECT_EQ(ui.smithy->selected_key(), "storm_blade:0");
    EXPECT_FALSE(ui.button("Forge")->is_disabled());
    EXPECT_FALSE(ui.button("CloseSmithing")->is_disabled());
    EXPECT_EQ(ui.listed(), (std::vector<std::string>{"Smith_frost_charm_2 Rare x3", "Smith_storm_blade_0 Common x4"}));
    ui.button("CloseSmithing")->pressed.emit();
    ui.frames(2);
    EXPECT_EQ(ui.closed, 1);
    // The node has left the tree, so ui.smithy may not be used from here on.
    EXPECT_EQ(ui.screen->find_child(SmithingScreen::NODE_NAME, false), nullptr);
}

TEST(SmithingScreen, TheEquippedCopyIsNamedAndItsSlotMovesToTheNewTier) {
    SmithyFixture ui;
    // All three copies are spent, the equipped one among them. The slot must move to
    // storm_blade:1, or it would name a key with no copies left.
    ui.open_smithy("[equipment]\ninventory={\"storm_blade:0\": 3}\nequipped={\"weapon\": \"storm_blade:0\"}\n",
                   "storm_blade:0");
    EXPECT_EQ(ui.text("SmithingSelection"),
              "3 Common Stormbrand\nForge 1 Uncommon\nEquipped copy included; upgraded automatically.");
    ui.button("Forge")->pressed.emit();
    ui.run_for(0.6);
    EXPECT_EQ(ui.stored_value("equipment", "equipped"), (engine::Dictionary{{"weapon", "storm_blade:1"}}));
}

TEST(SmithingScreen, AMergeThatFailsAtTheImpactOpensNoRevealAndLeavesTheScreenUsable) {
    SmithyFixture ui;
    ui.open_smithy(SEVEN_BLADES, "storm_blade:0");
    ui.button("Forge")->pressed.emit();
    ui.run_for(0.2);
    // The copies go elsewhere while the hammer is up.
    ui.put_save("[equipment]\ninventory={\"storm_blade:0\": 2}\n");
    // Runs to 1.4 s, well past the point where a successful strike would have opened its reveal.
    ui.run_for(1.2);
    EXPECT_FALSE(ui.revealing());
    EXPECT_FALSE(ui.smithy->busy());
    EXPECT_EQ(ui.text("SmithingNotice"), "Need three identical copies at the same tier.");
    EXPECT_EQ(dynamic_cast<engine::Label*>(ui.screen->find_child("SmithingNotice", true))->get_theme_color("font_color"),
              menu_page_ui::FAILURE_COLOR);
    EXPECT_FALSE(ui.button("CloseSmithing")->is_disabled());
    // The failed merge takes nothing: both copies are still there.
    EXPECT_EQ(ui.inventory(), (engine::Dictionary{{"storm_blade:0", 2}}));
}

TEST(SmithingScreen, CopiesGoneBeforeForgeAreNamedAndNothingStarts) {
    SmithyFixture ui;
    ui.open_smithy(SEVEN_BLADES, "frost_charm:2");
    // Here the copies go before the press, from three to one, so Forge refuses at once: no strike
    // starts, the selection is cleared and the notice differs from that of a failure at the
    // impact.
    ui.put_save("[equipment]\ninventory={\"storm_blade:0\": 7, \"frost_charm:2\": 1}\n");
    ui.button("Forge")->pressed.emit();
    EXPECT_FALSE(ui.smithy->busy());
    EXPECT_EQ(ui.text("SmithingNotice"), "Those copies are no longer available. Select another item.");
    EXPECT_EQ(ui.smithy->selected_key(), "");
}

TEST(SmithingScreen, WithoutItsAnimationFramesTheScreenStillHasAVisibleWayBack) {
    SmithyFixture ui;
    const engine::testing::TempFolder empty;
    engine::set_resource_dir(empty.path());
    // Art loaded earlier could still be served from the cache, so pointing at an empty folder is
    // not enough without this reset.
    engine::ResourceCache::reset();
    ui.open_smithy(SEVEN_BLADES);
    // Put back before the checks, since a failing ASSERT_NE leaves the test at once and later
    // tests would then run on the empty folder.
    engine::set_resource_dir(MK_RES_DIR);
    // Confirms that the art really was missing, so the checks on the way back mean something.
    EXPECT_EQ(ui.screen->find_child("SmithingGoblin", true), nullptr);
    engine::Button* back = ui.button("CloseSmithing");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->is_visible_in_tree());
    EXPECT_FALSE(back->is_disabled());
    back->pressed.emit();
    ui.frames(2);
    EXPECT_EQ(ui.closed, 1);
}

TEST(SmithingScreen, TheHubOpensOneSmithyFromTheStatsPage) {
    HubFixture ui;
    ui.put_save("[tutorial]\nwelcome=true\nmenu_intro=\"done\"\n");
    ui.open(1);
    ui.press("Smithing");
    ASSERT_NE(ui.child(SmithingScreen::NODE_NAME), nullptr);
    // Asks for a second smithy while the first is open; the hub must keep the one it has.
    ui.hub->open_smithing("");
    int smithies = 0;
    // Each comparison adds 0 or 1, so the sum is the number of direct children with that name.
    for (const engine::Node* child : ui.hub->get_children()) smithies += child->get_name() == SmithingScreen::NODE_NAME;
    EXPECT_EQ(smithies, 1);
    EXPECT_TRUE(ui.hub->_menu_is_covered());
}

}  // namespace
