#pragma once
// The animated effects of an equipped set weapon, drawn as vector strokes and squares in the weapon's own
// coordinates (origin at the grip, the tip vector from grip to blade tip): blade glow, sheen, set particles,
// sparks of the strongest storm and briar blades and the slash arcs of an attack.

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Scripts/art/art_canvas.h"
#include "engine/canvas/node_2d.h"
#include "engine/core/geometry.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace weapon_visuals {

inline constexpr std::array<double, 5> SCALES = {0.75, 0.9, 1.05, 1.2, 1.4};
inline constexpr std::array<double, 5> POWERS = {0.35, 0.5, 0.67, 0.83, 1.0};

struct SetColors {
    engine::Color ink;
    engine::Color bright;
};
// Null for a name that is not an equipment set.
const SetColors* colors(std::string_view set);

// Effects behind the blade and sparks in front: tier 2 or more of storm and briar.
bool blade_first(std::string_view id, int rarity);
// The opaque pixel (alpha ≥ 0.5) farthest from the grip, minus the grip; minus the grip when there is none.
engine::Vector2 blade_tip(const engine::Image& image, engine::Vector2 grip);

// How many of each effect a weapon of the set and tier draws.
int particle_count(std::string_view id, int rarity);
int vine_count(int rarity);
int slash_count(std::string_view id, int rarity);
double opacity(std::string_view id, int rarity);

void effects(art_canvas::ArtCanvas& canvas, std::string_view id, int rarity, engine::Vector2 tip_point, double time,
             double size, bool slash = false);
void sparks(art_canvas::ArtCanvas& canvas, std::string_view id, int rarity, engine::Vector2 tip_point, double time,
            double size);
// The effects of a classic presentation frame (its `weapon_layers` entry) drawn into rect.
void presentation(art_canvas::ArtCanvas& canvas, const engine::Texture& texture, const engine::Rect2& rect,
                  double time);

void stroke(art_canvas::ArtCanvas& canvas, std::span<const engine::Vector2> points, engine::Color color, double width,
            double alpha);
void pixel(art_canvas::ArtCanvas& canvas, engine::Vector2 point, double size, engine::Color color, double alpha);
engine::Vector2 blade_point(engine::Vector2 tip_point, engine::Vector2 normal, double u, double offset = 0.0);

// The effects of a classic run hero's held weapon: a child of the weapon sprite, whose origin is the grip.
class WeaponVisuals : public engine::Node2D {
public:
    explicit WeaponVisuals(std::string name = "WeaponEffects") : engine::Node2D(std::move(name)) {}

    std::string set_id;
    int tier = 0;
    engine::Vector2 tip;
    double side = 0.0;
    bool foreground = false;
    bool reduced_motion = false;
    double elapsed = 0.0;
    double slash_remaining = 0.0;

protected:
    void _process(double delta) override;
    void _draw() override;
};

}  // namespace weapon_visuals
