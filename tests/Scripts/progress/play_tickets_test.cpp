/*
 * Covers the play ticket counts in a save, their purchase with crystals and the pictures shown for
 * them. The state and add tests use a ConfigFile in memory, while the buy tests go through a save
 * on disk and compare its bytes to prove that a refusal or a failed commit leaves it alone.
 * Tickets are stored under kinds such as "catch", which players see as Snake, so several tests
 * pass "snake" to check that shown names are refused.
 */
#include "Scripts/progress/play_tickets.h"

#include <gtest/gtest.h>

#include <string>

#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "resource_fixture.h"
#include "save_fixture.h"
#include "tests/Scripts/support/config_text.h"

namespace {

using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using result_record::Result;
using progress_testing::SaveTest;
using save_testing::SaveBuilder;

using PlayTicketTest = SaveTest;

Result fail(std::string_view message) { return Result::failure(message); }

// Converted from a failed Result, so comparing a state with it checks the failure and message as
// well as the counts.
const play_tickets::TicketState kUnreadable = fail("Play tickets could not be read. Your tickets were kept.");

TEST(PlayTickets, ANewSaveHoldsNoneOfAnyKind) {
    const play_tickets::TicketState state = play_tickets::state(ConfigFile{});
    ASSERT_TRUE(state.ok);
    EXPECT_EQ(state.counts,
              (Dictionary{{"darts", 0}, {"fishing", 0}, {"dig", 0}, {"stack", 0}, {"catch", 0}, {"tower", 0}}));
}

// The good add takes 2 to 5. The two refused ones, a zero amount and an unknown kind, must then
// leave it at 5.
TEST(PlayTickets, AddingChecksKindAmountAndStoredCounts) {
    ConfigFile copy = parsed("[play_tickets]\ntower=2\n");
    EXPECT_TRUE(play_tickets::add(copy, "tower", 3));
    EXPECT_EQ(copy.get_value("play_tickets", "tower"), Variant(5));
    engine::LogCapture log;
    EXPECT_FALSE(play_tickets::add(copy, "tower", 0));
    EXPECT_FALSE(play_tickets::add(copy, "snake", 1)) << "kinds, not shown names";
    EXPECT_EQ(copy.get_value("play_tickets", "tower"), Variant(5));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid play ticket reward"));
}

TEST(PlayTickets, ADamagedCountBlocksEveryKind) {
    // A negative number, a text and a fraction: a count has to be a whole number of zero or more,
    // and "2" in quotes is not converted.
    for (const char* stored : {"dig=-1", "dig=\"2\"", "dig=1.5"}) {
        SCOPED_TRACE(stored);
        ConfigFile copy = parsed(std::string("[play_tickets]\n") + stored + "\n");
        engine::LogCapture log;
        EXPECT_EQ(play_tickets::state(copy), kUnreadable);
        // Only dig is damaged, yet darts is refused too, and no darts key may be left behind.
        EXPECT_FALSE(play_tickets::add(copy, "darts", 1));
        EXPECT_FALSE(copy.has_section_key("play_tickets", "darts"));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid saved play ticket count: dig"));
    }
}

TEST_F(PlayTicketTest, TenTicketsForThreeHundredCrystals) {
    // Exactly the price, so the purchase must be allowed at equality and leave 0 crystals.
    put_save(SaveBuilder().set(save_keys::CRYSTALS, 300));
    EXPECT_EQ(play_tickets::buy("catch"), Result::success("10 Snake tickets purchased for 300 crystals."));
    EXPECT_EQ(stored().get_value("currency", "crystals"), Variant(0));
    EXPECT_EQ(stored().get_value("play_tickets", "catch"), Variant(10));
    EXPECT_EQ(stored().get_value("rewards", "menu"),
              Variant(engine::Array{Dictionary{{"key", "catch_tickets"}, {"amount", 10.0}}}));
}

TEST_F(PlayTicketTest, RefusedPurchasesSpendNothing) {
    struct Case {
        const char* save;
        const char* kind;
        Result answer;
    };
    // The first balance is one crystal short and the second is negative. The other two can pay, so
    // what stops them is the unknown kind and the damaged stack count, although darts is what is
    // being bought.
    const Case cases[] = {
        {"\n[currency]\ncrystals=299\n", "darts", fail("Need 300 crystals for 10 play tickets.")},
        {"\n[currency]\ncrystals=-50\n", "darts", fail("Need 300 crystals for 10 play tickets.")},
        {"\n[currency]\ncrystals=900\n", "snake", fail("Unknown play ticket.")},
        {"\n[currency]\ncrystals=900\n\n[play_tickets]\nstack=-1\n", "darts",
         fail("Ticket purchase could not be saved. Nothing was charged.")},
    };
    for (const Case& test : cases) {
        put_current_save(test.save);
        const std::string before = save_bytes();
        engine::LogCapture log;
        EXPECT_EQ(play_tickets::buy(test.kind), test.answer) << test.save;
        EXPECT_EQ(save_bytes(), before);
    }
}

TEST_F(PlayTicketTest, AFailedCommitSpendsNothing) {
    put_save(SaveBuilder().set(save_keys::CRYSTALS, 500));
    const std::string before = save_bytes();
    // The faulty layer wraps the current one, so it is built before the scope installs it; locals
    // are destroyed in reverse order, so it also outlives the scope.
    engine::FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    // The fault hits the sync of the pending file, so the purchase has passed its checks and fails
    // only while being written. The save itself must keep its old bytes.
    faulty.fail_on(engine::FileStep::Fsync, ".pending");
    engine::LogCapture log;
    EXPECT_EQ(play_tickets::buy("fishing"), fail("Could not save. No crystals spent or tickets added. Please retry."));
    EXPECT_EQ(save_bytes(), before);
}

TEST(PlayTicketArt, SnakeTicketsAndIconsByKind) {
    const progress_testing::ScopedResourceFolder resources;
    resources.put_picture("Icons/UI/play_ticket_snake.png", 4, 4);
    resources.put_picture("Icons/UI/minigame_dungeon.png", 4, 4);
    EXPECT_EQ(play_tickets::texture("catch")->resource_path(), "Icons/UI/play_ticket_snake.png");
    EXPECT_EQ(play_tickets::icon("dig")->resource_path(), "Icons/UI/minigame_dungeon.png");

    engine::LogCapture log;
    EXPECT_EQ(play_tickets::texture("snake"), nullptr);
    EXPECT_EQ(play_tickets::icon("pinball"), nullptr);
    // tower is a known kind whose picture was not put in the folder. It gives null like the
    // unknown pinball, but logs a missing picture instead of an unknown icon.
    EXPECT_EQ(play_tickets::icon("tower"), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown ticket artwork: snake"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown minigame icon: pinball"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Missing play ticket picture: Icons/UI/minigame_tower.png"));
}

}  // namespace
