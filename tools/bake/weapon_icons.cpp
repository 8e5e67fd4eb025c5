// Bakes the icons of the run weapons that quests name, Icons/InGame/weapons/<file>.png, 32 × 32 (the run's item
// slots show them at 25 × 25, the item inspection at 64 × 64, twice the art).
//
// Each is the object its name says, in the colours of its element: the Whirlwind Greatsword in a gust, the Ironhide
// Cleaver, the Shadow Daggers, the Runespark Wand, the Hexbound Grimoire (a skull on its cover, as its file is
// named), the Blightspill Staff, the Glacial Spear and the Wildfire Staff, whose head is a blade of flame.

#include <cmath>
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
using engine::Vector2;
namespace ramps = bake::ramps;

constexpr int SIZE = 32;
constexpr float PI = 3.14159265F;

void polygon(PartCanvas& c, const std::vector<Vector2>& points, const bake::Ramp& ramp,
             Lighting lighting = Lighting::Rim, bool separate = false) {
    bake::fill_polygon(c.part(), points, ramp.mid);
    c.lay(ramp, lighting, separate);
}

void whirlwind_greatsword(PartCanvas& c) {
    // Two strokes of wind curling round the blade.
    for (const float start : {200.0F, 20.0F}) {
        std::vector<Vector2> band;
        for (int i = 0; i <= 10; ++i) {
            const float a = (start + 100.0F * static_cast<float>(i) / 10.0F) * PI / 180.0F;
            band.push_back(Vector2(16, 16) + Vector2::from_angle(a) * (14.0F - static_cast<float>(i) * 0.25F));
        }
        for (int i = 10; i >= 0; --i) {
            const float a = (start + 100.0F * static_cast<float>(i) / 10.0F) * PI / 180.0F;
            band.push_back(Vector2(16, 16) + Vector2::from_angle(a) * (11.5F - static_cast<float>(i) * 0.15F));
        }
        polygon(c, band, ramps::TEAL, Lighting::Shiny);
    }
    bake::sword(c, {5, 28}, {28, 3}, {&ramps::BONE, &ramps::GOLD, &ramps::BLUE, 3.0F, 6.0F, 0.2F});
}

void ironhide_cleaver(PartCanvas& c) {
    c.line({11, 19}, {4, 29}, 3, ramps::WOOD, Lighting::Rim);
    c.art().set_pixel(7, 24, ramps::STONE.highlight);
    polygon(c, {{9, 4}, {27, 3}, {29, 5}, {28.5F, 19}, {12, 20}, {9, 17}}, ramps::STONE, Lighting::Shiny, true);
    c.art().fill_rect({10, 5, 17, 2}, ramps::STONE.dark);  // the thick back of the blade
    bake::fill_circle(c.art(), {24, 10}, 2, bake::OUTLINE);  // the hanging hole
    c.art().set_pixel(24, 10, ramps::STONE.dark);
    c.rect({9, 17, 5, 4}, ramps::WOOD, Lighting::Rim, true);
}

void shadow_daggers(PartCanvas& c) {
    const bake::SwordLook look{&ramps::VIOLET, &ramps::STONE, &ramps::STONE, 2.0F, 3.5F, 0.3F};
    bake::sword(c, {11, 29}, {5, 5}, look);
    bake::sword(c, {21, 29}, {27, 5}, look);
    for (const engine::Vector2i wisp : {engine::Vector2i{16, 6}, {16, 16}, {11, 10}, {21, 12}}) {
        bake::sparkle(c.art(), wisp, 1, ramps::VIOLET.light);
    }
}

void runespark_wand(PartCanvas& c) {
    c.line({6, 28}, {18, 13}, 3, ramps::WOOD, Lighting::Rim);
    c.line({8, 25}, {9, 24}, 3, ramps::GOLD, Lighting::Shiny, true);
    c.line({16, 15}, {17, 14}, 3, ramps::GOLD, Lighting::Shiny, true);
    polygon(c, {{20, 8}, {23, 11}, {20, 14}, {17, 11}}, ramps::GOLD, Lighting::Shiny, true);
    bake::star(c, {23.5F, 7.5F}, 6.5F, 2.2F, 4, ramps::GOLD, Lighting::Shiny);
    for (const engine::Vector2i spark : {engine::Vector2i{28, 15}, {16, 4}, {27, 2}}) {
        bake::sparkle(c.art(), spark, 1, ramps::GOLD.light);
    }
}

void hexbound_grimoire(PartCanvas& c) {
    c.rect({8, 6, 20, 23}, ramps::BONE, Lighting::Rim);         // the pages' edge
    c.rect({5, 4, 21, 24}, ramps::VIOLET, Lighting::Rim, true);  // the cover
    c.rect({5, 4, 3, 24}, ramps::VIOLET, Lighting::Flat);        // the spine
    c.art().fill_rect({5, 4, 1, 24}, ramps::VIOLET.light);
    for (const engine::Vector2i corner : {engine::Vector2i{23, 5}, {23, 25}}) {
        c.rect({corner.x, corner.y, 2, 2}, ramps::GOLD, Lighting::Shiny);
    }
    c.ellipse({11, 9, 11, 10}, ramps::BONE, Lighting::Round, true);
    c.rect({13, 17, 7, 4}, ramps::BONE, Lighting::Rim, true);
    engine::Image& art = c.art();
    for (const int x : {13, 17}) art.fill_rect({x, 13, 3, 3}, bake::OUTLINE);
    art.set_pixel(14, 14, ramps::VIOLET.highlight);
    art.set_pixel(18, 14, ramps::VIOLET.highlight);
    for (const int x : {14, 16, 18}) art.fill_rect({x, 19, 1, 2}, ramps::BONE.dark);
    bake::sparkle(art, {28, 3}, 1, ramps::VIOLET.highlight);
}

void blightspill_staff(PartCanvas& c) {
    c.line({6, 29}, {18, 13}, 2, ramps::WOOD, Lighting::Rim);
    c.line({16, 15}, {14, 10}, 2, ramps::OLIVE, Lighting::Rim, true);
    c.line({17, 15}, {23, 16}, 2, ramps::OLIVE, Lighting::Rim, true);
    c.ellipse({14, 2, 14, 13}, ramps::MEADOW, Lighting::Round, true);
    bake::drop(c, {25, 16}, 2.5F, ramps::OLIVE, true);
    bake::drop(c, {10, 9}, 2.0F, ramps::OLIVE, true);
    bake::sparkle(c.art(), {18, 6}, 1, ramps::MEADOW.highlight);
}

void glacial_spear(PartCanvas& c) {
    c.line({3, 29}, {17, 15}, 2, ramps::WOOD, Lighting::Rim);
    c.line({16, 16}, {18, 14}, 3, ramps::BLUE, Lighting::Shiny, true);
    polygon(c, {{29.5F, 2.5F}, {27, 10}, {21, 15.5F}, {18.5F, 15}, {18, 13}, {22, 7}}, ramps::ICE, Lighting::Shiny,
            true);
    for (const Vector2 shard : {Vector2{14, 9}, Vector2{25, 20}}) {
        polygon(c, {shard + Vector2(0, -3.5F), shard + Vector2(2, 0), shard + Vector2(0, 3.5F), shard + Vector2(-2, 0)},
                ramps::ICE, Lighting::Shiny, true);
    }
}

void wildfire_staff(PartCanvas& c) {
    c.line({5, 29}, {17, 16}, 2, ramps::WOOD, Lighting::Rim);
    bake::flame(c, {21.5F, 18.5F}, 14, 17.5F, true);
    c.rect({15, 15, 6, 3}, ramps::GOLD, Lighting::Shiny, true);
}

struct Weapon {
    const char* file;
    std::function<void(PartCanvas&)> draw;
};

const std::vector<Weapon>& weapons() {
    static const std::vector<Weapon> all{
        {"whirlwind_greatsword", whirlwind_greatsword}, {"ironhide_cleaver", ironhide_cleaver},
        {"shadow_daggers", shadow_daggers},             {"runespark_wand", runespark_wand},
        {"hexbound_skull", hexbound_grimoire},          {"blightspill_staff", blightspill_staff},
        {"glacial_spear", glacial_spear},               {"wildfire_blade", wildfire_staff},
    };
    return all;
}

void bake_weapon_icons(bake::BakeOutput& output) {
    for (const Weapon& weapon : weapons()) {
        PartCanvas canvas(SIZE, SIZE);
        weapon.draw(canvas);
        output.write_picture(std::string("Icons/InGame/weapons/") + weapon.file + ".png", *canvas.outlined());
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_weapon_icons); }
