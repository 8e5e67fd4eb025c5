/*
 * Tests drive the queue of waiting rewards in rewards/pending: each writes a save, calls
 * acknowledge or set_aside_unshown, and then reads the stored save back or compares its bytes. An
 * entry is taken only when it equals the head of the queue, and a refusal or failed commit leaves
 * the entry where it was. The last two tests cover related bookkeeping: which commits record gains
 * in rewards/menu, and which amounts are added to rewards/run_summary.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using result_record::Result;
using progress_testing::SaveTest;
using save_testing::SaveBuilder;

Result fail(std::string_view message) { return Result::failure(message); }

// A shown entry is matched against the queue by value, tier included, so a copy of this blade with
// tier 2 is refused as a different entry.
const Dictionary kBlade{{"kind", "equipment"}, {"id", "storm_blade"}, {"tier", 1}};
// Carries no auto_equip, so acknowledging it only takes it off the queue and leaves
// overlays/equipped unset.
const Dictionary kBoughtBorder{{"kind", "overlay"}, {"tier", 3}};

class RevealQueueTest : public SaveTest {
protected:
    // Writes a save at chapter 2 with the given queue. `more` follows the pending line directly,
    // so a bare key such as unshown lands in [rewards] as well, while text for another section has
    // to bring its own header.
    void queue(const Array& pending, std::string_view more = {}) const {
        put_current_save("chapter=2\n\n[rewards]\npending=" + Variant(pending).to_string() + "\n" + std::string(more));
    }
    // Asks for the stored save anew on each call, so a test can follow the queue from one
    // acknowledge to the next.
    Variant pending() const { return stored().get_value("rewards", "pending"); }
    // Nil as long as no border has been put on.
    Variant equipped_border() const { return stored().get_value("overlays", "equipped"); }
};

// The same blade waits twice, so removing by value instead of by position would take both at once.
// The queue has to shrink from three entries to two, one and none.
TEST_F(RevealQueueTest, EachAcknowledgeRemovesExactlyTheHead) {
    queue(Array{kBlade, kBlade, kBoughtBorder});
    EXPECT_TRUE(equipment_progress::acknowledge(kBlade).ok);
    EXPECT_EQ(pending(), Variant(Array{kBlade, kBoughtBorder}));
    const auto answer = equipment_progress::acknowledge(kBlade);
    EXPECT_EQ(answer, Result::success("Reward revealed."));
    EXPECT_EQ(pending(), Variant(Array{kBoughtBorder}));

    EXPECT_TRUE(equipment_progress::acknowledge(kBoughtBorder).ok);
    // An emptied queue stays in the save as an empty array; a dropped key would read as nil and
    // fail here.
    EXPECT_EQ(pending(), Variant(Array{}));
    EXPECT_TRUE(equipped_border().is_nil()) << "a border without auto_equip is not worn";
}

// Only the head is compared. In the second case the shown blade is in the queue, but behind the
// border, and is still refused; in the third only the tier differs, 1 against 2.
TEST_F(RevealQueueTest, AnEntryThatIsNotTheHeadChangesNothing) {
    struct Case {
        const char* name;
        Array queued;
        Dictionary shown;
    };
    const Case cases[] = {
        {"empty queue", Array{}, kBlade},
        {"another head", Array{kBoughtBorder, kBlade}, kBlade},
        {"same kind, other tier", Array{kBlade}, Dictionary{{"kind", "equipment"}, {"id", "storm_blade"}, {"tier", 2}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        queue(test.queued);
        // Taken after queue(), which writes the save itself. Comparing the whole save catches a
        // write to any key, not just to the queue.
        const std::string before = save_bytes();
        EXPECT_EQ(equipment_progress::acknowledge(test.shown),
                  Result::failure("Reward queue changed. Please reopen the menu."));
        EXPECT_EQ(save_bytes(), before);
    }
}

// A border with auto_equip is put on as it is acknowledged, if its tier is valid and either earned
// or bought. The save stands at chapter 2, which earns tier 1 but not tier 2. Tier 4 passes
// because overlays/owned lists it; tier 5 is listed too, yet fails because it is not a border
// tier.
TEST_F(RevealQueueTest, EarnedBorderIsEquippedOnlyWhenOwned) {
    struct Case {
        const char* name;
        int64_t tier;
        std::string more_save;
        bool equips;
    };
    const Case cases[] = {
        {"earned by the frontier (run 2 earns tier 1)", 1, "", true},
        {"bought", 4, "\n[overlays]\nowned=[0, 4]\n", true},
        {"neither earned nor bought", 2, "", false},
        {"not a border tier", 5, "\n[overlays]\nowned=[5]\n", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Dictionary earned{{"kind", "overlay"}, {"tier", test.tier}, {"auto_equip", true}};
        queue(Array{earned}, test.more_save);
        engine::LogCapture log;
        const auto answer = equipment_progress::acknowledge(earned);
        if (test.equips) {
            EXPECT_TRUE(answer.ok);
            EXPECT_EQ(equipped_border(), Variant(test.tier));
            EXPECT_EQ(pending(), Variant(Array{}));
        } else {
            // The refusal has to leave the entry queued, or the player would lose a reward that
            // was never put on.
            EXPECT_EQ(answer, Result::failure("Border could not be equipped. Your reward has been kept."));
            EXPECT_TRUE(
                log.contains(engine::LogLevel::Error, "Earned border reveal contains an invalid or unowned tier."));
            EXPECT_EQ(pending(), Variant(Array{earned}));
            EXPECT_TRUE(equipped_border().is_nil());
        }
    }
}

// Covers both ends of the transaction: a save that cannot be parsed, here for want of a closing
// bracket, and a commit that cannot be written. Each has its own message.
TEST_F(RevealQueueTest, FailedLoadOrCommitKeepsTheEntry) {
    put_save("[rewards\n");
    EXPECT_EQ(equipment_progress::acknowledge(kBlade), Result::failure("Reward reveal could not be saved."));

    queue(Array{kBlade});
    // Installed after queue(), so that writing the starting save cannot meet the injected fault.
    // The scope is declared after the layer it refers to and is therefore destroyed first.
    engine::FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    faulty.fail_on(engine::FileStep::Write, ".pending");
    EXPECT_EQ(equipment_progress::acknowledge(kBlade),
              Result::failure("Could not save. Nothing changed. Please retry."));
    EXPECT_EQ(pending(), Variant(Array{kBlade}));
}

// The head leaves rewards/pending and goes behind whatever rewards/unshown already holds, so
// "scroll" stays ahead of the new entry. Entries need not be dictionaries: the number 7 is moved
// as it is.
TEST_F(RevealQueueTest, SetAsideMovesTheHeadToTheEndOfTheUnshownList) {
    const Dictionary mystery{{"kind", "mystery"}, {"amount", 1.5}};
    struct Case {
        const char* name;
        Variant head;
        std::string more_save;
        Array unshown_after;
    };
    const Case cases[] = {
        {"first one kept", mystery, "", Array{mystery}},
        {"after those kept before", mystery, "unshown=[\"scroll\"]\n", Array{"scroll", mystery}},
        {"not a dictionary", 7, "", Array{7}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The same entry waits at both ends; removing by value would leave the blade alone in the
        // queue.
        queue(Array{test.head, kBlade, test.head}, test.more_save);
        const auto answer = equipment_progress::set_aside_unshown(test.head);
        EXPECT_TRUE(answer.ok) << answer.message;
        EXPECT_TRUE(engine::strict_equals(pending(), Array{kBlade, test.head})) << "only the head moves";
        EXPECT_TRUE(engine::strict_equals(stored().get_value("rewards", "unshown"), test.unshown_after));
        EXPECT_TRUE(stored().get_value("rewards", "menu").is_nil()) << "setting aside is no gain";
    }
}

// In the damaged-list case the head does match, so the refusal comes from the unshown list alone:
// it is kept as found and not replaced by a new list, which would lose its content.
TEST_F(RevealQueueTest, SetAsideOfAnEntryThatIsNotTheHeadOrOverADamagedListWritesNothing) {
    const Dictionary mystery{{"kind", "mystery"}};
    struct Case {
        const char* name;
        std::string save;
        Variant shown;
        Result refusal;
        // Left null where the case makes no claim about the log.
        const char* log = nullptr;
    };
    const Case cases[] = {
        {"empty queue", "[rewards]\npending=[]\n", mystery, fail("Reward queue changed. Please reopen the menu.")},
        {"another head", "[rewards]\npending=[" + Variant(kBlade).to_string() + "]\n", mystery,
         fail("Reward queue changed. Please reopen the menu.")},
        {"unshown list not a list",
         "[rewards]\npending=[" + Variant(mystery).to_string() + "]\nunshown={\"a\": 1}\n", mystery,
         fail("Reward reveal could not be saved."), "Unshown reward list is not a list: "},
        {"unreadable save", "[rewards\n", mystery, fail("Reward reveal could not be saved.")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        put_current_save("chapter=2\n\n" + test.save);
        const std::string before = save_bytes();
        const engine::LogCapture log;
        EXPECT_EQ(equipment_progress::set_aside_unshown(test.shown), test.refusal);
        if (test.log != nullptr) {
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, test.log));
        }
        EXPECT_EQ(save_bytes(), before);
    }
}

TEST_F(RevealQueueTest, SetAsideWhoseCommitFailsKeepsTheEntryAtTheHead) {
    const Dictionary mystery{{"kind", "mystery"}};
    queue(Array{mystery, kBlade});
    const std::string before = save_bytes();
    engine::FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    faulty.fail_on(engine::FileStep::Write, ".pending");
    EXPECT_EQ(equipment_progress::set_aside_unshown(mystery),
              Result::failure("Could not save. Nothing changed. Please retry."));
    // Exactly one fault fired, which ties the refusal to the blocked write and shows that the call
    // did not try that write again.
    EXPECT_EQ(faulty.injected(), 1);
    EXPECT_EQ(save_bytes(), before);
}

// A capturing commit compares the copy with the save it replaces: 25 crystals against 10 give one
// menu entry of 15.0. The same commit leaves notifications/rewards as an empty list.
TEST_F(SaveTest, CapturingCommitRecordsGainsOverTheStoredSave) {
    put_save(SaveBuilder().set(save_keys::CRYSTALS, 10));
    std::optional<engine::ConfigFile> copy = meta_progress::_load();
    ASSERT_TRUE(copy);
    copy->set_value("currency", "crystals", 25);
    ASSERT_TRUE(meta_progress::save_transaction(*copy));
    EXPECT_EQ(stored().get_value("rewards", "menu"), Variant(Array{Dictionary{{"key", "crystals"}, {"amount", 15.0}}}));
    EXPECT_EQ(stored().get_value("notifications", "rewards"), Variant(Array{}));

    copy->set_value("currency", "crystals", 40);
    // False turns the capture off. The step from 25 to 40 is committed, but the menu still holds
    // just the first entry of 15.0.
    ASSERT_TRUE(meta_progress::save_transaction(*copy, false));
    EXPECT_EQ(stored().get_value("rewards", "menu"), Variant(Array{Dictionary{{"key", "crystals"}, {"amount", 15.0}}}))
        << "a commit without capture records nothing";
}

// Zero, negative and NaN amounts are dropped before anything is written, so they do not even
// create the [rewards] section.
TEST(RunSummary, AddsOnlyPositiveAmounts) {
    struct Case {
        const char* name;
        double amount;
        Variant expected;  // crystals total afterwards, nil: no summary written
    };
    const Case cases[] = {
        {"absent key", 2.5, 2.5},
        {"zero", 0.0, {}},
        {"negative", -3.0, {}},
        {"not a number", std::nan(""), {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        engine::ConfigFile copy;
        meta_progress::summary_add(copy, "crystals", test.amount);
        // Without a summary this chain of lookups ends in nil, which matches the nil in the table.
        EXPECT_TRUE(engine::strict_equals(copy.get_value("rewards", "run_summary").as_dictionary().get("crystals"),
                                          test.expected));
        EXPECT_EQ(copy.has_section("rewards"), !test.expected.is_nil());
    }

    engine::ConfigFile copy;
    ASSERT_EQ(copy.parse("[rewards]\nrun_summary={\"crystals\": 50, \"rolls\": 1.0}\n"), engine::Error::Ok);
    // The stored whole number 50 and the added 50 become the double 100.0, and the other key,
    // rolls, is left alone.
    meta_progress::summary_add(copy, "crystals", 50);
    EXPECT_TRUE(engine::strict_equals(copy.get_value("rewards", "run_summary"),
                                      Dictionary{{"crystals", 100.0}, {"rolls", 1.0}}));
}

}  // namespace
