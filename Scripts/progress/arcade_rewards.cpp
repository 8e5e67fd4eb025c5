/*
 * Turns the reported result of an arcade play into loot, or into a failure with a message for the
 * player. arcade_rewards picks the game's function by kind; that function checks each count it
 * needs with bounded and applies the payout rule of the given version. Where pickups are not
 * reported as counts, they are worked out again from their index, and in some versions the seed,
 * so the same result gives the same loot each time. Nothing is saved here.
 */
#include "Scripts/progress/arcade_rewards.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/rng.h"

namespace minigame_progress {

using result_record::Result;

namespace {

constexpr std::string_view CRYSTAL = "crystal";
constexpr std::string_view WAYFARER = "wayfarer_keys";
constexpr std::string_view WARDEN = "warden_keys";
constexpr std::string_view EXP = "exp";

// A whole number within bounds; reals and texts are refused like values out of range.
std::optional<int64_t> bounded(const engine::Dictionary& performance, std::string_view field, int64_t high,
                               std::optional<int64_t> absent = std::nullopt) {
    // The default applies only to a nil value; without one, nil is refused too. With a high of 50,
    // the integers 0 and 50 pass, while 51, -1 and 50.0 give nullopt. A field that is present but
    // wrong never falls back to the default.
    const engine::Variant value = performance.get(field);
    if (value.is_nil() && absent) return absent;
    if (!value.is_int() || value.as_int() < 0 || value.as_int() > high) return std::nullopt;
    return value.as_int();
}

ArcadeLoot refused(std::string_view log_line, std::string_view message) {
    engine::log_error(std::string(log_line));
    return Result::failure(message);
}

// A kind that matches none of the four, such as the empty view returned for a bad index, adds
// nothing.
void count_pickup(ArcadeLoot& loot, std::string_view kind) {
    if (kind == CRYSTAL) ++loot.gems;
    if (kind == WAYFARER) ++loot.wayfarer_keys;
    if (kind == WARDEN) ++loot.warden_keys;
    if (kind == EXP) ++loot.exp_pickups;
}

// Makes one draw per pickup, for indices 0 to pickups - 1. Despite the name, a draw that is not a
// key comes back as a crystal and adds a gem.
void count_key_pickups(ArcadeLoot& loot, int64_t seed, int64_t pickups) {
    for (int64_t index = 0; index < pickups; ++index) count_pickup(loot, arcade_pickup_for_seed(seed, index));
}

ArcadeLoot progress_payout(double progress, bool won, int64_t score) {
    ArcadeLoot loot = Result::success();
    // A win pays the full clear amount whatever the progress. Otherwise the gems are the clamped
    // share of ARCADE_PROGRESS_GEMS, rounded to the nearest whole number, and no cube or key is
    // given.
    loot.gems = won ? ARCADE_CLEAR_GEMS
                    : static_cast<int64_t>(std::round(static_cast<double>(ARCADE_PROGRESS_GEMS) *
                                                      std::clamp(progress, 0.0, 1.0)));
    loot.cubes = won ? 1 : 0;
    loot.warden_keys = won ? 1 : 0;
    loot.score = score;
    return loot;
}

// A missing seed reads as 0, which still gives a repeatable series of draws; a missing win flag
// reads as not won.
int64_t seed_of(const engine::Dictionary& performance) { return performance.get("seed", 0).as_int(0); }
bool won_in(const engine::Dictionary& performance) { return performance.get("won", false).as_bool(false); }

ArcadeLoot stack_loot(const engine::Dictionary& performance, int64_t version) {
    const std::optional<int64_t> floors =
        bounded(performance, "floors", version == 1 ? STACK_LEGACY_MAX_FLOORS : STACK_MAX_FLOORS);
    if (!floors) return refused("Invalid Block Stack score", "Tower score could not be read. Your play was kept.");
    ArcadeLoot loot = Result::success();
    loot.score = *floors;
    // Version 1 pays by height with caps: 8 floors give 40 gems, 1 cube and 1 key, and 10 floors
    // reach both caps with 50 gems and 2 cubes.
    if (version == 1) {
        loot.gems = std::min<int64_t>(50, *floors * 5);
        loot.cubes = std::min<int64_t>(2, *floors / 5);
        loot.warden_keys = *floors >= 8 ? 1 : 0;
    } else if (version == 8) {
        // Version 8 has no gem formula: each floor is one seeded pickup, and only the full height
        // adds a cube.
        count_key_pickups(loot, seed_of(performance), *floors);
        loot.cubes = *floors == STACK_MAX_FLOORS ? 1 : 0;
    } else {
        // The win is read from the floor count, not from a flag. Short of the top, each floor pays
        // 2 gems, so 7 floors give 14.
        const bool won = *floors == STACK_MAX_FLOORS;
        loot.gems = won ? ARCADE_CLEAR_GEMS : *floors * 2;
        loot.cubes = won ? 1 : 0;
        loot.warden_keys = won ? 1 : 0;
    }
    return loot;
}

ArcadeLoot dungeon_loot(const engine::Dictionary& performance, int64_t version) {
    const std::optional<int64_t> seconds = bounded(performance, "seconds", DUNGEON_RUN_SECONDS);
    if (!seconds) {
        return refused("Invalid Dungeon Run progress", "Dungeon progress could not be read. Your play was kept.");
    }
    const bool won = won_in(performance);
    // Versions other than 7 pay by the share of the run survived, with the win taken from the
    // reported flag.
    if (version != 7) {
        return progress_payout(static_cast<double>(*seconds) / static_cast<double>(DUNGEON_RUN_SECONDS), won,
                               *seconds);
    }
    const std::optional<int64_t> crystals = bounded(performance, "crystals", DUNGEON_MAX_CRYSTALS);
    const std::optional<int64_t> exp = bounded(performance, "exp_pickups", DUNGEON_MAX_PICKUPS);
    // The two key counts may be absent and then count as 0, whereas crystals and exp_pickups must
    // be there. One bad count refuses the whole result, so loot is never paid in part.
    const std::optional<int64_t> wayfarer = bounded(performance, "wayfarer_keys", DUNGEON_MAX_PICKUPS, 0);
    const std::optional<int64_t> warden = bounded(performance, "warden_keys", DUNGEON_MAX_PICKUPS, 0);
    if (!crystals || !exp || !wayfarer || !warden) {
        return refused("Invalid Dungeon Run pickup count", "Dungeon rewards could not be read. Your play was kept.");
    }
    ArcadeLoot loot = Result::success();
    loot.gems = *crystals;
    loot.exp_pickups = *exp;
    loot.wayfarer_keys = *wayfarer;
    loot.warden_keys = *warden;
    loot.cubes = won ? 1 : 0;
    loot.score = *seconds;
    return loot;
}

ArcadeLoot tower_loot(const engine::Dictionary& performance, int64_t version) {
    const int64_t towers_of_version = version == 8 ? TOWER_SWING_TOWERS : TOWER_SWING_LEGACY_TOWERS;
    const std::optional<int64_t> towers = bounded(performance, "towers", towers_of_version);
    if (!towers) {
        return refused("Invalid Tower Swing progress", "Tower progress could not be read. Your play was kept.");
    }
    if (version != 8) {
        return progress_payout(static_cast<double>(*towers) / static_cast<double>(TOWER_SWING_LEGACY_TOWERS),
                               won_in(performance), *towers);
    }
    // The limit is the number of towers reached, so towers has to be checked first: with 6 towers,
    // 0 to 6 EXP pickups pass and 7 is refused.
    const std::optional<int64_t> exp = bounded(performance, "exp_pickups", *towers, 0);
    if (!exp) {
        return refused("Invalid Tower Swing EXP pickup count",
                       "Tower EXP rewards could not be read. Your play was kept.");
    }
    ArcadeLoot loot = Result::success();
    count_key_pickups(loot, seed_of(performance), *towers);
    loot.cubes = *towers == TOWER_SWING_TOWERS ? 1 : 0;
    loot.exp_pickups = *exp;
    loot.score = *towers;
    return loot;
}

ArcadeLoot snake_loot(const engine::Dictionary& performance, int64_t version) {
    // Versions 5 and 9 replay the food eaten, version 3 pays the gem count directly, and any other
    // version falls through to the basket fields at the end.
    if (version == 5 || version == 9) {
        const std::optional<int64_t> eaten =
            bounded(performance, "eaten", version == 5 ? SNAKE_DINNER_SIZE : SNAKE_CRYSTAL_DINNER_SIZE);
        if (!eaten) return refused("Invalid Snake dinner count", "Snake score could not be read. Your play was kept.");
        ArcadeLoot loot = Result::success();
        const int64_t seed = seed_of(performance);
        for (int64_t index = 0; index < *eaten; ++index) {
            // Version 5 follows a fixed menu and ignores the seed; version 9 draws from it. The
            // bound on eaten keeps index inside the range that either function accepts.
            count_pickup(loot, version == 5 ? snake_food(index) : snake_reward_food(index, seed));
        }
        loot.score = *eaten;
        return loot;
    }
    if (version == 3) {
        const std::optional<int64_t> gems = bounded(performance, "gems", SNAKE_LEGACY_MAX_GEMS);
        if (!gems) return refused("Invalid Snake gem count", "Snake score could not be read. Your play was kept.");
        ArcadeLoot loot = Result::success();
        loot.gems = *gems;
        loot.warden_keys = *gems == SNAKE_LEGACY_MAX_GEMS ? 1 : 0;
        loot.score = *gems;
        return loot;
    }
    struct Field {
        std::string_view name;
        int64_t high;
    };
    // These limits decide what is accepted, and the smaller caps below decide what is paid: 40
    // gems, 2 cubes and 1 ticket pass and pay 25 gems, 1 cube and 1 warden key, while 51 gems are
    // refused. The values are used by position, so the order here must match the indices below.
    constexpr Field fields[] = {{"gems", 50}, {"cubes", 2}, {"tickets", 2}, {"score", 1000}};
    int64_t values[std::size(fields)] = {};
    for (size_t index = 0; index < std::size(fields); ++index) {
        const std::optional<int64_t> value = bounded(performance, fields[index].name, fields[index].high);
        if (!value) {
            return refused("Invalid Catch & Dodge result: " + std::string(fields[index].name),
                           "Basket rewards could not be read. Your play was kept.");
        }
        values[index] = *value;
    }
    ArcadeLoot loot = Result::success();
    loot.gems = std::min<int64_t>(25, values[0]);
    loot.cubes = std::min<int64_t>(1, values[1]);
    loot.warden_keys = std::min<int64_t>(1, values[2]);
    loot.score = values[3];
    return loot;
}

}  // namespace

ArcadeLoot arcade_rewards(std::string_view kind, const engine::Dictionary& performance, int64_t version) {
    if (kind == "stack") return stack_loot(performance, version);
    if (kind == "dig") return dungeon_loot(performance, version);
    if (kind == "tower") return tower_loot(performance, version);
    if (kind == "catch") return snake_loot(performance, version);
    return refused("Unknown arcade result", "Unknown arcade game.");
}

std::string_view arcade_pickup_for_seed(int64_t seed, int64_t index) {
    // Only the low 32 bits of seed and index count, and the unsigned product wraps by definition.
    // A fresh generator per call makes the result depend on seed and index alone, not on the order
    // of calls. Changing the salt, the multiplier or the generator changes the loot of a given
    // seed.
    const uint32_t mixed = static_cast<uint32_t>(seed) ^ KEY_PICKUP_SEED_SALT ^
                           (static_cast<uint32_t>(index) * KEY_PICKUP_INDEX_MULTIPLIER);
    engine::Rng rng(static_cast<int64_t>(mixed));
    const double roll = rng.randf();
    // The chances are stacked on one roll: the lowest slice is a wayfarer key, the next slice a
    // warden key, and the rest crystal.
    if (roll < WAYFARER_KEY_CHANCE) return WAYFARER;
    if (roll < WAYFARER_KEY_CHANCE + WARDEN_KEY_CHANCE) return WARDEN;
    return CRYSTAL;
}

std::string_view snake_reward_food(int64_t index, int64_t seed) {
    if (index < 0 || index >= SNAKE_CRYSTAL_DINNER_SIZE) {
        engine::log_error("Invalid Snake reward pickup index");
        return {};
    }
    // Indices 4, 9, 14 and so on are EXP without a draw. They still use up their index, so the
    // draws at the other places do not shift.
    return (index + 1) % 5 == 0 ? EXP : arcade_pickup_for_seed(seed, index);
}

std::string_view snake_food(int64_t index) {
    if (index < 0 || index >= SNAKE_DINNER_SIZE) {
        engine::log_error("Invalid Snake dinner index");
        return {};
    }
    if (index == 25) return WAYFARER;
    if (index == 51) return WARDEN;
    // The key at index 25 is left out of the count of five: index 24 is place 25 and EXP, index 26
    // is place 26, and the next EXP comes at index 30. The key at 51 does take up a place.
    const int64_t place = index > 25 ? index : index + 1;
    return place % 5 == 0 ? EXP : CRYSTAL;
}

}  // namespace minigame_progress
