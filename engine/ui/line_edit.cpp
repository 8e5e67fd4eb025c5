/*
 * Edits, measures and draws a single line of text. The text is stored as UTF-8, while the caret,
 * the max length and deletions count codepoints, so an edit decodes the text, changes it and
 * encodes it again. Events come in through engine_gui_input, and changes made there end in
 * edited(), which redraws and emits text_changed. caret_offset turns a column into pixels for
 * _draw, and column_at searches it backwards for presses, using the scroll that the last _draw
 * left in scroll_.
 */
#include "engine/ui/line_edit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/input/input_events.h"
#include "engine/render/font.h"
#include "engine/ui/gui.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, 1> kLineEditKinds{"LineEdit"};

// Encodes each codepoint in one to four bytes, with the top bits in the lead byte and six bits in
// each following one: U+20AC becomes E2 82 AC. It does not check the codepoints; callers here pass
// what utf8_to_codepoints returned.
std::string to_utf8(std::u32string_view codepoints) {
    std::string out;
    for (const char32_t c : codepoints) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::All);
    // Needed for scrolling: _draw puts the whole string at a negative offset and relies on
    // clipping to hide what lies outside the field.
    set_clip_contents(true);
}

std::span<const std::string_view> LineEdit::theme_kinds() const { return kLineEditKinds; }

// Decodes the whole text on each call, so the cost grows with the text.
int LineEdit::length() const { return static_cast<int>(utf8_to_codepoints(text_).size()); }

void LineEdit::set_text(std::string text) {
    std::u32string codepoints = utf8_to_codepoints(text);
    // Cutting codepoints, not bytes, never splits a character: with a max of 3, "héllo" becomes
    // "hél", which is 4 bytes with the caret at 3.
    if (max_length_ > 0 && static_cast<int>(codepoints.size()) > max_length_) {
        codepoints.resize(static_cast<size_t>(max_length_));
    }
    text_ = to_utf8(codepoints);
    caret_ = static_cast<int>(codepoints.size());
    queue_redraw();
}

void LineEdit::set_placeholder(std::string text) {
    placeholder_ = std::move(text);
    queue_redraw();
}

void LineEdit::set_max_length(int length) {
    // A negative length becomes 0, meaning no limit. When the text is too long, set_text cuts it,
    // which also moves the caret to the end and emits nothing.
    max_length_ = std::max(0, length);
    if (max_length_ > 0 && this->length() > max_length_) set_text(text_);
}

void LineEdit::set_editable(bool editable) {
    editable_ = editable;
    queue_redraw();
}

void LineEdit::set_secret(bool secret) {
    // Masking touches only what is drawn and measured; get_text and both signals still carry the
    // real text.
    secret_ = secret;
    queue_redraw();
}

void LineEdit::set_secret_character(std::string character) {
    secret_character_ = std::move(character);
    queue_redraw();
}

void LineEdit::set_caret_column(int column) {
    // The clamp lets the Left and Right keys pass caret ± 1 without checking the ends, and keeps
    // caret_ a valid index for insert_text_at_caret.
    caret_ = std::clamp(column, 0, length());
    queue_redraw();
}

// Handlers of text_changed run inside this call, so callers update both text_ and caret_ first.
void LineEdit::edited() {
    queue_redraw();
    text_changed.emit(text_);
}

void LineEdit::insert_text_at_caret(std::string_view text) {
    std::u32string current = utf8_to_codepoints(text_);
    std::u32string added = utf8_to_codepoints(text);
    // Drops control characters, line breaks and tabs among them, so that pasted or typed text
    // stays on one line.
    std::erase_if(added, [](char32_t c) { return c < 0x20 || c == 0x7F; });
    if (max_length_ > 0) {
        // The min keeps the unsigned subtraction from wrapping round. With a max of 8 and 6
        // codepoints present, room is 2, so "abcd" goes in as "ab".
        const size_t room = static_cast<size_t>(max_length_) - std::min(current.size(), static_cast<size_t>(max_length_));
        if (added.size() > room) added.resize(room);
    }
    // When nothing is left to insert, the text is unchanged and no signal goes out.
    if (added.empty()) return;
    const auto at = static_cast<size_t>(caret_);
    text_ = to_utf8(current.substr(0, at)) + to_utf8(added) + to_utf8(current.substr(at));
    caret_ += static_cast<int>(added.size());
    edited();
}

std::string LineEdit::get_displayed_text() const {
    if (!secret_) return text_;
    const std::u32string codepoints = utf8_to_codepoints(secret_character_);
    bool drawable = !codepoints.empty();
    // Only the first codepoint of the secret character is looked up. Without a font there is
    // nothing to ask, so the character is kept as it is.
    if (const std::shared_ptr<Font> font = get_theme_font("font"); font && drawable) {
        Glyph glyph;
        drawable = font->get_glyph(codepoints[0], static_cast<float>(get_theme_font_size("font_size")), glyph);
    }
    const std::string_view mask = drawable ? std::string_view(secret_character_) : std::string_view("*");
    std::string shown;
    // One mask per codepoint, not per byte: "añb" shows three. caret_offset relies on this count.
    for (int i = 0; i < length(); ++i) shown.append(mask);
    return shown;
}

void LineEdit::engine_gui_input(InputEvent& event) {
    if (auto* typed = dynamic_cast<InputEventText*>(&event)) {
        if (editable_) insert_text_at_caret(typed->text);
        // Accepted even when read-only, so typed text doesn't go on to the parents.
        accept_event();
        return;
    }
    if (auto* key = dynamic_cast<InputEventKey*>(&event)) {
        if (!key->pressed) return;
        std::u32string current = utf8_to_codepoints(text_);
        switch (key->keycode) {
            case Key::Backspace:
                if (editable_ && caret_ > 0) {
                    // Removes the codepoint before the caret: "abc" with the caret at 2 becomes
                    // "ac" with the caret at 1. Delete removes the one after it, so there the
                    // caret stays.
                    current.erase(static_cast<size_t>(caret_ - 1), 1);
                    --caret_;
                    text_ = to_utf8(current);
                    edited();
                }
                break;
            case Key::Delete:
                if (editable_ && caret_ < static_cast<int>(current.size())) {
                    current.erase(static_cast<size_t>(caret_), 1);
                    text_ = to_utf8(current);
                    edited();
                }
                break;
            // Accepted below even at the ends of the text, so Left and Right never move the focus
            // out of the field.
            case Key::Left: set_caret_column(caret_ - 1); break;
            case Key::Right: set_caret_column(caret_ + 1); break;
            case Key::Home: set_caret_column(0); break;
            case Key::End: set_caret_column(length()); break;
            case Key::Enter:
            case Key::KpEnter: text_submitted.emit(text_); break;
            // Leaves without accepting, so Tab, Up and Down can still move the focus and other
            // keys reach the parents.
            default: return;
        }
        accept_event();
        return;
    }
    if (auto* button = dynamic_cast<InputEventMouseButton*>(&event); button && button->button == MouseButton::Left) {
        // Only the press moves the caret; the release is accepted as well but changes nothing.
        if (button->pressed) set_caret_column(column_at(button->position.x));
        accept_event();
    }
}

void LineEdit::engine_notification(int what) {
    Control::engine_notification(what);
    if (what != NotificationFocusEnter && what != NotificationFocusExit) return;
    const Gui* gui = Gui::of(*this);
    // Outside a tree there is no Gui, and a Gui may have no keyboard set; either way there is
    // nothing to show or hide.
    VirtualKeyboard* keyboard = gui ? gui->get_virtual_keyboard() : nullptr;
    if (!keyboard) return;
    if (what == NotificationFocusEnter && editable_) {
        keyboard->show(keyboard_type_);
    } else if (what == NotificationFocusExit) {
        // Doesn't look at editable_, so a field turned read-only while focused still hides the
        // keyboard it asked for.
        keyboard->hide();
    }
}

Vector2 LineEdit::compute_minimum_size() const {
    Vector2 minimum = get_theme_stylebox("normal")->get_minimum_size();
    if (const std::shared_ptr<Font> font = get_theme_font("font")) {
        // Room for one line even when the text is empty, rounded up so that a height of 17.4 asks
        // for 18.
        minimum.y += std::ceil(font->get_height(static_cast<float>(get_theme_font_size("font_size"))));
    }
    return minimum;
}

float LineEdit::caret_offset(int column) const {
    const std::shared_ptr<Font> font = get_theme_font("font");
    if (!font || column <= 0) return 0.0F;
    const auto size = static_cast<float>(get_theme_font_size("font_size"));
    if (secret_) {
        const std::string shown = get_displayed_text();
        // The masks are all alike, so the offset is a share of the total width: 8 masks 64 px wide
        // put column 3 at 24.
        return length() > 0 ? font->get_string_width(shown, size) / static_cast<float>(length()) * static_cast<float>(column)
                            : 0.0F;
    }
    return font->get_string_width(to_utf8(utf8_to_codepoints(text_).substr(0, static_cast<size_t>(column))), size);
}

// The column whose caret position is nearest to `x` (local).
int LineEdit::column_at(float x) const {
    const Rect2 content = get_theme_stylebox("normal")->content_rect(Rect2(Vector2{}, get_size()));
    // Undoes the shift _draw applies: a press at 50, with the content starting at 8 and a scroll
    // of 30, is 72 px into the text.
    const float target = x - content.position.x + scroll_;
    int best = 0;
    // Starts from column 0, whose offset is 0, so a press left of the text or in an empty field
    // gives 0.
    float best_distance = std::fabs(target);
    for (int column = 1; column <= length(); ++column) {
        const float distance = std::fabs(caret_offset(column) - target);
        // Strictly less, so a tie goes to the left column: with offsets 0, 10 and 20, a target of
        // 15 gives column 1 and 16 gives column 2.
        if (distance < best_distance) {
            best = column;
            best_distance = distance;
        }
    }
    return best;
}

void LineEdit::_draw() {
    const Rect2 rect(Vector2{}, get_size());
    const std::shared_ptr<StyleBox> box = get_theme_stylebox(editable_ ? "normal" : "read_only");
    box->draw(*this, rect);
    const std::shared_ptr<Font> font = get_theme_font("font");
    if (font) {
        const Rect2 content = box->content_rect(rect);
        const auto size = static_cast<float>(get_theme_font_size("font_size"));
        const std::string shown = get_displayed_text();
        const float caret_x = caret_offset(caret_);
        // The scroll moves only when the caret would leave the view, and just far enough. In 100
        // px of content, a caret at 130 sets it to 30; moving back to 60 leaves it, and moving to
        // 20 sets it to 20. This has to come before the text and caret are drawn, as both subtract
        // it.
        if (!editable_) {
            scroll_ = 0.0F;  // read-only: the start of the text, wherever the caret is
        } else if (caret_x - scroll_ > content.size.x) {
            scroll_ = caret_x - content.size.x;
        } else if (caret_x < scroll_) {
            scroll_ = caret_x;
        }
        // Centres the line's full height, then goes down by the ascent, because text is placed by
        // its baseline.
        const float baseline = content.position.y + std::floor((content.size.y - font->get_height(size)) * 0.5F) +
                               font->get_ascent(size);
        // Tests the text and not the focus, so the placeholder stays in a focused field until
        // something is entered.
        if (text_.empty() && !placeholder_.empty()) {
            draw_string(*font, {content.position.x, baseline}, placeholder_, HorizontalAlignment::Left, -1.0F, size,
                        get_theme_color("font_placeholder_color"));
        } else {
            draw_string(*font, {content.position.x - scroll_, baseline}, shown, HorizontalAlignment::Left, -1.0F, size,
                        get_theme_color(editable_ ? "font_color" : "font_uneditable_color"));
        }
        if (has_focus() && editable_) {
            // Rounded so that the thin caret starts on a whole pixel of the field.
            const float x = std::round(content.position.x + caret_x - scroll_);
            draw_rect(Rect2(x, baseline - font->get_ascent(size), static_cast<float>(get_theme_constant("caret_width")),
                            font->get_height(size)),
                      get_theme_color("caret_color"));
        }
    }
    // Drawn last, over the text, and outside the font check, so read-only fields and those without
    // a font show their focus too.
    if (has_focus()) get_theme_stylebox("focus")->draw(*this, rect);
}

}  // namespace engine
