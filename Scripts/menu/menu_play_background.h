#pragma once
// The living picture behind the hub's Play page: the zone's looping scenery video (its poster until the video
// delivers a frame, and for good when it cannot be played), the game's title in the pixel font,
// the active hero running in place, and the zone's motes drifting over them. In scenery-only mode (credits,
// account) just the scenery and the motes. Ignores the pointer and clips what it draws to itself.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "Scripts/art/menu_frames.h"
#include "engine/core/geometry.h"
#include "engine/core/variant.h"
#include "engine/scene/signal.h"
#include "engine/scene/task.h"
#include "engine/ui/control.h"

namespace engine {
class Texture;
class VideoStreamPlayer;
}

class MenuPlayBackground final : public engine::Control {
public:
    static constexpr std::array<std::string_view, 5> VIDEO_PATHS = {
        "UI/menu/video/castle.ogv", "UI/menu/video/throne.ogv", "UI/menu/video/caverns.ogv",
        "UI/menu/video/desert.ogv", "UI/menu/video/snow.ogv"};
    static constexpr std::array<std::string_view, 5> BACKGROUNDS = {
        "UI/menu/castle_1.png", "UI/menu/castle_2.png", "UI/menu/castle_3.png", "UI/menu/castle_4.png",
        "UI/menu/castle_5.png"};
    static constexpr engine::Color HARD_SCENERY_TINT = engine::Color::from_rgba8(0xba, 0xae, 0xca);
    static constexpr engine::Rect2 ART_REGION{0, 100, 768, 1276};
    static constexpr std::string_view HERO = "UI/menu/hero_1.png";
    static constexpr float TAB_BAR_HEIGHT = 110.0F;
    static constexpr engine::Vector2 HERO_FEET_ART{384, 925};
    static constexpr std::string_view TITLE = "Marrowkeep";

    MenuPlayBackground();

    // Set before the node enters the scene.
    bool scenery_only = false;

    // The poster of a zone index (0..4; any other counts from the end): its video's path ending in ".png".
    static std::string poster_path(int zone);
    // The still shown for a zone: the castle's first still through the art region for zone 0, else the poster;
    // and the picture it is cut from.
    static std::shared_ptr<engine::Texture> poster(int zone);
    static std::string poster_source(int zone);
    // The zone index of the saved stage of the selected mode, -1 when the save cannot be read.
    static int saved_zone();
    // The art area: the page and the tab bar under it (the art lines up with the hub's full-screen backdrop),
    // or the node itself in scenery-only mode.
    engine::Vector2 art_area() const;
    // An art point of the scenery, in node pixels.
    engine::Vector2 art_point(engine::Vector2 point) const;
    // The rectangle the hero is drawn into, its bottom edge on the feet.
    engine::Rect2 hero_rect() const;
    int zone() const { return zone_; }
    // The zone's video (`AnimatedScenery`), hidden while its poster stands in for it; null outside the tree.
    engine::VideoStreamPlayer* video() const;
    bool has_hero() const { return !hero_frames_.empty(); }
    const menu_frames::Frames& hero_frames() const { return hero_frames_; }
    bool reduced_motion = false;

    // Rebuilds the hero art over several frames when the hero, its cape or its gear changed since the last build;
    // a later call abandons an earlier one still running.
    void refresh_equipment();
    // The hero, its cape's menu signature (empty without a cape) and the gear's signature, joined by colons.
    static std::string _equipment_signature(const std::string& hero_id, const engine::Dictionary& gear);
    const std::string& equipment_signature() const { return equipment_signature_; }
    engine::Signal<> equipment_refreshed;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _draw() override;
    void _exit_tree() override;
    void _notification(int what) override;

private:
    void load_hero();
    void start_video();
    // Plays the loaded video once the art area has a size: the player converts its frames at the size shown.
    void play_video_when_sized();
    engine::Task<> refresh_hero(int revision);
    bool refresh_abandoned(int revision) const;
    void draw_equipped_hero(const engine::Texture& frame, engine::Rect2 hero);
    void draw_title();
    void draw_shadow(engine::Rect2 hero);

    int zone_ = 4;
    bool hard_ = false;
    engine::Color title_accent_;
    double elapsed_ = 0.0;
    std::shared_ptr<engine::Texture> poster_;
    engine::Weak<engine::VideoStreamPlayer> video_;
    bool video_started_ = false;
    menu_frames::Frames hero_frames_;
    engine::Rect2 hero_source_;
    float hero_anchor_x_ = 0.0F;
    double hero_body_height_ = 0.0;
    double hero_fps_ = 24.0;
    std::string equipment_signature_;
    int refresh_revision_ = 0;
};
