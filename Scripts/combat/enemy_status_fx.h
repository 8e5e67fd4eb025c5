#pragma once
// The overlay that draws an enemy's running statuses on its body: acid puddle, frost ring, ice block, blood drops,
// sparks, and a shader layer for burning. Idle while the enemy has no status; redrawn 20 times a second otherwise.

#include <set>
#include <string>

#include "engine/canvas/node_2d.h"

namespace engine {
class ShaderMaterial;
}  // namespace engine

class EnemyStatusFx : public engine::Node2D {
public:
    static constexpr double REDRAW_INTERVAL = 1.0 / 20.0;
    static constexpr const char* BURN_SHADER = "Shaders/enemy_burn";

    double radius = 22.0;

    const std::set<std::string>& states() const { return states_; }
    void set_states(std::set<std::string> value);
    bool burn_layer_visible() const;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _draw() override;

private:
    double seed(int i) const;
    void draw_acid(double t, double feet);
    void draw_chill(double t, double feet);
    void draw_freeze(double t, double feet);
    void draw_bleed(double t);
    void draw_zap(double t);

    std::set<std::string> states_;
    bool burning_ = false;  // the overlay steps a crowd each frame, so it keeps this out of the set
    double elapsed_ = 0.0;
    double since_redraw_ = 0.0;
    engine::Node2D* burn_layer_ = nullptr;
    std::shared_ptr<engine::ShaderMaterial> burn_;
};
