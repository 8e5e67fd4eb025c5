#pragma once
// The run HUD's numbers and texts, apart from the controls that show them, so that they can be checked alone. Needs
// nothing of the game: the bakers read the hero window's layout here too.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/geometry.h"

namespace run_hud {

// The hero window at the screen's bottom centre is the HUD picture, 1024 px across, shown 307 px across. Its places
// are in the picture's pixels: the game lays the window's controls there, and the baker draws the picture's clear
// wells and plates under them.
namespace hero_window {

inline constexpr float WIDTH = 307.0F;  // on screen
inline constexpr float HEIGHT = 171.5F;
inline constexpr float PICTURE_WIDTH = 1024.0F;
inline constexpr float SLOT_SIDE = 31.0F;  // on screen
inline constexpr size_t SLOTS = 6;

// Slot i's top-left: two to a row, weapons, then armours, then trinkets.
constexpr engine::Vector2 slot_corner(size_t i) {
    return {108.0F + 124.0F * static_cast<float>(i % 2), 105.0F + 126.5F * static_cast<float>(i / 2)};
}
inline constexpr engine::Rect2 PORTRAIT{392, 117, 94, 104};
// The header's label reaches over the bars; its line is what lies above the HP bar.
inline constexpr engine::Rect2 HEADER{500, 124, 430, 100};
inline constexpr engine::Rect2 HP_BAR{500, 168, 430, 46};
inline constexpr engine::Rect2 EXP_BAR{500, 217, 430, 23};
inline constexpr engine::Rect2 LEFT_STATS{402, 244, 250, 196};
inline constexpr engine::Rect2 RIGHT_STATS{660, 244, 270, 196};

}  // namespace hero_window

enum class RunKind { Campaign, Training, Survival, Hard };

struct StageCount {
    int64_t chapter = 1;
    int64_t stage = 1;
    int64_t mobs = 0;
    int64_t kill_goal = 0;
    int64_t bosses = 0;
    int64_t boss_goal = 0;
};

std::string stage_text(RunKind kind, const StageCount& count);
// Minutes and seconds of the time left, rounded up to whole seconds.
std::string clock_text(double seconds_left);

// A stretch of a bar as fractions of its width.
struct BarSpan {
    double start = 0.0;
    double end = 0.0;
};
// The health part of a bar, from its left end.
double health_ratio(double health, double max_health);
// The shield's part: after the health while the bar is not full, over its right end once it is; empty without one.
BarSpan shield_span(double health, double max_health, double shield);

// Where the ray from the screen's centre toward an off-screen point meets the screen inset by the margin.
engine::Vector2 edge_point(engine::Vector2 target, engine::Vector2 screen, float margin);


// Seconds of one held-weapon swing for the attacking weapon's cooldown.
double swing_duration(double cooldown);

}  // namespace run_hud
