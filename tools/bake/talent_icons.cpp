// Bakes the skill tree's talent icons, Icons/Talents/<stat key>.png for the 22 stat keys and
// Icons/Talents/final_<branch>.png for the seven finals, 32 × 32 each (the tree draws a talent 42 tree units across,
// about 25 px at its closest zoom, and a final 78).
//
// A stat icon is the object the stat is about: an element's chance its bare sign (flame, snowflake, bolt), its
// weapon damage a sword taken by that element, a weapon class its weapon. A final is its branch's sign on a gold-
// rimmed medallion of the branch's colour, so the seven stand apart from the talents around them.

#include <array>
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
namespace ramps = bake::ramps;

// The canvas size and the measure for the rings of area(); the other icons use literal coordinates
// made for 32 px and won't follow a change here.
constexpr int SIZE = 32;
constexpr float PI = 3.14159265F;
// Written into pixels to cut holes in a shape. This works only where the drawing call stores the
// colour; blending a colour of zero alpha would change nothing.
constexpr engine::Color CLEAR(0, 0, 0, 0);

// Draws in two steps: the shape is filled on the canvas's part layer, then lay() shades it with
// the ramp and puts it on the picture. Each call is thus a part of its own, and later calls cover
// earlier ones.
void polygon(PartCanvas& c, const std::vector<Vector2>& points, const bake::Ramp& ramp,
             Lighting lighting = Lighting::Rim, bool separate = false) {
    bake::fill_polygon(c.part(), points, ramp.mid);
    c.lay(ramp, lighting, separate);
}

// The points of a band of a circle between two angles (degrees, clockwise from the right), outer edge then inner.
std::vector<Vector2> arc_band(Vector2 centre, float outer, float inner, float from, float to) {
    // Collects 26 points, 13 on each edge, since both loops include their end angle.
    std::vector<Vector2> points;
    constexpr int STEPS = 12;
    for (int i = 0; i <= STEPS; ++i) {
        // The division is done in float, so the angle moves evenly: from 190 to 350, step 6 of 12
        // gives 270, which is straight up because y grows downwards.
        const float a = (from + (to - from) * static_cast<float>(i) / STEPS) * PI / 180.0F;
        points.push_back(centre + Vector2::from_angle(a) * outer);
    }
    // The inner edge runs backwards so that the closed polygon goes round the band; in the same
    // direction as the outer edge its outline would cross itself.
    for (int i = STEPS; i >= 0; --i) {
        const float a = (from + (to - from) * static_cast<float>(i) / STEPS) * PI / 180.0F;
        points.push_back(centre + Vector2::from_angle(a) * inner);
    }
    return points;
}

// --- Stats -------------------------------------------------------------------------------------------------------

void hp(PartCanvas& c) {
    bake::heart(c, {3, 5, 26, 23}, ramps::RED);
    // Painting on c.art() goes straight to the finished picture, without the shading of lay(), so
    // it must come after the part it decorates.
    bake::sparkle(c.art(), {10, 10}, 1, ramps::RED.highlight);
}

void defense(PartCanvas& c) {
    polygon(c, {{5, 3}, {27, 3}, {27, 15}, {16, 29.5F}, {5, 15}}, ramps::STONE, Lighting::Shiny);
    // Set 3 px inside the stone shield at the top and sides, which leaves the first shape visible
    // as a rim.
    polygon(c, {{8, 6}, {24, 6}, {24, 15}, {16, 25.5F}, {8, 15}}, ramps::BLUE, Lighting::Rim, true);
    // Both bars go into one part before lay(), so they are shaded as a single cross with no edge
    // where they meet.
    engine::Image& cross = c.part();
    cross.fill_rect({15, 8, 3, 15}, ramps::GOLD.mid);
    cross.fill_rect({10, 12, 13, 3}, ramps::GOLD.mid);
    c.lay(ramps::GOLD, Lighting::Shiny, true);
}

void damage(PartCanvas& c) {
    const bake::SwordLook look{&ramps::BONE, &ramps::GOLD, &ramps::WOOD, 2.2F, 4.5F, 0.24F};
    bake::sword(c, {27, 28}, {5, 4}, look);
    // Mirrors the first sword about x = 16 and lies over it at the crossing.
    bake::sword(c, {5, 28}, {27, 4}, look);
}

void fire_damage(PartCanvas& c) {
    // The flame comes first so that the sword stands in front of it.
    bake::flame(c, {17, 30.5F}, 24, 29);
    bake::sword(c, {8, 28}, {25, 5}, {&ramps::BONE, &ramps::GOLD, &ramps::WOOD, 2.2F, 4.5F, 0.24F});
}

void ice_damage(PartCanvas& c) {
    bake::sword(c, {7, 28}, {27, 4}, {&ramps::ICE, &ramps::BLUE, &ramps::STONE, 2.6F, 5.0F, 0.24F});
    for (const Vector2 shard : {Vector2{8, 11}, Vector2{24, 22}, Vector2{12, 4}}) {
        // A diamond 5 px wide and 7 px high around the shard's centre: {8, 11} reaches from 5.5 to
        // 10.5 across and from 7.5 to 14.5 down.
        polygon(c, {shard + Vector2(0, -3.5F), shard + Vector2(2.5F, 0), shard + Vector2(0, 3.5F),
                    shard + Vector2(-2.5F, 0)},
                ramps::ICE, Lighting::Shiny, true);
    }
}

void lightning_damage(PartCanvas& c) {
    bake::sword(c, {6, 28}, {27, 5}, {&ramps::BONE, &ramps::STONE, &ramps::WOOD, 2.2F, 4.5F, 0.24F});
    // The second pair is a size, not an end point: the bolt spans x 12 to 27 and y 2 to 29, in
    // front of the blade.
    bake::bolt(c, {{12, 2}, {15, 27}}, ramps::GOLD, true);
}

void melee_damage(PartCanvas& c) {
    // The haft is drawn first; the blade and the spike overlap its upper end near {20, 6}, so the
    // head looks fixed to it.
    c.line({7, 29}, {20, 6}, 3, ramps::WOOD, Lighting::Rim);
    // A broad bearded blade to the right of the haft's head, a spike to its left.
    polygon(c, {{17.5F, 5.5F}, {21.5F, 5}, {25.5F, 1.5F}, {29, 7}, {29.5F, 14}, {27, 20.5F}, {23, 15}, {18.5F, 12.5F}},
            ramps::STONE, Lighting::Shiny, true);
    polygon(c, {{18, 6.5F}, {12, 5}, {17, 11}}, ramps::STONE, Lighting::Shiny, true);
}

void ranged_damage(PartCanvas& c) {
    engine::Image& bow = c.part();
    const std::array<engine::Vector2i, 7> limb{{{11, 2}, {7, 6}, {5, 11}, {4, 16}, {5, 21}, {7, 26}, {11, 30}}};
    // Seven points give six segments, so the loop stops one short of the last point. All six share
    // one part and are shaded together as one curved limb.
    for (size_t i = 0; i + 1 < limb.size(); ++i) bake::draw_line(bow, limb[i], limb[i + 1], ramps::WOOD.mid, 2);
    c.lay(ramps::WOOD, Lighting::Rim);
    // The string is two halves that meet at x = 15, where the arrow's shaft begins, so the bow
    // looks drawn. Move the shaft's start and these end points must follow.
    bake::draw_line(c.art(), {12, 3}, {15, 15}, ramps::BONE.light);
    bake::draw_line(c.art(), {15, 16}, {12, 29}, ramps::BONE.light);
    c.rect({15, 15, 11, 2}, ramps::WOOD, Lighting::Shiny, true);
    polygon(c, {{24.5F, 11.5F}, {30.5F, 16}, {24.5F, 20.5F}}, ramps::STONE, Lighting::Shiny, true);
    polygon(c, {{12, 12}, {17, 14.5F}, {17, 17.5F}, {12, 20}}, ramps::RED, Lighting::Rim, true);
}

void magic_damage(PartCanvas& c) {
    c.line({6, 29}, {20, 12}, 2, ramps::WOOD, Lighting::Rim);
    c.line({18, 14}, {15, 9}, 2, ramps::GOLD, Lighting::Shiny, true);
    c.line({19, 14}, {26, 14}, 2, ramps::GOLD, Lighting::Shiny, true);
    // The orb is laid after the two gold prongs and hides their inner edges, so it appears to rest
    // between them.
    c.ellipse({16, 2, 13, 13}, ramps::VIOLET, Lighting::Round, true);
    bake::sparkle(c.art(), {20, 6}, 1, ramps::VIOLET.highlight);
}

void burn_chance(PartCanvas& c) { bake::flame(c, {16, 30.5F}, 27, 29.5F); }

void chill_chance(PartCanvas& c) { bake::snowflake(c, {15, 15}, 13, ramps::ICE); }

// Position and size again: the bolt reaches from 4 to 27 across and from 1.5 to 30.5 down, almost
// the full height.
void zap_chance(PartCanvas& c) { bake::bolt(c, {{4, 1.5F}, {23, 29}}, ramps::GOLD); }

void crit(PartCanvas& c) {
    engine::Image& ring = c.part();
    bake::fill_ellipse(ring, {3, 3, 26, 26}, ramps::RED.mid);
    // Cutting a smaller disc out of the first leaves a ring 4 px thick, from 3 to 7 on each side.
    bake::fill_ellipse(ring, {7, 7, 18, 18}, CLEAR);
    // The four ticks must follow the hole. Each is 8 px long and reaches past the ring's inner
    // edge: this one covers rows 1 to 8 while the hole starts at row 7, so cutting afterwards
    // would trim it.
    ring.fill_rect({15, 1, 2, 8}, ramps::RED.mid);
    ring.fill_rect({15, 23, 2, 8}, ramps::RED.mid);
    ring.fill_rect({1, 15, 8, 2}, ramps::RED.mid);
    ring.fill_rect({23, 15, 8, 2}, ramps::RED.mid);
    c.lay(ramps::RED, Lighting::Rim);
    bake::star(c, {16, 16}, 6.5F, 2.0F, 4, ramps::GOLD, Lighting::Shiny, true);
}

void dodge(PartCanvas& c) {
    polygon(c, {{26, 2.5F}, {28.5F, 8}, {26, 15}, {20, 22}, {12.5F, 26.5F}, {8.5F, 27.5F}, {9.5F, 23},
                {13, 16}, {18, 9}},
            ramps::BONE, Lighting::Rim);
    // The quill runs past the feather's lower end at {7, 29}, and is painted on the picture so
    // that it stays a thin dark line.
    bake::draw_line(c.art(), {7, 29}, {25, 5}, ramps::BONE.dark);
    for (const engine::Vector2i notch : {engine::Vector2i{23, 14}, {16, 21}}) {
        // Two-pixel nicks are erased from the finished picture, quill included, so this has to
        // come after both are drawn.
        c.art().set_pixel(notch.x, notch.y, CLEAR);
        c.art().set_pixel(notch.x + 1, notch.y, CLEAR);
    }
    // The streaks shorten downwards: rows 9, 14 and 19 give lengths 6, 5 and 4.
    for (const int y : {9, 14, 19}) c.rect({2, y, 6 - (y - 9) / 5, 1}, ramps::ICE, Lighting::Flat);
}

void lifesteal(PartCanvas& c) {
    bake::drop(c, {16, 9}, 8.0F, ramps::RED);
    // Fangs under an upper lip, biting down on the drop.
    polygon(c, {{4, 6}, {9, 2}, {23, 2}, {28, 6}, {24, 7}, {8, 7}}, ramps::RED, Lighting::Rim, true);
    // The fangs end at y = 12.5, below the top of the drop at 9, and are laid after it, so they
    // seem to pierce it. The lip is already in place, and the fangs start inside its lower edge.
    polygon(c, {{8.5F, 6}, {13, 6}, {11, 12.5F}}, ramps::BONE, Lighting::Shiny, true);
    polygon(c, {{19, 6}, {23.5F, 6}, {21, 12.5F}}, ramps::BONE, Lighting::Shiny, true);
    bake::sparkle(c.art(), {12, 20}, 1, ramps::RED.highlight);
}

void cooldown(PartCanvas& c) {
    // The glass narrows to 2 px at the waist, between x = 15 and 17. Its upper and lower ends are
    // covered later by the wooden plates.
    polygon(c, {{10, 5}, {22, 5}, {22, 8}, {17, 15.5F}, {17, 16.5F}, {22, 24}, {22, 27}, {10, 27}, {10, 24},
                {15, 16.5F}, {15, 15.5F}, {10, 8}},
            ramps::ICE, Lighting::Rim);
    polygon(c, {{11.5F, 9}, {20.5F, 9}, {16.5F, 14.5F}, {15.5F, 14.5F}}, ramps::SAND, Lighting::Rim);
    polygon(c, {{11, 26.5F}, {21, 26.5F}, {19, 22}, {16, 20.5F}, {13, 22}}, ramps::SAND, Lighting::Rim);
    // The falling sand joins the waist to the heap, whose top is at 20.5; it is drawn over both
    // sand shapes so the stream isn't broken.
    bake::draw_line(c.art(), {16, 15}, {16, 21}, ramps::SAND.light);
    c.line({7, 5}, {7, 27}, 2, ramps::WOOD, Lighting::Rim, true);
    c.line({25, 5}, {25, 27}, 2, ramps::WOOD, Lighting::Rim, true);
    // The plates come last because they hide the ends of the posts as well as the rims of the
    // glass.
    c.rect({4, 2, 24, 3}, ramps::WOOD, Lighting::Rim, true);
    c.rect({4, 27, 24, 3}, ramps::WOOD, Lighting::Rim, true);
}

void speed(PartCanvas& c) {
    polygon(c, {{10, 8}, {19, 8}, {19, 19}, {26, 21}, {29, 24}, {29, 28}, {10, 28}}, ramps::WOOD, Lighting::Rim);
    // The sole and the cuff overlap the boot's lower and upper edges, so they are laid after it;
    // the wing follows, in front of the heel.
    c.rect({9, 27, 21, 3}, ramps::STONE, Lighting::Rim, true);
    c.rect({9, 5, 11, 4}, ramps::GOLD, Lighting::Shiny, true);
    polygon(c, {{11, 11}, {4, 5.5F}, {2.5F, 9.5F}, {4.5F, 12}, {1.5F, 14}, {4.5F, 17}, {3, 20}, {11, 19}},
            ramps::BONE, Lighting::Shiny, true);
    // Thin lines that part the wing into feathers, painted on the picture once the wing is shaded.
    bake::draw_line(c.art(), {4, 11}, {9, 13}, ramps::BONE.mid);
    bake::draw_line(c.art(), {4, 16}, {9, 16}, ramps::BONE.mid);
}

void melee_area(PartCanvas& c) {
    // The swing is a band 4 px thick over the top of its centre, from 10 degrees above the left to
    // 10 above the right. Its inner edge is highest at 19 - 10.5 = 8.5, close to the sword's end
    // at y = 8.
    polygon(c, arc_band({16, 19}, 14.5F, 10.5F, 190, 350), ramps::ICE, Lighting::Shiny);
    bake::sword(c, {16, 30}, {16, 8}, {&ramps::BONE, &ramps::GOLD, &ramps::WOOD, 2.2F, 5.0F, 0.22F});
}

void reach(PartCanvas& c) {
    c.line({3, 29}, {18, 14}, 2, ramps::WOOD, Lighting::Rim);
    // The spearhead covers the end of the shaft at {18, 14}, so it has to be laid second.
    polygon(c, {{23, 8.5F}, {21.5F, 15.5F}, {18.5F, 16}, {16.5F, 13.5F}, {17, 10.5F}}, ramps::STONE, Lighting::Shiny,
            true);
    for (const engine::Vector2i corner : {engine::Vector2i{25, 7}, {29, 3}}) {
        engine::Image& chevron = c.part();
        // Each chevron is an arm in from the left and an arm down from the same corner, so it
        // points to the upper right: {25, 7} joins {21, 7} and {25, 11}. Each is laid before the
        // next begins.
        bake::draw_line(chevron, {corner.x - 4, corner.y}, corner, ramps::GOLD.mid, 2);
        bake::draw_line(chevron, corner, {corner.x, corner.y + 4}, ramps::GOLD.mid, 2);
        c.lay(ramps::GOLD, Lighting::Shiny);
    }
}

void area(PartCanvas& c) {
    // Ripples spreading from a burst: rings of growing size, the outer one broken.
    const auto ring = [&](int inset, int thickness, const bake::Ramp& ramp, bool broken) {
        // Every ring is cut on its own part and laid before the next, so its hole clears only that
        // layer and not what is already on the picture.
        engine::Image& layer = c.part();
        bake::fill_ellipse(layer, {inset, inset, SIZE - 2 * inset, SIZE - 2 * inset}, ramp.mid);
        // The hole is inset further by the thickness on all sides: inset 1 and thickness 3 give a
        // 30 px disc with a 24 px hole, inset 7 an 18 px disc with a 12 px hole.
        const int hole = inset + thickness;
        bake::fill_ellipse(layer, {hole, hole, SIZE - 2 * hole, SIZE - 2 * hole}, CLEAR);
        if (broken) {
            for (const engine::Vector2i gap : {engine::Vector2i{5, 5}, {23, 5}, {5, 23}, {23, 23}}) {
                // Four 4 px squares at the diagonals break the ring. They mirror about the centre,
                // since 5 to 8 on one side matches 23 to 26 on the other.
                layer.fill_rect({gap.x, gap.y, 4, 4}, CLEAR);
            }
        }
        c.lay(ramp, Lighting::Rim);
    };
    ring(1, 3, ramps::GOLD, true);
    ring(7, 3, ramps::ORANGE, false);
    bake::star(c, {16, 16}, 5.5F, 2.0F, 4, ramps::GOLD, Lighting::Shiny);
}

void exp(PartCanvas& c) {
    // The red cover is larger than the two pages laid over it, so a strip of it stays visible
    // around them.
    polygon(c, {{2, 13}, {16, 15}, {30, 13}, {30, 28}, {16, 30}, {2, 28}}, ramps::RED, Lighting::Rim);
    polygon(c, {{3.5F, 12}, {15.5F, 14}, {15.5F, 27.5F}, {3.5F, 25.5F}}, ramps::BONE, Lighting::Rim);
    polygon(c, {{16.5F, 14}, {28.5F, 12}, {28.5F, 25.5F}, {16.5F, 27.5F}}, ramps::BONE, Lighting::Rim);
    bake::draw_line(c.art(), {16, 14}, {16, 28}, ramps::BONE.dark);
    // Three lines of text a page, at y = 17, 20 and 23. Each drops one pixel towards the spine,
    // following the slope of the pages' upper edges.
    for (int y = 17; y <= 23; y += 3) {
        bake::draw_line(c.art(), {6, y - 1}, {13, y}, ramps::BONE.mid);
        bake::draw_line(c.art(), {19, y}, {26, y - 1}, ramps::BONE.mid);
    }
    polygon(c, {{16, 1}, {21, 6}, {16, 11}, {11, 6}}, ramps::MEADOW, Lighting::Shiny, true);
    bake::sparkle(c.art(), {25, 4}, 1, ramps::MEADOW.highlight);
}

void regen(PartCanvas& c) {
    engine::Image& cross = c.part();
    // Both bars are 10 px thick and share one part, so the cross is shaded as one piece; the heart
    // then covers the crossing.
    cross.fill_rect({11, 3, 10, 26}, ramps::MEADOW.mid);
    cross.fill_rect({3, 11, 26, 10}, ramps::MEADOW.mid);
    c.lay(ramps::MEADOW, Lighting::Shiny);
    bake::heart(c, {11.5F, 12, 9, 8}, ramps::RED, true);
    bake::sparkle(c.art(), {26, 5}, 1, ramps::MEADOW.highlight);
    bake::sparkle(c.art(), {5, 26}, 1, ramps::MEADOW.highlight);
}

// --- Finals ------------------------------------------------------------------------------------------------------

void medallion(PartCanvas& c, const bake::Ramp& branch) {
    c.ellipse({1, 1, 30, 30}, ramps::GOLD, Lighting::Shiny);
    bake::fill_ellipse(c.art(), {3, 3, 26, 26}, bake::OUTLINE);
    bake::fill_ellipse(c.art(), {4, 4, 24, 24}, branch.dark);
}

void final_fire(PartCanvas& c) {
    medallion(c, ramps::RED);
    bake::flame(c, {16, 26.5F}, 17, 21, true);
}

void final_ice(PartCanvas& c) {
    medallion(c, ramps::ICE);
    // The sign uses the same ramp as the medallion and stays readable because the field takes only
    // the ramp's dark step. The lightning final relies on this too.
    bake::snowflake(c, {15, 15}, 10, ramps::ICE);
}

void final_lightning(PartCanvas& c) {
    medallion(c, ramps::GOLD);
    // Three overlapping ellipses in one part merge into a single cloud, with no inner edges after
    // shading.
    engine::Image& cloud = c.part();
    bake::fill_ellipse(cloud, {6, 9, 10, 8}, ramps::STONE.mid);
    bake::fill_ellipse(cloud, {11, 6, 12, 10}, ramps::STONE.mid);
    bake::fill_ellipse(cloud, {18, 9, 9, 8}, ramps::STONE.mid);
    c.lay(ramps::BONE, Lighting::Round, true);
    // The bolt starts at y = 13, inside the cloud, whose lowest ellipses end at 17, and is laid
    // over it so that it seems to strike out of it.
    bake::bolt(c, {{10, 13}, {12, 15}}, ramps::GOLD, true);
}

void final_melee(PartCanvas& c) {
    medallion(c, ramps::ORANGE);
    polygon(c, {{7, 22}, {7, 11}, {11.5F, 15}, {16, 7.5F}, {20.5F, 15}, {25, 11}, {25, 22}}, ramps::GOLD,
            Lighting::Shiny, true);
    // The band covers the crown's lower edge; the three red studs are then painted inside its rows
    // 20 to 23.
    c.rect({7, 20, 18, 4}, ramps::GOLD, Lighting::Rim, true);
    for (const int x : {10, 15, 20}) c.art().fill_rect({x, 21, 2, 2}, ramps::RED.mid);
}

void final_ranged(PartCanvas& c) {
    medallion(c, ramps::MEADOW);
    for (const auto& [tail, head] : {std::pair<Vector2, Vector2>{{8, 25}, {19, 6}},
                                     std::pair<Vector2, Vector2>{{8, 25}, {24, 9}},
                                     std::pair<Vector2, Vector2>{{8, 25}, {26, 16}}}) {
        // A unit vector along the arrow and one across it let the same offsets fit all three
        // directions: {8, 25} to {24, 9} gives an axis of about {0.71, -0.71}.
        const Vector2 axis = (head - tail).normalized();
        const Vector2 side = axis.orthogonal();
        // The shaft stops 3 px short of the head, and the triangle's base lies 3.5 px back, so the
        // two overlap and no gap opens. Whole pixels are needed here: in the same example 21.88
        // and 11.12 are cut to {21, 11}.
        c.line({static_cast<int>(tail.x), static_cast<int>(tail.y)},
               {static_cast<int>(head.x - axis.x * 3), static_cast<int>(head.y - axis.y * 3)}, 1, ramps::SAND,
               Lighting::Flat, true);
        polygon(c, {head + axis * 1.5F, head - axis * 3.5F + side * 2.5F, head - axis * 3.5F - side * 2.5F},
                ramps::STONE, Lighting::Shiny, true);
    }
    // One fletching serves all three arrows, as they share the tail {8, 25}; it comes after the
    // loop to cover the shafts' ends.
    polygon(c, {{5, 24}, {9, 22}, {10, 27}, {7, 28}}, ramps::RED, Lighting::Rim, true);
}

void final_mage(PartCanvas& c) {
    medallion(c, ramps::VIOLET);
    polygon(c, {{5, 16}, {10, 11}, {16, 9.5F}, {22, 11}, {27, 16}, {22, 21}, {16, 22.5F}, {10, 21}}, ramps::BONE,
            Lighting::Rim, true);
    // The eye is built from back to front: white, iris, pupil, then a single white pixel touching
    // the pupil's upper left corner as its glint.
    c.ellipse({12, 12, 9, 9}, ramps::VIOLET, Lighting::Round);
    c.art().fill_rect({15, 15, 3, 3}, bake::OUTLINE);
    c.art().set_pixel(14, 14, engine::Color(1, 1, 1, 1));
    for (const engine::Vector2i glint : {engine::Vector2i{8, 7}, {24, 25}}) {
        bake::sparkle(c.art(), glint, 1, ramps::VIOLET.highlight);
    }
}

void final_utility(PartCanvas& c) {
    medallion(c, ramps::SAND);
    polygon(c, {{14, 14}, {4, 8}, {5, 12}, {3, 14}, {6, 17}, {5, 20}, {12, 20}}, ramps::BONE, Lighting::Shiny, true);
    // Mirrors the left wing about x = 16, so each x here is 32 minus its partner: 4 becomes 28 and
    // 14 becomes 18. Change both wings together.
    polygon(c, {{18, 14}, {28, 8}, {27, 12}, {29, 14}, {26, 17}, {27, 20}, {20, 20}}, ramps::BONE, Lighting::Shiny,
            true);
    // The heart spans x 9.5 to 22.5 and is laid last to hide the inner ends of the wings.
    bake::heart(c, {9.5F, 10, 13, 13}, ramps::RED, true);
}

// Pairs each icon's file name, without folder or extension, with the function that draws it; a new
// icon needs an entry here as well as its function. The list is built on the first call and lives
// until the program ends, so the returned reference stays valid.
const std::vector<bake::NamedIcon>& talents() {
    static const std::vector<bake::NamedIcon> all{
        {"hp", hp},
        {"defense", defense},
        {"damage", damage},
        {"fire_damage", fire_damage},
        {"ice_damage", ice_damage},
        {"lightning_damage", lightning_damage},
        {"melee_damage", melee_damage},
        {"ranged_damage", ranged_damage},
        {"magic_damage", magic_damage},
        {"burn_chance", burn_chance},
        {"chill_chance", chill_chance},
        {"zap_chance", zap_chance},
        {"crit", crit},
        {"dodge", dodge},
        {"lifesteal", lifesteal},
        {"cooldown", cooldown},
        {"speed", speed},
        {"melee_area", melee_area},
        {"reach", reach},
        {"area", area},
        {"exp", exp},
        {"regen", regen},
        {"final_fire", final_fire},
        {"final_ice", final_ice},
        {"final_lightning", final_lightning},
        {"final_melee", final_melee},
        {"final_ranged", final_ranged},
        {"final_mage", final_mage},
        {"final_utility", final_utility},
    };
    return all;
}

void bake_talent_icons(bake::BakeOutput& output) {
    // The folder and an entry's name together make the path: "fire_damage" becomes
    // Icons/Talents/fire_damage.png.
    bake::write_icons(output, "Icons/Talents/", talents(), SIZE);
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_talent_icons); }
