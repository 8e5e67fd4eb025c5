/*
 * Runs three reels over one shared symbol strip and draws them with a legend. The number of
 * entries in stops_ divides the reels: those below it are stopped and bounce into place, the rest
 * turn while spinning_ is set. start resets the round, spin lets the reels turn, and each
 * stop_next reads the symbol from the current phase and appends it. advance moves both groups,
 * while speed, shift and the drawing code derive what is shown from the same phases, ages and
 * stops.
 */
#include "Scripts/minigames/slot_machine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/pages/reward_icons.h"
#include "Scripts/pages/reward_portraits.h"
#include "Scripts/progress/minigame_prizes.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/rng.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"

namespace {

constexpr engine::Color WINDOW = engine::Color::from_rgba8(0x23, 0x1b, 0x28);
constexpr engine::Color FACE = engine::Color::from_rgba8(0x4e, 0x3d, 0x4f);
constexpr engine::Color FRAME = engine::Color::from_rgba8(0xd7, 0xb3, 0x77);
constexpr engine::Color LINE = engine::Color::from_rgba8(0xff, 0xe6, 0xa0);
constexpr float HEADER = 22.0F;
constexpr float CAPTION = 20.0F;
constexpr float LEGEND_ROW = 34.0F;

// Rounds to the nearest cell and wraps it into 0 to 15: phase 15.6 rounds to 16 and gives cell 0.
// The remainder of a negative number is negative in C++, so −1 needs the added 16 to become cell
// 15.
int64_t strip_cell(double phase) {
    const auto cell = static_cast<int64_t>(std::lround(phase)) % static_cast<int64_t>(SlotMachine::CELLS);
    return cell < 0 ? cell + static_cast<int64_t>(SlotMachine::CELLS) : cell;
}

size_t first_cell_of(int64_t symbol) {
    const auto& strip = minigame_progress::SLOT_STRIP;
    // A symbol missing from the strip makes find return the end, and the modulo turns that into
    // cell 0 instead of an index past the strip.
    return static_cast<size_t>(std::find(strip.begin(), strip.end(), symbol) - strip.begin()) % strip.size();
}

}  // namespace

SlotMachine::SlotMachine() : MinigameGame(std::string(minigame_games::node_name(minigame_games::GameNode::Slots))) {
    set_mouse_filter(MouseFilter::Ignore);
}

void SlotMachine::start(const MinigameRound& round) {
    engine::Rng rng(round.seed);
    // Every reel draws its phase before the saved stops are read, so one seed gives the same
    // phases whatever the ticket holds.
    for (double& phase : phases_) phase = rng.randf_range(0.0, CELLS);
    stops_.clear();
    const engine::Array saved = round.ticket.get("slot_stops", engine::Array{}).as_array();
    for (size_t i = 0; i < saved.size() && stops_.size() < REELS; ++i) {
        const int64_t symbol = saved[i].as_int();
        // The first symbol outside 0 to HERO_SYMBOL ends the reading. Skipping it would move later
        // stops onto the wrong reels, since the position in stops_ is the reel number.
        if (symbol < 0 || symbol > HERO_SYMBOL) break;
        fractions_[stops_.size()] = 0.0;
        stops_.push_back(symbol);
    }
    // A full age means the bounce is over, so restored stops rest at once. stop_next sets the age
    // back to 0 for a reel it stops.
    ages_.fill(BOUNCE_SECONDS);
    hero_ = round.ticket.get("hero_id", "").as_string();
    spinning_ = false;
    queue_redraw();
}

void SlotMachine::spin() {
    spinning_ = true;
    queue_redraw();
}

int64_t SlotMachine::stop_next() {
    // The last stop leaves spinning_ set, so the size check is what refuses a fourth stop.
    if (!spinning_ || stops_.size() >= REELS) {
        engine::log_error("Slots stop requested outside a spinning round.");
        return -1;
    }
    const size_t reel = stops_.size();
    // round and lround both take halves away from zero, so the fraction belongs to the same cell
    // as the symbol. Phase 15.7 gives cell 0 and fraction −0.3; phase 6.3 gives cell 6 and
    // fraction 0.3.
    const double nearest = std::round(phases_[reel]);
    const int64_t symbol = minigame_progress::SLOT_STRIP[static_cast<size_t>(strip_cell(phases_[reel]))];
    fractions_[reel] = phases_[reel] - nearest;
    ages_[reel] = 0.0;
    stops_.push_back(symbol);
    queue_redraw();
    return symbol;
}

// Reels stop in order, so once the last one has finished its bounce the earlier ones have too.
bool SlotMachine::settled() const { return stops_.size() == REELS && ages_[REELS - 1] >= BOUNCE_SECONDS; }

double SlotMachine::speed(size_t reel) const {
    const bool chase = reel == REELS - 1 && stops_.size() >= 2 && stops_[0] == HERO_SYMBOL && stops_[1] == HERO_SYMBOL;
    return chase ? HERO_CHASE_SPEED : SPEEDS[reel];
}

std::string_view SlotMachine::caption(size_t reel) const {
    constexpr std::array<std::string_view, REELS> NAMES = {"FAST", "FASTER", "FASTEST"};
    // The exact comparison works because speed returns this very constant. An entry of SPEEDS with
    // the same value would also be captioned TURBO.
    return speed(reel) == HERO_CHASE_SPEED ? "TURBO" : NAMES[reel];
}

double SlotMachine::shift(size_t reel) const {
    if (reel >= stops_.size() || reduced_motion_ || ages_[reel] >= BOUNCE_SECONDS) return 0.0;
    const double a = ages_[reel] / BOUNCE_SECONDS;
    // The stopping offset fades linearly while one damped sine swing is laid over it, and both
    // reach 0 at a = 1. For fraction 0.3 and a = 0.25 the shift is 0.225 − 0.18 = 0.045 rows.
    return fractions_[reel] * (1.0 - a) - std::sin(2.0 * std::numbers::pi * a) * (1.0 - a) * 0.24;
}

void SlotMachine::advance(double delta) {
    for (size_t reel = 0; reel < REELS; ++reel) {
        if (reel < stops_.size()) {
            ages_[reel] = std::min(BOUNCE_SECONDS, ages_[reel] + delta);
        } else if (spinning_) {
            // Speed is in cells per second. The fmod keeps the phase within one turn of the strip,
            // and a stopped reel's phase stays as it was.
            phases_[reel] = std::fmod(phases_[reel] + speed(reel) * delta, CELLS);
        }
    }
}

void SlotMachine::_process(double delta) {
    advance(delta);
    queue_redraw();
}

std::shared_ptr<engine::Texture> SlotMachine::symbol_texture(int64_t symbol) const {
    switch (symbol) {
        case 0: return engine::ResourceCache::load<engine::Texture>(reward_icons::CUBES);
        case 1:
        case 4: return reward_icons::texture("warden_keys");
        case 2: return engine::ResourceCache::load<engine::Texture>(reward_icons::BURSTS);
        case 3: return engine::ResourceCache::load<engine::Texture>(reward_icons::GEMS);
        case HERO_SYMBOL: return hero_.empty() ? nullptr : reward_portraits::champion(hero_);
        default: return nullptr;
    }
}

void SlotMachine::draw_reel(size_t reel, engine::Rect2 window) {
    draw_rect(window, WINDOW);
    const engine::Rect2 face{window.position + engine::Vector2{3, 3}, window.size - engine::Vector2{6, 6}};
    draw_rect(face, FACE);
    const float row = face.size.y / 3.0F;
    const float side = std::min(face.size.x - 8.0F, row - 6.0F);
    // Cells are drawn around a fractional centre: a spinning reel scrolls, a stopped one rests (or bounces) on its
    // symbol's first cell.
    double centre = phases_[reel];
    // A stop records a symbol and not a cell, so the picture is centred on that symbol's first
    // cell even if the reel stopped on another one.
    if (reel < stops_.size()) centre = static_cast<double>(first_cell_of(stops_[reel])) + shift(reel);
    const double base = std::floor(centre);
    for (int offset = -2; offset <= 2; ++offset) {
        const double cell = base + offset;
        // The cell equal to centre fills the middle row. With centre 5.25 and rows of 40, cell 5
        // starts 30 below the top of the face and cell 6 at 70.
        const float y = face.position.y + row * (1.0F + static_cast<float>(cell - centre));
        if (y + row <= face.position.y || y >= face.position.y + face.size.y) continue;
        const auto index = static_cast<size_t>(strip_cell(cell));
        const std::shared_ptr<engine::Texture> icon = symbol_texture(minigame_progress::SLOT_STRIP[index]);
        if (!icon) continue;
        const engine::Rect2 at{face.position.x + (face.size.x - side) / 2.0F, y + (row - side) / 2.0F, side, side};
        // Nothing here clips to the face, so an icon is left out until it fits completely.
        if (at.position.y < face.position.y || at.position.y + side > face.position.y + face.size.y) continue;
        draw_texture_rect(icon, at, false);
    }
    for (const float y : {face.position.y + row, face.position.y + 2.0F * row}) {
        draw_rect({face.position.x, y - 1.0F, face.size.x, 2.0F}, LINE);
    }
    draw_rect({window.position + engine::Vector2{1.5F, 1.5F}, window.size - engine::Vector2{3, 3}}, FRAME, false, 3.0F);
}

void SlotMachine::_draw() {
    const engine::Vector2 size = get_size();
    if (size.x < MIN_DRAWN_SIZE.x || size.y < MIN_DRAWN_SIZE.y) return;
    const std::shared_ptr<engine::Font> font = menu_page_ui::font_for_size(12);
    draw_string(*font, {0, 14}, "MATCH THE CENTRE LINE", engine::HorizontalAlignment::Center, size.x, 12,
                menu_page_ui::TEXT_COLOR);
    // A size of 300 by 300 leaves 190 for the reels: width 90, height min(190, 144) = 144 and a
    // left margin of 7.
    const float reels_height = size.y - HEADER - CAPTION - 2.0F * LEGEND_ROW;
    const float width = std::min(90.0F, (size.x - 16.0F) / 3.0F);
    const float height = std::min(reels_height, width * 1.6F);
    const float left = (size.x - (3.0F * width + 16.0F)) / 2.0F;
    for (size_t reel = 0; reel < REELS; ++reel) {
        const float x = left + static_cast<float>(reel) * (width + 8.0F);
        draw_reel(reel, {x, HEADER, width, height});
        draw_string(*font, {x, HEADER + height + 14.0F}, caption(reel), engine::HorizontalAlignment::Center, width,
                    12, LINE);
    }
    const float legend_top = size.y - 2.0F * LEGEND_ROW;
    const float cell = size.x / 3.0F;
    // The position in LEGEND is the symbol number, so its order must follow symbol_texture. Three
    // entries go in each row: symbol 4 lands in the second row, middle column.
    for (size_t symbol = 0; symbol < LEGEND.size(); ++symbol) {
        const float x = cell * static_cast<float>(symbol % 3);
        const float y = legend_top + LEGEND_ROW * static_cast<float>(symbol / 3);
        if (const std::shared_ptr<engine::Texture> icon = symbol_texture(static_cast<int64_t>(symbol))) {
            draw_texture_rect(icon, {x + 4.0F, y + 5.0F, 24.0F, 24.0F}, false);
        }
        draw_string(*font, {x + 32.0F, y + 22.0F}, LEGEND[symbol], engine::HorizontalAlignment::Left, -1.0F, 12,
                    menu_page_ui::TEXT_COLOR);
    }
}
