/*
 * Records hits in a DamageLedger and checks the report that snapshot() builds from them. Each hit
 * names a source by a dictionary, or several weighted sources as parts, and hits with the same key
 * add up in one row. The snapshot sorts the rows, adds totals and is a copy that later hits cannot
 * alter. Bad records are logged and left out, and a static formatter shortens amounts for display.
 */
#include "Scripts/combat/damage_ledger.h"

#include <gtest/gtest.h>

#include <iterator>

#include "engine/core/log.h"

namespace {

// Without an icon the field is missing altogether, which is a different case from an icon that is
// present but null.
engine::Dictionary source(const char* key, bool with_icon = true) {
    engine::Dictionary record{{"key", key}, {"item", key}, {"name", key}};
    if (with_icon) record.set("icon", engine::Variant());
    return record;
}

engine::Dictionary row(const engine::Dictionary& report, const char* table, size_t index) {
    return report.get(table).as_array()[index].as_dictionary();
}

// Weights are relative and need not add up to one: 40 is split 3 to 1 into 30 and 10, and the
// total still counts the hit once.
TEST(DamageLedger, CompositeSplitsByWeight) {
    DamageLedger ledger;
    const engine::Array parts{engine::Dictionary{{"source", source("armor_02|Thorns")}, {"weight", 3.0}},
                              engine::Dictionary{{"source", source("hero|Thorns")}, {"weight", 1.0}}};
    ledger.record_dealt(engine::Dictionary{{"parts", parts}}, 40.0);
    const engine::Dictionary report = ledger.snapshot();
    EXPECT_DOUBLE_EQ(row(report, "dealt", 0).get("amount").as_real(), 30.0);
    EXPECT_DOUBLE_EQ(row(report, "dealt", 1).get("amount").as_real(), 10.0);
    EXPECT_DOUBLE_EQ(report.get("dealt_total").as_real(), 40.0);
}

TEST(DamageLedger, UnusableRecordsAreLoggedAndDropped) {
    DamageLedger ledger;
    engine::LogCapture log;
    // Weights that sum to zero give nothing to divide by, so the whole hit is refused.
    const engine::Array zero{engine::Dictionary{{"source", source("a|")}, {"weight", 0.0}}};
    ledger.record_dealt(engine::Dictionary{{"parts", zero}}, 10.0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Damage attribution has invalid contribution weights"));
    for (const double bad : {-1.0, std::nan("")}) ledger.record_dealt(source("a|"), bad);
    ledger.record_taken(engine::Dictionary{{"name", "x"}, {"icon", engine::Variant()}}, 5.0);
    // Four errors so far: the zero weight, the negative amount, the NaN and the source without a
    // key. The zero amount below is recorded after this count, so the test fixes only that it adds
    // no row.
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 4u);
    ledger.record_dealt(source("a|"), 0.0);
    const engine::Dictionary report = ledger.snapshot();
    EXPECT_TRUE(report.get("dealt").as_array().empty());
    EXPECT_TRUE(report.get("taken").as_array().empty());
}

// An icon is optional: its absence neither drops the hit nor logs an error.
TEST(DamageLedger, ASourceWithoutAnIconStillCounts) {
    DamageLedger ledger;
    engine::LogCapture log;
    ledger.record_dealt(source("wep_01|", false), 12.0);
    ledger.record_taken(source("croc", false), 3.0);
    const engine::Dictionary report = ledger.snapshot();
    EXPECT_DOUBLE_EQ(report.get("dealt_total").as_real(), 12.0);
    EXPECT_DOUBLE_EQ(report.get("taken_total").as_real(), 3.0);
    EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
}

// The 9 comes first, and the two rows of 5 follow by key, a before b, although b was recorded
// first. The later 100 would lift a to 105 and to the top, but the earlier snapshot keeps its 5
// and its total of 19.
TEST(DamageLedger, RowsSortByAmountThenKeyAndSnapshotsStayPut) {
    DamageLedger ledger;
    ledger.record_dealt(source("b|"), 5.0);
    ledger.record_dealt(source("a|"), 5.0);
    ledger.record_dealt(source("c|"), 9.0);
    const engine::Dictionary before = ledger.snapshot();
    ledger.record_dealt(source("a|"), 100.0);
    EXPECT_EQ(row(before, "dealt", 0).get("key").as_string(), "c|");
    EXPECT_EQ(row(before, "dealt", 1).get("key").as_string(), "a|");
    EXPECT_EQ(row(before, "dealt", 2).get("key").as_string(), "b|");
    EXPECT_DOUBLE_EQ(row(before, "dealt", 1).get("amount").as_real(), 5.0);
    EXPECT_DOUBLE_EQ(before.get("dealt_total").as_real(), 19.0);
}

// Rows are kept by hash: ties must still come out in byte order of their keys ("0" before "|") however they
// arrived, each row shaped and named as its source was when first recorded, summed as the hits came.
TEST(DamageLedger, TiesComeOutInKeyOrderWithTheFirstRecordedFields) {
    DamageLedger ledger;
    const char* keys[] = {"wep_10|", "wep_02|Bleed", "wep_02|", "hero|", "a|", "wep_1|", "other|", "Z|"};
    for (const char* key : keys) ledger.record_dealt(source(key), 0.1);
    for (const char* key : keys) {
        engine::Dictionary later = source(key);
        // The second round arrives under another name, which must not replace the one stored with
        // the first hit.
        later.set("name", "later name");
        ledger.record_dealt(later, 0.2);
    }
    ledger.record_dealt(source("top|", false), 1.0);
    const engine::Dictionary report = ledger.snapshot();
    // Byte order also puts the capital Z before the small letters, and a key that is the start of
    // another, such as "wep_02|", before the longer one.
    const char* expected[] = {"top|", "Z|", "a|", "hero|", "other|", "wep_02|", "wep_02|Bleed", "wep_10|", "wep_1|"};
    ASSERT_EQ(report.get("dealt").as_array().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const engine::Dictionary shown = row(report, "dealt", i);
        EXPECT_EQ(shown.get("key").as_string(), expected[i]) << i;
        EXPECT_EQ(shown.get("name").as_string(), expected[i]) << i;
        // Compared exactly on purpose: 0.1 + 0.2 in doubles is not 0.3, so rows must add plain
        // doubles in the order the hits came.
        EXPECT_EQ(shown.get("amount"), engine::Variant(i == 0 ? 1.0 : 0.1 + 0.2)) << i;
    }
    // The row sets its own field order, different from the one in which source() filled the
    // record, and a missing icon stays missing rather than appearing as null.
    EXPECT_EQ(row(report, "dealt", 1).keys(), (engine::Array{"key", "name", "icon", "item", "amount"}));
    EXPECT_EQ(row(report, "dealt", 0).keys(), (engine::Array{"key", "name", "item", "amount"}));
}

// The choice of "k" looks at the unrounded amount, so 999.5 becomes 1000 and not 1k. 12500 gives
// 12.5 and rounds up to 13k, where rounding halves to even would give 12k.
TEST(DamageLedger, FormatAmountRoundsHalvesAwayFromZero) {
    const struct {
        double amount;
        const char* text;
    } cases[] = {{0, "0"}, {999.4, "999"}, {999.5, "1000"}, {1000, "1k"}, {1499, "1k"}, {1500, "2k"}, {12500, "13k"}};
    for (const auto& [amount, text] : cases) EXPECT_EQ(DamageLedger::format_amount(amount), text) << amount;
}

}  // namespace
