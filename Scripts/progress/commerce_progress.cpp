/*
 * Spends and adds crystals, and tracks which borders and daily offers the player has. Each change
 * loads its own copy of the save, checks it, edits it and hands it to _save, so the price and the
 * goods are committed in one transaction; returning earlier discards the edits. Plain queries read
 * the shared const copy instead. A border counts as owned through progress or through the bought
 * list, and the daily marks count only on the UTC day stored beside them.
 */
#include "Scripts/progress/commerce_progress.h"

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
#include "engine/core/strings.h"

namespace commerce_progress {

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using result_record::Result;

// Border tiers run from 0 to this value and index BORDER_PRICES and the shop's owned array
// directly, so both must have an entry for each.
constexpr int64_t MAX_BORDER_TIER = 4;
constexpr int64_t LEGACY_STEP = 5;
// How far the offers move through the pool each day. A step that shares no factor with the pool's
// length visits every item before repeating; one that does share a factor skips some for good.
constexpr int64_t ROTATION_STEP = 7;
// Distance between the two offers of one day. A pool whose length divides 4 would show the same
// item twice.
constexpr int64_t OFFER_SPACING = 4;
constexpr std::string_view NOT_LOADED = "Save could not be loaded.";

std::string need(int64_t price) {
    return engine::format("Not enough crystals. Need %lld.", static_cast<long long>(price));
}

int64_t balance(const ConfigFile& copy) { return save_values::read(copy, save_keys::CRYSTALS); }

// Worked out from the stored run on every call, so a border earned by progress needs no entry in
// the bought list.
int64_t earned_tier(const ConfigFile& copy) {
    return meta_progress::overlay_tier(save_values::stored(copy, save_keys::NORMAL_RUN), 1);
}

// With no choice stored, the border follows the earned tier as it rises. A stored choice that is
// out of range or not owned is ignored in the same way, without being rewritten.
int64_t border_in_use(const ConfigFile& copy) {
    const int64_t equipped = save_values::whole(copy, save_keys::BORDER_IN_USE, earned_tier(copy));
    if (equipped >= 0 && equipped <= MAX_BORDER_TIER && _owned(copy, equipped)) return equipped;
    return earned_tier(copy);
}

// A bought border leaves the one in use alone: an unset choice is pinned to the border earned so far.
void pin_equipped(ConfigFile& copy) {
    // No border has a negative tier, so -1 can stand for "unset". Once pinned the choice stops
    // following progress: pinned at 2, it stays 2 when the earned tier reaches 3, until
    // equip_border changes it.
    if (save_values::whole(copy, save_keys::BORDER_IN_USE, -1) < 0) {
        save_values::write(copy, save_keys::BORDER_IN_USE, earned_tier(copy));
    }
}

void queue_border(ConfigFile& copy, int64_t tier) {
    save_values::queue_reward(copy, {{"kind", "overlay"}, {"tier", tier}});
}

// The bought marks and rotation of `shop` hold only for the day they were stored on.
bool shop_day_is(const ConfigFile& copy, int64_t day) {
    // The key test matters because the fallback of -1 would otherwise match day -1, the last day
    // of 1969.
    return copy.has_section_key("shop", "day") && save_values::whole(copy, "shop", "day", -1) == day;
}

// Depends only on its arguments, so a day's offers need not be stored. With a pool of 12 and step
// 7, day 20 gives 8 * 7 = 56, so index 0 lands on 56 % 12 = 8 and index 1 on 60 % 12 = 0. Day -1
// gives -7, which the last line turns into 5.
template <size_t N>
std::string_view offer_id(const std::array<std::string_view, N>& pool, int64_t step, int64_t day, int64_t index) {
    const auto length = static_cast<int64_t>(N);
    // Day and step stay far below the overflow bound; the remainder is taken non-negative for days before 1970.
    const int64_t position = ((day % length) * step + OFFER_SPACING * index) % length;
    return pool[static_cast<size_t>((position + length) % length)];
}

// Shared by the purchases that add one to a counter. Both texts are used as format strings with
// the price as their single argument, so each must contain exactly one %lld.
Result buy_count(int64_t price, const save_keys::Whole& count, const char* refusal, const char* success) {
    std::optional<ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure(NOT_LOADED);
    const int64_t crystals = balance(*copy);
    if (crystals < price) return Result::failure(engine::format(refusal, static_cast<long long>(price)));
    save_values::write(*copy, save_keys::CRYSTALS, crystals - price);
    save_values::add(*copy, count, 1);
    return _save(*copy, engine::format(success, static_cast<long long>(price)));
}

}  // namespace

// A negative tier passes the first test whenever the earned tier is 0 or more, so callers check
// the range before asking.
bool _owned(const ConfigFile& copy, int64_t tier) {
    return tier <= earned_tier(copy) || save_values::list(copy, save_keys::OWNED_BORDERS).has(tier);
}

double _now(double now) { return engine::resolve_now(now); }

// The failure text holds for every caller because their edits exist only in the copy passed in.
Result _save(ConfigFile& copy, std::string_view message, double exp_percent) {
    if (!meta_progress::save_transaction(copy, true, exp_percent)) {
        return Result::failure("Could not save. Nothing was charged or claimed. Please retry.");
    }
    return Result::success(message);
}

int64_t crystals() {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    // An unreadable save also shows as 0 crystals, so this value alone cannot tell the two apart.
    return copy ? balance(*copy) : 0;
}

int64_t equipped_border() {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    // -1 marks an unreadable save, since 0 is a real border.
    return copy ? border_in_use(*copy) : -1;
}

DailyShop daily_shop(double now) {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    if (!copy) return Result::failure("Shop data could not be loaded. Please retry.");
    const double time = _now(now);
    const int64_t day = engine::utc_day(time);
    const bool bought_today = shop_day_is(*copy, day);
    const Array bought = bought_today ? save_values::list(*copy, "shop", "purchased") : Array{};
    // After a purchase today the rotation stored with it stays in force, so the remaining offer
    // cannot change during the day; a purchase stored without a version counts as 1. On a day with
    // no purchase yet, version 2 applies.
    const int64_t rotation = bought_today ? save_values::whole(*copy, "shop", "rotation_version", 1) : 2;

    DailyShop shop = Result::success();
    shop.day = day;
    shop.rotation_version = rotation;
    // Seconds to the next UTC midnight: at time 90000 the day is 1, so 2 * 86400 - 90000 = 82800.
    shop.reset_in = static_cast<double>(day + 1) * 86400.0 - time;
    for (int64_t index = 0; index < 2; ++index) {
        const std::string_view id = rotation == 1
                                        ? offer_id(equipment_catalog::LEGACY_IDS, LEGACY_STEP, day, index)
                                        : offer_id(equipment_catalog::IDS, ROTATION_STEP, day, index);
        // Offer 0 is tier 2 at the Rare price and offer 1 is tier 3 at the Epic price. Sold marks
        // are stored by offer index, not by item.
        shop.offers[static_cast<size_t>(index)] =
            DailyOffer{std::string(id), 2 + index, index == 0 ? RARE_PRICE : EPIC_PRICE, bought.has(index)};
    }
    for (int64_t tier = 0; tier <= MAX_BORDER_TIER; ++tier) shop.owned[static_cast<size_t>(tier)] = _owned(*copy, tier);
    shop.selected = border_in_use(*copy);
    return shop;
}

// expected_day is the day of the offers the player was looking at. If midnight has passed since,
// the same index may mean another item, so the purchase is refused rather than swapped.
Result buy_daily(int64_t index, int64_t expected_day, double now) {
    if (index != 0 && index != 1) {
        engine::log_error("Invalid daily offer index");
        return Result::failure("Invalid offer.");
    }
    const DailyShop shop = daily_shop(now);
    if (!shop.ok) return Result(shop);
    if (shop.day != expected_day) {
        return Result::failure("Daily offers changed. Refresh the Shop before buying.");
    }
    const DailyOffer& offer = shop.offers[static_cast<size_t>(index)];
    if (offer.sold) return Result::failure("This offer was already purchased today.");

    std::optional<ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure(NOT_LOADED);
    const int64_t price = offer.price;
    const int64_t crystals = balance(*copy);
    if (crystals < price) return Result::failure(need(price));

    save_values::write(*copy, save_keys::CRYSTALS, crystals - price);
    // Marks from an earlier day are dropped here: if yesterday's list was [0, 1], buying offer 1
    // today stores [1].
    Array purchased = shop_day_is(*copy, expected_day) ? save_values::list(*copy, "shop", "purchased") : Array{};
    purchased.push_back(index);
    // Day, rotation and marks belong together. Writing the day alone would make yesterday's marks
    // and rotation count for today.
    copy->set_value("shop", "day", expected_day);
    copy->set_value("shop", "rotation_version", shop.rotation_version);
    copy->set_value("shop", "purchased", purchased);

    const std::string& id = offer.id;
    const int64_t tier = offer.tier;
    // The price is already taken in the copy at this point; returning without _save is what keeps
    // the stored balance unchanged.
    if (!equipment_progress::grant(*copy, id, tier)) {
        return Result::failure("Equipment could not be loaded. Nothing was charged.");
    }
    const std::string_view title = equipment_catalog::TIER_TITLES[static_cast<size_t>(tier)];
    return _save(*copy, std::string(title) + " " + std::string(equipment_catalog::item(id)->name) +
                            " acquired. Equip in Stats.");
}

Result buy_border(int64_t tier) {
    // Tier 0 is not for sale, so the lowest tier accepted is 1.
    if (tier < 1 || tier > MAX_BORDER_TIER) {
        engine::log_error("Invalid border purchase tier");
        return Result::failure("Invalid border.");
    }
    std::optional<ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure(NOT_LOADED);
    if (_owned(*copy, tier)) return Result::failure("You already own this border.");
    const int64_t price = BORDER_PRICES[static_cast<size_t>(tier)];
    const int64_t crystals = balance(*copy);
    if (crystals < price) return Result::failure(need(price));

    save_values::write(*copy, save_keys::CRYSTALS, crystals - price);
    Array owned = save_values::list(*copy, save_keys::OWNED_BORDERS);
    // The ownership check above has ruled out a tier that is already listed, so this adds no
    // duplicate.
    owned.push_back(tier);
    save_values::write(*copy, save_keys::OWNED_BORDERS, owned);
    pin_equipped(*copy);
    queue_border(*copy, tier);
    return _save(*copy, "Border unlocked, not equipped. Choose it in Hero > Borders or Shop > Borders.");
}

Result buy_all_borders() {
    std::optional<ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure(NOT_LOADED);
    std::vector<int64_t> missing;
    for (int64_t tier = 1; tier <= MAX_BORDER_TIER; ++tier) {
        if (!_owned(*copy, tier)) missing.push_back(tier);
    }
    if (missing.empty()) return Result::failure("You already own every border.");
    // The bundle price is the same whether one border is missing or all four.
    const int64_t crystals = balance(*copy);
    if (crystals < ALL_BORDERS_PRICE) return Result::failure(need(ALL_BORDERS_PRICE));

    save_values::write(*copy, save_keys::CRYSTALS, crystals - ALL_BORDERS_PRICE);
    Array owned = save_values::list(*copy, save_keys::OWNED_BORDERS);
    for (const int64_t tier : missing) {
        if (!owned.has(tier)) owned.push_back(tier);
        // Each new border gets its own reveal, so one purchase can queue up to four.
        queue_border(*copy, tier);
    }
    save_values::write(*copy, save_keys::OWNED_BORDERS, owned);
    pin_equipped(*copy);
    return _save(*copy, "All borders unlocked. Choose one in Hero > Borders.");
}

Result equip_border(int64_t tier) {
    std::optional<ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure(NOT_LOADED);
    // -1 is accepted as a request for the earned border and skips the ownership test.
    if (tier < -1 || tier > MAX_BORDER_TIER || (tier >= 0 && !_owned(*copy, tier))) {
        return Result::failure("Unlock this border before equipping it.");
    }
    // For -1 the earned tier is stored as a number, so the choice stays at that tier when progress
    // later raises the earned one.
    save_values::write(*copy, save_keys::BORDER_IN_USE, tier == -1 ? earned_tier(*copy) : tier);
    return _save(*copy, "Border selection saved.");
}

Result buy_cube() {
    return buy_count(CUBE_PRICE, save_keys::ROLLS, "Not enough crystals. Need %lld for one reroll cube.",
                     "One reroll cube purchased for %lld crystals.");
}

Result buy_floor_wipe() {
    return buy_count(FLOOR_WIPE_PRICE, save_keys::SCREEN_KILLS,
                     "Not enough crystals. Need %lld for one floor wipe.",
                     "One floor wipe purchased for %lld crystals. One use per stage attempt.");
}

Result buy_crystals(int64_t amount) {
#if MK_DEV_TOOLS
    // Only these three amounts are accepted, and only with MK_DEV_TOOLS set; other builds refuse
    // every call without loading the save.
    if (amount != 100 && amount != 1000 && amount != 10000) {
        engine::log_error("Invalid test crystal grant");
        return Result::failure("Invalid test grant. Nothing changed.");
    }
    std::optional<ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure(NOT_LOADED);
    save_values::write(*copy, save_keys::CRYSTALS, balance(*copy) + amount);
    return _save(*copy, engine::format("+%lld crystals. Test grant only; no real payment.",
                                       static_cast<long long>(amount)));
#else
    (void)amount;
    return Result::failure("Test grants are not available in this build.");
#endif
}

// Can be repeated with the same grant id: the id is stored in the same save as its crystals, so a
// second delivery finds it and adds nothing. If saving fails, neither is kept and the delivery can
// be tried again.
Delivery deliver_purchase(std::string_view grant_id, int64_t amount) {
    if (grant_id.size() != GRANT_ID_LENGTH || amount <= 0 || amount > save_values::MAX_WHOLE) {
        engine::log_error("Invalid purchase grant");
        return Result::failure("Invalid purchase. Nothing changed.");
    }
    std::optional<ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure(NOT_LOADED);
    Array delivered = save_values::list(*copy, "iap", "delivered");
    // A repeat answers success with no message and leaves added unset, which lets the caller tell
    // it from a first delivery.
    if (delivered.has(grant_id)) return Result::success();

    delivered.push_back(grant_id);
    copy->set_value("iap", "delivered", delivered);
    // The balance stops at MAX_WHOLE: 50 below the limit, a grant of 100 raises it by 50.
    save_values::write(*copy, save_keys::CRYSTALS, std::min(balance(*copy) + amount, save_values::MAX_WHOLE));
    Delivery answer =
        _save(*copy, engine::format("+%lld crystals. Thank you for your support!", static_cast<long long>(amount)));
    if (answer.ok) answer.added = amount;
    return answer;
}

}  // namespace commerce_progress
