// Bakes the art the minigame screen shows around its games: the Darts board (Icons/UI/dart_board.png, 256 × 256, a
// square the wheel is drawn into), the old wheels' rare-equipment sector icon (Icons/RPG/Icon19.png, 32 × 32), and the
// two large backdrops stretched over the whole screen, written as JPEG: the prize booth behind Darts, Block Stack and Tower Swing
// (events/spinning wheel background.jpeg) and the lake dock behind Fishing (events/fishing minigame screen.jpeg),
// both 390 × 844.
//
// Every picture is drawn at half size or less and blown up by a whole factor, so each keeps one pixel scale.

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>

#include "tools/bake/kit/dither.h"
#include "tools/bake/kit/outline.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Rect2i;
using engine::Vector2;
using engine::Vector2i;
namespace ramps = bake::ramps;

constexpr Color CLEAR(0, 0, 0, 0);
constexpr int SCREEN_W = 195;
constexpr int SCREEN_H = 422;

std::shared_ptr<Image> canvas(int w, int h) {
    auto image = Image::create(w, h, Image::Format::RGBA8);
    image->fill(CLEAR);
    return image;
}

// ---- the Darts board: twelve wedges in two ramps inside a wooden rim, rings and a bull.
std::shared_ptr<Image> dart_board() {
    constexpr int SIDE = 128;
    auto image = canvas(SIDE, SIDE);
    const double c = (SIDE - 1) / 2.0;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const double dx = x - c;
            const double dy = y - c;
            const double d = std::hypot(dx, dy);
            if (d > 62.5) continue;
            Color colour = ramps::WOOD.mid;
            if (d > 59.5) {
                colour = ramps::WOOD.dark;
            } else if (d > 55.0) {
                colour = dy < 0 ? ramps::WOOD.light : ramps::WOOD.mid;
            } else {
                const double turn = std::atan2(dy, dx) + std::numbers::pi;
                const int wedge = static_cast<int>(turn / (2.0 * std::numbers::pi) * 12.0) % 12;
                const bool even = wedge % 2 == 0;
                colour = even ? ramps::BONE.light : ramps::STONE.dark;
                if ((d > 50.0 && d <= 55.0) || (d > 30.0 && d <= 34.0)) colour = even ? ramps::RED.mid : ramps::MEADOW.mid;
                if (d <= 9.0) colour = ramps::MEADOW.mid;
                if (d <= 4.5) colour = ramps::RED.light;
            }
            image->set_pixel(x, y, colour);
        }
    }
    return bake::upscaled(*image, 2);
}

// ---- the rare equipment sector: a blue sword over a round shield.
std::shared_ptr<Image> rare_equipment() {
    auto image = canvas(32, 32);
    bake::fill_circle(*image, {13, 17}, 10, ramps::WOOD.mid);
    bake::fill_circle(*image, {13, 17}, 7, ramps::WOOD.light);
    bake::fill_circle(*image, {13, 17}, 3, ramps::GOLD.light);
    bake::draw_line(*image, {9, 27}, {27, 5}, ramps::BLUE.light, 3);
    bake::draw_line(*image, {10, 26}, {26, 6}, ramps::ICE.highlight, 1);
    bake::draw_line(*image, {6, 20}, {14, 28}, ramps::GOLD.mid, 2);
    bake::fill_circle(*image, {6, 29}, 2, ramps::GOLD.dark);
    bake::add_outline(*image, bake::OUTLINE);
    return image;
}

// ---- the prize booth: striped canvas walls, bunting and lamps over wooden boards.
std::shared_ptr<Image> prize_booth() {
    auto image = canvas(SCREEN_W, SCREEN_H);
    const int floor_top = SCREEN_H * 3 / 4;
    for (int x = 0; x < SCREEN_W; ++x) {
        // Dark canvas, so that the wheel and the texts over it stay the brightest things on screen.
        const bool red = (x / 16) % 2 == 0;
        const Color near = red ? ramps::RED.dark : ramps::STONE.dark;
        for (int y = 0; y < floor_top; ++y) {
            const float shade = 0.35F + 0.5F * static_cast<float>(y) / static_cast<float>(floor_top);
            Color colour = bake::dithered(x, y, shade) ? bake::OUTLINE : near;
            if (x % 16 == 0) colour = bake::OUTLINE;
            image->set_pixel(x, y, colour);
        }
    }
    for (int i = 0; i < 14; ++i) {
        const int x = i * 15;
        const std::array<Vector2, 3> flag = {Vector2{static_cast<float>(x), 18}, Vector2{static_cast<float>(x + 12), 18},
                                             Vector2{static_cast<float>(x + 6), 30}};
        bake::fill_polygon(*image, flag, i % 3 == 0 ? ramps::GOLD.mid : (i % 3 == 1 ? ramps::BLUE.mid : ramps::MEADOW.mid));
    }
    bake::draw_line(*image, {0, 18}, {SCREEN_W, 18}, ramps::WOOD.dark);
    for (int i = 0; i < 6; ++i) {
        const Vector2i lamp{16 + i * 33, 44 + (i % 2) * 6};
        bake::fill_circle(*image, lamp, 3, ramps::GOLD.mid);
        bake::fill_circle(*image, lamp, 1, ramps::GOLD.highlight);
    }
    const std::array<Color, 3> boards = {ramps::WOOD.dark, ramps::WOOD.dark, bake::OUTLINE};
    bake::dither_gradient(*image, {0, floor_top, SCREEN_W, SCREEN_H - floor_top}, boards);
    for (int y = floor_top; y < SCREEN_H; y += 12) bake::draw_line(*image, {0, y}, {SCREEN_W, y}, bake::OUTLINE);
    for (int y = floor_top; y < SCREEN_H; y += 12) {
        for (int x = (y / 12) % 2 * 24; x < SCREEN_W; x += 48) bake::draw_line(*image, {x, y}, {x, y + 11}, bake::OUTLINE);
    }
    image->fill_rect({0, floor_top - 10, SCREEN_W, 10}, ramps::WOOD.light);
    image->fill_rect({0, floor_top - 2, SCREEN_W, 2}, ramps::WOOD.dark);
    return bake::upscaled(*image, 2);
}

// ---- the lake dock: a dusk sky, far hills, dark water with ripples and the planks of a dock.
std::shared_ptr<Image> lake_dock() {
    auto image = canvas(SCREEN_W, SCREEN_H);
    const int horizon = SCREEN_H / 3;
    const std::array<Color, 4> sky = {ramps::VIOLET.dark, ramps::VIOLET.mid, ramps::ORANGE.light, ramps::GOLD.highlight};
    bake::dither_gradient(*image, {0, 0, SCREEN_W, horizon}, sky);
    for (int x = 0; x < SCREEN_W; ++x) {
        const int hill = horizon - 10 - static_cast<int>(8.0 * std::sin(x / 23.0) + 5.0 * std::sin(x / 9.0 + 1.0));
        for (int y = hill; y < horizon; ++y) image->set_pixel(x, y, ramps::MEADOW.dark);
    }
    const std::array<Color, 3> water = {ramps::TEAL.mid, ramps::TEAL.dark, ramps::BLUE.dark};
    bake::dither_gradient(*image, {0, horizon, SCREEN_W, SCREEN_H - horizon}, water);
    for (int i = 0; i < 40; ++i) {
        const int y = horizon + 6 + (i * 37) % (SCREEN_H - horizon - 10);
        const int x = (i * 53) % SCREEN_W;
        bake::draw_line(*image, {x, y}, {x + 6 + i % 5, y}, ramps::TEAL.light);
    }
    const int dock_top = SCREEN_H * 4 / 5;
    image->fill_rect({0, dock_top, SCREEN_W, SCREEN_H - dock_top}, ramps::WOOD.mid);
    for (int x = 0; x < SCREEN_W; x += 14) bake::draw_line(*image, {x, dock_top}, {x, SCREEN_H}, ramps::WOOD.dark);
    image->fill_rect({0, dock_top, SCREEN_W, 3}, ramps::WOOD.light);
    for (const int x : {20, 96, 172}) image->fill_rect({x, dock_top - 18, 6, 18}, ramps::WOOD.dark);
    return bake::upscaled(*image, 2);
}

void bake_minigame_art(bake::BakeOutput& output) {
    output.write_picture("Icons/UI/dart_board.png", *dart_board());
    output.write_picture("Icons/RPG/Icon19.png", *rare_equipment());
    output.write_picture("events/spinning wheel background.jpeg", *prize_booth());
    output.write_picture("events/fishing minigame screen.jpeg", *lake_dock());
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_minigame_art); }
