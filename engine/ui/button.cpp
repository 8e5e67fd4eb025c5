/*
 * Measures and draws a button made of an optional indicator, an icon and a caption inside a theme
 * box. compute_minimum_size and _draw share icon_draw_size, caption_lines and indicator_size, so a
 * change in one of these moves both the measured and the drawn result. Setters that can change the
 * measured size go through content_changed, while those that only move or restyle things queue a
 * redraw. The two check classes keep this layout and add toggle mode and an indicator of their
 * own.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/text/text_effects.h"

namespace engine {
namespace {
// These arrays live for the whole program, which theme_kinds relies on: it returns a span that
// only points at them.
constexpr std::array<std::string_view, 1> kButtonKinds{"Button"};
constexpr std::array<std::string_view, 2> kCheckBoxKinds{"CheckBox", "Button"};
constexpr std::array<std::string_view, 2> kCheckButtonKinds{"CheckButton", "Button"};
}  // namespace

Button::Button(std::string name, std::string text) : BaseButton(std::move(name)), text_(std::move(text)) {}

std::span<const std::string_view> Button::theme_kinds() const { return kButtonKinds; }

// For changes that affect both the picture and the minimum size. A redraw alone would leave the
// parent's layout working with the old minimum.
void Button::content_changed() {
    queue_redraw();
    update_minimum_size();
}

void Button::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    content_changed();
}

void Button::set_icon(std::shared_ptr<Texture> icon) {
    icon_ = std::move(icon);
    content_changed();
}

void Button::set_expand_icon(bool expand) {
    expand_icon_ = expand;
    content_changed();
}

void Button::set_icon_alignment(HorizontalAlignment alignment) {
    icon_align_ = alignment;
    queue_redraw();
}

void Button::set_text_alignment(HorizontalAlignment alignment) {
    text_align_ = alignment;
    queue_redraw();
}

void Button::set_autowrap_mode(WrapMode mode) {
    wrap_ = mode;
    content_changed();
}

void Button::set_clip_text(bool clip) {
    clip_text_ = clip;
    // Once clipped, the caption no longer counts towards the minimum width, so it can be wider
    // than the button.
    set_clip_children(clip);
    content_changed();
}

void Button::set_flat(bool flat) {
    flat_ = flat;
    queue_redraw();
}

// Hovering over a pressed button does not change its box; only state_font_color tells Pressed and
// HoverPressed apart.
std::shared_ptr<StyleBox> Button::state_box() const {
    switch (get_draw_mode()) {
        case DrawMode::Disabled: return get_theme_stylebox("disabled");
        case DrawMode::Pressed:
        case DrawMode::HoverPressed: return get_theme_stylebox("pressed");
        case DrawMode::Hover: return get_theme_stylebox("hover");
        case DrawMode::Normal: break;
    }
    return get_theme_stylebox("normal");
}

Color Button::state_font_color() const {
    switch (get_draw_mode()) {
        case DrawMode::Disabled: return get_theme_color("font_disabled_color");
        case DrawMode::Pressed: return get_theme_color("font_pressed_color");
        case DrawMode::HoverPressed: return get_theme_color("font_hover_pressed_color");
        case DrawMode::Hover: return get_theme_color("font_hover_color");
        case DrawMode::Normal: break;
    }
    // The focus colour shows only in the Normal mode, as hover, press and disabled have returned
    // before this.
    return has_visible_focus() ? get_theme_color("font_focus_color") : get_theme_color("font_color");
}

// Keeps the icon's proportions through both steps. A 64x32 icon expanded into a room 16 high
// becomes 32x16, and an icon_max_width of 24 then brings it to 24x12. An icon_max_width of 0 sets
// no limit, and without expanding room_height is not used.
Vector2 Button::icon_draw_size(float room_height) const {
    if (!icon_) return {};
    Vector2 size = icon_->get_size().to_vector2();
    // An icon with no area counts as no icon, which also keeps the divisions below from dividing
    // by zero.
    if (size.x <= 0.0F || size.y <= 0.0F) return {};
    if (expand_icon_) size = size * (room_height / size.y);
    const auto max_width = static_cast<float>(get_theme_constant("icon_max_width"));
    if (max_width > 0.0F && size.x > max_width) size = size * (max_width / size.x);
    return size;
}

std::vector<TextLine> Button::caption_lines(float width) const {
    const std::shared_ptr<Font> font = get_theme_font("font");
    if (!font || text_.empty()) return {};
    const auto size = static_cast<float>(get_theme_font_size("font_size"));
    // With wrapping off, -1 goes in place of the width, so the lines do not depend on the room the
    // caller has.
    return wrap_lines(*font, text_, size, wrap_ == WrapMode::Off ? -1.0F : width, wrap_);
}

Vector2 Button::compute_minimum_size() const {
    // Always the normal box, whatever the state, so hovering or pressing does not change the
    // minimum size.
    const std::shared_ptr<StyleBox> box = get_theme_stylebox("normal");
    const Vector2 margins = box->get_minimum_size();
    const auto gap = static_cast<float>(get_theme_constant("h_separation"));
    const Vector2 indicator = indicator_size();
    // An expanding icon takes its size from the button's height, so it adds nothing to the
    // minimum. For other icons the 0 passed here is ignored.
    const Vector2 icon = expand_icon_ ? Vector2{} : icon_draw_size(0.0F);
    float fixed_width = icon.x + (indicator.x > 0.0F ? indicator.x + gap : 0.0F);
    // Wrapped text is measured against the button's present width, so the minimum height follows
    // from the size it has now.
    const float text_room = get_size().x - margins.x - fixed_width - (icon.x > 0.0F ? gap : 0.0F);
    const std::vector<TextLine> lines = caption_lines(text_room);
    Vector2 text;
    if (const std::shared_ptr<Font> font = get_theme_font("font"); font && !lines.empty()) {
        text = get_lines_size(*font, lines, static_cast<float>(get_theme_font_size("font_size")));
    }
    // Text that wraps or is clipped asks for no width, only for the height of its lines. Otherwise
    // a wrapping button could not be made narrower than its present lines.
    if (wrap_ != WrapMode::Off || clip_text_) text.x = 0.0F;
    if (icon.x > 0.0F && text.x > 0.0F) fixed_width += gap;
    // Rounded up, so a fractional text width is not cut short by a layout on whole pixels.
    return margins + Vector2(std::ceil(fixed_width + text.x), std::ceil(std::max({icon.y, text.y, indicator.y})));
}

void Button::engine_notification(int what) {
    BaseButton::engine_notification(what);
    // A new width can change the number of lines and so the minimum height. Without wrapping the
    // caption does not depend on the size, and nothing needs measuring again.
    if (what == NotificationResized && wrap_ != WrapMode::Off) update_minimum_size();
}

void Button::_draw() {
    const Rect2 rect(Vector2{}, get_size());
    const std::shared_ptr<StyleBox> box = state_box();
    if (!flat_) box->draw(*this, rect);
    // What remains for content; each part below takes its share from it in turn, first the
    // indicator, then the icon, then the text.
    Rect2 content = box->content_rect(rect);
    const auto gap = static_cast<float>(get_theme_constant("h_separation"));

    const Vector2 indicator = indicator_size();
    if (indicator.x > 0.0F) {
        const float y = content.position.y + std::floor((content.size.y - indicator.y) * 0.5F);
        const float x = indicator_at_end() ? content.end().x - indicator.x : content.position.x;
        draw_indicator(Rect2(x, y, indicator.x, indicator.y));
        content.size.x -= indicator.x + gap;
        // An indicator at the start pushes the rest along; one at the end only shortens the room.
        if (!indicator_at_end()) content.position.x += indicator.x + gap;
    }

    const Vector2 icon_size = icon_draw_size(content.size.y);
    const float icon_room = icon_size.x > 0.0F ? icon_size.x + gap : 0.0F;
    // Wrapped to the room left beside the icon and its gap, before the icon is placed, because
    // centring needs the width of the text.
    const std::vector<TextLine> lines = caption_lines(content.size.x - icon_room);
    const std::shared_ptr<Font> font = get_theme_font("font");
    const auto font_size = static_cast<float>(get_theme_font_size("font_size"));
    float text_width = 0.0F;
    for (const TextLine& line : lines) text_width = std::max(text_width, line.width);

    Rect2 text_area = content;
    if (icon_size.x > 0.0F) {
        float icon_x = content.position.x;
        if (icon_align_ == HorizontalAlignment::Right) {
            icon_x = content.end().x - icon_size.x;
            text_area.size.x -= icon_room;
        } else if (icon_align_ == HorizontalAlignment::Center) {
            // Icon, gap and text are centred as one group. In a content 200 wide, a 20 icon, a gap
            // of 4 and text 60 wide make 84, so the icon starts at 58 and the text at 82.
            const float group = icon_size.x + (lines.empty() ? 0.0F : gap + text_width);
            icon_x = content.position.x + std::floor((content.size.x - group) * 0.5F);
            text_area = Rect2(icon_x + icon_room, content.position.y, text_width, content.size.y);
        } else {
            text_area.position.x += icon_room;
            text_area.size.x -= icon_room;
        }
        const float icon_y = content.position.y + std::floor((content.size.y - icon_size.y) * 0.5F);
        draw_texture_rect(icon_, Rect2(icon_x, icon_y, icon_size.x, icon_size.y), false,
                          is_disabled() ? Color(1, 1, 1, 0.4F) : Color(1, 1, 1, 1));
    }

    if (font && !lines.empty()) {
        const float line_height = font->get_height(font_size);
        const float block = get_lines_size(*font, lines, font_size).y;
        // The whole block of lines is centred in height, and rounding down keeps the offset whole.
        // When the text is taller than the area, the offset is negative and it overflows at both
        // top and bottom.
        const float top = text_area.position.y + std::floor((text_area.size.y - block) * 0.5F);
        TextStyle style;
        style.color = state_font_color();
        style.outline_size = get_theme_constant("outline_size");
        style.outline_color = get_theme_color("font_outline_color");
        const HorizontalAlignment align =
            icon_align_ == HorizontalAlignment::Center && icon_size.x > 0.0F ? HorizontalAlignment::Left : text_align_;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Strings are placed by their baseline, so the ascent is added to the top of the line;
            // each further line lies one line height lower.
            const float baseline = top + font->get_ascent(font_size) + static_cast<float>(i) * line_height;
            draw_styled_string(*this, *font, {text_area.position.x, baseline}, lines[i].text, font_size, style, align,
                               text_area.size.x);
        }
    }
    // Drawn last, over the caption and icon, and even on a flat button, which has no box of its
    // own.
    if (has_visible_focus() && !is_disabled()) get_theme_stylebox("focus")->draw(*this, rect);
}

// ---- CheckBox / CheckButton ----

CheckBox::CheckBox(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
    set_toggle_mode(true);
    set_text_alignment(HorizontalAlignment::Left);
}

std::span<const std::string_view> CheckBox::theme_kinds() const { return kCheckBoxKinds; }

// A square whose side is the theme's check_size; a size of 0 drops the indicator and its gap from
// the layout.
Vector2 CheckBox::indicator_size() const {
    const auto size = static_cast<float>(get_theme_constant("check_size"));
    return {size, size};
}

void CheckBox::draw_indicator(const Rect2& rect) {
    get_theme_stylebox(is_pressed() ? "checked" : "unchecked")->draw(*this, rect);
}

CheckButton::CheckButton(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
    set_toggle_mode(true);
    set_text_alignment(HorizontalAlignment::Left);
}

std::span<const std::string_view> CheckButton::theme_kinds() const { return kCheckButtonKinds; }

Vector2 CheckButton::indicator_size() const {
    const auto size = static_cast<float>(get_theme_constant("check_size"));
    // Twice as wide as high, which gives the square knob one full knob width of travel.
    return {size * 2.0F, size};
}

void CheckButton::draw_indicator(const Rect2& rect) {
    get_theme_stylebox(is_pressed() ? "switch_on" : "switch_off")->draw(*this, rect);
    const float knob = rect.size.y;
    // With a check_size of 20 the track is 40x20, and the knob's square starts at 0 when off and
    // at 20 when on, before it is inset.
    const float x = is_pressed() ? rect.end().x - knob : rect.position.x;
    get_theme_stylebox("switch_knob")->draw(*this, Rect2(x, rect.position.y, knob, knob).grow(-2.0F));
}

}  // namespace engine
