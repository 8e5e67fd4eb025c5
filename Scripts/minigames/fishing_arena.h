#pragma once
// The Fishing arena "FishingArena": steps a fishing_play, feeds it the window's pointer events and draws the pond,
// the angler with the rod, the line and bobber, and the reel of the fight. It decides only caught or escaped.

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Scripts/minigames/fishing_play.h"
#include "Scripts/minigames/fixed_step.h"
#include "Scripts/minigames/minigame_game.h"

namespace engine {
class Button;
class Texture;
}  // namespace engine

namespace fishing_arena {

inline constexpr std::string_view ROD = "Icons/UI/fishing_rod.png";
inline constexpr std::string_view REEL_MOUNT = "Icons/UI/fishing_reel_mount.png";
inline constexpr std::string_view REEL_SPOOL = "Icons/UI/fishing_reel_spool.png";
inline constexpr std::string_view REEL_GRIP = "Icons/UI/fishing_reel_grip.png";

// The pond's six shadows, from catalogue fish 0, 3, 6, ... recoloured: built once for the process. A fish whose
// picture is missing leaves its shadow null.
const std::array<std::shared_ptr<engine::Texture>, fishing_play::SHADOWS>& silhouettes();

}  // namespace fishing_arena

class FishingArena final : public MinigameGame {
public:
    FishingArena();

    void start(const MinigameRound& round) override;
    void stop() override;
    void release_pointer() override;
    std::optional<double> time_left() const override;

    void hook_fish();
    const fishing_play::FishingPlay& play() const { return play_; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _draw() override;
    void _notification(int what) override;

private:
    // A frame's worth of fixed steps, as the frame step runs them.
    void advance(double delta);
    // Pointer input in canvas pixels, as the window delivers it; true when used.
    bool pointer_press(int pointer, engine::Vector2 canvas_point);
    bool pointer_move(int pointer, engine::Vector2 canvas_point);
    bool pointer_release(int pointer, engine::Vector2 canvas_point);
    bool takes_input() const;
    bool on_host_button(engine::Vector2 canvas_point) const;
    void place_hook();
    void update_hook();
    void draw_angler(float bob);
    void draw_rod_and_line(float bob);
    void draw_aim();
    void draw_reel();

    fishing_play::FishingPlay play_;
    minigame_step::FixedStep fixed_;
    engine::Button* hook_ = nullptr;
    std::vector<std::shared_ptr<engine::Texture>> idle_frames_;
    std::vector<std::shared_ptr<engine::Texture>> running_frames_;
};
