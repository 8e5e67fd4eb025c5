/*
 * Builds the sectors a prize wheel shows and then animates and draws the wheel. Sector order is
 * the shared key: weights, labels, icons, the won index and the drawing angles all count from the
 * same sector 0, which stands at the top when the wheel's angle is 0. An idle wheel turns until a
 * throw fixes three angles (start, impact, end), and each later frame places the wheel between
 * them from the time elapsed. Drawing changes no state; it reads those angles to aim the dart and
 * then to keep it stuck in its sector.
 */
#include "Scripts/minigames/darts_wheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/pages/reward_icons.h"
#include "Scripts/pages/reward_portraits.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/minigame_plays.h"
#include "Scripts/progress/minigame_prizes.h"
#include "engine/canvas/canvas_item.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"

namespace darts_wheel {

namespace {

std::shared_ptr<engine::Texture> packaged(std::string_view path) {
    return engine::ResourceCache::load<engine::Texture>(path);
}

// Asks the catalog first, so an unknown or unset hero gives no picture and the sector is drawn as
// a bare frame.
std::shared_ptr<engine::Texture> hero_portrait(const std::string& hero) {
    return champion_catalog::find(hero) ? reward_portraits::champion(hero) : nullptr;
}

// Maps a prize name from the daily pool to its art. A name that matches no case returns null,
// which the drawing accepts.
std::shared_ptr<engine::Texture> daily_icon(std::string_view prize, const DartWheelSource& source) {
    if (prize == "exp") return reward_icons::exp_texture();
    if (prize == "crystals") return packaged(reward_icons::GEMS);
    if (prize == "hero") return hero_portrait(source.hero);
    if (prize == "cubes") return packaged(reward_icons::CUBES);
    if (prize == "wipe") return packaged(reward_icons::BURSTS);
    if (prize == "wayfarer_keys" || prize == "warden_keys") return reward_icons::texture(prize);
    if (prize == "forge_stones") return reward_icons::texture("enhancement_stones");
    // With a seed the icon shows the kind of ticket that seed yields; without one it falls back to
    // the darts ticket.
    if (prize == "random_ticket") {
        const std::string_view kind = source.seed ? minigame_progress::dart_ticket_reward(*source.seed) : "darts";
        return reward_icons::texture(std::string(kind) + "_tickets");
    }
    return nullptr;
}

}  // namespace

std::string chance_text(int64_t weight) {
    // Two decimals guarantee a point in the text, and the point stops the trimming of zeros: 1000
    // becomes "10.00", then "10.", then "10", never "1".
    std::string text = engine::format("%.2f", static_cast<double>(weight) / 100.0);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The weights decide how many sectors there are. Each one is pushed even when its label, icon or
// pool entry is absent, since leaving one out would shift the later indices away from the prize
// index given to the throw.
std::vector<DartSector> sectors(const DartWheelSource& source) {
    const std::vector<int64_t> weights = minigame_progress::dart_weights(source.version, source.pool);
    const std::vector<std::string> labels = minigame_progress::dart_labels(source.version, source.pool);
    const bool daily = source.version == minigame_progress::DART_DAILY_RULES_VERSION;
    const bool weekly = source.version == 2 || source.version == 4;
    const champion_catalog::ChampionRow* hero = champion_catalog::find(source.hero);
    std::vector<DartSector> out;
    for (size_t i = 0; i < weights.size(); ++i) {
        DartSector sector;
        sector.caption = i < labels.size() ? labels[i] : "";
        sector.chance = chance_text(weights[i]) + "%";
        if (daily) {
            if (i >= source.pool.size()) {
                engine::log_error("Invalid daily Dart icon sector");
            } else {
                const std::string prize = source.pool[i].as_string();
                sector.icon = daily_icon(prize, source);
                sector.key = prize == "wayfarer_keys" || prize == "warden_keys";
                if (prize == "hero" && hero) sector.caption = std::string(hero->name);
                if (i == 5 || sector.key) sector.tooltip = reward_icons::title(prize);
            }
        } else if (weekly && i == 5) {
            sector.icon = reward_icons::texture("warden_keys");
            sector.tooltip = reward_icons::title("warden_keys");
        } else if (weekly && i == 4) {
            sector.icon = hero_portrait(source.hero);
            if (hero) sector.caption = std::string(hero->name);
        } else if (i < DART_ICONS.size()) {
            sector.icon = packaged(DART_ICONS[i]);
        }
        out.push_back(std::move(sector));
    }
    return out;
}

}  // namespace darts_wheel

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
constexpr engine::Color ICON_GROUND = engine::Color::from_rgba8(0x26, 0x1c, 0x16);
constexpr engine::Color ICON_FRAME = engine::Color::from_rgba8(0xaa, 0x80, 0x53);
constexpr engine::Color POINTER = engine::Color::from_rgba8(0xff, 0xe6, 0xa0);
constexpr engine::Color SHAFT = engine::Color::from_rgba8(0xf3, 0xdb, 0xa2);
constexpr engine::Color FLETCHING = engine::Color::from_rgba8(0xbc, 0x58, 0x58);
constexpr engine::Color TIP = engine::Color::from_rgba8(0xd9, 0xee, 0xf1);

// std::fmod keeps the sign of its first argument, so a negative remainder is moved up by one
// period: with TAU, -4.45 becomes 1.83.
double positive_mod(double value, double period) {
    const double r = std::fmod(value, period);
    return r < 0 ? r + period : r;
}

// Angle of a sector's middle on an unturned wheel. Index 0 is straight up, and with y pointing
// down the indices run clockwise. The count must not be zero.
double sector_angle(size_t index, size_t count) {
    return -std::numbers::pi / 2.0 + static_cast<double>(index) * TAU / static_cast<double>(count);
}

}  // namespace

void DartsWheel::turn(double delta, bool reduced_motion) {
    if (reduced_motion) return;
    angle = positive_mod(angle + darts_wheel::SPIN_SPEED * delta, TAU);
}

// Plans the whole motion at once. The target angle turns sector `won` back to the top: for sector
// 2 of 8 it is -TAU / 4, or -1.57.
void DartsWheel::throw_dart(int64_t won, size_t sectors, bool reduced_motion) {
    prize = won;
    count = sectors;
    flight = 0.0;
    spin_time = 0.0;
    spin_start = angle;
    const double target = -static_cast<double>(won) * TAU / static_cast<double>(std::max<size_t>(1, sectors));
    impact = spin_start + darts_wheel::SPIN_SPEED * darts_wheel::FLIGHT_DURATION;
    // At least one full turn and less than about two follow the impact, ending on the target
    // modulo TAU. From angle 0 with target -1.57, impact is 2.88 and the end 2.88 + 6.28 + 1.83 =
    // 11.0, which is -1.57 plus two turns.
    spin_end = impact + TAU + positive_mod(target - impact, TAU);
    // With all three angles equal, advance() holds the wheel on the target while only the dart
    // moves.
    if (reduced_motion) spin_start = impact = spin_end = target;
}

// Computes the angle from total time, not by adding steps, so frame length doesn't alter where the
// wheel stops. A long frame that passes the end of the flight goes straight into the slow-down.
bool DartsWheel::advance(double delta, bool reduced_motion) {
    spin_time += delta;
    const double f = reduced_motion ? darts_wheel::REDUCED_FLIGHT_DURATION : darts_wheel::FLIGHT_DURATION;
    const double d = reduced_motion ? darts_wheel::REDUCED_SPIN_DURATION : darts_wheel::SPIN_DURATION;
    flight = std::clamp(spin_time / f, 0.0, 1.0);
    if (flight < 1.0) {
        angle = spin_start + (impact - spin_start) * flight;
        return false;
    }
    const double x = std::clamp((spin_time - f) / d, 0.0, 1.0);
    // Quadratic ease-out: half the time covers three quarters of the way, and the speed reaches
    // zero at the end.
    angle = impact + (spin_end - impact) * (1.0 - (1.0 - x) * (1.0 - x));
    return x >= 1.0;
}

// The width usually limits it: 390 wide with an arena 560 high gives min(120.9, 187.2) = 120.9.
// The floor of 40 keeps the radius positive in a very low arena.
float DartsWheel::radius(float screen_width, engine::Rect2 arena) {
    return std::min(0.31F * screen_width, 0.45F * std::max(40.0F, arena.size.y - 144.0F));
}

engine::Vector2 DartsWheel::centre(float screen_width, engine::Rect2 arena) {
    return {screen_width / 2.0F, arena.position.y + radius(screen_width, arena) + 8.0F};
}

void DartsWheel::draw(engine::CanvasItem& canvas, const std::shared_ptr<engine::Texture>& board,
                      const std::vector<DartSector>& shown, float screen_width, engine::Rect2 arena,
                      bool dart) const {
    const float r = radius(screen_width, arena);
    const engine::Vector2 c = centre(screen_width, arena);
    // Board and icons share the turned transform, so the icons rotate with the wheel.
    canvas.draw_set_transform(c, static_cast<float>(angle));
    if (board) canvas.draw_texture_rect(board, {-r, -r, 2.0F * r, 2.0F * r}, false);
    const float side = std::min(26.0F, 0.26F * r);
    for (size_t i = 0; i < shown.size(); ++i) {
        const double at = sector_angle(i, shown.size());
        const engine::Vector2 middle{std::round(0.64F * r * static_cast<float>(std::cos(at))),
                                     std::round(0.64F * r * static_cast<float>(std::sin(at)))};
        canvas.draw_rect({middle - engine::Vector2{side + 8, side + 8} / 2.0F, {side + 8, side + 8}}, ICON_GROUND);
        canvas.draw_rect({middle - engine::Vector2{side + 6, side + 6} / 2.0F, {side + 6, side + 6}}, ICON_FRAME,
                         false, 2.0F);
        if (shown[i].icon) canvas.draw_texture_rect(shown[i].icon, {middle - engine::Vector2{side, side} / 2.0F, {side, side}}, false);
    }
    canvas.draw_set_transform({0, 0});
    // The pointer is drawn untransformed, its base level with the arena's top edge and its tip 5
    // pixels inside the rim.
    const engine::Vector2 point{c.x, c.y - r};
    const std::array<engine::Vector2, 3> pointer = {point + engine::Vector2{-7, -8}, point + engine::Vector2{7, -8},
                                                    point + engine::Vector2{0, 5}};
    canvas.draw_convex_polygon(pointer, POINTER);
    if (!dart || count == 0) return;
    // In flight the dart aims at where the sector will be at impact; afterwards it follows the
    // sector's present angle. The two agree at the moment of landing, so the dart doesn't jump.
    const double wheel = flying() ? impact : angle;
    const double at = sector_angle(static_cast<size_t>(std::max<int64_t>(0, prize)), count) + wheel;
    const engine::Vector2 origin{c.x, arena.position.y + arena.size.y - 28.0F};
    const engine::Vector2 end = c + engine::Vector2{0.64F * r * static_cast<float>(std::cos(at)),
                                                    0.64F * r * static_cast<float>(std::sin(at))};
    const engine::Vector2 moved = origin + (end - origin) * static_cast<float>(flight);
    const engine::Vector2 tip{std::round(moved.x), std::round(moved.y)};
    // The dart flies upright and, once stuck, turns by as much as the wheel has turned since
    // impact.
    canvas.draw_set_transform(tip, flying() ? 0.0F : static_cast<float>(angle - impact));
    canvas.draw_rect({-2, 0, 4, 24}, SHAFT);
    canvas.draw_rect({-7, 16, 14, 8}, FLETCHING);
    const std::array<engine::Vector2, 3> head = {engine::Vector2{0, 0}, engine::Vector2{-4, 8}, engine::Vector2{4, 8}};
    canvas.draw_convex_polygon(head, TIP);
    canvas.draw_set_transform({0, 0});
}
