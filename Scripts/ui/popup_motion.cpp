/*
 * Hides the panel and its backdrop at once, then animates both back to the colours they had from a
 * deferred call. The start state is set immediately so neither appears at full strength
 * beforehand, and the deferred part holds only weak references, since either control may be gone
 * when it runs.
 */
#include "Scripts/ui/popup_motion.h"

#include "Scripts/progress/saved_settings.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/control.h"

namespace popup_motion {

namespace {

bool motion_reduced() {
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    return !settings || settings->reduced_motion;
}

void fade_back(engine::Tween& tween, engine::Control& item, engine::Color to) {
    tween.tween_property(&item, &engine::Control::set_modulate, &engine::Control::get_modulate, to, DURATION);
}

}  // namespace

void enter(engine::Control& panel, engine::Control* backdrop, bool pop) {
    // Leaving before anything is changed keeps the panel fully visible when there will be no tween
    // to bring it back.
    if (motion_reduced() || !panel.get_tree()) return;
    // Remembered so the fade ends at the panel's own alpha and tint, not at plain white.
    const engine::Color panel_colour = panel.get_modulate();
    panel.set_modulate({panel_colour.r, panel_colour.g, panel_colour.b, 0.0F});
    panel.set_scale(pop ? engine::Vector2{START_SCALE, START_SCALE} : engine::Vector2{1.0F, 1.0F});
    engine::Weak<engine::Control> weak_backdrop;
    engine::Color backdrop_colour;
    // If the backdrop were the panel itself, its colour would be read here with alpha already 0,
    // and the fade would end invisible.
    if (backdrop && backdrop != &panel) {
        weak_backdrop = backdrop;
        backdrop_colour = backdrop->get_modulate();
        backdrop->set_modulate({backdrop_colour.r, backdrop_colour.g, backdrop_colour.b, 0.0F});
    }
    const engine::Weak<engine::Control> weak_panel = &panel;
    panel.get_tree()->call_deferred(nullptr, [weak_panel, weak_backdrop, panel_colour, backdrop_colour] {
        engine::Control* target = weak_panel.get();
        if (!target || !target->is_inside_tree()) return;
        // Growing around the centre needs the panel's size, which is read here and not when enter
        // was called.
        target->set_pivot_offset(target->get_size() / 2.0F);
        const std::shared_ptr<engine::Tween> tween = target->create_tween();
        tween->set_pause_mode(engine::Tween::PauseMode::Process);
        // Without this the tweens would run one after another, and the panel would fade in before
        // it grew.
        tween->set_parallel(true);
        fade_back(*tween, *target, panel_colour);
        tween->tween_property(target, &engine::Control::set_scale, &engine::Control::get_scale,
                              engine::Vector2{1.0F, 1.0F}, DURATION)
            .set_trans(engine::Trans::Cubic)
            .set_ease(engine::Ease::Out);
        // Checked apart from the panel, so a backdrop that has been removed does not stop the
        // panel's own animation.
        if (engine::Control* shade = weak_backdrop.get(); shade && shade->is_inside_tree()) {
            fade_back(*tween, *shade, backdrop_colour);
        }
    });
}

}  // namespace popup_motion
