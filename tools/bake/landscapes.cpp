// Bakes the fixed landscape of every zone, which a run plays when its seeded map cannot be built:
// "stages/landscapes/floor_<zone>.png", a 2048 × 2048 floor that repeats seamlessly on both axes (the map tiles the
// world with it), and "stages/landscapes/layout_<zone>.json", its scenery and treasure point as world offsets from
// the stage origin (world scale 2.0). Floors are drawn at 1024 art pixels and scaled by 2; every pattern's period
// divides 1024 so the edges meet.

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "engine/core/json.h"
#include "engine/core/rng.h"
#include "tools/bake/kit/map_art.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/palette.h"

namespace {

using engine::Color;
namespace ramps = bake::ramps;

constexpr int ART = 1024;
constexpr float TAU = 2.0F * std::numbers::pi_v<float>;

// A closed wavy band across the floor: distance of (x, y) to the line y = base + swing · sin(2π x / ART · turns).
float band_distance(int along, int across, float base, float swing, int turns) {
    // `turns` must be whole, so that the sine ends at the far edge where it began and the band
    // joins itself.
    const float centre = base + swing * std::sin(TAU * static_cast<float>(along * turns) / ART);
    float d = std::abs(static_cast<float>(across) - centre);
    // Takes the shorter way round the repeating floor: a distance of 1000 becomes 24.
    return std::min(d, ART - d);
}

// Distance to a point on the repeating floor.
float wrapped_distance(int x, int y, float cx, float cy) {
    float dx = std::abs(static_cast<float>(x) - cx);
    float dy = std::abs(static_cast<float>(y) - cy);
    // Each axis wraps by itself: from x = 1000 to a centre at 20 the direct distance is 980, and
    // across the edge it is 44.
    dx = std::min(dx, ART - dx);
    dy = std::min(dy, ART - dy);
    return std::hypot(dx, dy);
}

// Soft patches that repeat every ART pixels: waves of whole turns across the floor, 0..1.
class Patches {
public:
    explicit Patches(int64_t seed) {
        engine::Rng rng(seed);
        for (Wave& wave : waves_) {
            // Whole wave numbers make the pattern repeat, since moving ART pixels adds only full
            // turns. `ky` starts at 1, so no wave is flat even when `kx` is 0. The order of the
            // draws fixes what a seed looks like.
            wave.kx = static_cast<int>(rng.randi_range(-7, 7));
            wave.ky = static_cast<int>(rng.randi_range(1, 7));
            wave.phase = static_cast<float>(rng.randf_range(0.0, TAU));
        }
    }
    float at(int x, int y) const {
        float sum = 0.0F;
        for (const Wave& wave : waves_) {
            sum += std::sin(TAU * static_cast<float>(wave.kx * x + wave.ky * y) / ART + wave.phase);
        }
        // Four sines sum to -4..4, and dividing by 8 brings that to -0.5..0.5 around the middle. A
        // sum of 2 gives 0.75.
        return 0.5F + sum / (2.0F * static_cast<float>(waves_.size()));
    }

private:
    struct Wave {
        int kx = 0;
        int ky = 0;
        float phase = 0.0F;
    };
    std::array<Wave, 4> waves_{};
};

float noise_at(const Patches& noise, int x, int y) { return noise.at(x, y); }

Color castle_grounds(int x, int y, const Patches&) {
    // The tests run from the top layer down: the pond hides its sand rim, and both hide the roads.
    // Swapping these two lines would paint the pond over with sand.
    if (wrapped_distance(x, y, 760, 260) < 58) return bake::pond_texel(x, y);
    if (wrapped_distance(x, y, 760, 260) < 64) return bake::sand_texel(x, y);
    // Swapping x and y in the second call turns the band upright. One road runs across around y =
    // 520 and swings twice, the other runs down around x = 300 and swings once.
    const float road = std::min(band_distance(x, y, 520, 40, 2), band_distance(y, x, 300, 36, 1));
    if (road < 14) return road > 12 ? ramps::WOOD.dark : bake::dirt_texel(x, y);
    return bake::meadow_texel(x, y);
}

Color throne_halls(int x, int y, const Patches&) {
    // Distance to the column x = 0, measured across the edge: x = 1000 gives |488 - 512| = 24. The
    // carpet is therefore centred on the seam, with half of it at either side of the picture.
    const int carpet = std::abs(((x + ART / 2) % ART) - ART / 2);
    // Outwards from the centre, 0..33 is red, 34..36 dark red and 37..39 gold.
    if (carpet < 40) return carpet > 36 ? ramps::GOLD.mid : (carpet > 33 ? ramps::RED.dark : ramps::RED.mid);
    const int tx = x % 32;
    const int ty = y % 32;
    if (tx == 0 || ty == 0) return bake::OUTLINE;
    // ART holds 32 tiles a side, an even number, so the chequer carries on across the edges.
    const bool lit = ((x / 32) + (y / 32)) % 2 == 0;
    if (tx == 1 || ty == 1) return ramps::STONE.light;
    return lit ? ramps::STONE.mid : Color::from_rgba8(0x4a, 0x4c, 0x54);
}

Color water_caverns(int x, int y, const Patches& noise) {
    const float n = noise_at(noise, x, y);
    // The band from 0.68 to 0.72 forms a rim around the darker core of each patch.
    if (n > 0.68F) return n > 0.72F ? ramps::TEAL.dark : ramps::TEAL.mid;
    if (n < 0.32F) return ramps::STONE.dark;
    return (x * 7 + y * 13) % 53 == 0 ? ramps::TEAL.light : ramps::STONE.mid;
}

Color sunken_sands(int x, int y, const Patches& noise) {
    if (wrapped_distance(x, y, 250, 720) < 70) return bake::pond_texel(x, y);
    if (wrapped_distance(x, y, 250, 720) < 80) return ramps::OLIVE.light;
    // The ripples make 8 turns across and 16 down, both whole, so they meet at the edges. The
    // noise shifts their phase by up to 3 radians, which bends the lines, and it repeats over the
    // same distance.
    const float ripple = std::sin(TAU * static_cast<float>(x * 8 + y * 16) / ART + 3.0F * noise_at(noise, x, y));
    if (ripple > 0.85F) return ramps::ORANGE.light;
    if (ripple < -0.9F) return ramps::SAND.mid;
    return ramps::SAND.light;
}

Color frostmarch(int x, int y, const Patches& noise) {
    const float n = noise_at(noise, x, y);
    if (n > 0.68F) return n > 0.72F ? ramps::ICE.light : ramps::ICE.mid;
    if (n < 0.3F) return ramps::BONE.light;
    return (x * 5 + y * 11) % 41 == 0 ? ramps::ICE.highlight : ramps::BONE.highlight;
}

// The picture's size and the smaller collision box, which the layout file carries as "size" and
// "collision".
struct PropKind {
    const char* kind;
    float width;
    float height;
    float collision_w;
    float collision_h;
};

engine::Variant pair(float x, float y) { return engine::Array{static_cast<double>(x), static_cast<double>(y)}; }

std::string layout_json(int zone, std::span<const PropKind> kinds) {
    // The fixed seed per zone gives the same layout on each bake. An added, removed or reordered
    // draw changes the props that follow it.
    engine::Rng rng(9100 + zone);
    engine::Array props;
    for (int i = 0; i < 28; ++i) {
        // Around the origin on rings, clear of the start and of the floor's roads.
        const double angle = TAU * i / 28.0 + rng.randf_range(-0.08, 0.08);
        // The index walks through five rings at 520, 780, 1040, 1300 and 1560, so neighbours in
        // angle stand on different rings. With the jitter, no prop comes nearer to the origin than
        // 460. For i = 7 the ring is 520 + 260 * 2 = 1040.
        const double reach = 520.0 + 260.0 * (i % 5) + rng.randf_range(-60.0, 60.0);
        // The upper bound is inclusive, hence the -1, and `kinds` must not be empty.
        const PropKind& kind = kinds[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(kinds.size()) - 1))];
        props.push_back(engine::Dictionary{
            {"kind", kind.kind},
            {"at", pair(static_cast<float>(std::round(std::cos(angle) * reach)),
                        static_cast<float>(std::round(std::sin(angle) * reach)))},
            {"size", pair(kind.width, kind.height)},
            {"collision", pair(kind.collision_w, kind.collision_h)},
            {"flip", rng.randf() < 0.5}});
    }
    const engine::Dictionary layout{{"props", props}, {"chest", pair(640.0F, -480.0F)}};
    return engine::to_json(layout, "  ") + "\n";
}

void bake_landscapes(bake::BakeOutput& out) {
    using Painter = std::function<Color(int, int, const Patches&)>;
    // The position is the zone number, here and in `kinds` below. A new zone needs an entry in
    // both arrays and a higher loop bound.
    const std::array<Painter, 5> painters{castle_grounds, throne_halls, water_caverns, sunken_sands, frostmarch};
    static constexpr PropKind FOREST[] = {{"tree", 101, 141, 26, 16}, {"pine", 102, 147, 24, 16},
                                          {"bush", 72, 69, 42, 18},   {"rock", 77, 65, 54, 24},
                                          {"log", 157, 68, 128, 24},  {"stump", 83, 58, 54, 22}};
    static constexpr PropKind HALLS[] = {{"pillar", 64, 150, 48, 24}, {"wood_barrel", 50, 62, 36, 20},
                                         {"crate", 56, 56, 48, 24}};
    static constexpr PropKind CAVERNS[] = {{"rock_big", 107, 96, 80, 30}, {"rock", 77, 65, 54, 24},
                                           {"mushroom", 60, 70, 30, 16}};
    static constexpr PropKind SANDS[] = {{"palm", 110, 170, 26, 16}, {"ruin", 96, 110, 70, 26},
                                         {"barrel", 50, 62, 36, 20}};
    static constexpr PropKind SNOW[] = {{"pine", 102, 147, 24, 16}, {"rock", 77, 65, 54, 24},
                                        {"deadtree", 84, 135, 20, 14}};
    const std::array<std::span<const PropKind>, 5> kinds{FOREST, HALLS, CAVERNS, SANDS, SNOW};
    for (int zone = 0; zone < 5; ++zone) {
        // Each zone gets its own patches, passed to every painter through the common signature,
        // though the first two ignore them.
        const Patches noise(300 + zone);
        auto art = engine::Image::create(ART, ART, engine::Image::Format::RGBA8);
        for (int y = 0; y < ART; ++y) {
            for (int x = 0; x < ART; ++x) art->set_pixel(x, y, painters[static_cast<size_t>(zone)](x, y, noise));
        }
        const std::string index = std::to_string(zone);
        out.write_picture("stages/landscapes/floor_" + index + ".png", *bake::upscaled(*art, 2));
        out.write_file("stages/landscapes/layout_" + index + ".json",
                       layout_json(zone, kinds[static_cast<size_t>(zone)]));
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_landscapes); }
