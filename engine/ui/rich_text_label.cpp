/*
 * Turns marked-up text into runs of one weight, the runs into positioned pieces on lines, and
 * draws those pieces. Parsing happens once, in set_text(); layout happens on demand in
 * get_lines(), which keeps its result until the inner width changes or something marks it invalid.
 * The minimum size and the drawing both read these cached lines, so they agree on where the text
 * breaks. Anything else that affects the layout has to clear lines_valid_, since only the width is
 * compared.
 */
#include "engine/ui/rich_text_label.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/font.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, 1> kRichKinds{"RichTextLabel"};

void append(std::vector<RichTextLabel::Run>& runs, std::string_view text, bool bold) {
    if (text.empty()) return;
    // Neighbouring text of one weight is joined, so nested or emptied tags do not split a run.
    if (!runs.empty() && runs.back().bold == bold) {
        runs.back().text += text;
    } else {
        runs.push_back({std::string(text), bold});
    }
}

// The byte length of the UTF-8 sequence starting with `lead`.
size_t sequence_length(unsigned char lead) {
    // Told from the lead byte alone: 0xC3 gives 2 and 0xE2 gives 3. A stray continuation byte
    // (0x80..0xBF) counts as 1, so a caller still moves on.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::vector<RichTextLabel::Run> parse_bold_markup(std::string_view markup) {
    std::vector<RichTextLabel::Run> runs;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < markup.size();) {
        const std::string_view rest = markup.substr(i);
        const bool opens = rest.starts_with("[b]");
        // At depth 0 a closing tag is not recognised and stays in the text; this also keeps the
        // depth from going negative.
        const bool closes = rest.starts_with("[/b]") && depth > 0;
        if (!opens && !closes) {
            ++i;
            continue;
        }
        // The text before the tag is added with the old depth, before the tag changes it.
        // "a[b]b[b]c[/b]d[/b]e" gives "a", bold "bcd" and "e": the inner tag only moves the depth
        // between 1 and 2.
        append(runs, markup.substr(start, i - start), depth > 0);
        depth += opens ? 1 : -1;
        i += opens ? 3 : 4;
        start = i;
    }
    // The rest after the last tag; with an unclosed "[b]" it is bold to the end.
    append(runs, markup.substr(start), depth > 0);
    return runs;
}

RichTextLabel::RichTextLabel(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Ignore); }

std::span<const std::string_view> RichTextLabel::theme_kinds() const { return kRichKinds; }

void RichTextLabel::changed() {
    // Invalidated first, because computing the minimum size may read the lines.
    lines_valid_ = false;
    queue_redraw();
    update_minimum_size();
}

void RichTextLabel::set_text(std::string markup) {
    markup_ = std::move(markup);
    runs_ = parse_bold_markup(markup_);
    changed();
}

std::string RichTextLabel::get_parsed_text() const {
    std::string text;
    for (const Run& run : runs_) text += run.text;
    return text;
}

void RichTextLabel::set_autowrap_mode(WrapMode mode) {
    wrap_ = mode == WrapMode::Off ? WrapMode::Off : WrapMode::Word;
    changed();
}

void RichTextLabel::set_fit_content(bool fit) {
    fit_content_ = fit;
    changed();
}

float RichTextLabel::Fonts::line_height() const {
    return std::max(normal->get_height(normal_size), bold->get_height(bold_size));
}

float RichTextLabel::Fonts::ascent() const { return std::max(normal->get_ascent(normal_size), bold->get_ascent(bold_size)); }

bool RichTextLabel::fonts(Fonts& out) const {
    out.normal = get_theme_font("normal_font");
    out.bold = get_theme_font("bold_font");
    if (!out.bold) out.bold = out.normal;
    // Only a missing normal font fails, as bold has already fallen back to it. Callers then lay
    // out and draw no text.
    if (!out.normal) return false;
    out.normal_size = static_cast<float>(get_theme_font_size("normal_font_size"));
    const int bold_size = get_theme_font_size("bold_font_size");
    out.bold_size = bold_size > 0 ? static_cast<float>(bold_size) : out.normal_size;
    return true;
}

// Collects a word piece by piece and places it only when a space, a newline or the end of the text
// shows that it is complete. Only then is its full width known, even if it spans several runs such
// as "un[b]do[/b]".
std::vector<RichTextLabel::Line> RichTextLabel::layout(float width) const {
    Fonts f;
    if (!fonts(f)) return {};
    const bool wrapping = wrap_ != WrapMode::Off && width > 0.0F;
    std::vector<Line> lines(1);
    // A word is the text between spaces, possibly in several runs.
    std::vector<Piece> word;
    float word_width = 0.0F;
    bool space_before = false;
    bool space_bold = false;

    const auto place = [&](Line& line, Piece piece) {
        piece.x = line.width;
        line.width += piece.width;
        // Adjoining pieces of one weight merge, leaving fewer strings to draw. If float rounding
        // makes the exact comparison miss, the text merely stays in two pieces at the right
        // places.
        if (!line.pieces.empty() && line.pieces.back().bold == piece.bold &&
            line.pieces.back().x + line.pieces.back().width == piece.x) {
            line.pieces.back().text += piece.text;
            line.pieces.back().width += piece.width;
        } else {
            line.pieces.push_back(std::move(piece));
        }
    };
    const auto flush_word = [&] {
        // With no word pending, the remembered space is kept, so several spaces in a row shrink to
        // one.
        if (word.empty()) return;
        const float space = space_before ? f.of(space_bold).get_string_width(" ", f.size_of(space_bold)) : 0.0F;
        Line* line = &lines.back();
        if (wrapping && !line->pieces.empty() && line->width + space + word_width > width + kFitTolerance) {
            lines.emplace_back();
            line = &lines.back();
        } else if (space > 0.0F && !line->pieces.empty()) {
            place(*line, {" ", space_bold, 0.0F, space});
        }
        for (Piece& piece : word) {
            if (!wrapping || line->width + piece.width <= width + kFitTolerance) {
                place(*line, std::move(piece));
                continue;
            }
            // Too long for any line: break it between characters.
            const std::string text = piece.text;
            for (size_t i = 0; i < text.size();) {
                // Limited to the bytes left, in case the text ends inside a sequence.
                const size_t n = std::min(sequence_length(static_cast<unsigned char>(text[i])), text.size() - i);
                const std::string character = text.substr(i, n);
                const float w = f.of(piece.bold).get_string_width(character, f.size_of(piece.bold));
                // An empty line takes at least one character even if that is too wide; otherwise a
                // very narrow label would gain blank lines.
                if (!line->pieces.empty() && line->width + w > width + kFitTolerance) {
                    lines.emplace_back();
                    line = &lines.back();
                }
                place(*line, {character, piece.bold, 0.0F, w});
                i += n;
            }
        }
        word.clear();
        word_width = 0.0F;
        space_before = false;
    };

    for (const Run& run : runs_) {
        const Font& font = f.of(run.bold);
        const float size = f.size_of(run.bold);
        size_t start = 0;
        // Goes one past the last byte to close the run's final piece. The word is not flushed
        // there, because the next run may continue it.
        for (size_t i = 0; i <= run.text.size(); ++i) {
            const bool end = i == run.text.size();
            const char c = end ? '\0' : run.text[i];
            if (!end && c != ' ' && c != '\n') continue;
            if (i > start) {
                const std::string text = run.text.substr(start, i - start);
                const float w = font.get_string_width(text, size);
                word.push_back({text, run.bold, 0.0F, w});
                word_width += w;
            }
            if (!end) {
                if (c == '\n') {
                    flush_word();
                    // Each newline opens a line even with no word before it, so "a\n\nb" gives
                    // three.
                    lines.emplace_back();
                } else {
                    flush_word();
                    space_before = true;
                    space_bold = run.bold;
                }
            }
            start = i + 1;
        }
    }
    flush_word();
    // Without text the initial empty line is removed, so the content height is 0 instead of one
    // line.
    if (runs_.empty()) lines.clear();
    return lines;
}

const std::vector<RichTextLabel::Line>& RichTextLabel::get_lines() const {
    const float width = get_size().x - get_theme_stylebox("normal")->get_minimum_size().x;
    if (!lines_valid_ || lines_width_ != width) {
        lines_ = layout(width);
        lines_width_ = width;
        lines_valid_ = true;
    }
    return lines_;
}

Vector2 RichTextLabel::compute_minimum_size() const {
    const Vector2 box = get_theme_stylebox("normal")->get_minimum_size();
    Fonts f;
    if (!fit_content_ || !fonts(f)) return box;
    const std::vector<Line>& lines = get_lines();
    const auto count = static_cast<float>(lines.size());
    // Separations lie only between lines: three lines of 20 with separation 4 need 3 × 20 + 2 × 4
    // = 68.
    const float height =
        lines.empty() ? 0.0F
                      : count * f.line_height() + (count - 1.0F) * static_cast<float>(get_theme_constant("line_separation"));
    float width = 0.0F;
    // While wrapping, the text width is not reported, so the label can still be made narrower and
    // wrap again.
    if (wrap_ == WrapMode::Off) {
        for (const Line& line : lines) width = std::max(width, line.width);
    }
    return box + Vector2(std::ceil(width), std::ceil(height));
}

void RichTextLabel::engine_notification(int what) {
    Control::engine_notification(what);
    // The wrapped height depends on the width, so a resize can change the minimum height.
    if (what == NotificationResized && fit_content_) {
        update_minimum_size();
    } else if (what == NotificationThemeChanged) {
        // The cached pieces hold widths measured with the old fonts.
        lines_valid_ = false;
    }
}

void RichTextLabel::_draw() {
    const std::shared_ptr<StyleBox> box = get_theme_stylebox("normal");
    const Rect2 rect(Vector2{}, get_size());
    box->draw(*this, rect);
    Fonts f;
    if (!fonts(f)) return;
    const Rect2 content = box->content_rect(rect);
    const Color color = get_theme_color("default_color");
    const float step = f.line_height() + static_cast<float>(get_theme_constant("line_separation"));
    const std::vector<Line>& lines = get_lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        // Both weights share the larger ascent and so stand on one baseline. With content at 4,
        // ascent 15 and step 24, the third line's baseline is 4 + 15 + 48 = 67.
        const float baseline = content.position.y + f.ascent() + static_cast<float>(i) * step;
        for (const Piece& piece : lines[i].pieces) {
            draw_string(f.of(piece.bold), {content.position.x + piece.x, baseline}, piece.text,
                        HorizontalAlignment::Left, -1.0F, f.size_of(piece.bold), color);
        }
    }
}

}  // namespace engine
