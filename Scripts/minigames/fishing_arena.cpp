/*
 * Joins a fishing_play simulation to the screen: pointer events and elapsed time go in, signals
 * and drawing come out. Frames are cut into fixed steps for play_, after which the hook button is
 * brought in line with the phase and a redraw is queued. Pointer events pass one gate,
 * takes_input, and are turned into local coordinates before play_ sees them. Drawing keeps no
 * state of its own: poses, sways and splashes are computed from the phase and times held by play_.
 * Since the water and the button position follow from the size, play_ must be given the size
 * before place_hook runs.
 */
#include "Scripts/minigames/fishing_arena.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/fish_catalog.h"
#include "Scripts/ui/audio_manager.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/canvas/viewport.h"
#include "engine/core/resource_cache.h"
#include "engine/input/input_events.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/services.h"
#include "engine/ui/base_button.h"
#include "engine/ui/button.h"
#include "engine/ui/style_box.h"

namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

constexpr float PI = std::numbers::pi_v<float>;
constexpr Color WATER{0.16F, 0.42F, 0.46F, 0.55F};
constexpr Color WATER_EDGE = Color::from_rgba8(0x77, 0xa9, 0xad);
constexpr Color LINE{0.93F, 0.93F, 0.88F, 0.85F};
constexpr Color BOBBER = Color::from_rgba8(0xf4, 0xf0, 0xe4);
constexpr Color BOBBER_BAND = Color::from_rgba8(0xd8, 0x4a, 0x3c);
constexpr Color SPLASH{0.85F, 0.95F, 1.0F, 0.8F};
constexpr Color HINT = Color::from_rgba8(0xff, 0xe0, 0xa0);
constexpr Color REEL_BACK{0.05F, 0.04F, 0.08F, 0.7F};
constexpr Color FINGER{1.0F, 0.97F, 0.88F, 0.95F};
// Indexed by play_.pull(), so the pull must stay within 0 to 2.
constexpr std::array<Color, 3> PULL_COLOURS = {Color::from_rgba8(0x86, 0xe0, 0xa0), Color::from_rgba8(0xff, 0xd1, 0x6a),
                                               Color::from_rgba8(0xff, 0x80, 0x6d)};
constexpr Color SHADOW_TINT{0.06F, 0.13F, 0.17F, 0.8F};
constexpr float ROD_WIDTH = 112.0F;

std::shared_ptr<engine::Texture> load(std::string_view path) {
    return engine::ResourceCache::load<engine::Texture>(std::string(path));
}

// Makes a flat silhouette: the picture's alpha gives the shape and every pixel takes the same dark
// colour. Returns null when the picture or its pixels cannot be had, and the drawing code skips
// such shadows.
std::shared_ptr<engine::Texture> shadow_of(std::string_view fish) {
    const std::shared_ptr<engine::Texture> picture = load(fish_catalog::texture_path(fish));
    if (!picture) return nullptr;
    const std::shared_ptr<engine::Image> image = picture->get_image();
    if (!image) return nullptr;
    // The loop below reads the rows as four bytes per pixel, so the image must be in that format
    // first.
    image->convert(engine::Image::Format::RGBA8);
    const engine::PixelRows<engine::Rgba8> rows = image->pixel_rows();
    const engine::Rgba8 ink{static_cast<uint8_t>(std::lround(SHADOW_TINT.r * 255)),
                            static_cast<uint8_t>(std::lround(SHADOW_TINT.g * 255)),
                            static_cast<uint8_t>(std::lround(SHADOW_TINT.b * 255)), 0};
    for (int y = 0; y < rows.height(); ++y) {
        for (engine::Rgba8& pixel : rows[y]) {
            // The old alpha is read before the pixel is overwritten. It is scaled rather than
            // replaced, which keeps soft edges soft: 255 becomes 204, 128 becomes 102 and 0 stays
            // 0.
            const auto alpha = static_cast<uint8_t>(std::lround(pixel.a * SHADOW_TINT.a));
            pixel = ink;
            pixel.a = alpha;
        }
    }
    return engine::ImageTexture::create_from_image(*image);
}

// With y pointing down, a positive angle turns clockwise on screen: (1, 0) turned by PI / 2
// becomes (0, 1), which points down.
Vector2 rotated(Vector2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

void arrow(engine::CanvasItem& canvas, Vector2 from, Vector2 to, Color colour, float width = 3.0F) {
    canvas.draw_line(from, to, colour, width);
    const Vector2 d = to - from;
    const float l = std::hypot(d.x, d.y);
    // A line shorter than a pixel has no useful direction, and a length of zero would divide by
    // zero below, so it gets no head.
    if (l < 1) return;
    // This vector runs 9 pixels back from the tip along the line; turned by half a radian either
    // way it gives the two barbs.
    const Vector2 back = d * (-9.0F / l);
    canvas.draw_line(to, to + rotated(back, 0.5F), colour, width);
    canvas.draw_line(to, to + rotated(back, -0.5F), colour, width);
}

// May return null when no audio service is registered, so callers check before playing.
AudioManager* audio() { return engine::services::get<AudioManager>("AudioManager"); }

}  // namespace

namespace fishing_arena {

const std::array<std::shared_ptr<engine::Texture>, fishing_play::SHADOWS>& silhouettes() {
    // Built on the first call and shared by all later ones. With six shadows the last index is 3 *
    // 5 = 15, so the catalogue needs at least 16 fish.
    static const std::array<std::shared_ptr<engine::Texture>, fishing_play::SHADOWS> made = [] {
        std::array<std::shared_ptr<engine::Texture>, fishing_play::SHADOWS> shadows;
        for (size_t i = 0; i < shadows.size(); ++i) shadows[i] = shadow_of(fish_catalog::FISH[3 * i].id);
        return shadows;
    }();
    return made;
}

}  // namespace fishing_arena

FishingArena::FishingArena() : MinigameGame("FishingArena") {
    set_mouse_filter(MouseFilter::Ignore);
    set_texture_filter(engine::TextureFilter::Linear);
    play_.on_status = [this](const std::string& text, const std::string& phase) { status_changed.emit(text, phase); };
    play_.on_meters = [this](double tension, double progress) { meters_changed.emit(tension, progress); };
    // Processing is switched off before finished is emitted. A listener that starts the next round
    // at once therefore keeps the processing that start() turns on; in the other order it would be
    // switched off again.
    play_.on_finished = [this](bool caught) {
        if (hook_) hook_->hide();
        set_process(false);
        finished.emit(engine::Dictionary{{"caught", caught}});
    };
    play_.on_whoosh = [] {
        if (AudioManager* service = audio()) service->play_whoosh();
    };
    play_.on_splash = [] {
        if (AudioManager* service = audio()) service->play_splash();
    };
}

void FishingArena::_ready() {
    set_name("FishingArena");
    // Called for its side effect: the pictures are recoloured here and not during the first draw.
    fishing_arena::silhouettes();
    const std::string champion = champion_progress::active_id();
    // An unknown champion leaves both frame lists empty, and the angler is then not drawn.
    if (champion_catalog::find(champion) != nullptr) {
        idle_frames_ = champion_catalog::frames(champion, false);
        running_frames_ = champion_catalog::frames(champion, true);
        // Pictures that failed to load are dropped, because draw_angler uses the chosen frame
        // without a null check.
        std::erase(idle_frames_, nullptr);
        std::erase(running_frames_, nullptr);
    }
    hook_ = menu_page_ui::inventory_button(*this, "HookFish", "HOOK!", {156, 52}, [this] { hook_fish(); });
    menu_page_ui::set_actionable(*hook_, true);
    hook_->hide();
    play_.set_size(get_size());
    place_hook();
}

void FishingArena::start(const MinigameRound& round) {
    // The arena may have been laid out anew since the last round, so the size is passed on before
    // play_ starts.
    play_.set_size(get_size());
    fixed_.reset();
    play_.start(round.seed, reduced_motion_);
    if (hook_) hook_->hide();
    set_process(true);
    queue_redraw();
}

void FishingArena::stop() {
    play_.stop();
    if (hook_) hook_->hide();
    // A finished round has switched processing off, so it is turned on again to keep the pond
    // animated.
    set_process(true);
    queue_redraw();
}

void FishingArena::release_pointer() { play_.release_pointer(); }

// Only the reeling phase has a countdown to report; in the others the result is empty rather than
// zero.
std::optional<double> FishingArena::time_left() const {
    if (play_.phase() != "reeling") return std::nullopt;
    return play_.reel_remaining();
}

void FishingArena::hook_fish() {
    // A press counts only while the arena is running and visible; after the end of a round
    // processing is off and the press is dropped.
    if (!is_processing() || !is_visible_in_tree()) return;
    // The button goes away only if play_ accepted the hook, otherwise it stays for another press.
    if (play_.hook_fish() && hook_) hook_->hide();
    queue_redraw();
}

void FishingArena::_process(double delta) { advance(delta); }

void FishingArena::advance(double delta) {
    fixed_.run(delta, [this](double dt) {
        // One frame can hold several fixed steps and any of them may end the round, so this is
        // checked before each step and not once per frame.
        if (!play_.ended()) play_.step(dt);
    });
    update_hook();
    queue_redraw();
}

void FishingArena::update_hook() {
    if (!hook_) return;
    // The phase alone decides whether the button shows, so a bite that runs out hides it on the
    // next frame without a callback.
    if (play_.phase() != "biting") {
        if (hook_->is_visible()) hook_->hide();
        return;
    }
    char caption[24];
    std::snprintf(caption, sizeof caption, "HOOK! %.1fs", play_.hook_remaining());
    hook_->set_text(caption);
    if (!hook_->is_visible()) {
        // The button is placed before it is shown, so it does not appear at an outdated position.
        place_hook();
        hook_->show();
    }
}

void FishingArena::place_hook() {
    if (!hook_) return;
    const Rect2 water = play_.water_rect();
    // Centred 10 pixels below the water: an arena 400 wide puts the left edge at 122. The 156 by
    // 52 matches the size the button was created with.
    hook_->set_rect(Rect2((get_size().x - 156) / 2, water.end().y + 10, 156, 52));
}

void FishingArena::_notification(int what) {
    if (what == NotificationResized) {
        // A drag under way was measured in the old layout, so it is let go before the size
        // changes. The hook is placed last because it follows the new water rectangle.
        play_.release_pointer();
        play_.set_size(get_size());
        place_hook();
        queue_redraw();
    } else if (what == NotificationFocusOut) {
        // Once focus is lost the matching release event may never arrive, so the pointer is let go
        // here.
        play_.release_pointer();
    }
}

bool FishingArena::takes_input() const {
    // Pointer input matters while aiming a cast and while turning the reel. The bite is answered
    // with the hook button instead, so presses on the pond are ignored then.
    return is_processing() && can_process() && is_visible_in_tree() &&
           (play_.phase() == "ready" || play_.phase() == "reeling");
}

// Tells whether a point lies on a visible button elsewhere in the parent's tree, so that pressing
// it does not also start a cast. The tree is walked with an explicit stack, and the arena's own
// branch is skipped. Disabled buttons count too, since only visibility and position are tested.
bool FishingArena::on_host_button(Vector2 canvas_point) const {
    const engine::Node* host = get_parent();
    if (host == nullptr) return false;
    std::vector<const engine::Node*> open{host};
    while (!open.empty()) {
        const engine::Node* node = open.back();
        open.pop_back();
        if (node == this) continue;
        if (const auto* button = dynamic_cast<const engine::BaseButton*>(node)) {
            if (button->is_visible_in_tree() && button->get_global_rect().has_point(canvas_point)) return true;
        }
        for (const engine::Node* child : node->get_children()) open.push_back(child);
    }
    return false;
}

bool FishingArena::pointer_press(int pointer, Vector2 canvas_point) {
    if (!takes_input()) return false;
    // A press outside the viewport or on a host button is still passed on, but with leave to start
    // withheld; play_ decides what remains of it.
    const bool may_start = get_viewport_rect().has_point(canvas_point) && !on_host_button(canvas_point);
    return play_.press(pointer, make_canvas_position_local(canvas_point), may_start);
}

bool FishingArena::pointer_move(int pointer, Vector2 canvas_point) {
    return takes_input() && play_.move(pointer, make_canvas_position_local(canvas_point));
}

bool FishingArena::pointer_release(int pointer, Vector2 canvas_point) {
    return takes_input() && play_.release(pointer, make_canvas_position_local(canvas_point));
}

void FishingArena::_input(engine::InputEvent& event) {
    bool used = false;
    if (const auto* touch = dynamic_cast<const engine::InputEventScreenTouch*>(&event)) {
        // Touches keep their own index as pointer number while the mouse uses -1, so the two
        // cannot be confused.
        used = touch->pressed ? pointer_press(touch->index, touch->position)
                              : pointer_release(touch->index, touch->position);
    } else if (const auto* drag = dynamic_cast<const engine::InputEventScreenDrag*>(&event)) {
        used = pointer_move(drag->index, drag->position);
    } else if (const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event)) {
        // Mouse events synthesised from touches are skipped, or one tap would be handled twice.
        if (button->emulated || button->button != engine::MouseButton::Left) return;
        used = button->pressed ? pointer_press(-1, button->position) : pointer_release(-1, button->position);
    } else if (const auto* motion = dynamic_cast<const engine::InputEventMouseMotion*>(&event)) {
        if (motion->emulated) return;
        used = pointer_move(-1, motion->position);
    }
    // Unused events are left unhandled so that other nodes can still receive them.
    if (used) {
        event.set_handled();
        queue_redraw();
    }
}

void FishingArena::_draw() {
    const std::shared_ptr<engine::Texture> rod = load(fishing_arena::ROD);
    // Without the rod or the reel mount nothing is drawn at all. draw_rod_and_line depends on this
    // check, as it reads the rod's size without testing for null.
    if (!rod || !load(fishing_arena::REEL_MOUNT)) return;
    const std::string& phase = play_.phase();
    const auto e = static_cast<float>(play_.elapsed());
    const bool fighting = phase == "biting" || phase == "reeling";
    const Rect2 water = play_.water_rect();
    static const std::shared_ptr<engine::StyleBoxFlat> pond = [] {
        auto style = std::make_shared<engine::StyleBoxFlat>();
        style->set_bg_color(WATER);
        style->set_border_width_all(1);
        style->set_border_color(WATER_EDGE);
        style->set_corner_radius_all(14);
        return style;
    }();
    pond->draw(*this, water);
    if (phase != "idle") {
        const auto& shadows = fishing_arena::silhouettes();
        for (int i = 0; i < fishing_play::SHADOWS; ++i) {
            // The fish on the hook is left out here because draw_rod_and_line draws it under the
            // bobber; otherwise it would show twice.
            if (fighting && i == play_.attracted()) continue;
            const std::shared_ptr<engine::Texture>& shadow = shadows[static_cast<size_t>(i)];
            if (!shadow) continue;
            // Sizes vary by index so the shadows look different: fish 0 is 36 by 18 and fish 5 is
            // 51 by 24.
            const Vector2 size{36.0F + 3.0F * i, 18.0F + 3.0F * static_cast<float>(i % 3)};
            const Vector2 at = play_.fish_position(i);
            const bool left = play_.facing_left(i);
            // A negative width mirrors the picture for a fish that faces left.
            draw_texture_rect(shadow, Rect2(at - size * 0.5F, {left ? -size.x : size.x, size.y}), false);
        }
    }
    float bob = 0;
    if (!reduced_motion_) {
        // The same offset goes to the angler and to the rod, which keeps the rod in the hand while
        // both bob.
        bob = phase == "reeling" ? std::sin(9 * e) * 2.5F : std::sin(2.4F * e) * 1.5F;
    }
    draw_angler(bob);
    draw_rod_and_line(bob);
    if (phase == "ready") draw_aim();
    if (phase == "reeling") draw_reel();
}

void FishingArena::draw_angler(float bob) {
    const bool running = play_.phase() == "reeling";
    // Running frames are used during the fight if there are some; otherwise the idle ones stand
    // in.
    const auto& frames = running && !running_frames_.empty() ? running_frames_ : idle_frames_;
    if (frames.empty()) return;
    size_t index = 0;
    if (!reduced_motion_) {
        const double fps = running ? 7.0 : 3.0;
        // Frames loop with elapsed time: at 7 frames a second, 1.5 seconds gives 10, which in a
        // set of 4 is frame 2. Reduced motion stays on frame 0.
        index = static_cast<size_t>(std::floor(play_.elapsed() * fps)) % frames.size();
    }
    const std::shared_ptr<engine::Texture>& frame = frames[index];
    // The angler takes 22 percent of the arena's height within limits: 500 gives 110, while 300
    // would give 66 and is raised to 74.
    const float height = std::clamp(0.22F * get_size().y, 74.0F, 140.0F);
    const float width = height * static_cast<float>(frame->get_width()) / std::max(1, frame->get_height());
    const Vector2 grip = play_.rod_grip();
    // The picture is hung on the rod grip, which lies 72 percent across it and 10 pixels above its
    // lower edge.
    draw_texture_rect(frame, Rect2(grip.x - 0.72F * width, grip.y + 10 - height + bob, width, height), false);
}

void FishingArena::draw_rod_and_line(float bob) {
    const std::shared_ptr<engine::Texture> rod = load(fishing_arena::ROD);
    const std::string& phase = play_.phase();
    const auto e = static_cast<float>(play_.elapsed());
    float turn = 0;
    if (phase == "ready" && play_.tracking()) {
        // The rod leans with the drag: 60 pixels of pull give 0.4 radians, and from 75 pixels on
        // it stays at 0.5.
        turn = std::min(0.5F, static_cast<float>(play_.pull_back()) / 150.0F);
    } else if (phase == "casting") {
        // Half a sine wave over the cast: the rod starts at 0, swings to -0.35 radians midway and
        // is back at 0 at the end. The clamp holds it there if the phase time runs past the cast.
        turn = -std::sin(PI * std::clamp(static_cast<float>(play_.phase_time() / fishing_play::CAST_SECONDS), 0.0F,
                                         1.0F)) * 0.35F;
    } else if (phase == "reeling" && !reduced_motion_ && play_.pull() > 0) {
        turn = std::sin((play_.pull() == 1 ? 4.0F : 8.0F) * e) * 0.06F;
    }
    const Vector2 grip = play_.rod_grip() + Vector2{0, bob};
    const float height = ROD_WIDTH * static_cast<float>(rod->get_height()) / std::max(1, rod->get_width());
    // The origin moves to the grip, so the rod turns about its lower left corner. The transform
    // has to be reset afterwards or all later drawing would be turned as well.
    draw_set_transform(grip, turn);
    draw_texture_rect(rod, Rect2(0, -height, ROD_WIDTH, height), false);
    draw_set_transform({0, 0});
    if (!play_.casting_out() && !play_.ended()) return;
    if (play_.phase() == "escaped") return;
    // The line starts at the tip inside the rod picture, 96 percent across and 94 percent up. It
    // uses the same turn and bob as the rod, or the line would come loose from it.
    const Vector2 tip = grip + rotated({0.96F * ROD_WIDTH, -0.94F * height}, turn);
    Vector2 bobber = play_.bobber();
    if (!reduced_motion_ && (phase == "biting" || phase == "reeling")) {
        bobber += Vector2{std::sin(8 * e) * (2.0F + 3.0F * play_.pull()), std::sin(5 * e) * 2.0F};
    }
    draw_line(tip, bobber, LINE, 1.0F);
    const double splash = play_.splash_time();
    // A negative splash time means there is no splash to draw.
    if (splash >= 0) {
        const Vector2 at = play_.cast_point();
        const auto t = static_cast<float>(splash / fishing_play::SPLASH_SECONDS);
        Color ring = SPLASH;
        // The ring widens as it fades: at the start its radius is 7 with alpha 0.8, halfway 25
        // with 0.4, and at the end 43 and invisible. Reduced motion shows one still ring.
        ring.a = reduced_motion_ ? 0.7F : 0.8F * (1.0F - t);
        const float radius = reduced_motion_ ? 14.0F : 7.0F + 36.0F * t;
        for (const float k : {1.0F, 0.6F}) {
            // Squeezing y to 0.4 turns the circle into an ellipse that seems to lie on the water.
            draw_set_transform(at, 0, {1.0F, 0.4F});
            draw_arc({0, 0}, radius * k, 0, 2 * PI, 32, ring, 2.0F);
            draw_set_transform({0, 0});
        }
        if (!reduced_motion_ && splash < 0.55) {
            const auto s = static_cast<float>(splash);
            for (int i = 0; i < 7; ++i) {
                const float spread = (static_cast<float>(i) - 3.0F) * 6.0F;
                // The drops fly in an arc: they peak almost 8 pixels up after about 0.17 seconds,
                // pass their starting height at about 0.35 and then fall below it until they
                // vanish.
                const float rise = 90.0F * s - 260.0F * s * s;
                draw_rect(Rect2(at.x + spread * (1 + 2 * s) - 1, at.y - rise - 1, 3, 3), SPLASH);
            }
        }
    }
    if (phase == "biting" || phase == "reeling") {
        // The index is raised to 0 if play_ reports a negative one, which would otherwise read
        // outside the array. A missing picture simply draws no fish.
        if (const auto& shadow = fishing_arena::silhouettes()[static_cast<size_t>(std::max(0, play_.attracted()))]) {
            // A stronger pull makes the fish sway wider and faster: 3 pixels at pull 0, 11 at pull
            // 2.
            const float sway =
                reduced_motion_ ? 0.0F : std::sin(e * (3.0F + 3.0F * play_.pull())) * (3.0F + 4.0F * play_.pull());
            draw_texture_rect(shadow, Rect2(bobber.x - 20 + sway, bobber.y + 18 - 10, 40, 20), false);
        }
    }
    draw_circle(bobber, 5.0F, BOBBER);
    draw_arc(bobber, 4.0F, 0.15F, PI - 0.15F, 8, BOBBER_BAND, 2.0F);
}

void FishingArena::draw_aim() {
    // During a drag the player's own movement is drawn: from the start to the furthest pull, and
    // from there to the aim point.
    if (play_.tracking()) {
        draw_circle(play_.drag_start(), 4.0F, HINT);
        arrow(*this, play_.drag_start(), play_.drag_peak(), HINT);
        const Vector2 aim = play_.aim_point();
        arrow(*this, play_.drag_peak(), aim, FINGER);
        draw_arc(aim, 9.0F, 0, 2 * PI, 24, FINGER, 2.0F);
        return;
    }
    const float bob = reduced_motion_ ? 0.0F : std::sin(3.0F * static_cast<float>(play_.elapsed())) * 5.0F;
    const Vector2 grip = play_.rod_grip();
    const Vector2 base{grip.x + 70, grip.y - 70 + bob};
    // Before a drag two arrows teach the gesture, one 36 pixels down and beside it one 46 pixels
    // up.
    arrow(*this, base, base + Vector2{0, 36}, HINT);
    arrow(*this, base + Vector2{22, 36}, base + Vector2{22, -10}, FINGER);
}

void FishingArena::draw_reel() {
    const Vector2 c = play_.reel_center();
    const auto r = static_cast<float>(play_.reel_radius());
    const Color colour = PULL_COLOURS[static_cast<size_t>(play_.pull())];
    draw_circle(c, r + 14, REEL_BACK);
    const float angle = static_cast<float>(play_.reel_angle());
    if (const auto mount = load(fishing_arena::REEL_MOUNT)) {
        draw_texture_rect(mount, Rect2(c - Vector2{r, r}, {2 * r, 2 * r}), false);
    }
    if (const auto spool = load(fishing_arena::REEL_SPOOL)) {
        draw_set_transform(c, angle);
        draw_texture_rect(spool, Rect2(Vector2{-0.7F * r, -0.7F * r}, {1.4F * r, 1.4F * r}), false);
        draw_set_transform({0, 0});
    }
    // The crank end is computed with the spool's angle instead of drawn under its transform, so
    // the grip travels round with it but stays upright.
    const Vector2 crank = c + rotated({0.85F * r, 0.2F * r}, angle);
    draw_line(c, crank, Color::from_rgba8(0xc9, 0xc2, 0xb2), 4.0F);
    if (const auto grip = load(fishing_arena::REEL_GRIP)) {
        draw_texture_rect(grip, Rect2(crank - Vector2{9, 9}, {18, 18}), false);
    }
    draw_arc(c, r + 10, 0.2F, 2 * PI - 0.2F, 48, colour, 4.0F);
    Vector2 finger;
    if (play_.finger_on_reel()) {
        finger = play_.finger_point();
    } else {
        // With no finger on the reel a marker circles the ring at the speed play_ gives, as an
        // example to follow: at 2 radians a second it stands at 6 radians after 3 seconds.
        const auto a = static_cast<float>(play_.marker_speed() * play_.elapsed());
        finger = c + rotated({r + 10, 0}, a);
    }
    draw_circle(finger, 7.0F, FINGER);
    for (const float side : {-1.0F, 1.0F}) {
        // The side arrows sit 16 pixels outside the coloured ring and share its colour, so the
        // strength of the pull can also be read beside the reel.
        const Vector2 top{c.x + side * (r + 26), c.y - 12};
        arrow(*this, top, top + Vector2{0, 24}, colour);
    }
}
