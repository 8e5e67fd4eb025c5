// Bakes the weapons' effect art: the homing bolts' flight frames (projectiles/<name>/PNG/<name>_Frame_NN.png,
// 64 × 64, drawn at 32 and doubled, pointing left as the game expects), the painted area strips of fire, ice and
// poison (Icons/WeaponFX/aoe_*.png, eight 64-px cells) and the two explosion strips of the bomb and the minecart
// (six 48-px cells); and the flight strips shared by weapons and the bosses' attacks (Icons/WeaponFX/fireball.png,
// bolt.png, wisp.png and magma_chunk.png, 32-px cells, flying right as the game turns them to their heading).
//
// Each reads as its weapon at a glance: the Runespark bolt is a violet spark with a forked tail, the Wildfire
// fireball an orange flame head, the water arrow a blue shaft with a splash; fire rises in tongues, ice in white
// shards, poison in green bubbling puffs; the blastcap bursts round and orange, the minecart in splinters and grey
// smoke. In flight the fireball is a round flame head with tongues licking back, the bolt a long gold shaft with a
// barbed steel head and fletching, the wisp a pale ghost with dark eyes and a waving tail (pale, so that it still
// reads once greyed and tinted), the magma chunk a tumbling grey rock split by glowing cracks (light enough to tint).

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/bake/kit/outline.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Vector2;
using engine::Vector2i;
namespace ramps = bake::ramps;

constexpr float PI = 3.14159265F;

std::shared_ptr<Image> blank(int width, int height) {
    auto image = Image::create(width, height, Image::Format::RGBA8);
    image->fill({0, 0, 0, 0});
    return image;
}

Vector2i at(float x, float y) { return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))}; }

// -------------------------------------------------------------------------------------------- bolts (32 × 32)

void arcane_bolt(Image& art, int frame) {
    const float wobble = std::sin(static_cast<float>(frame) * PI / 2.0F);
    for (int i = 0; i < 3; ++i) {  // the forked tail, trailing right
        const float spread = (static_cast<float>(i) - 1.0F) * (4.0F + wobble);
        bake::draw_line(art, at(12, 16), at(27, 16 + spread), ramps::VIOLET.mid, 2);
    }
    bake::fill_circle(art, {11, 16}, 6, ramps::VIOLET.light);
    bake::fill_circle(art, {10, 16}, 4, ramps::VIOLET.highlight);
    bake::fill_circle(art, {9, 15}, 1 + frame % 2, ramps::BONE.highlight);
    bake::add_outline(art, bake::OUTLINE);
}

void fire_ball(Image& art, int frame) {
    for (int i = 0; i < 3; ++i) {  // flickering tongues behind the head
        const float lift = std::sin((static_cast<float>(frame) + static_cast<float>(i) * 2.7F) * PI / 4.0F) * 3.0F;
        const std::vector<Vector2> tongue = {{12, 10.0F + 6.0F * static_cast<float>(i) - 2},
                                             {29, 12.0F + 4.0F * static_cast<float>(i) + lift},
                                             {12, 14.0F + 6.0F * static_cast<float>(i) - 2}};
        bake::fill_polygon(art, tongue, i == 1 ? ramps::ORANGE.light : ramps::RED.light);
    }
    bake::fill_circle(art, {12, 16}, 7, ramps::ORANGE.mid);
    bake::fill_circle(art, {11, 16}, 5, ramps::ORANGE.light);
    bake::fill_circle(art, {10, 15}, 3, ramps::GOLD.highlight);
    bake::add_outline(art, bake::OUTLINE);
}

void water_arrow(Image& art, int frame) {
    bake::draw_line(art, {8, 16}, {27, 16}, ramps::ICE.dark, 2);
    bake::fill_polygon(art, std::vector<Vector2>{{3, 16}, {10, 11}, {10, 21}}, ramps::ICE.light);
    bake::fill_polygon(art, std::vector<Vector2>{{22, 16}, {29, 11}, {27, 16}, {29, 21}}, ramps::BLUE.light);
    for (int i = 0; i < 3; ++i) {  // droplets shed along the shaft
        const int x = 12 + ((frame * 3 + i * 5) % 14);
        bake::fill_circle(art, {x, 12 + (i % 2) * 8}, 1, ramps::ICE.highlight);
    }
    bake::add_outline(art, bake::OUTLINE);
}

// -------------------------------------------------------------------------------------------- area strips

void fire_cell(Image& art, float t) {
    const float grow = std::min(1.0F, 3.0F * t) * (1.0F - 0.5F * std::max(0.0F, t - 0.6F) / 0.4F);
    bake::fill_ellipse(art, {6, 50, 52, 10}, ramps::RED.dark);
    for (int k = 0; k < 5; ++k) {
        const float x = 12.0F + 10.0F * static_cast<float>(k);
        const float h = grow * (30.0F + 10.0F * std::sin(static_cast<float>(k) * 1.7F + t * 12.0F));
        bake::fill_polygon(art, std::vector<Vector2>{{x - 6, 55}, {x, 55 - h}, {x + 6, 55}}, ramps::ORANGE.mid);
        bake::fill_polygon(art, std::vector<Vector2>{{x - 3, 55}, {x, 55 - 0.6F * h}, {x + 3, 55}}, ramps::GOLD.light);
    }
    bake::add_outline(art, bake::OUTLINE);
}

void frost_cell(Image& art, float t) {
    const float grow = std::min(1.0F, 4.0F * t);
    const float shatter = std::max(0.0F, (t - 0.65F) / 0.35F);
    bake::fill_ellipse(art, {6, 50, 52, 10}, ramps::ICE.light);
    for (int k = 0; k < 5; ++k) {
        const float x = 12.0F + 10.0F * static_cast<float>(k) + (static_cast<float>(k) - 2.0F) * 8.0F * shatter;
        const float h = grow * (34.0F - 5.0F * std::fabs(static_cast<float>(k) - 2.0F)) * (1.0F - 0.6F * shatter);
        if (h < 2) continue;
        bake::fill_polygon(art, std::vector<Vector2>{{x - 5, 55}, {x, 55 - h}, {x + 5, 55}}, ramps::ICE.mid);
        bake::fill_polygon(art, std::vector<Vector2>{{x - 2, 54}, {x, 55 - h}, {x, 54}}, ramps::ICE.highlight);
    }
    bake::add_outline(art, bake::OUTLINE);
}

void poison_cell(Image& art, float t) {
    const float grow = std::min(1.0F, 3.0F * t);
    bake::fill_ellipse(art, {8, 48, 48, 12}, ramps::MEADOW.dark);
    for (int k = 0; k < 6; ++k) {
        const float a = 2.0F * PI * static_cast<float>(k) / 6.0F + t * 3.0F;
        const int r = static_cast<int>(std::lround(grow * (7.0F + static_cast<float>(k % 3))));
        if (r <= 0) continue;
        const Vector2i c = at(32.0F + std::cos(a) * 13.0F * grow, 36.0F + std::sin(a) * 7.0F * grow - 6.0F * t);
        bake::fill_circle(art, c, r, ramps::MEADOW.light);
        bake::fill_circle(art, c + Vector2i{-r / 3, -r / 3}, std::max(1, r / 3), ramps::MEADOW.highlight);
    }
    bake::add_outline(art, bake::OUTLINE);
}

void burst_cell(Image& art, float t, bool splinters) {
    const int side = art.height();
    const Vector2i centre{side / 2, side / 2};
    const float r = static_cast<float>(side) * 0.45F * std::sqrt(t);
    const bake::Ramp& body = splinters ? ramps::STONE : ramps::ORANGE;
    if (t < 0.85F) bake::fill_circle(art, centre, static_cast<int>(r * (1.0F - 0.5F * t)), body.mid);
    if (t < 0.6F) bake::fill_circle(art, centre, static_cast<int>(r * 0.6F * (1.0F - t)), ramps::GOLD.highlight);
    for (int i = 0; i < 8; ++i) {
        const Vector2 d = Vector2::from_angle(2.0F * PI * static_cast<float>(i) / 8.0F + 0.3F);
        const Vector2 from = Vector2(centre.x, centre.y) + d * (r * 0.7F);
        const Vector2 to = Vector2(centre.x, centre.y) + d * (r * 1.05F + 2.0F);
        bake::draw_line(art, at(from.x, from.y), at(to.x, to.y), splinters ? ramps::WOOD.light : ramps::RED.light, 2);
    }
    bake::add_outline(art, bake::OUTLINE);
}

// -------------------------------------------------------------------------------------------- flight strips (32 px)

void fireball_cell(Image& art, float t) {
    const float phase = 2.0F * PI * t;
    for (int i = 0; i < 3; ++i) {  // tongues licking back from the head
        const float lick = std::sin(phase + static_cast<float>(i) * 2.1F) * 2.5F;
        const float y = 11.0F + 5.0F * static_cast<float>(i);
        const float reach = i == 1 ? 2.0F : 6.0F;
        bake::fill_polygon(art, std::vector<Vector2>{{20, y - 3}, {reach + lick, y + lick * 0.4F}, {20, y + 3}},
                           i == 1 ? ramps::GOLD.light : ramps::RED.light);
    }
    bake::fill_circle(art, {20, 16}, 7, ramps::ORANGE.mid);
    bake::fill_circle(art, {21, 16}, 5, ramps::ORANGE.light);
    bake::fill_circle(art, {22, 15}, 3, ramps::GOLD.highlight);
    bake::add_outline(art, bake::OUTLINE);
    bake::fill_circle(art, {static_cast<int>(4.0F + 8.0F * t), 8 + static_cast<int>(16.0F * t) % 16}, 0,
                      ramps::GOLD.light);  // a loose ember, left unoutlined so that it glints
}

void bolt_cell(Image& art, float t) {
    bake::draw_line(art, {6, 16}, {22, 16}, ramps::GOLD.mid, 3);
    bake::draw_line(art, {6, 15}, {22, 15}, ramps::GOLD.light);
    bake::fill_polygon(art, std::vector<Vector2>{{4, 10}, {11, 15}, {11, 17}, {4, 22}, {7, 16}}, ramps::RED.light);
    bake::fill_polygon(art, std::vector<Vector2>{{21, 11}, {30, 16}, {21, 21}, {24, 16}}, ramps::STONE.highlight);
    bake::draw_line(art, {24, 16}, {29, 16}, ramps::BONE.highlight);
    const int glint = 8 + static_cast<int>(14.0F * t);  // light running along the shaft
    bake::draw_line(art, {glint, 15}, {glint + 2, 15}, ramps::GOLD.highlight);
    bake::add_outline(art, bake::OUTLINE);
}

void wisp_cell(Image& art, float t) {
    const float phase = 2.0F * PI * t;
    for (int i = 5; i >= 1; --i) {  // the tail, thinning and waving behind the head
        const float x = 20.0F - 3.2F * static_cast<float>(i);
        const float y = 16.0F + std::sin(phase - 0.9F * static_cast<float>(i)) * 0.7F * static_cast<float>(i);
        bake::fill_circle(art, at(x, y), std::max(1, 6 - i), i % 2 == 0 ? ramps::TEAL.highlight : ramps::ICE.highlight);
    }
    bake::fill_circle(art, {21, 16}, 7, ramps::TEAL.highlight);
    bake::fill_circle(art, {22, 15}, 5, ramps::BONE.highlight);
    const int blink = t > 0.8F ? 0 : 1;
    art.fill_rect({21, 14 + (1 - blink), 1, 1 + blink}, ramps::STONE.dark);
    art.fill_rect({25, 14 + (1 - blink), 1, 1 + blink}, ramps::STONE.dark);
    bake::add_outline(art, bake::OUTLINE);
}

void magma_chunk_cell(Image& art, float t) {
    const float turn = 2.0F * PI * t;
    const Vector2 centre{18, 16};
    std::vector<Vector2> rock;
    std::vector<Vector2> facet;  // the lit upper-left face
    for (int i = 0; i < 7; ++i) {
        const Vector2 d = Vector2::from_angle(turn + 2.0F * PI * static_cast<float>(i) / 7.0F);
        const float radius = 12.0F * (0.82F + 0.18F * std::sin(2.3F * static_cast<float>(i) + 1.0F));
        rock.push_back(centre + d * radius);
        facet.push_back(centre + Vector2{-2.5F, -2.5F} + d * (0.55F * radius));
    }
    for (int i = 0; i < 3; ++i) {  // sparks shed behind it
        bake::fill_circle(art, at(2.0F + 2.0F * static_cast<float>(i), 11.0F + 5.0F * static_cast<float>((i + 1) % 3)),
                          i == 1 ? 1 : 0, ramps::ORANGE.light);
    }
    bake::fill_polygon(art, rock, ramps::STONE.mid);
    bake::fill_polygon(art, facet, ramps::STONE.light);
    for (int i = 0; i < 3; ++i) {  // glowing cracks from the core to the rim
        const Vector2 rim = centre + Vector2::from_angle(turn + 0.6F + 2.1F * static_cast<float>(i)) * 9.0F;
        bake::draw_line(art, at(centre.x, centre.y), at(rim.x, rim.y), ramps::ORANGE.light);
    }
    bake::fill_circle(art, at(centre.x, centre.y), 2, ramps::ORANGE.light);
    bake::fill_circle(art, at(centre.x, centre.y), 1, ramps::GOLD.highlight);
    bake::add_outline(art, bake::OUTLINE);
}

template <typename Draw>
std::shared_ptr<Image> strip(int cells, int side, Draw draw) {
    auto sheet = blank(cells * side, side);
    for (int i = 0; i < cells; ++i) {
        auto cell = blank(side, side);
        draw(*cell, (static_cast<float>(i) + 0.5F) / static_cast<float>(cells));
        sheet->blend_rect(*cell, {0, 0, side, side}, {i * side, 0});
    }
    return sheet;
}

void bake_weapon_effects(bake::BakeOutput& output) {
    struct Bolt {
        const char* name;
        int frames;
        void (*draw)(Image&, int);
    };
    for (const Bolt& bolt : {Bolt{"Arcane Bolt", 4, arcane_bolt}, Bolt{"Fire Ball", 8, fire_ball},
                             Bolt{"Water Arrow", 8, water_arrow}}) {
        for (int frame = 1; frame <= bolt.frames; ++frame) {
            auto art = blank(32, 32);
            bolt.draw(*art, frame);
            char number[16];
            std::snprintf(number, sizeof number, "%02d", frame);
            const std::string name = bolt.name;
            output.write_picture("projectiles/" + name + "/PNG/" + name + "_Frame_" + number + ".png",
                                 *bake::upscaled(*art, 2));
        }
    }
    output.write_picture("Icons/WeaponFX/aoe_fire.png", *strip(8, 64, fire_cell));
    output.write_picture("Icons/WeaponFX/aoe_frost.png", *strip(8, 64, frost_cell));
    output.write_picture("Icons/WeaponFX/aoe_poison.png", *strip(8, 64, poison_cell));
    output.write_picture("Icons/WeaponFX/blastcap_explosion.png",
                         *strip(6, 48, [](Image& art, float t) { burst_cell(art, t, false); }));
    output.write_picture("Icons/WeaponFX/minecart_explosion.png",
                         *strip(6, 48, [](Image& art, float t) { burst_cell(art, t, true); }));
    output.write_picture("Icons/WeaponFX/fireball.png", *strip(6, 32, fireball_cell));
    output.write_picture("Icons/WeaponFX/bolt.png", *strip(4, 32, bolt_cell));
    output.write_picture("Icons/WeaponFX/wisp.png", *strip(6, 32, wisp_cell));
    output.write_picture("Icons/WeaponFX/magma_chunk.png", *strip(8, 32, magma_chunk_cell));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_weapon_effects); }
