#pragma once
// How a weapon attacks, and what a body it puts in the world does on contact, at a wall and at its end. The
// tables name each mode as the item rows spell it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class WeaponMode : uint8_t {
    Orbit,
    Stab,
    Shot,
    Sweep,
    Daggers,
    Lash,
    Judgement,
    Fireball,
    Bones,
    Bomb,
    Cart,
    Petals,
    Debris,
    Crossfire,
    Pools,
    Pillar,
    // Persistent: stepped every frame while held, never fired on a cooldown.
    Tomes,
    Aura,
    Wisps,
    Thunder,
};

inline constexpr size_t WEAPON_MODE_COUNT = static_cast<size_t>(WeaponMode::Thunder) + 1;

inline constexpr std::array<std::string_view, WEAPON_MODE_COUNT> WEAPON_MODE_NAMES = {
    "orbit",    "stab",  "shot",   "sweep",     "daggers", "lash",   "judgement", "fireball", "bones", "bomb",
    "cart",     "petals", "debris", "crossfire", "pools",   "pillar", "tomes",     "aura",     "wisps", "thunder",
};

constexpr std::string_view name_of(WeaponMode mode) { return WEAPON_MODE_NAMES[static_cast<size_t>(mode)]; }

constexpr std::optional<WeaponMode> weapon_mode_named(std::string_view name) {
    for (size_t i = 0; i < WEAPON_MODE_COUNT; ++i) {
        if (WEAPON_MODE_NAMES[i] == name) return static_cast<WeaponMode>(i);
    }
    return std::nullopt;
}

constexpr bool is_persistent(WeaponMode mode) { return mode >= WeaponMode::Tomes; }

// The bodies the arsenal's modes put in the world.
enum class EntityKind : uint8_t {
    Dagger,
    Bolt,
    Fragment,
    Fireball,
    Petal,
    Bone,
    Cart,
    Chunk,
    Bomb,
    Pool,
    Zone,
    Aura,
    Pillar,
    Wisp,
};
