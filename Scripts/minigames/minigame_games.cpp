#include "Scripts/minigames/minigame_game.h"

#include <array>

#include "Scripts/minigames/dungeon_run.h"
#include "Scripts/minigames/tower_swing.h"

namespace minigame_games {

namespace {

constexpr std::array<std::string_view, 6> NODE_NAMES = {"ArcadeArena", "SnakeArena",  "DungeonRun",
                                                        "TowerSwing",  "ManualSlots", "FishingArena"};

}  // namespace

std::string_view node_name(GameNode node) { return NODE_NAMES[static_cast<size_t>(node)]; }

std::unique_ptr<MinigameGame> make(GameNode node, std::string_view kind) {
    (void)kind;
    switch (node) {
        case GameNode::DungeonRun: return std::make_unique<DungeonRun>();
        case GameNode::TowerSwing: return std::make_unique<TowerSwing>();
        case GameNode::Arcade:
        case GameNode::Snake:
        case GameNode::Slots:
        case GameNode::Fishing:
            break;
    }
    return nullptr;
}

}  // namespace minigame_games
