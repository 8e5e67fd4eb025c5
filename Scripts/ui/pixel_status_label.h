#pragma once
// A caption in the pixel font at a scale of a 12 px glyph height: small text (at most 17 px) in the reading font as
// typed; larger text upper-cased, glyph by glyph from the atlas, in its own colours. Left-aligned from the top-left
// corner, or centred and shrunk to fit the width once configured as button text.

#include <string>

#include "engine/text/text_effects.h"
#include "engine/ui/control.h"

class PixelStatusLabel : public engine::Control {
public:
    static constexpr float GLYPH_H = 60.0F;
    static constexpr float BASE_PX = 12.0F;
    // Glyph heights up to this many px are drawn in the reading font; the slack lets a scale written as 17 / 12 to
    // four places (1.4167) count as 17 px.
    static constexpr float READING_LIMIT_PX = 17.0F;
    static constexpr float READING_LIMIT_SLACK = 0.005F;

    explicit PixelStatusLabel(std::string name = "PixelStatusLabel");

    void set_text(const std::string& text);
    // Centred and fitted. The colours are accepted for callers that pass them; the atlas's own colours are drawn.
    void configure_button_text(const std::string& text, float font_scale = 1.1F,
                               engine::Color ink = {1, 1, 1, 1}, engine::Color outline = {0, 0, 0, 1},
                               engine::Color highlight = {1, 1, 1, 1});
    void set_font_scale(float scale);
    // Around the small text only: the atlas's large glyphs carry a rim of their own.
    void set_outline(int size, engine::Color color);

    // Upper-cased, as the large drawing shows it.
    const std::string& get_text() const { return text_; }
    float get_font_scale() const { return scale_; }
    bool is_centred() const { return centred_; }
    // Whether the current scale draws with the reading font.
    bool uses_reading_font() const { return BASE_PX * scale_ <= READING_LIMIT_PX + READING_LIMIT_SLACK; }
    // The factor from atlas pixels to the control's pixels the last draw used (after fitting).
    float get_drawn_factor() const { return drawn_factor_; }

protected:
    void _notification(int what) override;
    void _draw() override;

private:
    void draw_small();
    void draw_large();
    void draw_plus(engine::Vector2 at, float k);
    float large_line_width(const std::u32string& line, float k) const;

    std::string text_;
    std::string source_;
    float scale_ = 0.8F;
    bool centred_ = false;
    float drawn_factor_ = 0.0F;
    engine::TextStyle style_;
};
