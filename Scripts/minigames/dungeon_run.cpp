/*
 * Wraps the DungeonRunPlay simulation in a node: it passes input in, steps it each physics tick
 * and paints its state. The rules live in the simulation; this side keeps only pictures, the frame
 * style and short-lived effects. Results come back through listener callbacks, which emit the
 * node's signals or add effects. Starting a round or the preview hands over the node's size and
 * picks the floor tiles. Each redraw then paints from back to front: backdrop, floor, door,
 * obstacles, effects, hero, and last the counters and border.
 */
#include "Scripts/minigames/dungeon_run.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/art/back_gear.h"
#include "Scripts/art/cape_wear.h"
#include "Scripts/art/menu_frames.h"
#include "Scripts/minigames/minigame_art.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "engine/input/input_events.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/ui/style_box.h"

namespace dungeon_run {

// Indexed by the simulation's map_index(), so the order matters; the preview loads the tiles of
// entry 0. The tile names are completed by art_path(). A tint of all ones leaves the tiles as
// painted.
const std::array<MapLook, 3> MAPS = {{
    {"Castle Keep", "floor_a", "floor_b", engine::Color::hex("#2b2630"), engine::Color::hex("#17141c"),
     engine::Color::hex("#f1ad52"), {1, 1, 1, 1}},
    {"Flooded Passage", "floor_a", "floor_c", engine::Color::hex("#1d2e30"), engine::Color::hex("#121f23"),
     engine::Color::hex("#63d4c3"), {0.78F, 0.98F, 1, 1}},
    {"Bone Crypt", "floor_b", "floor_c", engine::Color::hex("#2c2733"), engine::Color::hex("#191622"),
     engine::Color::hex("#9fe8ff"), {0.88F, 0.9F, 1.06F, 1}},
}};

}  // namespace dungeon_run

namespace DR = dungeon_run;

namespace {

constexpr float HERO_HEIGHT = 72.0F;
constexpr float SHADOW_RADIUS = 23.0F;
// Thickness of the border in node pixels; draw_frame_edges() converts it to the frame picture's
// own scale.
constexpr float FRAME_EDGE = 10.0F;
constexpr engine::Color OUTLINE{0.07F, 0.05F, 0.08F, 1};

std::string art_path(std::string_view name) { return std::string(DR::ART) + std::string(name) + ".png"; }

// How wide a kind is drawn, in lane widths.
float drawn_width(DR::Kind kind) {
    switch (kind) {
        case DR::Kind::Rock: return 0.84F;
        case DR::Kind::Boulder: return 0.98F;
        case DR::Kind::Gap: return 1.0F;
        case DR::Kind::Spikes: return 0.92F;
        case DR::Kind::Fireball: return 0.66F;
        case DR::Kind::Wall: return 1.0F;
        case DR::Kind::Crystal: return 0.34F;
        case DR::Kind::Exp: return 0.38F;
        case DR::Kind::WayfarerKeys:
        case DR::Kind::WardenKeys: return 0.42F;
    }
    // Reached only by a value outside the cases above. Leaving out a default lets the compiler
    // warn when a new kind has no width.
    return 0.8F;
}

// Replaces the colour's alpha; it doesn't multiply the old one.
engine::Color faded(engine::Color colour, float alpha) { return {colour.r, colour.g, colour.b, alpha}; }

}  // namespace

// listener() runs before play_ exists. That works because it only stores lambdas holding `this`;
// their bodies read play_ and must not run until construction is done.
DungeonRun::DungeonRun() : MinigameGame("DungeonRun"), play_(listener()) {
    // The backdrop and the scrolling floor are drawn past the node's edges, and clipping cuts off
    // what hangs over.
    set_clip_contents(true);
    set_focus_mode(FocusMode::None);
}

DungeonRun::~DungeonRun() = default;

// Connects the simulation to the node. Status and the final report go out as signals, while
// landings and hits become effects at the spot where they happened. The callbacks hold `this`, so
// the node must stay at one address for as long as play_ may call them.
DungeonRunPlay::Listener DungeonRun::listener() {
    return {
        .status = [this](const std::string& text) { status_changed.emit(text, std::string()); },
        .finished = [this](const engine::Dictionary& report) { finished.emit(report); },
        .landed =
            [this] {
                add_effect(false,
                           {static_cast<float>(play_.lane_center(play_.lane())), static_cast<float>(play_.ground_y())},
                           0.34);
            },
        .hit =
            [this](const DR::Obstacle& entry, bool crash) {
                // A crash leaves its spark for 0.5 seconds, a lesser hit for 0.3.
                add_effect(true, {static_cast<float>(play_.lane_center(entry.lane)), static_cast<float>(entry.y)},
                           crash ? 0.5 : 0.3);
            },
    };
}

// Under reduced motion no effect is ever stored. The lifetime is kept twice, as time left and as
// full length, so draw_effects() can work out progress; it must be above zero.
void DungeonRun::add_effect(bool spark, engine::Vector2 pos, double life) {
    if (reduced_motion_) return;
    effects_.push_back({spark, pos, life, life});
}

// Empty when no round is running, so a caller can tell that apart from a clock at zero.
std::optional<double> DungeonRun::time_left() const {
    if (!play_.running()) return std::nullopt;
    return play_.time_remaining();
}

// Clears the effects of the last round and passes on the current size before the round starts.
// Reduced motion selects a different length for the treasure pause.
void DungeonRun::start(const MinigameRound& round) {
    effects_.clear();
    play_.set_size(get_size());
    play_.start(round.seed, engine::decoration_rng(), reduced_motion_ ? DR::REDUCED_TREASURE_PAUSE : DR::TREASURE_PAUSE);
    // Read after play_.start(), so the tiles belong to the round just begun and not to the one
    // before.
    const DR::MapLook& look = DR::MAPS[static_cast<size_t>(play_.map_index())];
    floor_tile_ = minigame_art::picture(art_path(look.floor_tile));
    detail_tile_ = minigame_art::picture(art_path(look.detail_tile));
    queue_redraw();
}

// Shows the game without a round. Also called on each resize while idle or in preview, so it has
// to be repeatable.
void DungeonRun::show_preview() {
    effects_.clear();
    play_.set_size(get_size());
    play_.show_preview();
    floor_tile_ = minigame_art::picture(art_path(DR::MAPS[0].floor_tile));
    detail_tile_ = minigame_art::picture(art_path(DR::MAPS[0].detail_tile));
    queue_redraw();
}

void DungeonRun::_ready() {
    load_art();
    load_hero();
}

// Loads the art that doesn't depend on the map; floor tiles wait for start() or show_preview().
// The number after each pattern is how many frames it asks for. The drawing code has a fallback or
// skips the item when a picture or frame list is empty.
void DungeonRun::load_art() {
    door_ = minigame_art::picture(art_path("door"));
    impact_ = minigame_art::picture(art_path("impact"));
    chest_open_ = minigame_art::picture(art_path("chest_open"));
    treasure_pile_ = minigame_art::picture(art_path("treasure_pile"));
    rock_ = minigame_art::picture(art_path("rock_small"));
    boulder_ = minigame_art::picture(art_path("boulder"));
    pit_ = minigame_art::picture(art_path("pit"));
    barricade_ = minigame_art::picture(art_path("barricade"));
    const std::string folder(DR::ART);
    spikes_ = minigame_art::frames(folder + "spikes_%d.png", 4);
    fireball_ = minigame_art::frames(folder + "fireball_%d.png", 6);
    dust_ = minigame_art::frames(folder + "dust_%d.png", 4);
    torch_ = minigame_art::frames(folder + "torch_%d.png", 4);
    crack_ = minigame_art::frames(folder + "crack_%d.png", 5);
    crystal_icon_ = reward_icons::texture("crystals");
    exp_icon_ = reward_icons::texture("exp");
    wayfarer_icon_ = reward_icons::texture("wayfarer_keys");
    warden_icon_ = reward_icons::texture("warden_keys");
}

void DungeonRun::load_hero() {
    const std::string id = champion_progress::active_id();
    hero_frames_ = menu_frames::_menu_frames(id, cape_wear::worn(id));
    hero_fps_ = champion_catalog::menu_animation_fps(id);
    // One rectangle is measured over all frames and used for each of them, so the hero keeps the
    // same scale and footing through the animation.
    if (!hero_frames_.empty()) hero_source_ = back_gear::used_bounds(hero_frames_).to_rect2();
    back_gear::release_back_sources();
}

void DungeonRun::_notification(int what) {
    if (what != NotificationResized) return;
    const engine::Vector2 size = get_size();
    // A node without area has nothing to lay out, and a frame style of that size would be of no
    // use.
    if (size.x <= 0 || size.y <= 0) return;
    frame_ = ui_theme::panel_style(size, 12.0F);
    play_.set_size(size);
    const DR::Phase phase = play_.phase();
    // A running round only receives the new size and carries on. Outside a round the preview is
    // set up afresh, which also takes a node from idle to preview on its first usable size.
    if (phase == DR::Phase::Idle || phase == DR::Phase::Preview) show_preview();
    queue_redraw();
}

void DungeonRun::_physics_process(double delta) {
    // Reduced motion freezes the preview only; a real round must still advance.
    if (play_.phase() != DR::Phase::Preview || !reduced_motion_) play_.step(delta);
    for (Effect& effect : effects_) {
        effect.life -= delta;
        // Effects drift down at 0.55 of the scroll speed, so at 200 pixels a second they move 110.
        effect.pos.y += static_cast<float>(0.55 * play_.scroll_speed() * delta);
    }
    // Spent effects are removed before the redraw, so drawing sees progress below 1 and no
    // negative alpha.
    std::erase_if(effects_, [](const Effect& effect) { return effect.life <= 0; });
    queue_redraw();
}

// Translates touch and mouse events into the simulation's pointer calls. Events it uses are
// accepted; other kinds, and all events outside a running round, are left for other controls.
void DungeonRun::_gui_input(engine::InputEvent& event) {
    if (!play_.running()) return;
    if (const auto* touch = dynamic_cast<const engine::InputEventScreenTouch*>(&event)) {
        if (touch->pressed) {
            play_.touch_pressed(touch->index, touch->position);
        } else if (touch->canceled) {
            // A cancelled touch drops the pointer through a separate call, so it isn't reported as
            // a finger lifted by the player.
            play_.release_pointer();
        } else {
            play_.touch_released(touch->index);
        }
    } else if (const auto* drag = dynamic_cast<const engine::InputEventScreenDrag*>(&event)) {
        play_.touch_dragged(drag->index, drag->position);
    } else if (const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event)) {
        // Mouse events emulated from touches are skipped, or one finger would act twice.
        if (button->emulated || button->button != engine::MouseButton::Left) return;
        if (button->pressed) {
            play_.mouse_pressed(button->position);
        } else if (button->canceled) {
            play_.release_pointer();
        } else {
            play_.mouse_released();
        }
    } else if (const auto* motion = dynamic_cast<const engine::InputEventMouseMotion*>(&event)) {
        if (motion->emulated) return;
        // Moves are passed on even with no button held; the flag tells the simulation whether the
        // left one is down.
        play_.mouse_moved(motion->position,
                          (motion->button_mask & engine::mouse_button_bit(engine::MouseButton::Left)) != 0);
    } else {
        return;
    }
    accept_event();
}

// The node takes no focus, so keys are picked up here. Echoes are ignored: holding an arrow shifts
// one lane, not one per repeat. Only the keys listed are marked handled.
void DungeonRun::_unhandled_input(engine::InputEvent& event) {
    const auto* key = dynamic_cast<const engine::InputEventKey*>(&event);
    if (!key || !key->pressed || key->echo || !play_.running() || !is_visible_in_tree()) return;
    switch (key->keycode) {
        case engine::Key::Left:
        case engine::Key::A: play_.shift_lane(-1); break;
        case engine::Key::Right:
        case engine::Key::D: play_.shift_lane(1); break;
        case engine::Key::Space:
        case engine::Key::Up:
        case engine::Key::W: play_.tap_jump(); break;
        default: return;
    }
    event.set_handled();
}

// Gives the picture for a kind, or null when its art is absent; draw_obstacles() then draws a
// plain circle.
DungeonRun::Picture DungeonRun::picture_of(DR::Kind kind) const {
    const double time = play_.elapsed();
    switch (kind) {
        case DR::Kind::Rock: return rock_;
        case DR::Kind::Boulder: return boulder_;
        case DR::Kind::Gap: return pit_;
        case DR::Kind::Wall: return barricade_;
        case DR::Kind::Fireball:
            // The empty check also prevents a modulo by zero. At 14 frames a second with 6 frames,
            // time 1.0 shows frame 14 % 6 = 2.
            return fireball_.empty() ? nullptr
                                     : fireball_[static_cast<size_t>(std::floor(time * 14)) % fireball_.size()];
        // Only a default: draw_obstacles() replaces it with a frame chosen by distance.
        case DR::Kind::Spikes: return spikes_.empty() ? nullptr : spikes_.front();
        case DR::Kind::Crystal: return crystal_icon_;
        case DR::Kind::Exp: return exp_icon_;
        case DR::Kind::WayfarerKeys: return wayfarer_icon_;
        case DR::Kind::WardenKeys: return warden_icon_;
    }
    return nullptr;
}

// Draws endless scrolling tiles and cracks without storing them. Each tile's look and each crack's
// place follow from a row or slot number that moves with the scroll, so nothing flickers from
// frame to frame.
void DungeonRun::draw_floor(const DR::MapLook& look) {
    const engine::Vector2 size = get_size();
    const float lane = static_cast<float>(play_.lane_width());
    const float left = static_cast<float>(DR::TRACK_MARGIN);
    draw_rect({{left, 0}, {lane * 3, size.y}}, look.floor);
    const double scroll = play_.floor_scroll();
    if (floor_tile_ && lane > 0) {
        const int rows = static_cast<int>(std::ceil(size.y / lane)) + 1;
        const double offset = engine::fposmod(scroll, lane);
        // Row numbers grow upward and stay with their tile. With lanes of 100 and scroll 250, row
        // 2 has its top at 50; at scroll 300 the offset wraps to 0 and first_row rises to 4, and
        // row 2 is drawn at 100, moving on smoothly.
        const auto first_row = static_cast<int64_t>(std::floor(scroll / lane)) + 1;
        for (int k = 0; k <= rows; ++k) {
            const int64_t row = first_row - k;
            const float top = static_cast<float>(k * lane + offset - lane);
            for (int column = 0; column < 3; ++column) {
                // A fixed hash of row, column and map picks the detail tile for about 26 in 100
                // cells. Rows can be negative, so posmod is needed to keep the result within 0 to
                // 99.
                const int64_t mix = (row * 73856093) ^ ((column + 1) * 19349663) ^ (play_.map_index() * 83492791LL);
                const bool detail = detail_tile_ && engine::posmod(mix, 100) < 26;
                draw_texture_rect(detail ? detail_tile_ : floor_tile_, {{left + column * lane, top}, {lane, lane}},
                                  false, look.tint);
            }
        }
    }
    // Both guards protect later arithmetic: the modulo by the number of cracks and the division by
    // the spacing.
    if (crack_.empty() || lane <= 0) return;
    const double spacing = 3.4 * lane;
    // Cracks move at half the floor's scroll.
    const double crack_scroll = scroll / 2;
    const auto first_slot = static_cast<int64_t>(std::floor(crack_scroll / spacing));
    const float width = 0.62F * lane;
    // Lower slots lie further down. With lanes of 100 the spacing is 340; at crack_scroll 500,
    // slot 1 is at y 160, slot 0 at 500 and slot 2 at -180, which is skipped. The extra slots at
    // both ends catch cracks partly in view.
    for (int64_t slot = first_slot - static_cast<int64_t>(size.y / spacing) - 1; slot <= first_slot + 1; ++slot) {
        const float y = static_cast<float>(crack_scroll - static_cast<double>(slot) * spacing);
        if (y < -lane || y > size.y + lane) continue;
        const Picture& crack = crack_[static_cast<size_t>(engine::posmod(slot + play_.map_index(), static_cast<int64_t>(crack_.size())))];
        // Doubling the slot spreads the cracks over the lanes: on map 0, slots 0, 1 and 2 fall in
        // lanes 0, 2 and 1.
        const float x = static_cast<float>(play_.lane_center(static_cast<double>(engine::posmod(2 * slot + play_.map_index(), 3))));
        const float height = minigame_art::height_for(crack, width);
        draw_texture_rect(crack, {{x - width / 2, y - height / 2}, {width, height}}, false, {1, 1, 1, 0.5F});
    }
}

// Centres the door and leaves 110 pixels of width free for the torches beside it. Without door
// art, a block in the accent colour 132 high stands in, and the torches still scale from that
// height.
void DungeonRun::draw_door(const DR::MapLook& look) {
    const float width = std::min(206.0F, get_size().x - 110);
    const float top = static_cast<float>(play_.door_top());
    const float x = (get_size().x - width) / 2;
    const float height = door_ ? minigame_art::height_for(door_, width) : 132.0F;
    if (door_) {
        draw_texture_rect(door_, {{x, top}, {width, height}}, false);
    } else {
        draw_rect({{x, top}, {width, height}}, look.accent);
    }
    if (torch_.empty()) return;
    const Picture& torch = torch_[static_cast<size_t>(std::floor(play_.elapsed() * 12)) % torch_.size()];
    const float torch_height = 0.42F * height;
    const float torch_width = torch_height * static_cast<float>(torch->get_width()) / static_cast<float>(torch->get_height());
    const float torch_top = top + 0.22F * height;
    draw_texture_rect(torch, {{x - torch_width - 4, torch_top}, {torch_width, torch_height}}, false);
    draw_texture_rect(torch, {{x + width + 4, torch_top}, {torch_width, torch_height}}, false);
}

void DungeonRun::draw_obstacles(const DR::MapLook& look) {
    const float lane = static_cast<float>(play_.lane_width());
    const double time = play_.elapsed();
    const double ground = play_.ground_y();
    for (const DR::Obstacle& entry : play_.obstacles()) {
        const float width = drawn_width(entry.kind) * lane;
        float x = static_cast<float>(play_.lane_center(entry.lane));
        float y = static_cast<float>(entry.y);
        if ((entry.kind == DR::Kind::Crystal || entry.kind == DR::Kind::Exp) && !reduced_motion_) {
            // Treasure bobs by up to 3 pixels. Including the item's own y shifts the phase, so
            // items at different heights don't move in step. Only the drawing moves, not the
            // obstacle.
            y += static_cast<float>(std::sin(6 * time + 0.02 * entry.y) * 3);
        }
        Picture picture = picture_of(entry.kind);
        if (entry.kind == DR::Kind::Spikes && !spikes_.empty()) {
            // Spikes rise as they near the hero: frame 0 at 300 pixels or more, frame 1 at 185,
            // frame 3 from 70 on. The min keeps the index valid if fewer frames were loaded.
            const double d = ground - entry.y;
            const int frame = std::min(static_cast<int>(std::floor(3 * std::clamp((300 - d) / 230, 0.0, 1.0))),
                                       static_cast<int>(spikes_.size()) - 1);
            picture = spikes_[static_cast<size_t>(frame)];
        }
        if (!picture) {
            draw_circle({x, y}, 14, look.accent);
            continue;
        }
        // Rocks are drawn 1.18 times wider than their table width, over a soft shadow and a faint
        // copy 4 pixels larger that forms a rim. The order matters, as the solid picture must
        // cover both.
        if (entry.kind == DR::Kind::Rock) {
            const float rock_width = width * 1.18F;
            const float height = minigame_art::height_for(picture, rock_width);
            draw_circle({x, y + height * 0.35F}, rock_width * 0.45F, {0, 0, 0, 0.35F});
            draw_texture_rect(picture, {{x - rock_width / 2 - 2, y - height / 2 - 2}, {rock_width + 4, height + 4}},
                              false, {1, 1, 1, 0.45F});
            draw_texture_rect(picture, {{x - rock_width / 2, y - height / 2}, {rock_width, height}}, false);
            continue;
        }
        const float height = minigame_art::height_for(picture, width);
        draw_texture_rect(picture, {{x - width / 2, y - height / 2}, {width, height}}, false);
    }
}

// Progress t runs from 0 at birth towards 1. Halfway through, a spark is 59 pixels wide at half
// alpha, and dust with 4 frames shows frame 2.
void DungeonRun::draw_effects() {
    for (const Effect& effect : effects_) {
        const float t = static_cast<float>(1 - effect.life / effect.max_life);
        if (effect.spark) {
            if (!impact_) continue;
            const float side = 42 + 34 * t;
            draw_texture_rect(impact_, {effect.pos - engine::Vector2{side / 2, side / 2}, {side, side}}, false,
                              {1, 1, 1, 1 - t});
        } else if (!dust_.empty()) {
            // The min guards the last index should rounding bring t up to 1.
            const size_t frame = std::min(dust_.size() - 1, static_cast<size_t>(t * static_cast<float>(dust_.size())));
            constexpr float SIDE = 58;
            // Placed with 0.7 of its height above the point, so the cloud sits mostly over the
            // ground line.
            draw_texture_rect(dust_[frame], {effect.pos - engine::Vector2{SIDE / 2, SIDE * 0.7F}, {SIDE, SIDE}}, false,
                              {1, 1, 1, 1 - 0.75F * t});
        }
    }
}

void DungeonRun::draw_treasure() {
    const engine::Vector2 size = get_size();
    const float ground = static_cast<float>(play_.ground_y()) - 14;
    if (treasure_pile_) {
        const float width = std::min(176.0F, 0.46F * size.x);
        const float height = minigame_art::height_for(treasure_pile_, width);
        draw_texture_rect(treasure_pile_, {{0.22F * size.x - width / 2, ground - height}, {width, height}}, false);
    }
    if (chest_open_) {
        const float width = std::min(150.0F, 0.4F * size.x);
        const float height = minigame_art::height_for(chest_open_, width);
        // The pulse adds up to 3 pixels to the chest. Half of the added width goes to each side
        // and all the added height goes up, so its base stays on the ground.
        const float pulse = reduced_motion_ ? 0.0F : static_cast<float>(std::sin(5 * play_.elapsed()) * 3);
        draw_texture_rect(chest_open_,
                          {{0.72F * size.x - width / 2 - pulse / 2, ground - height - pulse}, {width + pulse, height + pulse}},
                          false);
    }
}

// Draws the shadow on the ground and the hero above it by the jump height. Under reduced motion
// the hero appears in the target lane at once instead of sliding across.
void DungeonRun::draw_hero() {
    const float feet_x = static_cast<float>(play_.lane_center(reduced_motion_ ? play_.target_lane() : play_.lane()));
    const float ground = static_cast<float>(play_.ground_y());
    const double height_above = play_.jump_height();
    // The shadow shrinks with height: at 62 pixels up its scale is about 0.70, and it never goes
    // below 0.35. The transform below flattens the circle into an ellipse.
    const float s = static_cast<float>(std::clamp(1 - height_above / 210, 0.35, 1.0));
    draw_set_transform({feet_x, ground + 5}, 0, {s, s * 0.35F});
    draw_circle({}, SHADOW_RADIUS, {0, 0, 0, 0.36F});
    const engine::Vector2 feet{feet_x, ground - static_cast<float>(height_above)};
    if (hero_frames_.empty() || hero_source_.size.y <= 0) {
        // The shadow's squashed transform is still set, so it must be cleared before drawing at
        // node coordinates.
        draw_set_transform({});
        draw_circle(feet - engine::Vector2{0, 20}, 13, {0.96F, 0.92F, 0.82F, 1});
        return;
    }
    const bool escape = play_.phase() == DR::Phase::Escape;
    const auto frame = static_cast<size_t>(std::floor(play_.elapsed() * hero_fps_ * (escape ? 1.18 : 1.0))) %
                       hero_frames_.size();
    const Picture& picture = hero_frames_[frame];
    // Keeps the proportions of the measured bounds: a source of 100 by 144 is drawn 50 by 72.
    const float width = HERO_HEIGHT * hero_source_.size.x / hero_source_.size.y;
    // Leans the hero by up to 0.13 radians, about 7 degrees, one way while rising and the other
    // while falling.
    const float tilt = reduced_motion_ ? 0.0F
                                       : static_cast<float>(std::clamp(-play_.jump_velocity() / DR::JUMP_POWER * 0.13, -0.13, 0.13));
    const float r = static_cast<float>(std::clamp(height_above / 62, 0.0, 1.0));
    // The origin is at the feet, so tilt and stretch leave them in place. From 62 pixels up the
    // hero is at full stretch, 6 percent narrower and 8 percent taller.
    draw_set_transform(feet, tilt, {1 - 0.06F * r, 1 + 0.08F * r});
    if (picture) draw_texture_rect_region(picture, {{-width / 2, -HERO_HEIGHT}, {width, HERO_HEIGHT}}, hero_source_);
    draw_set_transform({});
}

void DungeonRun::draw_counters() {
    const std::shared_ptr<engine::Font> font = get_theme_default_font();
    if (!font) return;
    // The outline goes first so the fill lies on top of it.
    const auto line = [&](float y, const std::string& text, float size) {
        draw_string_outline(*font, {18, y}, text, engine::HorizontalAlignment::Left, -1, size, 2, OUTLINE);
        draw_string(*font, {18, y}, text, engine::HorizontalAlignment::Left, -1, size, engine::Color::hex("#fff1c6"));
    };
    line(32, "CRYSTALS " + std::to_string(play_.crystals()) + "/" + std::to_string(DR::MAX_CRYSTALS) + "   EXP " +
                 std::to_string(play_.exp_pickups()),
         15);
    line(50, "WAYFARER " + std::to_string(play_.wayfarer_keys()) + "   WARDEN " + std::to_string(play_.warden_keys()),
         12);
}

// Draws only the four edge strips of the panel picture, so its middle doesn't cover the game. The
// side strips start below the top one and end above the bottom one, so the corners aren't drawn
// twice.
void DungeonRun::draw_frame_edges() {
    const Picture picture = frame_ ? frame_->get_texture() : nullptr;
    const engine::Vector2 size = get_size();
    if (!picture || picture->get_width() <= 0) return;
    // The frame's picture is made larger than the node; its edge strips keep their share of it.
    const engine::Vector2 source{static_cast<float>(picture->get_width()), static_cast<float>(picture->get_height())};
    // For a picture 732 wide on a node 366 wide, 10 node pixels take 20 source pixels. The same
    // value serves the vertical edges, so both axes must share one scale. _draw() has already
    // ruled out a zero width.
    const float edge = FRAME_EDGE * source.x / size.x;
    const float side_height = source.y - 2 * edge;
    draw_texture_rect_region(picture, {{}, {size.x, FRAME_EDGE}}, {{}, {source.x, edge}});
    draw_texture_rect_region(picture, {{0, size.y - FRAME_EDGE}, {size.x, FRAME_EDGE}},
                             {{0, source.y - edge}, {source.x, edge}});
    draw_texture_rect_region(picture, {{0, FRAME_EDGE}, {FRAME_EDGE, size.y - 2 * FRAME_EDGE}},
                             {{0, edge}, {edge, side_height}});
    draw_texture_rect_region(picture, {{size.x - FRAME_EDGE, FRAME_EDGE}, {FRAME_EDGE, size.y - 2 * FRAME_EDGE}},
                             {{source.x - edge, edge}, {edge, side_height}});
}

void DungeonRun::_draw() {
    const engine::Vector2 size = get_size();
    if (size.x <= 1 || size.y <= 1) return;
    const DR::MapLook& look = DR::MAPS[static_cast<size_t>(play_.map_index())];
    const DR::Phase phase = play_.phase();
    const double e = play_.elapsed();
    engine::Vector2 shake;
    // The shake grows as the escape runs out, from 2 pixels with 5 seconds left to 5.5 at zero.
    // Different rates for x and y keep it from running along one line.
    if (phase == DR::Phase::Escape && !reduced_motion_) {
        shake = engine::Vector2{static_cast<float>(std::sin(41 * e)), static_cast<float>(std::cos(33 * e))} *
                static_cast<float>(2 + (5 - play_.time_remaining()) * 0.7);
    }
    // Everything before the hero shakes with the keep; the hero and what follows stand still.
    draw_set_transform(shake);
    // Reaches 12 pixels past each side, more than the largest shake, so no bare strip shows at the
    // edges. Until the hero is drawn, nothing called here may reset the transform, or the rest of
    // the scene would stop shaking.
    minigame_art::draw_backdrop(*this, {{-12, -12}, {size.x + 24, size.y + 24}}, engine::Color::hex("#aaa0b8"));
    draw_floor(look);
    for (const float x : {static_cast<float>(DR::TRACK_MARGIN), size.x - static_cast<float>(DR::TRACK_MARGIN)}) {
        draw_rect({{x - 3, 0}, {6, size.y}}, faded(look.wall, 0.9F));
        draw_rect({{x - 0.5F, 0}, {1, size.y}}, faded(look.accent, 0.35F));
    }
    if (phase == DR::Phase::Escape || phase == DR::Phase::Treasure) draw_door(look);
    draw_obstacles(look);
    draw_effects();
    if (phase == DR::Phase::Treasure) draw_treasure();
    draw_set_transform({});
    draw_hero();
    if (phase == DR::Phase::Treasure) {
        // A light golden wash over the scene and the hero; the title, counters and border come
        // later and keep their full colour.
        draw_rect({{}, size}, faded(engine::Color::hex("#f4bf5d"), 0.14F));
        if (const std::shared_ptr<engine::Font> font = get_theme_default_font()) {
            draw_string_outline(*font, {0, 0.34F * size.y}, "TREASURE ROOM!", engine::HorizontalAlignment::Center,
                                size.x, 26, 2, OUTLINE);
            draw_string(*font, {0, 0.34F * size.y}, "TREASURE ROOM!", engine::HorizontalAlignment::Center, size.x, 26,
                        engine::Color::hex("#ffe395"));
        }
    }
    // Tints the screen for 0.1 seconds out of every 0.4: at 1.25 seconds floor(12.5) = 12 divides
    // by 4 and it is lit, at 1.35 it is not.
    if (phase == DR::Phase::Escape && static_cast<int64_t>(std::floor(10 * e)) % 4 == 0) {
        draw_rect({{}, size}, faded(look.accent, 0.08F));
    }
    draw_counters();
    draw_frame_edges();
}
