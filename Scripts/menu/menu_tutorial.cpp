// The hub's side of the first-minutes tutorial: once a second it points the player at the control of the step the
// save holds, stores the step a tap or a skip leads to, and prompts for unspent Skill points once the tutorial is
// past Tower Swing. It never acts while anything covers the hub or reward screens are still due.

#include <memory>
#include <optional>

#include "Scripts/ui/menu_guidance.h"
#include "Scripts/menu/menu_hub.h"
#include "Scripts/menu/menu_tutorial.h"
#include "Scripts/field/run_summary.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/skill_progress.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/ui/base_button.h"
#include "engine/ui/dialogs.h"

namespace {

constexpr const char* ERROR_DIALOG = "MenuGuidanceError";
constexpr std::string_view LOAD_FAILED = "Menu guidance could not load. Please retry.";
constexpr std::string_view SAVE_FAILED = "Tutorial progress could not save. Nothing changed. Please retry.";

// Any one of the three is enough to hold guidance back: pending rewards, queued loot, or a run
// summary that still has rewards.
bool rewards_due(const engine::ConfigFile& save) {
    return !save_values::list(save, save_keys::PENDING_REWARDS).empty() ||
           !save_values::list(save, save_keys::LOOT_QUEUE).empty() ||
           RunSummary::has_rewards(save_values::map(save, save_keys::RUN_SUMMARY));
}

}  // namespace

MenuGuidance* MenuHub::guidance() const { return dynamic_cast<MenuGuidance*>(find_child("MenuGuidance", false)); }

engine::Control* MenuHub::play_page_target(const char* name) const {
    return play_page_ ? dynamic_cast<engine::Control*>(play_page_->find_child(name, true)) : nullptr;
}

void MenuHub::_update_menu_guidance() {
    // Once the card's `rested` signal has set the flag, every later pass ends here, before the
    // save is read.
    if (guidance_rested_ || _menu_is_covered()) return;
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save) {
        _guidance_error(LOAD_FAILED);
        return;
    }
    if (rewards_due(*save)) return;
    const skill_progress::SkillState skills = skill_progress::state();
    if (!skills.ok) {
        _guidance_error(skills.message);
        return;
    }
    const int64_t level = skills.level;
    // A last level of 0 counts as no reading yet, so the first pass only sets the baseline. With 0
    // stored and level 5 read, nothing is pending; if the next pass reads 6, the prompt is due.
    if (_last_skill_level > 0 && level > _last_skill_level) _skills_route_pending = true;
    _last_skill_level = level;
    const bool points_left = skills.available > 0;

    std::string step = save_values::text(*save, save_keys::MENU_INTRO, "");
    if (step == menu_tutorial::LEARN) {
        const std::string_view next = menu_tutorial::after_points_spent(step, points_left);
        // An unchanged step means points are left, so the player is kept on the skill tab and its
        // notice is shown again on each pass.
        if (next == step) {
            // The skill page guides the talent itself.
            if (selected_tab_ != SKILL_TAB) _select_tab(SKILL_TAB);
            if (HubPage* page = page_at(SKILL_TAB)) page->show_guidance(std::string(menu_tutorial::LEARN_WORDS));
            return;
        }
        // The save must take the step before the local copy moves on, or a card could show for a
        // step that was never stored. On success the code falls through, so the Tower Swing card
        // appears in this same pass.
        if (!_save_intro(next)) return;
        step = std::string(next);
    }
    if (step == menu_tutorial::SKILLS || step == menu_tutorial::TOWER) {
        if (selected_tab_ != PLAY_TAB) _select_tab(PLAY_TAB);
        engine::Control* target = play_page_target("Minigame_tower");
        // The size test guards the index. At this step the highlight sits on the Skills tab button
        // instead of the minigame entry.
        if (step == menu_tutorial::SKILLS) target = tab_buttons_.size() > SKILL_TAB ? tab_buttons_[SKILL_TAB] : nullptr;
        const menu_tutorial::Card card = menu_tutorial::card(step);
        // A missing control shows no card and leaves the step alone, so the next pass looks for it
        // again.
        if (target) _show_guidance(step, *target, card.heading, card.words);
        return;
    }
    // The two steps above return early, so a level gained during them stays pending until the
    // tutorial is past them. The flag is used up even when no prompt follows, because no point is
    // left or the skill tab is already open.
    if (_skills_route_pending) {
        _skills_route_pending = false;
        if (points_left && selected_tab_ != SKILL_TAB) {
            _show_skill_point_prompt();
            return;
        }
    }
    // Unlike the earlier steps, this one does not switch tabs; the card waits until the player is
    // on the Play tab.
    if (step == menu_tutorial::STAGE && selected_tab_ == PLAY_TAB) {
        if (engine::Control* start = play_page_target("StartButton")) {
            const menu_tutorial::Card card = menu_tutorial::card(step);
            _show_guidance(step, *start, card.heading, card.words);
        }
    }
}

void MenuHub::_show_guidance(std::string_view step, engine::Control& target, std::string_view heading,
                             std::string_view words) {
    // The update runs again while a card is up, so an existing card is kept and no second one is
    // stacked on it.
    if (guidance()) return;
    auto made = std::make_unique<MenuGuidance>();
    made->target = &target;
    made->heading = std::string(heading);
    made->words = std::string(words);
    // The handlers run long after this call, when the view's text may be gone, so each captures
    // its own string.
    const std::string kept(step);
    made->activated.connect(this, [this, kept] { _activate_guidance(kept); });
    made->skipped.connect(this, [this, kept] { _skip_guidance(kept); });
    made->rested.connect(this, [this] {
        guidance_rested_ = true;
        _clear_guidance();
    });
    add_child(std::move(made));
}

void MenuHub::_activate_guidance(std::string_view step) {
    // The start step stores nothing here and goes straight to the run.
    if (step == menu_tutorial::STAGE) {
        _start_game();
        return;
    }
    const std::string_view next = menu_tutorial::after_tap(step);
    // An empty result is tested first, so it never overwrites the stored step. After a failed save
    // the card stays up, carries the error and can be tapped again.
    if (next.empty() || !_save_intro(next)) return;
    _clear_guidance();
    if (step == menu_tutorial::SKILLS) {
        _select_tab(SKILL_TAB);
    } else if (step == menu_tutorial::TOWER) {
        _open_minigame("tower");
    }
}

void MenuHub::_skip_guidance(std::string_view step) {
    if (!_save_intro(menu_tutorial::after_skip(step))) return;
    // Skipping the talent steps also drops a pending level-up prompt, which would otherwise send
    // the player back to the skills just skipped.
    if (step == menu_tutorial::SKILLS || step == menu_tutorial::LEARN) _skills_route_pending = false;
    if (step == menu_tutorial::LEARN) {
        if (HubPage* page = page_at(SKILL_TAB)) page->clear_guidance();
        if (engine::Node* details = find_child("SkillDetails", true)) discard(*details);
    }
    _clear_guidance();
    _select_tab(PLAY_TAB);
    // Deferred so that the next step's card is looked for after this handler has finished with the
    // current one.
    defer(&MenuHub::_update_menu_guidance);
}

// Reads a fresh copy of the save, changes the one key and writes it back as a transaction. On
// false the error is already on screen, and callers must stop before acting on the new step.
bool MenuHub::_save_intro(std::string_view step) {
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (save) save_values::write(*save, save_keys::MENU_INTRO, std::string(step));
    if (!save || !meta_progress::save_transaction(*save, false)) {
        _guidance_error(SAVE_FAILED);
        return false;
    }
    return true;
}

// A shown card carries the message itself; otherwise a dialog does. The lookup by name keeps a
// failure that repeats on each pass from stacking dialogs.
void MenuHub::_guidance_error(std::string_view words) {
    if (MenuGuidance* shown = guidance()) {
        shown->show_error(std::string(words));
        return;
    }
    if (find_child(ERROR_DIALOG, true)) return;
    engine::AcceptDialog* dialog = menu_page_ui::message_dialog(*this, ERROR_DIALOG, std::string(words));
    dialog->popup_centered({300, 180});
}

void MenuHub::_clear_guidance() {
    if (MenuGuidance* shown = guidance()) discard(*shown);
}

void MenuHub::_show_skill_point_prompt() {
    menu_page_ui::skill_point_prompt(*this, [this] { _select_tab(SKILL_TAB); });
}
