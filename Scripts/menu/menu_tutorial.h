#pragma once
// The steps of the hub's first-minutes tutorial, kept in the save's `tutorial/menu_intro`: empty, then "skills" →
// "learn" → "tower" → "stage" → "done". No step goes back; each step has its skip.

#include <string_view>

namespace menu_tutorial {

inline constexpr std::string_view SKILLS = "skills";
inline constexpr std::string_view LEARN = "learn";
inline constexpr std::string_view TOWER = "tower";
inline constexpr std::string_view STAGE = "stage";
inline constexpr std::string_view DONE = "done";

// What "Skip tutorial" stores: the talent steps skip to Tower Swing, Tower Swing to the start, anything else ends.
std::string_view after_skip(std::string_view step);
// What a tap on the hub's highlight stores before its action; empty where the step's own screen moves it on (the
// skill page at "learn", the run at "stage") or where the hub shows no highlight.
std::string_view after_tap(std::string_view step);
// Once no Skill point is left at "learn", Tower Swing is next; every other step stays.
std::string_view after_points_spent(std::string_view step, bool points_left);
// A run begins only once the tutorial has reached its stage step or is not running.
bool allows_start(std::string_view step);

// What the skill page's notice says while it guides the first talent.
inline constexpr std::string_view LEARN_WORDS = "Tap the highlighted talent, then Learn.\nSpend your starting Skill point.";

struct Card {
    std::string_view heading;
    std::string_view words;
};
// The hub's own card of a step; empty for the steps it shows none of its own for.
Card card(std::string_view step);

}  // namespace menu_tutorial
