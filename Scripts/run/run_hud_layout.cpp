/*
 * Turns run numbers into HUD text, bar fractions, marker positions and swing times with functions
 * that hold no state and need no call order.
 */
#include "Scripts/run/run_hud_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace run_hud {

std::string stage_text(RunKind kind, const StageCount& count) {
    char text[160];
    if (kind == RunKind::Survival) {
        std::snprintf(text, sizeof text, "SURVIVAL %lld-%lld\nMOBS %lld\nBOSSES %lld",
                      static_cast<long long>(count.chapter), static_cast<long long>(count.stage),
                      static_cast<long long>(count.mobs), static_cast<long long>(count.bosses));
        return text;
    }
    const char* head = kind == RunKind::Training ? "TRAIN" : kind == RunKind::Hard ? "HARD" : "STAGE";
    std::snprintf(text, sizeof text, "%s %lld-%lld\nMOBS %lld/%lld\nBOSS %lld/%lld", head,
                  static_cast<long long>(count.chapter), static_cast<long long>(count.stage),
                  static_cast<long long>(count.mobs), static_cast<long long>(count.kill_goal),
                  static_cast<long long>(count.bosses), static_cast<long long>(count.boss_goal));
    return text;
}

std::string clock_text(double seconds_left) {
    // NaN or infinite time counts as 0, since clamp passes NaN on and casting it is undefined.
    // 61.2 seconds rounds up to 62 and prints 01:02.
    const double rounded = std::isfinite(seconds_left) ? std::ceil(seconds_left) : 0.0;
    const auto whole = static_cast<long long>(std::clamp(rounded, 0.0, 359999.0));
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    return text;
}

double health_ratio(double health, double max_health) {
    return std::clamp(health / std::max(max_health, 1.0), 0.0, 1.0);
}

BarSpan shield_span(double health, double max_health, double shield) {
    const double share = std::clamp(shield / std::max(max_health, 1.0), 0.0, 1.0);
    // The negated test also turns away NaN. With health 100 of 100 and shield 30 the span is 0.7
    // to 1; with health 80 it starts at 0.8 and is cut at 1.
    if (!(share > 0.0)) return {};
    const double filled = health_ratio(health, max_health);
    const double start = filled < 1.0 ? filled : std::max(0.0, 1.0 - share);
    return {start, std::max(start, std::min(1.0, start + share))};
}

engine::Vector2 edge_point(engine::Vector2 target, engine::Vector2 screen, float margin) {
    const engine::Vector2 centre = screen / 2.0F;
    const engine::Vector2 d = target - centre;
    // The floor avoids dividing by zero when the target is straight above or beside the centre. On
    // a 400 by 800 screen with margin 20, target (600, 400) gives factors 0.45 and 380000; the
    // smaller one lands on (380, 400).
    const float sx = (centre.x - margin) / std::max(std::abs(d.x), 0.001F);
    const float sy = (centre.y - margin) / std::max(std::abs(d.y), 0.001F);
    return centre + d * std::min(sx, sy);
}

// A cooldown of 0.4 gives 0.24; below 0.2 or above 0.5 the limits apply.
double swing_duration(double cooldown) { return std::clamp(cooldown * 0.6, 0.12, 0.3); }

}  // namespace run_hud
