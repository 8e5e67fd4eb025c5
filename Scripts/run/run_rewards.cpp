// The reward screens between a won stage and the next one, so that going straight on shows what the hub would:
// the reveal, the run summary and the loot totals, one at a time while the save holds something for each, then
// the offer to spend new skill points. A screen that leaves its entries in the save (a commit that kept failing,
// an entry it cannot show) is not opened again in this chain: the hub shows those entries later.

#include <algorithm>
#include <memory>
#include <optional>

#include "Scripts/field/run_summary.h"
#include "Scripts/pages/reward_menu.h"
#include "Scripts/pages/reward_reveal.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/reward_keys.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/skill_progress.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_rewards.h"
#include "Scripts/ui/hub_entry.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"

namespace {

// Runs a chain steered by what the save holds. `_present_rewards_then` checks whether anything is
// due and puts up the layer; `_show_next_reward` opens the first due screen of `kScreens` and is
// called again, with a fresh read, when that screen finishes. Once none is left and the skill
// offer is settled, `_complete_stage_rewards` closes the layer and runs `next`. `reward_layer_` is
// also the mark that a chain is running.
const engine::Color kFailure = engine::Color::hex("#ff9a8a");
constexpr int REWARD_LAYER = 30;
constexpr std::string_view kLoadFailed = "Could not load rewards. Please retry.";

bool reveal_due(const engine::ConfigFile& save) { return !save_values::list(save, save_keys::PENDING_REWARDS).empty(); }
bool summary_due(const engine::ConfigFile& save) {
    return RunSummary::has_rewards(save_values::map(save, save_keys::RUN_SUMMARY));
}
bool totals_due(const engine::ConfigFile& save) { return !save_values::list(save, save_keys::LOOT_QUEUE).empty(); }

// One row per screen. `name` is also its key in `rewards_set_aside_`, and `make` hands out the
// `finished` signal because the returned `Control` type no longer shows it.
struct RewardScreen {
    const char* name;
    bool (*due)(const engine::ConfigFile&);
    std::unique_ptr<engine::Control> (*make)(engine::Signal<>*& finished);
};

template <typename Screen>
std::unique_ptr<engine::Control> make_screen(engine::Signal<>*& finished) {
    auto screen = std::make_unique<Screen>();
    // Points into the heap object, so it stays valid when the unique_ptr is converted and moved to
    // the parent.
    finished = &screen->finished;
    return screen;
}

// In the order the hub shows them.
constexpr std::array<RewardScreen, 3> kScreens = {{
    {RewardReveal::NODE_NAME, reveal_due, make_screen<RewardReveal>},
    {RunSummary::NODE_NAME, summary_due, make_screen<RunSummary>},
    {RewardMenu::NODE_NAME, totals_due, make_screen<RewardMenu>},
}};

}  // namespace

const engine::CanvasLayer* RunRewards::reward_layer() const { return reward_layer_.get(); }

void RunRewards::_present_rewards_then(std::function<void()> next) {
    engine::SceneTree* tree = hero_.get_tree();
    if (tree == nullptr || reward_layer_.get() != nullptr) return;
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    // `next` is not run and no chain is marked as running, so a later call starts afresh.
    if (!save) {
        hero_._announce(std::string(kLoadFailed), 18, kFailure, 3.0);
        return;
    }
    rewards_set_aside_.clear();
    const engine::Dictionary summary = save_values::map(*save, save_keys::RUN_SUMMARY);
    // Decided before any screen opens, since the summary may have left the save by the time the
    // offer's turn comes.
    stage_skill_prompt_pending_ =
        hero_.run_end()._victory_claimed && save_values::number_value(summary.get(reward_keys::LEVELS, 0), 0.0) > 0.0;
    const bool anything = std::any_of(kScreens.begin(), kScreens.end(),
                                      [&save](const RewardScreen& screen) { return screen.due(*save); });
    // With nothing to show, `next` runs at once and no layer is made.
    if (!anything && !stage_skill_prompt_pending_) {
        next();
        return;
    }
    auto layer = std::make_unique<engine::CanvasLayer>("StageRewards");
    layer->set_layer(REWARD_LAYER);
    layer->set_process_mode(engine::ProcessMode::Always);
    // The layer hangs under the root, not under the hero, so `_close_stage_rewards` has to remove
    // it.
    engine::CanvasLayer& placed = *tree->get_root()->add_child(std::move(layer));
    reward_layer_ = engine::Weak<engine::CanvasLayer>(&placed);
    auto holder = std::make_unique<engine::Control>("RewardHolder");
    holder->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    _show_next_reward(*placed.add_child(std::move(holder)), std::move(next));
}

void RunRewards::_show_next_reward(engine::Control& holder, std::function<void()> next) {
    // Held weakly because a retry or a deferred step may come after the layer has closed; `again`
    // then does nothing.
    const engine::Weak<engine::Control> weak_holder(&holder);
    const auto again = [this, weak_holder, next] {
        if (engine::Control* still = weak_holder.get()) _show_next_reward(*still, next);
    };
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save) {
        // Declining the retry closes the layer without running `next`.
        menu_page_ui::confirm(holder, "RewardLoadError", "Rewards unavailable", kLoadFailed, "Retry", again,
                              [this] { _close_stage_rewards(); });
        return;
    }
    for (const RewardScreen& screen : kScreens) {
        if (std::ranges::find(rewards_set_aside_, screen.name) != rewards_set_aside_.end() || !screen.due(*save)) {
            continue;
        }
        engine::Signal<>* finished = nullptr;
        engine::Control& shown = *holder.add_child(screen.make(finished));
        shown.set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
        finished->connect(
            &hero_,
            [this, again, &screen] {
                engine::SceneTree* tree = hero_.get_tree();
                if (tree == nullptr) return;
                // Deferred, so the next screen opens after the finishing one has returned from its
                // signal. `screen` may be captured by reference because `kScreens` has static
                // storage.
                tree->call_deferred(&hero_, [this, again, &screen] {
                    const std::shared_ptr<const engine::ConfigFile> after = equipment_progress::read_shared();
                    // A screen still due after it finished would be picked again without end, so
                    // it is set aside. If the save cannot be read, `again` shows the retry prompt.
                    if (after && screen.due(*after)) rewards_set_aside_.emplace_back(screen.name);
                    again();
                });
            },
            engine::ConnectFlags::OneShot);
        return;
    }
    if (!stage_skill_prompt_pending_) {
        _complete_stage_rewards(next);
        return;
    }
    const skill_progress::SkillState skills = skill_progress::state();
    if (!skills.ok) {
        // Unlike the prompt for an unreadable save, declining this one still goes on to `next`.
        menu_page_ui::confirm(holder, "SkillLoadError", "Skills unavailable", skills.message, "Retry",
                              again, [this, next] { _complete_stage_rewards(next); });
        return;
    }
    if (skills.available <= 0) {
        _complete_stage_rewards(next);
        return;
    }
    menu_page_ui::skill_point_prompt(holder, [this] { _use_stage_skill_points(); },
                                     [this, next] { _complete_stage_rewards(next); });
}

void RunRewards::_complete_stage_rewards(const std::function<void()>& next) {
    // A second call finds no layer and returns, so `next` runs at most once per chain.
    if (reward_layer_.get() == nullptr) return;
    // `next` may live in a node of the layer being closed.
    const std::function<void()> then = next;
    _close_stage_rewards();
    stage_skill_prompt_pending_ = false;
    if (then) then();
}

void RunRewards::_close_stage_rewards() {
    RunEnd::_remove_overlay(reward_layer_.get());
    // Clearing the handle lets `_present_rewards_then` start a new chain.
    reward_layer_ = {};
}

void RunRewards::_use_stage_skill_points() {
    if (reward_layer_.get() == nullptr) return;
    // The tab is set before the return to the menu begins; `next` is dropped on this path.
    hero_.leave()._hub_tab = hub_tabs::SKILL;
    _close_stage_rewards();
    hero_.leave()._return_to_menu();
}
