/*
 * Checks how worn gear and the item collection turn into hero bonuses and into the text that
 * describes them. Item keys have the form "name:tier", and the name's prefix ties a piece to a
 * set. The total adds up the pieces worn, the bonus for two pieces of a set, the effect for three,
 * and the share from discovered items. Most tests build an EquipmentState in memory with
 * wearing(), so no save is involved.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using equipment_progress::EquipmentState;

// An equipment state wearing each key once, owning one copy of each, with the given collection.
EquipmentState wearing(std::initializer_list<std::pair<const char*, const char*>> slots, Array discovered = {}) {
    EquipmentState state = result_record::Result::success();
    for (const auto& [slot, key] : slots) {
        state.equipped.set(slot, key);
        // Ownership matters as much as wearing: bonuses() ignores an equipped key whose count is
        // 0, so each worn key gets one copy here.
        state.inventory.set(key, 1);
    }
    state.discovered = std::move(discovered);
    return state;
}

double stat(const Dictionary& bonuses, const char* name) { return bonuses.get(name).as_real(); }

Array all_items() {
    Array ids;
    for (const std::string_view id : equipment_catalog::IDS) ids.push_back(id);
    return ids;
}

TEST(GearBonuses, PieceValuesBySlotSetAndTier) {
    struct Case {
        const char* key;
        const char* stat;
        double value;
    };
    const Case cases[] = {
        {"ember_blade:0", "damage", 0.03},  {"dawn_blade:4", "damage", 0.15},      {"frost_mail:0", "hp", 0.01},
        {"frost_mail:0", "defense", 0.1},   {"storm_mail:1", "hp", 0.16},          {"briar_mail:4", "defense", 2.5},
        {"storm_charm:4", "crit", 0.05},    {"ember_charm:0", "lifesteal", 0.004}, {"frost_charm:2", "dodge", 0.024},
        {"briar_charm:4", "regen", 0.0075}, {"dawn_charm:1", "crit", 0.016},
    };
    for (const Case& test : cases) {
        const Dictionary bonuses = equipment_progress::item_bonuses(test.key);
        EXPECT_NEAR(stat(bonuses, test.stat), test.value, 1e-12) << test.key;
        // The effect belongs to a complete set, so a single piece has no such key, whereas the
        // totals from bonuses() do carry one, empty when no set is complete.
        EXPECT_FALSE(bonuses.has("effect")) << test.key;
    }
    // A tier beyond the last still returns the stat names, each with 0.0, instead of failing.
    for (const auto& [name, value] : equipment_progress::item_bonuses("storm_blade:9")) {
        EXPECT_EQ(value, Variant(0.0)) << name.as_string();
    }
}

TEST(GearBonuses, EmptyStateGivesNothing) {
    const EquipmentState state = wearing({});
    const Dictionary bonuses = equipment_progress::bonuses(state);
    for (const auto& [name, value] : bonuses) {
        // The effect is text, so "nothing" is an empty string there and 0.0 for the other entries.
        if (name == Variant("effect")) {
            EXPECT_EQ(value, Variant(""));
        } else {
            EXPECT_EQ(value, Variant(0.0)) << name.as_string();
        }
    }
    EXPECT_EQ(equipment_progress::collection_bonus_text(state), "+0% health   +0.0% damage");
    EXPECT_EQ(equipment_progress::active_set_bonus_text(state), "");
}

TEST(GearBonuses, FullFrostSetOfCommons) {
    const EquipmentState state =
        wearing({{"weapon", "frost_blade:0"}, {"armor", "frost_mail:0"}, {"trinket", "frost_charm:0"}},
                Array{"frost_blade", "frost_mail", "frost_charm"});
    const Dictionary bonuses = equipment_progress::bonuses(state);
    // The first term is the piece and the rest comes from the collection: each discovered item
    // adds 0.002 damage and 0.02 health, so three add 0.006 and 0.06.
    EXPECT_NEAR(stat(bonuses, "damage"), 0.03 + 3 * 0.002, 1e-12);
    EXPECT_NEAR(stat(bonuses, "hp"), 0.01 + 3 * 0.02, 1e-12);
    EXPECT_NEAR(stat(bonuses, "defense"), 0.1 + 1.0 + 0.5, 1e-12) << "piece, two-piece bonus, complete collection set";
    EXPECT_NEAR(stat(bonuses, "dodge"), 0.008, 1e-12);
    EXPECT_EQ(bonuses.get("effect"), Variant("chill"));
    // The set text covers only the set bonus, not pieces or collection. One point of defense reads
    // as 2% damage reduction, so the frost bonus of 1.0 shows as +2%.
    EXPECT_EQ(equipment_progress::active_set_bonus_text(state), "+2% damage reduction\nChill");
}

TEST(GearBonuses, TwoPiecesGiveTheSetBonusWithoutTheEffect) {
    const EquipmentState state =
        wearing({{"weapon", "storm_blade:0"}, {"armor", "storm_mail:0"}, {"trinket", "ember_charm:0"}});
    const Dictionary bonuses = equipment_progress::bonuses(state);
    EXPECT_NEAR(stat(bonuses, "speed"), 0.03, 1e-12);
    EXPECT_NEAR(stat(bonuses, "lifesteal"), 0.004, 1e-12) << "one ember piece: no ember set bonus";
    EXPECT_EQ(bonuses.get("effect"), Variant(""));
    EXPECT_EQ(equipment_progress::active_set_bonus_text(state), "+3% speed");
}

TEST(GearBonuses, CompleteSetsSetTheirShieldAndThorns) {
    // The pieces have tiers 1, 1 and 2 and still complete the set, because membership depends on
    // the name and not on the tier. Crit is 0.024 from the tier 2 charm plus 0.02 from the set.
    const Dictionary dawn = equipment_progress::bonuses(
        wearing({{"weapon", "dawn_blade:1"}, {"armor", "dawn_mail:1"}, {"trinket", "dawn_charm:2"}}));
    EXPECT_EQ(dawn.get("ward"), Variant(0.04));
    EXPECT_NEAR(stat(dawn, "crit"), 0.024 + 0.02, 1e-12);
    EXPECT_EQ(dawn.get("effect"), Variant("radiance"));

    const Dictionary briar = equipment_progress::bonuses(
        wearing({{"weapon", "briar_blade:0"}, {"armor", "briar_mail:0"}, {"trinket", "briar_charm:0"}}));
    EXPECT_EQ(briar.get("thorns"), Variant(0.05));
    EXPECT_NEAR(stat(briar, "regen"), 0.0015 + 0.004, 1e-12);
    EXPECT_EQ(briar.get("effect"), Variant("bleed"));
}

TEST(GearBonuses, AWornKeyNoLongerOwnedCountsForNothing) {
    EquipmentState state = wearing({{"weapon", "storm_blade:2"}, {"armor", "storm_mail:0"}});
    // The blade stays equipped but its count drops to 0. It then loses its own damage and no
    // longer counts towards the set, which leaves one storm piece and no two-piece speed bonus.
    state.inventory.set("storm_blade:2", 0);
    const Dictionary bonuses = equipment_progress::bonuses(state);
    EXPECT_EQ(bonuses.get("damage"), Variant(0.0));
    EXPECT_EQ(bonuses.get("speed"), Variant(0.0)) << "one piece left of the storm set";
    EXPECT_EQ(equipment_progress::active_set_bonus_text(state), "");
}

TEST(GearBonuses, TheWholeCollection) {
    const EquipmentState state = wearing({}, all_items());
    EXPECT_EQ(equipment_progress::completed_collection_sets(state), 5);
    // Fifteen items at 2% health and 0.2% damage give 30% and 3.0%. Five complete sets at 0.5
    // defense give 2.5, which reads as 5% damage reduction.
    EXPECT_EQ(equipment_progress::collection_bonus_text(state), "+30% health   +3.0% damage\n+5% damage reduction");
    const Dictionary bonuses = equipment_progress::bonuses(state);
    EXPECT_NEAR(stat(bonuses, "hp"), 0.3, 1e-12);
    EXPECT_NEAR(stat(bonuses, "defense"), 2.5, 1e-12);

    // The single frost piece adds nothing to the count, since a set counts only when its blade,
    // mail and charm are all discovered.
    Array two_sets{"storm_blade", "storm_mail", "storm_charm", "dawn_blade", "dawn_mail", "dawn_charm", "frost_mail"};
    EXPECT_EQ(equipment_progress::completed_collection_sets(wearing({}, two_sets)), 2);
}

}  // namespace
