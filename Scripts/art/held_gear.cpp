/*
 * Puts equipped gear onto a hero picture as pixels. The equipped state becomes a dictionary with
 * an icon, tier and set for each slot; anchors measured on the picture say where the hand and
 * chest are; compose then blends the brooch, the weapon and, where asked, the original hand over
 * the weapon. Gear sizes are fractions of the anchors' height, so they follow the size of the
 * picture. The second namespace measures the hero with id "rat" and supplies the hand colour test
 * that restore_hand uses for whichever hero asks for the overlay.
 */
#include "Scripts/art/held_gear.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Scripts/art/trinket_visuals.h"
#include "Scripts/art/weapon_visuals.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "engine/core/strings.h"

namespace held_gear {

namespace {

using engine::Image;
using engine::Rect2i;
using engine::Vector2;

const engine::Color RIM = engine::Color::hex("#140c10");
constexpr uint8_t HALF_ALPHA = 127;  // alpha above 0.5

bool opaque(const engine::Rgba8& pixel) { return pixel.a > HALF_ALPHA; }

int whole(double value) { return static_cast<int>(std::round(value)); }

// Duplicates before converting, so the caller's image keeps its own format and pixels.
std::shared_ptr<Image> rgba_copy(const Image& image) {
    std::shared_ptr<Image> copy = image.duplicate();
    if (copy->format() != Image::Format::RGBA8) copy->convert(Image::Format::RGBA8);
    return copy;
}

void blend(Image& onto, const Image& piece, Vector2 top_left) {
    onto.blend_rect(piece, {0, 0, piece.width(), piece.height()},
                    {whole(top_left.x), whole(top_left.y)});
}

const AnchorTuning& tuning(std::string_view id) {
    for (const AnchorTuning& row : HEROES) {
        if (row.id == id) return row;
    }
    // An id without a row of its own is measured with the first row's tuning.
    return HEROES[0];
}

// A missing or non-integer tier scales by 1.0; an integer is clamped to 0..4 first, so a tier of 7
// uses the last entry instead of reading past the array.
double tier_scale(const engine::Dictionary& gear, const char* key, const std::array<double, 5>& scales) {
    const engine::Variant tier = gear.get(key);
    if (!tier.is_int()) return 1.0;
    return scales[static_cast<size_t>(std::clamp<int64_t>(tier.as_int(), 0, 4))];
}

std::shared_ptr<engine::Texture> texture_of(const engine::Dictionary& gear, const char* key) {
    return std::dynamic_pointer_cast<engine::Texture>(gear.get(key).as_resource());
}

}  // namespace

engine::Dictionary equipped() {
    const equipment_progress::EquipmentState state = equipment_progress::state();
    engine::Dictionary gear;
    if (!state.ok) return gear;
    for (const std::string_view slot : {std::string_view("weapon"), std::string_view("trinket")}) {
        const engine::Variant key = state.equipped.get(slot, "");
        if (!key.is_string() || key.as_string().empty()) continue;
        const std::string& text = key.as_string();
        const size_t colon = text.find(':');
        const equipment_catalog::EquipmentItem* item = equipment_catalog::item(text.substr(0, colon));
        // An unknown item leaves its slot out of the dictionary, which the other functions treat
        // as nothing worn there.
        if (item == nullptr) continue;
        const std::string name(slot);
        int64_t tier = 0;
        if (colon != std::string::npos) {
            const std::string digits = text.substr(colon + 1);
            // Only one to five plain digits are converted, so stoll can neither throw nor
            // overflow: "name:3" gives 3, while "name:", "name:-1" and "name:123456" all give 0.
            tier = std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                           !digits.empty() && digits.size() < 6
                       ? std::stoll(digits)
                       : 0;
        }
        gear.set(name, champion_catalog::_texture(std::string(item->icon)));
        gear.set(name + "_tier", tier);
        gear.set(name + "_set", std::string(item->set));
    }
    return gear;
}

// Joins one "path:tier" part for each slot in a fixed order. An absent slot gives an empty part,
// so no gear at all gives "|", and a weapon alone stays distinct from a trinket alone.
std::string signature(const engine::Dictionary& gear) {
    std::vector<std::string> parts;
    for (const char* slot : {"weapon", "trinket"}) {
        if (!gear.has(slot)) {
            parts.emplace_back();
            continue;
        }
        const std::shared_ptr<engine::Texture> icon = texture_of(gear, slot);
        const std::string path = icon ? icon->resource_path() : std::string();
        const int64_t tier = gear.get(std::string(slot) + "_tier", -1).as_int(-1);
        parts.push_back(engine::format("%s:%lld", path.c_str(), static_cast<long long>(tier)));
    }
    return engine::join(parts, "|");
}

double weapon_scale(const engine::Dictionary& gear) { return tier_scale(gear, "weapon_tier", weapon_visuals::SCALES); }

double trinket_scale(const engine::Dictionary& gear) {
    return tier_scale(gear, "trinket_tier", trinket_visuals::SCALES);
}

// The row is an absolute image row and must lie inside the image. A row with no opaque pixel gives
// the left end of the used rectangle.
int _right_edge(const Image& image, int row, const Rect2i& used) {
    const auto rows = image.pixel_rows();
    for (int x = used.position.x + used.size.x - 1; x >= used.position.x; --x) {
        if (opaque(rows[row][static_cast<size_t>(x)])) return x;
    }
    return used.position.x;
}

// A row with no opaque pixel gives one past the right end of the used rectangle, unlike the
// fallback of _right_edge.
int _left_edge(const Image& image, int row, const Rect2i& used) {
    const auto rows = image.pixel_rows();
    for (int x = used.position.x; x < used.position.x + used.size.x; ++x) {
        if (opaque(rows[row][static_cast<size_t>(x)])) return x;
    }
    return used.position.x + used.size.x;
}

// The hand is taken to be where the silhouette reaches furthest right between two height
// fractions, the brooch a fraction of the way in from the right edge at chest height. A fully
// transparent picture returns default anchors. The "rat" branch returns before brooch_pose is
// looked at, so a pose has no effect there.
HeroAnchors anchors(std::string_view id, const Image& source, std::optional<Vector2> brooch_pose) {
    const std::shared_ptr<Image> image = rgba_copy(source);
    const Rect2i used = image->get_used_rect();
    if (used.size.x <= 0 || used.size.y <= 0) return {};
    if (id == "rat") return scamp_visuals::anchors(*image);
    const AnchorTuning& tune = tuning(id);
    const int top = used.position.y;
    const int height = used.size.y;

    HeroAnchors found;
    int best_x = -1;
    std::vector<int> rows;
    const int last = top + static_cast<int>(std::floor(height * 0.78));
    for (int y = top + static_cast<int>(std::floor(height * tune.hand_from)); y < last; ++y) {
        const int edge = _right_edge(*image, y, used);
        // A row reaching more than 2 pixels further starts a new group; one no more than 1 pixel
        // short of the group's start joins it without moving best_x. Edges 100, 102, 99, 98, 103
        // run so: 100 starts, 102 and 99 join, 98 is skipped, 103 starts afresh. The hand's height
        // is the mean of the last group's rows, which evens out a ragged edge.
        if (edge > best_x + 2) {
            best_x = edge;
            rows = {y};
        } else if (edge >= best_x - 1) {
            rows.push_back(y);
        }
    }
    double mean = 0.0;
    for (const int row : rows) mean += row;
    if (!rows.empty()) mean /= static_cast<double>(rows.size());
    // Five pixels in from the furthest edge, so the grip lands on the hand and not on its outline.
    found.hand = {best_x - 5, mean};

    int chest_row = top + static_cast<int>(std::floor(height * tune.chest));
    const int front = _right_edge(*image, chest_row, used);
    const int back = _left_edge(*image, chest_row, used);
    // With front 200, back 100 and brooch_in 0.4 this gives 160; 0 would sit on the front edge and
    // 1 on the back.
    double brooch_x = front - (front - back) * tune.brooch_in;
    if (brooch_pose) {
        brooch_x = brooch_pose->x;
        chest_row = whole(brooch_pose->y);
    }
    found.brooch = {brooch_x, chest_row};
    found.height = height;
    return found;
}

// Finds the handle of a weapon whose lower end points to the bottom left. Starting from the opaque
// pixel closest to that corner, it moves right and up by the given fraction of the icon's width
// and height. In a 32 × 32 icon with its end at (2, 30), a fraction of 0.25 gives (10, 22).
Vector2 grip_point(const Image& source, double grip_fraction) {
    const std::shared_ptr<Image> icon = rgba_copy(source);
    const auto rows = std::as_const(*icon).pixel_rows();
    const int w = icon->width();
    const int h = icon->height();
    Vector2 base;
    int best = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!opaque(rows[y][static_cast<size_t>(x)])) continue;
            // Steps right plus steps up from the bottom-left corner: at height 32, (2, 30) scores
            // 3 and (0, 25) scores 6, so the first wins. On a tie the pixel met first, in the
            // higher row, stays.
            const int reach = x + (h - 1 - y);
            if (best < 0 || reach < best) {
                best = reach;
                base = {x, y};
            }
        }
    }
    const Vector2 grip = base + Vector2(w * grip_fraction, -h * grip_fraction);
    // The exact comparison works for callers that pass the constant itself. Any other fraction
    // goes on to snap the point to the nearest brown pixel, so that the hand closes on the handle.
    if (grip_fraction == DEFAULT_GRIP_FRACTION) return grip;
    std::optional<Vector2> handle;
    float nearest = 0.0F;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const engine::Rgba8 p = rows[y][static_cast<size_t>(x)];
            // Fairly bright red, some green and clearly less blue than red: (150, 90, 60) passes,
            // since 60 is below 97.5, while a grey (150, 150, 150) fails.
            const bool brown = opaque(p) && p.r > 0.45 * 255 && p.g > 0.25 * 255 && p.b < 0.65 * p.r;
            if (!brown) continue;
            const float distance = Vector2(x, y).distance_squared_to(grip);
            if (!handle || distance < nearest) {
                handle = Vector2(x, y);
                nearest = distance;
            }
        }
    }
    // An icon without brown pixels keeps the computed point.
    return handle.value_or(grip);
}

// Stretches the icon to a square of the rounded size, at least 1 pixel, whatever its own
// proportions. Nearest sampling keeps the edges hard, which the alpha tests and the rim rely on.
std::shared_ptr<Image> _icon_image(const engine::Texture& texture, double size) {
    std::shared_ptr<Image> icon = texture.get_image();
    if (!icon || icon->is_empty()) icon = Image::create(1, 1, Image::Format::RGBA8);
    const int side = std::max(1, whole(size));
    icon->resize(side, side, Image::Interpolation::Nearest);
    return icon;
}

// Returns the mirrored weapon at drawing size with its grip in that picture's pixels. The grip is
// found at full resolution, as scaling down can drop handle pixels, and carried over as a
// fraction: (10, 22) of 32 × 32 becomes (30, 66) of 96 × 96. Both pictures must be flipped, or the
// fraction would point at the wrong side.
std::pair<std::shared_ptr<Image>, Vector2> weapon_image(const engine::Texture& texture, double height,
                                                        double grip_fraction, double tier_scale) {
    std::shared_ptr<Image> source = texture.get_image();
    if (!source || source->is_empty()) source = Image::create(1, 1, Image::Format::RGBA8);
    source->flip_x();
    const Vector2 relative = grip_point(*source, grip_fraction) / Vector2(source->width(), source->height());
    std::shared_ptr<Image> icon = _icon_image(texture, std::max(4, whole(height * WEAPON_SIZE * tier_scale)));
    icon->flip_x();
    return {icon, relative * Vector2(icon->width(), icon->height())};
}

std::shared_ptr<Image> brooch_image(const engine::Texture& texture, double height, double tier_scale) {
    // The 8 pixel minimum applies before the tier scale and the 4 pixel one after it, so a small
    // tier may still shrink a brooch below 8.
    const std::shared_ptr<Image> icon =
        _icon_image(texture, std::max(4, whole(std::max(8.0, height * BROOCH_SIZE) * tier_scale)));
    const int rim = std::max(1, whole(height * 0.009));
    const int side = icon->width() + 2 * rim;
    std::shared_ptr<Image> brooch = Image::create(side, side, Image::Format::RGBA8);
    const auto rows = std::as_const(*icon).pixel_rows();
    for (int y = 0; y < icon->height(); ++y) {
        for (int x = 0; x < icon->width(); ++x) {
            // The square starts at (x, y) on a canvas wider by rim on each side, so it is centred
            // on (x + rim, y + rim), where this icon pixel lands below. All the squares go down
            // before the icon, or the rim would cover it.
            if (opaque(rows[y][static_cast<size_t>(x)])) brooch->fill_rect({x, y, 2 * rim + 1, 2 * rim + 1}, RIM);
        }
    }
    brooch->blend_rect(*icon, {0, 0, icon->width(), icon->height()}, {rim, rim});
    return brooch;
}

// Copies hand pixels from the untouched picture back over the weapon, so the fingers appear to
// close around it. Only a box around the hand is searched, 5.5% of the height to each side (22
// pixels at height 400), which keeps a face of similar colour out of it as long as it lies beyond
// the box.
void restore_hand(Image& out, const Image& source, Vector2 hand, double height) {
    const int r = whole(height * 0.055);
    const int cx = whole(hand.x);
    const int cy = whole(hand.y);
    const int left = std::max(0, cx - r);
    const int top = std::max(0, cy - r);
    const int right = std::min(source.width() - 1, cx + r);
    const int bottom = std::min(source.height() - 1, cy + r);
    const int out_w = out.width();
    const int out_h = out.height();
    const auto inside = [&](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
    const auto copy = [&](int x, int y) {
        if (x < out_w && y < out_h) out.set_pixel(x, y, source.get_pixel(x, y));
    };
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (!scamp_visuals::is_hand(source.get_pixel(x, y))) continue;
            copy(x, y);
            const std::array<engine::Vector2i, 4> sides = {{{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}};
            for (const engine::Vector2i n : sides) {
                if (!inside(n.x, n.y)) continue;
                const engine::Color c = source.get_pixel(n.x, n.y);
                // Opaque, very dark neighbours are the hand's outline; without them the fingers
                // would run into the weapon.
                if (c.a > 0.5F && std::max({c.r, c.g, c.b}) < 0.25F) copy(n.x, n.y);
            }
        }
    }
}

std::pair<std::shared_ptr<Image>, Vector2> _rotated(const Image& source, double angle, Vector2 pivot) {
    const std::shared_ptr<Image> icon = rgba_copy(source);
    const double diagonal = std::hypot(icon->width(), icon->height());
    // Half the side is at least the icon's diagonal, so no turn about a pivot inside the icon is
    // cut off: a 30 × 40 icon has a diagonal of 50 and gets a 100 × 100 canvas with the pivot at
    // (50, 50).
    const int side = 2 * static_cast<int>(std::ceil(diagonal));
    std::shared_ptr<Image> turned = Image::create(side, side, Image::Format::RGBA8);
    const Vector2 centre(side / 2, side / 2);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const auto from = std::as_const(*icon).pixel_rows();
    const auto to = turned->pixel_rows();
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double dx = x - centre.x;
            const double dy = y - centre.y;
            // Works backwards from each target pixel to its source, which leaves no holes. A
            // positive angle turns clockwise on screen: at a quarter turn, the pixel 10 to the
            // right of the centre reads the one 10 above the pivot. Floor matters at the border,
            // as a plain cast would turn -0.5 into 0 and smear the first row and column.
            const auto sx = static_cast<int>(std::floor(pivot.x + dx * c + dy * s));
            const auto sy = static_cast<int>(std::floor(pivot.y - dx * s + dy * c));
            if (sx < 0 || sy < 0 || sx >= icon->width() || sy >= icon->height()) continue;
            to[y][static_cast<size_t>(x)] = from[sy][static_cast<size_t>(sx)];
        }
    }
    return {turned, centre};
}

// Leaves the given image alone and returns a new one. The anchors must have been measured on a
// picture of the same size and pose. A slot without a texture is skipped, and the weapon goes on
// after the brooch, so it covers the brooch where they meet.
std::shared_ptr<Image> compose(const Image& image, const HeroAnchors& anchors, const engine::Dictionary& gear,
                               double angle) {
    const std::shared_ptr<Image> before = rgba_copy(image);
    std::shared_ptr<Image> result = before->duplicate();
    const double height = anchors.height;
    if (const auto trinket = texture_of(gear, "trinket")) {
        const std::shared_ptr<Image> brooch = brooch_image(*trinket, height, trinket_scale(gear));
        blend(*result, *brooch, anchors.brooch - Vector2(brooch->width(), brooch->height()) / 2.0F);
    }
    if (const auto weapon = texture_of(gear, "weapon")) {
        auto [held, grip] = weapon_image(*weapon, height, anchors.grip_fraction, weapon_scale(gear));
        // Image and grip are replaced together, since the turned picture has its pivot at its own
        // centre.
        if (angle != 0.0) std::tie(held, grip) = _rotated(*held, angle, grip);
        // Puts grip on hand: a hand at (200, 300) and a grip of (30, 66) place the corner at (170,
        // 234).
        blend(*result, *held, anchors.hand - grip);
        if (anchors.hand_overlay) restore_hand(*result, *before, anchors.hand, height);
    }
    return result;
}

}  // namespace held_gear

namespace scamp_visuals {

using engine::Image;
using engine::Rect2i;
using engine::Vector2;

// Accepts light, warm to white tones: (200, 160, 130) passes at about 0.78, 0.63 and 0.51. Each
// channel has only a lower limit, so pure white passes too.
bool is_hand(const engine::Color& color) {
    return color.a > 0.5F && color.r > 0.72F && color.g > 0.58F && color.b > 0.48F;
}

// Every offset is a share of H, 87.5% of the image height, counted from the top of the used area
// and the middle of the head. At an image height of 800, H is 700 and the hand is expected 175
// right of the head's middle and 469 below the top.
held_gear::HeroAnchors anchors(const Image& image) {
    const auto whole = [](double value) { return static_cast<int>(std::round(value)); };
    const Rect2i used = image.get_used_rect();
    const double H = image.height() * 0.875;
    const Rect2i band = {used.position.x, used.position.y, used.size.x, whole(0.4 * H)};
    const std::shared_ptr<Image> band_image = image.get_region(band);
    const Rect2i head = band_image && !band_image->is_empty() ? band_image->get_used_rect() : Rect2i{};
    // The head's rectangle is relative to the cropped band, so the band's own x is added back.
    const double centre_x = band.position.x + head.position.x + head.size.x / 2;
    const int top = used.position.y;
    const Vector2 target(centre_x + 0.25 * H, top + 0.67 * H);

    // The search window around the target, cut to the image: at H 700, rows 427 to 560 below the
    // top and columns 119 to 252 right of the head's middle, the far ends excluded.
    const int row_from = top + whole(0.61 * H);
    const int row_to = std::min(image.height(), top + whole(0.8 * H));
    const int col_from = std::max(0, whole(centre_x + 0.17 * H));
    const int col_to = std::min(image.width(), whole(centre_x + 0.36 * H));
    const int cols = std::max(0, col_to - col_from);
    const int band_rows = std::max(0, row_to - row_from);
    std::vector<char> candidate(static_cast<size_t>(cols) * static_cast<size_t>(band_rows), 0);
    // Valid only inside the window. Marks are 0 for other pixels, 1 for hand-coloured and 2 for
    // already gathered.
    const auto at = [&](int x, int y) -> char& {
        return candidate[static_cast<size_t>(y - row_from) * static_cast<size_t>(cols) +
                         static_cast<size_t>(x - col_from)];
    };
    std::optional<engine::Vector2i> seed;
    float nearest = 0.0F;
    for (int y = row_from; y < row_to; ++y) {
        for (int x = col_from; x < col_to; ++x) {
            if (!is_hand(image.get_pixel(x, y))) continue;
            at(x, y) = 1;
            const float distance = Vector2(x, y).distance_squared_to(target);
            if (!seed || distance < nearest) {
                seed = engine::Vector2i(x, y);
                nearest = distance;
            }
        }
    }

    held_gear::HeroAnchors found;
    if (seed) {
        std::vector<engine::Vector2i> open = {*seed};
        // Marked when pushed, not when popped, so no pixel is queued or counted twice. The fill
        // spreads over side neighbours from the seed, and the hand is the mean of that one patch;
        // separate light patches do not pull it away.
        at(seed->x, seed->y) = 2;
        double sum_x = 0.0;
        double sum_y = 0.0;
        size_t count = 0;
        while (!open.empty()) {
            const engine::Vector2i p = open.back();
            open.pop_back();
            sum_x += p.x;
            sum_y += p.y;
            ++count;
            const std::array<engine::Vector2i, 4> sides = {{{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1},
                                                            {p.x, p.y + 1}}};
            for (const engine::Vector2i n : sides) {
                // The range tests must come before the mark is read, as at does no checking.
                if (n.x < col_from || n.x >= col_to || n.y < row_from || n.y >= row_to || at(n.x, n.y) != 1) {
                    continue;
                }
                at(n.x, n.y) = 2;
                open.push_back(n);
            }
        }
        found.hand = {sum_x / static_cast<double>(count), sum_y / static_cast<double>(count)};
    } else {
        // With no hand colour in the window, the hand falls back to the rightmost opaque pixel on
        // one sleeve row, or to the head's middle when that stretch is empty.
        const int sleeve = top + whole(0.69 * H);
        int hand_x = whole(centre_x);
        for (int x = whole(centre_x); x < col_to; ++x) {
            if (sleeve >= 0 && sleeve < image.height() && x >= 0 && image.get_pixel(x, sleeve).a > 0.5F) hand_x = x;
        }
        found.hand = {hand_x, sleeve};
    }
    found.brooch = {centre_x + 0.16 * H, top + 0.65 * H};
    found.height = H;
    found.grip_fraction = GRIP_FRACTION;
    // Makes compose draw the hand back over the weapon.
    found.hand_overlay = true;
    return found;
}

}  // namespace scamp_visuals
