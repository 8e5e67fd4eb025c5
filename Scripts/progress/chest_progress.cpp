/*
 * Opens reward chests against a copy of the save. Each opening loads a copy, has _state validate
 * the chest section, takes the payment in the copy, lets roll draw and store the reward there, and
 * commits everything with one save_transaction. A return before that commit drops the copy, so
 * payment and reward are stored together or not at all. roll writes totals computed from the
 * ChestState it is handed, so that state must match the copy at every roll.
 */
#include "Scripts/progress/chest_progress.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/strings.h"

namespace chest_progress {

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using result_record::Result;

// Ties a save key to the field it fills, so one loop in _state validates and loads every count by
// the same rule.
struct CountKey {
    std::string_view key;
    int64_t ChestState::*count;
};
constexpr std::array<CountKey, 3> COUNT_KEYS = {{{"wayfarer_keys", &ChestState::wayfarer_keys},
                                                 {"warden_keys", &ChestState::warden_keys},
                                                 {"enhancement_stones", &ChestState::enhancement_stones}}};
// Ties a stored ready time to two fields: the absolute time, and the seconds left that _state
// derives from it.
struct TimeKey {
    std::string_view key;
    double ChestState::*ready;
    double ChestState::*ready_in;
};
constexpr std::array<TimeKey, 3> TIME_KEYS = {
    {{"wayfarer_free_ready", &ChestState::wayfarer_free_ready, &ChestState::wayfarer_free_in},
     {"warden_free_ready", &ChestState::warden_free_ready, &ChestState::warden_free_in},
     {"warden_ad_free_ready", &ChestState::warden_ad_free_ready, &ChestState::warden_ad_free_in}}};
// By chest, in the order of KINDS.
constexpr std::array<int64_t ChestState::*, 2> KEYS_OF = {&ChestState::wayfarer_keys, &ChestState::warden_keys};
constexpr std::array<double ChestState::*, 2> FREE_IN_OF = {&ChestState::wayfarer_free_in,
                                                            &ChestState::warden_free_in};
// These two chances apply only after the stone draw has missed. For the Cache that makes 25%
// stones, 0.75 * 0.7 = 52.5% Common and 22.5% Uncommon; for a Vault pull with no Epic due, 50%
// stones, 0.5 * 0.15 = 7.5% Epic and 42.5% Rare.
constexpr double CACHE_COMMON_CHANCE = 0.7;
constexpr double VAULT_EPIC_CHANCE = 0.15;
constexpr int64_t UNCOMMON_TIER = 1;
constexpr int64_t RARE_TIER = 2;
constexpr int64_t EPIC_TIER = 3;

// The position found here also indexes NAMES, KEY_NAMES, KEYS_OF and FREE_IN_OF, so those arrays
// must keep the order of KINDS.
std::optional<size_t> kind_index(std::string_view kind) {
    const auto found = std::find(KINDS.begin(), KINDS.end(), kind);
    if (found == KINDS.end()) return std::nullopt;
    return static_cast<size_t>(found - KINDS.begin());
}

std::string text(std::string_view value) { return std::string(value); }

// Seed 0 is a real, repeatable seed; only negative values ask for a random one.
engine::Rng generator(int64_t seed_value) {
    engine::Rng rng;
    if (seed_value >= 0) {
        rng.set_seed(seed_value);
    } else {
        rng.randomize();
    }
    return rng;
}

// Changes only the wording of the message: a Cache item of tier 1 is announced as "Great" while
// its reward entry still carries tier 1.
std::string tier_title(size_t chest, int64_t tier) {
    if (KINDS[chest] == CACHE && tier == UNCOMMON_TIER) return "Great";
    return text(equipment_catalog::TIER_TITLES[static_cast<size_t>(tier)]);
}

// Rolls one reward into a validated copy: stones, pity, the granted copy and its reveal entry. The draws are taken
// in this order on every build: stone chance (unless an Epic is due), then the amount, or the tier chance (unless
// an Epic is due) and the item index. Nothing when the equipment values cannot take the grant.
std::optional<Dictionary> roll(ConfigFile& copy, const ChestState& chests, size_t chest, engine::Rng& rng) {
    const bool vault = KINDS[chest] == VAULT;
    const int64_t pity = chests.warden_pity;
    // _state lets through only 1 to 10, so an Epic is due at exactly 1. From 10, nine pulls
    // without an Epic count down to 1 and the tenth is forced; stone drops count down too.
    const bool epic_due = vault && pity <= 1;
    const double stone_chance = vault ? VAULT_STONE_DROP_CHANCE : CACHE_STONE_DROP_CHANCE;

    if (!epic_due && rng.randf() < stone_chance) {
        const int64_t amount = rng.randi_range(STONE_DROP_MIN, STONE_DROP_MAX);
        // Writes a total, not an increment, so a ChestState older than the copy would wipe out
        // stones added in between.
        save_values::write(copy, save_keys::ENHANCEMENT_STONES, chests.enhancement_stones + amount);
        save_values::queue_reward(copy, Dictionary{{"kind", "chest_stones"}, {"amount", amount}});
        // An Epic that is due skips this branch, so pity is at least 2 here and the stored value
        // never falls to 0, which _state would reject.
        if (vault) copy.set_value("chests", "warden_pity", pity - 1);
        return Dictionary{{"kind", "enhancement_stones"}, {"amount", amount}, {"name", "Forge Stones"}};
    }

    int64_t tier = 0;
    if (vault) {
        // The condition groups as (epic_due || draw < chance), so a forced Epic takes no tier draw
        // and the item index comes from the generator's next value.
        tier = epic_due || rng.randf() < VAULT_EPIC_CHANCE ? EPIC_TIER : RARE_TIER;
    } else {
        tier = rng.randf() < CACHE_COMMON_CHANCE ? 0 : UNCOMMON_TIER;
    }
    const auto last = static_cast<int64_t>(equipment_catalog::IDS.size()) - 1;
    const std::string_view id = equipment_catalog::IDS[static_cast<size_t>(rng.randi_range(0, last))];
    // By now the copy may already hold the payment or earlier rolls of a batch, so a caller that
    // gets nothing back must abandon the copy.
    if (!equipment_progress::grant(copy, id, tier)) return std::nullopt;
    // Any Epic restarts the count at 10, a lucky one as well as a forced one.
    if (vault) copy.set_value("chests", "warden_pity", tier == EPIC_TIER ? VAULT_PITY_MAX : pity - 1);
    return Dictionary{{"kind", "equipment"}, {"id", id}, {"tier", tier}, {"name", equipment_catalog::item(id)->name}};
}

// Stone rewards have no tier entry and gear has no amount, so the kind is tested before either is
// read.
ChestPull pull_result(size_t chest, std::string_view payment, const Dictionary& reward) {
    const std::string chest_name = text(NAMES[chest]);
    const std::string message =
        reward.get("kind") == Variant("equipment")
            ? chest_name + ": " + tier_title(chest, reward.get("tier").as_int()) + " " +
                  reward.get("name").as_string() + "!"
            : engine::format("%s: +%lld Forge Stones!", chest_name.c_str(),
                             static_cast<long long>(reward.get("amount").as_int()));
    ChestPull pulled = Result::success(message);
    pulled.kind = KINDS[chest];
    pulled.payment = payment;
    pulled.reward = reward;
    return pulled;
}

}  // namespace

// A missing key counts as a fresh start: no keys or stones, full pity and free pulls ready at
// once. A value that is present but of the wrong type or range fails the whole read, and the
// fields filled so far are dropped.
ChestState _state(const ConfigFile& copy, double now) {
    ChestState chests = Result::success();
    for (const auto& [key, count] : COUNT_KEYS) {
        const Variant stored = copy.get_value("chests", key, 0);
        if (!stored.is_int() || stored.as_int() < 0 || stored.as_int() > save_values::MAX_WHOLE) {
            engine::log_error("Invalid chest inventory value: " + text(key));
            return Result::failure("Chest inventory could not be read. Nothing was changed.");
        }
        chests.*count = stored.as_int();
    }
    const Variant pity = copy.get_value("chests", "warden_pity", VAULT_PITY_MAX);
    if (!pity.is_int() || pity.as_int() < 0) {
        engine::log_error("Invalid chest inventory value: warden_pity");
        return Result::failure("Chest inventory could not be read. Nothing was changed.");
    }
    // A whole number outside 1 to 10 gets its own message, apart from the wrong types and
    // negatives refused above.
    if (pity.as_int() < 1 || pity.as_int() > VAULT_PITY_MAX) {
        engine::log_error("Invalid Warden's Vault pity counter");
        return Result::failure("Warden's Vault pity could not be read. Nothing was changed.");
    }
    chests.warden_pity = pity.as_int();
    const double time = engine::resolve_now(now);
    for (const auto& [key, ready_at, ready_in] : TIME_KEYS) {
        const double ready = save_values::number_value(copy.get_value("chests", key, 0.0), -1.0);
        // Written as a negated comparison so that NaN fails as well; ready < 0.0 would let it
        // through. The fallback of -1.0 fails here too.
        if (!(ready >= 0.0)) {
            engine::log_error("Invalid chest cooldown value: " + text(key));
            return Result::failure("Chest cooldown could not be read. Nothing was changed.");
        }
        chests.*ready_at = ready;
        // A ready time of 1000 leaves 600 seconds at time 400, and 0 rather than -500 at time
        // 1500.
        chests.*ready_in = std::max(0.0, ready - time);
    }
    return chests;
}

ChestState state(double now) {
    // Reading needs no copy of its own, so this takes the shared const one; the pulls use read()
    // because they modify what they get.
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    if (!copy) return Result::failure("Chests could not be loaded. Please retry.");
    return _state(*copy, now);
}

bool grant_keys(ConfigFile& copy, int64_t wayfarer, int64_t warden) {
    if (wayfarer < 0 || warden < 0) {
        engine::log_error("Invalid chest key reward");
        return false;
    }
    save_values::add(copy, save_keys::WAYFARER_KEYS, wayfarer);
    save_values::add(copy, save_keys::WARDEN_KEYS, warden);
    return true;
}

ChestPull pull(std::string_view kind, std::string_view payment, double now, int64_t seed_value) {
    if (payment == "rewarded_ad") return Result::failure("Rewarded ads are not configured in this build.");
    const std::optional<size_t> chest = kind_index(kind);
    if (!chest || (payment != "free" && payment != "key" && payment != "crystals")) {
        engine::log_error("Invalid chest pull request");
        return Result::failure("Invalid chest pull.");
    }
    // Past this check a crystal payment can only mean the Cache, which is why the crystal branch
    // below uses the Cache's price and name directly.
    if (kind == VAULT && payment == "crystals") {
        return Result::failure(text(NAMES[1]) + " requires a " + text(KEY_NAMES[1]) + " or a free pull.");
    }
    std::optional<ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure("Chest could not be loaded. Nothing was spent.");
    // Resolved here because the new ready time is built from it as well as the cooldown check.
    const double time = engine::resolve_now(now);
    const ChestState chests = _state(*copy, time);
    if (!chests.ok) return Result(chests);

    if (payment == "free") {
        if (chests.*FREE_IN_OF[*chest] > 0) {
            return Result::failure(text(NAMES[*chest]) + " free pull is still cooling down.");
        }
        // The save key is built from the chest's kind, so the strings in KINDS are part of the
        // save format and must match TIME_KEYS and COUNT_KEYS. The cooldown runs from this pull,
        // not from the old ready time, so unused days do not add up.
        copy->set_value("chests", text(kind) + "_free_ready",
                        time + (kind == VAULT ? VAULT_FREE_COOLDOWN : CACHE_FREE_COOLDOWN));
    } else if (payment == "key") {
        const std::string key = text(kind) + "_keys";
        const int64_t keys = chests.*KEYS_OF[*chest];
        if (keys < 1) return Result::failure("You need a " + text(KEY_NAMES[*chest]) + ".");
        copy->set_value("chests", key, keys - 1);
    } else {
        const int64_t balance = save_values::read(*copy, save_keys::CRYSTALS);
        if (balance < CACHE_GEM_PRICE) {
            return Result::failure(engine::format("Need %lld crystals for a %s.", static_cast<long long>(CACHE_GEM_PRICE),
                                       text(NAMES[0]).c_str()));
        }
        save_values::write(*copy, save_keys::CRYSTALS, balance - CACHE_GEM_PRICE);
    }

    engine::Rng rng = generator(seed_value);
    // chests was read before the payment, but roll takes only stones and pity from it, and no
    // payment touches those.
    const std::optional<Dictionary> reward = roll(*copy, chests, *chest, rng);
    if (!reward || !meta_progress::save_transaction(*copy)) {
        return Result::failure("Chest reward could not be saved. Nothing was spent.");
    }
    return pull_result(*chest, payment, *reward);
}

ChestBatch pull_all_keys(std::string_view kind, int64_t seed_value) {
    const std::optional<size_t> chest = kind_index(kind);
    if (!chest) {
        engine::log_error("Invalid chest kind for key batch");
        return Result::failure("Invalid chest kind.");
    }
    std::optional<ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure("Chests could not be loaded. Nothing was spent.");
    const double now = engine::resolve_now(-1);
    ChestState chests = _state(*copy, now);
    if (!chests.ok) return Result(chests);
    const std::string key = text(kind) + "_keys";
    // Fixed before the first roll; the loop leaves the key count alone and it is cleared once at
    // the end.
    const int64_t total = chests.*KEYS_OF[*chest];
    if (total < 1) return Result::failure("You need a " + text(KEY_NAMES[*chest]) + ".");

    // Each roll queues a reveal of its own. The queue from before the batch is kept so those can
    // be replaced by one entry: with 2 waiting and 5 keys, 3 entries are saved, not 7.
    const Array kept_queue = save_values::list(*copy, save_keys::PENDING_REWARDS);
    engine::Rng rng = generator(seed_value);
    ChestBatch batch = Result::success(
        engine::format("Opened all %lld %s keys.", static_cast<long long>(total), text(NAMES[*chest]).c_str()));
    Array rewards;
    for (int64_t opened = 0; opened < total; ++opened) {
        const std::optional<Dictionary> reward = roll(*copy, chests, *chest, rng);
        if (!reward) return Result::failure("Chest rewards could not be saved. All keys were kept.");
        batch.results.push_back(pull_result(*chest, "key", *reward));
        rewards.push_back(*reward);
        // Refreshes stones and pity for the next roll. With 10 stones and drops of 4 and 5, the
        // old state would store 15 instead of 19, and pity would stop counting down.
        chests = _state(*copy, now);
        if (!chests.ok) return Result(chests);
    }
    copy->set_value("chests", key, 0);
    Array pending = kept_queue;
    pending.push_back(Dictionary{{"kind", "chest_batch"}, {"chest", kind}, {"count", total}, {"rewards", rewards}});
    // Overwrites the queue, single reveals included, with the kept entries plus the batch.
    save_values::write(*copy, save_keys::PENDING_REWARDS, pending);
    if (!meta_progress::save_transaction(*copy)) {
        return Result::failure("Chest rewards could not be saved. All keys were kept.");
    }
    return batch;
}

}  // namespace chest_progress
