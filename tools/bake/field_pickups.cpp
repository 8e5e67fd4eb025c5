// Bakes the field-buff pickups, Icons/FieldPickups/<kind>_<1|2>.png, 32 × 32: a ration of bread and meat, a frost
// crystal, a ward shield and a winged haste boot, each in its buff colour; the second frame of each catches the
// light, so that a pickup lying on the floor glints as the two alternate.

#include <functional>
#include <string>
#include <vector>

#include "tools/bake/kit/motifs.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Lighting;
using bake::PartCanvas;
using engine::Vector2i;
namespace ramps = bake::ramps;

constexpr int SIZE = 32;

// Parts are painted back to front. The meat's box starts at column 14 while the bread's runs to
// column 20, so the meat lies over the bread's upper right, and the bone starts inside the meat at
// (24, 17).
void ration(PartCanvas& c) {
    c.ellipse({3, 12, 18, 14}, ramps::SAND, Lighting::Round);
    c.art().fill_rect({7, 16, 8, 1}, ramps::SAND.dark);
    c.ellipse({14, 6, 14, 13}, ramps::RED, Lighting::Round, true);
    c.line({24, 17}, {28, 25}, 3, ramps::BONE, Lighting::Rim, true);
}

void frost(PartCanvas& c) {
    c.polygon({{16, 2}, {23, 12}, {16, 30}, {9, 12}}, ramps::ICE, Lighting::Shiny);
    c.polygon({{8, 14}, {12, 18}, {7, 27}, {4, 19}}, ramps::ICE, Lighting::Shiny, true);
    // This shard is the left one mirrored about x = 16: (12, 18) becomes (20, 18) and (4, 19)
    // becomes (28, 19). Move a corner of one and the other must follow to keep the crystal even.
    c.polygon({{24, 14}, {28, 19}, {25, 27}, {20, 18}}, ramps::ICE, Lighting::Shiny, true);
}

void ward(PartCanvas& c) {
    c.polygon({{5, 4}, {27, 4}, {26, 17}, {16, 29}, {6, 17}}, ramps::VIOLET, Lighting::Shiny);
    // Inset by 4 pixels at the top corners and 5 at the point (24 against 29), which leaves the
    // violet shield showing as a rim.
    c.polygon({{9, 8}, {23, 8}, {22, 16}, {16, 24}, {10, 16}}, ramps::BONE, Lighting::Rim, true);
    bake::star(c, {16, 15}, 5.0F, 2.0F, 4, ramps::VIOLET, Lighting::Shiny, true);
}

void haste(PartCanvas& c) {
    c.polygon({{10, 6}, {17, 6}, {17, 20}, {26, 23}, {26, 28}, {10, 28}}, ramps::MEADOW, Lighting::Rim);
    // Both feathers end on x = 10, the back edge of the boot, and share the corner (10, 17), so no
    // gap opens between them.
    c.polygon({{3, 8}, {10, 10}, {10, 17}, {4, 14}}, ramps::BONE, Lighting::Rim, true);
    c.polygon({{2, 15}, {10, 17}, {10, 22}, {5, 20}}, ramps::BONE, Lighting::Rim, true);
}

struct Pickup {
    const char* kind;
    // Points at a palette ramp, not a copy; only its highlight is used, for the sparkles of frame
    // 2.
    const bake::Ramp* glint;
    std::function<void(PartCanvas&)> draw;
};

void bake_field_pickups(bake::BakeOutput& output) {
    const std::vector<Pickup> pickups{{"ration", &ramps::GOLD, ration},
                                      {"frost", &ramps::ICE, frost},
                                      {"ward", &ramps::VIOLET, ward},
                                      {"haste", &ramps::MEADOW, haste}};
    for (const Pickup& pickup : pickups) {
        for (const int frame : {1, 2}) {
            // Each frame starts from a new canvas and is drawn again in full, so the two differ
            // only by the sparkles and their effect on the outline.
            PartCanvas canvas(SIZE, SIZE);
            pickup.draw(canvas);
            if (frame == 2) {
                // The sparkles go on before outlined() is called, so the outline is made from the
                // picture that already has them.
                bake::sparkle(canvas.art(), {9, 7}, 2, pickup.glint->highlight);
                bake::sparkle(canvas.art(), {24, 20}, 1, pickup.glint->highlight);
            }
            output.write_picture(
                "Icons/FieldPickups/" + std::string(pickup.kind) + "_" + std::to_string(frame) + ".png",
                *canvas.outlined());
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_field_pickups); }
