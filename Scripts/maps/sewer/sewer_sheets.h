/*
 * Describes the sheets in two ways, as compile-time data with no functions. The prop and clutter
 * sheets are regular grids, so a name's index alone gives its cell and no rectangle is stored. The
 * loose sheets are irregular, so each drawing there carries its own rectangle and a sheet number
 * that leads back to the list of paths. Moving a name, a path or a number therefore changes which
 * pixels a name stands for.
 */
#pragma once
// What the sewer's six sheets hold and where: the packaged paths, the names of the two 4 × 4 prop sheets' cells in
// row order, and the rectangle of every loose drawing on the three other sheets. The stage cuts the sheets by it
// and the baker draws them by it.

#include <array>

#include "engine/core/geometry.h"

namespace sewer_sheets {

inline constexpr const char* TILE_ATLAS = "new map tileset/Pixel Art Sewer Tile Atlas.png";
inline constexpr const char* PROP_SHEET = "new map tileset/Mossy Sewer Bridge and Trapdoor Sprite Sheet.png";
inline constexpr const char* CLUTTER_SHEET = "new map tileset/Mossy Sewer RPG Props Sprite Sheet.png";
// The loose sheets, by their number in LOOSE_ART.
inline constexpr std::array<const char*, 3> LOOSE_SHEETS{
    "new map tileset/Pixel Art Sewer Dungeon Tileset.png",
    "new map tileset/extra tileset for sewers (mainly water pieces).png", "new map tileset/Sewer Exit Gate Sheet.png"};

// Index i sits in row i / 4 and column i % 4, counted from 0: "hatch" is index 9, so row 2, column
// 1. Swapping two names swaps their pictures.
inline constexpr std::array<const char*, 16> PROP_NAMES{
    "bridge_h", "bridge_h_left", "bridge_h_right", "bridge_v", "bridge_v_top", "bridge_v_bottom", "plank_h", "plank_v",
    "grate_round", "hatch", "drain", "boarded", "exit_closed", "exit_open", "pipe", "rubble"};

// The same index rule holds here. The fixed size of 16 rejects an extra name when compiling, but a
// missing one leaves a null pointer at the end.
inline constexpr std::array<const char*, 16> CLUTTER_NAMES{
    "barrel", "barrel_broken", "crate", "crate_stack", "sacks", "pillar_broken", "pillar", "lantern",
    "bones", "slime", "chain", "planks", "ladder", "mushrooms", "rat_nest", "stone_block"};

struct LooseArt {
    const char* name;
    // Index into LOOSE_SHEETS, so 0 to 2.
    int sheet;
    // Left, top, width and height in sheet pixels: flag_a's {21, 16, 122, 117} ends before x 143
    // and y 133.
    engine::Rect2i rect;
};

// Rows are not grouped by sheet: bank_grate returns to sheet 1 after the gates on sheet 2.
inline constexpr LooseArt LOOSE_ART[] = {
    {"flag_a", 0, {21, 16, 122, 117}},        {"flag_b", 0, {153, 15, 116, 117}},
    {"flag_c", 0, {281, 16, 119, 116}},       {"flag_d", 0, {21, 137, 122, 114}},
    {"flag_e", 0, {281, 137, 119, 114}},      {"wall_plain", 0, {20, 259, 188, 178}},
    {"wall_drain", 0, {216, 259, 181, 178}},  {"wall_lamps", 0, {415, 259, 179, 172}},
    {"wall_lamp", 0, {605, 258, 124, 173}},   {"wall_chain", 0, {20, 450, 156, 186}},
    {"wall_valve", 0, {367, 646, 149, 137}},  {"column", 0, {20, 650, 47, 137}},
    {"column_ring", 0, {83, 662, 53, 136}},   {"pipe_column", 0, {535, 635, 56, 137}},
    {"lamp_post", 0, {939, 718, 51, 155}},    {"broken_wall", 0, {610, 539, 217, 109}},
    {"railing", 0, {464, 517, 132, 115}},     {"minecart", 0, {1281, 770, 117, 226}},
    {"dirt_cart", 0, {578, 900, 118, 91}},    {"stairs", 0, {196, 449, 249, 182}},
    {"ladder_wall", 0, {863, 520, 146, 178}}, {"grate_floor", 0, {748, 377, 114, 54}},
    {"grate_small", 0, {791, 771, 65, 59}},   {"float_planks", 0, {349, 868, 97, 76}},
    {"float_crate", 0, {112, 805, 64, 73}},   {"float_barrel", 0, {20, 799, 72, 88}},
    {"outflow_arch", 1, {32, 41, 136, 191}},  {"outflow_open", 1, {334, 50, 131, 179}},
    {"outflow_grate", 1, {528, 54, 133, 167}}, {"outflow_pipe", 1, {880, 47, 103, 167}},
    {"outflow_copper", 1, {1030, 47, 103, 182}}, {"outflow_elbow", 1, {1416, 41, 160, 200}},
    {"gate_barred", 2, {49, 163, 668, 695}},  {"gate_open", 2, {818, 163, 667, 695}},
    {"bank_grate", 1, {1242, 630, 105, 110}}, {"puddle_a", 1, {29, 780, 137, 74}},
    {"puddle_b", 1, {187, 784, 105, 74}},     {"puddle_c", 1, {310, 781, 152, 74}},
    {"puddle_d", 1, {544, 786, 108, 68}},     {"puddle_e", 1, {664, 776, 127, 83}},
    {"puddle_f", 1, {808, 774, 119, 80}},
};

}  // namespace sewer_sheets
