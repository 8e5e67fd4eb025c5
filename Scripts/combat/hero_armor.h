#pragma once
// The armour step: body stats from armour, regeneration, the ward shield and the armour passives, with the ring
// and the line flashes they show around the hero.

#include <vector>

#include "engine/core/geometry.h"

class CombatHero;

// A line flash between two world points.
struct FlashRecord {
    engine::Vector2 a;
    engine::Vector2 b;
    engine::Color color;
    double t = 0.12;
};

class HeroArmor {
public:
    explicit HeroArmor(CombatHero& hero) : hero_(hero) {}

    void _update_armor(double delta);
    void _start_ring(double radius, engine::Color color);
    void _add_flash(engine::Vector2 from_position, engine::Vector2 to_position, engine::Color color);

    // Set by blows on the hero and counted down here.
    double _phase_timer = 0.0;
    double _phase_cooldown = 0.0;
    double _block_timer = 0.0;
    double _haste_timer = 0.0;
    double _ward_timer = 8.0;
    // Aged by the run loop, which also carries them along when the world wraps.
    std::vector<FlashRecord> _flashes;

    // The ring the hero draws: it spreads out to the radius while its time runs out.
    double ring_radius() const { return _ring_radius; }
    engine::Color ring_color() const { return _ring_color; }
    double ring_timer() const { return _ring_timer; }
    void clear_ring() { _ring_timer = 0.0; }

private:
    CombatHero& hero_;
    double _surge_timer = 8.0;
    double _aura_timer = 0.0;
    double _pulse_timer = 4.0;
    double _wave_distance = 0.0;
    double _ring_radius = 0.0;
    engine::Color _ring_color{1, 1, 1, 1};
    double _ring_timer = 0.0;
};
