// Bakes the Dungeon Run pictures under events/dungeon/baked/: the three floor tiles (floor_a, floor_b, floor_c,
// 32 × 32, flagstones seen from above; scenery, so no outline), the hazards as they lie on the track (rock_small,
// boulder, pit, barricade; spikes_0 to spikes_3 rising out of the floor; fireball_0 to fireball_5 flickering), the
// escape's door with its torches (torch_0 to torch_3) and the floor cracks (crack_0 to crack_4), and the treasure
// room's open chest and gold pile. The game scales each to a share of a lane, so only their aspect matters to it.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "tools/bake/kit/motifs.h"
#include "tools/bake/kit/noise.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"

namespace {

using bake::Lighting;
using bake::PartCanvas;
using engine::Vector2;
namespace ramps = bake::ramps;

constexpr const char* FOLDER = "events/dungeon/baked/";
constexpr int TILE = 32;

// Props carry the dark outline; marks on the floor (the cracks) do not.
void write(bake::BakeOutput& output, const std::string& name, PartCanvas& canvas, bool outline = true) {
    const std::string path = FOLDER + name + ".png";
    if (outline) {
        output.write_picture(path, *canvas.outlined());
    } else {
        output.write_picture(path, canvas.art());
    }
}

// Flagstones: two rows of slabs with dark joints, grain from the noise; `mossy` adds moss, `cracked` a split slab.
void floor_tile(bake::BakeOutput& output, const char* name, int64_t seed, bool mossy, bool cracked) {
    // The canvas is one pixel larger than the tile on each side, so everything here is drawn at
    // tile position plus one, and the copy at the end starts at (1, 1) to match. Change one offset
    // and the other must follow.
    PartCanvas canvas(TILE + 2, TILE + 2);
    engine::Image& art = canvas.art();
    const bake::ValueNoise noise(seed);
    const bake::Ramp& stone = ramps::STONE;
    for (int y = 0; y < TILE; ++y) {
        for (int x = 0; x < TILE; ++x) {
            const float grain = noise.fractal(static_cast<float>(x) * 0.35F, static_cast<float>(y) * 0.35F, 2);
            // Joints fill rows 15 and 31. The second row of slabs is shifted by 8, so its upright
            // joints fall at x = 7 and 23 instead of 15 and 31. The slab cut by the right edge (24
            // to 31) goes on at the left (0 to 6), which keeps the joints matching when tiles
            // repeat.
            const bool joint = y % 16 == 15 || (x + (y / 16) * 8) % 16 == 15;
            engine::Color colour = grain > 0.78F ? stone.mid : stone.dark;
            if (joint) colour = bake::OUTLINE;
            // The shift of 40 reads the noise far from the grain's own coordinates, which stay
            // below 11, so moss does not simply follow the pale specks. Joints are left out to
            // stay dark.
            if (mossy && !joint && noise.at(static_cast<float>(x) * 0.5F + 40, static_cast<float>(y) * 0.5F) > 0.86F) {
                colour = ramps::MEADOW.dark;
            }
            art.set_pixel(x + 1, y + 1, colour);
        }
    }
    if (cracked) {
        // In tile coordinates the split runs from (6, 4) to (14, 10). It passes (12, 8) at i = 6,
        // which is where the next loop starts its branch; that one crosses the joint at x = 15 and
        // ends at (16, 10).
        for (int i = 0; i < 9; ++i) art.set_pixel(6 + i + 1, 4 + (i * 7) / 9 + 1, bake::OUTLINE);
        for (int i = 0; i < 5; ++i) art.set_pixel(12 + i + 1, 8 + i / 2 + 1, bake::OUTLINE);
    }
    // One picture of the tile without the spare border the outline needs.
    const std::shared_ptr<engine::Image> tile = engine::Image::create(TILE, TILE, engine::Image::Format::RGBA8);
    tile->blit_rect(art, {1, 1, TILE, TILE}, {0, 0});
    output.write_picture(std::string(FOLDER) + name + ".png", *tile);
}

void rock(PartCanvas& canvas) {
    canvas.polygon({{3, 20}, {6, 9}, {13, 4}, {22, 5}, {28, 11}, {29, 20}}, ramps::STONE, Lighting::Rim);
    canvas.polygon({{9, 12}, {14, 8}, {19, 9}}, ramps::BONE, Lighting::Flat);
}

void boulder(PartCanvas& canvas) {
    canvas.ellipse({3, 4, 34, 30}, ramps::STONE, Lighting::Round);
    // The two strokes share the point (18, 20), so they read as one bent crack.
    canvas.line({12, 12}, {18, 20}, 1, ramps::STONE, Lighting::Flat);
    canvas.line({18, 20}, {26, 18}, 1, ramps::STONE, Lighting::Flat);
    canvas.ellipse({9, 8, 8, 5}, ramps::BONE, Lighting::Flat);
}

void pit(PartCanvas& canvas) {
    canvas.rect({2, 3, 44, 26}, ramps::STONE, Lighting::Rim);
    canvas.ellipse({5, 6, 38, 20}, ramps::VIOLET, Lighting::Round);
    // All four steps of this ramp are the same colour, so the hole is one flat tone. It sits
    // slightly low in the violet ellipse, leaving 4 pixels of wall above and 3 below.
    canvas.ellipse({9, 10, 30, 13}, {bake::OUTLINE, bake::OUTLINE, bake::OUTLINE, bake::OUTLINE}, Lighting::Flat);
}

void barricade(PartCanvas& canvas) {
    for (int x : {4, 20, 36}) canvas.rect({x, 4, 8, 30}, ramps::WOOD, Lighting::Rim, true);
    // The planks go on after the posts so that they cross in front, meeting at (24, 18), the
    // middle of the centre post.
    canvas.line({3, 10}, {45, 26}, 3, ramps::WOOD, Lighting::Rim, true);
    canvas.line({3, 26}, {45, 10}, 3, ramps::WOOD, Lighting::Rim, true);
    for (int x : {7, 23, 39}) canvas.rect({x, 8, 2, 2}, ramps::STONE, Lighting::Flat);
}

// Frame f of four: the spikes' tips out of their slots, further each frame.
void spikes(PartCanvas& canvas, int frame) {
    canvas.rect({2, 18, 36, 8}, ramps::STONE, Lighting::Rim);
    // The rise is 3, 8, 13 and 18 pixels, which puts the tips at y = 18, 13, 8 and 3. Frame 0 is
    // thus level with the top of the slab, and a fifth frame would leave the canvas at y = -2.
    const float rise = 3.0F + 5.0F * static_cast<float>(frame);
    for (int i = 0; i < 5; ++i) {
        const float x = 6.0F + 7.0F * static_cast<float>(i);
        canvas.polygon({{x - 3, 21}, {x, 21 - rise}, {x + 3, 21}}, ramps::BONE, Lighting::Shiny, true);
    }
}

void fireball(PartCanvas& canvas, int frame) {
    // Six steps of a third of pi make one full turn, so the last frame leads back into the first
    // without a jump. The frame count in the table below has to stay in step with this divisor.
    const float wobble = std::sin(static_cast<float>(frame) * std::numbers::pi_v<float> / 3.0F);
    // One size grows by what the other loses: frame 1 gives about 17.7 and 20.3 against 16 and 22
    // at rest.
    bake::flame(canvas, {14, 25}, 16 + 2 * wobble, 22 - 2 * wobble);
    canvas.ellipse({8, 12, 12, 12}, ramps::GOLD, Lighting::Round);
}

void torch(PartCanvas& canvas, int frame) {
    canvas.rect({5, 13, 4, 12}, ramps::WOOD, Lighting::Rim);
    canvas.rect({4, 12, 6, 2}, ramps::STONE, Lighting::Flat);
    const float sway = static_cast<float>((frame % 2) * 2 - 1);
    // The sway repeats every two frames and the height every three, so the four frames all differ:
    // offsets -0.5, 0.5, -0.5, 0.5 go with heights 10, 11, 12, 10.
    bake::flame(canvas, {7 + sway * 0.5F, 13}, 8, 10 + static_cast<float>(frame % 3));
}

// Variant v of five: a jagged split with branches.
void crack(PartCanvas& canvas, int variant) {
    engine::Image& part = canvas.part();
    int x = 2;
    int y = 8 + variant % 3 - 1;
    // The ink just marks the shape; lay_colour at the end gives it the stone colour.
    const engine::Color ink{1, 1, 1, 1};
    for (int step = 0; step < 20; ++step) {
        part.set_pixel(x, y, ink);
        ++x;
        // The row changes on every third step, in alternate directions, so the line zigzags by one
        // pixel: variant 0 starts on row 7 and swings between 7 and 8.
        if ((step + variant) % 3 == 0) y += ((step / 3 + variant) % 2 == 0) ? 1 : -1;
        y = std::clamp(y, 2, 13);
        // This matches once per variant, at steps 6 to 10, so each crack gets one branch. x has
        // already moved on: variant 0 branches from x = 9, y = 8 through (9, 9), (10, 10) and (10,
        // 11) to (11, 12).
        if (step == 6 + variant) {
            for (int b = 1; b < 5; ++b) part.set_pixel(x + b / 2, y + b, ink);
        }
    }
    canvas.lay_colour(ramps::STONE.dark);
}

void door(PartCanvas& canvas) {
    canvas.rect({2, 2, 100, 84}, ramps::STONE, Lighting::Rim);
    for (int x = 2; x < 102; x += 12) canvas.rect({x, 2, 11, 8}, ramps::STONE, Lighting::Rim, true);
    canvas.polygon({{22, 86}, {22, 34}, {32, 20}, {52, 14}, {72, 20}, {82, 34}, {82, 86}}, ramps::WOOD, Lighting::Rim,
                   true);
    for (int x : {36, 52, 68}) canvas.line({x, 20}, {x, 85}, 1, ramps::WOOD, Lighting::Flat);
    // The bands are as wide as the door leaf, 22 to 82. They fit because both lie below y = 34,
    // where the arch ends and the sides run straight down.
    for (int y : {40, 66}) canvas.rect({22, y, 60, 4}, ramps::STONE, Lighting::Shiny, true);
    canvas.ellipse({70, 52, 6, 6}, ramps::GOLD, Lighting::Shiny);
}

void chest_open(PartCanvas& canvas) {
    canvas.polygon({{6, 16}, {10, 2}, {42, 2}, {46, 16}}, ramps::WOOD, Lighting::Rim, true);
    canvas.rect({8, 12, 36, 10}, ramps::GOLD, Lighting::Shiny);
    bake::sparkle(canvas.art(), {18, 10}, 3, ramps::GOLD.highlight);
    // The front goes on after the gold and hides it from y = 18 down, so the treasure seems to lie
    // inside the chest.
    canvas.rect({4, 18, 44, 20}, ramps::WOOD, Lighting::Rim, true);
    canvas.rect({4, 18, 44, 4}, ramps::GOLD, Lighting::Shiny, true);
    canvas.rect({22, 24, 8, 8}, ramps::GOLD, Lighting::Shiny, true);
}

void treasure_pile(PartCanvas& canvas) {
    canvas.polygon({{2, 38}, {14, 20}, {26, 10}, {38, 12}, {50, 22}, {62, 38}}, ramps::GOLD, Lighting::Round);
    const std::array<Vector2, 9> coins = {{{12, 30}, {20, 24}, {28, 18}, {36, 20}, {44, 26}, {50, 32}, {24, 32},
                                           {34, 30}, {40, 34}}};
    for (const Vector2 coin : coins) {
        // The list holds coin centres, while ellipse takes a corner and a size, hence the half
        // sizes taken off: centre (12, 30) becomes corner (9, 28).
        canvas.ellipse({static_cast<int>(coin.x) - 3, static_cast<int>(coin.y) - 2, 6, 4}, ramps::GOLD, Lighting::Shiny,
                       true);
    }
    canvas.polygon({{30, 14}, {34, 8}, {38, 14}, {34, 18}}, ramps::RED, Lighting::Shiny, true);
    canvas.polygon({{16, 26}, {19, 21}, {22, 26}, {19, 29}}, ramps::TEAL, Lighting::Shiny, true);
    bake::sparkle(canvas.art(), {46, 20}, 3, ramps::GOLD.highlight);
}

void bake_dungeon_run_art(bake::BakeOutput& output) {
    floor_tile(output, "floor_a", 11, false, false);
    floor_tile(output, "floor_b", 23, true, false);
    floor_tile(output, "floor_c", 37, false, true);

    // The draw functions use fixed pixel coordinates, so width and height here must be changed
    // together with them.
    struct Piece {
        const char* name;
        int width;
        int height;
        void (*draw)(PartCanvas&);
    };
    const Piece pieces[] = {{"rock_small", 32, 24, rock},      {"boulder", 40, 38, boulder},
                            {"pit", 48, 32, pit},               {"barricade", 48, 38, barricade},
                            {"door", 104, 88, door},            {"chest_open", 52, 40, chest_open},
                            {"treasure_pile", 64, 40, treasure_pile}};
    for (const Piece& piece : pieces) {
        // A new canvas for each piece keeps earlier drawings out of the next picture.
        PartCanvas canvas(piece.width, piece.height);
        piece.draw(canvas);
        write(output, piece.name, canvas);
    }
    struct Frames {
        const char* name;
        // Frames are numbered from 0 to count - 1, and that number is both passed to draw and
        // added to the file name.
        int count;
        int width;
        int height;
        void (*draw)(PartCanvas&, int);
        bool outline;
    };
    const Frames sets[] = {{"spikes_", 4, 40, 28, spikes, true},
                           {"fireball_", 6, 28, 28, fireball, true},
                           {"torch_", 4, 14, 26, torch, true},
                           {"crack_", 5, 26, 16, crack, false}};
    for (const Frames& set : sets) {
        for (int frame = 0; frame < set.count; ++frame) {
            PartCanvas canvas(set.width, set.height);
            set.draw(canvas, frame);
            write(output, set.name + std::to_string(frame), canvas, set.outline);
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_dungeon_run_art); }
