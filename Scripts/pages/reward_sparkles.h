#pragma once
// Ten warm plus signs rising along the left and right edges of the control it is added to (as its last child),
// fading in and out once over LIFETIME seconds; then it frees itself.

#include "engine/ui/control.h"

class RewardSparkles final : public engine::Control {
public:
    static constexpr double LIFETIME = 0.9;

    RewardSparkles();

protected:
    void _ready() override;
    void _process(double delta) override;
    void _draw() override;

private:
    double age_ = 0.0;
};
