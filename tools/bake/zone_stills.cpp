// Bakes the still picture of each zone that stands behind the story dialogue: UI/menu/castle_1.png (castle grounds),
// UI/story/throne_arrival.png, UI/menu/video/caverns.png (water caverns), UI/story/desert_arrival.png (sunken
// sands) and UI/story/snow_arrival.png (frostmarch). Each is painted at a quarter of its size and scaled up by 4.
//
// They also serve the hub: castle_1 is the first castle still, shown through the region (0, 100, 768, 1276), and
// caverns is the poster of the caverns' menu video, which fills the same art area, so it has that region's size;
// the other posters (UI/menu/video/throne, desert and snow.png) are their stills cut to that region.
// The hub stands its hero at art point (384, 925) and the castle's guards on wall walks at rows 317 and 491; the
// pictures put ground and wall tops there. The dialogue covers a still's lower half with its panel, so the zone
// reads from the upper half.

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "engine/render/image.h"
#include "tools/bake/kit/canvas.h"
#include "tools/bake/kit/dither.h"
#include "tools/bake/kit/noise.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/scenery.h"
#include "tools/bake/kit/shapes.h"
#include "tools/bake/kit/theora.h"

namespace {

using bake::Ramp;
using engine::Color;
using engine::Image;
using engine::Vector2;
using engine::Vector2i;
namespace ramps = bake::ramps;
namespace zone = bake::scenery_ramps;

// Each zone's function paints its still from back to front into a fresh image 192 pixels wide and
// returns it, so a step moved earlier ends up behind what follows. bake_zone_stills calls the five
// functions and derives everything from their results: a looping video from the small art, the
// still scaled up by SCALE, and posters cut from the scaled stills. The caverns are the exception,
// painted at poster size from the start, so their rows lie 25 higher than those of the other
// zones. Scattered details take their seeds from the calls, and many positions are literal pixels
// that neighbouring calls rely on.
constexpr int SCALE = bake::SCENERY_SCALE;
// 768 / 4, the full width of the hub's region, so a cut to that region removes rows but no
// columns.
constexpr int WIDTH = 192;
constexpr int STORY_HEIGHT = 344;   // 1376 / 4: the castle still reaches below the hub's region
constexpr int POSTER_HEIGHT = 319;  // 1276 / 4: a menu video poster is the region itself

void sky(Image& image, int bottom, std::initializer_list<Color> steps) {
    const std::vector<Color> colours(steps);
    // Paints rows 0 to bottom - 1 across the whole width. Rows from bottom on stay as they were,
    // so later layers have to cover them.
    bake::paint_bands(image, {0, 0, image.width(), bottom}, colours, 8);
}

// Small marks scattered over an area: flowers, tufts, pebbles, drawn where a fixed hash says so.
template <typename Mark>
void scatter(const engine::Rect2i& area, int count, int64_t seed, Mark mark) {
    // A generator of its own for each call, so adding or removing one scatter does not move the
    // marks of another.
    engine::Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // The range includes both ends, hence the minus one: x = 60 with a width of 72 gives 60 to
        // 131. Braces evaluate from left to right, so x is drawn before y; as plain function
        // arguments the order would be up to the compiler, and the picture with it.
        const Vector2i at{static_cast<int>(rng.randi_range(area.position.x, area.position.x + area.size.x - 1)),
                          static_cast<int>(rng.randi_range(area.position.y, area.position.y + area.size.y - 1))};
        // The mark draws from the same generator, so one more or one fewer draw inside it shifts
        // the places of all marks after it.
        mark(at, rng);
    }
}

// A wall face of cut stone with its walk and merlons on top.
void wall(Image& image, const engine::Rect2i& face, const Ramp& stone, int64_t seed) {
    bake::paint_stonework(image, face, stone, {8, 4}, seed);
    bake::paint_battlements(image, face.position.x, face.position.x + face.size.x, face.position.y, 4, 3, 5, stone);
    // The walk is the face's first row. It is drawn last because the stonework has already painted
    // that row.
    image.fill_rect({face.position.x, face.position.y, face.size.x, 1}, stone.light);
}

// A round tower with a cone roof and a pennant.
void tower(Image& image, int left, int width, int top, int bottom, int64_t seed) {
    bake::paint_stonework(image, {left, top, width, bottom - top}, ramps::STONE, {6, 4}, seed);
    image.fill_rect({left, top, 1, bottom - top}, ramps::STONE.light);
    image.fill_rect({left + width - 1, top, 1, bottom - top}, ramps::STONE.dark);
    const int middle = left + width / 2;
    // Multiplying before dividing keeps the precision: a width of 18 gives a roof of 90 / 4 = 22
    // rows, so a tower with its top at 40 peaks at row 18. The pennant's pole needs seven rows
    // more above that.
    const int apex = top - width * 5 / 4;
    // The roof overhangs the wall by two pixels on either side.
    const std::vector<Vector2> cone{{static_cast<float>(left - 2), static_cast<float>(top + 1)},
                                    {static_cast<float>(middle) + 0.5F, static_cast<float>(apex)},
                                    {static_cast<float>(left + width + 2), static_cast<float>(top + 1)}};
    bake::fill_polygon(image, cone, ramps::RED.mid);
    // The left half of the same cone, painted over it in the lighter tone; both share the apex, so
    // a change to one outline must be made in the other.
    const std::vector<Vector2> lit{{static_cast<float>(left - 2), static_cast<float>(top + 1)},
                                   {static_cast<float>(middle) + 0.5F, static_cast<float>(apex)},
                                   {static_cast<float>(middle) + 0.5F, static_cast<float>(top + 1)}};
    bake::fill_polygon(image, lit, ramps::RED.light);
    // Covers the roof's lower edge, so cone and wall meet in a clean dark line.
    image.fill_rect({left - 2, top, width + 4, 1}, ramps::RED.dark);
    bake::draw_line(image, {middle, apex}, {middle, apex - 7}, ramps::WOOD.dark);
    image.fill_rect({middle + 1, apex - 7, 5, 2}, ramps::GOLD.light);
    bake::plot(image, middle + 5, apex - 6, ramps::GOLD.mid);
    // Window slits every 14 rows, none starting in the last six. A tower from 40 to 150 gets
    // seven, at rows 48 to 132; the keep's, from 30 to 50, gets one at row 38.
    for (int y = top + 8; y < bottom - 6; y += 14) image.fill_rect({middle - 1, y, 2, 4}, bake::OUTLINE);
}

// Castle grounds: a sunny meadow before the castle, a road from its gate down to where the hub's hero stands.
std::shared_ptr<Image> castle_grounds() {
    auto art = bake::canvas(WIDTH, STORY_HEIGHT);
    Image& image = *art;
    sky(image, 140, {ramps::BLUE.light, ramps::BLUE.highlight, ramps::ICE.highlight});
    bake::paint_sun(image, {61, 28}, 8);
    bake::paint_cloud(image, {146, 44}, 42, ramps::BONE);
    bake::paint_cloud(image, {74, 60}, 26, ramps::BONE);
    bake::paint_cloud(image, {176, 92}, 22, ramps::BONE);
    const bake::ValueNoise noise(1);
    // Both ridges read the same noise; the different noise_row values, 3 and 9, keep the nearer
    // hill from repeating the outline of the farther.
    bake::paint_ridge(image,
                      {.base = 132,
                       .rise = 22,
                       .wavelength = 36.0F,
                       .fill = ramps::TEAL.mid,
                       .crest = ramps::TEAL.light,
                       .shade = ramps::TEAL.mid,
                       .noise_row = 3.0F},
                      noise);
    bake::paint_ridge(image,
                      {.base = 150,
                       .rise = 14,
                       .wavelength = 28.0F,
                       .fill = ramps::MEADOW.mid,
                       .crest = ramps::MEADOW.light,
                       .shade = ramps::MEADOW.dark,
                       .noise_row = 9.0F},
                      noise);

    // The castle: towers and keep behind the curtain wall (walk at row 79), the gatehouse in the front wall (122).
    tower(image, 26, 18, 40, 150, 11);
    // The mirror image of the first tower: both leave 26 columns outside. The curtain wall fills x
    // 44 to 147, exactly the space between them.
    tower(image, 148, 18, 40, 150, 12);
    // The keep is painted before the curtain wall, which hides it from row 79 down. Its centre is
    // column 96, as is that of the small tower standing on its top row, 50.
    bake::paint_stonework(image, {78, 50, 36, 60}, zone::FAR_STONE, {8, 4}, 13);
    bake::paint_battlements(image, 78, 114, 50, 4, 3, 5, zone::FAR_STONE);
    tower(image, 90, 12, 30, 50, 14);
    // The walk at row 79 becomes rows 316 to 319 of the picture, where the hub's upper guards
    // stand at 317. Moving this wall would leave them in the air.
    wall(image, {44, 79, 104, 72}, zone::FAR_STONE, 15);
    for (const int x : {56, 128}) {
        image.fill_rect({x, 84, 8, 18}, ramps::RED.mid);
        image.fill_rect({x, 84, 2, 18}, ramps::RED.light);
        image.fill_rect({x + 3, 88, 2, 6}, ramps::GOLD.light);
        bake::plot(image, x + 2, 101, ramps::RED.dark);
        bake::plot(image, x + 5, 101, ramps::RED.dark);
        image.fill_rect({x + 3, 102, 2, 1}, ramps::RED.mid);
    }
    // The walk at row 122 becomes picture rows 488 to 491, which hold the lower guards' row.
    wall(image, {58, 122, 76, 36}, ramps::STONE, 16);
    image.fill_rect({58, 157, 76, 1}, ramps::STONE.dark);
    bake::paint_stonework(image, {80, 106, 32, 52}, ramps::STONE, {8, 4}, 17);
    bake::paint_battlements(image, 80, 112, 106, 4, 3, 5, ramps::STONE);
    image.fill_rect({80, 106, 32, 1}, ramps::STONE.light);
    // The ellipse makes the round head of the gate. The rectangle after it starts at row 131, the
    // ellipse's middle, where it is widest, so the sides run on straight.
    bake::fill_ellipse(image, {87, 124, 18, 14}, bake::OUTLINE);
    image.fill_rect({87, 131, 18, 28}, bake::OUTLINE);
    // The bars of the portcullis, painted over the dark opening; the single line at row 133
    // crosses them.
    for (int x = 89; x < 105; x += 3) image.fill_rect({x, 126, 1, 12}, ramps::WOOD.dark);
    image.fill_rect({87, 133, 18, 1}, ramps::WOOD.dark);
    bake::paint_torch(image, {84, 146}, 0);
    bake::paint_torch(image, {108, 146}, 2);

    // Meadow, road and fences.
    const Color meadow[] = {ramps::MEADOW.light, ramps::MEADOW.mid, ramps::MEADOW.mid, ramps::MEADOW.dark};
    // Dithering mixes whole ramp colours and does not blend them, and the flower scatter below
    // relies on that, since it compares pixels with exact MEADOW colours. The mid tone is listed
    // twice to give it a wider share.
    bake::dither_gradient(image, {0, 158, WIDTH, STORY_HEIGHT - 158}, meadow);
    // The road widens from 16 pixels at the gate to 88 at the bottom edge, both centred on column
    // 96.
    const std::vector<Vector2> road{{88.0F, 158.0F}, {104.0F, 158.0F}, {140.0F, 344.0F}, {52.0F, 344.0F}};
    bake::fill_polygon(image, road, ramps::WOOD.light);
    for (int y = 158; y < STORY_HEIGHT; ++y) {
        // 186 is STORY_HEIGHT - 158, so t runs from 0 at the gate towards 1 at the bottom. Left
        // and right follow the polygon's own edges: at row 251, t is 0.5, left is 70 and right
        // 121. If the polygon changes, these figures must follow.
        const float t = static_cast<float>(y - 158) / 186.0F;
        const int left = static_cast<int>(std::lround(88.0F - 36.0F * t));
        const int right = static_cast<int>(std::lround(104.0F + 36.0F * t)) - 1;
        bake::plot(image, left, y, ramps::WOOD.mid);
        bake::plot(image, right, y, ramps::WOOD.mid);
        for (const float rut : {0.3F, 0.7F}) {
            const int x = left + static_cast<int>(std::lround(rut * static_cast<float>(right - left)));
            // Leaving out one row in three breaks the ruts into dashes.
            if (y % 3 != 0) bake::plot(image, x, y, ramps::SAND.mid);
        }
    }
    // Pebbles land where the pixel still has the road's plain colour, which spares the ruts, the
    // edges and the grass. The fences and trees come later so that they cover pebbles.
    scatter({60, 170, 72, 170}, 60, 21, [&](Vector2i at, engine::Rng&) {
        if (image.get_pixel(at.x, at.y) == ramps::WOOD.light) bake::plot(image, at.x, at.y, ramps::SAND.light);
    });
    for (int y = 176; y < 300; y += 16) {
        const float t = static_cast<float>(y - 158) / 186.0F;
        for (const int side : {-1, 1}) {
            // The posts keep outside the road, whose half width is 8 + 36t against 12 + 40t here.
            // At row 176 they stand at x = 80 and 112, 16 either side of the middle.
            const int x = 96 + side * static_cast<int>(std::lround(12.0F + 40.0F * t));
            // Posts grow towards the viewer, from 3 pixels at row 176 to 5 at row 288, the last
            // one.
            const int post = 3 + static_cast<int>(t * 4.0F);
            image.fill_rect({x, y - post, 2, post}, ramps::WOOD.mid);
            bake::plot(image, x, y - post, ramps::WOOD.highlight);
            image.fill_rect({x + 1, y - post + 1, 1, post - 1}, ramps::WOOD.dark);
        }
    }

    // Trees in clusters either side, the nearest largest.
    struct Tree {
        // Where the trunk meets the ground; the lower in the picture, the nearer the tree.
        Vector2i foot;
        int crown;
    };
    // Painted in list order. On either side of the road the foot rows increase down the list, so a
    // nearer tree covers a farther one; a new tree belongs at the place its row gives it.
    constexpr Tree TREES[] = {{{8, 176}, 9},   {{38, 182}, 8},   {{20, 200}, 12}, {{184, 178}, 9},
                              {{156, 186}, 8}, {{174, 204}, 12}, {{44, 224}, 10}, {{150, 230}, 10},
                              {{10, 262}, 15}, {{182, 270}, 15}, {{30, 322}, 18}, {{166, 330}, 18}};
    for (const Tree& tree : TREES) bake::paint_tree(image, tree.foot, tree.crown, ramps::MEADOW, ramps::WOOD);
    scatter({0, 170, WIDTH, 174}, 140, 22, [&](Vector2i at, engine::Rng& rng) {
        const Color here = image.get_pixel(at.x, at.y);
        // Skips whatever is not plain meadow, such as road, fences and walls. A skipped mark draws
        // no further numbers, so a change to the layers beneath can also move the marks that
        // follow.
        if (here != ramps::MEADOW.mid && here != ramps::MEADOW.light && here != ramps::MEADOW.dark) return;
        // One mark in three is a flower, the others are tufts of grass.
        if (rng.randi_range(0, 2) == 0) {
            constexpr Color FLOWERS[] = {ramps::RED.light, ramps::GOLD.highlight, ramps::BONE.highlight,
                                         ramps::VIOLET.highlight};
            // Both ends of the range are drawn, so 3 has to stay the last index of FLOWERS.
            bake::plot(image, at.x, at.y, FLOWERS[rng.randi_range(0, 3)]);
        } else {
            bake::paint_grass_tuft(image, at, ramps::MEADOW);
        }
    });
    return art;
}

// Throne halls: a torchlit hall of dark stone, a red carpet with gold trim up the steps to the throne.
std::shared_ptr<Image> throne_halls() {
    auto art = bake::canvas(WIDTH, STORY_HEIGHT);
    Image& image = *art;
    // The wall covers rows 0 to 213; the floor takes over at 214.
    bake::paint_stonework(image, {0, 0, WIDTH, 214}, zone::HALL_STONE, {10, 5}, 31);
    // Vault ribs and two tall windows on the night.
    for (int x = 0; x < WIDTH; ++x) {
        // t restarts every 64 columns, which gives three vaults across the width of 192.
        const float t = static_cast<float>(x % 64) / 64.0F;
        const int y = static_cast<int>(std::lround(14.0F * std::sin(t * static_cast<float>(engine::PI))));
        // The dark roof is 18 rows deep at a vault's edge, where the sine is 0, and 4 rows at its
        // middle, where it is 1 and y is 14.
        image.fill_rect({x, 0, 1, 18 - y}, bake::OUTLINE);
        bake::plot(image, x, 18 - y, ramps::STONE.mid);
    }
    // A round window on the night above the throne.
    bake::fill_circle(image, {96, 66}, 22, ramps::STONE.mid);
    // Two pixels smaller in radius than the stone circle beneath, which leaves that much showing
    // as the frame.
    bake::fill_circle(image, {96, 66}, 20, ramps::BLUE.dark);
    // The stars go in after the glass and before the bars, so the bars cross in front of them.
    bake::scatter_stars(image, {78, 48, 36, 36}, 14, 32, ramps::BLUE.light, ramps::BONE.highlight);
    for (int k = 0; k < 8; ++k) {
        const double angle = k * engine::PI / 4.0;
        // Eight bars, 45 degrees apart, from the middle to the glass's rim: k = 0 ends at (116,
        // 66) and k = 1 at (110, 80).
        bake::draw_line(image, {96, 66},
                        {96 + static_cast<int>(std::lround(20.0 * std::cos(angle))),
                         66 + static_cast<int>(std::lround(20.0 * std::sin(angle)))},
                        ramps::STONE.mid);
    }
    // The boss covers the spot where the bars meet.
    bake::fill_circle(image, {96, 66}, 4, ramps::STONE.mid);
    bake::fill_circle(image, {96, 66}, 2, ramps::VIOLET.light);
    // Comes after the window's parts so that it tints all of them, and its radius of 34 lets the
    // light spill past the frame onto the wall.
    bake::paint_glow(image, {96.0F, 66.0F}, 34.0F, ramps::BLUE.highlight, 0.25F);
    // Pillars, near and far, with gold trim.
    struct Pillar {
        int left;
        int width;
        int top;
        int bottom;
    };
    // The far pair comes first in the list. Both pairs mirror about the middle: columns 62 to 71
    // answer 120 to 129, and 0 to 19 answer 172 to 191.
    constexpr Pillar PILLARS[] = {{62, 10, 20, 204}, {120, 10, 20, 204}, {0, 20, 0, 260}, {172, 20, 0, 260}};
    for (const Pillar& p : PILLARS) {
        for (int x = 0; x < p.width; ++x) {
            // Dividing by width - 1 makes t exactly 1 in the last column, so a pillar must be at
            // least two wide. For a width of 10, column 0 is the highlight, column 1 light,
            // columns 2 to 5 mid and the rest dark.
            const float t = static_cast<float>(x) / static_cast<float>(p.width - 1);
            Color colour = t < 0.2F ? ramps::STONE.light : (t < 0.6F ? ramps::STONE.mid : ramps::STONE.dark);
            if (t < 0.08F) colour = ramps::STONE.highlight;
            image.fill_rect({p.left + x, p.top, 1, p.bottom - p.top}, colour);
        }
        // One ring near the top and one near the foot, a pixel wider than the shaft on both sides
        // so that they stand out from it.
        for (const int y : {p.top + 6, p.bottom - 8}) {
            image.fill_rect({p.left - 1, y, p.width + 2, 3}, ramps::GOLD.mid);
            image.fill_rect({p.left - 1, y, p.width + 2, 1}, ramps::GOLD.highlight);
        }
    }
    // Banners between the pillars.
    for (const int left : {26, 152}) {
        image.fill_rect({left, 24, 14, 84}, ramps::RED.mid);
        image.fill_rect({left, 24, 3, 84}, ramps::RED.light);
        image.fill_rect({left + 12, 24, 2, 84}, ramps::RED.dark);
        image.fill_rect({left - 1, 22, 16, 2}, ramps::GOLD.mid);
        // The swallowtail is not cut out but painted over in the wall's dark stone, so it works
        // because the banner hangs before that wall; its base lies on the banner's lower edge,
        // 108.
        const std::vector<Vector2> notch{{static_cast<float>(left) + 3.0F, 108.0F},
                                         {static_cast<float>(left) + 7.0F, 101.0F},
                                         {static_cast<float>(left) + 11.0F, 108.0F}};
        bake::fill_polygon(image, notch, zone::HALL_STONE.dark);
        // A crown in gold.
        image.fill_rect({left + 3, 50, 8, 4}, ramps::GOLD.light);
        // Three points on the band below, which covers columns 3 to 10 of the banner.
        for (const int x : {3, 6, 10}) image.fill_rect({left + x, 46, 1, 4}, ramps::GOLD.highlight);
        image.fill_rect({left + 3, 53, 8, 1}, ramps::GOLD.mid);
    }
    // Dais, steps and throne.
    for (int step = 0; step < 3; ++step) {
        // The steps narrow as they rise: widths 104, 86 and 68 at rows 206, 200 and 194.
        const int width = 104 - step * 18;
        const int y = 206 - step * 6;
        image.fill_rect({96 - width / 2, y, width, 6}, ramps::STONE.mid);
        image.fill_rect({96 - width / 2, y, width, 1}, ramps::STONE.highlight);
        image.fill_rect({96 - width / 2, y + 5, width, 1}, ramps::STONE.dark);
    }
    // The back runs down to row 193, so the throne stands on the highest step. Back, cushion, arms
    // and seat are painted in that order, later ones in front.
    image.fill_rect({82, 130, 28, 64}, ramps::GOLD.mid);
    image.fill_rect({82, 130, 3, 64}, ramps::GOLD.light);
    image.fill_rect({107, 130, 3, 64}, ramps::GOLD.dark);
    image.fill_rect({86, 138, 20, 40}, ramps::RED.mid);
    image.fill_rect({86, 138, 4, 40}, ramps::RED.light);
    image.fill_rect({78, 170, 36, 6}, ramps::GOLD.light);
    image.fill_rect({78, 175, 36, 2}, ramps::GOLD.dark);
    image.fill_rect({84, 176, 24, 12}, ramps::RED.dark);
    for (const int x : {84, 90, 96, 102, 108}) {
        // The middle spire starts six rows higher than the others; all of them end at row 130, the
        // top of the back. The jewel is set above the middle one.
        const int tip = x == 96 ? 118 : 124;
        image.fill_rect({x - 1, tip, 2, 130 - tip}, ramps::GOLD.highlight);
    }
    bake::fill_circle(image, {96, 116}, 2, ramps::RED.light);

    // Flagstones in depth, the carpet over them.
    image.fill_rect({0, 214, WIDTH, STORY_HEIGHT - 214}, ramps::STONE.dark);
    // The comma runs ++k first, so the gaps between joints are 5, 7, 9 and so on: rows 214, 219,
    // 226, 235. Their growth makes the floor come towards the viewer.
    for (int k = 0, y = 214; y < STORY_HEIGHT; ++k, y += 3 + k * 2) {
        image.fill_rect({0, y, WIDTH, 1}, bake::OUTLINE);
        image.fill_rect({0, y + 1, WIDTH, 1}, ramps::STONE.mid);
    }
    for (int k = -8; k <= 8; ++k) {
        // The joints stand 6 pixels apart at the wall and 40 at the bottom edge. The outer ones
        // aim far outside the picture, k = 8 at x = 416, so the drawing of lines has to clip.
        bake::draw_line(image, {96 + k * 6, 214}, {96 + k * 40, STORY_HEIGHT - 1}, bake::OUTLINE);
    }
    const std::vector<Vector2> carpet{{84.0F, 212.0F}, {108.0F, 212.0F}, {144.0F, 344.0F}, {48.0F, 344.0F}};
    bake::fill_polygon(image, carpet, ramps::RED.mid);
    for (int y = 212; y < STORY_HEIGHT; ++y) {
        // 132 is STORY_HEIGHT - 212, so left and right follow the carpet polygon's edges. At row
        // 278, t is 0.5, left is 66, right 126 and inset 3, which puts the gold at columns 69 and
        // 122.
        const float t = static_cast<float>(y - 212) / 132.0F;
        const int left = static_cast<int>(std::lround(84.0F - 36.0F * t));
        const int right = static_cast<int>(std::lround(108.0F + 36.0F * t));
        const int inset = 2 + static_cast<int>(t * 3.0F);
        bake::plot(image, left + inset, y, ramps::GOLD.light);
        bake::plot(image, right - inset - 1, y, ramps::GOLD.mid);
        image.fill_rect({left, y, inset, 1}, ramps::RED.light);
        image.fill_rect({right - inset + 1, y, inset - 1, 1}, ramps::RED.dark);
    }
    // The spacing grows with the row: diamonds at 224, 238, 254, 273, 295 and 320. Their size goes
    // from 1 to 3 on the way.
    for (int y = 224; y < STORY_HEIGHT; y += 14 + (y - 224) / 6) {
        const float t = static_cast<float>(y - 212) / 132.0F;
        const int size = 1 + static_cast<int>(t * 3.0F);
        const std::vector<Vector2> diamond{{96.0F, static_cast<float>(y - size)},
                                           {96.0F + static_cast<float>(size) + 1.0F, static_cast<float>(y)},
                                           {96.0F, static_cast<float>(y + size)},
                                           {96.0F - static_cast<float>(size) - 1.0F, static_cast<float>(y)}};
        bake::fill_polygon(image, diamond, ramps::GOLD.mid);
    }
    // Torchlight over all of it.
    for (const Vector2i torch : {Vector2i{67, 130}, Vector2i{125, 130}, Vector2i{22, 168}, Vector2i{170, 168}}) {
        // The glow goes down before its torch, so it lights the stone without tinting that flame.
        // Its centre lies six rows above the torch's point.
        bake::paint_glow(image, {static_cast<float>(torch.x) + 0.5F, static_cast<float>(torch.y - 6)}, 36.0F,
                         ramps::ORANGE.light, 0.35F);
        // The remainder gives values from 0 to 3: 3, 1, 2 and 2 for these four, so the two torches
        // of the far pair differ.
        bake::paint_torch(image, torch, torch.x % 4);
    }
    return art;
}

// Water caverns: teal and slate rock round a dark lake, a shelf of glowing mushrooms where the hub's hero stands,
// lanterns on a boardwalk and a fall of water from the right.
std::shared_ptr<Image> water_caverns() {
    // This still is the hub's region itself, so row 206 here answers to row 231 in the other
    // stills: 231 * 4 = 924, the band of picture rows that holds the hero's 925.
    auto art = bake::canvas(WIDTH, POSTER_HEIGHT);
    Image& image = *art;
    const bake::ValueNoise noise(3);
    // Rock over the whole picture first; the opening, the lake and the fall are then painted into
    // it.
    bake::paint_cave_rock(image, noise, {0, 0, WIDTH, POSTER_HEIGHT}, false);
    // The far opening, lit from beyond, with rock stacks inside it.
    bake::fill_ellipse(image, {60, 66, 74, 100}, ramps::TEAL.mid);
    // Three ellipses one inside another, each brighter than the last and all centred on column 97,
    // so the light seems to deepen towards the far end.
    bake::fill_ellipse(image, {68, 78, 58, 86}, ramps::TEAL.light);
    bake::fill_ellipse(image, {78, 92, 38, 66}, ramps::TEAL.highlight);
    bake::paint_ridge(image,
                      {.base = 142,
                       .rise = 34,
                       .wavelength = 9.0F,
                       .octaves = 2,
                       .fill = ramps::TEAL.light,
                       .crest = ramps::TEAL.highlight,
                       .shade = ramps::TEAL.mid,
                       .noise_row = 5.0F},
                      noise);
    bake::paint_ridge(image,
                      {.base = 152,
                       .rise = 16,
                       .wavelength = 14.0F,
                       .fill = ramps::TEAL.mid,
                       .crest = ramps::TEAL.light,
                       .shade = ramps::TEAL.dark,
                       .noise_row = 6.0F},
                      noise);
    // Comes after both rows of rock stacks, so that the haze lies over them too.
    bake::paint_glow(image, {97.0F, 118.0F}, 64.0F, ramps::TEAL.highlight, 0.3F);
    // Stalactites from the roof, lit on their left.
    engine::Rng rng(41);
    // Starts left of the picture so that the edge cuts a spike. The step is drawn after the body,
    // so the generator gives length, half width and step in turn; another draw in between changes
    // the whole roof.
    for (int x = -4; x < WIDTH; x += static_cast<int>(rng.randi_range(9, 18))) {
        const auto length = static_cast<float>(rng.randi_range(14, 50));
        const auto half = static_cast<float>(rng.randi_range(4, 7));
        const std::vector<Vector2> spike{{static_cast<float>(x) - half, 0.0F},
                                         {static_cast<float>(x) + half, 0.0F},
                                         {static_cast<float>(x) + 0.5F, length}};
        bake::fill_polygon(image, spike, ramps::STONE.dark);
        // The lit strip runs from the left edge to 0.3 of the half width short of the middle and
        // shares the tip: with a half width of 5 it takes 3.5 of the 10 pixels at the root.
        const std::vector<Vector2> lit{{static_cast<float>(x) - half, 0.0F},
                                       {static_cast<float>(x) - half * 0.3F, 0.0F},
                                       {static_cast<float>(x) + 0.5F, length}};
        bake::fill_polygon(image, lit, ramps::TEAL.dark);
        bake::plot(image, x, static_cast<int>(length) - 1, ramps::TEAL.light);
    }
    // The lake.
    bake::paint_water(image, {0, 150, WIDTH, POSTER_HEIGHT - 150}, zone::DARK_WATER, 0.0F, 42);
    // The waterfall on the right, out of a rock lip.
    bake::fill_ellipse(image, {146, 48, 40, 14}, ramps::STONE.dark);
    bake::fill_ellipse(image, {148, 48, 34, 8}, ramps::TEAL.mid);
    // The fall starts inside the lip's ellipses and ends at row 151, just past the water's first
    // row, 150; the foam painted next hides where it stops.
    for (int y = 56; y < 152; ++y) {
        for (int x = 158; x < 168; ++x) {
            // Whole-number division makes the pattern slip one column left every three rows, so
            // the streaks slant. At row 56 column 158 gives 176 % 4 = 0, a white streak; at row 57
            // it gives 1.
            const int band = (x + y / 3) % 4;
            bake::plot(image, x, y,
                       band == 0 ? ramps::BONE.highlight : (band == 2 ? ramps::ICE.light : ramps::TEAL.highlight));
        }
    }
    bake::fill_ellipse(image, {150, 145, 26, 9}, ramps::BONE.light);
    bake::fill_ellipse(image, {154, 146, 18, 6}, ramps::BONE.highlight);
    // Near walls on both sides.
    for (int y = 0; y < POSTER_HEIGHT; ++y) {
        // The walls are built row by row because their width changes with the noise. Dividing y by
        // 22 makes the edge wander slowly, and the first arguments, 1 and 7, keep the two sides
        // from being mirror images. Painted after the lake and the fall, the walls stand in front
        // of them.
        const int left = 14 + static_cast<int>(18.0F * noise.fractal(1.0F, static_cast<float>(y) / 22.0F, 3));
        const int right = WIDTH - 12 - static_cast<int>(16.0F * noise.fractal(7.0F, static_cast<float>(y) / 22.0F, 3));
        bake::paint_cave_rock(image, noise, {0, y, left, 1}, true);
        // From the wall's edge to the picture's right side; WIDTH - right is what is left of the
        // row.
        bake::paint_cave_rock(image, noise, {right, y, WIDTH - right, 1}, true);
        bake::plot(image, left, y, ramps::TEAL.mid);
        bake::plot(image, right - 1, y, ramps::STONE.dark);
    }
    // The rock shelf the hub's hero stands on (its feet at row 206), and the boardwalk down from it.
    for (int x = 26; x < 166; ++x) {
        const float t = static_cast<float>(x - 26) / 140.0F;
        // The upper half of an ellipse: 0 at the left end, 1 at the middle, where t is 0.5. The
        // max keeps a rounding error below zero from reaching the square root, which would give no
        // number.
        const float arch = std::sqrt(std::max(0.0F, 1.0F - (2.0F * t - 1.0F) * (2.0F * t - 1.0F)));
        // The ends lie near row 200 and the middle about eight rows higher, less what the noise
        // takes off. Slow noise, one unit every six columns, roughens the edge without making it
        // jagged.
        const int top =
            200 - static_cast<int>(std::lround(8.0F * arch + 4.0F * noise.at(static_cast<float>(x) / 6.0F, 20.0F)));
        // The underside bulges by the same arch, from row 212 at the ends to 220 in the middle, so
        // the shelf is thickest where the hero stands.
        const int bottom = 212 + static_cast<int>(std::lround(8.0F * arch));
        bake::paint_cave_rock(image, noise, {x, top, 1, bottom - top}, false);
        image.fill_rect({x, bottom - 2, 1, 2}, ramps::STONE.dark);
        bake::plot(image, x, top, ramps::TEAL.light);
        bake::plot(image, x, top + 1, ramps::TEAL.mid);
        // Painting about half the pixels of a third row softens the step from the lit edge to the
        // rock.
        if (bake::dithered(x, top + 2, 0.5F)) bake::plot(image, x, top + 2, ramps::TEAL.mid);
    }
    // A plank takes three rows: light, mid and a dark joint. The walk starts at row 216, above the
    // shelf's lowest point, and so overlaps it without a gap.
    for (int y = 216; y < POSTER_HEIGHT; y += 3) {
        const float t = static_cast<float>(y - 216) / 103.0F;
        // 103 is POSTER_HEIGHT - 216. The half width grows from 9 to 23, so the walk is 18 pixels
        // wide at the shelf and 46 at the bottom.
        const int half = static_cast<int>(std::lround(9.0F + 14.0F * t));
        image.fill_rect({96 - half, y, 2 * half, 2}, ramps::WOOD.mid);
        image.fill_rect({96 - half, y, 2 * half, 1}, ramps::WOOD.light);
        image.fill_rect({96 - half, y + 2, 2 * half, 1}, ramps::WOOD.dark);
    }
    for (const Vector2i post : {Vector2i{82, 252}, Vector2i{109, 252}, Vector2i{74, 300}, Vector2i{117, 300}}) {
        const bool left = post.x < 96;
        image.fill_rect({post.x, post.y - 24, 2, 24}, ramps::WOOD.dark);
        // The arm points away from the walk: on a left post it covers x - 4 to x + 1, on a right
        // one x to x + 5. The lantern hangs one row below its outer end.
        image.fill_rect({left ? post.x - 4 : post.x, post.y - 24, 6, 1}, ramps::WOOD.dark);
        bake::paint_lantern(image, {left ? post.x - 4 : post.x + 5, post.y - 23}, 1.4F);
    }
    // Glowing mushrooms in clusters on the shelf and the ledges.
    struct Mushroom {
        Vector2i foot;
        int size;
        // Chooses the VIOLET ramp; otherwise the mushroom is teal like the cave.
        bool violet;
    };
    constexpr Mushroom MUSHROOMS[] = {
        {{44, 200}, 9, false}, {{54, 203}, 5, false},  {{36, 204}, 4, false}, {{146, 199}, 8, true},
        {{138, 203}, 5, true}, {{154, 203}, 4, false}, {{26, 158}, 6, false}, {{32, 160}, 4, false},
        {{172, 122}, 5, true}, {{18, 252}, 10, false}, {{28, 256}, 5, false}, {{176, 262}, 9, true},
        {{168, 266}, 5, true},
    };
    // Last of all, so the mushrooms stand in front of the walls and the shelf.
    for (const Mushroom& m : MUSHROOMS) {
        bake::paint_mushroom(image, m.foot, m.size, m.violet ? ramps::VIOLET : ramps::TEAL, 1.3F);
    }
    return art;
}

// Sunken sands: dunes under a high sun, ruins on a far crest, an oasis with palms, a dock and a ship.
std::shared_ptr<Image> sunken_sands() {
    auto art = bake::canvas(WIDTH, STORY_HEIGHT);
    Image& image = *art;
    sky(image, 170, {ramps::BLUE.light, ramps::BLUE.highlight, ramps::ICE.highlight});
    bake::paint_sun(image, {40, 40}, 13);
    const bake::ValueNoise noise(4);
    // The ruins below are placed with a second description of this ridge, named far. Its base,
    // rise, wavelength and noise_row must match the ones here, or the columns would float above
    // the sand or sink into it.
    bake::paint_ridge(image,
                      {.base = 160,
                       .rise = 30,
                       .wavelength = 44.0F,
                       .fill = ramps::SAND.highlight,
                       .crest = ramps::BONE.highlight,
                       .shade = ramps::SAND.light,
                       .shadow = 4.0F,
                       .noise_row = 2.0F},
                      noise);
    // Ruins on the far crest.
    const bake::Ridge far{.base = 160, .rise = 30, .wavelength = 44.0F, .noise_row = 2.0F};
    for (const int x : {120, 128, 150, 158}) {
        // The columns at 128 and 150 are whole and 22 high, since they carry the lintel; the two
        // outer ones are broken off at 12.
        const bool broken = x != 128 && x != 150;
        // The foot goes three rows below the crest, so no gap shows where the sand slopes under a
        // column.
        bake::paint_column(image, {x, bake::ridge_top(far, noise, x) + 3}, 4, broken ? 12 : 22, broken, ramps::SAND);
    }
    // Both lintel rows take their height from the crest at x = 128 alone, which keeps the beam
    // level although the ground under the other column may differ.
    image.fill_rect({126, bake::ridge_top(far, noise, 128) - 23, 28, 3}, ramps::SAND.light);
    image.fill_rect({126, bake::ridge_top(far, noise, 128) - 21, 28, 1}, ramps::SAND.mid);
    // Painted after the ruins, so where this dune rises it stands in front of them.
    bake::paint_ridge(image,
                      {.base = 206,
                       .rise = 28,
                       .wavelength = 34.0F,
                       .fill = ramps::SAND.light,
                       .crest = ramps::SAND.highlight,
                       .shade = ramps::ORANGE.light,
                       .shadow = 4.0F,
                       .noise_row = 6.0F},
                      noise);
    // The oasis, its palms, the dock and the ship.
    bake::fill_ellipse(image, {14, 212, 168, 30}, ramps::SAND.mid);
    // Smaller than the ellipse before it, which remains visible round the water as a sandy bank.
    bake::fill_ellipse(image, {18, 214, 160, 25}, ramps::BLUE.mid);
    bake::paint_water(image, {30, 218, 136, 16}, ramps::BLUE, 0.0F, 44);
    bake::fill_ellipse(image, {18, 214, 160, 4}, ramps::BLUE.light);
    image.fill_rect({118, 222, 50, 2}, ramps::WOOD.light);
    image.fill_rect({118, 224, 50, 1}, ramps::WOOD.dark);
    for (int x = 120; x < 168; x += 8) image.fill_rect({x, 225, 2, 6}, ramps::WOOD.dark);
    const std::vector<Vector2> hull{{130.0F, 212.0F}, {176.0F, 212.0F}, {170.0F, 221.0F}, {136.0F, 221.0F}};
    bake::fill_polygon(image, hull, ramps::WOOD.mid);
    image.fill_rect({130, 212, 46, 2}, ramps::WOOD.light);
    image.fill_rect({136, 219, 34, 2}, ramps::WOOD.dark);
    // The mast ends at row 211, right on the deck's first row, 212.
    image.fill_rect({152, 178, 2, 34}, ramps::WOOD.dark);
    // The sails keep clear of the mast, whose columns are 152 and 153: this one starts at x = 155,
    // the other ends at 151.
    const std::vector<Vector2> sail{{155.0F, 180.0F}, {172.0F, 204.0F}, {155.0F, 206.0F}};
    bake::fill_polygon(image, sail, ramps::BONE.light);
    const std::vector<Vector2> sail_left{{151.0F, 184.0F}, {151.0F, 206.0F}, {138.0F, 205.0F}};
    bake::fill_polygon(image, sail_left, ramps::BONE.highlight);
    image.fill_rect({155, 194, 12, 2}, ramps::RED.mid);
    struct Palm {
        Vector2i foot;
        int height;
        int lean;
    };
    constexpr Palm PALMS[] = {{{26, 224}, 40, -6}, {{58, 216}, 30, 5}, {{12, 236}, 26, 3}, {{104, 214}, 24, -4}};
    for (const Palm& palm : PALMS)
        bake::paint_palm(image, palm.foot, palm.height, palm.lean, ramps::MEADOW, ramps::WOOD);
    // Near dunes with ripples, a few blocks of ruin in the sand.
    bake::paint_ridge(image,
                      {.base = 270,
                       .rise = 26,
                       .wavelength = 40.0F,
                       .fill = ramps::SAND.highlight,
                       .crest = ramps::BONE.highlight,
                       .shade = ramps::ORANGE.light,
                       .shadow = 4.0F,
                       .noise_row = 11.0F},
                      noise);
    // The ripples belong to the dune just painted and must follow it. The column and the block
    // come after them, so the ripples do not run across the stone.
    bake::paint_ripples(image, 262, 9.0, 7, ramps::SAND.light, ramps::SAND.highlight);
    bake::paint_column(image, {40, 300}, 6, 14, true, ramps::SAND);
    image.fill_rect({140, 306, 18, 8}, ramps::SAND.mid);
    image.fill_rect({140, 306, 18, 1}, ramps::SAND.highlight);
    // The sun stands far to the left at x = 40, so the block's right edge is the shaded one.
    image.fill_rect({157, 306, 1, 8}, ramps::ORANGE.mid);
    return art;
}

// Frostmarch: a night of stars and northern lights over snowy peaks, icebergs in the dark sea, pines on the shore
// and the violet portal standing in the snow.
std::shared_ptr<Image> frostmarch() {
    auto art = bake::canvas(WIDTH, STORY_HEIGHT);
    Image& image = *art;
    sky(image, 180, {ramps::BLUE.dark, ramps::VIOLET.dark, ramps::VIOLET.mid});
    // The stars go down before the lights, the moon and the peaks, all of which may cover them.
    bake::scatter_stars(image, {0, 0, WIDTH, 150}, 90, 51, ramps::BLUE.light, ramps::BONE.highlight);
    // Northern lights, a fainter violet band above them.
    const bake::Aurora lights{
        .base = 70, .swing = 12.0F, .period = 23.0F, .ripple = 6.0F, .ripple_period = 9.0F, .height = 26, .bright = 4};
    bake::paint_northern_lights(image, lights, ramps::TEAL.light, ramps::TEAL.highlight);
    for (int x = 0; x < WIDTH; ++x) {
        // The band follows the lights' own line, 34 rows above it. With lights 26 high that leaves
        // about eight rows between, and the slow sine moves it by up to four.
        const int violet = bake::aurora_line(lights, x) - 34 +
                           static_cast<int>(std::lround(4.0F * std::sin(static_cast<float>(x) / 13.0F)));
        for (int up = 0; up < 10; ++up) {
            // The band fades by thinning out, not by blending: the share of painted pixels falls
            // from 0.5 in its lowest row to 0.05 in its highest.
            if (bake::dithered(x, violet - up, 0.5F * (1.0F - static_cast<float>(up) / 10.0F))) {
                bake::plot(image, x, violet - up, ramps::VIOLET.light);
            }
        }
    }
    bake::fill_circle(image, {32, 30}, 7, ramps::BONE.highlight);
    // A second circle in the sky's colour, set off by (3, -2), bites the full moon into a
    // crescent. The colour has to match the sky's uppermost band, or the bite would show as a
    // disc.
    bake::fill_circle(image, {35, 28}, 6, ramps::BLUE.dark);
    // Peaks with snow on their crests.
    const bake::ValueNoise noise(5);
    // Held in a variable because the snow must be given the same ridge and the same noise as the
    // rock, so that it settles on these very crests.
    const bake::Ridge peaks{.base = 186,
                            .rise = 70,
                            .wavelength = 30.0F,
                            .octaves = 4,
                            .fill = ramps::BLUE.mid,
                            .crest = ramps::BONE.highlight,
                            .shade = ramps::BLUE.dark,
                            .shadow = 3.0F,
                            .noise_row = 1.0F};
    bake::paint_ridge(image, peaks, noise);
    bake::paint_snow_caps(image, peaks, noise, 10, ramps::BONE.light, ramps::ICE.mid);
    // A low dark ridge before the peaks' feet. The water painted next starts at row 186, so what
    // rises above that row is what remains of it as the far shore.
    bake::paint_ridge(image,
                      {.base = 190,
                       .rise = 10,
                       .wavelength = 12.0F,
                       .fill = ramps::BLUE.dark,
                       .crest = ramps::ICE.mid,
                       .shade = ramps::BLUE.dark,
                       .noise_row = 4.0F},
                      noise);
    // The sea and its ice.
    bake::paint_water(image, {0, 186, WIDTH, 56}, zone::COLD_SEA, 0.0F, 52);
    bake::paint_iceberg(image, {44, 212}, 38, 24, 53);
    bake::paint_iceberg(image, {154, 200}, 26, 14, 54);
    bake::paint_iceberg(image, {112, 228}, 18, 9, 55);
    // The shore of snow.
    bake::paint_ridge(image,
                      {.base = 246,
                       .rise = 10,
                       .wavelength = 26.0F,
                       .fill = ramps::BONE.light,
                       .crest = ramps::BONE.highlight,
                       .shade = ramps::BONE.mid,
                       .noise_row = 8.0F},
                      noise);
    // The nearer bank of snow, lower in the picture and with broader waves than the first.
    bake::paint_ridge(image,
                      {.base = 300,
                       .rise = 18,
                       .wavelength = 30.0F,
                       .fill = ramps::BONE.light,
                       .crest = ramps::BONE.highlight,
                       .shade = ramps::BONE.mid,
                       .noise_row = 12.0F},
                      noise);
    // The portal between two standing stones under a lintel.
    bake::paint_portal(image, {129, 247}, 13, 21, 0.3F);
    // The stones leave columns 116 to 143 open between them, with the portal's middle, 129, inside
    // that gap. They follow the portal so that they frame it.
    for (const int left : {108, 144}) {
        image.fill_rect({left, 224, 8, 48}, ramps::STONE.mid);
        image.fill_rect({left, 224, 2, 48}, ramps::STONE.light);
        image.fill_rect({left + 6, 224, 2, 48}, ramps::STONE.dark);
        // Four glowing marks on either stone, at rows 232, 241, 250 and 259.
        for (int y = 232; y < 268; y += 9) bake::plot(image, left + 4, y, ramps::VIOLET.highlight);
    }
    // The lintel reaches four pixels past the stones on both sides and ends at row 223, directly
    // on top of them.
    image.fill_rect({104, 216, 52, 8}, ramps::STONE.mid);
    image.fill_rect({104, 216, 52, 2}, ramps::BONE.highlight);
    image.fill_rect({104, 223, 52, 1}, ramps::STONE.dark);
    // Snow over the last two rows of the stones, so that they stand in the drift and not on it.
    image.fill_rect({104, 270, 52, 4}, ramps::BONE.light);
    image.fill_rect({104, 270, 52, 1}, ramps::BONE.highlight);
    struct Pine {
        Vector2i foot;
        int height;
    };
    // Height stands in for distance: the pine with its foot at row 258 is 18 high, the one at row
    // 330 is 54.
    constexpr Pine PINES[] = {{{12, 272}, 40},  {{32, 262}, 28},  {{4, 310}, 52}, {{180, 282}, 44},
                              {{164, 264}, 26}, {{188, 330}, 54}, {{70, 258}, 18}};
    for (const Pine& pine : PINES) bake::paint_pine(image, pine.foot, pine.height, ramps::TEAL, true);
    // Falling snow over everything.
    scatter({0, 0, WIDTH, STORY_HEIGHT}, 160, 56, [&](Vector2i at, engine::Rng& rng) {
        // One flake in six is a 2 by 2 block, the rest single pixels.
        if (rng.randi_range(0, 5) == 0) {
            image.fill_rect({at.x, at.y, 2, 2}, ramps::BONE.highlight);
        } else {
            bake::plot(image, at.x, at.y, ramps::BONE.highlight);
        }
    });
    return art;
}

// The hub's posters of the other zones are the stills cut to the hub's region.
std::shared_ptr<Image> hub_region(const Image& still) {
    // Takes a still that is already scaled up: rows 100 to 1375 are the region, and 1375 is the
    // still's last row. The small art has no such rows; poster_art makes the same cut for it.
    return still.get_region({0, 100, WIDTH * SCALE, POSTER_HEIGHT * SCALE});
}

// The hub's looping scenery video of a zone: its poster, painted small, with points of light that swell and fade
// in turn (each on its own phase of the loop, so the last picture leads back into the first), at 24 a second.
bake::EncodedVideo scenery_loop(const Image& poster_art, int pictures, int64_t seed) {
    // The number of lights in the whole picture, not of those lit at one time.
    constexpr int LIGHTS = 48;
    struct Light {
        Vector2i at;
        // A fraction of the loop, from 0 to 1, added to the time; it decides when this light has
        // its turn.
        float phase;
    };
    engine::Rng rng(seed);
    std::vector<Light> lights;
    for (int i = 0; i < LIGHTS; ++i) {
        // The margin of two keeps a light's four neighbours inside the picture. Rows stop at three
        // fifths of the height, 191 of 319, which leaves the lower part still. Braces fix the
        // order of the draws: x, y, then phase.
        lights.push_back({{static_cast<int>(rng.randi_range(2, poster_art.width() - 3)),
                           static_cast<int>(rng.randi_range(2, poster_art.height() * 3 / 5))},
                          static_cast<float>(rng.randf())});
    }
    const auto paint = [&](int picture) {
        // A fresh copy for every picture, so the light of one does not pile up in the next.
        const std::shared_ptr<Image> frame = poster_art.duplicate();
        // t does not reach 1: picture number pictures would equal picture 0, so the loop closes
        // without a doubled frame. This holds because a light goes through exactly one cycle per
        // loop.
        const float t = static_cast<float>(picture) / static_cast<float>(pictures);
        for (const Light& light : lights) {
            const float glow = std::sin((t + light.phase) * 2.0F * std::numbers::pi_v<float>);
            // Below this the light is out. The sine exceeds 0.35 for about 39 percent of the loop,
            // so well under half of the lights tend to show at once.
            if (glow <= 0.35F) continue;
            const Color under = frame->get_pixel(light.at.x, light.at.y);
            // The glow also sets the strength of the blend: 0.28 when the light comes on, 0.8 at
            // its peak, so the picture beneath still shows through.
            frame->set_pixel(light.at.x, light.at.y, under.lerp(ramps::BONE.highlight, glow * 0.8F));
            // Near the peak, for about a fifth of the loop, the four neighbours brighten as well,
            // and the point becomes a small cross.
            if (glow > 0.8F) {
                for (const Vector2i side : {Vector2i{1, 0}, Vector2i{-1, 0}, Vector2i{0, 1}, Vector2i{0, -1}}) {
                    const Vector2i at = light.at + side;
                    // Reads the frame and not the poster, so lights lying close together add up.
                    frame->set_pixel(at.x, at.y, frame->get_pixel(at.x, at.y).lerp(ramps::BONE.highlight, 0.35F));
                }
            }
        }
        return frame;
    };
    // The mask drops the high bits, so the cast to int gives a number that is not negative,
    // whatever the 64-bit seed. The paint callback refers to locals of this function and must not
    // be used after it returns.
    return bake::film_scenery(poster_art.width(), poster_art.height(), pictures, static_cast<int>(seed & 0x7FFFFFFF),
                              paint);
}

// The hub's cut at the small scale: 25 * 4 = 100 rows off the top, and 25 + 319 = 344, the full
// height of a story still. It does not fit the caverns, which have just 319 rows.
std::shared_ptr<Image> poster_art(const Image& still_art) { return still_art.get_region({0, 25, WIDTH, POSTER_HEIGHT}); }

// Paints the five small pictures once and takes all files from them, so still, poster and video of
// a zone agree pixel for pixel apart from the moving lights.
void bake_zone_stills(bake::BakeOutput& output) {
    const std::shared_ptr<Image> castle_art = castle_grounds();
    const std::shared_ptr<Image> throne_art = throne_halls();
    const std::shared_ptr<Image> caverns_art = water_caverns();
    const std::shared_ptr<Image> desert_art = sunken_sands();
    const std::shared_ptr<Image> snow_art = frostmarch();
    // Loop lengths the hub's motes repeat with: 10.5 s, then 121, 121, 121 and 103 pictures.
    output.write_video("UI/menu/video/castle.ogv", scenery_loop(*poster_art(*castle_art), 252, 0x5CE0));
    // The cut picture is a temporary that lives until the whole statement ends, long enough for
    // the loop to be painted from it. At 24 a second, 121 pictures last about 5 seconds and the
    // snow's 103 about 4.3.
    output.write_video("UI/menu/video/throne.ogv", scenery_loop(*poster_art(*throne_art), 121, 0x5CE1));
    // Passed without a cut, as this art already has the poster's size.
    output.write_video("UI/menu/video/caverns.ogv", scenery_loop(*caverns_art, 121, 0x5CE2));
    output.write_video("UI/menu/video/desert.ogv", scenery_loop(*poster_art(*desert_art), 121, 0x5CE3));
    output.write_video("UI/menu/video/snow.ogv", scenery_loop(*poster_art(*snow_art), 103, 0x5CE4));
    // Scaled once and kept, since the throne, desert and snow stills are needed again below for
    // their posters. Cutting after scaling takes whole art pixels, because 100 is a multiple of
    // SCALE.
    const std::shared_ptr<Image> castle = bake::upscaled(*castle_art, SCALE);
    const std::shared_ptr<Image> throne = bake::upscaled(*throne_art, SCALE);
    const std::shared_ptr<Image> desert = bake::upscaled(*desert_art, SCALE);
    const std::shared_ptr<Image> snow = bake::upscaled(*snow_art, SCALE);
    output.write_picture("UI/menu/castle_1.png", *castle);
    output.write_picture("UI/story/throne_arrival.png", *throne);
    // The one picture that is a poster as it stands, so there is no story still for the caverns
    // and no hub_region call.
    output.write_picture("UI/menu/video/caverns.png", *bake::upscaled(*caverns_art, SCALE));
    output.write_picture("UI/story/desert_arrival.png", *desert);
    output.write_picture("UI/story/snow_arrival.png", *snow);
    output.write_picture("UI/menu/video/throne.png", *hub_region(*throne));
    output.write_picture("UI/menu/video/desert.png", *hub_region(*desert));
    output.write_picture("UI/menu/video/snow.png", *hub_region(*snow));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_zone_stills); }
