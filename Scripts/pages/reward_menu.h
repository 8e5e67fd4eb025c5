#pragma once
// "Loot secured!": the totals of the loot queue `rewards/menu`, the last screen of the reward chain. Continue
// removes exactly the entries it showed, in one commit; entries that arrived meanwhile stay for the next panel.
// A failed commit is shown with Continue to retry and "Keep for later" to leave with the queue as it is.
// `show_pending` and `show_all_pending` are the chain's entry points for starters without a run summary step.

#include <string>
#include <vector>

#include "engine/core/variant.h"
#include "engine/scene/signal.h"
#include "engine/ui/control.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

class RewardMenu final : public engine::Control {
public:
    static constexpr const char* NODE_NAME = "RewardMenu";
    static constexpr const char* PRESENTATIONS = "reward_presentations";

    // Failed Continues in a row after which the panel leaves without saving, its entries kept for the next chain.
    static constexpr int RETRIES_BEFORE_EXIT = 2;

    RewardMenu();

    // A loot panel filling `parent` when it has none and the queue holds entries; the next follows each dismissal.
    static void show_pending(engine::Control& parent);
    // The reveal while reveal entries wait, then the loot panels; nothing while either screen is open.
    static void show_all_pending(engine::Control& parent);

    // True when the panel left unsaved (kept for later, or failing twice), with the queue as it was.
    bool left_unsaved() const { return left_unsaved_; }

    // Emitted once, after the removal was committed (or given up) and the panel left its parent.
    engine::Signal<> finished;

protected:
    void _ready() override;

private:
    void build();
    void load_entries();
    void dismiss();
    void failed_again();
    void leave_unsaved();

    engine::Array shown_;
    engine::Label* notice_ = nullptr;
    engine::Control* scroll_ = nullptr;
    engine::Control* frame_ = nullptr;
    engine::Button* continue_ = nullptr;
    engine::Button* keep_ = nullptr;
    int failures_ = 0;
    bool left_unsaved_ = false;
};

namespace reward_menu {

// The totals of loot queue entries by key in the order of first appearance.
engine::Dictionary totals(const engine::Array& entries);
// The distinct non-empty result texts in the order of first appearance.
std::vector<std::string> result_lines(const engine::Array& entries);

}  // namespace reward_menu
