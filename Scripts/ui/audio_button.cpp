/*
 * Paints the audio icons from formulas and shows them on a button. Each pixel is tested against a
 * gear or note shape, then the outline and, when muted, the slash are laid over it. texture()
 * keeps each finished picture under its kind, size and mute state. The button asks for its icon
 * anew on every draw, so a redraw is enough to show a changed mute state, while a changed tier is
 * noticed in _process and restyles the slot.
 */
#include "Scripts/ui/audio_button.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "Scripts/ui/audio_manager.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/services.h"

namespace audio_icon_art {
namespace {

const engine::Color LIGHT = engine::Color::from_rgba8(0xff, 0xf1, 0xc6);
const engine::Color SHADOW = engine::Color::from_rgba8(0xdc, 0xb4, 0x79);
const engine::Color HOLE = engine::Color::from_rgba8(0x30, 0x23, 0x1b);
const engine::Color OUTLINE = engine::Color::from_rgba8(0x23, 0x18, 0x0f);
const engine::Color SLASH = engine::Color::from_rgba8(0xff, 0x6f, 0x68);
const engine::Color SLASH_RIM = engine::Color::from_rgba8(0x37, 0x18, 0x19);

// `hole` counts only where `filled` is true; paint() skips unfilled pixels first.
struct Coverage {
    bool filled = false;
    bool hole = false;
};

Coverage gear(int x, int y, int size) {
    const double c = (size - 1) / 2.0;
    const double ox = x - c;
    const double oy = y - c;
    const double angle = std::atan2(oy, ox) * 180.0 / std::numbers::pi;
    // Folds the angle to its distance from the nearest multiple of 45 degrees, which yields eight
    // teeth. The inner fmod can be negative, hence the added 45 and the second fmod. An angle of
    // 100 becomes 32.5 and then 10, within 11.25 and so on a tooth.
    const double folded = std::fmod(std::fmod(angle + 22.5, 45.0) + 45.0, 45.0) - 22.5;
    const double radius = size * (std::abs(folded) < 11.25 ? 0.43 : 0.34);
    const double distance = std::hypot(ox, oy);
    return {distance <= radius, distance < size * 0.13};
}

Coverage note(int x, int y, int size) {
    // Maps the pixel's centre onto a 32 unit grid, so the shape below is written once and serves
    // both sizes.
    const double ux = (x + 0.5) * 32.0 / size;
    const double uy = (y + 0.5) * 32.0 / size;
    const bool stem = ux >= 13 && ux < 16 && uy >= 6 && uy < 24;
    const bool head = std::pow((ux - 10) / 5, 2) + std::pow((uy - 24) / 4, 2) <= 1;
    // Slants the flag downwards to the right: at ux 26 the rise is 4.2, so the band there runs
    // from 10.2 to 14.2.
    const double rise = 0.35 * (ux - 14);
    const bool flag = ux >= 14 && ux <= 26 && uy >= 6 + rise && uy < 10 + rise;
    return {stem || head || flag, false};
}

double distance_to_slash(double x, double y, int size) {
    const double ax = 4;
    const double ay = 4;
    const double bx = size - 5;
    const double by = size - 5;
    // The nearest point's place along the line, 0 to 1. The clamp ends the slash at its end
    // points, (4, 4) and (27, 27) for size 32, with round caps.
    const double t = std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) /
                                    ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)),
                                0.0, 1.0);
    return std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay)));
}

}  // namespace

std::shared_ptr<engine::Image> paint(std::string_view kind, int pixels, bool muted) {
    if ((kind != "settings" && kind != "mute") || (pixels != 28 && pixels != 32)) return nullptr;
    auto image = engine::Image::create(pixels, pixels, engine::Image::Format::RGBA8);
    image->fill({0, 0, 0, 0});
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            const Coverage cover = kind == "settings" ? gear(x, y, pixels) : note(x, y, pixels);
            if (!cover.filled) continue;
            image->set_pixel(x, y, cover.hole ? HOLE : (y < pixels * 0.55 ? LIGHT : SHADOW));
        }
    }
    // The outline is decided on this untouched copy. Read from `image` itself, fresh outline
    // pixels would count as painted and the outline would spread right and down.
    const std::shared_ptr<engine::Image> painted = engine::Image::create(pixels, pixels, engine::Image::Format::RGBA8);
    painted->blit_rect(*image, {0, 0, pixels, pixels}, {0, 0});
    const auto painted_at = [&painted, pixels](int x, int y) {
        // Places beyond the edge count as unpainted, so get_pixel is not asked for them.
        return x >= 0 && y >= 0 && x < pixels && y < pixels && painted->get_pixel(x, y).a > 0.0F;
    };
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            if (painted_at(x, y)) continue;
            if (painted_at(x - 1, y) || painted_at(x + 1, y) || painted_at(x, y - 1) || painted_at(x, y + 1)) {
                image->set_pixel(x, y, OUTLINE);
            }
        }
    }
    if (muted) {
        for (int y = 0; y < pixels; ++y) {
            for (int x = 0; x < pixels; ++x) {
                const double distance = distance_to_slash(x, y, pixels);
                // Comes last so that it covers icon and outline alike, and it also paints pixels
                // that were transparent.
                if (distance <= 2.4) image->set_pixel(x, y, distance <= 1.3 ? SLASH : SLASH_RIM);
            }
        }
    }
    return image;
}

std::shared_ptr<engine::Texture> texture(std::string_view kind, int pixels, bool muted) {
    static std::map<std::string, std::shared_ptr<engine::Texture>> cache;
    // Refusing here keeps bad requests out of the cache and means paint() below does not answer
    // null. Two kinds, two sizes and two mute states limit the cache to eight entries.
    if ((kind != "settings" && kind != "mute") || (pixels != 28 && pixels != 32)) {
        engine::log_error("Unknown audio icon or unsupported native size.");
        return nullptr;
    }
    const std::string key =
        engine::format("%s_%d_%s", std::string(kind).c_str(), pixels, muted ? "true" : "false");
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    std::shared_ptr<engine::Texture> made = engine::ImageTexture::create_from_image(*paint(kind, pixels, muted));
    cache.emplace(key, made);
    return made;
}

}  // namespace audio_icon_art

AudioButton::AudioButton() : Button("AudioButton") {
    set_focus_mode(FocusMode::None);
    set_texture_filter(engine::TextureFilter::Nearest);
    add_to_group(GROUP);
    set_process(true);
    restyle();
}

void AudioButton::set_large_icon(bool large) {
    if (large == large_icon_) return;
    large_icon_ = large;
    queue_redraw();
}

bool AudioButton::is_off() const {
    if (kind != "mute") return false;
    const auto* audio = engine::services::get<AudioManager>("AudioManager");
    return audio && audio->all_muted();
}

void AudioButton::restyle() {
    // A button not yet laid out has next to no width, so 44 by 44 stands in for it.
    const engine::Vector2 size = get_size().x <= 8.0F ? engine::Vector2{44, 44} : get_size();
    ui_theme::apply_slot(*this, size);
    styled_tier_ = ui_theme::tier();
}

// The tier is read from the save every frame; the loader says an unreadable save once.
void AudioButton::_process(double) {
    if (ui_theme::tier() != styled_tier_) restyle();
}

void AudioButton::_draw() {
    Button::_draw();
    const std::shared_ptr<engine::Texture> icon = audio_icon_art::texture(kind, large_icon_ ? 32 : 28, is_off());
    if (!icon) return;
    const engine::Vector2i pixels = icon->get_size();
    const engine::Vector2 top_left =
        (get_size() - engine::Vector2{static_cast<float>(pixels.x), static_cast<float>(pixels.y)}) / 2.0F;
    // Whole pixels keep the nearest-filtered icon crisp: a 28 pixel icon in a 45 wide button
    // starts at 9, not 8.5.
    draw_texture(icon, {std::round(top_left.x), std::round(top_left.y)});
}
