#pragma once
// The picture of a melee swing on the hero: the weapon's blade sweeping round, across or forward, with its trail.
// It deals no damage and removes itself when the swing is over.

#include <memory>
#include <string>

#include "engine/canvas/node_2d.h"

namespace engine {
class Sprite2D;
class Texture;
}  // namespace engine

class MeleeSwing : public engine::Node2D {
public:
    static constexpr double ICON_TIP = 0.7853981633974483;  // icons point up-right

    MeleeSwing();

    void configure(engine::Color colour, std::shared_ptr<engine::Texture> icon, std::string mode, double angle,
                   double reach, double half_arc);
    double progress() const { return progress_; }
    void set_progress(double p);
    double duration() const { return duration_; }
    // The blade's heading at progress p.
    double heading(double p) const;

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw() override;

private:
    void pose(engine::Sprite2D* blade, double p, double alpha);
    double thrust(double p) const;
    void spark(engine::Vector2 at, float side, double alpha);

    std::string mode_ = "orbit";
    double angle_ = 0.0;
    double reach_ = 120.0;
    double half_arc_ = 1.05;
    engine::Color color_{1, 1, 1, 1};
    std::shared_ptr<engine::Texture> texture_;
    double duration_ = 0.42;
    double age_ = 0.0;
    double progress_ = 0.0;
    engine::Sprite2D* blade_ = nullptr;
    engine::Sprite2D* echo_ = nullptr;
};
