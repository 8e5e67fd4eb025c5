// equipment_progress: the daily and weekly quests.

#include <algorithm>
#include <memory>

#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/reward_rotation.h"
#include "Scripts/progress/run_gear_unlocks.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/core/rng.h"
#include "engine/core/strings.h"

namespace equipment_progress {

using result_record::Result;

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;

// Counts quest events per day and week, lists the active quests and pays for finished ones.
// event() adds amounts to a daily and a weekly section of the save and clears a section whose
// stored period is over. list_quests() picks quests from the period number and the save's stage,
// and quest_record() joins each with its counter, claim mark and rewards. Both claim functions
// build that list again from their own copy and compare it with the period the caller saw. They
// then apply rewards and claim marks to the copy before saving it.
constexpr int64_t DAY_SECONDS = 86400;
constexpr int64_t WEEK_DAYS = 7;
// Day 0 (1970-01-01) was a Thursday: the week of day d begins on day 7 × week − 3.
constexpr int64_t WEEK_START_OFFSET_DAYS = 3;
// A Grand quest listens to the same event as its base quest but asks for ten times the amount: a
// target of 30 becomes 300.
constexpr int64_t GRAND_FACTOR = 10;
// Two seeds keep the daily and weekly key draws apart even when a day and a week have the same
// number.
constexpr int64_t DAILY_KEY_SEED = 1779033703;
constexpr int64_t WEEKLY_KEY_SEED = 1327217884;
constexpr std::string_view CRYSTAL_ICON = "Icons/UI/crystal.png";
constexpr std::array<std::string_view, 3> FALLBACK_ROSTER = {"croc", "bat", "flame_slime"};

// The common form of base, Grand and rotating quests. The functions below fill it by position, so
// moving or inserting a field means changing each of those lists.
struct Quest {
    std::string id;
    std::string name;
    std::string description;  // rotating quests only
    std::string event;
    int64_t target = 0;
    bool weekly = false;
    // Handed to percentage_exp() along with the hero level; the claims report 0.1 as 10 percent.
    double fraction = 0;
    // Selects the reward in reward_rotation::quest(). Base and Grand quests use their index in
    // QUESTS, rotating ones the fixed numbers 6 to 9.
    int64_t reward_slot = 0;
    bool hardcore = false;
    bool rotating = false;
    // Stays null for base and Grand quests and for a missing icon file; the record then has no
    // "icon" entry.
    std::shared_ptr<engine::Texture> icon;
};

// These names are the save sections and also the keys that claim_all_objectives() expects in its
// map of periods.
std::string_view section_of(bool weekly) { return weekly ? "weekly" : "daily"; }

// The % operator keeps the sign of the dividend, so -1 % 3 is -1. This gives (-1 + 3) % 3 = 2,
// which can serve as an index. The divisor must be above zero.
int64_t non_negative_mod(int64_t value, int64_t divisor) { return ((value % divisor) + divisor) % divisor; }

std::shared_ptr<engine::Texture> icon_at(std::string_view path) {
    if (!engine::resource_exists(path)) {
        // A missing icon is logged and the quest goes on without one.
        engine::log_error("Missing quest icon: " + std::string(path));
        return nullptr;
    }
    return engine::ResourceCache::load<engine::Texture>(path);
}

std::vector<Quest> base_and_grand_quests() {
    std::vector<Quest> quests;
    for (size_t slot = 0; slot < QUESTS.size(); ++slot) {
        const QuestDefinition& base = QUESTS[slot];
        quests.push_back({std::string(base.id),
                          std::string(base.name),
                          {},
                          std::string(base.event),
                          base.target,
                          base.weekly,
                          base.fraction,
                          static_cast<int64_t>(slot),
                          false,
                          false,
                          nullptr});
    }
    // A second pass, so the Grand quests follow the base ones. list_quests() walks this order by
    // offset, so reordering changes which quests a given period shows.
    for (size_t slot = 0; slot < QUESTS.size(); ++slot) {
        const QuestDefinition& base = QUESTS[slot];
        if (base.id == "weekly_trips") continue;
        // Drops the period word from the name, so a base name "Daily Hunt" would become "Grand
        // Hunt".
        const std::string short_name = engine::replace_all(engine::replace_all(base.name, "Daily ", ""), "Weekly ", "");
        quests.push_back({"hardcore_" + std::string(base.id),
                          "Grand " + short_name,
                          {},
                          std::string(base.event),
                          base.target * GRAND_FACTOR,
                          base.weekly,
                          base.fraction,
                          static_cast<int64_t>(slot),
                          true,
                          false,
                          nullptr});
    }
    return quests;
}

// Builds the daily or weekly form of the same idea. The id prefixes differ because
// claim_objective() searches both lists by id alone, and one enemy can be in both at once.
Quest enemy_quest(std::string_view enemy, bool weekly) {
    const std::string name(enemy_catalog::definition(enemy).name);
    Quest quest{weekly ? "rotating_weekly_" + std::string(enemy) : "rotating_enemy_" + std::string(enemy),
                name + (weekly ? " patrol" : " hunt"),
                weekly ? "Defeat " + name + " this week." : "Defeat " + name + " while playing stages.",
                "kill_" + std::string(enemy),
                weekly ? 120 : 25,
                weekly,
                weekly ? 0.2 : 0.1,
                weekly ? 9 : 6,
                false,
                true,
                enemy_catalog::portrait(enemy)};
    return quest;
}

// The event name must equal the "damage_" entry that record_combat() writes for this weapon id.
Quest weapon_quest(const QuestWeapon& weapon) {
    return {"rotating_weapon_" + std::string(weapon.id),
            std::string(weapon.name) + " mastery",
            "Deal damage with " + std::string(weapon.name) + " during runs.",
            "damage_" + std::string(weapon.id),
            2500,
            false,
            0.1,
            7,
            false,
            true,
            icon_at(weapon.icon)};
}

Quest crystal_quest() {
    return {"rotating_crystals",
            "Crystal gatherer",
            "Earn crystals from stage wins and bonus hunts.",
            "crystals",
            75,
            false,
            0.1,
            8,
            false,
            true,
            icon_at(CRYSTAL_ICON)};
}

// The rotating daily and weekly quests of the save's Normal campaign position.
std::pair<Quest, Quest> rotating_quests(const ConfigFile& save, int64_t day, int64_t week) {
    const meta_progress::StagePosition stage = meta_progress::get_stage(save, meta_progress::REGULAR);
    std::vector<std::string> roster = enemy_catalog::roster(stage.run, stage.area, 2);
    if (roster.empty()) roster.assign(FALLBACK_ROSTER.begin(), FALLBACK_ROSTER.end());
    const auto size = static_cast<int64_t>(roster.size());
    // Both the day and the stage shift the choice: day 10, run 0, area 1 with four enemies gives
    // 11 % 4 = 3. Moving to another stage can therefore change the quest within the same day.
    const std::string& enemy = roster[static_cast<size_t>(non_negative_mod(day + stage.run * 7 + stage.area, size))];
    const std::string& weekly_enemy =
        roster[static_cast<size_t>(non_negative_mod(week + stage.run + stage.area * 3, size))];

    std::vector<QuestWeapon> weapons;
    std::copy_if(QUEST_WEAPONS.begin(), QUEST_WEAPONS.end(), std::back_inserter(weapons),
                 [&save](const QuestWeapon& weapon) { return run_gear_unlocks::is_enabled(weapon.id, save); });
    // With no weapon enabled, the full list is used; an empty one would make the modulo below
    // divide by zero.
    if (weapons.empty()) weapons.assign(QUEST_WEAPONS.begin(), QUEST_WEAPONS.end());

    Quest daily;
    // The kind of daily quest repeats every three days: enemy, weapon, crystals. Day 7 gives 7 % 3
    // = 1, a weapon quest.
    switch (non_negative_mod(day, 3)) {
        case 0:
            daily = enemy_quest(enemy, false);
            break;
        case 1: {
            // Day 4, run 0, area 1 with five weapons gives (12 + 0 + 1) % 5 = 3, the fourth
            // weapon.
            const int64_t pick =
                non_negative_mod(day * 3 + stage.run + stage.area, static_cast<int64_t>(weapons.size()));
            daily = weapon_quest(weapons[static_cast<size_t>(pick)]);
            break;
        }
        default:
            daily = crystal_quest();
    }
    return {daily, enemy_quest(weekly_enemy, true)};
}

Dictionary quest_record(const ConfigFile& save, const Quest& quest, int64_t quest_period, bool key_quest, double now,
                        int64_t hero_level) {
    const std::string_view section = section_of(quest.weekly);
    // Counters belong to the period stored beside them. When that is not the current one, progress
    // and claim read as zero and false, although the old entries stay until the next event()
    // clears them.
    const bool current = save_values::whole(save, section, "period", -1) == quest_period;
    const int64_t counter = current ? save_values::whole(save, section, quest.event, 0) : 0;
    const bool claimed = current && save_values::list(save, section, "claimed").has(quest.id);
    const int64_t exp = meta_progress::percentage_exp(hero_level, quest.fraction);

    Dictionary rewards = reward_rotation::quest(quest_period, quest.reward_slot, quest.weekly, quest.hardcore);
    rewards.set("exp", exp);
    const std::string_view key_reward = quest.weekly ? "warden_keys" : "wayfarer_keys";
    // Put into the rewards themselves, so a claim pays the key together with the rest.
    if (key_quest) rewards.set(key_reward, 1);

    // A period ends where the next one begins: week 1 ends at day 2 × 7 - 3 = 11, and day 20 ends
    // at day 21.
    const int64_t period_end_day =
        quest.weekly ? (quest_period + 1) * WEEK_DAYS - WEEK_START_OFFSET_DAYS : quest_period + 1;
    Dictionary record{{"id", quest.id}, {"name", quest.name}};
    if (quest.rotating) record.set("description", quest.description);
    record.set("event", quest.event);
    record.set("target", quest.target);
    record.set("weekly", quest.weekly);
    record.set("fraction", quest.fraction);
    record.set("reward_slot", quest.reward_slot);
    record.set("hardcore", quest.hardcore);
    if (quest.rotating && quest.icon) record.set("icon", quest.icon);
    if (key_quest) record.set("key_reward", key_reward);
    record.set("period", quest_period);
    // Held between 0 and the target: 40 kills for a target of 25 show as 25, which still satisfies
    // ready().
    record.set("progress", std::clamp<int64_t>(counter, 0, quest.target));
    record.set("claimed", claimed);
    record.set("exp", exp);
    record.set("rewards", rewards);
    record.set("cubes", rewards.get("rolls", 0));
    // Seconds left until the reset, measured from the same moment that chose the period.
    record.set("reset_in", static_cast<double>(period_end_day * DAY_SECONDS) - now);
    return record;
}

// The seven active quests, the four daily ones first.
Array list_quests(const ConfigFile& save, double now) {
    const int64_t day = period(false, now);
    const int64_t week = period(true, now);
    const int64_t hero_level = save_values::read(save, save_keys::HERO_LEVEL);
    std::vector<Quest> definitions = base_and_grand_quests();
    auto [daily, weekly] = rotating_quests(save, day, week);
    // The rotating quests go in last, so they close the daily and the weekly pool.
    definitions.push_back(std::move(daily));
    definitions.push_back(std::move(weekly));

    Array listed;
    for (const bool is_weekly : {false, true}) {
        // Holds pointers into definitions, so nothing may be added to that vector from here on.
        std::vector<const Quest*> pool;
        for (const Quest& quest : definitions) {
            if (quest.weekly == is_weekly) pool.push_back(&quest);
        }
        const int64_t quest_period = is_weekly ? week : day;
        // The weekly share is what the daily ones leave over: 7 - 4 = 3.
        const int64_t count = is_weekly ? MAX_ACTIVE_QUESTS - DAILY_QUEST_COUNT : DAILY_QUEST_COUNT;
        const auto size = static_cast<int64_t>(pool.size());
        // Each period starts where the last one stopped. With 4 quests a day and a pool of 13, day
        // 1 starts at 4, day 2 at 8, day 3 at 12 and day 4 at 16 % 13 = 3.
        const int64_t offset = non_negative_mod(quest_period * count, size);
        // The draw depends on the period alone, so a listing and a later claim agree on the key quest.
        engine::Rng key_draw(quest_period + (is_weekly ? WEEKLY_KEY_SEED : DAILY_KEY_SEED));
        // Picks one place among the quests shown, so each day and each week has a single key
        // quest.
        const int64_t key_place = key_draw.randi_range(0, count - 1);
        for (int64_t i = 0; i < count; ++i) {
            // Wraps past the end of the pool. The quests shown differ from each other as long as
            // the pool holds at least count entries.
            const Quest& quest = *pool[static_cast<size_t>((offset + i) % size)];
            listed.push_back(quest_record(save, quest, quest_period, i == key_place, now, hero_level));
        }
    }
    return listed;
}

// Expects a quest that passed ready(). With a target above zero, that means the section already
// holds the current period, so the mark lands beside the matching counters.
void mark_claimed(ConfigFile& copy, const Dictionary& quest) {
    const std::string_view section = section_of(quest.get("weekly").as_bool());
    Array claimed = save_values::list(copy, section, "claimed");
    claimed.push_back(quest.get("id"));
    copy.set_value(section, "claimed", claimed);
}

bool ready(const Dictionary& quest) {
    return !quest.get("claimed").as_bool() && quest.get("progress").as_int() >= quest.get("target").as_int();
}

}  // namespace

int64_t period(bool weekly, double now) {
    const double t = engine::resolve_now(now);
    return weekly ? engine::utc_week(t) : engine::utc_day(t);
}

void event(ConfigFile& copy, std::string_view kind, int64_t amount, double now) {
    // Counters share their section with the "period" and "claimed" entries, so an event with such
    // a name would overwrite the bookkeeping.
    if (kind.empty() || kind == "period" || kind == "claimed") {
        engine::log_error("Invalid quest event: " + std::string(kind));
        return;
    }
    // Resolved once before the loop, so the daily and weekly sections are judged by the same
    // moment.
    const double t = engine::resolve_now(now);
    for (const bool weekly : {false, true}) {
        const std::string_view section = section_of(weekly);
        const int64_t current = period(weekly, t);
        if (save_values::whole(copy, section, "period", -1) != current) {
            // Removes the old counters and claim marks together. It has to happen before the
            // amount is added, or last period's progress would carry over.
            copy.erase_section(section);
            copy.set_value(section, "period", current);
        }
        copy.set_value(section, kind, save_values::whole(copy, section, kind, 0) + amount);
    }
}

Objectives objectives(double now) {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    if (!copy) return Result::failure("Objectives could not be loaded. Please retry.");
    Objectives listed = Result::success();
    listed.quests = list_quests(*copy, engine::resolve_now(now));
    return listed;
}

Result claim_objective(std::string_view id, int64_t expected_period, double now) {
    std::optional<ConfigFile> copy = read();
    if (!copy) return Result::failure("Objectives could not be loaded.");
    // The list is built afresh from the save, so progress and rewards come from there and the
    // caller supplies just an id and a period.
    const Array quests = list_quests(*copy, engine::resolve_now(now));
    const auto found = std::find_if(quests.begin(), quests.end(), [id](const Variant& quest) {
        return quest.as_dictionary().get("id") == Variant(id);
    });
    if (found == quests.end()) return Result::failure("Unknown objective.");
    const Dictionary& quest = found->as_dictionary();
    // The same id can return in a later period, so a claim made from a list shown before the reset
    // is refused here instead of being judged by the new counters.
    if (quest.get("period").as_int() != expected_period) return Result::failure("Objectives reset. Refresh before claiming.");
    if (!ready(quest)) return Result::failure("Objective already claimed or not yet complete.");
    const Dictionary rewards = quest.get("rewards").as_dictionary();
    // A failure returns before the quest is marked or saved, so it can be claimed again.
    if (const Result applied = reward_rotation::apply(*copy, rewards); !applied.ok) return applied;
    mark_claimed(*copy, quest);
    return save(*copy, reward_rotation::describe(rewards), quest.get("fraction").as_real() * 100.0);
}

QuestsClaim claim_all_objectives(const Dictionary& expected_periods, double now) {
    std::optional<ConfigFile> copy = read();
    if (!copy) return Result::failure("Objectives could not be loaded. Please retry.");
    const Array quests = list_quests(*copy, engine::resolve_now(now));
    Dictionary summed;
    int64_t count = 0;
    double exp_percent = 0;
    for (const Variant& entry : quests) {
        const Dictionary& quest = entry.as_dictionary();
        const Variant expected = expected_periods.get(section_of(quest.get("weekly").as_bool()));
        // Tested before ready(), so one outdated period refuses the whole claim, even when the
        // quest in question is unfinished.
        if (expected.as_int(-1) != quest.get("period").as_int()) {
            return Result::failure("Objectives reset. Refresh before claiming all.");
        }
        if (!ready(quest)) continue;
        const Dictionary rewards = quest.get("rewards").as_dictionary();
        for (const auto& [key, amount] : rewards) {
            // Adds amounts of the same kind, so two quests with 100 exp each become one entry of
            // 200 and the rewards are applied once.
            summed.set(key, summed.get(key, 0).as_int() + amount.as_int());
        }
        // Marked before the rewards are applied. This is harmless on failure, because the return
        // below leaves this copy unsaved.
        mark_claimed(*copy, quest);
        ++count;
        exp_percent += quest.get("fraction").as_real() * 100.0;
    }
    if (count == 0) return Result::failure("No completed quests to claim.");
    if (const Result applied = reward_rotation::apply(*copy, summed); !applied.ok) return applied;
    QuestsClaim result = save(*copy,
                              engine::format("Claimed %lld quests! %s", static_cast<long long>(count),
                                             reward_rotation::describe(summed).c_str()),
                              exp_percent);
    // Count and rewards are filled in just for a successful save, so a failed claim does not
    // report rewards.
    if (result.ok) {
        result.count = count;
        result.rewards = summed;
    }
    return result;
}

}  // namespace equipment_progress
