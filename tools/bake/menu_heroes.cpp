// Bakes the heroes' looping run on the hub: per champion Hero/<Folder>/menu_video/run.png (24 frames of 200 × 200,
// six to a row) with its run.cfg, and the caped form: Capes/menu_sway/menu.cfg and the packed five-pose cape
// atlases of Capes/runtime_menu/ (each hero's ember tier-0 atlas whole, every other colour and tier as a patch of
// the rectangles that differ from it).
//
// Heroes are the shared side-on drawings (champion_art.h) at 50 × 50 art pixels, scaled by 4. A caped frame is the
// bare frame padded by 4 art pixels on every side but the bottom, with the cape hung from the back of the neck
// and blown back by one of five sway poses.

#include <zstd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/config_file.h"
#include "engine/core/geometry.h"
#include "engine/core/strings.h"
#include "engine/core/variant.h"
#include "engine/render/image.h"
#include "tools/bake/champion_art.h"
#include "tools/bake/kit/outline.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/shapes.h"

namespace {

using namespace champion_art;
using engine::Array;
using engine::Rect2i;

constexpr int ART_SIDE = 50;
constexpr int SCALE = 4;
constexpr int FRAME = ART_SIDE * SCALE;
// Has to be a multiple of 12 for the loop to close: the run has four poses held for three frames
// each, so 24 frames make two full cycles and frame 23 (pose 3) leads back to frame 0 (pose 0). It
// also has to divide evenly by COLUMNS, or ROWS would drop the last partial row.
constexpr int COUNT = 24;
constexpr int COLUMNS = 6;
constexpr int ROWS = COUNT / COLUMNS;
constexpr int PAD = 4;  // art pixels
// Padding counts twice across but once down, since the feet stay on the bottom edge: 58 × 54 art
// pixels, so 232 × 216 in the atlas.
constexpr int CAPED_WIDTH = (ART_SIDE + 2 * PAD) * SCALE;
constexpr int CAPED_HEIGHT = (ART_SIDE + PAD) * SCALE;
// One pose's block of 24 caped frames, 864 pixels high; the poses are stacked in such bands.
constexpr int BAND_HEIGHT = ROWS * CAPED_HEIGHT;
constexpr int POSES = CAPE_POSES;
constexpr double POSE_FPS = 4.0;
constexpr int ZSTD_LEVEL = 9;

struct Hero {
    const char* folder;
    const char* art_name;
    Draw draw;
    // Given for the unpadded frame; caped drawing adds PAD to it.
    Vector2i origin;  // art pixels: the body's column, the row under the feet
};
const std::array<Hero, 6> HEROES = {{
    {"Scamp", "scamp", draw_scamp, {21, 46}},
    {"Brog", "brog", draw_brog, {22, 42}},
    {"Hedgey", "hedgey", draw_hedgey, {23, 42}},
    {"Otto", "otto", draw_otto, {23, 42}},
    {"Tuck", "tuck", draw_tuck, {23, 42}},
    {"Bruno", "bruno", draw_bruno, {21, 44}},
}};

// Three menu frames to a run pose: a stride every eighth of a second at the menu's 24 frames a second.
Pose menu_pose(int frame) { return RUN[static_cast<size_t>((frame / 3) % 4)]; }

// Changes the image it is given and returns that same one, so anything to be measured in art
// pixels must be read before this call. The outline goes on before scaling and therefore comes out
// SCALE pixels thick.
std::shared_ptr<Image> finished(const std::shared_ptr<Image>& art) {
    bake::add_outline(*art, bake::OUTLINE, 1, bake::Neighbourhood::Four);
    art->resize(art->width() * SCALE, art->height() * SCALE, Image::Interpolation::Nearest);
    return art;
}

std::shared_ptr<Image> bare_art(const Hero& hero, int frame) {
    std::shared_ptr<Image> art = Image::create(ART_SIDE, ART_SIDE, Image::Format::RGBA8);
    hero.draw(*art, {hero.origin, menu_pose(frame)});
    return art;
}

// The bare drawing is made only to measure the neck and the body height, both before any outline.
// The cape is then drawn first and the hero over it, and the outline runs around the two as one
// shape.
std::shared_ptr<Image> caped_frame(const Hero& hero, int frame, const CapeSet& set, int tier, int pose) {
    const std::shared_ptr<Image> bare = bare_art(hero, frame);
    const Rect2i used = bare->get_used_rect();
    std::shared_ptr<Image> art = Image::create(ART_SIDE + 2 * PAD, ART_SIDE + PAD, Image::Format::RGBA8);
    // The neck moves by the same padding as the hero's origin below; if only one of them moved,
    // the cape would come away from the body.
    draw_cape(*art, neck_of(*bare) + Vector2i{PAD, PAD}, used.size.y, set, tier, pose);
    hero.draw(*art, {hero.origin + Vector2i{PAD, PAD}, menu_pose(frame)});
    return finished(art);
}

// Frame 7 of pose 2, for example, lands in column 1, row 1 of the third band, at x 232, y 216 + 2
// × 864 = 1944. frame_rect() repeats this layout and must change with it.
std::shared_ptr<Image> cape_atlas(const Hero& hero, const CapeSet& set, int tier) {
    std::shared_ptr<Image> atlas = Image::create(COLUMNS * CAPED_WIDTH, POSES * BAND_HEIGHT, Image::Format::RGBA8);
    for (int pose = 0; pose < POSES; ++pose) {
        for (int i = 0; i < COUNT; ++i) {
            const std::shared_ptr<Image> frame = caped_frame(hero, i, set, tier, pose);
            atlas->blit_rect(*frame, {0, 0, CAPED_WIDTH, CAPED_HEIGHT},
                             {(i % COLUMNS) * CAPED_WIDTH, (i / COLUMNS) * CAPED_HEIGHT + pose * BAND_HEIGHT});
        }
    }
    return atlas;
}

// ---------------------------------------------------------------- packed cell files

void put_u32(std::string& out, uint64_t value) {
    // Lowest byte first, whatever the host's byte order; bits above the 32nd are dropped.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}
void put_rect(std::string& out, const Rect2i& r) {
    for (const int v : {r.position.x, r.position.y, r.size.x, r.size.y}) put_u32(out, static_cast<uint32_t>(v));
}

// The length, then the zstd-compressed cell list: each rectangle of the atlas that holds a drawn pixel.
std::string cell_block(const Image& atlas, const std::vector<Rect2i>& rects) {
    std::string raw;
    std::vector<Rect2i> cells;
    for (const Rect2i& rect : rects) {
        // A rectangle that is fully transparent gets no cell. In a patch it still stands in the
        // rectangle list ahead of this block, so the two counts can differ.
        if (!atlas.get_region(rect)->get_used_rect().has_area()) continue;
        cells.push_back(rect);
    }
    put_u32(raw, cells.size());
    for (const Rect2i& cell : cells) {
        put_rect(raw, cell);
        const std::shared_ptr<Image> pixels = atlas.get_region(cell);
        // No byte count is stored per cell: it follows from the rectangle, width × height × 4 for
        // RGBA8.
        raw.append(pixels->get_data().begin(), pixels->get_data().end());
    }
    // Reserves zstd's worst case for this input, then cuts the buffer to the size really written.
    std::string packed(ZSTD_compressBound(raw.size()), '\0');
    packed.resize(ZSTD_compress(packed.data(), packed.size(), raw.data(), raw.size(), ZSTD_LEVEL));
    std::string out;
    // This is the length before compression, not that of the packed bytes.
    put_u32(out, raw.size());
    return out + packed;
}

Rect2i frame_rect(int pose, int body) {
    return {(body % COLUMNS) * CAPED_WIDTH, (body / COLUMNS) * CAPED_HEIGHT + pose * BAND_HEIGHT, CAPED_WIDTH,
            CAPED_HEIGHT};
}

std::vector<Rect2i> used_cells(const Image& atlas) {
    std::vector<Rect2i> rects;
    for (int pose = 0; pose < POSES; ++pose) {
        for (int body = 0; body < COUNT; ++body) {
            const Rect2i frame = frame_rect(pose, body);
            const Rect2i used = atlas.get_region(frame)->get_used_rect();
            // The used box is relative to the cut-out region, so the frame's position is added to
            // get atlas coordinates.
            if (used.has_area()) rects.push_back({frame.position + used.position, used.size});
        }
    }
    return rects;
}

// Per frame, the box around the pixels that differ from the base.
std::vector<Rect2i> changed_cells(const Image& base, const Image& atlas) {
    std::vector<Rect2i> rects;
    const auto base_rows = base.pixel_rows();
    const auto rows = atlas.pixel_rows();
    for (int pose = 0; pose < POSES; ++pose) {
        for (int body = 0; body < COUNT; ++body) {
            const Rect2i frame = frame_rect(pose, body);
            // Starts as an inverted box, low past the far corner and high before the near one, so
            // the first differing pixel sets both and a frame without differences fails the test
            // below.
            Vector2i low = frame.end();
            Vector2i high = frame.position - Vector2i{1, 1};
            for (int y = frame.position.y; y < frame.end().y; ++y) {
                for (int x = frame.position.x; x < frame.end().x; ++x) {
                    if (base_rows[y][static_cast<size_t>(x)] == rows[y][static_cast<size_t>(x)]) continue;
                    low = {std::min(low.x, x), std::min(low.y, y)};
                    high = {std::max(high.x, x), std::max(high.y, y)};
                }
            }
            // Both corners are inclusive, hence the added 1: low (10, 20) and high (12, 20) give a
            // box of 3 × 1.
            if (high.x >= low.x) rects.push_back({low, high - low + Vector2i{1, 1}});
        }
    }
    return rects;
}

// ---------------------------------------------------------------- tables

engine::Variant size(int w, int h) { return engine::Vector2i{w, h}; }

void bake_hero(bake::BakeOutput& out, const Hero& hero, engine::ConfigFile& menu) {
    std::shared_ptr<Image> atlas = Image::create(COLUMNS * FRAME, ROWS * FRAME, Image::Format::RGBA8);
    Array anchors;
    std::vector<int> heights;
    for (int i = 0; i < COUNT; ++i) {
        const std::shared_ptr<Image> art = bare_art(hero, i);
        const Vector2i neck = neck_of(*art);
        // The middle of the neck's art pixel across and its top edge down, in the bare frame
        // without padding: a neck at column 20 gives 20 × 4 + 2 = 82.
        anchors.push_back(engine::Vector3{static_cast<float>(neck.x * SCALE + SCALE / 2),
                                          static_cast<float>(neck.y * SCALE), 0.0F});
        const std::shared_ptr<Image> frame = finished(art);
        // Measured after finished(), so in output pixels and with the outline.
        heights.push_back(frame->get_used_rect().size.y);
        atlas->blit_rect(*frame, {0, 0, FRAME, FRAME}, {(i % COLUMNS) * FRAME, (i / COLUMNS) * FRAME});
    }
    const std::string folder = engine::format("Hero/%s/menu_video/", hero.folder);
    out.write_picture(folder + "run.png", *atlas);
    const int anchor_x = hero.origin.x * SCALE + SCALE / 2;
    engine::ConfigFile run;
    run.set_value("animation", "count", COUNT);
    run.set_value("animation", "columns", COLUMNS);
    run.set_value("animation", "frame_size", size(FRAME, FRAME));
    run.set_value("animation", "anchor_x", anchor_x);
    run.set_value("animation", "fps", 24.0);
    out.write_file(folder + "run.cfg", run.encode_to_text());

    // The atlas every patch is compared with. Index 1 must be the set whose id the loop below
    // skips at tier 0.
    const std::shared_ptr<Image> base = cape_atlas(hero, cape_sets()[1], 0);
    Rect2i source;
    // Joins the drawn boxes of all frames of pose 0, relative to the frame; the other poses don't
    // count.
    for (int i = 0; i < COUNT; ++i) {
        const Rect2i used = base->get_region(frame_rect(0, i))->get_used_rect();
        source = source.has_area() ? source.merge(used) : used;
    }
    std::sort(heights.begin(), heights.end());
    const std::string name = hero.art_name;
    menu.set_value(name, "frame_size", size(CAPED_WIDTH, CAPED_HEIGHT));
    menu.set_value(name, "columns", COLUMNS);
    menu.set_value(name, "atlas_height", BAND_HEIGHT);
    menu.set_value(name, "anchor_x", anchor_x + PAD * SCALE);
    menu.set_value(name, "source_rect", source);
    // The median, taken from the sorted list at index 12 of 24, so a few stretched or crouched
    // frames don't shift it.
    menu.set_value(name, "body_height", static_cast<double>(heights[heights.size() / 2]));
    menu.set_value(name, "anchors", anchors);

    std::string base_file;
    put_u32(base_file, 2);
    put_u32(base_file, static_cast<uint32_t>(base->width()));
    put_u32(base_file, static_cast<uint32_t>(base->height()));
    out.write_file("Capes/runtime_menu/" + name + ".bin", base_file + cell_block(*base, used_cells(*base)));
    for (const CapeSet& set : cape_sets()) {
        for (int tier = 0; tier < 5; ++tier) {
            if (std::string_view(set.id) == "ember" && tier == 0) continue;
            const std::shared_ptr<Image> atlas_of = cape_atlas(hero, set, tier);
            // The patch lists its rectangles uncompressed, then the cells with their pixels. An
            // atlas equal to the base yields a count of zero and an empty cell list.
            const std::vector<Rect2i> rects = changed_cells(*base, *atlas_of);
            std::string patch;
            put_u32(patch, rects.size());
            for (const Rect2i& r : rects) put_rect(patch, r);
            out.write_file(engine::format("Capes/runtime_menu/%s-%s-%d.bin", hero.art_name, set.id, tier),
                           patch + cell_block(*atlas_of, rects));
        }
    }
}

// All heroes write their sections into one shared menu config, so it is saved only after the last
// of them.
void bake_menu_heroes(bake::BakeOutput& out) {
    engine::ConfigFile menu;
    for (const Hero& hero : HEROES) bake_hero(out, hero, menu);
    // Lists each pose by hand and has to be extended if CAPE_POSES changes.
    menu.set_value("animation", "pose_order", Array{0, 1, 2, 3, 4});
    menu.set_value("animation", "padding", size(PAD * SCALE, PAD * SCALE));
    menu.set_value("animation", "pose_fps", POSE_FPS);
    out.write_file("Capes/menu_sway/menu.cfg", menu.encode_to_text());
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_menu_heroes); }
