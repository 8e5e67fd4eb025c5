#pragma once
// The six champions' side-on drawing, shared by the bakers of their classic frames and of their eight facings.
//
// A hero is drawn facing right, at 8 art pixels per drawn pixel, from body parts laid back to front: each part is a
// flat silhouette shaded from the upper left along its palette ramp, the parts in front get a rim of outline colour
// where they cover others, and the whole figure a 1-pixel outline afterwards.

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/image.h"
#include "tools/bake/kit/palette.h"

namespace champion_art {

using bake::Ramp;
using engine::Color;
using engine::Image;
using engine::Rect2i;
using engine::Vector2;
using engine::Vector2i;

// The few hues the master palette has no ramp for.
inline constexpr Ramp RAT_FUR{bake::rgb(0x3b3331), bake::rgb(0x6b5f57), bake::rgb(0x978a7e), bake::rgb(0xc3b7aa)};
inline constexpr Ramp RAT_BELLY{bake::rgb(0x6b5f57), bake::rgb(0x978a7e), bake::rgb(0xb0a295), bake::rgb(0xc3b7aa)};
// Light enough that the hero art finds Scamp's paw by its colour.
inline constexpr Ramp PINK_SKIN{bake::rgb(0x9c5358), bake::rgb(0xe0998c), bake::rgb(0xf2b5a4), bake::rgb(0xfbd8cb)};
// Greener than olive: the hero art measures Bruno's face by its green.
inline constexpr Ramp CROC{bake::rgb(0x243c1c), bake::rgb(0x4a7a30), bake::rgb(0x74a040), bake::rgb(0xa9c864)};
// Kept off the hedgehog's tan, which the hero art reads as his face.
inline constexpr Ramp HEDGEHOG_SPINES{bake::rgb(0x2e1d13), bake::ramps::WOOD.mid, bake::rgb(0x84573a), bake::rgb(0x99704c)};
inline constexpr Ramp BADGER_GREY{bake::ramps::STONE.mid, bake::ramps::STONE.light, bake::ramps::STONE.highlight,
                           bake::ramps::BONE.highlight};
inline constexpr Ramp BADGER_BLACK{bake::rgb(0x201e25), bake::rgb(0x37343f), bake::ramps::STONE.dark, bake::ramps::STONE.mid};
inline constexpr Ramp FROG_BELLY{bake::ramps::OLIVE.light, bake::ramps::OLIVE.highlight, bake::ramps::SAND.highlight,
                          bake::ramps::BONE.highlight};
inline constexpr Color EYE = bake::OUTLINE;
inline constexpr Color GLINT = bake::ramps::BONE.highlight;

// The cape sets' cloth and trim, shared by every cape the heroes wear, and the set gear's tier colours (a cape's
// hem band and clasp gem).
struct CapeSet {
    const char* id;
    const Ramp* cloth;
    const Ramp* trim;
};
const std::array<CapeSet, 5>& cape_sets();
inline constexpr std::array<Color, 5> TIER_COLOURS = {bake::rgb(0xaaa9a4), bake::rgb(0x6bd685), bake::rgb(0x70aaff),
                                                      bake::rgb(0xcc8aff), bake::rgb(0xffd66b)};

// The cape blown back from the neck: its hem swings on a loop over CAPE_POSES poses (pose 0 to 4).
inline constexpr int CAPE_POSES = 5;
// The back of the neck in art pixels: a third of the way down the body, the back edge of the head band's middle.
Vector2i neck_of(const Image& art);
void draw_cape(Image& art, Vector2i neck, int body_height, const CapeSet& set, int tier, int pose);

// The side turned away from the viewer, a step darker.
constexpr Ramp far_side(const Ramp& ramp) { return {ramp.dark, ramp.dark, ramp.mid, ramp.light}; }

using Shape = std::function<void(Image&, const Color&)>;

bool covered(const Image& image, int x, int y);
// One body part laid over the frame; a separated part is rimmed in the outline colour where it covers others.
void part(Image& frame, const Ramp& ramp, const Shape& shape, bool separated = false);
Shape ellipse(Rect2i bounds);
Shape circle(Vector2i centre, int radius);
Shape polygon(std::vector<Vector2> points);
// A limb or tail through the points, `widths[i]` pixels thick on the stretch from point i.
Shape stroke(std::vector<Vector2i> points, std::vector<int> widths);
// An arm bent at the elbow.
Shape arm(Vector2i shoulder, Vector2i hand, int width);
Shape both(Shape first, Shape second);
void dot(Image& frame, Vector2i at, const Color& colour);
// An eye looking ahead: a dark pupil two pixels tall with a glint above its back.
void eye(Image& frame, Vector2i at);

// One frame of a cycle. Distances are art pixels; the hips follow `drop` down and the feet stay on the ground.
struct Pose {
    int drop = 0;       // the body lowered (a raised body is negative)
    int near_step = 0;  // the near foot ahead of (+) or behind (−) its hip
    int far_step = 0;
    int near_lift = 0;  // a foot above the ground
    int far_lift = 0;
    int swing = 0;  // the near hand ahead (+) or behind (−); the far hand swings the other way
    int tail = 0;   // the tail tip raised
};

// Stride, passing with the far foot up, the other stride, passing with the near foot up.
inline constexpr std::array<Pose, 4> RUN = {{
    {0, 4, -4, 0, 1, -2, 0},
    {2, 0, -1, 0, 3, 0, 1},
    {0, -4, 4, 1, 0, 2, 0},
    {2, -1, 0, 3, 0, 0, 1},
}};
// Breathing in and out, the tail swaying on the way.
inline constexpr std::array<Pose, 4> IDLE = {{
    {0, 1, -1, 0, 0, 0, 0},
    {-1, 1, -1, 0, 0, 0, 1},
    {0, 1, -1, 0, 0, 0, 2},
    {-1, 1, -1, 0, 0, 0, 1},
}};

// Where a hero stands in the frame and how it moves.
struct Stance {
    Vector2i origin;  // (the body's column, the row just under the feet)
    Pose pose;

    Vector2i at(int dx, int dy) const { return {origin.x + dx, origin.y + dy}; }
    // A point on the body, which follows the drop.
    Vector2i body(int dx, int dy) const { return {origin.x + dx, origin.y + dy + pose.drop}; }
    Vector2 body_f(float dx, float dy) const {
        return {static_cast<float>(origin.x) + dx, static_cast<float>(origin.y + pose.drop) + dy};
    }
    Rect2i box(int dx, int dy, int width, int height) const {
        return {origin.x + dx, origin.y + dy + pose.drop, width, height};
    }
    // The foot's heel on the ground under the hip, shifted by its step and lifted.
    Vector2i foot(int hip_dx, int step, int lift) const { return at(hip_dx + step, -1 - lift); }
};


// A leg from the hip to the heel with a foot pointing ahead.
void leg(Image& frame, Vector2i hip, Vector2i heel, int width, const Ramp& fur, const Ramp& sole, int foot_length,
         bool separated);

using Draw = void (*)(Image&, const Stance&);
void draw_scamp(Image& frame, const Stance& s);
void draw_brog(Image& frame, const Stance& s);
void draw_hedgey(Image& frame, const Stance& s);
void draw_otto(Image& frame, const Stance& s);
void draw_tuck(Image& frame, const Stance& s);
void draw_bruno(Image& frame, const Stance& s);
// The side-on drawing of a champion id; null for another id.
Draw side_drawing(std::string_view id);

}  // namespace champion_art
