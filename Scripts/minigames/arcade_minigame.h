#pragma once
// The arcade arena "ArcadeArena": Block Stack, and the older basket game that early Snake plays still play. The
// rounds themselves live in arcade_round; the node steps them, takes touch and mouse input and draws them.

#include <memory>
#include <optional>
#include <string>

#include "Scripts/minigames/arcade_round.h"
#include "Scripts/minigames/fixed_step.h"
#include "Scripts/minigames/minigame_game.h"

namespace engine {
class Texture;
}

namespace arcade_minigame {

inline constexpr std::string_view BACKGROUND = "events/minigame_background_no_beer.png";
inline constexpr float BEAM_CENTER_X = 764.0F;

}  // namespace arcade_minigame

class ArcadeMinigame final : public MinigameGame {
public:
    // "stack" or "catch".
    explicit ArcadeMinigame(std::string kind);

    // Block Stack's rules for a rules version: the target height and the speed model.
    static int64_t max_floors_for(int64_t version);
    static bool progressive_for(int64_t version);

    void start(const MinigameRound& round) override;
    void action() override { drop(); }
    std::optional<double> time_left() const override;

    void drop();
    const std::string& kind() const { return kind_; }
    const arcade_round::StackRound& stack() const { return stack_; }
    const arcade_round::CatchRound& basket() const { return catch_; }
    bool running() const;
    // The index-th block as drawn, shifted down by the camera.
    arcade_round::Box stack_draw_rect(size_t index) const;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _gui_input(engine::InputEvent& event) override;
    void _draw() override;
    void _notification(int what) override;

private:
    // A frame's worth of fixed steps, as the frame step runs them.
    void advance(double delta);
    bool is_stack() const { return kind_ != "catch"; }
    void send_status();
    void step(double dt);
    void end_round();
    void draw_background();
    void draw_stack();
    void draw_catch();

    std::string kind_;
    bool started_ = false;
    bool reported_ = false;
    int64_t max_floors_ = 25;
    bool progressive_ = true;
    arcade_round::StackRound stack_;
    arcade_round::CatchRound catch_;
    minigame_step::FixedStep fixed_;
    engine::Vector2 laid_out_size_;
};
