#pragma once
// Camera zoom for a run: a deliberate two-finger pinch on the field (or a desktop magnify, which Ctrl + wheel
// also makes) zooms between MIN_ZOOM and MAX_ZOOM, and the zoom is remembered in the save. Two fingers start as the
// stick and the aim; only a recognised pinch takes them over, and then the hero ignores touches until every
// finger of it is lifted. It also makes the HUD's minimap.

#include <utility>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"

class CombatMinimap;
class CombatHero;

namespace engine {
class AcceptDialog;
class Camera2D;
class Control;
class Node;
}  // namespace engine

class CombatNavigation final : public engine::Node {
public:
    static constexpr double MIN_ZOOM = 0.65;
    static constexpr double MAX_ZOOM = 1.0;
    static constexpr double DEFAULT_ZOOM = 0.8;
    static constexpr double PINCH_DISTANCE = 18.0;
    static constexpr double PINCH_FINGER_TRAVEL = 10.0;
    static constexpr double PINCH_RATIO = 0.12;
    // Below this starting distance the fingers' ratio is too noisy to zoom by.
    static constexpr double MIN_ZOOM_DISTANCE = 8.0;
    // The strips of the screen that hold the HUD, never the field.
    static constexpr float TOP_STRIP = 64.0F;
    static constexpr float BOTTOM_STRIP = 204.0F;
    static constexpr size_t MAX_FINGERS = 10;

    using Touches = std::vector<std::pair<int, engine::Vector2>>;

    // Set by the creator before adding.
    CombatHero* player = nullptr;
    engine::Weak<engine::Camera2D> camera;
    engine::Weak<CombatMinimap> minimap;

    bool pinch_enabled = true;
    Touches touches;  // in order of arrival
    Touches pinch_origins;
    bool pinching = false;
    bool draining = false;
    double initial_distance = 0.0;
    double initial_zoom = DEFAULT_ZOOM;
    double saved_zoom = DEFAULT_ZOOM;

    CombatNavigation();

    // The stored preference as the run starts with it: the default for a value that is no finite number.
    static double stored_zoom(const engine::Variant& value);
    double zoom() const;
    void set_zoom(double value);
    void save_zoom();
    void clear_gesture();
    bool deliberate_pinch() const;
    bool blocks_gameplay() const { return pinching || draining; }
    // On the field: outside the HUD strips and not over a visible HUD control that takes input.
    bool _world_touch(engine::Vector2 screen_point) const;

protected:
    void _ready() override;
    void _input(engine::InputEvent& event) override;
    void _notification(int what) override;

private:
    void make_minimap(bool shown);
    void finger_down(engine::InputEvent& event, int index, engine::Vector2 at);
    void finger_up(engine::InputEvent& event, int index);
    void finger_drag(engine::InputEvent& event, int index, engine::Vector2 at);
    void show_save_error();
    const engine::Vector2* recorded(int index) const;

    engine::Weak<engine::AcceptDialog> error_dialog_;
};
