#pragma once
// Weather over the open maps: drifting sand over Sunken sands and falling snow over Frostmarch. A world node, so it
// moves with the world; its distances and speeds are canvas pixels, and the creator scales it by the world scale.

#include "engine/canvas/cpu_particles_2d.h"

namespace maps {

class MapWeather : public engine::CPUParticles2D {
public:
    MapWeather();

    // Sets the particles of the zone (snow for zone 4, sand otherwise).
    void configure(int zone);
    // Where the creator centres the emitter, in canvas pixels.
    engine::Vector2 centre() const { return centre_; }

private:
    engine::Vector2 centre_;
};

}  // namespace maps
