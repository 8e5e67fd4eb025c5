#pragma once
// Objects that many icons share, drawn as shaded parts: blades, flames, frost, lightning, hearts, drops, stars and
// sparkles. Points are in canvas pixels; a part covers the pixels whose centres lie inside it.

#include "engine/core/geometry.h"
#include "engine/render/image.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"

namespace bake {

struct SwordLook {
    const Ramp* blade = &ramps::BONE;
    const Ramp* guard = &ramps::GOLD;
    const Ramp* grip = &ramps::WOOD;
    float half_width = 2.5F;  // of the blade
    float guard_half = 5.0F;  // half the crossguard's length
    float grip_share = 0.24F; // of the whole length, pommel to guard
};

// A sword from its pommel to the point of its blade.
void sword(PartCanvas& canvas, engine::Vector2 pommel, engine::Vector2 tip, const SwordLook& look);

// A flame standing on `base` (the middle of its foot): red tongues around an orange body and a golden heart.
void flame(PartCanvas& canvas, engine::Vector2 base, float width, float height, bool separate = false);

// Six arms of frost with a pair of twigs on each, `radius` pixels long, two pixels wide.
void snowflake(PartCanvas& canvas, engine::Vector2i centre, int radius, const Ramp& ramp);

// A zigzag bolt filling the box.
void bolt(PartCanvas& canvas, const engine::Rect2& box, const Ramp& ramp, bool separate = false);

// A heart filling the box.
void heart(PartCanvas& canvas, const engine::Rect2& box, const Ramp& ramp, bool separate = false);

// A drop hanging from its point, its round belly `radius` pixels across below it.
void drop(PartCanvas& canvas, engine::Vector2 point, float radius, const Ramp& ramp, bool separate = false);

// A star of `points` tips, the first pointing straight up.
void star(PartCanvas& canvas, engine::Vector2 centre, float outer, float inner, int points, const Ramp& ramp,
          Lighting lighting = Lighting::Shiny, bool separate = false);

// A four-armed glint of light on the art itself: a white core, arms of `arm` pixels in `ray`.
void sparkle(engine::Image& art, engine::Vector2i centre, int arm, const engine::Color& ray);

}  // namespace bake
