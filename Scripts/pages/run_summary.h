#pragma once
// "Run rewards": everything `rewards/run_summary` collected since the screen last closed, as one icon grid.
// Continue erases the record in one commit and emits `finished`; a record with nothing above 0 continues by
// itself. Every failure keeps the record and the screen, with its message, for another Continue.

#include "engine/core/variant.h"
#include "engine/scene/signal.h"
#include "engine/ui/control.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

class RunSummary final : public engine::Control {
public:
    static constexpr const char* NODE_NAME = "RunSummary";
    static constexpr const char* SCREEN_KILL_ICON = "Icons/floor wipe.png";

    RunSummary();

    // True when some amount, read as a number, is above 0.
    static bool has_rewards(const engine::Dictionary& summary);

    // The record was erased and committed; the screen has left its parent.
    engine::Signal<> finished;

protected:
    void _ready() override;

private:
    void build();
    void proceed();

    engine::Label* notice_ = nullptr;
    engine::Button* continue_ = nullptr;
    bool done_ = false;
};
