// Bakes the icons of the twenty run trinkets, Icons/InGame/trinkets/<file>.png, 32 × 32: lenses, scrolls, a compass,
// an hourglass, gems, tomes, feathers, a clover, lockets, orbs, stones, leaves, a fang, a medallion and a codex.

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

// Only write_icons receives this size. The painters below place their shapes with literal
// coordinates on a 32-pixel grid, so a new value here does not rescale them.
constexpr int SIZE = 32;

// A round thing on a chain from the top edge.
void pendant(PartCanvas& c, const bake::Ramp& chain) {
    // Draws only the two strands, mirrored about x 16 and ending at y 10. Callers call this first
    // and start the hanging body near y 9, so it joins and covers the chain's ends.
    c.line({9, 2}, {14, 10}, 1, chain, Lighting::Flat);
    c.line({23, 2}, {18, 10}, 1, chain, Lighting::Flat);
}

// The page block goes down first and the cover over it. Pages reach x 27 and y 28, the cover x 25
// and y 27, so two columns of pages show at the right and one row below. Emblems go on after this
// call.
void book(PartCanvas& c, const bake::Ramp& cover) {
    c.rect({8, 6, 20, 23}, ramps::BONE, Lighting::Rim);
    c.rect({5, 4, 21, 24}, cover, Lighting::Rim, true);
    c.rect({5, 4, 3, 24}, cover, Lighting::Flat);
}

void feather(PartCanvas& c, const bake::Ramp& ramp) {
    c.polygon({{26, 3}, {29, 6}, {14, 22}, {8, 24}, {10, 18}}, ramp, Lighting::Rim);
    // The quill starts at (6, 28), below the vane's lowest point at (8, 24), which leaves a bare
    // stub of shaft.
    c.line({6, 28}, {26, 5}, 1, ramps::BONE, Lighting::Flat);
}

void amplifying_lens(PartCanvas& c) {
    c.line({6, 28}, {13, 20}, 3, ramps::WOOD, Lighting::Rim);
    c.ellipse({10, 3, 19, 19}, ramps::GOLD, Lighting::Shiny);
    // Inset by 3 on each side (10 + 3 = 13, 19 - 6 = 13), so a gold ring 3 pixels wide stays
    // around the glass.
    c.ellipse({13, 6, 13, 13}, ramps::ICE, Lighting::Round, true);
    bake::sparkle(c.art(), {17, 10}, 1, ramps::ICE.highlight);
}

void sages_scroll(PartCanvas& c) {
    c.rect({7, 6, 18, 20}, ramps::SAND, Lighting::Rim);
    // The rods cover rows 4 to 8 and 24 to 28, hiding both ends of the sheet, which spans rows 6
    // to 25.
    for (const int y : {4, 24}) c.rect({5, y, 22, 5}, ramps::WOOD, Lighting::Round, true);
    // Gives lines at y 11, 14, 17 and 20, all clear of both rods.
    for (int y = 11; y < 22; y += 3) c.art().fill_rect({10, y, 12, 1}, ramps::SAND.dark);
}

void lodestone_compass(PartCanvas& c) {
    c.ellipse({3, 3, 26, 26}, ramps::GOLD, Lighting::Shiny);
    c.ellipse({6, 6, 20, 20}, ramps::BONE, Lighting::Flat, true);
    // The two needle halves share the edge from (13, 16) to (19, 16) and each reach 9 pixels from
    // it, so they must move together.
    c.polygon({{16, 7}, {19, 16}, {13, 16}}, ramps::RED, Lighting::Shiny);
    c.polygon({{13, 16}, {19, 16}, {16, 25}}, ramps::STONE, Lighting::Shiny);
}

void chronal_hourglass(PartCanvas& c) {
    // One outline makes both bulbs, pinched to x 15 to 17 at y 16. The sand has to stay inside it,
    // and the wooden caps come last to cover its flat ends.
    c.polygon({{9, 6}, {23, 6}, {17, 16}, {23, 26}, {9, 26}, {15, 16}}, ramps::ICE, Lighting::Shiny);
    c.polygon({{11, 8}, {21, 8}, {16, 15}}, ramps::SAND, Lighting::Round, true);
    c.polygon({{16, 20}, {21, 24}, {11, 24}}, ramps::SAND, Lighting::Round, true);
    for (const int y : {3, 26}) c.rect({6, y, 20, 3}, ramps::WOOD, Lighting::Rim, true);
}

void ruin_ruby(PartCanvas& c) {
    c.polygon({{9, 6}, {23, 6}, {29, 13}, {16, 29}, {3, 13}}, ramps::RED, Lighting::Shiny);
    // Joins the gem's two widest corners, so it has to follow them if the outline changes.
    c.line({3, 13}, {29, 13}, 1, ramps::RED, Lighting::Flat);
    bake::sparkle(c.art(), {12, 10}, 2, ramps::RED.highlight);
}

void soul_tome(PartCanvas& c) {
    book(c, ramps::TEAL);
    c.ellipse({10, 9, 12, 13}, ramps::ICE, Lighting::Round, true);
    c.art().fill_rect({13, 13, 2, 3}, bake::OUTLINE);
    c.art().fill_rect({17, 13, 2, 3}, bake::OUTLINE);
}

void gale_feather(PartCanvas& c) {
    feather(c, ramps::ICE);
    c.line({2, 12}, {8, 10}, 1, ramps::BONE, Lighting::Flat);
    c.line({16, 28}, {22, 25}, 1, ramps::BONE, Lighting::Flat);
}

void fortune_clover(PartCanvas& c) {
    c.line({16, 16}, {22, 29}, 2, ramps::MEADOW, Lighting::Rim);
    // The 9-pixel leaves sit 8 apart, so neighbouring boxes overlap by one pixel and leave no gap.
    // The first entry must name Vector2i, because the list's element type is deduced from it.
    for (const Vector2i leaf : {Vector2i{9, 4}, {17, 4}, {9, 12}, {17, 12}}) {
        bake::heart(c, {{static_cast<float>(leaf.x), static_cast<float>(leaf.y)}, {9, 9}}, ramps::MEADOW, true);
    }
    bake::sparkle(c.art(), {26, 4}, 1, ramps::GOLD.highlight);
}

void bloodheart_locket(PartCanvas& c) {
    pendant(c, ramps::GOLD);
    bake::heart(c, {{6, 9}, {20, 19}}, ramps::RED, true);
    // Drawn last, over the heart's top centre, where the strands end at x 14 and 18.
    c.rect({14, 9, 4, 3}, ramps::GOLD, Lighting::Shiny, true);
}

void void_orb(PartCanvas& c) {
    c.ellipse({4, 4, 24, 24}, ramps::VIOLET, Lighting::Round);
    // All three layers are centred on (16, 16): 4 + 12, 11 + 5 and 13 + 3. Resizing one means
    // shifting its corner by half the change.
    c.ellipse({11, 11, 10, 10}, ramps::STONE, Lighting::Flat, true);
    c.art().fill_rect({13, 13, 6, 6}, bake::OUTLINE);
    bake::sparkle(c.art(), {9, 8}, 1, ramps::VIOLET.highlight);
}

void ember_stone(PartCanvas& c) {
    c.polygon({{8, 10}, {18, 6}, {27, 13}, {24, 26}, {10, 27}, {5, 19}}, ramps::STONE, Lighting::Rim);
    bake::flame(c, {16, 25}, 12, 16, true);
}

void rime_flake(PartCanvas& c) {
    bake::snowflake(c, {16, 16}, 12, ramps::ICE);
    c.ellipse({13, 13, 6, 6}, ramps::BLUE, Lighting::Round, true);
}

void mossheart_leaf(PartCanvas& c) {
    c.polygon({{5, 27}, {6, 14}, {14, 5}, {27, 4}, {26, 16}, {18, 25}}, ramps::MEADOW, Lighting::Rim);
    // The vein starts on the leaf's own tip, (5, 27), and passes through the heart's box, so the
    // heart is drawn after it.
    c.line({5, 27}, {22, 9}, 1, ramps::OLIVE, Lighting::Flat);
    bake::heart(c, {{15, 14}, {8, 7}}, ramps::RED, true);
}

void witchglass(PartCanvas& c) {
    c.polygon({{16, 2}, {25, 12}, {16, 30}, {7, 12}}, ramps::VIOLET, Lighting::Shiny);
    // The left edge lies on the stone's axis, x 16, so only the right half turns teal.
    c.polygon({{16, 5}, {21, 12}, {16, 24}}, ramps::TEAL, Lighting::Shiny, true);
    bake::sparkle(c.art(), {11, 9}, 1, ramps::VIOLET.highlight);
}

void moontear(PartCanvas& c) {
    pendant(c, ramps::STONE);
    bake::drop(c, {16, 9}, 8.0F, ramps::ICE, true);
    c.ellipse({13, 19, 4, 4}, ramps::BONE, Lighting::Flat, true);
}

void sunstone(PartCanvas& c) {
    bake::star(c, {16, 16}, 14.0F, 8.0F, 12, ramps::ORANGE, Lighting::Shiny);
    // The disc's radius of 7 stays under the star's inner 8, so a thin orange band remains between
    // the rays' notches and the gold.
    c.ellipse({9, 9, 14, 14}, ramps::GOLD, Lighting::Round, true);
}

void eclipse_orb(PartCanvas& c) {
    c.ellipse({3, 3, 26, 26}, ramps::GOLD, Lighting::Round);
    // Centred on x 20 against the gold disc's 16, which leaves a crescent at the left, 6 pixels at
    // its widest.
    c.ellipse({9, 5, 22, 22}, ramps::STONE, Lighting::Flat, true);
    c.art().fill_rect({13, 10, 12, 12}, ramps::VIOLET.dark);
}

void huntmasters_fang(PartCanvas& c) {
    pendant(c, ramps::WOOD);
    c.polygon({{11, 10}, {21, 10}, {18, 22}, {15, 29}, {13, 21}}, ramps::BONE, Lighting::Shiny, true);
    // Covers the fang's flat top at y 10 together with the chain's ends, so it has to come last.
    c.rect({10, 9, 12, 3}, ramps::WOOD, Lighting::Rim, true);
}

void ironheart_medallion(PartCanvas& c) {
    pendant(c, ramps::STONE);
    c.ellipse({6, 9, 20, 20}, ramps::STONE, Lighting::Shiny, true);
    // Shares the disc's centre, (16, 19): 11 + 5 and 14 + 5 against 6 + 10 and 9 + 10.
    bake::heart(c, {{11, 14}, {10, 10}}, ramps::RED, true);
}

void wayfarers_codex(PartCanvas& c) {
    book(c, ramps::WOOD);
    c.ellipse({10, 10, 11, 11}, ramps::GOLD, Lighting::Shiny, true);
    c.polygon({{15, 11}, {17, 15}, {15, 20}, {13, 15}}, ramps::RED, Lighting::Flat);
}

void bake_trinket_icons(bake::BakeOutput& output) {
    // Pairs each icon's file name, without its extension, with its painter. Nothing else here
    // calls the painters, so one left out of this table is never baked.
    const std::vector<bake::NamedIcon> trinkets{
        {"amplifying_lens", amplifying_lens},
        {"sages_scroll", sages_scroll},
        {"lodestone_compass", lodestone_compass},
        {"chronal_hourglass", chronal_hourglass},
        {"ruin_ruby", ruin_ruby},
        {"soul_tome", soul_tome},
        {"gale_feather", gale_feather},
        {"fortune_clover", fortune_clover},
        {"bloodheart_locket", bloodheart_locket},
        {"void_orb", void_orb},
        {"ember_stone", ember_stone},
        {"rime_flake", rime_flake},
        {"mossheart_leaf", mossheart_leaf},
        {"witchglass", witchglass},
        {"moontear", moontear},
        {"sunstone", sunstone},
        {"eclipse_orb", eclipse_orb},
        {"huntmasters_fang", huntmasters_fang},
        {"ironheart_medallion", ironheart_medallion},
        {"wayfarers_codex", wayfarers_codex},
    };
    bake::write_icons(output, "Icons/InGame/trinkets/", trinkets, SIZE);
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_trinket_icons); }
