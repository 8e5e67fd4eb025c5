// Development tool: `minigame_pictures GAME SEED OUT.png [--res DIR]` draws one minigame in play on headless GL,
// in the arena the minigame screen gives it, from a round of that seed under the kind's current rules, played a
// few seconds by a simple scripted player, and writes the frame. GAME is the minigame kind (`dig`, `tower`).
// Exits 1 when the game cannot be made or the picture was not written, 2 for a wrong call.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Scripts/minigames/dungeon_run.h"
#include "Scripts/minigames/minigame_game.h"
#include "Scripts/minigames/tower_swing.h"
#include "Scripts/progress/minigame_plays.h"
#include "Scripts/ui/dev/frame_pictures.h"
#include "Scripts/ui/dev/picture_tool.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"

namespace {

namespace DR = dungeon_run;
namespace TS = tower_swing;

// Where the minigame screen lays its arena on the reference canvas during a play.
const engine::Rect2 ARENA{{16, 150}, {358, 560}};

void press(engine::SceneTree& tree, engine::Key key) {
    for (const bool pressed : {true, false}) {
        auto event = std::make_unique<engine::InputEventKey>();
        event->keycode = event->physical_keycode = key;
        event->pressed = pressed;
        engine::Input::get().parse_input_event(tree, std::move(event));
    }
}

// Jumps what comes close in the hero's lane and steps aside, by the arrow keys, from what cannot be jumped.
void play_dungeon_run(FramePictures& pictures, MinigameGame& game, double seconds) {
    const auto& node = dynamic_cast<const DungeonRun&>(game);
    for (double t = 0; t < seconds && node.play().running(); t += engine::SceneTree::kPhysicsStep) {
        const DungeonRunPlay& play = node.play();
        for (const DR::Obstacle& entry : play.obstacles()) {
            const double distance = play.ground_y() - 30 - entry.y;
            if (DR::is_pickup(entry.kind) || std::fabs(entry.lane - play.target_lane()) > 0.5) continue;
            if (entry.kind == DR::Kind::Wall && distance > 0 && distance < 160) {
                press(pictures.tree(), play.target_lane() > 0 ? engine::Key::Left : engine::Key::Right);
            } else if (distance > 0 && distance < play.scroll_speed() * 0.22) {
                game.action();
            }
        }
        pictures.run_for(engine::SceneTree::kPhysicsStep);
    }
}

// Lets go when the aim preview promises a landing, then watches the next swing start.
void play_tower_swing(FramePictures& pictures, MinigameGame& game, double seconds) {
    auto& node = dynamic_cast<TowerSwing&>(game);
    for (double t = 0; t < seconds && node.play().running(); t += engine::SceneTree::kPhysicsStep) {
        const TowerSwingPlay& play = node.play();
        if (play.phase() == TS::Phase::Swinging && play.tower_index() == 0 && play.release_will_land() &&
            play.angular_velocity() > 0) {
            game.action();
        }
        pictures.run_for(engine::SceneTree::kPhysicsStep);
    }
}

struct Entry {
    std::string_view kind;
    minigame_games::GameNode node;
    int64_t version;
    double seconds;
    void (*play)(FramePictures&, MinigameGame&, double);
};

constexpr Entry GAMES[] = {
    {"dig", minigame_games::GameNode::DungeonRun, minigame_progress::DUNGEON_RULES_VERSION, 4.0, play_dungeon_run},
    {"tower", minigame_games::GameNode::TowerSwing, minigame_progress::ARCADE_REWARD_RULES_VERSION, 3.2,
     play_tower_swing},
};

}  // namespace

int main(int argc, char** argv) {
    const auto args = picture_tool::arguments(argc, argv, "minigame_pictures", {"GAME", "SEED", "OUT.png"});
    if (!args) return 2;
    const std::string& kind = (*args)[0];
    const std::string& seed_text = (*args)[1];
    int64_t seed = 0;
    const auto parsed = std::from_chars(seed_text.data(), seed_text.data() + seed_text.size(), seed);
    const Entry* entry = nullptr;
    for (const Entry& candidate : GAMES) {
        if (candidate.kind == kind) entry = &candidate;
    }
    if (!entry || parsed.ec != std::errc() || parsed.ptr != seed_text.data() + seed_text.size()) {
        std::fprintf(stderr, "usage: minigame_pictures dig|tower SEED OUT.png [--res DIR]\n");
        return 2;
    }
    const std::filesystem::path out((*args)[2]);
    const std::filesystem::path folder = out.has_parent_path() ? out.parent_path() : std::filesystem::path(".");
    if (!picture_tool::fresh_user_folder(folder, "minigame_pictures", "minigame_pictures_user")) return 1;
    picture_tool::register_loaders();

    const std::unique_ptr<FramePictures> drawn = FramePictures::open(folder, "minigame_pictures");
    if (!drawn) return 1;
    FramePictures& pictures = *drawn;
    engine::SceneTree& tree = pictures.tree();
    engine::Gui::of(tree);
    auto* screen = tree.get_root()->add_child<engine::Control>("MinigameScreen");
    screen->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    screen->set_theme(menu_page_ui::inventory_theme());
    std::unique_ptr<MinigameGame> made = minigame_games::make(entry->node, entry->kind);
    if (!made) {
        pictures.report_failure("the game could not be made");
        return 1;
    }
    made->set_name(std::string(minigame_games::node_name(entry->node)));
    MinigameGame* game = screen->add_child(std::move(made));
    game->set_rect(ARENA);
    pictures.run_for(0.2);
    game->start({.seed = seed, .version = entry->version, .ticket = {}});
    entry->play(pictures, *game, entry->seconds);
    pictures.run_for(engine::SceneTree::kPhysicsStep);
    return pictures.save(out.filename().string()) ? 0 : 1;
}
