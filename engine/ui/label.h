#pragma once
// Label: plain text in a box — never markup, so it is the one to use for untrusted text (server messages, player
// names). Ignores the mouse by default.
//
// Lines: the text breaks at "\n"; with a wrap mode it also wraps to the width inside the "normal" style box, by
// word (a word too long for a line breaks between characters) or after any character. Upper-casing applies
// before measuring. At most `max_lines_visible` lines show (all when negative). With the ellipsis overrun and no
// wrapping the label is one line, cut with an ellipsis to its width; with wrapping the last visible line ends in
// one when lines were left out.
//
// Minimum size: the style box's margins plus the text — the widest line and all lines high without wrapping; with
// wrapping, clipping or the ellipsis no width, and with wrapping the height of the text wrapped at the current
// width (so the label's height follows its wrapped text). An empty label is one line high.
//
// Theme ("Label"): font, font_size, font_color, font_outline_color, outline_size, font_shadow_color (transparent:
// no shadow), shadow_offset_x / _y, line_spacing (px between lines), the style box "normal".

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/text_layout.h"
#include "engine/ui/control.h"

namespace engine {

class Label : public Control {
public:
    enum class OverrunBehavior { NoTrimming, Ellipsis };

    explicit Label(std::string name = "Label", std::string text = {});

    void set_text(std::string text);
    const std::string& get_text() const { return text_; }
    void set_horizontal_alignment(HorizontalAlignment alignment);
    void set_vertical_alignment(VerticalAlignment alignment);
    void set_autowrap_mode(WrapMode mode);
    void set_clip_text(bool clip);
    void set_text_overrun_behavior(OverrunBehavior behavior);
    void set_max_lines_visible(int lines);
    void set_uppercase(bool uppercase);

    // As laid out at the current size.
    const std::vector<TextLine>& get_visible_lines() const;

    // Its widest line unwrapped (wider than the minimum when wrapping, clipped or cut with an ellipsis).
    Vector2 get_natural_size() const override;

protected:
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;
    void engine_notification(int what) override;
    void _draw() override;

private:
    struct Layout {
        std::vector<TextLine> lines;  // visible ones
        int total_lines = 0;
        float width = -1.0F;  // the content width it was made for
    };
    const Layout& layout_at(float content_width) const;
    float content_width() const;
    void text_changed();

    std::string text_;
    HorizontalAlignment h_align_ = HorizontalAlignment::Left;
    VerticalAlignment v_align_ = VerticalAlignment::Top;
    WrapMode wrap_ = WrapMode::Off;
    bool clip_text_ = false;
    OverrunBehavior overrun_ = OverrunBehavior::NoTrimming;
    int max_lines_ = -1;
    bool uppercase_ = false;
    mutable Layout layout_;
    mutable bool layout_valid_ = false;
};

}  // namespace engine
