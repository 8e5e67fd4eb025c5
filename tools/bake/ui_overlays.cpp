// Bakes the frames of the five border tiers: UI/overlays/<tier>/button.png, slot.png and tab.png, which the game
// nine-slices, and hud.png, the frame of the run's hero window.
//
// The sliced pictures keep everything that must not stretch (rounded corners, ornaments) inside the corner the game
// cuts, a share of the shorter side: 0.3 for a button, 0.26 for a slot, 0.27 for a tab. Their edges are the same
// along their length and their centres one colour, so any stretch leaves them as drawn. Sizes follow the game's
// use: a 48 px high button corner meets the 14 px corner of a 280 × 48 button at 1:1, the slot is the 64 px slot of
// the skill tree, the tab is one of the five 78 × 110 tabs across the hub's tab bar (shown whole there).
//
// The hud picture is 1024 × 572 (the 307 × 171.5 window at 1024 px across), drawn at 4 picture pixels per art pixel.
// Its six slot wells, the portrait well and the text plate sit where the hero window places its slots, portrait,
// header, bars and stat lines (the layout the game reads, Scripts/run/run_hud_layout.h), snapped to the art pixels.

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "Scripts/run/run_hud_layout.h"
#include "engine/core/strings.h"
#include "tools/bake/kit/frames.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

constexpr std::array<std::string_view, 5> TIER_IDS{"wood", "iron", "gold", "diamond", "bloodmetal"};

enum class Fill { Plate, Well, Panel };

struct SlicedPicture {
    std::string_view kind;
    int width;
    int height;
    float corner_share;
    int border;
    int radius;
    bake::Bevel bevel;
    Fill fill;
};

constexpr std::array<SlicedPicture, 3> SLICED{{
    {"button", 96, 48, 0.3F, 6, 3, bake::Bevel::Raised, Fill::Plate},
    {"slot", 64, 64, 0.26F, 6, 2, bake::Bevel::Recessed, Fill::Well},
    {"tab", 78, 110, 0.27F, 7, 3, bake::Bevel::Recessed, Fill::Panel},
}};

// The game darkens the centre of the diamond tab to 18 %; its pale face becomes dark glass there.
engine::Color centre_colour(const bake::FrameMaterial& material, const SlicedPicture& picture) {
    switch (picture.fill) {
        case Fill::Plate: return material.plate;
        case Fill::Well: return material.well;
        case Fill::Panel:
            return material.material == bake::Material::Diamond ? bake::border_tiers::DIAMOND.muted : material.panel;
    }
    return material.panel;
}

std::shared_ptr<engine::Image> sliced_picture(const bake::FrameMaterial& material, const SlicedPicture& picture) {
    auto image = engine::Image::create(picture.width, picture.height, engine::Image::Format::RGBA8);
    const int corner = static_cast<int>(static_cast<float>(std::min(picture.width, picture.height)) *
                                        picture.corner_share);
    const bake::FrameStyle style{picture.border, picture.radius, corner - 1, picture.bevel};
    const engine::Rect2i bounds{0, 0, picture.width, picture.height};
    image->fill_rect(bake::frame_inside(bounds, material, style), centre_colour(material, picture));
    bake::draw_frame(*image, bounds, material, style);
    return image;
}

// --- The hud picture -----------------------------------------------------------------------------------------

constexpr int HUD_WIDTH = 1024;
constexpr int HUD_HEIGHT = 572;
constexpr int HUD_SCALE = 4;
constexpr int ART_WIDTH = HUD_WIDTH / HUD_SCALE;
constexpr int ART_HEIGHT = HUD_HEIGHT / HUD_SCALE;

namespace window = run_hud::hero_window;

struct PictureRect {
    double x, y, width, height;
};

// The hero window's slot i: a square of the window's slot side, here in picture pixels.
PictureRect slot_rect(size_t i) {
    const double side = static_cast<double>(window::SLOT_SIDE) * window::PICTURE_WIDTH / window::WIDTH;
    const engine::Vector2 corner = window::slot_corner(i);
    return {corner.x, corner.y, side, side};
}
constexpr PictureRect picture_rect(const engine::Rect2& rect) {
    return {rect.position.x, rect.position.y, rect.size.x, rect.size.y};
}
constexpr PictureRect PORTRAIT = picture_rect(window::PORTRAIT);
// The header, the two bars and both stat lines lie on one plate: from the header's top-left to the stats' ends.
constexpr PictureRect TEXT_PLATE = picture_rect(
    {window::HEADER.position, {window::HEADER.size.x, window::EXP_BAR.end().y - window::HEADER.position.y}});
constexpr PictureRect STATS = picture_rect(
    {window::LEFT_STATS.position,
     {window::RIGHT_STATS.end().x - window::LEFT_STATS.position.x, window::LEFT_STATS.size.y}});

// The art-pixel rect whose edges lie nearest the picture rect's.
engine::Rect2i snapped(const PictureRect& rect) {
    const auto art = [](double v) { return static_cast<int>(std::lround(v / HUD_SCALE)); };
    const int x = art(rect.x);
    const int y = art(rect.y);
    return {x, y, art(rect.x + rect.width) - x, art(rect.y + rect.height) - y};
}

// The material's surface on the window's face, kept off the wells and the text plate that are drawn over it.
void texture_face(engine::Image& art, const engine::Rect2i& face, const bake::FrameMaterial& m) {
    const bake::Ramp& r = m.ramp;
    const auto dot = [&](int x, int y, const engine::Color& colour) {
        if (face.has_point({x, y})) art.set_pixel(x, y, colour);
    };
    switch (m.material) {
        case bake::Material::Wood:
            // Planks across the window, each lit along its top, their joints staggered.
            for (int y = face.position.y; y < face.end().y; y += 8) {
                art.fill_rect({face.position.x, y, face.size.x, 1}, r.dark);
                art.fill_rect({face.position.x, y + 1, face.size.x, 1}, r.light);
                const int joint = face.position.x + 23 + ((y / 8) % 3) * 41;
                for (int x = joint; x < face.end().x; x += 123) art.fill_rect({x, y, 1, 8}, r.dark);
            }
            break;
        case bake::Material::Iron:
            // Plates with a rivet in each corner.
            for (int y = face.position.y; y < face.end().y; y += 24) {
                for (int x = face.position.x; x < face.end().x; x += 32) {
                    bake::stroke_rect(art, {x, y, 32, 24}, r.dark);
                    for (const engine::Vector2i rivet : {engine::Vector2i{x + 2, y + 2}, {x + 28, y + 2},
                                                         {x + 2, y + 20}, {x + 28, y + 20}}) {
                        dot(rivet.x, rivet.y, r.highlight);
                        dot(rivet.x + 1, rivet.y, r.light);
                        dot(rivet.x, rivet.y + 1, r.light);
                        dot(rivet.x + 1, rivet.y + 1, r.dark);
                    }
                }
            }
            break;
        case bake::Material::Gold:
            // An engraved double line inside the frame.
            bake::stroke_rect(art, face.grow(-3), r.mid);
            bake::stroke_rect(art, face.grow(-4), m.well);
            break;
        case bake::Material::Diamond:
            // Facet lines crossing the face both ways.
            for (int start = face.position.x - face.size.y; start < face.end().x; start += 28) {
                bake::draw_line(art, {start, face.end().y - 1}, {start + face.size.y, face.position.y}, r.mid);
                bake::draw_line(art, {start, face.position.y}, {start + face.size.y, face.end().y - 1}, m.well);
            }
            break;
        case bake::Material::Bloodmetal:
            // Riveted bands.
            for (int y = face.position.y + 11; y < face.end().y; y += 12) {
                art.fill_rect({face.position.x, y, face.size.x, 1}, m.well);
                for (int x = face.position.x + 5; x < face.end().x; x += 10) {
                    dot(x, y - 2, r.light);
                    dot(x + 1, y - 1, m.well);
                }
            }
            break;
    }
}

std::shared_ptr<engine::Image> hud_picture(const bake::FrameMaterial& material) {
    auto art = engine::Image::create(ART_WIDTH, ART_HEIGHT, engine::Image::Format::RGBA8);
    const bake::FrameStyle style{8, 4, 24, bake::Bevel::Recessed};
    const engine::Rect2i bounds{0, 0, ART_WIDTH, ART_HEIGHT};
    const engine::Rect2i face = bake::frame_inside(bounds, material, style);
    art->fill_rect(face, material.plate);
    texture_face(*art, face, material);

    // The slot tray, then a well under each slot.
    engine::Rect2i tray = snapped(slot_rect(0)).merge(snapped(slot_rect(window::SLOTS - 1)));
    tray = tray.grow(4);
    art->fill_rect(tray, material.panel);
    bake::stroke_rect(*art, tray, bake::OUTLINE);
    for (size_t i = 0; i < window::SLOTS; ++i) bake::draw_well(*art, snapped(slot_rect(i)), material);

    // The hero's plate: portrait well, header and bars, stat lines.
    const engine::Rect2i portrait = snapped(PORTRAIT);
    const engine::Rect2i plate = snapped(TEXT_PLATE).merge(snapped(STATS));
    const engine::Rect2i board = plate.merge(portrait).grow(3);
    art->fill_rect(board, material.panel);
    bake::stroke_rect(*art, board, bake::OUTLINE);
    bake::draw_well(*art, plate, material);
    bake::draw_well(*art, portrait, material);

    bake::draw_frame(*art, bounds, material, style);
    return bake::upscaled(*art, HUD_SCALE);
}

void bake_ui_overlays(bake::BakeOutput& output) {
    for (size_t tier = 0; tier < TIER_IDS.size(); ++tier) {
        const bake::FrameMaterial& material = bake::frame_materials()[tier];
        const std::string folder = engine::format("UI/overlays/%s/", std::string(TIER_IDS[tier]).c_str());
        for (const SlicedPicture& picture : SLICED) {
            output.write_picture(folder + std::string(picture.kind) + ".png", *sliced_picture(material, picture));
        }
        output.write_picture(folder + "hud.png", *hud_picture(material));
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_ui_overlays); }
