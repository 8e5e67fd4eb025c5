// The minigame screen's rules card and the one-time Tower Swing tutorial: the card freezes every game node until
// it leaves, and the tutorial's rules card must be confirmed before the start card offers a round or the menu.
// Whatever the save does, each card keeps a way out: a tutorial step that cannot be saved offers Later, which goes
// on with the step unsaved, so it comes back the next time the screen opens.

#include "Scripts/minigames/minigame_screen.h"

#include "Scripts/pages/reward_icons.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/ui/menu_guidance.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace {

// The modal made by menu_page_ui::explain is looked up by this name among the screen's direct
// children, both to find the open card and to tell whether one is open.
constexpr const char* EXPLANATION = "ItemExplanation";
constexpr const char* SAVE_FAILED = "Tutorial progress could not save. Please retry.";
constexpr engine::Color ERROR_TEXT = engine::Color::from_rgba8(0xff, 0xb6, 0x9e);
// Space kept clear at the bottom of the tutorial card. With 130, the error label spans 122 to 90
// px above the bottom edge and Continue spans 84 to 36, so the two do not overlap.
constexpr float TUTORIAL_CONTENT_BOTTOM = 130.0F;
constexpr float BUTTON_HALF_WIDTH = 140.0F;

// A button centred at the bottom, from `top` to `bottom` px above the bottom edge.
void bottom_band(engine::Control& button, float top, float bottom) {
    // Left and right share the centre anchor, so the offsets of -140 and 140 make a 280 px wide
    // button. The distances come in positive and are negated: 84 and 36 give a band 48 px tall.
    button.set_anchor(engine::Side::Left, 0.5F);
    button.set_anchor(engine::Side::Right, 0.5F);
    button.set_anchor(engine::Side::Top, 1.0F);
    button.set_anchor(engine::Side::Bottom, 1.0F);
    button.set_offset(engine::Side::Left, -BUTTON_HALF_WIDTH);
    button.set_offset(engine::Side::Right, BUTTON_HALF_WIDTH);
    button.set_offset(engine::Side::Top, -top);
    button.set_offset(engine::Side::Bottom, -bottom);
}

}  // namespace

void MinigameScreen::open_rules(bool tutorial) {
    // A second opening while the card is up would record Disabled as each game's mode, and closing
    // would then leave the games frozen. A pending result also keeps the card from opening.
    if (find_child(EXPLANATION, false) || result_pending_) return;
    paused_modes_.clear();
    for (const auto& [node, weak] : games_) {
        MinigameGame* shown = weak.get();
        if (!shown) continue;
        // The mode has to be read before Disabled overwrites it, since restore_game_modes puts
        // back exactly what is stored here.
        paused_modes_[node] = shown->get_process_mode();
        shown->release_pointer();
        shown->set_process_mode(engine::ProcessMode::Disabled);
    }
    // A kind without an index falls back to entry 0, the darts text, so the array is not read out
    // of range.
    const std::optional<size_t> index = minigame_progress::game_index(kind);
    menu_page_ui::explain(*this, play_tickets::name(kind), reward_icons::texture(kind + "_tickets"),
                          TUTORIALS[index.value_or(0)], !tutorial);
    auto* modal = dynamic_cast<engine::Control*>(find_child(EXPLANATION, false));
    if (!modal) return;
    const engine::Weak<MinigameScreen> weak = this;
    // Restoring hangs on the modal leaving the tree rather than on one button, so Continue and
    // Later both unfreeze the games. The weak reference covers a screen that is already gone.
    modal->tree_exited.connect(this, [weak] {
        if (MinigameScreen* screen = weak.get()) screen->restore_game_modes();
    });
    if (!tutorial) return;
    if (auto* scroll = dynamic_cast<engine::Control*>(modal->find_child("TouchScrollContainer", false))) {
        scroll->set_offset(engine::Side::Bottom, -TUTORIAL_CONTENT_BOTTOM);
    }
    // The tutorial form answers only through Continue, which saves the step first.
    if (auto* old = modal->find_child("CloseExplanation", false)) old->detach_and_free();
    // Starts empty; save_tutorial finds this label by name and fills it when a save fails.
    engine::Label* error = menu_page_ui::text(*modal, "", 12, ERROR_TEXT);
    error->set_name("TutorialSaveError");
    error->set_anchors_and_offsets_preset(LayoutPreset::BottomWide);
    error->set_offset(engine::Side::Top, -TUTORIAL_CONTENT_BOTTOM + 8.0F);
    error->set_offset(engine::Side::Bottom, -TUTORIAL_CONTENT_BOTTOM + 40.0F);
    // Takes over the name of the button removed above, which is why that one has to be detached
    // first.
    engine::Button* proceed = menu_page_ui::inventory_button(*modal, "CloseExplanation", "Continue", {280, 48}, [weak] {
        if (MinigameScreen* screen = weak.get()) screen->tutorial_continue();
    });
    bottom_band(*proceed, 84.0F, 36.0F);
}

void MinigameScreen::restore_game_modes() {
    // Each game gets its own earlier mode back, so one that was already disabled before the card
    // opened stays disabled. Clearing the map afterwards makes a repeated call do nothing.
    for (const auto& [node, mode] : paused_modes_) {
        if (MinigameGame* shown = game(node)) shown->set_process_mode(mode);
    }
    paused_modes_.clear();
}

// Resumes the tutorial from the saved flags: rules not seen opens the rules card; rules seen, the
// menu intro at "stage" and no choice made opens the start card; anything else shows nothing. A
// player who pressed Continue but never answered the start card therefore skips the rules next
// time.
void MinigameScreen::tutorial_check() {
    if (kind != "tower") return;
    const std::optional<engine::ConfigFile> save = equipment_progress::read();
    // An unreadable save must not count as "rules not seen", so the check stops with a notice.
    if (!save) {
        const std::string message = "Tutorial could not load. Reopen this minigame to retry.";
        engine::log_error(message);
        set_notice(message);
        return;
    }
    if (!save_values::read(*save, save_keys::TOWER_RULES_SEEN)) {
        open_rules(true);
        return;
    }
    if (save_values::text(*save, save_keys::MENU_INTRO, "") == "stage" &&
        !save_values::read(*save, save_keys::TOWER_CHOICE_MADE)) {
        const engine::Weak<MinigameScreen> weak = this;
        defer_while_alive([weak] {
            if (MinigameScreen* screen = weak.get()) screen->show_start_card();
        });
    }
}

// Returns true only when the transaction succeeded, and callers must not advance on false. The
// save is read afresh so the flags are added to its current contents, and a failed read is
// reported like a failed write. The error goes to the notice and to whichever card is open, the
// start card first.
bool MinigameScreen::save_tutorial(bool choice) {
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    bool saved = false;
    if (save) {
        save_values::write(*save, save_keys::TOWER_RULES_SEEN, true);
        if (choice) save_values::write(*save, save_keys::TOWER_CHOICE_MADE, true);
        saved = meta_progress::save_transaction(*save, false);
    }
    if (saved) return true;
    engine::log_error(SAVE_FAILED);
    set_notice(SAVE_FAILED);
    if (MenuGuidance* card = start_card_.get()) {
        card->show_error(SAVE_FAILED);
    } else if (auto* modal = find_child(EXPLANATION, false)) {
        if (auto* error = dynamic_cast<engine::Label*>(modal->find_child("TutorialSaveError", false))) {
            error->set_text(SAVE_FAILED);
        }
        // Repeated failures reuse the one Later button instead of stacking another on each retry.
        if (!modal->find_child("TutorialLater", false)) {
            const engine::Weak<engine::Node> closing = modal;
            engine::Button* later = menu_page_ui::inventory_button(*dynamic_cast<engine::Control*>(modal),
                                                                   "TutorialLater", "Later", {280, 40}, [closing] {
                                                                       if (engine::Node* shown = closing.get()) {
                                                                           shown->detach_and_free();
                                                                       }
                                                                   });
            bottom_band(*later, 32.0F, 4.0F);
        }
    }
    return false;
}

void MinigameScreen::tutorial_continue() {
    // On failure the card stays up with the error, so Continue can be pressed again.
    if (!save_tutorial(false)) return;
    if (engine::Node* modal = find_child(EXPLANATION, false)) modal->detach_and_free();
    const engine::Weak<MinigameScreen> weak = this;
    defer_while_alive([weak] {
        if (MinigameScreen* screen = weak.get()) screen->show_start_card();
    });
}

void MinigameScreen::show_start_card() {
    // Checked here because the call arrives deferred, and a play may have started or a result
    // become pending since it was queued.
    if (playing_ || result_pending_ || start_card_.get()) return;
    auto made = std::make_unique<MenuGuidance>();
    made->set_name("TowerStartCard");
    made->choice_card = true;
    made->heading = "READY TO PLAY?";
    // Decides both the card's target and what its main answer means. With the free play disabled,
    // ready is false, the target is the close button, and activating it calls
    // answer_start_card(false), which leaves the screen.
    const bool ready = !free_play_->is_disabled();
    if (ready) {
        made->words = "Start a round when you're ready, or return to the menu without using a play.";
        made->target = free_play_;
        made->secondary_target = close_;
    } else {
        made->words = "No plays are ready yet. Return to the menu and come back when a free play is ready.";
        made->target = close_;
    }
    const engine::Weak<MinigameScreen> weak = this;
    made->activated.connect(this, [weak, ready] {
        if (MinigameScreen* screen = weak.get()) screen->answer_start_card(ready);
    });
    made->secondary_activated.connect(this, [weak] {
        if (MinigameScreen* screen = weak.get()) screen->answer_start_card(false);
    });
    // Later leaves the card unanswered; it comes back while the hub's tutorial waits on this step.
    made->rested.connect(this, [weak] {
        MinigameScreen* screen = weak.get();
        if (!screen) return;
        if (MenuGuidance* card = screen->start_card_.get()) card->detach_and_free();
    });
    start_card_ = add_child(std::move(made));
    start_card_.get()->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
}

void MinigameScreen::answer_start_card(bool play) {
    // The choice is saved before anything else happens. If that fails, the card stays with its
    // error and neither a play nor the exit begins.
    if (!save_tutorial(true)) return;
    if (MenuGuidance* card = start_card_.get()) card->detach_and_free();
    if (play) {
        begin_play(1);
    } else {
        leave();
    }
}
