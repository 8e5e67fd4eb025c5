// The marker layer: off-screen boss markers (an icon on the screen's edge in the boss's colour, with an arrow toward
// the boss). Positions on the layer are screen pixels.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/run/run_hud.h"
#include "Scripts/run/run_hud_layout.h"
#include "engine/canvas/canvas_item.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/viewport.h"
#include "engine/core/config_file.h"
#include "engine/core/log.h"
#include "engine/scene/tween.h"
#include "engine/ui/texture_rect.h"

namespace {

// A filled triangle in one colour that ignores the pointer: a marker's arrow.
class TriangleArrow final : public engine::Control {
public:
    TriangleArrow(std::string name, std::array<engine::Vector2, 3> corners, engine::Color colour)
        : Control(std::move(name)), corners_(corners), colour_(colour) {
        set_mouse_filter(MouseFilter::Ignore);
    }

protected:
    void _draw() override { draw_colored_polygon(corners_, colour_); }

private:
    std::array<engine::Vector2, 3> corners_;
    engine::Color colour_;
};

// Lower than the run modal's layer 21, so an open modal covers the markers.
constexpr int MARKER_LAYER = 5;
constexpr float kEdgeMargin = 46.0F;
// A boss counts as on screen once its position is at least this many pixels inside the edges.
constexpr float kOnScreenInset = 8.0F;

// Points right at rotation zero: the base lies at x = 26, the right edge of the 52 wide icon, and
// the tip 10 pixels further out.
const std::array<engine::Vector2, 3> kArrowCorners = {engine::Vector2(36, 0), engine::Vector2(26, -9),
                                                           engine::Vector2(26, 9)};

// Clamped because the result indexes the icon and colour tables: a body without the entry gives 0,
// and a stored 7 gives 2.
size_t boss_index(const engine::Node& body) {
    return static_cast<size_t>(std::clamp<int64_t>(body.get_meta("boss_index", 0).as_int(), 0, 2));
}

}  // namespace

void RunHud::_build_marker_layer() {
    auto* layer = owner_.add_child<engine::CanvasLayer>("BossMarkers");
    layer->set_layer(MARKER_LAYER);
    _boss_layer = layer;
}

// Works in three passes: gather the living bosses, drop markers whose boss is gone, then make or
// move a marker for each one left. Markers are kept in _boss_markers by body, so a boss keeps the
// same one from call to call.
void RunHud::_update_boss_markers() {
    engine::CanvasLayer* layer = _boss_layer.get();
    const engine::Viewport* viewport = owner_.get_viewport();
    if (layer == nullptr || viewport == nullptr) return;

    std::vector<const EnemyRef*> live;
    for (const EnemyRef& enemy : run_.hud_enemies()) {
        const CombatTarget* target = enemy.get();
        if (target != nullptr && target->is_boss && target->health > 0.0) live.push_back(&enemy);
    }
    // The stored body pointer is only compared, never followed, so a boss that has already been
    // freed does no harm. The iterator advances either by ++ or through erase, not both.
    for (auto it = _boss_markers.begin(); it != _boss_markers.end();) {
        const bool still_live = std::any_of(live.begin(), live.end(),
                                            [&](const EnemyRef* enemy) { return enemy->body.get() == it->first; });
        if (still_live) {
            ++it;
            continue;
        }
        if (engine::Control* marker = it->second.get()) layer->remove_child(marker);
        it = _boss_markers.erase(it);
    }

    const engine::Vector2 screen = viewport->get_visible_rect().size;
    const engine::Rect2 inside(kOnScreenInset, kOnScreenInset, screen.x - 2 * kOnScreenInset,
                               screen.y - 2 * kOnScreenInset);
    for (const EnemyRef* enemy : live) {
        const engine::Node2D* body = enemy->body.get();
        // A new boss gets an empty slot here, filled at the end of the block below. The icon,
        // arrow and pulse are therefore built once and not on each update.
        engine::Weak<engine::Control>& slot = _boss_markers[body];
        engine::Control* marker = slot.get();
        if (marker == nullptr) {
            const size_t index = boss_index(*body);
            marker = layer->add_child<engine::Control>("BossMarker");
            marker->set_mouse_filter(engine::Control::MouseFilter::Ignore);
            auto* icon = marker->add_child<engine::TextureRect>("Icon");
            icon->set_texture(champion_catalog::_texture(std::string(BOSS_ICONS[index])));
            icon->set_ignore_texture_size(true);
            icon->set_stretch_mode(engine::StretchMode::Scale);
            icon->set_texture_filter(engine::TextureFilter::Nearest);
            // Half the icon's size to the left and up, which centres it on the marker's origin,
            // the point the arrow turns around.
            icon->set_position({-26, -21});
            icon->set_size({52, 43});
            icon->set_mouse_filter(engine::Control::MouseFilter::Ignore);
            marker->add_child(
                std::make_unique<TriangleArrow>("Arrow", kArrowCorners, engine::Color::hex(BOSS_ARROW_COLORS[index])));
            std::shared_ptr<engine::Tween> pulse = marker->create_tween();
            pulse->set_loops();
            // Copies the icon's present tint and changes only alpha, so the pulse between 0.6 and
            // 1.0 does not recolour it.
            const auto fade_to = [icon](float alpha) {
                engine::Color shown = icon->get_modulate();
                shown.a = alpha;
                return shown;
            };
            pulse->tween_property(icon, &engine::CanvasItem::set_modulate, &engine::CanvasItem::get_modulate,
                                  fade_to(0.6F), 0.5);
            pulse->tween_property(icon, &engine::CanvasItem::set_modulate, &engine::CanvasItem::get_modulate,
                                  fade_to(1.0F), 0.5);
            slot = marker;
        }
        const engine::Vector2 p = viewport->get_canvas_transform().xform(enemy->position());
        const bool on_screen = inside.has_point(p);
        marker->set_visible(!on_screen);
        // A hidden marker keeps its old place; the call that shows it again also moves it, so the
        // old place is not seen.
        if (on_screen) continue;
        marker->set_position(run_hud::edge_point(p, screen, kEdgeMargin));
        if (auto* arrow = dynamic_cast<engine::Control*>(marker->get_node_or_null("Arrow"))) {
            const engine::Vector2 d = p - screen / 2.0F;
            // The angle is taken from the screen's centre. A boss straight to the right gives 0
            // and one straight below gives a quarter turn, since screen y grows downward.
            arrow->set_rotation(std::atan2(d.y, d.x));
            arrow->set_position({});
        }
    }
}
