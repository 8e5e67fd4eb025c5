/*
 * Builds the training chooser on top of RunChooser: rules, a notice, a quota line and one button
 * per offered stage. A timed poll re-reads the hourly allowance, rewrites the quota line and
 * enables or disables the stage buttons together. Pressing a button records the start first and
 * then launches the run, passing along a callback that takes the start back. The quota label and
 * the buttons have to exist before the first poll, which is why build ends with it.
 */
#include "Scripts/menu/training_screen.h"

#include <cmath>

#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/core/strings.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace {

// The numbers are plain text here, while the quota line formats TRAINING_LIMIT, so a changed limit
// has to be carried over by hand.
constexpr std::string_view RULES =
    "Unlocks after clearing stage 1-5.\n5 minutes | 300 mobs | 3 bosses\nThree stage choices. Five starts per "
    "hour.\nUp to 30 crystals. Easier stages pay less.\nNo campaign advancement or win cube.";
constexpr std::string_view LOCKED = "Clear stage 1-5 to unlock Training.";

}  // namespace

TrainingScreen::TrainingScreen() : RunChooser("TrainingScreen", "CloseTraining") {}

void TrainingScreen::build(engine::VBoxContainer& column) {
    menu_page_ui::text(column, "Training grounds", 22);
    menu_page_ui::text(column, RULES, 14);
    const meta_progress::AllowanceState allowance = meta_progress::training_state(clock());
    std::string_view notice;
    // The lock message wins over an allowance error; with neither, the notice text stays empty.
    if (!meta_progress::training_unlocked()) {
        notice = LOCKED;
    } else if (!allowance.ok) {
        notice = allowance.message;
    }
    add_notice(column, notice);
    // Created empty to hold its place above the stages; _poll writes the text.
    quota_ = menu_page_ui::text(column, "", 14);
    quota_->set_name("TrainingQuota");
    const StagePosition frontier = meta_progress::get_stage(meta_progress::REGULAR);
    for (const StagePosition stage : meta_progress::training_choices(frontier)) {
        menu_page_ui::text(column, zone_catalog::title(stage.run, stage.area), 18);
        // The reward depends on the frontier as well as the stage, so the same stage can pay
        // differently as the campaign advances.
        const int64_t reward = meta_progress::training_reward(stage.run, stage.area, frontier);
        // The button is kept in stages_ so that _poll can switch it, and the lambda holds its own
        // copy of the loop's stage.
        stages_.push_back(choice_button(column, stage, "Train",
                                        engine::format("Stage %d-%d: %d crystals", static_cast<int>(stage.run),
                                                       static_cast<int>(stage.area), static_cast<int>(reward)),
                                        [this, stage] { start(stage); }));
    }
    _poll();
}

void TrainingScreen::_process(double delta) {
    poll_ += delta;
    if (poll_ < POLL_SECONDS) return;
    // Reset to zero rather than reduced by the interval, so one long frame leads to a single poll
    // and not a burst of them.
    poll_ = 0.0;
    _poll();
}

void TrainingScreen::_poll() {
    const meta_progress::AllowanceState allowance = meta_progress::training_state(clock());
    if (!allowance.ok) {
        quota_->set_text(allowance.message);
    } else {
        std::string text = engine::format("%d / %d starts left this hour", static_cast<int>(allowance.remaining),
                                          static_cast<int>(meta_progress::TRAINING_LIMIT));
        if (allowance.remaining <= 0) {
            // Rounded up so the wait is not understated: 90 seconds gives 1.5 and shows 2 minutes,
            // and any positive wait shows at least 1.
            text += engine::format("\nNext start in %d minutes", static_cast<int>(std::ceil(allowance.retry_in / 60.0)));
        }
        quota_->set_text(text);
    }
    // A failed allowance read closes the buttons just as an exhausted one does.
    const bool open = allowance.ok && allowance.remaining > 0;
    for (engine::Button* button : stages_) button->set_disabled(!open);
}

// The busy test comes before start_training, so a press during a transition does not use up a
// start.
void TrainingScreen::start(StagePosition stage) {
    if (transition_busy()) return;
    const meta_progress::TrainingStart started = meta_progress::start_training(stage.run, stage.area, clock());
    if (!started.ok) {
        show_notice(started.message);
        return;
    }
    const double at = started.started_at;
    // The start time identifies which start to cancel. It is captured by value, so the callback
    // needs nothing from this screen; it returns the retry text, or the cancel error if the start
    // could not be given back.
    launch([at] {
        const result_record::Result restored = meta_progress::cancel_training_start(at);
        return restored.ok ? std::string("Training could not start. Please retry.") : restored.message;
    });
}
