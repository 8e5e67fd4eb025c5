/*
 * Drives one of two rounds, picked by the kind string, and turns its state into signals and
 * pixels. A frame's delta passes through the fixed stepper into the chosen round; each step emits
 * a status line, and the step that ends the round emits finished. Input reaches the round through
 * its drop or basket call, while the drawing code reads round state and never alters it. start
 * must come first: until then steps and input are ignored and the background is drawn alone.
 */
#include "Scripts/minigames/arcade_minigame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "Scripts/pages/reward_icons.h"
#include "Scripts/progress/arcade_rewards.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/pixel_shapes.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/input/input_events.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/ui/style_box.h"

namespace {

using arcade_round::Box;
using engine::Color;
using engine::Rect2;
using engine::Vector2;

constexpr std::array<Color, 4> BLOCK_COLORS = {Color::from_rgba8(0xff, 0xf2, 0xce), Color::from_rgba8(0xbc, 0xdf, 0xcc),
                                               Color::from_rgba8(0xdf, 0xc4, 0xed), Color::from_rgba8(0xf2, 0xc4, 0xad)};
constexpr Color ROPE = Color::from_rgba8(0xbc, 0xa4, 0x7d);
constexpr Color OFFCUT = Color::from_rgba8(0xe3, 0xa2, 0x73);
constexpr Color ART_TINT = Color::from_rgba8(0xaa, 0xa0, 0xb8);
constexpr Color VEIL{0.06F, 0.04F, 0.1F, 0.2F};
constexpr Color TEXT_BOX{0.05F, 0.04F, 0.08F, 0.72F};
constexpr Color BOMB = Color::from_rgba8(0xe8, 0x9b, 0x79);
constexpr Color BOMB_CORE = Color::from_rgba8(0x21, 0x1c, 0x21);
constexpr Color BOMB_SHINE = Color::from_rgba8(0x77, 0x61, 0x77);
constexpr Color FUSE = Color::from_rgba8(0xf3, 0xc8, 0x66);
constexpr Color HEART = Color::from_rgba8(0xdf, 0x71, 0x6c);
constexpr Color HEART_LOST = Color::from_rgba8(0x49, 0x41, 0x4c);
constexpr Color WICKER = Color::from_rgba8(0xc4, 0x8a, 0x4e);
constexpr Color WICKER_DARK = Color::from_rgba8(0x8a, 0x56, 0x30);
constexpr Color WICKER_LIGHT = Color::from_rgba8(0xe8, 0xb8, 0x74);
constexpr Color SHADOW{0.02F, 0.01F, 0.04F, 0.35F};
// Width of the panel border left around the art; the labels and hearts are placed from it too.
constexpr float INSET = 10.0F;
constexpr float ICON = 24.0F;

Rect2 rect_of(const Box& box) {
    return {static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
            static_cast<float>(box.h)};
}

// May give null, so callers test the result before drawing with it.
std::shared_ptr<engine::Texture> load(std::string_view path) {
    return engine::ResourceCache::load<engine::Texture>(std::string(path));
}

}  // namespace

// Any kind other than "catch" plays as Block Stack. Clipping matters because blocks and offcuts
// can move past the node's edges.
ArcadeMinigame::ArcadeMinigame(std::string kind) : MinigameGame("ArcadeArena"), kind_(std::move(kind)) {
    set_mouse_filter(MouseFilter::Stop);
    set_clip_contents(true);
}

// Version 1 alone keeps the legacy target; an unknown version gets the current one.
int64_t ArcadeMinigame::max_floors_for(int64_t version) {
    return version == 1 ? minigame_progress::STACK_LEGACY_MAX_FLOORS : minigame_progress::STACK_MAX_FLOORS;
}

// For other versions the swing follows the round's clock and the fall speed stays constant.
bool ArcadeMinigame::progressive_for(int64_t version) { return version == 4 || version == 8; }

void ArcadeMinigame::_ready() { laid_out_size_ = get_size(); }

// Restarting is allowed at any time: the round, the stepper and the reported flag are all set
// afresh. The seed matters to the basket round alone, as Block Stack draws no random numbers. The
// status goes out at once, so listeners need not wait for the first step.
void ArcadeMinigame::start(const MinigameRound& round) {
    const Vector2 size = get_size();
    fixed_.reset();
    started_ = true;
    reported_ = false;
    if (is_stack()) {
        max_floors_ = max_floors_for(round.version);
        progressive_ = progressive_for(round.version);
        stack_.start(size.x, size.y, max_floors_, progressive_, reduced_motion_);
    } else {
        catch_.start(round.seed, size.x, size.y, reduced_motion_);
    }
    laid_out_size_ = size;
    send_status();
    queue_redraw();
}

bool ArcadeMinigame::running() const { return started_ && (is_stack() ? stack_.running() : catch_.running()); }

// The basket round gives no value here because its remaining seconds are already part of its
// status line.
std::optional<double> ArcadeMinigame::time_left() const {
    if (!is_stack() || !started_) return std::nullopt;
    return stack_.time_left();
}

// The round refuses a drop while a block is falling, so repeated presses are harmless and cost no
// redraw.
void ArcadeMinigame::drop() {
    if (is_stack() && stack_.drop()) queue_redraw();
}

// An index past the top block throws, because the lookup uses at().
Box ArcadeMinigame::stack_draw_rect(size_t index) const {
    Box box = stack_.stack().at(index);
    box.y += stack_.camera_offset();
    return box;
}

void ArcadeMinigame::send_status() {
    char line[64];
    if (is_stack()) {
        std::snprintf(line, sizeof line, "Blocks: %lld/%lld", static_cast<long long>(stack_.floors()),
                      static_cast<long long>(max_floors_));
    } else {
        // Rounded up, so 0.3 seconds left still reads 1s and 0s appears only when the clock has
        // run out.
        std::snprintf(line, sizeof line, "Score: %lld / %ds left", static_cast<long long>(catch_.score()),
                      static_cast<int>(std::ceil(catch_.time_left())));
    }
    status_changed.emit(line, "");
}

void ArcadeMinigame::_process(double delta) { advance(delta); }

// The redraw follows the steps even when one of them ended the round, so the final state gets
// painted.
void ArcadeMinigame::advance(double delta) {
    if (!running()) return;
    fixed_.run(delta, [this](double dt) { step(dt); });
    queue_redraw();
}

void ArcadeMinigame::step(double dt) {
    // Checked again here because one frame can hold several steps, and the round may end before
    // the last of them.
    if (!running()) return;
    const bool ended = is_stack() ? stack_.step(dt) : catch_.step(dt);
    // Sent before the end is reported, so the status already holds the final count when finished
    // fires.
    send_status();
    if (ended) end_round();
}

void ArcadeMinigame::end_round() {
    if (reported_) return;
    // Set before the emit: a listener that starts a new round inside the signal has the flag
    // cleared by start, and setting it afterwards would silence that round's result.
    reported_ = true;
    finished.emit(is_stack() ? stack_.performance() : catch_.performance());
}

// Both rounds are resized, whichever is being played. An empty size or one already laid out is
// ignored, so the tower isn't shifted for nothing.
void ArcadeMinigame::_notification(int what) {
    if (what != NotificationResized) return;
    const Vector2 size = get_size();
    if (size.x <= 0 || size.y <= 0 || size == laid_out_size_) return;
    laid_out_size_ = size;
    stack_.resize(size.x, size.y);
    catch_.resize(size.x, size.y);
    queue_redraw();
}

// Reduces touch and mouse events to a press or a move at some x. Block Stack reacts to presses
// alone, while the basket follows presses and drags. The event's x is passed on unscaled, since
// the round was started with the node's own size.
void ArcadeMinigame::_gui_input(engine::InputEvent& event) {
    if (!running()) return;
    bool pressed = false;
    bool moved = false;
    float x = 0;
    if (const auto* touch = dynamic_cast<const engine::InputEventScreenTouch*>(&event)) {
        pressed = touch->pressed;
        x = touch->position.x;
    } else if (const auto* drag = dynamic_cast<const engine::InputEventScreenDrag*>(&event)) {
        moved = true;
        x = drag->position.x;
    } else if (const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event)) {
        // A touch arrives as itself too; its emulated mouse press would act twice.
        if (button->emulated || button->button != engine::MouseButton::Left) return;
        pressed = button->pressed;
        x = button->position.x;
    } else if (const auto* motion = dynamic_cast<const engine::InputEventMouseMotion*>(&event)) {
        // Motion counts only with the left button held, so the basket is dragged and doesn't
        // follow a hovering pointer.
        if (motion->emulated || (motion->button_mask & engine::mouse_button_bit(engine::MouseButton::Left)) == 0) {
            return;
        }
        moved = true;
        x = motion->position.x;
    } else {
        return;
    }
    if (is_stack()) {
        if (!pressed) return;
        drop();
    } else {
        if (!pressed && !moved) return;
        catch_.move_basket(x);
        queue_redraw();
    }
    // Reached for presses and drags the game uses; releases return earlier and stay unaccepted.
    accept_event();
}

void ArcadeMinigame::_draw() {
    draw_background();
    if (!started_) return;
    if (is_stack()) {
        draw_stack();
    } else {
        draw_catch();
    }
}

void ArcadeMinigame::draw_background() {
    const Vector2 size = get_size();
    if (size.x <= 0 || size.y <= 0) return;
    if (const auto style = ui_theme::panel_style(size, 12.0F)) style->draw(*this, Rect2({0, 0}, size));
    const Rect2 inner(INSET, INSET, size.x - 2 * INSET, size.y - 2 * INSET);
    const std::shared_ptr<engine::Texture> art = load(arcade_minigame::BACKGROUND);
    // A panel no more than 20 pixels wide or high has no inner area, and going on would divide by
    // zero in the aspect.
    if (!art || !inner.has_area()) return;
    const Vector2 art_size{static_cast<float>(art->get_width()), static_cast<float>(art->get_height())};
    const float aspect = inner.size.x / inner.size.y;
    // Takes the largest part of the art that has the panel's aspect and keeps BEAM_CENTER_X in the
    // middle; the distance to the nearer side limits it. For art of 1600 by 900 and an inner area
    // of 300 by 100, the aspect is 3 and half is min(800, 764, 836) = 764, so the part starts at x
    // 0 and is 1528 wide and about 509 high.
    const float half = std::min({std::min(art_size.y * aspect, art_size.x) / 2.0F, arcade_minigame::BEAM_CENTER_X,
                                 art_size.x - arcade_minigame::BEAM_CENTER_X});
    const float height = std::min(art_size.y, 2.0F * half / aspect);
    const Rect2 part(arcade_minigame::BEAM_CENTER_X - half, (art_size.y - height) / 2.0F, 2.0F * half, height);
    draw_texture_rect_region(art, inner, part, ART_TINT);
    draw_rect(inner, VEIL);
}

void ArcadeMinigame::draw_stack() {
    const Vector2 size = get_size();
    const auto font = menu_page_ui::font_for_size(12.0F);
    char line[32];
    std::snprintf(line, sizeof line, "Blocks: %lld/%lld", static_cast<long long>(stack_.floors()),
                  static_cast<long long>(max_floors_));
    if (font) {
        draw_rect(Rect2(INSET + 4, INSET + 4, 96, 20), TEXT_BOX);
        draw_string(*font, {INSET + 10, INSET + 18}, line, engine::HorizontalAlignment::Left, -1, 12.0F,
                    menu_page_ui::palette().accent);
    }
    auto block = [this](const Box& box, Color tint) {
        const Rect2 rect = rect_of(box);
        // The sliced texture is asked for in whole pixels of width, at least 4, which is also the
        // least overlap that can land.
        const float width = std::max(4.0F, std::round(rect.size.x));
        if (const auto texture = ui_theme::sliced_button({width, rect.size.y})) {
            draw_texture_rect(texture, Rect2(rect.position, {width, rect.size.y}), false, tint);
        } else {
            draw_rect(rect, tint);
        }
    };
    const auto offset = stack_.camera_offset();
    // Skips blocks that have scrolled below the arena. At an offset of 78 the camera has moved 3
    // blocks and first is 2: block 2 still shows its top 10 pixels, which is why one is
    // subtracted. The clamp to 0 comes before the cast, since a negative value can't become a
    // size_t.
    const auto first = static_cast<size_t>(std::max(0.0, std::floor(offset / arcade_round::BLOCK_HEIGHT) - 1.0));
    for (size_t i = first; i < stack_.stack().size(); ++i) block(stack_draw_rect(i), BLOCK_COLORS[i % 4]);
    if (stack_.running()) {
        // The stack holds floors + 1 blocks counting the base, so this is the index the block will
        // have once landed, and its colour doesn't change on landing.
        const Color tint = BLOCK_COLORS[static_cast<size_t>(stack_.floors() + 1) % 4];
        if (stack_.falling()) {
            Box falling = *stack_.falling();
            // A falling block is in tower coordinates and needs the offset; the swinging one below
            // is already in screen coordinates.
            falling.y += offset;
            block(falling, tint);
        } else {
            const Box swinging = stack_.swinging();
            // Drawn before the block, so the block covers the end of the rope.
            draw_line({size.x / 2, 4},
                      {static_cast<float>(swinging.center_x()), static_cast<float>(swinging.y + swinging.h / 2)},
                      ROPE, 2.0F);
            block(swinging, tint);
        }
    }
    for (const arcade_round::Offcut& offcut : stack_.offcuts()) {
        Box box = offcut.box;
        box.y += offset;
        Color tint = OFFCUT;
        // Fades with the remaining life: 0.225 of 0.45 seconds gives half opacity.
        tint.a = static_cast<float>(std::clamp(offcut.life / arcade_round::OFFCUT_SECONDS, 0.0, 1.0));
        draw_rect(rect_of(box), tint);
    }
}

void ArcadeMinigame::draw_catch() {
    const Vector2 size = get_size();
    const auto font = menu_page_ui::font_for_size(12.0F);
    if (font) {
        char line[32];
        std::snprintf(line, sizeof line, "Score: %lld", static_cast<long long>(catch_.score()));
        draw_rect(Rect2(size.x - INSET - 92, INSET + 4, 88, 20), TEXT_BOX);
        draw_string(*font, {size.x - INSET - 86, INSET + 18}, line, engine::HorizontalAlignment::Left, -1, 12.0F,
                    menu_page_ui::palette().accent);
    }
    // Fetched once per draw and shared by the items in the loop.
    const std::shared_ptr<engine::Texture> gem = load(reward_icons::GEMS);
    const std::shared_ptr<engine::Texture> cube = load(reward_icons::CUBES);
    const std::shared_ptr<engine::Texture> key = reward_icons::texture("warden_keys");
    for (const arcade_round::CatchItem& item : catch_.items()) {
        const Vector2 at{static_cast<float>(item.x), static_cast<float>(item.y)};
        if (item.type == arcade_round::CatchItemType::Bomb) {
            const auto d = static_cast<float>(arcade_round::BOMB_RADIUS);
            pixel_shapes::ellipse(*this, at, {d, d}, BOMB);
            pixel_shapes::ellipse(*this, at, {13, 13}, BOMB_CORE);
            draw_rect(Rect2(at.x - 4, at.y - 4, 2, 2), BOMB_SHINE);
            draw_rect(Rect2(at.x, at.y - d / 2 - 4, 2, 4), FUSE);
            continue;
        }
        const std::shared_ptr<engine::Texture>& texture = item.type == arcade_round::CatchItemType::Crystal ? gem
                                                          : item.type == arcade_round::CatchItemType::Cube  ? cube
                                                                                                            : key;
        // An item without a texture is left undrawn but can still be caught.
        if (texture) draw_texture_rect(texture, Rect2(at.x - ICON / 2, at.y - ICON / 2, ICON, ICON), false);
    }
    const auto basket_x = static_cast<float>(catch_.basket_x());
    // Drawn before the transform is set, so the shadow stays flat while the basket tilts and
    // squashes.
    draw_rect(Rect2(basket_x - 13, size.y - 9, 26, 4), SHADOW);
    const auto squash = static_cast<float>(catch_.squash());
    // Puts the origin at the basket, 20 pixels above the bottom edge, so the wicker below is drawn
    // around x 0. Full squash makes it 1.06 times as wide and 0.88 times as high.
    draw_set_transform({basket_x, size.y - 20}, static_cast<float>(catch_.lean() * 0.08),
                       {1.0F + 0.06F * squash, 1.0F - 0.12F * squash});
    const auto half = static_cast<float>(arcade_round::BASKET_HALF_WIDTH);
    draw_rect(Rect2(-half, -10, 2 * half, 4), WICKER_DARK);
    // Each row is inset 2 pixels more per side, giving widths of 48, 44 and 40 for a half width of
    // 26. The odd row's light strands start 3 pixels later, which makes the weave.
    for (int row = 0; row < 3; ++row) {
        const float y = -6.0F + 4.0F * static_cast<float>(row);
        const float inset = 2.0F * static_cast<float>(row);
        draw_rect(Rect2(-half + 2 + inset, y, 2 * (half - 2 - inset), 4), WICKER);
        for (float x = -half + 4 + inset + (row % 2 == 0 ? 0.0F : 3.0F); x < half - 4 - inset; x += 6) {
            draw_rect(Rect2(x, y + 1, 3, 2), WICKER_LIGHT);
        }
    }
    draw_rect(Rect2(-half, -12, 2 * half, 2), Color::from_rgba8(0x21, 0x1c, 0x21));
    // Without this reset the hearts would move and tilt with the basket.
    draw_set_transform({0, 0});
    // Lost hearts darken from the right: with 2 lives the first two stay lit and the third goes
    // dark.
    for (int64_t life = 0; life < arcade_round::CATCH_LIVES; ++life) {
        const Color colour = life < catch_.lives() ? HEART : HEART_LOST;
        const float x = INSET + 8 + 18 * static_cast<float>(life);
        const float y = INSET + 8;
        draw_rect(Rect2(x, y, 4, 4), colour);
        draw_rect(Rect2(x + 6, y, 4, 4), colour);
        draw_rect(Rect2(x - 1, y + 2, 12, 4), colour);
        draw_rect(Rect2(x + 1, y + 6, 8, 2), colour);
        draw_rect(Rect2(x + 3, y + 8, 4, 2), colour);
    }
}
