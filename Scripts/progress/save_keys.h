#pragma once
// The stored values that several rules read or write, each named once with its place in the save and, for whole
// numbers, the range it is read in and its default. Read and written through save_values, so that no rule spells
// a section or key of these itself.

#include <cstdint>
#include <string_view>

namespace save_keys {

// Far above any count or unix time the game stores, and small enough that the sums and products of the rules
// (EXP in hundredths, stage indices, level costs) stay exact in 64 bits.
inline constexpr int64_t MAX_WHOLE = 1'000'000'000'000;

struct Whole {
    std::string_view section;
    std::string_view key;
    int64_t low;
    int64_t high;
    int64_t fallback;
};

// A yes/no value and what it reads as when absent.
struct Flag {
    std::string_view section;
    std::string_view key;
    bool fallback;
};

// Where a value lives whose reads differ by rule (a list, a map, a text, a number read with a rule's own
// default); lists and maps absent or of another type read as empty.
struct Place {
    std::string_view section;
    std::string_view key;
};

inline constexpr Whole CRYSTALS{"currency", "crystals", 0, MAX_WHOLE, 0};
inline constexpr Whole FISH_COINS{"currency", "fish_coins", 0, MAX_WHOLE, 0};
inline constexpr Whole ROLLS{"dice", "rolls", 0, MAX_WHOLE, 0};
inline constexpr Whole SCREEN_KILLS{"consumables", "screen_kills", 0, MAX_WHOLE, 0};
inline constexpr Whole WAYFARER_KEYS{"chests", "wayfarer_keys", 0, MAX_WHOLE, 0};
inline constexpr Whole WARDEN_KEYS{"chests", "warden_keys", 0, MAX_WHOLE, 0};
inline constexpr Whole ENHANCEMENT_STONES{"chests", "enhancement_stones", 0, MAX_WHOLE, 0};

// The minigames keep one saved play (`<kind>_active`) and one free-play ready time (`<kind>_ready`) per kind, and
// set an unreadable saved play aside under `<kind>_unreadable_plays` instead of letting it close the game.
inline constexpr std::string_view MINIGAMES = "minigames";
// The unsold fish, fish id → times caught, equipment bought with fish coins, and catches set aside unreadable.
inline constexpr Place FISH_CATCH{"fishing", "catch"};
inline constexpr Place FISH_COLLECTION{"fishing", "collection"};
inline constexpr Whole FISH_PURCHASES{"fishing", "purchases", 0, MAX_WHOLE, 0};
inline constexpr Place UNREADABLE_CATCHES{"fishing", "unreadable_catches"};

inline constexpr Whole HERO_LEVEL{"hero", "level", 1, MAX_WHOLE, 1};
// Whole EXP and its hundredths into the current level.
inline constexpr Whole HERO_EXP{"hero", "exp", 0, MAX_WHOLE, 0};
inline constexpr Whole HERO_EXP_UNITS{"hero", "exp_units", 0, 99, 0};

// The Normal frontier.
inline constexpr Whole NORMAL_RUN{"progress", "chapter", 1, MAX_WHOLE, 1};
inline constexpr Whole NORMAL_AREA{"progress", "stage", 1, 5, 1};

// The file format version; absent is the first one.
inline constexpr Whole VERSION{"progress", "version", 1, MAX_WHOLE, 1};
inline constexpr Place CAMPAIGN_MODE{"progress", "mode"};
inline constexpr Whole HIGHEST_CLEARED{"progress", "highest_cleared", 0, MAX_WHOLE, 0};
inline constexpr Whole HARD_HIGHEST_CLEARED{"hard_progress", "highest_cleared", 0, MAX_WHOLE, 0};
// The border tier chosen; −1, absent or not owned follows the earned tier.
inline constexpr Place BORDER_IN_USE{"overlays", "equipped"};

// The reveal queue, first in first out.
inline constexpr Place PENDING_REWARDS{"rewards", "pending"};
// Reveal entries this build could not show, taken off the reveal queue in their order and kept for a build that can.
inline constexpr Place UNSHOWN_REWARDS{"rewards", "unshown"};
inline constexpr Place RUN_SUMMARY{"rewards", "run_summary"};
inline constexpr Place LOOT_QUEUE{"rewards", "menu"};

inline constexpr Place INVENTORY{"equipment", "inventory"};
inline constexpr Place EQUIPPED{"equipment", "equipped"};
inline constexpr Place UNSEEN{"equipment", "unseen"};
inline constexpr Place DISCOVERED{"equipment", "discovered"};
inline constexpr Place OWNED_BORDERS{"overlays", "owned"};
inline constexpr Place SELECTED_CHAMPION{"champions", "selected"};

// A bonus hunt was started once (the game over screen then skips its help), and the start times of the rolling hour.
inline constexpr Place BONUS_HUNT_SEEN{"tutorial", "bonus_hunt"};
inline constexpr Place BONUS_HUNT_STARTS{"bonus_hunt", "starts"};

// The player's choices in Settings; the zoom is the last one the run's camera was left at.
inline constexpr Flag REDUCED_MOTION{"settings", "reduced_motion", false};
inline constexpr Flag MINIMAP{"settings", "minimap", true};
inline constexpr Flag PINCH_ZOOM{"settings", "pinch_zoom", true};
inline constexpr Flag TRANSITION_VIDEOS{"settings", "transition_videos", true};
inline constexpr Place COMBAT_ZOOM{"settings", "combat_zoom"};

// The guided first steps: the welcome card was shown, the hero was moved once, the Hard welcome card was shown,
// the hub tutorial's current step (a text, empty before it starts) and the areas whose goals were announced.
inline constexpr Flag WELCOME_SEEN{"tutorial", "welcome", false};
inline constexpr Flag HERO_MOVED{"tutorial", "moved", false};
inline constexpr Flag HARD_WELCOME_SEEN{"tutorial", "hard_welcome", false};
inline constexpr Place MENU_INTRO{"tutorial", "menu_intro"};
inline constexpr Place ZONE_GOALS{"tutorial", "zone_goals"};
// The Tower Swing screen's rules card was confirmed, and its start card answered.
inline constexpr Flag TOWER_RULES_SEEN{"tutorial", "minigame_tower", false};
inline constexpr Flag TOWER_CHOICE_MADE{"tutorial", "minigame_tower_choice", false};
// The first stage's objective was shown in its story.
inline constexpr Flag STAGE_ONE_OBJECTIVE_SEEN{"story", "stage_one_objective", false};

}  // namespace save_keys
