#pragma once
// Dresses classic hero frames with the equipped gear: reads the equipped weapon and trinket into a gear record (the
// one description of gear all hero art uses), finds hand and brooch points by pixel scans, makes the held weapon
// and brooch images and burns them into a frame.
//
// A gear record is a Dictionary: `weapon` (icon texture), `weapon_tier`, `weapon_set`, the same three for
// `trinket`; a slot without an equipped catalogue item has none of its fields. Callers may add `cape_set` and
// `cape_tier`.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/geometry.h"
#include "engine/core/variant.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace held_gear {

inline constexpr double WEAPON_SIZE = 0.46;
inline constexpr double BROOCH_SIZE = 0.11;
inline constexpr double DEFAULT_GRIP_FRACTION = 0.14;

// Points found on one classic frame, in pixels from its top-left corner.
struct HeroAnchors {
    engine::Vector2 hand;
    engine::Vector2 brooch;
    double height = 1.0;
    double grip_fraction = DEFAULT_GRIP_FRACTION;
    bool hand_overlay = false;
};

// Anchor search tuning, as fractions of the used height.
struct AnchorTuning {
    std::string_view id;
    double chest;
    double brooch_in;
    double hand_from;
};
inline constexpr std::array<AnchorTuning, 6> HEROES = {{
    {"rat", 0.64, 0.3, 0.42},
    {"brog", 0.6, 0.26, 0.42},
    {"hedgey", 0.62, 0.28, 0.42},
    {"otto", 0.57, 0.3, 0.42},
    {"tuck", 0.6, 0.28, 0.42},
    {"bruno", 0.62, 0.28, 0.56},
}};

// Fixed brooch points on the bare classic frames: run frames 1..4, then idle frames 1..2.
struct BroochPoses {
    std::string_view id;
    std::array<engine::Vector2, 4> run;
    std::array<engine::Vector2, 2> idle;
};
inline constexpr std::array<BroochPoses, 2> BROOCH_POSES = {{
    {"tuck", {{{204, 159}, {207, 176}, {205, 163}, {201, 175}}}, {{{202, 184}, {202, 178}}}},
    {"hedgey", {{{194, 174}, {199, 184}, {194, 173}, {202, 178}}}, {{{179, 218}, {180, 217}}}},
}};

engine::Dictionary equipped();
std::string signature(const engine::Dictionary& gear);
double weapon_scale(const engine::Dictionary& gear);
double trinket_scale(const engine::Dictionary& gear);

HeroAnchors anchors(std::string_view id, const engine::Image& image,
                    std::optional<engine::Vector2> brooch_pose = std::nullopt);
std::shared_ptr<engine::Image> compose(const engine::Image& image, const HeroAnchors& anchors,
                                       const engine::Dictionary& gear, double angle = 0.0);

// The held weapon image, sized from the body height and tier, mirrored, and its grip point (not rounded).
std::pair<std::shared_ptr<engine::Image>, engine::Vector2> weapon_image(const engine::Texture& texture, double height,
                                                                        double grip_fraction = DEFAULT_GRIP_FRACTION,
                                                                        double tier_scale = 1.0);
std::shared_ptr<engine::Image> brooch_image(const engine::Texture& texture, double height, double tier_scale = 1.0);
// Puts the paw of `source` back over a weapon handle in `out`.
void restore_hand(engine::Image& out, const engine::Image& source, engine::Vector2 hand, double height);
engine::Vector2 grip_point(const engine::Image& icon, double grip_fraction = DEFAULT_GRIP_FRACTION);

// The icon turned by angle (clockwise on screen) about pivot, on a square of twice its diagonal; the pivot becomes
// the centre.
std::pair<std::shared_ptr<engine::Image>, engine::Vector2> _rotated(const engine::Image& icon, double angle,
                                                                   engine::Vector2 pivot);
std::shared_ptr<engine::Image> _icon_image(const engine::Texture& texture, double size);
int _right_edge(const engine::Image& image, int row, const engine::Rect2i& used);
int _left_edge(const engine::Image& image, int row, const engine::Rect2i& used);

}  // namespace held_gear

// Scamp's own anchor search: his paw is found by its light colour.
namespace scamp_visuals {

inline constexpr double WEAPON_ANGLE = 0.15;
inline constexpr double GRIP_FRACTION = 0.06;

bool is_hand(const engine::Color& color);
held_gear::HeroAnchors anchors(const engine::Image& image);

}  // namespace scamp_visuals
