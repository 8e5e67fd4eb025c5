#pragma once
// The goal's projectile load shared by the combat benchmarks: bolts that never expire, pierce every enemy and
// bounce off the screen's walls, spread over the reference screen around the origin.

#include <memory>

#include "Scripts/combat/weapon_arsenal.h"

inline void add_endless_bolts(WeaponArsenal& arsenal, int count) {
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<WeaponEntity> bolt = arsenal.spawn("wep_15", EntityKind::Bolt, "bolt");
        bolt->velocity = engine::Vector2::from_angle(static_cast<float>(i) * 0.61F) * 300.0F;
        bolt->life = WeaponEntity::FOREVER;
        bolt->pierce = -1;
        bolt->hit_interval = 0.5;
        bolt->radius = 8.0;
        bolt->bounce_walls = true;
        arsenal.place(std::move(bolt), {static_cast<float>((i * 29) % 390 - 195), static_cast<float>((i * 61) % 844 - 422)});
    }
}
