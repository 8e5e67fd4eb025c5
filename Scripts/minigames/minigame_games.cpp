#include "Scripts/minigames/minigame_game.h"

#include <array>

#include "Scripts/minigames/slot_machine.h"

namespace minigame_games {

namespace {

constexpr std::array<std::string_view, 6> NODE_NAMES = {"ArcadeArena", "SnakeArena",  "DungeonRun",
                                                        "TowerSwing",  "ManualSlots", "FishingArena"};

}  // namespace

std::string_view node_name(GameNode node) { return NODE_NAMES[static_cast<size_t>(node)]; }

std::unique_ptr<MinigameGame> make(GameNode node, std::string_view kind) {
    (void)kind;
    switch (node) {
        case GameNode::Arcade:
        case GameNode::Snake:
        case GameNode::DungeonRun:
        case GameNode::TowerSwing:
        case GameNode::Fishing:
            break;
        case GameNode::Slots:
            return std::make_unique<SlotMachine>();
    }
    return nullptr;
}

}  // namespace minigame_games
