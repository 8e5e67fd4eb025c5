#pragma once
// The pulsing glow behind an equipped trinket's badge, in its set's colour, growing and brightening with the tier;
// and the badge size by tier.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "Scripts/art/art_canvas.h"
#include "engine/canvas/node_2d.h"
#include "engine/core/geometry.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"

namespace trinket_visuals {

inline constexpr std::array<double, 5> SCALES = {0.85, 1.0, 1.15, 1.35, 1.6};
inline constexpr std::array<double, 5> POWERS = {0.12, 0.23, 0.37, 0.55, 0.78};

// Null for a name that is not an equipment set.
const engine::Color* color(std::string_view id);

// One 128 × 128 radial glow per set and tier, kept for the process; null for an unknown set. Main thread only.
std::shared_ptr<engine::Texture> glow_texture(std::string_view id, int rarity);
// The glow's stop where the solid core ends and the fade begins.
double glow_middle_stop(int rarity);
double glow_alpha(int rarity, double time);
// Radius of the glow around a badge of the given side.
double glow_radius(int rarity, double side);
void draw_glow(art_canvas::ArtCanvas& canvas, std::string_view id, int rarity, engine::Vector2 anchor, double side,
               double time);
// Glow and badge of a classic frame that carries `trinket_layers`, drawn into rect.
void presentation(art_canvas::ArtCanvas& canvas, const engine::Texture& texture, const engine::Rect2& rect,
                  double time);

// The brooch glow of a classic run hero ("HeldTrinket"), fed the current frame's `trinket_layers` record.
class TrinketVisuals : public engine::Node2D {
public:
    explicit TrinketVisuals(std::string name = "HeldTrinket") : engine::Node2D(std::move(name)) {}

    engine::Dictionary layer;
    double elapsed = 0.0;
    bool reduced_motion = false;

protected:
    void _process(double delta) override;
    void _draw() override;
};

}  // namespace trinket_visuals
