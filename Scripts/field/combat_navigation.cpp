/*
 * Turns touch and magnify events into camera zoom for a run and keeps the result in the save.
 * _input sorts events into finger_down, finger_drag and finger_up, which share the touches list. A
 * gesture passes through three stages: recorded fingers, then pinching once deliberate_pinch
 * agrees, then draining until the last recorded finger lifts. Zoom changes go through set_zoom,
 * which clamps them, and save_zoom writes only a value that differs from saved_zoom. At start
 * _ready finds the camera first, because both the zoom and the minimap need it.
 */
#include "Scripts/field/combat_navigation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "Scripts/combat/combat_hero.h"
#include "Scripts/field/combat_minimap.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/canvas/camera_2d.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/viewport.h"
#include "engine/core/config_file.h"
#include "engine/core/log.h"
#include "engine/input/input_events.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/base_button.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/option_button.h"
#include "engine/ui/panel.h"
#include "engine/ui/range.h"

namespace {

// The camera takes its zoom as a float while saved_zoom is a double, so 0.8 comes back about
// 0.00000001 off. Without this margin an untouched zoom would count as changed and be written
// again.
constexpr double kZoomTolerance = 1e-4;

double clamped(double zoom) { return std::clamp(zoom, CombatNavigation::MIN_ZOOM, CombatNavigation::MAX_ZOOM); }

// Buttons, sliders and bars, popups, and colour rectangles that stop the pointer.
bool takes_input(const engine::Control& control) {
    // Labels, plain panels and other passive controls are left out on purpose: a finger on them
    // still counts as being on the field.
    if (dynamic_cast<const engine::BaseButton*>(&control) || dynamic_cast<const engine::Range*>(&control) ||
        dynamic_cast<const engine::AcceptDialog*>(&control) || dynamic_cast<const engine::PopupList*>(&control)) {
        return true;
    }
    return dynamic_cast<const engine::ColorRect*>(&control) &&
           control.get_mouse_filter() == engine::Control::MouseFilter::Stop;
}

// Depth-first search of the whole subtree that stops at the first hit. Nodes that are no controls
// are still descended through, so buttons below a canvas layer are found.
bool over_input_control(const engine::Node& node, engine::Vector2 at) {
    if (const auto* control = dynamic_cast<const engine::Control*>(&node)) {
        if (control->is_visible_in_tree() && takes_input(*control) && control->get_global_rect().has_point(at)) {
            return true;
        }
    }
    const std::vector<engine::Node*> children = node.get_children();
    return std::any_of(children.begin(), children.end(),
                       [at](const engine::Node* child) { return over_input_control(*child, at); });
}

}  // namespace

CombatNavigation::CombatNavigation() : engine::Node("CombatNavigation") {}

// A finite number outside the limits is pulled to the nearest one without a warning: 1.5 becomes
// 1.0 and 0.3 becomes 0.65.
double CombatNavigation::stored_zoom(const engine::Variant& value) {
    if (!value.is_number() || !std::isfinite(value.as_real())) {
        engine::log_warning("Invalid combat zoom preference; restoring the default view.");
        return DEFAULT_ZOOM;
    }
    return clamped(value.as_real());
}

void CombatNavigation::_ready() {
    if (player != nullptr) {
        // Only direct children are searched, and the first camera wins.
        for (engine::Node* child : player->get_children()) {
            if (auto* found = dynamic_cast<engine::Camera2D*>(child)) {
                camera = found;
                break;
            }
        }
    }
    // When the settings fail to load, the return below also skips the stored zoom and the minimap,
    // so the camera keeps the zoom it already had.
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    if (!settings) {
        engine::log_error("Navigation settings could not load; navigation controls are disabled for this run.");
        pinch_enabled = false;
        return;
    }
    pinch_enabled = settings->pinch_zoom;
    // A save without a zoom holds nil, which takes the default here and so avoids stored_zoom's
    // warning. saved_zoom is set before the camera so that save_zoom later compares against what
    // the run started with.
    saved_zoom = stored_zoom(settings->combat_zoom.is_nil() ? engine::Variant(DEFAULT_ZOOM) : settings->combat_zoom);
    set_zoom(saved_zoom);
    make_minimap(settings->minimap);
}

// Needs a player whose parent has a canvas layer named ItemHUD; otherwise no minimap is made and
// the weak pointer stays unset, which set_zoom allows for.
void CombatNavigation::make_minimap(bool shown) {
    engine::Node* scene = player ? player->get_parent() : nullptr;
    auto* hud = scene ? dynamic_cast<engine::CanvasLayer*>(scene->get_node_or_null("ItemHUD")) : nullptr;
    if (hud == nullptr) return;
    auto map = std::make_unique<CombatMinimap>();
    map->player = player;
    map->camera = camera;
    map->zone = static_cast<int>(zone_catalog::index(player->_chapter, player->_stage));
    if (player->_generated_floor_texture) {
        map->floor_texture = player->_generated_floor_texture;
        map->floor_scale_override = player->_generated_floor_scale;
    }
    if (auto* props = dynamic_cast<maps::StageMapProps*>(player->_map_props)) {
        // The callback holds the props weakly because it may be called after they are gone; it
        // then reports no chest.
        map->chest = [stage = engine::Weak<maps::StageMapProps>(props)] {
            const maps::StageMapProps* held = stage.get();
            return held != nullptr ? held->chest() : nullptr;
        };
    }
    map->set_visible(shown);
    // Taken before the move below, which leaves map empty. All the map's fields are filled by
    // then, so it enters the tree complete.
    minimap = map.get();
    hud->add_child_deferred(std::move(map));
}

// The camera is the source of truth; saved_zoom only stands in while there is no camera.
double CombatNavigation::zoom() const {
    const engine::Camera2D* view = camera.get();
    return view ? view->get_zoom().x : saved_zoom;
}

// A broken gesture (a factor or finger point that is no number) leaves the zoom as it is.
void CombatNavigation::set_zoom(double value) {
    engine::Camera2D* view = camera.get();
    if (view == nullptr || !std::isfinite(value)) return;
    const auto zoom_value = static_cast<float>(clamped(value));
    view->set_zoom({zoom_value, zoom_value});
    // The minimap draws the camera's view, so a new zoom makes its picture stale before its next
    // timed redraw.
    if (CombatMinimap* map = minimap.get()) map->queue_redraw();
}

// Reads the save afresh and changes just the zoom key in it. saved_zoom moves only after the write
// succeeds, so after a failure the next call still sees a difference and tries again.
void CombatNavigation::save_zoom() {
    const engine::Camera2D* view = camera.get();
    if (view == nullptr) return;
    const double current = view->get_zoom().x;
    if (std::abs(current - saved_zoom) <= kZoomTolerance) return;
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (save) save_values::write(*save, save_keys::COMBAT_ZOOM, current);
    if (!save || !meta_progress::save_transaction(*save, false)) {
        show_save_error();
        return;
    }
    saved_zoom = current;
}

// One dialog at a time: a failing save under a stream of magnify events must not stack them.
void CombatNavigation::show_save_error() {
    if (error_dialog_.get() || !is_inside_tree()) return;
    error_dialog_ = menu_page_ui::message_dialog(*this, "ZoomSaveError",
                                                 "Could not remember your zoom. Please retry your zoom adjustment.");
}

// Drops the gesture but keeps its result: the zoom reached so far is saved, not rolled back.
// Fingers still down are forgotten, and their later drags are ignored until they press again.
void CombatNavigation::clear_gesture() {
    save_zoom();
    touches.clear();
    pinch_origins.clear();
    pinching = false;
    draining = false;
    initial_distance = 0.0;
}

const engine::Vector2* CombatNavigation::recorded(int index) const {
    const auto found = std::find_if(touches.begin(), touches.end(), [index](const auto& touch) { return touch.first == index; });
    return found == touches.end() ? nullptr : &found->second;
}

// The fingers must move apart or together along the line between them, each by PINCH_FINGER_TRAVEL at least, and
// change their distance by PINCH_DISTANCE or PINCH_RATIO of it, whichever is more: a two-finger slide or a
// steering thumb with an aiming finger never zooms.
bool CombatNavigation::deliberate_pinch() const {
    // Origins exist only from the second finger's press until a lift outside a pinch or the end of
    // the pinch. Example: fingers at x 100 and 300 start 200 apart, so the threshold is max(18,
    // 24) = 24. Moving to 85 and 315 adds 30, with travels of -15 and 15, and passes. Sliding both
    // by 15 changes the distance by 0 and fails.
    if (pinch_origins.size() != 2) return false;
    const engine::Vector2* first = recorded(pinch_origins[0].first);
    const engine::Vector2* second = recorded(pinch_origins[1].first);
    if (first == nullptr || second == nullptr) return false;
    const engine::Vector2 origin_a = pinch_origins[0].second;
    const engine::Vector2 origin_b = pinch_origins[1].second;
    const double separation = static_cast<double>((*second - *first).length()) - initial_distance;
    const engine::Vector2 axis = (origin_b - origin_a).normalized();
    const double travel_a = (*first - origin_a).dot(axis);
    const double travel_b = (*second - origin_b).dot(axis);
    // The ratio takes over from the fixed 18 once the fingers start more than 150 apart. The
    // negative product means that they moved in opposite directions along the axis.
    return std::abs(separation) >= std::max(PINCH_DISTANCE, PINCH_RATIO * initial_distance) &&
           std::abs(travel_a) >= PINCH_FINGER_TRAVEL && std::abs(travel_b) >= PINCH_FINGER_TRAVEL &&
           travel_a * travel_b < 0.0;
}

bool CombatNavigation::_world_touch(engine::Vector2 screen_point) const {
    const engine::Viewport* viewport = engine::Viewport::of(*this);
    if (viewport == nullptr) return false;
    const engine::Rect2 screen = viewport->get_visible_rect();
    // The top edge is inclusive and the bottom one exclusive: on a screen 800 high starting at 0,
    // y from 64 up to but not including 596 passes.
    if (screen_point.y < screen.position.y + TOP_STRIP || screen_point.y >= screen.end().y - BOTTOM_STRIP) return false;
    const engine::SceneTree* tree = get_tree();
    const engine::Node* scene = tree && tree->get_current_scene() ? tree->get_current_scene() : nullptr;
    // Without a current scene the player's parent is searched instead; with neither, the strips
    // alone decide.
    if (scene == nullptr && player != nullptr) scene = player->get_parent();
    return scene == nullptr || !over_input_control(*scene, screen_point);
}

void CombatNavigation::_input(engine::InputEvent& event) {
    const engine::SceneTree* tree = get_tree();
    if (!pinch_enabled || (tree && tree->is_paused()) || (player && player->_round_finished)) {
        clear_gesture();
        return;
    }
    if (auto* magnify = dynamic_cast<engine::InputEventMagnifyGesture*>(&event)) {
        // A magnify event is complete in itself: it multiplies the current zoom, so 0.8 with a
        // factor of 1.1 gives 0.88, and saves at once because no lift follows.
        if (magnify->factor <= 0.0F || !_world_touch(magnify->position)) return;
        if (player) player->_reset_movement();
        set_zoom(zoom() * magnify->factor);
        save_zoom();
        event.set_handled();
        return;
    }
    if (auto* touch = dynamic_cast<engine::InputEventScreenTouch*>(&event)) {
        if (touch->pressed) {
            finger_down(event, touch->index, touch->position);
        } else {
            finger_up(event, touch->index);
        }
        return;
    }
    if (auto* drag = dynamic_cast<engine::InputEventScreenDrag*>(&event)) finger_drag(event, drag->index, drag->position);
}

void CombatNavigation::finger_down(engine::InputEvent& event, int index, engine::Vector2 at) {
    const bool on_field = _world_touch(at);
    const bool known = recorded(index) != nullptr;
    // While draining, new field fingers join the list and are swallowed too, so the hero gets no
    // touches until they have lifted as well.
    if (draining) {
        if (!on_field) return;
        if (!known && touches.size() < MAX_FINGERS) touches.emplace_back(index, at);
        event.set_handled();
        return;
    }
    if (!on_field || known || touches.size() >= MAX_FINGERS) return;
    touches.emplace_back(index, at);
    // The second finger fixes the reference for the whole pinch. A third finger changes nothing
    // here, and since arrivals are appended, touches[0] and touches[1] stay the pair that was
    // measured.
    if (touches.size() == 2 && !pinching) {
        initial_distance = (touches[1].second - touches[0].second).length();
        initial_zoom = zoom();
        pinch_origins = touches;
    }
    if (pinching) event.set_handled();
}

void CombatNavigation::finger_up(engine::InputEvent& event, int index) {
    // Must be worked out before the erase and the state change below, which would both alter the
    // answer.
    const bool consumed = blocks_gameplay() && recorded(index) != nullptr;
    if (consumed) event.set_handled();
    std::erase_if(touches, [index](const auto& touch) { return touch.first == index; });
    // Lifting any recorded finger ends the pinch, and those left down are drained rather than
    // handed back to the stick or the aim.
    if (pinching && consumed) {
        save_zoom();
        pinching = false;
        draining = !touches.empty();
    } else if (touches.empty()) {
        draining = false;
    }
    if (!pinching) pinch_origins.clear();
}

void CombatNavigation::finger_drag(engine::InputEvent& event, int index, engine::Vector2 at) {
    auto found = std::find_if(touches.begin(), touches.end(), [index](const auto& touch) { return touch.first == index; });
    if (found == touches.end()) return;
    found->second = at;
    if (!pinching && !draining && deliberate_pinch()) {
        pinching = true;
        if (player) player->_reset_movement();
    }
    if (pinching && initial_distance >= MIN_ZOOM_DISTANCE && touches.size() >= 2) {
        const double distance = (touches[1].second - touches[0].second).length();
        // Measured from the start of the gesture, not the last event, so rounding does not build
        // up. From 0.8 at 200 apart, spreading to 250 gives 1.0; closing to 100 gives 0.4, which
        // set_zoom raises to 0.65.
        set_zoom(initial_zoom * distance / initial_distance);
    }
    if (blocks_gameplay()) event.set_handled();
}

// A lift may not arrive while the window has lost focus or the game is paused, and a finger left
// in the list would distort the next pinch.
void CombatNavigation::_notification(int what) {
    if (what != NotificationFocusOut && what != NotificationPaused) return;
    clear_gesture();
    if (player) player->_reset_movement();
}
