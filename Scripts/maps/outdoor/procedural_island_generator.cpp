/*
 * Paints an island picture of 2048 × 2048 pixels, and the data that goes with it, from one seeded
 * random stream. generate draws the coast shape, a quarter turn, a scale and a warp, then looks up
 * for each land pixel which floor pixel belongs there. Two atlas strips are stamped along the
 * coast on top, and props and chest pass through the reverse of the pixel transform so that they
 * stay on their patch of floor. The seed pair and the last result are plain namespace variables,
 * and clear_run_seed resets them together.
 */
#include "Scripts/maps/outdoor/procedural_island_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "Scripts/maps/outdoor/approved_landscapes.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/render/image.h"

namespace procedural_island_generator {
namespace {

using engine::Vector2;

constexpr int MAP_PIXELS = 2048;
constexpr float CENTRE = 1024.0F;
constexpr float FIXED_SCALE = 2.0F;
constexpr double TAU = 2.0 * std::numbers::pi;

std::string active_seed_key;
int64_t active_seed = 0;
int64_t cached_seed = 0;
engine::Dictionary cached_result;

// The coast as a distance from the centre by angle. Entry i of both arrays belongs to the wave
// with i + 2 full cycles per turn; whole cycles make the curve meet itself at 2π. The radius stays
// within base_radius ± amplitude_sum.
struct Shape {
    double base_radius = 0.0;
    std::array<double, 8> phases{};
    std::array<double, 8> amplitudes{};
    double amplitude_sum = 0.0;

    double radius(double angle) const {
        double r = base_radius;
        for (size_t i = 0; i < 8; ++i) r += amplitudes[i] * std::sin(static_cast<double>(i + 2) * angle + phases[i]);
        return r;
    }
};

// A displacement field: at returns the offset to add to a point, not the moved point. Each axis
// sums a broad wave and a finer diagonal one. Their slopes must stay low enough for the iteration
// in generate to undo the warp.
struct Warp {
    Vector2 amplitude, detail_amplitude, frequency, detail_frequency, phase, detail_phase;

    Vector2 at(Vector2 p) const {
        return {amplitude.x * std::sin(p.y * frequency.x + phase.x) +
                    detail_amplitude.x * std::sin((p.x + p.y) * detail_frequency.x + detail_phase.x),
                amplitude.y * std::sin(p.x * frequency.y + phase.y) +
                    detail_amplitude.y * std::sin((p.x - p.y) * detail_frequency.y + detail_phase.y)};
    }
};

Vector2 pair(engine::Rng& rng, double a, double b) {
    const auto x = static_cast<float>(rng.randf_range(a, b));
    const auto y = static_cast<float>(rng.randf_range(a, b));
    return {x, y};
}

Vector2 turn(Vector2 p, int quarters) {
    switch (quarters) {
        case 1: return {p.y, -p.x};
        case 2: return {-p.x, -p.y};
        case 3: return {-p.y, p.x};
        default: return p;
    }
}

// Completes the full circle: after 1 quarter it turns 3 more, so (x, y) becomes (y, −x) and then
// (x, y) again.
Vector2 turn_back(Vector2 p, int quarters) { return turn(p, (4 - quarters) % 4); }

uint32_t block_hash(int64_t x, int64_t y, int64_t salt) {
    uint64_t v = (374761393ULL * static_cast<uint64_t>(x) + 668265263ULL * static_cast<uint64_t>(y) +
                  982451653ULL * static_cast<uint64_t>(salt)) & 0xffffffffULL;
    v = ((v ^ (v >> 13)) * 1274126177ULL) & 0xffffffffULL;
    v ^= v >> 16;
    return static_cast<uint32_t>(v & 65535U);
}

// Takes 0xRRGGBB and lays out the bytes R, G, B, 255 in memory order on any machine. The canvas is
// later copied out byte for byte as RGBA8, so a plain shifted integer would not do.
uint32_t packed(uint32_t rgb) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb), 255};
    uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    return word;
}

// One strip cut from an atlas cell: rows first_row .. first_row + height − 1 of the cell resized to 78 × 78.
struct Strip {
    std::shared_ptr<engine::Image> tile;
    int first_row = 0;
    int height = 0;
};

Strip cut_strip(const engine::Image& atlas, int column, int row, int first_row, int last_row) {
    const double cw = atlas.width() / 16.0;
    const double ch = atlas.height() / 16.0;
    // Two pixels are trimmed from each side of the cell to keep its neighbours' colours out. With
    // an atlas 1024 wide, column 2 spans 128 to 192 and the cut runs from 130 to 190.
    const int left = static_cast<int>(std::lround(column * cw)) + 2;
    const int top = static_cast<int>(std::lround(row * ch)) + 2;
    const int right = static_cast<int>(std::lround((column + 1) * cw)) - 2;
    const int bottom = static_cast<int>(std::lround((row + 1) * ch)) - 2;
    auto tile = atlas.get_region({left, top, std::max(1, right - left), std::max(1, bottom - top)});
    tile->resize(78, 78, engine::Image::Interpolation::Nearest);
    return {tile, first_row, last_row - first_row + 1};
}

// Lays the strip along a ring of points, fading each stamp over its last 12 px at both ends.
void stamp_ring(std::vector<uint32_t>& canvas, const std::vector<Vector2>& ring, const Strip& strip, float push) {
    double length = 0.0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vector2 d = ring[(i + 1) % ring.size()] - ring[i];
        length += std::hypot(d.x, d.y);
    }
    // One stamp about every 36 px. A stamp is 78 px long with 54 px at full strength between its
    // fades, so neighbours overlap and the strip shows no gaps.
    const int samples = static_cast<int>(std::ceil(length / 36.0));
    const auto rows = strip.tile->pixel_rows();
    const auto point_at = [&](double index) {
        // Adding the ring size first makes an index just below zero valid: with 220 points, −1.5
        // becomes 218.5, halfway between points 218 and 219. The stamp at s = 0 needs this for its
        // tangent.
        const double wrapped = std::fmod(index + static_cast<double>(ring.size()), static_cast<double>(ring.size()));
        const auto i = static_cast<size_t>(wrapped);
        const auto t = static_cast<float>(wrapped - static_cast<double>(i));
        return ring[i] + (ring[(i + 1) % ring.size()] - ring[i]) * t;
    };
    const double step = static_cast<double>(ring.size()) / samples;
    for (int s = 0; s < samples; ++s) {
        const Vector2 at = point_at(s * step);
        const Vector2 tangent_raw = point_at((s + 1) * step) - point_at((s - 1) * step);
        const float tangent_length = std::hypot(tangent_raw.x, tangent_raw.y);
        if (tangent_length <= 0.0F) continue;
        const Vector2 tangent = tangent_raw / tangent_length;
        Vector2 outward{tangent.y, -tangent.x};
        const Vector2 from_centre = at - Vector2(CENTRE, CENTRE);
        // Which way the perpendicular points depends on the direction in which the ring runs, so
        // it is flipped when it faces the map centre. This relies on a ring that goes round the
        // centre.
        if (outward.x * from_centre.x + outward.y * from_centre.y < 0.0F) outward = -outward;
        const Vector2 centre = at + outward * push;
        for (int y = static_cast<int>(centre.y) - 58; y <= static_cast<int>(centre.y) + 58; ++y) {
            if (y < 0 || y >= MAP_PIXELS) continue;
            for (int x = static_cast<int>(centre.x) - 58; x <= static_cast<int>(centre.x) + 58; ++x) {
                if (x < 0 || x >= MAP_PIXELS) continue;
                const Vector2 local = Vector2(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F) - centre;
                // u runs along the coast from 0 to 78 and v from the landward edge to the seaward
                // one, so the strip's first row faces inland.
                const float u = local.x * tangent.x + local.y * tangent.y + 39.0F;
                const float v = local.x * outward.x + local.y * outward.y + static_cast<float>(strip.height) / 2.0F;
                if (u < 0.0F || u >= 78.0F || v < 0.0F || v >= static_cast<float>(strip.height)) continue;
                const engine::Rgba8 texel =
                    rows[strip.first_row + static_cast<int>(v)][static_cast<size_t>(u)];
                const float a = std::clamp(std::min(u, 78.0F - u) / 12.0F, 0.0F, 1.0F) * (texel.a / 255.0F);
                if (a <= 0.0F) continue;
                uint8_t* pixel = reinterpret_cast<uint8_t*>(&canvas[static_cast<size_t>(y) * MAP_PIXELS + x]);
                const uint8_t source[3] = {texel.r, texel.g, texel.b};
                for (int c = 0; c < 3; ++c) {
                    pixel[c] = static_cast<uint8_t>(std::lround(pixel[c] + (source[c] - pixel[c]) * a));
                }
            }
        }
    }
}

engine::Array point_array(const std::array<double, 8>& values) {
    engine::Array array;
    for (const double v : values) array.push_back(v);
    return array;
}

}  // namespace

int64_t seed_for_run(const std::string& key) {
    if (key != active_seed_key || active_seed == 0) {
        active_seed = engine::random_positive_seed();
        active_seed_key = key;
    }
    return active_seed;
}

void clear_run_seed() {
    active_seed_key.clear();
    active_seed = 0;
    cached_seed = 0;
    cached_result.clear();
}

engine::Dictionary generate(int64_t seed_value, const std::string& atlas_path) {
    // The emptiness test is needed because cached_seed is also 0 while nothing is cached.
    if (seed_value == cached_seed && !cached_result.empty()) return cached_result;
    const auto atlas = map_image_loader::load_image(atlas_path);
    if (!atlas) {
        engine::log_error("Cannot load island shoreline atlas: " + atlas_path);
        return {};
    }
    const std::string floor_path = "stages/landscapes/floor_0.png";
    const auto floor = map_image_loader::load_image(floor_path);
    if (!floor) {
        engine::log_error("Cannot load baked forest floor: " + floor_path);
        return {};
    }
    // The pixel loop below steps through the floor in rows of 2048 pixels, so another size would
    // give wrong pixels or reads past the data.
    if (floor->width() != MAP_PIXELS || floor->height() != MAP_PIXELS) {
        engine::log_error("Baked forest floor must be 2048 x 2048 pixels.");
        return {};
    }

    // The order of the draws is part of what a seed means: adding, removing or moving one changes
    // the values drawn after it.
    engine::Rng rng(seed_value);
    Shape shape;
    shape.base_radius = rng.randf_range(840.0, 900.0);
    for (size_t i = 0; i < 8; ++i) {
        const int k = static_cast<int>(i) + 2;
        shape.phases[i] = rng.randf_range(0.0, TAU);
        // Waves 2 to 5 get the large swings, 6 to 9 the small ones. The sum is at most 4 × 18 + 4
        // × 9 = 108, so the coast reaches no further than 900 + 108 = 1008 px and stays inside the
        // 1024 px half width.
        shape.amplitudes[i] = k <= 5 ? rng.randf_range(7.0, 18.0) : rng.randf_range(2.0, 9.0);
        shape.amplitude_sum += shape.amplitudes[i];
    }
    const int quarters = static_cast<int>(rng.randi_range(0, 3));
    const Vector2 scale = pair(rng, 0.88, 1.12);
    Warp warp;
    warp.amplitude = pair(rng, 70.0, 110.0);
    warp.detail_amplitude = pair(rng, 20.0, 34.0);
    warp.frequency = pair(rng, 0.0018, 0.0026);
    warp.detail_frequency = pair(rng, 0.0045, 0.0058);
    warp.phase = pair(rng, 0.0, TAU);
    warp.detail_phase = pair(rng, 0.0, TAU);

    const uint32_t sands[3] = {packed(0xdcae6d), packed(0xe9bf7e), packed(0xc9965e)};
    const uint32_t sea = packed(0x0f2c2e);
    // Inside this radius a pixel is floor at any angle, which spares the island's middle the atan2
    // and the eight sines. A base of 870 with a sum of 70 gives 736.
    const double inner = shape.base_radius - shape.amplitude_sum - 64.0;
    std::vector<uint32_t> canvas(static_cast<size_t>(MAP_PIXELS) * MAP_PIXELS);
    const uint8_t* source = floor->get_data().data();
    for (int y = 0; y < MAP_PIXELS; ++y) {
        for (int x = 0; x < MAP_PIXELS; ++x) {
            const Vector2 o{static_cast<float>(x) - CENTRE, static_cast<float>(y) - CENTRE};
            const double d = std::hypot(o.x, o.y);
            const double coast = d < inner ? 0.0 : shape.radius(std::atan2(o.y, o.x));
            uint32_t& out = canvas[static_cast<size_t>(y) * MAP_PIXELS + x];
            if (d < inner || d < coast - 64.0) {
                // Goes backwards from canvas to floor, so no floor pixel of the island is left
                // unfilled. The move lambda further down undoes these steps in reverse order; a
                // change here needs its counterpart there.
                Vector2 s = turn(o, quarters) / scale;
                s += warp.at(s);
                // The source point can leave the floor: 944 px from the centre divided by 0.88 is
                // already about 1073. The second remainder handles negatives, so −5 becomes 2043
                // and the floor repeats.
                const int sx = (static_cast<int>(std::lround(CENTRE + s.x)) % MAP_PIXELS + MAP_PIXELS) % MAP_PIXELS;
                const int sy = (static_cast<int>(std::lround(CENTRE + s.y)) % MAP_PIXELS + MAP_PIXELS) % MAP_PIXELS;
                std::memcpy(&out, source + (static_cast<size_t>(sy) * MAP_PIXELS + sx) * 4, 4);
            } else if (d < coast) {
                out = sands[block_hash(x / 8, y / 8, seed_value + 73) % 3];
            } else {
                out = sea;
            }
        }
    }

    std::vector<Vector2> land_ring;
    std::vector<Vector2> water_ring;
    engine::Array coastline;
    for (int i = 0; i < 220; ++i) {
        const double a = TAU * i / 220.0;
        const double r = shape.radius(a);
        const Vector2 direction{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
        land_ring.push_back(Vector2(CENTRE, CENTRE) + direction * static_cast<float>(r - 30.0));
        water_ring.push_back(Vector2(CENTRE, CENTRE) + direction * static_cast<float>(r));
        coastline.push_back(water_ring.back());
    }
    // The land strip reaches from about 61 px inside the coast to 7 px outside, the water strip 22
    // px to either side. Stamped second, the water covers the land strip where they overlap.
    stamp_ring(canvas, land_ring, cut_strip(*atlas, 2, 1, 6, 73), 3.0F);
    stamp_ring(canvas, water_ring, cut_strip(*atlas, 11, 4, 18, 61), 0.0F);

    const engine::Dictionary& landscape = approved_landscapes::layout(0);
    if (landscape.empty()) return {};
    const auto move = [&](Vector2 world) {
        const Vector2 p = world / FIXED_SCALE;
        Vector2 r = p;
        // Solves r + warp.at(r) = p by repeated substitution. Even with the steepest warp, the
        // larger axis error shrinks to about 0.68 of itself per round (110 × 0.0026 + 2 × 34 ×
        // 0.0058), so six rounds leave about a tenth of it.
        for (int i = 0; i < 6; ++i) r = p - warp.at(r);
        return turn_back(r * scale, quarters) * FIXED_SCALE;
    };
    std::vector<engine::Dictionary> props;
    for (const engine::Variant& value : landscape.find("props")->as_array()) {
        engine::Dictionary prop = value.as_dictionary();
        const Vector2 moved = move(prop.get("at").as_vector2());
        const Vector2 offset = moved / FIXED_SCALE;
        // Drops props that would end up in the sea or within 48 px of it, measured in map pixels
        // rather than world units.
        if (std::hypot(offset.x, offset.y) >= shape.radius(std::atan2(offset.y, offset.x)) - 48.0) continue;
        prop.set("at", moved);
        prop.set("pixel", Vector2(CENTRE, CENTRE) + offset);
        props.push_back(std::move(prop));
    }
    std::stable_sort(props.begin(), props.end(), [](const engine::Dictionary& a, const engine::Dictionary& b) {
        return a.get("at").as_vector2().y < b.get("at").as_vector2().y;
    });
    engine::Array prop_array;
    for (engine::Dictionary& prop : props) prop_array.push_back(std::move(prop));

    std::vector<uint8_t> bytes(canvas.size() * 4);
    std::memcpy(bytes.data(), canvas.data(), bytes.size());
    // The chest is given in map pixels, whereas a prop's "at" stays in world units.
    const Vector2 chest = move(landscape.get("chest").as_vector2()) / FIXED_SCALE + Vector2(CENTRE, CENTRE);
    engine::Dictionary result{
        {"terrain", engine::Image::create_from_data(MAP_PIXELS, MAP_PIXELS, engine::Image::Format::RGBA8,
                                                    std::move(bytes))},
        {"seed", seed_value},
        {"chest", chest},
        {"props", std::move(prop_array)},
        {"coastline", std::move(coastline)},
        {"base_radius", shape.base_radius},
        {"phases", point_array(shape.phases)},
        {"amplitudes", point_array(shape.amplitudes)},
        {"transform",
         engine::Dictionary{{"rotation", static_cast<int64_t>(quarters)},
                            {"scale", scale},
                            {"warp", engine::Dictionary{{"amplitude", warp.amplitude},
                                                        {"detail_amplitude", warp.detail_amplitude},
                                                        {"frequency", warp.frequency},
                                                        {"detail_frequency", warp.detail_frequency},
                                                        {"phase", warp.phase},
                                                        {"detail_phase", warp.detail_phase}}}}},
    };
    cached_seed = seed_value;
    cached_result = result;
    return result;
}

}  // namespace procedural_island_generator
