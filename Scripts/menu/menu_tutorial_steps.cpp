/*
 * Decides where each tutorial step leads and what its card says, as pure functions of the step's
 * text. The hub stores what they return, so the order of the steps is defined here alone.
 */
#include "Scripts/menu/menu_tutorial.h"

namespace menu_tutorial {

std::string_view after_skip(std::string_view step) {
    if (step == SKILLS || step == LEARN) return TOWER;
    if (step == TOWER) return STAGE;
    // "stage", "done", an empty step and unknown text all end the tutorial.
    return DONE;
}

std::string_view after_tap(std::string_view step) {
    if (step == SKILLS) return LEARN;
    if (step == TOWER) return STAGE;
    return {};
}

std::string_view after_points_spent(std::string_view step, bool points_left) {
    return step == LEARN && !points_left ? TOWER : step;
}

// Names the blocking steps, so an empty or unknown step lets a run start.
bool allows_start(std::string_view step) { return step != SKILLS && step != LEARN && step != TOWER; }

Card card(std::string_view step) {
    if (step == SKILLS) {
        return {"YOUR FIRST SKILL",
                "The notification means you have a permanent Skill point. Open Skills to spend your starting point."};
    }
    if (step == TOWER) {
        return {"TRY TOWER SWING",
                "This notification means a free play is ready. Open Tower Swing. You can play, or go back to the menu."};
    }
    if (step == STAGE) {
        return {"YOUR FIRST STAGE",
                "Ready for Castle grounds. Tap Start, choose a weapon, then move and dodge. Attacks are automatic."};
    }
    return {};
}

}  // namespace menu_tutorial
