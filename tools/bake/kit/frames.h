#pragma once
// The frames of the five border tiers: a bevelled ring in the tier's material with an ornament in each corner, and
// the recesses drawn inside it. Along an edge a ring is the same from one end to the other and the ornaments stay
// within their corner, so a frame can be nine-sliced with its corner cut anywhere beyond the ornament.

#include <array>
#include <cstddef>

#include "engine/core/geometry.h"
#include "engine/render/image.h"
#include "tools/bake/kit/palette.h"

namespace bake {

enum class Material { Wood, Iron, Gold, Diamond, Bloodmetal };

// A tier's frame colours: its edge and accent colours with the steps of the material's own ramp.
struct FrameMaterial {
    Material material;
    Ramp ramp;              // dark, mid (the tier's edge), light, highlight (the tier's accent)
    engine::Color plate;    // the raised face of a button
    engine::Color panel;    // the face of a panel: the tier's panel colour
    engine::Color well;     // recesses: the tier's background colour
};

// Wood, iron, gold, diamond, bloodmetal, in the order of BORDER_TIERS.
const std::array<FrameMaterial, 5>& frame_materials();

enum class Bevel {
    Raised,    // the inside stands out of the ring: buttons
    Recessed,  // the inside lies below the ring: panels, slots
};

struct FrameStyle {
    int border = 5;    // thickness of the ring, its outer and inner outline included
    int radius = 2;    // rounding of the outer corners
    int ornament = 9;  // side of the square at each corner that holds the ornament
    Bevel bevel = Bevel::Recessed;
};

// How far in from the bounds the ring starts: the room the bloodmetal spikes take beyond it, nothing otherwise.
int frame_inset(const FrameMaterial& material, const FrameStyle& style);
// The rect the ring encloses.
engine::Rect2i frame_inside(const engine::Rect2i& bounds, const FrameMaterial& material, const FrameStyle& style);

// The ring and its corner ornaments within the bounds; the inside is left as it was, pixels outside the rounded
// corners (and around the spikes) are cleared.
void draw_frame(engine::Image& image, const engine::Rect2i& bounds, const FrameMaterial& material,
                const FrameStyle& style);

// A recess: the rect filled with the well colour and, in three rings just outside it, its wall (shadowed above and
// to the left), an outline and the lip around it. The rect itself stays one flat colour.
void draw_well(engine::Image& image, const engine::Rect2i& rect, const FrameMaterial& material);

}  // namespace bake
