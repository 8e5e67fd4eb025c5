// Bakes the icons of the twenty run armours, Icons/InGame/armor/<file>.png, 32 × 32: each the piece its name says
// (breastplate, mail, robe, hood, plate, hauberk, carapace, boots, shroud, belt, helm, crown, wraps, gauntlets,
// shields, mantle), in the colours of what it does.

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

// Side of the square canvas in pixels, passed to write_icons. The drawing functions use literal
// coordinates laid out for 32, so changing this number alone would not rescale any picture.
// Corners of polygons mirror as x and 32 - x (4 and 28), while single pixels mirror as x and 31 -
// x (7 and 24).
constexpr int SIZE = 32;

// A torso piece: shoulders, a waist and a neck opening.
void torso(PartCanvas& c, const bake::Ramp& ramp, bool long_hem = false) {
    // The two lower corners share this value, so the hem stays level. Trim added by a caller has
    // to end above 27, or above 30 with long_hem.
    const float hem = long_hem ? 30.0F : 27.0F;
    c.polygon({{4, 9}, {11, 5}, {21, 5}, {28, 9}, {26, 16}, {23, 15}, {23, hem}, {9, hem}, {9, 15}, {6, 16}}, ramp,
              Lighting::Rim);
    // The neck opening goes on after the body, which would otherwise cover it. It ends in
    // STONE.dark whatever ramp the caller chose for the garment.
    bake::fill_polygon(c.part(), std::vector<engine::Vector2>{{12, 5}, {20, 5}, {16, 10}}, ramp.mid);
    c.lay_colour(ramps::STONE.dark);
}

// Draws one boot with its toe to the right, from x to x + 13, so x may be at most 18 to stay on
// the canvas. The pairs use 3 and 15: the first reaches 16, and the second, drawn later, overlaps
// its toe slightly. The casts are needed because braces reject narrowing a non-constant int to
// float.
void boot(PartCanvas& c, const bake::Ramp& ramp, int x) {
    c.polygon({{static_cast<float>(x), 5},
               {static_cast<float>(x) + 7, 5},
               {static_cast<float>(x) + 7, 21},
               {static_cast<float>(x) + 13, 24},
               {static_cast<float>(x) + 13, 28},
               {static_cast<float>(x), 28}},
              ramp, Lighting::Rim, true);
}

void ironclad_breastplate(PartCanvas& c) {
    torso(c, ramps::STONE);
    c.rect({12, 12, 8, 10}, ramps::STONE, Lighting::Shiny, true);
    // The upper two rivets sit on the shoulders and the lower two under the chest plate, whose
    // last row is 21, so the plate hides none of them.
    for (const Vector2i rivet : {Vector2i{7, 10}, {24, 10}, {11, 25}, {20, 25}})
        c.art().set_pixel(rivet.x, rivet.y, ramps::BONE.highlight);
}

void thornspike_mail(PartCanvas& c) {
    torso(c, ramps::STONE);
    // Gives rows 12, 15, 18, 21 and 24, all above the short hem at 27.
    for (int y = 12; y < 26; y += 3) c.art().fill_rect({10, y, 12, 1}, ramps::STONE.dark);
    for (const Vector2i spike : {Vector2i{4, 9}, {27, 9}, {8, 17}, {23, 17}}) {
        // Each point marks the middle of a spike's base: the base runs 2 to either side and the
        // tip is 5 higher, so {4, 9} spans x 2 to 6 with its tip at y 4.
        c.polygon({{static_cast<float>(spike.x) - 2, static_cast<float>(spike.y)},
                   {static_cast<float>(spike.x) + 2, static_cast<float>(spike.y)},
                   {static_cast<float>(spike.x), static_cast<float>(spike.y) - 5}},
                  ramps::MEADOW, Lighting::Shiny, true);
    }
}

void renewal_vestments(PartCanvas& c) {
    torso(c, ramps::MEADOW, true);
    c.rect({15, 10, 2, 20}, ramps::GOLD, Lighting::Flat);
    bake::heart(c, {{11, 13}, {10, 9}}, ramps::RED, true);
}

void ghostweave_hood(PartCanvas& c) {
    c.polygon({{16, 2}, {27, 12}, {28, 29}, {4, 29}, {5, 12}}, ramps::BLUE, Lighting::Rim);
    c.ellipse({9, 11, 14, 14}, ramps::STONE, Lighting::Flat);
    // Covers nearly all of the stone ellipse, leaving only slivers of it as an edge around the
    // dark opening. The eyes must follow, or this fill would erase them.
    c.art().fill_rect({10, 12, 12, 12}, bake::OUTLINE);
    c.art().fill_rect({12, 17, 2, 2}, ramps::ICE.highlight);
    c.art().fill_rect({18, 17, 2, 2}, ramps::ICE.highlight);
}

void magma_core_plate(PartCanvas& c) {
    torso(c, ramps::STONE);
    c.ellipse({11, 11, 10, 10}, ramps::ORANGE, Lighting::Round, true);
    c.art().fill_rect({15, 14, 2, 3}, ramps::GOLD.highlight);
    c.art().fill_rect({9, 22, 4, 1}, ramps::RED.light);
    c.art().fill_rect({19, 20, 4, 1}, ramps::RED.light);
}

void bloodsoaked_hauberk(PartCanvas& c) {
    torso(c, ramps::STONE, true);
    // The long hem leaves room for six rows, 11 to 26. The drops come afterwards so that the mail
    // lines do not cut through them.
    for (int y = 11; y < 29; y += 3) c.art().fill_rect({10, y, 12, 1}, ramps::STONE.dark);
    bake::drop(c, {13, 12}, 3.0F, ramps::RED, true);
    bake::drop(c, {20, 18}, 2.5F, ramps::RED, true);
}

void frostguard_carapace(PartCanvas& c) {
    c.polygon({{16, 3}, {28, 10}, {26, 26}, {16, 30}, {6, 26}, {4, 10}}, ramps::ICE, Lighting::Shiny);
    c.line({16, 4}, {16, 29}, 1, ramps::BLUE, Lighting::Flat);
    bake::snowflake(c, {16, 16}, 6, ramps::BONE);
}

void stormstride_boots(PartCanvas& c) {
    boot(c, ramps::BLUE, 3);
    boot(c, ramps::BLUE, 15);
    bake::bolt(c, {{22, 2}, {8, 12}}, ramps::GOLD, true);
}

void gravekeepers_shroud(PartCanvas& c) {
    c.polygon({{16, 3}, {26, 9}, {29, 29}, {3, 29}, {6, 9}}, ramps::STONE, Lighting::Rim);
    c.ellipse({10, 7, 12, 13}, ramps::BONE, Lighting::Round, true);
    c.art().fill_rect({12, 12, 3, 3}, bake::OUTLINE);
    c.art().fill_rect({17, 12, 3, 3}, bake::OUTLINE);
    c.art().fill_rect({14, 17, 4, 1}, ramps::BONE.dark);
}

void gilded_emperors_belt(PartCanvas& c) {
    c.rect({2, 12, 28, 8}, ramps::RED, Lighting::Rim);
    // Taller than the strap, rows 9 to 22 against 12 to 19, so the buckle stands out above and
    // below it.
    c.rect({11, 9, 10, 14}, ramps::GOLD, Lighting::Shiny, true);
    c.ellipse({14, 13, 5, 6}, ramps::BLUE, Lighting::Round, true);
}

void gravewatch_helm(PartCanvas& c) {
    c.polygon({{6, 8}, {16, 3}, {26, 8}, {27, 28}, {5, 28}}, ramps::STONE, Lighting::Shiny);
    // This bar and the stem below it form a T-shaped opening. The eyes lie on row 15, the middle
    // of the bar's three rows, which keeps dark pixels above and below them.
    c.art().fill_rect({9, 14, 14, 3}, bake::OUTLINE);
    c.art().fill_rect({15, 17, 2, 9}, bake::OUTLINE);
    c.art().fill_rect({11, 15, 2, 1}, ramps::MEADOW.highlight);
    c.art().fill_rect({19, 15, 2, 1}, ramps::MEADOW.highlight);
}

void sovereigns_crown(PartCanvas& c) {
    c.polygon({{3, 24}, {3, 9}, {9, 16}, {16, 5}, {23, 16}, {29, 9}, {29, 24}}, ramps::GOLD, Lighting::Shiny);
    // The band covers rows 22 to 26, hiding the straight lower edge of the spiked shape at 24.
    c.rect({3, 22, 26, 5}, ramps::GOLD, Lighting::Rim, true);
    c.ellipse({14, 16, 5, 5}, ramps::RED, Lighting::Round, true);
    for (const int x : {7, 24}) c.ellipse({x - 1, 22, 4, 4}, ramps::BLUE, Lighting::Round, true);
}

void bloodbound_wraps(PartCanvas& c) {
    for (int i = 0; i < 5; ++i) {
        // Strips are 3 thick and 4 apart, which leaves a narrow gap between them, and each rises
        // by 2 towards the right. Even i takes BONE and odd i SAND, so the first and last strips
        // match.
        c.line({5, 8 + 4 * i}, {27, 6 + 4 * i}, 3, i % 2 ? ramps::SAND : ramps::BONE, Lighting::Rim, true);
    }
    bake::drop(c, {20, 20}, 3.0F, ramps::RED, true);
    c.line({7, 26}, {4, 30}, 2, ramps::SAND, Lighting::Rim);
}

void spellguard_gauntlets(PartCanvas& c) {
    for (const int x : {3, 17}) {
        c.rect({x, 13, 12, 15}, ramps::VIOLET, Lighting::Rim, true);
        // The cuff's last row, 13, is also the hand's first, so the two join without a gap and the
        // cuff lies on top.
        c.rect({x, 9, 12, 5}, ramps::STONE, Lighting::Shiny, true);
        c.art().set_pixel(x + 5, 20, ramps::VIOLET.highlight);
        c.art().set_pixel(x + 6, 20, ramps::VIOLET.highlight);
    }
    bake::sparkle(c.art(), {16, 5}, 2, ramps::VIOLET.highlight);
}

void trailrunner_boots(PartCanvas& c) {
    boot(c, ramps::WOOD, 3);
    boot(c, ramps::WOOD, 15);
    c.line({1, 10}, {3, 10}, 1, ramps::SAND, Lighting::Flat);
    // Both seams start 2 to the right of their boot's x, 5 for 3 and 17 for 15, and must move
    // along with the boots.
    c.art().fill_rect({5, 24, 9, 1}, ramps::SAND.light);
    c.art().fill_rect({17, 24, 9, 1}, ramps::SAND.light);
}

void phasewalker_boots(PartCanvas& c) {
    boot(c, ramps::TEAL, 3);
    boot(c, ramps::TEAL, 15);
    for (const Vector2i mote : {Vector2i{27, 6}, {13, 4}, {29, 16}})
        bake::sparkle(c.art(), mote, 1, ramps::TEAL.highlight);
}

// Shared base of the two plain shields. The rim is painted as a full shield and the face over it,
// inset by about 3, so what remains visible of the first is the border. Emblems go on afterwards
// and should stay within the face, x 7 to 25 and narrowing to a point at y 26.
void shield(PartCanvas& c, const bake::Ramp& face, const bake::Ramp& rim) {
    c.polygon({{4, 4}, {28, 4}, {27, 18}, {16, 29}, {5, 18}}, rim, Lighting::Shiny);
    c.polygon({{7, 7}, {25, 7}, {24, 17}, {16, 26}, {8, 17}}, face, Lighting::Rim);
}

void silverward_shield(PartCanvas& c) {
    shield(c, ramps::BONE, ramps::STONE);
    c.rect({15, 8, 2, 17}, ramps::BLUE, Lighting::Flat);
    c.rect({9, 13, 14, 2}, ramps::BLUE, Lighting::Flat);
}

void reprisal_bulwark(PartCanvas& c) {
    shield(c, ramps::RED, ramps::STONE);
    // With a reach of 7 around {16, 15} the star stays between y 8 and 22, inside the face.
    bake::star(c, {16, 15}, 7.0F, 3.0F, 4, ramps::STONE, Lighting::Shiny, true);
}

void verdant_mantle(PartCanvas& c) {
    c.polygon({{8, 4}, {24, 4}, {29, 29}, {3, 29}}, ramps::MEADOW, Lighting::Rim);
    c.rect({8, 4, 16, 4}, ramps::OLIVE, Lighting::Rim, true);
    // These are the upper left corners of 5 by 3 boxes, not centres: {19, 20} covers columns 19 to
    // 23 and rows 20 to 22.
    for (const Vector2i leaf : {Vector2i{10, 14}, {19, 20}, {13, 24}}) {
        c.ellipse({leaf.x, leaf.y, 5, 3}, ramps::OLIVE, Lighting::Round, true);
    }
    c.ellipse({14, 5, 4, 4}, ramps::GOLD, Lighting::Round, true);
}

void bastion_aegis(PartCanvas& c) {
    // Has a peaked top, so it draws its own border and face instead of calling shield, in the same
    // order: outer shape first, inner one over it.
    c.polygon({{3, 6}, {16, 2}, {29, 6}, {28, 19}, {16, 30}, {4, 19}}, ramps::GOLD, Lighting::Shiny);
    c.polygon({{7, 8}, {16, 5}, {25, 8}, {24, 18}, {16, 26}, {8, 18}}, ramps::BLUE, Lighting::Rim);
    c.ellipse({12, 10, 9, 9}, ramps::GOLD, Lighting::Round, true);
}

// Pairs each file name with the function that draws it. The string alone decides the name of the
// image, so renaming a function leaves the output unchanged, while editing a string changes the
// path under the folder. A new drawing function has no effect until it is listed here.
void bake_armor_icons(bake::BakeOutput& output) {
    const std::vector<bake::NamedIcon> armors{
        {"ironclad_breastplate", ironclad_breastplate},
        {"thornspike_mail", thornspike_mail},
        {"renewal_vestments", renewal_vestments},
        {"ghostweave_hood", ghostweave_hood},
        {"magma_core_plate", magma_core_plate},
        {"bloodsoaked_hauberk", bloodsoaked_hauberk},
        {"frostguard_carapace", frostguard_carapace},
        {"stormstride_boots", stormstride_boots},
        {"gravekeepers_shroud", gravekeepers_shroud},
        {"gilded_emperors_belt", gilded_emperors_belt},
        {"gravewatch_helm", gravewatch_helm},
        {"sovereigns_crown", sovereigns_crown},
        {"bloodbound_wraps", bloodbound_wraps},
        {"spellguard_gauntlets", spellguard_gauntlets},
        {"trailrunner_boots", trailrunner_boots},
        {"phasewalker_boots", phasewalker_boots},
        {"silverward_shield", silverward_shield},
        {"reprisal_bulwark", reprisal_bulwark},
        {"verdant_mantle", verdant_mantle},
        {"bastion_aegis", bastion_aegis},
    };
    bake::write_icons(output, "Icons/InGame/armor/", armors, SIZE);
}

}  // namespace

// Hands over the bake function as a callback and returns run_baker's result as the exit code of
// the process.
int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_armor_icons); }
