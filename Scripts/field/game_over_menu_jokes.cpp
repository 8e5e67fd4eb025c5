// The hero's exit lines of the game over module.

#include "Scripts/field/game_over_menu.h"

// The position in the list matters: the first twenty lines are the gate half, the next twenty the
// throne half, and within a half the line at index 0 belongs to chapter 1. Moving a line gives it
// to another chapter. The count must stay at 40, since an entry too many fails to compile while a
// missing one compiles and leaves an empty line at the end.
const std::array<std::string_view, 2 * GameOverMenu::JOKES_PER_HALF> GameOverMenu::CASTLE_VICTORY_JOKES = {
    "This door has a knocker. I'll let it keep it.",
    "Someone polished the hinges. For me? You shouldn't have.",
    "The torches are lit. Nice of them to expect company.",
    "That banner is upside down. I won't mention it.",
    "Three towers. Four shadows. Probably the sun.",
    "The doormat says welcome. It says it a little firmly.",
    "The bell rang once. Nobody pulled the rope. Good acoustics.",
    "A curtain just moved in that window. Drafty castle.",
    "The torches lean toward me. Fire is curious, that's all.",
    "I wiped my boots. The door seemed to appreciate it.",
    "The banner shows a hero at this door. Same boots as mine.",
    "The towers were taller a minute ago. I'm fairly sure.",
    "Every window is dark except the one I look at.",
    "The keyhole is warm. Like someone is breathing behind it.",
    "The bell rang again. I think it is keeping count.",
    "The door opened before I touched it. Polite. Too polite.",
    "My name is carved above the arch. The chisel marks are fresh.",
    "The torches went out behind me, one by one. Saving oil, surely.",
    "I heard my own footsteps arrive before I did.",
    "The door knows me. I'm not sure I know the door.",
    "A throne. Smaller than I pictured. Comfy, though.",
    "The carpet leads right to the chair. Subtle.",
    "Someone left the candles burning. Fire hazard, your majesty.",
    "There's a cushion on the throne. Still warm.",
    "The carpet is red. I'm choosing to believe it was dyed.",
    "My shadow got to the throne first. Cheeky thing.",
    "The candles flicker when I speak. I'll whisper.",
    "It's so quiet even my heartbeat sounds rude.",
    "The throne faces the door. Waiting for someone. Maybe me.",
    "The candles are the same height as last time. Last time?",
    "The carpet's nap runs toward the chair. Everyone walks one way.",
    "The armrests have finger grooves. They fit my hands.",
    "My shadow is sitting down. I am not.",
    "The silence just cleared its throat.",
    "The crown on the seat is my size. Odd coincidence.",
    "The candles lean away from me now. Fair enough.",
    "The dust shows my footprints. All of them leaving.",
    "The throne creaked like someone just got up from it.",
    "Every shadow in the hall turned to look. I waved.",
    "The chair is empty. It wasn't when I blinked.",
};

// One line for each of twenty chapters and no second half, so chapter 21 starts again at the first
// line. Here too a short list would compile and end in empty lines.
const std::array<std::string_view, GameOverMenu::JOKES_PER_HALF> GameOverMenu::SEWER_EXIT_JOKES = {
    "Stairs up. Finally, air without a flavour.",
    "The rats waved goodbye. I'm almost sure it was a wave.",
    "That drip keeps a beat. Catchy.",
    "The tunnel echoes twice. Once for me, once for spite.",
    "I'll miss the dripping. No, I won't.",
    "A rat held the gate for me. I tipped it a crumb.",
    "The dark down here is thick enough to lean on.",
    "The water runs uphill near the stairs. A trick of the light.",
    "The rats stopped squeaking. They're listening now.",
    "Every drip lands where I just stepped.",
    "The tunnel is longer behind me than it was ahead.",
    "There are more stairs than last time. I counted.",
    "The rats are lined up along the wall. Like an audience.",
    "The dark shuffled aside to let me pass. Considerate.",
    "The drips spell something. I'd rather not read it.",
    "My torch makes the shadows bigger, not smaller.",
    "Something down there said 'see you soon'. The pipes, surely.",
    "The water is warm. Sewers shouldn't be warm.",
    "The rats called me by name. I never told them my name.",
    "The dark is coming up the stairs with me. Slowly. Kindly.",
};

// Only stage 2 reads the throne half; any other stage number falls to the gate half. Chapter 23
// with stage 2 gives 2 + 20 = index 22, the line about the burning candles, while stage 1 gives
// index 2, the lit torches.
std::string GameOverMenu::castle_victory_joke(int64_t chapter, int64_t stage) {
    return std::string(CASTLE_VICTORY_JOKES[joke_of_run(chapter) + (stage == 2 ? JOKES_PER_HALF : 0)]);
}

// Takes the same arguments as castle_victory_joke but ignores the stage, as there is just one half
// to choose from.
std::string GameOverMenu::sewer_exit_joke(int64_t chapter, int64_t /*stage*/) {
    return std::string(SEWER_EXIT_JOKES[joke_of_run(chapter)]);
}

// Adding count and taking the remainder twice keeps the index in 0 to 19 for chapters below 1 as
// well. C++ gives a negative remainder for a negative number, which would turn into a huge size_t:
// chapter 0 gives -1, then 19, the last line of a half.
size_t GameOverMenu::joke_of_run(int64_t chapter) {
    const auto count = static_cast<int64_t>(JOKES_PER_HALF);
    return static_cast<size_t>(((chapter - 1) % count + count) % count);
}
