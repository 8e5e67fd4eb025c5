/*
 * Turns the saved list of learned skill ids into a checked allocation, then reads it, adds a node,
 * clears it or sums its bonuses. The functions state, unlock and reset load the save through
 * equipment_progress and pass it to validated before using any of its values. The two that write
 * change their own copy and return whatever equipment_progress::save answers. Spent points are not
 * a saved number here: they are the length of the list, and the available points are the hero
 * level minus that length. The functions bonuses and weapon_bonus load nothing and work only on
 * the values passed in.
 */
#include "Scripts/progress/skill_progress.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/skill_catalog.h"
#include "engine/core/config_file.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace skill_progress {

using result_record::Result;

namespace {

namespace CATALOG = skill_catalog;

constexpr std::string_view INVALID_DATA = "Skill data is invalid. Nothing changed.";

struct Allocation {
    int64_t level;
    engine::Array unlocked;
    int64_t cubes;

    // Each node costs one point, so a duplicate id would be charged twice; validated rejects
    // duplicates before this count is used.
    int64_t spent() const { return static_cast<int64_t>(unlocked.size()); }
};

Result rejected(std::string_view log_line, std::string_view message) {
    engine::log_error(std::string(log_line));
    return Result::failure(message);
}

// The stored allocation, or the failure that every operation answers while it is broken.
std::variant<Allocation, Result> validated(const engine::ConfigFile& copy) {
    const engine::Variant stored = copy.get_value("skills", "unlocked", engine::Array{});
    if (!stored.is_array()) return rejected("Invalid saved Skill allocation", INVALID_DATA);
    const engine::Array& unlocked = stored.as_array();
    for (size_t i = 0; i < unlocked.size(); ++i) {
        const engine::Variant& entry = unlocked[i];
        // The type test must come first, since as_string is only meant for a string entry. The
        // last test catches duplicates: find gives the first position, so an id stored at 0 and
        // again at 2 yields 0 for i = 2 and fails.
        if (!entry.is_string() || CATALOG::find(entry.as_string()) == nullptr ||
            unlocked.find(entry) != static_cast<int64_t>(i)) {
            return rejected("Invalid saved Skill node", INVALID_DATA);
        }
    }
    // A second pass, run once every id is known to exist. Each node is checked against the whole
    // list, so a child stored before its parent still passes.
    for (const engine::Variant& entry : unlocked) {
        if (!CATALOG::requirements_met(entry.as_string(), unlocked)) {
            return rejected("Saved Skill prerequisites are missing",
                            "Skill prerequisites are invalid. Nothing changed.");
        }
    }
    Allocation allocation{save_values::read(copy, save_keys::HERO_LEVEL), unlocked,
                          save_values::read(copy, save_keys::ROLLS)};
    // Equality is allowed: level 5 with 5 nodes is valid and leaves 0 points, while 6 nodes fail.
    if (allocation.spent() > allocation.level) {
        return rejected("Saved Skills exceed earned points", "Skill points exceed your hero level. Nothing changed.");
    }
    return allocation;
}

double stat(const engine::Dictionary& stats, std::string_view key) {
    return save_values::number_value(stats.get(key), 0.0);
}

}  // namespace

SkillState state() {
    // Nothing is changed here, so the shared read-only state is enough; unlock and reset take a
    // copy of their own to edit.
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    if (!copy) return Result::failure("Skills could not be loaded. Please retry.");
    auto checked = validated(*copy);
    if (auto* failure = std::get_if<Result>(&checked)) return *failure;
    const Allocation& allocation = std::get<Allocation>(checked);
    SkillState answer = Result::success();
    answer.level = allocation.level;
    answer.unlocked = allocation.unlocked;
    answer.spent = allocation.spent();
    answer.available = allocation.level - allocation.spent();
    answer.cubes = allocation.cubes;
    return answer;
}

Result unlock(std::string_view id) {
    const CATALOG::SkillNode* node = CATALOG::find(id);
    if (node == nullptr) return Result::failure("Unknown Skill.");
    std::optional<engine::ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure("Skills could not be loaded.");
    auto checked = validated(*copy);
    if (auto* failure = std::get_if<Result>(&checked)) return *failure;
    Allocation& allocation = std::get<Allocation>(checked);
    // Tested before the points, so a learned node is reported as learned even when no point is
    // left.
    if (allocation.unlocked.has(engine::Variant(id))) return Result::failure("This Skill is already learned.");
    if (allocation.spent() >= allocation.level) {
        return Result::failure("No Skill points available. Gain hero levels to earn more.");
    }
    // Reached with at least one free point, so a refusal here is about the tree alone.
    if (!CATALOG::requirements_met(id, allocation.unlocked)) {
        if (node->final) {
            return Result::failure(
                engine::format("Learn final leaves from four distinct parent pairs first (%d/4).",
                               CATALOG::final_pairs(id, allocation.unlocked)));
        }
        // The parent is never empty here: requirements_met accepts a non-final node without one.
        // The dereference relies on every parent id being in the catalogue.
        return Result::failure("Learn " + CATALOG::find(node->parent)->name + " first.");
    }
    // Appending keeps the learning order, which also decides the key order that bonuses produces.
    allocation.unlocked.push_back(std::string(id));
    copy->set_value("skills", "unlocked", allocation.unlocked);
    return equipment_progress::save(*copy, node->name + " learned. Applies next run.");
}

Result reset(int64_t expected_spent) {
    std::optional<engine::ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure("Skills could not be loaded.");
    auto checked = validated(*copy);
    if (auto* failure = std::get_if<Result>(&checked)) return *failure;
    const Allocation& allocation = std::get<Allocation>(checked);
    const int64_t spent = allocation.spent();
    // Compared before the zero test, so a player who was shown 3 while the list is now empty is
    // told that the Skills changed.
    if (spent != expected_spent) return Result::failure("Your Skills changed. Review the reset cost again.");
    if (spent == 0) return Result::failure("No spent Skill points to reset.");
    if (allocation.cubes < spent) {
        return Result::failure(
            engine::format("Need %lld reroll cubes: one per spent point.", static_cast<long long>(spent)));
    }
    // The emptied list and the lower cube count go into the same copy and one save call, so
    // neither is handed over without the other. With 5 nodes and 12 cubes, the list becomes empty
    // and 7 cubes remain; the level is untouched, so all points are available again.
    copy->set_value("skills", "unlocked", engine::Array{});
    save_values::write(*copy, save_keys::ROLLS, allocation.cubes - spent);
    return equipment_progress::save(*copy,
                                    engine::format("%lld points refunded for %lld reroll cubes. Applies next run.",
                                                   static_cast<long long>(spent), static_cast<long long>(spent)));
}

engine::Dictionary bonuses(const SkillState& skill_state) {
    engine::Dictionary totals;
    if (!skill_state.ok) return totals;
    for (const engine::Variant& id : skill_state.unlocked) {
        const CATALOG::SkillNode* node = CATALOG::find(id.as_string());
        // The state comes from the caller and is not validated again, so an id the catalogue does
        // not know is skipped.
        if (node == nullptr) continue;
        for (const auto& [key, value] : node->bonus) {
            // Nodes that share a key add up: two nodes of 0.05 on one stat give 0.10.
            totals.set(key, save_values::number_value(totals.get(key), 0.0) + value.as_real());
        }
    }
    return totals;
}

// Shares are added, not multiplied, and class and effect count independently. A magic weapon takes
// both ranged_damage and magic_damage: with 0.10 and 0.20, plus 0.05 lightning_damage for "zap",
// the result is 0.35. A class or effect not named here adds nothing.
double weapon_bonus(const engine::Dictionary& damage_stats, std::string_view weapon_class, std::string_view effect) {
    double share = 0.0;
    if (weapon_class == "melee") share += stat(damage_stats, "melee_damage");
    if (weapon_class == "ranged" || weapon_class == "magic") share += stat(damage_stats, "ranged_damage");
    if (effect == "burn") share += stat(damage_stats, "fire_damage");
    if (effect == "freeze" || effect == "chill") share += stat(damage_stats, "ice_damage");
    if (effect == "zap") share += stat(damage_stats, "lightning_damage");
    if (weapon_class == "magic") share += stat(damage_stats, "magic_damage");
    return share;
}

}  // namespace skill_progress
