#pragma once
// The six animal champions: their table and passive bonuses, the stage milestones that pay them, and their plain
// run and idle frames. (The composed hero art, menu and presentation frames, capes and held gear come with the
// hero-art modules.)

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace champion_catalog {

// Shop and selector order.
inline constexpr std::array<std::string_view, 6> IDS = {"rat", "brog", "hedgey", "otto", "tuck", "bruno"};
// The champion each milestone pays, slot for slot.
inline constexpr std::array<std::string_view, 5> NEW_IDS = {"brog", "hedgey", "otto", "tuck", "bruno"};
// Normal stage indices ((run − 1) × 5 + area): 8-5, 18-5, 28-5, 38-5 and 40-5.
inline constexpr std::array<int64_t, 5> MILESTONES = {40, 90, 140, 190, 200};
inline constexpr double MENU_ANIMATION_FPS = 24.0;

// Values are fractions of the base (0.1 = 10 %), except `defense`, in damage-reduction points of 2 % each.
struct StatBonus {
    std::string_view stat;
    double value;
};

struct ChampionRow {
    std::string_view id;
    std::string_view name;
    std::string_view animal;
    std::string_view folder;  // the art folder under Hero/
    std::string_view passive;
    std::string_view description;
    std::span<const StatBonus> bonuses;
};

namespace detail {
inline constexpr StatBonus RAT[] = {{"exp", 0.1}};
inline constexpr StatBonus OTTO[] = {{"crit", 0.1}};
inline constexpr StatBonus HEDGEY[] = {{"thorns", 0.08}};
inline constexpr StatBonus BROG[] = {{"speed", 0.12}};
inline constexpr StatBonus TUCK[] = {{"hp", 0.2}};
inline constexpr StatBonus BRUNO[] = {{"defense", 5.0}, {"thorns", 0.04}};
}  // namespace detail

inline constexpr std::array<ChampionRow, 6> CHAMPIONS = {{
    {"rat", "Scamp", "Rat", "Scamp", "Scavenger", "+10% run EXP from kills.", detail::RAT},
    {"otto", "Otto", "Otter", "Otto", "Quick Paws", "+10% critical-hit chance.", detail::OTTO},
    {"hedgey", "Hedgey", "Hedgehog", "Hedgey", "Prickly Welcome",
     "Taking damage deals 8% of max health to enemies within 100 pixels.", detail::HEDGEY},
    {"brog", "Brog", "Frog", "Brog", "Spring Step", "+12% movement speed.", detail::BROG},
    {"tuck", "Tuck", "Badger", "Tuck", "Stout Heart", "+20% maximum health.", detail::TUCK},
    {"bruno", "Bruno", "Croc", "Bruno", "Thick Scales",
     "+10% damage reduction. Taking a hit deals 4% of max health to enemies within 100 pixels.", detail::BRUNO},
}};

// Null for an id that is not in the table.
const ChampionRow* find(std::string_view id);
// The champion's passive as a bonus map (stat key → value); empty for an unknown id.
engine::Dictionary bonuses(std::string_view id);

// 18 for "bruno", else MENU_ANIMATION_FPS.
double menu_animation_fps(std::string_view id);
// "run-area" of a stage index.
std::string milestone_label(int64_t stage_index);

// The champion's bare frames: 4 run frames, or the idle frames (4 for "rat", else 2). A frame whose file is missing
// is a null entry; an unknown id logs an error and gives none.
std::vector<std::shared_ptr<engine::Texture>> frames(std::string_view id, bool running = false);
// The texture at a packaged path, kept by the resource cache once loaded; a missing file gives null and is looked for
// again on the next request. Main thread only.
std::shared_ptr<engine::Texture> _texture(const std::string& path);

// The column of the head's centre: the middle of what is drawn in the band from 12 % to 38 % down the picture's
// used rectangle. Used to centre a hero on the column of its head rather than of its tail or weapon.
int body_anchor(const engine::Image& image);

}  // namespace champion_catalog
