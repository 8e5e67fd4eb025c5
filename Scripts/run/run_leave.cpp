// Leaving the run for the hub: "Leave this run?", the last commit of combat progress, and the covered change to
// the hub. A commit that keeps failing never traps the player: a second confirm names what would not be saved and
// leaves without it when accepted (the save stays as it was). The process-wide run choices are forgotten only once
// the hub is on screen, so a failed change leaves the survival area chosen for the retry.

#include "Scripts/field/game_over_menu.h"
#include "Scripts/field/level_up_chest_popup.h"
#include "Scripts/maps/outdoor/procedural_island_generator.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_leave.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/scene_paths.h"
#include "Scripts/ui/scene_transition.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/services.h"
#include "engine/scene/task.h"
#include "engine/ui/control.h"

namespace {

const engine::Color kFailure = engine::Color::hex("#ff9a8a");
constexpr int LEAVE_LAYER = 40;

SceneTransition* transition_service() { return engine::services::get<SceneTransition>("SceneTransition"); }

// A paused-proof full-screen layer under the tree root holding one kit confirm.
void open_confirm(engine::SceneTree& tree, const std::string& name, std::string_view title, std::string_view text,
                  std::string_view accept, menu_page_ui::Action accepted, menu_page_ui::Action canceled) {
    auto layer = std::make_unique<engine::CanvasLayer>(name);
    layer->set_layer(LEAVE_LAYER);
    layer->set_process_mode(engine::ProcessMode::Always);
    engine::CanvasLayer& placed = *tree.get_root()->add_child(std::move(layer));
    auto holder = std::make_unique<engine::Control>("Holder");
    holder->set_anchors_preset(engine::Control::LayoutPreset::FullRect);
    engine::Control& control = *placed.add_child(std::move(holder));
    const engine::Weak<engine::CanvasLayer> weak(&placed);
    const auto closing = [weak](menu_page_ui::Action then) {
        return [weak, then = std::move(then)] {
            if (engine::CanvasLayer* open = weak.get()) open->queue_free();
            if (then) then();
        };
    };
    menu_page_ui::confirm(control, name + "Dialog", title, text, accept, closing(std::move(accepted)),
                          closing(std::move(canceled)));
}

}  // namespace

engine::Task<> RunLeave::change_to_hub(engine::Weak<SceneTransition> transition, engine::Weak<HeroNode> hero,
                                       bool was_paused, campaign_rules::StagePosition arrival, int hub_tab) {
    engine::Error result = engine::Error::Unavailable;
    if (SceneTransition* service = transition.get()) {
        const engine::TaskResult<engine::Error> answer =
            co_await service->change_scene(std::string(scene_paths::HUB), arrival, hub_tab);
        result = answer ? *answer : engine::Error::Failed;
    }
    if (result == engine::Error::Ok) {
        meta_progress::clear_run_choices();
        co_return;
    }
    HeroNode* node = hero.get();
    if (node == nullptr || !node->is_inside_tree()) co_return;
    if (engine::SceneTree* tree = node->get_tree()) tree->set_paused(was_paused);
    node->leave().menu_return_pending_ = false;
    node->_announce("Could not return to menu. Please retry.", 18, kFailure, 3.0);
}

void RunLeave::_request_leave_run() {
    engine::SceneTree* tree = hero_.get_tree();
    if (tree == nullptr) return;
    // The hero already walked into the exit: the stage is won, and leaving must not forfeit it.
    if (hero_._castle_reached && !hero_._round_finished) hero_._finish_run(true, "YOU WON");
    if (hero_._round_finished) {
        _return_to_menu();
        return;
    }
    const SceneTransition* transition = transition_service();
    if (tree->get_root()->find_child("LeaveRunConfirmation", false) != nullptr ||
        (transition != nullptr && transition->busy())) {
        return;
    }
    const bool was_paused = tree->is_paused();
    hero_._reset_movement();
    tree->set_paused(true);
    open_confirm(*tree, "LeaveRunConfirmation", "Leave this run?",
                 "Are you sure?\nCollected rewards will be saved, but this stage attempt will end.",
                 "Yes, return to menu",
                 [this, was_paused] {
                     if (engine::SceneTree* own = hero_.get_tree()) own->set_paused(was_paused);
                     _return_to_menu();
                 },
                 [this, was_paused] {
                     hero_._reset_movement();
                     if (engine::SceneTree* own = hero_.get_tree()) own->set_paused(was_paused);
                 });
}

void RunLeave::_return_to_menu() {
    HeroNode& hero = hero_;
    RunEnd& end = hero.run_end();
    engine::SceneTree* tree = hero.get_tree();
    const SceneTransition* transition = transition_service();
    if (tree == nullptr || menu_return_pending_ || (transition != nullptr && transition->busy())) return;
    if (end.reward_save_failed()) {
        end._retry_stage();
        if (end.reward_save_failed()) {
            // A passing fault must not cost the result; one that stays must not hold the player either.
            if (++failed_result_saves_ >= 2) _confirm_leave_unsaved();
            return;
        }
    }
    if (!hero.progress()._flush_combat_rewards()) {
        hero._announce("SAVE FAILED - RETRY MENU", 20, kFailure, 3.0);
        _confirm_leave_unsaved();
        return;
    }
    const campaign_rules::StagePosition arrival = end._arrival();
    if (end._victory_claimed && !hero._training && !hero._endless && arrival == campaign_rules::StagePosition{}) {
        hero._announce("Could not load journey progress. Please retry Menu.", 18, kFailure, 3.0);
        return;
    }
    menu_return_pending_ = true;
    const bool was_paused = tree->is_paused();
    // Overlays under the tree root go with the run scene when the change frees it.
    for (engine::Node* overlay : {static_cast<engine::Node*>(hero.chest()._level_up_popup.get()),
                                  static_cast<engine::Node*>(hero.hud().run_modal()),
                                  static_cast<engine::Node*>(end.game_over_menu())}) {
        if (overlay == nullptr) continue;
        if (engine::Node* parent = overlay->get_parent(); parent != nullptr && parent != &hero) {
            hero.add_child(parent->remove_child(overlay));
        }
    }
    procedural_island_generator::clear_run_seed();
    engine::start(change_to_hub(engine::Weak<SceneTransition>(transition_service()), engine::Weak<HeroNode>(&hero),
                                was_paused, arrival, _hub_tab));
}

void RunLeave::_confirm_leave_unsaved() {
    engine::SceneTree* tree = hero_.get_tree();
    if (tree == nullptr || tree->get_root()->find_child("LeaveUnsavedConfirmation", false) != nullptr) return;
    const bool was_paused = tree->is_paused();
    tree->set_paused(true);
    std::string lost = hero_.progress()._unsaved_progress_text();
    if (hero_.run_end().unsaved_win()) lost = lost.empty() ? "the stage win" : "the stage win, " + lost;
    open_confirm(*tree, "LeaveUnsavedConfirmation", "Progress not saved",
                 "Not saved: " + lost + ".\nLeave now and these are lost; your saved progress stays as it is.",
                 "Leave without saving",
                 [this, was_paused] {
                     if (engine::SceneTree* own = hero_.get_tree()) own->set_paused(was_paused);
                     hero_.progress()._discard_combat_progress();
                     hero_.run_end()._abandon_unsaved_result();
                     _return_to_menu();
                 },
                 [this, was_paused] {
                     hero_._reset_movement();
                     if (engine::SceneTree* own = hero_.get_tree()) own->set_paused(was_paused);
                 });
}
