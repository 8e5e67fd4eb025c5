#pragma once
// The Snake arena "SnakeArena": steps a snake_round, steers it by swipes and arrow keys taken from the whole
// window, and draws the board with the snake gliding one step behind the logic as a textured ribbon.

#include <memory>
#include <string_view>
#include <vector>

#include "Scripts/minigames/fixed_step.h"
#include "Scripts/minigames/minigame_game.h"
#include "Scripts/minigames/snake_round.h"

namespace engine {
class Texture;
}
class PixelStatusLabel;

namespace snake_minigame {

inline constexpr std::string_view BOSS_ID = "purple_snake_boss";
inline constexpr int NO_POINTER = -99;
inline constexpr float SWIPE_DISTANCE = 16.0F;
inline constexpr std::string_view BODY = "events/Snake/baked/body.png";
inline constexpr std::string_view TAIL = "events/Snake/baked/tail.png";
inline constexpr std::string_view HEAD = "events/Snake/baked/head.png";
inline constexpr std::string_view HEAD_TONGUE = "events/Snake/baked/head_tongue.png";

}  // namespace snake_minigame

class SnakeMinigame final : public MinigameGame {
public:
    SnakeMinigame();

    void start(const MinigameRound& round) override;
    void release_pointer() override;

    bool turn(engine::Vector2i next);
    const snake_round::SnakeRound& round() const { return round_; }
    engine::Rect2 board_rect() const;
    float cell() const;
    // The snake's points in cells: gliding from the previous body to the current one over each step.
    std::vector<engine::Vector2> visual_points() const;
    float gem_spawn_scale() const;
    std::shared_ptr<engine::Texture> food_texture() const;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _draw() override;
    void _notification(int what) override;

private:
    // A frame's worth of fixed steps, as the frame step runs them.
    void advance(double delta);
    void build_greeting();
    void place_overlays();
    void send_status();
    void end_round();
    bool takes_input() const;
    void pointer_event(engine::InputEvent& event);
    void draw_snake(float size);

    snake_round::SnakeRound round_;
    minigame_step::FixedStep fixed_;
    bool started_ = false;
    bool reported_ = false;
    bool has_stepped_ = false;
    int pointer_ = snake_minigame::NO_POINTER;
    engine::Vector2 origin_;
    double greeting_fade_ = -1;
    engine::Control* greeting_ = nullptr;
    PixelStatusLabel* swipe_label_ = nullptr;
};
