/*
 * Reads the discovered monsters from a save and adds newly met ones. Both the loading form of
 * state and discover go through the same check of a loaded copy, so a list with a bad entry gives
 * a failure and never a partial collection.
 */
#include "Scripts/progress/monster_progress.h"

#include <memory>
#include <optional>

#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/log.h"

namespace monster_progress {

namespace {

constexpr std::string_view UNREADABLE = "Monster discoveries could not be read. Your collection was kept.";

}  // namespace

using result_record::Result;

MonsterState state(const engine::ConfigFile& copy) {
    // A missing key reads as an empty array, so a save without discoveries is a valid, empty
    // collection.
    const engine::Variant stored = copy.get_value("monsters", "seen", engine::Array{});
    if (!stored.is_array()) {
        engine::log_error("Invalid monster discovery list");
        return Result::failure(UNREADABLE);
    }
    for (const engine::Variant& id : stored.as_array()) {
        if (!id.is_string() || enemy_catalog::find(id.as_string()) == nullptr) {
            engine::log_error("Invalid monster discovery: " + id.to_string());
            return Result::failure(UNREADABLE);
        }
    }
    MonsterState answer = Result::success();
    answer.seen = stored.as_array();
    return answer;
}

MonsterState state() {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    if (!copy) return Result::failure("Monsters could not be loaded. Please retry.");
    return state(*copy);
}

Result discover(engine::ConfigFile& copy, const std::vector<std::string>& ids) {
    const MonsterState current = state(copy);
    if (!current.ok) return Result(current);
    engine::Array seen = current.seen;
    // Ids gather in a local array that is stored only after the loop, so an unknown id halfway
    // leaves the copy as it was. Repeats within one call are dropped too.
    for (const std::string& id : ids) {
        if (enemy_catalog::find(id) == nullptr) {
            engine::log_error("Unknown encountered monster: " + id);
            return Result::failure("Monster encounter could not save. Please retry.");
        }
        if (!seen.has(id)) seen.push_back(id);
    }
    copy.set_value("monsters", "seen", seen);
    return Result::success();
}

}  // namespace monster_progress
