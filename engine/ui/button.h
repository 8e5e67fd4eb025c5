#pragma once
// Button: a BaseButton with a caption and an optional icon, drawn with a style box per state.
//
// Theme ("Button"; CheckBox and CheckButton look in their own kind first): style boxes normal, hover, pressed,
// disabled and focus (focus is drawn over the others while its focus shows, gui.h, and it is enabled); font,
// font_size; colours font_color, font_hover_color, font_pressed_color, font_hover_pressed_color,
// font_disabled_color, font_focus_color (normal state while its focus shows), font_outline_color; constants
// outline_size, h_separation (gap between icon and caption), icon_max_width (0: none).
//
// Content: the icon, at its own size scaled down to icon_max_width (keeping its aspect), or, with expand_icon, as
// high as the content area allows; then the caption, which wraps at words with the Word wrap mode (the button then
// needs no width for it and is as tall as its wrapped caption). Icon alignment Left or Right puts the icon at that
// side and aligns the caption in the rest; Center centres icon and caption together. A flat button draws no box
// but the focus one.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/text_layout.h"
#include "engine/ui/base_button.h"

namespace engine {

class Texture;

class Button : public BaseButton {
public:
    explicit Button(std::string name = "Button", std::string text = {});

    void set_text(std::string text);
    const std::string& get_text() const { return text_; }
    void set_icon(std::shared_ptr<Texture> icon);
    const std::shared_ptr<Texture>& get_icon() const { return icon_; }
    void set_expand_icon(bool expand);
    void set_icon_alignment(HorizontalAlignment alignment);
    void set_text_alignment(HorizontalAlignment alignment);
    HorizontalAlignment get_text_alignment() const { return text_align_; }
    // Off or Word.
    void set_autowrap_mode(WrapMode mode);
    void set_clip_text(bool clip);
    void set_flat(bool flat);
    bool is_flat() const { return flat_; }

protected:
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;
    void engine_notification(int what) override;
    void _draw() override;

    // Room kept for a check indicator (check boxes): its size, and whether it sits at the right.
    virtual Vector2 indicator_size() const { return {}; }
    virtual bool indicator_at_end() const { return false; }
    virtual void draw_indicator(const Rect2& /*rect*/) {}

    std::shared_ptr<StyleBox> state_box() const;
    Color state_font_color() const;

private:
    Vector2 icon_draw_size(float room_height) const;
    std::vector<TextLine> caption_lines(float width) const;
    void content_changed();

    std::string text_;
    std::shared_ptr<Texture> icon_;
    bool expand_icon_ = false;
    HorizontalAlignment icon_align_ = HorizontalAlignment::Left;
    HorizontalAlignment text_align_ = HorizontalAlignment::Center;
    WrapMode wrap_ = WrapMode::Off;
    bool clip_text_ = false;
    bool flat_ = false;
};

// A toggle with a box at its start: style boxes "unchecked" and "checked", constant check_size.
class CheckBox : public Button {
public:
    explicit CheckBox(std::string name = "CheckBox", std::string text = {});

protected:
    std::span<const std::string_view> theme_kinds() const override;
    Vector2 indicator_size() const override;
    void draw_indicator(const Rect2& rect) override;
};

// A toggle with a switch at its end: style boxes "switch_off", "switch_on" and "switch_knob"; the switch is
// 2 × check_size wide.
class CheckButton : public Button {
public:
    explicit CheckButton(std::string name = "CheckButton", std::string text = {});

protected:
    std::span<const std::string_view> theme_kinds() const override;
    Vector2 indicator_size() const override;
    bool indicator_at_end() const override { return true; }
    void draw_indicator(const Rect2& rect) override;
};

}  // namespace engine
