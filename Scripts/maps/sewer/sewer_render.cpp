// Drawing a dressed sewer layout into its 1280 × 960 map picture: corner tiles, grime and water shading, floating
// pieces, plazas, grates, bridges, hatches, rubble, floor details, flat clutter, the top wall, the ground shadows and
// the light halos; and the standing pieces and tunnel pictures the builder turns into sprites. Every variation comes
// from a cell's value hash, never from the generator, so one layout always gives one picture.

#include <algorithm>
#include <cmath>

#include "Scripts/maps/sewer/sewer_layout.h"
#include "engine/core/strings.h"

namespace maps {

using engine::Color;
using engine::Image;
using engine::Rect2i;
using engine::Rgba8;
using engine::Vector2i;

namespace {

constexpr Color SHADOW{0.0F, 0.02F, 0.01F};
constexpr std::array<const char*, 5> FLAGSTONES{"flag_a", "flag_b", "flag_c", "flag_d", "flag_e"};

// A light's place as fractions of its picture's width and height from the top left corner; `slime`
// picks the glow that lights() will use.
struct LightPoint {
    float x;
    float y;
    bool slime;
};

// Returns a pointer to a list that lives as long as the program, or null for a wall kind without
// lights. lights() uses it for the top wall and for the wall piece behind a drain.
const std::vector<LightPoint>* wall_lights(const std::string& kind) {
    static const std::vector<LightPoint> PLAIN{{0.5F, 0.95F, true}};
    static const std::vector<LightPoint> DRAIN{{0.11F, 0.54F, false}, {0.88F, 0.54F, false}, {0.5F, 0.9F, true}};
    static const std::vector<LightPoint> LAMPS{{0.11F, 0.56F, false}};
    static const std::vector<LightPoint> LAMP{{0.15F, 0.58F, false}};
    if (kind == "wall_plain") return &PLAIN;
    if (kind == "wall_drain") return &DRAIN;
    if (kind == "wall_lamps") return &LAMPS;
    if (kind == "wall_lamp") return &LAMP;
    return nullptr;
}

// The same contract as wall_lights, but looked up by a standing piece's light_kind, which for a
// pipe is "outflow" whatever its own kind.
const std::vector<LightPoint>* piece_lights(const std::string& kind) {
    static const std::vector<LightPoint> LAMP_POST{{0.5F, 0.2F, false}};
    static const std::vector<LightPoint> LANTERN{{0.75F, 0.3F, false}};
    static const std::vector<LightPoint> OUTFLOW{{0.5F, 0.95F, true}};
    if (kind == "lamp_post") return &LAMP_POST;
    if (kind == "lantern") return &LANTERN;
    if (kind == "outflow") return &OUTFLOW;
    return nullptr;
}

int round_int(double v) { return static_cast<int>(std::round(v)); }

void blend_whole(Image& target, const Image& source, Vector2i at) {
    target.blend_rect(source, {{0, 0}, source.size()}, at);
}

void blend_centred(Image& target, const Image& source, Vector2i centre) {
    blend_whole(target, source, centre - halved(source.size()));
}

// The colour channels of a pixel in the three low 16-bit lanes of a word, and back.
uint64_t spread(Rgba8 p) { return p.r | (uint64_t{p.g} << 16U) | (uint64_t{p.b} << 32U); }
// The casts keep the low byte of each lane, so the lanes must already be reduced to 0..255. Alpha
// is fixed at 255, which fits opaque ground alone.
Rgba8 gather(uint64_t lanes) {
    return {static_cast<uint8_t>(lanes), static_cast<uint8_t>(lanes >> 16U), static_cast<uint8_t>(lanes >> 32U), 255};
}

// A glow over the picture, centred on a point, changing nothing outside `within`. Glows are most of a sewer's
// drawing and fall almost only on opaque ground, which whole-byte arithmetic lays them over exactly enough and
// several times faster: (s × a + d × (255 − a) + 127) ÷ 255 for the three channels at once, in 16-bit lanes that
// never carry (the sum is at most 65152, where (y + 1 + (y >> 8)) >> 8 is y ÷ 255). A clear glow pixel keeps the
// ground's value, so each row is laid whole.
void blend_glow(Image& target, const Image& glow, Vector2i centre, const Rect2i& within) {
    const Vector2i at = centre - halved(glow.size());
    // The target, the glow and `within` are intersected first, so the loops need no bounds checks
    // and a glow hanging over an edge is cut there.
    const int x0 = std::max({0, at.x, within.position.x});
    const int y0 = std::max({0, at.y, within.position.y});
    const int x1 = std::min({target.width(), at.x + glow.width(), within.end().x});
    const int y1 = std::min({target.height(), at.y + glow.height(), within.end().y});
    if (x0 >= x1 || y0 >= y1) return;
    constexpr uint64_t HALF = 0x007F'007F'007FULL;
    constexpr uint64_t ONE = 0x0001'0001'0001ULL;
    constexpr uint64_t BYTES = 0x00FF'00FF'00FFULL;
    auto rows = target.pixel_rows();
    const auto source = glow.pixel_rows();
    const int length = x1 - x0;
    for (int y = y0; y < y1; ++y) {
        const Rgba8* from = source[y - at.y].data() + (x0 - at.x);
        Rgba8* to = rows[y].data() + x0;
        for (int i = 0; i < length; ++i) {
            const Rgba8 s = from[i];
            const Rgba8 d = to[i];
            // The lane arithmetic assumes an opaque result. Ground that is partly clear goes
            // through the general blend one pixel at a time, and a clear glow pixel leaves it
            // alone.
            if (d.a != 255) {
                if (s.a != 0) target.blend_rect(glow, {x0 - at.x + i, y - at.y, 1, 1}, {x0 + i, y});
                continue;
            }
            const uint64_t sum = spread(s) * s.a + spread(d) * (255U - s.a) + HALF;
            // Shifting the whole word drags each lane's low byte into the lane beneath, and BYTES
            // removes it. Example: glow 200 at alpha 64 over 100 gives 12800 + 19100 + 127 =
            // 32027, then (32027 + 1 + 125) >> 8 = 125.
            to[i] = gather(((sum + ONE + ((sum >> 8U) & BYTES)) >> 8U) & BYTES);
        }
    }
}

// Draws once for each part of the image that stays visible, or once over all of it.
template <typename Draw>
void within_shown(const Image& target, std::span<const Rect2i> shown, const Draw& draw) {
    if (shown.empty()) {
        draw(Rect2i{{0, 0}, target.size()});
        return;
    }
    for (const Rect2i& part : shown) draw(part);
}

// Alpha a over the pixel, for the few per-pixel shapes.
void blend_pixel(Rgba8& pixel, const Color& colour, float alpha) {
    if (alpha <= 0.0F) return;
    const Color under = Color::from_rgba8(pixel.r, pixel.g, pixel.b, pixel.a);
    const float out_a = alpha + under.a * (1.0F - alpha);
    const auto mix = [&](float s, float d) {
        return out_a <= 0.0F ? 0.0F : (s * alpha + d * under.a * (1.0F - alpha)) / out_a;
    };
    const Color over{mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b), out_a};
    pixel = {over.r8(), over.g8(), over.b8(), over.a8()};
}

// One shade of one alpha laid along part of a row. Over opaque ground each channel's result depends on its own value
// alone, so the blend is made once for each of the 256 values and looked up.
void blend_row(Image& target, int y, int x0, int x1, const Color& colour, float alpha) {
    x0 = std::max(0, x0);
    x1 = std::min(target.width(), x1);
    if (y < 0 || y >= target.height() || x0 >= x1) return;
    // Each grey (v, v, v) is blended once, so entry v holds the result for a red of v, a green of
    // v and a blue of v side by side. A pixel then takes its red from the entry of its red, and so
    // on.
    std::array<Rgba8, 256> looked{};
    for (size_t v = 0; v < looked.size(); ++v) {
        const auto b = static_cast<uint8_t>(v);
        looked[v] = {b, b, b, 255};
        blend_pixel(looked[v], colour, alpha);
    }
    Rgba8* row = target.pixel_rows()[y].data();
    for (int x = x0; x < x1; ++x) {
        Rgba8& d = row[x];
        // The table was built over alpha 255 and would be wrong here, so such pixels are blended
        // singly.
        if (d.a != 255) {
            blend_pixel(d, colour, alpha);
            continue;
        }
        d = {looked[d.r].r, looked[d.g].g, looked[d.b].b, looked[0].a};
    }
}

// An ellipse's outline, used as the ripple under floating junk. Distances are scaled by the half
// sizes, so the band is thinner where the ellipse is flatter: at height 12, the middle column has
// d = 0.92 in row 0, which is drawn, and 0.75 in row 1, which is not.
ImagePtr ring(int width, int height) {
    ImagePtr image = Image::create(std::max(1, width), std::max(1, height), Image::Format::RGBA8);
    const double hw = width / 2.0;
    const double hh = height / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - hw) / hw;
            const double dy = (y + 0.5 - hh) / hh;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > 0.78 && d <= 1.0) image->set_pixel(x, y, {0.75F, 0.95F, 0.8F, 0.28F});
        }
    }
    return image;
}

}  // namespace

// The deck is two cells longer than bridge.length and starts at bridge.start itself: a length of 4
// gives 6 cells, 192 pixels. It runs to the right or downward from there, whatever the sign of
// `dir`.
Rect2i SewerLayout::bridge_deck_rect(const SewerBridge& bridge) {
    const int length = (bridge.length + 2) * DISPLAY_TILE;
    const Vector2i at = bridge.start * DISPLAY_TILE;
    if (bridge.dir.x != 0) return {at, {length, BRIDGE_LANES * DISPLAY_TILE}};
    return {at, {BRIDGE_LANES * DISPLAY_TILE, length}};
}

// The deck widened by one rail on both long sides; draw_bridge places its finished strip at this
// corner, so the two must agree in size.
Rect2i SewerLayout::bridge_rect(const SewerBridge& bridge) {
    const Rect2i deck = bridge_deck_rect(bridge);
    if (bridge.dir.x != 0) return {deck.position.x, deck.position.y - BRIDGE_RAIL, deck.size.x, deck.size.y + 2 * BRIDGE_RAIL};
    return {deck.position.x - BRIDGE_RAIL, deck.position.y, deck.size.x + 2 * BRIDGE_RAIL, deck.size.y};
}

Vector2i SewerLayout::clutter_foot(Cell cell) {
    const int64_t n = cell_hash(cell.x, cell.y);
    // The foot strays from (16, 30) by up to 6 pixels across and 3 down, as long as the hash is
    // not negative. Dividing by 13 before the second remainder keeps the two shifts independent.
    // With n = 100, 9 - 6 = +3 across and 0 - 3 = -3 down give (19, 27).
    return {cell.x * DISPLAY_TILE + 16 + static_cast<int>(n % 13) - 6,
            cell.y * DISPLAY_TILE + 30 + static_cast<int>((n / 13) % 7) - 3};
}

void SewerLayout::draw_water_dressing(Image& image, Vector2i offset, const std::function<bool(Cell)>& open,
                                      std::span<const Rect2i> shown) const {
    const Image& shade = glow("shade");
    const Image& sheen = glow("sheen");
    for (int cy = 0; cy < image.height() / DISPLAY_TILE; ++cy) {
        for (int cx = 0; cx < image.width() / DISPLAY_TILE; ++cx) {
            // Adding 911 and 37 draws from a different hash than the one that picks the cell's
            // tile, so shading is not tied to a certain water variant. Out of 23 rolls, 0 and 1
            // give shade, 2 gives sheen and the rest nothing.
            const int64_t roll = cell_hash(cx + offset.x / DISPLAY_TILE + 911, cy + offset.y / DISPLAY_TILE + 37) % 23;
            // The cheap roll is tested before `open`, which may look at many land points. `open`
            // receives cells of this image, without the offset.
            if (roll > 2 || !open({cx, cy})) continue;
            const Vector2i centre = Vector2i{cx, cy} * DISPLAY_TILE + Vector2i{16, 16};
            within_shown(image, shown, [&](const Rect2i& part) { blend_glow(image, roll < 2 ? shade : sheen, centre, part); });
        }
    }
}

ImagePtr SewerLayout::floating_piece(const SewerFloating& entry) const {
    const ImagePtr* art_piece = art(entry.kind);
    // Missing art yields a one-pixel image rather than null, because render() reads the piece's
    // size and draws it unchecked.
    if (art_piece == nullptr) return Image::create(1, 1, Image::Format::RGBA8);
    // The name must hold whatever changes the picture: kind, junk and flip. Cell and offset are
    // left out because they only move it.
    return kept(engine::format("floating %s%s%s", entry.kind.c_str(), entry.junk ? " junk" : "", entry.flip ? " flipped" : ""),
                [&] { return sunk_piece(**art_piece, entry); });
}

// Makes a piece look half under water. Junk is tinted and faded in its lower part alone; anything
// else is tinted and faded all over.
ImagePtr SewerLayout::sunk_piece(const Image& art_piece, const SewerFloating& entry) {
    const Vector2i box = entry.junk ? Vector2i{30, 30} : Vector2i{46, 26};
    ImagePtr piece = resized(art_piece, fitted_size(art_piece.size(), box));
    if (entry.flip) piece->flip_x();
    auto rows = piece->pixel_rows();
    // The first row under the waterline: at a height of 30, 0.55 × 30 = 16.5 is rounded up, so
    // rows 17 to 29 are treated.
    const int sunk = static_cast<int>(std::ceil(0.55 * piece->height()));
    const auto toward = [](uint8_t value, double target, double share) {
        const double v = value / 255.0;
        return static_cast<uint8_t>(std::clamp(std::lround((v + (target - v) * share) * 255.0), 0L, 255L));
    };
    for (int y = 0; y < piece->height(); ++y) {
        for (int x = 0; x < piece->width(); ++x) {
            Rgba8& p = rows[y][static_cast<size_t>(x)];
            // Clear pixels must be skipped, since pulling their alpha toward 1 would make the box
            // around the piece visible.
            if (p.a == 0) continue;
            if (entry.junk) {
                if (y < sunk) continue;
                p = {toward(p.r, 0.08, 0.55), toward(p.g, 0.2, 0.55), toward(p.b, 0.14, 0.55), toward(p.a, 1.0, 0.55)};
                // Applied after the pull toward 1, so an opaque pixel ends at 255 × 0.55, or 140.
                p.a = static_cast<uint8_t>(std::lround(p.a * 0.55));
            } else {
                p = {toward(p.r, 0.35, 0.3), toward(p.g, 0.6, 0.3), toward(p.b, 0.25, 0.3), toward(p.a, 1.0, 0.3)};
                p.a = static_cast<uint8_t>(std::lround(p.a * 0.5));
            }
        }
    }
    return piece;
}

// Builds every bridge as a strip running downward, then turns it back if it is horizontal, so that
// caps, repeats and rails need a single set of steps.
void SewerLayout::draw_bridge(Image& image, const SewerBridge& bridge) const {
    const bool horizontal = bridge.dir.x != 0;
    const int length = (bridge.length + 2) * DISPLAY_TILE;
    const std::array<std::string, 3> names =
        bridge.plank ? std::array<std::string, 3>{horizontal ? "plank_h" : "plank_v", horizontal ? "plank_h" : "plank_v",
                                                  horizontal ? "plank_h" : "plank_v"}
        : horizontal ? std::array<std::string, 3>{"bridge_h_left", "bridge_h", "bridge_h_right"}
                     : std::array<std::string, 3>{"bridge_v_top", "bridge_v", "bridge_v_bottom"};
    // Checked before anything is drawn: a bridge lacking one of its pieces leaves the picture
    // untouched, with no bare ground in the water.
    for (const std::string& name : names) {
        if (art(name) == nullptr) return;
    }
    constexpr int ACROSS = 3 * DISPLAY_TILE + 2 * BRIDGE_RAIL;
    // A piece turned to run downward and scaled to the strip's width: without its end bands for the middle piece.
    const auto across = [&](const std::string& name, bool middle) {
        return kept(engine::format("bridge %s%s%s", name.c_str(), horizontal ? " turned" : "", middle ? " middle" : ""), [&] {
            ImagePtr piece = (*art(name))->duplicate();
            // Turning clockwise brings a picture's left end to the top, so the left piece becomes
            // the strip's first cap; the opposite turn at the end restores it.
            if (horizontal) piece->rotate_90_clockwise();
            if (middle) {
                // A wooden piece 100 high loses 28 rows at both ends and keeps 44; the other sort
                // loses 18 and keeps 64.
                const int band = round_int(piece->height() * (bridge.plank ? 0.28 : 0.18));
                // At least one row is kept, so that a very small picture still leaves something to
                // repeat.
                const int body = std::max(1, piece->height() - 2 * band);
                piece = piece->get_region({0, std::min(band, piece->height() - 1), piece->width(), body});
            }
            return scaled(*piece, static_cast<double>(ACROSS) / piece->width());
        });
    };
    const Rect2i deck = bridge_deck_rect(bridge);
    for (int y = deck.position.y; y < deck.end().y; y += DISPLAY_TILE) {
        for (int x = deck.position.x; x < deck.end().x; x += DISPLAY_TILE) {
            // Ground is laid under the deck first and replaces the tiles there; the strip is
            // blended over it, so this tile shows wherever the strip is clear.
            image.blit_rect(*atlas_tiles_[15], {0, 0, DISPLAY_TILE, DISPLAY_TILE}, {x, y});
        }
    }
    ImagePtr strip = Image::create(ACROSS, length, Image::Format::RGBA8);
    // The middle piece without its end bands, repeated down the strip.
    const ImagePtr repeat = across(names[1], true);
    for (int y = 0; y < length; y += repeat->height()) {
        // The last repeat is cut to the rows that are left, and a width that rounding left off
        // ACROSS is centred.
        strip->blend_rect(*repeat, {0, 0, repeat->width(), std::min(repeat->height(), length - y)},
                          {(ACROSS - repeat->width()) / 2, y});
    }
    // The caps, only in the two rail columns.
    const int rail = round_int(ACROSS * 0.28);
    const double share = bridge.plank ? 0.3 : 0.42;
    for (const int which : {0, 2}) {
        const ImagePtr cap = across(names[static_cast<size_t>(which)], false);
        // Takes 30 or 42 per cent of the cap's rows: the top rows for the first cap and the bottom
        // rows for the last, each set against its own end of the strip.
        const int rows = std::min(cap->height(), round_int(cap->height() * share));
        const int source_y = which == 0 ? 0 : cap->height() - rows;
        const int target_y = which == 0 ? 0 : length - rows;
        for (const int x0 : {0, ACROSS - rail}) {
            strip->blend_rect(*cap, {x0, source_y, rail, rows}, {x0, target_y});
        }
    }
    // Each rail squeezed into 8 pixels, the deck over exactly its three lanes.
    ImagePtr out = Image::create(ACROSS, length, Image::Format::RGBA8);
    const auto source_rows = std::as_const(*strip).pixel_rows();
    auto target_rows = out->pixel_rows();
    for (int px = 0; px < ACROSS; ++px) {
        // The strip is 112 wide and divides into source columns 0 to 30 (rail), 31 to 80 (deck)
        // and 81 to 111 (rail), 31 being 0.28 of 112. They land in 8, 96 and 8 columns: px 7 reads
        // column 27, px 56 reads 31 + 25 = 56 and px 104 reads 81. These numbers are tied to the
        // rail and tile sizes and have to change with them.
        int from = 0;
        if (px < 8) {
            from = px * 31 / 8;
        } else if (px >= 104) {
            from = 81 + (px - 104) * 31 / 8;
        } else {
            from = 31 + (px - 8) * 50 / 96;
        }
        for (int y = 0; y < length; ++y) target_rows[y][static_cast<size_t>(px)] = source_rows[y][static_cast<size_t>(from)];
    }
    if (horizontal) out->rotate_90_counterclockwise();
    blend_whole(image, *out, bridge_rect(bridge).position);
}

// For a picture that has no void yet. stage_canvas lays its own and calls draw_wall_face directly.
void SewerLayout::draw_top_wall(Image& image, const SewerGridLayout& layout, Vector2i offset) const {
    const Vector2i origin = offset + top_wall_origin();
    // The void goes 8 pixels below the wall's top so that no strip of floor shows between the two;
    // VOID_END in the builder uses the same 8, which keeps the void level on and beside the map.
    image.fill_rect({0, 0, image.width(), std::max(0, origin.y + 8)}, VOID_COLOUR);
    draw_wall_face(image, layout, offset);
}

// `offset` is where the map's corner lies in the image, so the same segments line up on the map
// picture and on the larger canvas. Segments may reach past the map; what falls outside `shown` is
// cut off.
void SewerLayout::draw_wall_face(Image& image, const SewerGridLayout& layout, Vector2i offset,
                                 std::span<const Rect2i> shown) const {
    const Vector2i origin = offset + top_wall_origin();
    for (const SewerWallSegment& segment : layout.top_wall) {
        const ImagePtr* piece = art(segment.kind);
        const Rect2i rect{origin.x + segment.x, origin.y, segment.width, TOP_WALL_HEIGHT};
        if (piece == nullptr || !rect.has_area()) continue;
        // Scaled to the full segment before cutting, so a segment split between two parts still
        // joins up.
        const Image& sized = stamp(segment.kind, **piece, rect.size);
        within_shown(image, shown, [&](const Rect2i& part) {
            const Rect2i cut = rect.intersection(part);
            if (cut.has_area()) image.blend_rect(sized, {cut.position - rect.position, cut.size}, cut.position);
        });
    }
    for (int r = 0; r < 18; ++r) {
        // The shadow fades quickly below the wall: alpha is 0.45 in row 0, about 0.15 in row 9 and
        // under 0.01 in row 17.
        const float alpha = static_cast<float>(0.45 * std::pow(1.0 - r / 18.0, 1.6));
        const int y = origin.y + TOP_WALL_HEIGHT + r;
        within_shown(image, shown, [&](const Rect2i& part) {
            if (y >= part.position.y && y < part.end().y) blend_row(image, y, part.position.x, part.end().x, SHADOW, alpha);
        });
    }
}

// Both states are drawn in a box of one size, centred and standing on its bottom edge, so swapping
// them does not move the gate. Without the art the box is returned with nothing stamped on it.
ImagePtr SewerLayout::tunnel_image(bool open) const {
    ImagePtr image = Image::create(TUNNEL_BOX.x, TUNNEL_BOX.y, Image::Format::RGBA8);
    const std::string name = open ? "gate_open" : "gate_barred";
    if (const ImagePtr* piece = art(name)) {
        const Vector2i size = fitted_size((*piece)->size(), TUNNEL_BOX);
        stamp_stretch(*image, name, {(TUNNEL_BOX.x - size.x) / 2, TUNNEL_BOX.y - size.y, size.x, size.y});
    }
    return image;
}

// Collects whatever rises from the ground as separate sprites. The builder makes props of them,
// while render() and lights() use the same list for shadows and halos, so these stay under the
// sprites.
std::vector<SewerStandingPiece> SewerLayout::standing_pieces(const SewerGridLayout& layout) const {
    std::vector<SewerStandingPiece> pieces;
    // Scales to the box by the smaller ratio, up as well as down: 100 × 200 in a box of 48 × 48
    // takes 0.24 and becomes 24 × 48. Neither side drops below 1.
    const auto display = [](const Image& art_piece, Vector2i box) {
        const double factor =
            std::min(static_cast<double>(box.x) / art_piece.width(), static_cast<double>(box.y) / art_piece.height());
        return Vector2i{std::max(1, round_int(art_piece.width() * factor)),
                        std::max(1, round_int(art_piece.height() * factor))};
    };
    for (size_t i = 0; i < layout.clutter.size(); ++i) {
        const std::string& kind = layout.clutter.values()[i];
        const ImagePtr* found = art(kind);
        // Flat kinds are left to render(), which paints them into the floor.
        if (kind.empty() || is_flat(kind) || found == nullptr) continue;
        const Cell c = layout.clutter.cells()[i];
        SewerStandingPiece piece;
        piece.kind = kind;
        piece.image = *found;
        piece.source = *found;
        piece.size = display(**found, clutter_box(kind));
        piece.foot = clutter_foot(c);
        piece.footprint = {c * DISPLAY_TILE, {DISPLAY_TILE, DISPLAY_TILE}};
        piece.light_kind = kind;
        pieces.push_back(std::move(piece));
    }
    for (const SewerLandmark& landmark : layout.landmarks) {
        const SewerLandmarkKind* kind = landmark_kind(landmark.kind);
        const ImagePtr* found = art(landmark.kind);
        if (kind == nullptr || found == nullptr) continue;
        SewerStandingPiece piece;
        piece.kind = landmark.kind;
        piece.source = *found;
        piece.image = *found;
        if (landmark.flip) {
            // The art is shared, so mirroring is done on a copy. `source` keeps the unmirrored
            // picture for those who apply `flip` themselves.
            piece.image = (*found)->duplicate();
            piece.image->flip_x();
        }
        piece.flip = landmark.flip;
        piece.size = display(**found, kind->box);
        // The foot is at the middle of the footprint's width, 16 being half a cell, and 2 pixels
        // above its lower edge: a footprint of 2 × 1 gives (32, 30).
        piece.foot = landmark.cell * DISPLAY_TILE + Vector2i{kind->footprint.x * 16, kind->footprint.y * DISPLAY_TILE - 2};
        piece.footprint = {landmark.cell * DISPLAY_TILE, kind->footprint * DISPLAY_TILE};
        piece.light_kind = landmark.kind;
        pieces.push_back(std::move(piece));
    }
    for (const SewerPipe& pipe : layout.pipes) {
        SewerStandingPiece piece;
        piece.kind = pipe.kind;
        piece.image = drain_wall(pipe.kind, pipe.wall);
        piece.source = piece.image;
        // Already composed at its final size, so it is not fitted to a box like the others.
        piece.size = piece.image->size();
        piece.foot = drain_foot(pipe.cell) + Vector2i{0, OUTFLOW_DROP};
        // The wall piece stands on two cells, the pipe's own and the one to its left.
        piece.footprint = {(pipe.cell.x - 1) * DISPLAY_TILE, pipe.cell.y * DISPLAY_TILE, 2 * DISPLAY_TILE, DISPLAY_TILE};
        piece.light_kind = "outflow";
        piece.wall = pipe.wall;
        pieces.push_back(std::move(piece));
    }
    // Pieces further up come first so that nearer ones can be drawn over them; comparing x next
    // settles pieces on the same line.
    std::stable_sort(pieces.begin(), pieces.end(), [](const SewerStandingPiece& a, const SewerStandingPiece& b) {
        return a.foot.y != b.foot.y ? a.foot.y < b.foot.y : a.foot.x < b.foot.x;
    });
    return pieces;
}

// Gathers the halo centres in map pixels, with the name of the glow for each. Nothing is drawn
// here; render() lays them last.
std::vector<SewerLight> SewerLayout::lights(const SewerGridLayout& layout) const {
    std::vector<SewerLight> out;
    const Vector2i origin = top_wall_origin();
    for (const SewerWallSegment& segment : layout.top_wall) {
        if (const auto* list = wall_lights(segment.kind)) {
            for (const LightPoint& light : *list) {
                out.push_back({origin + Vector2i{segment.x + round_int(light.x * segment.width),
                                                 round_int(light.y * TOP_WALL_HEIGHT)},
                               light.slime ? "slime_small" : "warm"});
            }
        }
    }
    // A layout without an exit has a negative column, and its tunnel foot must not be asked for.
    if (layout.exit.x >= 0) out.push_back({tunnel_foot(layout) + Vector2i{0, 10}, "slime"});
    for (const SewerStandingPiece& piece : standing_pieces(layout)) {
        if (const auto* list = piece_lights(piece.light_kind)) {
            for (const LightPoint& light : *list) {
                // The foot is the bottom middle of the picture, so fractions are taken from (0.5,
                // 1): a lamp post 40 × 100 with its light at (0.5, 0.2) is lit 80 pixels above the
                // foot.
                out.push_back({piece.foot + Vector2i{round_int((light.x - 0.5) * piece.size.x),
                                                     round_int((light.y - 1.0) * piece.size.y)},
                               light.slime ? "slime" : "warm"});
            }
        }
        if (piece.wall.empty()) continue;
        if (const auto* list = wall_lights(piece.wall)) {
            const Vector2i top_left = piece.foot - Vector2i{piece.size.x / 2, piece.size.y};
            for (const LightPoint& light : *list) {
                // The slime glow of a drain comes from its "outflow" entry above; taking the
                // wall's as well would light it twice.
                if (light.slime) continue;
                // Height is a fraction of the wall alone, counted from the top, because the
                // piece's picture need not end where the wall does.
                out.push_back({top_left + Vector2i{round_int(light.x * piece.size.x), round_int(light.y * DRAIN_WALL_HEIGHT)},
                               "warm"});
            }
        }
    }
    for (const SewerFloorDetail& detail : layout.floor_details) {
        // rfind with position 0 tests for a prefix, so all kinds of puddle glow.
        if (detail.kind == "slime" || detail.kind.rfind("puddle_", 0) == 0) {
            out.push_back({detail.cell * DISPLAY_TILE + Vector2i{16, 16}, "slime_small"});
        }
    }
    for (const Cell c : layout.bank_grates) out.push_back({c * DISPLAY_TILE + Vector2i{16, 40}, "slime_small"});
    return out;
}

// Paints from the ground up, and the order matters: later steps cover or tint earlier ones. The
// standing pieces themselves are not painted, just their shadows and halos.
ImagePtr SewerLayout::render(const SewerGridLayout& layout) const {
    ImagePtr image = Image::create(FIELD.x * DISPLAY_TILE, FIELD.y * DISPLAY_TILE, Image::Format::RGBA8);
    Image& out = *image;
    const Rect2i tile_rect{0, 0, DISPLAY_TILE, DISPLAY_TILE};
    for (int y = 0; y < FIELD.y; ++y) {
        for (int x = 0; x < FIELD.x; ++x) {
            const int m = mask(layout.land, {x, y});
            const int64_t n = cell_hash(x, y);
            // A mask of 15 is ground throughout and 0 is water throughout, and both have variants
            // picked by the low two bits of the hash. The masks between are shores, which have one
            // tile each.
            const ImagePtr& tile = m == 15  ? floor_variant(static_cast<int>(n & 3))
                                   : m == 0 ? water_variants_[static_cast<size_t>(n & 3)]
                                            : atlas_tiles_[static_cast<size_t>(atlas_mask(m))];
            out.blit_rect(*tile, tile_rect, {x * DISPLAY_TILE, y * DISPLAY_TILE});
        }
    }
    const Rect2i whole{{0, 0}, out.size()};
    const Image& grime = glow("grime");
    for (const Cell c : layout.full) {
        // About one cell in seven is darkened; the shifts of 53 and 17 keep the choice apart from
        // the floor variant's. Plazas come later and cover any grime beneath them.
        if (cell_hash(c.x + 53, c.y + 17) % 7 == 0) blend_glow(out, grime, c * DISPLAY_TILE + Vector2i{16, 16}, whole);
    }
    draw_water_dressing(out, {0, 0}, [&layout](Cell c) {
        // Looks at a block of 4 × 4 land points, the cell's own four corners and one more on all
        // sides, so shading stays a cell away from the banks.
        for (int vy = c.y - 1; vy <= c.y + 2; ++vy) {
            for (int vx = c.x - 1; vx <= c.x + 2; ++vx) {
                if (layout.land.contains({vx, vy})) return false;
            }
        }
        return true;
    });
    for (const SewerFloating& entry : layout.floating) {
        const Vector2i centre = entry.cell * DISPLAY_TILE + entry.offset;
        const ImagePtr piece = floating_piece(entry);
        if (entry.junk) {
            const ImagePtr ripple = ring(piece->width() + 14, 12);
            // Centres the ripple across the piece and starts it 8 pixels above its lower edge. It
            // goes down first so that the junk floats on top of it.
            blend_whole(out, *ripple, centre + Vector2i{-ripple->width() / 2, piece->height() / 2 - 8});
        }
        blend_centred(out, *piece, centre);
    }
    for (const Rect2i& plaza : layout.plazas) {
        // Stones are 2 × 2 cells, so a plaza with an odd side would have its last stones reach one
        // cell past its edge.
        for (int y = plaza.position.y; y < plaza.end().y; y += 2) {
            for (int x = plaza.position.x; x < plaza.end().x; x += 2) {
                stamp_stretch(out, FLAGSTONES[static_cast<size_t>(cell_hash(x, y) % 5)],
                              {x * DISPLAY_TILE, y * DISPLAY_TILE, 2 * DISPLAY_TILE, 2 * DISPLAY_TILE});
            }
        }
    }
    for (const Cell c : layout.bank_grates) stamp_fit(out, "bank_grate", {c * DISPLAY_TILE + Vector2i{-2, 10}, {36, 40}});
    for (const SewerBridge& bridge : layout.bridges) draw_bridge(out, bridge);
    for (const SewerDecor& hatch : layout.decor) {
        // Leaves a box of 22 pixels for the round grate and 28 for the other kinds.
        const int inset = hatch.kind == "grate_round" ? 5 : 2;
        stamp_fit(out, hatch.kind, {hatch.cell * DISPLAY_TILE + Vector2i{inset, inset}, {DISPLAY_TILE - 2 * inset, DISPLAY_TILE - 2 * inset}});
    }
    for (const Cell c : layout.rubble) stamp_fit(out, "rubble", {c * DISPLAY_TILE + Vector2i{-2, 2}, {36, 28}});
    for (const SewerFloorDetail& detail : layout.floor_details) {
        const ImagePtr* found = art(detail.kind);
        if (found == nullptr) continue;
        const Vector2i t{static_cast<int>(48 * detail.scale), static_cast<int>(36 * detail.scale)};
        const Vector2i size = fitted_size((*found)->size(), t);
        ImagePtr piece = kept(engine::format("%s %dx%d", detail.kind.c_str(), size.x, size.y), [&] { return resized(**found, size); });
        if (detail.flip) {
            // The kept picture is shared and its name says nothing of the flip, so mirroring it in
            // place would turn it for later details too.
            piece = piece->duplicate();
            piece->flip_x();
        }
        blend_whole(out, *piece, detail.cell * DISPLAY_TILE + halved(Vector2i{DISPLAY_TILE, DISPLAY_TILE} - piece->size()));
    }
    for (size_t i = 0; i < layout.clutter.size(); ++i) {
        const std::string& kind = layout.clutter.values()[i];
        const ImagePtr* found = art(kind);
        if (!is_flat(kind) || found == nullptr) continue;
        const Vector2i size = fitted_size((*found)->size(), {48, 36});
        const Vector2i foot = clutter_foot(layout.clutter.cells()[i]);
        stamp_stretch(out, kind, {foot.x - size.x / 2, foot.y - size.y, size.x, size.y});
    }
    // Comes after the floor pieces so that the void and the wall cover whatever reaches up into
    // them.
    draw_top_wall(out, layout, {0, 0});
    for (const SewerStandingPiece& piece : standing_pieces(layout)) {
        const int width = std::max(piece.footprint.size.x, 24);
        constexpr int HEIGHT = 14;
        // The ellipse is 14 rows high, 9 of them above the foot and 5 below, and at least 24 wide
        // so that narrow pieces still seem to stand.
        const Vector2i at = piece.foot - Vector2i{width / 2, 9};
        auto rows = out.pixel_rows();
        // The start and end are limited to the picture, as pixels are written straight into its
        // rows and a foot near the border would otherwise reach outside them.
        for (int y = std::max(0, -at.y); y < std::min(HEIGHT, out.height() - at.y); ++y) {
            for (int x = std::max(0, -at.x); x < std::min(width, out.width() - at.x); ++x) {
                const double dx = (x + 0.5 - width / 2.0) / (width / 2.0);
                const double dy = (y + 0.5 - HEIGHT / 2.0) / (HEIGHT / 2.0);
                const double d2 = dx * dx + dy * dy;
                // Darkest in the middle at 0.32, half of that where d2 is 0.5 and nothing at the
                // rim, so the shadow has no hard edge.
                if (d2 < 1.0) blend_pixel(rows[at.y + y][static_cast<size_t>(at.x + x)], SHADOW, static_cast<float>(0.32 * (1.0 - d2)));
            }
        }
    }
    // Halos go last, so they brighten walls and shadows too instead of being darkened by them.
    for (const SewerLight& light : lights(layout)) blend_glow(out, glow(light.glow), light.point, whole);
    return image;
}

}  // namespace maps
