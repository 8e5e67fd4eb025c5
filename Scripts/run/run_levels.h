#pragma once
// The attempt's kills and first sightings, run EXP and the run levels it pays: every level one run-item reward and
// its card. What the save has not yet learnt of them goes to the hero's RunProgress.

#include <cstdint>
#include <string>
#include <string_view>

#include "Scripts/combat/combat_target.h"
#include "engine/scene/object.h"

class HeroNode;
class LevelRewardOverlay;

class RunLevels {
public:
    static constexpr const char* EXP_ICON = "Icons/exp.png";

    explicit RunLevels(HeroNode& hero) : hero_(hero) {}
    RunLevels(const RunLevels&) = delete;
    RunLevels& operator=(const RunLevels&) = delete;

    int64_t _normal_kills = 0;
    int64_t _bosses_killed = 0;
    int64_t _bosses_spawned = 0;
    // A floor wipe's kills: no commit and no level until the batch ends.
    bool _batch_killing = false;
    int64_t _kill_count = 0;
    int64_t _level = 1;
    int64_t _experience = 0;
    engine::Weak<LevelRewardOverlay> _level_reward_overlay;

    void _on_enemy_died(const EnemyRef& enemy, std::string_view enemy_kind);
    void _on_monster_encountered(const std::string& id);
    // Levels wait while a batch of kills or the treasure popup runs; they are paid one by one afterwards.
    void _gain_experience(int64_t amount);
    int64_t _experience_to_next_level() const;
    static int64_t experience_needed(int64_t level);
    // The chapter argument of the gear drop rolls: (stage index − 1) div 10 + 1.
    int64_t drop_chapter() const;
    LevelRewardOverlay& level_reward_overlay();

private:
    void _apply_kill_effects();
    void _grant_level_reward();

    HeroNode& hero_;
    double exp_carry_ = 0.0;
};
