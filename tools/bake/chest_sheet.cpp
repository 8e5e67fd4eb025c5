// Bakes the chest sheet, "Icons/new chest, enhance and key icons.png" (1536 × 1024): the closed Wayfarer's Cache
// and Warden's Vault, their keys and the Forge Stone along the top, under them a row of five opening frames of each
// chest, every picture inside the region the game clips it by.
//
// The regions overlap their neighbours by a few pixels, so each picture keeps to the part of its region that no
// other region shares, with a transparent margin, and a clip never cuts a picture or shows a piece of another. All
// of it is drawn at 7 sheet pixels per art pixel. The Cache is a wooden chest with leather straps and brass, its key
// brass with a leather tag; the Vault is a taller blue chest bound in riveted iron, its key steel with a blue gem.
// The opening frames raise the lid and let the light out: a crack of light, the lid rising, the lid thrown back in
// a burst of rays, the rays settling over the treasure.

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

#include "tools/bake/kit/dither.h"
#include "tools/bake/kit/motifs.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Lighting;
using bake::PartCanvas;
using engine::Rect2i;
using engine::Vector2;
namespace ramps = bake::ramps;

constexpr int SHEET_WIDTH = 1536;
constexpr int SHEET_HEIGHT = 1024;
constexpr int SCALE = 7;
constexpr int FRAMES = 5;
constexpr engine::Color CLEAR(0, 0, 0, 0);

// The regions of the sheet, as the game cuts them.
constexpr Rect2i CLOSED_WAYFARER{18, 35, 360, 365};
constexpr Rect2i CLOSED_WARDEN{370, 30, 385, 370};
constexpr Rect2i KEY_WAYFARER{738, 40, 267, 342};
constexpr Rect2i KEY_WARDEN{1006, 25, 252, 360};
constexpr Rect2i FORGE_STONE{1260, 30, 276, 370};
constexpr int WAYFARER_FRAMES_Y = 392;
constexpr int WAYFARER_FRAME_HEIGHT = 288;
constexpr int WARDEN_FRAMES_Y = 680;
constexpr int WARDEN_FRAME_HEIGHT = 344;
constexpr int FRAME_WIDTH = 307;  // the last frame of a row is one wider

Rect2i frame_region(int row_y, int height, int frame) {
    return {FRAME_WIDTH * frame, row_y, frame == FRAMES - 1 ? FRAME_WIDTH + 1 : FRAME_WIDTH, height};
}

std::vector<Rect2i> all_regions() {
    std::vector<Rect2i> regions{CLOSED_WAYFARER, CLOSED_WARDEN, KEY_WAYFARER, KEY_WARDEN, FORGE_STONE};
    for (int frame = 0; frame < FRAMES; ++frame) {
        regions.push_back(frame_region(WAYFARER_FRAMES_Y, WAYFARER_FRAME_HEIGHT, frame));
        regions.push_back(frame_region(WARDEN_FRAMES_Y, WARDEN_FRAME_HEIGHT, frame));
    }
    return regions;
}

// The region less every strip it shares with another region: each overlap is cut off the side it lies on, across
// its thinner extent.
Rect2i own_area(const Rect2i& region) {
    int x0 = region.position.x;
    int y0 = region.position.y;
    int x1 = region.end().x;
    int y1 = region.end().y;
    for (const Rect2i& other : all_regions()) {
        if (other == region || !other.intersects(region)) continue;
        const Rect2i shared = other.intersection(region);
        if (shared.size.x < shared.size.y) {
            if (other.position.x > region.position.x) x1 = std::min(x1, other.position.x);
            else x0 = std::max(x0, other.end().x);
        } else {
            if (other.position.y > region.position.y) y1 = std::min(y1, other.position.y);
            else y0 = std::max(y0, other.end().y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Where frame `frame` of a row is drawn: all frames of the row at the same place in their regions, within the
// height that every one of them has to itself, so that the chest stands still while the frames play.
Rect2i frame_area(int row_y, int height, int frame) {
    int top = row_y;
    int bottom = row_y + height;
    for (int f = 0; f < FRAMES; ++f) {
        const Rect2i own = own_area(frame_region(row_y, height, f));
        top = std::max(top, own.position.y);
        bottom = std::min(bottom, own.end().y);
    }
    return {FRAME_WIDTH * frame, top, FRAME_WIDTH, bottom - top};
}

// A canvas of art pixels as large as the area holds.
engine::Vector2i art_size(const Rect2i& area) { return {area.size.x / SCALE, area.size.y / SCALE}; }

void place(engine::Image& sheet, const engine::Image& art, const Rect2i& area) {
    const auto big = bake::upscaled(art, SCALE);
    const engine::Vector2i at{area.position.x + (area.size.x - big->width()) / 2,
                              area.position.y + (area.size.y - big->height()) / 2};
    sheet.blend_rect(*big, {0, 0, big->width(), big->height()}, at);
}

// --- Chests ------------------------------------------------------------------------------------------------------

struct ChestLook {
    int width;
    int body;  // rows of the body
    int lid;   // rows of the closed lid
    const bake::Ramp* wood;
    const bake::Ramp* strap;
    const bake::Ramp* trim;
    bool iron_bound;
};

const ChestLook WAYFARER{36, 18, 11, &ramps::WOOD, &ramps::ORANGE, &ramps::GOLD, false};
const ChestLook WARDEN{38, 21, 14, &ramps::BLUE, &ramps::STONE, &ramps::STONE, true};

// How far a frame has opened the lid.
enum class Lid { Closed, Cracked, Rising, Open, Settled };
constexpr std::array<Lid, FRAMES> OPENING{Lid::Closed, Lid::Cracked, Lid::Rising, Lid::Open, Lid::Settled};

int strap_x(const ChestLook& look, int x0, int side) {
    return side == 0 ? x0 + look.width / 5 : x0 + look.width - look.width / 5 - 3;
}

void rivets(engine::Image& art, int x, int top, int bottom, const bake::Ramp& metal) {
    for (int y = top + 1; y < bottom; y += 3) art.set_pixel(x, y, metal.highlight);
}

// The body standing on row `bottom`; with `mouth`, its top rows show the lit inside.
void draw_body(PartCanvas& c, const ChestLook& look, int x0, int bottom, bool mouth) {
    const bake::Ramp& wood = *look.wood;
    const int top = bottom - look.body + 1;
    c.rect({x0, top, look.width, look.body}, wood, Lighting::Rim);
    engine::Image& art = c.art();
    for (int y = top + 5; y < bottom - 1; y += 5) art.fill_rect({x0 + 1, y, look.width - 2, 1}, wood.dark);
    if (look.iron_bound) c.rect({x0, top + look.body / 2 - 1, look.width, 3}, *look.strap, Lighting::Shiny, true);
    for (const int side : {0, 1}) {
        const int x = strap_x(look, x0, side);
        c.rect({x, top, 3, look.body}, *look.strap, look.iron_bound ? Lighting::Shiny : Lighting::Rim, true);
        if (look.iron_bound) rivets(art, x + 1, top, bottom, *look.strap);
    }
    // Corner pieces.
    const int corner = look.iron_bound ? 5 : 3;
    for (const int x : {x0, x0 + look.width - corner}) {
        c.rect({x, bottom - corner + 1, corner, corner}, *look.trim, Lighting::Shiny, true);
        if (look.iron_bound) c.rect({x, top, corner, corner}, *look.trim, Lighting::Shiny, true);
    }
    if (mouth) {
        art.fill_rect({x0 + 1, top, look.width - 2, 2}, ramps::GOLD.highlight);
        art.fill_rect({x0 + 2, top + 2, look.width - 4, 1}, ramps::GOLD.light);
    }
}

// The lid with its lower edge on row `bottom`, `face` rows of its front showing: planks, the straps running on over
// it, a rim along its lower edge and the lock hanging from it.
void draw_lid(PartCanvas& c, const ChestLook& look, int x0, int bottom, int face) {
    const bake::Ramp& wood = *look.wood;
    const Rect2i lid{x0 - 1, bottom - face + 1, look.width + 2, face};
    const int round = look.iron_bound ? std::min(face / 2, 6) : std::min(face / 2, 3);
    engine::Image& shape = c.part();
    bake::fill_rounded_rect(shape, lid, round, wood.mid);
    shape.fill_rect({lid.position.x, lid.position.y + face / 2, lid.size.x, face - face / 2}, wood.mid);
    c.lay(wood, Lighting::Rim, true);
    engine::Image& art = c.art();
    for (int y = bottom - 4; y > lid.position.y + 1; y -= 4) art.fill_rect({x0 + 1, y, look.width - 2, 1}, wood.dark);
    for (const int side : {0, 1}) {
        const int x = strap_x(look, x0, side);
        c.rect({x, lid.position.y + 1, 3, face - 1}, *look.strap,
               look.iron_bound ? Lighting::Shiny : Lighting::Rim, true);
        if (look.iron_bound) rivets(art, x + 1, lid.position.y + 1, bottom, *look.strap);
    }
    c.rect({x0 - 1, bottom - 1, look.width + 2, 2}, *look.trim, Lighting::Shiny, true);
    // The lock: a plate over the rim with its keyhole.
    const int cx = x0 + look.width / 2;
    const int plate = look.iron_bound ? 8 : 6;
    c.rect({cx - plate / 2, bottom - 2, plate, plate}, ramps::GOLD, Lighting::Shiny, true);
    art.fill_rect({cx - 1, bottom + 1, 2, 2}, bake::OUTLINE);
    art.set_pixel(cx, bottom + 3, bake::OUTLINE);
    if (look.iron_bound) {
        bake::fill_ellipse(art, {cx - 1, bottom - 1, 3, 2}, ramps::BLUE.light);
    }
}

// The open lid thrown back: its underside standing behind the chest's mouth.
void draw_open_lid(PartCanvas& c, const ChestLook& look, int x0, int mouth_top) {
    const bake::Ramp& wood = *look.wood;
    const int height = look.lid + 2;
    const Rect2i inside{x0, mouth_top - height, look.width, height + 1};
    const int round = look.iron_bound ? 6 : 3;
    engine::Image& shape = c.part();
    bake::fill_rounded_rect(shape, inside, round, wood.dark);
    shape.fill_rect({inside.position.x, inside.position.y + height / 2, inside.size.x, height - height / 2 + 1},
                    wood.dark);
    const bake::Ramp underside{bake::OUTLINE, wood.dark, wood.mid, wood.light};
    c.lay(underside, Lighting::Rim);
    engine::Image& art = c.art();
    for (int y = mouth_top - 4; y > inside.position.y + 1; y -= 4) {
        art.fill_rect({x0 + 2, y, look.width - 4, 1}, bake::OUTLINE);
    }
    for (const int side : {0, 1}) {
        art.fill_rect({strap_x(look, x0, side), inside.position.y + 1, 3, height}, look.strap->dark);
    }
}

// Light pouring out of the chest: `count` rays from `source` fanning up to `spread` radians either side of straight
// up, alternating bright and pale, thinning out with distance.
void rays(engine::Image& layer, Vector2 source, float spread, int count, float reach, float strength) {
    for (int y = 0; y < layer.height(); ++y) {
        for (int x = 0; x < layer.width(); ++x) {
            const Vector2 d = Vector2(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F) - source;
            const float distance = d.length();
            const float angle = std::atan2(d.x, -d.y);
            if (distance < 1.0F || distance > reach || std::abs(angle) > spread) continue;
            const int stripe = static_cast<int>((angle + spread) / (2.0F * spread) * static_cast<float>(2 * count - 1));
            const bool bright = stripe % 2 == 0;
            const float fade = strength * (1.0F - distance / reach) * (bright ? 1.0F : 0.45F);
            if (bake::dithered(x, y, fade)) layer.set_pixel(x, y, bright ? ramps::GOLD.highlight : ramps::GOLD.light);
        }
    }
}

constexpr float PI = 3.14159265F;

void glints(engine::Image& layer, std::initializer_list<engine::Vector2i> at) {
    for (const engine::Vector2i p : at) bake::sparkle(layer, p, 1, ramps::GOLD.highlight);
}

// One picture of the chest at a stage of its opening, centred across the canvas, standing on row `bottom`.
std::shared_ptr<engine::Image> chest_picture(const ChestLook& look, Lid lid, engine::Vector2i canvas, int bottom) {
    const int x0 = (canvas.x - look.width) / 2;
    const int mouth_top = bottom - look.body + 1;
    const Vector2 mouth(static_cast<float>(canvas.x) / 2.0F, static_cast<float>(mouth_top));
    auto behind = engine::Image::create(canvas.x, canvas.y, engine::Image::Format::RGBA8);
    auto front = engine::Image::create(canvas.x, canvas.y, engine::Image::Format::RGBA8);
    PartCanvas chest(canvas.x, canvas.y);
    const float reach = static_cast<float>(mouth_top) + 2.0F;
    switch (lid) {
        case Lid::Closed:
            draw_body(chest, look, x0, bottom, false);
            draw_lid(chest, look, x0, mouth_top - 1, look.lid);
            break;
        case Lid::Cracked:
            draw_body(chest, look, x0, bottom, true);
            draw_lid(chest, look, x0, mouth_top - 3, look.lid);
            rays(*behind, mouth + Vector2(0, -1), PI * 0.5F, 6, reach * 0.9F, 0.8F);
            break;
        case Lid::Rising:
            draw_body(chest, look, x0, bottom, true);
            draw_lid(chest, look, x0, mouth_top - 8, look.lid - 4);
            rays(*behind, mouth, PI * 0.45F, 7, reach * 1.2F, 1.0F);
            break;
        case Lid::Open:
            draw_open_lid(chest, look, x0, mouth_top);
            draw_body(chest, look, x0, bottom, true);
            rays(*front, mouth + Vector2(0, 1), PI * 0.4F, 6, reach * 1.3F, 1.1F);
            glints(*front, {{x0 + 3, mouth_top - look.lid - 6}, {x0 + look.width - 4, mouth_top - look.lid - 2}});
            break;
        case Lid::Settled:
            draw_open_lid(chest, look, x0, mouth_top);
            draw_body(chest, look, x0, bottom, true);
            rays(*front, mouth + Vector2(0, 1), PI * 0.3F, 4, reach * 0.9F, 0.7F);
            // The treasure showing over the rim.
            for (int i = 0; i < 5; ++i) {
                bake::fill_circle(chest.art(), {x0 + 8 + i * 5, mouth_top + (i % 2)}, 1, ramps::GOLD.light);
            }
            glints(*front, {{x0 + 2, mouth_top - 10}, {x0 + look.width - 3, mouth_top - 14},
                            {canvas.x / 2, mouth_top - look.lid - 8}});
            break;
    }
    auto picture = engine::Image::create(canvas.x, canvas.y, engine::Image::Format::RGBA8);
    const Rect2i all{0, 0, canvas.x, canvas.y};
    picture->blend_rect(*behind, all, {0, 0});
    const auto drawn = chest.outlined();
    picture->blend_rect(*drawn, all, {0, 0});
    picture->blend_rect(*front, all, {0, 0});
    // Nothing on the canvas's edge, so the region's clip never cuts the picture.
    bake::stroke_rect(*picture, all, CLEAR);
    return picture;
}

// --- Keys and the Forge Stone --------------------------------------------------------------------------------------

// A key hanging bow up: the bow's ring, the shaft, the bit at its foot.
std::shared_ptr<engine::Image> wayfarer_key(engine::Vector2i canvas) {
    PartCanvas c(canvas.x, canvas.y);
    const int cx = canvas.x / 2;
    const int top = (canvas.y - 44) / 2;
    const int foot = top + 43;
    // A leather tag tied through the bow.
    c.polygon({{static_cast<float>(cx - 6), static_cast<float>(top + 9)},
               {static_cast<float>(cx - 14), static_cast<float>(top + 17)},
               {static_cast<float>(cx - 11), static_cast<float>(top + 25)},
               {static_cast<float>(cx - 5), static_cast<float>(top + 16)}},
              ramps::RED, Lighting::Rim);
    engine::Image& bow = c.part();
    bake::fill_ellipse(bow, {cx - 8, top, 17, 16}, ramps::GOLD.mid);
    bake::fill_ellipse(bow, {cx - 4, top + 4, 9, 8}, CLEAR);
    c.lay(ramps::GOLD, Lighting::Shiny, true);
    c.rect({cx - 2, top + 15, 5, foot - top - 15}, ramps::GOLD, Lighting::Shiny, true);
    c.rect({cx - 3, top + 16, 7, 2}, ramps::GOLD, Lighting::Shiny, true);
    engine::Image& bit = c.part();
    bit.fill_rect({cx + 3, foot - 9, 6, 3}, ramps::GOLD.mid);
    bit.fill_rect({cx + 3, foot - 4, 5, 4}, ramps::GOLD.mid);
    c.lay(ramps::GOLD, Lighting::Shiny, true);
    return c.outlined();
}

// The Vault's key: steel with a four-lobed bow round a blue gem, two gold collars and a stepped bit.
std::shared_ptr<engine::Image> warden_key(engine::Vector2i canvas) {
    PartCanvas c(canvas.x, canvas.y);
    const int cx = canvas.x / 2;
    const int top = (canvas.y - 47) / 2;
    const int foot = top + 46;
    engine::Image& bow = c.part();
    for (const engine::Vector2i lobe : {engine::Vector2i{cx, top + 4}, {cx - 6, top + 10}, {cx + 6, top + 10},
                                        {cx, top + 16}}) {
        bake::fill_circle(bow, lobe, 4, ramps::STONE.mid);
    }
    bake::fill_circle(bow, {cx, top + 10}, 5, ramps::STONE.mid);
    c.lay(ramps::STONE, Lighting::Shiny);
    c.ellipse({cx - 3, top + 7, 7, 7}, ramps::BLUE, Lighting::Round, true);
    c.rect({cx - 3, top + 19, 7, foot - top - 19}, ramps::STONE, Lighting::Shiny, true);
    for (const int y : {top + 21, top + 30}) c.rect({cx - 4, y, 9, 3}, ramps::GOLD, Lighting::Shiny, true);
    engine::Image& bit = c.part();
    bit.fill_rect({cx + 4, foot - 12, 8, 12}, ramps::STONE.mid);
    bit.fill_rect({cx + 8, foot - 9, 4, 3}, CLEAR);
    bit.fill_rect({cx + 6, foot - 4, 6, 2}, CLEAR);
    c.lay(ramps::STONE, Lighting::Shiny, true);
    return c.outlined();
}

// The Forge Stone, the enhance icon: a rough whetstone with a glowing rune of rising, sparks above it.
std::shared_ptr<engine::Image> forge_stone(engine::Vector2i canvas) {
    PartCanvas c(canvas.x, canvas.y);
    const float x = static_cast<float>(canvas.x - 34) / 2.0F;
    const float y = static_cast<float>(canvas.y - 40) / 2.0F + 4.0F;
    const auto at = [&](float dx, float dy) { return Vector2(x + dx, y + dy); };
    c.polygon({at(4, 12), at(11, 4), at(25, 3), at(33, 11), at(34, 29), at(27, 36), at(10, 37), at(2, 30)},
              ramps::STONE, Lighting::Rim);
    engine::Image& art = c.art();
    // Facets of the rough stone.
    bake::draw_line(art, {static_cast<int>(x + 11), static_cast<int>(y + 5)},
                    {static_cast<int>(x + 8), static_cast<int>(y + 20)}, ramps::STONE.light);
    bake::draw_line(art, {static_cast<int>(x + 26), static_cast<int>(y + 4)},
                    {static_cast<int>(x + 30), static_cast<int>(y + 26)}, ramps::STONE.dark);
    // The rune, an arrow pointing up, in a glowing groove.
    c.polygon({at(18, 9), at(26, 18), at(21.5F, 18), at(21.5F, 30), at(14.5F, 30), at(14.5F, 18), at(10, 18)},
              ramps::ORANGE, Lighting::Flat, true);
    c.polygon({at(18, 12), at(23, 17), at(20, 17), at(20, 28), at(16, 28), at(16, 17), at(13, 17)}, ramps::GOLD,
              Lighting::Shiny);
    for (const engine::Vector2i spark : {engine::Vector2i{static_cast<int>(x + 8), static_cast<int>(y - 1)},
                                         {static_cast<int>(x + 28), static_cast<int>(y - 3)},
                                         {static_cast<int>(x + 18), static_cast<int>(y - 5)}}) {
        bake::sparkle(art, spark, 1, ramps::ORANGE.highlight);
    }
    return c.outlined();
}

void bake_chest_sheet(bake::BakeOutput& output) {
    auto sheet = engine::Image::create(SHEET_WIDTH, SHEET_HEIGHT, engine::Image::Format::RGBA8);
    const auto closed = [&](const ChestLook& look, const Rect2i& region) {
        const Rect2i area = own_area(region);
        const engine::Vector2i canvas = art_size(area);
        const int bottom = (canvas.y + look.body + look.lid) / 2;
        place(*sheet, *chest_picture(look, Lid::Closed, canvas, bottom), area);
    };
    closed(WAYFARER, CLOSED_WAYFARER);
    closed(WARDEN, CLOSED_WARDEN);
    const Rect2i wayfarer_key_area = own_area(KEY_WAYFARER);
    place(*sheet, *wayfarer_key(art_size(wayfarer_key_area)), wayfarer_key_area);
    const Rect2i warden_key_area = own_area(KEY_WARDEN);
    place(*sheet, *warden_key(art_size(warden_key_area)), warden_key_area);
    const Rect2i stone_area = own_area(FORGE_STONE);
    place(*sheet, *forge_stone(art_size(stone_area)), stone_area);
    for (int frame = 0; frame < FRAMES; ++frame) {
        for (const auto& [look, row_y, height] : {std::tuple{&WAYFARER, WAYFARER_FRAMES_Y, WAYFARER_FRAME_HEIGHT},
                                                  std::tuple{&WARDEN, WARDEN_FRAMES_Y, WARDEN_FRAME_HEIGHT}}) {
            // The chest stands at the foot of its frames, leaving the room above for the lid and the light.
            const Rect2i area = frame_area(row_y, height, frame);
            const engine::Vector2i canvas = art_size(area);
            place(*sheet, *chest_picture(*look, OPENING[static_cast<size_t>(frame)], canvas, canvas.y - 3), area);
        }
    }
    output.write_picture("Icons/new chest, enhance and key icons.png", *sheet);
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_chest_sheet); }
