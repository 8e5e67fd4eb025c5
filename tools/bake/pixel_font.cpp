// Bakes the pixel font: Fonts/pixel_font.png, the glyph images in 60 px cells, and Fonts/pixel_font.json, where each
// glyph lies in it.
//
// A glyph image is its design scaled by 6 with a 3 px outline, and 6 px to either side of the face: 3 px of outline
// and 3 px clear. The game sets glyphs side by side at an advance of width − 6, so the clear part of each glyph lies
// over its neighbour's outline and the faces stand one design pixel apart with a solid dark seam between them. The
// face is near-white so that the game can tint it, and it is the only near-white in the atlas, which is how the game
// tells the face from the outline.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/strings.h"
#include "tools/bake/kit/glyphs.h"
#include "tools/bake/kit/outline.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/utf8.h"

namespace {

constexpr int CELL_HEIGHT = 60;
constexpr int SCALE = 6;
constexpr int OUTLINE_WIDTH = 3;
constexpr int SIDE = 6;  // outline and clear margin left and right of the face
constexpr int FACE_TOP = 6;
// The game advances a space by 28 whatever the table says; the blank glyph matches it.
constexpr int SPACE_WIDTH = 28 + 6;
constexpr int ATLAS_WIDTH = 1024;
constexpr int GLYPH_GAP = 2;  // between rectangles, so no glyph's pixels stray into another's
constexpr int ROW_PITCH = CELL_HEIGHT + 4;

// The light of the drawn plus sign and its dark rim, so that glyphs and the plus read as one face.
constexpr engine::Color FACE = bake::rgb(0xfbf5ee);
constexpr engine::Color OUTLINE = bake::rgb(0x2a0d10);

static_assert(FACE_TOP + bake::GLYPH_ROWS * SCALE + OUTLINE_WIDTH <= CELL_HEIGHT);

struct Placed {
    const bake::Glyph* glyph;
    engine::Rect2i rect;
};

int glyph_image_width(const bake::Glyph& glyph) {
    return glyph.code == U' ' ? SPACE_WIDTH : glyph.width * SCALE + 2 * SIDE;
}

// Row after row from the top-left, in code-point order.
std::vector<Placed> lay_out() {
    std::vector<Placed> placed;
    engine::Vector2i at;
    for (const bake::Glyph& glyph : bake::glyphs()) {
        const int width = glyph_image_width(glyph);
        if (at.x + width > ATLAS_WIDTH) at = {0, at.y + ROW_PITCH};
        placed.push_back({&glyph, {at.x, at.y, width, CELL_HEIGHT}});
        at.x += width + GLYPH_GAP;
    }
    return placed;
}

void draw_glyph(engine::Image& atlas, const Placed& placed) {
    auto cell = engine::Image::create(placed.rect.size.x, CELL_HEIGHT, engine::Image::Format::RGBA8);
    const bake::Glyph& glyph = *placed.glyph;
    for (int row = 0; row < bake::GLYPH_ROWS; ++row) {
        for (int column = 0; column < glyph.width; ++column) {
            if (glyph.lit(column, row)) {
                cell->fill_rect({SIDE + column * SCALE, FACE_TOP + row * SCALE, SCALE, SCALE}, FACE);
            }
        }
    }
    bake::add_outline(*cell, OUTLINE, OUTLINE_WIDTH, bake::Neighbourhood::Eight);
    atlas.blit_rect(*cell, {0, 0, cell->width(), CELL_HEIGHT}, placed.rect.position);
}

// One glyph a line, in the atlas's order: {"A": [x, y, w, h], ...}.
std::string glyph_table(const std::vector<Placed>& placed) {
    std::string json = "{\n";
    for (size_t i = 0; i < placed.size(); ++i) {
        const engine::Rect2i& r = placed[i].rect;
        json += "  " + engine::to_json(engine::Variant(bake::encode_utf8(placed[i].glyph->code)));
        json += engine::format(": [%d, %d, %d, %d]%s\n", r.position.x, r.position.y, r.size.x, r.size.y,
                               i + 1 < placed.size() ? "," : "");
    }
    return json + "}\n";
}

void bake_pixel_font(bake::BakeOutput& output) {
    const std::vector<Placed> placed = lay_out();
    const int height = placed.back().rect.position.y + ROW_PITCH;
    auto atlas = engine::Image::create(ATLAS_WIDTH, height, engine::Image::Format::RGBA8);
    for (const Placed& glyph : placed) draw_glyph(*atlas, glyph);
    output.write_picture("Fonts/pixel_font.png", *atlas);
    output.write_file("Fonts/pixel_font.json", glyph_table(placed));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_pixel_font); }
