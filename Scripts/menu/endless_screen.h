#pragma once
// "Survival": one unlocked area for a five-minute endless run. The choice is held in memory only; the save is read
// once, when the chooser is built.

#include "Scripts/menu/run_chooser.h"

class EndlessScreen final : public RunChooser {
public:
    EndlessScreen();

protected:
    void build(engine::VBoxContainer& column) override;

private:
    void start(StagePosition stage);
};
