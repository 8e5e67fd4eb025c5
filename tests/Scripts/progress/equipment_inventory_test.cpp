/*
 * Checks the item catalogue and everything that changes the stored equipment: granting, merging,
 * enhancing, equipping and marking as seen. Owned items are counted under keys made of an item id
 * and a tier, such as storm_blade:0, and the worn slots and the marks for new items refer to the
 * same keys. Most tests write an equipment section, make a call, and compare single stored values,
 * or the whole file where nothing may change. Tests of the grant work on a configuration in
 * memory, because it edits the copy it is given and leaves saving to the caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using equipment_progress::EquipmentState;
using result_record::Result;
using progress_testing::SaveTest;

// Shortens the expected refusals in the tables below.
Result fail(std::string_view message) { return Result::failure(message); }

class InventoryTest : public SaveTest {
protected:
    // A current save whose [equipment] section holds `equipment` (and `more` sections after it).
    void put_equipment(std::string_view equipment, std::string_view more = {}) const {
        put_current_save("\n[equipment]\n" + std::string(equipment) + "\n" + std::string(more));
    }
    // Answers -1 for a key that is not in the inventory, so a result of 0 means that the key is
    // still stored with no copies left.
    int64_t copies(std::string_view key) const {
        return stored().get_value("equipment", "inventory").as_dictionary().get(key, -1).as_int(-1);
    }
    Variant stored_value(std::string_view section, std::string_view key) const {
        return stored().get_value(section, key);
    }
};

// Builds the entry a newly gained item leaves in the queue of pending rewards, for comparison with
// the stored queue.
Dictionary reveal(const char* id, int64_t tier) { return {{"kind", "equipment"}, {"id", id}, {"tier", tier}}; }

TEST(EquipmentCatalog, LevelRequirementByTier) {
    struct Case {
        int64_t tier;
        int64_t level;
        bool logged;
    };
    // A tier outside 0 to 4 is logged and falls back to level 1, the same level as tier 0, so the
    // log is what tells the two apart.
    const Case cases[] = {{0, 1, false}, {2, 10, false}, {4, 20, false}, {-1, 1, true}, {5, 1, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.tier);
        engine::LogCapture log;
        EXPECT_EQ(equipment_catalog::equip_level_requirement(test.tier), test.level);
        EXPECT_EQ(log.contains(engine::LogLevel::Error, "Invalid equipment tier for level requirement"), test.logged);
    }
}

TEST(EquipmentCatalog, FifteenItemsInSetOrderWithTwoLineSetTexts) {
    ASSERT_EQ(equipment_catalog::IDS.size(), 15U);
    EXPECT_EQ(equipment_catalog::IDS[0], "storm_blade");
    EXPECT_EQ(equipment_catalog::IDS[14], "dawn_charm");
    EXPECT_EQ(equipment_catalog::LEGACY_IDS.back(), "frost_charm");
    EXPECT_EQ(equipment_catalog::item("briar_mail")->name, "Wildwood Cape");
    EXPECT_EQ(equipment_catalog::item("dawn_charm")->icon, "Hero/directional/badge-dawn-icon.png");
    // The items are laid out as five sets of three, one for each slot, so the position gives both:
    // item 7 belongs to set 7 / 3 = 2 and slot 7 % 3 = 1. Inserting an item in the middle would
    // shift all that follow.
    for (size_t i = 0; i < equipment_catalog::ITEMS.size(); ++i) {
        const equipment_catalog::EquipmentItem& item = equipment_catalog::ITEMS[i];
        EXPECT_EQ(item.set, equipment_catalog::SETS[i / 3].id) << item.id;
        EXPECT_EQ(item.slot, equipment_progress::SLOTS[i % 3]) << item.id;
    }
    for (const equipment_catalog::EquipmentSet& set : equipment_catalog::SETS) {
        const std::vector<std::string> lines = engine::split(set.description, "\n");
        // Stops the test here when the count is wrong, since the next lines read both elements.
        ASSERT_EQ(lines.size(), 2U) << set.id;
        EXPECT_TRUE(engine::starts_with(lines[0], "2 pieces: ")) << set.id;
        EXPECT_TRUE(engine::starts_with(lines[1], "3 pieces: ")) << set.id;
    }
}

TEST(EquipmentKey, OnlyACatalogueItemAndOneTierDigit) {
    struct Case {
        const char* key;
        bool valid;
    };
    // A key is a catalogue id, one colon and one digit from 0 to 4. The refused rows each break
    // one part: no tier, a tier out of range, a sign, a letter, a second colon, an unknown id, or
    // an empty half.
    const Case cases[] = {
        {"storm_blade:0", true},
        {"dawn_charm:4", true},
        {"storm_blade", false},
        {"storm_blade:5", false},
        {"storm_blade:-1", false},
        {"storm_blade:x", false},
        {"storm_blade:1:2", false},
        {"axe_blade:1", false},
        {"storm_blade:", false},
        {":1", false},
        {"", false},
    };
    for (const Case& test : cases) EXPECT_EQ(equipment_progress::valid_key(test.key), test.valid) << test.key;
}

TEST(EquipmentGrant, CountsCollectsMarksAndQueuesTheReveal) {
    ConfigFile copy;
    // The copy owns frost_mail without having it in a collection, and storm_blade:0 already
    // carries a mark for new items.
    ASSERT_EQ(copy.parse("[equipment]\ninventory={\"frost_mail:2\": 1}\nunseen=[\"storm_blade:0\"]\n"),
              engine::Error::Ok);
    ASSERT_TRUE(equipment_progress::grant(copy, "storm_blade", 0));
    ASSERT_TRUE(equipment_progress::grant(copy, "storm_blade", 0));
    // Two grants of the same item raise one count to 2 instead of adding a second key.
    EXPECT_EQ(copy.get_value("equipment", "inventory"), Variant(Dictionary{{"frost_mail:2", 1}, {"storm_blade:0", 2}}));
    EXPECT_EQ(copy.get_value("equipment", "discovered"), Variant(Array{"frost_mail", "storm_blade"}))
        << "an owned item missing from the collection is recorded first";
    // A key is marked once however many copies arrive, while the queue below gets one reveal for
    // each grant.
    EXPECT_EQ(copy.get_value("equipment", "unseen"), Variant(Array{"storm_blade:0"}));
    EXPECT_EQ(copy.get_value("rewards", "pending"), Variant(Array{reveal("storm_blade", 0), reveal("storm_blade", 0)}));
}

TEST_F(InventoryTest, MergingTheLastThreeCopiesKeepsTheKeyAndTheCollection) {
    put_equipment("inventory={\"ember_charm:1\": 3}\ndiscovered=[\"ember_charm\"]");
    EXPECT_EQ(equipment_progress::merge("ember_charm:1"), Result::success("Merged into RARE Flameheart!"));
    // The used-up key stays in the inventory with a count of 0; had it been removed, the helper
    // would answer -1.
    EXPECT_EQ(copies("ember_charm:1"), 0);
    EXPECT_EQ(copies("ember_charm:2"), 1);
    // The collection holds item ids without tiers, so the same item at a higher tier adds nothing
    // to it.
    EXPECT_EQ(stored_value("equipment", "discovered"), Variant(Array{"ember_charm"}));
    EXPECT_EQ(stored_value("equipment", "unseen"), Variant(Array{"ember_charm:2"}));
    EXPECT_EQ(stored_value("rewards", "pending"), Variant(Array{reveal("ember_charm", 2)}));
}

TEST_F(InventoryTest, MergingAWornKeyMovesTheSlotEvenWithCopiesLeft) {
    // Merging uses three of the four copies. The slot still moves to the new tier, although the
    // copy that is left could have stayed worn.
    put_equipment("inventory={\"storm_mail:0\": 4}\nequipped={\"armor\": \"storm_mail:0\"}");
    ASSERT_TRUE(equipment_progress::merge("storm_mail:0").ok);
    EXPECT_EQ(copies("storm_mail:0"), 1);
    EXPECT_EQ(stored_value("equipment", "equipped"), Variant(Dictionary{{"armor", "storm_mail:1"}}));
}

TEST_F(InventoryTest, RefusedMergesAndEnhancesWriteNothing) {
    // The amounts sit just below the limits: two copies where three are needed, and 99 stones
    // where 100 are. The five copies at tier 4 show that the top tier is refused however many
    // there are.
    put_equipment("inventory={\"storm_blade:0\": 2, \"storm_blade:4\": 5, \"frost_charm:0\": 1}",
                  "\n[chests]\nenhancement_stones=99\n");
    const std::string before = save_bytes();
    struct Case {
        Result answer;
        Result expected;
    };
    // The calls run in the order written while the table is being filled, so all six are over
    // before the loop compares anything. A key without a tier gets the same answer as one that is
    // at the top.
    const Case cases[] = {
        {equipment_progress::merge("storm_blade:0"), fail("Need three identical copies at the same tier.")},
        {equipment_progress::merge("storm_blade:4"), fail("This item cannot be merged further.")},
        {equipment_progress::merge("storm_blade"), fail("This item cannot be merged further.")},
        {equipment_progress::enhance("storm_blade:4"), fail("This item is already at its highest tier.")},
        {equipment_progress::enhance("dawn_blade:0"), fail("You do not own this item.")},
        {equipment_progress::enhance("frost_charm:0"),
         fail("Need 100 Forge Stones for a Common upgrade. You have 99.")},
    };
    for (const Case& test : cases) EXPECT_EQ(test.answer, test.expected);
    EXPECT_EQ(save_bytes(), before);
}

TEST_F(InventoryTest, EnhanceSpendsStonesAndOneCopy) {
    put_equipment("inventory={\"dawn_blade:2\": 2}\nequipped={\"weapon\": \"dawn_blade:2\"}",
                  "\n[chests]\nenhancement_stones=350\n");
    // Tier 2 costs 300 stones, so 350 leaves 50. One of the two copies turns into tier 3, unlike a
    // merge, which takes three.
    EXPECT_EQ(equipment_progress::enhance("dawn_blade:2"), Result::success("Enhanced into EPIC Daybreak Edge!"));
    EXPECT_EQ(stored_value("chests", "enhancement_stones"), Variant(50));
    EXPECT_EQ(copies("dawn_blade:2"), 1);
    EXPECT_EQ(copies("dawn_blade:3"), 1);
    // As with a merge, the worn slot follows the upgrade even though a copy of the old tier
    // remains.
    EXPECT_EQ(stored_value("equipment", "equipped"), Variant(Dictionary{{"weapon", "dawn_blade:3"}}));
    EXPECT_EQ(stored_value("rewards", "pending"), Variant(Array{reveal("dawn_blade", 3)}));
}

TEST_F(InventoryTest, NegativeStoredStonesReadAsNone) {
    // The message reports 0 stones, not -40, so the player never reads a negative amount.
    put_equipment("inventory={\"briar_mail:0\": 1}", "\n[chests]\nenhancement_stones=-40\n");
    EXPECT_EQ(equipment_progress::enhance("briar_mail:0"),
              fail("Need 100 Forge Stones for a Common upgrade. You have 0."));
    EXPECT_EQ(equipment_progress::enhance_cost(3), 400);
}

TEST_F(InventoryTest, EquipClearsTheNewMarkAndUnequipClearsTheSlot) {
    // frost_mail:0 is listed with a count of 0, which does not count as owned. The bare id after
    // it is refused earlier, as no valid key at all.
    put_equipment(
        "inventory={\"frost_blade:1\": 1, \"frost_mail:0\": 0}\nunseen=[\"frost_mail:0\", \"frost_blade:1\"]");
    EXPECT_EQ(equipment_progress::equip("frost_mail:0"), fail("You do not own this item."));
    EXPECT_EQ(equipment_progress::equip("frost_mail"), fail("Invalid equipment."));
    EXPECT_EQ(equipment_progress::equip("frost_blade:1"),
              Result::success("Equipment saved. Applies to your next run."));
    EXPECT_EQ(stored_value("equipment", "equipped"), Variant(Dictionary{{"weapon", "frost_blade:1"}}));
    // Only the mark of the equipped key goes; the other one stays until that item is looked at.
    EXPECT_EQ(stored_value("equipment", "unseen"), Variant(Array{"frost_mail:0"}));
    // Equipping also records in the tutorial section that the player has done it once.
    EXPECT_EQ(stored_value("tutorial", "equipped"), Variant(true));

    EXPECT_EQ(equipment_progress::unequip("cape"), fail("Invalid equipment slot."));
    EXPECT_EQ(equipment_progress::unequip("weapon"), Result::success("Slot cleared. Applies to your next run."));
    // The slot is removed from the dictionary and not left behind with an empty value.
    EXPECT_EQ(stored_value("equipment", "equipped"), Variant(Dictionary{}));
    EXPECT_TRUE(equipment_progress::unequip("trinket").ok) << "an empty slot is no error";
}

TEST_F(InventoryTest, StateCollectsOwnedItemsAndCountsSpareCopies) {
    // Mixes the special cases: a worn key with three copies, three copies at the top tier, an id
    // that is not in the catalogue, and a key with no copies.
    put_equipment(
        "inventory={\"storm_blade:1\": 3, \"dawn_mail:4\": 3, \"frost_charm:0\": 2, \"ember_mail:0\": 5, "
        "\"bogus:1\": 9, \"briar_charm:2\": 0}\n"
        "equipped={\"weapon\": \"storm_blade:1\", \"trinket\": \"frost_charm:0\"}\ndiscovered=[\"dawn_mail\"]");
    const EquipmentState state = equipment_progress::state();
    ASSERT_TRUE(state.ok);
    // The stored collection comes first and owned items missing from it follow. The unknown id and
    // the item with no copies are left out.
    EXPECT_EQ(state.discovered, (Array{"dawn_mail", "storm_blade", "frost_charm", "ember_mail"}));
    // storm_blade:1 qualifies although one of its three copies is worn, so merging counts the worn
    // copy too. dawn_mail:4 has three copies but no tier above it.
    EXPECT_EQ(equipment_progress::mergeable_keys(state), (std::vector<std::string>{"ember_mail:0", "storm_blade:1"}));
    struct Case {
        const char* key;
        int64_t spare;
    };
    // One copy is held back for a worn key: 3 - 1 = 2 and 2 - 1 = 1. The five copies of ember_mail
    // are not worn, so all are spare. Zero and missing counts both give 0.
    const Case cases[] = {
        {"storm_blade:1", 2}, {"frost_charm:0", 1}, {"ember_mail:0", 5}, {"briar_charm:2", 0}, {"dawn_blade:0", 0}};
    for (const Case& test : cases) EXPECT_EQ(equipment_progress::available_copies(state, test.key), test.spare);

    put_equipment("inventory={\"storm_blade:0\": 1}\nequipped={\"weapon\": \"storm_blade:0\"}");
    EXPECT_EQ(equipment_progress::available_copies(equipment_progress::state(), "storm_blade:0"), 0);
    // A state that failed to load offers nothing to merge, so callers need not test it first.
    EXPECT_TRUE(equipment_progress::mergeable_keys(EquipmentState(fail("x"))).empty());
}

TEST_F(InventoryTest, MarkSeenWritesOnlyWhenAMarkGoes) {
    put_equipment("unseen=[\"storm_blade:0\", \"frost_mail:1\"]");
    const std::string before = save_bytes();
    // None of the given keys carries a mark, so the call succeeds with an empty message and leaves
    // the file alone.
    EXPECT_EQ(equipment_progress::mark_seen({"dawn_charm:0"}), Result::success());
    EXPECT_EQ(save_bytes(), before);
    // One key is marked and the other is not: the first loses its mark and the second is ignored.
    EXPECT_EQ(equipment_progress::mark_seen({"frost_mail:1", "dawn_charm:0"}),
              Result::success("Equipment inspected."));
    EXPECT_EQ(stored_value("equipment", "unseen"), Variant(Array{"storm_blade:0"}));
}

TEST_F(InventoryTest, DamagedEquipmentValuesAreNeitherUsedNorOverwritten) {
    // Each text has one value of the wrong kind: a list for the inventory, a word for a count, a
    // word for the slots, and a dictionary for the marks. One such value blocks every operation,
    // even one that would not seem to need it, since saving over it would lose what is there.
    const char* damaged[] = {"inventory=[1, 2]", "inventory={\"storm_blade:0\": \"three\"}", "equipped=\"weapon\"",
                             "unseen={\"a\": 1}"};
    for (const char* equipment : damaged) {
        SCOPED_TRACE(equipment);
        put_equipment(equipment);
        const std::string before = save_bytes();
        engine::LogCapture log;
        EXPECT_EQ(equipment_progress::state(), EquipmentState(fail("Equipment could not be loaded. Please retry.")));
        EXPECT_EQ(equipment_progress::equip("storm_blade:0"), fail("Equipment could not be loaded."));
        EXPECT_EQ(equipment_progress::merge("storm_blade:0"), fail("Equipment could not be loaded."));
        ConfigFile copy = stored();
        EXPECT_FALSE(equipment_progress::grant(copy, "storm_blade", 0));
        // The grant must refuse before it changes anything, because the caller may go on to save
        // this copy; it is compared with a fresh read of the file.
        EXPECT_EQ(copy.encode_to_text(), stored().encode_to_text());
        EXPECT_EQ(save_bytes(), before);
        // The text stops at the slash because the name of the damaged value differs from case to
        // case.
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid saved equipment value: equipment/"));
    }
}

TEST_F(InventoryTest, AFailedCommitChangesNothing) {
    put_equipment("inventory={\"storm_blade:0\": 3}");
    const std::string before = save_bytes();
    engine::FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    // Breaks the step that renames the pending file. A merge changes counts, marks and the reveal
    // queue together, so a failure must leave none of them in the save.
    faulty.fail_on(engine::FileStep::Rename, ".pending");
    engine::LogCapture log;
    EXPECT_EQ(equipment_progress::merge("storm_blade:0"), fail("Could not save. Nothing changed. Please retry."));
    EXPECT_EQ(save_bytes(), before);
}

#if MK_DEV_TOOLS
TEST_F(InventoryTest, AdminCopiesQueueNoReveal) {
    // Puts an unrelated reward in the queue first, so the test can see that it is neither replaced
    // nor added to.
    put_equipment("inventory={\"frost_charm:3\": 1}",
                  "\n[rewards]\npending=[{\"kind\": \"run_gear\", \"release\": 2}]\n");
    const Variant queue = stored_value("rewards", "pending");
    EXPECT_EQ(equipment_progress::admin_grant_copies("frost_charm", 3, 27),
              Result::success("Added 27 Epic Icebound Seal.\nOpen Stats > Smithing to forge."));
    // 1 + 27 = 28. The copies are marked as new like any others, but no reveal is queued for them.
    EXPECT_EQ(copies("frost_charm:3"), 28);
    EXPECT_EQ(stored_value("rewards", "pending"), queue);
    EXPECT_EQ(stored_value("equipment", "unseen"), Variant(Array{"frost_charm:3"}));
    EXPECT_FALSE(stored().has_section_key("rewards", "menu")) << "no reward capture";
}

TEST_F(InventoryTest, AdminCopiesRefuseOtherRequests) {
    put_current_save("");
    const std::string before = save_bytes();
    struct Case {
        const char* id;
        int64_t tier;
        int64_t copies;
    };
    // Each row breaks one condition and keeps the others valid: a tier above Epic, a tier below
    // Common, a number of copies that is not 3, 9 or 27, and an unknown item.
    const Case cases[] = {{"frost_charm", 4, 3}, {"frost_charm", -1, 3}, {"frost_charm", 0, 4}, {"axe", 0, 9}};
    for (const Case& test : cases) {
        engine::LogCapture log;
        EXPECT_EQ(equipment_progress::admin_grant_copies(test.id, test.tier, test.copies),
                  fail("Choose an equipment item, Common to Epic, and 3, 9 or 27 copies."));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid admin forging item request."));
    }
    EXPECT_EQ(save_bytes(), before);
}
#endif

}  // namespace
