// The sewer's art set: the six sheets cut into corner tiles, named pieces and loose drawings, the atlas check, the
// water's edges evened out, the variants and glows, and the small image routines every drawing step uses.

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "Scripts/maps/outdoor/map_image_loader.h"
#include "Scripts/maps/sewer/sewer_layout.h"
#include "Scripts/maps/sewer/sewer_sheets.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"

namespace maps {

using engine::Image;
using engine::Rect2i;
using engine::Rgba8;
using engine::Vector2i;

namespace {

// Recipe for one round glow: the finished picture is twice `radius` pixels on a side, and
// `strength` is the alpha the falloff starts from at the centre.
struct GlowSpec {
    const char* name;
    engine::Color colour;
    int radius;
    float strength;
};

// The names are the keys that `glow` looks up, so renaming an entry here means changing its
// callers too. The dark colours are drawn by the same falloff and darken what lies below instead
// of lighting it.
constexpr GlowSpec GLOWS[] = {
    {"warm", {1.0F, 0.78F, 0.4F}, 60, 0.3F},     {"slime", {0.55F, 1.0F, 0.3F}, 46, 0.32F},
    {"slime_small", {0.55F, 1.0F, 0.3F}, 26, 0.3F}, {"shade", {0.0F, 0.02F, 0.01F}, 64, 0.22F},
    {"sheen", {0.45F, 0.8F, 0.6F}, 52, 0.1F},    {"grime", {0.05F, 0.08F, 0.03F}, 40, 0.28F},
};

// The process keeps what it cut once: two maps may be built at the same time (the loading cover builds the next one
// off the main thread), so the caches are filled under one lock and never changed after. The tiles and the two prop
// sheets' pieces are kept for the resource folder they were cut from; a failed set-up keeps nothing.
}  // namespace

// One cut of the three shared sheets. Stages hold it through a pointer to const, so tiles and
// pieces stay as `cut_sheets` left them; `kept` is mutable and has its own lock because stages
// still add to it afterwards.
struct SewerSheets {
    // The resource folder at the time of cutting. `setup` compares it with the present one and
    // cuts again when they differ.
    std::string folder;
    std::array<ImagePtr, 16> tiles;
    std::map<std::string, ImagePtr> pieces;
    // Pictures made from this art the same way by every stage, by what they are.
    mutable std::mutex kept_lock;
    // Filled by `kept`, which goes by the key alone: two pictures that differ in any way need
    // different keys, or the second caller receives the first one's picture.
    mutable std::map<std::string, ImagePtr> kept;
};

namespace {

// `setup` fills the first four pointers and `drain_wall` adds to the last map, both while holding
// `lock`. The pointers are shared, so a stage that still uses older sheets keeps them alive after
// they are replaced here.
struct Caches {
    std::mutex lock;
    std::shared_ptr<const SewerSheets> sheets;
    std::shared_ptr<const std::map<std::string, ImagePtr>> loose;
    std::shared_ptr<const std::map<std::string, ImagePtr>> glows;
    std::shared_ptr<const std::array<ImagePtr, 16>> water_masks;
    std::map<std::pair<std::string, std::string>, ImagePtr> drain_walls;
};

// The static inside the function is built on the first call, and the language guarantees that this
// happens once even when two threads arrive together.
Caches& caches() {
    static Caches shared;
    return shared;
}

// Null means the file could not be loaded or held no pixels, and the path has then been logged.
ImagePtr load_art(const char* path) {
    ImagePtr image = map_image_loader::load_image(path);
    if (!image || image->is_empty()) {
        engine::log_error(std::string("Could not load sewer art: ") + path);
        return nullptr;
    }
    // The conversion works in place, so it is done on a copy; the image the loader handed out
    // keeps its format.
    image = image->duplicate();
    image->convert(Image::Format::RGBA8);
    return image;
}

// Alpha falls with the square of the distance left to the rim: strength * (1 - d)^2. With strength
// 0.3 it is 0.075 halfway out, and from d = 1 on the pixel stays as created. Adding 0.5 measures
// from pixel centres, which keeps the halo symmetrical on its even-sided picture.
ImagePtr halo(const engine::Color& colour, int radius, float strength) {
    ImagePtr image = Image::create(2 * radius, 2 * radius, Image::Format::RGBA8);
    for (int y = 0; y < 2 * radius; ++y) {
        for (int x = 0; x < 2 * radius; ++x) {
            const double dx = x + 0.5 - radius;
            const double dy = y + 0.5 - radius;
            const double d = std::sqrt(dx * dx + dy * dy) / radius;
            if (d >= 1.0) continue;
            image->set_pixel(x, y, {colour.r, colour.g, colour.b, static_cast<float>(strength * (1.0 - d) * (1.0 - d))});
        }
    }
    return image;
}

ImagePtr cropped_to_alpha(const Image& image) {
    const Rect2i used = image.get_used_rect(0.0F);
    // A fully transparent picture has no used area; it comes back whole as a copy, so callers do
    // not receive an image of zero size.
    if (!used.has_area()) return image.duplicate();
    return image.get_region(used);
}

float red_of(const Rgba8& p) { return static_cast<float>(p.r) / 255.0F; }

}  // namespace

// Water is dark in red, clearly greener than red and hardly bluer than green. (20, 60, 50) passes
// with r = 0.08 and g - r = 0.16; a grey (90, 90, 90) fails on red alone. Alpha is not looked at.
bool SewerLayout::water_coloured(const Rgba8& p) {
    const float r = red_of(p);
    const float g = static_cast<float>(p.g) / 255.0F;
    const float b = static_cast<float>(p.b) / 255.0F;
    return r < 0.2F && g - r > 0.035F && b <= g + 0.01F;
}

// Each edge is rounded from the full length, so neighbouring cells share an edge and no pixels are
// lost when the sheet does not divide by four. A width of 1254 gives edges 0, 314, 627, 941 and
// 1254; with an inset of 3 the first cell starts at 3 and is 308 wide.
Rect2i SewerLayout::cell_rect(Vector2i sheet, int index, int inset) {
    const int c = index % 4;
    const int r = index / 4;
    const auto edge = [](int i, int length) { return static_cast<int>(std::lround(i * length / 4.0)); };
    const int left = edge(c, sheet.x);
    const int right = edge(c + 1, sheet.x);
    const int top = edge(r, sheet.y);
    const int bottom = edge(r + 1, sheet.y);
    return {left + inset, top + inset, right - left - 2 * inset, bottom - top - 2 * inset};
}

// The place in the atlas is also the tile's meaning: bit n of the index is set when corner n is
// stone, counting top left, top right, bottom left, bottom right. Tile 0 is all water and tile 15
// all stone.
std::array<ImagePtr, 16> SewerLayout::slice_tiles(const Image& atlas) {
    std::array<ImagePtr, 16> tiles{};
    for (int i = 0; i < 16; ++i) {
        ImagePtr tile = atlas.get_region(cell_rect(atlas.size(), i, 3));
        tile->resize(128, 128, Image::Interpolation::Nearest);
        tile->resize(DISPLAY_TILE, DISPLAY_TILE, Image::Interpolation::Nearest);
        tiles[static_cast<size_t>(i)] = std::move(tile);
    }
    // The atlas draws only one of the two tiles with water in a single right-hand corner well.
    ImagePtr thirteen = tiles[7]->duplicate();
    // Tile 7 has stone in corners 0, 1 and 2 and water at the bottom right. Flipped top to bottom,
    // the water moves to the top right, corner 1, which leaves 15 - 2 = 13.
    thirteen->flip_y();
    tiles[13] = std::move(thirteen);
    return tiles;
}

// Measures the corners of each tile and compares them with its index. It goes on after a mismatch,
// so one run logs all the tiles that are wrong.
bool SewerLayout::validate_tiles(const std::array<ImagePtr, 16>& tiles) {
    bool valid = true;
    for (int i = 0; i < 16; ++i) {
        const auto rows = std::as_const(*tiles[static_cast<size_t>(i)]).pixel_rows();
        int found = 0;
        for (int corner = 0; corner < 4; ++corner) {
            // The 7 by 7 sample starts two pixels in from the tile's edge, covering 2 to 8 or 23
            // to 29 on each axis.
            const int x0 = (corner & 1) != 0 ? 23 : 2;
            const int y0 = (corner & 2) != 0 ? 23 : 2;
            double red = 0.0;
            for (int y = y0; y < y0 + 7; ++y) {
                for (int x = x0; x < x0 + 7; ++x) red += red_of(rows[y][static_cast<size_t>(x)]);
            }
            // The sum runs over 49 pixels, so this compares the mean red; stone is the redder
            // material and sets the corner's bit.
            if (red / 49.0 > 0.18) found |= 1 << corner;
        }
        if (found != i) {
            engine::log_error(engine::format("Sewer atlas tile %d has corner mask %d; expected %d.", i, found, i));
            valid = false;
        }
    }
    return valid;
}

// Works in place on the tile's outermost pixels. Pixel d from an edge takes the colour at 5 - d,
// so 0 copies 5 and 1 copies 4, which replaces a differing rim with the water further in.
void SewerLayout::flatten_water_edges(Image& tile) {
    auto rows = tile.pixel_rows();
    const int w = tile.width();
    const int h = tile.height();
    const auto even = [](Rgba8& near, const Rgba8& deep) {
        // Both pixels must look like water; otherwise stone could be painted over at the rim, or a
        // shore smeared out to the edge.
        if (water_coloured(near) && water_coloured(deep)) near = deep;
    };
    for (int y = 0; y < h; ++y) {
        for (int d = 0; d < WATER_RIM; ++d) {
            even(rows[y][static_cast<size_t>(d)], rows[y][static_cast<size_t>(5 - d)]);
            even(rows[y][static_cast<size_t>(w - 1 - d)], rows[y][static_cast<size_t>(w - 1 - (5 - d))]);
        }
    }
    // This pass reads rows the first pass has already changed, so pixels in the tile's corners are
    // evened along both axes.
    for (int x = 0; x < w; ++x) {
        for (int d = 0; d < WATER_RIM; ++d) {
            even(rows[d][static_cast<size_t>(x)], rows[5 - d][static_cast<size_t>(x)]);
            even(rows[h - 1 - d][static_cast<size_t>(x)], rows[h - 1 - (5 - d)][static_cast<size_t>(x)]);
        }
    }
}

// Cuts a drawing out of a crowded sheet. Visible pixels are grouped by flood fill, then groups
// that touch the rectangle's border are erased as parts of neighbouring drawings, except for the
// largest, which is taken to be the drawing itself.
ImagePtr SewerLayout::isolate(const Image& sheet, const Rect2i& rect) {
    ImagePtr piece = sheet.get_region(rect);
    piece->convert(Image::Format::RGBA8);
    const int w = piece->width();
    const int h = piece->height();
    auto rows = piece->pixel_rows();
    std::vector<int> group(static_cast<size_t>(w) * static_cast<size_t>(h), -1);
    struct Group {
        int size = 0;
        bool border = false;
    };
    std::vector<Group> groups;
    const auto at = [w](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); };
    std::vector<Vector2i> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixels with alpha of 20 or less count as gaps, so a faint haze does not join two
            // drawings. They get no group and are therefore not erased either.
            if (rows[y][static_cast<size_t>(x)].a <= 20 || group[at(x, y)] >= 0) continue;
            const int id = static_cast<int>(groups.size());
            Group g;
            stack.assign(1, {x, y});
            group[at(x, y)] = id;
            while (!stack.empty()) {
                const Vector2i p = stack.back();
                stack.pop_back();
                ++g.size;
                if (p.x == 0 || p.y == 0 || p.x == w - 1 || p.y == h - 1) g.border = true;
                for (const Vector2i d : {Vector2i{1, 0}, Vector2i{-1, 0}, Vector2i{0, 1}, Vector2i{0, -1}}) {
                    const Vector2i q = p + d;
                    if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h) continue;
                    if (rows[q.y][static_cast<size_t>(q.x)].a <= 20 || group[at(q.x, q.y)] >= 0) continue;
                    // Marked when pushed, not when popped, so a pixel enters the stack once and
                    // `size` counts it once.
                    group[at(q.x, q.y)] = id;
                    stack.push_back(q);
                }
            }
            groups.push_back(g);
        }
    }
    // Stays -1 when nothing is visible. On equal sizes the group met first in the scan wins.
    int largest = -1;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (largest < 0 || groups[i].size > groups[static_cast<size_t>(largest)].size) largest = static_cast<int>(i);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int id = group[at(x, y)];
            // Detached bits that lie wholly inside the rectangle survive, since they may belong to
            // the drawing.
            if (id >= 0 && id != largest && groups[static_cast<size_t>(id)].border) rows[y][static_cast<size_t>(x)] = {};
        }
    }
    return cropped_to_alpha(*piece);
}

// Tells water from merely green pixels by where they connect. The tile's index says which corners
// are water and which stone; each kind spreads from its corners through pixels of its own colour,
// and what neither reaches is settled by vote. The tiles must be DISPLAY_TILE square with corners
// that match their index.
std::array<ImagePtr, 16> SewerLayout::tile_masks_of(const std::array<ImagePtr, 16>& tiles) {
    std::array<ImagePtr, 16> masks{};
    constexpr int N = DISPLAY_TILE;
    for (int i = 0; i < 16; ++i) {
        const auto rows = std::as_const(*tiles[static_cast<size_t>(i)]).pixel_rows();
        std::vector<uint8_t> green(N * N);
        std::vector<uint8_t> owner(N * N, 0);  // 1 water, 2 stone
        std::deque<Vector2i> water;
        std::deque<Vector2i> stone;
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) green[static_cast<size_t>(y * N + x)] = water_coloured(rows[y][static_cast<size_t>(x)]) ? 1 : 0;
        }
        for (int corner = 0; corner < 4; ++corner) {
            const int x0 = (corner & 1) != 0 ? 24 : 0;
            const int y0 = (corner & 2) != 0 ? 24 : 0;
            const bool is_stone = (i & (1 << corner)) != 0;
            for (int y = y0; y < y0 + 8; ++y) {
                for (int x = x0; x < x0 + 8; ++x) {
                    const size_t k = static_cast<size_t>(y * N + x);
                    if (owner[k] != 0) continue;
                    // A seed needs the right colour as well as the right corner, so a green stain
                    // in a stone corner starts nothing.
                    if (is_stone && green[k] == 0) {
                        owner[k] = 2;
                        stone.push_back({x, y});
                    } else if (!is_stone && green[k] != 0) {
                        owner[k] = 1;
                        water.push_back({x, y});
                    }
                }
            }
        }
        // Water spreads through green pixels and stone through the others, so the two floods
        // cannot compete and their order does not matter.
        for (auto* queue : {&water, &stone}) {
            const uint8_t kind = queue == &water ? 1 : 2;
            while (!queue->empty()) {
                const Vector2i p = queue->front();
                queue->pop_front();
                for (const Vector2i d : {Vector2i{1, 0}, Vector2i{-1, 0}, Vector2i{0, 1}, Vector2i{0, -1}}) {
                    const Vector2i q = p + d;
                    if (q.x < 0 || q.y < 0 || q.x >= N || q.y >= N) continue;
                    const size_t k = static_cast<size_t>(q.y * N + q.x);
                    if (owner[k] != 0 || (green[k] != 0) != (kind == 1)) continue;
                    owner[k] = kind;
                    queue->push_back(q);
                }
            }
        }
        ImagePtr mask = Image::create(N, N, Image::Format::RGBA8);
        auto out = mask->pixel_rows();
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                bool wet = owner[static_cast<size_t>(y * N + x)] == 1;
                // The vote counts owned pixels in the surrounding 5 by 5 and reads `owner`, not
                // the mask being written, so scan order has no effect. Nine water against eight
                // stone is wet; a tie, or no owned neighbour at all, is dry.
                if (owner[static_cast<size_t>(y * N + x)] == 0) {
                    int wets = 0;
                    int stones = 0;
                    for (int dy = -2; dy <= 2; ++dy) {
                        for (int dx = -2; dx <= 2; ++dx) {
                            const int qx = x + dx;
                            const int qy = y + dy;
                            if (qx < 0 || qy < 0 || qx >= N || qy >= N) continue;
                            const uint8_t o = owner[static_cast<size_t>(qy * N + qx)];
                            wets += o == 1 ? 1 : 0;
                            stones += o == 2 ? 1 : 0;
                        }
                    }
                    wet = wets > stones;
                }
                // The answer is in the red channel and alpha stays 0, so readers must test red,
                // not opacity.
                if (wet) out[y][static_cast<size_t>(x)] = {255, 0, 0, 0};
            }
        }
        masks[static_cast<size_t>(i)] = std::move(mask);
    }
    return masks;
}

// Loads the three sheets every stage cuts (all three are tried, so each missing one is named), cuts and checks the
// atlas, evens out its water and cuts the two prop sheets.
std::shared_ptr<const SewerSheets> cut_sheets() {
    const ImagePtr atlas = load_art(sewer_sheets::TILE_ATLAS);
    const ImagePtr props = load_art(sewer_sheets::PROP_SHEET);
    const ImagePtr clutter = load_art(sewer_sheets::CLUTTER_SHEET);
    if (!atlas || !props || !clutter) return nullptr;
    auto cut = std::make_shared<SewerSheets>();
    cut->folder = engine::resource_dir();
    cut->tiles = SewerLayout::slice_tiles(*atlas);
    // The check comes first because it judges the tiles as drawn; evening then changes them in
    // place, which is allowed only while no stage shares them yet.
    if (!SewerLayout::validate_tiles(cut->tiles)) return nullptr;
    for (const ImagePtr& tile : cut->tiles) SewerLayout::flatten_water_edges(*tile);
    // Cell i of a sheet gets name i of its list, so the order of the names has to follow the order
    // of the drawings. The inset of 8 trims each cell's rim before the crop.
    for (const auto& [sheet, names] : {std::pair{props, &sewer_sheets::PROP_NAMES}, std::pair{clutter, &sewer_sheets::CLUTTER_NAMES}}) {
        for (int i = 0; i < 16; ++i) {
            cut->pieces[(*names)[static_cast<size_t>(i)]] =
                cropped_to_alpha(*sheet->get_region(SewerLayout::cell_rect(sheet->size(), i, 8)));
        }
    }
    return cut;
}

// Makes the art ready for this layout, taking from the process-wide caches whatever is already
// there. The lock is held while loading, so a second thread waits and then shares the result
// instead of cutting the sheets again.
bool SewerLayout::setup() {
    Caches& shared = caches();
    {
        const std::lock_guard<std::mutex> hold(shared.lock);
        if (!shared.sheets || shared.sheets->folder != engine::resource_dir()) {
            std::shared_ptr<const SewerSheets> cut = cut_sheets();
            if (!cut) return false;
            shared.sheets = std::move(cut);
        }
        sheets_ = shared.sheets;
        // Copies pointers, not pixels: the images are shared with other stages and must be
        // duplicated before anything draws on them.
        atlas_tiles_ = sheets_->tiles;
        art_ = sheets_->pieces;
        if (!shared.loose) {
            const std::array<ImagePtr, 3> sheets{load_art(sewer_sheets::LOOSE_SHEETS[0]), load_art(sewer_sheets::LOOSE_SHEETS[1]),
                                                   load_art(sewer_sheets::LOOSE_SHEETS[2])};
            if (!sheets[0] || !sheets[1] || !sheets[2]) return false;
            auto loose = std::make_shared<std::map<std::string, ImagePtr>>();
            for (const sewer_sheets::LooseArt& entry : sewer_sheets::LOOSE_ART) {
                (*loose)[entry.name] = isolate(*sheets[static_cast<size_t>(entry.sheet)], entry.rect);
            }
            shared.loose = std::move(loose);
        }
        // Comes after `art_` has been set from the sheets, so a loose drawing replaces a sheet
        // piece of the same name.
        for (const auto& [name, image] : *shared.loose) art_[name] = image;
        if (!shared.glows) {
            auto glows = std::make_shared<std::map<std::string, ImagePtr>>();
            for (const GlowSpec& spec : GLOWS) (*glows)[spec.name] = halo(spec.colour, spec.radius, spec.strength);
            shared.glows = std::move(glows);
        }
        glows_ = shared.glows;
        if (!shared.water_masks) {
            shared.water_masks = std::make_shared<const std::array<ImagePtr, 16>>(tile_masks_of(atlas_tiles_));
        }
        water_masks_ = shared.water_masks;
    }
    // Bit 0 of v mirrors left to right and bit 1 top to bottom, so 3 does both. Only tiles 15 and
    // 0 qualify: their four corners are alike, so a flipped copy still meets its neighbours.
    for (int v = 0; v < 4; ++v) {
        for (auto [tile, variants] : {std::pair{15, &floor_variants_}, std::pair{0, &water_variants_}}) {
            ImagePtr copy = atlas_tiles_[static_cast<size_t>(tile)]->duplicate();
            if ((v & 1) != 0) copy->flip_x();
            if ((v & 2) != 0) copy->flip_y();
            (*variants)[static_cast<size_t>(v)] = std::move(copy);
        }
    }
    return true;
}

// Null for an unknown name, which callers test for. The pointer leads into `art_` and should not
// be held across another `setup`.
const ImagePtr* SewerLayout::art(const std::string& name) const {
    const auto found = art_.find(name);
    return found == art_.end() ? nullptr : &found->second;
}

// Unlike `art`, an unknown name throws here, and `setup` must have succeeded first.
const Image& SewerLayout::glow(const std::string& name) const { return *glows_->at(name); }

// Enlarges without blending to four times the wanted size, then shrinks with bilinear sampling,
// which softens edges that a direct nearest-neighbour resize would leave jagged. A 40 by 80 result
// passes through 160 by 320.
ImagePtr SewerLayout::resized(const Image& image, Vector2i size) {
    const ImagePtr out = image.resized(4 * size.x, 4 * size.y, Image::Interpolation::Nearest);
    if (out) out->resize(size.x, size.y, Image::Interpolation::Bilinear);
    return out;
}

ImagePtr SewerLayout::scaled(const Image& image, double factor) {
    return resized(image, {std::max(1, static_cast<int>(std::lround(image.width() * factor))),
                           std::max(1, static_cast<int>(std::lround(image.height() * factor)))});
}

// The tighter side decides, so the proportions hold. Art of 100 by 200 in a 46 by 78 box has
// factors 0.46 and 0.39 and becomes 39 by 78. Both sides of the art must be above zero, as they
// are divisors; the result is at least one pixel each way.
Vector2i SewerLayout::fitted_size(Vector2i art, Vector2i box) {
    const double factor = std::min(static_cast<double>(box.x) / art.x, static_cast<double>(box.y) / art.y);
    return {std::max(1, static_cast<int>(std::lround(art.x * factor))),
            std::max(1, static_cast<int>(std::lround(art.y * factor)))};
}

// `make` runs while `kept_lock` is held, so it must not call `kept` again, directly or through
// `stamp_stretch`. A null result is not remembered and is tried again on the next call.
ImagePtr SewerLayout::kept(const std::string& what, const std::function<ImagePtr()>& make) const {
    const std::lock_guard<std::mutex> hold(sheets_->kept_lock);
    ImagePtr& made = sheets_->kept[what];
    if (!made) made = make();
    return made;
}

// The cache is keyed by name and size and ignores `piece`, so a name has to stand for the same
// picture throughout. It belongs to this layout and takes no lock.
const Image& SewerLayout::stamp(const std::string& name, const Image& piece, Vector2i size) const {
    // The map picture and the canvas draw the same wall.
    ImagePtr& sized = stamps_[{name, size.x, size.y}];
    if (!sized) sized = resized(piece, size);
    return *sized;
}

void SewerLayout::stamp_stretch(Image& target, const std::string& name, const Rect2i& rect) const {
    const ImagePtr* piece = art(name);
    if (piece == nullptr || !rect.has_area()) return;
    // The size is part of the key, so each stretched size of a piece is made once and then shared
    // by the stages using these sheets.
    const ImagePtr sized = kept(engine::format("%s %dx%d", name.c_str(), rect.size.x, rect.size.y),
                                [&] { return resized(**piece, rect.size); });
    target.blend_rect(*sized, {{0, 0}, sized->size()}, rect.position);
}

void SewerLayout::stamp_fit(Image& target, const std::string& name, const Rect2i& box) const {
    const ImagePtr* piece = art(name);
    if (piece == nullptr) return;
    const Vector2i size = fitted_size((*piece)->size(), box.size);
    // The space left over in the box is split evenly. Square art in a 56 by 48 box becomes 48 by
    // 48, with 8 pixels to share between left and right.
    stamp_stretch(target, name, {box.position + halved(box.size - size), size});
}

// Draws the wall once for each pair of names. The cache lock is taken first and `kept_lock` inside
// it, through `stamp_stretch`; a picture maker passed to `kept` must not call this, as it would
// take the two in the opposite order.
ImagePtr SewerLayout::drain_wall(const std::string& outflow, const std::string& wall) const {
    Caches& shared = caches();
    const std::lock_guard<std::mutex> hold(shared.lock);
    ImagePtr& made = shared.drain_walls[{outflow, wall}];
    if (made) return made;
    ImagePtr image = Image::create(2 * DISPLAY_TILE + 8, DRAIN_WALL_HEIGHT + OUTFLOW_DROP, Image::Format::RGBA8);
    stamp_stretch(*image, wall, {0, 0, image->width(), DRAIN_WALL_HEIGHT});
    if (const ImagePtr* art_piece = art(outflow)) {
        // The outflow is centred and stands on the picture's lower edge, so it reaches
        // OUTFLOW_DROP below the wall. An unknown outflow leaves the wall alone.
        const Vector2i size = fitted_size((*art_piece)->size(), OUTFLOW_BOX);
        stamp_stretch(*image, outflow, {(image->width() - size.x) / 2, image->height() - size.y, size.x, size.y});
    }
    made = std::move(image);
    return made;
}

}  // namespace maps
