#pragma once
// The run HUD's numbers and texts, apart from the controls that show them, so that they can be checked alone.

#include <cstdint>
#include <string>

#include "engine/core/geometry.h"

namespace run_hud {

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
