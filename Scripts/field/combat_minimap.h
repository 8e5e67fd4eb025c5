#pragma once
// The HUD's small square map: the floor around the hero, the camera's view, the enemies and the stage's chest,
// redrawn at most ten times a second from one textured square of the floor picture.

#include <functional>
#include <memory>

#include "engine/core/geometry.h"
#include "engine/scene/object.h"
#include "engine/ui/control.h"

class CombatHero;

namespace engine {
class Camera2D;
class Node2D;
class Texture;
}  // namespace engine

class CombatMinimap final : public engine::Control {
public:
    static constexpr float SIDE = 112.0F;
    static constexpr engine::Rect2 MAP_RECT{7, 7, 98, 98};
    static constexpr float RANGE = 1800.0F;
    static constexpr double REDRAW_INTERVAL = 0.1;
    // On the fixed map offsets wrap by its period; its floor has the fixed scale.
    static constexpr float WRAP_PERIOD = 4096.0F;
    static constexpr float FIXED_FLOOR_SCALE = 2.0F;
    static constexpr float SCREEN_MARGIN = 12.0F;
    static constexpr float SCREEN_TOP = 76.0F;

    engine::Weak<CombatHero> player;
    engine::Weak<engine::Camera2D> camera;
    // The stage's chest while it stands, as the stage props node holds it; unset without stage props.
    std::function<engine::Node2D*()> chest;
    int zone = 0;
    // None: the zone's fixed floor.
    std::shared_ptr<engine::Texture> floor_texture;
    // World px per floor px; 0 means the fixed maps' scale.
    double floor_scale_override = 0.0;

    CombatMinimap();

    engine::Vector2 point(engine::Vector2 world) const;
    engine::Rect2 camera_rect() const;
    void refresh_frame();
    // Whether the last start found a floor to draw; without one the minimap stays hidden.
    bool has_floor() const { return floor_texture != nullptr; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _draw() override;
    void _notification(int what) override;

private:
    void place();

    std::shared_ptr<engine::Texture> frame_texture_;
    double elapsed_ = 0.0;
};
