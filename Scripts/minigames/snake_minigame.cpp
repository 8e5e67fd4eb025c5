/*
 * Connects the snake round's rules to the screen: it feeds time and turns into round_, then draws
 * the board, food and snake from its state. Keys and swipes both end in turn, and frame time
 * passes through advance into round_.step. Each accepted turn or visible change sends the status,
 * and the end of a round emits finished once. start arms all of this again, while the greeting and
 * the swipe label are laid over the board and hidden as play begins. Drawing blends the previous
 * and current body, so movement looks smooth although the rules work in whole cells.
 */
#include "Scripts/minigames/snake_minigame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Scripts/pages/reward_icons.h"
#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/minigame_plays.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/pixel_status_label.h"
#include "engine/core/clock.h"
#include "engine/core/resource_cache.h"
#include "engine/input/input_events.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using engine::Vector2i;

constexpr float BOARD_TOP = 44.0F;
constexpr Color FRAME = Color::from_rgba8(0xcf, 0xa5, 0x6d);
constexpr Color BOARD_FILL{0x30 / 255.0F, 0x28 / 255.0F, 0x39 / 255.0F, 0.55F};
constexpr Color BOARD_SHADE{0x38 / 255.0F, 0x2f / 255.0F, 0x43 / 255.0F, 0.18F};
constexpr Color TITLE = Color::from_rgba8(0xff, 0xe0, 0xa0);
constexpr Color SPARK = Color::from_rgba8(0xba, 0xff, 0xcf);
constexpr Color SHADOW_INK{0.02F, 0.01F, 0.04F, 0.22F};
constexpr Color GREETING_FILL{0x23 / 255.0F, 0x1a / 255.0F, 0x32 / 255.0F, 0.94F};
constexpr float QUARTER_TURN = std::numbers::pi_v<float> / 2.0F;
constexpr double GREETING_FADE_SECONDS = 0.25;
constexpr int ARC_STEPS = 8;

std::shared_ptr<engine::Texture> load(std::string_view path) {
    return engine::ResourceCache::load<engine::Texture>(std::string(path));
}

float length(Vector2 v) { return std::hypot(v.x, v.y); }
// A zero vector stays zero instead of being divided by its length. draw_snake relies on this at
// the two ends of the body.
Vector2 unit(Vector2 v) {
    const float l = length(v);
    return l > 0 ? v * (1.0F / l) : Vector2{};
}
float angle_of(Vector2 v) { return std::atan2(v.y, v.x); }

// The point path with each bend rounded off: a quarter circle of min(half a cell, half the shorter leg).
std::vector<Vector2> rounded(const std::vector<Vector2>& points, float cell) {
    // Fewer than three points have no bend to round.
    if (points.size() < 3) return points;
    std::vector<Vector2> out{points.front()};
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const Vector2 in = points[i] - points[i - 1];
        const Vector2 on = points[i + 1] - points[i];
        const Vector2 a = unit(in);
        const Vector2 b = unit(on);
        // The cross product of the two unit directions is near 0 when the path runs straight on,
        // so the point is kept as it is. Past this test the bend is taken to be a right angle.
        if (std::abs(a.x * b.y - a.y * b.x) < 1e-4F) {
            out.push_back(points[i]);
            continue;
        }
        // Half the shorter leg is the limit because the next bend may need the other half; larger
        // arcs would overlap.
        const float r = std::min(0.5F * cell, 0.5F * std::min(length(in), length(on)));
        const Vector2 center = points[i] - a * r + b * r;
        for (int k = 0; k <= ARC_STEPS; ++k) {
            const float t = QUARTER_TURN * static_cast<float>(k) / ARC_STEPS;
            // At k = 0 this is the corner minus a·r, on the incoming leg, and at k = ARC_STEPS the
            // corner plus b·r, on the outgoing one. With a cell of 20 and legs of 20, r is 10 and
            // the arc joins the midpoints of both legs.
            out.push_back(center + b * (-r * std::cos(t)) + a * (r * std::sin(t)));
        }
    }
    out.push_back(points.back());
    return out;
}

}  // namespace

SnakeMinigame::SnakeMinigame() : MinigameGame("SnakeArena") {
    set_mouse_filter(MouseFilter::Ignore);
    set_clip_contents(true);
    // The body's texture coordinate grows with the snake's length and passes 1, so the texture has
    // to repeat.
    set_texture_repeat(engine::TextureRepeat::Enabled);
}

void SnakeMinigame::_ready() { build_greeting(); }

// Builds both overlays once, when the node is ready. Until then greeting_ and swipe_label_ are
// unset, which is why the other methods test them. Every part ignores the mouse, so the panel does
// not catch presses meant for the board.
void SnakeMinigame::build_greeting() {
    auto made = std::make_unique<engine::Control>("SnakeBossGreeting");
    made->set_mouse_filter(MouseFilter::Ignore);
    // Its own theme, so it reads the same on any screen.
    made->set_theme(menu_page_ui::inventory_theme());
    greeting_ = add_child(std::move(made));
    auto* panel = greeting_->add_child<engine::Panel>("GreetingPanel");
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_bg_color(GREETING_FILL);
    style->set_border_width_all(2);
    style->set_border_color(FRAME);
    style->set_corner_radius_all(10);
    panel->add_theme_stylebox_override("panel", style);
    panel->set_mouse_filter(MouseFilter::Ignore);
    auto* column = panel->add_child<engine::VBoxContainer>("GreetingColumn");
    column->set_mouse_filter(MouseFilter::Ignore);
    column->set_alignment(engine::BoxContainer::Alignment::Center);
    menu_page_ui::text(*column, enemy_catalog::definition(snake_minigame::BOSS_ID).name, 20);
    engine::TextureRect* portrait =
        menu_page_ui::icon(*column, enemy_catalog::portrait(snake_minigame::BOSS_ID), {130, 100});
    portrait->set_name("SnakeBossPortrait");
    portrait->set_h_size_flags(SizeShrinkCenter);
    menu_page_ui::text(*column, "\"Dinner won't chase\nitself. Get slithering!\"", 14);
    menu_page_ui::text(*column, "Start a round below.", 13);
    // The label is a child of this node and not of the greeting, so it can stay visible while the
    // greeting fades or is hidden. start shows it.
    swipe_label_ = menu_page_ui::pixel_text(*this, "Swipe to start", {220, 40}, 1.3F);
    swipe_label_->set_name("SnakeSwipeToStart");
    swipe_label_->set_mouse_filter(MouseFilter::Ignore);
    swipe_label_->hide();
    place_overlays();
}

// Runs after the overlays are built and on each resize. It finds the panel and column by name, so
// those names must match the ones build_greeting gives.
void SnakeMinigame::place_overlays() {
    const Rect2 board = board_rect();
    if (greeting_) {
        greeting_->set_rect(board);
        if (auto* panel = dynamic_cast<engine::Control*>(greeting_->find_child("GreetingPanel", false))) {
            // The outer max wins: a board 280 wide gives a panel of 264, but a board of 200 still
            // gives 250, wider than the board itself.
            const Vector2 size{std::max(250.0F, std::min(board.size.x - 16, 300.0F)), 250.0F};
            panel->set_rect(Rect2((board.size - size) * 0.5F, size));
            if (auto* column = dynamic_cast<engine::Control*>(panel->find_child("GreetingColumn", false))) {
                column->set_rect(Rect2({12, 12}, size - Vector2{24, 24}));
            }
        }
    }
    if (swipe_label_) {
        // Subtracting half the label's height of 40 puts its centre 18% of the way down the board.
        swipe_label_->set_rect(Rect2(board.position.x + (board.size.x - 220) / 2,
                                     board.position.y + board.size.y * 0.18F - 20, 220, 40));
    }
}

float SnakeMinigame::cell() const {
    const Vector2 size = get_size();
    // The 64 covers the 44 above the board and 20 below it. Rounding down keeps cells whole, and
    // the minimum of 1 keeps a tiny or unsized node from producing a zero or negative cell, by
    // which draw_snake divides.
    const float fit = std::floor(std::min((size.x - 12) / snake_round::COLUMNS, (size.y - 64) / snake_round::ROWS));
    return std::max(1.0F, fit);
}

Rect2 SnakeMinigame::board_rect() const {
    const float c = cell();
    const Vector2 board{c * snake_round::COLUMNS, c * snake_round::ROWS};
    return {std::floor((get_size().x - board.x) / 2), BOARD_TOP, board.x, board.y};
}

void SnakeMinigame::start(const MinigameRound& round) {
    // Two round versions turn on the dinner rules; the version itself is handed on as well.
    const bool dinner_rules = round.version == minigame_progress::SNAKE_DINNER_RULES_VERSION ||
                              round.version == minigame_progress::SNAKE_CRYSTAL_RULES_VERSION;
    round_.start(round.seed, dinner_rules, true, round.version);
    started_ = true;
    reported_ = false;
    // The previous body is not used for drawing until the new round has made a step.
    has_stepped_ = false;
    fixed_.reset();
    if (swipe_label_) swipe_label_->show();
    if (greeting_) {
        // With reduced motion the greeting vanishes at once. Otherwise a fade value of 0 starts
        // the fade in advance, where a negative value means that none is running.
        if (reduced_motion_) {
            greeting_->hide();
        } else if (greeting_->is_visible()) {
            greeting_fade_ = 0;
        }
    }
    release_pointer();
    set_process(true);
    send_status();
    queue_redraw();
}

void SnakeMinigame::release_pointer() { pointer_ = snake_minigame::NO_POINTER; }

bool SnakeMinigame::turn(Vector2i next) {
    // The phase is read before the turn is passed on, because an accepted turn may end the
    // waiting.
    const bool waiting = round_.phase() == snake_round::Phase::Waiting;
    // A refused turn leaves the overlays, pointer and status untouched.
    if (!round_.turn(next)) return false;
    if (waiting) {
        if (swipe_label_) swipe_label_->hide();
        // The swipe that starts the round is dropped here, so steering further takes a new press.
        release_pointer();
    }
    if (greeting_) greeting_->hide();
    send_status();
    queue_redraw();
    return true;
}

void SnakeMinigame::send_status() { status_changed.emit(round_.status(), ""); }

void SnakeMinigame::_process(double delta) { advance(delta); }

void SnakeMinigame::advance(double delta) {
    // The fade comes before the running check, so it goes on whether or not the round is running.
    if (greeting_fade_ >= 0 && greeting_) {
        greeting_fade_ += delta;
        const double left = std::max(0.0, 1.0 - greeting_fade_ / GREETING_FADE_SECONDS);
        greeting_->set_modulate({1, 1, 1, static_cast<float>(left)});
        if (left <= 0) {
            greeting_->hide();
            // Full opacity is restored after hiding, so the greeting is not left transparent if it
            // is shown again.
            greeting_->set_modulate({1, 1, 1, 1});
            greeting_fade_ = -1;
        }
    }
    if (!round_.running()) return;
    fixed_.run(delta, [this](double dt) {
        // Tested again for each step, so a callback arriving after the round has ended does
        // nothing.
        if (!round_.running()) return;
        const int64_t eaten = round_.collected();
        // The head is copied because step may change the body it is read from. Comparing it and
        // the count afterwards sends the status when something visible changed, not on every step.
        const Vector2i head = round_.body().front();
        const bool ended = round_.step(dt);
        if (round_.body().front() != head || round_.collected() != eaten) {
            has_stepped_ = true;
            send_status();
        }
        if (ended) end_round();
    });
    queue_redraw();
}

void SnakeMinigame::end_round() {
    // Lets finished go out once per start, even if this method is reached again.
    if (reported_) return;
    reported_ = true;
    if (swipe_label_) swipe_label_->hide();
    if (greeting_) greeting_->hide();
    greeting_fade_ = -1;
    release_pointer();
    send_status();
    finished.emit(round_.performance());
    queue_redraw();
}

void SnakeMinigame::_notification(int what) {
    // A resize may arrive before the overlays exist; place_overlays allows for that.
    if (what == NotificationResized) {
        place_overlays();
        queue_redraw();
    } else if (what == NotificationFocusOut) {
        // The release may never reach a window that has lost focus. Keeping the pointer would then
        // block every new press with another id.
        release_pointer();
        if (round_.running()) {
            round_.pause();
            send_status();
        }
    }
}

bool SnakeMinigame::takes_input() const {
    return started_ && round_.running() && is_processing() && can_process() && is_visible_in_tree();
}

void SnakeMinigame::_input(engine::InputEvent& event) {
    if (!takes_input()) return;
    if (const auto* key = dynamic_cast<const engine::InputEventKey*>(&event)) {
        // Only the first press of a key counts; its repeats while held are ignored.
        if (!key->pressed || key->echo) return;
        Vector2i step;
        switch (key->keycode) {
            // Rows count downwards, so up is −1.
            case engine::Key::Up: step = {0, -1}; break;
            case engine::Key::Down: step = {0, 1}; break;
            case engine::Key::Left: step = {-1, 0}; break;
            case engine::Key::Right: step = {1, 0}; break;
            default: return;
        }
        turn(step);
        // An arrow key is marked handled even when the turn is refused, while other keys pass
        // through unhandled.
        event.set_handled();
        return;
    }
    pointer_event(event);
}

void SnakeMinigame::pointer_event(engine::InputEvent& event) {
    int pointer = 0;
    Vector2 at;
    bool press = false;
    bool release = false;
    if (const auto* touch = dynamic_cast<const engine::InputEventScreenTouch*>(&event)) {
        pointer = touch->index;
        at = touch->position;
        press = touch->pressed;
        release = !touch->pressed;
    } else if (const auto* drag = dynamic_cast<const engine::InputEventScreenDrag*>(&event)) {
        pointer = drag->index;
        at = drag->position;
    } else if (const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event)) {
        // Emulated mouse events are skipped so that one touch is not counted a second time as a
        // mouse press.
        if (button->emulated || button->button != engine::MouseButton::Left) return;
        // The mouse has the id −1, so NO_POINTER needs a different value; otherwise a held button
        // would look like no pointer at all.
        pointer = -1;
        at = button->position;
        press = button->pressed;
        release = !button->pressed;
    } else if (const auto* motion = dynamic_cast<const engine::InputEventMouseMotion*>(&event)) {
        if (motion->emulated) return;
        pointer = -1;
        at = motion->position;
    } else {
        return;
    }
    const Vector2 local = make_canvas_position_local(at);
    if (pointer_ == snake_minigame::NO_POINTER) {
        // A swipe has to begin with a press on the board. Other events stay unhandled and remain
        // available to the rest of the screen.
        if (!press || !board_rect().has_point(local)) return;
        pointer_ = pointer;
        origin_ = local;
        event.set_handled();
        return;
    }
    // While one pointer is followed, further fingers are ignored.
    if (pointer != pointer_) return;
    event.set_handled();
    if (release) {
        release_pointer();
        return;
    }
    const Vector2 moved = local - origin_;
    if (length(moved) < snake_minigame::SWIPE_DISTANCE) return;
    // Measuring starts afresh from here, even if the turn is refused, so one long drag can steer
    // several times without being lifted.
    origin_ = local;
    // The longer axis decides: a move of (30, −12) turns right. An exact tie such as (40, −40)
    // counts as vertical and turns up.
    const Vector2i step = std::abs(moved.x) > std::abs(moved.y) ? Vector2i{moved.x > 0 ? 1 : -1, 0}
                                                                 : Vector2i{0, moved.y > 0 ? 1 : -1};
    turn(step);
}

std::vector<Vector2> SnakeMinigame::visual_points() const {
    const std::vector<Vector2i>& body = round_.body();
    std::vector<Vector2> points;
    // Without a step to blend, the body is shown resting on its cells.
    if (!round_.running() || !has_stepped_ || round_.previous_body().empty()) {
        for (const Vector2i c : body) points.emplace_back(static_cast<float>(c.x), static_cast<float>(c.y));
        return points;
    }
    // The path is the new head followed by the whole previous body, so moving along it retraces
    // the way the snake came.
    std::vector<Vector2> path{{static_cast<float>(body.front().x), static_cast<float>(body.front().y)}};
    for (const Vector2i c : round_.previous_body()) path.emplace_back(static_cast<float>(c.x), static_cast<float>(c.y));
    const auto f = static_cast<float>(round_.glide());
    // A glide of 0 begins at index 1, the old head, and a glide of 1 at index 0, the new head.
    const float start = 1.0F - f;
    // For 3 cells before and after a step, the path has indices 0 to 3; a glide of 0.25 shows the
    // part from 0.75 to 2.75. If the body grew to 4, the end is limited to 3 and the tail stands
    // still.
    const float end = std::min(start + static_cast<float>(body.size() - 1), static_cast<float>(path.size() - 1));
    auto at = [&path](float distance) {
        // The limit of size − 2 keeps i + 1 inside the path when the distance is exactly its end.
        const auto i = std::min(static_cast<size_t>(distance), path.size() - 2);
        const float t = distance - static_cast<float>(i);
        return path[i] + (path[i + 1] - path[i]) * t;
    };
    points.push_back(at(start));
    // Whole path points strictly between the two ends are kept, so bends stay on the cells. For
    // 0.75 to 2.75 these are 1 and 2.
    for (auto k = static_cast<size_t>(std::floor(start)) + 1; static_cast<float>(k) < end; ++k) points.push_back(path[k]);
    points.push_back(at(end));
    return points;
}

float SnakeMinigame::gem_spawn_scale() const {
    if (reduced_motion_) return 1.0F;
    // t runs from −1 at the spawn to 0 at the end, and the clamp holds the scale at 1 afterwards.
    const double t = std::clamp(round_.gem_age() / snake_round::GEM_SPAWN_SECONDS, 0.0, 1.0) - 1.0;
    // The curve starts at 0.2, overshoots and settles at 1: halfway, at t = −0.5, it gives about
    // 1.07.
    return static_cast<float>(0.2 + 0.8 * (1.0 + 2.70158 * t * t * t + 1.70158 * t * t));
}

std::shared_ptr<engine::Texture> SnakeMinigame::food_texture() const {
    const std::string_view kind = round_.food_kind();
    if (kind == "exp") return reward_icons::exp_texture();
    if (kind == "wayfarer_keys" || kind == "warden_keys") return reward_icons::texture(kind);
    // Every other food kind falls back to the gem icon.
    return load(reward_icons::GEMS);
}

void SnakeMinigame::_draw() {
    // Nothing at all is drawn, not even the board, unless the three basic snake textures load.
    if (!load(snake_minigame::BODY) || !load(snake_minigame::HEAD) || !load(snake_minigame::TAIL)) return;
    const Rect2 board = board_rect();
    const float c = cell();
    // The outline lies 4 outside the board, so its stroke stays clear of the cells.
    draw_rect(Rect2(board.position - Vector2{4, 4}, board.size + Vector2{8, 8}), FRAME, false, 4.0F);
    draw_rect(board, BOARD_FILL);
    for (int y = 0; y < snake_round::ROWS; ++y) {
        for (int x = 0; x < snake_round::COLUMNS; ++x) {
            if ((x + y) % 2 == 0) {
                draw_rect(Rect2(board.position + Vector2{static_cast<float>(x), static_cast<float>(y)} * c, {c, c}),
                          BOARD_SHADE);
            }
        }
    }
    if (const auto font = menu_page_ui::font_for_size(18.0F)) {
        char title[48];
        std::snprintf(title, sizeof title, "SNAKE DINNER %lld / %lld", static_cast<long long>(round_.collected()),
                      static_cast<long long>(round_.dinner_size()));
        draw_string(*font, {0, 23}, title, engine::HorizontalAlignment::Center, get_size().x, 18.0F, TITLE);
    }
    // Before the first start there is just the empty board and its title.
    if (!started_) return;
    const Vector2 food = board.position + Vector2{round_.gem().x + 0.5F, round_.gem().y + 0.5F} * c;
    if (round_.running()) {
        const float share = round_.food_kind() == "exp" ? 0.96F : 0.76F;
        const float side = c * share * gem_spawn_scale();
        if (const auto texture = food_texture()) {
            draw_texture_rect(texture, Rect2(food - Vector2{side, side} * 0.5F, {side, side}), false);
        }
        const double age = round_.gem_age() / snake_round::GEM_SPAWN_SECONDS;
        if (!reduced_motion_ && age < 1.0) {
            const auto t = static_cast<float>(age);
            const float reach = (0.22F + 0.4F * t) * c;
            Color spark = SPARK;
            spark.a = 1.0F - t;
            for (const Vector2 d : {Vector2{1, 1}, Vector2{-1, 1}, Vector2{1, -1}, Vector2{-1, -1}}) {
                // The factor 0.7071 gives the diagonal unit length, so reach is the true distance
                // from the food's centre. Halfway through the spawn that is 0.42 of a cell, at
                // half opacity.
                draw_rect(Rect2(food + d * (reach * 0.7071F) - Vector2{1, 1}, {2, 2}), spark);
            }
        }
    }
    draw_snake(c);
    if (round_.phase() == snake_round::Phase::Waiting && swipe_label_) {
        const Rect2 label = swipe_label_->get_rect();
        // Time is divided by 450 milliseconds per radian, so the arrow swings 9 to each side in
        // about 2.8 seconds.
        const float slide = 9.0F * std::sin(static_cast<float>(engine::monotonic_msec()) / 450.0F);
        const Vector2 middle{label.get_center().x + slide, label.end().y + 22};
        const Vector2 left = middle - Vector2{36, 0};
        const Vector2 right = middle + Vector2{36, 0};
        draw_line(left, right, TITLE, 3.0F);
        for (const float side : {-1.0F, 1.0F}) {
            const Vector2 tip = side < 0 ? left : right;
            // Multiplying by −side points both strokes back to the middle, which makes an
            // arrowhead at each end.
            draw_line(tip, tip + Vector2{-side * 8, -7}, TITLE, 3.0F);
            draw_line(tip, tip + Vector2{-side * 8, 7}, TITLE, 3.0F);
        }
    }
}

void SnakeMinigame::draw_snake(float c) {
    const std::vector<Vector2> cells = visual_points();
    // Head and tail directions each need a neighbouring point.
    if (cells.size() < 2) return;
    const Rect2 board = board_rect();
    std::vector<Vector2> screen;
    for (const Vector2 p : cells) screen.push_back(board.position + (p + Vector2{0.5F, 0.5F}) * c);
    const std::vector<Vector2> path = rounded(screen, c);
    const Vector2 shadow = Vector2{0.1F, 0.14F} * c;

    // If the tongue texture does not load, the plain head is used.
    const std::shared_ptr<engine::Texture> head = load(round_.tongue_left() > 0 && load(snake_minigame::HEAD_TONGUE)
                                                           ? snake_minigame::HEAD_TONGUE
                                                           : snake_minigame::HEAD);
    const std::shared_ptr<engine::Texture> tail = load(snake_minigame::TAIL);
    // Directions come from the unrounded points; rounding leaves both ends of the path in place.
    const Vector2 tail_dir = screen[screen.size() - 2] - screen.back();
    const Vector2 heading = unit(screen[0] - screen[1]);
    const Vector2 head_at = screen[0] + heading * (0.13F * c);
    const Vector2 tail_size{1.05F * c, 1.05F * c};
    const Vector2 head_size{0.98F * c, 1.6F * c};
    auto stamp = [this](const std::shared_ptr<engine::Texture>& texture, Vector2 at, float angle, Vector2 size,
                        Color tint) {
        // The texture is centred on the origin and the transform carries it into place. It must be
        // reset afterwards, or later drawing would be moved and turned too.
        draw_set_transform(at, angle);
        draw_texture_rect(texture, Rect2(size * -0.5F, size), false, tint);
        draw_set_transform({0, 0});
    };
    // Subtracting a quarter turn lines the texture's downward axis up with the direction: heading
    // right has angle 0 and is drawn at −90 degrees. Shadows are drawn first so that the whole
    // snake lies over them.
    stamp(tail, screen.back() + shadow, angle_of(tail_dir) - QUARTER_TURN, tail_size, SHADOW_INK);
    stamp(head, head_at + shadow, angle_of(heading) - QUARTER_TURN, head_size, SHADOW_INK);

    std::vector<Vector2> shade;
    for (const Vector2 p : path) shade.push_back(p + shadow);
    draw_polyline(shade, SHADOW_INK, 0.9F * c);
    // A radius of half the line's width rounds off both ends of the shadow.
    draw_circle(shade.front(), 0.45F * c, SHADOW_INK);
    draw_circle(shade.back(), 0.45F * c, SHADOW_INK);

    std::vector<Vector2> strip;
    std::vector<Vector2> uvs;
    float travelled = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        // Length is counted in cells from the head, so the texture repeats once per cell at any
        // board size.
        if (i > 0) travelled += length(path[i] - path[i - 1]) / c;
        const Vector2 before = i > 0 ? unit(path[i] - path[i - 1]) : Vector2{};
        const Vector2 after = i + 1 < path.size() ? unit(path[i + 1] - path[i]) : Vector2{};
        // Averaging the directions before and after a point makes neighbouring pieces share an
        // edge, leaving no gap in a bend. At either end the missing side is zero and the other one
        // decides.
        const Vector2 tangent = unit(before + after);
        const Vector2 normal{-tangent.y, tangent.x};
        // Each point adds a left and a right vertex, 0.86 of a cell apart, in the alternating
        // order a triangle strip needs.
        strip.push_back(path[i] + normal * (0.43F * c));
        strip.push_back(path[i] - normal * (0.43F * c));
        uvs.emplace_back(0.0F, travelled);
        uvs.emplace_back(1.0F, travelled);
    }
    const std::vector<Color> white{Color{1, 1, 1, 1}};
    draw_triangle_strip(strip, white, uvs, load(snake_minigame::BODY));
    // Tail and head come last to cover the flat ends of the strip.
    stamp(tail, screen.back(), angle_of(tail_dir) - QUARTER_TURN, tail_size, {1, 1, 1, 1});
    stamp(head, head_at, angle_of(heading) - QUARTER_TURN, head_size, {1, 1, 1, 1});
}
