#pragma once
// Draws a directional frame over a menu icon: a control under a texture-rectangle icon that, while the icon shows a
// frame carrying `directional_hero`, hides the icon's own pixels and draws the equipped hero in their place.

#include <string>

#include "engine/ui/control.h"

namespace directional_icon {

// An icon that can ask for frozen animation; other icons always animate.
class MotionSetting {
public:
    virtual ~MotionSetting() = default;
    virtual bool reduced_motion() const = 0;
};

class DirectionalIcon : public engine::Control {
public:
    explicit DirectionalIcon(std::string name = "DirectionalIcon") : engine::Control(std::move(name)) {}

    double elapsed = 0.0;

    // Where the parent icon shows its texture: the whole icon, or the centred fit of an aspect-keeping icon.
    engine::Rect2 _draw_rect() const;

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;
};

}  // namespace directional_icon
