#pragma once
// "Run rewards": everything the save gathered in `rewards/run_summary` since this screen last closed, as one icon
// grid; "Continue" erases that record in one capturing commit. A record with nothing positive closes by itself.
// Opened by creating it, stretching it over its parent and adding it.

#include <string>
#include <string_view>

#include "engine/core/variant.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"
#include "engine/ui/control.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

class RunSummary final : public engine::Control {
public:
    static constexpr const char* NODE_NAME = "RunSummary";
    static constexpr std::string_view SCREEN_KILL_ICON = "Icons/floor wipe.png";
    static constexpr std::string_view GROUP = "reward_presentations";
    static constexpr double FADE_SECONDS = 0.18;

    RunSummary();

    // The screen is done: the record was erased and committed, or, after a failed commit, the player chose to keep
    // it for later (it stays in the save and shows again next time). The screen frees itself right after.
    engine::Signal<> finished;

    // At least one amount, read as a number, above 0.
    static bool has_rewards(const engine::Dictionary& summary);

    // "Continue": repeats the whole step from a fresh read.
    void press_continue();
    // Offered only after a failed commit: leaves the record and the save as they are.
    void press_keep();

    std::string notice_text() const;
    bool keep_visible() const;
    engine::Control* grid() const { return grid_.get(); }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void close();

    engine::Weak<engine::Label> _notice;
    engine::Weak<engine::Control> grid_;
    engine::Weak<engine::Button> keep_;
    bool auto_continue_ = false;
    bool closed_ = false;
    double fade_ = 0.0;
};
