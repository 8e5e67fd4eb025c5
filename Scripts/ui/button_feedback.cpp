/*
 * Gives buttons a visual press overlay and a tap sound without the screens having to ask for it.
 * The watcher looks at nodes already in the tree and at each one added later, and defers the
 * attachment to the end of the frame. The overlay then listens to its button's signals, which set
 * only `held_` and `flash_`; `_process` runs the flash down and `_draw` paints from those two
 * values.
 */
#include "Scripts/ui/button_feedback.h"

#include <algorithm>
#include <memory>

#include "Scripts/ui/audio_manager.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/services.h"
#include "engine/ui/base_button.h"

namespace button_feedback {
namespace {

constexpr float INSET = 6.0F;
constexpr float MIN_SIDE = 16.0F;
constexpr float BAR = 2.0F;
const engine::Color HELD_WASH{0.03F, 0.02F, 0.01F, 0.24F};
const engine::Color FLASH_WASH{1.0F, 0.9F, 0.62F, 0.13F};
const engine::Color BRACKET{1.0F, 0.94F, 0.78F, 0.85F};
const engine::Color HIGHLIGHT{1.0F, 1.0F, 1.0F, 0.22F};

engine::Color scaled_alpha(engine::Color color, double strength) {
    color.a *= static_cast<float>(strength);
    return color;
}

}  // namespace

ButtonPressOverlay::ButtonPressOverlay(engine::BaseButton& button) : Control(OVERLAY_NAME), button_(&button) {
    // The overlay covers the button, so it must let the mouse through for presses to arrive.
    set_mouse_filter(MouseFilter::Ignore);
    set_process_mode(engine::ProcessMode::Always);
    set_z_index(1);
}

engine::BaseButton* ButtonPressOverlay::served() const { return button_.get(); }

void ButtonPressOverlay::_enter_tree() {
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    set_process(true);
    engine::BaseButton* button = served();
    if (!button || connected_) return;
    // Connected once: a button that leaves the tree and comes back keeps one set of listeners.
    connected_ = true;
    button->button_down.connect(this, [this] {
        const engine::BaseButton* b = served();
        if (!b || b->is_disabled()) return;
        held_ = true;
        flash_ = 0.0;
        queue_redraw();
    });
    button->button_up.connect(this, [this] {
        held_ = false;
        // Taking the larger value makes the order of `button_up` and `pressed` irrelevant: a
        // completed press ends at 0.2 either way, while a release off the button shows only the
        // short 0.06 flash.
        flash_ = std::max(flash_, SLIDE_OFF_FLASH);
        queue_redraw();
    });
    button->pressed.connect(this, [this] {
        const engine::BaseButton* b = served();
        if (!b || b->is_disabled()) return;
        flash_ = FLASH_TIME;
        queue_redraw();
    });
}

void ButtonPressOverlay::_process(double delta) {
    const engine::BaseButton* button = served();
    if (button && button->is_disabled()) {
        // A button disabled while held or flashing is cleared with one redraw; later frames then
        // cost nothing.
        if (held_ || flash_ > 0.0) {
            held_ = false;
            flash_ = 0.0;
            queue_redraw();
        }
        return;
    }
    if (flash_ > 0.0) {
        // Clamped so it ends at exactly 0. The redraw on that last step paints nothing and so
        // removes the flash.
        flash_ = std::max(0.0, flash_ - delta);
        queue_redraw();
    }
}

void ButtonPressOverlay::_draw() {
    const engine::BaseButton* button = served();
    const engine::Vector2 size = get_size();
    if (!button || button->is_disabled() || std::min(size.x, size.y) < MIN_SIDE) return;
    // Full strength while held, then fading in proportion to the time left: a flash of 0.06 out of
    // 0.2 starts at 0.3.
    const double strength = held_ ? 1.0 : flash_ / FLASH_TIME;
    if (strength <= 0.0) return;
    const engine::Rect2 bounds{INSET, INSET, size.x - 2 * INSET, size.y - 2 * INSET};
    draw_rect(bounds, held_ ? HELD_WASH : scaled_alpha(FLASH_WASH, strength));

    const engine::Color bracket = scaled_alpha(BRACKET, strength);
    // On a 100 by 44 button the bounds are 88 by 32 at (6, 6), so the arm is min(10, 8) = 8. The
    // horizontal bars start at x 6 and 86 and at y 6 and 36.
    const float arm = std::min(10.0F, 0.25F * bounds.size.y);
    const float left = bounds.position.x;
    const float top = bounds.position.y;
    const float right = left + bounds.size.x;
    const float bottom = top + bounds.size.y;
    for (const float x : {left, right - arm}) {
        for (const float y : {top, bottom - BAR}) draw_rect({x, y, arm, BAR}, bracket);
    }
    for (const float x : {left, right - BAR}) {
        for (const float y : {top, bottom - arm}) draw_rect({x, y, BAR, arm}, bracket);
    }
    if (held_) {
        // Fills the top edge between the bracket arms with a gap of 2 on each side: x 16 to 84 in
        // the example above. The clamp keeps the width from going negative on narrow buttons.
        draw_rect({left + arm + 2.0F, top + 2.0F, std::max(0.0F, bounds.size.x - 2 * arm - 4.0F), BAR}, HIGHLIGHT);
    }
}

ButtonFeedback::ButtonFeedback() : Node("ButtonFeedback") {}

void ButtonFeedback::_enter_tree() {
    if (subscribed_) return;
    subscribed_ = true;
    engine::SceneTree& tree = *get_tree();
    // Connected before the walk, so both may report the same button; `attach` then finds the
    // existing overlay and stops.
    tree.node_added.connect(this, [this](engine::Node& node) { watch(node); });
    tree.walk([this](engine::Node& node) { watch(node); });
}

void ButtonFeedback::watch(engine::Node& node) {
    auto* button = dynamic_cast<engine::BaseButton*>(&node);
    if (!button) return;
    // At the end of the frame, so that the builder's opt-out is set by then.
    const engine::Weak<engine::BaseButton> weak(button);
    get_tree()->call_deferred(this, [weak] { attach(weak); });
}

void ButtonFeedback::attach(const engine::Weak<engine::BaseButton>& weak) {
    engine::BaseButton* button = weak.get();
    // Only an explicit false opts out, as missing metadata counts as true. A button that re-enters
    // the tree still has its overlay and gets neither a second one nor a second tap listener.
    if (!button || !button->is_inside_tree() || !button->get_meta(OPT_OUT_META, true).as_bool(true) ||
        button->find_child(OVERLAY_NAME, false)) {
        return;
    }
    button->add_child(std::make_unique<ButtonPressOverlay>(*button));
    button->pressed.connect(button, [] {
        // Looked up at each press, so the audio service need not exist yet when the button is
        // attached.
        if (auto* audio = engine::services::get<AudioManager>("AudioManager")) audio->play_button_tap();
    });
}

}  // namespace button_feedback
