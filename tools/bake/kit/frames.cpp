/*
 * Draws material-specific picture frames and sunken wells straight into an image. A frame is built
 * from the outside in: any margin outside the ring is cleared, the ring is coloured pixel by pixel
 * from its distance to the edge, and four corner ornaments, each drawn on its own small canvas,
 * are blended over it last. The inset links these steps: the ring, the ornament anchor and the
 * inner rectangle must all use the same value, or they drift apart. The area within the ring is
 * left as it was.
 */
#include "tools/bake/kit/frames.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace bake {
namespace {

constexpr engine::Color CLEAR(0, 0, 0, 0);

// The tier supplies two of the four ramp entries as well as the last two colours; the caller picks
// the rest, since some materials take their light step from the tier and others from a ramp. The
// values are positional.
FrameMaterial make_material(Material material, const BorderTier& tier, engine::Color dark, engine::Color light,
                            engine::Color plate) {
    return {material, {dark, tier.edge, light, tier.accent}, plate, tier.panel, tier.background};
}

// The colour of band `band` (0 the outermost) of a ring `border` bands thick, on a side that faces the light or not.
engine::Color band_colour(const FrameMaterial& m, const FrameStyle& style, int band, bool lit) {
    const int border = style.border;
    const Ramp& r = m.ramp;
    // The order of these tests decides what a thin border keeps. A border of 1 or 2 is all
    // outline, 3 adds only the outer rim, and 4 adds the inner rim, which is where the bevel style
    // matters. A body exists from 5 upwards.
    if (band == 0 || band == border - 1) return OUTLINE;
    if (band == 1) return lit ? r.highlight : r.dark;
    if (band == border - 2) {
        const bool bright = style.bevel == Bevel::Raised ? lit : !lit;
        return bright ? r.light : r.dark;
    }
    // The body between the rims: the material's own pattern, the same all along the edge.
    const int body = band - 2;
    // A border of 8 leaves four body bands, 0 to 3. Wood then darkens band 1, iron band 3 and
    // bloodmetal band 2, while gold on a lit side is light for bands 0 and 1 and mid for 2 and 3.
    const int bands = border - 4;
    switch (m.material) {
        case Material::Wood:
            if (bands >= 2 && body % 3 == 1) return r.dark;  // grain lines
            return lit && body == 0 ? r.light : r.mid;
        case Material::Iron:
            if (bands >= 3 && body == bands - 1) return r.dark;  // the plate's seam
            return lit && body == 0 ? r.light : r.mid;
        case Material::Gold:
            if (lit) return body < (bands + 1) / 2 ? r.light : r.mid;
            return body < bands / 2 ? r.mid : r.dark;
        case Material::Diamond:
            if (lit) return body % 2 == 0 ? r.light : r.highlight;
            return body % 2 == 0 ? r.mid : r.dark;
        case Material::Bloodmetal:
            if (bands >= 2 && body == bands / 2) return r.dark;  // the groove
            return lit && body == 0 ? r.light : r.mid;
    }
    return r.mid;
}

void draw_ring(engine::Image& image, const engine::Rect2i& ring, const FrameMaterial& m, const FrameStyle& style) {
    // Limiting the radius to half the shorter side keeps opposite corner squares from overlapping;
    // a radius of 0 gives square corners.
    const int radius = std::clamp(style.radius, 0, std::min(ring.size.x, ring.size.y) / 2);
    for (int y = ring.position.y; y < ring.end().y; ++y) {
        for (int x = ring.position.x; x < ring.end().x; ++x) {
            const int left = x - ring.position.x;
            const int top = y - ring.position.y;
            const int right = ring.end().x - 1 - x;
            const int bottom = ring.end().y - 1 - y;
            int band = std::min({left, top, right, bottom});
            const int across = std::min(left, right);
            const int down = std::min(top, bottom);
            if (across < radius && down < radius) {
                const float dx = static_cast<float>(radius - across) - 0.5F;
                const float dy = static_cast<float>(radius - down) - 0.5F;
                // Within a corner square the band comes from the distance to the arc's centre,
                // measured at pixel centres. With radius 4, the corner pixel has depth 4.5 - 4.95,
                // below zero, and is cleared; the pixel one in and one down has 4.5 - 3.54 = 0.96
                // and becomes band 0, which joins the outline of the straight edges.
                const float depth = static_cast<float>(radius) + 0.5F - std::hypot(dx, dy);
                if (depth < 0.0F) {
                    image.set_pixel(x, y, CLEAR);
                    continue;
                }
                band = static_cast<int>(depth);
            }
            // Pixels deeper than the border are skipped, not cleared, so whatever was painted
            // inside the frame beforehand survives.
            if (band >= style.border) continue;
            // The nearest edge decides the light; the two corners where a lit and a shaded edge meet split on the
            // diagonal.
            const bool lit = std::min(top, left) <= std::min(bottom, right);
            image.set_pixel(x, y, band_colour(m, style, band, lit));
        }
    }
}

// The ornament of the top-left corner, drawn about its anchor in a canvas of the ornament's side; `flip_x` and
// `flip_y` put it in the other corners without turning its light.
void draw_ornament(PartCanvas& canvas, const FrameMaterial& m, const FrameStyle& style, int inset, bool flip_x,
                   bool flip_y) {
    const int side = style.ornament;
    // Mirrors the coordinates before anything is shaded, so the lighting is applied to the shape
    // as it finally stands and its bright side stays the same in all four corners.
    const auto at = [&](float x, float y) {
        return engine::Vector2(flip_x ? static_cast<float>(side) - x : x, flip_y ? static_cast<float>(side) - y : y);
    };
    // Pixel indices mirror about side - 1, unlike the continuous points above, which mirror about
    // side: with a side of 16, pixel 5 has its centre at 5.5, which goes to 10.5, the centre of
    // pixel 10.
    const auto pixel = [&](int x, int y) {
        return engine::Vector2i(flip_x ? side - 1 - x : x, flip_y ? side - 1 - y : y);
    };
    // Ornaments grow with the corner they sit in, and keep a pixel free for their outline.
    const int r = std::max({1, style.border / 2, side / 4});
    // The anchor sits midway through the ring's border, counted from the bounds and hence with the
    // inset added, but never nearer the edge than r + 1. With border 8, side 16 and no inset, r is
    // 4 and the anchor moves from 4 to 5, so a circle of that radius spans pixels 1 to 9.
    const int anchor = std::max(inset + style.border / 2, r + 1);
    const engine::Vector2i centre = pixel(anchor, anchor);
    switch (m.material) {
        case Material::Wood: {
            fill_circle(canvas.part(), centre, r, m.ramp.mid);
            canvas.lay(m.ramp, Lighting::Round);
            break;
        }
        case Material::Iron: {
            const int half = r + 1;
            canvas.part().fill_rect({centre.x - half, centre.y - half, 2 * half + 1, 2 * half + 1}, m.ramp.mid);
            canvas.lay(m.ramp, Lighting::Rim);
            fill_circle(canvas.part(), centre, std::max(1, r - 1), m.ramp.mid);
            canvas.lay(m.ramp, Lighting::Shiny, true);
            break;
        }
        case Material::Gold: {
            // The half moves from the anchor pixel's index to its centre, which keeps the stud
            // symmetrical about that pixel.
            const float c = static_cast<float>(anchor) + 0.5F;
            const float reach = static_cast<float>(r) + 1.5F;
            const std::array<engine::Vector2, 4> stud{at(c, c - reach), at(c + reach, c), at(c, c + reach),
                                                      at(c - reach, c)};
            fill_polygon(canvas.part(), stud, m.ramp.mid);
            canvas.lay(m.ramp, Lighting::Shiny);
            break;
        }
        case Material::Diamond: {
            // Four facets about the centre, each one step of the ramp: the one towards the light the brightest.
            const float c = static_cast<float>(anchor) + 0.5F;
            const float reach = static_cast<float>(r) + 2.5F;
            const engine::Vector2 middle = at(c, c);
            const std::array<engine::Vector2, 4> tips{at(c, c - reach), at(c + reach, c), at(c, c + reach),
                                                      at(c - reach, c)};
            const std::array<engine::Color, 4> facets{m.ramp.light, m.ramp.mid, m.ramp.dark, m.ramp.highlight};
            for (size_t i = 0; i < tips.size(); ++i) {
                const std::array<engine::Vector2, 3> facet{middle, tips[i], tips[(i + 1) % tips.size()]};
                fill_polygon(canvas.part(), facet, m.ramp.mid);
                // Facet i lies between tip i and tip i + 1 on screen, whatever the corner.
                const engine::Vector2 mid = (tips[i] + tips[(i + 1) % tips.size()]) * 0.5F - middle;
                // The colour goes by where the facet lands, not by its index, because mirroring
                // moves it. Facet 0 lies at the upper right when unflipped and takes light; with
                // flip_x it lies at the upper left and takes highlight.
                const bool upper = mid.y < 0.0F;
                const bool leftward = mid.x < 0.0F;
                canvas.lay_colour(upper ? (leftward ? facets[3] : facets[0]) : (leftward ? facets[1] : facets[2]));
            }
            // The white glint goes directly onto the finished art after the four facets, which all
            // meet at this point and could otherwise cover it.
            canvas.art().set_pixel(centre.x, centre.y, engine::Color(1, 1, 1, 1));
            break;
        }
        case Material::Bloodmetal: {
            // A thorn from the ring's corner out to the corner of the bounds, and a rivet over its root.
            const float c = static_cast<float>(anchor) + 0.5F;
            // The thorn's base runs across the corner's diagonal through the anchor, and half sets
            // its width: r = 4 gives 2.8, while r of 1 or 2 falls back to 1.5.
            const float half = std::max(1.5F, 0.7F * static_cast<float>(r));
            const std::array<engine::Vector2, 3> thorn{at(0.5F, 0.5F), at(c + half, c - half), at(c - half, c + half)};
            fill_polygon(canvas.part(), thorn, m.ramp.mid);
            canvas.lay(m.ramp, Lighting::Shiny);
            fill_circle(canvas.part(), centre, std::max(1, r - 2), m.ramp.mid);
            canvas.lay(m.ramp, Lighting::Round, true);
            break;
        }
    }
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep
// references into it.
const std::array<FrameMaterial, 5>& frame_materials() {
    static const std::array<FrameMaterial, 5> materials{
        make_material(Material::Wood, border_tiers::WOOD, ramps::WOOD.dark, ramps::WOOD.light, ramps::WOOD.mid),
        make_material(Material::Iron, border_tiers::IRON, ramps::STONE.dark, border_tiers::IRON.muted,
                      ramps::STONE.mid),
        make_material(Material::Gold, border_tiers::GOLD, ramps::GOLD.dark, ramps::GOLD.light, ramps::GOLD.dark),
        make_material(Material::Diamond, border_tiers::DIAMOND, ramps::ICE.dark, border_tiers::DIAMOND.muted,
                      ramps::ICE.dark),
        make_material(Material::Bloodmetal, border_tiers::BLOODMETAL, ramps::RED.dark, border_tiers::BLOODMETAL.muted,
                      ramps::RED.dark),
    };
    return materials;
}

// Only bloodmetal pulls its ring in from the bounds, leaving room for the thorns: an ornament of
// 12 gives 4, one of 3 is raised to 2 and one of 24 is held at 6.
int frame_inset(const FrameMaterial& material, const FrameStyle& style) {
    return material.material == Material::Bloodmetal ? std::clamp(style.ornament / 3, 2, 6) : 0;
}

// Bounds of 100 by 60 with a bloodmetal border of 8 and an ornament of 12 lose 4 + 8 on each side,
// leaving 76 by 36.
engine::Rect2i frame_inside(const engine::Rect2i& bounds, const FrameMaterial& material, const FrameStyle& style) {
    return bounds.grow(-(frame_inset(material, style) + style.border));
}

void draw_frame(engine::Image& image, const engine::Rect2i& bounds, const FrameMaterial& material,
                const FrameStyle& style) {
    const int inset = frame_inset(material, style);
    if (inset > 0) {
        const engine::Rect2i ring = bounds.grow(-inset);
        // The top and bottom strips span the full width and the side strips only the ring's
        // height, so together they cover the margin once without touching the ring or its inside.
        image.fill_rect({bounds.position, {bounds.size.x, inset}}, CLEAR);
        image.fill_rect({bounds.position.x, ring.end().y, bounds.size.x, inset}, CLEAR);
        image.fill_rect({bounds.position.x, ring.position.y, inset, ring.size.y}, CLEAR);
        image.fill_rect({ring.end().x, ring.position.y, inset, ring.size.y}, CLEAR);
    }
    draw_ring(image, bounds.grow(-inset), material, style);
    const int side = style.ornament;
    for (const bool flip_y : {false, true}) {
        for (const bool flip_x : {false, true}) {
            PartCanvas canvas(side, side);
            draw_ornament(canvas, material, style, inset, flip_x, flip_y);
            const auto ornament = canvas.outlined();
            // Ornaments line up with the bounds, not with the inset ring. The right and lower ones
            // start one side length before the end, which puts the mirrored canvas edge exactly on
            // the frame's edge.
            const engine::Vector2i corner{flip_x ? bounds.end().x - side : bounds.position.x,
                                          flip_y ? bounds.end().y - side : bounds.position.y};
            image.blend_rect(*ornament, {0, 0, side, side}, corner);
        }
    }
}

void draw_well(engine::Image& image, const engine::Rect2i& rect, const FrameMaterial& material) {
    const Ramp& r = material.ramp;
    // Outwards from the rect: the wall (in shadow above and left, lit below and right), the outline, then the lip
    // (lit above and left).
    const std::array<std::array<engine::Color, 2>, 3> bands{{{r.dark, r.mid}, {OUTLINE, OUTLINE}, {r.light, r.dark}}};
    // Band n is a one-pixel loop n pixels outside the rect, so the well needs three free pixels
    // all round: for a rect starting at x = 10, the wall is at 9, the outline at 8 and the lip at
    // 7.
    for (int band = static_cast<int>(bands.size()); band >= 1; --band) {
        const engine::Rect2i around = rect.grow(band);
        const auto& [upper_left, lower_right] = bands[static_cast<size_t>(band - 1)];
        image.fill_rect({around.position, {around.size.x, 1}}, upper_left);
        image.fill_rect({around.position, {1, around.size.y}}, upper_left);
        // Starting one pixel in leaves the lower-left corner, and likewise the upper-right one
        // below, in the upper-left colour.
        image.fill_rect({around.position.x + 1, around.end().y - 1, around.size.x - 1, 1}, lower_right);
        image.fill_rect({around.end().x - 1, around.position.y + 1, 1, around.size.y - 1}, lower_right);
    }
    image.fill_rect(rect, material.well);
}

}  // namespace bake
