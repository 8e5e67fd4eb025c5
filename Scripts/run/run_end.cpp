// The end of a stage attempt, whatever ended it: the last combat commit, the claim of a won stage or training, the
// result screen and the pause; the repeat of a failed commit and the reload of the run scene for a retry or the
// next stage. A result that was not saved is never shown as won or lost: it shows "REWARD SAVE FAILED" and the
// repeat, and a claim is made at most once per attempt whatever the repeats.

#include <algorithm>
#include <memory>
#include <optional>

#include "Scripts/field/field_buffs.h"
#include "Scripts/field/game_over_menu.h"
#include "Scripts/field/level_reward_overlay.h"
#include "Scripts/field/level_up_chest_popup.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/ui/scene_paths.h"
#include "Scripts/ui/scene_transition.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/services.h"
#include "engine/scene/task.h"
#include "engine/ui/label.h"

namespace {

const engine::Color kFailure = engine::Color::hex("#ff9a8a");
constexpr const char* kSaveFailed = "REWARD SAVE FAILED";
constexpr float kRefusalDetailBottom = 280.0F;

SceneTransition* transition_service() { return engine::services::get<SceneTransition>("SceneTransition"); }

// Not owned by the hero, which a successful change frees; a start reserved for the new attempt is given back
// when the attempt never begins.
engine::Task<> reload_run_scene(engine::Weak<SceneTransition> transition, engine::Weak<HeroNode> hero,
                                std::optional<double> training_started_at) {
    engine::Error result = engine::Error::Unavailable;
    if (SceneTransition* service = transition.get()) {
        const engine::TaskResult<engine::Error> answer =
            co_await service->change_scene(std::string(scene_paths::RUN));
        result = answer ? *answer : engine::Error::Failed;
    }
    if (result == engine::Error::Ok || !training_started_at) co_return;
    const result_record::Result given_back = meta_progress::cancel_training_start(*training_started_at);
    if (given_back.ok) co_return;
    if (HeroNode* node = hero.get(); node != nullptr && node->is_inside_tree()) {
        node->_announce(given_back.message, 16, kFailure, 3.0);
    }
}

}  // namespace

void HeroNode::_remove_overlay(engine::Node* overlay) {
    // The overlay may be emitting the signal that brought us here.
    if (overlay != nullptr) overlay->detach_and_free();
}

void HeroNode::_finish_run(bool stage_won, const std::string& reason) {
    if (_round_finished) return;
    _round_finished = true;
    if (_field_buffs) _field_buffs->clear();
    _reset_movement();
    _remove_overlay(_level_up_popup.get());
    _level_up_popup = {};
    _remove_overlay(_level_reward_overlay.get());
    _level_reward_overlay = {};
    _remove_overlay(_game_over_menu.get());
    _game_over_menu = {};
    hud_._remove_run_modal();

    bool won = stage_won;
    std::string shown_reason = reason;
    meta_progress::StageClaim rewards;
    _reward_retry_win = stage_won;
    _reward_save_failed = false;
    const auto fail_save = [&] {
        _reward_save_failed = true;
        won = false;
        shown_reason = kSaveFailed;
    };
    if (!progress_._flush_combat_rewards()) {
        fail_save();
    } else if (won && !_victory_claimed && !_endless) {
        const double elapsed = std::max(0.0, _run_duration + _extra_time_added - _time_remaining);
        const meta_progress::StageClaim answer =
            _training ? meta_progress::claim_training(_chapter, _stage) : meta_progress::claim_stage_win(_chapter, _stage, elapsed);
        if (!answer.ok) {
            fail_save();
        } else {
            rewards = answer;
            _hero_level = answer.level ? *answer.level : meta_progress::get_hero().level;
            _victory_claimed = true;
        }
    }

    engine::SceneTree* tree = get_tree();
    if (tree == nullptr) return;
    auto made = std::make_unique<GameOverMenu>();
    made->retry_requested.connect(this, [this] { _retry_stage(); });
    made->next_stage_requested.connect(this, [this] { _present_rewards_then([this] { _restart_scene(); }); });
    made->menu_requested.connect(this, [this] { _return_to_menu(); });
    GameOverMenu& menu = *tree->get_root()->add_child(std::move(made));
    _game_over_menu = engine::Weak<GameOverMenu>(&menu);
    menu.show_result({.chapter = _chapter,
                      .stage = _stage,
                      .regular_kills = _normal_kills,
                      .bosses_killed = _bosses_killed,
                      .stage_won = won,
                      .reason = shown_reason,
                      .kill_goal = _kill_goal,
                      .boss_goal = _boss_goal,
                      .reward_exp = rewards.exp,
                      .hero_level = _hero_level,
                      .reward_crystals = rewards.crystals,
                      .reward_rolls = rewards.rolls,
                      .save_failed = _reward_save_failed});
    if (won && !_training && !_endless && !_hard_mode && _chapter == 1 && _stage == 5) menu.show_transition_hint();
    if (_endless) {
        menu.set_endless_result(_normal_kills, _bosses_killed);
    } else if (_training && !_reward_save_failed) {
        menu.set_training_result(won, rewards.crystals);
    } else {
        menu.allow_continue(false);
    }
    menu.set_damage_ledger(damage_._damage_ledger);
    tree->set_paused(true);
}

void HeroNode::_retry_stage() {
    if (_reward_save_failed) {
        _round_finished = false;
        _finish_run(_reward_retry_win, _reward_retry_win ? "YOU WON" : "DEFEATED");
        return;
    }
    _restart_scene();
}

void HeroNode::_restart_scene() {
    engine::SceneTree* tree = get_tree();
    const SceneTransition* transition = transition_service();
    if (tree == nullptr || (transition != nullptr && transition->busy())) return;
    std::optional<double> training_started_at;
    if (_training) {
        const meta_progress::TrainingStart started = meta_progress::start_training(_chapter, _stage);
        if (!started.ok) {
            if (GameOverMenu* menu = _game_over_menu.get()) {
                engine::Label* details = menu->details_label();
                details->set_text(started.message + "\nReturn to menu for Training choices.");
                details->set_offset(engine::Side::Bottom, kRefusalDetailBottom);
                menu->_show_reward_icons({});
            }
            return;
        }
        training_started_at = started.started_at;
    }
    if (_endless) meta_progress::start_endless(meta_progress::endless_range());
    tree->set_paused(false);
    _remove_overlay(_game_over_menu.get());
    _game_over_menu = {};
    engine::start(reload_run_scene(engine::Weak<SceneTransition>(transition_service()), engine::Weak<HeroNode>(this),
                                   training_started_at));
}

campaign_rules::StagePosition HeroNode::_arrival() const {
    if (!_victory_claimed || _training || _endless) return {};
    return meta_progress::get_stage();
}
