/*
 * Breaks a label's text into lines and draws them inside the "normal" style box. Measuring,
 * get_visible_lines and _draw all take their lines from layout_at, which keeps one cached layout
 * per width. Setters that affect the lines or the minimum size end in text_changed, which drops
 * that cache, while the alignment setters only redraw. A resize needs no explicit drop, because a
 * new width misses the cache by itself.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/strings.h"
#include "engine/render/font.h"
#include "engine/text/text_effects.h"

namespace engine {
namespace {
// Static storage, because theme_kinds returns a span that points at this array.
constexpr std::array<std::string_view, 1> kLabelKinds{"Label"};
}

Label::Label(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
    // With Ignore, a press on the label goes to the control under it, such as the button it
    // captions.
    set_mouse_filter(MouseFilter::Ignore);
}

std::span<const std::string_view> Label::theme_kinds() const { return kLabelKinds; }

// layout_at compares only the width, so a setter for anything else it reads has to come through
// here, or the old lines would stay.
void Label::text_changed() {
    layout_valid_ = false;
    queue_redraw();
    update_minimum_size();
}

void Label::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    text_changed();
}

void Label::set_horizontal_alignment(HorizontalAlignment alignment) {
    h_align_ = alignment;
    queue_redraw();
}

void Label::set_vertical_alignment(VerticalAlignment alignment) {
    v_align_ = alignment;
    queue_redraw();
}

void Label::set_autowrap_mode(WrapMode mode) {
    wrap_ = mode;
    text_changed();
}

void Label::set_clip_text(bool clip) {
    clip_text_ = clip;
    // Clipping leaves the lines as they are but takes the text's width out of the minimum size,
    // which is why text_changed follows.
    set_clip_children(clip);
    text_changed();
}

void Label::set_text_overrun_behavior(OverrunBehavior behavior) {
    overrun_ = behavior;
    text_changed();
}

void Label::set_max_lines_visible(int lines) {
    max_lines_ = lines;
    text_changed();
}

void Label::set_uppercase(bool uppercase) {
    uppercase_ = uppercase;
    text_changed();
}

// Negative while the label is narrower than its box's margins: a width of 0 with margins of 16
// gives −16.
float Label::content_width() const { return get_size().x - get_theme_stylebox("normal")->get_minimum_size().x; }

const Label::Layout& Label::layout_at(float width) const {
    // The exact comparison is enough: a tiny difference in width costs one more layout, never a
    // wrong one. The reference returned points into the cache, so the next call that lays out
    // again replaces what it shows.
    if (layout_valid_ && layout_.width == width) return layout_;
    layout_ = Layout{};
    layout_.width = width;
    layout_valid_ = true;
    const std::shared_ptr<Font> font = get_theme_font("font");
    // The empty layout counts as valid too; a theme change clears it, so a font that arrives later
    // is picked up.
    if (!font) return layout_;
    const auto size = static_cast<float>(get_theme_font_size("font_size"));
    const std::string text = uppercase_ ? to_upper(text_) : text_;
    const bool ellipsis = overrun_ == OverrunBehavior::Ellipsis;
    std::vector<TextLine> lines;
    if (wrap_ == WrapMode::Off && ellipsis) {
        // Empty text gives no line at all, a case compute_minimum_size handles. A width of 0 or
        // less, as before the first layout, is passed as −1 instead of as a real limit.
        if (!text.empty()) lines.push_back(single_line_with_ellipsis(*font, text, size, width > 0 ? width : -1));
    } else {
        lines = wrap_lines(*font, text, size, wrap_ == WrapMode::Off ? -1.0F : width, wrap_);
    }
    layout_.total_lines = static_cast<int>(lines.size());
    // With a maximum of 2 and 5 wrapped lines, the run-on text joins lines[1] and lines[2]. It
    // must be built before limit_lines takes the vector. Being cut guarantees that
    // lines[max_lines_] exists, and a maximum of 0 has no last line to extend.
    const bool cut = max_lines_ >= 0 && static_cast<int>(lines.size()) > max_lines_;
    if (cut) {
        // The last line shown runs on into the first one left out, so it is cut with the ellipsis.
        const std::string run_on = max_lines_ > 0 ? lines[static_cast<size_t>(max_lines_ - 1)].text + " " +
                                                        lines[static_cast<size_t>(max_lines_)].text
                                                  : std::string();
        lines = limit_lines(std::move(lines), max_lines_);
        if (ellipsis && !lines.empty()) {
            lines.back().text = cut_to_width(*font, run_on, size, width, true);
            // The text was just replaced, so the width measured while wrapping no longer fits it.
            lines.back().width = get_string_size(*font, lines.back().text, size).x;
        }
    }
    layout_.lines = std::move(lines);
    return layout_;
}

const std::vector<TextLine>& Label::get_visible_lines() const {
    // Comes before content_width(), as the lines depend on the size the label has after settling.
    settle();
    return layout_at(content_width()).lines;
}

Vector2 Label::compute_minimum_size() const {
    const Vector2 box = get_theme_stylebox("normal")->get_minimum_size();
    const std::shared_ptr<Font> font = get_theme_font("font");
    if (!font) return box;
    const auto size = static_cast<float>(get_theme_font_size("font_size"));
    const auto spacing = static_cast<float>(get_theme_constant("line_spacing"));
    const Layout& layout = layout_at(content_width());
    Vector2 text = get_lines_size(*font, layout.lines, size, spacing);
    // Keeps an empty label from collapsing and shifting its neighbours once text arrives; a
    // maximum of 0 lines asks for no height.
    if (layout.lines.empty() && max_lines_ != 0) text.y = font->get_height(size);
    const bool sized_by_others = wrap_ != WrapMode::Off || clip_text_ || overrun_ == OverrunBehavior::Ellipsis;
    // These labels take whatever width the parent gives. Asking for the width of the current lines
    // would stop them from shrinking again.
    if (sized_by_others) text.x = 0.0F;
    // Rounded up so that the text still fits: 40.2 by 17.5 asks for 41 by 18.
    return box + Vector2(std::ceil(text.x), std::ceil(text.y));
}

Vector2 Label::get_natural_size() const {
    const Vector2 minimum = get_combined_minimum_size();
    const std::shared_ptr<Font> font = get_theme_font("font");
    if (!font) return minimum;
    const auto size = static_cast<float>(get_theme_font_size("font_size"));
    const std::string text = uppercase_ ? to_upper(text_) : text_;
    // Laid out apart from the cache, with no wrapping, ellipsis or line limit, so the cached lines
    // stay as they are. Only the width is used, hence the spacing of 0 below.
    const std::vector<TextLine> lines = wrap_lines(*font, text, size, -1.0F, WrapMode::Off);
    const float widest = get_lines_size(*font, lines, size, 0.0F).x;
    return {std::max(minimum.x, std::ceil(widest) + get_theme_stylebox("normal")->get_minimum_size().x), minimum.y};
}

void Label::engine_notification(int what) {
    Control::engine_notification(what);
    // A new width can change the number of wrapped lines and so the height asked for. Unwrapped,
    // untrimmed text doesn't depend on the width, so it skips this.
    if (what == NotificationResized && (wrap_ != WrapMode::Off || overrun_ == OverrunBehavior::Ellipsis)) {
        update_minimum_size();
    } else if (what == NotificationThemeChanged) {
        // A new font or font size leaves the width alone, so the cache would otherwise pass as
        // current.
        layout_valid_ = false;
    }
}

void Label::_draw() {
    const std::shared_ptr<StyleBox> box = get_theme_stylebox("normal");
    const Rect2 rect(Vector2{}, get_size());
    // Drawn before the font check, so the box shows even without a font.
    box->draw(*this, rect);
    const std::shared_ptr<Font> font = get_theme_font("font");
    if (!font) return;
    const Rect2 content = box->content_rect(rect);
    const Layout& layout = layout_at(content.size.x);
    const auto size = static_cast<float>(get_theme_font_size("font_size"));
    const auto spacing = static_cast<float>(get_theme_constant("line_spacing"));
    const float text_height = get_lines_size(*font, layout.lines, size, spacing).y;
    float top = content.position.y;
    // Floored to a whole pixel: 30 high with 21 of text starts 4 down. Text taller than the box
    // gives a negative offset and sticks out at both ends.
    if (v_align_ == VerticalAlignment::Center) top += std::floor((content.size.y - text_height) * 0.5F);
    if (v_align_ == VerticalAlignment::Bottom) top += content.size.y - text_height;

    TextStyle style;
    style.color = get_theme_color("font_color");
    style.outline_size = get_theme_constant("outline_size");
    style.outline_color = get_theme_color("font_outline_color");
    const Color shadow = get_theme_color("font_shadow_color");
    if (shadow.a > 0.0F) {
        style.shadow = TextShadow{shadow, Vector2(static_cast<float>(get_theme_constant("shadow_offset_x")),
                                                  static_cast<float>(get_theme_constant("shadow_offset_y")))};
    }
    const float line_height = font->get_height(size);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        // With top 4, ascent 12, line height 16 and spacing 2, the third line's baseline is 4 + 12
        // + 2 × 18 = 52.
        const float baseline = top + font->get_ascent(size) + static_cast<float>(i) * (line_height + spacing);
        draw_styled_string(*this, *font, {content.position.x, baseline}, layout.lines[i].text, size, style, h_align_,
                           content.size.x);
    }
}

}  // namespace engine
