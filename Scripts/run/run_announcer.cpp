// The run's notice overlay and the countdown of its last seconds.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_announcer.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "engine/canvas/viewport.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/label.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"

namespace {

// Where the panel comes to rest. It starts kJokeLift higher, at y 197, and drops to 205.
constexpr engine::Vector2 kJokePosition{16, 205};
constexpr float kJokeLift = 8.0F;
constexpr double kJokeEntrySeconds = 0.2;
constexpr double kJokeFadeSeconds = 0.35;

// Characters, not bytes: a line's reading time must not grow with its accents.
size_t characters_of(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. An é is stored as C3 A9: C3
    // counts, A9 does not, which makes one character.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
    }));
}

}  // namespace

RunAnnouncer::RunAnnouncer(HeroNode& hero) : hero_(hero) {}

RunAnnouncer::~RunAnnouncer() = default;

// Null until _build_announcer has run and again once the overlay is freed. It already gives the
// overlay while that still waits to enter the tree.
StageNoticeOverlay* RunAnnouncer::notices() const { return _announce_layer.get(); }

// Can be called every step: it acts only when the rounded-up second changes. With 9.2 seconds left
// it posts "10", then nothing more until the clock reaches 9.0.
void RunAnnouncer::_check_time_announce() {
    RunClock& clock = hero_.clock();
    const auto seconds = static_cast<int64_t>(std::ceil(clock._time_remaining));
    if (seconds == clock._last_second) return;
    // Stored before the checks below, so a second that posts nothing is used up as well.
    clock._last_second = seconds;
    if (hero_._round_finished || seconds <= 0) return;
    if (seconds == 60) {
        hero_._announce("1 MINUTE LEFT", 30, engine::Color::hex("#fff1c6"), 1.4);
    } else if (seconds == 30) {
        hero_._announce("30 SECONDS LEFT", 30, engine::Color::hex("#ffd27a"), 1.4);
    } else if (seconds <= 10) {
        // White from 10 down to 4, tinted for 3, 2 and 1. The short hold keeps each number within
        // its own second.
        const engine::Color colour = seconds > 3 ? engine::Color(1, 1, 1, 1) : engine::Color::hex("#ff9a8a");
        hero_._announce(std::to_string(seconds), 40, colour, 0.15);
    }
}

// Grows by 0.025 s a character between the two limits: up to 32 characters give 1.8 s, 50 give
// 2.25 s, and 72 or more give 2.8 s.
double RunAnnouncer::joke_hold_seconds(size_t characters) {
    return std::clamp(1.0 + 0.025 * static_cast<double>(characters), 1.8, 2.8);
}

// Returns the seconds until the panel starts to fade, without the fade itself: 50 characters give
// 0.2 + 2.25 = 2.45. Without an overlay nothing is shown and the result is 0.
double RunAnnouncer::_announce_castle_joke(const std::string& text) {
    StageNoticeOverlay* overlay = notices();
    if (overlay == nullptr) return 0.0;
    const engine::Viewport* viewport = engine::Viewport::of(*overlay);
    const float width = viewport ? viewport->get_visible_rect().size.x : 390.0F;

    auto box = std::make_shared<engine::StyleBoxFlat>();
    engine::Color background = engine::Color::hex("#17131d");
    background.a = static_cast<float>(0xf2) / static_cast<float>(0xff);
    box->set_bg_color(background);
    box->set_border_width_all(3);
    box->set_border_color(engine::Color::hex("#d8ad5b"));
    box->set_content_margin_all(12);
    auto panel = std::make_unique<engine::PanelContainer>();
    panel->set_name("CastleVictoryJoke");
    panel->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    panel->add_theme_stylebox_override("panel", box);
    // Leaves 16 on each side, matching the x of kJokePosition; a width of 390 gives a panel of
    // 358.
    panel->set_custom_minimum_size({width - 32, 0});
    panel->set_modulate(engine::Color(1, 1, 1, 0));
    auto label = std::make_unique<engine::Label>();
    label->set_name("JokeText");
    label->set_text(text);
    label->set_autowrap_mode(engine::WrapMode::Word);
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->set_vertical_alignment(engine::VerticalAlignment::Center);
    // The wrapped text needs a set width to work out its height. At 30 less than the panel it
    // leaves room for a margin of 12 and a border of 3 on each side.
    label->set_custom_minimum_size({width - 62, 0});
    label->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    if (auto font = inventory_pixel_font::get_reading_font()) label->add_theme_font_override("font", font);
    label->add_theme_font_size_override("font_size", 18);
    label->add_theme_color_override("font_color", engine::Color::hex("#fff1c6"));
    label->add_theme_color_override("font_outline_color", engine::Color::hex("#1b1724"));
    label->add_theme_constant_override("outline_size", 3);
    panel->add_child(std::move(label));
    engine::PanelContainer* shown = overlay->add_child(std::move(panel));
    // Measured after the label is inside, so that the height fits the wrapped text.
    shown->set_size(shown->get_combined_minimum_size());
    shown->set_position(kJokePosition - engine::Vector2(0, kJokeLift));

    const double hold = joke_hold_seconds(characters_of(text));
    std::shared_ptr<engine::Tween> tween = shown->create_tween();
    // Lets the joke play out and remove itself even while the tree is paused.
    tween->set_pause_mode(engine::Tween::PauseMode::Process);
    // Fade-in and drop run together; each chain() below then waits for what came before. For 50
    // characters the entry ends at 0.2 s, the hold at 2.45 s and the fade at 2.8 s, and then the
    // panel is freed.
    tween->set_parallel(true);
    tween->tween_property(shown, &engine::CanvasItem::set_modulate, &engine::CanvasItem::get_modulate,
                          engine::Color(1, 1, 1, 1), kJokeEntrySeconds);
    tween->tween_property(shown, &engine::Control::set_position, &engine::Control::get_position, kJokePosition,
                          kJokeEntrySeconds)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
    tween->chain().tween_interval(hold);
    tween->chain().tween_property(shown, &engine::CanvasItem::set_modulate, &engine::CanvasItem::get_modulate,
                                  engine::Color(1, 1, 1, 0), kJokeFadeSeconds);
    tween->chain().tween_callback(shown, &engine::Node::queue_free);
    return kJokeEntrySeconds + hold;
}

// Creates the overlay at once but adds it to the scene in a deferred call. Until then
// pending_announcer_ owns it, while the weak handle already lets notices() find it. With neither a
// current scene nor a parent, no overlay is made.
void RunAnnouncer::_build_announcer() {
    engine::SceneTree* tree = hero_.get_tree();
    engine::Node* scene = tree && tree->get_current_scene() ? tree->get_current_scene() : hero_.get_parent();
    if (scene == nullptr) return;
    auto overlay = std::make_unique<StageNoticeOverlay>();
    _announce_layer = engine::Weak<StageNoticeOverlay>(overlay.get());
    pending_announcer_ = std::move(overlay);
    engine::call_deferred(&hero_, [this, scene] {
        // Adding hands ownership to the scene and empties the pointer, so a second queued call
        // finds nothing to add.
        if (pending_announcer_) scene->add_child(std::move(pending_announcer_));
    });
}
