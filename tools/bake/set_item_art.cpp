// The icons of the fifteen set equipment items, 32 × 32 each (the gear screens show them at 36 to 72 px, the item
// frame at 72; the hero also holds the weapon and wears the trinket as a brooch, scaled by nearest sampling).
//
// Each set has one element and its colours, and its three pieces carry the same sign: storm a golden bolt on blue,
// ember a flame on red, frost a snowflake on ice, briar a thorned leaf on green, dawn a sun on white and gold. The
// weapon ("gear") is a sword of the set, the armour a cape with the set's hem and the sign on its back, the trinket
// ("badge") a charm of its own shape hanging from a ring. Swords lie pommel at the lower right, point to the upper
// left: the hero holds the icon mirrored, gripped near its lowest-left end, so the blade points forward and up.
// The tier is not drawn; the game frames it.

#include "tools/bake/set_item_art.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/bake/kit/motifs.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Lighting;
using bake::PartCanvas;
using bake::Ramp;
using engine::Vector2;
using engine::Vector2i;
namespace ramps = bake::ramps;

constexpr int SIZE = 32;
constexpr float PI = 3.14159265F;

void polygon(PartCanvas& c, const std::vector<Vector2>& points, const Ramp& ramp, Lighting lighting = Lighting::Rim,
             bool separate = false) {
    bake::fill_polygon(c.part(), points, ramp.mid);
    c.lay(ramp, lighting, separate);
}

// The set's sign, about `size` pixels across around `centre`.
enum class Sign { Bolt, Flame, Snowflake, Leaf, Sun };

void sign(PartCanvas& c, Sign kind, Vector2 centre, float size) {
    switch (kind) {
    case Sign::Bolt:
        bake::bolt(c, {centre - Vector2(size * 0.5F, size * 0.5F), {size, size}}, ramps::GOLD, true);
        return;
    case Sign::Flame:
        bake::flame(c, centre + Vector2(0, size * 0.5F), size * 0.8F, size, true);
        return;
    case Sign::Snowflake:
        bake::snowflake(c, {static_cast<int>(centre.x), static_cast<int>(centre.y)},
                        static_cast<int>(std::lround(size * 0.5F)), ramps::BONE);
        return;
    case Sign::Leaf: {
        // A leaf on a thorned stem, pointing to the upper right.
        const Vector2 stem = centre + Vector2(-size * 0.42F, size * 0.42F);
        const Vector2 tip = centre + Vector2(size * 0.45F, -size * 0.45F);
        const Vector2 mid = (stem + tip) * 0.5F;
        const Vector2 across = (tip - stem).normalized().orthogonal() * (size * 0.26F);
        polygon(c, {stem, mid + across, tip, mid - across}, ramps::MEADOW, Lighting::Rim, true);
        const Vector2i from(static_cast<int>(stem.x), static_cast<int>(stem.y));
        const Vector2i to(static_cast<int>(tip.x - size * 0.15F), static_cast<int>(tip.y + size * 0.15F));
        bake::draw_line(c.art(), from, to, ramps::MEADOW.dark);
        c.art().set_pixel(from.x - 1, from.y, ramps::RED.light);  // a thorn at the foot of the stem
        c.art().set_pixel(from.x, from.y + 1, ramps::RED.light);
        return;
    }
    case Sign::Sun: {
        bake::star(c, centre, size * 0.55F, size * 0.3F, 8, ramps::GOLD, Lighting::Shiny, true);
        const int r = static_cast<int>(std::lround(size * 0.24F));
        c.ellipse({static_cast<int>(centre.x) - r, static_cast<int>(centre.y) - r, 2 * r + 1, 2 * r + 1},
                  ramps::ORANGE, Lighting::Round, true);
        return;
    }
    }
}

struct Set {
    const char* id;
    Sign sign;
    const Ramp* cloth;  // the set's main colour: cape cloth, charm plate
    const Ramp* blade;
    const Ramp* guard;
    const Ramp* trim;   // clasps, rings, rims
};

const std::vector<Set>& sets() {
    static const std::vector<Set> all{
        {"storm", Sign::Bolt, &ramps::BLUE, &ramps::BLUE, &ramps::GOLD, &ramps::GOLD},
        {"ember", Sign::Flame, &ramps::RED, &ramps::ORANGE, &ramps::STONE, &ramps::STONE},
        {"frost", Sign::Snowflake, &ramps::ICE, &ramps::ICE, &ramps::BLUE, &ramps::BONE},
        {"briar", Sign::Leaf, &ramps::OLIVE, &ramps::MEADOW, &ramps::WOOD, &ramps::WOOD},
        {"dawn", Sign::Sun, &ramps::BONE, &ramps::GOLD, &ramps::BONE, &ramps::GOLD},
    };
    return all;
}

// --- gear: the set's sword ---

void gear(PartCanvas& c, const Set& set) {
    const Vector2 pommel(27.5F, 27.5F);
    const Vector2 tip(3.5F, 3.5F);
    if (set.sign == Sign::Leaf) {
        // Thorns along both edges of the blade.
        const Vector2 axis = (tip - pommel).normalized();
        for (const float t : {0.42F, 0.6F, 0.78F}) {
            const Vector2 at = pommel + (tip - pommel) * t;
            for (const float side : {1.0F, -1.0F}) {
                const Vector2 out = axis.orthogonal() * side;
                polygon(c, {at + out * 1.5F - axis * 1.5F, at + out * 6.0F + axis * 1.5F, at + out * 1.5F + axis},
                        ramps::OLIVE, Lighting::Rim);
            }
        }
    }
    bake::sword(c, pommel, tip, {set.blade, set.guard, &ramps::WOOD, 2.6F, 5.5F, 0.3F});
    sign(c, set.sign, {22.5F, 8.5F}, set.sign == Sign::Flame ? 13.0F : 11.0F);
    bake::sparkle(c.art(), {8, 6}, 1, set.blade->highlight);
}

// --- cape: a hooded cloak seen from behind, the set's hem and its sign ---

// The hem's depth below the cape's bottom line at `u` (0 to 1 across the hem).
float hem(Sign kind, float u) {
    const float wave = u * 6.0F - std::floor(u * 6.0F);  // six teeth across
    switch (kind) {
    case Sign::Bolt: return 2.5F * std::abs(wave * 2.0F - 1.0F);                          // sharp zigzag
    case Sign::Flame: return 4.0F * std::pow(1.0F - std::abs(wave * 2.0F - 1.0F), 2.0F);  // licking tongues
    case Sign::Snowflake: return wave < 0.3F ? 4.0F * (1.0F - wave / 0.3F) : 0.0F;        // icicles
    case Sign::Leaf: return 2.0F + 1.5F * std::sin(u * 19.0F) * std::sin(u * 7.0F);       // ragged leaves
    case Sign::Sun: return 2.0F * std::sin(wave * PI);                                    // scallops
    }
    return 0.0F;
}

void cape(PartCanvas& c, const Set& set) {
    constexpr float BOTTOM = 25.5F;
    std::vector<Vector2> outline{{13, 5}, {19, 5}, {23, 6.5F}, {25.5F, 9}, {26.5F, 12}, {28.5F, BOTTOM}};
    for (int i = 0; i <= 25; ++i) {
        const float u = static_cast<float>(i) / 25.0F;
        outline.push_back({28.5F - u * 25.0F, BOTTOM + hem(set.sign, 1.0F - u)});
    }
    for (const Vector2 p : {Vector2{3.5F, BOTTOM}, {5.5F, 12}, {6.5F, 9}, {9, 6.5F}}) outline.push_back(p);
    polygon(c, outline, *set.cloth, Lighting::Rim);
    // Folds falling from the shoulders to the hem.
    for (const auto& [from, to] : {std::pair{Vector2i{11, 11}, Vector2i{9, 25}}, {Vector2i{21, 11}, Vector2i{23, 25}}}) {
        bake::draw_line(c.art(), from, to, set.cloth->dark);
    }
    bake::draw_line(c.art(), {8, 11}, {6, 23}, set.cloth->light);
    // The hood lying on the shoulders, its rim in the set's trim.
    polygon(c, {{8, 3.5F}, {24, 3.5F}, {23, 9}, {16, 14.5F}, {9, 9}}, *set.trim, Lighting::Rim, true);
    polygon(c, {{9.5F, 3.5F}, {22.5F, 3.5F}, {21.5F, 8.5F}, {16, 12.5F}, {10.5F, 8.5F}}, *set.cloth, Lighting::Rim);
    c.art().fill_rect({12, 3, 8, 2}, set.cloth->dark);  // the neck opening
    sign(c, set.sign, {16, 20}, set.sign == Sign::Flame ? 11.0F : 9.0F);
}

// --- badge: the set's charm hanging from a ring ---

std::vector<Vector2> regular(Vector2 centre, float radius, int corners, float turn) {
    std::vector<Vector2> points;
    for (int i = 0; i < corners; ++i) {
        points.push_back(centre + Vector2::from_angle(turn + 2.0F * PI * static_cast<float>(i) /
                                                                 static_cast<float>(corners)) *
                                      radius);
    }
    return points;
}

// The heart's sunken middle, dark enough for the flame in it to stand out.
constexpr Ramp HEART_HOLLOW{ramps::RED.dark, ramps::RED.dark, ramps::RED.dark, ramps::RED.mid};

void badge(PartCanvas& c, const Set& set) {
    const Vector2 centre(16, 18);
    // The hanging ring.
    engine::Image& ring = c.part();
    bake::fill_circle(ring, {16, 4}, 2, set.trim->mid);
    ring.set_pixel(16, 4, engine::Color(0, 0, 0, 0));
    c.lay(*set.trim, Lighting::Shiny);
    switch (set.sign) {
    case Sign::Bolt:  // the Sky Sigil: a diamond
        polygon(c, {{16, 5}, {28, 17.5F}, {16, 30}, {4, 17.5F}}, *set.cloth, Lighting::Shiny, true);
        polygon(c, {{16, 8.5F}, {25, 17.5F}, {16, 26.5F}, {7, 17.5F}}, ramps::BLUE, Lighting::Flat);
        break;
    case Sign::Flame:  // the Flameheart
        bake::heart(c, {3, 6, 26, 24}, *set.cloth, true);
        bake::heart(c, {8, 11, 16, 14}, HEART_HOLLOW, false);
        break;
    case Sign::Snowflake:  // the Icebound Seal: a hexagon
        polygon(c, regular(centre, 12.0F, 6, -PI / 2.0F), *set.cloth, Lighting::Shiny, true);
        polygon(c, regular(centre, 9.5F, 6, -PI / 2.0F), ramps::BLUE, Lighting::Flat);
        break;
    case Sign::Leaf:  // the Rootbound Sigil: a wooden disc ringed by thorns
        for (int i = 0; i < 8; ++i) {
            const float a = PI / 8.0F + 2.0F * PI * static_cast<float>(i) / 8.0F;
            polygon(c, {centre + Vector2::from_angle(a - 0.2F) * 10.0F, centre + Vector2::from_angle(a) * 12.8F,
                        centre + Vector2::from_angle(a + 0.2F) * 10.0F},
                    ramps::WOOD, Lighting::Flat);
        }
        c.ellipse({6, 8, 21, 21}, ramps::WOOD, Lighting::Round, true);
        c.ellipse({9, 11, 15, 15}, *set.cloth, Lighting::Round);
        break;
    case Sign::Sun:  // the Aurora Signet: a gold seal ringed by rays
        bake::star(c, centre, 12.5F, 9.5F, 12, ramps::GOLD, Lighting::Shiny, true);
        c.ellipse({7, 9, 19, 19}, ramps::BONE, Lighting::Round, true);
        break;
    }
    if (set.sign == Sign::Flame) {
        sign(c, set.sign, centre + Vector2(0, -1.5F), 14.0F);
    } else {
        sign(c, set.sign, centre, 11.0F);
    }
}

}  // namespace

namespace set_item_art {

std::shared_ptr<engine::Image> icon(std::string_view set_id, Piece piece) {
    for (const Set& set : sets()) {
        if (set.id != set_id) continue;
        PartCanvas canvas(SIZE, SIZE);
        switch (piece) {
        case Piece::Gear: gear(canvas, set); break;
        case Piece::Cape: cape(canvas, set); break;
        case Piece::Badge: badge(canvas, set); break;
        }
        return canvas.outlined();
    }
    return nullptr;
}

}  // namespace set_item_art
