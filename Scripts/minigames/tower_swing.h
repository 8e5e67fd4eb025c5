#pragma once
// The Tower Swing game node: steps a `TowerSwingPlay` at the fixed rate, lets a touch, a click or Space release
// the rope, and draws the towers, the rope with its aim preview, the hero and the counters itself. Reduced motion
// stills the preview, the tilt and the pickup flourish; the play and its clock are the same.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/minigames/minigame_game.h"
#include "Scripts/minigames/tower_swing_play.h"

namespace engine {
class StyleBox;
class Texture;
}  // namespace engine

namespace tower_swing {

inline constexpr std::string_view ART = "events/tower/baked/";
inline constexpr double HERO_HEIGHT = 55 * 0.7;
inline constexpr double PICKUP_SECONDS = 0.45;
inline constexpr float HUD_FONT_SIZE = 14;

struct HudLayout {
    engine::Rect2 tower;
    engine::Rect2 lives;
    engine::Rect2 tower_text;
    engine::Rect2 lives_text;
    std::array<engine::Rect2, 3> hearts;
};
HudLayout hud_layout(engine::Vector2 size);

}  // namespace tower_swing

class TowerSwing final : public MinigameGame {
public:
    TowerSwing();
    ~TowerSwing() override;

    void start(const MinigameRound& round) override;
    void action() override { play_.tap_timing(); }
    std::optional<double> time_left() const override { return play_.time_remaining(); }

    void show_preview();
    const TowerSwingPlay& play() const { return play_; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _notification(int what) override;
    void _gui_input(engine::InputEvent& event) override;
    void _unhandled_input(engine::InputEvent& event) override;
    void _draw() override;

private:
    using Picture = std::shared_ptr<engine::Texture>;
    struct HeroFrame {
        Picture picture;
        engine::Rect2 used;
    };

    TowerSwingPlay::Listener listener();
    void load_art();
    void draw_tower(const tower_swing::Tower& tower, bool last, engine::Vector2 camera);
    void draw_aim(engine::Vector2 camera);
    void draw_hero(engine::Vector2 camera);
    void draw_hud();
    void draw_pickup(engine::Vector2 camera);
    Picture icon_of(const std::string& kind) const;

    TowerSwingPlay play_;
    std::shared_ptr<engine::StyleBox> frame_;
    Picture roof_, spire_;
    std::array<Picture, 5> bodies_{}, bases_{};
    Picture crystal_icon_, exp_icon_, wayfarer_icon_, warden_icon_;
    std::vector<HeroFrame> idle_, running_;
    double pickup_left_ = 0;
    std::string pickup_kind_;
};
