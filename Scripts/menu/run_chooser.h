#pragma once
// The Training and Survival choosers the expedition page opens over itself: a full page on the tier backdrop with
// a scrolling column and Back, that records a choice through meta_progress and changes to the run scene. When the
// scene change fails, the chooser undoes the choice, so nothing is spent on a run that never began.

#include <functional>
#include <string>
#include <string_view>

#include "Scripts/progress/campaign_rules.h"
#include "engine/core/error.h"
#include "engine/scene/object.h"
#include "engine/scene/task.h"
#include "engine/ui/control.h"

namespace engine {
class Button;
class Label;
class VBoxContainer;
}  // namespace engine

class RunChooser : public engine::Control {
public:
    using StagePosition = campaign_rules::StagePosition;
    // The scene change into the run; the scene transition service's unless a test gives its own.
    using SceneChange = std::function<engine::Task<engine::Error>()>;
    static constexpr engine::Color FAILURE = engine::Color::from_rgba8(0xff, 0xb6, 0x9e);

    RunChooser(std::string name, std::string back_name);

    SceneChange change_scene;
    // Unix seconds for the rules that read the clock; negative for the system clock.
    std::function<double()> clock = [] { return -1.0; };

    engine::Label* notice() const { return notice_; }

protected:
    void _ready() override;
    // The content, into the scrolling column.
    virtual void build(engine::VBoxContainer& column) = 0;
    // A start (the choice already recorded) followed by the scene change; `undo` runs when the change fails and
    // answers the notice to show.
    void launch(std::function<std::string()> undo);
    engine::Label* add_notice(engine::VBoxContainer& column, std::string_view text);
    void show_notice(std::string_view text);
    engine::Button* choice_button(engine::VBoxContainer& column, StagePosition stage, std::string_view prefix,
                                  std::string_view text, std::function<void()> pressed);
    // Nothing while a scene change runs.
    bool transition_busy() const;

private:
    static engine::Task<> run(engine::Task<engine::Error> change, std::function<std::string()> undo,
                              engine::Weak<RunChooser> chooser);

    std::string back_name_;
    engine::Label* notice_ = nullptr;
};
