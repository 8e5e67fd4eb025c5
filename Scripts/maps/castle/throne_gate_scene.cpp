#include "Scripts/maps/castle/throne_gate_scene.h"

#include <cmath>

#include "Scripts/maps/castle/exit_art.h"
#include "Scripts/maps/outdoor/exit_foreground.h"
#include "engine/render/animated_sprite_2d.h"
#include "engine/render/image.h"
#include "engine/render/shader_material.h"
#include "engine/render/sprite_2d.h"
#include "engine/render/texture.h"
#include "engine/ui/panel.h"

namespace maps {

using engine::Rect2;
using engine::Vector2;

ThroneGateScene::ThroneGateScene() : ArchedGate("ThroneGate", GATE_WIDTH, ARCH_HALF, 40.0F) {}

void ThroneGateScene::crop_to_towers(engine::Image& gate) {
    for (int y = 0; y < gate.height(); ++y) {
        std::span<engine::Rgba8> row = gate.pixel_rows()[y];
        for (int x = 0; x < gate.width(); ++x) {
            if (x < TOWER_LEFT || x > TOWER_RIGHT) row[static_cast<size_t>(x)] = {0, 0, 0, 0};
        }
    }
}

float ThroneGateScene::flicker(double clock, size_t index) {
    const double phase = 1.7 * static_cast<double>(index);
    return static_cast<float>(0.75 + 0.15 * std::sin(9.0 * clock + phase) + 0.1 * std::sin(23.0 * clock + 2.3 * phase));
}

void ThroneGateScene::setup(Vector2 gate_base, bool unlocked) {
    set_texture_filter(engine::TextureFilter::Nearest);
    _gate_base = gate_base;
    // The causeway and palace are never asked for: the gate stands alone, its top 60 px north of the base.
    _bridge_top = gate_base.y - 60.0F;
    _build_gate(gate_base + Vector2(0.0F, 6.0F));
    set_open(unlocked);
}

void ThroneGateScene::_build_gate(Vector2 base) {
    std::shared_ptr<engine::Image> closed = exit_art::load_sheet("royal_gate/gate_closed.png");
    std::shared_ptr<engine::Image> open = exit_art::load_sheet("royal_gate/gate_open.png");
    if (gate_only || crop_curtains) {
        for (const auto& image : {closed, open}) {
            if (image) crop_to_towers(*image);
        }
    }
    _gate_closed = exit_art::texture(closed);
    _gate_open = exit_art::texture(open);
    const Vector2 art_size = closed ? closed->size().to_vector2() : Vector2(572.0F, 0.0F);
    const Vector2 origin = base - art_size * GATE_SCALE * Vector2(0.5F, 1.0F);
    if (gate_only && passage) {
        auto dark = std::make_unique<engine::ColorRect>("Passage");
        dark->set_color(engine::Color::from_rgba8(0x0d, 0x09, 0x0c));
        dark->set_mouse_filter(engine::Control::MouseFilter::Ignore);
        dark->set_position((origin + ARCH_INTERIOR.position.to_vector2() * GATE_SCALE).round());
        dark->set_size((ARCH_INTERIOR.size.to_vector2() * GATE_SCALE).round());
        add_child(std::move(dark));
    }
    auto gate = std::make_unique<engine::Sprite2D>("Gate");
    gate->set_centered(false);
    gate->set_texture(_gate_closed);
    gate->set_position(origin.round());
    gate->set_scale({GATE_SCALE, GATE_SCALE});
    _gate = add_child(std::move(gate));
    _gate_arch = exit_foreground::create(*_gate, ARCH_FOREGROUND_HEIGHT, "GateArchForeground");
    _add_glows(origin, GATE_SCALE);
    std::unique_ptr<engine::AnimatedSprite2D> sparkle = exit_art::sparkle(0.2F);
    sparkle->set_position((origin + SEAL_AT * GATE_SCALE).round());
    _sparkle = add_child(std::move(sparkle));
}

void ThroneGateScene::_add_glows(Vector2 origin, float scale) {
    auto material = engine::ShaderMaterial::create();
    material->set_blend_mode(engine::BlendMode::Add);
    for (const Vector2 point : GATE_FLAMES) {
        auto glow = std::make_unique<engine::Sprite2D>("FlameGlow");
        glow->set_texture(_glow_texture());
        glow->set_position(origin + point * scale);
        glow->set_modulate(GLOW_TINT);
        glow->set_material(material);
        glow->set_texture_filter(engine::TextureFilter::Linear);
        glow->set_meta("base_scale", 1.0);
        _glows.emplace_back(add_child(std::move(glow)));
    }
}

std::shared_ptr<engine::Texture> ThroneGateScene::_glow_texture() {
    auto image = engine::Image::create(GLOW_SIZE, GLOW_SIZE, engine::Image::Format::RGBA8);
    const float radius = static_cast<float>(GLOW_SIZE) / 2.0F;
    for (int y = 0; y < GLOW_SIZE; ++y) {
        for (int x = 0; x < GLOW_SIZE; ++x) {
            const float d = Vector2(static_cast<float>(x) + 0.5F - radius, static_cast<float>(y) + 0.5F - radius).length();
            image->set_pixel(x, y, engine::Color(1.0F, 1.0F, 1.0F, 0.55F * std::max(0.0F, 1.0F - d / radius)));
        }
    }
    return engine::ImageTexture::create_from_image(*image);
}

void ThroneGateScene::_process(double delta) {
    _clock += delta;
    for (size_t i = 0; i < _glows.size(); ++i) {
        engine::Sprite2D* glow = _glows[i].get();
        if (glow == nullptr) continue;
        const float f = flicker(_clock, i);
        const auto base = static_cast<float>(glow->get_meta("base_scale", 1.0).as_real());
        engine::Color tint = GLOW_TINT;
        tint.a = f;
        glow->set_modulate(tint);
        glow->set_scale(Vector2(1.0F, 1.0F) * base * (0.94F + 0.06F * f));
    }
}

void ThroneGateScene::set_open(bool value, bool animate) {
    _opened = value;
    exit_art::show_state(_gate.get(), _gate_arch.get(), value ? _gate_open : _gate_closed, ARCH_FOREGROUND_HEIGHT,
                         value);
    exit_art::show_sparkle(_sparkle.get(), value && animate);
}

}  // namespace maps
