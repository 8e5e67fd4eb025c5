#pragma once
// The one entry animation of the game's popups and modals: a short fade and a slight grow, also while the tree is
// paused, skipped under reduced motion (or when the settings cannot be read).

namespace engine {
class Control;
}

namespace popup_motion {

inline constexpr double DURATION = 0.18;
inline constexpr float START_SCALE = 0.96F;

// Called right after the panel (and its backdrop) joined the tree.
void enter(engine::Control& panel, engine::Control* backdrop = nullptr, bool pop = true);

}  // namespace popup_motion
