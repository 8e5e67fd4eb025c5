/*
 * Builds a short-lived node that outlives the enemy it stands for. `spawn` copies what the enemy's
 * sprite shows at that moment into a new sprite, rolls the debris once and hands the finished node
 * to the parent. From then on `_process` alone advances the clock, dissolve and debris, and
 * `_draw` paints the shadow and debris from that state, so nothing refers back to the source
 * sprite. The node frees itself when its time is up.
 */
#include "Scripts/combat/enemy_death_fx.h"

#include <array>
#include <cmath>
#include <numbers>

#include "Scripts/combat/enemy.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "engine/render/shader.h"
#include "engine/render/shader_material.h"
#include "engine/render/texture.h"

namespace {

constexpr double FADE_SECONDS = EnemyDeathFx::LIFETIME - EnemyDeathFx::FLASH_TIME;
constexpr double GRAVITY = 260.0;
constexpr double DRAG = 0.97;
constexpr std::array<double, 4> SIZES = {3, 3, 4, 5};
constexpr std::array<const char*, 4> COLOURS = {"#f6f1e6", "#c9c2d6", "#8c84a3", "#4a4458"};

}  // namespace

void EnemyDeathFx::spawn(engine::Node* parent, const engine::AnimatedSprite2D* source, engine::Vector2 at, bool boss,
                         engine::Vector2 push) {
    if (parent == nullptr || source == nullptr) return;
    const std::shared_ptr<engine::Texture> texture = source->get_current_texture();
    if (!texture) return;
    auto fx = std::make_unique<EnemyDeathFx>();
    fx->set_position(at);
    fx->boss_ = boss;
    auto sprite = std::make_unique<engine::Sprite2D>();
    sprite->set_texture(texture);
    sprite->set_flip_h(source->is_flipped_h());
    sprite->set_flip_v(source->is_flipped_v());
    sprite->set_centered(source->is_centered());
    sprite->set_texture_filter(source->get_texture_filter());
    sprite->set_offset(source->get_offset());
    sprite->set_position(source->get_position());
    sprite->set_rotation(source->get_rotation());
    sprite->set_scale(source->get_scale());
    if (std::shared_ptr<engine::Shader> shader = engine::Shader::load(Enemy::DISSOLVE_SHADER)) {
        // The effect and the sprite share this material, so `_process` can drive `progress` on it.
        // Without the shader the sprite still flashes and settles, but does not dissolve.
        fx->material_ = engine::ShaderMaterial::create(shader);
        fx->material_->set_shader_parameter("progress", 0.0);
        sprite->set_material(fx->material_);
    }
    // Channels above 1 push the frame's colours towards white; this holds until FLASH_TIME, when
    // `_process` starts to lower them.
    sprite->set_modulate({3, 3, 3, 1});
    const engine::Vector2 scale = source->get_scale();
    fx->height_ = texture->get_height() * scale.y;
    engine::Rng& rng = engine::decoration_rng();
    const int count = boss ? 14 : 8;
    const double speed_factor = boss ? 1.8 : 1.0;
    const engine::Vector2 drift = push.limit_length(static_cast<float>(PUSH_LIMIT));
    for (int i = 0; i < count; ++i) {
        // Up is -pi/2 because y grows downwards; 1.25 radians either way makes a fan of about 72
        // degrees to each side.
        const double angle = -std::numbers::pi / 2 + rng.randf_range(-1.25, 1.25);
        Bit bit;
        // Debris starts around the drawn image, offset included, within the middle 70% of its
        // width and 80% of its height.
        bit.position =
            source->get_position() + source->get_offset() * scale +
            engine::Vector2{static_cast<float>(rng.randf_range(-0.35, 0.35) * texture->get_width() * scale.x),
                            static_cast<float>(rng.randf_range(-0.4, 0.4) * fx->height_)};
        bit.velocity = engine::Vector2::from_angle(static_cast<float>(angle)) *
                           static_cast<float>(rng.randf_range(45, 110) * speed_factor) +
                       drift;
        // 3 stands twice in SIZES, so it comes up half the time; a boss's sides are 4.5, 6 or 7.5.
        bit.size = SIZES[static_cast<size_t>(rng.randi_range(0, 3))] * (boss ? 1.5 : 1.0);
        bit.color = engine::Color::hex(COLOURS[static_cast<size_t>(rng.randi_range(0, 3))]);
        fx->bits_.push_back(bit);
    }
    // The tree owns the sprite and `sprite_` only borrows it. This must come before the next line,
    // which moves `fx` away.
    fx->sprite_ = fx->add_child(std::move(sprite));
    parent->add_child(std::move(fx));
}

void EnemyDeathFx::_process(double delta) {
    time_ += delta;
    if (time_ >= LIFETIME) {
        queue_free();
        return;
    }
    if (time_ >= FLASH_TIME) {
        const double t = engine::clamp((time_ - FLASH_TIME) / FADE_SECONDS, 0.0, 1.0);
        // Brightness falls from 1.6 to 1 over the first third of the fade, then stays: at t = 1/6
        // it is 1.6 - 0.6 * 0.5 = 1.3.
        const auto bright = static_cast<float>(1.6 + (1.0 - 1.6) * std::min(1.0, 3.0 * t));
        if (sprite_ != nullptr) sprite_->set_modulate({bright, bright, bright, 1});
        if (material_) material_->set_shader_parameter("progress", t);
    }
    for (Bit& bit : bits_) {
        bit.velocity += engine::Vector2{0.0F, static_cast<float>(GRAVITY * delta)};
        bit.velocity *= static_cast<float>(DRAG);
        bit.position += bit.velocity * static_cast<float>(delta);
    }
    queue_redraw();
}

void EnemyDeathFx::_draw() {
    const double life = engine::clamp(time_ / LIFETIME, 0.0, 1.0);
    // The shadow widens by 40% over the life, from 14 to 19.6 for a mob and from 30 to 42 for a
    // boss, while its alpha sinks from 0.3 to 0.
    const double half_width = (boss_ ? 30.0 : 14.0) * (1.0 + 0.4 * life);
    std::vector<engine::Vector2> ellipse;
    for (int i = 0; i < 16; ++i) {
        const double a = 2 * std::numbers::pi * i / 16;
        ellipse.push_back({static_cast<float>(std::cos(a) * half_width),
                           static_cast<float>(height_ / 2 + std::sin(a) * half_width * 0.32)});
    }
    draw_colored_polygon(ellipse, {0, 0, 0, static_cast<float>(0.3 * (1.0 - life))});
    // Debris already moves during the flash but is hidden until it ends, so it first shows a
    // little way out.
    if (time_ < FLASH_TIME) return;
    const auto fade = static_cast<float>(1.0 - engine::clamp((time_ - FLASH_TIME) / FADE_SECONDS, 0.0, 1.0));
    for (const Bit& bit : bits_) {
        const auto side = static_cast<float>(bit.size);
        // Only the drawn centre snaps to whole pixels; the stored position keeps its fraction, so
        // slow bits still advance.
        const engine::Vector2 centre{std::round(bit.position.x), std::round(bit.position.y)};
        engine::Color ink = bit.color;
        ink.a = fade;
        draw_rect({centre - engine::Vector2{side, side} / 2.0F, {side, side}}, ink);
    }
}
