#pragma once
// LineEdit: a one-line text field. Text comes from text input events (typed text, inserted at the caret); the keys
// Backspace, Delete, Left, Right, Home and End edit and move the caret; Enter submits. Its width is what the
// layout gives it (its minimum width is only its box's), it never grows with its text, and the text scrolls to keep
// the caret in view.
//
// - Max length (codepoints; 0: none) holds for typed and set text alike; what does not fit is dropped.
// - Secret: every character shows as the secret character ("•", or "*" when the font lacks it).
// - Focus (mode All) asks the GUI's on-screen keyboard (Gui::set_virtual_keyboard) to show with the field's
//   keyboard type, which on desktops starts text input; losing the focus hides it. A tap anywhere outside the
//   field (a press and release that did not move, so not a scroll) takes the focus away.
// - A press in the text puts the caret at the nearest character boundary. A read-only field shows the start of
//   its text.
// - text_changed follows every edit (not set_text); text_submitted follows Enter.
//
// Theme ("LineEdit"): style boxes normal, focus (drawn over while focused), read_only; font, font_size;
// colours font_color, font_placeholder_color, font_uneditable_color, caret_color; constant caret_width.

#include <span>
#include <string>
#include <string_view>

#include "engine/platform/virtual_keyboard.h"
#include "engine/ui/control.h"

namespace engine {

class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = "LineEdit");

    // Cut to the max length; the caret goes to the end. No signal.
    void set_text(std::string text);
    const std::string& get_text() const { return text_; }
    void set_placeholder(std::string text);
    void set_max_length(int length);
    void set_editable(bool editable);
    void set_secret(bool secret);
    void set_secret_character(std::string character);
    void set_virtual_keyboard_type(KeyboardType type) { keyboard_type_ = type; }

    // In codepoints.
    int get_caret_column() const { return caret_; }
    void set_caret_column(int column);
    // As typed: at the caret, within the max length, with text_changed.
    void insert_text_at_caret(std::string_view text);
    // The text as drawn (masked when secret).
    std::string get_displayed_text() const;

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

protected:
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;
    void engine_gui_input(InputEvent& event) override;
    void engine_notification(int what) override;
    bool engine_keeps_focus_on_outside_tap() const override { return false; }
    void _draw() override;

private:
    int length() const;
    void edited();
    // Where the caret stands before `column`, from the start of the text (px).
    float caret_offset(int column) const;
    int column_at(float x) const;

    std::string text_;
    std::string placeholder_;
    int max_length_ = 0;
    bool editable_ = true;
    bool secret_ = false;
    std::string secret_character_ = "\u2022";
    KeyboardType keyboard_type_ = KeyboardType::Default;
    int caret_ = 0;
    float scroll_ = 0.0F;
};

}  // namespace engine
