/*
 * Provides the common frame of a full-screen run chooser: backdrop, scrolling column, Back button
 * and the change to the run scene. `_ready` has `build` fill the column, for which `add_notice`
 * and `choice_button` make the parts. `launch` starts the scene change as a task of its own, which
 * calls the caller's undo if the change fails and shows the text it returns.
 */
#include "Scripts/menu/run_chooser.h"

#include <utility>

#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/popup_motion.h"
#include "Scripts/ui/scene_paths.h"
#include "Scripts/ui/scene_transition.h"
#include "engine/scene/services.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"

namespace {

constexpr float MARGIN = 16.0F;
// Below the top bar's second row of buttons, which stands over every page.
constexpr float TOP_CLEARANCE = 76.0F;
constexpr float BACK_HEIGHT = 48.0F;
constexpr float BACK_WIDTH = 180.0F;

SceneTransition* transition_service() { return engine::services::get<SceneTransition>("SceneTransition"); }

// Reports every failure as an error value: Unavailable without the transition service, Failed when
// the awaited task ends without a result.
engine::Task<engine::Error> change_to_run() {
    SceneTransition* transition = transition_service();
    if (!transition) co_return engine::Error::Unavailable;
    const engine::TaskResult<engine::Error> changed = co_await transition->change_scene(scene_paths::RUN);
    co_return changed ? *changed : engine::Error::Failed;
}

}  // namespace

RunChooser::RunChooser(std::string name, std::string back_name)
    : Control(std::move(name)), change_scene(change_to_run), back_name_(std::move(back_name)) {}

void RunChooser::_ready() {
    set_anchors_preset(LayoutPreset::FullRect);
    set_mouse_filter(MouseFilter::Stop);
    menu_page_ui::backdrop(*this);
    auto* scroll = add_child<engine::ScrollContainer>("ChooserScroll");
    scroll->set_anchors_preset(LayoutPreset::FullRect);
    scroll->set_offset(engine::Side::Left, MARGIN);
    scroll->set_offset(engine::Side::Top, TOP_CLEARANCE);
    scroll->set_offset(engine::Side::Right, -MARGIN);
    // Leaves 48 + 2 × 16 = 80 at the bottom: the button with a margin below it and one above, so
    // the last choice can scroll clear of it.
    scroll->set_offset(engine::Side::Bottom, -(BACK_HEIGHT + 2 * MARGIN));
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    auto* column = scroll->add_child<engine::VBoxContainer>("ChooserColumn");
    column->set_h_size_flags(SizeExpandFill);
    column->add_theme_constant_override("separation", 8);
    build(*column);
    engine::Button* back = menu_page_ui::back_button(*this, back_name_, "Back", {BACK_WIDTH, BACK_HEIGHT},
                                                     [this] { detach_and_free(); });
    back->set_anchors_preset(LayoutPreset::CenterBottom);
    // Offsets count from the bottom centre: 90 to each side, and from 64 to 16 above the edge.
    back->set_offset(engine::Side::Left, -BACK_WIDTH / 2);
    back->set_offset(engine::Side::Right, BACK_WIDTH / 2);
    back->set_offset(engine::Side::Top, -(BACK_HEIGHT + MARGIN));
    back->set_offset(engine::Side::Bottom, -MARGIN);
    popup_motion::enter(*this, nullptr, false);
}

engine::Label* RunChooser::add_notice(engine::VBoxContainer& column, std::string_view text) {
    // Remembered for `show_notice`; a second call makes the new label the one that is written to.
    notice_ = menu_page_ui::text(column, text, 14, FAILURE);
    notice_->set_name("ChooserNotice");
    return notice_;
}

void RunChooser::show_notice(std::string_view text) {
    // A chooser that added no notice drops the text.
    if (notice_) notice_->set_text(std::string(text));
}

engine::Button* RunChooser::choice_button(engine::VBoxContainer& column, StagePosition stage, std::string_view prefix,
                                          std::string_view text, std::function<void()> pressed) {
    // The name identifies the stage: prefix "Stage" with run 2 and area 3 gives "Stage_2_3".
    // Prefixes must differ where one column offers the same stage twice.
    const std::string name = std::string(prefix) + "_" + std::to_string(stage.run) + "_" + std::to_string(stage.area);
    return menu_page_ui::inventory_button(column, name, text, {0, 52}, std::move(pressed));
}

bool RunChooser::transition_busy() const {
    const SceneTransition* transition = transition_service();
    // Without the service nothing can be in transition, so that counts as not busy.
    return transition && transition->busy();
}

void RunChooser::launch(std::function<std::string()> undo) {
    // Not owned by the chooser: a change that fails must be undone even when the chooser is gone by then.
    engine::start(run(change_scene(), std::move(undo), this));
}

// Parameters are taken by value so that the coroutine owns them after `launch` has returned; the
// chooser alone is weak.
engine::Task<> RunChooser::run(engine::Task<engine::Error> change, std::function<std::string()> undo,
                               engine::Weak<RunChooser> chooser) {
    const engine::TaskResult<engine::Error> changed = co_await std::move(change);
    // Only a result that is present and Ok skips the undo; a task that ended without a result
    // counts as failed.
    if (changed && *changed == engine::Error::Ok) co_return;
    // Runs before the chooser is looked up, so `undo` must not rely on the chooser still being
    // there. Only its message is lost when the chooser is gone.
    const std::string notice = undo();
    if (RunChooser* shown = chooser.get()) shown->show_notice(notice);
}
