/*
 * Turns numbers into reward bundles, grants a bundle into a loaded save and words it for display.
 * `bonus` is the base rule that `quest` builds on, while `chest` maps a random roll to a ticket.
 * `apply` checks the ticket counts and then the whole bundle before it changes anything, and
 * afterwards sends each reward to the module that owns it. A new reward key has to be known to
 * `is_granted`, to the dispatch in `apply` and to `title`.
 */
#include "Scripts/progress/reward_rotation.h"

#include <cmath>

#include "Scripts/progress/chest_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/play_tickets.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/reward_keys.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"

namespace reward_rotation {

using result_record::Result;

namespace {

using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;

namespace KEYS = reward_keys;

// In C++ the remainder takes the sign of the value, so −3 % 10 is −3; adding the divisor turns it
// into 7. The divisor must be positive.
int64_t non_negative_mod(int64_t value, int64_t divisor) { return ((value % divisor) + divisor) % divisor; }

// The game of a ticket key, or "" for any other key.
std::string_view ticket_game(std::string_view key) {
    for (const std::string_view game : KEYS::GAME_KINDS) {
        if (key == KEYS::tickets(game)) return game;
    }
    return {};
}

bool is_counter(std::string_view key) {
    return key == KEYS::CRYSTALS || key == KEYS::ROLLS || key == KEYS::SCREEN_KILLS;
}

bool is_key_reward(std::string_view key) { return key == KEYS::WAYFARER_KEYS || key == KEYS::WARDEN_KEYS; }

bool is_granted(std::string_view key) {
    return key == KEYS::EXP || is_counter(key) || is_key_reward(key) || !ticket_game(key).empty();
}

// The save value behind a counted reward key.
const save_keys::Whole& counter_place(std::string_view key) {
    if (key == KEYS::CRYSTALS) return save_keys::CRYSTALS;
    if (key == KEYS::ROLLS) return save_keys::ROLLS;
    // Whatever is not crystals or rolls ends up here, so call this only for keys that passed
    // `is_counter`.
    return save_keys::SCREEN_KILLS;
}

// Looks at the whole bundle before anything is granted, so one bad entry refuses the rest. An
// empty bundle is valid.
bool valid_bundle(const Dictionary& rewards) {
    for (const auto& [key, amount] : rewards) {
        if (!key.is_string() || !amount.is_int() || amount.as_int() < 1) {
            engine::log_error("Invalid rotating reward amount");
            return false;
        }
        if (!is_granted(key.as_string())) {
            engine::log_error("Invalid rotating reward kind: " + key.as_string());
            return false;
        }
    }
    return true;
}

std::string title(std::string_view key) {
    if (key == KEYS::EXP) return "hero EXP";
    if (key == KEYS::CRYSTALS) return "crystals";
    if (key == KEYS::ROLLS) return "cubes";
    if (key == KEYS::SCREEN_KILLS) return "Soul Bursts";
    if (key == KEYS::WAYFARER_KEYS) return "Wayfarer's Keys";
    if (key == KEYS::WARDEN_KEYS) return "Warden's Keys";
    if (const std::string_view game = ticket_game(key); !game.empty()) {
        return std::string(play_tickets::name(game)) + " tickets";
    }
    return std::string(key);
}

}  // namespace

// Variant 13 has last digit 3 and 13 mod 6 = 1, so it pays fishing tickets; 14 pays one Soul
// Burst; 12 pays cubes. Over ten consecutive variants that makes three ticket, two Soul Burst and
// five cube results.
Dictionary bonus(int64_t variant, int64_t amount) {
    const int64_t tenth = non_negative_mod(variant, 10);
    if (tenth == 1 || tenth == 3 || tenth == 7) {
        const std::string_view game = KEYS::GAME_KINDS[static_cast<size_t>(non_negative_mod(variant, 6))];
        return {{KEYS::tickets(game), amount}};
    }
    if (non_negative_mod(variant, 5) == 4) return {{KEYS::SCREEN_KILLS, 1}};
    return {{KEYS::ROLLS, amount}};
}

Dictionary quest(int64_t period, int64_t slot, bool weekly, bool hardcore) {
    // Period 5, slot 1, weekly and hardcore gives variant 8, hence 3 cubes, followed by the 75
    // crystals set below.
    Dictionary rewards = bonus(period + slot + (hardcore ? 2 : 0), weekly ? 3 : 1);
    rewards.set(KEYS::CRYSTALS, weekly ? 75 : 25);
    return rewards;
}

Dictionary chest(int64_t /*day*/, double roll) {
    // NaN fails both range comparisons, so it needs the finite check.
    if (!std::isfinite(roll) || roll < 0.0 || roll > 1.0) {
        engine::log_error("Invalid chest ticket roll");
        return {};
    }
    if (roll >= CHEST_TICKET_CHANCE) return {};
    // Stretches the winning range over the five games: a roll of 0.06 gives 0.48 × 5 = 2.4, index
    // 2, `dig`. The cap keeps a value rounded up to 5 inside the array.
    const auto index = std::min<size_t>(4, static_cast<size_t>(std::floor(roll / CHEST_TICKET_CHANCE * 5.0)));
    return {{KEYS::tickets(TICKET_CYCLE[index]), 1}};
}

Result apply(ConfigFile& config, const Dictionary& rewards, bool from_run) {
    // Checked even when the bundle holds no tickets, so damaged counts stop the claim before any
    // change.
    if (const play_tickets::TicketState tickets = play_tickets::state(config); !tickets.ok) return Result(tickets);
    if (!valid_bundle(rewards)) return Result::failure("Rewards could not be read. Nothing was claimed.");

    const int64_t wayfarer = rewards.get(KEYS::WAYFARER_KEYS, 0).as_int();
    const int64_t warden = rewards.get(KEYS::WARDEN_KEYS, 0).as_int();
    // Both key kinds are granted in one call ahead of the loop. Inside the loop they match neither
    // branch and are just counted in the run summary.
    if ((wayfarer > 0 || warden > 0) && !chest_progress::grant_keys(config, wayfarer, warden)) {
        return Result::failure("Key rewards could not be saved. Please retry.");
    }
    for (const auto& [key_value, amount_value] : rewards) {
        const std::string& key = key_value.as_string();
        const int64_t amount = amount_value.as_int();
        if (key == KEYS::EXP) {
            meta_progress::apply_hero_exp(config, static_cast<double>(amount), from_run);
            // Skips the summary line below; `from_run` has already been handed to the EXP routine.
            continue;
        }
        if (is_counter(key)) {
            save_values::add(config, counter_place(key), amount);
        } else if (const std::string_view game = ticket_game(key); !game.empty()) {
            if (!play_tickets::add(config, game, amount)) {
                return Result::failure("Ticket rewards could not be saved. Please retry.");
            }
        }
        if (from_run) meta_progress::summary_add(config, key, static_cast<double>(amount));
    }
    return Result::success();
}

std::string describe(const Dictionary& rewards) {
    std::string text;
    for (const auto& [key, amount] : rewards) {
        if (!text.empty()) text += ", ";
        const std::string shown = key.as_string() == KEYS::EXP ? meta_progress::format_exp(amount.as_real())
                                                               : std::to_string(amount.as_int());
        text += "+" + shown + " " + title(key.as_string());
    }
    return text;
}

}  // namespace reward_rotation
