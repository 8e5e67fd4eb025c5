/*
 * Draws the ground as one textured rectangle that follows the view. Setup picks a generated or
 * fixed picture and an optional water material; each frame then advances the water clock, works
 * out the area in view and asks for a redraw only when that area changes. Drawing uses the area
 * stored by the frame step.
 */
#include "Scripts/maps/outdoor/grass_floor.h"

#include <cmath>

#include "Scripts/maps/outdoor/map_image_loader.h"
#include "engine/core/log.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_tree.h"

namespace maps {
namespace {

// Rounds towards minus infinity, so edges left of the origin still move outwards: −10 with step 64
// gives −64, where truncation would give 0.
float floor_to(float v, float step) { return std::floor(v / step) * step; }
float ceil_to(float v, float step) { return std::ceil(v / step) * step; }

}  // namespace

std::string GrassFloor::fixed_floor_path(int zone) { return "stages/landscapes/floor_" + std::to_string(zone) + ".png"; }

// Snapping with a spare step on each side lets small camera moves give the same rectangle. A view
// 100 wide covers −64 to 192 both from x = 10 and from x = 20.
engine::Rect2 GrassFloor::snapped_coverage(const engine::Rect2& view) {
    constexpr float STEP = 64.0F;
    const float left = floor_to(view.position.x, STEP) - STEP;
    const float top = floor_to(view.position.y, STEP) - STEP;
    const float right = ceil_to(view.position.x + view.size.x, STEP) + STEP;
    const float bottom = ceil_to(view.position.y + view.size.y, STEP) + STEP;
    return {left, top, right - left, bottom - top};
}

// The box around all four transformed corners also holds when the canvas is rotated.
engine::Rect2 GrassFloor::coverage_rect() const {
    const engine::Rect2 view = get_viewport_rect();
    const engine::Transform2D to_plane = get_global_transform_with_canvas().inverse();
    const engine::Vector2 corners[4] = {view.position, view.position + engine::Vector2(view.size.x, 0.0F),
                                        view.position + view.size, view.position + engine::Vector2(0.0F, view.size.y)};
    engine::Vector2 low = to_plane.xform(corners[0]);
    engine::Vector2 high = low;
    for (const engine::Vector2 corner : corners) {
        const engine::Vector2 p = to_plane.xform(corner);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return snapped_coverage({low.x, low.y, high.x - low.x, high.y - low.y});
}

bool GrassFloor::set_up() {
    picture_ = generated_texture;
    if (!picture_) {
        const std::string path = fixed_floor_path(zone);
        const auto image = map_image_loader::load_image(path);
        if (!image) {
            engine::log_error("Fixed stage floor could not load: " + path);
            return false;
        }
        picture_ = engine::ImageTexture::create_from_image(*image);
    }
    if (hard_mode) set_modulate(HARD_TINT);
    water_.reset();
    // Zone 1 gets no water material, and zone 0 gets the other shader only without a mask. If a
    // shader fails to load, water_ stays empty.
    if (generated_mask && zone != 1) {
        if (auto shader = engine::Shader::load("Shaders/forest_preview_water")) {
            water_ = engine::ShaderMaterial::create(shader);
            water_->set_shader_parameter("water_mask", generated_mask);
            water_->set_shader_parameter("image_size", picture_->get_size().to_vector2());
            water_->set_shader_parameter("cold_sea", zone == 4);
        }
    } else if (zone == 0) {
        if (auto shader = engine::Shader::load("Shaders/forest_water")) water_ = engine::ShaderMaterial::create(shader);
    }
    set_material(water_);
    return true;
}

void GrassFloor::_ready() {
    // Processing goes on during a pause, so the floor keeps following the view while the water
    // clock stands still.
    set_process_mode(engine::ProcessMode::Always);
    set_texture_filter(engine::TextureFilter::Nearest);
    set_texture_repeat(engine::TextureRepeat::Enabled);
    set_z_index(DRAW_ORDER);
    if (!set_up()) set_process(false);
}

void GrassFloor::_process(double delta) {
    if (!picture_) return;
    if (get_tree() != nullptr && !get_tree()->is_paused()) water_clock_ += delta;
    // Done before the early return below, so the water moves even when the view does not.
    if (water_ && water_->get_shader()->find_uniform("elapsed") != nullptr) {
        water_->set_shader_parameter("elapsed", water_clock_);
    }
    const engine::Rect2 coverage = coverage_rect();
    if (coverage == coverage_) return;
    coverage_ = coverage;
    queue_redraw();
}

void GrassFloor::_draw() {
    if (!picture_) return;
    const float scale = generated_scale > 0.0F ? generated_scale : FIXED_SCALE;
    draw_set_transform({0.0F, 0.0F}, 0.0F, {scale, scale});
    const engine::Rect2 target{coverage_.position / scale, coverage_.size / scale};
    // The transform scales the drawing, so both rectangles are divided by the scale. The node's
    // origin shows texel (1024, 1024): at scale 2.5, a left edge of −640 is drawn at −256 and read
    // from 768. Reads beyond the picture rely on the repeat mode.
    const engine::Rect2 source{coverage_.position / scale + engine::Vector2(1024.0F, 1024.0F), coverage_.size / scale};
    draw_texture_rect_region(picture_, target, source);
}

}  // namespace maps
