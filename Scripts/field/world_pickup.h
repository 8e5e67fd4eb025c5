#pragma once
// A floor pickup: an EXP gem, a treasure chest, an equipment drop or a field buff. The run controller places and
// collects it; it bobs and, for a buff, alternates its two frames.

#include <memory>
#include <string>

#include "engine/canvas/node_2d.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"

class WorldPickup : public engine::Node2D {
public:
    static constexpr double EXP_MAX_SIZE = 40.0;
    static constexpr const char* EXP_ICON = "Icons/exp.png";

    WorldPickup();

    std::string kind = "exp";
    engine::Dictionary reward;
    bool collected = false;
    double age = 0.0;

    bool is_buff() const;
    engine::Vector2 bob_offset() const;
    static engine::Vector2 exp_draw_size();
    static engine::Vector2 buff_draw_size(const engine::Texture& texture);

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;

private:
    void draw_ellipse_shadow();
};
