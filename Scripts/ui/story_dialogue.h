#pragma once
// The full-screen story overlay before a campaign stage: the zone's still, the stage name, the speaker and the
// lines revealed word by word. Confirming the last line records the lines as seen and commits before `finished`;
// a failed read or commit keeps the overlay with a retry text and Later, which goes on with the lines unrecorded
// (they show again next time). It never unpauses the tree; its creator does.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas/canvas_layer.h"
#include "engine/core/rng.h"
#include "engine/core/variant.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"

namespace engine {
class AudioStreamPlayer;
class Button;
class Label;
class PanelContainer;
}  // namespace engine

class StoryDialogue : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 25;
    static constexpr double WORD_SECONDS = 0.065;

    StoryDialogue();

    // Set before the overlay enters the tree.
    engine::Array lines;
    int64_t chapter = 1;
    int64_t stage = 1;
    bool hard_mode = false;

    engine::Signal<> finished;

    // The button's one action: reveal all, next line, or finish.
    void advance();
    // Shown once finishing failed: closes with the lines unrecorded.
    void later();
    bool later_shown() const;
    // The hero's word sound: a 105 Hz tone with a slow wobble and a buzz at 2.2 times its pitch, signed 16-bit at
    // 22050 samples a second.
    static std::vector<int16_t> synthesize_mumble();
    // Splits at spaces, dropping empty pieces.
    static std::vector<std::string> words_of(const std::string& text);

    const std::string& shown_text() const { return shown_; }
    std::string button_text() const;
    size_t line_index() const { return line_index_; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void build();
    void show_line(size_t index);
    void refresh_text();
    void set_all_shown();
    void finish();
    void failed(const char* text);
    void close();
    bool last_line() const { return line_index_ + 1 >= lines.size(); }
    bool objective_line() const;
    void fit_panel();
    void mumble();

    size_t line_index_ = 0;
    std::vector<std::string> words_;
    size_t words_shown_ = 0;
    double clock_ = 0.0;
    std::string shown_;
    bool closed_ = false;
    engine::Weak<engine::Label> _text;
    engine::Weak<engine::Button> _next;
    engine::Weak<engine::Button> _later;
    engine::Weak<engine::PanelContainer> _panel;
    engine::Weak<engine::AudioStreamPlayer> _voice;
    engine::Rng pitch_rng_;
};
