// Development tool: `minigame_pictures GAME SEED OUT.png [--res DIR]` plays a round of one minigame on headless GL
// from the seed, in the arena the minigame screen gives it, with touches, mouse moves and keys sent through the
// window's input as a steady player would, and writes the arena mid-round. GAME is a name of the table below, one
// entry per game. Exits 1 when the round did not reach the moment drawn or the picture was not written, 2 for a
// wrong call.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "Scripts/minigames/arcade_minigame.h"
#include "Scripts/minigames/dungeon_run.h"
#include "Scripts/minigames/fishing_arena.h"
#include "Scripts/minigames/minigame_game.h"
#include "Scripts/minigames/snake_minigame.h"
#include "Scripts/minigames/tower_swing.h"
#include "Scripts/progress/minigame_plays.h"
#include "Scripts/ui/dev/frame_pictures.h"
#include "Scripts/ui/dev/picture_tool.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"

namespace {

namespace MINIGAME = minigame_progress;
namespace DR = dungeon_run;
namespace TS = tower_swing;
using engine::Vector2;
using minigame_games::GameNode;

constexpr const char* kSave = "[progress]\nversion=3\nchapter=1\nstage=4\nhighest_cleared=3\n";
constexpr double FRAME = engine::SceneTree::kPhysicsStep;
// Where the minigame screen puts its arena on the reference canvas.
const engine::Rect2 ARENA{12, 150, 366, 560};

class Stage {
public:
    Stage(FramePictures& pictures, engine::Control& host, int64_t seed) : seed(seed), pictures_(pictures), host_(host) {}

    template <typename Node>
    Node* place(GameNode kind, std::string_view key) {
        std::unique_ptr<MinigameGame> made = minigame_games::make(kind, key);
        if (dynamic_cast<Node*>(made.get()) == nullptr) return nullptr;
        auto* node = static_cast<Node*>(host_.add_child(std::move(made)));
        node->set_rect(ARENA);
        frames(1);
        return node;
    }
    void frames(int count) { pictures_.run_for(FRAME * count); }

    // A finger at a point of the arena.
    void touch(Vector2 at, bool pressed) {
        auto event = std::make_unique<engine::InputEventScreenTouch>();
        event->position = ARENA.position + at;
        event->pressed = pressed;
        send(std::move(event));
    }
    void drag(Vector2 at) {
        auto event = std::make_unique<engine::InputEventScreenDrag>();
        event->position = ARENA.position + at;
        send(std::move(event));
    }
    void key(engine::Key key) {
        for (const bool pressed : {true, false}) {
            auto event = std::make_unique<engine::InputEventKey>();
            event->keycode = event->physical_keycode = key;
            event->pressed = pressed;
            send(std::move(event));
        }
    }

    const int64_t seed;

private:
    void send(std::unique_ptr<engine::InputEvent> event) {
        engine::Input::get().parse_input_event(pictures_.tree(), std::move(event));
    }

    FramePictures& pictures_;
    engine::Control& host_;
};

bool block_stack(Stage& stage) {
    auto* arena = stage.place<ArcadeMinigame>(GameNode::Arcade, "stack");
    if (arena == nullptr) return false;
    arena->start(MinigameRound{stage.seed, MINIGAME::DART_STACK_RULES_VERSION, {}});
    for (int frame = 0; frame < 60 * 40 && arena->stack().floors() < 11; ++frame) {
        const arcade_round::StackRound& round = arena->stack();
        // A few pixels off each time, so the offcuts show and the tower narrows.
        if (!round.falling() && std::abs(round.swinging().center_x() - round.stack().back().center_x() - 7.0) < 3.0) {
            stage.touch({ARENA.size.x / 2, 300}, true);
            stage.touch({ARENA.size.x / 2, 300}, false);
        }
        stage.frames(1);
    }
    // Just after a landing: its offcut falls away while the next block swings on its rope.
    stage.frames(8);
    return arena->running() && arena->stack().floors() >= 11;
}

bool catch_and_dodge(Stage& stage) {
    auto* arena = stage.place<ArcadeMinigame>(GameNode::Arcade, "catch");
    if (arena == nullptr) return false;
    arena->start(MinigameRound{stage.seed, 2, {}});
    stage.touch({ARENA.size.x / 2, ARENA.size.y - 20}, true);
    for (int frame = 0; frame < 60 * 3; ++frame) {
        const arcade_round::CatchRound& round = arena->basket();
        // Chases the lowest crystal, key or cube still above the basket, and steps aside from a bomb coming down
        // close by.
        const double line = ARENA.size.y - 32;
        double target = round.basket_x();
        double lowest = -1;
        for (const arcade_round::CatchItem& item : round.items()) {
            if (item.type != arcade_round::CatchItemType::Bomb && item.y > lowest && item.y < line) {
                lowest = item.y;
                target = item.x;
            }
        }
        for (const arcade_round::CatchItem& item : round.items()) {
            if (item.type == arcade_round::CatchItemType::Bomb && item.y > line - 140 && item.y < line &&
                std::abs(item.x - round.basket_x()) < 60) {
                target = round.basket_x() + (item.x < round.basket_x() ? 60 : -60);
            }
        }
        const double x = round.basket_x() + std::clamp(target - round.basket_x(), -9.0, 9.0);
        stage.drag({static_cast<float>(x), ARENA.size.y - 20});
        stage.frames(1);
    }
    return arena->running();
}

// The next cell of a closed tour of the board (rows serpentine over columns 1..11, column 0 leads back up).
engine::Vector2i tour_next(engine::Vector2i cell) {
    if (cell.x == 0) return cell.y == 0 ? engine::Vector2i{1, 0} : engine::Vector2i{0, cell.y - 1};
    if (cell.y % 2 == 0) return cell.x < 11 ? engine::Vector2i{cell.x + 1, cell.y} : engine::Vector2i{cell.x, cell.y + 1};
    if (cell.x > 1) return {cell.x - 1, cell.y};
    return cell.y < 15 ? engine::Vector2i{cell.x, cell.y + 1} : engine::Vector2i{0, cell.y};
}

bool snake(Stage& stage) {
    auto* arena = stage.place<SnakeMinigame>(GameNode::Snake, "catch");
    if (arena == nullptr) return false;
    arena->start(MinigameRound{stage.seed, MINIGAME::SNAKE_CRYSTAL_RULES_VERSION, {}});
    stage.frames(30);
    // The first swipe starts it: a finger dragged rightward across the board.
    const engine::Rect2 board = arena->board_rect();
    const Vector2 from = board.get_center() - Vector2{20, 0};
    stage.touch(from, true);
    stage.drag(from + Vector2{10, 0});
    stage.drag(from + Vector2{30, 0});
    stage.touch(from + Vector2{30, 0}, false);
    for (int frame = 0; frame < 60 * 120 && arena->round().running() && arena->round().collected() < 9; ++frame) {
        const engine::Vector2i head = arena->round().body().front();
        const engine::Vector2i next = tour_next(head);
        const engine::Vector2i want{next.x - head.x, next.y - head.y};
        if (want != arena->round().direction()) {
            stage.key(want.x > 0 ? engine::Key::Right : want.x < 0 ? engine::Key::Left
                                   : want.y > 0 ? engine::Key::Down : engine::Key::Up);
        }
        stage.frames(1);
    }
    // Mid-glide, just after a step.
    const engine::Vector2i head = arena->round().body().front();
    for (int frame = 0; frame < 30 && arena->round().body().front() == head; ++frame) stage.frames(1);
    stage.frames(3);
    return arena->round().running() && arena->round().collected() >= 9;
}

bool fishing(Stage& stage) {
    auto* arena = stage.place<FishingArena>(GameNode::Fishing, "fishing");
    if (arena == nullptr) return false;
    arena->start(MinigameRound{stage.seed, 1, {}});
    stage.frames(20);
    // Pull back below the pond, flick up toward the first shadow.
    const Vector2 fish = arena->play().fish_position(0);
    const Vector2 start{fish.x, ARENA.size.y * 0.62F};
    stage.touch(start, true);
    for (int i = 1; i <= 4; ++i) {
        stage.drag(start + Vector2{0, 12.0F * i});
        stage.frames(1);
    }
    stage.drag((start + fish) * 0.5F);
    stage.frames(1);
    stage.touch(fish, false);
    for (int frame = 0; frame < 60 * 20 && arena->play().phase() != "biting"; ++frame) stage.frames(1);
    if (arena->play().phase() != "biting") return false;
    stage.frames(10);
    arena->hook_fish();
    // Circle the reel steadily for a few seconds.
    const Vector2 c = arena->play().reel_center();
    const auto r = static_cast<float>(arena->play().reel_radius());
    float angle = 0;
    stage.touch(c + Vector2{r, 0}, true);
    for (int frame = 0; frame < 60 * 4 && arena->play().phase() == "reeling"; ++frame) {
        angle += 0.09F;
        stage.drag(c + Vector2{r * std::cos(angle), r * std::sin(angle)});
        stage.frames(1);
    }
    return arena->play().phase() == "reeling";
}

// Jumps what comes close in the hero's lane and steps aside, by the arrow keys, from what cannot be jumped.
bool dungeon_run_play(Stage& stage) {
    auto* arena = stage.place<DungeonRun>(GameNode::DungeonRun, "dig");
    if (arena == nullptr) return false;
    arena->start(MinigameRound{stage.seed, MINIGAME::DUNGEON_RULES_VERSION, {}});
    for (int frame = 0; frame < 60 * 4 && arena->play().running(); ++frame) {
        const DungeonRunPlay& play = arena->play();
        for (const DR::Obstacle& entry : play.obstacles()) {
            const double distance = play.ground_y() - 30 - entry.y;
            if (DR::is_pickup(entry.kind) || std::fabs(entry.lane - play.target_lane()) > 0.5) continue;
            if (entry.kind == DR::Kind::Wall && distance > 0 && distance < 160) {
                stage.key(play.target_lane() > 0 ? engine::Key::Left : engine::Key::Right);
            } else if (distance > 0 && distance < play.scroll_speed() * 0.22) {
                arena->action();
            }
        }
        stage.frames(1);
    }
    return true;
}

// Lets go when the aim preview promises a landing, then watches the next swing start.
bool tower_swing_play(Stage& stage) {
    auto* arena = stage.place<TowerSwing>(GameNode::TowerSwing, "tower");
    if (arena == nullptr) return false;
    arena->start(MinigameRound{stage.seed, MINIGAME::ARCADE_REWARD_RULES_VERSION, {}});
    for (int frame = 0; frame < 192 && arena->play().running(); ++frame) {
        const TowerSwingPlay& play = arena->play();
        if (play.phase() == TS::Phase::Swinging && play.tower_index() == 0 && play.release_will_land() &&
            play.angular_velocity() > 0) {
            arena->action();
        }
        stage.frames(1);
    }
    return true;
}

struct ScratchFolder {
    explicit ScratchFolder(std::filesystem::path where) : path(std::move(where)) {}
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

struct Game {
    std::string_view name;
    std::function<bool(Stage&)> play;
};

const std::array<Game, 6> GAMES = {{
    {"stack", block_stack},
    {"catch", catch_and_dodge},
    {"snake", snake},
    {"fishing", fishing},
    {"dig", dungeon_run_play},
    {"tower", tower_swing_play},
}};

}  // namespace

int main(int argc, char** argv) {
    const auto args = picture_tool::arguments(argc, argv, "minigame_pictures", {"GAME", "SEED", "OUT.png"});
    if (!args) return 2;
    const std::string& name = (*args)[0];
    const auto game = std::find_if(GAMES.begin(), GAMES.end(), [&name](const Game& g) { return g.name == name; });
    char* end = nullptr;
    const long long seed = std::strtoll((*args)[1].c_str(), &end, 10);
    if (game == GAMES.end() || end == (*args)[1].c_str() || *end != '\0') {
        std::fprintf(stderr, "minigame_pictures: GAME is one of stack, catch, snake, fishing, dig, tower; SEED a whole number\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute((*args)[2]);
    std::error_code made;
    std::filesystem::create_directories(out.parent_path(), made);
    // A user folder of this run's own, gone when it ends, so that runs side by side keep apart.
    const ScratchFolder scratch(std::filesystem::temp_directory_path() /
                                ("minigame_pictures-" + std::to_string(::getpid())));
    if (!picture_tool::start_from_save(scratch.path, kSave, "minigame_pictures")) return 2;
    picture_tool::register_loaders();
    const std::unique_ptr<FramePictures> drawn = FramePictures::open(out.parent_path(), "minigame_pictures");
    if (!drawn) return 1;
    engine::Gui::of(drawn->tree());
    auto* host = drawn->tree().get_root()->add_child<engine::Control>("MinigameScreen");
    host->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    host->set_theme(menu_page_ui::inventory_theme());
    Stage stage(*drawn, *host, seed);
    if (!game->play(stage)) {
        drawn->report_failure("the round did not reach the moment to draw");
        return 1;
    }
    return drawn->save(out.filename().string()) ? 0 : 1;
}
