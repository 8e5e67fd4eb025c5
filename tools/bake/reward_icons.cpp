// Bakes the reward screens' pictures: Icons/UI/exp_reward.png (the EXP gem with a rising arrow), fish_coin.png (a
// gold coin stamped with a fish), menu_skill.png (a star over a level bar, the hero-level reward), and the
// treasure chest closed and open, Icons/UI/chest_closed.png and chest_open.png (40 × 32; the reveal and the loot
// screen scale them by whole factors).
//
// All are drawn at one art pixel per image pixel, light from the upper left, outlined.

#include <array>
#include <memory>

#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Lighting;
using engine::Vector2;
namespace ramps = bake::ramps;

constexpr engine::Color WHITE(1, 1, 1, 1);

std::shared_ptr<engine::Image> exp_reward() {
    bake::PartCanvas c(32, 32);
    const bake::Ramp& g = ramps::MEADOW;
    c.polygon({{14, 2}, {25, 11}, {25, 21}, {14, 30}, {3, 21}, {3, 11}}, g, Lighting::Shiny);
    c.polygon({{14, 5}, {21, 11}, {14, 14}, {7, 11}}, {g.light, g.light, g.highlight, g.highlight}, Lighting::Flat,
              true);
    // The arrow that says "more": up along the right edge.
    c.polygon({{27, 6}, {31, 12}, {29, 12}, {29, 20}, {25, 20}, {25, 12}, {23, 12}}, ramps::GOLD, Lighting::Rim, true);
    c.art().set_pixel(10, 9, WHITE);
    return c.outlined();
}

std::shared_ptr<engine::Image> fish_coin() {
    bake::PartCanvas c(32, 32);
    const bake::Ramp& gold = ramps::GOLD;
    c.ellipse({2, 2, 28, 28}, gold, Lighting::Round);
    c.ellipse({6, 6, 20, 20}, {gold.dark, gold.mid, gold.mid, gold.light}, Lighting::Flat, true);
    // The stamped fish: a body and a tail, in the coin's dark.
    bake::fill_ellipse(c.art(), {9, 13, 11, 7}, gold.dark);
    bake::fill_polygon(c.art(), std::array<Vector2, 3>{Vector2{19, 16}, {24, 12}, {24, 21}}, gold.dark);
    c.art().set_pixel(11, 15, gold.highlight);
    c.art().set_pixel(8, 7, WHITE);
    return c.outlined();
}

std::shared_ptr<engine::Image> menu_skill() {
    bake::PartCanvas c(32, 32);
    std::array<Vector2, 10> star{};
    for (size_t i = 0; i < star.size(); ++i) {
        const float angle = -1.5708F + static_cast<float>(i) * 3.14159265F / 5.0F;
        star[i] = Vector2(16.0F, 13.0F) + Vector2::from_angle(angle) * (i % 2 == 0 ? 12.0F : 5.0F);
    }
    bake::fill_polygon(c.part(), star, ramps::GOLD.mid);
    c.lay(ramps::GOLD, Lighting::Shiny);
    c.rect({5, 26, 22, 4}, ramps::BLUE, Lighting::Rim);
    c.rect({6, 27, 13, 2}, ramps::ICE, Lighting::Flat, true);
    c.art().set_pixel(13, 9, WHITE);
    return c.outlined();
}

// A wooden chest with brass bands; open, the lid stands back and gold light spills over the rim.
std::shared_ptr<engine::Image> chest(bool open) {
    bake::PartCanvas c(40, 32);
    const bake::Ramp& wood = ramps::WOOD;
    const bake::Ramp& brass = ramps::GOLD;
    if (open) {
        c.rect({5, 3, 30, 9}, wood, Lighting::Rim);
        c.rect({5, 10, 30, 2}, {wood.dark, wood.dark, wood.dark, wood.mid}, Lighting::Flat, true);
        c.rect({4, 12, 32, 4}, {brass.dark, brass.light, brass.highlight, brass.highlight}, Lighting::Flat, true);
    } else {
        c.polygon({{4, 14}, {6, 6}, {34, 6}, {36, 14}}, wood, Lighting::Shiny);
    }
    c.rect({4, 14, 32, 16}, wood, Lighting::Rim, true);
    for (const int x : {8, 30}) c.rect({x, open ? 14 : 6, 3, open ? 16 : 24}, brass, Lighting::Rim, true);
    c.rect({17, 15, 6, 7}, brass, Lighting::Shiny, true);
    c.art().fill_rect({19, 18, 2, 2}, bake::OUTLINE);
    if (open) {
        for (const int x : {12, 20, 27}) c.art().set_pixel(x, 13, WHITE);
    }
    return c.outlined();
}

void bake_reward_icons(bake::BakeOutput& output) {
    output.write_picture("Icons/UI/exp_reward.png", *exp_reward());
    output.write_picture("Icons/UI/fish_coin.png", *fish_coin());
    output.write_picture("Icons/UI/menu_skill.png", *menu_skill());
    output.write_picture("Icons/UI/chest_closed.png", *chest(false));
    output.write_picture("Icons/UI/chest_open.png", *chest(true));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_reward_icons); }
