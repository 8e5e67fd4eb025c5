#pragma once
// The night sky behind the ranking podium: bands, stars, a crescent moon and two hill ridges.

#include "engine/ui/control.h"

class PodiumSky : public engine::Control {
public:
    explicit PodiumSky(std::string name = "PodiumSky");

protected:
    void _notification(int what) override;
    void _draw() override;
};
