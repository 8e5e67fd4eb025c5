#pragma once
// The scenery of the zones, painted in art pixels for the dialogue stills and the journey videos: glows, stars and
// clouds, ridges of hills, dunes and mountains, trees, stone, water, ice, lights and the violet portal. Colours come
// from the master palette and edges are hard; soft light is ordered dither. Every painter clips at the picture's
// edges, and the ones that cover ground take the world x of the picture's first column, so that a landscape can be
// painted in strips that scroll at their own speeds.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "engine/core/geometry.h"
#include "engine/render/image.h"
#include "tools/bake/kit/noise.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/theora.h"

namespace bake {

// Ramps of the zones' scenery, made of palette steps: stone further back, stone of a hall lit by torches alone, the
// caverns' dark water and the frostmarch's cold sea.
namespace scenery_ramps {
inline constexpr Ramp FAR_STONE{ramps::STONE.dark, ramps::STONE.dark, ramps::STONE.mid, ramps::STONE.light};
inline constexpr Ramp HALL_STONE{OUTLINE, ramps::STONE.dark, ramps::STONE.mid, ramps::STONE.light};
inline constexpr Ramp DARK_WATER{ramps::STONE.dark, ramps::TEAL.dark, ramps::TEAL.mid, ramps::TEAL.highlight};
inline constexpr Ramp COLD_SEA{ramps::BLUE.dark, ramps::BLUE.mid, ramps::ICE.mid, ramps::ICE.light};
}  // namespace scenery_ramps

// Stills and videos of the scenery are painted at a quarter of their size and scaled up by this.
inline constexpr int SCENERY_SCALE = 4;

// A silent video of `pictures` pictures at 24 a second, each painted by `paint` at `width` × `height` art pixels
// and scaled up by SCENERY_SCALE; `serial` numbers its stream.
EncodedVideo film_scenery(int width, int height, int pictures, int serial,
                          const std::function<std::shared_ptr<engine::Image>(int picture)>& paint);

// A pixel inside the picture; nothing outside it.
void plot(engine::Image& image, int x, int y, const engine::Color& colour);

// Shades the covered pixels of `mask` (alpha above 0) along a ramp as a sphere of `radius` around `centre` (mask
// coordinates) lit from the upper left, and lays them onto the picture with the mask's top-left at `at`. Pixels on
// the lower right rim take the dark step.
void shade_body(engine::Image& image, const engine::Image& mask, engine::Vector2i at, const Ramp& ramp,
                engine::Vector2 centre, float radius);

// The area in horizontal bands of the colours, top to bottom, each passing into the next through a dithered seam
// `seam` rows tall: a sky of flat steps rather than one long dither.
void paint_bands(engine::Image& image, const engine::Rect2i& area, std::span<const engine::Color> steps, int seam);

// A soft light: the colour washed over a disc in rings of quarter steps joined by ordered dither, strongest at the
// centre, where `strength` (0..1) of the colour shows.
void paint_glow(engine::Image& image, engine::Vector2 centre, float radius, const engine::Color& colour,
                float strength);

// The sun in its glow.
void paint_sun(engine::Image& image, engine::Vector2i centre, int radius);
// `count` single stars in the area and every eighth a brighter cross.
void scatter_stars(engine::Image& image, const engine::Rect2i& area, int count, int64_t seed, const engine::Color& dim,
                   const engine::Color& bright);

struct Ridge {
    int base = 0;              // the row the ridge rises from
    int rise = 0;              // the most it climbs above its base
    float wavelength = 32.0F;  // art pixels to one unit of noise
    int octaves = 3;
    engine::Color fill{};
    engine::Color crest{};   // the top pixel of every column
    engine::Color shade{};   // under the crest of a flank that falls away to the right, turned from the light
    float shadow = 2.0F;     // rows of shade under such a crest for each row it has fallen from its peak
    float noise_row = 0.0F;  // a row of its own in the noise field, so ridges of one field differ
};
// The ridge's top at a world column.
int ridge_top(const Ridge& ridge, const ValueNoise& noise, int world_x);
// Fills each column from the ridge's top down to the picture's bottom; `scroll` is the world x of column 0.
void paint_ridge(engine::Image& image, const Ridge& ridge, const ValueNoise& noise, int scroll = 0);
// Snow under a mountain ridge's crest, `depth` rows thinning downwards by dither: `lit` where the ridge climbs to
// the right, `falling` where it drops.
void paint_snow_caps(engine::Image& image, const Ridge& ridge, const ValueNoise& noise, int depth,
                     const engine::Color& lit, const engine::Color& falling);

// Wind ripples on sand: every fifth row from `top` down, a line that waves two rows up and down with `period`
// pixels to a radian, broken every `gap`th column. Only pixels of `only_on` take it, when one is given.
void paint_ripples(engine::Image& image, int top, double period, int gap, const engine::Color& colour,
                   const std::optional<engine::Color>& only_on = std::nullopt);

// Northern lights: curtains hanging from a line that waves by two sines across the sky, fading upwards by dither.
// The phases move the waves along, for lights that drift from picture to picture.
struct Aurora {
    int base = 0;  // the row the line waves about
    float swing = 0.0F;
    float period = 1.0F;  // art pixels to one radian
    float ripple = 0.0F;  // the second, shorter wave
    float ripple_period = 1.0F;
    int height = 0;  // rows of curtain above the line
    int bright = 0;  // its lowest rows, in the highlight colour
    float phase = 0.0F;
    float ripple_phase = 0.0F;
};
// The row of the lights' line at a column.
int aurora_line(const Aurora& aurora, int x);
void paint_northern_lights(engine::Image& image, const Aurora& aurora, const engine::Color& light,
                           const engine::Color& highlight);

// A heaped cloud `width` across resting on a flat base at `base`, in the mid, light and highlight steps.
void paint_cloud(engine::Image& image, engine::Vector2i base, int width, const Ramp& ramp);
// A tuft of grass whose root is `at`.
void paint_grass_tuft(engine::Image& image, engine::Vector2i at, const Ramp& grass);
// A round leafy tree whose trunk stands on `foot`, its crown `crown` pixels in radius.
void paint_tree(engine::Image& image, engine::Vector2i foot, int crown, const Ramp& leaves, const Ramp& bark);
// A fir of stacked tiers, snow on their upper edges when `snowy`.
void paint_pine(engine::Image& image, engine::Vector2i foot, int height, const Ramp& needles, bool snowy);
// A palm whose trunk bends `lean` pixels sideways (negative: left) over its height.
void paint_palm(engine::Image& image, engine::Vector2i foot, int height, int lean, const Ramp& fronds,
                const Ramp& bark);
// A broken-off column or a whole one with its capital, `width` across.
void paint_column(engine::Image& image, engine::Vector2i foot, int width, int height, bool broken, const Ramp& stone);

// A block lit from the upper left: the ramp's middle step, light top and left edges, dark right and bottom edges.
void paint_lit_block(engine::Image& image, const engine::Rect2i& area, const Ramp& ramp);

// Cave rock over the area: slate and teal in patches of noise, lit along the edges that face up and left; `near`
// rock, in front of the light, is darker.
void paint_cave_rock(engine::Image& image, const ValueNoise& noise, const engine::Rect2i& area, bool near);
// Courses of cut stone: blocks of `block` pixels, every other course shifted by half a block, faces in steps of the
// ramp drawn from the seed, lit along their top and left, with dark joints. `scroll` as for paint_ridge.
void paint_stonework(engine::Image& image, const engine::Rect2i& area, const Ramp& stone, engine::Vector2i block,
                     int64_t seed, int scroll = 0);
// Merlons from `left` to `right`, `tooth` wide with gaps of `gap`, rising `height` above the wall's top at `top`.
void paint_battlements(engine::Image& image, int left, int right, int top, int tooth, int gap, int height,
                       const Ramp& stone);

// A torch on its bracket (the bracket's foot at `at`) with its warm glow; `flicker` 0..3 picks the flame's shape.
void paint_torch(engine::Image& image, engine::Vector2i at, int flicker);
// A glowing mushroom standing on `foot`, its cap `size` pixels across; `glow` 0..1 is how far its light reaches.
void paint_mushroom(engine::Image& image, engine::Vector2i foot, int size, const Ramp& cap, float glow);
// A lantern hanging from `hook`, lit.
void paint_lantern(engine::Image& image, engine::Vector2i hook, float glow);
// The violet portal: an oval of swirling light whose swirl turns with `phase` (one turn per unit).
void paint_portal(engine::Image& image, engine::Vector2i centre, int half_width, int half_height, float phase);

// Water over the area: bands of the ramp's dark and mid steps with glints that drift with `phase` (one unit: one
// full drift). `scroll` as for paint_ridge.
void paint_water(engine::Image& image, const engine::Rect2i& area, const Ramp& water, float phase, int64_t seed,
                 int scroll = 0);
// An iceberg `width` across and `height` tall standing on the waterline at `base`.
void paint_iceberg(engine::Image& image, engine::Vector2i base, int width, int height, int64_t seed);

}  // namespace bake
