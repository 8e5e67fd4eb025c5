/*
 * The visible rectangle is carried into the node's own plane in _process, widened by a margin and
 * turned into grid points by torch_points. A list that differs from the stored one replaces it and
 * asks for a redraw. _draw then walks the stored list and lays one shared glow picture and three
 * flat rectangles at each point.
 */
#include "Scripts/maps/outdoor/hard_world_lights.h"

#include <cmath>

#include "engine/render/gradient.h"

namespace maps {

HardWorldLights::HardWorldLights() : engine::Node2D("HardWorldLights") {}

const std::shared_ptr<engine::Texture>& HardWorldLights::glow() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        const engine::Gradient ramp{{0.0F, {1.0F, 0.7F, 0.25F, 0.24F}}, {1.0F, {1.0F, 0.52F, 0.12F, 0.0F}}};
        auto image = engine::Image::create(128, 128, engine::Image::Format::RGBA8);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                // From the centre out to the top edge's distance.
                const float r = std::hypot(static_cast<float>(x) - 63.5F, static_cast<float>(y) - 63.5F) / 64.0F;
                // Corner pixels lie about 1.40 radii out (63.5 × 1.414 / 64). The clamp holds them
                // at the ramp's end, where alpha is 0, so the square's corners add no light.
                image->set_pixel(x, y, ramp.sample(std::min(r, 1.0F)));
            }
        }
        return std::shared_ptr<engine::Texture>(engine::ImageTexture::create_from_image(*image));
    }();
    return texture;
}

std::vector<engine::Vector2> HardWorldLights::torch_points(const engine::Rect2& area) {
    std::vector<engine::Vector2> points;
    const int left = static_cast<int>(std::floor(area.position.x / SPACING));
    // Ceil minus one leaves out a cell the area merely touches: a right edge at 640 gives 2 - 1 =
    // 1, the cell from 320 to 640, while 641 gives 2.
    const int right = static_cast<int>(std::ceil((area.position.x + area.size.x) / SPACING)) - 1;
    const int top = static_cast<int>(std::floor(area.position.y / SPACING));
    const int bottom = static_cast<int>(std::ceil((area.position.y + area.size.y) / SPACING)) - 1;
    // Both loops test the cap. Rows fill from the top, so an area of more than 48 cells loses its
    // lowest ones.
    for (int y = top; y <= bottom && points.size() < MAX_TORCHES; ++y) {
        for (int x = left; x <= right && points.size() < MAX_TORCHES; ++x) {
            points.push_back({(static_cast<float>(x) + 0.5F) * SPACING, (static_cast<float>(y) + 0.5F) * SPACING});
        }
    }
    return points;
}

void HardWorldLights::_ready() {
    set_z_index(-8);
    set_texture_filter(engine::TextureFilter::Linear);
    set_blend_mode(engine::BlendMode::Add);
}

void HardWorldLights::_process(double /*delta*/) {
    const engine::Rect2 view = get_viewport_rect();
    const engine::Transform2D to_plane = get_global_transform_with_canvas().inverse();
    const engine::Vector2 a = to_plane.xform(view.position);
    const engine::Vector2 b = to_plane.xform(view.position + view.size);
    // More than the glow's reach of 150, so a torch joins the list before its light enters the
    // view.
    constexpr float MARGIN = 160.0F;
    // The transform may swap the corners, so the smaller coordinate and the absolute difference
    // are used.
    const engine::Rect2 area{std::min(a.x, b.x) - MARGIN, std::min(a.y, b.y) - MARGIN,
                             std::abs(b.x - a.x) + 2 * MARGIN, std::abs(b.y - a.y) + 2 * MARGIN};
    std::vector<engine::Vector2> points = torch_points(area);
    if (points == torches_) return;
    torches_ = std::move(points);
    queue_redraw();
}

void HardWorldLights::_draw() {
    for (const engine::Vector2 p : torches_) {
        draw_texture_rect(glow(), {p.x - 150.0F, p.y - 150.0F, 300.0F, 300.0F}, false);
        draw_rect({p.x - 3.0F, p.y - 5.0F, 6.0F, 18.0F}, engine::Color::from_rgba8(0x6e, 0x49, 0x2a));
        draw_rect({p.x - 6.0F, p.y - 13.0F, 12.0F, 10.0F}, engine::Color::from_rgba8(0xed, 0x94, 0x37));
        draw_rect({p.x - 3.0F, p.y - 18.0F, 6.0F, 12.0F}, engine::Color::from_rgba8(0xff, 0xed, 0x9b));
    }
}

}  // namespace maps
