/*
 * Works out what a saved minigame play has won, grants it and clears the play. Tables pair prizes
 * with weights out of 10000, and the draw functions turn a seed into a table index. finish loads a
 * copy of the save, takes the branch for the game kind and rules version, gathers the outcome in
 * one Resolved, scales it, writes the grants to the copy and commits once at the end. A
 * manual-stop Slots play is settled from its saved reel stops, so record_slot_stop must have
 * stored three of them before finish accepts it.
 */
#include "Scripts/progress/minigame_prizes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Scripts/progress/arcade_rewards.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/chest_progress.h"
#include "Scripts/progress/commerce_progress.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/fish_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/minigame_fishing.h"
#include "Scripts/progress/minigame_plays.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/strings.h"

namespace minigame_progress {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using result_record::Result;

namespace {

// Rolls run from 0 to 9999, so each weight table below has to sum to exactly 10000; a smaller sum
// would leave the highest rolls without a sector.
constexpr int64_t ROLLS = 10000;
constexpr int64_t GOLD_TIER = 2;
// Base crystals paid in place of a Gold border the player already has. They still pass through the
// multiplier and then CRYSTAL_CAP, so with a multiplier of 1 the play pays 25.
constexpr int64_t GOLD_OWNED_GEMS = 500;

// What one play of a prize pays before the multiplier and the batch.
struct Prize {
    std::string_view label;
    int64_t gems = 0;
    int64_t cubes = 0;
    // Added to the SCREEN_KILLS total and reported as Claim::bursts. The multiplier scales neither
    // this nor the keys and stones below, only the number of plays does.
    int64_t wipes = 0;
    int64_t wayfarer = 0;
    int64_t warden = 0;
    int64_t stones = 0;
    bool gear = false;
    bool hero = false;
    bool gold = false;
    // The kind of ticket is not part of the prize; finish draws it from the play's seed with
    // dart_ticket_reward.
    bool random_ticket = false;
    bool exp_bonus = false;
};

// A row of the daily Darts table, found by its id. The share is in whole percent, and dart_wheel
// multiplies it by 100 to reach the 10000 scale.
struct DailyPrize {
    std::string_view id;
    int64_t percent;
    Prize prize;
};
// The 0 for exp is not its real chance: dart_wheel gives it whatever the other prizes in the pool
// leave over. All eight others together come to 96, so that share stays positive for any choice of
// distinct prizes.
constexpr std::array<DailyPrize, DART_PRIZE_IDS.size()> DAILY_PRIZES = {{
    {"exp", 0, {.label = "Hero EXP bonus", .exp_bonus = true}},
    {"crystals", 30, {.label = "25 crystals", .gems = 25}},
    {"hero", 1, {.label = "Weekly hero", .hero = true}},
    {"cubes", 20, {.label = "2 cubes", .cubes = 2}},
    {"wipe", 10, {.label = "1 wipe", .wipes = 1}},
    {"wayfarer_keys", 10, {.label = "Wayfarer's Key", .wayfarer = 1}},
    {"warden_keys", 5, {.label = "Warden's Key", .warden = 1}},
    {"forge_stones", 10, {.label = "Forge Stones", .stones = 1}},
    {"random_ticket", 10, {.label = "Random play ticket", .random_ticket = true}},
}};

// Prizes and weights are matched by index. A saved play stores its seed and not its sector, so
// reordering entries or changing weights would change what a play begun under this version pays
// when it is claimed.
constexpr std::array<Prize, 5> FIRST_WHEEL = {{{.label = "10 crystals", .gems = 10},
                                                {.label = "2 cubes", .cubes = 2},
                                                {.label = "1 floor wipe", .wipes = 1},
                                                {.label = "Rare equipment", .gear = true},
                                                {.label = "Gold border", .gold = true}}};
constexpr std::array<int64_t, 5> FIRST_WEIGHTS = {9800, 90, 60, 40, 10};
constexpr std::array<Prize, 6> HERO_WHEEL = {{{.label = "25 crystals", .gems = 25},
                                               {.label = "2 cubes", .cubes = 2},
                                               {.label = "1 floor wipe", .wipes = 1},
                                               {.label = "Rare equipment", .gear = true},
                                               {.label = "Weekly hero", .hero = true},
                                               {.label = "1 Warden's Key", .warden = 1}}};
// Two sets of weights for the same HERO_WHEEL, chosen by rules version. The first gives 48.55%
// each to crystals and the Warden's Key, the second 32% each, with the weekly hero at 1% in both.
constexpr std::array<int64_t, 6> HERO_WHEEL_FIRST_WEIGHTS = {4855, 90, 60, 40, 100, 4855};
constexpr std::array<int64_t, 6> HERO_WHEEL_WEIGHTS = {3200, 2000, 1000, 500, 100, 3200};

// Reel prizes by prize number; the Slots symbol k pays reel prize k + 1.
constexpr std::array<Prize, 7> REEL_PRIZES = {{{.label = "No match"},
                                               {.label = "2 cubes", .cubes = 2},
                                               {.label = "1 Warden's Key", .warden = 1},
                                               {.label = "1 floor wipe", .wipes = 1},
                                               {.label = "500 crystals", .gems = 500},
                                               {.label = "1 Warden's Key", .warden = 1},
                                               {.label = "Weekly hero", .hero = true}}};
// The index is the reel prize number, with 0 for no match at 35%. The weekly hero, reel prize 6,
// has no weight in either table and can only come from manual stops on symbol 5.
constexpr std::array<int64_t, 5> FIRST_MINE_WEIGHTS = {3500, 2500, 2400, 1500, 100};
constexpr std::array<int64_t, 6> MINE_WEIGHTS = {3500, 2500, 2400, 1500, 50, 50};

// The daily prizes of a pool in its order, or nothing (logged) for a pool that breaks the rules.
std::optional<std::vector<const DailyPrize*>> daily_wheel(const Array& given) {
    Array pool = given;
    if (pool.empty()) {
        for (const std::string_view id : dart_daily_pool(engine::utc_day(engine::resolve_now(-1)))) {
            pool.push_back(id);
        }
    }
    // The size is tested first because pool[0] needs an entry to read. "exp" must lead because
    // dart_wheel gives the remaining share to index 0.
    if (pool.size() != DART_POOL_SIZE || pool[0] != Variant("exp")) {
        engine::log_error("Invalid daily Dart prize pool");
        return std::nullopt;
    }
    std::vector<const DailyPrize*> wheel;
    for (const Variant& entry : pool) {
        const auto found = std::find_if(DAILY_PRIZES.begin(), DAILY_PRIZES.end(), [&entry](const DailyPrize& prize) {
            return entry.is_string() && entry.as_string() == prize.id;
        });
        // An id resolves to one row of the table, so comparing row addresses is enough to find a
        // repeated prize. The pointers stay valid after the return because the table has static
        // lifetime.
        if (found == DAILY_PRIZES.end() || std::find(wheel.begin(), wheel.end(), &*found) != wheel.end()) {
            engine::log_error("Invalid daily Dart prize type");
            return std::nullopt;
        }
        wheel.push_back(&*found);
    }
    return wheel;
}

// The prizes of a Darts wheel with their weights; empty for an unknown version or a bad pool.
std::vector<std::pair<int64_t, Prize>> dart_wheel(int64_t version, const Array& pool) {
    std::vector<std::pair<int64_t, Prize>> wheel;
    if (version == 1) {
        for (size_t index = 0; index < FIRST_WHEEL.size(); ++index) {
            wheel.emplace_back(FIRST_WEIGHTS[index], FIRST_WHEEL[index]);
        }
    } else if (version == 2 || version == DART_STACK_RULES_VERSION) {
        const auto& weights = version == 2 ? HERO_WHEEL_FIRST_WEIGHTS : HERO_WHEEL_WEIGHTS;
        for (size_t index = 0; index < HERO_WHEEL.size(); ++index) {
            wheel.emplace_back(weights[index], HERO_WHEEL[index]);
        }
    } else if (version == DART_DAILY_RULES_VERSION) {
        const std::optional<std::vector<const DailyPrize*>> daily = daily_wheel(pool);
        if (!daily) return {};
        // The first sector takes the rest of the wheel. With crystals 30, hero 1, cubes 20, wipe
        // 10 and wayfarer_keys 10 the others make 71, so exp gets 29 percent, a weight of 2900,
        // and the total is 10000.
        int64_t others = 0;
        for (size_t index = 1; index < daily->size(); ++index) others += (*daily)[index]->percent;
        for (size_t index = 0; index < daily->size(); ++index) {
            const int64_t percent = index == 0 ? 100 - others : (*daily)[index]->percent;
            wheel.emplace_back(percent * 100, (*daily)[index]->prize);
        }
    }
    return wheel;
}

// Walks the running sum of the weights and returns the first sector whose sum exceeds the roll.
// With weights 4855, 90, 60 and so on, roll 4854 gives sector 0, rolls 4855 to 4944 give sector 1
// and roll 4945 gives sector 2. An empty table always ends in the uncovered error.
template <typename Weights>
int64_t sector_of(int64_t roll, const Weights& weights, std::string_view bad_roll, std::string_view uncovered) {
    if (roll < 0 || roll >= ROLLS) {
        engine::log_error(std::string(bad_roll));
        return -1;
    }
    int64_t sum = 0;
    for (size_t index = 0; index < weights.size(); ++index) {
        sum += weights[index];
        if (roll < sum) return static_cast<int64_t>(index);
    }
    engine::log_error(std::string(uncovered));
    return -1;
}

// Halves round away from zero, so 12.5 becomes 13.
int64_t rounded(double value) { return static_cast<int64_t>(std::round(value)); }

std::string plural(int64_t count) { return count == 1 ? "" : "s"; }

// Shows one decimal where that is exact to the hundredth and two otherwise: 1.5 gives 150
// hundredths and prints "1.5", while 1.25 gives 125 and prints "1.25". Testing rounded hundredths
// keeps binary fractions from deciding the format.
std::string multiplier_text(double multiplier) {
    const int64_t hundredths = rounded(multiplier * 100);
    return hundredths % 10 == 0 ? engine::format("%.1f", multiplier) : engine::format("%.2f", multiplier);
}

// The common form that the game branches of finish fill in, so that the granting steps after them
// need not know which game was played. Its defaults mean no prize beyond the guaranteed EXP.
struct Resolved {
    Prize prize;
    std::string line;
    int64_t exp_pickups = 0;  // pickups paid as bonus EXP
    double pickup_fraction = 0;
    int64_t pickup_percent = 0;  // per pickup on the reward screens
    bool landed_fish = false;
    bool no_guaranteed_exp = false;
    bool slot_no_match = false;
};

// Builds the result text for plays settled by arcade_rewards. The wording follows the rules
// version, so an older saved play is described with the goal it was played for. Stack and catch
// judge success by the score in the loot, dig and the remaining tower case by "won" in the report.
std::string arcade_line(std::string_view kind, int64_t version, const ArcadeLoot& loot,
                        const Dictionary& performance) {
    const bool won = performance.get("won", false).as_bool(false);
    const int score = static_cast<int>(loot.score);
    if (kind == "stack") {
        if (version == 1) return engine::format("%d floors", score);
        // The 25 in both texts is written out while the test uses STACK_MAX_FLOORS, so a change to
        // one needs a change to the other.
        return loot.score == STACK_MAX_FLOORS ? std::string("25/25 blocks - You won!")
                                              : engine::format("%d/25 blocks stacked", score);
    }
    if (kind == "catch") {
        if (version == 1 || version == 2) return engine::format("Score: %d", score);
        const int size = static_cast<int>(version == 3 ? SNAKE_LEGACY_MAX_GEMS
                                                       : version == 5 ? SNAKE_DINNER_SIZE : SNAKE_CRYSTAL_DINNER_SIZE);
        return score == size ? engine::format("Snake dinner complete! %d/%d", size, size)
                             : engine::format("Snake dinner: %d/%d", score, size);
    }
    if (kind == "dig") {
        return won ? std::string("Dungeon escaped! 60/60s survived") : engine::format("%d/60s survived", score);
    }
    const int towers = static_cast<int>(version == 8 ? TOWER_SWING_TOWERS : TOWER_SWING_LEGACY_TOWERS);
    return won ? engine::format("%d/%d towers reached - You won!", towers, towers)
               : engine::format("%d/%d towers reached", score, towers);
}

}  // namespace

// Takes its entries from the same wheel as dart_labels, so for equal version and pool the same
// index names the same sector in both lists.
std::vector<int64_t> dart_weights(int64_t version, const Array& pool) {
    std::vector<int64_t> weights;
    for (const auto& [weight, prize] : dart_wheel(version, pool)) weights.push_back(weight);
    return weights;
}

std::vector<std::string> dart_labels(int64_t version, const Array& pool) {
    std::vector<std::string> labels;
    for (const auto& [weight, prize] : dart_wheel(version, pool)) labels.emplace_back(prize.label);
    return labels;
}

// An unknown version or a refused pool yields no weights, so even a valid roll then ends in the
// uncovered error and -1.
int64_t dart_from_roll(int64_t roll, int64_t version, const Array& pool) {
    return sector_of(roll, dart_weights(version, pool), "Invalid dart prize roll",
                     "Dart prize weights do not cover the roll");
}

// Uses the first number of the seed's sequence as the roll, which lets a view and finish reach the
// same sector independently. With an empty pool under the daily rules the result also depends on
// the current UTC day.
int64_t dart_prize(int64_t seed, int64_t version, const Array& pool) {
    engine::Rng rng(seed);
    return dart_from_roll(rng.randi_range(0, ROLLS - 1), version, pool);
}

// The salt starts a different random sequence from the one that picked the sector, so the ticket
// kind is not read off the same roll. Only the low 32 bits of the seed count. The order and length
// of GAMES matter too: changing either alters the kind that a given seed yields.
std::string_view dart_ticket_reward(int64_t seed) {
    engine::Rng rng(static_cast<int64_t>(static_cast<uint32_t>(seed) ^ DART_TICKET_SEED_SALT));
    return GAMES[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(GAMES.size()) - 1))];
}

// Any version other than 1 uses the second table, so callers have to choose the version
// themselves; finish comes here only for versions up to 2.
int64_t mining_from_roll(int64_t roll, int64_t version) {
    if (version == 1) {
        return sector_of(roll, FIRST_MINE_WEIGHTS, "Invalid mining prize roll",
                         "Mining prize weights do not cover the roll");
    }
    return sector_of(roll, MINE_WEIGHTS, "Invalid mining prize roll", "Mining prize weights do not cover the roll");
}

// Draws the prize first and then symbols that agree with it. The order of the random calls is part
// of the result: moving or adding one would make the same seed show other reels.
MiningResult mining_result(int64_t seed, int64_t version) {
    engine::Rng rng(seed);
    MiningResult result;
    result.prize = mining_from_roll(rng.randi_range(0, ROLLS - 1), version);
    // A win is three equal symbols, one below the prize number: prize 4 shows 3, 3, 3, which
    // matches REEL_PRIZES[4].
    if (result.prize >= 1) {
        result.symbols.fill(result.prize - 1);
        return result;
    }
    const int64_t symbols = version == 1 ? 4 : 5;
    result.symbols[0] = rng.randi_range(0, symbols - 1);
    // Adding 1 to symbols - 1 before the modulo can never land on the first symbol again. With 5
    // symbols, a first symbol of 3 and an offset of 4, the second is 7 % 5 = 2. As two reels
    // already differ, the third may be anything without forming a match.
    result.symbols[1] = (result.symbols[0] + rng.randi_range(1, symbols - 1)) % symbols;
    result.symbols[2] = rng.randi_range(0, symbols - 1);
    return result;
}

// All grants go to a loaded copy of the save, which is committed by the single save_transaction
// near the end. Any step may therefore return a failure, even after earlier grants: the copy is
// dropped and the saved play can still be claimed.
Claim finish(std::string_view kind, bool caught, const Dictionary& performance) {
    if (!game_index(kind)) {
        engine::log_error("Invalid minigame result");
        return Result::failure("Invalid minigame result.");
    }
    std::optional<ConfigFile> copy = meta_progress::_load();
    if (!copy) return Result::failure("Result could not load. Retry without paying again.");
    const MinigameState status = state(kind, -1, *copy);
    if (!status.ok) return static_cast<const Result&>(status);
    if (status.active.empty()) return Result::failure("This play is already claimed. Start a new play.");

    const Dictionary& ticket = status.active;
    double multiplier = ticket.get("multiplier").as_real();
    // A ticket without these fields counts as one play under version 1.
    const int64_t version = ticket.get("rules_version", 1).as_int();
    const int64_t plays = ticket.get("plays", 1).as_int();
    const int64_t seed = ticket.get("seed").as_int();
    // Read once, before any EXP is applied, so all EXP shares of this claim are based on the same
    // level, which is at least 1.
    const int64_t level = std::max<int64_t>(1, save_values::read(*copy, save_keys::HERO_LEVEL));

    Claim claim = Result::success();
    claim.plays = plays;
    Resolved resolved;
    std::string play_ticket_kind;
    if (kind == "darts") {
        const Array pool = ticket.get("dart_pool").as_array();
        // The wheel and the sector come from the same version and pool, which keeps the sector a
        // valid index into the wheel.
        const auto wheel = dart_wheel(version, pool);
        const int64_t sector = dart_prize(seed, version, pool);
        if (sector < 0) return Result::failure("Saved prize rules could not be read. Your play was kept.");
        resolved.prize = wheel[static_cast<size_t>(sector)].second;
        resolved.line = resolved.prize.label;
        if (resolved.prize.random_ticket) {
            play_ticket_kind = dart_ticket_reward(seed);
            resolved.line = std::string(play_tickets::name(play_ticket_kind)) + " play ticket";
        }
    } else if (kind == "fishing") {
        // The fish depends on the seed alone; caught only decides whether it is landed. An escaped
        // fish leaves the prize empty, but the play still earns its guaranteed EXP.
        const fish_catalog::Fish fish = fish_catalog::pick(seed);
        if (caught) {
            resolved.line = fish.name;
            resolved.landed_fish = true;
            const int64_t tier = ticket.get("tier").as_int();
            // The catch is kept for a later sale, so its coin value is fixed here from the fish,
            // the ticket's tier and the number of plays, and no coins are paid now.
            claim.unsold_catch = Dictionary{{"id", fish.id},
                                            {"seed", seed},
                                            {"overlay", tier},
                                            {"coins", catch_value(fish_catalog::sell_coins(fish), tier, plays)},
                                            {"plays", plays},
                                            {"sell_version", 2}};
        } else {
            resolved.line = "The fish escaped!";
        }
    } else if (kind == "dig" && version <= 2) {
        const MiningResult reels = mining_result(seed, version);
        if (reels.prize < 0) return Result::failure("Saved prize rules could not be read. Your play was kept.");
        resolved.prize = REEL_PRIZES[static_cast<size_t>(reels.prize)];
        resolved.line = MINE_LABELS[static_cast<size_t>(reels.prize)];
    } else if (kind == "dig" && version == SKILL_RULES_VERSION) {
        const Array stops = ticket.get("slot_stops", Array{}).as_array();
        // The stops come from the ticket and not from the round's report, so reels that were never
        // saved cannot be claimed.
        if (stops.size() != 3) return Result::failure("Stop all three reels before claiming this play.");
        resolved.no_guaranteed_exp = true;
        // Only three equal stops win. Stops of 3, 3, 3 pay REEL_PRIZES[4], the 500 crystals,
        // before the cap. The index relies on record_slot_stop accepting symbols 0 to 5 only.
        // Anything else pays the smaller no-match EXP.
        if (stops[0] == stops[1] && stops[1] == stops[2]) {
            const auto symbol = static_cast<size_t>(stops[0].as_int());
            resolved.prize = REEL_PRIZES[symbol + 1];
            resolved.line = SLOT_LABELS[symbol];
        } else {
            resolved.slot_no_match = true;
            resolved.line = "No match: hero EXP";
        }
    } else {
        const ArcadeLoot loot = arcade_rewards(kind, performance, version);
        if (!loot.ok) return static_cast<const Result&>(loot);
        // Arcade loot is taken as it is: the ticket's multiplier is replaced by 1, which is also
        // what the message then shows.
        multiplier = 1.0;
        resolved.prize.gems = loot.gems;
        resolved.prize.cubes = loot.cubes;
        resolved.prize.wayfarer = loot.wayfarer_keys;
        resolved.prize.warden = loot.warden_keys;
        resolved.line = arcade_line(kind, version, loot, performance);
        const bool snake_exp = kind == "catch" && (version == 5 || version == 9);
        const bool dungeon_exp = kind == "dig" && version == DUNGEON_RULES_VERSION;
        const bool tower_exp = kind == "tower" && version == ARCADE_REWARD_RULES_VERSION;
        // Pickups turn into EXP only under these rules versions; under others exp_pickups stays 0
        // and the bonus step is skipped.
        if (snake_exp || dungeon_exp || tower_exp) {
            resolved.exp_pickups = loot.exp_pickups;
            resolved.pickup_fraction = snake_exp     ? SNAKE_EXP_FRACTION
                                       : dungeon_exp ? DUNGEON_EXP_FRACTION
                                                     : TOWER_EXP_FRACTION;
            resolved.pickup_percent = snake_exp ? 2 : 1;
        }
    }

    const Prize& prize = resolved.prize;
    if (prize.hero) {
        const champion_progress::ChampionState champions = champion_progress::_state(*copy);
        if (!champions.ok) return static_cast<const Result&>(champions);
        claim.hero = ticket.get("hero_id").as_string();
        const champion_catalog::ChampionRow* row = champion_catalog::find(claim.hero);
        const std::string name = row ? std::string(row->name) : claim.hero;
        // champions was read before the grant, so it tells whether the hero is new. A hero already
        // owned is not granted again and nothing replaces it.
        claim.hero_unlocked = std::none_of(champions.owned.begin(), champions.owned.end(),
                                           [&claim](const Variant& id) { return id.as_string() == claim.hero; });
        if (claim.hero_unlocked) champion_progress::grant(*copy, claim.hero);
        resolved.line = name + (claim.hero_unlocked ? " unlocked!" : " already owned. No duplicate reward.");
    }
    int64_t base_gems = prize.gems;
    if (prize.gold) {
        claim.gold = true;
        if (commerce_progress::_owned(*copy, GOLD_TIER)) {
            base_gems = GOLD_OWNED_GEMS;
            resolved.line = "Gold border already owned: 500 base crystals!";
        } else {
            // A negative value means no border choice is stored. The current overlay is then
            // written down first, so it is worked out before the Gold tier joins the owned list.
            if (save_values::whole(*copy, save_keys::BORDER_IN_USE, -1) < 0) {
                save_values::write(*copy, save_keys::BORDER_IN_USE, overlay(*copy));
            }
            Array owned = save_values::list(*copy, save_keys::OWNED_BORDERS);
            owned.push_back(GOLD_TIER);
            save_values::write(*copy, save_keys::OWNED_BORDERS, owned);
            save_values::queue_reward(*copy, {{"kind", "overlay"}, {"tier", GOLD_TIER}, {"auto_equip", true}});
        }
    }
    // Rounding and the cap apply to one play, and only then are the plays multiplied in. 10
    // crystals at 1.25 round to 13, so 4 plays pay 52 and not 50; 25 at 1.5 round to 38, are
    // capped at 25, and 3 plays pay 75.
    int64_t gems_per_play = rounded(static_cast<double>(base_gems) * multiplier);
    if (kind != "fishing" && gems_per_play > CRYSTAL_CAP) {
        gems_per_play = CRYSTAL_CAP;
        resolved.line += " (crystal reward capped at 25 per ticket)";
    }
    claim.gems = gems_per_play * plays;
    claim.cubes = rounded(static_cast<double>(prize.cubes) * multiplier) * plays;
    claim.bursts = prize.wipes * plays;
    claim.wayfarer_keys = prize.wayfarer * plays;
    claim.warden_keys = prize.warden * plays;
    claim.forge_stones = prize.stones * plays;

    // The chest state is read only when there is something to add to it, so a failure there cannot
    // block a claim without keys or stones. Stones are written as a new total, the count just read
    // plus the prize.
    if (claim.wayfarer_keys > 0 || claim.warden_keys > 0 || claim.forge_stones > 0) {
        const chest_progress::ChestState chests = chest_progress::_state(*copy, engine::resolve_now(-1));
        if (!chests.ok) return static_cast<const Result&>(chests);
        if ((claim.wayfarer_keys > 0 || claim.warden_keys > 0) &&
            !chest_progress::grant_keys(*copy, claim.wayfarer_keys, claim.warden_keys)) {
            return Result::failure("Key reward could not be granted. Your play was kept.");
        }
        if (claim.forge_stones > 0) {
            save_values::write(*copy, save_keys::ENHANCEMENT_STONES, chests.enhancement_stones + claim.forge_stones);
        }
    }
    // One ticket per play, whatever the multiplier.
    if (!play_ticket_kind.empty()) {
        if (!play_tickets::add(*copy, play_ticket_kind, plays)) {
            return Result::failure("Random play ticket could not be granted. Your result was kept.");
        }
        claim.play_ticket_kind = play_ticket_kind;
        claim.tickets = Dictionary{{play_ticket_kind, plays}};
    }
    save_values::add(*copy, save_keys::CRYSTALS, claim.gems);
    if (claim.cubes > 0) meta_progress::reward_cubes(*copy, claim.cubes);
    if (claim.bursts > 0) save_values::add(*copy, save_keys::SCREEN_KILLS, claim.bursts);
    if (prize.gear) {
        const equipment_progress::EquipmentState equipment = equipment_progress::state(*copy);
        if (!equipment.ok) return static_cast<const Result&>(equipment);
        // The multiplier is rounded to whole copies before the plays count: 1.5 with 3 plays gives
        // 2 * 3 = 6 copies.
        claim.gear = rounded(multiplier) * plays;
        const auto items = static_cast<int64_t>(equipment_catalog::IDS.size());
        for (int64_t copy_index = 0; copy_index < claim.gear; ++copy_index) {
            // Starts at an item chosen by the seed and moves one place along the catalogue per
            // copy, wrapping at its end. Copies therefore differ until every item has been given
            // once, and a retry grants the same ones.
            equipment_progress::grant(*copy, equipment_catalog::IDS[static_cast<size_t>((seed + copy_index) % items)],
                                      GEAR_PRIZE_TIER);
        }
    }

    const int64_t level_share = meta_progress::percentage_exp(level, PLAY_EXP_FRACTION);
    claim.guaranteed_exp = resolved.no_guaranteed_exp ? 0 : level_share * plays;
    // The same EXP in percent, for the reward screens. The literals mirror the EXP fractions, 2
    // for 0.02 and 1 for 0.01, and must follow them. Three plays of a version 9 snake round with 4
    // pickups give 2 * 3 + 2 * 4 * 3 = 30.
    int64_t exp_percent = resolved.no_guaranteed_exp ? 0 : 2 * plays;
    if (prize.exp_bonus) {
        claim.bonus_exp = level_share * plays;
        exp_percent += 2 * plays;
    } else if (resolved.slot_no_match) {
        claim.bonus_exp = meta_progress::percentage_exp(level, SLOT_NO_MATCH_EXP_FRACTION) * plays;
        exp_percent += plays;
    } else if (resolved.exp_pickups > 0) {
        claim.bonus_exp =
            meta_progress::percentage_exp(level, resolved.pickup_fraction) * resolved.exp_pickups * plays;
        exp_percent += resolved.pickup_percent * resolved.exp_pickups * plays;
    }
    claim.exp = claim.guaranteed_exp + claim.bonus_exp;
    if (claim.exp > 0) meta_progress::apply_hero_exp(*copy, static_cast<double>(claim.exp));

    // The stored catch is replaced by this one, and the collection count for the fish rises by the
    // number of plays, not by one.
    if (resolved.landed_fish) {
        save_values::write(*copy, save_keys::FISH_CATCH, claim.unsold_catch);
        Dictionary collection = save_values::map(*copy, save_keys::FISH_COLLECTION);
        const Variant id = claim.unsold_catch.get("id");
        collection.set(id, collection.get(id, 0).as_int() + plays);
        save_values::write(*copy, save_keys::FISH_COLLECTION, collection);
    }
    // Emptying the active play in the same copy as the grants is what stops a second payout: the
    // next finish finds no play and reports it as already claimed.
    copy->set_value(save_keys::MINIGAMES, std::string(kind) + "_active", Dictionary{});
    if (!meta_progress::save_transaction(*copy, true, static_cast<double>(exp_percent),
                                         kind == "stack" ? resolved.line : std::string())) {
        return Result::failure("Could not save reward. Retry this result; no extra charge.");
    }

    // From here on the claim is committed, so these steps only build text and must not fail or
    // change the save.
    std::vector<std::string> lines;
    // A landed fish shows its sale value in place of the reward list and multiplier; its EXP
    // appears in the last line.
    if (resolved.landed_fish) {
        lines.push_back(engine::format("%s caught! Sell for %d fish coins.", resolved.line.c_str(),
                                       static_cast<int>(claim.unsold_catch.get("coins").as_int())));
    } else {
        lines.push_back(resolved.line);
        std::vector<std::string> parts;
        const auto part = [&parts](int64_t amount, const std::string& words) {
            if (amount > 0) parts.push_back("+" + std::to_string(amount) + " " + words);
        };
        // Amounts of zero are left out. The hero EXP here is the whole sum, which the last line
        // splits into guaranteed and bonus.
        part(claim.gems, "crystals");
        part(claim.cubes, "cubes");
        part(claim.bursts, "Floor wipes");
        part(claim.gear, "rare equipment");
        part(claim.exp, "hero EXP");
        part(claim.wayfarer_keys, "Wayfarer's Key" + plural(claim.wayfarer_keys));
        part(claim.warden_keys, "Warden's Key" + plural(claim.warden_keys));
        part(claim.forge_stones, "Forge Stone" + plural(claim.forge_stones));
        if (!play_ticket_kind.empty()) {
            part(plays, std::string(play_tickets::name(play_ticket_kind)) + " play ticket" + plural(plays));
        }
        lines.push_back(parts.empty() ? std::string("No rewards this play.") : engine::join(parts, " / "));
        lines.push_back("Overlay reward x" + multiplier_text(multiplier));
    }
    std::string last = engine::format("%d play%s", static_cast<int>(plays), plural(plays).c_str());
    // Manual-stop Slots has no guaranteed share, so it shows a single EXP figure, and none at all
    // after a match.
    if (kind == "dig" && version == SKILL_RULES_VERSION) {
        if (claim.exp > 0) last += engine::format(" / +%d hero EXP reward", static_cast<int>(claim.exp));
    } else {
        last += engine::format(" / +%d guaranteed hero EXP", static_cast<int>(claim.guaranteed_exp));
        if (claim.bonus_exp > 0) last += engine::format(" / +%d bonus hero EXP", static_cast<int>(claim.bonus_exp));
    }
    lines.push_back(last);
    claim.message = engine::join(lines, "\n");
    return claim;
}

// Symbols 0 to 5 are the indices of SLOT_LABELS. The check comes before the save is loaded,
// because finish later uses the stored symbol as an array index.
SlotStop record_slot_stop(int64_t reel, int64_t symbol) {
    if (reel < 0 || reel > 2 || symbol < 0 || symbol > 5) {
        engine::log_error("Invalid Slots stop");
        return Result::failure("Reel stop could not be read. Your play was kept.");
    }
    std::optional<ConfigFile> copy = meta_progress::_load();
    if (!copy) return Result::failure("Reel stop could not load. Retry without spending another ticket.");
    const MinigameState status = state("dig", -1, *copy);
    if (!status.ok) return static_cast<const Result&>(status);
    if (status.active.empty() || status.active.get("rules_version", 1).as_int() != SKILL_RULES_VERSION) {
        return Result::failure("No manual-stop Slots round is active.");
    }
    Array stops = status.active.get("slot_stops", Array{}).as_array();
    // The number of stops saved is the only reel accepted next. With one stop stored, reel 0 is
    // refused as a repeat and reel 2 as out of turn, so a repeated tap cannot replace a saved
    // symbol.
    if (static_cast<int64_t>(stops.size()) != reel) {
        return Result::failure("This reel is already stopped. Your saved stops were kept.");
    }
    stops.push_back(symbol);
    // The ticket is copied whole and only its stops are replaced, so the seed, plays and rules
    // version that finish needs stay in the saved play.
    Dictionary ticket = status.active;
    ticket.set("slot_stops", stops);
    copy->set_value(save_keys::MINIGAMES, "dig_active", ticket);
    if (!meta_progress::save_transaction(*copy, false)) {
        return Result::failure("Could not save this stop. Tap retry; no extra charge.");
    }
    SlotStop stop = Result::success("Reel stopped");
    stop.ticket = ticket;
    return stop;
}

}  // namespace minigame_progress
