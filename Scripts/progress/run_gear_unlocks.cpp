/*
 * Decides which gear can drop in runs, from campaign progress and the player's own choices. Stages
 * cleared give a number of releases, and each release opens the next item of every kind in ORDER
 * after the starters. `enabled` takes the unlocked items less those the player turned off, and
 * `drop_pool` merges that over the kinds. Changes are made on a loaded copy; `set_enabled` and the
 * admin routine commit it themselves, while `queue_new_releases` leaves that to its caller.
 */
#include "Scripts/progress/run_gear_unlocks.h"

#include <algorithm>
#include <memory>

#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/monster_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace run_gear_unlocks {

using result_record::Result;

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;

constexpr int64_t ITEMS_PER_KIND = 20;

std::optional<size_t> kind_index(std::string_view kind) {
    const auto found = std::find(KINDS.begin(), KINDS.end(), kind);
    if (found == KINDS.end()) return std::nullopt;
    return static_cast<size_t>(found - KINDS.begin());
}

// The 1-based place of the id in its kind's order, or 0.
int64_t place_of(std::string_view id) {
    // Ids are searched across the kinds, so an id must appear in one kind only for its place to be
    // unambiguous.
    for (const auto& order : ORDER) {
        const auto found = std::find(order.begin(), order.end(), id);
        if (found != order.end()) return (found - order.begin()) + 1;
    }
    return 0;
}

int64_t cleared_stages(const ConfigFile& save) {
    const campaign_rules::StagePosition frontier = meta_progress::get_stage(save, meta_progress::REGULAR);
    // The frontier itself is not counted as cleared: a frontier at index 11 means 10 cleared
    // stages.
    return meta_progress::stage_index(frontier.run, frontier.area) - 1;
}

// Whole division ignores a partly completed step: one stage short of the second release still
// gives one. The clamp stops the count once the items run out.
int64_t releases_of(int64_t cleared) { return std::clamp<int64_t>(cleared / RELEASE_EVERY, 0, max_releases()); }

bool listed(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Starters are open from the beginning, so only the remaining items need a release.
int64_t max_releases() { return ITEMS_PER_KIND - STARTER_COUNT; }

std::string_view kind_of(std::string_view id) {
    for (size_t kind = 0; kind < KINDS.size(); ++kind) {
        if (std::find(ORDER[kind].begin(), ORDER[kind].end(), id) != ORDER[kind].end()) return KINDS[kind];
    }
    return {};
}

std::optional<ConfigFile> read() { return equipment_progress::read(); }

int64_t releases(const ConfigFile& save) {
    // The flag overrides campaign progress and opens the full collection.
    if (save_values::flag(save, "run_gear", "all_unlocked", false)) return max_releases();
    return releases_of(cleared_stages(save));
}

Dictionary release_items(int64_t release) {
    if (release < 1 || release > max_releases()) {
        engine::log_error(engine::format("Invalid run gear release: %lld", static_cast<long long>(release)));
        return {};
    }
    Dictionary items;
    for (size_t kind = 0; kind < KINDS.size(); ++kind) {
        // Release 1 takes the item at index STARTER_COUNT, the first one after the starters. The
        // range check above keeps the index inside the kind's 20 items.
        items.set(KINDS[kind], ORDER[kind][static_cast<size_t>(STARTER_COUNT + release - 1)]);
    }
    return items;
}

std::vector<std::string> unlocked(std::string_view kind, const ConfigFile& save) {
    const std::optional<size_t> index = kind_index(kind);
    if (!index) return {};
    const auto count = static_cast<size_t>(std::min(STARTER_COUNT + releases(save), ITEMS_PER_KIND));
    // Unlocked items are always a prefix of the kind's order, so reordering ORDER changes what
    // existing saves have open.
    return {ORDER[*index].begin(), ORDER[*index].begin() + count};
}

// An unknown id has an empty kind, which unlocks nothing, so the answer is false.
bool is_unlocked(std::string_view id, const ConfigFile& save) { return listed(unlocked(kind_of(id), save), id); }

campaign_rules::StagePosition unlock_stage(std::string_view id) {
    const int64_t release = place_of(id) - STARTER_COUNT;
    // Starters give 0 or less, and so does an unknown id with place 0; both return a default
    // position.
    if (release < 1) return {};
    // The reverse of `releases_of`: release r arrives once r × RELEASE_EVERY stages are cleared.
    return campaign_rules::position(release * RELEASE_EVERY);
}

Array disabled(const ConfigFile& save) {
    const engine::Variant stored = save.get_value("run_gear", "disabled");
    // A missing or malformed value reads as nothing turned off.
    return stored.is_array() ? stored.as_array() : Array{};
}

std::vector<std::string> enabled(std::string_view kind, const ConfigFile& save) {
    const std::vector<std::string> open = unlocked(kind, save);
    const Array off = disabled(save);
    std::vector<std::string> on;
    std::copy_if(open.begin(), open.end(), std::back_inserter(on),
                 [&off](const std::string& id) { return !off.has(id); });
    // With too few items left on, the player's choices for this kind are ignored and everything
    // unlocked counts as enabled. The stored list is not altered.
    return static_cast<int64_t>(on.size()) < MIN_ENABLED ? open : on;
}

bool is_enabled(std::string_view id, const ConfigFile& save) { return listed(enabled(kind_of(id), save), id); }

Dictionary drop_pool() {
    const std::shared_ptr<const ConfigFile> stored = equipment_progress::read_shared();
    // Static, so the reference below stays valid when there is no stored save; otherwise `stored`
    // keeps the shared file alive.
    static const ConfigFile unreadable;  // reads as every default
    const ConfigFile& save = stored ? *stored : unreadable;
    Dictionary pool;
    for (const std::string_view kind : KINDS) {
        // The pool serves as a set: ids are the keys and each value is true.
        for (const std::string& id : enabled(kind, save)) pool.set(id, true);
    }
    return pool;
}

Result set_enabled(std::string_view id, bool on) {
    std::optional<ConfigFile> save = read();
    if (!save) return Result::failure("Could not load your gear settings. Please retry.");
    const std::string_view kind = kind_of(id);
    // Applies to turning on as well as off, so a locked or unknown id never enters the stored
    // list.
    if (kind.empty() || !is_unlocked(id, *save)) return Result::failure("Unlock this item first.");
    Array off = disabled(*save);
    if (on) {
        off.erase(id);
    } else {
        // Refused at the minimum itself: one item fewer would make `enabled` fall back to the full
        // unlocked list, and the choice would have the opposite effect.
        if (static_cast<int64_t>(enabled(kind, *save).size()) <= MIN_ENABLED) {
            return Result::failure(engine::format("Keep at least %lld %ss in your runs.",
                                                           static_cast<long long>(MIN_ENABLED),
                                                           std::string(kind).c_str()));
        }
        // Turning the same item off twice keeps a single entry.
        if (!off.has(id)) off.push_back(id);
    }
    save->set_value("run_gear", "disabled", off);
    if (!meta_progress::save_transaction(*save, false)) {
        return Result::failure("Could not save. Nothing changed. Please retry.");
    }
    return Result::success(on ? "Drops in runs." : "Won't drop in runs.");
}

void queue_new_releases(ConfigFile& save, int64_t cleared_before, int64_t cleared_after) {
    // With everything already open, passing a stage releases nothing new.
    if (save_values::flag(save, "run_gear", "all_unlocked", false)) return;
    const Array queued = save_values::list(save, save_keys::PENDING_REWARDS);
    Array releases;
    // Covers each release crossed, not just the latest: going from one release to three queues 2
    // and 3. Without a new release the loop does not run.
    for (int64_t release = releases_of(cleared_before) + 1; release <= releases_of(cleared_after); ++release) {
        const Dictionary entry{{"kind", "run_gear"}, {"release", release}};
        // An equal entry still waiting to be shown is not queued again.
        if (!queued.has(entry)) releases.push_back(entry);
    }
    save_values::queue_rewards(save, releases);
}

// Works in builds with MK_DEV_TOOLS and otherwise just returns a failure. Gear, monsters and
// equipment are changed on one loaded copy and saved together at the end, so an earlier return
// leaves the stored save unchanged.
Result admin_unlock_collection() {
#if MK_DEV_TOOLS
    std::optional<ConfigFile> save = read();
    // A damaged equipment section would be overwritten below, not added to.
    if (!save || !equipment_progress::state(*save).ok) {
        return Result::failure("Could not load progress. Nothing changed.");
    }
    save->set_value("run_gear", "all_unlocked", true);

    std::vector<std::string> monsters;
    for (const enemy_catalog::EnemyEntry& entry : enemy_catalog::entries()) monsters.push_back(entry.id);
    if (const Result met = monster_progress::discover(*save, monsters); !met.ok) return met;

    Dictionary inventory = save_values::map(*save, save_keys::INVENTORY);
    Array discovered = save_values::list(*save, save_keys::DISCOVERED);
    int64_t added = 0;
    for (const std::string_view id : equipment_catalog::IDS) {
        for (int64_t tier = 0; tier <= equipment_catalog::MAX_TIER; ++tier) {
            const std::string key = equipment_catalog::key(id, tier);
            // Pieces already owned keep their number of copies; each missing id and tier pair gets
            // one copy and is counted for the message.
            if (save_values::whole_value(inventory.get(key), 0) > 0) continue;
            inventory.set(key, 1);
            ++added;
        }
        if (!discovered.has(id)) discovered.push_back(id);
    }
    save_values::write(*save, save_keys::INVENTORY, inventory);
    save_values::write(*save, save_keys::DISCOVERED, discovered);

    if (!meta_progress::save_transaction(*save, false)) {
        return Result::failure("Could not save. Nothing changed. Please retry.");
    }
    return Result::success(
        engine::format("Collection unlocked: all run gear, all %zu monsters and %lld new equipment pieces.",
                       monsters.size(), static_cast<long long>(added)));
#else
    return Result::failure("Admin tools are not part of this build.");
#endif
}

}  // namespace run_gear_unlocks
