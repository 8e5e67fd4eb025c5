#pragma once
// RichTextLabel: text with bold runs marked [b]…[/b] — the only markup; any other bracket shows as written. For
// trusted texts only: untrusted ones go in a Label. Ignores the mouse by default.
//
// Lines break at "\n" and, with Word wrapping (the default), at spaces to fit the width inside its "normal" box; a
// word wider than a line breaks between its characters. With fit_content its minimum height is its text's (no
// minimum width while wrapping), so it grows with what it shows.
//
// Theme ("RichTextLabel"): fonts normal_font and bold_font (the default font when unset), font sizes
// normal_font_size and bold_font_size (the normal size when unset), colour default_color, constant
// line_separation, style box normal.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/text_layout.h"
#include "engine/ui/control.h"

namespace engine {

class Font;

class RichTextLabel : public Control {
public:
    // A stretch of text in one style.
    struct Run {
        std::string text;
        bool bold = false;
    };
    struct Piece {
        std::string text;
        bool bold = false;
        float x = 0.0F;  // from the line's start
        float width = 0.0F;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0.0F;
    };

    explicit RichTextLabel(std::string name = "RichTextLabel");

    void set_text(std::string markup);
    const std::string& get_text() const { return markup_; }
    // The text without its markup.
    std::string get_parsed_text() const;
    // Off or Word.
    void set_autowrap_mode(WrapMode mode);
    void set_fit_content(bool fit);

    // As laid out at the current width.
    const std::vector<Line>& get_lines() const;

protected:
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;
    void engine_notification(int what) override;
    void _draw() override;

private:
    struct Fonts {
        std::shared_ptr<Font> normal;
        std::shared_ptr<Font> bold;
        float normal_size = 0.0F;
        float bold_size = 0.0F;
        const Font& of(bool bold_run) const { return bold_run ? *bold : *normal; }
        float size_of(bool bold_run) const { return bold_run ? bold_size : normal_size; }
        float line_height() const;
        float ascent() const;
    };
    bool fonts(Fonts& out) const;
    std::vector<Line> layout(float width) const;
    void changed();

    std::string markup_;
    std::vector<Run> runs_;
    WrapMode wrap_ = WrapMode::Word;
    bool fit_content_ = false;
    mutable std::vector<Line> lines_;
    mutable float lines_width_ = -1.0F;
    mutable bool lines_valid_ = false;
};

// The runs of bold markup: "[b]" starts and "[/b]" ends bold; anything else is text. Nesting is counted, and an
// unmatched "[/b]" is text.
std::vector<RichTextLabel::Run> parse_bold_markup(std::string_view markup);

}  // namespace engine
