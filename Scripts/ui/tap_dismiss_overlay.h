#pragma once
// A full-screen colour layer that lets no pointer input through and closes, with everything on it, on the first
// release of a finger or the left mouse button. Keys pass.

#include "engine/ui/panel.h"

class TapDismissOverlay : public engine::ColorRect {
public:
    explicit TapDismissOverlay(std::string name = "TapDismissOverlay");

protected:
    void _input(engine::InputEvent& event) override;

private:
    bool closing_ = false;
};
