#pragma once
// "Training grounds": replays one of three cleared Normal stages for a few crystals, within five starts an hour.
// The allowance is read again once a second, so the buttons open as soon as the oldest start turns an hour old.

#include <vector>

#include "Scripts/menu/run_chooser.h"

class TrainingScreen final : public RunChooser {
public:
    static constexpr double POLL_SECONDS = 1.0;

    TrainingScreen();

    engine::Label* quota() const { return quota_; }
    void _poll();

protected:
    void build(engine::VBoxContainer& column) override;
    void _process(double delta) override;

private:
    void start(StagePosition stage);

    engine::Label* quota_ = nullptr;
    std::vector<engine::Button*> stages_;
    double poll_ = 0.0;
};
