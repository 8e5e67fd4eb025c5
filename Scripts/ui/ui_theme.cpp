/*
 * Cuts the border tier's frame pictures into nine-slices of any size and dresses buttons, slots
 * and panels with them. A request passes from sliced() to cached_slice(), which on a miss has
 * slice_picture_for() build the pixels through slice_frame() and slice_image(), then keeps the
 * texture in a process-wide map. The tier is read at each request, so a style already handed out
 * keeps its old tier until its control is styled again. The scale is not part of the cache key, so
 * set_screen_scale() has to rebuild the held textures whenever it changes step.
 */
#include "Scripts/ui/ui_theme.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "Scripts/progress/commerce_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/ui/pixel_status_label.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/style_box.h"

namespace ui_theme {

namespace {

// -1 means no override, which lets tier() go on to the equipped border and then to progress.
int64_t g_override = -1;

// Tier, kind, whole size and corner, pressed, smooth edges.
using SliceKey = std::tuple<std::string, std::string, int, int, int, bool, bool>;

// The first asker's exact size and corner, so a slice remade at another scale is the one first made.
struct Slice {
    // Shared with the styles that show it; a use count above one is how set_screen_scale() tells a
    // slice still held elsewhere from one only the cache holds.
    std::shared_ptr<engine::ImageTexture> texture;
    engine::Vector2 size;
    float corner_px = 0.0F;
};

// An ordered map on purpose: set_screen_scale() walks it and needs the unpressed key of a pair to
// come before the pressed one.
std::map<SliceKey, Slice>& slice_cache() {
    static std::map<SliceKey, Slice> cache;
    return cache;
}

// Until a screen is told, sharp on the dense phones most players hold.
constexpr float DEFAULT_SLICE_SCALE = 3.0F;
// Kept ascending, since slice_scale_for() returns the first step that is not below the screen's
// scale and treats the last one as the cap.
constexpr std::array<float, 5> SLICE_SCALE_STEPS = {1.0F, 1.5F, 2.0F, 3.0F, 4.0F};
float g_slice_scale = DEFAULT_SLICE_SCALE;

// The whole part of a size, held inside what any image may be (0 for a value that is not finite).
int whole_px(float value) {
    if (!std::isfinite(value)) return 0;
    // Clamped before the cast, because casting a float beyond the range of int is undefined. The
    // upper bound is one past the allowed side, so an oversized request stays oversized and is
    // refused when the image is created, not quietly shrunk.
    return static_cast<int>(std::clamp(value, -1.0F, static_cast<float>(engine::Image::MAX_SIDE + 1)));
}

// Diamond's panel picture is a pale crystal; its centre is darkened so text on it stays readable.
constexpr float kDiamondTabCentre = 0.18F;
constexpr float kPressedShade = 0.7F;
// The keyboard focus ring: the kit's warm highlight.
constexpr engine::Color FOCUS_RING{1.0F, 0.945F, 0.824F, 0.9F};

// Multiplies red, green and blue in place and leaves alpha alone. The table does the rounding once
// per level instead of once per pixel: with 0.7 a level of 200 becomes 140. The factor has to stay
// within 0 to 1, or the result would no longer fit the byte.
void scale_channels(engine::Image& image, float factor) {
    std::array<uint8_t, 256> shade{};
    for (size_t level = 0; level < shade.size(); ++level) {
        shade[level] = static_cast<uint8_t>(std::lround(static_cast<float>(level) * factor));
    }
    const engine::PixelRows<engine::Rgba8> rows = image.pixel_rows();
    for (int y = 0; y < rows.height(); ++y) {
        for (engine::Rgba8& pixel : rows[y]) {
            pixel.r = shade[pixel.r];
            pixel.g = shade[pixel.g];
            pixel.b = shade[pixel.b];
        }
    }
}

// Cuts the source into three rows and three columns and stretches each cell into its place:
// corners to squares, edges along the border, the centre both ways. A 64 by 64 "button" source has
// corners of 19 (64 × 0.3, cut down), so its columns split at 0, 19, 45, 64; drawn 300 wide with
// corners of 36 they land at 0, 36, 264, 300.
std::shared_ptr<engine::Image> slice_image(const engine::Image& source_image, std::string_view kind, int out_w,
                                           int out_h, int corner_out, bool darken_centre) {
    const int sw = source_image.width();
    const int sh = source_image.height();
    const int cs = static_cast<int>(static_cast<float>(std::min(sw, sh)) * slice_fraction(kind));
    // The cap leaves a centre at least two pixels wide and high: an output of 100 by 40 with
    // corners of 30 gets 19, and rows 19 and 20 remain between them. A negative corner becomes 0.
    const int cd = std::max(0, std::min(corner_out, std::min(out_w, out_h) / 2 - 1));
    const std::array<int, 4> sx = {0, cs, sw - cs, sw};
    const std::array<int, 4> sy = {0, cs, sh - cs, sh};
    const std::array<int, 4> dx = {0, cd, out_w - cd, out_w};
    const std::array<int, 4> dy = {0, cd, out_h - cd, out_h};
    std::shared_ptr<engine::Image> out = engine::Image::create(out_w, out_h, engine::Image::Format::RGBA8);
    if (!out) return nullptr;  // larger than any image may be (logged)
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int target_w = dx[column + 1] - dx[column];
            const int target_h = dy[row + 1] - dy[row];
            const engine::Rect2i source{sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]};
            // A corner of 0 on either side leaves border cells with no pixels to read or to fill,
            // and those are passed over.
            if (target_w <= 0 || target_h <= 0 || source.size.x <= 0 || source.size.y <= 0) continue;
            std::shared_ptr<engine::Image> cell = source_image.get_region(source);
            // Resized after being cut out, so the filter at a cell's edge cannot blend in pixels
            // of the neighbouring cell.
            cell->resize(target_w, target_h, engine::Image::Interpolation::Bilinear,
                         engine::Image::AlphaFiltering::Straight);
            // Only the middle cell is darkened, so the border keeps its own colours; at 0.18 a
            // level of 250 becomes 45.
            if (darken_centre && row == 1 && column == 1) scale_channels(*cell, kDiamondTabCentre);
            out->blit_rect(*cell, {0, 0, target_w, target_h}, {dx[column], dy[row]});
        }
    }
    return out;
}

// "gold" and "slot" give UI/overlays/gold/slot.png. The views are copied into strings because %s
// needs a terminating zero, which a string_view does not promise.
std::string frame_path(std::string_view tier_id, std::string_view kind) {
    return engine::format("UI/overlays/%s/%s.png", std::string(tier_id).c_str(), std::string(kind).c_str());
}

// A frame picture, decoded once per resource folder: each is a few kilobytes, and is sliced again for every new
// size and whenever the screen's scale crosses a step. Null when the picture is missing.
std::shared_ptr<const engine::Image> frame_pixels(const std::string& path) {
    static std::map<std::string, std::shared_ptr<const engine::Image>, std::less<>> kept;
    const std::string key = engine::resource_dir() + "/" + path;
    if (const auto found = kept.find(key); found != kept.end()) return found->second;
    const auto frame = engine::ResourceCache::load<engine::Texture>(path);
    std::shared_ptr<const engine::Image> pixels = frame ? frame->get_pixels() : nullptr;
    // Only a picture that was found is kept, so a missing one is looked for again at the next
    // request.
    if (pixels) kept.emplace(key, pixels);
    return pixels;
}

// The unpressed picture; null (logged) when the tier's frame is missing or the size is beyond any image.
std::shared_ptr<engine::Image> slice_frame(const std::string& tier_id, std::string_view kind, engine::Vector2 size,
                                           float corner_px, bool smooth_edges, float scale) {
    // Read where they are kept, and copied only to be changed.
    const std::shared_ptr<const engine::Image> pixels = frame_pixels(frame_path(tier_id, kind));
    const engine::Image* source = pixels.get();
    std::shared_ptr<engine::Image> changed;
    if (source && smooth_edges) {
        // Premultiplied before the bilinear resize, so that the hidden colour of transparent
        // pixels does not bleed into the visible edge. The kept picture is shared by later slices,
        // hence the duplicate.
        changed = source->duplicate();
        changed->premultiply_alpha();
        source = changed.get();
    }
    if (!source || source->is_empty()) {
        engine::log_error("The " + tier_id + " border has no " + std::string(kind) + " frame picture to slice.");
        return nullptr;
    }
    // The floor of 8 gives even a zero, negative or non-finite size a drawable picture, with
    // corners of at most 3. Fractions are dropped after scaling: 150.5 at scale 3 is 451 pixels.
    const int out_w = std::max(8, whole_px(size.x * scale));
    const int out_h = std::max(8, whole_px(size.y * scale));
    const int corner_out = whole_px(corner_px * scale);
    std::shared_ptr<engine::Image> out =
        slice_image(*source, kind, out_w, out_h, corner_out, kind == "tab" && tier_id == "diamond");
    // Back to straight alpha, the form the path without smooth edges returns.
    if (out && smooth_edges) out->unpremultiply_alpha();
    return out;
}

// Declared ahead because the two functions call each other: a pressed slice asks the cache for its
// normal one, whose key is not pressed, so the recursion ends there.
std::shared_ptr<engine::ImageTexture> cached_slice(const SliceKey& key, engine::Vector2 size, float corner_px);

// At the current slice scale. Pressed is the normal slice shaded, so the slicing is done once for both.
std::shared_ptr<engine::Image> slice_picture_for(const SliceKey& key, engine::Vector2 size, float corner_px) {
    // The indices follow the order of SliceKey: 0 tier, 1 kind, 5 pressed, 6 smooth edges. The two
    // flags have the same type, so swapping them in the key would still compile.
    const bool pressed = std::get<5>(key);
    if (!pressed) {
        return slice_frame(std::get<0>(key), std::get<1>(key), size, corner_px, std::get<6>(key), g_slice_scale);
    }
    SliceKey normal_key = key;
    std::get<5>(normal_key) = false;
    const std::shared_ptr<engine::ImageTexture> normal = cached_slice(normal_key, size, corner_px);
    std::shared_ptr<engine::Image> shaded = normal ? normal->get_image() : nullptr;
    if (shaded) scale_channels(*shaded, kPressedShade);
    return shaded;
}

// Whole sizes make the key, so requests 100.2 and 100.9 wide share one slice, cut to the size of
// whichever came first.
std::shared_ptr<engine::ImageTexture> cached_slice(const SliceKey& key, engine::Vector2 size, float corner_px) {
    auto& cache = slice_cache();
    if (const auto hit = cache.find(key); hit != cache.end()) return hit->second.texture;
    std::shared_ptr<engine::Image> picture = slice_picture_for(key, size, corner_px);
    // A failure is not stored, so the next request tries again.
    if (!picture) return nullptr;
    std::shared_ptr<engine::ImageTexture> made = engine::ImageTexture::create_from_shared(std::move(picture));
    cache.emplace(key, Slice{made, size, corner_px});
    return made;
}

std::shared_ptr<engine::StyleBoxTexture> texture_box(std::shared_ptr<engine::Texture> texture) {
    auto box = std::make_shared<engine::StyleBoxTexture>();
    box->set_texture(std::move(texture));
    // The texture is already sliced for its target size, so the style box must not hold back
    // margins and slice it a second time.
    box->set_texture_margin_all(0.0F);
    return box;
}

}  // namespace

float slice_fraction(std::string_view kind) {
    if (kind == "button") return 0.3F;
    if (kind == "slot") return 0.26F;
    if (kind == "tab") return 0.27F;
    return 0.0F;
}

std::string capitalised(std::string_view name) {
    std::string out(name);
    bool word_start = true;
    for (char& c : out) {
        // toupper and tolower are undefined for negative values, which a plain char can hold for
        // bytes above 127.
        const auto byte = static_cast<unsigned char>(c);
        c = static_cast<char>(word_start ? std::toupper(byte) : std::tolower(byte));
        // Only a space starts a new word, so "BLOOD-METAL" would become "Blood-metal".
        word_start = c == ' ';
    }
    return out;
}

int64_t tier() {
    if (g_override >= 0) return g_override;
    const int64_t equipped = commerce_progress::equipped_border();
    // A negative value means no border is equipped. The upper bound keeps the result an index into
    // TIERS: an equipped 7 counts as 4.
    if (equipped >= 0) return std::min<int64_t>(equipped, TIER_COUNT - 1);
    return progress_tier();
}

// tier() has to lie within 0 to 4 here. set_override() and the bound in tier() see to that for two
// of its sources; overlay_tier() has to keep it for the third.
std::string_view tier_name() { return TIERS[static_cast<size_t>(tier())]; }

int64_t progress_tier() {
    const meta_progress::StagePosition stage = meta_progress::get_stage("regular");
    return meta_progress::overlay_tier(stage.run, stage.area);
}

// A refused value leaves the earlier override in force. Setting one redraws nothing; controls take
// the new tier when they are styled again.
void set_override(int64_t value) {
    if (value < -1 || value >= TIER_COUNT) {
        engine::log_error(engine::format("Invalid border preview tier: %lld", static_cast<long long>(value)));
        return;
    }
    g_override = value;
}

int64_t get_override() { return g_override; }

std::string texture_path(std::string_view kind) { return frame_path(tier_name(), kind); }

std::shared_ptr<engine::Texture> texture(std::string_view kind) {
    return engine::ResourceCache::load<engine::Texture>(texture_path(kind));
}

std::shared_ptr<engine::Texture> hud_texture() { return texture("hud"); }
std::shared_ptr<engine::Texture> tab_texture() { return texture("tab"); }

// 2.6 passes over 1, 1.5 and 2 and gives 3, exactly 2 gives 2, and 5 runs off the end and gives 4.
float slice_scale_for(float screen_scale) {
    for (const float step : SLICE_SCALE_STEPS) {
        if (!(screen_scale > step)) return step;  // not a number: the first step
    }
    return SLICE_SCALE_STEPS.back();
}

float slice_scale() { return g_slice_scale; }

void set_screen_scale(float screen_scale) {
    const float step = slice_scale_for(screen_scale);
    // Exact comparison is sound here, as both values come from the same table of steps.
    if (step == g_slice_scale) return;
    // Set before the rebuild below, because slice_picture_for() reads the scale from this global.
    g_slice_scale = step;
    auto& cache = slice_cache();
    // Those only the cache holds are made again when next asked for; the held ones are remade in place, so every
    // control showing one shows the new pixels. Normal keys sort before their pressed ones, which shade them.
    std::vector<std::pair<SliceKey, Slice>> held;
    for (auto& [key, slice] : cache) {
        if (slice.texture.use_count() > 1) held.emplace_back(key, std::move(slice));
    }
    // Emptied before anything is remade, so that a pressed slice cannot find a normal one of the
    // old scale. If its normal slice was not held, cached_slice() makes that one afresh.
    cache.clear();
    for (auto& [key, slice] : held) {
        // When the remake fails the texture keeps its old pixels, and the entry goes back either
        // way, so the cache and the holders still share one texture.
        if (std::shared_ptr<engine::Image> picture = slice_picture_for(key, slice.size, slice.corner_px)) {
            slice.texture->set_shared(std::move(picture));
        }
        cache.emplace(key, std::move(slice));
    }
}

std::shared_ptr<engine::Texture> sliced(std::string_view kind, engine::Vector2 size, float corner_px, bool pressed,
                                        bool smooth_edges) {
    // Sizes go in unscaled. With the tier in the key, a tier change adds new entries beside the
    // old ones, which stay until a change of scale step drops those nobody holds.
    const SliceKey key{std::string(tier_name()), std::string(kind), whole_px(size.x), whole_px(size.y),
                       whole_px(corner_px), pressed, smooth_edges};
    return cached_slice(key, size, corner_px);
}

std::shared_ptr<engine::Image> slice_picture(std::string_view kind, engine::Vector2 size, float corner_px,
                                             float scale) {
    return slice_frame(std::string(tier_name()), kind, size, corner_px, false, scale);
}

// A 200 by 50 button gets 50 × 0.3 = 15. One of 60 by 50 gets 15 × 60 / 100 = 9, so the corners
// shrink with the width. A height of 0 returns early, before the division.
float button_corner(engine::Vector2 size) {
    if (size.y <= 0.0F) return 0.0F;
    return size.y * 0.3F * std::min(1.0F, size.x / (2.0F * size.y));
}

std::shared_ptr<engine::Texture> sliced_button(engine::Vector2 size, bool pressed, bool smooth_edges) {
    return sliced("button", size, button_corner(size), pressed, smooth_edges);
}

std::shared_ptr<engine::StyleBoxTexture> panel_style(engine::Vector2 size, float corner_px) {
    return texture_box(sliced("tab", size, corner_px));
}

std::shared_ptr<engine::StyleBoxTexture> slot_style(engine::Vector2 size, bool pressed) {
    // The same share as slice_fraction("slot"), so on a square slot the corners grow in step with
    // the rest of the picture.
    return texture_box(sliced("slot", size, size.x * 0.26F, pressed));
}

namespace {

// Keyboard focus is drawn over the button, after its caption: a ring, so the caption stays readable.
std::shared_ptr<engine::StyleBoxFlat> focus_ring() {
    auto ring = std::make_shared<engine::StyleBoxFlat>();
    ring->set_draw_center(false);
    ring->set_border_width_all(2);
    ring->set_border_color(FOCUS_RING);
    return ring;
}

}  // namespace

// Call it with a text once per button, since every such call adds another caption child.
void apply_button(engine::BaseButton& button, std::string_view text, engine::Vector2 size, float font_scale) {
    if (auto* plain = dynamic_cast<engine::Button*>(&button)) plain->set_text({});
    button.set_custom_minimum_size(size);
    button.set_size(size);
    const auto normal = texture_box(sliced_button(size));
    const auto down = texture_box(sliced_button(size, true));
    for (const char* state : {"normal", "hover"}) button.add_theme_stylebox_override(state, normal);
    button.add_theme_stylebox_override("focus", focus_ring());
    // A disabled button borrows the shaded pressed picture and needs no slice of its own.
    for (const char* state : {"pressed", "disabled"}) button.add_theme_stylebox_override(state, down);
    if (text.empty()) return;
    auto* caption = button.add_child<PixelStatusLabel>();
    caption->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    // The caption covers the whole button and would otherwise take the presses meant for it.
    caption->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    caption->configure_button_text(std::string(text), font_scale);
}

// Unlike apply_button(), this adds no caption and sets no style for the disabled state.
void apply_slot(engine::BaseButton& button, engine::Vector2 size) {
    button.set_custom_minimum_size(size);
    button.set_size(size);
    const auto normal = slot_style(size);
    for (const char* state : {"normal", "hover"}) button.add_theme_stylebox_override(state, normal);
    button.add_theme_stylebox_override("focus", focus_ring());
    button.add_theme_stylebox_override("pressed", slot_style(size, true));
}

}  // namespace ui_theme
