#include "tools/bake/champion_art.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/shapes.h"

namespace champion_art {

namespace {

// Light on the edges that face the upper left (their corners brightest), shadow two pixels deep on those that face
// away; a stretch only a pixel or two across, lit and shadowed at once, keeps the middle tone so thin limbs do not
// break into a checker.
void shade(Image& part, const Ramp& ramp, const Rect2i& used) {
    const std::shared_ptr<Image> silhouette = part.duplicate();
    const auto inside = [&](int x, int y) { return covered(*silhouette, x, y); };
    for (int y = used.position.y; y < used.end().y; ++y) {
        for (int x = used.position.x; x < used.end().x; ++x) {
            if (!inside(x, y)) continue;
            const bool open_left = !inside(x - 1, y);
            const bool open_top = !inside(x, y - 1);
            const bool lit = open_left || open_top;
            const bool shadowed = !inside(x + 1, y) || !inside(x, y + 1);
            const bool deep = !inside(x + 1, y + 1) || !inside(x + 2, y) || !inside(x, y + 2);
            Color colour = ramp.mid;
            if (lit && !shadowed) {
                colour = open_left && open_top ? ramp.highlight : ramp.light;
            } else if (!lit && (shadowed || deep)) {
                colour = ramp.dark;
            }
            part.set_pixel(x, y, colour);
        }
    }
}

}  // namespace

const std::array<CapeSet, 5>& cape_sets() {
    static const std::array<CapeSet, 5> all = {{{"storm", &bake::ramps::BLUE, &bake::ramps::GOLD},
                                                {"ember", &bake::ramps::RED, &bake::ramps::STONE},
                                                {"frost", &bake::ramps::ICE, &bake::ramps::BONE},
                                                {"briar", &bake::ramps::OLIVE, &bake::ramps::WOOD},
                                                {"dawn", &bake::ramps::BONE, &bake::ramps::GOLD}}};
    return all;
}

Vector2i neck_of(const Image& art) {
    const Rect2i used = art.get_used_rect();
    const int y = used.position.y + used.size.y * 3 / 10;
    int left = used.end().x;
    int right = used.position.x;
    for (int row = used.position.y + used.size.y / 8; row <= y; ++row) {
        for (int x = used.position.x; x < used.end().x; ++x) {
            if (!covered(art, x, row)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return {left + (right - left) / 3, y};
}

void draw_cape(Image& art, Vector2i neck, int body_height, const CapeSet& set, int tier, int pose) {
    const float flare = 2.0F + 2.0F * static_cast<float>(std::sin(2.0 * std::numbers::pi * pose / CAPE_POSES));
    const float nx = static_cast<float>(neck.x);
    const float ny = static_cast<float>(neck.y);
    const float hem = ny + std::round(static_cast<float>(body_height) * 0.5F);
    std::vector<Vector2> cloth = {{nx + 1, ny}, {nx - 3, ny}};
    constexpr int TEETH = 6;
    for (int i = 0; i <= TEETH; ++i) {
        const float u = static_cast<float>(i) / TEETH;
        const float x = nx - 9.0F - 1.5F * flare + (8.0F + 1.5F * flare) * u;
        const float lift = (1.0F - u) * flare * 0.5F + ((i + pose) % 2 == 0 ? 1.0F : 0.0F);
        cloth.push_back({x, hem - lift});
    }
    part(art, *set.cloth, polygon(cloth));
    for (int x = 0; x < art.width(); ++x) {
        for (int y = 1; y < art.height(); ++y) {
            if (covered(art, x, y) && !covered(art, x, y + 1) && y > neck.y + 2) {
                art.set_pixel(x, y, TIER_COLOURS[static_cast<size_t>(tier)]);
            }
        }
    }
    art.fill_rect({neck.x - 2, neck.y, 4, 1}, set.trim->mid);
    art.set_pixel(neck.x, neck.y, TIER_COLOURS[static_cast<size_t>(tier)]);
}

bool covered(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return false;
    if (image.format() != Image::Format::RGBA8) return image.get_pixel(x, y).a > 0.0F;
    // Read straight from the bytes: the bakers ask this of every pixel of every frame.
    const size_t pixel = static_cast<size_t>(y) * static_cast<size_t>(image.width()) + static_cast<size_t>(x);
    return image.get_data()[pixel * 4 + 3] > 0;
}

// One body part laid over the frame. A separated part is rimmed in the outline colour where it covers the parts
// drawn before it, so an arm or a head in front reads apart from the body behind.
void part(Image& frame, const Ramp& ramp, const Shape& shape, bool separated) {
    const std::shared_ptr<Image> piece = Image::create(frame.width(), frame.height(), Image::Format::RGBA8);
    shape(*piece, ramp.mid);
    // Only the shape's pixels and the ring around them can change, so the frame-sized passes keep to that.
    const Rect2i used = piece->get_used_rect();
    if (!used.has_area()) return;
    shade(*piece, ramp, used);
    const Rect2i ring = Rect2i(used.position.x - 1, used.position.y - 1, used.size.x + 2, used.size.y + 2)
                            .intersection({0, 0, frame.width(), frame.height()});
    if (separated) {
        for (int y = ring.position.y; y < ring.end().y; ++y) {
            for (int x = ring.position.x; x < ring.end().x; ++x) {
                const bool rim = !covered(*piece, x, y) && (covered(*piece, x - 1, y) || covered(*piece, x + 1, y) ||
                                                            covered(*piece, x, y - 1) || covered(*piece, x, y + 1));
                if (rim && covered(frame, x, y)) frame.set_pixel(x, y, bake::OUTLINE);
            }
        }
    }
    frame.blend_rect(*piece, used, used.position);
}

Shape ellipse(Rect2i bounds) {
    return [bounds](Image& image, const Color& colour) { bake::fill_ellipse(image, bounds, colour); };
}

Shape circle(Vector2i centre, int radius) {
    return [centre, radius](Image& image, const Color& colour) { bake::fill_circle(image, centre, radius, colour); };
}

Shape polygon(std::vector<Vector2> points) {
    return
        [points = std::move(points)](Image& image, const Color& colour) { bake::fill_polygon(image, points, colour); };
}

// A limb or tail through the points, `widths[i]` pixels thick on the stretch from point i.
Shape stroke(std::vector<Vector2i> points, std::vector<int> widths) {
    return [points = std::move(points), widths = std::move(widths)](Image& image, const Color& colour) {
        for (size_t i = 0; i + 1 < points.size(); ++i)
            bake::draw_line(image, points[i], points[i + 1], colour, widths[i]);
    };
}

// An arm bent at the elbow: the upper arm drops steeply from the shoulder, the forearm runs flat to the hand, so
// neither becomes a long diagonal staircase.
Shape arm(Vector2i shoulder, Vector2i hand, int width) {
    const Vector2i elbow{shoulder.x + (hand.x - shoulder.x) / 3, shoulder.y + (hand.y - shoulder.y) * 3 / 4};
    return stroke({shoulder, elbow, hand}, {width, width});
}

Shape both(Shape first, Shape second) {
    return [first = std::move(first), second = std::move(second)](Image& image, const Color& colour) {
        first(image, colour);
        second(image, colour);
    };
}

void dot(Image& frame, Vector2i at, const Color& colour) { frame.set_pixel(at.x, at.y, colour); }

// An eye looking ahead: a dark pupil two pixels tall with a glint above its back.
void eye(Image& frame, Vector2i at) {
    dot(frame, at, EYE);
    dot(frame, {at.x, at.y + 1}, EYE);
    dot(frame, {at.x - 1, at.y}, GLINT);
}


void leg(Image& frame, Vector2i hip, Vector2i heel, int width, const Ramp& fur, const Ramp& sole, int foot_length,
         bool separated) {
    // The square pen reaches width − 1 − (width − 1) / 2 rows below its path; the leg ends on the heel's row.
    const int below = width - 1 - (width - 1) / 2;
    part(frame, fur, stroke({hip, {heel.x, heel.y - below}}, {width}), separated);
    part(frame, sole, ellipse({heel.x - 1, heel.y - 1, foot_length + 1, 2}), separated);
}

// ---------------------------------------------------------------- the heroes

// Scamp the rat: grey-brown, big round ears, a long pink tail and a red scarf; he holds his near paw out in front.
void draw_scamp(Image& frame, const Stance& s) {
    const Pose& p = s.pose;
    const Ramp far_fur = far_side(RAT_FUR);
    part(frame, PINK_SKIN,
         stroke({s.body(-5, -12), s.at(-11, -8), s.at(-16, -11), s.at(-18, -16 - p.tail), s.at(-17, -20 - p.tail)},
                {2, 2, 2, 1}));
    leg(frame, s.body(-2, -12), s.foot(-2, p.far_step, p.far_lift), 3, far_fur, far_side(PINK_SKIN), 4, false);
    part(frame, far_fur, arm(s.body(-1, -25), s.body(4 - p.swing, -17), 2));
    part(frame, far_side(PINK_SKIN), circle(s.body(4 - p.swing, -17), 1));
    part(frame, RAT_FUR, ellipse(s.box(-6, -27, 12, 18)));
    part(frame, RAT_BELLY, ellipse(s.box(-1, -24, 6, 12)));
    leg(frame, s.body(1, -11), s.foot(1, p.near_step, p.near_lift), 3, RAT_FUR, PINK_SKIN, 4, true);
    part(frame, far_fur, circle(s.body(1, -39), 3));
    part(frame, RAT_FUR,
         both(ellipse(s.box(-5, -36, 12, 10)),
              polygon({s.body_f(3, -35), s.body_f(13.5F, -30.5F), s.body_f(13.5F, -29), s.body_f(3, -26.5F)})),
         true);
    part(frame, RAT_FUR, circle(s.body(-3, -38), 4), true);
    part(frame, PINK_SKIN, circle(s.body(-2, -37), 2));
    part(frame, PINK_SKIN, ellipse(s.box(12, -32, 3, 2)));
    eye(frame, s.body(5, -33));
    part(frame, bake::ramps::RED,
         both(ellipse(s.box(-5, -28, 11, 4)), stroke({s.body(-4, -26), s.body(-9, -24 + p.tail)}, {2})), true);
    part(frame, RAT_FUR, arm(s.body(1, -24), s.body(11 + p.swing / 2, -15), 2), true);
    part(frame, PINK_SKIN, circle(s.body(12 + p.swing / 2, -14), 1), true);
}

// Brog the frog: green, a wide mouth, bulging eyes and long legs with broad feet.
void draw_brog(Image& frame, const Stance& s) {
    const Pose& p = s.pose;
    const Ramp& green = bake::ramps::MEADOW;
    const Ramp far_green = far_side(green);
    leg(frame, s.body(-3, -12), s.foot(-4, p.far_step + 1, p.far_lift), 3, far_green, far_green, 6, false);
    part(frame, far_green, arm(s.body(1, -19), s.body(6 - p.swing, -13), 2));
    part(frame, far_green, circle(s.body(6 - p.swing, -13), 1));
    part(frame, green, ellipse(s.box(-8, -22, 15, 14)));
    part(frame, FROG_BELLY, ellipse(s.box(-2, -19, 8, 10)));
    leg(frame, s.body(0, -11), s.foot(-1, p.near_step + 1, p.near_lift), 3, green, green, 6, true);
    part(frame, far_green, circle(s.body(-2, -30), 3));
    part(frame, green, ellipse(s.box(-7, -30, 17, 10)), true);
    part(frame, green, circle(s.body(4, -31), 3), true);
    part(frame, bake::ramps::BONE, circle(s.body(4, -31), 1));
    eye(frame, s.body(5, -32));
    dot(frame, s.body(-1, -31), EYE);
    for (int x = -1; x <= 8; ++x) dot(frame, s.body(x, x >= 7 ? -25 : -24), green.dark);
    part(frame, green, arm(s.body(0, -18), s.body(6 + p.swing, -12), 2), true);
    part(frame, green, circle(s.body(7 + p.swing, -12), 1), true);
}

// Hedgey the hedgehog: a round tan body under a back of dark spines, a pointed snout and short legs.
void draw_hedgey(Image& frame, const Stance& s) {
    const Pose& p = s.pose;
    const Ramp& tan = bake::ramps::SAND;
    const Ramp& brown = bake::ramps::WOOD;
    leg(frame, s.body(-3, -7), s.foot(-3, p.far_step / 2, p.far_lift / 2), 3, far_side(brown), far_side(brown), 3,
        false);
    part(frame, far_side(tan), arm(s.body(1, -13), s.body(5 - p.swing / 2, -9), 2));
    part(frame, tan,
         both(ellipse(s.box(-9, -27, 18, 21)),
              polygon({s.body_f(5, -22), s.body_f(11.5F, -16), s.body_f(11.5F, -15), s.body_f(5, -12)})));
    // The spines: a cap over the back and crown, with points fanning out from the body's middle, every other one
    // marked by a dark quill line.
    const Vector2 middle = s.body_f(-1.5F, -16);
    constexpr float FIRST = 115.0F;  // degrees, y down: from low on the back over the crown to the forehead
    constexpr float LAST = 300.0F;
    constexpr int SPINES = 9;
    const auto around = [&](float step, float rx, float ry) {
        const float radians = (FIRST + (LAST - FIRST) * step / SPINES) * std::numbers::pi_v<float> / 180.0F;
        return middle + Vector2(std::cos(radians) * rx, std::sin(radians) * ry);
    };
    std::vector<Vector2> cap;
    for (int i = 0; i <= SPINES; ++i) cap.push_back(around(static_cast<float>(i), 10.5F, 12.0F));
    cap.push_back(middle + Vector2(0.5F, -5.0F));
    cap.push_back(middle + Vector2(-3.5F, 2.0F));
    part(frame, HEDGEHOG_SPINES, [&](Image& image, const Color& colour) {
        bake::fill_polygon(image, cap, colour);
        for (int i = 0; i < SPINES; ++i) {
            const auto step = static_cast<float>(i);
            const std::array<Vector2, 3> spine = {around(step, 9.0F, 10.5F), around(step + 0.5F, 14.0F, 15.0F),
                                                  around(step + 1.0F, 9.0F, 10.5F)};
            bake::fill_polygon(image, spine, colour);
        }
    });
    const auto pixel = [](Vector2 point) {
        return Vector2i(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
    };
    for (int i = 1; i < SPINES; i += 2) {
        const auto step = static_cast<float>(i) + 0.5F;
        bake::draw_line(frame, pixel(around(step, 6.3F, 6.75F)), pixel(around(step, 10.5F, 11.25F)),
                        HEDGEHOG_SPINES.dark);
    }
    dot(frame, s.body(11, -16), EYE);
    dot(frame, s.body(11, -15), EYE);
    eye(frame, s.body(5, -21));
    leg(frame, s.body(1, -7), s.foot(1, p.near_step / 2, p.near_lift / 2), 3, brown, brown, 3, true);
    part(frame, tan, arm(s.body(2, -12), s.body(7 + p.swing / 2, -9), 2), true);
}

// Otto the otter: sleek and brown with a pale face and chest, small ears and a thick tail on the ground.
void draw_otto(Image& frame, const Stance& s) {
    const Pose& p = s.pose;
    const Ramp& brown = bake::ramps::WOOD;
    const Ramp pale{bake::ramps::SAND.mid, bake::ramps::SAND.light, bake::ramps::SAND.highlight,
                    bake::ramps::BONE.highlight};
    part(frame, brown,
         stroke({s.body(-4, -11), s.at(-9, -5), s.at(-14, -3 - p.tail / 2), s.at(-17, -3 - p.tail)}, {4, 3, 2}));
    leg(frame, s.body(-2, -10), s.foot(-2, p.far_step, p.far_lift), 3, far_side(brown), far_side(brown), 4, false);
    part(frame, far_side(brown), arm(s.body(0, -24), s.body(4 - p.swing, -17), 2));
    part(frame, brown, ellipse(s.box(-5, -29, 11, 21)));
    part(frame, pale, ellipse(s.box(0, -27, 5, 13)));
    leg(frame, s.body(1, -9), s.foot(1, p.near_step, p.near_lift), 3, brown, brown, 4, true);
    part(frame, brown, both(circle(s.body(-2, -37), 1), ellipse(s.box(-5, -37, 11, 9))), true);
    part(frame, pale, ellipse(s.box(2, -33, 7, 5)));
    part(frame, bake::ramps::WOOD, circle(s.body(-2, -37), 1));
    dot(frame, s.body(8, -32), EYE);
    dot(frame, s.body(9, -32), EYE);
    eye(frame, s.body(3, -34));
    part(frame, brown, arm(s.body(1, -23), s.body(6 + p.swing, -16), 2), true);
    part(frame, brown, circle(s.body(7 + p.swing, -16), 1), true);
}

// Tuck the badger: stocky and grey, a white head with a black stripe through each eye, short black legs.
void draw_tuck(Image& frame, const Stance& s) {
    const Pose& p = s.pose;
    const Ramp& grey = BADGER_GREY;
    const Ramp& white = bake::ramps::BONE;
    leg(frame, s.body(-4, -9), s.foot(-4, p.far_step, p.far_lift), 4, far_side(BADGER_BLACK), far_side(BADGER_BLACK), 4,
        false);
    part(frame, far_side(BADGER_BLACK), arm(s.body(0, -20), s.body(5 - p.swing, -14), 3));
    part(frame, grey, ellipse(s.box(-9, -24, 18, 16)));
    part(frame, BADGER_BLACK, ellipse(s.box(-4, -15, 11, 7)));
    leg(frame, s.body(1, -8), s.foot(1, p.near_step, p.near_lift), 4, BADGER_BLACK, BADGER_BLACK, 4, true);
    part(frame, white,
         both(ellipse(s.box(-4, -31, 12, 10)),
              polygon({s.body_f(6, -30), s.body_f(11.5F, -26), s.body_f(11.5F, -24.5F), s.body_f(6, -22)})),
         true);
    part(frame, BADGER_BLACK,
         polygon({s.body_f(-3, -29), s.body_f(4, -29), s.body_f(10.5F, -26.5F), s.body_f(10.5F, -25.5F),
                  s.body_f(4, -26), s.body_f(-3, -26)}));
    part(frame, BADGER_BLACK, circle(s.body(-2, -31), 1), true);
    dot(frame, s.body(11, -26), EYE);
    dot(frame, s.body(4, -28), GLINT);
    part(frame, BADGER_BLACK, arm(s.body(1, -19), s.body(7 + p.swing, -13), 3), true);
}

// Bruno the croc: olive green, a long toothy snout, a pale scaled belly and a ridge of scales down his back and tail.
void draw_bruno(Image& frame, const Stance& s) {
    const Pose& p = s.pose;
    const Ramp& belly = bake::ramps::SAND;
    const Ramp far_croc = far_side(CROC);
    part(frame, CROC,
         stroke({s.body(-5, -13), s.at(-10, -6), s.at(-15, -3 - p.tail / 2), s.at(-19, -2 - p.tail)}, {5, 4, 2}));
    for (int x = -17; x <= -7; x += 3) {
        const int top = x < -12 ? -5 - p.tail / 2 : -9;
        part(frame, far_croc,
             polygon({{static_cast<float>(s.origin.x + x - 1), static_cast<float>(s.origin.y + top)},
                      {static_cast<float>(s.origin.x + x), static_cast<float>(s.origin.y + top - 2)},
                      {static_cast<float>(s.origin.x + x + 1.5F), static_cast<float>(s.origin.y + top)}}));
    }
    leg(frame, s.body(-3, -11), s.foot(-3, p.far_step, p.far_lift), 4, far_croc, far_croc, 5, false);
    part(frame, far_croc, arm(s.body(0, -24), s.body(5 - p.swing, -17), 3));
    for (int y = -30; y <= -14; y += 4) {
        part(frame, far_croc,
             polygon({s.body_f(-6, static_cast<float>(y)), s.body_f(-9, static_cast<float>(y) + 1.5F),
                      s.body_f(-6, static_cast<float>(y) + 3)}));
    }
    part(frame, CROC, ellipse(s.box(-7, -30, 14, 22)));
    part(frame, belly, ellipse(s.box(-1, -27, 7, 16)));
    for (int y = -24; y <= -14; y += 3) {
        for (int x = 0; x <= 4; ++x) {
            if (covered(frame, s.body(x, y).x, s.body(x, y).y)) dot(frame, s.body(x, y), belly.dark);
        }
    }
    leg(frame, s.body(1, -10), s.foot(1, p.near_step, p.near_lift), 4, CROC, CROC, 5, true);
    part(frame, CROC, both(ellipse(s.box(-5, -38, 11, 9)), ellipse(s.box(3, -36, 15, 5))), true);
    part(frame, CROC, circle(s.body(1, -38), 2), true);
    dot(frame, s.body(1, -38), bake::ramps::GOLD.light);
    dot(frame, s.body(2, -38), EYE);
    for (int x = 5; x <= 16; ++x) dot(frame, s.body(x, -33), CROC.dark);
    for (int x = 7; x <= 15; x += 2) dot(frame, s.body(x, -32), bake::ramps::BONE.highlight);
    dot(frame, s.body(16, -36), EYE);
    part(frame, CROC, arm(s.body(1, -23), s.body(7 + p.swing, -16), 3), true);
}

Draw side_drawing(std::string_view id) {
    struct Named {
        std::string_view id;
        Draw draw;
    };
    static constexpr std::array<Named, 6> DRAWINGS = {{{"rat", draw_scamp},
                                                       {"brog", draw_brog},
                                                       {"hedgey", draw_hedgey},
                                                       {"otto", draw_otto},
                                                       {"tuck", draw_tuck},
                                                       {"bruno", draw_bruno}}};
    for (const Named& named : DRAWINGS) {
        if (named.id == id) return named.draw;
    }
    return nullptr;
}

}  // namespace champion_art
