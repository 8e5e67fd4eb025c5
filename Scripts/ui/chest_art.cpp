/*
 * Cuts the chest, key, stone and opening-frame textures out of one sheet and plays the
 * chest-opening animation. The lookups by kind go through `find_kind` and `region`, and a null
 * from either is passed on as no texture or no frames. `play_open` works on a copy of the icon in
 * a layer of its own and hides the original by its alpha meanwhile. Icon and layer can disappear
 * while it is suspended, so it holds both weakly and checks them before it goes on using them.
 */
#include "Scripts/ui/chest_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/canvas/canvas_layer.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"

namespace chest_art {
namespace {

// The sheet regions of one kind, in pixels. The opening frames share one row, so only its top and
// height are stored; the x position comes from the frame index.
struct KindRegions {
    std::string_view kind;
    engine::Rect2 chest;
    engine::Rect2 key;
    float frames_top;
    float frame_height;
};
constexpr KindRegions KINDS[] = {
    {"wayfarer", {18, 35, 360, 365}, {738, 40, 267, 342}, 392, 288},
    {"warden", {370, 30, 385, 370}, {1006, 25, 252, 360}, 680, 344},
};
constexpr engine::Rect2 STONE{1260, 30, 276, 370};
constexpr int FRAME_COUNT = 5;
constexpr float FRAME_WIDTH = 307;
// The last frame is one pixel wider: 4 × 307 + 308 = 1536, the same right edge as `STONE`.
constexpr float LAST_FRAME_WIDTH = 308;

const engine::Color BACKDROP{0.04F, 0.025F, 0.07F, 0.76F};
const engine::Color GLINT = engine::Color::from_rgba8(0xff, 0xd7, 0x7a);

// `unknown` is the start of the log message, so the log tells which lookup failed. The result
// points into the constant table and stays valid.
const KindRegions* find_kind(std::string_view kind, const char* unknown) {
    for (const KindRegions& regions : KINDS) {
        if (regions.kind == kind) return &regions;
    }
    engine::log_error(unknown + std::string(kind));
    return nullptr;
}

std::shared_ptr<engine::Texture> region(const engine::Rect2& rect) {
    std::shared_ptr<engine::Texture> sheet = engine::ResourceCache::load<engine::Texture>(SHEET);
    if (!sheet) return nullptr;
    return engine::AtlasTexture::create(std::move(sheet), rect);
}

// Keeps the colour and clears only the alpha, so a fade to it does not shift the tint.
engine::Color transparent(engine::Color color) {
    color.a = 0.0F;
    return color;
}

}  // namespace

std::shared_ptr<engine::Texture> chest(std::string_view kind) {
    const KindRegions* regions = find_kind(kind, "Unknown chest art kind: ");
    return regions ? region(regions->chest) : nullptr;
}

std::shared_ptr<engine::Texture> key(std::string_view kind) {
    const KindRegions* regions = find_kind(kind, "Unknown chest key art kind: ");
    return regions ? region(regions->key) : nullptr;
}

std::shared_ptr<engine::Texture> stone() { return region(STONE); }

// All frames or none: one failed region empties the list, so `play_open` needs only the check for
// empty.
std::vector<std::shared_ptr<engine::Texture>> open_frames(std::string_view kind) {
    const KindRegions* regions = find_kind(kind, "Unknown chest animation kind: ");
    if (!regions) return {};
    std::vector<std::shared_ptr<engine::Texture>> frames;
    for (int i = 0; i < FRAME_COUNT; ++i) {
        const float width = i == FRAME_COUNT - 1 ? LAST_FRAME_WIDTH : FRAME_WIDTH;
        std::shared_ptr<engine::Texture> frame =
            region({FRAME_WIDTH * static_cast<float>(i), regions->frames_top, width, regions->frame_height});
        // Frame 3 starts at x 921 and is 307 wide; frame 4 starts at 1228 and is 308 wide.
        if (!frame) return {};
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The parameters are taken by value because the coroutine outlives the call that started it; a
// reference could dangle after the first suspension.
engine::Task<> play_open(engine::Weak<engine::TextureRect> icon, std::string kind) {
    engine::TextureRect* source = icon.get();
    if (!source || !source->is_inside_tree()) co_return;
    const std::vector<std::shared_ptr<engine::Texture>> frames = open_frames(kind);
    // Leaves before anything on screen has been changed.
    if (frames.empty()) co_return;
    engine::SceneTree& tree = *source->get_tree();

    const engine::Rect2 screen = source->get_viewport_rect();
    const engine::Rect2 start = source->get_global_rect();
    // The focus is a square limited by the tighter side. On a 1280 by 720 screen that is
    // min(1075.2, 518.4) = 518.4, placed at (380.8, 100.8).
    const float side = std::min(screen.size.x * static_cast<float>(FOCUS_WIDTH_RATIO),
                                screen.size.y * static_cast<float>(FOCUS_HEIGHT_RATIO));
    const engine::Vector2 centre = screen.position + screen.size / 2.0F;
    const engine::Rect2 focus{centre - engine::Vector2{side, side} / 2.0F, {side, side}};

    // Added to the root, not under the icon, so the layer does not go when the icon's screen does
    // and has to be removed here on every path.
    auto* layer = tree.get_root()->add_child<engine::CanvasLayer>("ChestOpeningFocus");
    layer->set_layer(FOCUS_LAYER);
    layer->set_process_mode(engine::ProcessMode::Always);
    const engine::Weak<engine::CanvasLayer> layer_alive(layer);
    auto* backdrop = layer->add_child<engine::ColorRect>("ChestFocusBackdrop", BACKDROP);
    backdrop->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    backdrop->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    backdrop->set_modulate(transparent({1, 1, 1, 1}));
    auto* image = layer->add_child<engine::TextureRect>("FocusedChest");
    image->set_texture(source->get_texture());
    // Lets the tweened size decide how large the chest is drawn, whatever the size of the texture.
    image->set_ignore_texture_size(true);
    image->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    image->set_texture_filter(engine::TextureFilter::Nearest);
    image->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    image->set_position(start.position);
    image->set_size(start.size);

    // Saved before hiding, since it is the value restored after the hold. Clearing the alpha
    // instead of hiding the node keeps the icon's place in its layout.
    const engine::Color tint = source->get_modulate();
    source->set_modulate(transparent(tint));

    const std::shared_ptr<engine::Tween> fly = layer->create_tween();
    fly->set_pause_mode(engine::Tween::PauseMode::Process).set_parallel(true);
    fly->tween_property(backdrop, &engine::ColorRect::set_modulate, &engine::ColorRect::get_modulate,
                        engine::Color{1, 1, 1, 1}, FOCUS_TIME);
    // The Back curve with ease out overshoots the target a little before it settles there;
    // position and size use the same curve to stay together.
    fly->tween_property(image, &engine::TextureRect::set_position, &engine::TextureRect::get_position,
                        focus.position, FOCUS_TIME)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
    fly->tween_property(image, &engine::TextureRect::set_size, &engine::TextureRect::get_size, focus.size, FOCUS_TIME)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
    co_await fly->finished;

    // Counts from 1 so that `step` ends at 1.0, where both sines are zero and the chest stands
    // upright at its normal size for the hold. On frame 3, `step` is 0.6, which gives a scale of
    // about 1.114 and a rotation of about −0.026 radians.
    for (int i = 1; i <= static_cast<int>(frames.size()); ++i) {
        engine::TextureRect* still_there = icon.get();
        // Checked before each frame, because `image` belongs to the layer and must not be touched
        // once that is gone. If only the icon went, the layer is removed without a fade.
        if (!still_there || !still_there->is_inside_tree() || !layer_alive.get()) {
            if (engine::CanvasLayer* alive = layer_alive.get()) alive->get_parent()->remove_child(alive);
            co_return;
        }
        const double step = static_cast<double>(i) / static_cast<double>(frames.size());
        image->set_texture(frames[static_cast<size_t>(i - 1)]);
        // Scale and rotation act around the pivot, so it has to sit at the centre of the size the
        // flight ended with.
        image->set_pivot_offset(image->get_size() / 2.0F);
        image->set_scale(engine::Vector2{1, 1} * static_cast<float>(1.0 + 0.12 * std::sin(std::numbers::pi * step)));
        image->set_rotation(static_cast<float>(0.045 * std::sin(2.0 * std::numbers::pi * step)));
        // Frames 3 and 4 are tinted 32% of the way towards the glint colour.
        image->set_modulate(i == 3 || i == 4 ? engine::Color{1, 1, 1, 1}.lerp(GLINT, 0.32F) : engine::Color{1, 1, 1, 1});
        co_await engine::frame_drawn(tree);
        co_await engine::wait_seconds(tree, FRAME_TIME, true);
    }
    co_await engine::wait_seconds(tree, HOLD_TIME, true);
    // The real icon is visible again before the copy fades, so the fade uncovers it. This also
    // happens when the layer is already gone.
    if (engine::TextureRect* still_there = icon.get()) still_there->set_modulate(tint);
    engine::CanvasLayer* alive = layer_alive.get();
    if (!alive) co_return;
    const std::shared_ptr<engine::Tween> fade = alive->create_tween();
    fade->set_pause_mode(engine::Tween::PauseMode::Process).set_parallel(true);
    fade->tween_property(backdrop, &engine::ColorRect::set_modulate, &engine::ColorRect::get_modulate,
                         transparent({1, 1, 1, 1}), EXIT_TIME);
    // Fades from the colour the last frame left, changing only the alpha.
    fade->tween_property(image, &engine::TextureRect::set_modulate, &engine::TextureRect::get_modulate,
                         transparent(image->get_modulate()), EXIT_TIME);
    co_await fade->finished;
    if (engine::CanvasLayer* done = layer_alive.get()) done->queue_free();
}

}  // namespace chest_art
