#pragma once
// The way back to the hub. Combat progress or a result that cannot be committed never traps the player: a result
// is saved again first, and once that has failed twice, as combat progress at once, a confirm names what would be
// lost and lets them leave anyway; the run choices are forgotten only once the hub is shown.

#include "Scripts/progress/campaign_rules.h"
#include "Scripts/ui/hub_entry.h"
#include "engine/scene/object.h"
#include "engine/scene/task.h"

class HeroNode;
class SceneTransition;

class RunLeave {
public:
    explicit RunLeave(HeroNode& hero) : hero_(hero) {}
    RunLeave(const RunLeave&) = delete;
    RunLeave& operator=(const RunLeave&) = delete;

    int _hub_tab = hub_tabs::PLAY;  // the tab the hub opens on

    // Set from the start of the change to the hub until it fails.
    bool menu_return_pending() const { return menu_return_pending_; }

    // "Leave this run?"; after the exit walk or the end of the attempt, straight back.
    void _request_leave_run();
    void _return_to_menu();

private:
    void _confirm_leave_unsaved();
    // Not owned by the hero, which the change frees: what follows a shown hub must still run.
    static engine::Task<> change_to_hub(engine::Weak<SceneTransition> transition, engine::Weak<HeroNode> hero,
                                        bool was_paused, campaign_rules::StagePosition arrival, int hub_tab);

    HeroNode& hero_;
    bool menu_return_pending_ = false;
    int failed_result_saves_ = 0;
};
