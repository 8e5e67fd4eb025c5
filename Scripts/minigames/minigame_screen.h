#pragma once
// The one screen every minigame is played on, over the hub: the kind's economy (crystals, its tickets, the free play
// and the batch plays), the start of a play, the game node or canvas game that plays it, the claim and the reward
// screens after it. A saved play resumes as soon as the screen opens, so nothing is charged twice; a claim or reel
// stop that could not be saved keeps its retry, and Back to menu always leaves with the play kept in the save.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/minigames/darts_wheel.h"
#include "Scripts/minigames/minigame_game.h"
#include "Scripts/minigames/mining_reels.h"
#include "Scripts/progress/minigame_plays.h"
#include "engine/core/variant.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"
#include "engine/ui/control.h"

namespace engine {
class BaseButton;
class Button;
class Control;
class HBoxContainer;
class Label;
class Texture;
}  // namespace engine

class MenuGuidance;
class PixelMeter;
class PixelStatusLabel;
class SlotMachine;

class MinigameScreen final : public engine::Control {
public:
    static constexpr const char* NODE_NAME = "MinigameScreen";
    static constexpr float ARENA_SIDE = 20.0F;
    static constexpr float ARENA_TOP = 198.0F;
    static constexpr float FISHING_IDLE_TOP = 280.0F;
    static constexpr float ARENA_BOTTOM = 212.0F;
    static constexpr float FISHING_BOTTOM = 198.0F;
    static constexpr float SNAKE_WIDE_BOTTOM = 94.0F;
    static constexpr double POLL_SECONDS = 1.0;
    // The rules text of each kind, in the order of `minigame_progress::GAMES`.
    static constexpr std::array<std::string_view, 6> TUTORIALS = {
        "Tap Throw when your prize reaches the marker.",
        "Pull back and flick to cast.\nHook the bite, then circle the reel.",
        "Swipe left or right to change lanes.\nTap to jump. Survive for 60 seconds.",
        "Tap to drop each block.\nBuild as high as you can.",
        "Swipe to steer.\nEat dinner and avoid your tail.",
        "Tap to release the rope.\nAim your landing on the lower tower.",
    };
    // Children under which the screen's own frame step rests.
    static constexpr std::array<const char*, 5> COVERS = {"FishingHub", "FishCatchPopup", "RewardReveal",
                                                          "RewardMenu", "LeaveArcade"};

    MinigameScreen();

    // The minigame key, set before the screen enters the tree.
    std::string kind = "darts";
    // Makes the game nodes; set before the screen enters the scene (tests give one that fails).
    std::function<std::unique_ptr<MinigameGame>(minigame_games::GameNode, std::string_view)> make_game =
        minigame_games::make;
    // The screen was left; it frees itself right after.
    engine::Signal<> closed;

    // The arena every game is laid out in, for a screen size.
    static engine::Rect2 arena(std::string_view kind, engine::Vector2 screen, bool fishing_play, bool wide_snake);

    // ---- what the player does (also the tutorial's start card and tests)
    void begin_play(int64_t plays);
    void press_action();
    void leave();
    // Out of its parent, then `closed`; freed at the end of the frame.
    void close_screen();
    // From "MinigameInfo" (false) or the Tower Swing tutorial (true).
    void open_rules(bool tutorial);

    // ---- what the screen holds
    const std::string& phase() const { return phase_; }
    bool playing() const { return playing_; }
    bool result_pending() const { return result_pending_; }
    const engine::Dictionary& held() const { return held_; }
    const DartsWheel& wheel() const { return wheel_; }
    const std::vector<DartSector>& dart_sectors() const { return dart_sectors_; }
    MinigameGame* game(minigame_games::GameNode node) const;
    // The node a play of that version runs on; none for the games the screen draws itself.
    static std::optional<minigame_games::GameNode> node_for(std::string_view kind, int64_t version);
    // Whether this build made the node a play of that version needs.
    bool can_play(int64_t version) const;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _notification(int what) override;

private:
    // set-up
    void build_controls();
    void build_counter(const char* name, std::string_view art, std::string_view caption, float left);
    void build_fishing_controls();
    void create_games();
    void add_game(minigame_games::GameNode node, bool shown);
    void show_game_failure(minigame_games::GameNode node);
    void layout();

    // the economy
    bool refresh();
    void show_unreadable(const std::string& message);
    void update_play_buttons(const minigame_progress::MinigameState& status);
    void set_notice(const std::string& message);
    void poll();

    // a play
    void resume(const engine::Dictionary& ticket);
    void resume_game(const engine::Dictionary& ticket, int64_t version);
    void set_action(std::string_view text, bool enabled);
    void claim();
    void mark_finished();
    void stop_slot_reel();
    void advance_canvas_games(double delta);
    void update_timer();
    bool covered() const;
    MinigameGame* visible_game() const;
    int64_t held_version() const;

    // Darts
    bool check_weekly_offer(bool force);
    void rebuild_dart_legend();
    DartWheelSource wheel_source() const;
    void throw_dart();
    void draw_canvas(engine::CanvasItem& canvas);

    // Fishing
    void open_nook(std::string_view mode);
    void open_catch();
    void fishing_status(const std::string& message, const std::string& phase);

    // the rules modal and the Tower Swing tutorial (minigame_rules.cpp)
    void restore_game_modes();
    void tutorial_check();
    bool save_tutorial(bool choice);
    void show_start_card();
    void answer_start_card(bool play);
    void tutorial_continue();

    bool reduced_motion_ = false;
    bool state_ok_ = false;
    minigame_progress::MinigameState state_;
    engine::Dictionary held_;
    bool playing_ = false;
    bool result_pending_ = false;
    std::string phase_ = "idle";
    engine::Dictionary performance_;
    bool caught_ = true;
    int64_t unsaved_stop_ = -1;
    double poll_time_ = 0.0;
    double elapsed_ = 0.0;
    bool slot_round_ = false;
    bool reels_round_ = false;

    DartsWheel wheel_;
    std::vector<DartSector> dart_sectors_;
    std::optional<minigame_progress::HeroOffer> offer_;
    std::shared_ptr<engine::Texture> board_;
    MiningReels reels_;

    std::map<minigame_games::GameNode, engine::Weak<MinigameGame>> games_;
    std::map<minigame_games::GameNode, engine::ProcessMode> paused_modes_;
    engine::Weak<MenuGuidance> start_card_;

    engine::Control* crystals_ = nullptr;
    PixelStatusLabel* crystal_count_ = nullptr;
    engine::Control* tickets_ = nullptr;
    PixelStatusLabel* ticket_count_ = nullptr;
    engine::Control* legend_ = nullptr;
    engine::Label* notice_ = nullptr;
    engine::Control* notice_scroll_ = nullptr;
    engine::Control* timer_ = nullptr;
    PixelStatusLabel* timer_text_ = nullptr;
    engine::Control* canvas_ = nullptr;
    engine::Button* free_play_ = nullptr;
    engine::Control* batch_row_ = nullptr;
    std::array<engine::Button*, 2> batch_{};
    engine::Button* action_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Control* idle_prompt_ = nullptr;
    engine::Label* idle_text_ = nullptr;
    engine::Control* wallet_ = nullptr;
    engine::Label* wallet_count_ = nullptr;
    std::array<engine::Button*, 2> nook_buttons_{};
    PixelMeter* tension_ = nullptr;
    PixelMeter* progress_ = nullptr;
    engine::Label* hint_ = nullptr;
    engine::Label* game_failure_ = nullptr;
};
