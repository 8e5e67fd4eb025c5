/*
 * Draws small zone landmarks out of plain coloured rectangles, with no textures. The static shapes
 * function turns a zone, a variant and a time into a list of boxes, and _draw paints that list in
 * order, so later boxes cover earlier ones. Time passes only for the props that animated names;
 * the others keep their first drawing. Boxes are placed around the node's origin, with negative y
 * upward.
 */
#include "Scripts/maps/outdoor/zone_prop.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace maps {
namespace {

using engine::Color;
using engine::Rect2;

struct Palette {
    Color body;
    Color light;
    Color dark;
};

// Zones count from 1, and a number outside 1 to 4 takes the nearest palette: zone 0 uses the
// first, zone 9 the last.
const Palette& palette(int zone) {
    static const std::array<Palette, 4> palettes{
        Palette{Color::hex("#685b48"), Color::hex("#9c8b6d"), Color::hex("#302b2a")},
        Palette{Color::hex("#30464a"), Color::hex("#63867b"), Color::hex("#172c32")},
        Palette{Color::hex("#b67c43"), Color::hex("#e0b675"), Color::hex("#75522c")},
        Palette{Color::hex("#9cbaca"), Color::hex("#e9f5ed"), Color::hex("#647f99")},
    };
    return palettes[static_cast<size_t>(std::clamp(zone - 1, 0, 3))];
}

Rect2 box(float x, float y, float w, float h) { return {x, y, w, h}; }

}  // namespace

ZoneProp::ZoneProp() : engine::Node2D("ZoneProp") {}

// Has to name exactly the cases in which shapes reads `elapsed`; a moving shape left out here
// would stand still.
bool ZoneProp::animated(int zone, int variant) { return (zone == 1 || zone == 2) && variant % 3 == 1; }

std::vector<ZoneProp::Shape> ZoneProp::shapes(int zone, int variant, double elapsed) {
    const Palette& p = palette(zone);
    const int v = variant % 3;
    std::vector<Shape> out;
    if (zone == 1 && v == 1) {  // brazier
        // The flame jumps between two heights five times a second: at 0.3 s, floor(1.5) = 1 is
        // odd, so it sits 4 pixels lower.
        const float f = 4.0F * static_cast<float>(static_cast<int64_t>(std::floor(5.0 * elapsed)) % 2);
        out = {{box(-20, -30, 40, 34), p.dark},
               {box(-14, -40, 28, 10), p.light},
               {box(-16, -60, 32, 20), Color::hex("#af552c")},
               {box(-10, -72 + f, 20, 30), Color::hex("#f6ac49")},
               {box(-4, -64, 8, 18), Color::hex("#ffe89b")}};
    } else if (zone == 2 && v == 1) {  // dripping post
        // The drop falls 15 pixels a second and starts again after 20: at 1.0 s it is 15 down, at
        // 1.4 s floor(21) % 20 = 1.
        const float d = static_cast<float>(static_cast<int64_t>(std::floor(15.0 * elapsed)) % 20);
        out = {{box(-14, -66, 28, 72), Color::hex("#503e32")},
               {box(-8, -62, 12, 66), Color::hex("#8b6550")},
               {box(-24, -48, 48, 8), Color::hex("#456163")},
               {box(-24, -16, 48, 8), Color::hex("#456163")},
               {box(8, -20 + d, 4, 6), Color::hex("#83bda2")}};
    } else if ((zone == 1 || zone == 2) && v == 2) {  // crate
        out = {{box(-25, -18, 50, 24), p.dark}, {box(-23, -16, 46, 18), p.body}};
        for (const float x : {-18.0F, -10.0F, -2.0F, 6.0F, 14.0F, 22.0F}) out.push_back({box(x, -16, 3, 18), p.dark});
        if (zone == 2) out.push_back({box(-27, 5, 54, 5), Color::hex("#46774e")});
    } else if (zone == 1 || zone == 2) {  // pillar
        out = {{box(-22, -62, 44, 64), p.dark}, {box(-18, -58, 36, 54), p.body}};
        for (const float y : {-54.0F, -40.0F, -26.0F, -12.0F}) out.push_back({box(-18, y, 36, 3), p.light});
        out.push_back({box(-26, -66, 52, 8), p.light});
        if (zone == 2) out.push_back({box(-6, -66, 10, 72), Color::hex("#52755c")});
    } else if (zone == 3 && v == 0) {  // cactus
        const Color stem = Color::hex("#375638");
        const Color arm = Color::hex("#426744");
        out = {{box(-7, -58, 14, 60), stem}, {box(-25, -36, 22, 10), stem}, {box(-25, -52, 9, 26), arm},
               {box(6, -28, 20, 10), stem},  {box(17, -43, 9, 25), arm},    {box(-4, -54, 3, 52), Color::hex("#7f9253")}};
    } else if (zone == 3 && v == 1) {  // stepped pyramid
        for (int i = 0; i < 8; ++i) {
            // Eight steps, each 10 wider and 10 lower than the last, from 12 wide at the top to 82
            // at the base.
            const float w = 12.0F + 10.0F * static_cast<float>(i);
            out.push_back({box(-w / 2.0F, -76.0F + 10.0F * static_cast<float>(i), w, 10), i % 2 == 0 ? p.light : p.body});
        }
        out.push_back({box(-8, -12, 16, 14), p.dark});
    } else if (zone == 4 && v == 0) {  // snowy pine
        out.push_back({box(-6, -6, 12, 16), Color::hex("#715547")});
        for (int i = 0; i < 6; ++i) {
            const float w = 18.0F + 10.0F * static_cast<float>(i);
            const float y = -70.0F + 10.0F * static_cast<float>(i);
            out.push_back({box(-w / 2.0F, y, w, 10), Color::hex("#365c60")});
            out.push_back({box(-w / 2.0F, y, w, 4), Color::hex("#deebe5")});
        }
    } else {  // rock pile
        // Also the fallback: the variants of zones 3 and 4 not handled above and any zone outside
        // 1 to 4 end here, in the clamped palette's colours.
        out = {{box(-25, -18, 50, 20), p.dark},
               {box(-21, -30, 42, 26), p.body},
               {box(-14, -38, 25, 24), p.light},
               {box(8, -20, 12, 12), p.light}};
    }
    return out;
}

void ZoneProp::_ready() {
    set_texture_filter(engine::TextureFilter::Nearest);
    // Decided once, so zone and variant must be set before the node is ready; a later change to
    // them would not switch the animation on or off.
    set_process(animated(zone, variant));
}

void ZoneProp::_process(double delta) {
    _elapsed += delta;
    queue_redraw();
}

void ZoneProp::_draw() {
    for (const auto& [rect, colour] : shapes(zone, variant, _elapsed)) draw_rect(rect, colour);
}

}  // namespace maps
