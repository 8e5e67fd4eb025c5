// Bakes the icons of the twenty run weapons, Icons/InGame/weapons/<file>.png, 32 × 32 (the run's item slots show
// them at 25 × 25, the item inspection at 64 × 64, twice the art).
//
// Each is the object its name says, in the colours of its element: the Whirlwind Greatsword in a gust, the Ironhide
// Cleaver, the Shadow Daggers, the Runespark Wand, the Hexbound Grimoire (a skull on its cover, as its file is
// named), the Blightspill Staff, the Glacial Spear and the Wildfire Staff, whose head is a blade of flame; then the
// Umbral Staff's dark orb, the Rattlebone Blade's bone, a lit bomb, a minecart, a flowering staff, a glowing maul, a
// crossbow, a staff with wisps, a trident under a bolt, a clawed gauntlet, a ghostly flail and a sunlit sword.

#include <cmath>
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
using engine::Vector2;
using engine::Vector2i;
namespace ramps = bake::ramps;

// Each weapon has a painter that draws onto the PartCanvas it is given; weapons() pairs the
// painters with file names, and bake_weapon_icons passes that table to the kit's writer, started
// from main through run_baker. The painters share nothing but the constants, the palette and the
// small polygon helper, so one can be changed without touching another. Within a painter the order
// of calls is the stacking order: later parts cover earlier ones, and marks set on c.art() follow
// the part they sit on. Coordinates are literal pixels on a 32 by 32 grid, so a new SIZE alone
// would not rescale a drawing.
constexpr int SIZE = 32;
constexpr float PI = 3.14159265F;

// Fills the shape on the part layer first, because lay() is given no points of its own and works
// on what is already there.
void polygon(PartCanvas& c, const std::vector<Vector2>& points, const bake::Ramp& ramp,
             Lighting lighting = Lighting::Rim, bool separate = false) {
    bake::fill_polygon(c.part(), points, ramp.mid);
    c.lay(ramp, lighting, separate);
}

void whirlwind_greatsword(PartCanvas& c) {
    // Two strokes of wind curling round the blade.
    for (const float start : {200.0F, 20.0F}) {
        // One closed ring: the outer edge is walked forwards and the inner edge backwards, so the
        // outline closes without crossing itself.
        std::vector<Vector2> band;
        for (int i = 0; i <= 10; ++i) {
            // The arc covers 100 degrees in ten steps: from a start of 200, i = 5 gives 250 and i
            // = 10 gives 300. The other start, 20, lies 180 degrees away, so the second stroke is
            // the first one turned about (16, 16).
            const float a = (start + 100.0F * static_cast<float>(i) / 10.0F) * PI / 180.0F;
            // The outer radius falls from 14 to 11.5 and the inner one below from 11.5 to 10, so
            // the stroke curls inwards and thins from 2.5 pixels to 1.5.
            band.push_back(Vector2(16, 16) + Vector2::from_angle(a) * (14.0F - static_cast<float>(i) * 0.25F));
        }
        for (int i = 10; i >= 0; --i) {
            const float a = (start + 100.0F * static_cast<float>(i) / 10.0F) * PI / 180.0F;
            band.push_back(Vector2(16, 16) + Vector2::from_angle(a) * (11.5F - static_cast<float>(i) * 0.15F));
        }
        polygon(c, band, ramps::TEAL, Lighting::Shiny);
    }
    // Laid after the wind, so the blade passes in front of both strokes.
    bake::sword(c, {5, 28}, {28, 3}, {&ramps::BONE, &ramps::GOLD, &ramps::BLUE, 3.0F, 6.0F, 0.2F});
}

void ironhide_cleaver(PartCanvas& c) {
    c.line({11, 19}, {4, 29}, 3, ramps::WOOD, Lighting::Rim);
    // A rivet halfway down the handle: the middle of (11, 19) and (4, 29) is (7.5, 24).
    c.art().set_pixel(7, 24, ramps::STONE.highlight);
    polygon(c, {{9, 4}, {27, 3}, {29, 5}, {28.5F, 19}, {12, 20}, {9, 17}}, ramps::STONE, Lighting::Shiny, true);
    c.art().fill_rect({10, 5, 17, 2}, ramps::STONE.dark);  // the thick back of the blade
    bake::fill_circle(c.art(), {24, 10}, 2, bake::OUTLINE);  // the hanging hole
    c.art().set_pixel(24, 10, ramps::STONE.dark);
    // The collar comes last because it hides the joint between the handle's upper end at (11, 19)
    // and the blade's lower left corner.
    c.rect({9, 17, 5, 4}, ramps::WOOD, Lighting::Rim, true);
}

void shadow_daggers(PartCanvas& c) {
    // The look holds the addresses of ramps, so they must outlive it; the palette's own ramps do,
    // a temporary would not.
    const bake::SwordLook look{&ramps::VIOLET, &ramps::STONE, &ramps::STONE, 2.0F, 3.5F, 0.3F};
    // The daggers mirror each other about x = 16, 11 pairing with 21 and 5 with 27, so a shift of
    // one needs the opposite shift of the other.
    bake::sword(c, {11, 29}, {5, 5}, look);
    bake::sword(c, {21, 29}, {27, 5}, look);
    // The list takes its element type from the first entry, the one that names it; the bare braces
    // after it convert to that type and could not stand alone.
    for (const engine::Vector2i wisp : {engine::Vector2i{16, 6}, {16, 16}, {11, 10}, {21, 12}}) {
        bake::sparkle(c.art(), wisp, 1, ramps::VIOLET.light);
    }
}

void runespark_wand(PartCanvas& c) {
    c.line({6, 28}, {18, 13}, 3, ramps::WOOD, Lighting::Rim);
    // Both bands follow the shaft's own course and width. The shaft climbs 15 rows over 12
    // columns, so at x = 8 it is at row 25.5; if the shaft moves, the bands must too.
    c.line({8, 25}, {9, 24}, 3, ramps::GOLD, Lighting::Shiny, true);
    c.line({16, 15}, {17, 14}, 3, ramps::GOLD, Lighting::Shiny, true);
    polygon(c, {{20, 8}, {23, 11}, {20, 14}, {17, 11}}, ramps::GOLD, Lighting::Shiny, true);
    bake::star(c, {23.5F, 7.5F}, 6.5F, 2.2F, 4, ramps::GOLD, Lighting::Shiny);
    for (const engine::Vector2i spark : {engine::Vector2i{28, 15}, {16, 4}, {27, 2}}) {
        bake::sparkle(c.art(), spark, 1, ramps::GOLD.light);
    }
}

void hexbound_grimoire(PartCanvas& c) {
    // The pages fill x 8 to 27 and y 6 to 28, the cover x 5 to 25 and y 4 to 27, so two columns at
    // the right and one row below remain in sight as paper.
    c.rect({8, 6, 20, 23}, ramps::BONE, Lighting::Rim);         // the pages' edge
    c.rect({5, 4, 21, 24}, ramps::VIOLET, Lighting::Rim, true);  // the cover
    c.rect({5, 4, 3, 24}, ramps::VIOLET, Lighting::Flat);        // the spine
    c.art().fill_rect({5, 4, 1, 24}, ramps::VIOLET.light);
    for (const engine::Vector2i corner : {engine::Vector2i{23, 5}, {23, 25}}) {
        c.rect({corner.x, corner.y, 2, 2}, ramps::GOLD, Lighting::Shiny);
    }
    c.ellipse({11, 9, 11, 10}, ramps::BONE, Lighting::Round, true);
    // The jaw begins at row 17 and the skull's round ends at row 18, so they overlap and no cover
    // shows between them.
    c.rect({13, 17, 7, 4}, ramps::BONE, Lighting::Rim, true);
    engine::Image& art = c.art();
    for (const int x : {13, 17}) art.fill_rect({x, 13, 3, 3}, bake::OUTLINE);
    // The glints are the middle pixels of the two 3 by 3 sockets.
    art.set_pixel(14, 14, ramps::VIOLET.highlight);
    art.set_pixel(18, 14, ramps::VIOLET.highlight);
    // Three dark gaps in a jaw spanning x 13 to 19 leave bone at 13, 15, 17 and 19: four teeth.
    for (const int x : {14, 16, 18}) art.fill_rect({x, 19, 1, 2}, ramps::BONE.dark);
    bake::sparkle(art, {28, 3}, 1, ramps::VIOLET.highlight);
}

void blightspill_staff(PartCanvas& c) {
    c.line({6, 29}, {18, 13}, 2, ramps::WOOD, Lighting::Rim);
    c.line({16, 15}, {14, 10}, 2, ramps::OLIVE, Lighting::Rim, true);
    c.line({17, 15}, {23, 16}, 2, ramps::OLIVE, Lighting::Rim, true);
    // Laid over the two prongs, so the orb looks held by them.
    c.ellipse({14, 2, 14, 13}, ramps::MEADOW, Lighting::Round, true);
    bake::drop(c, {25, 16}, 2.5F, ramps::OLIVE, true);
    bake::drop(c, {10, 9}, 2.0F, ramps::OLIVE, true);
    bake::sparkle(c.art(), {18, 6}, 1, ramps::MEADOW.highlight);
}

void glacial_spear(PartCanvas& c) {
    c.line({3, 29}, {17, 15}, 2, ramps::WOOD, Lighting::Rim);
    // The binding straddles the shaft's end at (17, 15), and the ice head then covers its upper
    // part.
    c.line({16, 16}, {18, 14}, 3, ramps::BLUE, Lighting::Shiny, true);
    polygon(c, {{29.5F, 2.5F}, {27, 10}, {21, 15.5F}, {18.5F, 15}, {18, 13}, {22, 7}}, ramps::ICE, Lighting::Shiny,
            true);
    for (const Vector2 shard : {Vector2{14, 9}, Vector2{25, 20}}) {
        // A diamond four pixels wide and seven tall: the shard at (14, 9) spans x 12 to 16 and y
        // 5.5 to 12.5.
        polygon(c, {shard + Vector2(0, -3.5F), shard + Vector2(2, 0), shard + Vector2(0, 3.5F), shard + Vector2(-2, 0)},
                ramps::ICE, Lighting::Shiny, true);
    }
}

void wildfire_staff(PartCanvas& c) {
    c.line({5, 29}, {17, 16}, 2, ramps::WOOD, Lighting::Rim);
    bake::flame(c, {21.5F, 18.5F}, 14, 17.5F, true);
    // The socket is last so that it covers the shaft's end at (17, 16) and whatever of the flame
    // falls on the same pixels.
    c.rect({15, 15, 6, 3}, ramps::GOLD, Lighting::Shiny, true);
}

void umbral_staff(PartCanvas& c) {
    c.line({6, 29}, {18, 14}, 2, ramps::WOOD, Lighting::Rim);
    c.polygon({{15, 16}, {17, 10}, {20, 15}}, ramps::STONE, Lighting::Rim, true);
    c.polygon({{19, 17}, {25, 15}, {21, 19}}, ramps::STONE, Lighting::Rim, true);
    c.ellipse({16, 3, 12, 12}, ramps::VIOLET, Lighting::Round, true);
    // The dark core shares the orb's middle, (22, 9).
    c.art().fill_rect({20, 7, 4, 4}, ramps::VIOLET.dark);
    for (const engine::Vector2i mote : {engine::Vector2i{10, 6}, {28, 20}, {13, 13}}) {
        bake::sparkle(c.art(), mote, 1, ramps::VIOLET.highlight);
    }
}

void rattlebone_blade(PartCanvas& c) {
    c.line({7, 25}, {25, 7}, 4, ramps::BONE, Lighting::Rim);
    // Swapping x and y turns the knobs of one end into those of the other, as it does with the
    // shaft's ends (7, 25) and (25, 7).
    for (const Vector2 knob : {Vector2{5, 24}, Vector2{8, 27}, Vector2{24, 5}, Vector2{27, 8}}) {
        c.ellipse({static_cast<int>(knob.x) - 3, static_cast<int>(knob.y) - 3, 6, 6}, ramps::BONE, Lighting::Round,
                  true);
    }
    c.art().fill_rect({14, 16, 4, 1}, ramps::BONE.dark);
}

void blastcap_bomb(PartCanvas& c) {
    c.ellipse({4, 9, 20, 20}, ramps::STONE, Lighting::Round);
    // The neck's last row, 9, is the body's first, so no gap opens between them.
    c.rect({11, 6, 6, 4}, ramps::STONE, Lighting::Shiny, true);
    c.line({16, 6}, {22, 3}, 1, ramps::WOOD, Lighting::Flat, true);
    bake::flame(c, {24.5F, 5.5F}, 6, 6);
    bake::sparkle(c.art(), {27, 3}, 2, ramps::GOLD.light);
}

void runaway_minecart(PartCanvas& c) {
    c.polygon({{3, 10}, {29, 10}, {26, 23}, {6, 23}}, ramps::WOOD, Lighting::Rim);
    c.rect({3, 10, 26, 3}, ramps::STONE, Lighting::Shiny, true);
    c.art().fill_rect({8, 15, 16, 1}, ramps::WOOD.dark);
    c.art().fill_rect({8, 19, 16, 1}, ramps::WOOD.dark);
    // The wheels start at row 21, above the tub's floor at 23, and are laid after it to overlap
    // it.
    for (const int x : {6, 20}) c.ellipse({x, 21, 7, 7}, ramps::STONE, Lighting::Round, true);
    c.polygon({{9, 10}, {13, 5}, {17, 10}}, ramps::GOLD, Lighting::Shiny, true);
}

void thornbloom_staff(PartCanvas& c) {
    c.line({6, 29}, {17, 15}, 2, ramps::MEADOW, Lighting::Rim);
    for (const Vector2i thorn : {Vector2i{9, 24}, {13, 20}}) {
        // The thorn goes one column right of the listed point, on the shaft's right side: (9, 24)
        // marks (10, 24).
        c.art().set_pixel(thorn.x + 1, thorn.y, ramps::MEADOW.dark);
    }
    bake::star(c, {21, 10}, 9.0F, 4.0F, 5, ramps::RED, Lighting::Round, true);
    c.ellipse({18, 7, 6, 6}, ramps::GOLD, Lighting::Round, true);
}

void magma_maul(PartCanvas& c) {
    c.line({6, 29}, {16, 16}, 3, ramps::WOOD, Lighting::Rim);
    c.polygon({{9, 13}, {21, 3}, {29, 12}, {17, 22}}, ramps::STONE, Lighting::Rim, true);
    c.art().fill_rect({15, 10, 6, 2}, ramps::ORANGE.light);
    c.art().fill_rect({18, 13, 5, 2}, ramps::RED.light);
    c.art().set_pixel(21, 8, ramps::GOLD.highlight);
    bake::drop(c, {12, 22}, 2.5F, ramps::ORANGE, true);
}

void crossfire_repeater(PartCanvas& c) {
    c.line({5, 16}, {27, 16}, 3, ramps::WOOD, Lighting::Rim);
    std::vector<Vector2> bow;
    for (int i = 0; i <= 8; ++i) {
        // The angles run from -70 to 70 degrees in steps of 17.5, with i = 4 at zero, the bow's
        // foremost point. Width and height have separate radii, so the bow is a flattened arc and
        // not part of a circle.
        const float a = (-70.0F + 140.0F * static_cast<float>(i) / 8.0F) * PI / 180.0F;
        bow.push_back(Vector2(10, 16) + Vector2(std::cos(a) * 6.0F, std::sin(a) * 13.0F));
    }
    for (int i = 8; i >= 0; --i) {
        const float a = (-70.0F + 140.0F * static_cast<float>(i) / 8.0F) * PI / 180.0F;
        bow.push_back(Vector2(10, 16) + Vector2(std::cos(a) * 3.5F, std::sin(a) * 11.0F));
    }
    polygon(c, bow, ramps::STONE, Lighting::Shiny, true);
    // The string joins the bow's tips: at 70 degrees either way the outer edge reaches about
    // (12.1, 3.8) and (12.1, 28.2).
    c.line({13, 4}, {13, 28}, 1, ramps::BONE, Lighting::Flat);
    c.polygon({{27, 13}, {30, 16}, {27, 19}}, ramps::GOLD, Lighting::Shiny, true);
}

void wispcaller_staff(PartCanvas& c) {
    c.line({5, 29}, {17, 11}, 3, ramps::WOOD, Lighting::Rim);
    c.polygon({{14, 12}, {17, 4}, {21, 12}, {17, 15}}, ramps::TEAL, Lighting::Shiny, true);
    for (const engine::Rect2i wisp : {engine::Rect2i{22, 3, 7, 7}, {22, 16, 6, 6}, {4, 6, 6, 6}}) {
        c.ellipse(wisp, ramps::MEADOW, Lighting::Round, true);
        // Measured from the box's corner, so the glint stays at the upper left for both wisp
        // sizes.
        c.art().set_pixel(wisp.position.x + 2, wisp.position.y + 2, ramps::MEADOW.highlight);
    }
}

void skyfall_trident(PartCanvas& c) {
    c.line({8, 29}, {17, 13}, 2, ramps::STONE, Lighting::Shiny);
    c.line({12, 14}, {22, 19}, 2, ramps::STONE, Lighting::Shiny, true);
    // The outer prongs rise from the crossbar, the middle one from the shaft's end at (17, 13).
    for (const std::pair<Vector2i, Vector2i>& prong : {std::pair{Vector2i{13, 15}, Vector2i{11, 7}},
                                                        {Vector2i{17, 13}, Vector2i{19, 4}},
                                                        {Vector2i{21, 18}, Vector2i{28, 13}}}) {
        c.line(prong.first, prong.second, 2, ramps::ICE, Lighting::Shiny, true);
    }
    bake::bolt(c, {{22, 2}, {7, 10}}, ramps::GOLD, true);
}

void stormclaw_gauntlet(PartCanvas& c) {
    c.rect({7, 18, 13, 11}, ramps::STONE, Lighting::Shiny);
    c.rect({7, 15, 13, 4}, ramps::GOLD, Lighting::Shiny, true);
    for (const float x : {8.0F, 12.0F, 16.0F}) {
        // A claw's base equals the step between claws, 4, so the three stand side by side from x 8
        // to 20; the tip at x + 3 makes them lean right.
        c.polygon({{x, 15}, {x + 4, 15}, {x + 3, 5}}, ramps::BONE, Lighting::Shiny, true);
    }
    bake::bolt(c, {{21, 6}, {8, 17}}, ramps::GOLD, true);
}

void phantom_flail(PartCanvas& c) {
    c.line({4, 29}, {11, 21}, 3, ramps::WOOD, Lighting::Rim);
    for (int i = 0; i < 4; ++i) {
        // The links climb diagonally, (12, 19), (14, 17), (16, 15), (18, 13), touching at their
        // corners. The last lies under the head, which is laid afterwards, so the chain seems to
        // run into it.
        const int x = 12 + 2 * i;
        const int y = 19 - 2 * i;
        c.rect({x, y, 2, 2}, ramps::STONE, Lighting::Shiny, true);
    }
    c.ellipse({16, 4, 12, 12}, ramps::ICE, Lighting::Round, true);
    for (const Vector2i spike : {Vector2i{21, 2}, {28, 9}, {15, 9}}) {
        c.art().fill_rect({spike.x, spike.y, 2, 2}, ramps::ICE.highlight);
    }
    c.art().fill_rect({19, 8, 2, 2}, ramps::BLUE.dark);
    c.art().fill_rect({23, 8, 2, 2}, ramps::BLUE.dark);
}

void dawnbreaker(PartCanvas& c) {
    // The sun comes first, to stand behind the blade.
    bake::star(c, {21, 10}, 10.0F, 4.0F, 8, ramps::GOLD, Lighting::Shiny);
    bake::sword(c, {5, 28}, {25, 5}, {&ramps::SAND, &ramps::GOLD, &ramps::RED, 2.5F, 5.0F, 0.22F});
    bake::sparkle(c.art(), {27, 3}, 2, ramps::GOLD.highlight);
}

// Built on the first call and kept until the program ends, so the reference stays valid. The
// string decides the file name, and it differs from the painter's name for hexbound_skull and
// wildfire_blade; a painter missing from this table writes no icon.
const std::vector<bake::NamedIcon>& weapons() {
    static const std::vector<bake::NamedIcon> all{
        {"whirlwind_greatsword", whirlwind_greatsword}, {"ironhide_cleaver", ironhide_cleaver},
        {"shadow_daggers", shadow_daggers},             {"runespark_wand", runespark_wand},
        {"hexbound_skull", hexbound_grimoire},          {"blightspill_staff", blightspill_staff},
        {"glacial_spear", glacial_spear},               {"wildfire_blade", wildfire_staff},
        {"umbral_staff", umbral_staff},                 {"rattlebone_blade", rattlebone_blade},
        {"blastcap_bomb", blastcap_bomb},               {"runaway_minecart", runaway_minecart},
        {"thornbloom_staff", thornbloom_staff},         {"magma_maul", magma_maul},
        {"crossfire_repeater", crossfire_repeater},     {"wispcaller_staff", wispcaller_staff},
        {"skyfall_trident", skyfall_trident},           {"stormclaw_gauntlet", stormclaw_gauntlet},
        {"phantom_flail", phantom_flail},               {"dawnbreaker", dawnbreaker},
    };
    return all;
}

void bake_weapon_icons(bake::BakeOutput& output) {
    bake::write_icons(output, "Icons/InGame/weapons/", weapons(), SIZE);
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_weapon_icons); }
