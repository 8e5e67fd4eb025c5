// Bakes the enemy art: enemies/processed/<id>_1.png (idle) and <id>_2.png (attack or wind-up) for every entry of
// the enemy catalogue, mobs at 48 × 48 and bosses at 96 × 96, all facing right with their feet on one ground line.
//
// Each kind is a creature drawn from its name by one of a few dozen body drawers, in colours taken from its zone's
// ramps so that a stage's roster reads as one place. Drawers work in a 48-unit design square; a boss is the same
// design drawn at twice the size, in richer shading, with glowing eyes, a gold collar and a crown or horns.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "tools/bake/kit/outline.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/shapes.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Vector2;
namespace R = bake::ramps;
using bake::Ramp;

// Every drawer's coordinates are in this square, and the Art constructor divides the picture size
// by it: 48 / 48 gives scale 1 for a mob, 96 / 48 gives scale 2 for a boss. Art::boss() tests for
// a scale above 1, so a mob size larger than this would switch mobs to boss shading and boss eyes
// as well.
constexpr int DESIGN = 48;
constexpr int MOB_SIZE = 48;
constexpr int BOSS_SIZE = 96;
// Feet rest on this design row; the outline takes the row below.
constexpr float GROUND = 45.0F;

constexpr Color WHITE = bake::rgb(0xf4f1ea);
constexpr Color PUPIL = bake::rgb(0x1b1420);
constexpr Color MOUTH = bake::rgb(0x4a1320);
constexpr Color TOOTH = bake::rgb(0xfbf7ec);

// ---------------------------------------------------------------------------------------------------------- art

// A picture drawn part by part: shapes gather into a pending mask, which is then painted flat or shaded along a
// ramp (light from the upper left: a light rim and band there, a dark rim and band at the lower right).
class Art {
public:
    // Picture and mask need the same size and format: shade() compares the two at the same
    // coordinates, and covered() reads both as four bytes per pixel with alpha last. The cast to
    // float comes before the division, so a size that is not a multiple of 48 still yields a
    // fractional scale.
    explicit Art(int size)
        : image_(Image::create(size, size, Image::Format::RGBA8)),
          mask_(Image::create(size, size, Image::Format::RGBA8)),
          scale_(static_cast<float>(size) / DESIGN) {}

    float scale() const { return scale_; }
    bool boss() const { return scale_ > 1.0F; }

    // Both edges are rounded and the size is taken from their difference, so shapes that share a
    // design edge also share a pixel edge. For ellipse(22, 36, 13, 5.5) at scale 1 the columns run
    // from 9 to 35, 26 wide, and the rows from 31 to 42, 11 high, since 30.5 and 41.5 both round
    // up. The floor of one pixel keeps very thin shapes from vanishing.
    Art& ellipse(float cx, float cy, float rx, float ry) {
        const int x0 = px(cx - rx);
        const int y0 = px(cy - ry);
        bake::fill_ellipse(*mask_, {x0, y0, std::max(1, px(cx + rx) - x0), std::max(1, px(cy + ry) - y0)}, ON);
        return *this;
    }
    Art& circle(float cx, float cy, float r) { return ellipse(cx, cy, r, r); }
    // Edges round as they do in ellipse(). A width of 1.2 at x = 38 becomes columns 38 to 39, one
    // pixel, at scale 1 and columns 76 to 78, two pixels, at scale 2.
    Art& rect(float x, float y, float w, float h) {
        const int x0 = px(x);
        const int y0 = px(y);
        mask_->fill_rect({x0, y0, std::max(1, px(x + w) - x0), std::max(1, px(y + h) - y0)}, ON);
        return *this;
    }
    // Corners are scaled but not rounded, so slanted edges keep their fractions until
    // fill_polygon. As with the other shape calls, the polygon only joins the pending mask;
    // nothing reaches the picture until shade(), fill() or over() ends the chain.
    Art& poly(std::initializer_list<Vector2> points) {
        std::vector<Vector2> scaled;
        for (const Vector2 point : points) scaled.push_back({point.x * scale_, point.y * scale_});
        bake::fill_polygon(*mask_, scaled, ON);
        return *this;
    }
    // Unlike the corners of a polygon, the end points snap to whole pixels. Width is rounded after
    // scaling and held to at least one pixel: 1.4 gives 1 for a mob and 3 for a boss, while 0.6
    // gives 1 at both sizes.
    Art& line(float x0, float y0, float x1, float y1, float width = 1.0F) {
        bake::draw_line(*mask_, {px(x0), px(y0)}, {px(x1), px(y1)}, ON, std::max(1, px(width)));
        return *this;
    }
    // Keeps only the pending pixels above (or below) a design row.
    Art& keep_above(float y) {
        // The row px(y) itself is erased, along with everything below it. This trims the whole
        // pending mask and not just the last shape, so anything that should survive the cut has to
        // be added after it, as the sheet in ghost_body does. The rectangle runs past the lower
        // edge and leans on fill_rect to clip it.
        mask_->fill_rect({0, px(y), mask_->width(), mask_->height()}, OFF);
        return *this;
    }
    Art& keep_below(float y) {
        // Row px(y) stays here, whereas keep_above() drops it, so the two calls with the same y
        // split a shape into halves that neither overlap nor leave a gap.
        mask_->fill_rect({0, 0, mask_->width(), px(y)}, OFF);
        return *this;
    }

    // Ramp shading; `gloss` puts the highlight step on the lit rim (bosses always get it).
    void shade(const Ramp& ramp, bool gloss = false) {
        // The band is how many pixels deep the light and dark edges go, the rim included:
        // lround(1.5) = 2 for a mob and 3 for a boss. On a 10 pixel wide square drawn for a mob,
        // away from the corners, columns 0 and 1 are lit, 8 and 9 are dark, and the rest keeps the
        // mid step.
        const int band = std::max(1, static_cast<int>(std::lround(1.5F * scale_)));
        const bool shine = gloss || boss();
        // Coverage is read from the mask while colours go to the picture, so the order in which
        // pixels are visited does not change the result. The picture is consulted only at
        // neighbours outside the mask, and this pass does not write those, so what it finds there
        // comes from earlier parts.
        for_each_masked([&](int x, int y) {
            const bool open_left = !masked(x - 1, y);
            const bool open_up = !masked(x, y - 1);
            const bool open_right = !masked(x + 1, y);
            const bool open_down = !masked(x, y + 1);
            Color colour = ramp.mid;
            // The dark side is tested first and wins where a pixel is open on both sides. A line
            // one pixel wide therefore comes out in the dark step throughout, and a line two
            // pixels wide gets one lit and one dark column.
            if (open_right || open_down) {
                colour = ramp.dark;
            } else if (open_left || open_up) {
                // Against another part the lit rim darkens, so that the parts stay apart.
                const bool against = (open_left && painted(x - 1, y)) || (open_up && painted(x, y - 1));
                // The seam test comes before the gloss test, so a glossy part or a boss still gets
                // a dark line where its upper left edge meets an earlier part. Parts drawn later
                // thus mark their border on what lies beneath them.
                colour = against ? ramp.dark : shine ? ramp.highlight : ramp.light;
            } else if (open_within(x, y, band, 1)) {
                // Inner pixels near the lower right edge. This test precedes the one for the upper
                // left, so in a part too narrow for both bands the dark one takes the overlap.
                colour = ramp.dark;
            } else if (open_within(x, y, band, -1)) {
                colour = ramp.light;
            }
            image_->set_pixel(x, y, colour);
        });
        // Emptying the mask ends the part. Without it the next part would include this shape again
        // and repaint it in its own colours.
        clear_mask();
    }
    // One flat colour with no rim or band, at either size. It paints on empty background as well,
    // which is why features that may stick out beyond the body use this and surface markings use
    // over().
    void fill(const Color& colour) {
        for_each_masked([&](int x, int y) { image_->set_pixel(x, y, colour); });
        clear_mask();
    }
    // Only where the picture is already painted: markings, stripes, cracks.
    void over(const Color& colour) {
        // The test is against the whole picture so far, not against the latest part, so a marking
        // can also land on a leg or wing drawn earlier. The part to be marked has to be painted
        // first: on an empty picture this call changes nothing and still clears the mask.
        for_each_masked([&](int x, int y) {
            if (painted(x, y)) image_->set_pixel(x, y, colour);
        });
        clear_mask();
    }

    // The outline has to come last, since it is derived from the finished silhouette; a part drawn
    // afterwards would have no outline of its own. Its thickness is 1 pixel at both sizes and does
    // not follow the scale. The returned pointer shares the picture with this object, so no more
    // drawing should follow.
    std::shared_ptr<Image> finish() {
        bake::add_outline(*image_, bake::OUTLINE, 1, bake::Neighbourhood::Eight);
        return image_;
    }

private:
    // covered() asks only whether alpha is nonzero, so an alpha of 1 is enough to mark a mask
    // pixel. These two colours live in the mask and are not copied to the picture.
    static constexpr Color ON{1, 1, 1, 1};
    static constexpr Color OFF{0, 0, 0, 0};

    // lround takes halves away from zero, so 45.5 becomes row 46 at scale 1. Scaling comes before
    // rounding, which lets a boss resolve half units that a mob has to round off.
    int px(float design) const { return static_cast<int>(std::lround(design * scale_)); }
    // Coordinates outside the picture count as uncovered. shade() relies on this: it looks at
    // neighbours without checking bounds, and a part touching the border gets its rim there as it
    // would beside empty space.
    static bool covered(const Image& image, int x, int y) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return false;
        // Rows are packed with no padding, four bytes per pixel, and the + 3 picks alpha. In a 48
        // wide picture pixel (2, 1) is found at (48 + 2) * 4 + 3 = 203.
        return image.get_data()[(static_cast<size_t>(y) * image.width() + x) * 4 + 3] != 0;
    }
    bool masked(int x, int y) const { return covered(*mask_, x, y); }
    bool painted(int x, int y) const { return covered(*image_, x, y); }
    // Open space within `band` diagonal steps towards the lower right (direction 1) or the upper left (−1).
    bool open_within(int x, int y, int band, int direction) const {
        // Starting at 1 skips the pixel itself, which is already known to be masked. Only the
        // diagonal is probed, because the light is taken to fall along it.
        for (int step = 1; step <= band; ++step) {
            if (!masked(x + direction * step, y + direction * step)) return true;
        }
        return false;
    }
    template <typename Visit>
    void for_each_masked(Visit visit) {
        // Visitors may write to the picture but must leave the mask alone, because it is still
        // being scanned and the shading callback reads neighbours from it. That is why the callers
        // clear it after this returns.
        for (int y = 0; y < mask_->height(); ++y) {
            for (int x = 0; x < mask_->width(); ++x) {
                if (masked(x, y)) visit(x, y);
            }
        }
    }
    void clear_mask() { mask_->fill(OFF); }

    // The finished picture builds up here over many parts, while the mask below holds just the
    // part in progress. The picture is shared so that finish() can hand it out and let it outlive
    // this object.
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> mask_;
    float scale_;
};

// ---------------------------------------------------------------------------------------------------------- looks

// A kind's colours: its body, a second colour (belly, clothes, shell), an accent (beak, weapon, glow) and the eyes.
struct Look {
    // The order of these fields is the order of the ramps in each table entry, so {R::MEADOW,
    // R::SAND, R::GOLD} means a meadow body, a sand second colour and a gold accent. What the
    // second and accent ramps colour is up to each drawer.
    Ramp body;
    Ramp second;
    Ramp accent;
    // The table entries give three ramps and leave this at white. eye() uses it for mobs; a boss
    // takes its eye colour from glow_of() instead.
    Color eye = WHITE;
};

// Where a boss's marks go: the top of the head (crown or horns) and the neck (the collar), in design units.
struct Anchors {
    // Drawers compute these points with the same pose offsets as the head itself, so that marks
    // follow a lunging or raised head. boss_marks() is their only reader, and mobs discard them. A
    // drawer that moves its head without moving this point would leave a boss's crown hanging in
    // the air.
    Vector2 head_top;
    float head_width = 8;
    Vector2 neck;
    float neck_width = 8;
};

// The choice affects only boss pictures. None leaves out the headgear, but boss_marks() still
// draws the collar.
enum class Mark { Crown, Horns, Halo, None };

// A boss's glowing eyes by its body colour: warm bodies glow gold, cold ones ice blue.
Color glow_of(const Look& look) {
    const Color body = look.body.mid;
    // Blue is weighed against red in the mid step alone, and a tie counts as warm. Green plays no
    // part in the choice.
    return body.b > body.r ? R::ICE.highlight : R::GOLD.highlight;
}

// Works in two styles. A boss gets a glowing disc, 0.3 wider than asked, with a white glint up and
// to the left, and returns early so that no pupil is drawn. A mob gets a disc in the look's eye
// colour with a dark pupil.
void eye(Art& art, const Look& look, float x, float y, float r = 1.4F) {
    if (art.boss()) {
        art.circle(x, y, r + 0.3F).fill(glow_of(look));
        art.circle(x - 0.3F, y - 0.3F, r * 0.45F).fill(WHITE);
        return;
    }
    art.circle(x, y, r).fill(look.eye);
    // The pupil is pushed towards the right because the creatures face that way. For an eye at
    // (33, 29.5) with radius 1.4 at scale 1, the white takes a box 2 wide and 3 high from column
    // 32, and the pupil shrinks to the single pixel at column 33, row 29, which leaves white to
    // its left.
    art.circle(x + r * 0.45F, y + 0.1F, r * 0.55F).fill(PUPIL);
}

// A small red eye with no white (skulls, spiders, rats).
void dot_eye(Art& art, const Look& look, float x, float y, float r = 0.9F) {
    art.circle(x, y, r).fill(art.boss() ? glow_of(look) : R::RED.light);
}

// Teeth stand 2.5 apart starting at x0, and x1 limits where the last may start, not where it ends,
// so a tooth can reach 1.4 beyond it. From 37 to 44 gives three, at 37, 39.5 and 42; from 33 to 43
// gives five, the last exactly on 43. With down false the points turn upwards for a lower jaw.
void teeth(Art& art, float x0, float x1, float y, bool down = true) {
    for (float x = x0; x <= x1; x += 2.5F) {
        art.poly({{x, y}, {x + 1.4F, y}, {x + 0.7F, y + (down ? 1.8F : -1.8F)}}).fill(TOOTH);
    }
}

// ---------------------------------------------------------------------------------------------------------- bodies
// Every drawer takes the art, the kind's look and the pose (false idle, true attack) and answers the anchors.

// Low long reptiles: the croc and its mossy cousin.
Anchors croc_body(Art& a, const Look& l, bool attack, bool mossy) {
    // Parts are painted back to front, and later ones cover earlier ones. The tail and legs come
    // first so that the body hides where they join, and the face comes last. The other drawers
    // follow the same scheme, so moving a line changes what overlaps what.
    a.poly({{12, 33}, {1, 41}, {3, 43}, {14, 40}}).shade(l.body);  // tail
    for (const float x : {12.0F, 19.0F, 27.0F, 33.0F}) a.rect(x, 38, 3.5F, 7).shade(l.body);
    a.ellipse(22, 36, 13, 5.5F).shade(l.body);
    // Since over() touches painted pixels only, the ellipse can be wider than the visible belly
    // without spilling past the silhouette. It has to follow the body and the legs, and it tints
    // the tops of the legs along with the body.
    a.ellipse(23, 39.5F, 10, 2).over(l.second.light);  // belly
    for (float x = 13; x <= 29; x += 4) a.poly({{x, 31.5F}, {x + 1.5F, 28.5F}, {x + 3, 31.5F}}).shade(l.second);
    if (mossy) {
        a.ellipse(17, 30.5F, 4, 1.6F).fill(R::MEADOW.light);
        a.ellipse(26, 30.5F, 3, 1.4F).fill(R::MEADOW.highlight);
    }
    a.ellipse(33, 33, 5.5F, 4.5F).shade(l.body);  // head
    if (attack) {
        a.poly({{31, 31}, {46, 25}, {47, 28}, {34, 35}}).shade(l.body);  // upper jaw up
        a.poly({{31, 36}, {46, 38}, {46, 40.5F}, {31, 39}}).shade(l.body);
        // The mouth is filled after both jaws so that it shows between them, and the teeth come
        // after the mouth. The upper row hangs from the top of the gap and the lower row, with
        // down set to false, rises from the bottom.
        a.poly({{34, 34.5F}, {45, 29}, {45, 37.5F}}).fill(MOUTH);
        teeth(a, 37, 44, 29.5F);
        teeth(a, 36, 43, 37.5F, false);
    } else {
        a.poly({{31, 31}, {46, 33}, {46, 37}, {31, 38}}).shade(l.body);  // closed snout
        a.line(36, 35.5F, 45, 35.5F, 0.8F).fill(l.body.dark);
        teeth(a, 37, 44, 35.5F);
    }
    eye(a, l, 33, 29.5F);
    // Only the jaws move between the poses, the head ellipse stays put, so one set of anchors
    // serves both.
    return {{33, 28.5F}, 7, {28, 34}, 6};
}
Anchors croc(Art& a, const Look& l, bool attack) { return croc_body(a, l, attack, false); }
Anchors moss_croc(Art& a, const Look& l, bool attack) { return croc_body(a, l, attack, true); }

// Bats, front on, wings folded down at rest and raised in the attack.
Anchors bat_body(Art& a, const Look& l, bool attack, float ear) {
    // Negative y is up, so −7 raises the wings. The inner tip of the trailing edge takes half the
    // offset and the points near the body take none, which makes the wings swing from the shoulder
    // instead of sliding up as a block.
    const float wy = attack ? -7 : 0;
    a.poly({{21, 22}, {4, 17 + wy}, {2, 28 + wy}, {7, 25 + wy}, {9, 31 + wy * 0.5F}, {14, 27}, {18, 31}, {21, 28}})
        .shade(l.second);
    a.poly({{27, 22}, {44, 17 + wy}, {46, 28 + wy}, {41, 25 + wy}, {39, 31 + wy * 0.5F}, {34, 27}, {30, 31}, {27, 28}})
        .shade(l.second);
    // The ear length is subtracted from row 19, so a value of 4 puts the tip at row 15 and 8 puts
    // it at row 11. Together with the colours from the table this is the whole difference between
    // the two bats.
    a.poly({{19, 19}, {19.5F, 19 - ear}, {23, 17}}).shade(l.body);
    a.poly({{25, 17}, {28.5F, 19 - ear}, {29, 19}}).shade(l.body);
    // The body follows the wings and ears in order to cover their inner ends. Its feet end at row
    // 33.5, well above the ground row, so the bat hangs in the air in both poses.
    a.ellipse(24, 25, 6, 7).shade(l.body);
    a.ellipse(24, 28, 3.5F, 3).over(l.body.light);
    eye(a, l, 22, 23, 1.2F);
    eye(a, l, 26.5F, 23, 1.2F);
    if (attack) {
        a.ellipse(24.5F, 27.5F, 2.5F, 1.8F).fill(MOUTH);
        a.poly({{22.5F, 26.5F}, {23.5F, 26.5F}, {23, 28.5F}}).fill(TOOTH);
        a.poly({{25.5F, 26.5F}, {26.5F, 26.5F}, {26, 28.5F}}).fill(TOOTH);
    } else {
        a.line(23, 27, 26, 27, 0.6F).fill(l.body.dark);
    }
    a.line(22, 31.5F, 21.5F, 33.5F, 0.8F).fill(l.body.dark);
    a.line(26, 31.5F, 26.5F, 33.5F, 0.8F).fill(l.body.dark);
    return {{24, 18}, 8, {24, 30}, 6};
}
Anchors bat(Art& a, const Look& l, bool attack) { return bat_body(a, l, attack, 4); }
Anchors cave_bat(Art& a, const Look& l, bool attack) { return bat_body(a, l, attack, 8); }

// Birds in profile: body, head, beak, folded or raised wing, tail and thin legs.
Anchors bird_body(Art& a, const Look& l, bool attack, bool skull) {
    // The skull variant swaps the head's ramp for bone and the eye for a dark socket with a small
    // glow. Body, beak, wing and anchors are shared, so a change to the shape reaches both birds.
    a.poly({{15, 28}, {4, 24}, {5, 33}, {15, 33}}).shade(l.second);  // tail
    a.line(22, 35, 21, 45, 1).fill(l.accent.mid);
    a.line(27, 35, 28, 45, 1).fill(l.accent.mid);
    a.line(19, 45, 23, 45, 1).fill(l.accent.mid);
    a.line(26, 45, 30, 45, 1).fill(l.accent.mid);
    a.ellipse(23, 29, 10, 7.5F).shade(l.body);
    a.circle(32, 21, 6).shade(skull ? R::BONE : l.body);
    // The closed beak is one triangle and the open one is two, with the gap between them left
    // unpainted. In the attack the wing becomes a raised triangle, in the idle pose an ellipse
    // lying on the body.
    if (attack) {
        a.poly({{35, 18}, {44, 16}, {37, 21}}).shade(l.accent);
        a.poly({{35, 22}, {43, 25}, {36, 24}}).shade(l.accent);
        a.poly({{22, 26}, {10, 10}, {30, 21}}).shade(l.second);  // wing raised
    } else {
        a.poly({{36, 18}, {44, 21.5F}, {36, 24}}).shade(l.accent);
        a.ellipse(21, 29, 9, 5).shade(l.second);
    }
    if (skull) {
        a.circle(33, 20.5F, 1.6F).fill(PUPIL);
        dot_eye(a, l, 33, 20.5F, 0.8F);
    } else {
        eye(a, l, 33, 20, 1.3F);
    }
    return {{32, 15}, 8, {29, 26}, 6};
}
Anchors bird(Art& a, const Look& l, bool attack) { return bird_body(a, l, attack, false); }
Anchors bone_raven(Art& a, const Look& l, bool attack) { return bird_body(a, l, attack, true); }

// A round little bird, puffed against the cold.
Anchors snowbird(Art& a, const Look& l, bool attack) {
    a.poly({{13, 33}, {6, 30}, {8, 37}}).shade(l.second);
    a.line(22, 40, 21, 45, 1).fill(l.accent.mid);
    a.line(27, 40, 28, 45, 1).fill(l.accent.mid);
    a.circle(24, 32, 10).shade(l.body);
    // This white is fixed and does not come from the look, so the breast stays white whatever
    // colours the table gives the bird.
    a.ellipse(27, 36, 5, 4).over(WHITE);
    if (attack) {
        a.poly({{22, 30}, {13, 17}, {28, 26}}).shade(l.second);
        a.poly({{33, 27}, {39, 25}, {34, 29}}).shade(l.accent);
        a.poly({{33, 30}, {38, 32}, {33, 31}}).shade(l.accent);
    } else {
        a.ellipse(20, 32, 6, 4).shade(l.second);
        a.poly({{33, 28}, {39, 29.5F}, {33, 31}}).shade(l.accent);
    }
    eye(a, l, 29, 27, 1.3F);
    return {{25, 22}, 8, {26, 30}, 6};
}

// The bee: striped body, dark head, clear wings, stinger.
Anchors bee(Art& a, const Look& l, bool attack) {
    // One value drives two motions. The wings rise by it while the stinger swings down and back:
    // its tip goes from (6, 31) to (6 − 3, 31 + 4.5) = (3, 35.5).
    const float tilt = attack ? 3 : 0;
    a.ellipse(19, 17 - tilt, 5, 7).fill(R::ICE.highlight);
    a.ellipse(25, 16 - tilt, 4, 6).fill(R::ICE.light);
    a.poly({{13, 28 + tilt}, {6 - tilt, 31 + tilt * 1.5F}, {13, 31 + tilt}}).shade(R::STONE);
    a.ellipse(20, 28, 8.5F, 6.5F).shade(l.body);
    // The stripes are plain upright bars, taller than the body, and over() trims them to the
    // painted shape. The head is drawn next so that it lies over the front of the striped body.
    for (const float x : {15.5F, 20.0F, 24.5F}) a.rect(x, 20, 2, 16).over(l.second.dark);
    a.circle(31, 26, 5).shade(l.second);
    a.line(32, 22, 35, 16, 0.8F).fill(l.second.dark);
    a.line(34, 22, 39, 18, 0.8F).fill(l.second.dark);
    eye(a, l, 33, 25.5F, 1.4F);
    if (attack) a.ellipse(35, 29, 1.5F, 1).fill(MOUTH);
    a.line(18, 34, 17, 38, 0.8F).fill(l.second.dark);
    a.line(23, 34, 24, 38, 0.8F).fill(l.second.dark);
    return {{31, 21}, 7, {27, 28}, 5};
}

// Eyeballs. The walking one (eyeclops), the floating void eye, the crystal eye and the winged eye share the eye.
void big_eye(Art& a, const Look& l, float cx, float cy, float r, bool attack) {
    // Every measure is a fraction of r, so one routine serves eyes of different sizes. The iris
    // and pupil sit to the right of the centre, which turns the gaze towards the side the creature
    // faces.
    a.circle(cx, cy, r).shade(R::BONE);
    const Ramp& iris = attack ? R::RED : l.accent;
    a.circle(cx + r * 0.25F, cy, r * 0.55F).shade(iris, true);
    // The pupil narrows in the attack while the iris turns red: with r = 6.5 its radius falls from
    // 1.82 to 1.17. A boss also gets a glowing dot of radius 0.12 r, smaller than either pupil, so
    // that a dark ring remains around it.
    a.circle(cx + r * 0.3F, cy, r * (attack ? 0.18F : 0.28F)).fill(PUPIL);
    // The floor of 0.6 takes effect only when r is below about 4.3. The present callers pass 5.5
    // to 7 and get 0.14 r.
    a.circle(cx - r * 0.1F, cy - r * 0.3F, std::max(0.6F, r * 0.14F)).fill(WHITE);
    if (a.boss()) a.circle(cx + r * 0.3F, cy, r * 0.12F).fill(glow_of(l));
}

// The body is squashed by one unit in each vertical direction for the attack while the eye keeps
// its place. The feet are painted first and the body overlaps their tops.
Anchors eyeclops(Art& a, const Look& l, bool attack) {
    a.ellipse(18, 42, 4.5F, 3.5F).shade(l.second);
    a.ellipse(30, 42, 4.5F, 3.5F).shade(l.second);
    a.ellipse(24, 29, 13, attack ? 11.5F : 12.5F).shade(l.body);
    a.poly({{22, 17}, {24, 11}, {27, 17}}).shade(l.second);
    big_eye(a, l, 26, 27, 6.5F, attack);
    if (attack) {
        a.ellipse(26, 37, 4, 2).fill(MOUTH);
        teeth(a, 23, 28, 35.5F);
    } else {
        a.line(23, 37, 29, 37, 0.8F).fill(l.body.dark);
    }
    return {{24, 16}, 10, {24, 39}, 10};
}

Anchors void_eye(Art& a, const Look& l, bool attack) {
    const float spread = attack ? 4 : 0;
    // Four tentacles hang from x = 17, 21.7, 26.4 and 31.1. At rest each foot lies 2 to the left
    // of its root; in the attack the offsets become −6, −3.2, −0.4 and 2.4, so they fan out. Their
    // roots at row 30 are hidden by the body drawn afterwards.
    for (int i = 0; i < 4; ++i) {
        const float x = 17 + i * 4.7F;
        a.line(x, 30, x - 2 - spread + i * spread * 0.7F, 42, 1.2F).shade(l.second);
    }
    a.circle(24, 24, 11).shade(l.body);
    big_eye(a, l, 25, 24, 7, attack);
    return {{24, 13}, 10, {24, 33}, 8};
}

Anchors crystal_eye(Art& a, const Look& l, bool attack) {
    const float lift = attack ? 2 : 0;
    a.poly({{24, 6 - lift}, {36, 20}, {33, 36}, {24, 42}, {15, 36}, {12, 20}}).shade(l.body, true);
    // The bright facet shares the apex and the lowest point of the crystal, so both shapes need
    // the same lift or the facet would come away from the tip.
    a.poly({{24, 6 - lift}, {28, 20}, {24, 42}, {20, 20}}).over(l.body.highlight);
    if (attack) {
        for (const Vector2 at : {Vector2{8, 12}, Vector2{40, 14}, Vector2{39, 34}, Vector2{9, 33}}) {
            a.poly({{at.x, at.y - 2.5F}, {at.x + 1.5F, at.y}, {at.x, at.y + 2.5F}, {at.x - 1.5F, at.y}})
                .shade(l.accent, true);
        }
    }
    big_eye(a, l, 24.5F, 23, 5.5F, attack);
    return {{24, 7}, 8, {24, 38}, 8};
}

Anchors winged_eye(Art& a, const Look& l, bool attack) {
    // As with the bats, the outer wing points take the full offset, one trailing point takes half,
    // and the roots stay fixed so that the body drawn next still covers them.
    const float wy = attack ? -8 : 0;
    a.poly({{17, 22}, {3, 14 + wy}, {2, 27 + wy}, {7, 24 + wy}, {8, 30 + wy * 0.5F}, {17, 28}}).shade(l.second);
    a.poly({{31, 22}, {45, 14 + wy}, {46, 27 + wy}, {41, 24 + wy}, {40, 30 + wy * 0.5F}, {31, 28}}).shade(l.second);
    a.circle(24, 24, 9).shade(l.body);
    big_eye(a, l, 25, 24, 6, attack);
    return {{24, 15}, 8, {24, 32}, 6};
}

// Mushroom folk: a spotted cap over a pale stem with a face.
Anchors mushroom(Art& a, const Look& l, bool attack) {
    // Cap, spots and head anchor all subtract this value, so the cap hops up as a unit with its
    // markings and a boss's crown goes with it. The stem, face and feet do not move.
    const float lift = attack ? 2.5F : 0;
    a.rect(18, 38, 4, 7).shade(l.second);
    a.rect(26, 38, 4, 7).shade(l.second);
    a.rect(16, 21, 16, 18).shade(l.second);
    a.line(15, 27, 11, attack ? 20 : 32, 2).shade(l.second);
    a.line(33, 27, 37, attack ? 20 : 32, 2).shade(l.second);
    // A full ellipse cut by keep_above() gives a dome with a flat underside. The cut line is
    // lifted together with the ellipse, which keeps the height of the dome the same in both poses.
    a.ellipse(24, 20 - lift, 15, 10).keep_above(23 - lift).shade(l.body);
    for (const Vector2 spot : {Vector2{17, 16}, Vector2{25, 13}, Vector2{31, 18}, Vector2{21, 20}}) {
        a.circle(spot.x, spot.y - lift, 1.8F).over(l.accent.highlight);
    }
    eye(a, l, 21.5F, 27, 1.4F);
    eye(a, l, 27.5F, 27, 1.4F);
    if (attack) {
        a.ellipse(25, 32, 2.5F, 2).fill(MOUTH);
        for (const Vector2 spore : {Vector2{8, 10}, Vector2{40, 9}, Vector2{43, 16}, Vector2{5, 17}}) {
            a.circle(spore.x, spore.y, 1.2F).fill(l.accent.light);
        }
    } else {
        a.line(22, 32, 27, 32, 0.8F).fill(l.second.dark);
    }
    return {{24, 10 - lift}, 14, {24, 36}, 12};
}

// Skeletons: skull, ribs, bones, and what each one carries.
enum class BoneGear { Sword, Club, Shield };

// Body, back arm and gear come first, then the skull, then any headgear, and the eye sockets last
// so that a helmet cannot cover them. The gear selects both what the front arm does and what sits
// on the skull; the club bearer goes bareheaded.
Anchors skeleton(Art& a, const Look& l, bool attack, BoneGear gear) {
    const Ramp& bone = l.body;
    a.line(20, 34, 18, 45, 1.6F).shade(bone);
    a.line(27, 34, 29, 45, 1.6F).shade(bone);
    a.rect(19, 32, 9, 3).shade(bone);  // pelvis
    a.line(23.5F, 22, 23.5F, 33, 1.4F).shade(bone);
    a.rect(18, 21, 11, 9).shade(bone);
    // The ribs are dark lines laid with over() on a solid block of bone, which gives the look of
    // gaps without cutting holes that the final outline would then fill.
    for (const float y : {23.0F, 25.5F, 28.0F}) a.line(19, y, 28, y, 0.6F).over(bone.dark);
    a.line(18, 22, 14, 31, 1.4F).shade(bone);  // back arm
    // With a shield no front arm is drawn, as the disc covers the place where it would be. The
    // blade starts at the shield's edge, and the attack moves only its far end, from (38, 18) to
    // (41, 12).
    if (gear == BoneGear::Shield) {
        a.circle(30, 28, 8).shade(l.second);
        a.circle(30, 28, 3).shade(l.accent, true);
        a.line(29, 21, attack ? 41 : 38, attack ? 12 : 18, 1.4F).shade(R::STONE, true);
    } else {
        // The hand is where the arm ends and the weapon begins. The sword's blade and the club's
        // head use literal coordinates chosen for these two positions, so moving the hand means
        // moving them too.
        const float hand_x = attack ? 31 : 33;
        const float hand_y = attack ? 13 : 30;
        a.line(29, 22, hand_x, hand_y, 1.4F).shade(bone);
        if (gear == BoneGear::Sword) {
            if (attack) {
                a.line(32, 12, 42, 2, 1.6F).shade(R::STONE, true);
            } else {
                a.line(34, 30, 45, 19, 1.6F).shade(R::STONE, true);
            }
            a.line(hand_x - 2, hand_y - 1, hand_x + 2, hand_y + 2, 1).fill(l.second.mid);
        } else {
            a.line(hand_x, hand_y, attack ? 30 : 42, attack ? 2 : 22, 2.2F).shade(bone);
            a.circle(attack ? 30 : 42, attack ? 2.5F : 21, 3).shade(bone);
        }
    }
    a.ellipse(25, 14, 6.5F, 6).shade(bone);  // skull
    a.rect(23, 18, 6, 3).shade(bone);
    // Cutting the ellipse at row 12 keeps the cap above the sockets, whose centres lie at row 14.
    if (gear == BoneGear::Sword) a.ellipse(24.5F, 11, 7, 4).keep_above(12).shade(l.second);  // dented cap
    if (gear == BoneGear::Shield) {
        a.ellipse(25, 11, 7, 4.5F).keep_above(12.5F).shade(l.second);
        a.poly({{22, 7}, {26, 1}, {28, 7}}).shade(l.accent);
    }
    a.circle(26.5F, 14, 1.8F).fill(PUPIL);
    a.circle(22.5F, 14, 1.5F).fill(PUPIL);
    dot_eye(a, l, 26.5F, 14, 0.8F);
    if (attack) a.rect(24, 19.5F, 4, 1.5F).fill(PUPIL);
    return {{25, 8}, 11, {24, 21}, 6};
}
Anchors skelfighter(Art& a, const Look& l, bool attack) { return skeleton(a, l, attack, BoneGear::Sword); }
Anchors bone_clubber(Art& a, const Look& l, bool attack) { return skeleton(a, l, attack, BoneGear::Club); }
Anchors shield_skeleton(Art& a, const Look& l, bool attack) { return skeleton(a, l, attack, BoneGear::Shield); }

// An armoured knight: plate, visor, plume, and a sword.
Anchors knight(Art& a, const Look& l, bool attack) {
    a.rect(17, 34, 5, 11).shade(l.body);
    a.rect(25, 34, 5, 11).shade(l.body);
    a.poly({{15, 20}, {32, 20}, {31, 36}, {16, 36}}).shade(l.body);
    a.rect(16, 29, 15, 2.5F).shade(l.accent);
    a.ellipse(15, 22, 3.5F, 3).shade(l.body);
    // Arm, blade and crossguard change as a set between the poses. The front shoulder plate is
    // painted after them and hides the top of the arm.
    if (attack) {
        a.line(30, 22, 32, 12, 2).shade(l.body);
        a.line(32, 11, 42, 1, 2).shade(R::STONE, true);
        a.line(29, 12, 35, 11, 1.2F).fill(l.accent.mid);
    } else {
        a.line(31, 22, 34, 31, 2).shade(l.body);
        a.line(35, 31, 45, 21, 2).shade(R::STONE, true);
        a.line(33, 30, 36, 34, 1.2F).fill(l.accent.mid);
    }
    a.ellipse(32, 22, 3.5F, 3).shade(l.body);
    a.rect(18, 8, 12, 12).shade(l.body);  // helm
    a.rect(23, 12, 7, 1.5F).fill(PUPIL);
    dot_eye(a, l, 27, 12.8F, 0.7F);
    // The plume starts at row 8, the top of the helm, and leans back to the left. Being painted
    // last, it lies over the edge of the helm.
    a.poly({{20, 8}, {16, 1}, {25, 4}, {24, 8}}).shade(l.second);  // plume
    return {{24, 4}, 11, {24, 20}, 12};
}

// Slimes: a dome on the ground with a face, and what each one is made of on top.
enum class Ooze { Flame, Water, Acid };

Anchors slime(Art& a, const Look& l, bool attack, Ooze ooze) {
    // The attack stretches the dome: the half width drops from 14 to 11 while the half height
    // grows from 10.5 to 14. The remaining measures derive from these two, so crest, face and
    // anchors follow the new shape.
    const float rx = attack ? 11 : 14;
    const float ry = attack ? 14 : 10.5F;
    // This comes to row 26 at rest and row 19 in the attack. It lies half a unit inside the
    // ellipse's real upper edge, so that the flames and the drop anchored to it overlap the body
    // with no gap.
    const float top = GROUND - 2 * ry + 2;
    // The flames are painted ahead of the dome, which then covers their lower ends and leaves the
    // tongues rising behind it. The water drop below works in the same way.
    if (ooze == Ooze::Flame) {
        a.poly(
             {{16, top + 4}, {18, top - 7}, {22, top + 1}, {25, top - 10}, {28, top + 1}, {32, top - 6}, {33, top + 5}})
            .shade(l.accent, true);
    }
    if (ooze == Ooze::Water) a.poly({{21, top + 3}, {26, top - 8}, {28, top + 3}}).shade(l.body);
    // The ellipse reaches down to row 46.5 in both poses and is cut at 45.5, which makes a flat
    // base on the ground. At scale 1 the cut rounds to 46, so row 45 is the last one kept and the
    // row beneath stays free for the outline. The other ground-hugging bodies use the same cut.
    a.ellipse(24, GROUND - ry + 1.5F, rx, ry).keep_above(GROUND + 0.5F).shade(l.body);
    a.ellipse(19, top + 5, 3, 2).fill(l.body.highlight);
    if (ooze == Ooze::Acid) {
        for (const Vector2 bubble : {Vector2{15, 40}, Vector2{31, 37}, Vector2{27, 41}}) {
            a.circle(bubble.x, bubble.y, 1.3F).over(l.body.highlight);
        }
        a.ellipse(33, 44, 2.5F, 1.5F).fill(l.body.mid);
    }
    // Placing the face by a fraction of the height moves it up as the slime stretches, from row
    // 35.55 to row 32.4. The eyes and mouth are then measured from this row.
    const float face = GROUND - ry * 0.9F;
    eye(a, l, 22, face, 1.6F);
    eye(a, l, 29, face, 1.6F);
    if (attack) {
        a.ellipse(26, face + 5, 3, 2.5F).fill(MOUTH);
    } else {
        a.line(24, face + 4, 28, face + 4, 0.8F).fill(l.body.dark);
    }
    return {{24, top + 1}, rx, {24, face + 8}, rx};
}
Anchors flame_slime(Art& a, const Look& l, bool attack) { return slime(a, l, attack, Ooze::Flame); }
Anchors water_slime(Art& a, const Look& l, bool attack) { return slime(a, l, attack, Ooze::Water); }
Anchors acid_slime(Art& a, const Look& l, bool attack) { return slime(a, l, attack, Ooze::Acid); }

// Rats, in profile: long tail, round ear, pointed snout.
Anchors rat_body(Art& a, const Look& l, bool attack, bool bones) {
    a.line(12, 38, 3, 30, 1).fill(l.second.mid);
    a.line(3, 30, 2, 26, 1).fill(l.second.mid);
    a.rect(15, 40, 3, 5).shade(l.body);
    a.rect(26, 40, 3, 5).shade(l.body);
    a.ellipse(20, 37, 10, 6.5F).shade(l.body);
    // Bare ribs are suggested by dark lines across the body. They are drawn before the head, so
    // the head can overlap them, and over() keeps them inside the silhouette.
    if (bones) {
        for (const float x : {16.0F, 19.5F, 23.0F}) a.line(x, 33, x, 41, 0.7F).over(PUPIL);
    }
    // Only the head group of ear, skull, snout and mouth is raised; body, legs and tail stay on
    // the ground. The collar point is fixed for the same reason, while the head anchor subtracts
    // the rise.
    const float rise = attack ? 4 : 0;
    a.circle(29, 29 - rise, 3.2F).shade(l.second);  // ear
    a.ellipse(31, 34 - rise, 6, 4.5F).shade(l.body);
    a.poly({{34, 31 - rise}, {42, 35 - rise}, {34, 38 - rise}}).shade(l.body);
    a.circle(42, 35 - rise, 1).fill(l.second.light);
    if (attack) {
        a.poly({{35, 36 - rise}, {41, 36.5F - rise}, {36, 40 - rise}}).fill(MOUTH);
        a.rect(38, 36 - rise, 1.2F, 2).fill(TOOTH);
    }
    if (bones) {
        a.circle(32, 33 - rise, 1.5F).fill(PUPIL);
        dot_eye(a, l, 32, 33 - rise, 0.7F);
    } else {
        eye(a, l, 32.5F, 32.5F - rise, 1.1F);
    }
    return {{30, 28 - rise}, 7, {27, 35}, 5};
}
Anchors skelrat(Art& a, const Look& l, bool attack) { return rat_body(a, l, attack, true); }
Anchors sewer_rat(Art& a, const Look& l, bool attack) { return rat_body(a, l, attack, false); }

// The mole: a round dark body, a pink nose and big digging claws.
Anchors mole(Art& a, const Look& l, bool attack) {
    // The body keeps still in the attack and the digging paw alone lifts by 6. The paw is painted
    // before the head, so the head stays in front where the two meet.
    a.ellipse(22, 36, 13, 9).keep_above(GROUND + 0.5F).shade(l.body);
    const float claw = attack ? -6 : 0;
    a.ellipse(34, 39 + claw, 4, 3).shade(l.second);
    // Three claws start 1 apart in x and 1.5 apart in y and run parallel, each 4 long and rising
    // by 1. The shared offset keeps them attached to the lifted paw.
    for (int i = 0; i < 3; ++i) a.line(36 + i, 38 + claw + i * 1.5F, 40 + i, 37 + claw + i * 1.5F, 0.7F).fill(TOOTH);
    a.ellipse(33, 31, 6, 5).shade(l.body);
    a.circle(39, 30, 2).shade(l.second);
    // The mole has a plain dark dot for an eye as a mob, so it bypasses eye() and has to choose
    // the boss glow for itself.
    a.circle(33, 28.5F, 0.8F).fill(a.boss() ? glow_of(l) : PUPIL);
    if (attack) a.ellipse(36, 33.5F, 1.8F, 1.2F).fill(MOUTH);
    return {{30, 26}, 7, {28, 33}, 6};
}

// The hedgehog: spines over a small brown body; the spines rise in the attack.
Anchors hedgehog(Art& a, const Look& l, bool attack) {
    const float spike = attack ? 6 : 3.5F;
    // Nine spines are spread over an arc from 0.08 to 0.92 of a half turn, left to right. The
    // middle one, i = 4, sits at exactly half: its base is at (22, 30) and its tip at row 26.5
    // when idle or 24 in the attack. Stopping short of the full half turn keeps the outer spines
    // off the ground.
    for (int i = 0; i < 9; ++i) {
        const float angle = 3.1416F * (0.08F + 0.84F * i / 8.0F);
        const float bx = 22 - std::cos(angle) * 11;
        const float by = 38 - std::sin(angle) * 8;
        const float tx = 22 - std::cos(angle) * (11 + spike);
        const float ty = 38 - std::sin(angle) * (8 + spike);
        // The base is set one unit inside the arc, and the body ellipse painted after the loop
        // covers it, so the spines appear to grow out of the back.
        a.poly({{bx - 2, by + 1}, {tx, ty}, {bx + 2, by + 1}}).shade(l.second);
    }
    a.ellipse(22, 38, 12, 8).keep_above(GROUND + 0.5F).shade(l.second);
    a.ellipse(31, 39, 6, 5).shade(l.body);
    a.poly({{34, 37}, {41, 40}, {34, 42}}).shade(l.body);
    a.circle(41, 40, 1).fill(PUPIL);
    eye(a, l, 33, 37.5F, 1.1F);
    return {{22, 28}, 12, {29, 41}, 5};
}

// Dogs of the wild: the wolf, the fox and the frost wolf.
Anchors canine(Art& a, const Look& l, bool attack, bool fox) {
    const float lunge = attack ? 3 : 0;
    // The fox differs from the wolves in its tail, which carries the body colour and a tip 4
    // higher, in its pale tail end and in its dark stockings. The head and its poses are common to
    // both.
    a.poly({{12, 27}, {3, 20 + (fox ? 0 : 4)}, {2, 28}, {11, 33}}).shade(fox ? l.body : l.second);  // tail
    if (fox) a.poly({{3, 20}, {1, 24}, {5, 23}}).shade(l.second);
    for (const float x : {12.0F, 17.0F}) a.rect(x, 33, 3, 12).shade(l.body);
    // The front legs are slanted lines so that the feet can reach forward while the shoulders stay
    // in place. In the attack the feet move to x = 33 and 39.5, and the hind legs do not move.
    a.line(29, 33, 30 + lunge, 45, 2.6F).shade(l.body);
    a.line(33, 33, 35 + lunge * 1.5F, 45, 2.6F).shade(l.body);
    if (fox) {
        for (const float x : {12.0F, 17.0F}) a.rect(x, 41, 3, 4).over(PUPIL);
    }
    a.ellipse(22, 30, 12, 6).shade(l.body);
    a.ellipse(29, 33, 5, 3).over(l.second.light);
    // The head drops by 4 and moves forward by 3 when the animal lunges. The neck anchor follows
    // the drop but not the forward move, because the neck still joins the body at the same x.
    const float hy = attack ? 27 : 23;
    a.poly({{30, hy - 3}, {31.5F, hy - 10}, {35, hy - 4}}).shade(l.body);
    a.ellipse(34 + lunge, hy, 6, 5).shade(l.body);
    if (attack) {
        // The jaw roots move with the lunge, but the tips stay at x = 45 and 46. With the lunge
        // added they would reach the right edge of the 48 unit picture and leave no room for the
        // outline.
        a.poly({{37 + lunge, hy - 3}, {46, hy}, {38 + lunge, hy + 1}}).shade(l.body);
        a.poly({{37 + lunge, hy + 2}, {45, hy + 5}, {37 + lunge, hy + 5}}).shade(l.body);
        a.poly({{38 + lunge, hy + 0.5F}, {45, hy + 2}, {38 + lunge, hy + 3.5F}}).fill(MOUTH);
        teeth(a, 40, 43, hy + 0.5F);
    } else {
        a.poly({{37, hy - 3}, {45, hy + 0.5F}, {44, hy + 2}, {37, hy + 3}}).shade(l.body);
        a.circle(44.5F, hy + 0.5F, 1).fill(PUPIL);
    }
    a.ellipse(36 + lunge, hy + 2.5F, 3, 1.5F).over(l.second.light);
    eye(a, l, 35 + lunge, hy - 1.5F, 1.1F);
    return {{33 + lunge, hy - 6}, 7, {29, hy + 4}, 6};
}
Anchors wolf(Art& a, const Look& l, bool attack) { return canine(a, l, attack, false); }
Anchors fox(Art& a, const Look& l, bool attack) { return canine(a, l, attack, true); }

// Heavy beasts: boar, bristleback, rhino; head down in the charge.
enum class Beast { Boar, Bristle, Rhino };

Anchors beast(Art& a, const Look& l, bool attack, Beast kind) {
    // The charge is shown by the head alone. Ear, snout, horns, tusk, eye and both anchors add
    // this value, while the body and legs keep their places.
    const float dip = attack ? 3 : 0;
    const bool rhino = kind == Beast::Rhino;
    for (const float x : {12.0F, 17.0F, 27.0F, 32.0F}) a.rect(x, 36, rhino ? 4.5F : 3.5F, 9).shade(l.body);
    a.ellipse(22, 31, rhino ? 15 : 13, rhino ? 10 : 9).shade(l.body);
    if (kind != Beast::Rhino) {
        // The bristles run from x = 12 to 27 in steps of 3, six in all, each starting where the
        // last one ends so that they read as one ridge. The bristleback's are 4 high and the
        // boar's 2.5.
        const float spike = kind == Beast::Bristle ? 4 : 2.5F;
        for (float x = 12; x <= 28; x += 3) a.poly({{x, 24}, {x + 1.5F, 24 - spike}, {x + 3, 24}}).shade(l.second);
    } else {
        for (const float x : {15.0F, 22.0F}) a.rect(x, 22, 3, 18).over(l.second.mid);
    }
    a.poly({{7, 27}, {9, 25}, {10, 29}}).shade(l.body);  // tail tuft
    // The head centre sets the ear, eye and anchors, but much of the snout, horn and tusk is in
    // fixed x coordinates suited to 37 and 35. Changing this value alone would pull the face
    // apart.
    const float hx = rhino ? 37 : 35;
    a.ellipse(hx, 31 + dip, 7, 6.5F).shade(l.body);
    a.poly({{hx - 3, 25 + dip}, {hx - 1, 21 + dip}, {hx + 1, 26 + dip}}).shade(l.body);  // ear
    if (rhino) {
        a.poly({{hx + 4, 31 + dip}, {46, 33 + dip}, {hx + 5, 36 + dip}}).shade(l.body);
        a.poly({{42, 31 + dip}, {47, 22 + dip}, {45, 32 + dip}}).shade(l.accent, true);
        a.poly({{38, 28 + dip}, {41, 23 + dip}, {41, 29 + dip}}).shade(l.accent, true);
    } else {
        a.ellipse(42, 33 + dip, 3, 3.5F).shade(l.second);
        a.circle(43, 32.5F + dip, 0.6F).fill(PUPIL);
        a.circle(43, 34.5F + dip, 0.6F).fill(PUPIL);
        a.poly({{39, 36 + dip}, {43, 32 + dip}, {41, 37 + dip}}).shade(l.accent, true);  // tusk
    }
    if (kind == Beast::Bristle) {
        dot_eye(a, l, hx + 1, 28 + dip, 1);
    } else {
        eye(a, l, hx + 1, 28 + dip, 1.1F);
    }
    return {{hx, 24 + dip}, 8, {hx - 4, 33 + dip}, 6};
}
Anchors boar(Art& a, const Look& l, bool attack) { return beast(a, l, attack, Beast::Boar); }
Anchors bristle_boar(Art& a, const Look& l, bool attack) { return beast(a, l, attack, Beast::Bristle); }
Anchors armored_rhino(Art& a, const Look& l, bool attack) { return beast(a, l, attack, Beast::Rhino); }

// The ram: a woolly cloud of a body, dark face and curled horns.
Anchors ram(Art& a, const Look& l, bool attack) {
    const float dip = attack ? 3 : 0;
    for (const float x : {13.0F, 18.0F, 27.0F, 31.0F}) a.rect(x, 36, 3, 9).shade(l.second);
    // The six circles gather in one mask and are shaded once after the loop. Shading them one by
    // one would draw a dark rim around each puff, and the fleece would read as separate balls.
    for (const Vector2 puff :
         {Vector2{13, 30}, Vector2{19, 26}, Vector2{26, 26}, Vector2{30, 31}, Vector2{21, 33}, Vector2{14, 35}}) {
        a.circle(puff.x, puff.y, 6);
    }
    a.shade(l.body);
    a.ellipse(36, 30 + dip, 5, 5.5F).shade(l.second);
    a.poly({{37, 31 + dip}, {44, 34 + dip}, {38, 37 + dip}}).shade(l.second);
    // A light disc with a smaller dark one on the same centre stands for the curl. It is painted
    // after the head so that it lies over the side of the face.
    a.circle(33, 26 + dip, 5).shade(l.accent);  // horn curl
    a.circle(33, 26 + dip, 2).over(l.accent.dark);
    eye(a, l, 37.5F, 28.5F + dip, 1);
    return {{35, 22 + dip}, 8, {32, 34}, 6};
}

// The armadillo: a banded shell, a small snouted head.
Anchors armadillo(Art& a, const Look& l, bool attack) {
    const float roll = attack ? 2 : 0;
    a.rect(14, 38, 3, 7).shade(l.second);
    a.rect(28, 38, 3, 7).shade(l.second);
    a.poly({{9, 37}, {3, 42}, {10, 40}}).shade(l.second);
    // Lowering the centre by roll and shrinking the half height by the same amount keeps the lower
    // edge at row 44 and brings the top down from 24 to 28. The shell flattens in place, and the
    // cut at row 41 leaves the feet visible.
    a.ellipse(22, 34 + roll, 13, 10 - roll).keep_above(41).shade(l.body, true);
    for (const float x : {15.0F, 20.0F, 25.0F, 30.0F}) a.line(x, 25 + roll, x, 41, 0.8F).over(l.body.dark);
    a.ellipse(37, 36, 5, 4).shade(l.second);
    a.poly({{40, 34}, {46, 37}, {40, 39}}).shade(l.second);
    a.poly({{34, 33}, {35, 28}, {37, 33}}).shade(l.second);
    eye(a, l, 38, 35, 1);
    return {{22, 24 + roll}, 12, {35, 38}, 5};
}

// Spiders in profile: abdomen, head, eight bent legs; the front legs rise in the attack.
enum class Silk { Web, Hairy, Crystal };

Anchors spider(Art& a, const Look& l, bool attack, Silk silk) {
    // The thread runs from the top edge of the picture down to row 26, one row inside the abdomen,
    // which is painted later and hides its end.
    if (silk == Silk::Web) a.line(16, 0, 16, 26, 0.6F).fill(R::BONE.light);
    // Knee and foot of each leg, back to front; the far legs stand a little behind the near ones.
    const Vector2 knees[] = {{10, 27}, {17, 25}, {34, 25}, {40, 27}};
    const Vector2 feet[] = {{5, GROUND}, {13, GROUND}, {37, GROUND}, {45, GROUND}};
    for (int i = 0; i < 4; ++i) {
        const Vector2 root{24.0F + i * 1.5F, 33};
        // The far legs reuse the joints of the near ones, moved 2 to the right with the knee 1
        // lower. They collect in the mask and take a single flat dark fill before the body is
        // painted, so they recede behind it. They hold the same position in both poses.
        a.line(root.x + 2, root.y, knees[i].x + 2, knees[i].y + 1, 1)
            .line(knees[i].x + 2, knees[i].y + 1, feet[i].x + 2, feet[i].y, 1);
    }
    a.fill(l.body.dark);
    a.ellipse(16, 33, 10.5F, 8).shade(l.body);
    if (silk == Silk::Crystal) {
        a.poly({{11, 27}, {13, 17}, {17, 26}}).shade(l.accent, true);
        a.poly({{17, 25}, {20, 15}, {22, 26}}).shade(l.accent, true);
    } else {
        a.ellipse(15, 30, 4, 3).over(l.second.mid);
    }
    if (silk == Silk::Hairy) {
        for (const float x : {10.0F, 15.0F, 20.0F}) a.line(x, 24, x - 1, 22, 0.7F).fill(l.body.dark);
    }
    a.ellipse(28, 35, 6.5F, 5).shade(l.body);
    for (int i = 0; i < 4; ++i) {
        // Only the last near leg changes in the attack: its knee goes to (37, 13) and its foot to
        // (45, 9). The other three keep the standing joints.
        const bool raised = attack && i == 3;
        const Vector2 root{25.0F + i * 1.5F, 36};
        const Vector2 knee = raised ? Vector2{37, 13} : knees[i];
        const Vector2 foot = raised ? Vector2{45, 9} : feet[i];
        a.line(root.x, root.y, knee.x, knee.y, 1.6F).line(knee.x, knee.y, foot.x, foot.y, 1.4F);
    }
    // One shading pass for the four legs together, so that where they run close or meet at the
    // body no leg draws a rim across another.
    a.shade(l.body);
    for (const Vector2 at : {Vector2{31, 32.5F}, Vector2{33.5F, 33.5F}, Vector2{31.5F, 35}}) {
        dot_eye(a, l, at.x, at.y, 0.8F);
    }
    a.line(33, 38, attack ? 36 : 34, attack ? 41 : 40.5F, 0.9F).fill(TOOTH);
    return {{28, 30}, 7, {23, 36}, 5};
}
Anchors web_spider(Art& a, const Look& l, bool attack) { return spider(a, l, attack, Silk::Web); }
Anchors cave_spider(Art& a, const Look& l, bool attack) { return spider(a, l, attack, Silk::Hairy); }
Anchors amethyst_spider(Art& a, const Look& l, bool attack) { return spider(a, l, attack, Silk::Crystal); }

// The snake: coils on the ground, the head raised; it strikes forward.
Anchors snake(Art& a, const Look& l, bool attack) {
    a.ellipse(22, 40, 13, 5).shade(l.body);
    a.ellipse(21, 34, 9, 4).shade(l.body);
    a.ellipse(21, 35, 6, 1.5F).over(l.second.light);
    // Everything in front of the coils hangs on this one point: neck, jaw, tongue, eye and both
    // anchors. The strike moves it 6 forward and 10 down, and the neck line stretches from its
    // fixed root at (26, 32) to meet it.
    const Vector2 head = attack ? Vector2{37, 27} : Vector2{31, 17};
    a.line(26, 32, head.x - 3, head.y + 3, 3.2F).shade(l.body);
    a.ellipse(head.x, head.y, 5, 3.8F).shade(l.body);
    a.ellipse(head.x - 2, head.y + 2, 3, 1.5F).over(l.second.light);
    if (attack) {
        a.poly({{head.x + 2, head.y + 1}, {head.x + 8, head.y - 1}, {head.x + 8, head.y + 4}}).fill(MOUTH);
        a.poly({{head.x + 3, head.y + 1}, {head.x + 4, head.y + 1}, {head.x + 3.5F, head.y + 3}}).fill(TOOTH);
    } else {
        a.line(head.x + 4, head.y + 1, head.x + 9, head.y + 1, 0.6F).fill(R::RED.light);
        a.line(head.x + 9, head.y + 1, head.x + 10, head.y - 0.5F, 0.5F).fill(R::RED.light);
    }
    eye(a, l, head.x + 1, head.y - 1, 1.1F);
    return {{head.x, head.y - 4}, 7, {head.x - 4, head.y + 4}, 4};
}

// Golems: blocks of stone with heavy fists; what covers them differs.
enum class Stone { Moss, Rune, Lava };

Anchors golem(Art& a, const Look& l, bool attack, Stone stone) {
    a.rect(14, 36, 7, 9).shade(l.body);
    a.rect(27, 36, 7, 9).shade(l.body);
    // The top row of both fists. They are 15 high, so they hang over rows 22 to 37 at rest and go
    // up to rows 4 to 19 in the attack.
    const float fy = attack ? 4 : 22;
    a.rect(5, fy, 8, 15).shade(l.body);
    a.rect(35, fy, 8, 15).shade(l.body);
    a.rect(11, 17, 26, 21).shade(l.body);
    a.rect(17, 7, 14, 11).shade(l.body);
    if (stone == Stone::Moss) {
        // The moss on the head and shoulders uses fill() so that it can overhang the edge of the
        // stone: this tuft begins at row 5 while the head begins at row 7. The patch on the chest
        // uses over(), as a surface marking.
        a.ellipse(24, 7.5F, 8, 2.5F).fill(l.second.light);
        a.ellipse(12, 17.5F, 4, 2).fill(l.second.mid);
        a.ellipse(34, 18, 5, 2).fill(l.second.light);
        a.ellipse(20, 33, 4, 2).over(l.second.mid);
    } else if (stone == Stone::Rune) {
        // The rune is a diamond ring made of two layers: a bright diamond, then a smaller one in
        // the body's mid colour that hides its middle.
        a.poly({{24, 21}, {28, 27}, {24, 33}, {20, 27}}).over(l.accent.light);
        a.poly({{24, 23.5F}, {26, 27}, {24, 30.5F}, {22, 27}}).over(l.body.mid);
    } else {
        a.line(14, 20, 20, 28, 0.8F).over(l.accent.light);
        a.line(20, 28, 17, 35, 0.8F).over(l.accent.light);
        a.line(30, 19, 27, 26, 0.8F).over(l.accent.highlight);
        a.line(27, 26, 33, 33, 0.8F).over(l.accent.light);
        // This crack is on a fist and is measured from fy, so it travels with the arm. The others
        // lie on the trunk, which does not move.
        a.line(7, fy + 4, 10, fy + 9, 0.8F).over(l.accent.light);
    }
    // A dark slot with two lit squares takes the place of eye(), so a golem's eyes look alike for
    // mobs and bosses and come from the accent ramp, or from gold for the mossy kind.
    a.rect(20, 11, 9, 2).fill(PUPIL);
    a.rect(21, 11, 2, 2).fill(stone == Stone::Moss ? R::GOLD.light : l.accent.highlight);
    a.rect(26, 11, 2, 2).fill(stone == Stone::Moss ? R::GOLD.light : l.accent.highlight);
    return {{24, 6}, 14, {24, 17}, 14};
}
Anchors moss_golem(Art& a, const Look& l, bool attack) { return golem(a, l, attack, Stone::Moss); }
Anchors stone_golem(Art& a, const Look& l, bool attack) { return golem(a, l, attack, Stone::Rune); }
Anchors lava_golem(Art& a, const Look& l, bool attack) { return golem(a, l, attack, Stone::Lava); }

// The frog: squat, bulging eyes, and a tongue for the attack.
Anchors frog(Art& a, const Look& l, bool attack) {
    a.ellipse(14, 40, 7, 5).shade(l.body);  // haunch
    a.ellipse(24, 37, 13, 8).keep_above(GROUND + 0.5F).shade(l.body);
    a.ellipse(26, 41, 9, 3.5F).over(l.second.light);
    a.rect(31, 40, 3, 5).shade(l.body);
    a.circle(27, 29, 3.8F).shade(l.body);
    a.circle(34, 30, 3.8F).shade(l.body);
    eye(a, l, 27.5F, 28.5F, 2);
    eye(a, l, 34.5F, 29.5F, 2);
    // The tongue starts inside the open mouth and ends in a round tip. The mouth is painted first
    // so that the root of the tongue shows against it.
    if (attack) {
        a.ellipse(35, 36, 4, 2).fill(MOUTH);
        a.line(37, 36, 46, 33, 1.2F).fill(R::RED.light);
        a.circle(46, 33, 1.5F).fill(R::RED.light);
    } else {
        a.line(29, 35, 37, 34.5F, 0.8F).fill(l.body.dark);
    }
    return {{30, 25}, 10, {27, 36}, 8};
}

// Imps and demons: horned little fiends holding a ball of their element up to throw.
Anchors fiend(Art& a, const Look& l, bool attack, bool big) {
    // The larger fiend is the same figure with this amount added to its measures, each part taking
    // its own share. The trunk's half axes go from 6 and 7 to 9 and 8.8, the head centre rises
    // from row 20 to 17, and the horns grow by the full 3.
    const float grow = big ? 3 : 0;
    a.line(17, 33, 8, 36, 0.8F).fill(l.body.dark);  // tail
    a.poly({{8, 34}, {5, 37}, {9, 38}}).fill(l.body.dark);
    a.rect(19 - grow * 0.5F, 36, 3 + grow * 0.3F, 9).shade(l.body);
    a.rect(25 + grow * 0.2F, 36, 3 + grow * 0.3F, 9).shade(l.body);
    a.ellipse(23.5F, 31, 6 + grow, 7 + grow * 0.6F).shade(l.body);
    if (big) {
        a.line(15, 27, 17, 36, 0.8F).over(l.accent.light);
        a.line(28, 26, 26, 34, 0.8F).over(l.accent.highlight);
    }
    a.line(18 - grow, 27, 14 - grow, 34, 1.6F).shade(l.body);
    // The hand sets where both the arm and the ball go, so the two cannot drift apart. Raising it
    // from row 30 to 14 is the throwing pose, and the ball swells from a radius of 2.2 to 3.5.
    const Vector2 hand = attack ? Vector2{33 + grow, 14} : Vector2{33 + grow, 30};
    a.line(29 + grow, 27, hand.x, hand.y, 1.6F).shade(l.body);
    a.circle(hand.x + 1, hand.y - 2.5F, attack ? 3.5F : 2.2F).shade(l.accent, true);
    const float hy = 20 - grow;
    a.poly({{18, hy - 1}, {15, hy - 8 - grow}, {21, hy - 4}}).shade(l.second);
    a.poly({{26, hy - 4}, {31, hy - 9 - grow}, {29, hy - 1}}).shade(l.second);
    a.circle(24, hy, 6).shade(l.body);
    a.poly({{29, hy - 1}, {34, hy - 3}, {29, hy + 2}}).shade(l.body);  // pointed ear
    eye(a, l, 26.5F, hy - 0.5F, 1.3F);
    a.line(24, hy + 3, 28, hy + 3.5F, 0.7F).fill(MOUTH);
    return {{23, hy - 6}, 9, {24, hy + 6}, 6};
}
Anchors imp(Art& a, const Look& l, bool attack) { return fiend(a, l, attack, false); }
Anchors ember_demon(Art& a, const Look& l, bool attack) { return fiend(a, l, attack, true); }

// The land shark: head and fin breaking out of a sand mound.
Anchors land_shark(Art& a, const Look& l, bool attack) {
    a.poly({{18, 22}, {23, 9}, {27, 24}}).shade(l.body);  // fin
    if (attack) {
        a.poly({{8, 40}, {20, 22}, {38, 20}, {46, 27}, {34, 30}, {20, 38}}).shade(l.body);
        a.poly({{22, 37}, {34, 32}, {46, 34}, {36, 40}}).shade(l.body);
        a.poly({{30, 30}, {45, 28}, {45, 34}}).fill(MOUTH);
        teeth(a, 33, 43, 28.5F);
        teeth(a, 33, 43, 33.5F, false);
    } else {
        a.poly({{8, 40}, {20, 25}, {36, 24}, {46, 31}, {40, 36}, {20, 40}}).shade(l.body);
        a.line(33, 33, 44, 32, 0.8F).fill(l.body.dark);
        teeth(a, 35, 42, 32.5F);
    }
    a.ellipse(29, 37, 8, 2.5F).over(l.second.light);
    eye(a, l, 36, 26.5F, 1.2F);
    // The mound comes after the shark so that it buries the lower edge of the body, and its own
    // underside is cut flat at the ground line.
    a.ellipse(24, 44, 20, 4).keep_above(GROUND + 0.5F).shade(l.second);
    for (const Vector2 grain : {Vector2{6, 37}, Vector2{44, 39}, Vector2{10, 33}}) {
        a.circle(grain.x, grain.y, 1).fill(l.second.light);
    }
    return {{30, 22}, 10, {28, 34}, 8};
}

// Plants that walk: the sapling, the treeling, the snapping plant and the cactus.
Anchors sapling(Art& a, const Look& l, bool attack) {
    a.line(21, 45, 23, 40, 1.2F).shade(l.body);
    a.line(27, 45, 25, 40, 1.2F).shade(l.body);
    a.rect(21, 19, 6, 23).shade(l.body);
    a.line(21, 28, attack ? 13 : 15, attack ? 18 : 30, 1.2F).shade(l.body);
    a.line(27, 27, attack ? 35 : 33, attack ? 17 : 24, 1.2F).shade(l.body);
    // Each leaf sits at the end of a branch drawn just above, with its own literal coordinates for
    // the two poses. Moving a branch tip means moving the matching leaf as well.
    a.ellipse(attack ? 12 : 14, attack ? 16 : 29, 3, 2).shade(l.second);
    a.ellipse(attack ? 36 : 34, attack ? 15 : 22, 3, 2).shade(l.second);
    a.ellipse(18, 14, 5, 3).shade(l.second);
    a.ellipse(29, 12, 5, 3).shade(l.second);
    a.line(24, 19, 24, 11, 1).shade(l.body);
    eye(a, l, 23, 24, 1.1F);
    eye(a, l, 26.5F, 24, 1.1F);
    a.line(23.5F, 28, 26, 28, 0.6F).fill(l.body.dark);
    return {{24, 9}, 8, {24, 30}, 6};
}

Anchors treeling(Art& a, const Look& l, bool attack) {
    a.poly({{14, 45}, {17, 39}, {21, 45}}).shade(l.body);
    a.poly({{27, 45}, {31, 39}, {34, 45}}).shade(l.body);
    a.rect(15, 22, 18, 19).shade(l.body);
    a.line(15, 28, 7, attack ? 16 : 32, 2).shade(l.body);
    a.line(33, 28, 41, attack ? 16 : 32, 2).shade(l.body);
    // The three circles add up in the mask without being painted, and the single shade() that
    // follows makes one crown of leaves with a common rim.
    a.circle(18, 15, 7);
    a.circle(29, 14, 8);
    a.circle(24, 9, 7);
    a.shade(l.second);
    a.rect(22, 30, 5, 1).over(l.body.dark);
    eye(a, l, 21, 26, 1.3F);
    eye(a, l, 28, 26, 1.3F);
    if (attack) a.ellipse(24.5F, 33, 2.5F, 2).fill(MOUTH);
    return {{24, 3}, 12, {24, 22}, 12};
}

Anchors snap_plant(Art& a, const Look& l, bool attack) {
    a.ellipse(16, 42, 7, 3).shade(l.body);
    a.ellipse(30, 42, 7, 3).shade(l.body);
    a.line(23, 44, 25, 28, 2).shade(l.body);
    // Half the opening of the jaws, measured either side of row 24. The lips, mouth, teeth, spots,
    // eye and head anchor derive from it. The mouth's height is 2 * open − 1, so 2 at rest and 11
    // in the attack; a value of 0.5 or less would leave only the one pixel minimum.
    const float open = attack ? 6 : 1.5F;
    // Each jaw is an ellipse with its inner side cut away, the upper by keep_above() and the lower
    // by keep_below(). Both cuts leave 1 unit past the centre so that the lips stay thick at the
    // widest point.
    a.ellipse(29, 24 - open, 10, 5).keep_above(24 - open + 1).shade(l.body);
    a.ellipse(29, 24 + open, 10, 5).keep_below(24 + open - 1).shade(l.body);
    a.rect(20, 24 - open + 0.5F, 18, 2 * open - 1).fill(l.accent.mid);
    teeth(a, 21, 36, 24 - open + 0.5F);
    teeth(a, 21, 36, 24 + open - 0.5F, false);
    for (const float x : {22.0F, 29.0F, 35.0F}) a.circle(x, 19.5F - open, 0.9F).over(l.second.light);
    eye(a, l, 30, 17.5F - open, 1.2F);
    return {{29, 19 - open}, 10, {25, 30}, 4};
}

Anchors cactus(Art& a, const Look& l, bool attack) {
    const float arm = attack ? -8 : 0;
    // The offset is added to the top and subtracted from the height, so the lower end stays at row
    // 34 where the elbow joins. With arm = −8 the forearm grows from rows 22 to 34 into rows 14 to
    // 34. The right arm does the same above row 28.
    a.rect(9, 22 + arm, 5, 12 - arm).shade(l.body);
    a.rect(9, 32, 10, 4).shade(l.body);
    a.rect(34, 16 + arm, 5, 12 - arm).shade(l.body);
    a.rect(29, 26, 10, 4).shade(l.body);
    a.ellipse(24, 26, 7, 19).keep_above(GROUND + 0.5F).shade(l.body);
    for (const Vector2 spine : {Vector2{19, 16}, Vector2{28, 19}, Vector2{20, 35}, Vector2{29, 38}, Vector2{11, 25},
                                Vector2{37, 20}, Vector2{24, 42}}) {
        a.circle(spine.x, spine.y, 0.7F).fill(R::BONE.highlight);
    }
    a.circle(24, 7, 3).shade(l.accent, true);
    eye(a, l, 22, 22, 1.3F);
    eye(a, l, 27.5F, 22, 1.3F);
    if (attack) {
        a.ellipse(25, 28, 2.2F, 2).fill(MOUTH);
    } else {
        a.line(23, 28, 27, 28, 0.7F).fill(l.body.dark);
    }
    return {{24, 8}, 8, {24, 31}, 10};
}

// Spirits: flames, gas clouds, sheets and whirls of sand.
Anchors flame_spirit(Art& a, const Look& l, bool attack) {
    const float rise = attack ? 4 : 0;
    // Only the tip moves in the attack, so the flame stretches upwards while its base and face
    // hold still. The bright core stretches by the same amount.
    a.poly({{24, 3 - rise}, {30, 14}, {34, 26}, {30, 36}, {24, 39}, {18, 36}, {14, 26}, {19, 16}}).shade(l.body, true);
    a.poly({{24, 14 - rise}, {28, 25}, {24, 33}, {20, 25}}).over(l.body.highlight);
    for (const Vector2 spark : {Vector2{12, 37}, Vector2{36, 39}, Vector2{30, 43}}) {
        a.circle(spark.x, spark.y, 1.1F).fill(l.body.light);
    }
    eye(a, l, 22, 25, 1.4F);
    eye(a, l, 27.5F, 25, 1.4F);
    if (attack) a.ellipse(25, 30.5F, 2.5F, 2).fill(l.body.dark);
    return {{24, 6 - rise}, 8, {24, 34}, 8};
}

Anchors gas_spirit(Art& a, const Look& l, bool attack) {
    const float puff = attack ? 2 : 0;
    for (const Vector2 blob : {Vector2{17, 28}, Vector2{24, 22}, Vector2{31, 27}, Vector2{24, 32}}) {
        // The blobs overlap and are shaded together after the loop, giving one cloud. A larger
        // radius swells it on all sides, and the head anchor moves up by the same amount.
        a.circle(blob.x, blob.y, 7 + puff);
    }
    a.shade(l.body);
    a.circle(13, 38, 2.5F).shade(l.body);
    a.circle(33, 39, 2).shade(l.body);
    a.circle(22, 20, 2.5F).over(l.body.highlight);
    eye(a, l, 21, 26, 1.5F);
    eye(a, l, 28, 26, 1.5F);
    if (attack) {
        a.ellipse(25, 32, 3, 2.2F).fill(l.body.dark);
    } else {
        a.line(23, 31, 27, 31, 0.7F).fill(l.body.dark);
    }
    return {{24, 14 - puff}, 12, {24, 36}, 8};
}

enum class Haunt { Sheet, Coins, Sand };

Anchors ghost_body(Art& a, const Look& l, bool attack, Haunt haunt) {
    const float arms = attack ? -6 : 0;
    if (haunt == Haunt::Sand) {
        // Five flat ellipses, 6 apart, narrow from a half width of 12 to 4 on the way down and
        // lean right and left by turns. Shaded as one mask they make the twisting funnel.
        for (int i = 0; i < 5; ++i) a.ellipse(24 + (i % 2 == 0 ? 1.5F : -1.5F), 14 + i * 6, 12 - i * 2, 3.5F);
        a.shade(l.body);
        for (const float y : {17.0F, 29.0F}) a.line(15, y, 33, y - 2, 0.7F).over(l.body.light);
    } else {
        // The order matters here. The ellipse is cut to its upper half first and the rectangle is
        // added to the mask after that, because a cut made later would remove the rectangle's
        // lower part too. A single shade() then joins dome and sheet without a seam.
        a.ellipse(24, 20, 11, 11).keep_above(22).rect(13, 20, 22, 18);
        a.shade(l.body, true);
        // Four circles along the lower edge make the wavy hem. Each is shaded on its own, so the
        // scallops stay distinct.
        for (const float x : {15.5F, 21.0F, 26.5F, 32.0F}) a.circle(x, 38.5F, 2.7F).shade(l.body);
    }
    a.ellipse(11, 25 + arms, 3, 4).shade(l.body);
    a.ellipse(37, 25 + arms, 3, 4).shade(l.body);
    if (haunt == Haunt::Coins) {
        for (const Vector2 coin : {Vector2{8, 36}, Vector2{40, 34}, Vector2{38, 12}, Vector2{10, 12}}) {
            a.circle(coin.x, coin.y, 2.2F).shade(l.accent, true);
        }
    }
    a.ellipse(21, 19, 1.8F, 2.6F).fill(PUPIL);
    a.ellipse(28, 19, 1.8F, 2.6F).fill(PUPIL);
    // The face is built from dark ovals and not from eye(), so the glow has to be added here. The
    // coin kind gets it as a mob too.
    if (a.boss() || haunt == Haunt::Coins) {
        a.circle(21, 19, 0.9F).fill(glow_of(l));
        a.circle(28, 19, 0.9F).fill(glow_of(l));
    }
    if (attack) {
        a.ellipse(25, 27, 3, 3.5F).fill(PUPIL);
    } else {
        a.ellipse(25, 26, 1.8F, 1.2F).fill(PUPIL);
    }
    return {{24, 9}, 10, {24, 31}, 10};
}
Anchors ghost(Art& a, const Look& l, bool attack) { return ghost_body(a, l, attack, Haunt::Sheet); }
Anchors coin_wraith(Art& a, const Look& l, bool attack) { return ghost_body(a, l, attack, Haunt::Coins); }
Anchors sand_sprite(Art& a, const Look& l, bool attack) { return ghost_body(a, l, attack, Haunt::Sand); }

// The reaper: a hooded robe, a face of shadow and a scythe.
Anchors reaper(Art& a, const Look& l, bool attack) {
    const float swing = attack ? 1 : 0;
    // In the attack the shaft leans across the picture from the upper left, and at rest it stands
    // nearly upright on the right. It is painted before the robe, which covers the middle of the
    // slanted shaft.
    a.line(attack ? 12 : 35, attack ? 6 : 4, attack ? 38 : 37, attack ? 40 : 44, 1.4F).shade(R::WOOD);
    if (attack) {
        a.poly({{10, 5}, {2, 14}, {4, 18}, {12, 8}}).shade(l.accent, true);
    } else {
        a.poly({{35, 4}, {45, 8}, {46, 15}, {38, 7}}).shade(l.accent, true);
    }
    a.poly({{17, 16}, {31, 16}, {36, 44}, {12, 44}}).shade(l.body);
    a.ellipse(24, 15, 8, 8).keep_above(20).shade(l.body);
    a.ellipse(25.5F, 16, 4.5F, 4.5F).fill(PUPIL);
    // The glow is drawn at both sizes, since a hooded face shows nothing else. Its colour still
    // depends on whether the robe is warm or cold.
    a.circle(24, 16, 0.9F).fill(glow_of(l));
    a.circle(28, 16, 0.9F).fill(glow_of(l));
    // swing is 0 or 1 and works as a switch: the hand is at x = 35 at rest and at 27 in the
    // attack. The bone hand on the next line repeats the expression and must stay in step with it.
    a.line(31, 26, 35 - swing * 8, attack ? 18 : 30, 1.6F).shade(l.body);
    a.circle(35 - swing * 8, attack ? 17 : 30, 1.5F).shade(R::BONE);
    return {{24, 7}, 10, {24, 22}, 8};
}

// Shell-backed crawlers: crab, beetle, turtle, snail.
Anchors crab(Art& a, const Look& l, bool attack) {
    // Left and right legs mirror each other about x = 24: each pair of x values adds up to 48,
    // such as 15 and 33 at the body or 9 and 39 on the ground.
    for (int i = 0; i < 3; ++i) {
        a.line(15 - i * 2, 37, 9 - i * 2, GROUND, 0.9F).fill(l.body.dark);
        a.line(33 + i * 2, 37, 39 + i * 2, GROUND, 0.9F).fill(l.body.dark);
    }
    a.ellipse(24, 35, 13, 7).shade(l.body);
    a.line(20, 30, 19, 24, 0.9F).fill(l.body.dark);
    a.line(28, 30, 29, 24, 0.9F).fill(l.body.dark);
    eye(a, l, 19, 23, 1.3F);
    eye(a, l, 29, 23, 1.3F);
    const float up = attack ? -9 : 0;
    // Multiplying by side mirrors one claw to both flanks, with centres at x = 9 and 39. The
    // pincer points outwards by 4, and the lift of 9 moves the claw and the end of the arm while
    // the shoulder stays fixed.
    for (const float side : {-1.0F, 1.0F}) {
        const float cx = 24 + side * 15;
        a.line(24 + side * 10, 33, cx, 28 + up, 1.4F).shade(l.body);
        a.ellipse(cx, 25 + up, 4, 3.5F).shade(l.body);
        a.poly({{cx - 1, 22 + up}, {cx + side * 4, 17 + up}, {cx + side * 3, 23 + up}}).shade(l.body);
    }
    a.line(21, 38, 27, 38, 0.7F).fill(l.body.dark);
    return {{24, 27}, 12, {24, 36}, 10};
}

Anchors reef_beetle(Art& a, const Look& l, bool attack) {
    for (int i = 0; i < 3; ++i) a.line(16 + i * 7, 37, 13 + i * 8, GROUND, 1).fill(l.body.dark);
    a.circle(35, 35, 4.5F).shade(l.second);
    const float open = attack ? 3 : 0;
    a.poly({{38, 33}, {46, 31 - open}, {40, 35}}).shade(l.second);
    a.poly({{38, 37}, {46, 39 + open}, {40, 36}}).shade(l.second);
    // In the attack the shell lifts by 1.5 as the mandibles spread by 3 on each side. The cut at
    // row 39 does not move, so the underside stays level.
    a.ellipse(22, 33 - open * 0.5F, 13, 9).keep_above(39).shade(l.body, true);
    a.line(22, 25, 22, 38, 0.7F).over(l.body.dark);
    a.ellipse(17, 29, 3, 2).over(l.accent.light);
    dot_eye(a, l, 36, 33, 0.8F);
    return {{22, 24}, 12, {33, 36}, 4};
}

Anchors turtle(Art& a, const Look& l, bool attack) {
    // How far the neck stretches. Neck end, head, mouth and eye move forward by this value, and
    // the neck, head and eye also rise by half of it. The shell is painted afterwards and hides
    // the neck's root.
    const float out = attack ? 4 : 0;
    a.rect(12, 38, 4, 7).shade(l.second);
    a.rect(27, 38, 4, 7).shade(l.second);
    a.poly({{8, 37}, {4, 40}, {9, 40}}).shade(l.second);
    a.line(31, 36, 36 + out, 33 - out * 0.5F, 3).shade(l.second);
    a.ellipse(38 + out, 32 - out * 0.5F, 4.5F, 3.5F).shade(l.second);
    if (attack) a.poly({{40 + out, 33}, {44 + out, 31}, {44 + out, 34}}).fill(MOUTH);
    eye(a, l, 39 + out, 30.5F - out * 0.5F, 1.1F);
    a.ellipse(21, 34, 13, 9).keep_above(40).shade(l.body, true);
    a.rect(8, 38, 26, 2).shade(l.second);
    // A dark diamond with a smaller light one on top leaves a dark border, which makes a shell
    // plate out of two markings.
    a.poly({{17, 28}, {21, 25}, {25, 28}, {21, 31}}).over(l.body.dark);
    a.poly({{18, 29}, {21, 27}, {24, 29}, {21, 30}}).over(l.body.light);
    a.line(12, 33, 30, 33, 0.6F).over(l.body.dark);
    return {{21, 25}, 12, {34, 36}, 4};
}

Anchors snail(Art& a, const Look& l, bool attack) {
    const float reach = attack ? 4 : 0;
    a.poly({{6, 45}, {8, 40}, {36 + reach, 38}, {42 + reach, 45}}).shade(l.second);
    a.rect(33 + reach, 30, 5, 10).shade(l.second);
    // In the attack the stalks move forward with the head and also grow by 4, because only their
    // upper ends subtract the reach. The eyes repeat those end points and have to change with
    // them.
    a.line(34 + reach, 31, 33 + reach, 22 - reach, 0.8F).fill(l.second.dark);
    a.line(37 + reach, 31, 39 + reach, 23 - reach, 0.8F).fill(l.second.dark);
    eye(a, l, 33 + reach, 22 - reach, 1.1F);
    eye(a, l, 39 + reach, 23 - reach, 1.1F);
    a.circle(20, 30, 11).shade(l.body, true);
    // The spiral is faked with three discs of shrinking radius, dark, mid and dark, whose centres
    // shift slightly to the right. over() keeps them on the shell.
    a.circle(21, 30, 6.5F).over(l.body.dark);
    a.circle(21.5F, 29.5F, 5).over(l.body.mid);
    a.circle(22, 29.5F, 2.2F).over(l.body.dark);
    return {{20, 19}, 12, {34, 37}, 4};
}

// Fish of the dark water: the angler with its lure and the pufferfish.
Anchors angler(Art& a, const Look& l, bool attack) {
    a.poly({{10, 28}, {2, 20}, {3, 38}}).shade(l.second);
    a.ellipse(22, 29, 13, 11).shade(l.body);
    a.poly({{18, 40}, {22, 44}, {26, 39}}).shade(l.second);
    a.line(28, 19, 32, 9, 0.8F).fill(l.body.dark);
    a.line(32, 9, 39, 11, 0.8F).fill(l.body.dark);
    // The lure hangs at the end of the two rod segments and grows in the attack. Its shading is
    // glossy at both sizes, so that it reads as a light.
    a.circle(39, 13, attack ? 3 : 2.3F).shade(l.accent, true);
    const float open = attack ? 5 : 1.5F;
    // The gape widens towards the front: at x = 37 it spans rows 26.5 to 33.5 when idle and 23 to
    // 37 in the attack. The rows of teeth move with the same value.
    a.poly({{27, 30 - open}, {37, 28 - open}, {37, 32 + open}, {27, 31 + open}}).fill(MOUTH);
    teeth(a, 28, 35, 29 - open);
    teeth(a, 28, 35, 31 + open, false);
    eye(a, l, 27, 23, 1.6F);
    return {{22, 18}, 12, {22, 36}, 8};
}

Anchors pufferfish(Art& a, const Look& l, bool attack) {
    const float r = attack ? 12 : 9;
    const float spike = attack ? 4 : 2.5F;
    // Twelve spines stand 30 degrees apart. The base corners lie on the body's circle, 1.5 to
    // either side along the tangent (−s, c), and the tip lies on the same ray further out. For i =
    // 0 the base is x = 24 + r, rows 24.5 to 27.5, and the tip is at x = 35.5 when idle and 40
    // when puffed up.
    for (int i = 0; i < 12; ++i) {
        const float angle = 6.2832F * i / 12.0F;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        a.poly({{24 + c * r - s * 1.5F, 26 + s * r + c * 1.5F},
                {24 + c * (r + spike), 26 + s * (r + spike)},
                {24 + c * r + s * 1.5F, 26 + s * r - c * 1.5F}})
            .shade(l.second);
    }
    a.poly({{24 - r + 1, 26}, {24 - r - 6, 21}, {24 - r - 6, 31}}).shade(l.second);
    // The body is painted over the spine bases and the root of the tail. The tail, mouth and
    // anchors are computed from r, so they stay attached as the fish swells.
    a.circle(24, 26, r).shade(l.body, true);
    a.ellipse(26, 30, r * 0.6F, r * 0.4F).over(l.body.highlight);
    eye(a, l, 28, 22, 1.6F);
    a.ellipse(24 + r - 1, 27, 1.5F, 1.2F).fill(MOUTH);
    return {{24, 26 - r}, 10, {24, 26 + r - 2}, 8};
}

// The squid: a pointed mantle, one big eye, tentacles to the ground.
Anchors squid(Art& a, const Look& l, bool attack) {
    const float lift = attack ? 5 : 0;
    for (int i = 0; i < 5; ++i) {
        const float x = 16 + i * 4;
        // At rest the tentacles lean left and right by 2 in turn. The attack adds a spread that
        // grows from the middle, so the five offsets become −7, −0.5, −2, 4.5 and 3.
        const float sway = (i % 2 == 0 ? -2.0F : 2.0F) + (attack ? (i - 2) * 2.5F : 0);
        // lift is 0 at rest, so the tentacles end on the ground row. In the attack four of them
        // end at 45 − 1 = 44, and the last, with a factor of 3, is pulled up to row 30. The roots
        // at row 28 disappear behind the mantle drawn next.
        a.line(x, 28, x + sway, GROUND - lift * (i == 4 ? 3 : 0.2F), 1.4F);
    }
    a.shade(l.body);
    a.poly({{24, 4 - lift * 0.3F}, {33, 18}, {32, 30}, {16, 30}, {15, 18}}).shade(l.body, true);
    a.poly({{12, 16}, {17, 12}, {17, 22}}).shade(l.second);
    a.poly({{36, 16}, {31, 12}, {31, 22}}).shade(l.second);
    eye(a, l, 25, 23, 2.4F);
    return {{24, 6}, 8, {24, 29}, 12};
}

// The drake: a small red dragon with a horned head; it breathes fire in the attack.
Anchors drake(Art& a, const Look& l, bool attack) {
    a.poly({{12, 31}, {2, 26}, {5, 34}, {13, 36}}).shade(l.body);
    a.poly({{17, 26}, {9, 8}, {27, 22}}).shade(l.second);
    a.rect(15, 36, 4, 9).shade(l.body);
    a.rect(26, 36, 4, 9).shade(l.body);
    a.ellipse(22, 32, 10, 7).shade(l.body);
    a.ellipse(23, 35, 6, 3).over(l.accent.light);
    a.line(28, 29, 33, 21, 3.4F).shade(l.body);
    // The head has the same height in both poses; the attack adds the fire and leaves out the
    // snout.
    const float hy = 19;
    a.poly({{32, hy - 3}, {31, hy - 9}, {35, hy - 4}}).shade(R::BONE);
    a.ellipse(35, hy, 5.5F, 4.5F).shade(l.body);
    if (attack) {
        // The flame is a wide orange wedge with a narrower pale gold one on top as its hot core.
        // Both start at the mouth and widen to the right.
        a.poly({{38, hy + 1}, {47, hy - 3}, {47, hy + 7}}).shade(R::ORANGE, true);
        a.poly({{39, hy + 1.5F}, {46, hy}, {46, hy + 4}}).fill(R::GOLD.highlight);
    } else {
        a.poly({{37, hy - 2}, {44, hy + 1}, {37, hy + 3}}).shade(l.body);
        a.circle(43, hy + 0.5F, 0.7F).fill(PUPIL);
    }
    eye(a, l, 35.5F, hy - 1.5F, 1.2F);
    return {{34, hy - 6}, 7, {30, hy + 6}, 5};
}

// The grub: a pale segmented larva with mandibles.
Anchors grub(Art& a, const Look& l, bool attack) {
    const float rise = attack ? 6 : 0;
    // Body segments from tail to head. When the grub rears up, the last one rises by 6 and the one
    // before it by 1.8, which bends the front of the body. The first four are drawn in the loop
    // with radii from 4.5 to 6, and the fifth is the head, with its own ramp.
    const Vector2 segments[] = {{9, 40}, {15, 39}, {21, 38}, {27, 37 - rise * 0.3F}, {33, 35 - rise}};
    for (size_t i = 0; i < 4; ++i) a.circle(segments[i].x, segments[i].y, 4.5F + i * 0.5F).shade(l.body);
    for (const float x : {12.0F, 18.0F, 24.0F}) a.line(x, 42, x, GROUND, 1).fill(l.second.mid);
    a.circle(segments[4].x, segments[4].y, 5.5F).shade(l.second);
    const float open = attack ? 2 : 0.5F;
    // The mandibles take their rows from the head segment but their x values are literal, because
    // the head moves only up and down.
    a.poly({{37, segments[4].y - 1}, {42, segments[4].y - 3 - open}, {39, segments[4].y}}).shade(R::WOOD);
    a.poly({{37, segments[4].y + 1}, {42, segments[4].y + 3 + open}, {39, segments[4].y}}).shade(R::WOOD);
    eye(a, l, 34.5F, segments[4].y - 2, 1.1F);
    return {{33, segments[4].y - 6}, 8, {29, segments[4].y + 3}, 5};
}

// The haunted lantern: a floating iron lantern with a ghostly face in its flame.
Anchors lantern(Art& a, const Look& l, bool attack) {
    a.line(24, 4, 24, 9, 1).fill(l.second.dark);
    a.ellipse(24, 5, 3, 2.5F).keep_above(5).shade(l.second);
    a.poly({{16, 12}, {32, 12}, {28, 9}, {20, 9}}).shade(l.second);
    a.rect(17, 12, 14, 20).shade(l.body, true);
    a.rect(16, 32, 16, 3).shade(l.second);
    a.rect(17, 12, 2, 20).fill(l.second.mid);
    a.rect(29, 12, 2, 20).fill(l.second.dark);
    const float flare = attack ? 3 : 0;
    // The flame is laid on the glass body with over() and only its tip rises in the attack. The
    // face is painted on it in dark dots, so this drawer does not use eye() and shows no separate
    // boss glow.
    a.poly({{24, 15 - flare}, {28, 22}, {27, 29}, {21, 29}, {20, 22}}).over(l.accent.light);
    a.circle(22.5F, 23, 0.9F).fill(PUPIL);
    a.circle(26, 23, 0.9F).fill(PUPIL);
    a.ellipse(24.5F, 26.5F, 1.5F, attack ? 1.5F : 0.8F).fill(PUPIL);
    for (const Vector2 wisp : {Vector2{13, 38}, Vector2{35, 40}}) a.circle(wisp.x, wisp.y, 1.3F).fill(l.accent.light);
    return {{24, 3}, 8, {24, 33}, 10};
}

// ---------------------------------------------------------------------------------------------------------- goblins

enum class Weapon {
    // Each value needs a case in goblin_weapon(). Those thrust or aimed rather than swung must
    // also be listed where goblin() picks the hand position, or the attack pose will raise the
    // arm.
    Club,
    Bow,
    Spear,
    Shield,
    Flail,
    Knife,
    SkullStaff,
    Axe,
    IceStaff,
    Bomb,
    Log,
    BoneClub,
    HexStaff,
    Torch,
    Mace,
    Daggers,
    Crossbow,
    Cleavers
};
enum class Hat {
    None,
    Helm,
    Hood,
    HornHelm,
    FurHat,
    Goggles,
    SkullMask,
    Feathers,
    LeafCap,
    Bandana,
    SpikeHelm,
    IceCrown,
    TallHat
};

// goblin_kind and goblin_lord fill this by position, so the field order is part of their contract.
// Swapping two of the flags would still compile and would quietly give riders a brute's build. New
// fields belong at the end with a default.
struct Gear {
    Weapon weapon;
    Hat hat = Hat::None;
    bool mounted = false;
    bool brute = false;
    bool back_shield = false;
    bool cape = false;  // in the accent colour
};

// Draws a weapon relative to the hand, which goblin() has already raised for swung weapons. For a
// foot soldier of normal build the hand is at (33, 30) idle and (31, 20) in the attack, so a
// club's tip goes from (41, 22) to (28, 8), up and back over the shoulder.
void goblin_weapon(Art& a, const Look& l, bool attack, Weapon weapon, Vector2 hand) {
    const Vector2 up{hand.x + 1, hand.y - 9};
    switch (weapon) {
        case Weapon::Club:
        case Weapon::BoneClub:
        case Weapon::Mace: {
            const Ramp& head = weapon == Weapon::Mace ? R::STONE : weapon == Weapon::BoneClub ? R::BONE : R::WOOD;
            const Vector2 tip = attack ? Vector2{hand.x - 3, hand.y - 12} : Vector2{hand.x + 8, hand.y - 8};
            a.line(hand.x, hand.y, tip.x, tip.y, 1.4F).shade(weapon == Weapon::BoneClub ? R::BONE : R::WOOD);
            a.circle(tip.x, tip.y, weapon == Weapon::Club ? 2.6F : 2.3F).shade(head, true);
            if (weapon == Weapon::Mace) {
                a.poly({{tip.x - 1, tip.y - 2}, {tip.x, tip.y - 5}, {tip.x + 1, tip.y - 2}}).shade(head);
                a.poly({{tip.x + 2, tip.y - 1}, {tip.x + 5, tip.y}, {tip.x + 2, tip.y + 1}}).shade(head);
            }
            break;
        }
        case Weapon::Bow:
            a.line(hand.x + 2, hand.y - 10, hand.x + 5, hand.y, 1).fill(R::WOOD.mid);
            a.line(hand.x + 5, hand.y, hand.x + 2, hand.y + 10, 1).fill(R::WOOD.mid);
            // The string is two lines meeting at the nocking point. Drawing the bow moves that
            // point from 2 in front of the hand to 3 behind it, and the arrow starts from the same
            // place.
            a.line(hand.x + 2, hand.y - 10, attack ? hand.x - 3 : hand.x + 2, hand.y, 0.5F).fill(WHITE);
            a.line(attack ? hand.x - 3 : hand.x + 2, hand.y, hand.x + 2, hand.y + 10, 0.5F).fill(WHITE);
            if (attack) a.line(hand.x - 3, hand.y, hand.x + 10, hand.y, 0.8F).fill(R::STONE.light);
            break;
        case Weapon::Crossbow:
            a.line(hand.x - 2, hand.y, hand.x + 9, hand.y, 1.3F).shade(R::WOOD);
            a.line(hand.x + 7, hand.y - 5, hand.x + 7, hand.y + 5, 1).fill(R::STONE.mid);
            if (attack) a.line(hand.x + 9, hand.y - 0.5F, hand.x + 15, hand.y - 0.5F, 0.7F).fill(R::STONE.light);
            break;
        case Weapon::Spear: {
            const float reach = attack ? 6 : 0;
            a.line(hand.x - 8 + reach, hand.y + 4, hand.x + 10 + reach, hand.y - 6, 1).fill(R::WOOD.mid);
            a.poly({{hand.x + 9 + reach, hand.y - 8},
                    {hand.x + 15 + reach, hand.y - 9},
                    {hand.x + 11 + reach, hand.y - 4}})
                .shade(R::STONE, true);
            break;
        }
        case Weapon::Shield:
            // The blade goes first so that the shield covers its lower end. The shield's bands
            // then use over() and stay within the boards.
            a.line(hand.x + 1, hand.y, attack ? hand.x + 8 : hand.x + 4, attack ? hand.y - 10 : hand.y - 7, 1.2F)
                .shade(R::STONE, true);
            a.rect(hand.x - 5, hand.y - 6, 9, 14).shade(R::WOOD);
            a.rect(hand.x - 5, hand.y - 6, 9, 1.5F).over(R::STONE.light);
            a.rect(hand.x - 5, hand.y + 6.5F, 9, 1.5F).over(R::STONE.light);
            a.circle(hand.x - 0.5F, hand.y + 1, 1.2F).fill(R::STONE.light);
            break;
        case Weapon::Flail: {
            const Vector2 ball = attack ? Vector2{hand.x - 4, hand.y - 17} : Vector2{hand.x + 7, hand.y + 6};
            a.line(hand.x, hand.y, hand.x + 2, hand.y - 4, 1.2F).fill(R::WOOD.mid);
            a.line(hand.x + 2, hand.y - 4, ball.x, ball.y, 0.6F).fill(R::STONE.light);
            // Four spikes point along the axes. Each has its base at the centre of the ball, and
            // the ball painted afterwards covers those bases.
            for (const Vector2 d : {Vector2{0, -3.5F}, Vector2{3.5F, 0}, Vector2{0, 3.5F}, Vector2{-3.5F, 0}}) {
                a.poly({{ball.x - 1, ball.y}, {ball.x + d.x, ball.y + d.y}, {ball.x + 1, ball.y}}).fill(R::STONE.mid);
            }
            a.circle(ball.x, ball.y, 2.3F).shade(R::STONE, true);
            break;
        }
        case Weapon::Knife:
        case Weapon::Daggers:
        case Weapon::Cleavers: {
            const bool cleaver = weapon == Weapon::Cleavers;
            const Vector2 tip = attack ? Vector2{hand.x + 2, hand.y - 9} : Vector2{hand.x + 6, hand.y - 4};
            if (cleaver) {
                a.poly(
                     {{hand.x + 0.5F, hand.y - 1}, {tip.x - 2, tip.y}, {tip.x + 2.5F, tip.y + 1}, {hand.x + 3, hand.y}})
                    .shade(R::STONE, true);
            } else {
                a.line(hand.x, hand.y, tip.x, tip.y, 1).shade(R::STONE, true);
            }
            // A second blade for the back hand, used by the paired weapons and not by the single
            // knife. It is a plain line for cleavers too, and it does not depend on the pose
            // beyond the position of the hand.
            if (weapon != Weapon::Knife) a.line(hand.x - 9, hand.y, hand.x - 12, hand.y - 4, 1).fill(R::STONE.light);
            break;
        }
        case Weapon::SkullStaff:
        case Weapon::IceStaff:
        case Weapon::HexStaff: {
            // The staff is thrust up by 6 on top of the raised hand, so for a normal goblin on
            // foot the centre of its head reaches row 20 − 12 − 6 = 2. Shaft, head and glow all
            // subtract the same value.
            const float lift = attack ? 6 : 0;
            a.line(hand.x, hand.y + 8 - lift, hand.x + 1, hand.y - 10 - lift, 1.1F).fill(R::WOOD.mid);
            const Ramp& top = weapon == Weapon::SkullStaff ? R::BONE : weapon == Weapon::IceStaff ? R::ICE : R::VIOLET;
            if (weapon == Weapon::IceStaff) {
                a.poly({{hand.x + 1, hand.y - 17 - lift},
                        {hand.x + 4, hand.y - 12 - lift},
                        {hand.x + 1, hand.y - 9 - lift},
                        {hand.x - 2, hand.y - 12 - lift}})
                    .shade(top, true);
            } else {
                a.circle(hand.x + 1, hand.y - 12 - lift, 2.6F).shade(top, true);
            }
            if (weapon == Weapon::SkullStaff) a.circle(hand.x + 1.8F, hand.y - 12 - lift, 0.6F).fill(PUPIL);
            // over() limits this brightening to what is already painted within 4.5 units, so it
            // adds no disc of light to the empty background. The spark on the following lines uses
            // fill() because it floats free.
            if (attack) a.circle(hand.x + 1, hand.y - 12 - lift, 4.5F).over(top.highlight);
            if (attack && weapon != Weapon::SkullStaff) a.circle(hand.x + 7, hand.y - 16, 1.5F).fill(top.light);
            if (attack && weapon == Weapon::SkullStaff) a.circle(hand.x + 7, hand.y - 16, 1.5F).fill(l.accent.light);
            break;
        }
        case Weapon::Axe: {
            const Vector2 head = attack ? Vector2{hand.x - 2, hand.y - 13} : Vector2{hand.x + 6, hand.y - 8};
            a.line(hand.x, hand.y, head.x, head.y, 1.2F).fill(R::WOOD.mid);
            a.poly({{head.x - 1, head.y - 3},
                    {head.x + 5, head.y - 5},
                    {head.x + 5, head.y + 3},
                    {head.x - 1, head.y + 1}})
                .shade(R::STONE, true);
            break;
        }
        case Weapon::Bomb: {
            const Vector2 bomb = attack ? up : Vector2{hand.x + 3, hand.y + 1};
            a.circle(bomb.x, bomb.y, 3.5F).shade(R::STONE);
            a.line(bomb.x + 1, bomb.y - 3, bomb.x + 3, bomb.y - 6, 0.7F).fill(R::WOOD.light);
            a.circle(bomb.x + 3.5F, bomb.y - 6.5F, attack ? 1.6F : 1).fill(R::GOLD.highlight);
            break;
        }
        case Weapon::Log: {
            // The log ignores the hand and lies at fixed coordinates across the top of the
            // picture, fitted to a goblin on foot. goblin() repeats this lift of −7 for the end of
            // the arm that holds it, so the two numbers have to change together.
            const float lift = attack ? -7 : 0;
            a.poly({{4, 17 + lift}, {40, 9 + lift}, {41, 14 + lift}, {5, 22 + lift}}).shade(R::WOOD);
            a.ellipse(40.5F, 11.5F + lift, 1.8F, 2.5F).shade(R::SAND);
            break;
        }
        case Weapon::Torch: {
            const Vector2 top = attack ? Vector2{hand.x + 7, hand.y - 8} : Vector2{hand.x + 2, hand.y - 9};
            a.line(hand.x, hand.y + 2, top.x, top.y, 1.3F).fill(R::WOOD.mid);
            a.poly({{top.x - 2.5F, top.y}, {top.x, top.y - (attack ? 9 : 6)}, {top.x + 2.5F, top.y}})
                .shade(R::ORANGE, true);
            a.circle(top.x, top.y - 1, 1.2F).fill(R::GOLD.highlight);
            break;
        }
    }
}

// Drawn after the face, measured from the head's centre and its half width w, so a brute's wider
// head gets a wider hat. Most headgear has fixed materials; the hood and the tall hat take the
// look's second colour.
void goblin_hat(Art& a, const Look& l, Hat hat, Vector2 head, float w) {
    switch (hat) {
        case Hat::None:
            break;
        case Hat::Helm:
            // The ellipse spans 5 either side of its centre but is cut 1.5 above the centre of the
            // head, which makes a dome with a straight brim just above the middle of the eye.
            a.ellipse(head.x, head.y - 2, w * 0.95F, 5).keep_above(head.y - 1.5F).shade(R::STONE);
            break;
        case Hat::Hood:
            a.ellipse(head.x - 1, head.y - 1, w + 1, 7).keep_above(head.y + 0.5F).shade(l.second);
            a.poly({{head.x - w, head.y - 2}, {head.x - w - 4, head.y + 5}, {head.x - w + 2, head.y + 3}})
                .shade(l.second);
            break;
        case Hat::HornHelm:
        case Hat::SpikeHelm:
            a.ellipse(head.x, head.y - 2, w * 0.95F, 5).keep_above(head.y - 1.5F).shade(R::STONE);
            if (hat == Hat::HornHelm) {
                a.poly({{head.x - 5, head.y - 5}, {head.x - 10, head.y - 11}, {head.x - 3, head.y - 6}}).shade(R::BONE);
                a.poly({{head.x + 4, head.y - 6}, {head.x + 9, head.y - 12}, {head.x + 6, head.y - 4}}).shade(R::BONE);
            } else {
                for (const float dx : {-4.0F, 0.0F, 4.0F}) {
                    a.poly({{head.x + dx - 1.3F, head.y - 5},
                            {head.x + dx, head.y - 11},
                            {head.x + dx + 1.3F, head.y - 5}})
                        .shade(R::BONE);
                }
            }
            break;
        case Hat::FurHat:
            a.ellipse(head.x, head.y - 4, w, 4).shade(R::BONE);
            break;
        case Hat::Goggles:
            a.rect(head.x - w, head.y - 1.5F, w * 2, 1.2F).fill(R::WOOD.dark);
            a.circle(head.x + 2, head.y - 1, 2).shade(R::GOLD, true);
            a.circle(head.x + 2, head.y - 1, 1).fill(R::ICE.light);
            break;
        case Hat::SkullMask:
            // The mask covers the eye painted earlier, so it has to bring its own dark sockets.
            a.ellipse(head.x + 1, head.y, w * 0.8F, 5).shade(R::BONE);
            a.circle(head.x + 3, head.y - 0.5F, 1.2F).fill(PUPIL);
            a.circle(head.x - 1, head.y - 0.5F, 1.1F).fill(PUPIL);
            break;
        case Hat::Feathers:
            for (const float dx : {-3.0F, 0.0F, 3.0F}) {
                a.ellipse(head.x + dx, head.y - 8, 1.2F, 3.5F).shade(dx == 0 ? R::RED : R::TEAL);
            }
            a.rect(head.x - w * 0.8F, head.y - 5, w * 1.6F, 1.5F).fill(R::GOLD.mid);
            break;
        case Hat::LeafCap:
            a.ellipse(head.x, head.y - 4, w * 0.9F, 3.5F).shade(R::MEADOW);
            a.poly({{head.x + 1, head.y - 7}, {head.x + 6, head.y - 12}, {head.x + 3, head.y - 6}}).shade(R::MEADOW);
            break;
        case Hat::Bandana:
            a.rect(head.x - w, head.y - 4, w * 2, 2.5F).shade(R::STONE);
            a.poly({{head.x - w, head.y - 4}, {head.x - w - 4, head.y - 1}, {head.x - w, head.y - 1}}).shade(R::STONE);
            break;
        case Hat::IceCrown:
            for (const float dx : {-4.0F, 0.0F, 4.0F}) {
                a.poly({{head.x + dx - 1.8F, head.y - 4}, {head.x + dx, head.y - 11}, {head.x + dx + 1.8F, head.y - 4}})
                    .shade(R::ICE, true);
            }
            a.rect(head.x - w * 0.8F, head.y - 5, w * 1.6F, 2).shade(R::ICE, true);
            break;
        case Hat::TallHat:
            a.poly({{head.x - w * 0.9F, head.y - 3}, {head.x + 2, head.y - 16}, {head.x + w * 0.9F, head.y - 3}})
                .shade(l.second);
            a.circle(head.x + 2, head.y - 16, 1.3F).shade(R::GOLD, true);
            break;
    }
}

// Builds a goblin from back to front: mount or legs, cape and back shield, tunic, arms and weapon,
// head, face, then headgear. Almost everything hangs on by, the centre row of the trunk: 31 on
// foot and 22 when mounted. A brute adds 3 to the half width of the trunk, and the limbs move
// outwards to match.
Anchors goblin(Art& a, const Look& l, bool attack, Gear gear) {
    const float rise = gear.mounted ? -9 : 0;  // a rider sits higher
    const float bulk = gear.brute ? 3 : 0;
    if (gear.mounted) {
        // A rider's mount has its own stone look, whatever the goblin's colours are. It stands on
        // the ground row in the rider's stead, so the branch replaces the goblin's legs instead of
        // adding to them.
        Look mount{R::STONE, R::STONE, R::BONE, WHITE};
        a.line(10, 33, 4, 28, 2).shade(mount.body);
        for (const float x : {11.0F, 16.0F, 28.0F, 33.0F}) a.rect(x, 36, 3, 9).shade(mount.body);
        a.ellipse(22, 33, 13, 6).shade(mount.body);
        a.ellipse(37, 29, 5.5F, 4.5F).shade(mount.body);
        a.poly({{40, 27}, {46, 30}, {40, 32}}).shade(mount.body);
        a.poly({{35, 25}, {36, 20}, {39, 25}}).shade(mount.body);
        a.circle(38, 27.5F, 0.8F).fill(R::RED.light);
    } else {
        a.rect(19 - bulk, 37, 3.5F + bulk * 0.3F, 8).shade(l.second);
        a.rect(26 + bulk * 0.3F, 37, 3.5F + bulk * 0.3F, 8).shade(l.second);
        a.rect(18.5F - bulk, 43.5F, 4.5F, 1.5F).fill(R::WOOD.dark);
        a.rect(25.5F + bulk * 0.3F, 43.5F, 4.5F, 1.5F).fill(R::WOOD.dark);
    }
    const float by = 31 + rise;
    if (gear.cape) a.poly({{20, by - 6}, {29, by - 6}, {31, by + 10}, {12, by + 12}}).shade(l.accent);
    if (gear.back_shield) {
        a.circle(16 - bulk, by + 1, 6).shade(R::WOOD);
        a.circle(16 - bulk, by + 1, 2).shade(R::STONE, true);
    }
    a.ellipse(24, by, 6.5F + bulk, 7 + bulk * 0.3F).shade(l.second);    // tunic
    a.rect(18 - bulk, by + 2, 12 + bulk * 2, 1.5F).over(R::WOOD.dark);  // belt
    a.line(19 - bulk, by - 4, 14 - bulk, by + 3, 1.8F).shade(l.body);   // back arm
    // Shield, bow, crossbow and spear keep the hand in front at by − 1, and their attack is shown
    // by the weapon itself. The rest swing the hand up to by − 11, which is row 20 on foot.
    const Vector2 hand = attack && gear.weapon != Weapon::Shield && gear.weapon != Weapon::Bow &&
                                 gear.weapon != Weapon::Crossbow && gear.weapon != Weapon::Spear
                             ? Vector2{31 + bulk, by - 11}
                             : Vector2{33 + bulk, by - 1};
    // Other weapons are painted before the head, so the head overlaps the arm and shaft. The log
    // is held overhead and has to lie in front of the face, so its arm and weapon wait until the
    // head is done.
    if (gear.weapon != Weapon::Log) {
        a.line(29 + bulk, by - 4, hand.x, hand.y, 1.8F).shade(l.body);
        goblin_weapon(a, l, attack, gear.weapon, hand);
    }
    const Vector2 head{26, by - 13};
    // Half the width of the head: 6.5 for a normal goblin and 8 for a brute. Ears, hat and the
    // anchor width are all measured from it.
    const float w = 6.5F + bulk * 0.5F;
    a.poly({{head.x - w + 1, head.y - 1}, {head.x - w - 6, head.y - 4}, {head.x - w + 1, head.y + 2}}).shade(l.body);
    a.poly({{head.x + w - 1, head.y - 1}, {head.x + w + 5, head.y - 5}, {head.x + w - 1, head.y + 2}}).shade(l.body);
    a.ellipse(head.x, head.y, w, 6).shade(l.body);
    a.poly({{head.x + 3, head.y}, {head.x + 8, head.y + 2.5F}, {head.x + 3, head.y + 3}}).shade(l.body);  // nose
    if (gear.weapon == Weapon::Log) {
        a.line(29 + bulk, by - 4, 32, by - 13 + (attack ? -7 : 0), 1.8F).shade(l.body);
        goblin_weapon(a, l, attack, gear.weapon, hand);
    }
    eye(a, l, head.x + 1.5F, head.y - 1, 1.3F);
    if (attack) {
        a.ellipse(head.x + 2, head.y + 4, 2.2F, 1.5F).fill(MOUTH);
        a.rect(head.x + 1.5F, head.y + 3, 1, 1).fill(TOOTH);
    } else {
        a.line(head.x - 0.5F, head.y + 3.5F, head.x + 3, head.y + 3.5F, 0.7F).fill(l.body.dark);
    }
    goblin_hat(a, l, gear.hat, head, w);
    return {{head.x, head.y - 6}, w * 1.6F, {24, by - 6}, 7};
}

// The kinds table stores plain function pointers that take art, look and pose, so there is no
// place to pass gear at run time. Making it template arguments gives each combination its own
// function with that signature. <Weapon::Axe, Hat::HornHelm, false, false, true> is an axe bearer
// on foot, of normal build, with a shield on the back.
template <Weapon W, Hat H = Hat::None, bool MOUNTED = false, bool BRUTE = false, bool BACK_SHIELD = false>
Anchors goblin_kind(Art& a, const Look& l, bool attack) {
    return goblin(a, l, attack, {W, H, MOUNTED, BRUTE, BACK_SHIELD});
}

// The goblin bosses: broad, caped, each with its own headgear and weapon.
template <Weapon W, Hat H>
Anchors goblin_lord(Art& a, const Look& l, bool attack) {
    // In field order: not mounted, brute build, no back shield, with a cape. The cape takes the
    // accent ramp, so that ramp is visible even where the weapon has fixed colours.
    return goblin(a, l, attack, {W, H, false, true, false, true});
}

// ---------------------------------------------------------------------------------------------------------- bosses

void crown(Art& a, Vector2 at, float width) {
    // Half the crown's width follows the head but is held between 5 and 8. A head width of 7 asks
    // for 4.2 and gets 5, 10 gives 6, and 14 asks for 8.4 and gets 8. The height follows from it:
    // for the croc h is 6 and the middle point rises 7.8 above the anchor.
    const float half = std::clamp(width * 0.6F, 5.0F, 8.0F);
    const float h = half * 1.2F;
    // The base lies 1 below the anchor so that the crown overlaps the head and no gap opens
    // between them.
    a.poly({{at.x - half, at.y + 1},
            {at.x - half, at.y - h},
            {at.x - half * 0.5F, at.y - h * 0.5F},
            {at.x, at.y - h * 1.3F},
            {at.x + half * 0.5F, at.y - h * 0.5F},
            {at.x + half, at.y - h},
            {at.x + half, at.y + 1}})
        .shade(R::GOLD, true);
    a.rect(at.x - half, at.y - 1, half * 2, 2).over(R::GOLD.dark);
    a.circle(at.x, at.y - h * 0.35F, 1.2F).fill(R::RED.light);
}

void horns(Art& a, Vector2 at, float width) {
    // Horns stand closer together than the crown's edges: a width of 8 puts them 3.2 from the
    // centre, and the clamp allows 3 to 5. Multiplying the x offsets by side mirrors the horn,
    // whose tip ends 6.5 further out and 8 up.
    const float half = std::clamp(width * 0.4F, 3.0F, 5.0F);
    for (const float side : {-1.0F, 1.0F}) {
        const float x = at.x + side * half;
        a.poly({{x - side * 2, at.y + 1},
                {x + side * 3, at.y},
                {x + side * 6, at.y - 3},
                {x + side * 6.5F, at.y - 8},
                {x + side * 3.5F, at.y - 4},
                {x, at.y - 3}})
            .shade(R::BONE);
    }
}

void halo(Art& a, const Look& look, Vector2 at, float width) {
    // The ring is a bright ellipse with a dark one painted inside, as painted pixels cannot be
    // cleared again. The inner half width is 1.5 less than the outer, and the floor of 4 keeps it
    // at 2.5 or more.
    const float half = std::max(4.0F, width * 0.5F);
    a.ellipse(at.x, at.y - 3, half, 1.6F).fill(glow_of(look));
    a.ellipse(at.x, at.y - 3, half - 1.5F, 0.6F).fill(PUPIL);
}

void boss_marks(Art& a, const Look& look, Mark mark, const Anchors& at) {
    // The collar uses over(), so an anchor width greater than the neck is trimmed to the creature,
    // while the red stone on it is a plain fill. This runs after the drawer has finished, so
    // collar and headgear lie on top of everything else.
    a.ellipse(at.neck.x, at.neck.y, std::max(3.0F, at.neck_width * 0.5F), 1.3F).over(R::GOLD.light);
    a.circle(at.neck.x + 1, at.neck.y + 0.8F, 0.9F).fill(R::RED.light);
    switch (mark) {
        case Mark::Crown:
            crown(a, at.head_top, at.head_width);
            break;
        case Mark::Horns:
            horns(a, at.head_top, at.head_width);
            break;
        case Mark::Halo:
            halo(a, look, at.head_top, at.head_width);
            break;
        case Mark::None:
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------- kinds

using Drawer = Anchors (*)(Art&, const Look&, bool);

struct Kind {
    // The id doubles as the file name, and is_goblin_boss() looks for it as well, so renaming an
    // entry renames its pictures. The view points at a string literal, which lasts for the whole
    // run.
    std::string_view id;
    Drawer draw;
    Look look;
    // Matters only when the kind is drawn at boss size. Entries that turn off own_boss still have
    // to spell out a mark, because the fields are filled by position and this one comes first.
    Mark mark = Mark::Crown;
    bool own_boss = true;  // goblin kinds share the goblin bosses instead
};

// Zone colours: castle grounds in greens and browns, throne halls in stone, red and gold, water caverns in teal and
// violet, sunken sands in sand and orange, frostmarch in ice, white and violet.
const Kind KINDS[] = {
    // Castle grounds
    {"croc", croc, {R::MEADOW, R::SAND, R::GOLD}},
    {"bat", bat, {R::WOOD, R::VIOLET, R::RED}, Mark::Horns},
    {"mushman", mushroom, {R::RED, R::SAND, R::BONE}},
    {"flame_slime", flame_slime, {R::ORANGE, R::ORANGE, R::GOLD}, Mark::Halo},
    {"skelrat", skelrat, {R::BONE, R::STONE, R::RED}},
    {"moss_croc", moss_croc, {R::OLIVE, R::WOOD, R::MEADOW}, Mark::Horns},
    {"wolf", wolf, {R::STONE, R::WOOD, R::BONE}, Mark::Horns},
    {"boar", boar, {R::WOOD, R::SAND, R::BONE}, Mark::Horns},
    {"fox", fox, {R::ORANGE, R::BONE, R::BONE}, Mark::Crown},
    {"sapling", sapling, {R::WOOD, R::MEADOW, R::MEADOW}, Mark::Halo},
    {"forest_goblin", goblin_kind<Weapon::Club, Hat::LeafCap>, {R::MEADOW, R::WOOD, R::WOOD}, Mark::Horns},
    {"bee", bee, {R::GOLD, R::STONE, R::GOLD}},
    {"snap_plant", snap_plant, {R::MEADOW, R::OLIVE, R::RED}},
    {"treeling", treeling, {R::WOOD, R::MEADOW, R::MEADOW}, Mark::Crown},
    {"goblin", goblin_kind<Weapon::Club>, {R::MEADOW, R::WOOD, R::WOOD}, Mark::Crown, false},
    {"goblin_archer", goblin_kind<Weapon::Bow>, {R::MEADOW, R::OLIVE, R::WOOD}, Mark::Crown, false},
    {"goblin_rider", goblin_kind<Weapon::Spear, Hat::None, true>, {R::MEADOW, R::WOOD, R::WOOD}, Mark::Crown, false},
    {"goblin_ranger", goblin_kind<Weapon::Bow, Hat::Hood>, {R::OLIVE, R::MEADOW, R::WOOD}, Mark::Crown, false},
    {"mole", mole, {R::STONE, R::RED, R::BONE}, Mark::Crown},
    {"grub", grub, {R::SAND, R::WOOD, R::WOOD}, Mark::Crown},
    {"red_drake", drake, {R::RED, R::ORANGE, R::GOLD}, Mark::Crown},
    // Throne halls
    {"skelfighter", skelfighter, {R::BONE, R::STONE, R::GOLD}, Mark::Horns},
    {"violet_bat", bat, {R::VIOLET, R::RED, R::RED}, Mark::Crown},
    {"bone_clubber", bone_clubber, {R::BONE, R::STONE, R::RED}, Mark::Horns},
    {"moss_golem", moss_golem, {R::STONE, R::MEADOW, R::GOLD}, Mark::Crown},
    {"stone_golem", stone_golem, {R::STONE, R::STONE, R::GOLD}, Mark::Crown},
    {"hooded_reaper", reaper, {R::VIOLET, R::STONE, R::BONE}, Mark::Halo},
    {"bristle_boar", bristle_boar, {R::STONE, R::BONE, R::BONE}, Mark::Horns},
    {"shield_skeleton", shield_skeleton, {R::BONE, R::RED, R::GOLD}, Mark::Crown},
    {"cave_bat", cave_bat, {R::STONE, R::WOOD, R::RED}, Mark::Horns},
    {"goblin_spear", goblin_kind<Weapon::Spear, Hat::Helm>, {R::OLIVE, R::RED, R::STONE}, Mark::Crown, false},
    {"goblin_guard", goblin_kind<Weapon::Shield, Hat::Helm>, {R::OLIVE, R::GOLD, R::STONE}, Mark::Crown, false},
    {"goblin_flail", goblin_kind<Weapon::Flail>, {R::OLIVE, R::WOOD, R::STONE}, Mark::Crown, false},
    {"goblin_raider", goblin_kind<Weapon::Axe, Hat::SpikeHelm>, {R::OLIVE, R::STONE, R::STONE}, Mark::Crown, false},
    {"goblin_brute",
     goblin_kind<Weapon::Log, Hat::None, false, true>,
     {R::OLIVE, R::WOOD, R::WOOD},
     Mark::Crown,
     false},
    {"goblin_mace", goblin_kind<Weapon::Mace, Hat::Bandana>, {R::OLIVE, R::VIOLET, R::STONE}, Mark::Crown, false},
    {"red_knight", knight, {R::RED, R::GOLD, R::GOLD}, Mark::Crown},
    {"void_eye", void_eye, {R::VIOLET, R::VIOLET, R::GOLD}, Mark::Halo},
    {"bone_raven", bone_raven, {R::STONE, R::STONE, R::BONE}, Mark::Crown},
    {"winged_eye", winged_eye, {R::RED, R::VIOLET, R::GOLD}, Mark::Crown},
    {"coin_wraith", coin_wraith, {R::GOLD, R::GOLD, R::GOLD}, Mark::Crown},
    // Water caverns
    {"eyeclops", eyeclops, {R::TEAL, R::BLUE, R::TEAL}, Mark::Crown},
    {"web_spider", web_spider, {R::STONE, R::TEAL, R::TEAL}, Mark::Crown},
    {"purple_snake", snake, {R::VIOLET, R::SAND, R::GOLD}, Mark::Crown},
    {"violet_mushroom", mushroom, {R::VIOLET, R::TEAL, R::TEAL}, Mark::Crown},
    {"frog", frog, {R::TEAL, R::SAND, R::GOLD}, Mark::Crown},
    {"turtle", turtle, {R::TEAL, R::OLIVE, R::TEAL}, Mark::Crown},
    {"cave_spider", cave_spider, {R::WOOD, R::RED, R::RED}, Mark::Crown},
    {"sewer_rat", sewer_rat, {R::OLIVE, R::RED, R::RED}, Mark::Crown},
    {"angler", angler, {R::BLUE, R::TEAL, R::GOLD}, Mark::Halo},
    {"snail", snail, {R::TEAL, R::SAND, R::TEAL}, Mark::Crown},
    {"acid_slime", acid_slime, {R::MEADOW, R::MEADOW, R::MEADOW}, Mark::Crown},
    {"goblin_shaman",
     goblin_kind<Weapon::SkullStaff, Hat::Feathers>,
     {R::TEAL, R::VIOLET, R::TEAL},
     Mark::Crown,
     false},
    {"goblin_bone", goblin_kind<Weapon::BoneClub, Hat::SkullMask>, {R::TEAL, R::STONE, R::BONE}, Mark::Crown, false},
    {"goblin_rogue", goblin_kind<Weapon::Daggers, Hat::Hood>, {R::TEAL, R::STONE, R::STONE}, Mark::Crown, false},
    {"reef_beetle", reef_beetle, {R::BLUE, R::TEAL, R::TEAL}, Mark::Horns},
    {"haunted_lantern", lantern, {R::TEAL, R::STONE, R::ICE}, Mark::Crown},
    {"toxic_wisp", gas_spirit, {R::OLIVE, R::MEADOW, R::MEADOW}, Mark::Halo},
    {"pufferfish", pufferfish, {R::GOLD, R::SAND, R::GOLD}, Mark::Crown},
    // Sunken sands
    {"cinder_imp", imp, {R::ORANGE, R::RED, R::GOLD}, Mark::Crown},
    {"land_shark", land_shark, {R::BLUE, R::SAND, R::SAND}, Mark::Horns},
    {"cactus", cactus, {R::OLIVE, R::SAND, R::RED}, Mark::Crown},
    {"crab", crab, {R::ORANGE, R::SAND, R::RED}, Mark::Crown},
    {"ember_demon", ember_demon, {R::STONE, R::RED, R::ORANGE}, Mark::Horns},
    {"squid", squid, {R::RED, R::ORANGE, R::RED}, Mark::Crown},
    {"goblin_red", goblin_kind<Weapon::Knife, Hat::Bandana>, {R::RED, R::SAND, R::STONE}, Mark::Crown, false},
    {"goblin_bomber", goblin_kind<Weapon::Bomb, Hat::Goggles>, {R::OLIVE, R::ORANGE, R::STONE}, Mark::Crown, false},
    {"goblin_fire", goblin_kind<Weapon::Torch>, {R::OLIVE, R::STONE, R::ORANGE}, Mark::Crown, false},
    {"goblin_crossbow", goblin_kind<Weapon::Crossbow, Hat::Helm>, {R::OLIVE, R::SAND, R::STONE}, Mark::Crown, false},
    {"lava_golem", lava_golem, {R::STONE, R::STONE, R::ORANGE}, Mark::Horns},
    {"gold_armadillo", armadillo, {R::GOLD, R::SAND, R::GOLD}, Mark::Crown},
    {"armored_rhino", armored_rhino, {R::STONE, R::SAND, R::BONE}, Mark::Horns},
    {"sand_sprite", sand_sprite, {R::SAND, R::SAND, R::ORANGE}, Mark::Crown},
    // Frostmarch
    {"water_slime", water_slime, {R::BLUE, R::ICE, R::ICE}, Mark::Crown},
    {"eagle", bird, {R::BONE, R::BLUE, R::GOLD}, Mark::Crown},
    {"ram", ram, {R::BONE, R::STONE, R::SAND}, Mark::Crown},
    {"ice_imp", imp, {R::ICE, R::BLUE, R::ICE}, Mark::Crown},
    {"wisp", flame_spirit, {R::ICE, R::BLUE, R::ICE}, Mark::Halo},
    {"ghost", ghost, {R::BONE, R::ICE, R::ICE}, Mark::Crown},
    {"hedgehog", hedgehog, {R::WOOD, R::ICE, R::ICE}, Mark::Crown},
    {"goblin_frost", goblin_kind<Weapon::IceStaff, Hat::FurHat>, {R::TEAL, R::BLUE, R::ICE}, Mark::Crown, false},
    {"goblin_hexer", goblin_kind<Weapon::HexStaff, Hat::Hood>, {R::TEAL, R::VIOLET, R::VIOLET}, Mark::Crown, false},
    {"goblin_viking",
     goblin_kind<Weapon::Axe, Hat::HornHelm, false, false, true>,
     {R::TEAL, R::BLUE, R::STONE},
     Mark::Crown,
     false},
    {"crystal_eye", crystal_eye, {R::ICE, R::VIOLET, R::VIOLET}, Mark::Halo},
    {"frost_wolf", wolf, {R::ICE, R::BONE, R::BONE}, Mark::Crown},
    {"snowbird", snowbird, {R::ICE, R::BLUE, R::ORANGE}, Mark::Crown},
    {"amethyst_spider", amethyst_spider, {R::VIOLET, R::ICE, R::ICE}, Mark::Crown},
    // Goblin bosses, drawn at boss size only; their headgear is their mark.
    {"goblin_warlord", goblin_lord<Weapon::Axe, Hat::SpikeHelm>, {R::MEADOW, R::STONE, R::RED}, Mark::None},
    {"goblin_bloodchief", goblin_lord<Weapon::Cleavers, Hat::Bandana>, {R::RED, R::STONE, R::WOOD}, Mark::Horns},
    {"goblin_frostking", goblin_lord<Weapon::IceStaff, Hat::IceCrown>, {R::TEAL, R::BLUE, R::BONE}, Mark::None},
    {"goblin_firelord", goblin_lord<Weapon::Torch, Hat::HornHelm>, {R::OLIVE, R::RED, R::ORANGE}, Mark::None},
    {"goblin_hexking", goblin_lord<Weapon::HexStaff, Hat::TallHat>, {R::TEAL, R::VIOLET, R::VIOLET}, Mark::None},
};

// This list has to match the lords at the end of the table. A new lord missing from it would be
// treated as an ordinary kind and baked at 48 × 48, with a second set under a _boss name.
bool is_goblin_boss(std::string_view id) {
    return id == "goblin_warlord" || id == "goblin_bloodchief" || id == "goblin_frostking" || id == "goblin_firelord" ||
           id == "goblin_hexking";
}

// A new Art per picture means that nothing carries over between kinds or poses. The order is
// fixed: the drawer supplies the anchors, the marks are placed on them, and finish() outlines body
// and marks together.
std::shared_ptr<Image> draw(const Kind& kind, bool boss, bool attack) {
    Art art(boss ? BOSS_SIZE : MOB_SIZE);
    const Anchors anchors = kind.draw(art, kind.look, attack);
    if (boss) boss_marks(art, kind.look, kind.mark, anchors);
    return art.finish();
}

// The id is passed apart from the kind because the caller may have added a suffix to it. Pose 1 is
// drawn idle and pose 2 with the attack flag set. The picture stays alive until write_picture
// returns, as the temporary pointer lasts to the end of the statement.
void write_poses(bake::BakeOutput& output, const Kind& kind, const std::string& id, bool boss) {
    for (int pose = 1; pose <= 2; ++pose) {
        output.write_picture(engine::format("enemies/processed/%s_%d.png", id.c_str(), pose),
                             *draw(kind, boss, pose == 2));
    }
}

// Three outcomes per entry. The croc gives four pictures: croc_1 and croc_2 as a mob, croc_boss_1
// and croc_boss_2 as a boss. The plain goblin gives only its two mob pictures, as own_boss is
// false. A lord such as goblin_warlord gives two at boss size under its own id, without the
// suffix.
void bake_enemies(bake::BakeOutput& output) {
    for (const Kind& kind : KINDS) {
        if (is_goblin_boss(kind.id)) {
            write_poses(output, kind, std::string(kind.id), true);
            continue;
        }
        write_poses(output, kind, std::string(kind.id), false);
        if (kind.own_boss) write_poses(output, kind, std::string(kind.id) + "_boss", true);
    }
}

}  // namespace

// Argument handling and the output object are left to run_baker, which receives the function above
// as its job and supplies the exit code.
int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_enemies); }
