#pragma once
// The reward screens between a won stage and the next one, on a layer of their own, then the offer to spend new
// skill points.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/object.h"

class HeroNode;

namespace engine {
class CanvasLayer;
class Control;
}  // namespace engine

class RunRewards {
public:
    explicit RunRewards(HeroNode& hero) : hero_(hero) {}
    RunRewards(const RunRewards&) = delete;
    RunRewards& operator=(const RunRewards&) = delete;

    // Null while no chain runs.
    const engine::CanvasLayer* reward_layer() const;

    // A press while the chain runs starts no second one.
    void _present_rewards_then(std::function<void()> next);
    // "Use now": the hub instead of `next`, on its Skills tab.
    void _use_stage_skill_points();

private:
    void _show_next_reward(engine::Control& holder, std::function<void()> next);
    void _complete_stage_rewards(const std::function<void()>& next);
    void _close_stage_rewards();

    HeroNode& hero_;
    engine::Weak<engine::CanvasLayer> reward_layer_;
    bool stage_skill_prompt_pending_ = false;
    // Screens of the current chain that left their entries in the save; the hub shows those later.
    std::vector<std::string> rewards_set_aside_;
};
