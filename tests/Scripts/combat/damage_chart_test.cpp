/*
 * Fills a DamageLedger by hand, gives its snapshot to a DamageChart inside a real scene tree, and
 * checks what the player would read. The fixture puts the chart under the root and runs a single
 * physics step before the node tree is searched by name and by label text. The checks cover an
 * empty report, the wording and bar length of filled rows, and the close button. The tree owns the
 * chart, so tests work through references and a weak handle.
 */
#include "Scripts/field/damage_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../progress/resource_fixture.h"
#include "../progress/save_fixture.h"
#include "Scripts/combat/damage_ledger.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"

namespace {

// The smallest source record used here: the key doubles as the shown name and the icon is present
// but null, so no picture has to be loaded.
engine::Dictionary source(const char* key) {
    return {{"key", key}, {"name", key}, {"icon", engine::Variant()}};
}

// The chart's pop-in asks the saved settings whether motion is reduced, so it has a user folder of its own.
class DamageChartTest : public progress_testing::SaveTest {
protected:
    // The report is a snapshot taken before the chart enters the tree, so damage recorded
    // afterwards would not show. The single step lets the chart build its nodes before a test
    // searches them. The returned reference stays valid only while the tree keeps the chart.
    DamageChart& open(const DamageLedger& ledger) {
        auto made = std::make_unique<DamageChart>();
        made->report = ledger.snapshot();
        DamageChart* chart = tree.get_root()->add_child(std::move(made));
        tree.iterate(engine::SceneTree::kPhysicsStep);
        return *chart;
    }

    // Collects label texts depth first, a label's own text before those of its descendants. Other
    // kinds of node add nothing themselves but are still searched.
    static std::vector<std::string> texts(const engine::Node& under) {
        std::vector<std::string> found;
        for (const engine::Node* child : under.get_children()) {
            if (const auto* label = dynamic_cast<const engine::Label*>(child)) found.push_back(label->get_text());
            for (std::string& text : texts(*child)) found.push_back(std::move(text));
        }
        return found;
    }

    // Siblings of one name are numbered from the second on ("DamageRow", "DamageRow2", ...).
    static std::vector<const engine::Node*> named(const engine::Node& under, std::string_view name) {
        // Matching by prefix catches the numbered siblings as well, and parents come before
        // children in tree order, so rows can be compared by index with the expected lists.
        std::vector<const engine::Node*> found;
        for (const engine::Node* child : under.get_children()) {
            if (std::string_view(child->get_name()).starts_with(name)) found.push_back(child);
            for (const engine::Node* deeper : named(*child, name)) found.push_back(deeper);
        }
        return found;
    }

    static bool has(const std::vector<std::string>& all, const std::string& text) {
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    // Declared before the tree so that it outlives it: members are destroyed in reverse order, and
    // nodes may still hold resources while the tree is torn down.
    progress_testing::ScopedResourceDir resources{MK_RES_DIR};
    engine::SceneTree tree;
};

TEST_F(DamageChartTest, AnEmptyLedgerShowsZeroTotalsAndNoRows) {
    const DamageChart& chart = open(DamageLedger());
    for (const char* section : {"DamageDone", "DamageTaken"}) {
        const engine::Node* column = chart.find_child(section);
        ASSERT_NE(column, nullptr) << section;
        EXPECT_TRUE(has(texts(*column), "None this stage")) << section;
        EXPECT_TRUE(named(*column, "DamageRow").empty()) << section;
    }
    const std::vector<std::string> all = texts(chart);
    EXPECT_TRUE(has(all, "Damage done: 0"));
    EXPECT_TRUE(has(all, "Damage taken: 0"));
    EXPECT_TRUE(has(all, "Stage damage chart"));
}

// Dealt rows measure against the sum: 10500 of 12000 is 87.5%, and the bar stands at 0.875. Taken
// rows measure against the largest row: 40 fills the bar and 10 stands at 0.25, with no percentage
// in the text.
TEST_F(DamageChartTest, DoneBarsShareTheTotalAndTakenBarsMeasureAgainstTheWorst) {
    DamageLedger ledger;
    ledger.record_dealt(source("wep_01"), 10500);
    ledger.record_dealt(source("wep_02"), 1500);
    ledger.record_taken(source("slime"), 40);
    ledger.record_taken(source("bat"), 10);
    const DamageChart& chart = open(ledger);
    const struct {
        const char* section;
        std::vector<std::string> amounts;
        std::vector<double> ratios;
        std::vector<std::string> keys;
    } cases[] = {
        {"DamageDone", {"11k / 87.5%", "2k / 12.5%"}, {0.875, 0.125}, {"wep_01", "wep_02"}},
        {"DamageTaken", {"40", "10"}, {1.0, 0.25}, {"slime", "bat"}},
    };
    for (const auto& [section, amounts, ratios, keys] : cases) {
        const engine::Node* column = chart.find_child(section);
        ASSERT_NE(column, nullptr) << section;
        const std::vector<const engine::Node*> rows = named(*column, "DamageRow");
        // Stops the test here on a mismatch, because the loop below indexes the expected lists by
        // row.
        ASSERT_EQ(rows.size(), amounts.size()) << section;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->get_meta("source").as_string(), keys[i]) << section;
            const auto* amount = dynamic_cast<const engine::Label*>(rows[i]->find_child("Amount"));
            ASSERT_NE(amount, nullptr) << section;
            EXPECT_EQ(amount->get_text(), amounts[i]) << section;
            const auto* bar = dynamic_cast<const engine::ProgressBar*>(rows[i]->find_child("DamageBar"));
            ASSERT_NE(bar, nullptr) << section;
            EXPECT_NEAR(bar->get_as_ratio(), ratios[i], 1e-9) << section;
        }
    }
    // The heading formats the raw total of 12000; adding up the rounded rows, 11k and 2k, would
    // give 13k.
    EXPECT_TRUE(has(texts(chart), "Damage done: 12k"));
}

TEST_F(DamageChartTest, BackToVictoryRemovesTheChart) {
    DamageChart& chart = open(DamageLedger());
    // Reads null once the node is freed, so the result can be checked without touching the
    // dangling chart reference.
    const engine::Weak<engine::Node> weak = &chart;
    auto* close = dynamic_cast<engine::Button*>(chart.find_child("CloseDamageChart"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->get_text(), "Back to victory");
    close->pressed.emit();
    // The press only has to ask for removal; the node is checked after a full step, when queued
    // frees have been carried out.
    tree.iterate(engine::SceneTree::kPhysicsStep);
    EXPECT_EQ(weak.get(), nullptr);
}

}  // namespace
