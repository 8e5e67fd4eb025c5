// Bakes the six minigames' icons, Icons/UI/minigame_{darts,fishing,dungeon,stack,snake,tower}.png, 40 × 40 (the
// hub's minigame buttons show them at 40 × 40), and their play tickets, Icons/UI/play_ticket_{darts,fishing,dig,
// stack,snake,tower}.png, 60 × 30 (the currency counters draw a ticket 60 × 30).
//
// Each game's picture is drawn from one design at two sizes: whole on its icon and at half size as the emblem on
// its ticket, whose paper is banded in the game's colour.

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Lighting;
using engine::Vector2;
namespace ramps = bake::ramps;

// Also the width of the coordinate space the designs are written in: drawn divides by it, so the
// designs' numbers depend on it as much as the icon files do.
constexpr int ICON_SIZE = 40;
constexpr int TICKET_WIDTH = 60;
constexpr int TICKET_HEIGHT = 30;
// Equals the height of the ticket's paper face, TICKET_HEIGHT - 10, so the emblem fills it from
// top to bottom.
constexpr int EMBLEM_SIZE = 20;
constexpr engine::Color WHITE(1, 1, 1, 1);
constexpr engine::Color CLEAR(0, 0, 0, 0);

// A design drawn in the coordinates of the 40 px icon, scaled onto a canvas of any size.
class Design {
public:
    // Keeps a reference to the canvas, which must outlive the design.
    Design(bake::PartCanvas& canvas, float scale) : c_(canvas), s_(scale) {}

    Vector2 at(float x, float y) const { return {x * s_, y * s_}; }
    // Rounds down, so at half size the coordinates 32 and 33 both land on pixel 16, and details
    // one unit apart can merge.
    engine::Vector2i pixel(float x, float y) const {
        return {static_cast<int>(std::floor(x * s_)), static_cast<int>(std::floor(y * s_))};
    }
    // Rounds to nearest but gives at least one pixel, so thin details survive the small size: at
    // half size 7 becomes 4 and 1 stays 1.
    int length(float v) const { return std::max(1, static_cast<int>(std::lround(v * s_))); }

    // Scales the points without rounding them, so fractional corners such as 38.5 reach the fill
    // intact. The shape is filled flat in the ramp's middle tone first; lay then takes the ramp
    // and the lighting for it.
    void polygon(std::initializer_list<Vector2> points, const bake::Ramp& ramp, Lighting lighting = Lighting::Rim,
                 bool separate = false) {
        std::vector<Vector2> scaled;
        for (const Vector2& p : points) scaled.push_back(p * s_);
        bake::fill_polygon(c_.part(), scaled, ramp.mid);
        c_.lay(ramp, lighting, separate);
    }
    void ellipse(float x, float y, float w, float h, const bake::Ramp& ramp, Lighting lighting = Lighting::Round,
                 bool separate = false) {
        c_.ellipse(box(x, y, w, h), ramp, lighting, separate);
    }
    // Paints straight onto the finished art, with no ramp or lighting. It must therefore follow
    // the part it decorates, or that part would cover it.
    void ellipse_colour(float x, float y, float w, float h, const engine::Color& colour) {
        bake::fill_ellipse(c_.art(), box(x, y, w, h), colour);
    }
    void rect(float x, float y, float w, float h, const bake::Ramp& ramp, Lighting lighting = Lighting::Rim,
              bool separate = false) {
        c_.rect(box(x, y, w, h), ramp, lighting, separate);
    }
    void rect_colour(float x, float y, float w, float h, const engine::Color& colour) {
        c_.art().fill_rect(box(x, y, w, h), colour);
    }
    // A stroke through the points, one part.
    void path(std::initializer_list<Vector2> points, float width, const bake::Ramp& ramp,
              Lighting lighting = Lighting::Rim, bool separate = false) {
        // All segments go onto one layer before the single lay, so the stroke is shaded as a whole
        // and its bends show no seams.
        engine::Image& layer = c_.part();
        // Null until the first point has been passed, so n points give n - 1 segments and a lone
        // point draws nothing.
        const Vector2* previous = nullptr;
        for (const Vector2& p : points) {
            if (previous != nullptr) {
                bake::draw_line(layer, pixel(previous->x, previous->y), pixel(p.x, p.y), ramp.mid, length(width));
            }
            previous = &p;
        }
        c_.lay(ramp, lighting, separate);
    }
    void line_colour(float x0, float y0, float x1, float y1, const engine::Color& colour) {
        bake::draw_line(c_.art(), pixel(x0, y0), pixel(x1, y1), colour);
    }
    void dot(float x, float y, const engine::Color& colour) {
        const engine::Vector2i p = pixel(x, y);
        c_.art().set_pixel(p.x, p.y, colour);
    }

private:
    // Corner and size are rounded separately, so shapes that just touch at full size may overlap
    // by a row at half size: a rect at y 24, 7 high, covers rows 12 to 15, while its neighbour at
    // y 31 starts at row 15.
    engine::Rect2i box(float x, float y, float w, float h) const {
        const engine::Vector2i p = pixel(x, y);
        return {p.x, p.y, length(w), length(h)};
    }

    bake::PartCanvas& c_;
    float s_;
};

// The rings share the centre (18.5, 22.5): each step in moves the corner by half of what the size
// loses. The odd sizes keep them concentric at half size too, where x 3 with width 31 becomes 1
// and 16, and x 7 with width 23 becomes 3 and 12, both centred on 9.
void darts(Design& d) {
    d.ellipse(3, 7, 31, 31, ramps::RED, Lighting::Round);
    d.ellipse_colour(7, 11, 23, 23, ramps::BONE.light);
    d.ellipse_colour(11, 15, 15, 15, ramps::RED.mid);
    d.ellipse_colour(15, 19, 7, 7, ramps::BONE.highlight);
    d.ellipse_colour(17, 21, 3, 3, ramps::RED.light);
    d.path({{19, 21}, {32, 8}}, 2, ramps::STONE, Lighting::Shiny, true);
    d.polygon({{31, 9}, {35, 1.5F}, {38.5F, 4.5F}}, ramps::BLUE, Lighting::Rim, true);
    d.polygon({{31, 9}, {38.5F, 4.5F}, {38, 10.5F}}, ramps::BLUE, Lighting::Rim, true);
}

void fishing(Design& d) {
    d.line_colour(33, 0, 31, 16, ramps::BONE.light);
    d.polygon({{9, 24.5F}, {1.5F, 17}, {3.5F, 24.5F}, {1.5F, 32}}, ramps::BLUE, Lighting::Rim);
    d.polygon({{14, 19}, {19, 12}, {25, 18.5F}}, ramps::BLUE, Lighting::Rim);
    // Laid after the tail and fin, so that the body covers their roots.
    d.ellipse(6, 17, 28, 15, ramps::BLUE, Lighting::Round, true);
    d.ellipse_colour(12, 26, 17, 5, ramps::ICE.light);
    d.rect_colour(25, 20, 4, 4, WHITE);
    d.rect_colour(27, 21, 2, 2, bake::OUTLINE);
    // Starts at (31, 16), where the line from the top edge ends, and comes after the body because
    // the hook overlaps it.
    d.path({{31, 16}, {31, 22}, {33, 24}, {35, 22}}, 1, ramps::STONE, Lighting::Shiny);
}

void dungeon(Design& d) {
    d.rect(4, 5, 32, 33, ramps::STONE, Lighting::Rim);
    for (const float y : {12.0F, 19.0F, 26.0F, 33.0F}) d.rect_colour(5, y, 30, 1, ramps::STONE.dark);
    for (const Vector2 joint : {Vector2{10, 6}, Vector2{27, 13}, Vector2{8, 20}, Vector2{31, 27}, Vector2{14, 34}}) {
        d.rect_colour(joint.x, joint.y, 1, 6, ramps::STONE.dark);
    }
    // The ellipse is widest at y 18, where the rectangle of the same width begins, so the two join
    // into one arched doorway without a step.
    d.ellipse_colour(11, 10, 18, 16, bake::OUTLINE);
    d.rect_colour(11, 18, 18, 20, bake::OUTLINE);
    d.rect_colour(13, 33, 14, 3, ramps::ORANGE.dark);
    d.rect_colour(16, 34, 8, 2, ramps::ORANGE.mid);
    d.path({{8, 37}, {30, 13}}, 3, ramps::WOOD, Lighting::Rim, true);
    // The points run along the outer curve of the head and back along the inner one. It is laid
    // after the handle to cover its upper end.
    d.polygon({{23.5F, 4.5F}, {29, 6}, {33, 8.5F}, {36.5F, 12.5F}, {38.5F, 18.5F}, {36, 19}, {33.5F, 15},
               {30.5F, 12.5F}, {27.5F, 10}, {23, 7.5F}},
              ramps::STONE, Lighting::Shiny, true);
}

void stack(Design& d) {
    d.rect(4, 31, 32, 7, ramps::BLUE, Lighting::Shiny, true);
    d.rect(7, 24, 27, 7, ramps::MEADOW, Lighting::Shiny, true);
    // Each block's y plus 7 is the y of the one below, so a change of height must be carried
    // through the whole pile.
    d.rect(9, 17, 22, 7, ramps::GOLD, Lighting::Shiny, true);
    // The next block dropping onto the stack.
    d.rect(13, 8, 21, 7, ramps::RED, Lighting::Shiny, true);
    for (const float x : {16.0F, 23.0F, 30.0F}) d.rect_colour(x, 2, 1, 4, ramps::BONE.light);
}

void snake(Design& d) {
    d.ellipse(27, 26, 11, 11, ramps::RED, Lighting::Round);
    d.rect_colour(32, 23, 1, 3, ramps::WOOD.mid);
    d.rect_colour(33, 23, 3, 2, ramps::MEADOW.light);
    // Runs from tail to head; the head is laid later, over the path's last point.
    d.path({{3, 34}, {15, 34}, {22, 29}, {19, 23}, {11, 21}, {8, 15}, {13, 10}, {24, 9}}, 5, ramps::MEADOW,
           Lighting::Rim, true);
    for (const Vector2 mark : {Vector2{8, 34}, Vector2{15, 33}, Vector2{19, 27}, Vector2{13, 21}, Vector2{9, 15},
                               Vector2{15, 10}}) {
        d.dot(mark.x, mark.y, ramps::OLIVE.dark);
    }
    d.ellipse(22, 4, 12, 10, ramps::MEADOW, Lighting::Round, true);
    d.rect_colour(29, 6, 2, 2, WHITE);
    d.dot(30, 7, bake::OUTLINE);
    d.path({{33, 11}, {37, 12}, {39, 10}}, 1, ramps::RED, Lighting::Flat);
    // The second prong of the tongue, whose first is the end of the path above.
    d.dot(38, 13, ramps::RED.mid);
}

// Tower Swing: a block swinging on its rope over the floors stacked so far.
void tower(Design& d) {
    d.rect(7, 30, 26, 8, ramps::SAND, Lighting::Rim, true);
    d.rect(9, 22, 22, 8, ramps::SAND, Lighting::Rim, true);
    for (const Vector2 window :
         {Vector2{11, 32}, Vector2{18.5F, 32}, Vector2{26, 32}, Vector2{13, 24}, Vector2{24, 24}}) {
        d.rect_colour(window.x, window.y, 3, 4, ramps::BLUE.dark);
    }
    d.line_colour(21, 0, 24, 6, ramps::WOOD.light);
    // A parallelogram, tilted as if in mid-swing; the rope ends at about the middle of its top
    // edge.
    d.polygon({{16, 8}, {31, 5.5F}, {32.5F, 14}, {17.5F, 16.5F}}, ramps::SAND, Lighting::Rim, true);
    d.rect_colour(23, 9, 3, 4, ramps::BLUE.dark);
}

struct Minigame {
    const char* icon;     // the name in the icon's file
    const char* ticket;   // the ticket's art name
    // Called once for the icon and once for the ticket's emblem, so it must take every size from
    // the Design it is given.
    std::function<void(Design&)> draw;
    // Not owned: it points at a ramp of the kit, and ticket dereferences it without a check.
    const bake::Ramp* colour;
};

const std::array<Minigame, 6>& minigames() {
    static const std::array<Minigame, 6> games{{
        {"darts", "darts", darts, &ramps::RED},
        {"fishing", "fishing", fishing, &ramps::BLUE},
        {"dungeon", "dig", dungeon, &ramps::STONE},
        {"stack", "stack", stack, &ramps::VIOLET},
        {"snake", "snake", snake, &ramps::MEADOW},
        {"tower", "tower", tower, &ramps::ORANGE},
    }};
    return games;
}

std::shared_ptr<engine::Image> drawn(const Minigame& game, int size) {
    bake::PartCanvas canvas(size, size);
    // The cast keeps the division in floating point; in integers 20 / 40 would give 0 instead of
    // 0.5.
    Design design(canvas, static_cast<float>(size) / ICON_SIZE);
    game.draw(design);
    return canvas.outlined();
}

// A paper ticket with a notch in each end, banded in the game's colour: the emblem on its face, a perforation, and
// a star on the stub.
std::shared_ptr<engine::Image> ticket(const Minigame& game) {
    bake::PartCanvas c(TICKET_WIDTH, TICKET_HEIGHT);
    const bake::Ramp& band = *game.colour;
    engine::Image& shape = c.part();
    bake::fill_rounded_rect(shape, {1, 2, TICKET_WIDTH - 2, TICKET_HEIGHT - 4}, 3, band.mid);
    // Centred on the paper's first and last columns, so about half of each circle bites into it.
    // The notches are cut before the lay, so that the shading follows them.
    for (const int x : {1, TICKET_WIDTH - 2}) bake::fill_circle(shape, {x, TICKET_HEIGHT / 2}, 4, CLEAR);
    c.lay(band, Lighting::Rim);
    engine::Image& art = c.art();
    bake::fill_rounded_rect(art, {6, 5, 36, TICKET_HEIGHT - 10}, 2, ramps::SAND.highlight);
    bake::stroke_rect(art, {6, 5, 36, TICKET_HEIGHT - 10}, ramps::SAND.light);
    for (int y = 4; y < TICKET_HEIGHT - 4; y += 2) art.set_pixel(45, y, bake::OUTLINE);
    // Printed lines beside the emblem.
    art.fill_rect({29, 11, 10, 2}, band.mid);
    art.fill_rect({29, 16, 7, 2}, band.light);
    const auto emblem = drawn(game, EMBLEM_SIZE);
    // Blended rather than copied, so that the paper shows through the emblem's transparent
    // surroundings.
    art.blend_rect(*emblem, {0, 0, EMBLEM_SIZE, EMBLEM_SIZE}, {7, (TICKET_HEIGHT - EMBLEM_SIZE) / 2});
    // The stub's star.
    std::array<Vector2, 10> star;
    for (size_t i = 0; i < star.size(); ++i) {
        // Starts at minus a quarter turn, which points up because y grows downward, and advances
        // 36 degrees a point. Even points lie on the outer radius and odd ones on the inner: point
        // 0 is (52.5, 10) and point 5, straight below, is (52.5, 18).
        const float angle = -1.5708F + static_cast<float>(i) * 3.14159265F / 5.0F;
        star[i] = Vector2(52.5F, 15.5F) + Vector2::from_angle(angle) * (i % 2 == 0 ? 5.5F : 2.5F);
    }
    bake::fill_polygon(c.part(), star, ramps::GOLD.mid);
    c.lay(ramps::GOLD, Lighting::Shiny, true);
    // Outlined last, once the star is on; the emblem already brought its own outline from drawn.
    return c.outlined();
}

void bake_minigame_icons(bake::BakeOutput& output) {
    for (const Minigame& game : minigames()) {
        output.write_picture(std::string("Icons/UI/minigame_") + game.icon + ".png", *drawn(game, ICON_SIZE));
        // The file takes the ticket name, which can differ from the icon's: the dungeon game
        // writes minigame_dungeon.png and play_ticket_dig.png.
        output.write_picture(std::string("Icons/UI/play_ticket_") + game.ticket + ".png", *ticket(game));
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_minigame_icons); }
