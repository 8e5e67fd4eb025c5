// Frostmarch's last build step: the portal in the cold sea with its shadow on the water, the causeway of planks
// with surf where it meets the sea, the exit lights and the floating landmarks.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Scripts/maps/outdoor/snow_map_generator.h"

namespace maps {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector2i;

Color color_of(const engine::Rgba8& p) { return Color::from_rgba8(p.r, p.g, p.b, p.a); }
engine::Rgba8 bytes_of(const Color& c) { return {c.r8(), c.g8(), c.b8(), c.a8()}; }

Vector2i rounded(Vector2 p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; }

// A one-byte canvas mask with the island's mask at the island origin.
ImagePtr canvas_mask(const std::vector<uint8_t>& island, Vector2i size) {
    // Pixels outside the island stay 0. The island rectangle must fit on the canvas at its origin,
    // since the rows are copied without clipping.
    std::vector<uint8_t> bytes(static_cast<size_t>(ForestMapBase::CANVAS) * ForestMapBase::CANVAS, 0);
    const Vector2i origin = rounded(ForestMapBase::ISLAND_ORIGIN_PX);
    for (int y = 0; y < size.y; ++y) {
        std::copy_n(island.begin() + static_cast<std::ptrdiff_t>(y) * size.x, size.x,
                    bytes.begin() + static_cast<std::ptrdiff_t>(origin.y + y) * ForestMapBase::CANVAS + origin.x);
    }
    return engine::Image::create_from_data(ForestMapBase::CANVAS, ForestMapBase::CANVAS, engine::Image::Format::L8,
                                           std::move(bytes));
}

}  // namespace

// The width is in canvas pixels and the height follows from the art's proportions; the stored size
// is in world units. Art of 40 × 60 at width 20 gives 20 × 30 times WORLD_SCALE. Code that needs
// pixels again divides by WORLD_SCALE.
MapPiece SnowMapGenerator::_piece(const std::string& kind, Vector2 pixel, float width) const {
    const Vector2 source = prop_sizes_.at(kind).to_vector2();
    MapPiece piece;
    piece.kind = kind;
    piece.texture = prop_path(kind);
    piece.pixel = pixel;
    piece.size = source * (width / source.x) * WORLD_SCALE;
    return piece;
}

BridgeGeometry SnowMapGenerator::bridge_geometry(Vector2 shore) const {
    // All three parts share the scale of the middle piece, so their planks match in size even
    // though the parts differ in width.
    const float scale = BRIDGE_WIDTH / static_cast<float>(prop_sizes_.at("bridge_middle").x);
    BridgeGeometry bridge;
    bridge.shore_size = prop_sizes_.at("bridge_shore").to_vector2() * scale;
    bridge.middle_size = prop_sizes_.at("bridge_middle").to_vector2() * scale;
    bridge.platform_size = prop_sizes_.at("bridge_platform").to_vector2() * scale;
    // Smaller y is further out to sea. The platform's centre sits 25 px to the landward side of
    // the portal foot, and the shore piece's lower edge lies 30 px inland of the shore point.
    bridge.platform_center = shore - Vector2(0.0F, CAUSEWAY_LENGTH - 25.0F);
    bridge.shore_center = shore + Vector2(0.0F, 30.0F - bridge.shore_size.y / 2.0F);
    // Pieces run from the shore outwards and overlap by 20 px: at a height of 80 their lower edges
    // lie at 0, −60, −120 and so on from the shore. The scaled middle piece must be taller than 20
    // px, or the loop would not advance.
    for (float bottom = shore.y; bottom > bridge.platform_center.y; bottom -= bridge.middle_size.y - 20.0F) {
        bridge.middle_centers.push_back({shore.x, bottom - bridge.middle_size.y / 2.0F});
    }
    return bridge;
}

// Makes art look afloat: it is cut off at the waterline, tinted towards the water and given a
// shade and ripples. The result has 8 px of margin on both sides and 11 rows below the line.
// Wooden art of 200 × 160 at width 100 becomes 80 high, has its line at row 69 and yields an image
// of 116 × 81.
ImagePtr SnowMapGenerator::_waterline_image(const engine::Image& source, int width, bool wooden) {
    ImagePtr art = source.duplicate();
    art->convert(engine::Image::Format::RGBA8);
    const int height = static_cast<int>(std::lround(static_cast<double>(width) * source.height() / source.width()));
    art->resize(width, height, engine::Image::Interpolation::Nearest);
    const int line = static_cast<int>(std::floor(height * (wooden ? 0.87 : 0.9)));
    ImagePtr out = engine::Image::create(width + 16, line + 12, engine::Image::Format::RGBA8);
    const auto src = std::as_const(*art).pixel_rows();
    const auto dst = out->pixel_rows();
    int left = -1;
    int right = -1;
    for (int x = 0; x < width; ++x) {
        if (src[line][static_cast<size_t>(x)].a > 127) {
            if (left < 0) left = x;
            right = x;
        }
    }
    // Without a solid pixel on the waterline there is nothing to centre the shade on, so the image
    // comes back fully transparent.
    if (left < 0) return out;
    const float c = (left + right) / 2.0F + 8.0F;
    const float r = (right - left) / 2.0F + 6.0F;
    // Replaces the pixel instead of blending, so the order of the steps below decides what shows.
    // The bounds test matters for small art, where line − 3 can be negative.
    const auto put = [&](int x, int y, const Color& colour) {
        if (x >= 0 && y >= 0 && x < dst.width() && y < dst.height()) dst[y][static_cast<size_t>(x)] = bytes_of(colour);
    };
    // A flat ellipse centred 2 px below the line, fading from alpha 0.3 in the middle to 0 at its
    // rim. It comes first so that the art covers it.
    for (int y = line - 3; y <= line + 9; ++y) {
        for (int x = 0; x < dst.width(); ++x) {
            const float ex = (static_cast<float>(x) - c) / r;
            const float ey = (static_cast<float>(y - line) - 2.0F) / 7.0F;
            const float e = ex * ex + ey * ey;
            if (e < 1.0F) put(x, y, {0.06F, 0.25F, 0.32F, (1.0F - e) * 0.3F});
        }
    }
    static const Color WET = Color::hex("#508da7");
    for (int y = 0; y <= line && y < height; ++y) {
        // Rises from 0 at 7 px above the line to 1 on it. Three pixels above, wet is 4/7, which
        // tints the colour by about 27 percent and takes off about 20 percent of the alpha.
        const float wet = std::clamp((static_cast<float>(y - line) + 7.0F) / 7.0F, 0.0F, 1.0F);
        for (int x = 0; x < width; ++x) {
            const engine::Rgba8 p = src[y][static_cast<size_t>(x)];
            if (p.a == 0) continue;
            Color colour = color_of(p).lerp(WET, wet * 0.48F);
            colour.a *= 1.0F - wet * 0.35F;
            put(x + 8, y, colour);
        }
    }
    static const Color GLEAM = Color::hex("#d7f3fa");
    for (int x = left; x <= right; ++x) {
        // Leaves dashes of 13 px with gaps of 4 px, and only under solid art. The sine moves the
        // dashes up or down by at most one row.
        if (src[line][static_cast<size_t>(x)].a <= 127 || x % 17 > 12) continue;
        const int row = line + static_cast<int>(std::lround(std::sin(0.2 * x)));
        put(x + 8, row, GLEAM);
        if (x % 3 != 0) put(x + 8, row + 1, {0.7F, 0.9F, 0.96F, 0.55F});
    }
    for (int x = std::max(0, left - 5); x < std::min(width, right + 6); ++x) {
        if (x % 23 >= 10) continue;
        put(x + 8, line + 6 + static_cast<int>(std::lround(std::sin(0.12 * x))), {0.73F, 0.91F, 0.97F, 0.4F});
    }
    return out;
}

// Writes surf into the water mask around a footprint whose upper left corner lies at origin. Red
// marks water and is only read; alpha takes the surf strength and blue a fixed level. The
// footprint needs an empty margin of about 10 px, because surf is only written inside its
// rectangle. Returns the number of water pixels in reach, including those that were already
// stronger.
int SnowMapGenerator::_contact_surf(engine::Image& mask, const engine::Image& footprint, Vector2i origin) {
    const int w = footprint.width();
    const int h = footprint.height();
    const auto foot = footprint.pixel_rows();
    std::vector<uint8_t> solid(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) solid[static_cast<size_t>(y) * w + x] = foot[y][static_cast<size_t>(x)].a > 127;
    }
    const std::vector<int> distance = ForestIsland::_shore_distances(solid, w, h);
    const auto rows = mask.pixel_rows();
    int count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (solid[i] || distance[i] >= 10) continue;
            const int cx = origin.x + x;
            const int cy = origin.y + y;
            if (cx < 0 || cy < 0 || cx >= rows.width() || cy >= rows.height()) continue;
            engine::Rgba8& m = rows[cy][static_cast<size_t>(cx)];
            if (m.r < 128) continue;
            // Distance 3 gives a strength of 0.7. Taking the larger value keeps stronger surf from
            // the shore or another footprint.
            m.a = std::max(m.a, Color::to_8bit(1.0F - static_cast<float>(distance[i]) / 10.0F));
            m.b = std::max(m.b, Color::to_8bit(0.8F));
            ++count;
        }
    }
    return count;
}

ImagePtr SnowMapGenerator::_portal_shadow_image(const engine::Image& portal_art) {
    ImagePtr portal = portal_art.duplicate();
    portal->convert(engine::Image::Format::RGBA8);
    const int h = static_cast<int>(std::lround(200.0 * portal->height() / portal->width()));
    portal->resize(200, h, engine::Image::Interpolation::Nearest);
    ImagePtr shadow = engine::Image::create(400, 160, engine::Image::Format::RGBA8);
    const auto src = std::as_const(*portal).pixel_rows();
    const auto dst = shadow->pixel_rows();
    for (int y = 0; y < h; ++y) {
        const float rise = 1.0F - static_cast<float>(y) / static_cast<float>(h);
        const int ty = 8 + static_cast<int>(std::lround(120.0F * rise));
        for (int x = 0; x < 200; ++x) {
            const uint8_t a = src[y][static_cast<size_t>(x)].a;
            if (a == 0) continue;
            const int tx = x + 8 + static_cast<int>(std::lround(170.0F * rise));
            if (tx < 0 || ty < 0 || tx >= 400 || ty >= 160) continue;
            const uint8_t alpha = Color::to_8bit(a / 255.0F * (0.32F - 0.12F * rise));
            engine::Rgba8& out = dst[ty][static_cast<size_t>(tx)];
            // Several portal rows can fall on one shadow row; the larger alpha keeps such overlaps
            // from adding up to dark stripes.
            out = {0, 0, 0, std::max(out.a, alpha)};
        }
    }
    // Shrinking to a quarter and enlarging again serves as a blur that softens the outline.
    shadow->resize(100, 40, engine::Image::Interpolation::Lanczos);
    shadow->resize(400, 160, engine::Image::Interpolation::Bilinear);
    return shadow;
}

void SnowMapGenerator::_portal_shadow(StageMapRecord& record, Vector2 foot) const {
    // In the shadow image the portal's outline starts at x = 8 and is 200 wide, so its foot centre
    // is at (108, 8). Subtracting that puts it on the portal foot.
    const Vector2i at = rounded(foot) - Vector2i{108, 8};
    const auto blur = std::as_const(*portal_shadow_).pixel_rows();
    const auto terrain = record.terrain->pixel_rows();
    const auto mask = std::as_const(*record.water_mask).pixel_rows();
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 400; ++x) {
            const int cx = at.x + x;
            const int cy = at.y + y;
            // Pixels that the mask does not mark as water are skipped, so the shadow does not
            // darken land.
            if (cx < 0 || cy < 0 || cx >= CANVAS || cy >= CANVAS || mask[cy][static_cast<size_t>(cx)].r < 128) continue;
            const float strength = std::min(blur[y][static_cast<size_t>(x)].a / 255.0F, 0.35F);
            if (strength <= 0.0F) continue;
            engine::Rgba8& p = terrain[cy][static_cast<size_t>(cx)];
            p = bytes_of(color_of(p).darkened(strength));
        }
    }
}

// Completes a record whose terrain and water mask must already exist, for a layout that has a
// gate. Everything is placed from two points: the shore at the gate and the portal foot,
// CAUSEWAY_LENGTH further out.
bool SnowMapGenerator::_finish_build(const IslandLayout& layout, StageMapRecord& record) {
    const Vector2 shore = canvas_pixel(layout.gate->center);
    const Vector2 foot = shore - Vector2(0.0F, CAUSEWAY_LENGTH);
    _portal_shadow(record, foot);
    record.portal = {_piece("portal_closed", foot, PORTAL_WIDTH), _piece("portal_open", foot, PORTAL_WIDTH)};
    record.portal_foot = foot;
    record.portal_entry = foot - Vector2(0.0F, 25.0F);

    const BridgeGeometry bridge = bridge_geometry(shore);
    // Remembers where the causeway's decals begin, so that decals added earlier stay out of its
    // footprint.
    const size_t first = record.decals.size();
    for (const Vector2 centre : bridge.middle_centers) record.decals.push_back(_piece("bridge_middle", centre, bridge.middle_size.x));
    record.decals.push_back(_piece("bridge_shore", bridge.shore_center, bridge.shore_size.x));
    record.decals.push_back(_piece("bridge_platform", bridge.platform_center, bridge.platform_size.x));
    // The causeway's footprint, for the surf where its planks meet the water.
    Vector2 low{static_cast<float>(CANVAS), static_cast<float>(CANVAS)};
    Vector2 high{0.0F, 0.0F};
    for (size_t i = first; i < record.decals.size(); ++i) {
        const MapPiece& piece = record.decals[i];
        const Vector2 half = piece.size / WORLD_SCALE / 2.0F;
        low = {std::min(low.x, piece.pixel.x - half.x), std::min(low.y, piece.pixel.y - half.y)};
        high = {std::max(high.x, piece.pixel.x + half.x), std::max(high.y, piece.pixel.y + half.y)};
    }
    // The margin of 12 px leaves room for the surf, which reaches less than 10 px from the planks.
    // It is clipped at the canvas edge.
    const Vector2i from{std::max(0, static_cast<int>(std::floor(low.x)) - 12), std::max(0, static_cast<int>(std::floor(low.y)) - 12)};
    const Vector2i to{std::min(CANVAS, static_cast<int>(std::ceil(high.x)) + 12), std::min(CANVAS, static_cast<int>(std::ceil(high.y)) + 12)};
    ImagePtr footprint = engine::Image::create(to.x - from.x, to.y - from.y, engine::Image::Format::RGBA8);
    for (size_t i = first; i < record.decals.size(); ++i) {
        const MapPiece& piece = record.decals[i];
        const Vector2 drawn = piece.size / WORLD_SCALE;
        // Works on a copy, because resizing would otherwise change the stored bridge art.
        ImagePtr art = bridge_images_.at(piece.kind)->duplicate();
        art->convert(engine::Image::Format::RGBA8);
        art->resize(std::max(1, static_cast<int>(std::lround(drawn.x))), std::max(1, static_cast<int>(std::lround(drawn.y))),
                    engine::Image::Interpolation::Nearest);
        footprint->blend_rect(*art, {0, 0, art->width(), art->height()}, rounded(piece.pixel - drawn / 2.0F) - from);
    }
    _contact_surf(*record.water_mask, *footprint, from);

    for (const float side : {-1.0F, 1.0F}) {
        const std::pair<const char*, Vector2> lights[] = {{"entrance_brazier", shore + Vector2(57.0F * side, 14.0F)},
                                                          {"bridge_lantern", shore + Vector2(35.0F * side, -60.0F)},
                                                          {"bridge_lantern", shore + Vector2(35.0F * side, -122.0F)},
                                                          {"portal_pillar", foot + Vector2(94.0F * side, 10.0F)}};
        for (const auto& [kind, pixel] : lights) {
            // Widths are listed under the plain kind, while the pieces carry the suffixes; the
            // unlit piece comes first in the pair.
            const float width = LIGHT_WIDTHS().at(kind);
            record.exit_lights.push_back({_piece(std::string(kind) + "_unlit", pixel, width),
                                          _piece(std::string(kind) + "_lit", pixel, width)});
        }
    }
    record.causeway_start = shore;
    // The island mask must hold 1280 × 960 bytes, one per pixel.
    record.ice_mask = canvas_mask(island_ice_mask_, {1280, 960});

    const Vector2 south = canvas_pixel({15.0F, 26.0F});
    const std::pair<const char*, Vector2> landmarks[] = {{"shipwreck", south + Vector2(-210.0F, 0.0F)},
                                                         {"iceberg", south + Vector2(100.0F, 8.0F)},
                                                         {"iceberg_small", canvas_pixel({-5.0F, 6.0F})},
                                                         {"broken_bow", south + Vector2(285.0F, -8.0F)}};
    for (const auto& [kind, pixel] : landmarks) {
        const ImagePtr& image = ocean_images_.at(kind);
        MapPiece piece;
        piece.kind = kind;
        piece.image = image;
        piece.pixel = pixel;
        // Landmarks are drawn at their own size, one image pixel to one canvas pixel, and carry
        // the image itself instead of a texture path.
        piece.size = image->size().to_vector2() * WORLD_SCALE;
        record.landmarks.push_back(std::move(piece));
        const int w = image->width();
        ImagePtr band = engine::Image::create(w + 24, 9 + 24, engine::Image::Format::RGBA8);
        // Takes 9 rows that start 20 px above the image's lower edge. In an image made by
        // _waterline_image, which is 12 rows taller than its line number, these end exactly on the
        // waterline. The border of 12 px leaves room for the surf.
        band->blit_rect(*image, {0, image->height() - 20, w, 9}, {12, 12});
        // The landmark's pixel is the middle of its lower edge, so the band starts half a width to
        // the left and 20 px up, less the border.
        _contact_surf(*record.water_mask, *band,
                      rounded(pixel - Vector2(static_cast<float>(w) / 2.0F, 20.0F)) - Vector2i{12, 12});
    }
    record.kind = StageMapKind::Snow;
    return true;
}

}  // namespace maps
