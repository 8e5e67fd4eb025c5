#pragma once
// Every enemy of the game: 87 mob kinds, a "_boss" entry of its own for each kind but the twenty goblins, and the
// five goblin bosses those share: 159 entries. Around the table: the kinds a stage spawns as the campaign advances,
// the kind each boss of a stage is spawned as, which kinds shoot, and the two-pose art ("enemies/processed/%s_%d.png"
// with the id and 1 or 2: idle, then attack or wind-up) as idle animations and cropped portraits.
//
// Entries, animations and portraits are built on first use and kept for the process; main thread only (textures).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/sprite_frames.h"
#include "engine/render/texture.h"

namespace enemy_catalog {

struct EnemyEntry {
    std::string id;
    std::string_view name;
    std::string_view line;  // the one-line quip
    int64_t zone = 0;       // area − 1
    std::string_view archetype;
    bool boss = false;
    // The boss entry that belongs to this one (a boss entry names itself).
    std::string boss_id;
    // The row group it came from and its row there (for a goblin boss, its place in the goblin boss list).
    std::string_view source;
    int64_t cell = 0;
};

// Base body of an archetype, before the stage's multipliers.
struct ArchetypeStats {
    std::string_view archetype;
    double max_health;
    double move_speed;  // world units per second
    double contact_damage;
};

inline constexpr std::array<ArchetypeStats, 8> STATS = {{{"skelrat", 18, 110, 8},
                                                         {"croc", 36, 48, 8},
                                                         {"bat", 12, 165, 6},
                                                         {"eyeclops", 30, 78, 9},
                                                         {"flame_slime", 22, 62, 8},
                                                         {"goblin", 26, 135, 9},
                                                         {"mushman", 28, 40, 8},
                                                         {"skelfighter", 34, 94, 10}}};

inline constexpr std::string_view IDLE_ANIMATION = "idle";
inline constexpr double IDLE_FPS = 2.0;

// In catalogue order: for each row group the mob and then its boss entry, goblins without one, the five goblin
// bosses last. This order is the order of rosters and collection grids.
const std::vector<EnemyEntry>& entries();
// Null for an id outside the catalogue; logs nothing.
const EnemyEntry* find(std::string_view id);
// The id's entry, or with `boss` the entry of its boss. An empty entry, with the error "Unknown monster: <id>", for
// an id outside the catalogue.
const EnemyEntry& definition(std::string_view id, bool boss = false);
// The id whose art to draw: the boss entry's id with `boss`, else the id itself.
std::string artwork_id(std::string_view id, bool boss = false);
// Null for an archetype outside STATS.
const ArchetypeStats* stats(std::string_view archetype);

// The art of (id, boss) as one looping animation IDLE_ANIMATION of its two poses at IDLE_FPS; null when a pose
// picture is missing ("Missing monster pose: <art>"), and then a later call tries again.
std::shared_ptr<engine::SpriteFrames> frames(std::string_view id, bool boss = false);
// Pose 0 or 1 of the id's own art, cropped to its drawn pixels; null when the art is missing.
std::shared_ptr<engine::Texture> portrait(std::string_view id, int64_t pose = 0);
// The portrait shown by an enemy's name: the idle pose for a few upright kinds, else the attack pose.
std::shared_ptr<engine::Texture> dialogue_portrait(std::string_view id);

// The mob kinds stage (run, area) spawns once `bosses_spawned` bosses have come, at most six: the newest unlocked
// kinds of the area's zone. Runs past 20 spawn as run 20. Empty, with an error, for an area outside 1..5.
std::vector<std::string> roster(int64_t run, int64_t area, int64_t bosses_spawned);
// The mob kind boss `boss_index` (0 for the first) of a stage is spawned as; "" when the stage has no roster.
std::string boss_kind(int64_t run, int64_t area, int64_t boss_index);
// Whether the kind (a trailing "_boss" ignored) shoots; with `boss` also the bee's boss and three goblin bosses.
bool ranged(std::string_view id, bool boss = false);

}  // namespace enemy_catalog
