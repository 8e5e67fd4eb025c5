// Bakes the five journey videos the game plays on the way into a zone (UI/story/video/*.ogv): a small cloaked
// traveller walks through a scrolling landscape of the destination, layers of scenery sliding past at their own
// speeds. Portrait 432 × 768 at 24 pictures a second, four seconds each, silent: the journey screen plays them at
// −80 dB and brings its own sound. Pictures are painted at a quarter of the size and scaled up by 4.
//
//   portal            into the castle grounds: out of a violet portal and down the meadow road
//   castleground      into the throne halls: along the castle wall and in at the hall's torchlit door
//   cavern_arrival    into the water caverns: down rock steps past lanterns, mushrooms and dark water
//   cavern_to_desert  into the sunken sands: out of a cave mouth into the dunes
//   iceberg           into the frostmarch: along a frozen shore under the northern lights to the violet portal

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "engine/render/image.h"
#include "tools/bake/kit/canvas.h"
#include "tools/bake/kit/dither.h"
#include "tools/bake/kit/noise.h"
#include "tools/bake/kit/outline.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/scenery.h"
#include "tools/bake/kit/shapes.h"
#include "tools/bake/kit/theora.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Vector2;
using engine::Vector2i;
namespace ramps = bake::ramps;
namespace zone = bake::scenery_ramps;

// The view comes from an integer division, so 432 and 768 have to stay multiples of the scale. At
// a scale of 4 the view is 108 × 192, and the scene coordinates below are written for that size.
constexpr int SCALE = bake::SCENERY_SCALE;
constexpr int VIEW_WIDTH = 432 / SCALE;
constexpr int VIEW_HEIGHT = 768 / SCALE;
// The scenes time themselves in these pictures, at 24 a second, so 24 is one second and 12 is half
// of one. Picture numbers start at 0 and end at 95, which also sets how far a moving camera gets
// and how wide its layers must be.
constexpr int PICTURES = 96;  // 4 s
constexpr int GROUND = 152;   // where the traveller's feet fall in the view
constexpr int WALKER_X = 36;  // the traveller's place while the view follows

Vector2 point(float x, float y) { return {x, y}; }

// Lays the covered pixels of `layer` over the frame with the layer's top-left at `at`, row run by row run.
void overlay(Image& frame, const Image& layer, Vector2i at) {
    // The data is read as four bytes a pixel with alpha last, so a layer has to be an RGBA8
    // picture.
    const std::vector<uint8_t>& pixels = layer.get_data();
    // Rows are clipped here: a layer 272 rows high at y −40 over a 192-row frame gives rows 40 to
    // 231. A layer wholly above or below the frame gives an empty range. Columns are not clipped,
    // so runs can start left of the frame or end right of it, and blit_rect must cut them.
    const int top = std::max(0, -at.y);
    const int bottom = std::min(layer.height(), frame.height() - at.y);
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < layer.width();) {
            const auto alpha = [&](int column) {
                return pixels[(static_cast<size_t>(y) * static_cast<size_t>(layer.width()) +
                               static_cast<size_t>(column)) *
                                  4 +
                              3];
            };
            // Coverage is a yes-or-no test: a pixel with any alpha above zero belongs to a run.
            if (alpha(x) == 0) {
                ++x;
                continue;
            }
            // The pixel at x is already known to be covered, so the run is at least one pixel long
            // and the outer loop moves on. A row with coverage 0 1 1 0 1 gives the runs 1 to 2 and
            // 4 to 4.
            int end = x;
            while (end < layer.width() && alpha(end) != 0) ++end;
            frame.blit_rect(layer, {x, y, end - x, 1}, {at.x + x, at.y + y});
            x = end;
        }
    }
}

// ---- The traveller ---------------------------------------------------------------------------------------------

// A hooded traveller in a red cloak, a pack on the back and a staff in hand, facing right: four steps of a walk.
// Drawn without its outline, which is grown around it. The third step is the passing one, a pixel higher.
constexpr std::array<std::string_view, 13> TRAVELLER_BODY{
    "...hhh.....", "..hHHhh....", ".hHHhhhh...", ".hHhhFFF...", ".hHhFFeF...", ".hhhhFFF..T", "pphhhhhk..t",
    "ppkCCcckaat", "PpkCCccck.t", "ppcCCcccc.t", ".pcCcccck.t", "..ccccckk.t", "..kcckkk..t",
};
// The two rows that go under the body. Steps 1 and 3 are the same, so the legs go wide, narrow,
// together, narrow and back to wide. Column 10 carries the staff down in every row, in line with
// the staff of the body.
constexpr std::array<std::array<std::string_view, 2>, 4> TRAVELLER_LEGS{{
    {"..b....b..t", ".bb....bb.t"},
    {"...b..b...t", "..bb..bb..t"},
    {"....bb....t", "....bb....t"},
    {"...b..b...t", "..bb..bb..t"},
}};
// The pattern rows are 11 characters wide, and a free column on either side leaves room for the
// outline. Of the 18 rows, 15 hold the figure, one is kept free above and two below. Longer
// patterns need a larger canvas here.
constexpr int TRAVELLER_WIDTH = 13;
constexpr int TRAVELLER_HEIGHT = 18;

// Any letter without a case of its own gets the boots' brown, so a mistyped pattern letter shows
// as a brown pixel instead of failing. The dots have to be filtered out before this is called, as
// draw_rows does.
Color traveller_colour(char c) {
    switch (c) {
        case 'h':
        case 'c':
            return ramps::RED.mid;
        case 'H':
        case 'C':
            return ramps::RED.light;
        case 'k':
            return ramps::RED.dark;
        case 'F':
        case 'a':
            return ramps::BONE.light;
        case 'e':
            return bake::OUTLINE;
        case 'p':
        case 't':
            return ramps::WOOD.mid;
        case 'P':
        case 'T':
            return ramps::WOOD.light;
        default:
            return ramps::WOOD.dark;  // 'b', the boots
    }
}

// The traveller at each step, outlined, its feet on the bottom row but one.
std::array<std::shared_ptr<Image>, 4> traveller_steps() {
    std::array<std::shared_ptr<Image>, 4> steps;
    for (size_t step = 0; step < steps.size(); ++step) {
        auto image = bake::canvas(TRAVELLER_WIDTH, TRAVELLER_HEIGHT);
        const int lift = step == 2 ? 1 : 0;
        // Takes the rows as auto because the body, the legs and the extra row are arrays of
        // different lengths. Column 0 of a pattern lands on image column 1, which keeps the left
        // edge free for the outline.
        const auto draw_rows = [&](auto rows, int first_row) {
            for (size_t row = 0; row < rows.size(); ++row) {
                for (size_t column = 0; column < rows[row].size(); ++column) {
                    const char c = rows[row][column];
                    if (c != '.') {
                        image->set_pixel(1 + static_cast<int>(column), first_row + static_cast<int>(row),
                                         traveller_colour(c));
                    }
                }
            }
        };
        // Unlifted, the body takes rows 1 to 13 and the legs rows 14 and 15. Lifted, both move up
        // by one, to rows 0 to 12 and 13 to 14.
        draw_rows(TRAVELLER_BODY, 1 - lift);
        draw_rows(TRAVELLER_LEGS[step], 14 - lift);
        // Lifting leaves row 15 empty, so one more row of leg and staff is drawn there. Without it
        // the passing step would float a pixel above the ground.
        if (lift != 0) draw_rows(std::array<std::string_view, 1>{"....bb....t"}, 15);
        // The outline grows around what is already drawn, so it has to come after the last row of
        // the figure.
        bake::add_outline(*image, bake::OUTLINE, 1, bake::Neighbourhood::Eight);
        steps[step] = image;
    }
    return steps;
}

// ---- Scenes ----------------------------------------------------------------------------------------------------

// One layer of scenery: a picture painted once, and what moves on it painted on every frame. At camera c its
// top-left stands at origin − c × parallax.
struct Layer {
    // May be empty for a layer that is wholly painted by animate. A picture meant to fill the view
    // must be as wide as the view plus the farthest its layer shifts: in the portal scene the
    // camera ends at 71, so the hills at parallax 0.55 shift by 39 and their 48 spare columns are
    // enough.
    std::shared_ptr<Image> art{};
    // 1 moves with the ground, 0 stands still like the skies, values between lag behind as distant
    // scenery does, and values above 1 rush past in front. At camera x 50 a layer of 0.25 has
    // moved 13 pixels to the left, 12.5 rounded.
    Vector2 parallax{1.0F, 1.0F};
    Vector2i origin{0, 0};
    // Paints over the layer's picture; `at` is where the layer's top-left stands in the view.
    std::function<void(Image& frame, Vector2i at, int picture)> animate{};
};

// What one picture of a journey shows.
struct Shot {
    // May hold fractions; rounding to whole pixels happens in layer_position, once for each layer.
    Vector2 camera;  // world pixels of the ground at the view's top-left
    // Given in the view and not in the world, so a scene that knows a world position has to take
    // the camera off it first.
    Vector2i feet;   // the traveller's feet in the view
    int step = 0;    // of the walk, 0..3
    bool visible = true;
    int hidden_from = VIEW_WIDTH;  // view columns from here on hide the traveller (a doorway)
};

struct Journey {
    // Names the output file and also feeds the number that film hands to the encoder. It is a view
    // of text it doesn't own, which is fine for the string literals used here.
    std::string_view path;
    std::vector<Layer> behind{};    // back to front, before the traveller
    std::vector<Layer> in_front{};  // after the traveller
    std::function<Shot(int picture)> shot{};
};

// The camera moves right and down, so layers move left and up. With origin y −40, camera y −34 and
// parallax 0.3 the product −10.2 rounds to −10 and the layer stands at −30. Anything that must
// stay locked to a layer has to round in the same way.
Vector2i layer_position(const Layer& layer, Vector2 camera) {
    return {layer.origin.x - static_cast<int>(std::lround(camera.x * layer.parallax.x)),
            layer.origin.y - static_cast<int>(std::lround(camera.y * layer.parallax.y))};
}

// List order is depth order: a later layer covers an earlier one, and a layer's moving parts cover
// its own picture. Something that moves behind a picture therefore needs a layer of its own,
// placed before it.
void draw_layers(Image& frame, const std::vector<Layer>& layers, Vector2 camera, int picture) {
    for (const Layer& layer : layers) {
        const Vector2i at = layer_position(layer, camera);
        if (layer.art) overlay(frame, *layer.art, at);
        if (layer.animate) layer.animate(frame, at, picture);
    }
}

// Integer division holds each step for three pictures: 0 to 2 show step 0, 3 to 5 step 1, and
// picture 12 is back at step 0. The result indexes the four traveller images, so the picture
// number must not be negative.
int walk_step(int picture) { return picture / 3 % 4; }  // a step every eighth of a second

// The traveller's images are made once and shared by all pictures of this video. The paint
// function refers to them and to the journey by reference, so it is usable only while film runs.
// Each call starts from a fresh canvas and carries nothing over, so a picture depends on its
// number alone.
bake::EncodedVideo film(const Journey& journey) {
    const auto steps = traveller_steps();
    const auto paint = [&](int picture) {
        const Shot shot = journey.shot(picture);
        auto frame = bake::canvas(VIEW_WIDTH, VIEW_HEIGHT);
        // A dark ground under everything, seen where no layer covers the view.
        frame->fill(bake::OUTLINE);
        draw_layers(*frame, journey.behind, shot.camera, picture);
        if (shot.visible) {
            const Image& traveller = *steps[static_cast<size_t>(shot.step)];
            // Turns the feet into the image's top-left: half the width to the left and 16 rows up,
            // so feet at {36, 152} put it at {30, 136}. The last row of boots then falls one row
            // above the feet's row, and their outline on it.
            const Vector2i at{shot.feet.x - TRAVELLER_WIDTH / 2, shot.feet.y - (TRAVELLER_HEIGHT - 2)};
            // Counts the image columns left of the doorway's edge. In the throne halls that edge
            // stands at view column 53 at the end: at picture 90 the image starts at 50, so 3 of
            // its 13 columns show, and from picture 93 none do. The clamp keeps the region inside
            // the image, and a width of zero is skipped.
            const int shown = std::clamp(shot.hidden_from - at.x, 0, traveller.width());
            if (shown > 0) overlay(*frame, *traveller.get_region({0, 0, shown, traveller.height()}), at);
        }
        draw_layers(*frame, journey.in_front, shot.camera, picture);
        return frame;
    };
    // The number comes from the path alone, so it is the same on every bake. Masking to 31 bits
    // keeps the cast to int from turning negative.
    return bake::film_scenery(VIEW_WIDTH, VIEW_HEIGHT, PICTURES,
                              static_cast<int>(engine::value_hash(journey.path) & 0x7FFFFFFF), paint);
}

// ---- Shared scenery --------------------------------------------------------------------------------------------

std::shared_ptr<Image> sky_layer(std::initializer_list<Color> bands, int bottom) {
    auto art = bake::canvas(VIEW_WIDTH, VIEW_HEIGHT);
    const std::vector<Color> colours(bands);
    // The bands end at `bottom`, and the last colour carries on from there, so the sky covers the
    // whole view whatever gaps the scenery leaves. The list needs at least one colour, since
    // back() is taken from it.
    bake::paint_bands(*art, {0, 0, VIEW_WIDTH, bottom}, colours, 6);
    art->fill_rect({0, bottom, VIEW_WIDTH, VIEW_HEIGHT - bottom}, colours.back());
    return art;
}

// Each entry is x, y and the cloud's width, in the layer's own pixels. The rest of the canvas
// stays empty, so overlay lets the sky through between the clouds.
std::shared_ptr<Image> cloud_layer(int width, std::initializer_list<std::array<int, 3>> clouds) {
    auto art = bake::canvas(width, VIEW_HEIGHT);
    for (const auto& [x, y, w] : clouds) bake::paint_cloud(*art, {x, y}, w, ramps::BONE);
    return art;
}

// Tall grass along the bottom of the view, in front of the traveller.
std::shared_ptr<Image> grass_front(int width, int64_t seed) {
    auto art = bake::canvas(width, VIEW_HEIGHT);
    engine::Rng rng(seed);
    for (int x = 0; x < width; ++x) {
        // A base of 6, up to 8 at random and a slow swell of ±5 that repeats about every 44
        // columns. The sum stays between 1 and 18 rows, so no column is left bare.
        const auto height = static_cast<int>(6 + rng.randi_range(0, 8) + 5 * std::sin(x / 7.0));
        for (int y = VIEW_HEIGHT - height; y < VIEW_HEIGHT; ++y) {
            const bool blade_tip = y == VIEW_HEIGHT - height;
            bake::plot(*art, x, y,
                       blade_tip ? ramps::MEADOW.light : (x % 3 == 0 ? ramps::MEADOW.dark : ramps::MEADOW.mid));
        }
    }
    // About one flower for every 12 columns, 14 to 18 rows above the bottom. They draw from the
    // same generator after the blades, so a change to the blades' random draws also moves the
    // flowers.
    for (int i = 0; i < width / 12; ++i) {
        const auto x = static_cast<int>(rng.randi_range(0, width - 1));
        bake::plot(*art, x, static_cast<int>(VIEW_HEIGHT - 14 - rng.randi_range(0, 4)), ramps::GOLD.highlight);
    }
    return art;
}

// A small castle on a far hill: towers and a keep in the colours of distance.
void far_castle(Image& image, int left, int base) {
    // `left` is the outer edge of the left tower and `base` the row the walls stand on. The keep
    // fills the 22 columns between two towers of 6, so the castle is 34 wide. The middle tower and
    // the gate share the centre at left + 17, and each roof overhangs its tower by a pixel on
    // either side.
    bake::paint_stonework(image, {left + 6, base - 22, 22, 22}, zone::FAR_STONE, {4, 3}, 61);
    bake::paint_battlements(image, left + 6, left + 28, base - 22, 2, 2, 2, zone::FAR_STONE);
    for (const int x : {left, left + 28}) {
        image.fill_rect({x, base - 28, 6, 28}, ramps::STONE.mid);
        image.fill_rect({x + 5, base - 28, 1, 28}, ramps::STONE.dark);
        const std::vector<Vector2> roof{point(static_cast<float>(x) - 1.0F, static_cast<float>(base - 27)),
                                        point(static_cast<float>(x) + 3.0F, static_cast<float>(base - 36)),
                                        point(static_cast<float>(x) + 7.0F, static_cast<float>(base - 27))};
        bake::fill_polygon(image, roof, ramps::RED.mid);
    }
    image.fill_rect({left + 14, base - 34, 6, 12}, ramps::STONE.mid);
    const std::vector<Vector2> roof{point(static_cast<float>(left) + 13.0F, static_cast<float>(base - 33)),
                                    point(static_cast<float>(left) + 17.0F, static_cast<float>(base - 42)),
                                    point(static_cast<float>(left) + 21.0F, static_cast<float>(base - 33))};
    bake::fill_polygon(image, roof, ramps::RED.light);
    image.fill_rect({left + 15, base - 8, 4, 8}, bake::OUTLINE);
}

// Hills along a layer with trees standing on them.
std::shared_ptr<Image> wooded_hills(int width, const bake::Ridge& ridge, const bake::ValueNoise& noise, int spacing,
                                    int crown) {
    auto art = bake::canvas(width, VIEW_HEIGHT);
    bake::paint_ridge(*art, ridge, noise);
    // The first tree stands half a spacing in: a spacing of 17 puts trees at 8, 25, 42 and so on.
    // The spacing must be at least 1 or the loop would not advance.
    for (int x = spacing / 2; x < width; x += spacing) {
        // The size varies with a hash of the position instead of a random draw, so the trees keep
        // their sizes when others are added. The foot is set as far below the ridge's top as the
        // tree is large, which roots bigger trees deeper in the hill.
        const int size = crown + static_cast<int>(engine::value_hash(x) % 3);
        bake::paint_tree(*art, {x, bake::ridge_top(ridge, noise, x) + size}, size, ramps::MEADOW, ramps::WOOD);
    }
    return art;
}

// A few birds crossing the sky, wings up and down.
void birds(Image& frame, Vector2i, int picture) {
    for (int k = 0; k < 3; ++k) {
        // The three birds fly at 2/3, 1 and 4/3 of a pixel a picture. The path is 20 wider than
        // the view and starts at −10, so the jump back happens out of sight: bird 2 is at 112 on
        // picture 30, beyond the last column 107, and at −10 on picture 35.
        const int x = static_cast<int>(engine::posmod(k * 41 + picture * (k + 2) / 3, VIEW_WIDTH + 20)) - 10;
        const int y = 30 + k * 13 + static_cast<int>(std::lround(2.0 * std::sin(picture / 6.0 + k)));
        // The wings change every four pictures, and adding k keeps neighbouring birds out of step.
        const bool wings_up = (picture / 4 + k) % 2 == 0;
        bake::plot(frame, x, y, bake::OUTLINE);
        bake::plot(frame, x - 1, y + (wings_up ? -1 : 0), bake::OUTLINE);
        bake::plot(frame, x + 1, y + (wings_up ? -1 : 0), bake::OUTLINE);
        bake::plot(frame, x - 2, y + (wings_up ? -1 : 1), bake::OUTLINE);
        bake::plot(frame, x + 2, y + (wings_up ? -1 : 1), bake::OUTLINE);
    }
}

// ---- portal: into the castle grounds ---------------------------------------------------------------------------

Journey castle_grounds_portal() {
    static constexpr int PAUSE = 24;  // the view waits while the traveller steps out of the portal
    const bake::ValueNoise noise(71);
    Journey journey{.path = "UI/story/video/portal.ogv"};

    auto sky = sky_layer({ramps::BLUE.light, ramps::BLUE.highlight, ramps::ICE.highlight}, 130);
    bake::paint_sun(*sky, {20, 22}, 6);
    journey.behind.push_back({.art = sky, .parallax = {0.0F, 0.0F}});
    journey.behind.push_back({.art = cloud_layer(VIEW_WIDTH + 12, {{{52, 44, 26}}, {{98, 24, 34}}, {{24, 70, 18}}}),
                              .parallax = {0.1F, 0.0F}});
    journey.behind.push_back({.parallax = {0.0F, 0.0F}, .animate = birds});

    auto far = bake::canvas(VIEW_WIDTH + 24, VIEW_HEIGHT);
    const bake::Ridge far_hills{.base = 124,
                                .rise = 16,
                                .wavelength = 30.0F,
                                .fill = ramps::TEAL.mid,
                                .crest = ramps::TEAL.light,
                                .shade = ramps::TEAL.mid,
                                .noise_row = 1.0F};
    bake::paint_ridge(*far, far_hills, noise);
    // The ridge is measured near the middle of the castle, which spans columns 74 to 107, and the
    // walls are sunk 3 rows below it, so the foot is less likely to hang in the air where the hill
    // falls away.
    far_castle(*far, 74, bake::ridge_top(far_hills, noise, 90) + 3);
    journey.behind.push_back({.art = far, .parallax = {0.25F, 0.0F}});

    journey.behind.push_back({.art = wooded_hills(VIEW_WIDTH + 48,
                                                  {.base = 140,
                                                   .rise = 12,
                                                   .wavelength = 24.0F,
                                                   .fill = ramps::MEADOW.mid,
                                                   .crest = ramps::MEADOW.light,
                                                   .shade = ramps::MEADOW.dark,
                                                   .noise_row = 4.0F},
                                                  noise, 17, 5),
                              .parallax = {0.55F, 0.0F}});

    auto ground = bake::canvas(VIEW_WIDTH + 90, VIEW_HEIGHT);
    const Color meadow[] = {ramps::MEADOW.light, ramps::MEADOW.mid, ramps::MEADOW.dark};
    // Painted from row 140 down before the road, whose rows 146 to 159 then cover it. The order
    // matters: the gradient is opaque and would hide the road if it came later.
    bake::dither_gradient(*ground, {0, 140, ground->width(), VIEW_HEIGHT - 140}, meadow);
    ground->fill_rect({0, 146, ground->width(), 14}, ramps::WOOD.light);
    ground->fill_rect({0, 146, ground->width(), 1}, ramps::WOOD.mid);
    ground->fill_rect({0, 159, ground->width(), 1}, ramps::WOOD.mid);
    for (int x = 0; x < ground->width(); ++x) {
        if (x % 5 != 0) bake::plot(*ground, x, 152, ramps::SAND.mid);
        if (engine::value_hash(x) % 7 == 0)
            bake::plot(*ground, x, 148 + static_cast<int>(engine::value_hash(x) % 10), ramps::SAND.light);
    }
    // The fence begins at column 40 to leave room for the portal, which at its widest reaches 8
    // columns either side of column 24. Posts stand 16 apart, and each 2-wide post is followed by
    // a 14-wide rail that ends at the next one. The last post gets no rail because nothing follows
    // it.
    for (int x = 40; x < ground->width(); x += 16) {
        ground->fill_rect({x, 138, 2, 8}, ramps::WOOD.mid);
        bake::plot(*ground, x, 138, ramps::WOOD.highlight);
        ground->fill_rect({x + 1, 139, 1, 7}, ramps::WOOD.dark);
        if (x + 16 < ground->width()) ground->fill_rect({x + 2, 140, 14, 1}, ramps::WOOD.mid);
    }
    engine::Rng rng(72);
    for (int i = 0; i < 50; ++i) {
        // Braces evaluate their parts from left to right, so x is drawn from the generator before
        // y in every build. The rows start at 162, below the road's edge. Every third plant is a
        // flower and the others are grass tufts.
        const Vector2i at{static_cast<int>(rng.randi_range(0, ground->width() - 1)),
                          static_cast<int>(rng.randi_range(162, VIEW_HEIGHT - 1))};
        if (i % 3 == 0) {
            bake::plot(*ground, at.x, at.y, i % 2 == 0 ? ramps::RED.light : ramps::BONE.highlight);
        } else {
            bake::paint_grass_tuft(*ground, at, ramps::MEADOW);
        }
    }
    journey.behind.push_back(
        {.art = ground, .animate = [](Image& frame, Vector2i at, int picture) {
             // Open in a quarter second, held while the traveller leaves, closed by 2.5 s.
             const float open = std::clamp(
                 std::min(static_cast<float>(picture) / 6.0F, static_cast<float>(60 - picture) / 12.0F), 0.0F, 1.0F);
             // At picture 3 the opening is 0.5, so half the height is 7; from 6 to 48 it is 14; at
             // 54 it is 7 again. Before the first growth and from picture 60 on it is 0 and the
             // portal is left out, so paint_portal gets no empty size.
             const int half_height = static_cast<int>(std::lround(14.0F * open));
             if (half_height < 1) return;
             // The place is taken from the ground layer's position, so once the view starts to
             // move the portal slides away with the road. The last argument is the time in
             // seconds.
             bake::paint_portal(frame, {at.x + 24, at.y + 138}, std::max(1, static_cast<int>(std::lround(8.0F * open))),
                                half_height, static_cast<float>(picture) / 24.0F);
         }});
    journey.in_front.push_back({.art = grass_front(VIEW_WIDTH + 140, 73), .parallax = {1.4F, 0.0F}});

    journey.shot = [](int picture) {
        Shot shot;
        // The camera waits for 24 pictures and then moves one pixel a picture, ending at 71.
        shot.camera = {static_cast<float>(std::max(0, picture - PAUSE)), 0.0F};
        shot.visible = picture >= 8;
        // From picture 8, when the portal has been fully open for two pictures, the feet go from
        // its centre at 24 to 36. Picture 16 gives 30 and picture 23 gives 35, so the camera takes
        // over at 24 without a jump. Before picture 8 the formula gives places left of the portal,
        // but the traveller is not shown then.
        shot.feet = {picture < PAUSE ? 24 + (picture - 8) * (WALKER_X - 24) / (PAUSE - 8) : WALKER_X, GROUND};
        shot.step = walk_step(picture);
        return shot;
    };
    return journey;
}

// ---- castleground: into the throne halls -----------------------------------------------------------------------

// The castle's wall behind the courtyard road, towers on it, and the hall's door at world x `door`.
std::shared_ptr<Image> castle_wall(int width, int door) {
    auto art = bake::canvas(width, VIEW_HEIGHT);
    bake::paint_stonework(*art, {0, 76, width, 70}, ramps::STONE, {8, 4}, 81);
    bake::paint_battlements(*art, 0, width, 76, 4, 3, 5, ramps::STONE);
    art->fill_rect({0, 76, width, 1}, ramps::STONE.light);
    for (int x = 10; x < width; x += 64) {
        // Keeps towers out of the hall's place. With the door at 120, the tower at 74 is 46 away
        // and stays, while the one at 138 is only 18 away and is left out.
        if (std::abs(x - door) < 40) continue;
        bake::paint_stonework(*art, {x, 50, 18, 96}, ramps::STONE, {6, 4}, 82 + x);
        art->fill_rect({x, 50, 1, 96}, ramps::STONE.light);
        art->fill_rect({x + 17, 50, 1, 96}, ramps::STONE.dark);
        bake::paint_battlements(*art, x - 1, x + 19, 50, 3, 2, 4, ramps::STONE);
        art->fill_rect({x + 7, 64, 3, 7}, bake::OUTLINE);
        art->fill_rect({x + 24, 88, 8, 20}, ramps::RED.mid);
        art->fill_rect({x + 24, 88, 2, 20}, ramps::RED.light);
        art->fill_rect({x + 27, 93, 2, 6}, ramps::GOLD.light);
    }
    // The hall: a taller face of darker stone with a great arched door, carpet running in.
    bake::paint_stonework(*art, {door - 20, 40, 56, 106}, zone::FAR_STONE, {8, 4}, 89);
    // The hall is painted after the wall and its towers, so it covers any part of a tower or
    // banner that reaches into its columns.
    bake::paint_battlements(*art, door - 20, door + 36, 40, 4, 3, 5, zone::FAR_STONE);
    art->fill_rect({door - 22, 40, 2, 106}, ramps::GOLD.mid);
    art->fill_rect({door + 36, 40, 2, 106}, ramps::GOLD.mid);
    // The arch is made of two circles and two rectangles, each dark shape 2 pixels inside its gold
    // one. The rectangles start at the circles' middle row, 101, and the dark one must come last,
    // because the gold one paints over the lower half of the dark circle.
    bake::fill_ellipse(*art, {door - 2, 92, 18, 18}, ramps::GOLD.mid);
    bake::fill_ellipse(*art, {door, 94, 14, 14}, bake::OUTLINE);
    art->fill_rect({door - 2, 101, 18, 45}, ramps::GOLD.mid);
    art->fill_rect({door, 101, 14, 45}, bake::OUTLINE);
    art->fill_rect({door + 3, 132, 8, 14}, ramps::RED.dark);
    art->fill_rect({door + 4, 138, 6, 8}, ramps::RED.mid);
    bake::fill_circle(*art, {door + 7, 60}, 5, ramps::GOLD.mid);
    bake::fill_circle(*art, {door + 7, 60}, 3, ramps::RED.light);
    return art;
}

Journey throne_halls_door() {
    // Static so that the lambdas below can use it without a capture. std::min takes it by
    // reference, which a plain local constant would not allow there, and the lambdas run long
    // after this function has returned.
    static constexpr int STOP = 70;   // the view halts with the door ahead and the traveller walks on into it
    static constexpr int DOOR = 120;  // world x of the doorway's dark inside
    const bake::ValueNoise noise(81);
    Journey journey{.path = "UI/story/video/castleground.ogv"};
    auto sky = sky_layer({ramps::BLUE.light, ramps::BLUE.highlight, ramps::ORANGE.highlight}, 120);
    bake::paint_sun(*sky, {60, 18}, 6);
    journey.behind.push_back({.art = sky, .parallax = {0.0F, 0.0F}});
    journey.behind.push_back(
        {.art = cloud_layer(VIEW_WIDTH + 10, {{{20, 30, 30}}, {{90, 40, 22}}}), .parallax = {0.1F, 0.0F}});
    journey.behind.push_back({.parallax = {0.0F, 0.0F}, .animate = birds});
    auto hills = bake::canvas(VIEW_WIDTH + 20, VIEW_HEIGHT);
    bake::paint_ridge(*hills,
                      {.base = 100,
                       .rise = 20,
                       .wavelength = 26.0F,
                       .fill = ramps::TEAL.mid,
                       .crest = ramps::TEAL.light,
                       .shade = ramps::TEAL.mid,
                       .noise_row = 2.0F},
                      noise);
    journey.behind.push_back({.art = hills, .parallax = {0.2F, 0.0F}});

    auto ground = castle_wall(VIEW_WIDTH + STOP + 10, DOOR);
    const Color lawn[] = {ramps::MEADOW.mid, ramps::MEADOW.dark};
    bake::dither_gradient(*ground, {0, 146, ground->width(), VIEW_HEIGHT - 146}, lawn);
    ground->fill_rect({0, 146, ground->width(), 2}, ramps::STONE.dark);
    ground->fill_rect({0, 148, ground->width(), 12}, ramps::WOOD.light);
    ground->fill_rect({0, 160, ground->width(), 1}, ramps::WOOD.mid);
    for (int x = 0; x < ground->width(); x += 3) {
        if (engine::value_hash(x) % 4 == 0)
            bake::plot(*ground, x, 150 + static_cast<int>(engine::value_hash(x + 1) % 9), ramps::SAND.light);
    }
    // Two rows of carpet laid across the dark edge of the wall, joining the carpet painted inside
    // the doorway.
    ground->fill_rect({DOOR + 2, 146, 10, 2}, ramps::RED.mid);
    journey.behind.push_back({.art = ground, .animate = [](Image& frame, Vector2i at, int picture) {
                                  // The torches stand 15 columns either side of the doorway's
                                  // centre at DOOR + 7. The flame changes every three pictures,
                                  // and the offset of 2 keeps the pair from flickering together.
                                  bake::paint_torch(frame, {at.x + DOOR - 8, at.y + 120}, picture / 3);
                                  bake::paint_torch(frame, {at.x + DOOR + 22, at.y + 120}, picture / 3 + 2);
                              }});
    auto hedges = bake::canvas(VIEW_WIDTH + 110, VIEW_HEIGHT);
    // The trees' feet lie below the view, so only their upper parts rise into it as a hedge.
    for (int x = 6; x < hedges->width(); x += 38) {
        bake::paint_tree(*hedges, {x, VIEW_HEIGHT + 2}, 7, ramps::MEADOW, ramps::WOOD);
        bake::paint_tree(*hedges, {x + 10, VIEW_HEIGHT + 4}, 6, ramps::MEADOW, ramps::WOOD);
    }
    journey.in_front.push_back({.art = hedges, .parallax = {1.4F, 0.0F}});

    journey.shot = [](int picture) {
        Shot shot;
        shot.camera = {static_cast<float>(std::min(picture, STOP)), 0.0F};
        // Until picture 70 the traveller stays at column 36 while the world slides past. Then the
        // view stands still and the surplus goes into the feet instead, so the walk over the
        // ground keeps one pixel a picture throughout.
        shot.feet = {WALKER_X + std::max(0, picture - STOP), GROUND};
        shot.step = walk_step(picture);
        // Inside the doorway the traveller is lost in its dark.
        shot.hidden_from = DOOR + 3 - static_cast<int>(shot.camera.x);
        return shot;
    };
    return journey;
}

// ---- cavern_arrival: into the water caverns --------------------------------------------------------------------

// The rock path down: a landing, a flight of steps, then the lower landing.
int cave_path(int world_x) {
    constexpr int TOP = 118;
    constexpr int STEPS_FROM = 44;
    constexpr int STEP_WIDTH = 7;
    constexpr int STEP_DROP = 4;
    constexpr int STEP_COUNT = 12;
    // The first step, from column 44, lies at 122, the next, from 51, at 126, and the twelfth,
    // from 121, at 166, where the clamp keeps the lower landing level. The separate test for
    // columns before 44 is needed because integer division rounds towards zero: column 43 would
    // give −1 / 7 + 1 = 1 and drop too early.
    const int step = std::clamp((world_x - STEPS_FROM) / STEP_WIDTH + 1, 0, STEP_COUNT);
    return TOP + (world_x < STEPS_FROM ? 0 : step * STEP_DROP);
}

Journey caverns_descent() {
    // In the layers of this scene a world row y is painted at row y + LIFT, and the origin of
    // −LIFT takes it back. Both have to change together.
    static constexpr int LIFT = 40;  // how far the layers reach above and below the view for the descent
    const bake::ValueNoise noise(91);
    Journey journey{.path = "UI/story/video/cavern_arrival.ogv"};

    auto back = bake::canvas(VIEW_WIDTH + 40, VIEW_HEIGHT + 2 * LIFT);
    bake::paint_cave_rock(*back, noise, {0, 0, back->width(), back->height()}, false);
    // Daylight from the way in, behind the traveller.
    bake::paint_glow(*back, point(0.0F, 110.0F), 70.0F, ramps::TEAL.highlight, 0.45F);
    for (const Vector2i spot : {Vector2i{60, 80}, Vector2i{100, 130}, Vector2i{130, 70}}) {
        bake::paint_mushroom(*back, spot, 4, spot.x % 20 == 0 ? ramps::VIOLET : ramps::TEAL, 1.0F);
    }
    journey.behind.push_back({.art = back, .parallax = {0.3F, 0.3F}, .origin = {0, -LIFT}});

    auto middle = bake::canvas(VIEW_WIDTH + 70, VIEW_HEIGHT + 2 * LIFT);
    for (int x = 8; x < middle->width(); x += 34) {
        const int height = 70 + static_cast<int>(engine::value_hash(x) % 40);
        const std::vector<Vector2> spire{point(static_cast<float>(x) - 9.0F, static_cast<float>(middle->height())),
                                         point(static_cast<float>(x), static_cast<float>(middle->height() - height)),
                                         point(static_cast<float>(x) + 9.0F, static_cast<float>(middle->height()))};
        bake::fill_polygon(*middle, spire, ramps::STONE.dark);
        const std::vector<Vector2> lit{point(static_cast<float>(x) - 9.0F, static_cast<float>(middle->height())),
                                       point(static_cast<float>(x), static_cast<float>(middle->height() - height)),
                                       point(static_cast<float>(x) - 3.0F, static_cast<float>(middle->height()))};
        bake::fill_polygon(*middle, lit, ramps::TEAL.dark);
    }
    journey.behind.push_back({.art = middle,
                              .parallax = {0.6F, 0.6F},
                              .origin = {0, -LIFT},
                              .animate = [](Image& frame, Vector2i at, int picture) {
                                  // The water's top row in the view. The camera's y goes from −34
                                  // to 14, which this layer follows at 0.6, so the surface rises
                                  // from row 188 to row 160 as the traveller descends, and the
                                  // height below it stays above zero.
                                  const int top = at.y + LIFT + 168;
                                  // The fraction of the video that has passed, from 0 to 95/96.
                                  // Passing −at.x tells the water how far its layer has scrolled,
                                  // so its pattern can move along with the spires.
                                  bake::paint_water(frame, {0, top, VIEW_WIDTH, VIEW_HEIGHT - top}, zone::DARK_WATER,
                                                    static_cast<float>(picture) / PICTURES, 92, -at.x);
                              }});

    // The path: rock under each column's ground, its top lit; lanterns on posts along it.
    auto path = bake::canvas(VIEW_WIDTH + PICTURES + 10, VIEW_HEIGHT + 2 * LIFT);
    // Painted column by column, so that the rock's top follows cave_path exactly, the same
    // function that places the feet, posts and mushrooms. The underside varies with the noise and
    // gives the ledge a rough lower edge.
    for (int x = 0; x < path->width(); ++x) {
        const int top = cave_path(x) + LIFT;
        const int bottom = top + 14 + static_cast<int>(6.0F * noise.at(static_cast<float>(x) / 5.0F, 30.0F));
        bake::paint_cave_rock(*path, noise, {x, top, 1, bottom - top}, true);
        bake::plot(*path, x, top, ramps::TEAL.light);
        bake::plot(*path, x, top + 1, ramps::TEAL.mid);
        // The last column before a drop gets a lit side of 4 rows, as high as one step. At column
        // 43 the path goes from 118 to 122, so the side covers the rows between the two levels.
        if (cave_path(x + 1) > cave_path(x)) path->fill_rect({x, top, 1, 4}, ramps::TEAL.mid);
    }
    // One lantern hangs over the upper landing, one over the steps and one over the lower landing.
    // At column 92 the path is on step 7, so the post stands at 118 + 28 = 146.
    for (const int x : {28, 92, 150}) {
        const int top = cave_path(x) + LIFT;
        path->fill_rect({x, top - 20, 2, 20}, ramps::WOOD.dark);
        path->fill_rect({x, top - 20, 6, 1}, ramps::WOOD.dark);
        bake::paint_lantern(*path, {x + 5, top - 19}, 1.3F);
    }
    for (const int x : {60, 70, 118, 126, 176}) {
        bake::paint_mushroom(*path, {x, cave_path(x) + LIFT}, 3 + static_cast<int>(engine::value_hash(x) % 4),
                             x % 3 == 0 ? ramps::VIOLET : ramps::TEAL, 1.2F);
    }
    // Without a parallax of its own the path moves exactly with the camera. Its top runs from −6
    // to −54 in the view, and with 272 rows it still reaches past the bottom.
    journey.behind.push_back({.art = path, .origin = {0, -LIFT}});

    auto roof = bake::canvas(VIEW_WIDTH + 140, VIEW_HEIGHT + 2 * LIFT);
    engine::Rng rng(93);
    // The distance to the next spike is drawn after this spike's length and width, so the order of
    // the draws decides the whole roof. The smallest distance must stay above zero or the loop
    // would not end.
    for (int x = 0; x < roof->width(); x += static_cast<int>(rng.randi_range(10, 20))) {
        const auto length = static_cast<float>(rng.randi_range(20, 60));
        const auto half = static_cast<float>(rng.randi_range(4, 8));
        const std::vector<Vector2> spike{point(static_cast<float>(x) - half, 0.0F),
                                         point(static_cast<float>(x) + half, 0.0F),
                                         point(static_cast<float>(x), length)};
        bake::fill_polygon(*roof, spike, bake::OUTLINE);
        bake::draw_line(*roof, {x - static_cast<int>(half) + 1, 0}, {x, static_cast<int>(length) - 1},
                        ramps::STONE.dark);
    }
    // A solid strip over the tops of the spikes, painted last so that it closes the gaps between
    // them.
    roof->fill_rect({0, 0, roof->width(), 10}, bake::OUTLINE);
    journey.in_front.push_back({.art = roof, .parallax = {1.3F, 1.3F}, .origin = {0, -LIFT}});

    journey.shot = [](int picture) {
        Shot shot;
        const float x = static_cast<float>(picture);
        // The view glides down the steps while the feet take them one by one.
        const float smooth_path = 118.0F + std::clamp((x + WALKER_X - 44.0F) * 4.0F / 7.0F, 0.0F, 48.0F);
        shot.camera = {x, smooth_path - GROUND};
        // The camera is rounded exactly as layer_position rounds it for the path, so the feet meet
        // the painted step on every picture. At picture 11 the world column is 47, the path 122
        // and the camera −32.3, so the feet stand at row 154; on the upper landing they are at
        // 152.
        shot.feet = {WALKER_X, cave_path(picture + WALKER_X) - static_cast<int>(std::lround(shot.camera.y))};
        shot.step = walk_step(picture);
        return shot;
    };
    return journey;
}

// ---- cavern_to_desert: into the sunken sands -------------------------------------------------------------------

Journey desert_crossing() {
    static constexpr int MOUTH = 64;  // world x where the cave gives onto the sand
    const bake::ValueNoise noise(101);
    Journey journey{.path = "UI/story/video/cavern_to_desert.ogv"};
    auto sky = sky_layer({ramps::BLUE.light, ramps::BLUE.highlight, ramps::ICE.highlight}, 126);
    bake::paint_sun(*sky, {74, 28}, 9);
    journey.behind.push_back({.art = sky, .parallax = {0.0F, 0.0F}});

    auto far = bake::canvas(VIEW_WIDTH + 30, VIEW_HEIGHT);
    const bake::Ridge far_dunes{.base = 124,
                                .rise = 18,
                                .wavelength = 30.0F,
                                .fill = ramps::SAND.highlight,
                                .crest = ramps::BONE.highlight,
                                .shade = ramps::SAND.light,
                                .shadow = 4.0F,
                                .noise_row = 1.0F};
    bake::paint_ridge(*far, far_dunes, noise);
    for (const int x : {80, 86, 100}) {
        bake::paint_column(*far, {x, bake::ridge_top(far_dunes, noise, x) + 2}, 3, x == 86 ? 16 : 9, x != 86,
                           ramps::SAND);
    }
    journey.behind.push_back({.art = far, .parallax = {0.25F, 0.0F}});

    auto middle = bake::canvas(VIEW_WIDTH + 60, VIEW_HEIGHT);
    const bake::Ridge dunes{.base = 140,
                            .rise = 16,
                            .wavelength = 26.0F,
                            .fill = ramps::SAND.light,
                            .crest = ramps::SAND.highlight,
                            .shade = ramps::ORANGE.light,
                            .shadow = 4.0F,
                            .noise_row = 3.0F};
    bake::paint_ridge(*middle, dunes, noise);
    // Dark water with a lighter pool inside it. The palms come afterwards, so their trunks stand
    // in front of it.
    bake::fill_ellipse(*middle, {110, 138, 40, 8}, ramps::BLUE.mid);
    bake::fill_ellipse(*middle, {114, 139, 30, 4}, ramps::BLUE.light);
    bake::paint_palm(*middle, {108, 142}, 24, -4, ramps::MEADOW, ramps::WOOD);
    bake::paint_palm(*middle, {148, 141}, 20, 4, ramps::MEADOW, ramps::WOOD);
    journey.behind.push_back({.art = middle, .parallax = {0.5F, 0.0F}});

    auto ground = bake::canvas(VIEW_WIDTH + 110, VIEW_HEIGHT);
    bake::paint_ridge(*ground,
                      {.base = 150,
                       .rise = 4,
                       .wavelength = 20.0F,
                       .fill = ramps::SAND.highlight,
                       .crest = ramps::BONE.highlight,
                       .shade = ramps::SAND.light,
                       .noise_row = 5.0F},
                      noise);
    bake::paint_ripples(*ground, 158, 8.0, 6, ramps::SAND.light);
    // The cave the traveller leaves: rock over a low roof, a dark inside that lightens towards the way out, and
    // the cliff's sunlit face above the mouth.
    constexpr int ROOF = 88;
    // Repaints the first 64 columns of the finished sand layer from top to bottom. No pixel is
    // left empty there, so the sky, sun and dunes of the layers behind stay hidden inside the
    // cave.
    for (int x = 0; x < MOUTH; ++x) {
        const int roof = ROOF - static_cast<int>(std::lround(6.0F * noise.at(static_cast<float>(x) / 6.0F, 40.0F)));
        bake::paint_cave_rock(*ground, noise, {x, 0, 1, roof}, true);
        bake::plot(*ground, x, roof, ramps::STONE.dark);
        // The share of lighter pixels grows with the square of the distance: none at column 0, a
        // quarter at 32 and nearly all at 63. Most of the cave therefore stays dark and the light
        // gathers at the mouth.
        const float light = static_cast<float>(x) / MOUTH;
        for (int y = roof + 1; y < VIEW_HEIGHT; ++y) {
            const bool floor = y >= 150;
            Color inside = bake::dithered(x, y, light * light) ? ramps::STONE.dark : bake::OUTLINE;
            // The floor uses the same dither as the air above, but in sand and stone. It starts at
            // row 150, the base of the sand outside, and that first row is then overpainted as a
            // plain edge.
            if (floor) inside = bake::dithered(x, y, light * light) ? ramps::SAND.mid : ramps::STONE.dark;
            if (y == 150) inside = ramps::STONE.mid;
            bake::plot(*ground, x, y, inside);
        }
    }
    // Comes after the cave's columns because it repaints the last two of them: a solid sunlit
    // edge, and beside it a dithered column that softens the change to rock.
    for (int y = 0; y < ROOF; ++y) {
        bake::plot(*ground, MOUTH - 1, y, ramps::ORANGE.mid);
        bake::plot(*ground, MOUTH - 2, y, bake::dithered(MOUTH - 2, y, 0.5F) ? ramps::ORANGE.mid : ramps::STONE.dark);
    }
    journey.behind.push_back({.art = ground});

    // Rock hanging from the roof in front, near the way out.
    auto drips = bake::canvas(VIEW_WIDTH + 120, VIEW_HEIGHT);
    for (int k = 0; k < 4; ++k) {
        // The four spikes hang at columns 28, 39, 50 and 61, and their tips reach rows 90 and 100
        // in turn. All lie before the mouth, so they leave the view with the cave.
        const float x = static_cast<float>(MOUTH - 36 + k * 11);
        const std::vector<Vector2> drip{point(x - 4.0F, 0.0F), point(x + 4.0F, 0.0F),
                                        point(x, static_cast<float>(ROOF + 2 + (k % 2) * 10))};
        bake::fill_polygon(*drips, drip, bake::OUTLINE);
        bake::draw_line(*drips, {static_cast<int>(x) - 3, 0}, {static_cast<int>(x), ROOF + 1 + (k % 2) * 10},
                        ramps::STONE.dark);
    }
    journey.in_front.push_back({.art = drips, .parallax = {1.2F, 0.0F}});
    // Sand blown along by the wind, over everything.
    journey.in_front.push_back({.animate = [](Image& frame, Vector2i, int picture) {
        for (int k = 0; k < 18; ++k) {
            // Grains move 3, 4 or 5 pixels a picture and wrap on a path 20 wider than the view, so
            // they appear and vanish outside it. The start rows spread over 80 rows, and a sine
            // with a phase of its own makes each grain bob by up to 2.
            const int x = static_cast<int>(engine::posmod(k * 37 + picture * (3 + k % 3), VIEW_WIDTH + 20)) - 10;
            const int y = 110 + static_cast<int>(engine::posmod(k * 53, 80)) +
                          static_cast<int>(std::lround(2.0 * std::sin(picture / 5.0 + k)));
            // The limit is a view column: 76 at first, 12 beyond the mouth, and one less on each
            // picture. The mouth itself slides left slightly faster, at 1.1, so the wind keeps its
            // distance from the cave.
            if (x < MOUTH + 12 - picture) continue;  // no wind inside the cave
            frame.fill_rect({x, y, 2, 1}, k % 2 == 0 ? ramps::SAND.highlight : ramps::ORANGE.light);
        }
    }});

    journey.shot = [](int picture) {
        Shot shot;
        // A little faster than the other journeys, with the feet held at column 36. The
        // traveller's world column passes the mouth at 64 on about picture 26, just over a second
        // in.
        shot.camera = {static_cast<float>(picture) * 1.1F, 0.0F};
        shot.feet = {WALKER_X, GROUND};
        shot.step = walk_step(picture);
        return shot;
    };
    return journey;
}

// ---- iceberg: into the frostmarch ------------------------------------------------------------------------------

void northern_lights(Image& image, int picture) {
    // The fine ripple drifts by 0.15 a picture and the wide swing by only 0.045, so the curtain
    // changes shape as it moves instead of sliding along as one piece.
    const float shift = static_cast<float>(picture) * 0.15F;
    bake::paint_northern_lights(image,
                                {.base = 58,
                                 .swing = 9.0F,
                                 .period = 19.0F,
                                 .ripple = 4.0F,
                                 .ripple_period = 7.0F,
                                 .height = 22,
                                 .bright = 3,
                                 .phase = shift * 0.3F,
                                 .ripple_phase = shift},
                                ramps::TEAL.light, ramps::TEAL.highlight);
}

Journey frozen_shore() {
    static constexpr int STOP = 80;     // the view halts with the portal in sight
    static constexpr int PORTAL = 160;  // its world x
    const bake::ValueNoise noise(111);
    Journey journey{.path = "UI/story/video/iceberg.ogv"};
    auto sky = sky_layer({ramps::BLUE.dark, ramps::VIOLET.dark, ramps::VIOLET.mid}, 120);
    bake::scatter_stars(*sky, {0, 0, VIEW_WIDTH, 100}, 50, 112, ramps::BLUE.light, ramps::BONE.highlight);
    bake::fill_circle(*sky, {20, 20}, 5, ramps::BONE.highlight);
    // A disc in the topmost sky colour cuts into the bright one up and to the right, leaving a
    // crescent. It blends in only while that colour is the sky around it, so the two discs and the
    // first band belong together.
    bake::fill_circle(*sky, {22, 18}, 4, ramps::BLUE.dark);
    // The lights are painted as part of the sky layer, before the peaks, so the mountains cover
    // whatever hangs low enough to meet them.
    journey.behind.push_back({.art = sky, .parallax = {0.0F, 0.0F}, .animate = [](Image& frame, Vector2i, int picture) {
                                  northern_lights(frame, picture);
                              }});

    auto peaks = bake::canvas(VIEW_WIDTH + 16, VIEW_HEIGHT);
    const bake::Ridge mountains{.base = 118,
                                .rise = 40,
                                .wavelength = 22.0F,
                                .octaves = 4,
                                .fill = ramps::BLUE.mid,
                                .crest = ramps::BONE.highlight,
                                .shade = ramps::BLUE.dark,
                                .shadow = 3.0F,
                                .noise_row = 1.0F};
    bake::paint_ridge(*peaks, mountains, noise);
    // The caps take the same ridge and noise as the mountains, which is what makes the snow follow
    // their crests. The low ridge comes after both and covers the mountains' feet.
    bake::paint_snow_caps(*peaks, mountains, noise, 7, ramps::BONE.light, ramps::BONE.light);
    bake::paint_ridge(*peaks,
                      {.base = 122,
                       .rise = 6,
                       .wavelength = 10.0F,
                       .fill = ramps::BLUE.dark,
                       .crest = ramps::ICE.mid,
                       .shade = ramps::BLUE.dark,
                       .noise_row = 6.0F},
                      noise);
    journey.behind.push_back({.art = peaks, .parallax = {0.12F, 0.0F}});

    // The water has a layer of its own before the icebergs, because a layer's moving parts are
    // painted over its picture: in the bergs' layer it would flood them. Both use a parallax of
    // 0.35, so the bergs do not slide over the waves.
    journey.behind.push_back({.parallax = {0.35F, 0.0F}, .animate = [](Image& frame, Vector2i at, int picture) {
                                  bake::paint_water(frame, {0, 122, VIEW_WIDTH, 30}, zone::COLD_SEA,
                                                    static_cast<float>(picture) / PICTURES, 113, -at.x);
                              }});
    auto ice = bake::canvas(VIEW_WIDTH + 40, VIEW_HEIGHT);
    bake::paint_iceberg(*ice, {30, 134}, 26, 16, 114);
    bake::paint_iceberg(*ice, {96, 128}, 16, 8, 115);
    bake::paint_iceberg(*ice, {128, 140}, 20, 11, 116);
    journey.behind.push_back({.art = ice, .parallax = {0.35F, 0.0F}});

    auto shore = bake::canvas(VIEW_WIDTH + STOP + 10, VIEW_HEIGHT);
    bake::paint_ridge(*shore,
                      {.base = 146,
                       .rise = 5,
                       .wavelength = 18.0F,
                       .fill = ramps::BONE.light,
                       .crest = ramps::BONE.highlight,
                       .shade = ramps::BONE.mid,
                       .noise_row = 3.0F},
                      noise);
    for (int x = 0; x < shore->width(); ++x) {
        for (int y = 160; y < VIEW_HEIGHT; ++y) {
            // Keeps only the noise's high values, which leaves scattered patches of ice. Dividing
            // x by 9 but y by 4 stretches them sideways, so they lie flat on the ground.
            if (noise.fractal(static_cast<float>(x) / 9.0F, static_cast<float>(y) / 4.0F, 2) > 0.72F) {
                bake::plot(*shore, x, y, bake::dithered(x, y, 0.5F) ? ramps::ICE.highlight : ramps::BONE.highlight);
            }
        }
    }
    for (const int x : {12, 58, 96})
        bake::paint_pine(*shore, {x, 148}, 30 + static_cast<int>(engine::value_hash(x) % 10), ramps::TEAL, true);
    // The pillars cover columns 144 to 149 and 170 to 175, and the portal, 8 to either side of
    // 160, fits between them with a small gap. The lintel above reaches 3 pixels beyond each
    // pillar and ends at row 109, right where they begin.
    for (const int left : {PORTAL - 16, PORTAL + 10}) {
        shore->fill_rect({left, 110, 6, 40}, ramps::STONE.mid);
        shore->fill_rect({left, 110, 2, 40}, ramps::STONE.light);
        shore->fill_rect({left + 5, 110, 1, 40}, ramps::STONE.dark);
    }
    shore->fill_rect({PORTAL - 19, 104, 38, 6}, ramps::STONE.mid);
    shore->fill_rect({PORTAL - 19, 104, 38, 2}, ramps::BONE.highlight);
    journey.behind.push_back(
        {.art = shore, .animate = [](Image& frame, Vector2i at, int picture) {
             bake::paint_portal(frame, {at.x + PORTAL, at.y + 130}, 8, 18, static_cast<float>(picture) / 24.0F);
         }});

    auto drifts = bake::canvas(VIEW_WIDTH + 120, VIEW_HEIGHT);
    bake::paint_ridge(*drifts,
                      {.base = 186,
                       .rise = 14,
                       .wavelength = 16.0F,
                       .fill = ramps::BONE.light,
                       .crest = ramps::BONE.highlight,
                       .shade = ramps::BONE.mid,
                       .noise_row = 9.0F},
                      noise);
    journey.in_front.push_back({.art = drifts, .parallax = {1.35F, 0.0F}});
    // Snow falling across the view.
    journey.in_front.push_back({.animate = [](Image& frame, Vector2i, int picture) {
        for (int k = 0; k < 60; ++k) {
            // Speed and size go together: flakes fall 1, 2 or 3 pixels a picture, and the fastest
            // are drawn larger, as if nearer.
            const int speed = 1 + k % 3;
            // The flakes drift left at half their falling speed, so the sum soon turns negative,
            // and posmod brings it back into the view: flake 0 at picture 10 gives −5 and lands on
            // column 103. A plain % would leave it at −5.
            const int x = static_cast<int>(engine::posmod(k * 29 - picture * speed / 2, VIEW_WIDTH));
            const int y = static_cast<int>(engine::posmod(k * 47 + picture * speed, VIEW_HEIGHT));
            if (speed == 3) {
                frame.fill_rect({x, y, 2, 2}, ramps::BONE.highlight);
            } else {
                bake::plot(frame, x, y, speed == 1 ? ramps::BONE.light : ramps::BONE.highlight);
            }
        }
    }});

    journey.shot = [](int picture) {
        Shot shot;
        // At picture 80 the portal stands at view column 80. The traveller then walks on from 36
        // to 51, so the video ends with the portal still ahead.
        shot.camera = {static_cast<float>(std::min(picture, STOP)), 0.0F};
        shot.feet = {WALKER_X + std::max(0, picture - STOP), GROUND};
        shot.step = walk_step(picture);
        return shot;
    };
    return journey;
}

// The videos are filmed side by side, one thread each: the encoder's work is most of the bake's time, and each
// video's bytes depend on nothing but its own journey.
void bake_journey_videos(bake::BakeOutput& output) {
    // The scenes are built here on one thread, before any filming starts. From then on the list is
    // const, and the threads only read it.
    const std::vector<Journey> journeys{castle_grounds_portal(), throne_halls_door(), caverns_descent(),
                                        desert_crossing(), frozen_shore()};
    // Sized before the threads start, so each one writes to its own element and the vector does
    // not grow under them. This is why no lock is needed, and why the results keep the journeys'
    // order whichever thread ends first.
    std::vector<bake::EncodedVideo> videos(journeys.size());
    {
        // Leaving this block destroys the crew, and a jthread joins when destroyed, so every video
        // is complete before the writing below begins. Without the inner block the loop could read
        // videos that are still being filmed.
        std::vector<std::jthread> crew;
        for (size_t i = 0; i < journeys.size(); ++i) {
            // The index is copied into the lambda because the loop goes on changing i while the
            // thread runs.
            crew.emplace_back([&journeys, &videos, i] { videos[i] = film(journeys[i]); });
        }
    }
    // Written one after another on the calling thread, so the output is not used by several
    // threads at once and the files come in a fixed order.
    for (size_t i = 0; i < journeys.size(); ++i) output.write_video(journeys[i].path, videos[i]);
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_journey_videos); }
