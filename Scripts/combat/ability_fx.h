#pragma once
// A one-shot picture of an area effect (a ring, a flash, a beam, a wave, a vortex, sparks, a swirl, or a painted
// or procedural pillar of fire, ice or poison). It deals nothing and frees itself when its time is up.

#include <memory>
#include <string>
#include <string_view>

#include "engine/canvas/node_2d.h"

namespace engine {
class Texture;
}

class AbilityFx : public engine::Node2D {
public:
    static constexpr double SHEET_SCALE = 2.5;

    AbilityFx();

    std::string kind = "ring";
    engine::Color color{1, 1, 1, 1};
    double radius = 100.0;
    double angle = 0.0;
    engine::Vector2 extent;

    double progress() const { return t_; }
    void set_progress(double t);
    void play(double duration);
    // The painted sheet of `inferno`, `frost` or `toxic`, when its image exists; loaded once for all effects.
    static std::shared_ptr<engine::Texture> sheet(std::string_view fx_kind);
    // The painted sheet's frame at progress t, of `count` frames.
    static int sheet_frame(double t, int count);
    // The ring's radius at progress t.
    static double ring_radius(double radius, double t);
    // The per-effect number in [0, 1) that keeps a procedural picture's paths steady through one effect.
    double seed(int i) const;

protected:
    void _physics_process(double delta) override;
    void _draw() override;

private:
    engine::Color col(double alpha) const;
    void draw_sheet(const std::shared_ptr<engine::Texture>& image);
    void draw_fire();
    void draw_ice();
    void draw_poison();

    double t_ = 0.0;
    double duration_ = 0.0;
    bool playing_ = false;
};
