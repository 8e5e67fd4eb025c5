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
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/reward_keys.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/skill_progress.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/ui/hub_entry.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"

namespace {

const engine::Color kFailure = engine::Color::hex("#ff9a8a");
constexpr int REWARD_LAYER = 30;
constexpr std::string_view kLoadFailed = "Could not load rewards. Please retry.";

bool reveal_due(const engine::ConfigFile& save) { return !save_values::list(save, save_keys::PENDING_REWARDS).empty(); }
bool summary_due(const engine::ConfigFile& save) {
    return RunSummary::has_rewards(save_values::map(save, save_keys::RUN_SUMMARY));
}
bool totals_due(const engine::ConfigFile& save) { return !save_values::list(save, save_keys::LOOT_QUEUE).empty(); }

struct RewardScreen {
    const char* name;
    bool (*due)(const engine::ConfigFile&);
    std::unique_ptr<engine::Control> (*make)(engine::Signal<>*& finished);
};

template <typename Screen>
std::unique_ptr<engine::Control> make_screen(engine::Signal<>*& finished) {
    auto screen = std::make_unique<Screen>();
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

void HeroNode::_present_rewards_then(std::function<void()> next) {
    engine::SceneTree* tree = get_tree();
    if (tree == nullptr || _reward_layer.get() != nullptr) return;
    const std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (!save) {
        _announce(std::string(kLoadFailed), 18, kFailure, 3.0);
        return;
    }
    _rewards_set_aside.clear();
    const engine::Dictionary summary = save_values::map(*save, save_keys::RUN_SUMMARY);
    _stage_skill_prompt_pending =
        _victory_claimed && save_values::number_value(summary.get(reward_keys::LEVELS, 0), 0.0) > 0.0;
    const bool anything = std::any_of(kScreens.begin(), kScreens.end(),
                                      [&save](const RewardScreen& screen) { return screen.due(*save); });
    if (!anything && !_stage_skill_prompt_pending) {
        next();
        return;
    }
    auto layer = std::make_unique<engine::CanvasLayer>("StageRewards");
    layer->set_layer(REWARD_LAYER);
    layer->set_process_mode(engine::ProcessMode::Always);
    engine::CanvasLayer& placed = *tree->get_root()->add_child(std::move(layer));
    _reward_layer = engine::Weak<engine::CanvasLayer>(&placed);
    auto holder = std::make_unique<engine::Control>("RewardHolder");
    holder->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    _show_next_reward(*placed.add_child(std::move(holder)), std::move(next));
}

void HeroNode::_show_next_reward(engine::Control& holder, std::function<void()> next) {
    const engine::Weak<engine::Control> weak_holder(&holder);
    const auto again = [this, weak_holder, next] {
        if (engine::Control* still = weak_holder.get()) _show_next_reward(*still, next);
    };
    const std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (!save) {
        menu_page_ui::confirm(holder, "RewardLoadError", "Rewards unavailable", kLoadFailed, "Retry", again,
                              [this] { _close_stage_rewards(); });
        return;
    }
    for (const RewardScreen& screen : kScreens) {
        if (std::ranges::find(_rewards_set_aside, screen.name) != _rewards_set_aside.end() || !screen.due(*save)) {
            continue;
        }
        engine::Signal<>* finished = nullptr;
        engine::Control& shown = *holder.add_child(screen.make(finished));
        shown.set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
        finished->connect(
            this,
            [this, again, &screen] {
                engine::SceneTree* tree = get_tree();
                if (tree == nullptr) return;
                tree->call_deferred(this, [this, again, &screen] {
                    const std::optional<engine::ConfigFile> after = equipment_progress::read();
                    if (after && screen.due(*after)) _rewards_set_aside.emplace_back(screen.name);
                    again();
                });
            },
            engine::ConnectFlags::OneShot);
        return;
    }
    if (!_stage_skill_prompt_pending) {
        _complete_stage_rewards(next);
        return;
    }
    const engine::Dictionary skills = skill_progress::state();
    if (!result_record::is_ok(skills)) {
        menu_page_ui::confirm(holder, "SkillLoadError", "Skills unavailable", result_record::message(skills), "Retry",
                              again, [this, next] { _complete_stage_rewards(next); });
        return;
    }
    if (skills.get("available", 0).as_int() <= 0) {
        _complete_stage_rewards(next);
        return;
    }
    menu_page_ui::skill_point_prompt(holder, [this] { _use_stage_skill_points(); },
                                     [this, next] { _complete_stage_rewards(next); });
}

void HeroNode::_complete_stage_rewards(const std::function<void()>& next) {
    if (_reward_layer.get() == nullptr) return;
    // `next` may live in a node of the layer being closed.
    const std::function<void()> then = next;
    _close_stage_rewards();
    _stage_skill_prompt_pending = false;
    if (then) then();
}

void HeroNode::_close_stage_rewards() {
    _remove_overlay(_reward_layer.get());
    _reward_layer = {};
}

void HeroNode::_use_stage_skill_points() {
    if (_reward_layer.get() == nullptr) return;
    _hub_tab = hub_tabs::SKILL;
    _close_stage_rewards();
    _return_to_menu();
}
