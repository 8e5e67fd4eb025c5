// meta_progress: hero EXP, levels, consumables, the admin level-up and the full reset.

#include <algorithm>
#include <cmath>
#include <memory>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/reward_keys.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace meta_progress {

using result_record::Result;

namespace {

namespace KEYS = reward_keys;

// The refusal text in buy_extra_time spells this number out, so the two have to change together.
constexpr int64_t EXTRA_TIME_PRICE = 100;

// When the save cannot be loaded, the count's own fallback is shown instead of an error.
int64_t loaded_count(const save_keys::Whole& count) {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    return copy ? save_values::read(*copy, count) : count.fallback;
}

// Takes one from a counter and saves at once. False covers a failed load, an empty counter and a
// failed save alike, so a caller may grant the effect only on true.
bool spend_one(const save_keys::Whole& count) {
    std::optional<engine::ConfigFile> copy = _load();
    if (!copy) return false;
    const int64_t left = save_values::read(*copy, count);
    if (left == 0) return false;
    save_values::write(*copy, count, left - 1);
    return save_transaction(*copy);
}

// EXP into a level, in hundredths, held below what the level needs: a file claiming more is damaged, and taken at
// face value one award would pay a level (and queue a reveal) for every need the claim covers.
int64_t stored_exp_units(const engine::ConfigFile& copy, int64_t level) {
    const int64_t exp = save_values::read(copy, save_keys::HERO_EXP);
    // The highest whole EXP that does not yet complete the level. Level 1 needs 70, so a stored
    // 500 is read as 69; with 50 hundredths that makes 6950 units, still under the 7000 that would
    // pay a level.
    const int64_t most = exp_to_next(level) - 1;
    if (exp > most) {
        engine::log_warning(engine::format("Save value hero/exp is out of range; it is read as %lld.",
                                           static_cast<long long>(most)));
    }
    return std::min(exp, most) * 100 + save_values::read(copy, save_keys::HERO_EXP_UNITS);
}

}  // namespace

// Need of the given level alone, not a running total: 70 at level 1, 100 at level 2, 130 at level
// 3.
int64_t exp_to_next(int64_t level) { return 70 + 30 * (level - 1); }

int64_t percentage_exp(int64_t level, double fraction) {
    // A decimal share is not exact in binary, so the product can land just above a whole number (100 × 0.07 is
    // 7.000000000000001) and ceil would pay one EXP more than the share is worth.
    const double share = static_cast<double>(exp_to_next(std::max<int64_t>(1, level))) * fraction;
    // Still rounds real fractions up: a share of 7.2 pays 8. Only an excess smaller than 1e-9 is
    // ignored.
    return static_cast<int64_t>(std::ceil(share - 1e-9));
}

std::string format_exp(double amount) {
    if (!std::isfinite(amount)) {
        engine::log_error("Invalid hero EXP amount to show: " + engine::format_real(amount));
        return "0";
    }
    const double whole = std::ceil(amount) + 0.0;  // + 0.0 turns -0 into 0
    // Tests the rounded value, so 999.2 becomes 1000 and is shown as 1k instead of 1000.
    if (whole < 1000.0) return engine::format("%.0f", whole);
    const double hundreds = std::ceil(amount / 100.0);
    // Rounded up to the next hundred: 1234 gives 13 hundreds and shows 1.3k, while 1950 gives 20
    // and shows 2k without a decimal.
    if (std::fmod(hundreds, 10.0) == 0.0) return engine::format("%.0fk", hundreds / 10.0);
    return engine::format("%.1fk", hundreds / 10.0);
}

// Builds the reward entry for reaching a level and pays nothing itself. Level 3 gives 59 crystals
// and 1 roll, level 10 gives 130 and 3, and level 30 meets both roll rules and gives 190 and 4.
engine::Dictionary level_rewards(int64_t level) {
    const bool tenth = level % 10 == 0;
    engine::Array unlocks;
    if (level == EXPEDITION_LEVEL) unlocks.push_back("Expedition");
    if (level == ENDLESS_LEVEL) unlocks.push_back("Survival");
    return {{"kind", "hero_level"},
            {"level", level},
            {"crystals", 3 * level + (tenth ? 100 : 50)},
            {"rolls", (level % 3 == 0 ? 1 : 0) + (tenth ? 3 : 0)},
            {"screen_kills", 0},
            {"unlocks", unlocks}};
}

// Changes only the caller's copy, which the caller must save. An invalid amount is logged and
// leaves the copy untouched, and there is no return value to tell the caller so.
void apply_hero_exp(engine::ConfigFile& copy, double amount, bool from_run) {
    if (!std::isfinite(amount) || amount < 0 || amount > static_cast<double>(save_values::MAX_WHOLE)) {
        engine::log_error("Invalid hero EXP reward");
        return;
    }
    // A Hard run earns no EXP. Awards from outside a run are not held back by the mode.
    if (from_run && is_hard(copy)) return;
    int64_t level = save_values::read(copy, save_keys::HERO_LEVEL);
    // Counted in whole hundredths so that repeated small awards do not gather rounding errors;
    // 0.126 EXP becomes 13 units.
    int64_t units = stored_exp_units(copy, level) + static_cast<int64_t>(std::floor(amount * 100.0 + 0.5));
    engine::Array reached;
    // One award can pay several levels. From level 1 with no EXP, 180 EXP is 18000 units: 7000 go
    // to level 2, 10000 to level 3, and the 1000 left are stored as 10 EXP.
    while (units >= exp_to_next(level) * 100) {
        units -= exp_to_next(level) * 100;
        ++level;
        const engine::Dictionary reward = level_rewards(level);
        const int64_t crystals = reward.get("crystals").as_int();
        const int64_t rolls = reward.get("rolls").as_int();
        save_values::add(copy, save_keys::CRYSTALS, crystals);
        reward_cubes(copy, rolls);
        reached.push_back(reward);
        // The run summary lists only what a run earned; levels gained in other ways still pay
        // crystals and rolls.
        if (from_run) {
            summary_add(copy, KEYS::CRYSTALS, static_cast<double>(crystals));
            summary_add(copy, KEYS::ROLLS, static_cast<double>(rolls));
            summary_add(copy, KEYS::LEVELS, 1);
        }
    }
    save_values::queue_rewards(copy, reached);
    save_values::write(copy, save_keys::HERO_LEVEL, level);
    // The loop leaves less than one level's need, so both parts go back in the ranges
    // stored_exp_units expects: 1234 units are written as 12 and 34.
    save_values::write(copy, save_keys::HERO_EXP, units / 100);
    save_values::write(copy, save_keys::HERO_EXP_UNITS, units % 100);
    if (from_run) summary_add(copy, KEYS::EXP, amount);
}

HeroLevel get_hero() {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    if (!copy) return {};
    return {save_values::read(*copy, save_keys::HERO_LEVEL), save_values::read(*copy, save_keys::HERO_EXP)};
}

// EXP into the current level with its hundredths, not the sum over all levels.
double get_hero_exp_total() {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    if (!copy) return 0.0;
    return static_cast<double>(save_values::read(*copy, save_keys::HERO_EXP)) +
           static_cast<double>(save_values::read(*copy, save_keys::HERO_EXP_UNITS)) / 100.0;
}

engine::Dictionary hero_bonuses() {
    // Level 1 has no bonus, so only levels above it count: level 11 gives 1.2 hp, 0.5 damage and
    // 10 defense.
    const auto levels_gained = static_cast<double>(get_hero().level - 1);
    return {{"hp", 0.12 * levels_gained}, {"damage", 0.05 * levels_gained}, {"defense", 1.0 * levels_gained}};
}

// Adds to the same counter that get_rolls reads and use_roll spends. It neither saves nor touches
// the run summary; both are left to the caller.
void reward_cubes(engine::ConfigFile& copy, int64_t amount) {
    save_values::add(copy, save_keys::ROLLS, amount);
}

int64_t get_rolls() { return loaded_count(save_keys::ROLLS); }
int64_t get_crystals() { return loaded_count(save_keys::CRYSTALS); }
int64_t get_screen_kills() { return loaded_count(save_keys::SCREEN_KILLS); }

bool use_roll() { return spend_one(save_keys::ROLLS); }
bool use_screen_kill() { return spend_one(save_keys::SCREEN_KILLS); }

// Takes the price only. The added seconds are not handled here, so a caller should grant them on
// success alone.
Result buy_extra_time() {
    std::optional<engine::ConfigFile> copy = _load();
    if (!copy) return Result::failure("Could not load your crystals. Please retry.");
    if (save_values::read(*copy, save_keys::CRYSTALS) < EXTRA_TIME_PRICE) {
        return Result::failure("Need 100 crystals for 10 more seconds.");
    }
    save_values::add(*copy, save_keys::CRYSTALS, -EXTRA_TIME_PRICE);
    if (!save_transaction(*copy)) return Result::failure("Could not save. No crystals spent. Please retry.");
    return Result::success();
}

Result admin_level_up() {
#if MK_DEV_TOOLS
    std::optional<engine::ConfigFile> copy = _load();
    if (!copy) return Result::failure("Could not load hero data. Nothing changed.");
    const int64_t level = save_values::read(*copy, save_keys::HERO_LEVEL) + 1;
    // Written directly, not through apply_hero_exp, so nothing from level_rewards is paid or
    // queued. The new level starts with no EXP.
    save_values::write(*copy, save_keys::HERO_LEVEL, level);
    save_values::write(*copy, save_keys::HERO_EXP, 0);
    save_values::write(*copy, save_keys::HERO_EXP_UNITS, 0);
    if (!save_transaction(*copy, false)) {
        return Result::failure("Could not save. Nothing changed. Please retry.");
    }
    return Result::success(
        engine::format("Hero level %lld. One new Skill point; no reward loot.", static_cast<long long>(level)));
#else
    return Result::failure("Admin tools are not part of this build.");
#endif
}

bool reset_all() {
    // Starts from an empty file and never loads the old save, so a reset does not depend on the
    // old data being readable. Only the hero level is set; other values fall back to their
    // defaults when read.
    engine::ConfigFile fresh;
    save_values::write(fresh, save_keys::HERO_LEVEL, 1);
    if (!save_transaction(fresh, false)) return false;
    // After the save, so a failed reset keeps the current training or survival choice.
    clear_run_choices();
    return true;
}

}  // namespace meta_progress
