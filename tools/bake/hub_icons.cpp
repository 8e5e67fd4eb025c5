// Bakes the hub's own icons (32 × 32, one art pixel per image pixel, light from the upper left, outlined): the tab
// icons Icons/UI/menu_shop.png (a coin purse), menu_stats.png (a shield over a crossed sword), menu_play.png (a
// raised sword), menu_expedition.png (an unrolled map with its route and mark), and Icons/UI/book.png (the
// collection's book). The SKILL tab shares the hero-level star of the reward icons. Also the rankings' podium
// frame Icons/UI/ranking_podium_frame.png (240 x 160): a carved frame open where the night sky is drawn behind it,
// and the three steps whose tops are where the code stands each place's hero.

#include <memory>

#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Lighting;
namespace ramps = bake::ramps;

constexpr engine::Color WHITE(1, 1, 1, 1);

std::shared_ptr<engine::Image> purse() {
    bake::PartCanvas c(32, 32);
    c.ellipse({4, 10, 24, 20}, ramps::WOOD, Lighting::Round);
    c.polygon({{11, 5}, {21, 5}, {19, 11}, {13, 11}}, ramps::WOOD, Lighting::Rim, true);
    c.rect({11, 10, 10, 2}, ramps::RED, Lighting::Flat, true);
    // A coin spilling from the mouth and the stamped mark on the bag.
    c.ellipse({20, 3, 8, 8}, ramps::GOLD, Lighting::Shiny, true);
    c.ellipse({12, 17, 8, 8}, ramps::GOLD, Lighting::Shiny, true);
    c.art().set_pixel(22, 5, WHITE);
    c.art().set_pixel(9, 14, WHITE);
    return c.outlined();
}

std::shared_ptr<engine::Image> stats() {
    bake::PartCanvas c(32, 32);
    c.line({5, 27}, {26, 4}, 2, ramps::STONE, Lighting::Shiny);
    c.line({6, 19}, {12, 25}, 2, ramps::WOOD, Lighting::Rim, true);
    c.polygon({{9, 7}, {23, 7}, {23, 18}, {16, 28}, {9, 18}}, ramps::BLUE, Lighting::Shiny, true);
    c.rect({15, 9, 2, 15}, ramps::GOLD, Lighting::Flat, true);
    c.rect({11, 13, 10, 2}, ramps::GOLD, Lighting::Flat, true);
    c.art().set_pixel(11, 9, WHITE);
    return c.outlined();
}

std::shared_ptr<engine::Image> play() {
    bake::PartCanvas c(32, 32);
    c.polygon({{14, 4}, {16, 1}, {18, 4}, {18, 20}, {14, 20}}, ramps::STONE, Lighting::Shiny);
    c.rect({15, 5, 1, 14}, ramps::BONE, Lighting::Flat, true);
    c.rect({8, 20, 16, 3}, ramps::GOLD, Lighting::Shiny, true);
    c.rect({14, 23, 4, 5}, ramps::WOOD, Lighting::Rim, true);
    c.ellipse({13, 27, 6, 4}, ramps::GOLD, Lighting::Round, true);
    c.art().set_pixel(15, 3, WHITE);
    return c.outlined();
}

std::shared_ptr<engine::Image> expedition() {
    bake::PartCanvas c(32, 32);
    c.polygon({{3, 7}, {11, 4}, {20, 7}, {29, 4}, {29, 25}, {20, 28}, {11, 25}, {3, 28}}, ramps::SAND, Lighting::Rim);
    c.line({11, 5}, {11, 25}, 1, ramps::SAND, Lighting::Flat, true);
    c.line({20, 8}, {20, 27}, 1, ramps::SAND, Lighting::Flat, true);
    // The dotted route to the red mark.
    for (const engine::Vector2i dot : {engine::Vector2i{6, 23}, {8, 20}, {10, 18}, {13, 17}, {16, 15}, {18, 13}}) {
        c.art().fill_rect({dot.x, dot.y, 2, 1}, ramps::WOOD.dark);
    }
    c.line({21, 8}, {26, 13}, 1, ramps::RED, Lighting::Flat);
    c.line({26, 8}, {21, 13}, 1, ramps::RED, Lighting::Flat);
    return c.outlined();
}

std::shared_ptr<engine::Image> book() {
    bake::PartCanvas c(32, 32);
    c.rect({6, 4, 21, 25}, ramps::TEAL, Lighting::Rim);
    c.rect({8, 25, 19, 3}, ramps::BONE, Lighting::Flat, true);
    c.rect({6, 4, 3, 25}, ramps::TEAL, Lighting::Shiny, true);
    c.rect({13, 9, 10, 7}, ramps::GOLD, Lighting::Shiny, true);
    c.art().fill_rect({15, 11, 6, 1}, ramps::GOLD.dark);
    c.art().fill_rect({15, 13, 4, 1}, ramps::GOLD.dark);
    c.art().set_pixel(10, 6, WHITE);
    return c.outlined();
}

// The podium's window onto the sky: 7.5 % to 92.5 % across, 17 % to 88 % down.
constexpr engine::Rect2i SKY{18, 27, 204, 114};

struct Step {
    int left;
    int top;
    const bake::Ramp* cap;
};

void podium(bake::BakeOutput& output) {
    constexpr int width = 240;
    constexpr int height = 160;
    bake::PartCanvas c(width, height);
    c.rect({0, 0, width, SKY.position.y}, ramps::WOOD, Lighting::Rim);
    c.rect({0, SKY.position.y + SKY.size.y, width, height - SKY.position.y - SKY.size.y}, ramps::STONE, Lighting::Rim);
    c.rect({0, 0, SKY.position.x, height}, ramps::WOOD, Lighting::Rim);
    c.rect({SKY.position.x + SKY.size.x, 0, width - SKY.position.x - SKY.size.x, height}, ramps::WOOD, Lighting::Rim);
    // Gold trim along the window, studs at its corners.
    c.rect({SKY.position.x - 2, SKY.position.y - 2, SKY.size.x + 4, 2}, ramps::GOLD, Lighting::Shiny);
    c.rect({SKY.position.x - 2, SKY.position.y - 2, 2, SKY.size.y + 4}, ramps::GOLD, Lighting::Shiny);
    c.rect({SKY.position.x + SKY.size.x, SKY.position.y - 2, 2, SKY.size.y + 4}, ramps::GOLD, Lighting::Shiny);
    for (const engine::Vector2i stud : {engine::Vector2i{6, 8}, {228, 8}, {6, 146}, {228, 146}}) {
        c.ellipse({stud.x, stud.y, 6, 6}, ramps::GOLD, Lighting::Shiny, true);
    }
    c.polygon({{108, 20}, {112, 8}, {116, 16}, {120, 4}, {124, 16}, {128, 8}, {132, 20}}, ramps::GOLD, Lighting::Shiny,
              true);
    // Second, first and third: the tops sit at 63.5 %, 54 % and 65.5 % of the height.
    const bake::Ramp silver = ramps::BONE;
    const bake::Ramp gold = ramps::GOLD;
    const bake::Ramp bronze = ramps::ORANGE;
    const Step steps[] = {{27, 102, &silver}, {90, 86, &gold}, {153, 105, &bronze}};
    for (const Step& step : steps) {
        const int bottom = SKY.position.y + SKY.size.y;
        c.rect({step.left, step.top, 60, bottom - step.top}, ramps::STONE, Lighting::Rim, true);
        c.rect({step.left, step.top, 60, 4}, *step.cap, Lighting::Shiny, true);
        c.rect({step.left + 22, step.top + 12, 16, 10}, *step.cap, Lighting::Rim, true);
    }
    output.write_picture("Icons/UI/ranking_podium_frame.png", c.art());
}

void bake_hub_icons(bake::BakeOutput& output) {
    podium(output);
    output.write_picture("Icons/UI/menu_shop.png", *purse());
    output.write_picture("Icons/UI/menu_stats.png", *stats());
    output.write_picture("Icons/UI/menu_play.png", *play());
    output.write_picture("Icons/UI/menu_expedition.png", *expedition());
    output.write_picture("Icons/UI/book.png", *book());
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_hub_icons); }
