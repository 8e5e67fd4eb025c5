#pragma once
// The "Goals & Quests" modal over the hub: the daily and weekly quests with their claims and Claim all, then what
// comes next (stage, collection, border, champion milestone, hero level). It changes the save only through the
// quest claims; a claim that succeeds is reported with `rewards_changed`, and the hub rebuilds, reopens the modal
// with the message and runs the reward chain. Main thread only.

#include <map>
#include <string>
#include <string_view>

#include "Scripts/menu/hub_page.h"
#include "engine/scene/signal.h"

namespace engine {
class Label;
class VBoxContainer;
}  // namespace engine

class GoalsPage final : public HubPage {
public:
    static constexpr const char* NODE_NAME = "GoalsModal";
    static constexpr double REFRESH_SECONDS = 30.0;

    GoalsPage();

    void set_message(const std::string& message) override { message_ = message; }

    // "Resets in %dd %02dh UTC" of the seconds left, rounded up to a whole second.
    static std::string reset_text(double seconds);
    // "Next border: clear R-5" for the border tier earned in `run`, or the line once every border is earned.
    static std::string border_text(int64_t run);

    // The column anew, the message in its notice (in the failure colour for a failure).
    void build(const std::string& message, bool failed = false);

    engine::Signal<std::string> rewards_changed;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void add_quest(engine::VBoxContainer& column, const engine::Dictionary& quest);
    void add_overview(engine::VBoxContainer& column);
    void claim(std::string_view id, int64_t period);
    void claim_all();

    std::string message_;
    std::map<std::string, bool> expanded_;
    engine::Dictionary periods_;
    engine::VBoxContainer* column_ = nullptr;
    engine::Label* notice_ = nullptr;
    double since_refresh_ = 0.0;
};
