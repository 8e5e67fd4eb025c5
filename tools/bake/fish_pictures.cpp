// Bakes the picture of every catalogue fish, Icons/Fish/<id>.png, 64 x 32, facing right: one body drawn from a few
// traits (its colours, build, markings, fins), so that the 29 fish read apart at a glance and the rarer ones look
// richer. The pond's shadows are cut from these pictures, so each shape is its own.

#include <array>
#include <string>
#include <string_view>

#include "Scripts/progress/fish_catalog.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Lighting;
using engine::Vector2;
namespace ramps = bake::ramps;

constexpr int WIDTH = 64;
constexpr int HEIGHT = 32;

// A fish has exactly one of these. Each value has its own case in the switch in fish(), which has
// no default, so a new value draws nothing until a case is added.
enum class Marks { Plain, Stripes, Spots, Whiskers, Lantern, Crown };

struct Look {
    std::string_view id;
    const bake::Ramp* body;
    const bake::Ramp* fins;
    // Multiplied by WIDTH - 18 = 46, not by the full 64, because the rest is kept for the nose
    // margin and the tail: 0.7 gives a body 32.2 pixels long.
    float length;  // share of the picture's width
    // Multiplied by HEIGHT - 6 = 26, so 0.5 gives a body 13 pixels deep.
    float depth;   // share of its height
    Marks marks;
};

// The order must be that of fish_catalog::FISH, since same_fish() compares the two entry by entry.
// The first ramp colours the body and the spots, the second the fins, stripes and whiskers.
constexpr std::array<Look, 29> LOOKS = {{
    {"moss_minnow", &ramps::MEADOW, &ramps::OLIVE, 0.62F, 0.42F, Marks::Plain},
    {"dock_perch", &ramps::OLIVE, &ramps::ORANGE, 0.7F, 0.55F, Marks::Stripes},
    {"ember_clown", &ramps::ORANGE, &ramps::BONE, 0.66F, 0.6F, Marks::Stripes},
    {"sunscale_carp", &ramps::GOLD, &ramps::ORANGE, 0.86F, 0.66F, Marks::Spots},
    {"river_trout", &ramps::STONE, &ramps::RED, 0.8F, 0.48F, Marks::Spots},
    {"reef_jester", &ramps::VIOLET, &ramps::GOLD, 0.64F, 0.62F, Marks::Stripes},
    {"striped_clown", &ramps::RED, &ramps::BONE, 0.7F, 0.62F, Marks::Stripes},
    {"royal_puffer", &ramps::GOLD, &ramps::VIOLET, 0.7F, 0.86F, Marks::Crown},
    {"mudskipper", &ramps::WOOD, &ramps::SAND, 0.72F, 0.42F, Marks::Spots},
    {"amber_bass", &ramps::ORANGE, &ramps::WOOD, 0.84F, 0.62F, Marks::Plain},
    {"abyss_sturgeon", &ramps::BLUE, &ramps::ICE, 0.96F, 0.46F, Marks::Whiskers},
    {"brook_darter", &ramps::TEAL, &ramps::SAND, 0.6F, 0.4F, Marks::Stripes},
    {"giant_whisker", &ramps::WOOD, &ramps::GOLD, 0.94F, 0.58F, Marks::Whiskers},
    {"jade_pike", &ramps::MEADOW, &ramps::TEAL, 0.94F, 0.4F, Marks::Spots},
    {"lantern_angler", &ramps::VIOLET, &ramps::GOLD, 0.78F, 0.74F, Marks::Lantern},
    {"pebble_loach", &ramps::SAND, &ramps::STONE, 0.74F, 0.36F, Marks::Spots},
    {"copperfin", &ramps::ORANGE, &ramps::GOLD, 0.76F, 0.56F, Marks::Plain},
    {"midnight_snapper", &ramps::BLUE, &ramps::VIOLET, 0.82F, 0.62F, Marks::Stripes},
    {"flameback_carp", &ramps::RED, &ramps::GOLD, 0.86F, 0.64F, Marks::Spots},
    {"reed_roach", &ramps::BONE, &ramps::RED, 0.62F, 0.46F, Marks::Plain},
    {"chestnut_bream", &ramps::WOOD, &ramps::ORANGE, 0.72F, 0.7F, Marks::Plain},
    {"dusk_trout", &ramps::VIOLET, &ramps::ORANGE, 0.8F, 0.5F, Marks::Spots},
    {"comet_goldfish", &ramps::GOLD, &ramps::RED, 0.7F, 0.6F, Marks::Crown},
    {"tidefin", &ramps::ICE, &ramps::BLUE, 0.78F, 0.54F, Marks::Stripes},
    {"sandmouth", &ramps::SAND, &ramps::WOOD, 0.76F, 0.56F, Marks::Whiskers},
    {"deep_bluefin", &ramps::BLUE, &ramps::ICE, 0.84F, 0.56F, Marks::Plain},
    {"coral_dapple", &ramps::RED, &ramps::SAND, 0.74F, 0.62F, Marks::Spots},
    {"crownstripe", &ramps::TEAL, &ramps::GOLD, 0.84F, 0.64F, Marks::Crown},
    {"swamp_gill", &ramps::OLIVE, &ramps::MEADOW, 0.7F, 0.5F, Marks::Whiskers},
}};

// Runs at compile time. The loop catches a renamed or reordered fish; the size check catches one
// added at the end of the catalogue, where the 29 pairs before it still match.
constexpr bool same_fish() {
    for (size_t i = 0; i < LOOKS.size(); ++i) {
        if (LOOKS[i].id != fish_catalog::FISH[i].id) return false;
    }
    return LOOKS.size() == fish_catalog::FISH.size();
}
static_assert(same_fish(), "one look per catalogue fish, in catalogue order");

// Builds one picture in layers: fins, body, the marking, then eye and mouth, and the outline last
// so that it goes round all of them. Every position is derived from nose, mid and the body's size,
// so a change to those moves the whole fish.
std::shared_ptr<engine::Image> fish(const Look& look) {
    bake::PartCanvas c(WIDTH, HEIGHT);
    const float body_w = (WIDTH - 18) * look.length;
    const float body_h = (HEIGHT - 6) * look.depth;
    // The slack of a short body goes in front of the nose, so tail_x is 4 + 46 = 50 for each fish
    // and the tail keeps its place. At length 0.7 the nose is at 17.8, at 0.96 it is at 5.84.
    const float nose = 4.0F + (WIDTH - 18 - body_w);
    const float mid = HEIGHT / 2.0F;
    const float tail_x = nose + body_w;
    // Tail and back fin first, so the body lies over their roots.
    c.polygon({{tail_x - 4, mid}, {WIDTH - 3.0F, mid - body_h * 0.62F}, {WIDTH - 6.0F, mid},
               {WIDTH - 3.0F, mid + body_h * 0.62F}},
              *look.fins, Lighting::Rim);
    // Both base corners lie inside the body's ellipse, so only the peak, 5 pixels above the body's
    // top, stands clear.
    c.polygon({{nose + body_w * 0.35F, mid - body_h * 0.4F}, {nose + body_w * 0.5F, mid - body_h * 0.5F - 5},
               {nose + body_w * 0.72F, mid - body_h * 0.36F}},
              *look.fins, Lighting::Rim);
    c.ellipse({static_cast<int>(nose), static_cast<int>(mid - body_h / 2), static_cast<int>(body_w),
               static_cast<int>(body_h)},
              *look.body, Lighting::Round, true);
    engine::Image& art = c.art();
    // Two pixels in from the body's top and bottom, so that stripes stop short of the edge. The
    // lantern's stalk and the crown are placed from top as well.
    const int top = static_cast<int>(mid - body_h / 2) + 2;
    const int bottom = static_cast<int>(mid + body_h / 2) - 2;
    switch (look.marks) {
        case Marks::Plain:
            break;
        case Marks::Stripes:
            for (int k = 1; k <= 3; ++k) {
                // Stripes stand at 0.4, 0.6 and 0.8 of the body, behind the eye at 0.16. For
                // dock_perch that is x = 30, 37 and 43.
                const int x = static_cast<int>(nose + body_w * (0.2F + 0.2F * k));
                for (int y = top; y <= bottom; ++y) {
                    // The body is an ellipse, so near its ends some rows between top and bottom
                    // fall outside it; the alpha test skips those rows, and the stripe follows the
                    // curve.
                    if (art.get_pixel(x, y).a > 0) art.fill_rect({x, y, 2, 1}, look.fins->light);
                }
            }
            break;
        case Marks::Spots:
            for (int k = 0; k < 5; ++k) {
                const int x = static_cast<int>(nose + body_w * (0.35F + 0.12F * k));
                // Even spots sit 2 pixels above the middle and odd ones 2 below, a zigzag at y =
                // 14, 18, 14, 18, 14. For sunscale_carp the columns are 24, 29, 33, 38 and 43.
                const int y = static_cast<int>(mid) + (k % 2 == 0 ? -2 : 2);
                if (art.get_pixel(x, y).a > 0) art.fill_rect({x, y, 2, 2}, look.body->dark);
            }
            break;
        case Marks::Whiskers:
            // The tip reaches 3 pixels in front of the nose, inside the 4 pixel margin that nose
            // always keeps: the longest whiskered fish has its nose at 5, so the tip is at x = 2.
            bake::draw_line(art, {static_cast<int>(nose) + 2, static_cast<int>(mid) + 2},
                            {static_cast<int>(nose) - 3, static_cast<int>(mid) + 7}, look.fins->light);
            bake::draw_line(art, {static_cast<int>(nose) + 3, static_cast<int>(mid) + 3},
                            {static_cast<int>(nose), static_cast<int>(mid) + 9}, look.fins->light);
            break;
        case Marks::Lantern:
            // The stalk rises from the forehead to just above the nose, and the light is painted
            // after it to cover its end. For lantern_angler it runs from (20, 8) to (15, 2), with
            // the light centred on (15, 3).
            bake::draw_line(art, {static_cast<int>(nose) + 6, top}, {static_cast<int>(nose) + 1, 2}, look.fins->dark);
            bake::fill_circle(art, {static_cast<int>(nose) + 1, 3}, 2, ramps::GOLD.highlight);
            break;
        case Marks::Crown:
            for (int k = 0; k < 3; ++k) {
                const int x = static_cast<int>(nose + body_w * 0.3F) + 4 * k;
                // Each prong is 2 wide and 3 high with a gap of 2. As top is already 2 rows inside
                // the body's box, the prongs start one row above that box and overlap it by two.
                art.fill_rect({x, top - 3, 2, 3}, ramps::GOLD.highlight);
            }
            break;
    }
    // The eye and the mouth line near the nose.
    const int eye_x = static_cast<int>(nose + body_w * 0.16F);
    const int eye_y = static_cast<int>(mid - body_h * 0.14F);
    art.fill_rect({eye_x, eye_y, 3, 3}, ramps::BONE.highlight);
    // The dark pupil fills the lower right of the 3 × 3 eye and leaves a light edge along its top
    // and left.
    art.fill_rect({eye_x + 1, eye_y + 1, 2, 2}, bake::OUTLINE);
    art.fill_rect({static_cast<int>(nose) + 1, static_cast<int>(mid) + 2, 3, 1}, look.body->dark);
    return c.outlined();
}

void bake_fish_pictures(bake::BakeOutput& output) {
    // The id must be turned into a std::string, as a string_view cannot be joined to text with +.
    // The picture that fish() returns lives until the end of this statement, long enough for the
    // write.
    for (const Look& look : LOOKS) output.write_picture("Icons/Fish/" + std::string(look.id) + ".png", *fish(look));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_fish_pictures); }
