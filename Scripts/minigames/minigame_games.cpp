/*
 * Turns a GameNode into the name its node carries and into a newly built game that the caller
 * owns.
 */
#include "Scripts/minigames/minigame_game.h"

#include <array>

#include "Scripts/minigames/arcade_minigame.h"
#include "Scripts/minigames/dungeon_run.h"
#include "Scripts/minigames/fishing_arena.h"
#include "Scripts/minigames/slot_machine.h"
#include "Scripts/minigames/snake_minigame.h"
#include "Scripts/minigames/tower_swing.h"

namespace minigame_games {

namespace {

// Indexed by the enum's value, so the order must follow GameNode: Slots is 4 and gives
// "ManualSlots".
constexpr std::array<std::string_view, 6> NODE_NAMES = {"ArcadeArena", "SnakeArena",  "DungeonRun",
                                                        "TowerSwing",  "ManualSlots", "FishingArena"};

}  // namespace

std::string_view node_name(GameNode node) { return NODE_NAMES[static_cast<size_t>(node)]; }

std::unique_ptr<MinigameGame> make(GameNode node, std::string_view kind) {
    switch (node) {
        case GameNode::DungeonRun: return std::make_unique<DungeonRun>();
        case GameNode::TowerSwing: return std::make_unique<TowerSwing>();
        case GameNode::Arcade:
            // The other nodes ignore `kind`; this one is built for it, so a key other than these
            // two gives null, which the screen reports as a game that could not start.
            if (kind != "stack" && kind != "catch") return nullptr;
            return std::make_unique<ArcadeMinigame>(std::string(kind));
        case GameNode::Snake:
            return std::make_unique<SnakeMinigame>();
        case GameNode::Fishing:
            return std::make_unique<FishingArena>();
        case GameNode::Slots:
            return std::make_unique<SlotMachine>();
    }
    return nullptr;
}

}  // namespace minigame_games
