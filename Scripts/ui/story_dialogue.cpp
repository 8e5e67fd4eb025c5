#include "Scripts/ui/story_dialogue.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <memory>
#include <optional>

#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/ui/audio_manager.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/canvas/viewport.h"
#include "engine/core/clock.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace {

using engine::Control;

const engine::Color kHardTint = engine::Color::hex("#697080");

}  // namespace

StoryDialogue::StoryDialogue() {
    set_name("StoryDialogue");
    set_layer(LAYER);
    // Words must keep appearing and the button must keep answering while the tree is paused.
    set_process_mode(engine::ProcessMode::Always);
}

// 900 samples at 22050 a second last about 41 ms, less than the 65 ms between words, so at normal
// pitch one sound ends before the next begins. The half-sine envelope starts at zero and falls
// back close to it, which avoids clicks at the ends. The peak is at most 1.25 * 6500 = 8125, well
// inside 16 bits.
std::vector<int16_t> StoryDialogue::synthesize_mumble() {
    constexpr int kSamples = 900;
    constexpr double kRate = 22050.0;
    constexpr double pi = std::numbers::pi;
    std::vector<int16_t> samples(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double t = i / kRate;
        const double wobble = std::sin(2.0 * pi * 105.0 * t + 1.5 * std::sin(83.0 * t));
        const double buzz = 0.25 * std::sin(2.0 * pi * 231.0 * t);
        samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround((wobble + buzz) * std::sin(pi * i / kSamples) * 6500.0));
    }
    return samples;
}

std::vector<std::string> StoryDialogue::words_of(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= text.size()) {
        // `find` gives npos after the last space; the minimum turns that into the text's end, so
        // the last word is cut like the others and `start` then passes the size and ends the loop.
        // With two spaces between "a" and "b", the second is found at `start` itself and adds
        // nothing.
        const size_t space = std::min(text.find(' ', start), text.size());
        if (space > start) words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    return words;
}

// The index is checked first, so an empty `lines` counts as an ordinary line.
bool StoryDialogue::objective_line() const {
    return line_index_ < lines.size() && lines[line_index_].as_dictionary().get("objective", false).as_bool();
}

void StoryDialogue::_ready() {
    pitch_rng_.set_seed(engine::clock_seed());
    build();
    std::vector<uint8_t> bytes;
    for (const int16_t sample : synthesize_mumble()) {
        // Low byte first: a sample of -2 is 0xFFFE and is stored as FE, FF. Going through uint16_t
        // keeps the shift free of sign bits.
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) & 0xff));
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
    }
    auto* voice = add_child<engine::AudioStreamPlayer>("Voice");
    voice->set_stream(engine::AudioStreamSample::from_pcm16(bytes));
    voice->set_bus(audio_manager::SFX_BUS);
    voice->set_volume_db(-12.0F);
    _voice = engine::Weak<engine::AudioStreamPlayer>(voice);
    // Comes after `build`, since it writes into the label and button made there.
    show_line(0);
}

// Restarts any mumble still playing.
void StoryDialogue::mumble() {
    engine::AudioStreamPlayer* voice = _voice.get();
    if (voice == nullptr) return;
    // A random pitch within 10 percent either way keeps the repeated sound from being identical at
    // each word.
    voice->set_pitch_scale(static_cast<float>(pitch_rng_.randf_range(0.9, 1.1)));
    voice->play();
}

void StoryDialogue::build() {
    // The zone indexes the stills and the names below, so it is held to 0..4 whatever the
    // catalogue returns for this chapter and stage.
    const int64_t zone = std::clamp<int64_t>(zone_catalog::index(chapter, stage), 0, 4);
    auto screen = std::make_unique<Control>("DialogueScreen");
    screen->set_anchors_preset(Control::LayoutPreset::FullRect);
    screen->set_theme(menu_page_ui::inventory_theme());
    Control& root = *add_child(std::move(screen));

    auto still = std::make_unique<engine::TextureRect>("Still");
    still->set_anchors_preset(Control::LayoutPreset::FullRect);
    still->set_ignore_texture_size(true);
    still->set_stretch_mode(engine::StretchMode::KeepAspectCovered);
    still->set_texture_filter(engine::TextureFilter::Nearest);
    still->set_texture(engine::ResourceCache::load<engine::Texture>(
        std::string(zone_catalog::DIALOGUE_STILLS[static_cast<size_t>(zone)])));
    if (hard_mode) still->set_modulate(kHardTint);
    root.add_child(std::move(still));
    auto shade = std::make_unique<engine::ColorRect>("Shade", engine::Color(0.02F, 0.01F, 0.03F, 0.35F));
    shade->set_anchors_preset(Control::LayoutPreset::FullRect);
    root.add_child(std::move(shade));

    engine::Label* location = menu_page_ui::text(
        root, engine::format("STAGE %d-%d / %s", static_cast<int>(chapter), static_cast<int>(stage),
                             std::string(zone_catalog::NAMES[static_cast<size_t>(zone)]).c_str()),
        14);
    location->set_anchors_preset(Control::LayoutPreset::TopWide);
    location->set_offset(engine::Side::Top, 30);
    location->set_horizontal_alignment(engine::HorizontalAlignment::Center);

    auto panel = std::make_unique<engine::PanelContainer>("DialoguePanel");
    panel->set_anchors_preset(Control::LayoutPreset::BottomWide);
    // Without a style from the theme helper the panel keeps the one its theme gives it.
    if (auto style = ui_theme::panel_style({350, 250}, 20)) {
        style->set_content_margin_all(22);
        panel->add_theme_stylebox_override("panel", style);
    }
    engine::PanelContainer& box = *root.add_child(std::move(panel));
    _panel = engine::Weak<engine::PanelContainer>(&box);
    auto column_box = std::make_unique<engine::VBoxContainer>("Column");
    column_box->add_theme_constant_override("separation", 10);
    engine::VBoxContainer& column = *box.add_child(std::move(column_box));

    auto speaker_row = std::make_unique<engine::HBoxContainer>("Speaker");
    engine::HBoxContainer& speaker = *column.add_child(std::move(speaker_row));
    const std::string champion = champion_progress::active_id();
    const champion_catalog::ChampionRow* row = champion_catalog::find(champion);
    // An id that the catalogue doesn't know is shown as it is, in place of a name.
    engine::Label* name = menu_page_ui::text(speaker, row ? row->name : champion, 18);
    name->set_h_size_flags(Control::SizeExpandFill);
    name->set_max_lines_visible(2);

    auto reading = std::make_unique<engine::PanelContainer>("ReadingBox");
    auto reading_style = std::make_shared<engine::StyleBoxFlat>();
    reading_style->set_bg_color(menu_page_ui::palette().panel);
    reading_style->set_content_margin_all(10);
    reading->add_theme_stylebox_override("panel", reading_style);
    // The reading box takes the height left over by the speaker row and the buttons; text longer
    // than that scrolls inside it.
    reading->set_v_size_flags(Control::SizeExpandFill);
    engine::PanelContainer& reading_box = *column.add_child(std::move(reading));
    auto scroll = std::make_unique<engine::ScrollContainer>("DialogueScroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    scroll->set_custom_minimum_size({0, 96});
    engine::ScrollContainer& scroller = *reading_box.add_child(std::move(scroll));
    engine::Label* text = menu_page_ui::text(scroller, "", 16);
    text->set_autowrap_mode(engine::WrapMode::Word);
    text->set_h_size_flags(Control::SizeExpandFill);
    _text = engine::Weak<engine::Label>(text);

    engine::Button* next = menu_page_ui::inventory_button(column, "NextDialogue", "Reveal", {0, 44},
                                                          [this] { advance(); }, true);
    _next = engine::Weak<engine::Button>(next);
    // `this->` is required here: the local variable `later` hides the method of the same name
    // within its own initialiser. The button stays hidden until `failed` shows it.
    engine::Button* later = menu_page_ui::inventory_button(column, "StoryLater", "Later", {0, 44}, [this] { this->later(); });
    later->hide();
    _later = engine::Weak<engine::Button>(later);
    fit_panel();
}

// The panel hangs from the screen's bottom edge, so its height is set through negative offsets.
// With 720 visible, an ordinary line gets 0.42 * 720 = 302.4 and a top offset of -330.4, while an
// objective line gets 403.2. The caps of 340 and 420 take over on taller views. Called again for
// each line, because the kind of line can change.
void StoryDialogue::fit_panel() {
    engine::PanelContainer* panel = _panel.get();
    const engine::Viewport* viewport = engine::Viewport::of(*this);
    if (panel == nullptr || viewport == nullptr) return;
    const float visible = viewport->get_visible_rect().size.y;
    const float height = objective_line() ? std::min(420.0F, 0.56F * visible) : std::min(340.0F, 0.42F * visible);
    panel->set_offset(engine::Side::Left, 16);
    panel->set_offset(engine::Side::Right, -16);
    panel->set_offset(engine::Side::Bottom, -28);
    panel->set_offset(engine::Side::Top, -28 - height);
}

void StoryDialogue::show_line(size_t index) {
    line_index_ = index;
    // An index past the end gives no words, so nothing is revealed and the next press goes
    // straight on to `finish`.
    words_ = words_of(index < lines.size() ? lines[index].as_dictionary().get("text", "").as_string() : "");
    words_shown_ = 0;
    clock_ = 0.0;
    shown_.clear();
    refresh_text();
    if (engine::Button* next = _next.get()) next->set_text("Reveal");
    fit_panel();
}

void StoryDialogue::refresh_text() {
    shown_.clear();
    // Rebuilt from the words with single spaces between them, so runs of spaces in the source text
    // don't show.
    for (size_t i = 0; i < words_shown_; ++i) shown_ += (i ? " " : "") + words_[i];
    if (engine::Label* text = _text.get()) text->set_text(shown_);
}

void StoryDialogue::set_all_shown() {
    // Moving the count to the end is also what stops `_process` from revealing more.
    words_shown_ = words_.size();
    refresh_text();
    if (engine::Button* next = _next.get()) next->set_text(last_line() ? "Let's go!" : "Next");
}

std::string StoryDialogue::button_text() const { return _next.get() ? _next.get()->get_text() : ""; }

void StoryDialogue::_process(double delta) {
    if (closed_ || words_shown_ >= words_.size()) return;
    clock_ += delta;
    if (clock_ < WORD_SECONDS) return;
    // The clock restarts at zero instead of keeping the remainder, and at most one word appears
    // per frame. At 60 frames a second the 0.065 s are reached on the fourth frame, so a word
    // comes about every 67 ms.
    clock_ = 0.0;
    ++words_shown_;
    refresh_text();
    mumble();
    // The last word goes through the same path as a press, which changes the button from "Reveal"
    // to its next caption.
    if (words_shown_ == words_.size()) set_all_shown();
}

void StoryDialogue::advance() {
    if (closed_) return;
    // A press during the reveal only completes the line; it takes another one to move on.
    if (words_shown_ < words_.size()) {
        set_all_shown();
    } else if (!last_line()) {
        show_line(line_index_ + 1);
    } else {
        finish();
    }
}

// Every attempt starts from a newly read save, so a retry carries nothing over from a failed
// commit. `close` is reached only after the commit succeeded.
void StoryDialogue::finish() {
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (!save) {
        failed("Could not load your story progress. Tap to retry.");
        return;
    }
    zone_catalog::acknowledge(*save, lines);
    if (!meta_progress::save_transaction(*save)) {
        failed("Could not save your story progress. Tap to retry.");
        return;
    }
    close();
}

void StoryDialogue::failed(const char* text) {
    // Only the label changes: `shown_`, the words and the line index stay, so the next `advance`
    // finds the last line fully shown and calls `finish` again.
    if (engine::Label* label = _text.get()) label->set_text(text);
    if (engine::Button* later = _later.get()) later->show();
}

void StoryDialogue::later() {
    // Does nothing before a failure, as the button's visibility is the condition.
    if (!closed_ && later_shown()) close();
}

bool StoryDialogue::later_shown() const { return _later.get() && _later.get()->is_visible(); }

void StoryDialogue::close() {
    // Set before the signal, so a listener that calls `advance` or `later`, or a press before the
    // queued deletion happens, has no effect.
    closed_ = true;
    finished.emit();
    queue_free();
}
