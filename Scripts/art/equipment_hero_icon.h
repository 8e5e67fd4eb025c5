#pragma once
// The hero picture of the menu screens that wear gear: a texture rectangle that draws the frame's badge glow and
// weapon effects over it, or leaves the whole hero to its directional child when the frame is a directional one.
// It joins the group "equipment_visuals", so the reduced-motion setting reaches every one at once.

#include <string>

#include "Scripts/art/directional_icon.h"
#include "engine/ui/texture_rect.h"

class EquipmentHeroIcon final : public engine::TextureRect, public directional_icon::MotionSetting {
public:
    static constexpr const char* GROUP = "equipment_visuals";

    explicit EquipmentHeroIcon(std::string name = "EquipmentHeroIcon");

    double elapsed = 0.0;

    void set_reduced_motion(bool value);
    bool reduced_motion() const override { return reduced_motion_; }
    // The time the overlays are drawn at: frozen at 0 under reduced motion.
    double overlay_time() const { return reduced_motion_ ? 0.0 : elapsed; }

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;

private:
    bool reduced_motion_ = false;
};
