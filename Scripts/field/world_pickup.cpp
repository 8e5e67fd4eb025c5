/*
 * Draws a floor pickup according to its kind string and advances the age that drives both its
 * bobbing and the swap of buff frames. _draw puts the shadow down first, then tries buff,
 * equipment and chest in turn; a kind that matches none of them gets the EXP icon. The two size
 * helpers tie buff art to the gem's scale, so changing the icon or EXP_MAX_SIZE changes both.
 */
#include "Scripts/field/world_pickup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Scripts/field/field_buffs.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/pixel_shapes.h"
#include "engine/render/image.h"
#include "engine/text/bitmap_font.h"

namespace {

std::shared_ptr<engine::Texture> exp_icon() { return champion_catalog::_texture(WorldPickup::EXP_ICON); }

engine::Vector2 size_of(const engine::Texture& texture) {
    const engine::Vector2i size = texture.get_size();
    return {size.x, size.y};
}

float longer_side(engine::Vector2 size) { return std::max(size.x, size.y); }

}  // namespace

WorldPickup::WorldPickup() : engine::Node2D() {
    set_name("WorldPickup");
    set_z_index(8);
}

void WorldPickup::_enter_tree() {
    add_to_group("wrap_transients");
    add_to_group("world_pickups");
    set_process(true);
}

bool WorldPickup::is_buff() const {
    return std::find(FieldBuffs::KINDS.begin(), FieldBuffs::KINDS.end(), kind) != FieldBuffs::KINDS.end();
}

// Swings between -5 and -1 over about 2.1 seconds, so the art stays above its position while the
// shadow, which ignores the bob, stays put.
engine::Vector2 WorldPickup::bob_offset() const { return {0.0F, static_cast<float>(-3.0 - 2.0 * std::sin(3.0 * age))}; }

engine::Vector2 WorldPickup::exp_draw_size() {
    const std::shared_ptr<engine::Texture> icon = exp_icon();
    if (!icon) return {};
    const engine::Vector2 size = size_of(*icon);
    // The longer side becomes EXP_MAX_SIZE and the shape is kept: an 80x60 icon is drawn at 40x30.
    // The floor of 1 avoids dividing by zero.
    return size * static_cast<float>(EXP_MAX_SIZE / std::max(1.0F, longer_side(size)));
}

engine::Vector2 WorldPickup::buff_draw_size(const engine::Texture& texture) {
    // Buff pickups match the drawn size of the gem's visible part, worked out once.
    static float extent = 0.0F;
    // While the icon's pixels cannot be read, extent stays 0, so the texture's own size is
    // returned and the next call tries again.
    if (extent <= 0.0F) {
        const std::shared_ptr<engine::Texture> icon = exp_icon();
        const std::shared_ptr<engine::Image> image = icon ? icon->get_image() : nullptr;
        if (!image || image->is_empty()) return size_of(texture);
        const engine::Rect2i used = image->get_used_rect();
        // If the icon's longer side is 64 and its visible part spans 48, extent is 48 * 40 / 64 =
        // 30, and buff frames are then scaled to a longer side of 30.
        extent = static_cast<float>(std::max(used.size.x, used.size.y)) * static_cast<float>(EXP_MAX_SIZE) /
                 std::max(1.0F, longer_side(size_of(*icon)));
    }
    const engine::Vector2 size = size_of(texture);
    return size * (extent / std::max(1.0F, longer_side(size)));
}

void WorldPickup::_process(double delta) {
    age += delta;
    queue_redraw();
}

void WorldPickup::draw_ellipse_shadow() {
    pixel_shapes::ellipse(*this, {0.0F, 12.0F}, {40.0F, 12.0F}, engine::Color(0, 0, 0, 0.3F));
}

void WorldPickup::_draw() {
    draw_ellipse_shadow();
    const engine::Vector2 bob = bob_offset();
    if (is_buff()) {
        // Switches frame three times a second: age 0.5 gives floor(1.5) % 2 = 1, age 0.7 gives
        // floor(2.1) % 2 = 0.
        const auto index = static_cast<int>(std::floor(3.0 * age)) % 2;
        // is_buff has just found the kind, so slot is inside KINDS. INK is read by the same index
        // and has to keep the same order.
        const auto slot = static_cast<size_t>(std::find(FieldBuffs::KINDS.begin(), FieldBuffs::KINDS.end(), kind) -
                                              FieldBuffs::KINDS.begin());
        engine::Color disc = FieldBuffs::INK[slot];
        disc.a = 0.16F;
        draw_circle(bob, 21.0F, disc);
        if (const std::shared_ptr<engine::Texture> frame = FieldBuffs::frame(kind, index)) {
            const engine::Vector2 size = buff_draw_size(*frame);
            draw_texture_rect(frame, {bob - size / 2.0F, size}, false);
        }
        return;
    }
    if (kind == "equipment") {
        std::array<engine::Vector2, 10> star;
        for (size_t i = 0; i < star.size(); ++i) {
            // Ten points 36 degrees apart, starting straight up and alternating radius 22 and 11,
            // make a five-pointed star.
            const double a = -std::numbers::pi / 2.0 + std::numbers::pi / 5.0 * static_cast<double>(i);
            const double r = i % 2 == 0 ? 22.0 : 11.0;
            star[i] = bob + engine::Vector2(std::cos(a) * r, std::sin(a) * r);
        }
        draw_colored_polygon(star, engine::Color::hex("#080808"));
        std::array<engine::Vector2, 11> edge;
        std::copy(star.begin(), star.end(), edge.begin());
        // A polyline does not close itself, so the first point is repeated as the eleventh.
        edge.back() = star.front();
        draw_polyline(edge, engine::Color(1, 1, 1, 1), 1.0F);
        if (const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_reading_font()) {
            draw_string(*font, bob + engine::Vector2(-6, 8), "?", engine::HorizontalAlignment::Left, -1.0F, 20.0F,
                        engine::Color(1, 1, 1, 1));
        }
        return;
    }
    if (kind == "chest") {
        draw_texture_rect(champion_catalog::_texture("Icons/UI/chest_closed.png"),
                          {bob + engine::Vector2(-25, -22), {50, 44}}, false);
        return;
    }
    if (const std::shared_ptr<engine::Texture> icon = exp_icon()) {
        const engine::Vector2 size = exp_draw_size();
        draw_texture_rect(icon, {bob - size / 2.0F, size}, false);
    }
}
