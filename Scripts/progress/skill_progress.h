#pragma once
// The learned skill nodes: one point per hero level, spent one node at a time and refunded all at once for reroll
// cubes. Every operation validates the stored list first; a list that breaks a rule fails them all (nothing is
// written) until the save changes. Learned skills apply from the next run.

#include <cstdint>
#include <string_view>

#include "Scripts/progress/result_record.h"
#include "engine/core/variant.h"

namespace skill_progress {

struct SkillState : result_record::Result {
    int64_t level = 0;
    engine::Array unlocked;  // the learned ids in learning order
    int64_t spent = 0;
    int64_t available = 0;  // level − spent
    int64_t cubes = 0;
    bool operator==(const SkillState&) const = default;
};
// The learned set and the points it leaves, or the failure that every operation answers while it is broken.
SkillState state();
// Learns one node: result record.
result_record::Result unlock(std::string_view id);
// Unlearns every node for one reroll cube per spent point; `expected_spent` is the count the player was shown, so
// a cost that changed in between is not charged.
result_record::Result reset(int64_t expected_spent);
// Stat key → the sum over the learned nodes, keys in the order first met; empty for a failed state.
engine::Dictionary bonuses(const SkillState& skill_state);
// The extra damage share of one run weapon of that class and effect (combat multiplies its damage by 1 + share),
// from the summed damage stats (`melee_damage`, `ranged_damage`, `magic_damage`, `fire_damage`, `ice_damage`,
// `lightning_damage`).
double weapon_bonus(const engine::Dictionary& damage_stats, std::string_view weapon_class, std::string_view effect);

}  // namespace skill_progress
