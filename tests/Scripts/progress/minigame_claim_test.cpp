/*
 * Drives minigame rewards from a saved play to the claim and the save it leaves behind. Helpers
 * build the ticket of a started play, a test stores it under the kind's "_active" key, and
 * finish() reads it back, pays the reward and clears it. Tickets carry the rules version they were
 * started under, so old versions are checked for the prizes and wording of their own rules. The
 * later tests cover the other side: a refused or failed operation must leave the save bytes
 * unchanged so that the player can try again.
 */
#include "Scripts/progress/minigame_prizes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Scripts/progress/arcade_rewards.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/fish_catalog.h"
#include "Scripts/progress/minigame_fishing.h"
#include "Scripts/progress/minigame_plays.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "fish_fixture.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using minigame_progress::Claim;
using minigame_progress::MULTIPLIERS;
using progress_testing::SaveTest;
using result_record::Result;
using save_testing::SaveBuilder;

using MinigameClaim = SaveTest;

// The position in this list is the sector number, so reordering it changes what the sector
// arguments below mean: sector 2 is the hero and sector 5 the Wayfarer's Key. Passing a fixed pool
// keeps the version 10 expectations independent of the pool of the day.
const Array kPool{"exp", "crystals", "hero", "random_ticket", "wipe", "wayfarer_keys"};

// Builds the fields common to the tickets of every kind. The tier indexes MULTIPLIERS directly, so
// it must be a valid index; tier 0 is x1.0 and tier 4 is x2.0.
Dictionary play(int64_t seed, int64_t tier, int64_t plays, int64_t version) {
    return {{"seed", seed}, {"tier", tier}, {"multiplier", MULTIPLIERS[static_cast<size_t>(tier)]},
            {"plays", plays}, {"rules_version", version}};
}

// Builds a dart ticket that lands on a chosen sector. The ticket holds a seed and not the sector,
// so the prize has to be reached through the same roll that the claim makes.
Dictionary darts(int64_t sector, int64_t tier, int64_t plays, int64_t version, const Array& pool = kPool) {
    // Tries seeds upward from 0 until one gives the sector. The loop has no upper bound, so asking
    // for a sector that the version or pool does not have would hang the test.
    int64_t seed = 0;
    while (minigame_progress::dart_prize(seed, version, pool) != sector) ++seed;
    Dictionary ticket = play(seed, tier, plays, version);
    // Version 1 has no hero fields on its tickets; later versions name the hero and its week.
    if (version != 1) {
        ticket.set("hero_id", "otto");
        ticket.set("hero_week", 7);
    }
    // Version 10 tickets store the pool they were rolled with, because the same seed can mean
    // another prize under another pool.
    if (version == 10) ticket.set("dart_pool", pool);
    return ticket;
}

// Finds a seed whose reels show the wanted prize, where 0 stands for no match. As with the darts,
// the prize must exist in that version or the search never ends.
Dictionary reels(int64_t prize, int64_t version) {
    int64_t seed = 0;
    while (minigame_progress::mining_result(seed, version).prize != prize) ++seed;
    return play(seed, 0, 1, version);
}

// Builds a version 3 dig ticket, where the saved stops decide the prize. The seed stays at 3
// throughout, yet {1, 1, 1} pays a key and {5, 5, 5} unlocks the hero. Fewer than three stops
// describe a round still in progress.
Dictionary slots(Array stops) {
    Dictionary ticket = play(3, 0, 1, 3);
    ticket.set("hero_id", "tuck");
    ticket.set("hero_week", 2);
    ticket.set("slot_stops", std::move(stops));
    return ticket;
}

// Each weight list adds up to 10000, matching rolls from 0 to 9999; version 1 is 9800 + 90 + 60 +
// 40 + 10. A changed weight therefore has to be balanced by another one in the same list.
TEST(MinigameWheels, WeightsLabelsAndRolls) {
    using minigame_progress::dart_weights;
    EXPECT_EQ(dart_weights(1), (std::vector<int64_t>{9800, 90, 60, 40, 10}));
    EXPECT_EQ(dart_weights(2), (std::vector<int64_t>{4855, 90, 60, 40, 100, 4855}));
    EXPECT_EQ(dart_weights(4), (std::vector<int64_t>{3200, 2000, 1000, 500, 100, 3200}));
    EXPECT_EQ(dart_weights(10, kPool), (std::vector<int64_t>{3900, 3000, 100, 1000, 1000, 1000}));
    // Only the size is checked here, since the pool used without an argument can differ from day
    // to day.
    EXPECT_EQ(dart_weights(10).size(), 6U) << "today's pool";
    EXPECT_EQ(minigame_progress::dart_labels(10, kPool),
              (std::vector<std::string>{"Hero EXP bonus", "25 crystals", "Weekly hero", "Random play ticket", "1 wipe",
                                        "Wayfarer's Key"}));
    EXPECT_EQ(minigame_progress::dart_labels(1),
              (std::vector<std::string>{"10 crystals", "2 cubes", "1 floor wipe", "Rare equipment", "Gold border"}));

    struct Roll {
        int64_t roll;
        int64_t version;
        Array pool;
        int64_t sector;
        const char* log_line;  // nullptr: none
    };
    // The rolls sit on both sides of a boundary. In version 1 sector 0 covers 0 to 9799, so 9800
    // is the first roll of sector 1, and 9999 falls in the last sector. Bad input gives -1 and an
    // error: a roll outside the range, version 3, which has no dart weights to cover it, a pool of
    // five entries, and a pool of six that names crystals twice.
    const Roll rolls[] = {
        {9799, 1, {}, 0, nullptr},
        {9800, 1, {}, 1, nullptr},
        {9999, 1, {}, 4, nullptr},
        {3899, 10, kPool, 0, nullptr},
        {3900, 10, kPool, 1, nullptr},
        {10000, 1, {}, -1, "Invalid dart prize roll"},
        {-1, 4, {}, -1, "Invalid dart prize roll"},
        {5, 3, {}, -1, "Dart prize weights do not cover the roll"},
        {5, 10, Array{"exp", "crystals", "hero", "cubes", "wipe"}, -1, "Invalid daily Dart prize pool"},
        {5, 10, Array{"exp", "crystals", "crystals", "cubes", "wipe", "hero"}, -1, "Invalid daily Dart prize type"},
    };
    for (const Roll& row : rolls) {
        SCOPED_TRACE(std::to_string(row.roll) + " v" + std::to_string(row.version));
        engine::LogCapture log;
        EXPECT_EQ(minigame_progress::dart_from_roll(row.roll, row.version, row.pool), row.sector);
        // Valid rolls carry no expected line, and for them only the sector is compared.
        if (row.log_line) {
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, row.log_line));
        }
    }

    engine::LogCapture log;
    EXPECT_EQ(minigame_progress::mining_from_roll(9999, 1), 4);
    // In version 2 prize 4 still holds at 9900 and prize 5 has begun by 9950, while 3499 is still
    // a no-match. Version 1 ends at prize 4.
    EXPECT_EQ(minigame_progress::mining_from_roll(9900, 2), 4);
    EXPECT_EQ(minigame_progress::mining_from_roll(9950, 2), 5);
    EXPECT_EQ(minigame_progress::mining_from_roll(3499, 2), 0);
    EXPECT_EQ(minigame_progress::mining_from_roll(10000, 2), -1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid mining prize roll"));
    // Runs many seeds through both versions, because the symbols shown must agree with the prize
    // whatever the seed is.
    for (int64_t seed = 0; seed < 500; ++seed) {
        for (const int64_t version : {1, 2}) {
            const minigame_progress::MiningResult reels = minigame_progress::mining_result(seed, version);
            // Symbols count from 0, so version 1 shows 0 to 3 and version 2 shows 0 to 4.
            const int64_t symbols = version == 1 ? 4 : 5;
            for (const int64_t symbol : reels.symbols) ASSERT_LT(symbol, symbols);
            if (reels.prize >= 1) {
                // Prize n is shown as three times symbol n - 1, because prize 0 is taken by the
                // no-match. Prize 4 thus shows 3, 3, 3.
                EXPECT_EQ(reels.symbols, (std::array<int64_t, 3>{reels.prize - 1, reels.prize - 1, reels.prize - 1}));
            } else {
                // Two different symbols on the first two reels are enough to rule out a line, so
                // the third may be anything.
                EXPECT_NE(reels.symbols[0], reels.symbols[1]) << "a no-match never shows a line";
            }
        }
    }
}

// Compares whole messages, so the order of the lines, the rounding, the cap and the split between
// guaranteed and bonus EXP are all fixed for each rules version.
TEST_F(MinigameClaim, EveryKindAndVersionWordsItsResult) {
    struct Row {
        const char* kind;
        Dictionary ticket;
        // What the round reported when it ended, such as seconds, floors or gems. It stays empty
        // for darts, fishing and reels, whose result comes from the ticket and the caught flag.
        Dictionary performance;
        bool caught;
        const char* message;
    };
    // Two cubes at x1.25 are 2.5 and pay 3; at x1.75 they are 3.5 and pay 4. The crystal cap
    // applies per ticket and before the batch: 25 at x2.0 stays 25, and ten plays pay 250.
    // Guaranteed EXP is 2 per play, so five plays give 10, and the EXP prize adds 10 more. Version
    // 3 slots pay no guaranteed EXP. The version 7 dig and version 8 stack rows use tier 4 and
    // still report x1.0.
    const Row rows[] = {
        {"darts", darts(0, 4, 1, 1), {}, true,
         "10 crystals\n+20 crystals / +2 hero EXP\nOverlay reward x2.0\n1 play / +2 guaranteed hero EXP"},
        {"darts", darts(5, 0, 1, 2), {}, true,
         "1 Warden's Key\n+2 hero EXP / +1 Warden's Key\nOverlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"darts", darts(1, 1, 1, 4), {}, true,
         "2 cubes\n+3 cubes / +2 hero EXP\nOverlay reward x1.25\n1 play / +2 guaranteed hero EXP"},
        {"darts", darts(1, 3, 1, 4), {}, true,
         "2 cubes\n+4 cubes / +2 hero EXP\nOverlay reward x1.75\n1 play / +2 guaranteed hero EXP"},
        {"darts", darts(1, 4, 10, 10), {}, true,
         "25 crystals (crystal reward capped at 25 per ticket)\n+250 crystals / +20 hero EXP\nOverlay reward x2.0\n"
         "10 plays / +20 guaranteed hero EXP"},
        {"darts", darts(0, 0, 5, 10), {}, true,
         "Hero EXP bonus\n+20 hero EXP\nOverlay reward x1.0\n5 plays / +10 guaranteed hero EXP / +10 bonus hero EXP"},
        {"darts", darts(4, 2, 5, 10), {}, true,
         "1 wipe\n+5 Floor wipes / +10 hero EXP\nOverlay reward x1.5\n5 plays / +10 guaranteed hero EXP"},
        {"darts", darts(5, 0, 1, 10), {}, true,
         "Wayfarer's Key\n+2 hero EXP / +1 Wayfarer's Key\nOverlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"fishing", play(fish_testing::seed_of("dock_perch"), 1, 5, 2), {}, true,
         "Dock perch caught! Sell for 855 fish coins.\n5 plays / +10 guaranteed hero EXP"},
        {"fishing", play(4, 0, 1, 1), {}, false,
         "The fish escaped!\n+2 hero EXP\nOverlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"dig", reels(4, 2), {}, true,
         "500 crystals (crystal reward capped at 25 per ticket)\n+25 crystals / +2 hero EXP\nOverlay reward x1.0\n"
         "1 play / +2 guaranteed hero EXP"},
        {"dig", reels(0, 1), {}, true, "No match\n+2 hero EXP\nOverlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"dig", slots({1, 1, 1}), {}, true,
         "1 Warden's Key\n+1 Warden's Key\nOverlay reward x1.0\n1 play"},
        {"dig", slots({0, 1, 1}), {}, true,
         "No match: hero EXP\n+1 hero EXP\nOverlay reward x1.0\n1 play / +1 hero EXP reward"},
        {"dig", slots({5, 5, 5}), {}, true, "Tuck unlocked!\nNo rewards this play.\nOverlay reward x1.0\n1 play"},
        {"dig", play(1, 0, 1, 6), {{"seconds", 30}}, true,
         "30/60s survived\n+24 crystals / +2 hero EXP\nOverlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"dig", play(1, 4, 1, 7), {{"seconds", 60}, {"won", true}, {"crystals", 4}, {"exp_pickups", 3}}, true,
         "Dungeon escaped! 60/60s survived\n+4 crystals / +1 cubes / +5 hero EXP\nOverlay reward x1.0\n"
         "1 play / +2 guaranteed hero EXP / +3 bonus hero EXP"},
        {"stack", play(1, 0, 1, 1), {{"floors", 7}}, true,
         "7 floors (crystal reward capped at 25 per ticket)\n+25 crystals / +1 cubes / +2 hero EXP\n"
         "Overlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"stack", play(1, 0, 1, 2), {{"floors", 13}}, true,
         "13/25 blocks stacked (crystal reward capped at 25 per ticket)\n+25 crystals / +2 hero EXP\n"
         "Overlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"stack", play(1, 0, 1, 4), {{"floors", 25}}, true,
         "25/25 blocks - You won! (crystal reward capped at 25 per ticket)\n+25 crystals / +1 cubes / +2 hero EXP / "
         "+1 Warden's Key\nOverlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"stack", play(1, 4, 1, 8), {{"floors", 0}, {"seed", 1}}, true,
         "0/25 blocks stacked\n+2 hero EXP\nOverlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"catch", play(1, 0, 1, 1), {{"gems", 30}, {"cubes", 1}, {"tickets", 0}, {"score", 77}}, true,
         "Score: 77\n+25 crystals / +1 cubes / +2 hero EXP\nOverlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"catch", play(1, 0, 1, 2), {{"gems", 0}, {"cubes", 0}, {"tickets", 1}, {"score", 5}}, true,
         "Score: 5\n+2 hero EXP / +1 Warden's Key\nOverlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"catch", play(1, 0, 1, 3), {{"gems", 12}}, true,
         "Snake dinner: 12/50\n+12 crystals / +2 hero EXP\nOverlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"catch", play(1, 0, 10, 5), {{"eaten", 26}}, true,
         "Snake dinner: 26/52\n+200 crystals / +120 hero EXP / +10 Wayfarer's Keys\nOverlay reward x1.0\n"
         "10 plays / +20 guaranteed hero EXP / +100 bonus hero EXP"},
        {"tower", play(1, 0, 1, 1), {{"towers", 20}, {"won", true}}, true,
         "20/20 towers reached - You won! (crystal reward capped at 25 per ticket)\n+25 crystals / +1 cubes / "
         "+2 hero EXP / +1 Warden's Key\nOverlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
        {"tower", play(1, 0, 1, 2), {{"towers", 5}}, true,
         "5/20 towers reached\n+12 crystals / +2 hero EXP\nOverlay reward x1.0\n1 play / +2 guaranteed hero EXP"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + Variant(row.ticket).to_string());
        // The kind picks the key the ticket is stored under, and finish() looks the play up by
        // that same kind.
        put_save(SaveBuilder().set("minigames", std::string(row.kind) + "_active", row.ticket));
        const Claim claim = minigame_progress::finish(row.kind, row.caught, row.performance);
        // A refused claim ends the test here, since the checks below would compare a save that was
        // never paid into.
        ASSERT_TRUE(claim.ok) << claim.message;
        EXPECT_EQ(claim.message, row.message);
        // A paid ticket is replaced by an empty dictionary, which is what stops the same play from
        // being claimed twice.
        EXPECT_EQ(stored().get_value("minigames", std::string(row.kind) + "_active"), Variant(Dictionary{}));
        // Enough EXP for a level-up puts further crystals into the save, so the balance equals the
        // claim only below the first threshold. The default of 0 covers a save without a crystals
        // key.
        if (claim.exp < meta_progress::exp_to_next(1)) {
            EXPECT_EQ(stored().get_value("currency", "crystals", 0), Variant(claim.gems)) << "no level-up pay mixed in";
        }
    }
}

// In these versions the pickups are drawn from a seed. The performance repeats the ticket's seed,
// 77 for the snake and 5 for the tower, so both describe the same round.
TEST_F(MinigameClaim, SeededSnakeAndTowerRoundsPayTheirDrawnPickups) {
    put_save(SaveBuilder().set("minigames", "catch_active", play(77, 0, 1, 9)));
    const Claim snake = minigame_progress::finish("catch", true, {{"eaten", 25}, {"seed", 77}});
    ASSERT_TRUE(snake.ok) << snake.message;
    // The expected loot comes from the same function for the same seed. This checks that the claim
    // passes the draw on and caps it at 25 crystals, not which amount the seed should draw.
    const minigame_progress::ArcadeLoot dinner =
        minigame_progress::arcade_rewards("catch", {{"eaten", 25}, {"seed", 77}}, 9);
    EXPECT_EQ(snake.gems, std::min<int64_t>(25, dinner.gems));
    EXPECT_EQ(snake.bonus_exp, 2 * 5) << "five EXP pickups at 2 EXP each for a level 1 hero";
    EXPECT_TRUE(snake.message.starts_with("Snake dinner complete! 25/25")) << snake.message;

    // Ten plays multiply the pickups: 2 pickups at 1 EXP over 10 plays make 20 bonus EXP. The
    // ticket has tier 3, which would be x1.75 if the border counted.
    put_save(SaveBuilder().set("minigames", "tower_active", play(5, 3, 10, 8)));
    const Claim tower = minigame_progress::finish("tower", true, {{"towers", 25}, {"exp_pickups", 2}, {"seed", 5}});
    ASSERT_TRUE(tower.ok) << tower.message;
    EXPECT_EQ(tower.cubes, 10);
    EXPECT_EQ(tower.bonus_exp, 1 * 2 * 10);
    EXPECT_NE(tower.message.find("Overlay reward x1.0"), std::string::npos) << "arcade rounds ignore the border";
}

// Sector 4 of version 1 is the gold border. The first claim adds border 2 and queues its reveal;
// the second starts from a save that already owns it and falls back to crystals.
TEST_F(MinigameClaim, GoldBorderOnceThenCrystals) {
    put_save(SaveBuilder().set("minigames", "darts_active", darts(4, 0, 1, 1)));
    Claim claim = minigame_progress::finish("darts");
    ASSERT_TRUE(claim.ok) << claim.message;
    EXPECT_TRUE(claim.gold);
    EXPECT_EQ(stored().get_value("overlays", "owned"), Variant(Array{2}));
    // The new border is not equipped by the claim itself. The old one is written out explicitly,
    // and the queued reveal carries the auto_equip flag instead.
    EXPECT_EQ(stored().get_value("overlays", "equipped"), Variant(0)) << "pinned to the border shown until now";
    EXPECT_EQ(stored().get_value("rewards", "pending"),
              Variant(Array{Dictionary{{"kind", "overlay"}, {"tier", 2}, {"auto_equip", true}}}));

    put_save(SaveBuilder().frontier(3).set("minigames", "darts_active", darts(4, 2, 1, 1)));
    claim = minigame_progress::finish("darts");
    ASSERT_TRUE(claim.ok) << claim.message;
    // The flag tells that the gold sector was hit, not that the border is new: it is set here too,
    // although 25 crystals are paid in its place.
    EXPECT_TRUE(claim.gold);
    // The 500 base crystals would be 750 at the x1.5 of tier 2, but one ticket pays no more than
    // 25.
    EXPECT_EQ(claim.gems, 25);
    EXPECT_TRUE(claim.message.starts_with(
        "Gold border already owned: 500 base crystals! (crystal reward capped at 25 per ticket)\n"))
        << claim.message;
}

// Shows which prizes grow with the batch size. Gear and play tickets do, while a hero is unlocked
// once and an owned hero brings no substitute reward.
TEST_F(MinigameClaim, HeroesGearAndTicketsByBatch) {
    put_save(SaveBuilder().set("minigames", "darts_active", darts(2, 0, 10, 10)));
    Claim claim = minigame_progress::finish("darts");
    ASSERT_TRUE(claim.ok) << claim.message;
    EXPECT_EQ(claim.hero, "otto");
    EXPECT_TRUE(claim.hero_unlocked);
    const Array owned = stored().get_value("champions", "owned").as_array();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), Variant("otto")), 1) << "one champion, whatever the batch";
    EXPECT_TRUE(claim.message.starts_with("Otto unlocked!\n+20 hero EXP\n")) << claim.message;

    put_save(SaveBuilder()
                 .set("champions", "owned", Array{"rat", "otto"})
                 .set("minigames", "darts_active", darts(2, 0, 1, 10)));
    claim = minigame_progress::finish("darts");
    // The guaranteed 2 EXP of a dart play is still paid when the hero is already owned. The slots
    // claim below has no such base, so it ends up with no reward at all.
    EXPECT_TRUE(claim.message.starts_with("Otto already owned. No duplicate reward.\n+2 hero EXP\n")) << claim.message;
    EXPECT_FALSE(claim.hero_unlocked);

    put_save(
        SaveBuilder().set("champions", "owned", Array{"rat", "tuck"}).set("minigames", "dig_active", slots({5, 5, 5})));
    claim = minigame_progress::finish("dig");
    EXPECT_EQ(claim.message,
              "Tuck already owned. No duplicate reward.\nNo rewards this play.\nOverlay reward x1.0\n1 play");

    // Five plays at tier 2 yield ten pieces, two for each play.
    const Dictionary gear = darts(3, 2, 5, 4);
    put_save(SaveBuilder().set("minigames", "darts_active", gear));
    claim = minigame_progress::finish("darts");
    ASSERT_TRUE(claim.ok) << claim.message;
    EXPECT_EQ(claim.gear, 10);
    const Dictionary inventory = stored().get_value("equipment", "inventory").as_dictionary();
    int64_t copies = 0;
    for (int64_t index = 0; index < 10; ++index) {
        // The pieces are consecutive catalog entries starting at the seed and wrapping at 15. A
        // seed of 12 gives entries 12, 13, 14 and then 0 to 6. Ten steps are fewer than 15, so no
        // entry comes up twice.
        const size_t item = static_cast<size_t>((gear.get("seed").as_int() + index) % 15);
        EXPECT_TRUE(inventory.has(std::string(equipment_catalog::IDS[item]) + ":2")) << index;
    }
    // The loop above only proves that the ten keys exist. Adding up the counts also rules out
    // further items and extra copies.
    for (const auto& [key, count] : inventory) copies += count.as_int();
    EXPECT_EQ(copies, 10);

    const Dictionary ticket = darts(3, 0, 5, 10);
    put_save(SaveBuilder().set("minigames", "darts_active", ticket));
    claim = minigame_progress::finish("darts");
    ASSERT_TRUE(claim.ok) << claim.message;
    // The seed also chooses the kind of play ticket, once for the whole batch, so all five tickets
    // end up under one key.
    const std::string kind(minigame_progress::dart_ticket_reward(ticket.get("seed").as_int()));
    EXPECT_EQ(claim.play_ticket_kind, kind);
    EXPECT_EQ(stored().get_value("play_tickets", kind), Variant(5));
    EXPECT_NE(claim.message.find("+5 " + std::string(play_tickets::name(kind)) + " play tickets"), std::string::npos)
        << claim.message;
}

// One seed is claimed twice, first as a catch and then as an escape, so the differences come from
// the caught flag and the batch size and not from the fish.
TEST_F(MinigameClaim, FishLandedOrEscaped) {
    const int64_t seed = fish_testing::seed_of("royal_puffer");
    put_save(SaveBuilder().set("minigames", "fishing_active", play(seed, 4, 10, 2)));
    Claim claim = minigame_progress::finish("fishing", true);
    ASSERT_TRUE(claim.ok) << claim.message;
    EXPECT_EQ(claim.unsold_catch.get("coins"), Variant(100000));
    EXPECT_EQ(stored().get_value("fishing", "catch"), Variant(claim.unsold_catch));
    // The collection counts one fish for each play of the batch, hence 10, while the unsold catch
    // holds a single total of coins.
    EXPECT_EQ(stored().get_value("fishing", "collection"), Variant(Dictionary{{"royal_puffer", 10}}));
    // Reads the save back through the normal loading path, so a catch written in a form that the
    // fishing screen would refuse fails here.
    EXPECT_TRUE(minigame_progress::fishing_state().ok) << "the catch written validates";

    put_save(SaveBuilder().set("minigames", "fishing_active", play(seed, 4, 1, 2)));
    claim = minigame_progress::finish("fishing", false);
    ASSERT_TRUE(claim.ok);
    EXPECT_EQ(claim.exp, 2);
    // An escaped fish leaves both keys absent, not empty; the play pays only its guaranteed EXP.
    EXPECT_FALSE(stored().has_section_key("fishing", "catch"));
    EXPECT_FALSE(stored().has_section_key("fishing", "collection"));
}

// The play must remain claimable after a refusal, so each row compares the raw save before and
// after, and not just the active ticket.
TEST_F(MinigameClaim, RefusedClaimsKeepThePlay) {
    struct Row {
        const char* what;
        const char* kind;
        SaveBuilder save;
        Dictionary performance;
        const char* message;
    };
    // The tower ticket has a batch of 3, which is refused, while batches of 1, 5 and 10 are
    // accepted elsewhere in these tests. A stack has 25 floors at most, so 26 is refused. The last
    // two rows hold text where a list or a number belongs, and each prize needs exactly that
    // entry: sector 2 touches the champions, sector 5 the keys. The claim has to refuse before it
    // writes any part of the reward.
    const Row rows[] = {
        {"unknown kind", "pinball", SaveBuilder(), {}, "Invalid minigame result."},
        {"already claimed", "darts", SaveBuilder(), {}, "This play is already claimed. Start a new play."},
        {"unreadable play", "tower", SaveBuilder().set("minigames", "tower_active", play(1, 0, 3, 8)), {},
         "Saved batch play could not be read. Your play was kept."},
        {"26 floors", "stack", SaveBuilder().set("minigames", "stack_active", play(1, 0, 1, 8)), {{"floors", 26}},
         "Tower score could not be read. Your play was kept."},
        {"two reels stopped", "dig", SaveBuilder().set("minigames", "dig_active", slots({1, 1})), {},
         "Stop all three reels before claiming this play."},
        {"unreadable champions", "darts",
         SaveBuilder().set("champions", "owned", "rat").set("minigames", "darts_active", darts(2, 0, 1, 10)), {},
         "Invalid saved champion data. Your champion data was kept."},
        {"unreadable chests", "darts",
         SaveBuilder().set("chests", "wayfarer_keys", "two").set("minigames", "darts_active", darts(5, 0, 1, 10)), {},
         "Chest inventory could not be read. Nothing was changed."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        put_save(row.save);
        // Taken after the save is written and before the claim, so it is the exact state that a
        // refusal has to preserve.
        const std::string before = save_bytes();
        engine::LogCapture log;
        const Claim claim = minigame_progress::finish(row.kind, true, row.performance);
        EXPECT_FALSE(claim.ok);
        EXPECT_EQ(claim.message, row.message);
        EXPECT_EQ(save_bytes(), before);
    }
}

// Goes through each step of writing the ".pending" file up to the rename that puts it in place.
// Whichever one fails, the old save must still be whole.
TEST_F(MinigameClaim, AFailedCommitAtAnyStepChangesNothing) {
    const engine::FileStep steps[] = {engine::FileStep::Open, engine::FileStep::Write, engine::FileStep::Fsync,
                                      engine::FileStep::Close, engine::FileStep::Rename};
    for (const engine::FileStep step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        put_save(SaveBuilder().set("minigames", "darts_active", darts(2, 1, 5, 10)));
        const std::string before = save_bytes();
        {
            // The fault lives only in this block. The scope is declared after the layer it
            // installs, so it is destroyed first, and the checks below run on the real files
            // again.
            engine::FaultyFileLayer faulty(engine::file_layer());
            engine::ScopedFileLayer scope(faulty);
            faulty.fail_always(step, ".pending");
            engine::LogCapture log;
            EXPECT_EQ(minigame_progress::finish("darts"),
                      Claim(Result::failure("Could not save reward. Retry this result; no extra charge.")));
        }
        EXPECT_EQ(save_bytes(), before);
        // The second call succeeds only if the failed one left the ticket in the save, so this
        // also proves that the play was not used up.
        EXPECT_TRUE(minigame_progress::finish("darts").ok) << "the same claim can be retried";
    }
}

// The rows work on one save and build on each other, so their order matters: the first stop has to
// be stored before the repeat can be refused.
TEST_F(MinigameClaim, SlotStopsAreSavedOneByOne) {
    put_save(SaveBuilder().set("minigames", "dig_active", slots({})));
    struct Row {
        int64_t reel;
        int64_t symbol;
        const char* message;
    };
    // Stops are taken from left to right. Reel 2 is refused while reel 1 is still open, and with
    // the same message as a repeated reel. Symbol 6 and reel 3 lie outside their ranges. After the
    // four refusals reel 1 is still accepted, which shows that they did no harm to the round.
    const Row rows[] = {
        {0, 4, "Reel stopped"},
        {0, 4, "This reel is already stopped. Your saved stops were kept."},
        {2, 4, "This reel is already stopped. Your saved stops were kept."},
        {1, 6, "Reel stop could not be read. Your play was kept."},
        {3, 0, "Reel stop could not be read. Your play was kept."},
        {1, 4, "Reel stopped"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.reel) + " " + std::to_string(row.symbol));
        const std::string before = save_bytes();
        engine::LogCapture log;
        const minigame_progress::SlotStop stop = minigame_progress::record_slot_stop(row.reel, row.symbol);
        EXPECT_EQ(stop.message, row.message);
        if (!stop.ok) {
            EXPECT_EQ(save_bytes(), before);
        }
    }
    // Of the six calls only the two accepted ones left a stop, in reel order.
    EXPECT_EQ(stored().get_value("minigames", "dig_active").as_dictionary().get("slot_stops"), Variant(Array{4, 4}));
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        // Failing the last step of the write leaves reel 2 open, so the same stop can be sent
        // again once the block has ended.
        faulty.fail_always(engine::FileStep::Rename, ".pending");
        engine::LogCapture log;
        EXPECT_EQ(minigame_progress::record_slot_stop(2, 4).message,
                  "Could not save this stop. Tap retry; no extra charge.");
    }
    EXPECT_EQ(minigame_progress::record_slot_stop(2, 4).message, "Reel stopped");
    // The claim reads the three saved stops, 4, 4 and 4, which make a line. No performance is
    // passed, so the result rests on the save alone.
    EXPECT_TRUE(minigame_progress::finish("dig").message.starts_with("1 Warden's Key\n"));

    // A version 7 dig play is a timed round without reels, so a stop is refused although the play
    // is active.
    put_save(SaveBuilder().set("minigames", "dig_active", play(1, 0, 1, 7)));
    EXPECT_EQ(minigame_progress::record_slot_stop(0, 1).message, "No manual-stop Slots round is active.");
}

// The value after "version=" is missing, so the save cannot be parsed. Each operation has to
// answer with its own message and must not treat the file as a new, empty save.
TEST_F(MinigameClaim, AnUnreadableSaveIsReportedByEveryOperation) {
    put_save("[progress]\nversion=");
    const std::string before = save_bytes();
    engine::LogCapture log;
    struct Row {
        const char* what;
        // The operations return different types. Converting each to its plain Result lets one
        // table compare them all.
        std::function<Result()> call;
        const char* message;
    };
    const Row rows[] = {
        {"state", [] { return Result(minigame_progress::state("darts")); }, "Minigames could not load. Please retry."},
        {"begin", [] { return Result(minigame_progress::begin("darts")); }, "Minigames could not load. Please retry."},
        {"finish", [] { return Result(minigame_progress::finish("darts")); },
         "Result could not load. Retry without paying again."},
        {"stop", [] { return Result(minigame_progress::record_slot_stop(0, 1)); },
         "Reel stop could not load. Retry without spending another ticket."},
        {"fishing", [] { return Result(minigame_progress::fishing_state()); }, "Fishing could not load. Please retry."},
        {"shop", [] { return minigame_progress::buy_fishing("cube"); }, "Fish shop could not load. Please retry."},
    };
    for (const Row& row : rows) EXPECT_EQ(row.call(), Result::failure(row.message)) << row.what;
    // One check after all the calls is enough, since a write by any of them would show up in the
    // bytes.
    EXPECT_EQ(save_bytes(), before);
}

}  // namespace
