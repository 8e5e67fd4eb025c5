/*
 * Runs the one expedition a save can hold, from the day's offer through the start to the claim.
 * The save section "expedition" carries the whole trip, and a ready_at above 0 marks one as under
 * way. Starting freezes the tier, bonus variant and rolled outcome there; claiming reads them
 * back, pays, clears them and commits. The display and the claim both take their numbers from
 * _expedition_offer, so what is shown matches what is paid. A return before _save leaves the
 * stored trip as it was.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "Scripts/progress/commerce_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/reward_rotation.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/strings.h"

namespace commerce_progress {

namespace {

using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using result_record::Result;

constexpr int64_t TIER_COUNT = static_cast<int64_t>(EXPEDITION_GEMS.size());
constexpr int64_t VARIANT_COUNT = 5;
constexpr std::string_view SECTION = "expedition";

// The default 0 stands for a save that never held a trip, the same value a claim writes back, so
// one test for above 0 covers both.
double ready_at(const ConfigFile& copy) { return save_values::real(copy, SECTION, "ready_at", 0.0); }

int64_t hero_level(const ConfigFile& copy) { return save_values::read(copy, save_keys::HERO_LEVEL); }

int64_t amount_of(const Dictionary& rewards, std::string_view key) { return rewards.get(key, 0).as_int(); }

}  // namespace

int64_t expedition_exp(int64_t level) { return meta_progress::percentage_exp(level, EXPEDITION_EXP_FRACTION); }

bool expedition_succeeds(int64_t tier, int64_t roll) {
    if (tier < 0 || tier >= TIER_COUNT || roll < 0 || roll > 99) {
        engine::log_error("Invalid expedition outcome request");
        return false;
    }
    // Strictly below: tier 4 has 60, so rolls 0 to 59 succeed, and tier 0 has 100, so none can
    // fail.
    return roll < EXPEDITION_SUCCESS[static_cast<size_t>(tier)];
}

// A trip under way keeps its stored tier and variant, because the day may have changed since it
// began; otherwise both follow from the UTC day. Day 20003 gives tier 20003 % 5 = 3 and variant
// (4000 + 3) % 5 = 3, hence 400 crystals, a roll count of 6 and a 70 percent chance.
ExpeditionOffer _expedition_offer(const ConfigFile& copy, double now, bool active) {
    const double time = _now(now);
    const int64_t day = engine::utc_day(time);
    // Such a trip reads as tier 0 below: 100 crystals, EXPEDITION_ROLLS instead of the tier's
    // cubes, and certain success.
    const bool legacy = active && !copy.has_section_key(SECTION, "tier");

    // The second remainder keeps a day before 1970 in range: -1 % 5 is -1 in C++, and this turns
    // it into 4.
    int64_t tier = ((day % TIER_COUNT) + TIER_COUNT) % TIER_COUNT;
    if (active) {
        const Variant stored = copy.get_value(SECTION, "tier", 0);
        if (!stored.is_int()) {
            engine::log_error("Invalid saved expedition tier type");
            return Result::failure("Expedition tier could not be loaded. Your trip was kept.");
        }
        tier = stored.as_int();
    }
    if (tier < 0 || tier >= TIER_COUNT) {
        engine::log_error("Invalid saved expedition tier");
        return Result::failure("Expedition tier could not be loaded. Your trip was kept.");
    }

    // The division moves the pairing on by one every five days: days 0 and 5 both have tier 0, but
    // variants 0 and 1.
    int64_t variant = (((day / VARIANT_COUNT) + tier) % VARIANT_COUNT + VARIANT_COUNT) % VARIANT_COUNT;
    if (active) {
        const Variant stored = copy.get_value(SECTION, "reward_variant", 0);
        // A wrong type becomes -1 so that the range check below rejects it too.
        variant = stored.is_int() ? stored.as_int() : -1;
    }
    if (variant < 0 || variant >= VARIANT_COUNT) {
        engine::log_error("Invalid saved expedition reward rotation");
        return Result::failure("Expedition prizes could not be read. Your trip was kept.");
    }

    const auto index = static_cast<size_t>(tier);
    Dictionary rewards = reward_rotation::bonus(variant, legacy ? EXPEDITION_ROLLS : EXPEDITION_CUBES[index]);
    rewards.set("crystals", EXPEDITION_GEMS[index]);
    ExpeditionOffer offer = Result::success();
    offer.tier = tier;
    offer.reward_variant = variant;
    offer.rewards = rewards;
    offer.gems = EXPEDITION_GEMS[index];
    offer.cubes = amount_of(rewards, "rolls");
    offer.screen_kills = amount_of(rewards, "screen_kills");
    offer.success_chance = legacy ? 100 : EXPEDITION_SUCCESS[index];
    // Counts to the next change of the daily offer even while a trip runs; the trip's own time
    // left is ExpeditionState's remaining.
    offer.reset_in = static_cast<double>(day + 1) * 86400.0 - time;
    offer.legacy = legacy;
    return offer;
}

ExpeditionState expedition(double now) {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    if (!copy) return Result::failure("Expedition data could not be loaded. Please retry.");
    const double time = _now(now);
    const double ends = ready_at(*copy);
    const double remaining = std::max(0.0, ends - time);
    const ExpeditionOffer offer = _expedition_offer(*copy, time, ends > 0);
    // Passes on the failure record alone, leaving the state's other fields at their defaults.
    if (!offer.ok) return Result(offer);
    const int64_t level = hero_level(*copy);
    ExpeditionState answer;
    static_cast<ExpeditionOffer&>(answer) = offer;
    answer.active = ends > 0;
    answer.ready = ends > 0 && remaining == 0;
    answer.remaining = remaining;
    answer.exp = expedition_exp(level);
    answer.level = level;
    answer.unlocked = level >= meta_progress::EXPEDITION_LEVEL;
    answer.unlock_level = meta_progress::EXPEDITION_LEVEL;
    answer.endless_unlocked = level >= meta_progress::ENDLESS_LEVEL;
    return answer;
}

Result start_expedition(double now) {
    std::optional<ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure("Save could not be loaded.");
    if (ready_at(*copy) > 0) return Result::failure("Finish and claim your current expedition first.");
    if (hero_level(*copy) < meta_progress::EXPEDITION_LEVEL) {
        return Result::failure(engine::format("Expedition unlocks at hero level %lld.",
                                              static_cast<long long>(meta_progress::EXPEDITION_LEVEL)));
    }
    const double time = _now(now);
    // Needs no check of ok: with active false, tier and variant both come from remainders and
    // cannot leave their ranges.
    const ExpeditionOffer offer = _expedition_offer(*copy, time, false);
    const int64_t tier = offer.tier;
    engine::Rng rng;
    rng.randomize();
    copy->set_value(SECTION, "tier", tier);
    copy->set_value(SECTION, "reward_variant", offer.reward_variant);
    // Rolled and stored now, so the claim only reads the result and repeating it cannot change the
    // luck.
    copy->set_value(SECTION, "succeeded", expedition_succeeds(tier, rng.randi_range(0, 99)));
    copy->set_value(SECTION, "ready_at", time + EXPEDITION_SECONDS);
    return _save(*copy, "Expedition started. Return in two hours; you can keep playing.");
}

// A trip is ready at the exact second ready_at names, as in expedition(). Payment, clearing and
// the event all go into one copy with a single commit, so a trip cannot be paid and still remain
// claimable.
ExpeditionClaim claim_expedition(double now) {
    std::optional<ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure("Save could not be loaded.");
    const double time = _now(now);
    const double ends = ready_at(*copy);
    if (ends <= 0 || ends > time) return Result::failure("Expedition rewards are not ready yet.");
    const ExpeditionOffer offer = _expedition_offer(*copy, time, true);
    if (!offer.ok) return Result(offer);

    // Only a trip saved before outcomes were rolled may lack one; any other gap is damage, not a success.
    const Variant outcome = copy->get_value(SECTION, "succeeded");
    const bool legacy = offer.legacy;
    if (!outcome.is_bool() && !(legacy && outcome.is_nil())) {
        engine::log_error("Invalid saved expedition outcome");
        return Result::failure("Expedition outcome could not be loaded. Your trip was kept.");
    }
    const bool succeeded = outcome.is_nil() || outcome.as_bool();
    const Dictionary& rewards = offer.rewards;
    if (succeeded) {
        const Result applied = reward_rotation::apply(*copy, rewards);
        // Leaves before anything is committed, so the trip stays claimable.
        if (!applied.ok) return applied;
    }
    // Read before the EXP is applied, so a level gained through this claim does not raise its own
    // payout.
    const int64_t exp = expedition_exp(hero_level(*copy));
    meta_progress::apply_hero_exp(*copy, static_cast<double>(exp));
    copy->set_value(SECTION, "ready_at", 0.0);
    for (const char* key : {"tier", "succeeded", "reward_variant"}) {
        // Trips in the older format lack some of these keys, hence the test before erasing.
        if (copy->has_section_key(SECTION, key)) copy->erase_section_key(SECTION, key);
    }
    equipment_progress::event(*copy, "trips", 1, time);

    const std::string exp_text = meta_progress::format_exp(static_cast<double>(exp));
    const std::string message =
        succeeded ? "Success! +" + exp_text + " hero EXP.\n" + reward_rotation::describe(rewards)
                  : "Expedition failed. +" + exp_text + " hero EXP.\nNo crystals, cubes or kill tokens.";
    ExpeditionClaim answer = _save(*copy, message, EXPEDITION_EXP_FRACTION * 100.0);
    if (!answer.ok) return answer;
    answer.succeeded = succeeded;
    answer.exp = exp;
    answer.gems = succeeded ? offer.gems : 0;
    answer.cubes = succeeded ? offer.cubes : 0;
    if (succeeded) answer.rewards = rewards;
    return answer;
}

}  // namespace commerce_progress
