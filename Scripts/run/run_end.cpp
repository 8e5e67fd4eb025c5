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
#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_end.h"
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

GameOverMenu* RunEnd::game_over_menu() const { return game_over_menu_.get(); }

void RunEnd::_remove_overlay(engine::Node* overlay) {
    // The overlay may be emitting the signal that brought us here.
    if (overlay != nullptr) overlay->detach_and_free();
}

void HeroNode::_finish_run(bool stage_won, const std::string& reason) { end_._finish_run(stage_won, reason); }

void RunEnd::_finish_run(bool stage_won, const std::string& reason) {
    HeroNode& hero = hero_;
    if (hero._round_finished) return;
    hero._round_finished = true;
    if (hero._field_buffs) hero._field_buffs->clear();
    hero._reset_movement();
    _remove_overlay(hero.chest()._level_up_popup.get());
    hero.chest()._level_up_popup = {};
    _remove_overlay(hero.levels()._level_reward_overlay.get());
    hero.levels()._level_reward_overlay = {};
    _remove_overlay(game_over_menu_.get());
    game_over_menu_ = {};
    hero.hud()._remove_run_modal();

    bool won = stage_won;
    std::string shown_reason = reason;
    meta_progress::StageClaim rewards;
    reward_retry_win_ = stage_won;
    reward_save_failed_ = false;
    const auto fail_save = [&] {
        reward_save_failed_ = true;
        won = false;
        shown_reason = kSaveFailed;
    };
    if (!hero.progress()._flush_combat_rewards()) {
        fail_save();
    } else if (won && !_victory_claimed && !hero._endless) {
        const double elapsed =
            std::max(0.0, hero.clock()._run_duration + hero.clock()._extra_time_added - hero.clock()._time_remaining);
        const meta_progress::StageClaim answer =
            hero._training ? meta_progress::claim_training(hero._chapter, hero._stage)
                           : meta_progress::claim_stage_win(hero._chapter, hero._stage, elapsed);
        if (!answer.ok) {
            fail_save();
        } else {
            rewards = answer;
            hero._hero_level = answer.level ? *answer.level : meta_progress::get_hero().level;
            _victory_claimed = true;
        }
    }

    engine::SceneTree* tree = hero.get_tree();
    if (tree == nullptr) return;
    // The paused tree would hold a notice for good, faintly through the result screen's backdrop or, a failure,
    // over it; what the attempt still had to say is the result screen's now.
    if (StageNoticeOverlay* notices = hero.announcer().notices()) notices->clear_notices();
    auto made = std::make_unique<GameOverMenu>();
    made->retry_requested.connect(&hero, [this] { _retry_stage(); });
    made->next_stage_requested.connect(&hero,
                                       [this] { hero_.rewards()._present_rewards_then([this] { _restart_scene(); }); });
    made->menu_requested.connect(&hero, [this] { hero_.leave()._return_to_menu(); });
    GameOverMenu& menu = *tree->get_root()->add_child(std::move(made));
    game_over_menu_ = engine::Weak<GameOverMenu>(&menu);
    menu.show_result({.chapter = hero._chapter,
                      .stage = hero._stage,
                      .regular_kills = hero.levels()._normal_kills,
                      .bosses_killed = hero.levels()._bosses_killed,
                      .stage_won = won,
                      .reason = shown_reason,
                      .kill_goal = hero.clock()._kill_goal,
                      .boss_goal = hero.clock()._boss_goal,
                      .reward_exp = rewards.exp,
                      .hero_level = hero._hero_level,
                      .reward_crystals = rewards.crystals,
                      .reward_rolls = rewards.rolls,
                      .save_failed = reward_save_failed_});
    if (won && !hero._training && !hero._endless && !hero._hard_mode && hero._chapter == 1 && hero._stage == 5) {
        menu.show_transition_hint();
    }
    if (hero._endless) {
        menu.set_endless_result(hero.levels()._normal_kills, hero.levels()._bosses_killed);
    } else if (hero._training && !reward_save_failed_) {
        menu.set_training_result(won, rewards.crystals);
    } else {
        menu.allow_continue(false);
    }
    menu.set_damage_ledger(hero.damage()._damage_ledger);
    tree->set_paused(true);
}

void RunEnd::_retry_stage() {
    if (reward_save_failed_) {
        hero_._round_finished = false;
        hero_._finish_run(reward_retry_win_, reward_retry_win_ ? "YOU WON" : "DEFEATED");
        return;
    }
    _restart_scene();
}

void RunEnd::_restart_scene() {
    engine::SceneTree* tree = hero_.get_tree();
    const SceneTransition* transition = transition_service();
    if (tree == nullptr || (transition != nullptr && transition->busy())) return;
    std::optional<double> training_started_at;
    if (hero_._training) {
        const meta_progress::TrainingStart started = meta_progress::start_training(hero_._chapter, hero_._stage);
        if (!started.ok) {
            if (GameOverMenu* menu = game_over_menu_.get()) {
                engine::Label* details = menu->details_label();
                details->set_text(started.message + "\nReturn to menu for Training choices.");
                details->set_offset(engine::Side::Bottom, kRefusalDetailBottom);
                menu->_show_reward_icons({});
            }
            return;
        }
        training_started_at = started.started_at;
    }
    if (hero_._endless) meta_progress::start_endless(meta_progress::endless_range());
    tree->set_paused(false);
    _remove_overlay(game_over_menu_.get());
    game_over_menu_ = {};
    engine::start(reload_run_scene(engine::Weak<SceneTransition>(transition_service()), engine::Weak<HeroNode>(&hero_),
                                   training_started_at));
}

campaign_rules::StagePosition RunEnd::_arrival() const {
    if (!_victory_claimed || hero_._training || hero_._endless) return {};
    return meta_progress::get_stage();
}
