#pragma once
// The monster collection: every enemy entry met in a run other than survival, kept in `monsters/seen` in the
// order first met, without repeats. A damaged list is never rewritten: reading and discovering refuse it.

#include <string>
#include <vector>

#include "Scripts/progress/result_record.h"
#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace monster_progress {

struct MonsterState : result_record::Result {
    engine::Array seen;  // a copy of the stored list
    bool operator==(const MonsterState&) const = default;
};
// The collection, or a failure. The no-copy form loads the save.
MonsterState state();
MonsterState state(const engine::ConfigFile& copy);
// Appends the ids not yet seen to a loaded copy (the caller commits); {ok: true} or a failure, and then the copy is
// unchanged. One id outside the catalogue refuses them all.
result_record::Result discover(engine::ConfigFile& copy, const std::vector<std::string>& ids);

}  // namespace monster_progress
