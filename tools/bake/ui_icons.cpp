// Bakes the currency and run icons: Icons/exp.png (the EXP gem, 26 × 32, the size the run's HUD shows it at),
// Icons/floor wipe.png (the Soul Burst, 26 × 26, as on the floor-wipe button), Icons/UI/crystal.png and
// Icons/UI/die.png (32 × 32; reward tiles show them at 48, the counters at 60), and the boss markers
// Icons/UI/boss_indicator_{green,blue,red}.png at the 52 × 43 the markers stretch them to.
//
// All are drawn at one art pixel per image pixel, light from the upper left, outlined.

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Lighting;
using engine::Vector2;
namespace ramps = bake::ramps;

constexpr engine::Color WHITE(1, 1, 1, 1);

void glint(engine::Image& art, int x, int y) {
    art.set_pixel(x, y, WHITE);
    art.set_pixel(x - 1, y, ramps::BONE.highlight);
    art.set_pixel(x + 1, y, ramps::BONE.highlight);
    art.set_pixel(x, y - 1, ramps::BONE.highlight);
    art.set_pixel(x, y + 1, ramps::BONE.highlight);
}

// A cut gem standing on its point: the crown facets catch the light, the right side falls into shadow.
std::shared_ptr<engine::Image> exp_gem() {
    bake::PartCanvas c(26, 32);
    const bake::Ramp& g = ramps::MEADOW;
    c.polygon({{13, 1}, {24, 10}, {24, 22}, {13, 31}, {2, 22}, {2, 10}}, g, Lighting::Flat);
    const auto facet = [&](std::initializer_list<Vector2> points, const engine::Color& colour) {
        bake::fill_polygon(c.part(), std::span<const Vector2>(points.begin(), points.size()), colour);
        c.lay_colour(colour);
    };
    facet({{13, 1}, {2, 10}, {8, 12}, {13, 12}}, g.highlight);
    facet({{13, 1}, {13, 12}, {18, 12}, {24, 10}}, g.light);
    facet({{2, 10}, {8, 12}, {8, 21}, {2, 22}}, g.light);
    facet({{24, 10}, {18, 12}, {18, 21}, {24, 22}}, g.dark);
    facet({{2, 22}, {8, 21}, {13, 21}, {13, 31}}, g.mid);
    facet({{13, 31}, {13, 21}, {18, 21}, {24, 22}}, g.dark);
    glint(c.art(), 10, 15);
    return c.outlined();
}

// One crystal shard from its root to its tip: the half towards the light bright, a highlight along its ridge.
void shard(bake::PartCanvas& c, Vector2 root, Vector2 tip, float half_width, const bake::Ramp& ramp) {
    const Vector2 along = tip - root;
    const Vector2 side = along.normalized().orthogonal() * half_width;
    const Vector2 shoulder = root + along * 0.72F;
    const Vector2 foot = root + along * 0.08F;
    c.polygon({tip, shoulder + side, foot + side, root, foot - side, shoulder - side}, ramp, Lighting::Flat, true);
    // For a shard pointing up, `side` points to the left, towards the light.
    bake::fill_polygon(c.part(), std::array<Vector2, 4>{tip, shoulder + side, foot + side, root}, ramp.light);
    c.lay_colour(ramp.light);
    bake::fill_polygon(c.part(), std::array<Vector2, 3>{tip, shoulder - side, shoulder - side * 0.4F}, ramp.dark);
    c.lay_colour(ramp.dark);
    bake::draw_line(c.art(), {static_cast<int>(root.x), static_cast<int>(root.y) - 2},
                    {static_cast<int>(tip.x), static_cast<int>(tip.y) + 2}, ramp.highlight);
}

std::shared_ptr<engine::Image> crystal() {
    bake::PartCanvas c(32, 32);
    shard(c, {10, 29}, {4, 11}, 3.5F, ramps::BLUE);
    shard(c, {22, 29}, {28, 13}, 3.5F, ramps::BLUE);
    shard(c, {16, 30}, {16, 2}, 5.5F, ramps::ICE);
    glint(c.art(), 13, 9);
    return c.outlined();
}

// A white die seen from above a corner, one pip on top, three on the left face, two on the right.
std::shared_ptr<engine::Image> die() {
    bake::PartCanvas c(32, 32);
    const bake::Ramp& b = ramps::BONE;
    const auto face = [&](std::initializer_list<Vector2> points, const engine::Color& colour) {
        bake::fill_polygon(c.part(), std::span<const Vector2>(points.begin(), points.size()), colour);
        c.lay_colour(colour);
    };
    face({{16, 1.5F}, {30, 8.5F}, {16, 15.5F}, {2, 8.5F}}, b.highlight);
    face({{2, 8.5F}, {16, 15.5F}, {16, 30.5F}, {2, 23.5F}}, b.light);
    face({{16, 15.5F}, {30, 8.5F}, {30, 23.5F}, {16, 30.5F}}, b.mid);
    bake::draw_line(c.art(), {2, 8}, {15, 15}, b.dark);
    bake::draw_line(c.art(), {16, 15}, {29, 8}, b.dark);
    bake::draw_line(c.art(), {16, 16}, {16, 30}, b.dark);
    // Pips, each where a point (u, v) of its face lands.
    const auto pip = [&](Vector2 at, const engine::Color& colour) {
        const int x = static_cast<int>(at.x);
        const int y = static_cast<int>(at.y);
        c.art().fill_rect({x, y, 2, 2}, colour);
    };
    pip({15, 7.5F}, ramps::RED.mid);
    c.art().set_pixel(14, 8, ramps::RED.mid);
    c.art().set_pixel(17, 8, ramps::RED.dark);
    for (const float t : {0.2F, 0.5F, 0.8F}) pip({2.5F + 13 * t, 8.0F + 7 * t + 15 * t}, bake::OUTLINE);
    for (const float t : {0.27F, 0.73F}) pip({16.0F + 13 * t, 15.0F - 7 * t + 15 * t}, bake::OUTLINE);
    return c.outlined();
}

// The Soul Burst: a violet burst of light around a small skull.
std::shared_ptr<engine::Image> floor_wipe() {
    bake::PartCanvas c(26, 26);
    const bake::Ramp& v = ramps::VIOLET;
    const auto star = [&](float outer, float inner, float turn, const engine::Color& colour) {
        std::array<Vector2, 20> points;
        for (size_t i = 0; i < points.size(); ++i) {
            const float angle = turn + static_cast<float>(i) * 3.14159265F / 10.0F;
            points[i] = Vector2(13.0F, 13.0F) + Vector2::from_angle(angle) * (i % 2 == 0 ? outer : inner);
        }
        bake::fill_polygon(c.part(), points, colour);
        c.lay_colour(colour);
    };
    star(12.6F, 7.5F, -1.5708F, v.mid);
    star(10.0F, 6.0F, -1.5708F + 0.314F, v.light);
    bake::fill_circle(c.part(), {13, 13}, 5, v.highlight);
    c.lay_colour(v.highlight);
    static constexpr std::array<std::string_view, 7> SKULL{
        "..###..", ".#####.", "#######", "#..#..#", "#######", ".##.##.", ".#.#.#.",
    };
    for (size_t row = 0; row < SKULL.size(); ++row) {
        for (size_t column = 0; column < SKULL[row].size(); ++column) {
            const engine::Color colour = SKULL[row][column] == '#' ? WHITE : bake::OUTLINE;
            c.art().set_pixel(10 + static_cast<int>(column), 9 + static_cast<int>(row), colour);
        }
    }
    return c.outlined();
}

// A horned skull on a disc of the boss's colour, its eyes burning in that colour.
std::shared_ptr<engine::Image> boss_indicator(const bake::Ramp& colour) {
    bake::PartCanvas c(52, 43);
    const bake::Ramp& bone = ramps::BONE;
    c.ellipse({8, 5, 36, 36}, colour, Lighting::Round);
    // Horns sweep out and up from the crown of the skull.
    c.polygon({{19, 17}, {13, 14}, {8, 9}, {3, 1.5F}, {11, 5}, {17, 9}, {23, 12}}, bone, Lighting::Shiny, true);
    c.polygon({{33, 17}, {39, 14}, {44, 9}, {49, 1.5F}, {41, 5}, {35, 9}, {29, 12}}, bone, Lighting::Shiny, true);
    c.ellipse({15, 10, 22, 20}, bone, Lighting::Round, true);
    c.rect({19, 26, 14, 9}, bone, Lighting::Rim, true);
    engine::Image& art = c.art();
    for (const int x : {18, 28}) {
        bake::fill_ellipse(art, {x, 18, 7, 6}, bake::OUTLINE);
        art.fill_rect({x + 2, 20, 3, 2}, colour.highlight);
        art.set_pixel(x + 3, 20, WHITE);
    }
    bake::fill_polygon(art, std::array<Vector2, 3>{Vector2{26, 25}, {24, 28}, {28, 28}}, bake::OUTLINE);
    for (int x = 21; x < 32; x += 3) art.fill_rect({x, 30, 1, 5}, bone.dark);
    return c.outlined();
}

void bake_ui_icons(bake::BakeOutput& output) {
    output.write_picture("Icons/exp.png", *exp_gem());
    output.write_picture("Icons/floor wipe.png", *floor_wipe());
    output.write_picture("Icons/UI/crystal.png", *crystal());
    output.write_picture("Icons/UI/die.png", *die());
    output.write_picture("Icons/UI/boss_indicator_green.png", *boss_indicator(ramps::MEADOW));
    output.write_picture("Icons/UI/boss_indicator_blue.png", *boss_indicator(ramps::BLUE));
    output.write_picture("Icons/UI/boss_indicator_red.png", *boss_indicator(ramps::RED));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_ui_icons); }
