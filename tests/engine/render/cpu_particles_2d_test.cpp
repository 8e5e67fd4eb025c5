/*
 * Drives a particle emitter through RenderFixture frames and checks how its slots fill, age, run
 * out and draw. A test adds the node under the fixture's root, sets it up, advances time with
 * f.frame(delta), then reads the slots, and in some tests the batches or vertices of the last
 * frame. Two setups are shared: configure_snow, a dense pre-simulated field, and ten_sparks, whose
 * round numbers let expected counts be worked out by hand.
 */
#include "engine/canvas/cpu_particles_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/render/render_fixture.h"

namespace engine {
namespace {

using testing::RenderFixture;
using Shape = CPUParticles2D::EmissionShape;

// The snow of the frozen zone: 360 particles over 12 s, pre-simulated for one lifetime.
void configure_snow(CPUParticles2D& snow) {
    snow.set_amount(360);
    snow.set_lifetime(12);
    // Equal to the lifetime, so that all 360 slots have had their turn to emit before the first
    // frame.
    snow.set_preprocess(12);
    snow.set_emission_shape(Shape::Rectangle);
    snow.set_emission_rect_extents({1100, 1000});
    // Without gravity a particle keeps its starting velocity, so its speed and its angle can be
    // checked at whatever age it has reached.
    snow.set_gravity({0, 0});
    snow.set_direction({0.25F, 1.0F});
    snow.set_spread(14);
    snow.set_initial_velocity_min(20);
    snow.set_initial_velocity_max(42);
    snow.set_scale_amount_min(0.6F);
    snow.set_scale_amount_max(1.2F);
    snow.set_color({0.95F, 0.98F, 1.0F, 0.65F});
    // The ramp runs over a particle's life and multiplies the colour above: with 12 s it fades in
    // until 1.8 s and out from 9.6 s, and alpha peaks at 0.65.
    snow.set_color_ramp(
        Gradient{{0.0F, {1, 1, 1, 0}}, {0.15F, {1, 1, 1, 1}}, {0.8F, {1, 1, 1, 1}}, {1.0F, {1, 1, 1, 0}}});
    snow.set_use_local_coordinates(true);
}

// Ten slots over one second.
CPUParticles2D* ten_sparks(RenderFixture& f, int64_t seed) {
    auto* sparks = f.root()->add_child<CPUParticles2D>("Sparks");
    sparks->set_amount(10);
    sparks->set_lifetime(1.0);
    sparks->set_seed(seed);
    return sparks;
}

// An idle slot is stored as infinity rather than skipped, so entries stay aligned with slots and
// two runs also differ when different slots are live.
std::vector<Vector2> positions(const CPUParticles2D& particles) {
    std::vector<Vector2> out;
    for (const auto& p : particles.get_particles()) out.push_back(p.active ? p.position : Vector2::inf());
    return out;
}

TEST(CPUParticles2D, ASeedReproducesTheRun) {
    const auto run = [](int64_t seed) {
        RenderFixture f;
        auto* snow = f.root()->add_child<CPUParticles2D>("Snow");
        configure_snow(*snow);
        snow->set_seed(seed);
        for (const double delta : {0.016, 0.1, 0.25, 0.016}) f.frame(delta);
        return positions(*snow);
    };
    const std::vector<Vector2> first = run(42);
    EXPECT_EQ(first, run(42));
    EXPECT_NE(first, run(43));
}

TEST(CPUParticles2D, PreprocessFillsTheEmitterAndParticlesStayInTheirShape) {
    RenderFixture f;
    auto* snow = f.root()->add_child<CPUParticles2D>("Snow");
    configure_snow(*snow);
    snow->set_seed(7);
    // Read before any call to f.frame(), so the count can come only from the preprocessing.
    EXPECT_EQ(snow->get_active_count(), 360);  // a full sky from the first frame
    for (const auto& p : snow->get_particles()) {
        EXPECT_LE(p.age, 12.0);
        EXPECT_GE(p.scale, 0.6F);
        EXPECT_LE(p.scale, 1.2F);
        const float speed = p.velocity.length();
        EXPECT_GE(speed, 20.0F - 1e-3F);
        EXPECT_LE(speed, 42.0F + 1e-3F);
        // Born within the rectangle, then drifted at most 42 px/s for its age.
        const float drift = static_cast<float>(42.0 * p.age) + 1.0F;
        // At the full age of 12 s the allowance is 42 * 12 + 1 = 505, so x may reach 1605. The
        // extents are half sizes, hence the absolute value.
        EXPECT_LE(std::fabs(p.position.x), 1100.0F + drift);
        EXPECT_LE(std::fabs(p.position.y), 1000.0F + drift);
        // Within 14° of the direction.
        const float off = std::fabs(std::remainder(p.velocity.angle() - Vector2(0.25F, 1.0F).angle(), 6.2831853F));
        // The remainder folds the difference into -pi..pi, so two angles on either side of the
        // wrap still compare as close. The bound is about 0.2443 rad.
        EXPECT_LE(off, 14.0F * 3.1415927F / 180.0F + 1e-4F);
    }
    EXPECT_EQ(snow->color_at(0.0).a, 0.0F);
    // The argument is an age in seconds: 6 of 12 is the middle of the ramp, where its alpha is 1,
    // leaving the colour's own 0.65.
    EXPECT_FLOAT_EQ(snow->color_at(6.0).a, 0.65F);
    f.frame();
    EXPECT_EQ(f.list().batches.size(), 1U);
    EXPECT_EQ(f.list().indices.size(), 360U * 6);
}

TEST(CPUParticles2D, AmountAndLifetimePaceTheEmission) {
    struct Case {
        const char* name;
        float explosiveness;
        double elapsed;
        int active;
    };
    // With explosiveness 0 slot i starts at i * 0.1 s, so by 0.55 s slots 0 to 5 have started,
    // which makes six. With 1 all ten start together, and at 1.01 s the second burst is already
    // out.
    const Case cases[] = {
        {"a steady stream: a slot every tenth of the lifetime", 0.0F, 0.55, 6},
        {"all slots after a lifetime, never more", 0.0F, 3.0, 10},
        {"explosive: all at once", 1.0F, 0.01, 10},
        {"explosive: all gone together, then the next burst", 1.0F, 1.01, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture f;
        CPUParticles2D* sparks = ten_sparks(f, 1);
        sparks->set_explosiveness(c.explosiveness);
        // The last step is shortened to land on c.elapsed, and the 1e-9 keeps rounding in the
        // summed t from adding a sliver of a step.
        for (double t = 0; t < c.elapsed - 1e-9; t += 0.01) f.frame(std::min(0.01, c.elapsed - t));
        EXPECT_EQ(sparks->get_active_count(), c.active);
        for (const auto& p : sparks->get_particles()) EXPECT_LE(p.age, 1.0);
    }
}

TEST(CPUParticles2D, AmountAndLifetimeChangeWhileEmittingKeepingLiveParticles) {
    struct Case {
        const char* name;
        int amount;
        double lifetime;
        int active_after;  // 0.01 s after the change
    };
    // At 0.55 s slots 0..5 of 10 are alive, aged 0.55 down to 0.05.
    const Case cases[] = {
        {"more", 20, 1.0, 6},
        {"fewer: the slots that went keep their particles to the end", 4, 1.0, 6},
        {"longer life", 10, 2.0, 6},
        {"shorter life: only what outlived it goes", 10, 0.5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture f;
        CPUParticles2D* sparks = ten_sparks(f, 3);
        for (int i = 0; i < 55; ++i) f.frame(0.01);
        ASSERT_EQ(sparks->get_active_count(), 6);
        sparks->set_amount(c.amount);
        sparks->set_lifetime(c.lifetime);
        f.frame(0.01);
        EXPECT_EQ(sparks->get_active_count(), c.active_after);
        double oldest = 0.0;
        for (const auto& p : sparks->get_particles()) {
            if (p.active) oldest = std::max(oldest, p.age);
        }
        // After 0.56 s the first particle is the oldest. With a lifetime of 0.5 it is gone, and
        // the one born at 0.1 s leads with 0.46.
        EXPECT_NEAR(oldest, c.lifetime < 0.55 ? 0.46 : 0.56, 1e-6);
        // The drawing follows: one quad per live particle.
        EXPECT_EQ(f.vertices_of("Sparks").size(), 6U * static_cast<size_t>(c.active_after));
        // Three more seconds outlast the longest lifetime here, 2 s, so particles left in removed
        // slots have ended and the new amount is the limit.
        for (int i = 0; i < 300; ++i) f.frame(0.01);
        EXPECT_GT(sparks->get_active_count(), 0);
        EXPECT_LE(sparks->get_active_count(), c.amount);
    }
}

TEST(CPUParticles2D, OneShotBurstsFinishAndStartAgain) {
    RenderFixture f;
    auto* sparks = f.root()->add_child<CPUParticles2D>("ChestSparks");
    sparks->set_one_shot(true);
    sparks->set_amount(18);
    sparks->set_lifetime(1.8);
    sparks->set_emission_shape(Shape::Sphere);
    sparks->set_emission_sphere_radius(90);
    sparks->set_direction({0, -1});
    sparks->set_spread(35);
    sparks->set_gravity({0, -30});
    sparks->set_initial_velocity_min(40);
    sparks->set_initial_velocity_max(110);
    sparks->set_seed(3);
    int finished = 0;
    sparks->finished.connect(nullptr, [&] { ++finished; });
    f.frame(0.05);
    // Born inside the circle, moving upwards.
    for (const auto& p : sparks->get_particles()) {
        if (!p.active) continue;
        EXPECT_LE(p.position.length(), 90.0F + 110.0F * 0.05F + 1.0F);
        EXPECT_LT(p.velocity.y, 0.0F);
    }
    // The last of the 18 slots starts at 1.7 s and ends at 3.5 s, so 4 s more is enough for the
    // whole burst to die out.
    for (int i = 0; i < 40; ++i) f.frame(0.1);
    EXPECT_EQ(sparks->get_active_count(), 0);
    EXPECT_FALSE(sparks->is_emitting());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(f.list().batches.empty());

    // The finished burst switched emitting off, so switching it on again is what starts the second
    // one.
    sparks->set_emitting(true);
    f.frame(0.05);
    EXPECT_GT(sparks->get_active_count(), 0);
}

TEST(CPUParticles2D, LocalCoordinatesMoveWithTheNode) {
    for (const bool local : {false, true}) {
        SCOPED_TRACE(local);
        RenderFixture f;
        auto* emitter = f.root()->add_child<CPUParticles2D>("Emitter");
        emitter->set_use_local_coordinates(local);
        emitter->set_gravity({0, 0});
        emitter->set_amount(1);
        emitter->set_position({100.5F, 0});
        emitter->restart();
        f.frame(0.01);
        ASSERT_EQ(emitter->get_active_count(), 1);
        emitter->set_position({300.5F, 0});
        f.frame(0.01);
        // A square of side 1 around the particle, drawn where the particle is on the canvas.
        const std::vector<Vertex> v = f.vertices_of("Emitter");
        ASSERT_EQ(v.size(), 6U);
        // The corner lies half a unit left of the particle. World coordinates leave it at 100.5 -
        // 0.5 = 100 after the move, local ones carry it to 300.5 - 0.5 = 300.
        EXPECT_NEAR(v[0].position.x, local ? 300.0F : 100.0F, 1e-3F);
    }
}

}  // namespace
}  // namespace engine
