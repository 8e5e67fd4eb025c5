#pragma once
// The Dungeon Run game node: steps a `DungeonRunPlay` at the fixed rate, turns touches, the mouse and the arrow
// keys into its swipes and jumps, and draws the track, the hero, the escape and the treasure room itself, counters
// included. Reduced motion stills the preview, the glide, the bobbing, the shake and the effects; the play is the
// same.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/minigames/dungeon_run_play.h"
#include "Scripts/minigames/minigame_game.h"

namespace engine {
class StyleBoxTexture;
class Texture;
}  // namespace engine

namespace dungeon_run {

inline constexpr std::string_view ART = "events/dungeon/baked/";

struct MapLook {
    std::string_view name;
    std::string_view floor_tile;
    std::string_view detail_tile;
    engine::Color floor;
    engine::Color wall;
    engine::Color accent;
    engine::Color tint;
};
extern const std::array<MapLook, 3> MAPS;

}  // namespace dungeon_run

class DungeonRun final : public MinigameGame {
public:
    DungeonRun();
    ~DungeonRun() override;

    void start(const MinigameRound& round) override;
    void action() override { play_.tap_jump(); }
    void release_pointer() override { play_.release_pointer(); }
    std::optional<double> time_left() const override;

    void show_preview();
    const DungeonRunPlay& play() const { return play_; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _notification(int what) override;
    void _gui_input(engine::InputEvent& event) override;
    void _unhandled_input(engine::InputEvent& event) override;
    void _draw() override;

private:
    struct Effect {
        bool spark = false;
        engine::Vector2 pos;
        double life = 0;
        double max_life = 0;
    };
    using Picture = std::shared_ptr<engine::Texture>;
    using Pictures = std::vector<Picture>;

    DungeonRunPlay::Listener listener();
    void load_art();
    void load_hero();
    void add_effect(bool spark, engine::Vector2 pos, double life);
    Picture picture_of(dungeon_run::Kind kind) const;
    void draw_floor(const dungeon_run::MapLook& look);
    void draw_door(const dungeon_run::MapLook& look);
    void draw_obstacles(const dungeon_run::MapLook& look);
    void draw_effects();
    void draw_treasure();
    void draw_hero();
    void draw_counters();
    void draw_frame_edges();

    DungeonRunPlay play_;
    std::vector<Effect> effects_;
    std::shared_ptr<engine::StyleBoxTexture> frame_;
    Picture door_, impact_, chest_open_, treasure_pile_, rock_, boulder_, pit_, barricade_;
    Picture floor_tile_, detail_tile_;
    Pictures spikes_, fireball_, dust_, torch_, crack_;
    Picture crystal_icon_, exp_icon_, wayfarer_icon_, warden_icon_;
    Pictures hero_frames_;
    engine::Rect2 hero_source_;
    double hero_fps_ = 24.0;
};
