#pragma once
// The one status vocabulary of enemies and the hero: ids, names, icons, which are buffs, what each enemy kind puts
// on the hero and how the hero's debuffs work. Icons are loaded on first use and kept for the process (main thread).

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/texture.h"

namespace status_effects {

struct StatusInfo {
    std::string_view id;
    std::string_view name;
    int icon;  // number in ICON_PATH
};

// Table order is the order of the vocabulary.
inline constexpr std::array<StatusInfo, 12> STATUSES = {{{"burn", "Burning", 0},
                                                         {"chill", "Chilled", 1},
                                                         {"zap", "Shocked", 2},
                                                         {"acid", "Corroded", 3},
                                                         {"poison", "Poisoned", 40},
                                                         {"bleed", "Bleeding", 5},
                                                         {"web", "Webbed", 9},
                                                         {"weaken", "Weakened", 12},
                                                         {"freeze", "Frozen", 36},
                                                         {"regen", "Regenerating", 21},
                                                         {"shield", "Shielded", 22},
                                                         {"haste", "Hasted", 24}}};

inline constexpr std::string_view ICON_PATH = "Icons/Status/status_%02d.png";
inline constexpr std::array<std::string_view, 3> BUFFS = {"shield", "haste", "regen"};
inline constexpr std::array<std::string_view, 6> ENEMY_ORDER = {"freeze", "chill", "burn", "acid", "bleed", "zap"};
inline constexpr int ENEMY_ICON_LIMIT = 3;

// A debuff the hero can carry: its duration and one effect (the others stay 0 for dot, 1 for the factors).
struct HeroDebuff {
    std::string_view id;
    double duration;
    double dot;     // share of the hit dealt over the duration
    double speed;   // factor of the hero's move speed
    double damage;  // factor of the damage the hero deals
};

inline constexpr std::array<HeroDebuff, 6> HERO_DEBUFFS = {{{"burn", 3.0, 0.45, 1.0, 1.0},
                                                            {"poison", 4.0, 0.6, 1.0, 1.0},
                                                            {"bleed", 3.0, 0.4, 1.0, 1.0},
                                                            {"chill", 2.5, 0.0, 0.7, 1.0},
                                                            {"web", 1.5, 0.0, 0.5, 1.0},
                                                            {"weaken", 4.0, 0.0, 1.0, 0.8}}};
inline constexpr double DOT_TICK = 0.5;
inline constexpr double CONTACT_CHANCE = 0.35;
inline constexpr double BOSS_CONTACT_CHANCE = 0.6;

struct Infliction {
    std::string_view kind;
    std::string_view status;
};

inline constexpr std::array<Infliction, 33> INFLICTS = {{
    {"flame_slime", "burn"},     {"cinder_imp", "burn"},     {"ember_demon", "burn"},
    {"goblin_fire", "burn"},     {"acid_slime", "poison"},   {"toxic_wisp", "poison"},
    {"purple_snake", "poison"},  {"snap_plant", "poison"},   {"violet_mushroom", "poison"},
    {"mushman", "poison"},       {"sewer_rat", "poison"},    {"wolf", "bleed"},
    {"croc", "bleed"},           {"moss_croc", "bleed"},     {"land_shark", "bleed"},
    {"boar", "bleed"},           {"bristle_boar", "bleed"},  {"crab", "bleed"},
    {"cactus", "bleed"},         {"hedgehog", "bleed"},      {"ice_imp", "chill"},
    {"goblin_frost", "chill"},   {"water_slime", "chill"},   {"wisp", "chill"},
    {"crystal_eye", "chill"},    {"web_spider", "web"},      {"cave_spider", "web"},
    {"hooded_reaper", "weaken"}, {"goblin_hexer", "weaken"}, {"goblin_shaman", "weaken"},
    {"ghost", "weaken"},         {"void_eye", "weaken"},     {"coin_wraith", "weaken"},
}};

struct ShotInk {
    std::string_view status;
    std::string_view colour;
};

inline constexpr std::array<ShotInk, 6> SHOT_INK = {{{"burn", "#ffa252"},
                                                     {"chill", "#9fe0ff"},
                                                     {"poison", "#a8dd79"},
                                                     {"bleed", "#e0585a"},
                                                     {"web", "#e8e8e8"},
                                                     {"weaken", "#b98cff"}}};

// Null for an id outside the vocabulary.
const StatusInfo* find(std::string_view status);
// Null for a status the hero cannot carry.
const HeroDebuff* hero_debuff(std::string_view status);
// The icon path of a status, none for an id without an icon.
std::optional<std::string> icon_path(std::string_view status);
// The full icon, cached; null for an id without an icon or a missing file.
std::shared_ptr<engine::Texture> icon(std::string_view status);
// The icon made crisp for drawing at `size` px, cached by status and size; null when there is no icon.
std::shared_ptr<engine::Texture> small_icon(std::string_view status, int size = 14);
// The status a mob kind puts on the hero, or empty.
std::string_view inflicted_by(std::string_view kind);
bool is_buff(std::string_view status);

}  // namespace status_effects
