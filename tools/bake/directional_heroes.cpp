// Bakes the eight-facing hero art under Hero/directional/: every champion's bodies in five views and three poses
// (<id>/<view>_<pose>.png, 640 × 680, feet at (320, 480)), the paw drawn again over a held weapon
// (<id>/hand_<view>_<pose>.png), the capes of every set and tier in each view and pose (capes/<set>/<tier>/...),
// the held weapons (weapons/<set>_{fore,back}.png) and the chest badges (badges/<set>.png), and the two tables that
// place them: heroes.json and equipment.json. Also Scamp's plain portrait, UI/menu/hero_front.png: his front view
// standing, at the hub's menu frame size (200 × 200, 4 × 50 art pixels), feet on the bottom row but one.
//
// Bodies are drawn at 80 × 85 and scaled by 8, like the classic frames: the side view is the champion's own
// side-on drawing; the front, rear and three-quarter views are built from the same palette and features (Scamp's
// ears, scarf and tail, Brog's eyes and wide mouth, Hedgey's spines, Otto's pale face, Tuck's stripes, Bruno's
// snout and back scales). Capes are drawn at the body's pixel scale once the tables' placement scales them; the
// weapons and badges are the set icons (set_item_art.h) scaled up, so that the hero holds what the gear screens
// show.

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/json.h"
#include "engine/core/strings.h"
#include "engine/core/variant.h"
#include "engine/render/image.h"
#include "tools/bake/champion_art.h"
#include "tools/bake/kit/outline.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/shapes.h"
#include "tools/bake/set_item_art.h"

namespace {

using namespace champion_art;
using engine::Array;
using engine::Dictionary;
namespace ramps = bake::ramps;

// Draws each hero for every view and pose on a small canvas and, in the same pass, notes where
// hand, neck and chest ended up. Those points, turned into full-size pixels, become the tables
// that place capes, weapons and badges, so a change to a figure's proportions moves its gear along
// with it. draw_turned builds four views from a Look and a Step in back-to-front order, while
// draw_side calls the champion's own drawing and takes its points from SIDE_MARKS. Pose 0, 1 or 2
// indexes STEPS and SIDE_POSES alike, with 1 standing. bake_directional_heroes runs it all and
// writes pictures and tables under the same names.
constexpr int LOW_W = 80;
constexpr int LOW_H = 85;
constexpr int SCALE = 8;
constexpr int CX = 40;    // the body's column
// Row 58 plus one outline row ends at row 60, and 60 × 8 = 480, the ground line of the full-size
// picture.
constexpr int HEEL = 58;  // the feet's lowest drawn row; the outline below it ends on the ground line
// Icons of 32 become weapons of 160 pixels and, with the factor below, badges of 128.
constexpr int WEAPON_SCALE = 5;
constexpr int BADGE_SCALE = 4;
constexpr int ICON_SIDE = 32;

// Side and Diagonal are drawn turned to the picture's right and BackLeft to its left; FACING_ROWS
// mirrors them for the opposite directions.
enum class View { Front, Side, Rear, Diagonal, BackLeft };
constexpr std::array<View, 5> VIEWS = {View::Front, View::Side, View::Rear, View::Diagonal, View::BackLeft};

// These strings go into file names as well as table keys, so changing one renames both. The return
// after the switch is for a value outside the enum.
const char* view_name(View view) {
    switch (view) {
    case View::Front: return "front";
    case View::Side: return "side";
    case View::Rear: return "rear";
    case View::Diagonal: return "diagonal";
    case View::BackLeft: return "back-left";
    }
    return "";
}

// Art pixels of the centre of a drawn pixel.
Vector2 art_point(Vector2 low) { return {low.x * SCALE + SCALE / 2.0F, low.y * SCALE + SCALE / 2.0F}; }

// Rounds to whole numbers, so the tables hold integers: drawn column 40 becomes 40 × 8 + 4 = 324.
Array point_value(Vector2 p) { return Array{static_cast<int64_t>(std::lround(p.x)), static_cast<int64_t>(std::lround(p.y))}; }

// ---------------------------------------------------------------- the heroes seen from the other sides

enum class Ears { Round, Small, None };
// Also serves as the test for features outside the face: pink paws and the scarf for Rat, wider
// feet for Frog, spines for Hedgehog, the back ridge for Croc.
enum class Face { Rat, Frog, Hedgehog, Otter, Badger, Croc };
enum class Tail { None, Thin, Thick, Scaled };

// The ramps are borrowed pointers and must outlive the Look. looks() fills the fields by position,
// so reordering the numbers here would silently mix up the proportions.
struct Look {
    // Has to match a row of SIDE_MARKS and is also passed to side_drawing to pick the side view.
    std::string_view id;
    const Ramp* fur;
    const Ramp* belly;
    const Ramp* head;
    const Ramp* limbs;
    // Read for thick and scaled tails; tail() paints a thin one in PINK_SKIN whatever stands here.
    const Ramp* tail_ramp;
    Ears ears;
    Face face;
    Tail tail;
    int leg_len;
    int leg_w;
    int body_half;  // half the body's width
    int body_h;
    int head_rx;
    int head_ry;
    int head_sink;  // rows the head overlaps the body
};

// The array is built on the first call and then kept, so references into it stay valid. The rat
// must stay first, because the portrait takes entry 0.
const std::array<Look, 6>& looks() {
    static const std::array<Look, 6> all = {{
        {"rat", &RAT_FUR, &RAT_BELLY, &RAT_FUR, &RAT_FUR, &PINK_SKIN, Ears::Round, Face::Rat, Tail::Thin, 9, 3, 7, 17,
         7, 6, 3},
        {"brog", &ramps::MEADOW, &FROG_BELLY, &ramps::MEADOW, &ramps::MEADOW, &ramps::MEADOW, Ears::None, Face::Frog,
         Tail::None, 11, 3, 8, 13, 9, 5, 3},
        {"hedgey", &ramps::SAND, &ramps::SAND, &ramps::SAND, &ramps::WOOD, &HEDGEHOG_SPINES, Ears::Small,
         Face::Hedgehog, Tail::None, 6, 3, 9, 15, 7, 6, 4},
        {"otto", &ramps::WOOD, &ramps::SAND, &ramps::WOOD, &ramps::WOOD, &ramps::WOOD, Ears::Small, Face::Otter,
         Tail::Thick, 9, 3, 6, 19, 6, 5, 3},
        {"tuck", &BADGER_GREY, &BADGER_BLACK, &ramps::BONE, &BADGER_BLACK, &BADGER_GREY, Ears::Small, Face::Badger,
         Tail::None, 8, 4, 9, 15, 7, 5, 3},
        {"bruno", &CROC, &ramps::SAND, &CROC, &CROC, &CROC, Ears::None, Face::Croc, Tail::Scaled, 10, 4, 8, 20, 7,
         5, 3},
    }};
    return all;
}

// A stance of the front, rear and three-quarter views: which foot is lifted and how the arms swing.
struct Step {
    int lift_left;
    int lift_right;
    int swing;  // the left hand forward (+), the right hand the other way
    int drop;   // the body lowered
};
// Indexed by pose: two strides that lift opposite feet and swing the arms opposite ways, with the
// standing pose between them. Both strides lower the body by one row.
constexpr std::array<Step, 3> STEPS = {{{0, 2, 1, 1}, {0, 0, 0, 0}, {2, 0, -1, 1}}};

// Where the drawn figure's parts are, for the tables.
struct Placement {
    Vector2 hand;    // the weapon hand
    Vector2 neck;    // the cape's attachment
    Vector2 chest;   // the badge
};

// Derives the figure's rows from the feet upwards, so a longer leg or body raises whatever sits
// above it. It keeps a reference to the Look, which must outlive it.
struct Frame {
    const Look& look;
    View view;
    Step step;
    int lean;  // the head and snout turned right (+) or left (−)

    // Rows count downwards, so the drop is added. The standing rat has its hip at 58 - 9 = 49.
    int hip() const { return HEEL - look.leg_len + step.drop; }
    // The 3 lets the body reach three rows below the hip and cover the tops of the legs. For the
    // standing rat this gives 49 - 17 + 3 = 35.
    int body_top() const { return hip() - look.body_h + 3; }
    // The head's centre: for the standing rat, row 35 - 6 + 3 = 32.
    Vector2i head() const { return {CX + lean, body_top() - look.head_ry + look.head_sink}; }
    int shoulder() const { return body_top() + 3; }
    bool facing_viewer() const { return view == View::Front || view == View::Diagonal; }
};

Vector2i hand_of(const Frame& f, int side) {
    // side −1: the hero's right hand (on the viewer's left when facing them)
    const int swing = side < 0 ? -f.step.swing : f.step.swing;
    // The turned views pull both hands in by one column and then shift them one column the way the
    // body faces. The rat's hands are at columns 32 and 48 from the front, and at 34 and 48 in
    // Diagonal.
    const int narrow = f.view == View::Diagonal || f.view == View::BackLeft ? 1 : 0;
    return {CX + side * (f.look.body_half + 1 - narrow) + (f.view == View::Diagonal ? 1 : 0) -
                (f.view == View::BackLeft ? 1 : 0),
            f.shoulder() + f.look.body_h / 2 + swing};
}

void legs(Image& art, const Frame& f) {
    const int gap = std::max(2, f.look.body_half / 2);
    for (const int side : {-1, 1}) {
        // The lifts go by the side of the picture, -1 being its left, whatever way the hero faces.
        const int lift = side < 0 ? f.step.lift_left : f.step.lift_right;
        const Vector2i hip(CX + side * gap, f.hip());
        const Vector2i heel(CX + side * gap, HEEL - lift);
        // The part of the leg's thickness that lies below the stroke's end: 1 for width 3, 2 for
        // width 4. Ending the stroke that much higher keeps the leg from showing under the foot,
        // whose lowest row is HEEL when it is not lifted.
        const int below = f.look.leg_w - 1 - (f.look.leg_w - 1) / 2;
        part(art, *f.look.limbs, stroke({hip, {heel.x, heel.y - below - 1}}, {f.look.leg_w}));
        const int foot = f.look.face == Face::Frog ? 3 : 2;
        part(art, f.look.face == Face::Rat ? PINK_SKIN : *f.look.limbs,
             ellipse({heel.x - foot, heel.y - 1, 2 * foot + 1, 2}), true);
    }
}

// draw_turned passes in_front as false for the arm beyond the body, which gives it the far_side
// shades. The hand comes from hand_of, the same point that goes into the tables, so a weapon meets
// the drawn paw.
void arm_at(Image& art, const Frame& f, int side, bool in_front) {
    const Vector2i shoulder(CX + side * (f.look.body_half - 1), f.shoulder());
    const Vector2i hand = hand_of(f, side);
    const Ramp& ramp = in_front ? *f.look.limbs : far_side(*f.look.limbs);
    part(art, ramp, stroke({shoulder, hand}, {2}), in_front);
    part(art, f.look.face == Face::Rat ? PINK_SKIN : ramp, circle(hand, 1), in_front);
}

void body(Image& art, const Frame& f) {
    const Look& l = f.look;
    // The turned views are one column narrower on each side.
    const int half = f.view == View::Diagonal || f.view == View::BackLeft ? l.body_half - 1 : l.body_half;
    part(art, *l.fur, ellipse({CX - half, f.body_top(), 2 * half + 1, l.body_h}));
    if (f.facing_viewer()) {
        // The belly leaves a three-column rim of fur and is never less than 5 wide; the rat's
        // spans 9 of the body's 15 columns.
        const int belly_half = std::max(2, half - 3);
        const int shift = f.view == View::Diagonal ? 1 : 0;
        part(art, *l.belly, ellipse({CX - belly_half + shift, f.body_top() + 3, 2 * belly_half + 1, l.body_h - 5}));
    }
    if (l.face == Face::Croc && !f.facing_viewer()) {
        // The scaled ridge down the back.
        for (int y = f.body_top() + 2; y < f.hip() - 1; y += 3) {
            // A lean of -2 moves the left corner from CX - 1.5 to CX - 0.5, which tilts the ridge
            // for BackLeft.
            part(art, far_side(CROC), polygon({{CX - 1.5F + static_cast<float>(-f.lean) * 0.5F, static_cast<float>(y)},
                                              {CX + 0.5F, static_cast<float>(y) - 2.0F},
                                              {CX + 2.5F, static_cast<float>(y)}}));
        }
    }
}

void spines(Image& art, const Frame& f, bool whole_back) {
    // Points fanning out of an oval that covers the back and crown; from the front only their tips show round it.
    const Vector2 middle(static_cast<float>(CX + f.lean / 2), static_cast<float>(f.body_top() + 2));
    const float rx = static_cast<float>(f.look.body_half) + 2.5F;
    const float ry = static_cast<float>(f.look.body_h) * 0.75F + 2.0F;
    std::vector<Vector2> cap;
    constexpr int POINTS = 14;
    for (int i = 0; i <= POINTS; ++i) {
        // The angle runs from pi to two pi, which is the upper half because rows count downwards.
        const float a = std::numbers::pi_v<float> * (1.0F + static_cast<float>(i) / POINTS);
        // Even points reach a quarter further than odd ones, so the edge becomes eight tips with
        // valleys between them.
        const float reach = i % 2 == 0 ? 1.25F : 1.0F;
        cap.push_back(middle + Vector2(std::cos(a) * rx * reach, std::sin(a) * ry * reach));
    }
    // Three lower points close the shape; the middle one hangs lower when the whole back is
    // covered.
    cap.push_back(middle + Vector2(rx, ry * 0.55F));
    cap.push_back(middle + Vector2(0, ry * (whole_back ? 0.8F : 0.4F)));
    cap.push_back(middle + Vector2(-rx, ry * 0.55F));
    part(art, HEDGEHOG_SPINES, polygon(cap), whole_back);
    if (!whole_back) return;
    // Dark strokes along the valley angles, from 45 to 90 percent of the radius. From the front
    // they are left out, as the body is painted over the middle of the oval.
    for (int i = 1; i < POINTS; i += 2) {
        const float a = std::numbers::pi_v<float> * (1.0F + static_cast<float>(i) / POINTS);
        const Vector2i from(static_cast<int>(middle.x + std::cos(a) * rx * 0.45F),
                            static_cast<int>(middle.y + std::sin(a) * ry * 0.45F));
        const Vector2i to(static_cast<int>(middle.x + std::cos(a) * rx * 0.9F),
                          static_cast<int>(middle.y + std::sin(a) * ry * 0.9F));
        bake::draw_line(art, from, to, HEDGEHOG_SPINES.dark);
    }
}

// toward is +1 for the picture's right and -1 for its left. The root lies inside the body's
// outline, so no gap opens where the tail joins. The width lists fall from root to tip.
void tail(Image& art, const Frame& f, int toward) {
    const Look& l = f.look;
    const Vector2i root(CX + toward * 2, f.hip() - 2);
    switch (l.tail) {
    case Tail::None: return;
    case Tail::Thin:
        part(art, PINK_SKIN,
             stroke({root, {root.x + toward * 7, HEEL - 1}, {root.x + toward * 13, HEEL - 4},
                     {root.x + toward * 14, HEEL - 9}},
                    {2, 2, 1}));
        return;
    case Tail::Thick:
        part(art, *l.tail_ramp, stroke({root, {root.x + toward * 6, HEEL - 2}, {root.x + toward * 11, HEEL - 2}}, {4, 3}));
        return;
    case Tail::Scaled:
        part(art, *l.tail_ramp,
             stroke({root, {root.x + toward * 6, HEEL - 3}, {root.x + toward * 13, HEEL - 2}}, {5, 3}));
        // Three scales, at 3, 6 and 9 columns from the root, sitting on the tail's upper edge.
        for (int x = 3; x <= 11; x += 3) {
            const float px = static_cast<float>(root.x + toward * x);
            part(art, far_side(CROC), polygon({{px - 1, HEEL - 4.0F}, {px, HEEL - 6.5F}, {px + 1.5F, HEEL - 4.0F}}));
        }
        return;
    }
}

void ears(Image& art, const Frame& f, bool behind) {
    const Look& l = f.look;
    const Vector2i h = f.head();
    if (l.ears == Ears::None) return;
    for (const int side : {-1, 1}) {
        if (f.view == View::Diagonal && side < 0 && behind) continue;
        // The ears move in by one more column in the turned views; from the front the rat's sit 6
        // columns either side of the head's centre.
        const int spread = l.head_rx - (f.view == View::Diagonal || f.view == View::BackLeft ? 2 : 1);
        const Vector2i at(h.x + side * spread, h.y - l.head_ry + 1);
        if (l.ears == Ears::Round) {
            part(art, *l.head, circle({at.x, at.y - 1}, 4), true);
            // The pink inside is only painted when the ears are seen from the front.
            if (!behind) part(art, PINK_SKIN, circle({at.x, at.y - 1}, 2));
        } else {
            part(art, l.face == Face::Badger ? BADGER_BLACK : *l.head, circle(at, 1), true);
        }
    }
}

void face(Image& art, const Frame& f) {
    const Look& l = f.look;
    const Vector2i h = f.head();
    // In Diagonal the features shift two columns beyond the head's own lean, and the nose twice as
    // far as the eyes, which makes the face look turned.
    const int turn = f.view == View::Diagonal ? 2 : 0;
    const int eye_y = h.y - 1;
    const Vector2i left_eye(h.x - 3 + turn, eye_y);
    const Vector2i right_eye(h.x + 2 + turn, eye_y);
    const Vector2i nose(h.x + turn * 2, h.y + 2);
    // Frog and Croc place their own eyes and return early. The other faces break out to the shared
    // eyes below, which are painted last and so lie on top of muzzle and stripes.
    switch (l.face) {
    case Face::Rat:
        part(art, RAT_FUR, ellipse({nose.x - 2, nose.y - 2, 5, 4}), true);
        part(art, PINK_SKIN, ellipse({nose.x - 1, nose.y, 3, 2}));
        break;
    case Face::Frog:
        for (const Vector2i at : {Vector2i{h.x - 5 + turn, h.y - 4}, Vector2i{h.x + 5 + turn, h.y - 4}}) {
            part(art, ramps::MEADOW, circle(at, 3), true);
            part(art, ramps::BONE, circle(at, 1));
            dot(art, at, EYE);
            dot(art, {at.x, at.y + 1}, EYE);
        }
        // The mouth is 11 columns wide; its two end pixels sit one row higher and turn the line
        // into a smile.
        for (int x = h.x - 5 + turn; x <= h.x + 5 + turn; ++x) dot(art, {x, h.y + 2 + (std::abs(x - h.x - turn) > 4 ? -1 : 0)}, ramps::MEADOW.dark);
        return;
    case Face::Hedgehog:
        part(art, ramps::SAND, ellipse({nose.x - 2, nose.y - 1, 5, 4}), true);
        dot(art, {nose.x, nose.y + 1}, EYE);
        break;
    case Face::Otter:
        // Takes the sand ramp moved up by one shade, with bone as the brightest, so the pale face
        // stands out from a body shaded the same way.
        part(art, {ramps::SAND.mid, ramps::SAND.light, ramps::SAND.highlight, ramps::BONE.highlight},
             ellipse({h.x - l.head_rx + 2 + turn, h.y - 1, 2 * l.head_rx - 3, l.head_ry + 1}));
        dot(art, {nose.x, nose.y}, EYE);
        dot(art, {nose.x + 1, nose.y}, EYE);
        break;
    case Face::Badger:
        for (const int side : {-1, 1}) {
            const int x = h.x + side * 3 + turn;
            part(art, BADGER_BLACK, polygon({{static_cast<float>(x) - 1.5F, static_cast<float>(h.y - l.head_ry)},
                                             {static_cast<float>(x) + 1.5F, static_cast<float>(h.y - l.head_ry)},
                                             {static_cast<float>(x) + 1.0F, static_cast<float>(h.y + 2)},
                                             {static_cast<float>(x) - 1.0F, static_cast<float>(h.y + 2)}}));
        }
        dot(art, {nose.x, nose.y + 1}, EYE);
        break;
    case Face::Croc:
        // In Diagonal the snout widens from 7 to 11 columns and slides further in the direction of
        // the turn.
        part(art, CROC, ellipse({nose.x - 3 + turn * 2, h.y, 7 + turn * 2, 6}), true);
        dot(art, {nose.x - 1 + turn * 2, h.y + 1}, EYE);
        dot(art, {nose.x + 1 + turn * 2, h.y + 1}, EYE);
        // Every second column carries a tooth: three from the front, four in Diagonal.
        for (int x = nose.x - 2 + turn * 2; x <= nose.x + 2 + turn * 3; x += 2) dot(art, {x, h.y + 4}, ramps::BONE.highlight);
        eye(art, {left_eye.x, left_eye.y - 1});
        eye(art, {right_eye.x, right_eye.y - 1});
        return;
    }
    eye(art, left_eye);
    eye(art, right_eye);
}

void scarf(Image& art, const Frame& f) {
    if (f.look.face != Face::Rat) return;
    const int y = f.body_top();
    part(art, ramps::RED, ellipse({CX - f.look.body_half + 1, y, 2 * f.look.body_half - 1, 4}), true);
    // The loose end hangs down the back, so it is only drawn in the views from behind.
    if (!f.facing_viewer()) part(art, ramps::RED, stroke({{CX + 1, y + 2}, {CX + 3, y + 7}}, {2}), true);
}

// Paints from back to front, and the order of the calls is what puts one part before another: far
// arm, legs, body, near arms, scarf, head, face. The points it returns are in drawn pixels, before
// scaling.
Placement draw_turned(Image& art, const Look& look, View view, const Step& step) {
    const int lean = view == View::Diagonal ? 2 : view == View::BackLeft ? -2 : 0;
    const Frame f{look, view, step, lean};
    const bool front = f.facing_viewer();
    const Vector2i h = f.head();
    // The weapon stays in the hero's right hand, which is on the picture's left from the front and
    // on its right from behind.
    const int weapon_side = view == View::Rear || view == View::BackLeft ? 1 : -1;
    // Seen from the front the tail lies behind the body and goes in first; from behind it is
    // nearer the viewer and goes in last.
    if (front) tail(art, f, 1);
    if (look.face == Face::Hedgehog && front) spines(art, f, false);
    // The far arm comes before legs and body, so the body covers its shoulder. The loop further
    // down skips it, or it would be painted again on top.
    if (view == View::Diagonal || view == View::BackLeft) arm_at(art, f, view == View::Diagonal ? 1 : -1, false);
    legs(art, f);
    body(art, f);
    if (look.face == Face::Hedgehog && !front) spines(art, f, true);
    for (const int side : {-1, 1}) {
        const bool far_arm = (view == View::Diagonal && side > 0) || (view == View::BackLeft && side < 0);
        if (!far_arm) arm_at(art, f, side, true);
    }
    scarf(art, f);
    // From behind, the hedgehog's spines stand in for the head, so no head is painted; its ears
    // are added afterwards on top of the spines.
    if (look.face != Face::Hedgehog || front) {
        ears(art, f, !front);
        part(art, *look.head, ellipse({h.x - look.head_rx, h.y - look.head_ry, 2 * look.head_rx + 1, 2 * look.head_ry + 1}),
             true);
    }
    if (front) {
        face(art, f);
    } else if (look.face == Face::Badger) {
        // The stripes run on over the back of the head, at the same distance of 3 from its centre
        // as in face().
        for (const int side : {-1, 1}) {
            part(art, BADGER_BLACK, ellipse({h.x + side * 3 - 1, h.y - look.head_ry, 3, look.head_ry + 2}));
        }
    } else if (view == View::BackLeft && (look.face == Face::Croc || look.face == Face::Rat)) {
        // The snout's tip beyond the cheek.
        part(art, *look.head, ellipse({h.x - look.head_rx - 3, h.y, 5, 3}), true);
    }
    if (look.face == Face::Hedgehog && !front) ears(art, f, true);
    if (!front) tail(art, f, view == View::BackLeft ? 1 : -1);
    // The neck is the row just above the body, the chest two rows below the shoulder. For the
    // standing rat from the front that gives hand (32, 46), neck (40, 34) and chest (40, 40).
    return {Vector2(hand_of(f, weapon_side).x, hand_of(f, weapon_side).y),
            Vector2(CX + (view == View::Diagonal ? -1 : view == View::BackLeft ? 1 : 0), f.body_top() - 1),
            Vector2(CX + (view == View::Diagonal ? 2 : 0), f.shoulder() + 2)};
}

// The side view: the champion's own drawing, where its near paw and neck are.
struct SideMarks {
    std::string_view id;
    Vector2i hand;  // near paw, from the stance's body point, at no swing
    int swing_div;  // the paw moves by swing / swing_div
    Vector2i neck;
};
// Positive x points the way the figure looks, to the right, and negative y goes up. The numbers
// follow each side drawing, so a change to that drawing needs the matching change here.
constexpr std::array<SideMarks, 6> SIDE_MARKS = {{
    {"rat", {12, -14}, 2, {-3, -28}},
    {"brog", {7, -12}, 1, {-4, -24}},
    {"hedgey", {7, -9}, 2, {-5, -22}},
    {"otto", {7, -16}, 1, {-3, -29}},
    {"tuck", {7, -13}, 1, {-5, -25}},
    {"bruno", {7, -16}, 1, {-4, -30}},
}};
// In the order of STEPS: stride, standing, opposite stride.
const std::array<Pose, 3> SIDE_POSES = {RUN[0], IDLE[0], RUN[2]};

Placement draw_side(Image& art, const Look& look, int pose) {
    const Pose p = SIDE_POSES[static_cast<size_t>(pose)];
    // The stance stands on row HEEL + 1, just under the lowest row the turned views draw.
    const Stance stance{{CX, HEEL + 1}, p};
    side_drawing(look.id)(art, stance);
    for (const SideMarks& marks : SIDE_MARKS) {
        if (marks.id != look.id) continue;
        // stance.body carries the mark through the same pose as the drawing, so the point follows
        // the body's movement. The division drops fractions.
        const Vector2i hand = stance.body(marks.hand.x + p.swing / marks.swing_div, marks.hand.y);
        const Vector2i neck = stance.body(marks.neck.x, marks.neck.y);
        return {Vector2(hand.x, hand.y), Vector2(neck.x, neck.y), Vector2(neck.x + 4, neck.y + 6)};
    }
    // Reached for an id without a row in SIDE_MARKS: the picture is drawn, but its points are only
    // default values. A new hero needs a row there.
    return {};
}

// Changes the image it is given and returns the same pointer, so the small drawing is gone
// afterwards. The outline goes on before scaling and therefore comes out 8 pixels thick, like the
// other drawn pixels.
std::shared_ptr<Image> finished(const std::shared_ptr<Image>& art) {
    bake::add_outline(*art, bake::OUTLINE, 1, bake::Neighbourhood::Four);
    art->resize(LOW_W * SCALE, LOW_H * SCALE, Image::Interpolation::Nearest);
    return art;
}

// The paw alone, to be laid over the weapon's handle.
std::shared_ptr<Image> paw(const Look& look, Vector2 hand) {
    // The canvas has the body's full size, so the overlay lines up with the body frame without any
    // offset.
    std::shared_ptr<Image> art = Image::create(LOW_W, LOW_H, Image::Format::RGBA8);
    const Ramp& ramp = look.face == Face::Rat ? PINK_SKIN : *look.limbs;
    part(*art, ramp, circle({static_cast<int>(hand.x), static_cast<int>(hand.y)}, 1));
    return finished(art);
}

// ---------------------------------------------------------------- capes

// One view's cape picture: the cloth's outline in drawn pixels, scaled up by (fx, fy) so that the placement of
// the tables shows it at the body's pixel scale; anchor in picture pixels.
struct CapeView {
    View view;
    int width;
    int height;
    int fx;
    int fy;
    Vector2 anchor;  // in drawn pixels
    float top_left, top_right, bottom_left, bottom_right;
};
// The row order is part of the table format: the capes' keys are counted from a row's position
// here.
const std::array<CapeView, 5> CAPE_VIEWS = {{
    {View::Front, 30, 16, 1, 1, {15, 0}, 7, 23, 1, 29},
    {View::Side, 11, 18, 1, 1, {9, 0}, 6, 10, 0, 7},
    {View::Rear, 20, 18, 5, 7, {10, 0}, 5, 15, 1, 19},
    {View::Diagonal, 16, 18, 5, 7, {11, 0}, 7, 13, 0, 12},
    {View::BackLeft, 32, 19, 18, 27, {16, 1}, 11, 21, 6, 27},
}};

std::shared_ptr<Image> cape_picture(const CapeSet& set, int tier, const CapeView& v, int pose) {
    std::shared_ptr<Image> art = Image::create(v.width, v.height, Image::Format::RGBA8);
    // Shifts the hem by -1, 0 or +1 column for poses 0, 1 and 2, while the shoulders stay still.
    const float sway = static_cast<float>(pose - 1);
    const float bottom = static_cast<float>(v.height) - 2.0F;
    std::vector<Vector2> cloth = {{v.top_left, 0}, {v.top_right, 0}};
    constexpr int TEETH = 8;
    // Nine hem points run from right to left, so the outline continues round from the top right
    // corner without crossing itself. Every other point is one row lower, which makes the hem
    // jagged.
    for (int i = 0; i <= TEETH; ++i) {
        const float u = static_cast<float>(i) / TEETH;
        const float x = v.bottom_right + sway + (v.bottom_left - v.bottom_right) * u;
        cloth.push_back({x, bottom + (i % 2 == 0 ? 1.0F : 0.0F)});
    }
    part(*art, *set.cloth, polygon(cloth));
    // Folds from the shoulders to the hem, and the hem band in the tier's colour.
    const int mid = static_cast<int>((v.bottom_left + v.bottom_right) / 2 + sway);
    // The two folds start half as far from the middle as they end, so they spread with the cloth.
    for (const int dx : {-v.width / 5, v.width / 5}) {
        bake::draw_line(*art, {static_cast<int>((v.top_left + v.top_right) / 2) + dx / 2, 2},
                        {mid + dx, static_cast<int>(bottom) - 1}, set.cloth->dark);
    }
    for (int x = 0; x < v.width; ++x) {
        for (int y = static_cast<int>(bottom) - 1; y < v.height; ++y) {
            // A covered pixel with none below it is the hem's lowest in that column; the pixel
            // above it takes the tier's colour, so the band follows the jagged edge.
            if (covered(*art, x, y) && !covered(*art, x, y + 1)) art->set_pixel(x, y - 1, TIER_COLOURS[static_cast<size_t>(tier)]);
        }
    }
    // The collar in the set's trim with its clasp.
    art->fill_rect({static_cast<int>(v.top_left), 0, static_cast<int>(v.top_right - v.top_left), 1}, set.trim->mid);
    // Has to follow the collar, which fills the same row and would paint over the clasp.
    art->set_pixel(static_cast<int>(v.anchor.x), 0, TIER_COLOURS[static_cast<size_t>(tier)]);
    std::shared_ptr<Image> picture = art->duplicate();
    bake::add_outline(*picture, bake::OUTLINE, 1, bake::Neighbourhood::Four);
    picture->resize(v.width * v.fx, v.height * v.fy, Image::Interpolation::Nearest);
    return picture;
}

// ---------------------------------------------------------------- weapons and badges

// The grip on a sword whose pommel lies at the lower left: in from that end along the handle.
Vector2 grip_of(const Image& sword, bool pommel_left) {
    Vector2 base;
    int best = -1;
    for (int y = 0; y < sword.height(); ++y) {
        for (int x = 0; x < sword.width(); ++x) {
            if (sword.get_pixel(x, y).a <= 0.5F) continue;
            const int column = pommel_left ? x : sword.width() - 1 - x;
            // Steps from the lower corner on the pommel's side, columns plus rows. The solid pixel
            // with the smallest sum is the pommel's end, and a tie keeps the one found first, in
            // the higher row.
            const int reach = column + (sword.height() - 1 - y);
            if (best < 0 || reach < best) {
                best = reach;
                base = {x, y};
            }
        }
    }
    // For a weapon 160 pixels wide the grip moves 22.4 pixels in and the same up, along a handle
    // that lies diagonally.
    const float in = static_cast<float>(sword.width()) * 0.14F;
    return base + Vector2(pommel_left ? in : -in, -in);
}

// One compass direction: the view that shows it, whether that view is mirrored, and which of the
// two weapon pictures goes with it.
struct FacingRow {
    const char* name;
    View view;
    bool mirror;
    bool fore;  // the blade points forward and up (else back and up)
};
// Five views serve eight directions, with SW, W and NE mirrored from SE, E and NW. The hand
// overlays, the directions table and the weapon views all walk these rows.
constexpr std::array<FacingRow, 8> FACING_ROWS = {{
    {"S", View::Front, false, false},
    {"SW", View::Diagonal, true, false},
    {"W", View::Side, true, true},
    {"NW", View::BackLeft, false, true},
    {"N", View::Rear, false, true},
    {"NE", View::BackLeft, true, true},
    {"E", View::Side, false, true},
    {"SE", View::Diagonal, false, false},
}};
// Both directions show BackLeft, so both receive that view's hand points.
constexpr std::array<const char*, 2> FAR_FACINGS = {"NW", "NE"};

Dictionary cape_fit(View view, int pose, Vector2 neck) {
    // Offset of the neck from the point (320, 130) in full-size pixels. The standing rat's front
    // neck (40, 34) becomes (324, 276) and so gives (4, 146).
    const Vector2 at = art_point(neck) - Vector2(320, 130);
    double angle = 0.0;
    // From the side the cape hangs at 4 when standing and lifts to 12 in both strides; from behind
    // it swings through -3, 0 and 3.
    if (view == View::Side) angle = pose == 1 ? 4.0 : 12.0;
    if (view == View::Rear || view == View::BackLeft) angle = (pose - 1) * 3.0;
    // The diagonal cape sits a further 35 pixels to the left and does not turn.
    if (view == View::Diagonal) return {{"x", std::lround(at.x - 35)}, {"y", std::lround(at.y)}, {"angle", 0.0}};
    return {{"x", std::lround(at.x)}, {"y", std::lround(at.y)}, {"angle", angle}};
}

constexpr int PORTRAIT_ART = 50;
constexpr int PORTRAIT_SCALE = 4;

std::shared_ptr<Image> front_portrait(const Look& look) {
    std::shared_ptr<Image> art = Image::create(LOW_W, LOW_H, Image::Format::RGBA8);
    draw_turned(*art, look, View::Front, STEPS[1]);
    bake::add_outline(*art, bake::OUTLINE, 1, bake::Neighbourhood::Four);
    // Measured after the outline is added, so the outline is neither cut off nor left out of the
    // centring.
    const Rect2i used = art->get_used_rect();
    std::shared_ptr<Image> canvas = Image::create(PORTRAIT_ART, PORTRAIT_ART, Image::Format::RGBA8);
    // Leaves one empty row at the bottom: a figure 39 rows high starts at row 10 and ends at row
    // 48 of 50.
    canvas->blit_rect(*art, used, {(PORTRAIT_ART - used.size.x) / 2, PORTRAIT_ART - 1 - used.size.y});
    canvas->resize(PORTRAIT_ART * PORTRAIT_SCALE, PORTRAIT_ART * PORTRAIT_SCALE, Image::Interpolation::Nearest);
    return canvas;
}

void bake_directional_heroes(bake::BakeOutput& out) {
    out.write_picture("UI/menu/hero_front.png", *front_portrait(looks()[0]));
    Dictionary heroes;
    for (const Look& look : looks()) {
        const std::string id(look.id);
        Dictionary frames;
        Dictionary fits;
        Dictionary hands;
        Dictionary far;
        Dictionary badge;
        Dictionary hand_overlays;
        for (const View view : VIEWS) {
            Array view_fits;
            Array view_hands;
            Array view_badges;
            for (int pose = 0; pose < 3; ++pose) {
                std::shared_ptr<Image> art = Image::create(LOW_W, LOW_H, Image::Format::RGBA8);
                // The points are taken while the art is still small; finished() below scales that
                // same image in place.
                const Placement placed = view == View::Side ? draw_side(*art, look, pose)
                                                            : draw_turned(*art, look, view, STEPS[static_cast<size_t>(pose)]);
                // Relative to Hero/directional/, and the same string is stored in the table, so
                // picture and entry cannot drift apart.
                const std::string name = engine::format("%s/%s_%d.png", id.c_str(), view_name(view), pose);
                out.write_picture("Hero/directional/" + name, *finished(art));
                frames.set(engine::format("%s:%d", view_name(view), pose), name);
                view_fits.push_back(cape_fit(view, pose, placed.neck));
                view_hands.push_back(point_value(art_point(placed.hand)));
                view_badges.push_back(point_value(art_point(placed.chest)));
                // BackLeft gets no paw overlay; its hand points go into the far table instead.
                if (view == View::Front || view == View::Side || view == View::Diagonal || view == View::Rear) {
                    const std::string overlay = engine::format("%s/hand_%s_%d.png", id.c_str(), view_name(view), pose);
                    out.write_picture("Hero/directional/" + overlay, *paw(look, placed.hand));
                    for (const FacingRow& row : FACING_ROWS) {
                        // One overlay file serves each direction that shows the view: the diagonal
                        // one of pose 0 is entered under both "SW:0" and "SE:0".
                        if (row.view == view) hand_overlays.set(engine::format("%s:%d", row.name, pose), overlay);
                    }
                }
            }
            fits.set(view_name(view), view_fits);
            hands.set(view_name(view), view_hands);
            // Only these two views show the chest from the front, so only they receive badge
            // points.
            if (view == View::Front || view == View::Diagonal) badge.set(view_name(view), view_badges);
            if (view == View::BackLeft) {
                for (const char* facing : FAR_FACINGS) far.set(facing, view_hands);
            }
        }
        heroes.set(id, Dictionary{{"frames", frames},
                                  {"fits", fits},
                                  {"gear", Dictionary{{"hands", hands}, {"far", far}, {"badge", badge}}},
                                  {"arms", Dictionary()},
                                  {"hands", hand_overlays}});
    }

    Dictionary capes;
    for (const CapeSet& set : cape_sets()) {
        // The tier indexes TIER_COLOURS inside cape_picture, so that table needs an entry for each
        // of these five.
        for (int tier = 0; tier < 5; ++tier) {
            for (size_t v = 0; v < CAPE_VIEWS.size(); ++v) {
                const CapeView& view = CAPE_VIEWS[v];
                for (int pose = 0; pose < 3; ++pose) {
                    const std::string name =
                        engine::format("capes/%s/%d/%s_%d.png", set.id, tier, view_name(view.view), pose);
                    const std::shared_ptr<Image> picture = cape_picture(set, tier, view, pose);
                    out.write_picture("Hero/directional/" + name, *picture);
                    // The last part of the key numbers view and pose together: the diagonal cape,
                    // row 3, in pose 1 is 3 × 3 + 1 = 10.
                    capes.set(engine::format("%s:%d:%zu", set.id, tier, v * 3 + static_cast<size_t>(pose)),
                              Dictionary{{"name", name},
                                         {"width", picture->width()},
                                         {"height", picture->height()},
                                         {"anchorX", view.anchor.x * static_cast<float>(view.fx)},
                                         {"anchorY", view.anchor.y * static_cast<float>(view.fy)}});
                }
            }
        }
    }

    Array directions;
    for (const FacingRow& row : FACING_ROWS) {
        directions.push_back(Dictionary{{"name", row.name}, {"id", view_name(row.view)}, {"mirror", row.mirror}});
    }
    out.write_file("Hero/directional/heroes.json",
                   engine::to_json(Dictionary{{"directions", directions}, {"heroes", heroes}, {"capes", capes}}, " "));

    Dictionary weapons;
    Dictionary badges;
    for (const CapeSet& set : cape_sets()) {
        const std::shared_ptr<Image> sword = set_item_art::icon(set.id, set_item_art::Piece::Gear);
        const std::shared_ptr<Image> charm = set_item_art::icon(set.id, set_item_art::Piece::Badge);
        // The icon's pommel lies at the lower right: mirrored, the blade points forward.
        std::shared_ptr<Image> back = sword->duplicate();
        back->resize(ICON_SIDE * WEAPON_SCALE, ICON_SIDE * WEAPON_SCALE, Image::Interpolation::Nearest);
        // Copied before the flip, which works in place and would otherwise turn the back picture
        // too.
        std::shared_ptr<Image> fore = back->duplicate();
        fore->flip_x();
        const std::string fore_name = engine::format("weapons/%s_fore.png", set.id);
        const std::string back_name = engine::format("weapons/%s_back.png", set.id);
        out.write_picture("Hero/directional/" + fore_name, *fore);
        out.write_picture("Hero/directional/" + back_name, *back);
        // Each picture is measured for itself, as the flip has moved the pommel to the other
        // corner.
        const Vector2 fore_grip = grip_of(*fore, true);
        const Vector2 back_grip = grip_of(*back, false);
        Array views;
        for (const FacingRow& row : FACING_ROWS) {
            // Grip and name are both chosen by row.fore and must stay paired, or the weapon would
            // be held at the other picture's grip.
            const Vector2 grip = row.fore ? fore_grip : back_grip;
            views.push_back(Dictionary{{"direction", row.name},
                                       {"name", row.fore ? fore_name : back_name},
                                       {"gripX", std::lround(grip.x)},
                                       {"gripY", std::lround(grip.y)}});
        }
        weapons.set(set.id, Dictionary{{"views", views}});

        std::shared_ptr<Image> big = charm->duplicate();
        big->resize(ICON_SIDE * BADGE_SCALE, ICON_SIDE * BADGE_SCALE, Image::Interpolation::Nearest);
        const std::string badge_name = engine::format("badges/%s.png", set.id);
        out.write_picture("Hero/directional/" + badge_name, *big);
        Array badge_views;
        // Both views share one picture and one anchor, (64, 72) in the 128-pixel badge. They are
        // the same two views that receive badge points in heroes.json.
        for (const char* view : {"front", "diagonal"}) {
            // The charm's middle, below its hanging ring.
            badge_views.push_back(Dictionary{{"direction", view},
                                             {"name", badge_name},
                                             {"width", big->width()},
                                             {"height", big->height()},
                                             {"anchorX", 16 * BADGE_SCALE},
                                             {"anchorY", 18 * BADGE_SCALE}});
        }
        badges.set(set.id, Dictionary{{"views", badge_views}});
    }
    // Written after the loop, when the entries for all the sets have been gathered.
    out.write_file("Hero/directional/equipment.json",
                   engine::to_json(Dictionary{{"weapons", weapons}, {"badges", badges}}, " "));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_directional_heroes); }
