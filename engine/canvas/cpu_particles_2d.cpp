/*
 * Simulates a pool of particles on the frame signal and draws it on the draw notification.
 * Entering the tree connects simulate() and, the first time, runs restart(). simulate() cuts the
 * frame time into short steps, and step() fires the slots that fall in each one, spawning into the
 * slot's own entry of particles_ and moving the other live entries. A particle that loses its
 * entry while still alive goes to retiring_, which is moved, counted and drawn as well but fires
 * nothing.
 */
#include "engine/canvas/cpu_particles_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

constexpr double kMaxStep = 1.0 / 30.0;
// Slot times and ages are sums of different steps: closer than this they are the same moment.
constexpr double kSameMoment = 1e-6;

}  // namespace

CPUParticles2D::CPUParticles2D(std::string name)
    : Node2D(std::move(name)), rng_(static_cast<int64_t>(random_seed32())), particles_(8) {}

void CPUParticles2D::engine_notification(int what) {
    Node2D::engine_notification(what);
    if (what == NotificationEnterTree) {
        process_connection_ = get_tree()->process_frame.connect(this, [this](double delta) {
            if (can_process()) simulate(delta);
        });
        // Only the first entry starts the emitter; a node that leaves and comes back goes on with
        // the particles and cycle time it had.
        if (!started_) restart();
    } else if (what == NotificationExitTree) {
        get_tree()->process_frame.disconnect(process_connection_);
        process_connection_ = 0;
    } else if (what == NotificationDraw) {
        draw_particles();
    }
}

void CPUParticles2D::set_emitting(bool emitting) {
    // Switching on in the middle of a running burst changes nothing. While the last particles of a
    // fired burst are still alive, emitting_ is still true, so burst_done_ is what lets a new
    // burst begin then.
    if (emitting && one_shot_ && (burst_done_ || !emitting_)) {
        // A new burst.
        cycle_time_ = 0.0;
        burst_done_ = false;
    }
    emitting_ = emitting;
    queue_redraw();
}

void CPUParticles2D::set_amount(int amount) {
    if (amount < 1) {
        log_error(format("CPUParticles2D '%s': an amount of %d is refused; it stays %d.", get_name().c_str(), amount,
                         get_amount()));
        return;
    }
    const auto count = static_cast<size_t>(amount);
    // Entries past the new count are about to be cut off, so their live particles are saved first.
    for (size_t i = count; i < particles_.size(); ++i) {
        if (particles_[i].active) retiring_.push_back(particles_[i]);
    }
    particles_.resize(count);
}

void CPUParticles2D::set_lifetime(double seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(seconds > 0.0)) {
        log_error(format("CPUParticles2D '%s': a lifetime of %s s is refused.", get_name().c_str(),
                         format_real(seconds).c_str()));
        return;
    }
    // The cycle goes on at the same phase; particles keep their age and live to the new lifetime.
    cycle_time_ *= seconds / lifetime_;
    // Stored after the scaling above, which divides by the old lifetime: 0.5 s into a 1 s cycle
    // becomes 1 s into a 2 s cycle.
    lifetime_ = seconds;
}

void CPUParticles2D::set_explosiveness(float ratio) { explosiveness_ = std::clamp(ratio, 0.0F, 1.0F); }

void CPUParticles2D::set_seed(int64_t seed) {
    rng_.set_seed(seed);
    if (started_) restart();
}

void CPUParticles2D::restart() {
    started_ = true;
    std::fill(particles_.begin(), particles_.end(), Particle{});
    retiring_.clear();
    cycle_time_ = 0.0;
    burst_done_ = false;
    emitting_ = true;
    // With no preprocess time the loop in simulate() does not run. A one-shot emitter whose
    // preprocess outlasts its burst and particles emits finished from here.
    simulate(preprocess_);
    queue_redraw();
}

int CPUParticles2D::get_active_count() const {
    return static_cast<int>(std::count_if(particles_.begin(), particles_.end(),
                                          [](const Particle& p) { return p.active; }) +
                            retiring_.size());
}

Color CPUParticles2D::color_at(double age) const {
    return color_ramp_ ? color_ * color_ramp_->sample(static_cast<float>(age / lifetime_)) : color_;
}

void CPUParticles2D::simulate(double delta) {
    const bool was_active = get_active_count() > 0;
    // A frame of 0.05 s becomes one step of 1/30 s and one of 1/60 s. A delta of zero or less
    // takes no step.
    for (double left = delta; left > 0.0; left -= kMaxStep) {
        step(std::min(left, kMaxStep));
    }
    const bool active = get_active_count() > 0;
    // was_active gives one more redraw after the last particle dies, which removes it from the
    // screen.
    if (active || was_active) {
        queue_redraw();
    }
    if (one_shot_ && burst_done_ && emitting_ && !active) {
        // Cleared before the signal, so that a handler can call set_emitting(true) for a new burst
        // without it being overwritten here; it also keeps finished to one emission per burst.
        emitting_ = false;
        finished.emit();
    }
}

void CPUParticles2D::step(double delta) {
    const double start = cycle_time_;
    const double end = start + delta;
    // The part of [start, end) in this cycle fires this cycle's slots; what runs past the cycle's end fires the next
    // cycle's from its beginning.
    const bool this_cycle = emitting_ && !burst_done_;
    const bool next_cycle = end >= lifetime_ && emitting_ && !one_shot_;
    // With 8 particles and a lifetime of 1 s, slots are 0.125 s apart at explosiveness 0 and all
    // at time 0 at explosiveness 1.
    const double spacing = (1.0 - explosiveness_) * lifetime_ / static_cast<double>(particles_.size());
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& particle = particles_[i];
        const double slot = spacing * static_cast<double>(i);
        double born_ago = -1.0;  // how long before `end` the slot fired, when it did
        // The start is included and the end is not, so a slot exactly between two steps fires in
        // the later one only.
        if (this_cycle && slot >= start && slot < std::min(end, lifetime_)) {
            // In a step from 0.10 to 0.13 s, the slot at 0.125 s fired 0.005 s before the end, and
            // its particle is moved by just that much.
            born_ago = end - slot;
        } else if (next_cycle && slot < end - lifetime_) {
            // With a lifetime of 1 s, a step ending at 1.01 s fires slot 0 of the next cycle 0.01
            // s ago.
            born_ago = end - lifetime_ - slot;
        }
        if (born_ago >= 0.0) {
            // A schedule changed by a new amount or lifetime may fire a slot before its particle is done.
            if (particle.active && particle.age + (delta - born_ago) < lifetime_ - kSameMoment) {
                // The sum tested is the old particle's age at the moment the slot fired. On an
                // unchanged schedule that is one full lifetime, and the tolerance keeps rounding
                // from retiring a finished particle.
                retiring_.push_back(particle);
            }
            spawn(particle);
            move(particle, born_ago);
        } else if (particle.active) {
            move(particle, delta);
        }
    }
    // Includes those retired just above, which have not been moved in this step yet.
    for (Particle& particle : retiring_) move(particle, delta);
    std::erase_if(retiring_, [](const Particle& p) { return !p.active; });
    cycle_time_ = end;
    if (cycle_time_ >= lifetime_) {
        // Keeps the overshoot: the next step starts at 0.01 s after a cycle of 1 s ended at 1.01
        // s, so slots fired early above do not fire twice.
        cycle_time_ = std::fmod(cycle_time_, lifetime_);
        if (one_shot_ && emitting_) burst_done_ = true;
    }
}

void CPUParticles2D::spawn(Particle& particle) {
    // A draw of 0.5 keeps the direction, and 0 turns it by the full negative spread. The order of
    // the draws here is what makes a seed reproducible; a draw added or moved changes every later
    // particle.
    const double angle = std::atan2(direction_.y, direction_.x) + deg_to_rad(spread_) * (rng_.randf() * 2.0 - 1.0);
    const double speed = lerp(velocity_min_, velocity_max_, rng_.randf());
    particle.scale = static_cast<float>(lerp(scale_min_, scale_max_, rng_.randf()));
    Vector2 offset;
    switch (shape_) {
        case EmissionShape::Point: break;
        case EmissionShape::Sphere: {
            const double around = TAU * rng_.randf();
            // The square root spreads the points evenly over the disc: a draw of 0.25 gives half
            // the radius, which encloses a quarter of the area.
            const double radius = sphere_radius_ * std::sqrt(rng_.randf());
            offset = Vector2{std::cos(around), std::sin(around)} * static_cast<float>(radius);
            break;
        }
        case EmissionShape::Rectangle: {
            const double x = rng_.randf() * 2.0 - 1.0;
            const double y = rng_.randf() * 2.0 - 1.0;
            offset = Vector2{x, y} * rect_extents_;
            break;
        }
    }
    Vector2 velocity = Vector2{std::cos(angle), std::sin(angle)} * static_cast<float>(speed);
    if (!local_coords_) {
        // The interpolated transform is the one the node is drawn with, so particles appear where
        // the emitter is seen.
        const Transform2D global = get_global_transform_interpolated();
        offset = global.xform(offset);
        velocity = global.basis_xform(velocity);
    }
    particle = {true, 0.0, offset, velocity, particle.scale};
}

void CPUParticles2D::move(Particle& particle, double delta) const {
    particle.age += delta;
    // Alive through the end of its life: at exactly one lifetime its slot fires again in the next step.
    if (particle.age > lifetime_) {
        particle.active = false;
        return;
    }
    const auto dt = static_cast<float>(delta);
    // Velocity first, then position with the new velocity: from rest, 980 px/s² over 0.01 s gives
    // 9.8 px/s and a move of 0.098 px. The path depends on the step length, and gravity acts in
    // the node's axes with local_coords, else in the canvas's.
    particle.velocity += gravity_ * dt;
    particle.position += particle.velocity * dt;
}

void CPUParticles2D::draw_particles() {
    if (!local_coords_) {
        // Drawn through the node's transform like any item, so undo it: the particles are in canvas coordinates.
        draw_set_transform_matrix(get_global_transform_interpolated().inverse());
    }
    const Vector2 size = texture_ ? texture_->get_size().to_vector2() : Vector2{1, 1};
    const auto draw_one = [&](const Particle& particle) {
        const Vector2 drawn = size * particle.scale;
        const Rect2 rect(particle.position - drawn * 0.5F, drawn);
        if (texture_) {
            draw_texture_rect(texture_, rect, false, color_at(particle.age));
        } else {
            draw_rect(rect, color_at(particle.age));
        }
    };
    for (const Particle& particle : particles_) {
        if (particle.active) draw_one(particle);
    }
    // No check for active is needed, as step() erases the dead ones. Drawn last, these lie over
    // the others.
    for (const Particle& particle : retiring_) draw_one(particle);
}

}  // namespace engine
