#pragma once
// The five zones of every run (one per area) and the intro shown before a stage: the objective line the first
// time Normal 1-1 is played, else once per stage and mode a journey into the stage's zone.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace zone_catalog {

// By zone index, area − 1.
inline constexpr std::array<std::string_view, 5> NAMES = {"Castle grounds", "Throne halls", "Water caverns",
                                                          "Sunken sands", "Frostmarch"};
inline constexpr std::array<std::string_view, 5> DIALOGUE_STILLS = {
    "UI/menu/castle_1.png", "UI/story/throne_arrival.png", "UI/menu/video/caverns.png", "UI/story/desert_arrival.png",
    "UI/story/snow_arrival.png"};
inline constexpr std::array<std::string_view, 5> PATHS = {
    "UI/story/video/portal.ogv", "UI/story/video/castleground.ogv", "UI/story/video/cavern_arrival.ogv",
    "UI/story/video/cavern_to_desert.ogv", "UI/story/video/iceberg.ogv"};
// The sound played with a journey; empty for the zones whose journey has none.
inline constexpr std::array<std::string_view, 5> SOUNDS = {"new map tileset/portal_transition_sound.wav", "", "", "",
                                                           ""};

inline constexpr std::string_view OBJECTIVE_TEXT =
    "Attacks and upgrades happen automatically! Beat 100 monsters and 3 bosses, then run to the exit when the gates "
    "open!";

// area − 1.
int64_t index(int64_t run, int64_t area);
// The zone's name, with " - Hard" in Hard; "" (and an error log) for an area outside 1..5.
std::string title(int64_t run, int64_t area, bool hard = false);
// The intro lines of a stage (story_line maps): the objective line {speaker, voice, objective, text} or one journey
// line {transition: zone index, transition_stage: key}, or none. The roster does not change the answer.
engine::Array intro(const engine::ConfigFile& save, int64_t run, int64_t area, const engine::Array& roster,
                    bool hard = false);
// Records the lines as shown in the loaded copy; the caller commits.
void acknowledge(engine::ConfigFile& save, const engine::Array& lines);

}  // namespace zone_catalog
