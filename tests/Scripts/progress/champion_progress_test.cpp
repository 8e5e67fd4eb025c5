/*
 * Covers how champions are owned, bought, selected, tried out and won at campaign milestones. A
 * test writes [champions] lines with put_champions, calls champion_progress, then compares the
 * answer and the stored sections. Buying and selecting commit to the save themselves, while
 * claim_milestone and grant work on a ConfigFile passed in by the caller, so their tests read that
 * copy. Refusals are proved by comparing the save's bytes before and after. MK_DEV_TOOLS decides
 * which of the tests on trying out a champion are compiled.
 */
#include "Scripts/progress/champion_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::LogCapture;
using engine::LogLevel;
using engine::Variant;
using progress_testing::SaveTest;
using result_record::Result;
using champion_progress::ChampionOffer;
using champion_progress::ChampionShop;
using champion_progress::ChampionState;

// A milestone claim as one comparable value: ok, message, the champion paid and whether it was a duplicate.
using Paid = std::tuple<bool, std::string, std::string, bool>;
Paid payout(const champion_progress::MilestoneClaim& claim) { return {claim.ok, claim.message, claim.id, claim.duplicate}; }
// A stage with nothing to pay is a success with an empty id, not a failure, so a caller has to
// look at the id to learn whether a champion was paid.
const Paid kNoMilestone{true, "", "", false};

class ChampionTest : public SaveTest {
protected:
    // A current save with these lines in [champions] and a crystal balance.
    void put_champions(std::string_view lines, int64_t crystals = 0) const {
        // The [champions] header comes last so that the given lines fall into that section. The
        // balance is written even when it is 0.
        put_current_save("\n[currency]\ncrystals=" + std::to_string(crystals) + "\n\n[champions]\n" +
                         std::string(lines));
    }
    Variant champions(std::string_view key) const { return stored().get_value("champions", key); }
    Variant crystals() const { return stored().get_value("currency", "crystals"); }
    Variant pending() const { return stored().get_value("rewards", "pending"); }
    Variant summary() const { return stored().get_value("rewards", "run_summary"); }
};

// A save without champion data is valid, not broken: state() fills in rat as owned and selected,
// no paid milestones and a purchase_week of -1.
TEST_F(ChampionTest, ANewSaveOwnsScampAndPointsAtBrog) {
    put_current_save("");
    ChampionState fresh = Result::success();
    fresh.owned = Array{"rat"};
    fresh.selected = "rat";
    fresh.testing = "";
    fresh.milestones = Array{};
    fresh.purchase_week = -1;
    EXPECT_EQ(champion_progress::state(), fresh);
    EXPECT_EQ(champion_progress::active_id(), "rat");
    // A stage index is (run - 1) * 5 + area. Stage 8-5 is 7 * 5 + 5 = 40 and stage 1-1 is 1, so 39
    // stages remain.
    EXPECT_EQ(champion_progress::next_milestone(1, 1),
              (Dictionary{{"id", "brog"}, {"index", 40}, {"remaining", 39}, {"owned", false}, {"stage_label", "8-5"}}));
}

// The milestones list decides what is still offered, and owning the champion only sets the owned
// flag. That is why otto, bought early, is still the next offer from 20-1.
TEST_F(ChampionTest, NextMilestoneIsTheFirstUnpaidAtOrAfterTheStage) {
    struct Case {
        const char* name;
        std::string lines;
        int64_t run;
        int64_t area;
        Dictionary offer;
    };
    // Remaining is the milestone's index less the stage's: 20-1 is 19 * 5 + 1 = 96, so 140 is 44
    // away. A stage equal to the milestone still counts, with 0 remaining. Stage 41-1 is 201, past
    // the last milestone at 200, and gives an empty Dictionary.
    const Case cases[] = {
        {"at the milestone itself",
         "",
         8,
         5,
         {{"id", "brog"}, {"index", 40}, {"remaining", 0}, {"owned", false}, {"stage_label", "8-5"}}},
        {"paid moves on",
         "milestones=[40]\n",
         8,
         5,
         {{"id", "hedgey"}, {"index", 90}, {"remaining", 50}, {"owned", false}, {"stage_label", "18-5"}}},
        {"bought before it is reached",
         "owned=[\"rat\", \"otto\"]\nmilestones=[40, 90]\n",
         20,
         1,
         {{"id", "otto"}, {"index", 140}, {"remaining", 44}, {"owned", true}, {"stage_label", "28-5"}}},
        {"the last one",
         "milestones=[40, 90, 140, 190]\n",
         39,
         1,
         {{"id", "bruno"}, {"index", 200}, {"remaining", 9}, {"owned", false}, {"stage_label", "40-5"}}},
        {"all paid", "milestones=[40, 90, 140, 190, 200]\n", 1, 1, {}},
        {"past the last", "", 41, 1, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        put_champions(test.lines);
        EXPECT_EQ(champion_progress::next_milestone(test.run, test.area), test.offer);
    }
}

TEST_F(ChampionTest, AMilestonePaysItsChampionOnce) {
    put_champions("", 100);
    engine::ConfigFile copy = *equipment_progress::read();
    EXPECT_EQ(payout(champion_progress::claim_milestone(copy, 8, 5)), (Paid{true, "", "brog", false}));
    EXPECT_EQ(copy.get_value("champions", "owned"), Variant(Array{"rat", "brog"}));
    EXPECT_EQ(copy.get_value("champions", "milestones"), Variant(Array{40}));
    EXPECT_EQ(copy.get_value("rewards", "pending"), Variant(Array{Dictionary{{"kind", "champion"}, {"id", "brog"}}}));
    EXPECT_EQ(copy.get_value("rewards", "run_summary"), Variant(Dictionary{{"champion_brog", 1.0}}));
    EXPECT_EQ(copy.get_value("currency", "crystals"), Variant(100));

    // The whole encoded text is compared, so the second claim may not touch any section. The
    // recorded index 40 is what stops it: without that entry the next win of 8-5 would find brog
    // owned and pay the duplicate crystals.
    const std::string paid = copy.encode_to_text();
    EXPECT_EQ(payout(champion_progress::claim_milestone(copy, 8, 5)), kNoMilestone);
    EXPECT_EQ(copy.encode_to_text(), paid) << "a second win of 8-5 pays nothing";
}

// Brog is owned before the milestone is reached, so the claim pays 500 crystals instead: 100 + 500
// = 600. The index is still recorded, which keeps the crystals from being paid again on the next
// win.
TEST_F(ChampionTest, AMilestoneOfAnOwnedChampionPaysCrystalsWithItsReveal) {
    put_champions("owned=[\"rat\", \"brog\"]\nselected=\"brog\"\n", 100);
    engine::ConfigFile copy = *equipment_progress::read();
    EXPECT_EQ(payout(champion_progress::claim_milestone(copy, 8, 5)), (Paid{true, "", "brog", true}));
    EXPECT_EQ(copy.get_value("currency", "crystals"), Variant(600));
    EXPECT_EQ(copy.get_value("champions", "owned"), Variant(Array{"rat", "brog"}));
    EXPECT_EQ(copy.get_value("champions", "milestones"), Variant(Array{40}));
    EXPECT_EQ(copy.get_value("rewards", "pending"),
              Variant(Array{Dictionary{{"kind", "champion_duplicate"}, {"id", "brog"}, {"crystals", 500}}}));
    EXPECT_EQ(copy.get_value("rewards", "run_summary"), Variant(Dictionary{{"crystals", 500.0}}));
    EXPECT_EQ(payout(champion_progress::claim_milestone(copy, 8, 5)), kNoMilestone);
}

TEST_F(ChampionTest, StagesThatAreNoMilestonePayNothing) {
    struct Stage {
        int64_t run;
        int64_t area;
    };
    // Stages 8-4 and 9-1 have the indexes 39 and 41, on either side of the milestone at 40. A
    // claim needs the exact stage and does not catch up on a milestone that was passed unpaid.
    for (const Stage stage : {Stage{8, 4}, Stage{9, 1}, Stage{1, 1}, Stage{41, 5}}) {
        SCOPED_TRACE(std::to_string(stage.run) + "-" + std::to_string(stage.area));
        put_champions("");
        engine::ConfigFile copy = *equipment_progress::read();
        const std::string before = copy.encode_to_text();
        EXPECT_EQ(payout(champion_progress::claim_milestone(copy, stage.run, stage.area)), kNoMilestone);
        EXPECT_EQ(copy.encode_to_text(), before);
    }
    put_champions("owned=[\"rat\", \"brog\", \"hedgey\", \"otto\", \"tuck\"]\nmilestones=[40, 90, 140, 190]\n");
    engine::ConfigFile copy = *equipment_progress::read();
    EXPECT_EQ(champion_progress::claim_milestone(copy, 40, 5).id, "bruno");
}

TEST_F(ChampionTest, BuyingCostsThePriceOrNothing) {
    struct Case {
        const char* name;
        std::string lines;
        int64_t crystals;
        const char* id;
        const char* message;
    };
    const Case refusals[] = {
        {"one crystal short", "", 2999, "brog", "Not enough crystals. Need 3000."},
        {"already owned", "owned=[\"rat\", \"tuck\"]\n", 9000, "tuck", "You already own this champion."},
        {"Scamp is owned from the start", "", 9000, "rat", "You already own this champion."},
        {"unknown", "", 9000, "dragon", "Unknown champion. Your champion data was kept."},
    };
    for (const Case& test : refusals) {
        SCOPED_TRACE(test.name);
        put_champions(test.lines, test.crystals);
        const std::string before = save_bytes();
        const LogCapture log;
        EXPECT_EQ(champion_progress::buy(test.id), Result::failure(test.message));
        EXPECT_EQ(save_bytes(), before);
    }

    // An exact balance is enough: 3000 - 3000 = 0. The purchase leaves selected unwritten, so the
    // last check expects a null Variant and not the default rat.
    put_champions("", 3000);
    EXPECT_EQ(champion_progress::buy("hedgey"),
              Result::success("Hedgey unlocked! Choose your champion in Stats."));
    EXPECT_EQ(crystals(), Variant(0));
    EXPECT_EQ(champions("owned"), Variant(Array{"rat", "hedgey"}));
    EXPECT_EQ(pending(), Variant(Array{Dictionary{{"kind", "champion"}, {"id", "hedgey"}}}));
    EXPECT_EQ(champions("selected"), Variant()) << "buying does not select";
}

// The bundle has a fixed price of 12000. With just bruno missing it still costs that, 12500 -
// 12000 = 500, although bruno alone costs 3000. It beats single purchases only when five champions
// are missing.
TEST_F(ChampionTest, BuyingAllCostsTheBundlePriceWhateverIsMissing) {
    put_champions("owned=[\"rat\", \"brog\", \"hedgey\", \"otto\", \"tuck\"]\n", 12500);
    EXPECT_EQ(champion_progress::buy_all(),
              Result::success("All champions unlocked! Choose your champion in Stats."));
    EXPECT_EQ(crystals(), Variant(500));
    EXPECT_EQ(champions("owned"), Variant(Array{"rat", "brog", "hedgey", "otto", "tuck", "bruno"}));
    EXPECT_EQ(pending(), Variant(Array{Dictionary{{"kind", "champion"}, {"id", "bruno"}}}));
    // With 500 crystals left the price would be refused too, so this answer shows that full
    // ownership is checked before the balance.
    EXPECT_EQ(champion_progress::buy_all().message, "You already own every champion.");

    // New champions are appended in shop order behind those already owned. The list is not sorted
    // again, so tuck stays ahead of brog.
    put_champions("owned=[\"rat\", \"tuck\"]\n", 12000);
    EXPECT_TRUE(champion_progress::buy_all().ok);
    EXPECT_EQ(champions("owned"), Variant(Array{"rat", "tuck", "brog", "hedgey", "otto", "bruno"}));
    EXPECT_EQ(pending().as_array().size(), 4U) << "one reveal per champion, in shop order";
    EXPECT_EQ(pending().as_array()[0], Variant(Dictionary{{"kind", "champion"}, {"id", "brog"}}));

    put_champions("", 11999);
    const std::string before = save_bytes();
    EXPECT_EQ(champion_progress::buy_all().message, "Not enough crystals. Need 12000.");
    EXPECT_EQ(save_bytes(), before);
}

TEST_F(ChampionTest, AFailedCommitSpendsNothing) {
    put_champions("", 5000);
    const std::string before = save_bytes();
    // The faulty layer wraps the layer in use, so it has to be built before the scope installs it.
    // The scope is declared later and so destroyed first, which means the wrapper outlives its
    // use.
    engine::FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    // With 5000 crystals the purchase passes its checks and reaches the commit, where the rename
    // fails. The count of one injected fault below proves that this step was reached.
    faulty.fail_on(engine::FileStep::Rename, "stage_progress.cfg");
    const LogCapture log;
    EXPECT_EQ(champion_progress::buy("otto").message, "Could not save. Nothing changed. Please retry.");
    EXPECT_EQ(faulty.injected(), 1);
    EXPECT_EQ(save_bytes(), before);
}

TEST_F(ChampionTest, SelectingNeedsOwnershipAndEndsATest) {
    put_champions("owned=[\"rat\", \"brog\"]\n");
    EXPECT_EQ(champion_progress::select("otto").message, "Unlock this champion before selecting it.");
    EXPECT_EQ(champion_progress::select("brog"),
              Result::success("Brog selected. Passive applies next run."));
    EXPECT_EQ(champions("selected"), Variant("brog"));
#if MK_DEV_TOOLS
    EXPECT_EQ(champions("test_selected"), Variant(""));
#endif
    EXPECT_EQ(champion_progress::active_id(), "brog");

    const LogCapture log;
    // The true flag asks for a test selection. This check stands outside the MK_DEV_TOOLS guard,
    // so an unknown id must get this answer in both kinds of build, ahead of the refusal that
    // testing is not available.
    EXPECT_EQ(champion_progress::select("dragon", true).message,
              "Unknown champion. Your champion data was kept.");
    EXPECT_TRUE(log.contains(LogLevel::Error, "Unknown champion."));
}

#if MK_DEV_TOOLS
// A test selection is stored in its own key and needs no ownership. It wins over selected in
// active_id() until a plain select empties it, and owned and selected stay as they were.
TEST_F(ChampionTest, TestingAnyChampionChangesOnlyTheNextRunsHero) {
    put_champions("owned=[\"rat\", \"brog\"]\nselected=\"brog\"\n");
    EXPECT_EQ(
        champion_progress::select("tuck", true),
        Result::success("Testing Tuck until you change characters. Ownership and rewards are unchanged."));
    EXPECT_EQ(champion_progress::active_id(), "tuck");
    EXPECT_EQ(champions("owned"), Variant(Array{"rat", "brog"}));
    EXPECT_EQ(champions("selected"), Variant("brog"));
    EXPECT_EQ(champion_progress::state().testing, "tuck");

    EXPECT_TRUE(champion_progress::select("rat").ok);
    EXPECT_EQ(champions("test_selected"), Variant(""));
    EXPECT_EQ(champion_progress::active_id(), "rat");
}
#else
TEST_F(ChampionTest, APlayersBuildRefusesTesting) {
    put_champions("");
    const std::string before = save_bytes();
    EXPECT_EQ(champion_progress::select("tuck", true).message,
              "Champion testing is not part of this build.");
    EXPECT_EQ(save_bytes(), before);
}

TEST_F(ChampionTest, APlayersBuildIgnoresAStoredTestAndKeepsIt) {
    // These are values as written in the file, so the texts carry their own quotes. An unknown id
    // and a value that is not a text count as broken data where testing is compiled in; here the
    // key is not used, so they must not fail an operation.
    for (const char* stored_test : {"\"tuck\"", "\"dragon\"", "false"}) {
        SCOPED_TRACE(stored_test);
        put_champions("owned=[\"rat\", \"brog\"]\nselected=\"brog\"\ntest_selected=" + std::string(stored_test) + "\n");
        const Variant kept = champions("test_selected");
        EXPECT_EQ(champion_progress::active_id(), "brog");
        EXPECT_EQ(champion_progress::state().testing, "");
        EXPECT_TRUE(champion_progress::select("rat").ok);
        EXPECT_EQ(champions("selected"), Variant("rat"));
        EXPECT_EQ(champions("test_selected"), kept);
    }
}
#endif

// These operations check the saved champion data before they act, so one bad value in the section
// fails them with the same message. Nothing is repaired or dropped on the way.
TEST_F(ChampionTest, BrokenChampionDataFailsEveryOperationAndIsKept) {
    struct Broken {
        const char* name;
        const char* lines;
        const char* text;
    };
    // A key left out takes its default, which is why selected="otto" fails on its own: owned is
    // then just rat. A stored owned list must contain rat, ids may not repeat or be unknown, and a
    // milestone must be a number from the known set, listed once.
    const Broken cases[] = {
        {"owned not a list", "owned=\"rat\"\n", "Invalid saved champion data."},
        {"selected not a text", "selected=2\n", "Invalid saved champion data."},
        {"milestones not a list", "milestones=40\n", "Invalid saved champion data."},
        {"purchase week not whole", "purchase_week=1.5\n", "Invalid saved champion data."},
#if MK_DEV_TOOLS
        {"test selection not a text", "test_selected=false\n", "Invalid saved champion data."},
        {"unknown test champion", "test_selected=\"dragon\"\n", "Invalid saved test champion."},
#endif
        {"Scamp missing", "owned=[\"brog\"]\nselected=\"brog\"\n", "Invalid saved champion selection."},
        {"selection not owned", "selected=\"otto\"\n", "Invalid saved champion selection."},
        {"owned twice", "owned=[\"rat\", \"brog\", \"brog\"]\n", "Invalid saved champion ownership."},
        {"unknown owned", "owned=[\"rat\", \"dragon\"]\n", "Invalid saved champion ownership."},
        {"owned not a text", "owned=[\"rat\", 3]\n", "Invalid saved champion ownership."},
        {"no such milestone", "milestones=[41]\n", "Invalid saved champion milestone."},
        {"milestone twice", "milestones=[40, 40]\n", "Invalid saved champion milestone."},
        {"milestone as text", "milestones=[\"40\"]\n", "Invalid saved champion milestone."},
    };
    for (const Broken& test : cases) {
        SCOPED_TRACE(test.name);
        // The 20000 crystals cover both bruno and the bundle, so the purchases below cannot fail
        // for lack of money.
        put_champions(test.lines, 20000);
        const std::string before = save_bytes();
        const Result failure = Result::failure(std::string(test.text) + " Your champion data was kept.");
        const LogCapture log;
        EXPECT_EQ(champion_progress::state(), ChampionState(failure));
        EXPECT_EQ(champion_progress::select("rat"), failure);
        EXPECT_EQ(champion_progress::shop_offers(), ChampionShop(failure));
        EXPECT_EQ(champion_progress::buy("bruno"), failure);
        EXPECT_EQ(champion_progress::buy_all(), failure);
        engine::ConfigFile copy = *equipment_progress::read();
        EXPECT_EQ(payout(champion_progress::claim_milestone(copy, 8, 5)),
                  (Paid{false, failure.message, "", false}));
        // These two have no way to report an error, so they fall back to rat and to an empty
        // offer.
        EXPECT_EQ(champion_progress::active_id(), "rat");
        EXPECT_TRUE(champion_progress::next_milestone(1, 1).empty());
        EXPECT_TRUE(log.contains(LogLevel::Error, test.text));
        EXPECT_EQ(save_bytes(), before);
    }
}

TEST_F(ChampionTest, ShopOffersEveryChampionInShopOrder) {
    put_champions("owned=[\"rat\", \"otto\"]\n");
    const auto offer = [](const char* id, bool owned) { return ChampionOffer{id, 3000, owned}; };
    ChampionShop shop = Result::success();
    shop.offers = {offer("rat", true),  offer("brog", false), offer("hedgey", false),
                   offer("otto", true), offer("tuck", false), offer("bruno", false)};
    EXPECT_EQ(champion_progress::shop_offers(), shop);
}

// A grant takes no payment and records no milestone. On an empty ConfigFile it starts from the
// default owned list, so rat is written out along with otto; a stored list without rat would count
// as broken.
TEST(ChampionGrant, AddsOnlyAChampionNotOwnedYet) {
    engine::ConfigFile copy;
    EXPECT_TRUE(champion_progress::grant(copy, "otto"));
    EXPECT_EQ(copy.get_value("champions", "owned"), Variant(Array{"rat", "otto"}));
    EXPECT_EQ(copy.get_value("rewards", "pending"), Variant(Array{Dictionary{{"kind", "champion"}, {"id", "otto"}}}));

    const std::string granted = copy.encode_to_text();
    for (const char* id : {"otto", "rat", "dragon"}) {
        SCOPED_TRACE(id);
        const LogCapture log;
        EXPECT_FALSE(champion_progress::grant(copy, id));
        EXPECT_TRUE(log.contains(LogLevel::Error, "Champion grant refused"));
        EXPECT_EQ(copy.encode_to_text(), granted) << "a second copy would lock every champion operation";
    }
}

}  // namespace
