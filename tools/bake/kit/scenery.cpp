/*
 * Paints landscape and prop art into small RGBA pictures one hard-edged pixel at a time, and can
 * film a run of such pictures as a scaled-up video. Painters draw over what is already in the
 * image, so calls go from back to front, and glows come before the objects that shine. Rounded or
 * irregular bodies are first stamped into a mask and then coloured from it. Ground, stone and
 * water are computed from world columns, noise and hashes rather than from stored state, so the
 * same arguments give the same pixels. Softness comes from ordered dither keyed on pixel position.
 */
#include "tools/bake/kit/scenery.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "tools/bake/kit/dither.h"
#include "tools/bake/kit/shapes.h"

namespace bake {
namespace {

using engine::Color;
using engine::Image;
using engine::Vector2;
using engine::Vector2i;

const Color MASK_INK(1.0F, 1.0F, 1.0F, 1.0F);
constexpr Color SNOW = ramps::BONE.highlight;

// A value in [0, 1) fixed by the three numbers: per-block and per-cell choices that do not depend on drawing order.
float hash01(int64_t a, int64_t b, int64_t seed) {
    // The order of the three numbers matters, and callers pass seed + 1 or seed + 2 to get further
    // independent choices for the same cell. The 65536 steps fit a float exactly, so a result does
    // not round up to 1 and hash01(...) * 4 truncates to 0..3.
    const std::array<int64_t, 3> values{a, b, seed};
    return static_cast<float>(engine::value_hash(values) % 65536) / 65536.0F;
}

std::shared_ptr<Image> blank_mask(int width, int height) {
    // Tiny shapes can work out at zero pixels wide or high, so the size is raised to at least 1 by
    // 1. Shapes are stamped in with alpha above 0, and covered() relies on the rest of the mask
    // being transparent.
    return Image::create(std::max(width, 1), std::max(height, 1), Image::Format::RGBA8);
}

bool covered(const Image& mask, int x, int y) {
    // Outside the mask counts as uncovered, so callers can probe a neighbour such as x + 1 or y -
    // 1 without checks, and a shape that touches the mask's border still gets an edge there.
    if (x < 0 || y < 0 || x >= mask.width() || y >= mask.height()) return false;
    // Reads the alpha byte straight from RGBA8 data, four bytes to a pixel; another format would
    // break the offset. In a mask 10 wide, pixel (2, 1) has its alpha at (1 * 10 + 2) * 4 + 3 =
    // 51.
    return mask.get_data()[(static_cast<size_t>(y) * static_cast<size_t>(mask.width()) + static_cast<size_t>(x)) * 4 +
                           3] > 0;
}

// Finds the step by exact colour match, so the colour has to come from this same ramp. The light
// step, and a colour that matches nothing, both give the highlight.
Color lighter_step(const Ramp& ramp, const Color& colour) {
    if (colour == ramp.dark) return ramp.mid;
    if (colour == ramp.mid) return ramp.light;
    return ramp.highlight;
}

}  // namespace

// Calls `paint` once per picture, in order from 0. Its result is dereferenced at once, so it must
// not be null, and it should measure width by height because the encoder is opened for exactly
// that size times SCENERY_SCALE. At 24 pictures a second, 48 pictures last two seconds.
EncodedVideo film_scenery(int width, int height, int pictures, int serial,
                          const std::function<std::shared_ptr<Image>(int picture)>& paint) {
    constexpr int FPS = 24;
    // Theora's quality scale: flat pixel art keeps its edges well below the top.
    constexpr int QUALITY = 28;
    TheoraEncoder encoder(width * SCENERY_SCALE, height * SCENERY_SCALE, FPS, QUALITY, serial);
    // The picture is a temporary that stays alive until add_picture returns, so one painted
    // picture is held here at a time.
    for (int picture = 0; picture < pictures; ++picture) encoder.add_picture(*paint(picture), SCENERY_SCALE);
    return encoder.finish();
}

void plot(Image& image, int x, int y, const Color& colour) {
    // This check is what lets painters run their loops past the picture's edges. Code that calls
    // set_pixel directly has to clip its own loops first.
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) image.set_pixel(x, y, colour);
}

// Each covered pixel's offset from the centre, in radii, gives a sphere normal, and its dot
// product with the light picks the step. The light vector is about one unit long, so values reach
// roughly 1. At the centre the normal is (0, 0, 1) and the light 0.61, the light step; at (0.6,
// 0.5) it is about -0.23, the dark step. `radius` must not be zero.
void shade_body(Image& image, const Image& mask, Vector2i at, const Ramp& ramp, Vector2 centre, float radius) {
    // A sphere's normal under a light from the upper left and a little in front.
    constexpr float LX = -0.52F;
    constexpr float LY = -0.6F;
    constexpr float LZ = 0.61F;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            if (!covered(mask, x, y)) continue;
            const float dx = (static_cast<float>(x) + 0.5F - centre.x) / radius;
            const float dy = (static_cast<float>(y) + 0.5F - centre.y) / radius;
            // A mask may reach beyond the sphere, as a wide cloud does; there the depth is held at
            // 0 instead of taking the root of a negative number.
            const float dz = std::sqrt(std::max(0.0F, 1.0F - dx * dx - dy * dy));
            const float light = dx * LX + dy * LY + dz * LZ;
            // An open neighbour to the right or below marks an edge, and dx + dy > 0 keeps the rim
            // to the lower right half, so the lit side gets no dark outline.
            const bool rim = (!covered(mask, x + 1, y) || !covered(mask, x, y + 1)) && dx + dy > 0.0F;
            Color colour = ramp.mid;
            // The rim is tested first so that it stays dark however bright the sphere would be at
            // that pixel.
            if (rim || light < 0.2F) {
                colour = ramp.dark;
            } else if (light >= 0.85F) {
                // The share of highlight grows from 0 at light 0.85 to full at 0.975; at 0.9 it is
                // 0.4. The dither takes picture coordinates, not mask ones, so its pattern lines
                // up between neighbouring bodies.
                colour = dithered(at.x + x, at.y + y, (light - 0.85F) * 8.0F) ? ramp.highlight : ramp.light;
            } else if (light >= 0.6F) {
                colour = ramp.light;
            } else if (light < 0.3F && dithered(at.x + x, at.y + y, 0.5F)) {
                // Between 0.2 and 0.3 half the pixels go dark, which softens the passage from the
                // dark step to the mid tone.
                colour = ramp.dark;
            }
            plot(image, at.x + x, at.y + y, colour);
        }
    }
}

// Rows are shared out evenly by integer division. With 3 colours over 90 rows the second band
// starts at row 30; with a seam of 4, rows 26 to 29 mix in the second colour at 0.2, 0.4, 0.6 and
// 0.8. An empty list or area paints nothing.
void paint_bands(Image& image, const engine::Rect2i& area, std::span<const Color> steps, int seam) {
    if (steps.empty() || !area.has_area()) return;
    const int count = static_cast<int>(steps.size());
    for (int y = area.position.y; y < area.position.y + area.size.y; ++y) {
        const int row = y - area.position.y;
        const int band = std::min(row * count / area.size.y, count - 1);
        image.fill_rect({area.position.x, y, area.size.x, 1}, steps[static_cast<size_t>(band)]);
        // The last band has no colour to pass into, and steps[band + 1] would lie outside the
        // list.
        if (band + 1 >= count) continue;
        // Into the next band through a dithered seam that ends at the band's last row.
        const int next_start = (band + 1) * area.size.y / count;
        const int into = row - (next_start - seam);
        if (into < 0) continue;
        // Dividing by seam + 1 keeps the seam's own rows strictly between none and all of the next
        // colour, so neither end of the seam looks like a flat row.
        const float amount = static_cast<float>(into + 1) / static_cast<float>(seam + 1);
        for (int x = area.position.x; x < area.position.x + area.size.x; ++x) {
            if (dithered(x, y, amount)) plot(image, x, y, steps[static_cast<size_t>(band + 1)]);
        }
    }
}

void paint_glow(Image& image, Vector2 centre, float radius, const Color& colour, float strength) {
    // Painters that scale their light by a glow factor pass radius 0 for an unlit object.
    // Returning here also keeps the division by radius below valid.
    if (radius <= 0.0F) return;
    const int left = static_cast<int>(std::floor(centre.x - radius));
    const int top = static_cast<int>(std::floor(centre.y - radius));
    const int right = static_cast<int>(std::ceil(centre.x + radius));
    const int bottom = static_cast<int>(std::ceil(centre.y + radius));
    // The disc's bounding box is cut to the picture because the loop reads and writes pixels
    // directly, without plot's check.
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5F - centre.x, static_cast<float>(y) + 0.5F - centre.y) / radius;
            // Needed for more than speed: (1 - d) squared grows again beyond the rim, so without
            // this the corners of the box would light up.
            if (d >= 1.0F) continue;
            // A wash in quarter steps, ordered dither passing from one step to the next: rings of light rather
            // than a scatter of dots.
            const float amount = strength * (1.0F - d) * (1.0F - d);
            // An amount of 0.3 becomes 1.2 before the threshold is added, so about a fifth of the
            // pixels round to step 0.5 and the others to 0.25. The blend weight is at most 0.8, so
            // some of the picture beneath shows through even at full strength.
            const float step = std::floor(amount * 4.0F + bayer_threshold(x, y)) / 4.0F;
            if (step > 0.0F) image.set_pixel(x, y, image.get_pixel(x, y).lerp(colour, std::min(step, 1.0F) * 0.8F));
        }
    }
}

// The glow reaches three radii and goes first, so the discs cover its middle. The pale inner disc
// is two pixels smaller and moved one up and left, which leaves a gold edge about one pixel wide
// at the upper left and three at the lower right.
void paint_sun(Image& image, Vector2i centre, int radius) {
    paint_glow(image, {static_cast<float>(centre.x), static_cast<float>(centre.y)}, static_cast<float>(radius) * 3.0F,
               ramps::GOLD.highlight, 0.5F);
    fill_circle(image, centre, radius, ramps::GOLD.highlight);
    fill_circle(image, {centre.x - 1, centre.y - 1}, radius - 2, ramps::BONE.highlight);
}

void scatter_stars(Image& image, const engine::Rect2i& area, int count, int64_t seed, const Color& dim,
                   const Color& bright) {
    // The seed fixes the whole sky. Two numbers are drawn for each star, x and then y, so another
    // draw in the loop, or a swapped order, would move the stars. The ranges include both ends,
    // hence the - 1, and need an area of at least 1 by 1.
    engine::Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const auto x = static_cast<int>(rng.randi_range(area.position.x, area.position.x + area.size.x - 1));
        const auto y = static_cast<int>(rng.randi_range(area.position.y, area.position.y + area.size.y - 1));
        // Counting starts with a cross: 9 stars give crosses at 0 and 8 and seven single dots.
        if (i % 8 == 0) {
            for (const Vector2i arm : {Vector2i{1, 0}, Vector2i{-1, 0}, Vector2i{0, 1}, Vector2i{0, -1}}) {
                plot(image, x + arm.x, y + arm.y, dim);
            }
            plot(image, x, y, bright);
        } else {
            plot(image, x, y, dim);
        }
    }
}

int ridge_top(const Ridge& ridge, const ValueNoise& noise, int world_x) {
    // `wavelength` stretches the noise sideways and must not be zero. Rows count downwards, so
    // height is taken away from the base: base 100, rise 40 and noise 0.5 give row 80. The
    // painters of fill, shade and snow all ask this one function, which keeps their layers
    // aligned.
    const float height = noise.fractal(static_cast<float>(world_x) / ridge.wavelength, ridge.noise_row, ridge.octaves);
    return ridge.base - static_cast<int>(std::lround(static_cast<float>(ridge.rise) * height));
}

// Goes on after paint_ridge, whose fill would otherwise cover the snow. Picture columns are used
// directly as world columns, so the snow fits a ridge painted with scroll 0.
void paint_snow_caps(Image& image, const Ridge& ridge, const ValueNoise& noise, int depth, const Color& lit,
                     const Color& falling) {
    for (int x = 0; x < image.width(); ++x) {
        const int top = ridge_top(ridge, noise, x);
        // A larger row is lower on the picture, so a next column with a larger top means that the
        // slope drops to the right. Level ground counts as lit.
        const bool drops = ridge_top(ridge, noise, x + 1) > top;
        // Starts at 1 to leave the crest pixel alone. With a depth of 4 the three rows take snow
        // at 0.75, 0.5 and 0.25.
        for (int d = 1; d < depth; ++d) {
            if (dithered(x, top + d, 1.0F - static_cast<float>(d) / static_cast<float>(depth))) {
                plot(image, x, top + d, drops ? falling : lit);
            }
        }
    }
}

void paint_ripples(Image& image, int top, double period, int gap, const Color& colour,
                   const std::optional<Color>& only_on) {
    for (int y = top; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); ++x) {
            // Adding y to the angle shifts each line's wave against its neighbours, so the ripples
            // do not run in parallel. Lines start 5 rows apart and stray at most 2, so in one
            // column the lowest point of a line, y + 2, stays above the highest of the next, y +
            // 3.
            const int wave = y + static_cast<int>(std::lround(2.0 * std::sin(x / period + y)));
            // `gap` must not be zero, and a gap of 1 would skip the whole line. The row is tested
            // again because a wave can dip below the last row although y itself does not.
            if (x % gap == 0 || wave >= image.height()) continue;
            // An exact colour match: dithered or shaded pixels within the sand are passed over
            // unless they have this very colour.
            if (only_on && image.get_pixel(x, wave) != *only_on) continue;
            plot(image, x, wave, colour);
        }
    }
}

int aurora_line(const Aurora& aurora, int x) {
    const float fx = static_cast<float>(x);
    // The phases enter with opposite signs, so with positive periods raising both moves the broad
    // wave left and the ripple right, and the line changes shape as it drifts. With base 40, swing
    // 6 and ripple 2 it stays between rows 32 and 48.
    return aurora.base + static_cast<int>(std::lround(aurora.swing * std::sin(fx / aurora.period + aurora.phase) +
                                                      aurora.ripple * std::sin(fx / aurora.ripple_period -
                                                                               aurora.ripple_phase)));
}

void paint_northern_lights(Image& image, const Aurora& aurora, const Color& light, const Color& highlight) {
    const float height = static_cast<float>(aurora.height);
    for (int x = 0; x < image.width(); ++x) {
        const int line = aurora_line(aurora, x);
        for (int up = 0; up < aurora.height; ++up) {
            // Density falls from 0.8 at the line towards 0 at the top; in a curtain 20 rows high,
            // 10 rows up it is 0.4. `bright` picks the colour of the pixels that pass and does not
            // make the lower rows denser.
            if (dithered(x, line - up, (1.0F - static_cast<float>(up) / height) * 0.8F)) {
                plot(image, x, line - up, up < aurora.bright ? highlight : light);
            }
        }
    }
}

void paint_ridge(Image& image, const Ridge& ridge, const ValueNoise& noise, int scroll) {
    // A flank that falls away to the right is in shade just under its crest, the deeper the further it has fallen
    // from the last peak; the crest of the next ridge in front hides the rest.
    constexpr int LEAD_IN = 64;
    // Giving a ridge the same shade and fill colour switches its shading off.
    const bool shaded = ridge.shade != ridge.fill;
    // The walk starts 64 columns left of the picture to learn how far the slope has already fallen
    // when column 0 is reached. Without it a scrolling strip would lose its shade at the left edge
    // whenever a peak had just left the picture.
    int previous = ridge_top(ridge, noise, scroll - LEAD_IN - 1);
    int peak = previous;
    for (int x = -LEAD_IN; x < image.width(); ++x) {
        const int top = ridge_top(ridge, noise, x + scroll);
        // Climbing or level ground moves the peak along, so it gets no shade. For tops 50, 48, 49,
        // 51 the peak stays at 48, and with a shadow of 2 the last two columns get 2 and 6 rows,
        // capped at the ridge's rise.
        if (top <= previous) peak = top;
        previous = top;
        if (x < 0) continue;
        image.fill_rect({x, top, 1, image.height() - top}, ridge.fill);
        if (shaded) {
            const int depth = std::min(static_cast<int>(ridge.shadow * static_cast<float>(top - peak)), ridge.rise);
            for (int d = 0; d < depth; ++d) {
                // The two lowest rows of the shade are half dithered for a soft lower edge. The
                // world column is used so that the pattern moves with the ground when it scrolls.
                if (d < depth - 2 || dithered(x + scroll, top + d, 0.5F)) plot(image, x, top + d, ridge.shade);
            }
        }
        // Comes last because the shade starts on the top row and would cover the crest.
        plot(image, x, top, ridge.crest);
    }
}

void paint_cloud(Image& image, Vector2i base, int width, const Ramp& ramp) {
    const int height = std::max(3, width * 9 / 20);
    const auto mask = blank_mask(width, height);
    // Left, top, width and height are fractions of the mask, so the heaps keep their arrangement
    // at any size. Three of the four ellipses reach down to the mask's bottom, which gives the
    // cloud its level base.
    const auto part = [&](float x, float y, float w, float h) {
        fill_ellipse(*mask,
                     {static_cast<int>(std::lround(x * width)), static_cast<int>(std::lround(y * height)),
                      static_cast<int>(std::lround(w * width)), static_cast<int>(std::lround(h * height))},
                     MASK_INK);
    };
    part(0.0F, 0.45F, 0.5F, 0.55F);
    part(0.18F, 0.0F, 0.45F, 0.95F);
    part(0.48F, 0.2F, 0.42F, 0.8F);
    part(0.08F, 0.6F, 0.9F, 0.4F);
    // No dark step: a cloud's shade is its mid tone.
    const Ramp cloud{ramp.mid, ramp.mid, ramp.light, ramp.highlight};
    // One sphere is laid over the whole cloud, centred up and left with the cloud's height as
    // radius, so the heaps are lit as a single body. The mask's last row lands just above base.y.
    shade_body(image, *mask, {base.x - width / 2, base.y - height}, cloud,
               {static_cast<float>(width) * 0.35F, static_cast<float>(height) * 0.3F}, static_cast<float>(height));
}

void paint_grass_tuft(Image& image, Vector2i at, const Ramp& grass) {
    // The pixel directly above the root is left unpainted, so the ground shows between the blades.
    plot(image, at.x, at.y, grass.dark);
    plot(image, at.x - 1, at.y - 1, grass.light);
    plot(image, at.x + 1, at.y - 1, grass.mid);
    plot(image, at.x, at.y - 2, grass.highlight);
}

void paint_tree(Image& image, Vector2i foot, int crown, const Ramp& leaves, const Ramp& bark) {
    const int trunk_height = std::max(2, crown * 4 / 5);
    const int trunk_width = std::max(1, crown / 3);
    const int trunk_left = foot.x - trunk_width / 2;
    image.fill_rect({trunk_left, foot.y - trunk_height, trunk_width, trunk_height + 1}, bark.mid);
    // The right column is darkened for shade. A crown below 6 has a trunk one pixel wide, so this
    // strip covers it and the trunk is wholly dark.
    image.fill_rect({trunk_left + trunk_width - 1, foot.y - trunk_height, 1, trunk_height + 1}, bark.dark);
    // Room for the crown and its side lobes. For a crown of 10 the mask is 27 across with its
    // middle at 13; the lobes sit 6 to each side with radius 7, so they reach columns 0 and 26.
    const int size = crown * 5 / 2 + 2;
    const auto mask = blank_mask(size, size);
    const Vector2i middle{size / 2, size / 2};
    fill_circle(*mask, middle, crown, MASK_INK);
    const int side = crown * 3 / 5;
    const int small = std::max(1, crown * 7 / 10);
    fill_circle(*mask, {middle.x - side, middle.y + crown / 4}, small, MASK_INK);
    fill_circle(*mask, {middle.x + side, middle.y + crown / 4}, small, MASK_INK);
    fill_circle(*mask, {middle.x, middle.y - crown / 2}, small, MASK_INK);
    // Sets the crown low enough to hide the trunk's top, which is already painted. With a crown of
    // 10 the trunk is 8 rows high, the crown's centre lies 13 rows above the foot and the main
    // disc reaches down to 3 rows above it.
    const Vector2i at{foot.x - middle.x, foot.y - trunk_height - middle.y - crown / 2};
    shade_body(image, *mask, at, leaves, {static_cast<float>(middle.x), static_cast<float>(middle.y)},
               static_cast<float>(crown) * 1.2F);
}

void paint_pine(Image& image, Vector2i foot, int height, const Ramp& needles, bool snowy) {
    const int trunk = std::max(1, height / 8);
    image.fill_rect({foot.x, foot.y - trunk, 1, trunk + 1}, ramps::WOOD.dark);
    // At least two tiers, since their spacing is divided by tiers - 1 below.
    const int tiers = height >= 12 ? 3 : 2;
    const int tier_height = height * 9 / 20;
    // What remains of the height is shared between the tiers so that the top apex lands exactly at
    // foot.y - height. A height of 20 gives trunk 2, tier height 9 and spread 9, with tier bottoms
    // 2, 6 and 11 rows above the foot and the last apex at 20.
    const int spread = height - trunk - tier_height;
    for (int tier = 0; tier < tiers; ++tier) {
        const int bottom = foot.y - trunk - tier * spread / (tiers - 1);
        const int apex = bottom - tier_height;
        const float half_base = static_cast<float>(height) * 0.3F * (1.0F - 0.22F * static_cast<float>(tier));
        for (int y = apex; y <= bottom; ++y) {
            // Runs from 0 at the apex to 1 at the bottom row. A height of at least 3 keeps
            // tier_height above zero.
            const float t = static_cast<float>(y - apex) / static_cast<float>(tier_height);
            const int half = static_cast<int>(std::lround(t * half_base));
            for (int x = foot.x - half; x <= foot.x + half; ++x) {
                Color colour = x < foot.x ? needles.mid : needles.dark;
                // Later tests override earlier ones: the left edge is light, the bottom row dark
                // even at its left end, and snow goes over both. Tiers are painted from the lowest
                // up, so each overlaps the one beneath.
                if (x == foot.x - half) colour = needles.light;
                if (y == bottom) colour = needles.dark;
                // Snow takes the two outermost pixels on the left of a tier, down to 0.7 of its
                // height. A second strip lies one row above the bottom, left of the trunk, and the
                // dark bottom row stays free of snow.
                const bool upper_left_edge = x <= foot.x - half + 1 && x <= foot.x && t < 0.7F;
                if (snowy && (upper_left_edge || (y == bottom - 1 && x < foot.x))) colour = SNOW;
                plot(image, x, y, colour);
            }
        }
    }
}

void paint_palm(Image& image, Vector2i foot, int height, int lean, const Ramp& fronds, const Ramp& bark) {
    for (int i = 0; i <= height; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(height);
        // The lean grows with the square of the height, so the trunk leaves the ground upright and
        // bends mostly near the top. With a lean of 6 and a height of 20 it is 2 pixels over at
        // half height and 6 at the top. `height` must not be zero.
        const int x = foot.x + static_cast<int>(std::lround(static_cast<float>(lean) * t * t));
        const bool ring = i % 3 == 0;
        plot(image, x, foot.y - i, ring ? bark.dark : bark.light);
        plot(image, x + 1, foot.y - i, ring ? bark.dark : bark.mid);
    }
    const Vector2 top{static_cast<float>(foot.x + lean) + 0.5F, static_cast<float>(foot.y - height)};
    const float length = static_cast<float>(height) * 0.6F;
    constexpr float DEGREES[] = {200.0F, 155.0F, 115.0F, 65.0F, 25.0F, -20.0F};
    for (const float degrees : DEGREES) {
        const float angle = degrees * static_cast<float>(engine::PI) / 180.0F;
        // Angles run anticlockwise from the right; the sine is negated because rows count
        // downwards. The outermost fronds, at 200 and -20 degrees, already start below the
        // horizontal.
        const Vector2 direction{std::cos(angle), -std::sin(angle)};
        // Half-pixel steps leave no holes along a slanting frond. The droop grows with the square
        // of the distance and is half the length at the tip: for a height of 20 the length is 12
        // and the tip hangs 6 rows lower.
        for (float s = 0.0F; s <= length; s += 0.5F) {
            const float droop = 0.5F * s * s / length;
            const int x = static_cast<int>(std::floor(top.x + direction.x * s));
            const int y = static_cast<int>(std::floor(top.y + direction.y * s + droop));
            plot(image, x, y - 1, fronds.light);
            plot(image, x, y, fronds.mid);
            // Two half steps share each whole distance, so dark pixels fall on every other pixel
            // of length, starting at 2 to keep clear of the crown's middle.
            if (static_cast<int>(s) % 2 == 0 && s > 1.0F) plot(image, x, y + 1, fronds.dark);
        }
    }
    fill_circle(image, {foot.x + lean - 1, foot.y - height + 2}, 1, bark.dark);
    plot(image, foot.x + lean + 2, foot.y - height + 2, bark.dark);
}

void paint_lit_block(engine::Image& image, const engine::Rect2i& area, const Ramp& ramp) {
    const int x = area.position.x;
    const int y = area.position.y;
    const int w = area.size.x;
    const int h = area.size.y;
    image.fill_rect(area, ramp.mid);
    image.fill_rect({x, y, w, 1}, ramp.light);
    image.fill_rect({x, y, 1, h}, ramp.light);
    // The dark strips go on after the light ones, so the top right and bottom left corners end up
    // dark.
    image.fill_rect({x + w - 1, y, 1, h}, ramp.dark);
    image.fill_rect({x, y + h - 1, w, 1}, ramp.dark);
}

void paint_column(Image& image, Vector2i foot, int width, int height, bool broken, const Ramp& stone) {
    const int left = foot.x - width / 2;
    const int top = foot.y - height;
    for (int x = 0; x < width; ++x) {
        // A broken shaft loses 0 to 3 rows in each pixel column, which makes a jagged top. The cut
        // is hashed from the position, so a column in the same place breaks in the same way on
        // every picture.
        const int cut = broken ? static_cast<int>(hash01(foot.x + x, foot.y, 77) * 4.0F) : 0;
        Color colour = x % 2 == 0 ? stone.light : stone.mid;
        if (x == 0) colour = stone.highlight;
        if (x == width - 1) colour = stone.dark;
        image.fill_rect({left + x, top + cut, 1, height - cut}, colour);
    }
    // The foot covers the shaft's lowest rows and stands out one pixel on each side, ending on row
    // foot.y.
    image.fill_rect({left - 1, foot.y - 2, width + 2, 3}, stone.mid);
    image.fill_rect({left - 1, foot.y - 2, width + 2, 1}, stone.light);
    if (!broken) {
        // The capital sits above the shaft, so a whole column rises two rows beyond `height`.
        image.fill_rect({left - 1, top - 2, width + 2, 2}, stone.light);
        image.fill_rect({left - 1, top - 1, width + 2, 1}, stone.dark);
    }
}

void paint_cave_rock(Image& image, const ValueNoise& noise, const engine::Rect2i& area, bool near) {
    for (int y = area.position.y; y < area.position.y + area.size.y; ++y) {
        for (int x = area.position.x; x < area.position.x + area.size.x; ++x) {
            // Noise is stretched more across than down, which makes the patches wider than tall.
            // It is sampled at picture coordinates, not from the area's corner, so adjoining areas
            // continue the same patches.
            const float n = noise.fractal(static_cast<float>(x) / 16.0F, static_cast<float>(y) / 10.0F, 3);
            const float above = noise.fractal(static_cast<float>(x - 1) / 16.0F, static_cast<float>(y - 1) / 10.0F, 3);
            Color rock =
                near ? (n < 0.5F ? OUTLINE : ramps::STONE.dark) : (n < 0.45F ? ramps::STONE.dark : ramps::TEAL.dark);
            // A pixel at or above 0.45 whose upper left neighbour is below it lies on an edge that
            // faces the light, and takes a lighter teal.
            if (n >= 0.45F && above < 0.45F) rock = near ? ramps::TEAL.dark : ramps::TEAL.mid;
            if (n >= 0.66F && !near) rock = ramps::TEAL.mid;
            plot(image, x, y, rock);
        }
    }
}

void paint_stonework(Image& image, const engine::Rect2i& area, const Ramp& stone, Vector2i block, int64_t seed,
                     int scroll) {
    // Clipped because set_pixel is called directly. Courses are still counted from
    // area.position.y, so a wall that starts above the picture keeps its joints in place. Both
    // sides of `block` must be at least 1.
    const engine::Rect2i inside = area.intersection({0, 0, image.width(), image.height()});
    for (int y = inside.position.y; y < inside.position.y + inside.size.y; ++y) {
        const int course = (y - area.position.y) / block.y;
        const int row = (y - area.position.y) % block.y;
        const int shift = course % 2 == 0 ? 0 : block.x / 2;
        for (int x = inside.position.x; x < inside.position.x + inside.size.x; ++x) {
            const int along = x + scroll + shift;
            // Floor and posmod keep the blocks regular left of world column 0. For blocks 16 wide,
            // along = -1 gives block -1, column 15, where plain division would give block 0,
            // column -1.
            const auto index = static_cast<int>(std::floor(static_cast<float>(along) / static_cast<float>(block.x)));
            const auto column = static_cast<int>(engine::posmod(along, block.x));
            // Hashed from block and course, so a whole block shares one face: about 70% mid, 20%
            // light and 10% dark.
            const float pick = hash01(index, course, seed);
            Color face = pick < 0.7F ? stone.mid : (pick < 0.9F ? stone.light : stone.dark);
            // Joints are tested before lit edges, so where a block's top row meets its right-hand
            // joint the joint wins.
            if (row == block.y - 1 || column == block.x - 1) {
                face = stone.dark;
            } else if (row == 0 || column == 0) {
                face = lighter_step(stone, face);
            } else if (hash01(along, y, seed + 1) < 0.02F) {
                // About one inner pixel in fifty. The world column is part of the hash, so pits
                // travel with the wall as it scrolls, and seed + 1 keeps them apart from the
                // choice of faces.
                face = stone.dark;  // pits in the stone
            }
            image.set_pixel(x, y, face);
        }
    }
}

void paint_battlements(Image& image, int left, int right, int top, int tooth, int gap, int height, const Ramp& stone) {
    for (int x = left; x < right; x += tooth + gap) {
        // The last merlon is cut off at `right`: from 0 to 33 with tooth 6 and gap 4 they start at
        // 0, 10, 20 and 30, the last 3 wide. tooth + gap must be above zero or the loop would not
        // advance.
        const int w = std::min(tooth, right - x);
        image.fill_rect({x, top - height, w, height}, stone.mid);
        image.fill_rect({x, top - height, 1, height}, stone.light);
        image.fill_rect({x + w - 1, top - height, 1, height}, stone.dark);
        // Stops one pixel short so that the dark right edge keeps its top corner.
        image.fill_rect({x, top - height, w - 1, 1}, stone.highlight);
    }
}

void paint_torch(Image& image, Vector2i at, int flicker) {
    static constexpr std::array<std::array<std::string_view, 5>, 4> FLAMES{{
        {".o.", ".O.", "oOo", "OHO", ".O."},
        {"o..", ".O.", "oOo", "OHO", ".O."},
        {"..o", ".Oo", "oO.", "OHO", ".O."},
        {".o.", "oO.", ".Oo", "OHO", ".O."},
    }};
    // posmod accepts a running picture number, even a negative one: 5 picks shape 1 and -1 picks
    // shape 3.
    const int frame = static_cast<int>(engine::posmod(flicker, 4));
    // The glow is laid first so that it does not wash over the bracket and flame. Its radius
    // alternates between 12 and 13 so the light flickers with the shape.
    paint_glow(image, {static_cast<float>(at.x) + 0.5F, static_cast<float>(at.y - 6)},
               12.0F + static_cast<float>(frame % 2), ramps::ORANGE.highlight, 0.5F);
    plot(image, at.x, at.y, ramps::STONE.dark);
    plot(image, at.x, at.y - 1, ramps::STONE.mid);
    plot(image, at.x, at.y - 2, ramps::WOOD.mid);
    plot(image, at.x, at.y - 3, ramps::WOOD.light);
    const auto& flame = FLAMES[static_cast<size_t>(frame)];
    for (size_t row = 0; row < flame.size(); ++row) {
        for (size_t column = 0; column < 3; ++column) {
            const char c = flame[row][column];
            if (c == '.') continue;
            const Color colour =
                c == 'o' ? ramps::ORANGE.mid : (c == 'O' ? ramps::ORANGE.light : ramps::GOLD.highlight);
            // The five flame rows fill at.y - 8 to at.y - 4, right on top of the bracket. The
            // lowest two rows are the same in all four shapes, so the flame moves above a steady
            // root.
            plot(image, at.x - 1 + static_cast<int>(column), at.y - 8 + static_cast<int>(row), colour);
        }
    }
}

void paint_mushroom(Image& image, Vector2i foot, int size, const Ramp& cap, float glow) {
    const int stem = std::max(2, size / 2);
    const int cap_height = std::max(2, size / 2 + 1);
    // The + 1 makes the cap's bottom row overlap the stem's top row. Size 8 gives a stem of 4 and
    // a cap of 5, so the cap runs from foot.y - 8 to foot.y - 4.
    const int cap_top = foot.y - stem - cap_height + 1;
    paint_glow(image, {static_cast<float>(foot.x) + 0.5F, static_cast<float>(cap_top + cap_height / 2)},
               static_cast<float>(size) * 3.0F * glow, cap.highlight, 0.55F);
    image.fill_rect({foot.x, foot.y - stem, 1, stem + 1}, ramps::BONE.light);
    if (size >= 5) image.fill_rect({foot.x + 1, foot.y - stem, 1, stem + 1}, ramps::BONE.mid);
    const int left = foot.x - size / 2;
    for (int y = 0; y < cap_height; ++y) {
        // Falls from 1 at the cap's top towards 0 at its rim, and the root turns that into a dome.
        // For size 8 the half width is 2 on the top row and 4 on the bottom one; the factor 0.8
        // keeps the top from closing to a point.
        const float t = static_cast<float>(cap_height - y) / static_cast<float>(cap_height);
        const int half =
            static_cast<int>(std::lround(static_cast<float>(size) * 0.5F * std::sqrt(1.0F - t * t * 0.8F)));
        for (int x = foot.x - half; x <= foot.x + half; ++x) {
            Color colour = x < foot.x ? cap.light : cap.mid;
            if (y == cap_height - 1) colour = cap.dark;
            if (y == 0 || x == foot.x - half) colour = cap.highlight;
            plot(image, x + (size % 2 == 0 && x >= foot.x ? 1 : 0), cap_top + y, colour);
        }
    }
    if (size >= 5) plot(image, left + size / 3, cap_top + 1, ramps::BONE.highlight);
}

void paint_lantern(Image& image, Vector2i hook, float glow) {
    // Centred between the two lit rows, hook.y + 3 and hook.y + 4. A glow of 0 leaves the lantern
    // itself painted, without light around it.
    paint_glow(image, {static_cast<float>(hook.x) + 0.5F, static_cast<float>(hook.y + 4)}, 11.0F * glow,
               ramps::GOLD.highlight, 0.45F);
    plot(image, hook.x, hook.y, ramps::STONE.dark);
    plot(image, hook.x, hook.y + 1, ramps::STONE.dark);
    image.fill_rect({hook.x - 1, hook.y + 2, 3, 1}, ramps::WOOD.dark);
    image.fill_rect({hook.x - 1, hook.y + 3, 3, 2}, ramps::GOLD.light);
    plot(image, hook.x, hook.y + 3, ramps::GOLD.highlight);
    image.fill_rect({hook.x - 1, hook.y + 5, 3, 1}, ramps::WOOD.dark);
}

void paint_portal(Image& image, Vector2i centre, int half_width, int half_height, float phase) {
    const float hw = static_cast<float>(half_width);
    const float hh = static_cast<float>(half_height);
    paint_glow(image, {static_cast<float>(centre.x) + 0.5F, static_cast<float>(centre.y) + 0.5F},
               std::max(hw, hh) * 1.8F, ramps::VIOLET.highlight, 0.4F);
    const float turn = phase * 2.0F * static_cast<float>(engine::PI);
    for (int y = -half_height; y <= half_height; ++y) {
        for (int x = -half_width; x <= half_width; ++x) {
            // Dividing by the half sizes turns the oval into a unit disc, so rho is 1 on its edge.
            // Both half sizes must be above zero.
            const float nx = static_cast<float>(x) / hw;
            const float ny = static_cast<float>(y) / hh;
            const float rho = std::sqrt(nx * nx + ny * ny);
            if (rho > 1.0F) continue;
            // Three arms, wound up by the distance from the centre. A whole number of arms hides
            // the jump of atan2 at the left, and a full unit of phase brings the sine back to its
            // start, so the swirl loops without a seam.
            const float swirl = 0.5F + 0.5F * std::sin(3.0F * std::atan2(ny, nx) + 7.0F * rho - turn);
            const float brightness =
                0.75F * (1.0F - rho) + 0.45F * swirl + (bayer_threshold(centre.x + x, centre.y + y) - 0.5F) * 0.2F;
            Color colour = ramps::VIOLET.dark;
            // Tested first, so the outer ring keeps an even tone and the swirl does not break the
            // portal's outline.
            if (rho > 0.86F) {
                colour = ramps::VIOLET.mid;
            } else if (brightness > 0.95F) {
                colour = ramps::VIOLET.highlight;
            } else if (brightness > 0.65F) {
                colour = ramps::VIOLET.light;
            } else if (brightness > 0.4F) {
                colour = ramps::VIOLET.mid;
            }
            plot(image, centre.x + x, centre.y + y, colour);
        }
    }
    for (int k = 0; k < 6; ++k) {
        // The six sparks circle at half the swirl's speed. After one unit of phase they have moved
        // 180 degrees, three of their 60 degree spacings, so each lands on another's starting
        // place and the loop still closes.
        const float angle = turn * 0.5F + static_cast<float>(k) * static_cast<float>(engine::PI) / 3.0F;
        const int x = centre.x + static_cast<int>(std::lround(std::cos(angle) * (hw + 2.0F)));
        const int y = centre.y + static_cast<int>(std::lround(std::sin(angle) * (hh + 2.0F)));
        plot(image, x, y, ramps::BONE.highlight);
        plot(image, x + 1, y, ramps::VIOLET.highlight);
        plot(image, x - 1, y, ramps::VIOLET.highlight);
    }
}

void paint_water(Image& image, const engine::Rect2i& area, const Ramp& water, float phase, int64_t seed, int scroll) {
    constexpr int CELL = 24;
    const engine::Rect2i inside = area.intersection({0, 0, image.width(), image.height()});
    for (int y = inside.position.y; y < inside.position.y + inside.size.y; ++y) {
        const int row = y - area.position.y;
        // Measured over the whole area, clipped part included, so the shading does not change when
        // the water runs off the picture. The max covers water a single row high.
        const float depth = static_cast<float>(row) / static_cast<float>(std::max(area.size.y - 1, 1));
        // Every row has a pace of its own, from 6 to 16; with the factor 4 below, that is 24 to 64
        // pixels for one unit of phase.
        const float drift = (6.0F + 10.0F * hash01(row, 0, seed)) * (row % 2 == 0 ? 1.0F : -1.0F);
        for (int x = inside.position.x; x < inside.position.x + inside.size.x; ++x) {
            const int world_x = x + scroll;
            // Far water catches the sky: lighter near the horizon, darker in front.
            Color colour = dithered(world_x, y, 0.75F * (1.0F - depth)) ? water.mid : water.dark;
            const int shifted = world_x - static_cast<int>(std::lround(phase * drift * 4.0F));
            // Each row is divided into cells of 24 pixels that hold at most one glint. Floor and
            // posmod keep the cells whole when scroll and drift make the position negative.
            const auto cell = static_cast<int>(std::floor(static_cast<float>(shifted) / CELL));
            const auto along = static_cast<int>(engine::posmod(shifted, CELL));
            if (row % 2 == 0 && hash01(cell, row, seed) < 0.4F) {
                // The start is 0 to 17 and the length 2 to 5, so a glint ends by column 21 of its
                // cell and is not cut off at the border. The separate seeds keep place and length
                // independent of whether the cell has a glint.
                const auto start = static_cast<int>(hash01(cell, row, seed + 1) * (CELL - 6));
                const int length = 2 + static_cast<int>(hash01(cell, row, seed + 2) * 4.0F);
                if (along >= start && along < start + length) {
                    // The middle pixel sparkles only in the farther part of the water: a glint
                    // from 3 with length 5 has it at column 5.
                    colour = along == start + length / 2 && depth < 0.6F ? water.highlight : water.light;
                }
            }
            image.set_pixel(x, y, colour);
        }
    }
}

void paint_iceberg(Image& image, Vector2i base, int width, int height, int64_t seed) {
    engine::Rng rng(seed);
    const auto mask = blank_mask(width, height + 1);
    std::vector<Vector2> outline{{0.0F, static_cast<float>(height) + 1.0F}};
    const int steps = 6;
    // The peak is drawn first and then one height per outline point, so the order of draws is part
    // of what a seed means.
    const float peak_at = static_cast<float>(rng.randf_range(0.3, 0.6));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        // Climbs from 0 at the left to 1 at the peak and falls back to 0 at the right. The clamp
        // keeps rounding from handing pow a negative base, and the power of 0.6 fills out the
        // flanks: a profile of 0.5 becomes about 0.66 before the random factor roughens it.
        const float profile = t < peak_at ? t / peak_at : (1.0F - t) / (1.0F - peak_at);
        const float lift =
            std::pow(std::clamp(profile, 0.0F, 1.0F), 0.6F) * static_cast<float>(rng.randf_range(0.75, 1.0));
        outline.push_back({t * static_cast<float>(width), static_cast<float>(height) * (1.0F - lift) + 1.0F});
    }
    outline.push_back({static_cast<float>(width), static_cast<float>(height) + 1.0F});
    fill_polygon(*mask, outline, MASK_INK);
    const int peak_x = static_cast<int>(peak_at * static_cast<float>(width));
    const Vector2i at{base.x - width / 2, base.y - height};
    for (int y = 0; y <= height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!covered(*mask, x, y)) continue;
            // The peak's column divides the berg into a lit left face and a duller right one.
            Color colour = x < peak_x ? ramps::ICE.light : ramps::ICE.mid;
            // The order settles pixels that lie on several edges: snow on top wins, then the
            // bright left edge of the lit face, then the dark right edge and the waterline.
            if (!covered(*mask, x, y - 1)) {
                colour = SNOW;
            } else if (!covered(*mask, x - 1, y) && x < peak_x) {
                colour = ramps::ICE.highlight;
            } else if (!covered(*mask, x + 1, y) || y == height) {
                colour = ramps::ICE.dark;
            }
            plot(image, at.x + x, at.y + y, colour);
        }
    }
}

}  // namespace bake
