#pragma once
// The end of a stage attempt: the last combat commit, the claim, the result screen and its repeat, the retry and
// the reload of the run scene. The hero's `_finish_run` hands every end to it.

#include <string>

#include "Scripts/progress/campaign_rules.h"
#include "engine/scene/object.h"

class GameOverMenu;
class HeroNode;

namespace engine {
class Node;
}  // namespace engine

class RunEnd {
public:
    explicit RunEnd(HeroNode& hero) : hero_(hero) {}
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;

    // At most one claim per attempt, whatever repeats the end.
    bool _victory_claimed = false;

    bool reward_save_failed() const { return reward_save_failed_; }
    // A won stage whose claim is among what failed to save.
    bool unsaved_win() const { return reward_save_failed_ && reward_retry_win_ && !_victory_claimed; }
    // The player leaves a result that keeps failing to save: the save stays as it was, and nothing repeats it.
    void _abandon_unsaved_result() { reward_save_failed_ = false; }
    // Null while no result is shown.
    GameOverMenu* game_over_menu() const;

    void _finish_run(bool stage_won, const std::string& reason);
    // A result that was not saved is saved again first.
    void _retry_stage();
    // Where the hub's journey starts after this attempt: the saved campaign stage after a claimed campaign win.
    campaign_rules::StagePosition _arrival() const;
    static void _remove_overlay(engine::Node* overlay);

private:
    void _restart_scene();

    HeroNode& hero_;
    bool reward_save_failed_ = false;
    bool reward_retry_win_ = false;
    engine::Weak<GameOverMenu> game_over_menu_;
};
