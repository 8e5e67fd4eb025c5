// The stats page over saves of the test's own: the stat totals it shows, the inventory grid's cells and
// placeholders, the detail modal's buttons and what an equipment change reports to the hub.

#include "Scripts/menu/stats_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scripts/art/equipment_hero_icon.h"
#include "Scripts/art/menu_frames.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/ui/base_button.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/menu/recording_host.h"

namespace {

using hub_testing::HubFixture;

// What the page asked of the hub.
using FakeHost = menu_testing::RecordingHost;

// Puts a StatsPage on the screen with a recording host in place of the hub, so a test can read
// what the page asked for. The tree owns the page and the fixture only points to it.
struct StatsFixture : HubFixture {
    FakeHost host;
    StatsPage* page = nullptr;

    // The save is written before the page is built, and two frames pass before the first look. A
    // save put later with put_save reaches the page only when an action reads it again.
    StatsPage& open_page(std::string_view save) {
        put_save(save);
        page = screen->add_child(std::make_unique<StatsPage>(host));
        page->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
        frames(2);
        return *page;
    }
    engine::Node* find(const std::string& name) const { return page->find_child(name, true); }
    // Casts to BaseButton so that slots and item cells are found as well as text buttons;
    // button_text below needs a Button, since it reads a caption.
    engine::BaseButton* button(const std::string& name) const { return dynamic_cast<engine::BaseButton*>(find(name)); }
    std::string caption(const std::string& name) const {
        const auto* found = dynamic_cast<const engine::Label*>(find(name));
        return found ? found->get_text() : "<none>";
    }
    void press(const std::string& name) {
        engine::BaseButton* found = button(name);
        // A fatal check in a helper leaves only the helper, so after a missing button the test
        // itself goes on with its next line.
        ASSERT_NE(found, nullptr) << name;
        // Emits the signal directly, so a disabled button would still run its handlers. Tests that
        // care about the disabled state check it separately.
        found->pressed.emit();
        frames(2);
    }
    // Counts the visible placeholders by number, EmptyInventory0 up to PLACEHOLDERS - 1. A missing
    // node counts as not shown.
    int shown_placeholders() const {
        int count = 0;
        for (int index = 0; index < StatsPage::PLACEHOLDERS; ++index) {
            const auto* empty = dynamic_cast<const engine::Control*>(find("EmptyInventory" + std::to_string(index)));
            if (empty && empty->is_visible()) ++count;
        }
        return count;
    }
    int shown_cells() const {
        int count = 0;
        for (const engine::Node* cell : find("EquipmentGrid")->get_children()) {
            const auto* control = dynamic_cast<const engine::Control*>(cell);
            // The prefix leaves out the grid's other children, and the visibility test leaves out
            // cells that exist but are hidden, such as that of a single worn copy.
            if (control && control->is_visible() && cell->get_name().starts_with("Cell_")) ++count;
        }
        return count;
    }
    std::string button_text(const std::string& name) const {
        const auto* found = dynamic_cast<const engine::Button*>(find(name));
        return found ? found->get_text() : "<none>";
    }
};

// Searches the node and everything below it, depth first. The whole text must match, so "Matching
// copies: 1/3" does not match a label that goes on with a second line.
bool holds_text(const engine::Node& node, const std::string& text) {
    if (const auto* label = dynamic_cast<const engine::Label*>(&node); label && label->get_text() == text) return true;
    for (const engine::Node* child : node.get_children()) {
        if (holds_text(*child, text)) return true;
    }
    return false;
}

// Ends each entry with a bar. Entries hold line breaks of their own, so the bar shows where one
// stops and the next begins.
std::string lines_of(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "|";
    return out;
}

TEST(StatsTotals, TheShownLinesCombineEquipmentSkillsHeroLevelAndChampion) {
    struct Case {
        const char* what;
        engine::Dictionary equipment, skills, hero, champion;
        std::string expected;
    };
    // Health adds all four sources: 0.1 + 0.05 + 0.24 + 0.2 = 0.59, shown as 159. Damage adds
    // equipment, skills and hero: 0.2 + 0.1 + 0.1 = 40 %. Speed is (1 + 0.1) x (1 + 0.05 + 0.05) -
    // 1 = 21 %. Defence of 39 points would be 78 % and is held at 60. Crit takes the champion's
    // share, 5 + 2 + 10 = 17 %, while dodge leaves out the champion's 0.4 and shows 3 + 2 = 5 %.
    // The recovery line appears only in the case with regen.
    const Case cases[] = {
        {"nothing", {}, {}, {}, {},
         "Health 100 (+0%)   Defense 0%\nDamage +0%   Speed +0%|Crit +0%   Dodge +0%\nLifesteal 0.0%|"},
        // Brog's 0.12 multiplies with the equipment's 0.03: 1.03 x 1.12 - 1 = 0.1536.
        {"Brog's speed", {{"speed", 0.03}}, {}, {}, {{"speed", 0.12}},
         "Health 100 (+0%)   Defense 0%\nDamage +0%   Speed +15%|Crit +0%   Dodge +0%\nLifesteal 0.0%|"},
        {"skill and champion speed add before the equipment factor", {{"speed", 0.1}}, {{"speed", 0.05}}, {},
         {{"speed", 0.05}},
         "Health 100 (+0%)   Defense 0%\nDamage +0%   Speed +21%|Crit +0%   Dodge +0%\nLifesteal 0.0%|"},
        {"defence points count 2 % and stop at 60", {{"defense", 20.0}}, {{"defense", 10.0}}, {{"defense", 4.0}},
         {{"defense", 5.0}},
         "Health 100 (+0%)   Defense 60%\nDamage +0%   Speed +0%|Crit +0%   Dodge +0%\nLifesteal 0.0%|"},
        {"defence just under the cap", {{"defense", 29.0}}, {}, {}, {},
         "Health 100 (+0%)   Defense 58%\nDamage +0%   Speed +0%|Crit +0%   Dodge +0%\nLifesteal 0.0%|"},
        {"health and damage, the champion's damage left out", {{"hp", 0.1}, {"damage", 0.2}},
         {{"hp", 0.05}, {"damage", 0.1}}, {{"hp", 0.24}, {"damage", 0.1}}, {{"hp", 0.2}, {"damage", 0.5}},
         "Health 159 (+59%)   Defense 0%\nDamage +40%   Speed +0%|Crit +0%   Dodge +0%\nLifesteal 0.0%|"},
        {"crit, dodge, lifesteal and the recovery line",
         {{"crit", 0.05}, {"dodge", 0.03}, {"lifesteal", 0.015}, {"regen", 0.005}},
         {{"crit", 0.02}, {"dodge", 0.02}, {"lifesteal", 0.01}}, {}, {{"crit", 0.1}, {"dodge", 0.4}},
         "Health 100 (+0%)   Defense 0%\nDamage +0%   Speed +0%|Crit +17%   Dodge +5%\nLifesteal 2.5%|"
         "Equipment recovery +0.50% max HP/s|"},
        {"a stat that is not a number counts 0", {{"speed", "fast"}}, {}, {}, {},
         "Health 100 (+0%)   Defense 0%\nDamage +0%   Speed +0%|Crit +0%   Dodge +0%\nLifesteal 0.0%|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both functions are static and work on plain dictionaries, so no page or save is needed
        // here.
        EXPECT_EQ(lines_of(StatsPage::stat_lines(StatsPage::totals(c.equipment, c.skills, c.hero, c.champion))),
                  c.expected);
    }
}

// Distinct owned keys, none worn: one cell each.
std::string inventory_of(int keys) {
    // Nine ids, so keys may be at most 9; a larger count would read past the end of the array.
    static const char* const IDS[] = {"storm_blade", "storm_mail", "storm_charm", "ember_blade", "ember_mail",
                                      "ember_charm", "frost_blade", "frost_mail", "frost_charm"};
    std::string map = "{";
    for (int index = 0; index < keys; ++index) {
        // The comma goes before every entry but the first. Two keys give {"storm_blade:0": 1,
        // "storm_mail:0": 1} and none gives {}.
        map += std::string(index ? ", " : "") + "\"" + IDS[index] + ":0\": 1";
    }
    return "[tutorial]\nwelcome=true\n[equipment]\ninventory=" + map + "}\n";
}

TEST(StatsPage, PlaceholdersFillTheLastRowAndTheGridShowsAtLeastTwoRows) {
    // Rows hold three. Four cells need two placeholders to fill the second row, and seven need two
    // to fill the third. With no cells the two-row minimum still asks for six.
    const std::pair<int, int> cases[] = {{0, 6}, {4, 2}, {6, 0}, {7, 2}, {9, 0}};
    for (const auto& [cells, placeholders] : cases) {
        SCOPED_TRACE(cells);
        // Checks the rule by itself first, then the same numbers on a built page, so a failure
        // tells the sum apart from the layout.
        EXPECT_EQ(StatsPage::placeholders_shown(cells), placeholders);
        StatsFixture ui;
        ui.open_page(inventory_of(cells));
        EXPECT_EQ(ui.shown_cells(), cells);
        EXPECT_EQ(ui.shown_placeholders(), placeholders);
    }
}

TEST(StatsPage, AWornSingleCopyHasNoCellAndShowsInItsSlot) {
    StatsFixture ui;
    // The grid counts copies that are not worn: storm_blade:1 has 1 - 1 = 0 and ember_mail:0 has 2
    // - 1 = 1. The trinket slot names a key that is not valid.
    ui.open_page("[equipment]\ninventory={\"storm_blade:1\": 1, \"ember_mail:0\": 2}\n"
                 "equipped={\"weapon\": \"storm_blade:1\", \"armor\": \"ember_mail:0\", \"trinket\": \"nope:9\"}\n");
    // The cell is hidden, not left out of the tree, so it can still be found by name.
    EXPECT_FALSE(dynamic_cast<engine::Control*>(ui.find("Cell_Item_storm_blade_1"))->is_visible());
    EXPECT_TRUE(dynamic_cast<engine::Control*>(ui.find("Cell_Item_ember_mail_0"))->is_visible());
    const engine::Node* cell = ui.find("Cell_Item_ember_mail_0");
    // Child 2 of a cell is its count label; another child order would break this lookup.
    EXPECT_EQ(dynamic_cast<const engine::Label*>(cell->get_child(2))->get_text(), "x1");
    EXPECT_NE(ui.find("Slot_weapon")->find_child("SlotIcon", false), nullptr);
    // A saved key that is not valid shows the silhouette and opens nothing.
    EXPECT_NE(ui.find("Slot_trinket")->find_child("EmptySilhouette", false), nullptr);
    // Pressed before the weapon slot, because the check that no modal is open would mean nothing
    // after a valid slot had opened one.
    ui.press("Slot_trinket");
    EXPECT_EQ(ui.page->find_child("EquipmentDetails", false), nullptr);
    ui.press("Slot_weapon");
    EXPECT_NE(ui.page->find_child("EquipmentDetails", false), nullptr);
    // One visible cell leaves five of the six places in the two smallest rows.
    EXPECT_EQ(ui.shown_placeholders(), 5);
}

TEST(StatsPage, ABuildFailureShowsInTheFailureColourAndEndsThePage) {
    StatsFixture ui;
    // The inventory is a string where a map is expected, so the page cannot be built from it.
    ui.open_page("[equipment]\ninventory=\"damaged\"\n");
    const auto* notice = dynamic_cast<engine::Label*>(ui.find("StatsNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->get_text(), "Equipment could not be loaded. Please retry.");
    EXPECT_TRUE(notice->is_visible());
    EXPECT_EQ(notice->get_theme_color("font_color"), menu_page_ui::FAILURE_COLOR);
    // The notice is there, but the pedestal and the chest are not: the build stops at the failure
    // and leaves no half-filled page.
    EXPECT_EQ(ui.find("PedestalFrame"), nullptr);
    EXPECT_EQ(ui.find("ChestInventory"), nullptr);
}

TEST(StatsPage, TheDetailModalsButtonsFollowLevelTierAndStones) {
    // The first five fields make up the save, the rest are what the modal must show for it.
    struct Case {
        const char* key;
        int copies;
        bool worn;
        int level;
        int stones;
        const char* equip;
        bool equip_disabled;
        const char* enhance;
        bool enhance_disabled;
        const char* matching;
    };
    // Each row sits on a limit. Tier 4 needs level 20, so 19 is refused, and 5000 stones do not
    // help at the top tier. Tier 2 needs level 10 and 300 stones: level 10 with 250 stones may
    // equip but not enhance, level 9 with 300 the reverse. Five worn copies show as 3/3, since the
    // count stops at the three a merge takes.
    const Case cases[] = {
        {"dawn_blade:4", 1, false, 19, 5000, "Level 20 required", true, "Maximum tier reached", true,
         "Matching copies: 1/3\nMaximum tier reached"},
        {"dawn_blade:2", 1, false, 10, 250, "Equip", false, "Enhance: 250/300 stones", true, "Matching copies: 1/3"},
        {"dawn_blade:2", 2, false, 9, 300, "Level 10 required", true, "Enhance: 300/300 stones", false,
         "Matching copies: 2/3"},
        {"storm_blade:0", 5, true, 1, 0, "Equipped", true, "Enhance: 0/100 stones", true, "Matching copies: 3/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        // A new fixture for each case, so no save or open modal carries over to the next.
        StatsFixture ui;
        ui.open_page("[hero]\nlevel=" + std::to_string(c.level) + "\n[chests]\nenhancement_stones=" +
                     std::to_string(c.stones) + "\n[equipment]\ninventory={\"" + key + "\": " +
                     std::to_string(c.copies) + "}\n" +
                     (c.worn ? "equipped={\"weapon\": \"" + key + "\"}\n" : std::string()));
        std::string cell = "Item_" + key;
        // Node names carry an underscore where the key has a colon: "dawn_blade:4" is found as
        // Item_dawn_blade_4.
        cell[cell.find(':')] = '_';
        // The worn case opens the modal from its slot, the others from their grid cell.
        ui.press(c.worn ? "Slot_weapon" : cell);
        ASSERT_NE(ui.page->find_child("EquipmentDetails", false), nullptr);
        EXPECT_EQ(ui.button_text("Equip"), c.equip);
        EXPECT_EQ(ui.button("Equip")->is_disabled(), c.equip_disabled);
        EXPECT_EQ(ui.button_text("Enhance"), c.enhance);
        EXPECT_EQ(ui.button("Enhance")->is_disabled(), c.enhance_disabled);
        // Unequip is absent, not just disabled, when the item is not worn.
        EXPECT_EQ(ui.find("Unequip") != nullptr, c.worn);
        // The tier is the last character of the key, so '4' - '0' gives 4. This works for tiers of
        // one digit.
        const bool met = c.level >= equipment_catalog::equip_level_requirement(key.back() - '0');
        EXPECT_EQ(dynamic_cast<const engine::Label*>(ui.find("EquipmentLevelRequirement"))->get_theme_color("font_color"),
                  met ? engine::Color::from_rgba8(0x82, 0xe5, 0x9a) : engine::Color::from_rgba8(0xff, 0x8f, 0x86));
        EXPECT_TRUE(holds_text(*ui.find("EquipmentDetails"), c.matching)) << c.matching;
    }
}

TEST(StatsPage, EnhancingTheWornItemKeepsItsSlotAndReportsTheChangeInPlace) {
    StatsFixture ui;
    // A single copy with 250 stones. Enhancing needs no matching copies; it costs 200 stones here
    // and leaves 50.
    ui.open_page("[hero]\nlevel=10\n[chests]\nenhancement_stones=250\n"
                 "[equipment]\ninventory={\"storm_blade:1\": 1}\nequipped={\"weapon\": \"storm_blade:1\"}\n");
    const StatsPage* before = ui.page;
    ui.press("Slot_weapon");
    ui.press("Enhance");
    EXPECT_EQ(ui.page, before);
    // The only copy has become storm_blade:2, so the slot must follow it or it would name an item
    // that is no longer owned.
    EXPECT_EQ(ui.stored_value("equipment", "equipped"), (engine::Dictionary{{"weapon", "storm_blade:2"}}));
    EXPECT_EQ(ui.stored_value("chests", "enhancement_stones"), 50);
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(ui.host.changed.size(), 1U);
    EXPECT_EQ(ui.host.changed[0], "Enhanced into RARE Stormbrand!");
    EXPECT_EQ(ui.host.reveals, 1);
    EXPECT_EQ(ui.page->find_child("EquipmentDetails", false), nullptr);
    EXPECT_EQ(ui.caption("StatsNotice"), "Enhanced into RARE Stormbrand!");
    EXPECT_NE(ui.find("Slot_weapon")->find_child("SlotIcon", false), nullptr);
}

TEST(StatsPage, AFailedEquipClosesTheModalAndShowsTheFailure) {
    StatsFixture ui;
    ui.open_page("[hero]\nlevel=10\n[equipment]\ninventory={\"storm_mail:0\": 1}\n");
    ui.press("Item_storm_mail_0");
    // The copy goes before Equip is pressed: the save answers, nothing is reported.
    ui.put_save("[hero]\nlevel=10\n[equipment]\ninventory={}\n");
    ui.press("Equip");
    EXPECT_EQ(ui.page->find_child("EquipmentDetails", false), nullptr);
    EXPECT_EQ(ui.caption("StatsNotice"), "You do not own this item.");
    EXPECT_EQ(dynamic_cast<engine::Label*>(ui.find("StatsNotice"))->get_theme_color("font_color"),
              menu_page_ui::FAILURE_COLOR);
    // The failure stays on the page: the host hears only of changes that were made.
    EXPECT_TRUE(ui.host.changed.empty());
}

TEST(StatsPage, OpeningAnUnseenItemMarksItSeenOnceAndClearsBothNewMarks) {
    StatsFixture ui;
    // The charm is the only unseen entry, so opening it leaves the list empty and both the item's
    // and the slot's mark can go.
    ui.open_page("[equipment]\ninventory={\"storm_charm:0\": 1}\nunseen=[\"storm_charm:0\"]\n");
    EXPECT_NE(ui.find("Item_storm_charm_0")->find_child("NewItemBadge", false), nullptr);
    EXPECT_NE(ui.find("Slot_trinket")->find_child("NewSlotBadge", false), nullptr);
    ui.press("Item_storm_charm_0");
    EXPECT_EQ(ui.stored_value("equipment", "unseen"), engine::Array());
    EXPECT_EQ(ui.find("Item_storm_charm_0")->find_child("NewItemBadge", false), nullptr);
    EXPECT_EQ(ui.find("Slot_trinket")->find_child("NewSlotBadge", false), nullptr);
    // The host is asked once to refresh its badges, for the one item that was marked seen.
    EXPECT_EQ(ui.host.badge_refreshes, 1);
}

TEST(StatsPage, TheChampionCardAndSmithingAskTheHub) {
    StatsFixture ui;
    ui.open_page("[champions]\nowned=[\"rat\", \"brog\"]\nselected=\"brog\"\n");
    EXPECT_NE(ui.find("ChampionCard"), nullptr);
    ui.press("ChangeChampion");
    ui.press("Smithing");
    // Comparing the whole lists also shows that each press made exactly one request.
    EXPECT_EQ(ui.host.champions, std::vector<bool>{false});
    EXPECT_EQ(ui.host.smithing, std::vector<std::string>{""});
}

TEST(StatsPage, TheHubsStatsTabIsThePage) {
    HubFixture ui;
    ui.put_save("[tutorial]\nwelcome=true\nmenu_intro=\"done\"\n");
    ui.open(1);
    EXPECT_NE(dynamic_cast<StatsPage*>(ui.node(StatsPage::NODE_NAME)), nullptr);
}

}  // namespace

namespace {

TEST(StatsPage, TheReducedMotionSwitchReachesThePedestalHeroWhichThenHoldsItsSecondFrame) {
    HubFixture ui;
    ui.put_save("[tutorial]\nwelcome=true\nmenu_intro=\"done\"\n");
    ui.open(1);
    auto* hero = dynamic_cast<EquipmentHeroIcon*>(ui.node("StatsHero"));
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->reduced_motion());
    // Goes through the toggle itself, and the next check follows with no frame between: the hero
    // must hear of the switch at once, not at its next update.
    dynamic_cast<engine::CheckButton*>(ui.node("ReducedMotionToggle"))->set_pressed(true);
    EXPECT_TRUE(hero->reduced_motion());
    ui.run_for(2.0);
    // The overlay clock has not moved in two seconds, so the hero is held still, not merely
    // slowed.
    EXPECT_EQ(hero->overlay_time(), 0.0);
    const std::vector<std::shared_ptr<engine::Texture>> frames = presentation_frames::_presentation_frames("rat", false);
    // Fatal, because frames[1] below needs at least two frames.
    ASSERT_GT(frames.size(), 1U);
    // Compares pointers, so the hero must show the very texture object from the frame list, not
    // one that looks alike.
    EXPECT_EQ(hero->get_texture(), frames[1]);
}

}  // namespace

namespace {

// Gives an empty text for a missing or hidden notice, so a label that is hidden but still holds
// its old message counts as cleared.
std::string stats_notice(const HubFixture& ui) {
    const auto* notice = dynamic_cast<const engine::Label*>(ui.node("StatsNotice"));
    return notice && notice->is_visible() ? notice->get_text() : "";
}

TEST(StatsPage, TheHubKeepsAnEquipChangesMessageForTheTabAndBordersBackClearsIt) {
    HubFixture ui;
    ui.put_save("[tutorial]\nwelcome=true\nmenu_intro=\"done\"\n[equipment]\ninventory={\"storm_mail:0\": 1}\n");
    ui.open(1);
    // A weak handle tells whether this page is still alive: it must survive the equip and be empty
    // after the rebuild. A plain pointer could not show that.
    const engine::Weak<engine::Node> page(ui.node(StatsPage::NODE_NAME));
    ui.press("Item_storm_mail_0");
    ui.press("Equip");
    EXPECT_TRUE(page) << "an equipment change keeps the page";
    EXPECT_EQ(stats_notice(ui), "Equipment saved. Applies to your next run.");
    // Replaces the page. The message still shows on the new one, so it has to be kept outside the
    // page that first showed it.
    ui.hub->_rebuild();
    ui.frames(2);
    EXPECT_FALSE(page);
    EXPECT_EQ(stats_notice(ui), "Equipment saved. Applies to your next run.");
    ui.press("HeroBorders");
    ui.press("CloseBorders");
    // Makes sure that the selector has really closed, so the notice is read after the way back and
    // not while the selector is open.
    EXPECT_EQ(ui.node("BorderSelector"), nullptr);
    EXPECT_EQ(stats_notice(ui), "");
}

}  // namespace
