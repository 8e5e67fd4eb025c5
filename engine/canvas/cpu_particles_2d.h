#pragma once
// CPUParticles2D: an emitter of `amount` particles simulated on the CPU in the frame step (while it can process)
// and drawn as quads: its texture centred on each particle at texture size × particle scale, or squares whose side
// is the particle scale in pixels.
//
// Emission: every particle has a slot that fires once per cycle of `lifetime` seconds, slot i at
// i / amount · (1 − explosiveness) of the cycle (explosiveness 1 fires them all at once). A new particle starts in
// the emission shape around the node's origin, moving in `direction` turned by up to ±spread degrees at a speed
// between the velocity bounds, with a scale between the scale bounds, and lives `lifetime` seconds under `gravity`
// (pixels/s², (0, 980) by default; up is negative). Its colour is `color`, times the colour ramp at age / lifetime
// when there is one (an alpha curve is a ramp of white with changing alpha).
// One-shot emitters fire one cycle, then stop emitting and emit `finished` when the last particle is gone; setting
// emitting on again starts a new burst. `preprocess` seconds are simulated at once when the emitter starts.
//
// Coordinates: with local_coords the particles live in the node's space and move, turn and scale with it; without
// (the default) they are born where the node is and then stay put in the canvas.
//
// Reproducible: every random value comes from the emitter's own Rng, drawn in a fixed order for each new particle
// (angle, speed, scale, then the shape's offset: none for a point, angle and radius for a sphere, x and y for a
// rectangle), so the same seed, settings and frame deltas give the same particles. Steps longer than 1/30 s are
// cut into steps of at most that.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas/node_2d.h"
#include "engine/core/rng.h"
#include "engine/render/gradient.h"
#include "engine/scene/signal.h"

namespace engine {

class Texture;

class CPUParticles2D : public Node2D {
public:
    enum class EmissionShape { Point, Sphere, Rectangle };

    struct Particle {
        bool active = false;
        double age = 0.0;   // seconds since it was born
        Vector2 position;   // in the node's space with local_coords, else in the canvas
        Vector2 velocity;
        float scale = 1.0F;
    };

    // Seeded from fresh entropy; set_seed for a reproducible run.
    explicit CPUParticles2D(std::string name = "CPUParticles2D");

    // On by default.
    void set_emitting(bool emitting);
    bool is_emitting() const { return emitting_; }
    // At least 1 (8 by default). A change while emitting keeps every live particle to the end of its life; the
    // slots fire at the new pace from then on.
    void set_amount(int amount);
    int get_amount() const { return static_cast<int>(particles_.size()); }
    // Above 0 (1 s by default). A change keeps the particles and their ages (they live to the new lifetime) and the
    // point reached in the cycle.
    void set_lifetime(double seconds);
    void set_one_shot(bool one_shot) { one_shot_ = one_shot; }
    void set_preprocess(double seconds) { preprocess_ = seconds; }
    // Clamped to 0..1.
    void set_explosiveness(float ratio);
    void set_use_local_coordinates(bool local) { local_coords_ = local; }

    void set_emission_shape(EmissionShape shape) { shape_ = shape; }
    void set_emission_sphere_radius(float radius) { sphere_radius_ = radius; }
    // Half-extents: positions within ±extents of the origin.
    void set_emission_rect_extents(Vector2 extents) { rect_extents_ = extents; }

    void set_direction(Vector2 direction) { direction_ = direction; }
    void set_spread(float degrees) { spread_ = degrees; }
    void set_initial_velocity_min(float speed) { velocity_min_ = speed; }
    void set_initial_velocity_max(float speed) { velocity_max_ = speed; }
    void set_gravity(Vector2 gravity) { gravity_ = gravity; }
    void set_scale_amount_min(float scale) { scale_min_ = scale; }
    void set_scale_amount_max(float scale) { scale_max_ = scale; }

    void set_color(Color color) { color_ = color; }
    Color get_color() const { return color_; }
    void set_color_ramp(std::optional<Gradient> ramp) { color_ramp_ = std::move(ramp); }
    void set_texture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    const std::shared_ptr<Texture>& get_texture() const { return texture_; }

    // Reseeds the generator and starts over.
    void set_seed(int64_t seed);
    int64_t get_seed() const { return rng_.get_seed(); }
    // No particles, a new cycle, emitting on, then the preprocess time simulated. The generator goes on from where
    // it is (set_seed starts it over too).
    void restart();

    // One per slot; particles still alive after their slot went (a smaller amount) are drawn and counted as active
    // but not listed.
    const std::vector<Particle>& get_particles() const { return particles_; }
    int get_active_count() const;
    // The colour a particle of this age is drawn in.
    Color color_at(double age) const;

    Signal<> finished;

protected:
    void engine_notification(int what) override;

private:
    void simulate(double delta);
    void step(double delta);
    void spawn(Particle& particle);
    void move(Particle& particle, double delta) const;
    void draw_particles();

    Rng rng_;
    std::vector<Particle> particles_;
    std::vector<Particle> retiring_;  // alive, with no slot of their own any more
    bool emitting_ = true;
    double lifetime_ = 1.0;
    bool one_shot_ = false;
    double preprocess_ = 0.0;
    float explosiveness_ = 0.0F;
    bool local_coords_ = false;
    EmissionShape shape_ = EmissionShape::Point;
    float sphere_radius_ = 1.0F;
    Vector2 rect_extents_{1.0F, 1.0F};
    Vector2 direction_{1.0F, 0.0F};
    float spread_ = 45.0F;
    float velocity_min_ = 0.0F;
    float velocity_max_ = 0.0F;
    Vector2 gravity_{0.0F, 980.0F};
    float scale_min_ = 1.0F;
    float scale_max_ = 1.0F;
    Color color_{1, 1, 1, 1};
    std::optional<Gradient> color_ramp_;
    std::shared_ptr<Texture> texture_;

    bool started_ = false;
    double cycle_time_ = 0.0;     // seconds into the current cycle
    bool burst_done_ = false;     // a one-shot emitter has fired its cycle
    ConnectionId process_connection_ = 0;
};

}  // namespace engine
