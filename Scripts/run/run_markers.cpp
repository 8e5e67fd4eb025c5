// The marker layer: off-screen boss markers (an icon on the screen's edge in the boss's colour, with an arrow toward
// the boss) and the open exit's waypoint card and ring arrow. Positions on the layer are screen pixels.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/field/exit_waypoint.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_hud_layout.h"
#include "engine/core/config_file.h"
#include "engine/core/log.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/viewport.h"
#include "engine/scene/tween.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr int MARKER_LAYER = 5;
constexpr float kEdgeMargin = 46.0F;
constexpr float kOnScreenInset = 8.0F;

const std::array<engine::Vector2, 3> kArrowCorners = {engine::Vector2(36, 0), engine::Vector2(26, -9),
                                                           engine::Vector2(26, 9)};

size_t boss_index(const engine::Node& body) {
    return static_cast<size_t>(std::clamp<int64_t>(body.get_meta("boss_index", 0).as_int(), 0, 2));
}

}  // namespace

void HeroNode::_build_marker_layer() {
    auto* layer = add_child<engine::CanvasLayer>("BossMarkers");
    layer->set_layer(MARKER_LAYER);
    _boss_layer = layer;
}

std::optional<engine::Vector2> HeroNode::_exit_world_position() const { return std::nullopt; }

void HeroNode::_update_boss_markers() {
    engine::CanvasLayer* layer = _boss_layer.get();
    const engine::Viewport* viewport = get_viewport();
    if (layer == nullptr || viewport == nullptr) return;

    std::vector<const EnemyRef*> live;
    for (const EnemyRef& enemy : _enemies) {
        const CombatTarget* target = enemy.get();
        if (target != nullptr && target->is_boss && target->health > 0.0) live.push_back(&enemy);
    }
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
            icon->set_position({-26, -21});
            icon->set_size({52, 43});
            icon->set_mouse_filter(engine::Control::MouseFilter::Ignore);
            marker->add_child(
                std::make_unique<TriangleArrow>("Arrow", kArrowCorners, engine::Color::hex(BOSS_ARROW_COLORS[index])));
            std::shared_ptr<engine::Tween> pulse = marker->create_tween();
            pulse->set_loops();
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
        if (on_screen) continue;
        marker->set_position(run_hud::edge_point(p, screen, kEdgeMargin));
        if (auto* arrow = dynamic_cast<engine::Control*>(marker->get_node_or_null("Arrow"))) {
            const engine::Vector2 d = p - screen / 2.0F;
            arrow->set_rotation(std::atan2(d.y, d.x));
            arrow->set_position({});
        }
    }
}

void HeroNode::_build_castle_marker() {
    if (_castle_marker.get() != nullptr) return;
    engine::CanvasLayer* layer = _boss_layer.get();
    if (layer == nullptr) {
        engine::log_error("Castle gate marker layer is unavailable.");
        return;
    }
    auto card = std::make_unique<ExitWaypoint>();
    card->area = _stage;
    ExitWaypoint* placed = layer->add_child(std::move(card));
    _castle_marker = placed;
    _castle_marker_arrow = dynamic_cast<engine::Control*>(placed->get_node_or_null("DirectionArrow"));
    auto arrow = std::make_unique<HeroExitArrow>();
    arrow->area = _stage;
    const std::optional<engine::ConfigFile> save = equipment_progress::read();
    arrow->reduced_motion = save && save->get_value("settings", "reduced_motion", false).as_bool();
    _hero_exit_arrow = layer->add_child(std::move(arrow));
    _update_castle_marker();
}

void HeroNode::_update_castle_marker() {
    ExitWaypoint* card = _castle_marker.get();
    if (card == nullptr) return;
    const std::optional<engine::Vector2> exit = _exit_world_position();
    const engine::Viewport* viewport = get_viewport();
    const bool shown = _castle_unlocked && !_castle_reached && !_round_finished && exit && viewport != nullptr;
    card->set_visible(shown);
    HeroExitArrow* ring = _hero_exit_arrow.get();
    if (ring != nullptr) ring->set_visible(shown);
    if (!shown) return;

    const engine::Vector2 screen = viewport->get_visible_rect().size;
    const engine::Vector2 target = viewport->get_canvas_transform().xform(*exit);
    if (ring != nullptr) {
        const engine::Vector2 hero_at = viewport->get_canvas_transform().xform(get_global_position());
        ring->set_position(hero_at);
        ring->set_rotation(std::atan2(target.y - hero_at.y, target.x - hero_at.x));
    }
    const engine::Vector2 size = card->get_size();
    card->set_position(run_hud::waypoint_position(target, screen, size));
    if (engine::Control* arrow = _castle_marker_arrow.get()) {
        const engine::Vector2 towards = target - (card->get_position() + size / 2.0F);
        arrow->set_rotation(std::atan2(towards.y, towards.x) + std::numbers::pi_v<float> / 2.0F);
    }
}
