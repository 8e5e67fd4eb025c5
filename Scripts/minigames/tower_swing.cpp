/*
 * Draws a rope-swinging game and passes input to play_, which holds the towers, the hero and the
 * phase. Each physics frame moves play_ on and asks for a redraw; _draw() then reads that state
 * and paints from the backdrop forward to the hud and pickup. World positions have the camera
 * subtracted before drawing, while the hud is laid out from the control's own size. Taps, clicks
 * and keys all end in tap_timing(), and play_ answers through the callbacks from listener(), which
 * emit signals or start the pickup effect.
 */
#include "Scripts/minigames/tower_swing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/minigames/minigame_art.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/progress/arcade_rewards.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/minigame_plays.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/input/input_events.h"
#include "engine/render/font.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/style_box.h"

namespace tower_swing {

// The 52 px are the two outer margins of 20 and the gap of 12. At a width of 352, room is 300: the
// tower panel is 168 wide from x 20, and the lives panel is 132 wide from x 200 and ends at 332.
HudLayout hud_layout(engine::Vector2 size) {
    const float room = size.x - 52;
    HudLayout layout;
    layout.tower = {{20, 20}, {room * 0.56F, 48}};
    layout.lives = {{20 + room * 0.56F + 12, 20}, {room * 0.44F, 48}};
    layout.tower_text = layout.tower.grow(-4);
    layout.lives_text = {layout.lives.position + engine::Vector2{4, 4}, {layout.lives.size.x - 8, 20}};
    constexpr float HEART = 14;
    // Three hearts and the two 4 px gaps between them make 50 px, so a 132 px panel leaves 41 px
    // on either side.
    const float row = HEART * 3 + 8;
    const float left = layout.lives.position.x + (layout.lives.size.x - row) / 2;
    for (size_t i = 0; i < layout.hearts.size(); ++i) {
        layout.hearts[i] = {{left + static_cast<float>(i) * (HEART + 4), layout.lives.position.y + 27}, {HEART, HEART}};
    }
    return layout;
}

}  // namespace tower_swing

namespace TS = tower_swing;

namespace {

const engine::Color GREEN = engine::Color::hex("#6ef29a");
const engine::Color RED = engine::Color::hex("#ef6b66");
const engine::Color GOLD = engine::Color::hex("#ffd66b");
const engine::Color PANEL{0.09F, 0.07F, 0.1F, 0.88F};
constexpr float PICKUP_ICON = 14;

std::string art_path(std::string_view name) { return std::string(TS::ART) + std::string(name) + ".png"; }

// A heart of four squares and a point, `side` px square.
void draw_heart(engine::CanvasItem& canvas, const engine::Rect2& box, engine::Color colour) {
    // Two circles make the lobes and a triangle makes the point. Every part scales with the width
    // alone, so the box has to be square for the heart to fill it.
    const float s = box.size.x;
    const engine::Vector2 p = box.position;
    canvas.draw_circle(p + engine::Vector2{s * 0.3F, s * 0.32F}, s * 0.27F, colour);
    canvas.draw_circle(p + engine::Vector2{s * 0.7F, s * 0.32F}, s * 0.27F, colour);
    const std::array<engine::Vector2, 3> point = {p + engine::Vector2{s * 0.05F, s * 0.42F},
                                                  p + engine::Vector2{s * 0.95F, s * 0.42F},
                                                  p + engine::Vector2{s * 0.5F, s * 0.95F}};
    canvas.draw_convex_polygon(point, colour);
}

}  // namespace

// The callbacks capture this, so they are valid only while the control lives at the same address.
// Clipping cuts off the parts of towers that draw_tower() paints beyond the edges.
TowerSwing::TowerSwing() : MinigameGame("TowerSwing"), play_(listener()) { set_clip_contents(true); }

TowerSwing::~TowerSwing() = default;

TowerSwingPlay::Listener TowerSwing::listener() {
    return {
        .status = [this](const std::string& text) { status_changed.emit(text, std::string()); },
        .finished = [this](const engine::Dictionary& report) { finished.emit(report); },
        .collected =
            [this](const std::string& kind) {
                // With reduced motion pickup_left_ is left alone, so no new icon floats up. The
                // kind is stored for draw_pickup(), which runs after this callback has returned.
                if (reduced_motion_) return;
                pickup_kind_ = kind;
                pickup_left_ = TS::PICKUP_SECONDS;
            },
    };
}

void TowerSwing::start(const MinigameRound& round) {
    pickup_left_ = 0;
    // The round's rules version picks the number of towers, and any version other than the arcade
    // reward one gets the legacy count.
    const int64_t towers = round.version == minigame_progress::ARCADE_REWARD_RULES_VERSION
                               ? minigame_progress::TOWER_SWING_TOWERS
                               : minigame_progress::TOWER_SWING_LEGACY_TOWERS;
    // The view size goes in before the round starts, here and in show_preview(), so play_ has the
    // current size when it sets up.
    play_.set_view(get_size());
    play_.start(round.seed, towers);
    queue_redraw();
}

void TowerSwing::show_preview() {
    pickup_left_ = 0;
    play_.set_view(get_size());
    play_.show_preview();
    queue_redraw();
}

void TowerSwing::_ready() { load_art(); }

void TowerSwing::load_art() {
    roof_ = minigame_art::picture(art_path("top_wide"));
    spire_ = minigame_art::picture(art_path("spire_b"));
    for (size_t i = 0; i < bodies_.size(); ++i) {
        bodies_[i] = minigame_art::picture(art_path("body_" + std::to_string(i)));
        bases_[i] = minigame_art::picture(art_path("base_" + std::to_string(i)));
    }
    // The drawn roof comes from play_.roof_rect(), so play_ is told the picture's height over
    // width. The cast keeps the fraction: 50 by 200 px gives 0.25, where integer division would
    // give 0. Without a picture play_ keeps the aspect it has.
    if (roof_ && roof_->get_width() > 0) {
        play_.set_roof_aspect(static_cast<double>(roof_->get_height()) / roof_->get_width());
    }
    crystal_icon_ = reward_icons::texture("crystals");
    exp_icon_ = reward_icons::texture("exp");
    wayfarer_icon_ = reward_icons::texture("wayfarer_keys");
    warden_icon_ = reward_icons::texture("warden_keys");
    const std::string id = champion_progress::active_id();
    for (const bool running : {false, true}) {
        std::vector<HeroFrame>& frames = running ? running_ : idle_;
        for (const Picture& picture : champion_catalog::frames(id, running)) {
            if (!picture) continue;
            // Frames are cropped to their used area so that the hero is scaled by what is visible
            // and not by empty margins. Frames without such an area are dropped, which also keeps
            // the division by used.size.y in draw_hero() away from zero.
            const std::shared_ptr<engine::Image> image = picture->get_image();
            const engine::Rect2i used = image ? image->get_used_rect() : engine::Rect2i{};
            if (used.size.x > 0 && used.size.y > 0) frames.push_back({picture, used.to_rect2()});
        }
    }
}

void TowerSwing::_notification(int what) {
    if (what != NotificationResized) return;
    const engine::Vector2 size = get_size();
    if (size.x <= 0 || size.y <= 0) return;
    frame_ = ui_theme::panel_style(size, 12.0F);
    play_.set_view(size);
    const TS::Phase phase = play_.phase();
    // Outside a round the preview is set up again for the new size. In the other phases play_ just
    // receives the new view, so a resize doesn't restart a round.
    if (phase == TS::Phase::Idle || phase == TS::Phase::Preview) show_preview();
    queue_redraw();
}

void TowerSwing::_physics_process(double delta) {
    // Reduced motion freezes the preview swing only; a real round still steps, since the game
    // can't be played without it.
    if (play_.phase() != TS::Phase::Preview || !reduced_motion_) play_.step(delta);
    pickup_left_ = std::max(0.0, pickup_left_ - delta);
    queue_redraw();
}

void TowerSwing::_gui_input(engine::InputEvent& event) {
    if (!play_.running()) return;
    const auto* touch = dynamic_cast<const engine::InputEventScreenTouch*>(&event);
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    // Emulated mouse presses are left out, so a touch that also arrives as a mouse press counts as
    // one tap and not two.
    const bool pressed = (touch && touch->pressed) ||
                         (button && button->pressed && !button->emulated && button->button == engine::MouseButton::Left);
    if (!pressed) return;
    play_.tap_timing();
    // Accepted only after a tap was used; releases, other buttons and input outside a running
    // round pass on.
    accept_event();
}

void TowerSwing::_unhandled_input(engine::InputEvent& event) {
    const auto* key = dynamic_cast<const engine::InputEventKey*>(&event);
    // Key events aren't bound to a position, so a hidden game has to turn them away itself.
    // Dropping echoes makes a held key count as one tap.
    if (!key || !key->pressed || key->echo || !play_.running() || !is_visible_in_tree()) return;
    if (key->keycode != engine::Key::Space && key->keycode != engine::Key::Enter) return;
    play_.tap_timing();
    event.set_handled();
}

// Any kind other than the two keys, an empty one included, gets the crystal icon.
TowerSwing::Picture TowerSwing::icon_of(const std::string& kind) const {
    if (kind == "wayfarer_keys") return wayfarer_icon_;
    if (kind == "warden_keys") return warden_icon_;
    return crystal_icon_;
}

void TowerSwing::draw_tower(const TS::Tower& tower, bool last, engine::Vector2 camera) {
    const engine::Vector2 size = get_size();
    const engine::Vector2 roof_point = engine::Vector2{static_cast<float>(tower.x), static_cast<float>(tower.top)} - camera;
    // Skips towers well outside the view. The margin is larger above because a tower extends
    // downwards from its roof: a roof 400 px above the top edge may still have walls in sight.
    if (roof_point.x < -190 || roof_point.x > size.x + 190 || roof_point.y < -520 || roof_point.y > size.y + 220) return;
    const engine::Rect2 world_roof = play_.roof_rect(tower);
    const engine::Rect2 roof{world_roof.position - camera, world_roof.size};
    // Without a roof picture the whole tower becomes a plain grey box, 160 px tall, with its top
    // edge at the roof point.
    if (!roof_) {
        draw_rect({{roof_point.x - static_cast<float>(tower.width) / 2, roof_point.y},
                   {static_cast<float>(tower.width), 160}},
                  {0.45F, 0.45F, 0.5F, 1});
    } else {
        // y is where the next piece joins. Pieces start 2 px above it and advance by their height
        // less 2, so they overlap and show no seam: from y 100 with pieces 50 tall, the first
        // covers 98 to 148 and the second 146 to 196. If the wall picture is missing, y stays put
        // and the base joins the roof directly.
        float y = roof.position.y + roof.size.y;
        if (const Picture& body = bodies_[static_cast<size_t>(tower.body)]) {
            const float width = roof.size.x * 0.52F;
            const float height = minigame_art::height_for(body, width);
            for (int piece = 0; piece < tower.segments; ++piece) {
                draw_texture_rect(body, {{roof_point.x - width / 2, y - 2}, {width, height}}, false);
                y += height - 2;
            }
        }
        if (const Picture& base = bases_[static_cast<size_t>(tower.base)]) {
            const float width = roof.size.x * 0.86F;
            draw_texture_rect(base, {{roof_point.x - width / 2, y - 2}, {width, minigame_art::height_for(base, width)}},
                              false);
        }
        // Drawn after the walls so that the roof covers the top 2 px of the piece below it.
        draw_texture_rect(roof_, roof, false);
        if (last && spire_) {
            const float height = roof.size.y * 1.15F;
            const float width = height * static_cast<float>(spire_->get_width()) / static_cast<float>(spire_->get_height());
            // The spire's lowest 18% sinks into the roof. For a roof 100 px tall the spire is 115
            // tall, with about 94 px above the roof's top edge and 21 below it.
            draw_texture_rect(spire_, {{roof_point.x - width / 2, roof.position.y - 0.82F * height}, {width, height}},
                              false);
        }
    }
    if (tower.rewards_collected) return;
    // Centres the icons 21 px above the roof point. They sit side by side, each 1 px from the
    // middle line.
    const float y = roof_point.y - 21 - PICKUP_ICON / 2;
    if (const Picture icon = icon_of(tower.crystal_kind)) {
        draw_texture_rect(icon, {{roof_point.x - PICKUP_ICON - 1, y}, {PICKUP_ICON, PICKUP_ICON}}, false);
    }
    if (exp_icon_) draw_texture_rect(exp_icon_, {{roof_point.x + 1, y}, {PICKUP_ICON, PICKUP_ICON}}, false);
}

void TowerSwing::draw_aim(engine::Vector2 camera) {
    // The index is valid because _draw() returns early when there are no towers.
    const engine::Vector2 pivot = play_.anchor(play_.towers()[static_cast<size_t>(play_.tower_index())]) - camera;
    const engine::Vector2 hero = play_.player_pos() - camera;
    draw_line(pivot, hero, {0.86F, 0.78F, 0.6F, 1}, 2);
    draw_circle(pivot, 3, {0.86F, 0.78F, 0.6F, 1});
    // The rope is drawn in the preview too, but the aim needs a running round and a next tower to
    // land on.
    if (!play_.running() || play_.tower_index() + 1 >= play_.tower_count()) return;
    const double landing = play_.projected_landing_x();
    // A landing that isn't finite has no place on screen, so both the arrow and the prompt are
    // left out.
    if (!std::isfinite(landing)) return;
    // Arrow and prompt share this colour. When the arrow is left out below, the prompt alone still
    // shows whether a release now would land.
    const engine::Color colour = play_.release_will_land() ? GREEN : RED;
    if (!play_.aim_indicator_over_platform(landing)) {
        const TS::Tower& next = play_.towers()[static_cast<size_t>(play_.tower_index() + 1)];
        const engine::Vector2 mark = engine::Vector2{static_cast<float>(landing), static_cast<float>(next.top) - 4} - camera;
        draw_line(mark - engine::Vector2{0, 16}, mark - engine::Vector2{0, 6}, colour, 2);
        // The arrow's tip is at the mark, 4 px above the next tower's top, and the shaft ends
        // where the head begins, 6 px higher.
        const std::array<engine::Vector2, 3> arrow = {mark + engine::Vector2{-5, -6}, mark + engine::Vector2{5, -6}, mark};
        draw_convex_polygon(arrow, colour);
    }
    if (const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_reading_font()) {
        draw_string(*font, {0, get_size().y - 24}, "Tap to release", engine::HorizontalAlignment::Center, get_size().x,
                    TS::HUD_FONT_SIZE, colour);
    }
}

void TowerSwing::draw_hero(engine::Vector2 camera) {
    const TS::Phase phase = play_.phase();
    const bool airborne = phase == TS::Phase::Flying || phase == TS::Phase::Falling;
    const bool hanging = phase == TS::Phase::Swinging || phase == TS::Phase::Preview;
    const engine::Vector2 at = play_.player_pos() - camera;
    // An airborne hero without running frames falls back to the idle ones; if those are missing as
    // well, a circle stands in.
    const std::vector<HeroFrame>& frames = airborne && !running_.empty() ? running_ : idle_;
    if (frames.empty()) {
        draw_circle(at - engine::Vector2{0, 16}, 13, {0.96F, 0.92F, 0.82F, 1});
        return;
    }
    const double rate = airborne ? 9 : 4;
    // Elapsed time times the rate gives a running frame number, wrapped to the list: 1.5 s in the
    // air at 9 frames per second is frame 13, which is index 1 of 4.
    const HeroFrame& frame = frames[static_cast<size_t>(std::floor(play_.elapsed() * rate)) % frames.size()];
    const auto height = static_cast<float>(TS::HERO_HEIGHT);
    const float width = height * frame.used.size.x / frame.used.size.y;
    float tilt = 0;
    if (!reduced_motion_ && phase != TS::Phase::Landing) {
        // A hanging hero leans against the swing angle at about half its size. Otherwise vertical
        // speed sets the tilt: 180 gives 0.2, and from 270 upwards it stays at 0.3.
        tilt = hanging ? static_cast<float>(-0.55 * play_.swing_angle())
                       : static_cast<float>(std::clamp(play_.velocity_y() / 900, -0.24, 0.3));
    }
    draw_set_transform(at, tilt);
    // The player position becomes the origin that the tilt turns around. While hanging it lies 12%
    // below the top of the picture, near the rope's end; otherwise it is the bottom edge, so the
    // hero stands on it.
    const engine::Rect2 rect = hanging ? engine::Rect2{{-width / 2, -0.12F * height}, {width, height}}
                                       : engine::Rect2{{-width / 2, -height}, {width, height}};
    draw_texture_rect_region(frame.picture, rect, frame.used);
    // Resets the transform, or the hud and pickup drawn next would be shifted and tilted with the
    // hero.
    draw_set_transform({});
}

void TowerSwing::draw_hud() {
    const TS::HudLayout layout = TS::hud_layout(get_size());
    for (const engine::Rect2& panel : {layout.tower, layout.lives}) {
        draw_rect(panel, PANEL);
        draw_rect(panel, GOLD, false, 2);
    }
    const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_reading_font();
    if (font) {
        // The index counts from zero, so one is added, and the cap keeps the label from going past
        // the total, such as 11/10.
        const int64_t shown = std::min(play_.tower_index() + 1, play_.tower_count());
        const std::string tower = "Tower " + std::to_string(shown) + "/" + std::to_string(play_.tower_count());
        // Text is placed by its baseline, so 0.35 of the font size is added to the panel's middle
        // to make the letters look centred.
        const float baseline = layout.tower_text.position.y + layout.tower_text.size.y / 2 + TS::HUD_FONT_SIZE * 0.35F;
        draw_string(*font, {layout.tower_text.position.x, baseline}, tower, engine::HorizontalAlignment::Center,
                    layout.tower_text.size.x, TS::HUD_FONT_SIZE, engine::Color::hex("#fff1c6"));
        draw_string(*font, {layout.lives_text.position.x, layout.lives_text.position.y + 14}, "Lives",
                    engine::HorizontalAlignment::Center, layout.lives_text.size.x, TS::HUD_FONT_SIZE,
                    engine::Color::hex("#fff1c6"));
    }
    for (size_t i = 0; i < layout.hearts.size(); ++i) {
        // Hearts go grey from the right: with two lives left the first two are red and the third
        // is grey.
        const bool left = static_cast<int>(i) < play_.lives_left();
        draw_heart(*this, layout.hearts[i], left ? RED : engine::Color{0.42F, 0.42F, 0.45F, 1});
    }
}

void TowerSwing::draw_pickup(engine::Vector2 camera) {
    if (pickup_left_ <= 0) return;
    // t runs from 0 to 1 over the effect, lifting the icons from 22 to 50 px above the hero as
    // they fade. Halfway they are 36 px up at half opacity. The position is read anew each frame,
    // so they follow the hero.
    const auto t = static_cast<float>(1 - pickup_left_ / TS::PICKUP_SECONDS);
    const engine::Vector2 at = play_.player_pos() - camera - engine::Vector2{0, 22 + 28 * t};
    const engine::Color fade{1, 1, 1, 1 - t};
    if (const Picture icon = icon_of(pickup_kind_)) {
        draw_texture_rect(icon, {{at.x - PICKUP_ICON - 1, at.y}, {PICKUP_ICON, PICKUP_ICON}}, false, fade);
    }
    if (exp_icon_) draw_texture_rect(exp_icon_, {{at.x + 1, at.y}, {PICKUP_ICON, PICKUP_ICON}}, false, fade);
}

void TowerSwing::_draw() {
    const engine::Vector2 size = get_size();
    // There are no towers to draw until a round or preview has filled the list, and tiny sizes
    // leave no room inside the 10 px border.
    if (size.x <= 1 || size.y <= 1 || play_.towers().empty()) return;
    if (frame_) frame_->draw(*this, {{}, size});
    const engine::Rect2 inside{{10, 10}, {size.x - 20, size.y - 20}};
    minigame_art::draw_backdrop(*this, inside, engine::Color::hex("#aaa0b8"));
    draw_rect(inside, {0, 0, 0, 0.2F});
    // The cliff rails: a rope line with a post every 54 px down each side.
    for (const float x : {18.0F, size.x - 18}) {
        draw_line({x, 10}, {x, size.y - 10}, {0.36F, 0.27F, 0.2F, 1}, 2);
        for (float y = 24; y < size.y - 10; y += 54) draw_rect({{x - 3, y}, {6, 12}}, {0.48F, 0.35F, 0.24F, 1});
    }
    const engine::Vector2 camera{static_cast<float>(play_.camera_x()), static_cast<float>(play_.camera_y())};
    const std::vector<TS::Tower>& towers = play_.towers();
    // The last tower is flagged because it alone carries the spire.
    for (size_t i = 0; i < towers.size(); ++i) draw_tower(towers[i], i + 1 == towers.size(), camera);
    const TS::Phase phase = play_.phase();
    // The rope goes under the hero, and in the other phases the hero isn't attached to one.
    if (phase == TS::Phase::Swinging || phase == TS::Phase::Preview) draw_aim(camera);
    draw_hero(camera);
    draw_hud();
    draw_pickup(camera);
}
