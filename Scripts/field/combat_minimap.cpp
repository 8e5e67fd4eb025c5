/*
 * Draws a small square map in the top right corner, centred on the hero, with the floor, the
 * camera's view, enemies and a chest. Setup loads the floor texture unless one was already
 * supplied, and without one the control hides and stops processing. After that a timer asks for
 * redraws at a fixed interval while the map is visible. Each redraw reads the hero, enemies and
 * chest as they are then, and turns world positions into map positions through one shared
 * conversion.
 */
#include "Scripts/field/combat_minimap.h"

#include <array>
#include <cmath>

#include "Scripts/combat/combat_hero.h"
#include "Scripts/maps/outdoor/grass_floor.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/canvas/camera_2d.h"
#include "engine/canvas/viewport.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace {

// The floor texture's pixel, on both axes, that lies at the hero's world origin.
constexpr float kCanvasCentre = 1024.0F;
constexpr float kFrameCorner = 7.0F;

float wrapped(float offset) {
    // Gives the shortest way round, between minus and plus half a period. With a period of 100, an
    // offset of 70 becomes -30.
    return static_cast<float>(std::remainder(offset, static_cast<double>(CombatMinimap::WRAP_PERIOD)));
}

}  // namespace

CombatMinimap::CombatMinimap() : engine::Control("Minimap") { set_mouse_filter(MouseFilter::Ignore); }

void CombatMinimap::_ready() {
    set_mouse_filter(MouseFilter::Ignore);
    set_texture_filter(engine::TextureFilter::Nearest);
    // Near the floor's edge the drawn region runs past the texture, and repeating fills that part.
    set_texture_repeat(engine::TextureRepeat::Enabled);
    // A texture assigned before the node is ready is kept, and the zone's file is then not loaded.
    if (!floor_texture) {
        const std::string path = maps::GrassFloor::fixed_floor_path(zone);
        if (const auto image = map_image_loader::load_image(path)) floor_texture = engine::ImageTexture::create_from_image(*image);
        if (!floor_texture) {
            engine::log_error("Cannot load minimap terrain: " + path);
            hide();
            set_process(false);
            return;
        }
    }
    set_size({SIDE, SIDE});
    refresh_frame();
    place();
}

void CombatMinimap::place() {
    const engine::Viewport* viewport = engine::Viewport::of(*this);
    // Measured from the right edge of the visible area, so it has to be worked out again when that
    // width changes.
    const float width = viewport ? viewport->get_visible_rect().size.x : get_viewport_rect().size.x;
    set_position({width - SIDE - SCREEN_MARGIN, SCREEN_TOP});
}

void CombatMinimap::_notification(int what) {
    // Size changes can arrive before the floor is loaded; they are ignored, as _ready places the
    // map itself.
    if (what == NotificationSizeChanged && has_floor()) place();
}

void CombatMinimap::refresh_frame() {
    frame_texture_ = ui_theme::sliced("slot", {SIDE, SIDE}, kFrameCorner);
    queue_redraw();
}

void CombatMinimap::_process(double delta) {
    elapsed_ += delta;
    // Time goes on adding up while the map is hidden, so it redraws on the first frame after it is
    // shown again.
    if (elapsed_ < REDRAW_INTERVAL || !is_visible_in_tree()) return;
    elapsed_ = 0.0;
    queue_redraw();
}

// Only the fixed map repeats: on a bounded generated map a far chest or enemy wrapped by the fixed period would
// show where nothing is.
engine::Vector2 CombatMinimap::point(engine::Vector2 world) const {
    const CombatHero* hero = player.get();
    const engine::Vector2 from = hero ? hero->get_global_position() : engine::Vector2();
    engine::Vector2 offset = world - from;
    if (!hero || !hero->_bounded_world) offset = {wrapped(offset.x), wrapped(offset.y)};
    // Not limited to the map's square: far positions land outside it, so callers test or clip the
    // result.
    return MAP_RECT.get_center() + offset * (MAP_RECT.size.x / RANGE);
}

engine::Rect2 CombatMinimap::camera_rect() const {
    const CombatHero* hero = player.get();
    const engine::Viewport* viewport = hero ? engine::Viewport::of(*hero) : nullptr;
    if (!hero || !viewport) return {};
    const engine::Transform2D view = hero->get_canvas_transform();
    const engine::Vector2 top_left = point(view.xform_inv(engine::Vector2()));
    const engine::Vector2 bottom_right = point(view.xform_inv(viewport->get_visible_rect().size));
    // The corners can come out swapped, for instance when wrapping moves just one of them; abs()
    // restores a positive size before the clip to the map.
    return engine::Rect2(top_left, bottom_right - top_left).abs().intersection(MAP_RECT);
}

void CombatMinimap::_draw() {
    const CombatHero* hero = player.get();
    if (!floor_texture || !hero || !camera.get()) return;
    draw_rect({0, 0, SIDE, SIDE}, engine::Color::hex("#130e16"));
    if (frame_texture_) draw_texture_rect(frame_texture_, {0, 0, SIDE, SIDE}, false);

    const auto scale = static_cast<float>(floor_scale_override > 0.0 ? floor_scale_override : FIXED_FLOOR_SCALE);
    const engine::Vector2 half_range(RANGE / 2.0F, RANGE / 2.0F);
    // The region's top left pixel. If RANGE were 1000 and the scale 2, a hero at the world origin
    // would give -500 / 2 + 1024 = 774 and a region 500 wide, centred on 1024.
    const engine::Vector2 corner = (hero->get_global_position() - hero->_world_origin - half_range) / scale +
                                   engine::Vector2(kCanvasCentre, kCanvasCentre);
    draw_texture_rect_region(floor_texture, MAP_RECT, {corner, {RANGE / scale, RANGE / scale}},
                             engine::Color(0.7F, 0.75F, 0.7F));

    if (const engine::Rect2 view = camera_rect(); view.has_area()) {
        draw_rect(view, engine::Color(0.9F, 0.93F, 1.0F, 0.55F), false, 1.0F);
    }

    // The marker reaches 2 units from its centre, so a margin of 3 keeps it whole inside the map.
    const engine::Rect2 enemy_area = MAP_RECT.grow(-3.0F);
    for (const EnemyRef& enemy : hero->_enemies) {
        // Enemies already marked for deletion may still be in the list and are left out.
        if (enemy.get() == nullptr || enemy.body->is_queued_for_deletion()) continue;
        const engine::Vector2 at = point(enemy.position()).round();
        if (!enemy_area.has_point(at)) continue;
        draw_rect({at - engine::Vector2(2, 2), {4, 4}}, engine::Color::hex("#200d12"));
        draw_rect({at - engine::Vector2(1, 1), {2, 2}}, engine::Color::hex("#ff6969"));
    }

    // The chest comes from a callback that may be unset or return null; both cases just leave out
    // the marker.
    if (const engine::Node2D* box = chest ? chest() : nullptr; box && !box->is_queued_for_deletion()) {
        const engine::Vector2 at = point(box->get_global_position()).round();
        if (MAP_RECT.grow(-4.0F).has_point(at)) {
            draw_rect({at + engine::Vector2(-3, -2), {6, 5}}, engine::Color::hex("#ffe17e"));
            draw_line(at + engine::Vector2(-3, 0), at + engine::Vector2(3, 0), engine::Color::hex("#926331"));
        }
    }

    // Drawn last so that the hero stays on top of any marker. The arrow has a fixed shape and does
    // not turn with the hero.
    const engine::Vector2 centre = MAP_RECT.get_center().round();
    // One unit larger than the arrow at its outer points, so a dark rim shows around it.
    const std::array<engine::Vector2, 4> shadow = {{{0, -4}, {4, 4}, {0, 2}, {-4, 4}}};
    const std::array<engine::Vector2, 4> arrow = {{{0, -3}, {3, 3}, {0, 1}, {-3, 3}}};
    std::array<engine::Vector2, 4> placed{};
    for (size_t i = 0; i < shadow.size(); ++i) placed[i] = centre + shadow[i];
    draw_colored_polygon(placed, engine::Color::hex("#091823"));
    for (size_t i = 0; i < arrow.size(); ++i) placed[i] = centre + arrow[i];
    draw_colored_polygon(placed, engine::Color::hex("#8affed"));
}
