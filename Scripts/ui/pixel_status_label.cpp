/*
 * Stores a caption both as typed and upper-cased, and decides at draw time, from the scale, which
 * of the two is shown and how. Setters only record values and ask for a redraw; all measuring,
 * fitting and centring happens in the draw. Both drawing paths turn the scale into a factor from
 * 60-unit glyphs to control pixels, shrink it for centred text that is too wide, and publish it as
 * the drawn factor. The glyph table is shared by all labels and must be loaded before either path
 * draws.
 */
#include "Scripts/ui/pixel_status_label.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Scripts/ui/inventory_pixel_font.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"

namespace {

// Total width kept free when fitting, so centred text that had to shrink has 7 px on each side.
constexpr float kFitMargin = 14.0F;
constexpr float kLineSpacing = 1.15F;
// In atlas pixels, like the table's sizes, and scaled with them: a character without a glyph
// leaves a gap instead of closing up.
constexpr float kUnknownAdvance = 40.0F;
const engine::Color kPlusRim = engine::Color::from_rgba8(0x2a, 0x0d, 0x10);
const engine::Color kPlusFace = engine::Color::from_rgba8(0xfb, 0xf5, 0xee);

// Shared by every label; loaded while empty, so a missing table is asked for again.
inventory_pixel_font::GlyphTable& glyph_rects() {
    static inventory_pixel_font::GlyphTable table;
    if (table.empty()) {
        if (std::optional<inventory_pixel_font::GlyphTable> loaded = inventory_pixel_font::load_table()) {
            table = std::move(*loaded);
        }
    }
    return table;
}

// Returns at least one line, even for empty text. A trailing newline adds an empty last line,
// which counts towards the height when the block is centred.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

std::string upper(const std::string& text) {
    std::string out = text;
    // The cast to unsigned char matters because toupper is undefined for negative values, which
    // bytes of non-ASCII text can be where char is signed. The work is byte by byte, so it is
    // meant for single-byte letters.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

float advance_of(const inventory_pixel_font::GlyphTable& table, char32_t c, float k) {
    if (const auto it = table.find(c); it != table.end()) {
        // The overlap is taken off each glyph's width, so neighbouring cells share a few atlas
        // pixels instead of standing apart.
        return static_cast<float>(it->second.size.x - inventory_pixel_font::GLYPH_OVERLAP) * k;
    }
    return (c == U' ' ? inventory_pixel_font::SPACE_ADVANCE : kUnknownAdvance) * k;
}

}  // namespace

PixelStatusLabel::PixelStatusLabel(std::string name) : Control(std::move(name)) {}

void PixelStatusLabel::set_text(const std::string& text) {
    // Both forms are kept because a later change of scale can switch between the reading font and
    // the atlas without the text being set again.
    source_ = text;
    text_ = upper(text);
    queue_redraw();
}

void PixelStatusLabel::configure_button_text(const std::string& text, float font_scale, engine::Color /*ink*/,
                                             engine::Color /*outline*/, engine::Color /*highlight*/) {
    // The scale and the centring are set first so that the one redraw requested by set_text covers
    // all three. No method turns centring off again, so the label stays centred for later set_text
    // calls.
    scale_ = font_scale;
    centred_ = true;
    set_text(text);
}

void PixelStatusLabel::set_outline(int size, engine::Color color) {
    style_.outline_size = size;
    style_.outline_color = color;
    queue_redraw();
}

void PixelStatusLabel::set_font_scale(float scale) {
    scale_ = scale;
    queue_redraw();
}

void PixelStatusLabel::_notification(int what) {
    if (what == NotificationEnterTree) {
        set_texture_filter(engine::TextureFilter::Nearest);
        // Called for its side effect: the shared table is loaded on entering the tree, ahead of
        // the first draw.
        glyph_rects();
        queue_redraw();
    } else if (what == NotificationResized) {
        queue_redraw();
    }
}

void PixelStatusLabel::_draw() {
    // Cleared first, so a draw that gives up early reports 0 and not the factor of an earlier
    // draw.
    drawn_factor_ = 0.0F;
    // Without the table nothing is drawn, small text included, although the reading font does not
    // use it. The next draw tries the load again.
    if (glyph_rects().empty()) return;
    if (uses_reading_font()) {
        draw_small();
    } else {
        draw_large();
    }
}

void PixelStatusLabel::draw_small() {
    const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_reading_font();
    if (!font) return;
    const std::vector<std::string> lines = split_lines(source_);
    const engine::Vector2 size = get_size();
    // Scale 1.1 asks for 13.2 px glyphs, so the factor is 13.2 / 60 = 0.22.
    float s = BASE_PX * scale_ / GLYPH_H;
    if (centred_ && size.x > 0.0F) {
        for (const std::string& line : lines) {
            const float width = font->get_string_width(line, GLYPH_H) * s;
            // Each line is measured with the factor as already shrunk by the lines before it, so
            // the result fits the widest. In a control 100 px wide, a 120 px line is cut by 86 /
            // 120 to 86 px. The floor of 0.01 keeps the factor positive when the control is
            // narrower than the margin.
            if (width > size.x - kFitMargin) s *= std::max(0.01F, (size.x - kFitMargin) / width);
        }
    }
    drawn_factor_ = s;
    const float line_height = GLYPH_H * s * kLineSpacing;
    // A block taller than the control starts at the top edge and runs over the bottom, rather than
    // losing its first line.
    const float top =
        centred_ ? std::max(0.0F, (size.y - line_height * static_cast<float>(lines.size())) / 2.0F) : 0.0F;
    for (size_t row = 0; row < lines.size(); ++row) {
        const float width = font->get_string_width(lines[row], GLYPH_H) * s;
        const float x = centred_ ? std::max(0.0F, (size.x - width) / 2.0F) : 0.0F;
        // Drawn at the screen's size, not scaled, so the outline is whole screen pixels wide.
        draw_styled_string(*this, *font, {x, top + static_cast<float>(row) * line_height + GLYPH_H * s}, lines[row],
                           GLYPH_H * s, style_);
    }
}

float PixelStatusLabel::large_line_width(const std::u32string& line, float k) const {
    float width = 0.0F;
    for (const char32_t c : line) width += advance_of(glyph_rects(), c, k);
    return width;
}

void PixelStatusLabel::draw_large() {
    const std::shared_ptr<engine::Texture> atlas =
        engine::ResourceCache::load<engine::Texture>(inventory_pixel_font::ATLAS_IMAGE);
    const inventory_pixel_font::GlyphTable& table = glyph_rects();
    std::vector<std::u32string> lines;
    for (const std::string& line : split_lines(text_)) lines.push_back(engine::utf8_to_codepoints(line));
    const engine::Vector2 size = get_size();
    const float k1 = BASE_PX * scale_ / GLYPH_H;
    float fit = 1.0F;
    if (centred_ && size.x > 0.0F) {
        for (const std::u32string& line : lines) {
            const float width = large_line_width(line, k1);
            // Lines are all measured at the unshrunk k1 and the smallest ratio wins, so one factor
            // serves the whole block and its lines keep the same glyph height.
            if (width > size.x - kFitMargin) fit = std::min(fit, (size.x - kFitMargin) / width);
        }
    }
    const float k = k1 * fit;
    drawn_factor_ = k;
    const float line_height = GLYPH_H * k * kLineSpacing;
    const float top =
        centred_ ? std::max(0.0F, (size.y - line_height * static_cast<float>(lines.size())) / 2.0F) : 0.0F;
    for (size_t row = 0; row < lines.size(); ++row) {
        float x = centred_ ? std::max(0.0F, (size.x - large_line_width(lines[row], k)) / 2.0F) : 0.0F;
        const float y = top + static_cast<float>(row) * line_height;
        for (const char32_t c : lines[row]) {
            if (c == U'+') {
                draw_plus({x, y}, k);
            } else if (const auto it = table.find(c == U'%' ? U'/' : c); it != table.end() && atlas) {
                const engine::Rect2 source = it->second.to_rect2();
                draw_texture_rect_region(atlas, {{x, y}, source.size * k}, source);
            }
            x += advance_of(table, c, k);
        }
    }
}

void PixelStatusLabel::draw_plus(engine::Vector2 at, float k) {
    // The offsets are in atlas pixels from the cell's top-left corner. At k = 0.5 the centre is 9
    // right and 15 down, each arm is 7 long and the bars are 3.5 thick.
    const engine::Vector2 centre{at.x + 18.0F * k, at.y + 30.0F * k};
    const float arm = 14.0F * k;
    const float thickness = 7.0F * k;
    const engine::Rect2 across{centre.x - arm, centre.y - thickness / 2.0F, 2.0F * arm, thickness};
    const engine::Rect2 down{centre.x - thickness / 2.0F, centre.y - arm, thickness, 2.0F * arm};
    const float rim = 4.0F * k;
    // Both rims go down before either face; otherwise the second bar's rim would cut across the
    // first bar's face.
    for (const engine::Rect2& bar : {across, down}) {
        draw_rect({bar.position - engine::Vector2{rim, rim}, bar.size + engine::Vector2{2 * rim, 2 * rim}}, kPlusRim);
    }
    draw_rect(across, kPlusFace);
    draw_rect(down, kPlusFace);
}
