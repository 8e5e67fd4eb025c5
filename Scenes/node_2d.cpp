/*
 * Builds the run scene in code and registers the factory under PATH. The hero, with its sprite,
 * collision circle and camera, and the HUD layer are siblings under one RunSceneRoot.
 */
#include "Scenes/node_2d.h"

#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_scene_root.h"
#include "Scripts/ui/pixel_status_label.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/camera_2d.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/shape_2d.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/control.h"

namespace node_2d_scene {

namespace {

constexpr float kHeroBodyRadius = 14.0F;
// At 0.22 a frame comes out 88 × 93.5 units, far larger than the collision circle, which is 28
// across.
constexpr float kSpriteScale = 0.22F;  // the run frames are drawn at 400 × 425

}  // namespace

std::unique_ptr<engine::Node> make() {
    auto scene = std::make_unique<RunSceneRoot>();
    auto* hero = scene->add_child<HeroNode>();
    hero->runs_stage_attempt = true;
    auto* sprite = hero->add_child<engine::AnimatedSprite2D>("AnimatedSprite2D");
    sprite->set_scale({kSpriteScale, kSpriteScale});
    sprite->set_texture_filter(engine::TextureFilter::Nearest);
    hero->add_child<engine::CollisionShape2D>("CollisionShape2D")->set_shape(engine::Shape2D::circle(kHeroBodyRadius));
    hero->add_child<engine::Camera2D>("Camera2D");

    // A canvas layer of its own keeps the HUD from scrolling with the hero's camera.
    auto* hud = scene->add_child<engine::CanvasLayer>("ItemHUD");
    hud->add_child<engine::Control>("ItemGrid");
    auto* status = hud->add_child<PixelStatusLabel>("StatusLabel");
    status->set_size({125, 60});
    status->set_font_scale(1.0F);
    return scene;
}

void register_scene() { engine::scene_registry().register_scene(PATH, make); }

}  // namespace node_2d_scene
