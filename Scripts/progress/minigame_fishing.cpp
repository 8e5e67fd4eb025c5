/*
 * Validates the fishing part of the save, sells the waiting catch and spends fish coins in the
 * shop. sell_fish and buy_fishing both load one local copy, have fishing_state check it, edit that
 * copy and hand it to save_transaction, so a return before that call drops the edits. One bad part
 * makes fishing_state refuse the whole state. A bad catch is marked apart from bad coins or a bad
 * collection, because state() and begin() in minigame_plays.cpp act on that mark.
 */
#include "Scripts/progress/minigame_fishing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/chest_progress.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/fish_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/minigame_plays.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace minigame_progress {

using engine::Dictionary;
using engine::Variant;
using result_record::Result;

namespace {

// The flag is what state() turns into Unreadable::Catch, which lets begin() move the catch aside.
// Other failures of fishing_state leave it false, and begin() then refuses to start.
FishingState catch_failure(std::string_view log_line, std::string_view message) {
    engine::log_error(std::string(log_line));
    FishingState failed = Result::failure(message);
    failed.catch_unreadable = true;
    return failed;
}

// Returns nothing when the catch holds up, otherwise the failure to hand back. Types and ranges
// are tested first because the later steps call as_int() and look the fish up by its id.
std::optional<FishingState> check_catch(const Dictionary& record) {
    const Variant id = record.get("id");
    if (!id.is_string() || !fish_catalog::is_known(id.as_string()) || !record.get("coins").is_int() ||
        !save_values::int_within(record.get("overlay"), 0, static_cast<int64_t>(MULTIPLIERS.size()) - 1) ||
        !save_values::int_within(record.get("seed"), 0, save_values::MAX_WHOLE)) {
        return catch_failure("Invalid saved fish catch", "Caught fish could not be read. Your catch was kept.");
    }
    // A record without these fields counts as a single play under the first sell version, so both
    // defaults must stay 1.
    const Variant plays = record.get("plays", 1);
    const Variant sell_version = record.get("sell_version", 1);
    if (!plays.is_int() || std::find(PLAY_COUNTS.begin(), PLAY_COUNTS.end(), plays.as_int()) == PLAY_COUNTS.end() ||
        !save_values::int_within(sell_version, 1, 2)) {
        return catch_failure("Invalid saved fish batch count",
                             "Caught fish batch could not be read. Your catch was kept.");
    }
    const fish_catalog::Fish fish = fish_catalog::by_id(id.as_string());
    const int64_t base = sell_version.as_int() == 2 ? fish_catalog::sell_coins(fish) : fish.coins;
    // The seed must draw the same fish again, and the stored price must equal the recomputed one.
    // A change to the draw or to a price therefore makes catches already waiting in saves fail
    // here.
    if (fish_catalog::pick(record.get("seed").as_int()).id != fish.id ||
        record.get("coins").as_int() != catch_value(base, record.get("overlay").as_int(), plays.as_int())) {
        return catch_failure("Invalid saved fish sell value",
                             "Fish sell price could not be read. Your catch was kept.");
    }
    return std::nullopt;
}

}  // namespace

int64_t catch_value(int64_t base, int64_t tier, int64_t plays) {
    // The clamp bounds match the five entries of MULTIPLIERS; a tier of 7 is read as 4 and pays
    // double.
    const double multiplier = MULTIPLIERS[static_cast<size_t>(std::clamp<int64_t>(tier, 0, 4))];
    // Rounding comes before the batch factor. Base 10 at tier 1 gives 12.5, rounded to 13, so five
    // plays pay 65; rounding last would give 63 and no longer match stored prices.
    return static_cast<int64_t>(std::round(static_cast<double>(base) * multiplier)) * plays;
}

FishingState fishing_state() {
    const std::optional<engine::ConfigFile> copy = meta_progress::_load();
    if (!copy) return Result::failure("Fishing could not load. Please retry.");
    return fishing_state(*copy);
}

FishingState fishing_state(const engine::ConfigFile& copy) {
    const Variant coins = copy.get_value(save_keys::FISH_COINS.section, save_keys::FISH_COINS.key, 0);
    const Variant record = save_values::value(copy, save_keys::FISH_CATCH);
    const Variant collection = save_values::value(copy, save_keys::FISH_COLLECTION);
    const Variant purchases =
        copy.get_value(save_keys::FISH_PURCHASES.section, save_keys::FISH_PURCHASES.key, 0);
    using save_values::int_within;
    // Nil is accepted for the catch and the collection as nothing stored. Coins and purchases must
    // be whole numbers from 0 up.
    if (!int_within(coins, 0, save_values::MAX_WHOLE) || !(record.is_nil() || record.is_dictionary()) ||
        !(collection.is_nil() || collection.is_dictionary()) || !int_within(purchases, 0, save_values::MAX_WHOLE)) {
        engine::log_error("Invalid saved fishing data");
        return Result::failure("Fishing save could not be read. Your fish and coins were kept.");
    }
    // One unknown id or bad count refuses the whole state, coins included, so ids that players may
    // have caught must stay known to fish_catalog.
    for (const auto& [fish, times] : collection.as_dictionary()) {
        if (!fish.is_string() || !fish_catalog::is_known(fish.as_string()) ||
            !save_values::int_within(times, 0, save_values::MAX_WHOLE)) {
            engine::log_error("Invalid saved fish collection");
            return Result::failure("Fish collection could not be read. Your collection was kept.");
        }
    }
    // An empty dictionary means that no catch waits; it is what sell_fish leaves behind.
    // check_catch would reject it for its missing id.
    if (!record.as_dictionary().empty()) {
        if (std::optional<FishingState> failed = check_catch(record.as_dictionary())) return *failed;
    }
    FishingState fishing = Result::success();
    fishing.coins = coins.as_int();
    fishing.unsold_catch = record.as_dictionary();
    fishing.collection = collection.as_dictionary();
    fishing.purchases = purchases.as_int();
    return fishing;
}

FishSale sell_fish() {
    std::optional<engine::ConfigFile> copy = meta_progress::_load();
    if (!copy) return Result::failure("Fish sale could not load. Please retry.");
    const FishingState fishing = fishing_state(*copy);
    if (!fishing.ok) return static_cast<const Result&>(fishing);
    if (fishing.unsold_catch.empty()) return Result::failure("There is no unsold fish.");
    // fishing_state has already matched this price against seed, tier and play count, so it is
    // paid as stored, batch included.
    const int64_t gained = fishing.unsold_catch.get("coins").as_int();
    // Credit and removal share one transaction. With 200 coins and a catch worth 65, the copy ends
    // up with 265 coins and an empty catch.
    save_values::write(*copy, save_keys::FISH_COINS, fishing.coins + gained);
    save_values::write(*copy, save_keys::FISH_CATCH, Dictionary{});
    if (!meta_progress::save_transaction(*copy)) {
        return Result::failure("Could not save sale. Your fish was kept. Please retry.");
    }
    FishSale sale = Result::success("Fish sold!");
    sale.coins = gained;
    return sale;
}

Result buy_fishing(std::string_view item, std::string_view expected_hero, int64_t expected_week, double now) {
    const auto offer = std::find_if(FISH_SHOP.begin(), FISH_SHOP.end(),
                                    [item](const FishShopItem& entry) { return entry.item == item; });
    if (offer == FISH_SHOP.end()) {
        engine::log_error("Unknown fish shop item: " + std::string(item));
        return Result::failure("Unknown fish shop item.");
    }
    std::optional<engine::ConfigFile> copy = meta_progress::_load();
    if (!copy) return Result::failure("Fish shop could not load. Please retry.");
    const FishingState fishing = fishing_state(*copy);
    if (!fishing.ok) return static_cast<const Result&>(fishing);
    std::string title(offer->name);
    if (offer->item == "hero") {
        const HeroOffer hero = hero_offer(*copy, now);
        if (!hero.ok) return static_cast<const Result&>(hero);
        // The id alone is not enough: the rotation repeats after five weeks, so the same hero can
        // belong to a later offer.
        if (hero.id != expected_hero || hero.week != expected_week) {
            return Result::failure("The weekly hero offer changed. Review the new offer before buying.");
        }
        if (hero.owned) return Result::failure("You already own this hero. No fish coins spent.");
        const champion_catalog::ChampionRow* row = champion_catalog::find(hero.id);
        title = row ? std::string(row->name) : hero.id;
    }
    if (fishing.coins < offer->price) return Result::failure("Not enough fish coins.");
    // The price leaves the copy before the reward is granted. The failing branches below return
    // without saving, so the deduction is dropped with the copy.
    save_values::write(*copy, save_keys::FISH_COINS, fishing.coins - offer->price);
    if (offer->item == "hero") {
        champion_progress::grant(*copy, expected_hero);
    } else if (offer->item == "gems") {
        save_values::add(*copy, save_keys::CRYSTALS, offer->amount);
    } else if (offer->item == "cube") {
        meta_progress::reward_cubes(*copy, offer->amount);
    } else if (offer->item == "wayfarer_key" || offer->item == "warden_key") {
        const chest_progress::ChestState chests = chest_progress::_state(*copy, engine::resolve_now(now));
        if (!chests.ok) return static_cast<const Result&>(chests);
        const bool wayfarer = offer->item == "wayfarer_key";
        if (!chest_progress::grant_keys(*copy, wayfarer ? offer->amount : 0, wayfarer ? 0 : offer->amount)) {
            return Result::failure("Key purchase could not be granted. No fish coins spent.");
        }
    } else {
        // Reached by "common" and "rare", the items not named above. A new kind of shop item needs
        // its own branch, or it would be granted here as equipment.
        const equipment_progress::EquipmentState equipment = equipment_progress::state(*copy);
        if (!equipment.ok) return static_cast<const Result&>(equipment);
        const auto items = static_cast<int64_t>(equipment_catalog::IDS.size());
        // The remainder wraps the counter round the catalogue: with 10 items, a count of 23 grants
        // index 3, whichever tier is bought.
        equipment_progress::grant(*copy, equipment_catalog::IDS[static_cast<size_t>(fishing.purchases % items)],
                                  offer->tier);
        save_values::write(*copy, save_keys::FISH_PURCHASES, fishing.purchases + 1);
    }
    if (!meta_progress::save_transaction(*copy)) {
        return Result::failure("Could not save purchase. No coins spent. Please retry.");
    }
    return Result::success(title + " purchased!");
}

}  // namespace minigame_progress
