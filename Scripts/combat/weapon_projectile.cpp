// The homing bolt: flight, walls, arrival, and its cleaned and cached frames.

#include "Scripts/combat/weapon_projectile.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numbers>
#include <set>

#include "Scripts/ui/pixel_shapes.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace {

// Holds one cleaned texture per path, so animations that name the same frame share it. The
// function-local static is built on the first call and keeps its textures alive until the program
// ends.
std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>>& frame_cache() {
    static std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> cache;
    return cache;
}

// Keyed by the joined path list rather than by single paths; failed builds are not stored here.
std::map<std::string, std::shared_ptr<engine::SpriteFrames>, std::less<>>& animation_cache() {
    static std::map<std::string, std::shared_ptr<engine::SpriteFrames>, std::less<>> cache;
    return cache;
}

// A missing frame is worth one line in the log, not one per shot.
bool first_report(const std::string& what) {
    static std::set<std::string, std::less<>> reported;
    return reported.insert(what).second;
}

}  // namespace

WeaponProjectile::WeaponProjectile() : engine::Node2D("WeaponProjectile") {}

// Call this before the node enters the tree: _ready reads both the target and the frame paths.
// travel_speed, color and impact are not set here, so they keep their defaults until the caller
// assigns them.
void WeaponProjectile::configure(std::string id, EnemyRef enemy, double hit_damage, std::vector<std::string> paths,
                                 bool rotate, bool is_critical) {
    weapon_id = std::move(id);
    target = std::move(enemy);
    damage = hit_damage;
    frame_paths = std::move(paths);
    rotate_to_target = rotate;
    critical = is_critical;
}

// Frame numbers start at 1 and are padded to two digits: frame 3 ends in _Frame_03.png, frame 12
// in _Frame_12.png. A count of zero or less gives an empty list.
std::vector<std::string> WeaponProjectile::frame_paths_for(std::string_view projectile, int count) {
    std::vector<std::string> paths;
    const std::string name(projectile);
    for (int frame = 1; frame <= count; ++frame) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", frame);
        paths.push_back("projectiles/" + name + "/PNG/" + name + "_Frame_" + number + ".png");
    }
    return paths;
}

std::shared_ptr<engine::Image> WeaponProjectile::clean_frame(const engine::Image& image) {
    std::shared_ptr<engine::Image> copy = image.duplicate();
    copy->convert(engine::Image::Format::RGBA8);
    // Colours are weighted by alpha before the resize so that the hidden colour of transparent
    // pixels does not bleed into the edges. The loop below divides the weight out again.
    copy->premultiply_alpha();
    // The 1 keeps the division below valid for an image without size.
    const int longer = std::max({copy->width(), copy->height(), 1});
    const double scale = static_cast<double>(ART_SIZE) / longer;
    // A 128x48 frame has scale 0.5 and becomes 64x24. On a very thin frame the shorter side could
    // round to 0, as with 300x1 at scale 0.213, so it is held at 1.
    const int width = std::max(1, static_cast<int>(std::lround(copy->width() * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(copy->height() * scale)));
    copy->resize(width, height, engine::Image::Interpolation::Lanczos, engine::Image::AlphaFiltering::Straight);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            engine::Color pixel = copy->get_pixel(x, y);
            // Dropping faint pixels first also keeps the division by alpha below away from zero.
            if (pixel.a < 0.12F) {
                copy->set_pixel(x, y, {0, 0, 0, 0});
                continue;
            }
            // Lanczos can overshoot, leaving a colour slightly larger than its alpha, hence the
            // cap at 1 after the division.
            pixel = {std::min(1.0F, pixel.r / pixel.a), std::min(1.0F, pixel.g / pixel.a),
                     std::min(1.0F, pixel.b / pixel.a), pixel.a};
            copy->set_pixel(x, y, pixel);
        }
    }
    // The outline is written to a second image while solid() reads the first. With a single image,
    // new outline pixels would count as solid and the line would spread as the scan moves on.
    std::shared_ptr<engine::Image> outlined = copy->duplicate();
    const auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && copy->get_pixel(x, y).a >= 0.55F;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (solid(x, y)) continue;
            // Just the four direct neighbours count, not the diagonals. A half-transparent edge
            // pixel under 0.55 alpha is overwritten by the outline when it touches a solid one.
            if (solid(x + 1, y) || solid(x - 1, y) || solid(x, y + 1) || solid(x, y - 1)) {
                outlined->set_pixel(x, y, OUTLINE);
            }
        }
    }
    return outlined;
}

std::shared_ptr<engine::SpriteFrames> WeaponProjectile::animation_frames(const std::vector<std::string>& paths) {
    std::string key;
    // Order matters in the key: paths a and b give "a|b", so the same frames in another order make
    // a separate animation that still shares the cached textures.
    for (const std::string& path : paths) key += (key.empty() ? "" : "|") + path;
    const auto cached = animation_cache().find(key);
    if (cached != animation_cache().end()) return cached->second;
    if (paths.empty()) {
        if (first_report(key)) engine::log_error("Projectile has no animation artwork.");
        return nullptr;
    }
    auto frames = engine::SpriteFrames::create();
    frames->add_animation("flight");
    frames->set_animation_speed("flight", 12.0);
    frames->set_animation_loop("flight", true);
    for (const std::string& path : paths) {
        auto texture = frame_cache().find(path);
        if (texture == frame_cache().end()) {
            const std::shared_ptr<engine::Image> image =
                engine::resource_exists(path) ? engine::ResourceCache::load<engine::Image>(path) : nullptr;
            if (!image || image->is_empty()) {
                if (first_report(path)) engine::log_error("Cannot load projectile artwork: " + path);
                // One missing frame rejects the whole animation. Nothing is stored for the list,
                // so a later call tries again, while the frames already cleaned stay in the frame
                // cache.
                return nullptr;
            }
            texture = frame_cache().emplace(path, engine::ImageTexture::create_from_image(*clean_frame(*image))).first;
        }
        frames->add_frame("flight", texture->second);
    }
    return animation_cache().emplace(key, frames).first->second;
}

void WeaponProjectile::_ready() {
    set_z_index(2);
    // Gives the bolt a direction before its first step. A target at the very same point has none,
    // so the default heading to the right stays.
    if (target.get()) {
        const engine::Vector2 to = target.position() - get_global_position();
        if (to.length_squared() > 0.0F) heading_ = to.normalized();
    }
    const std::shared_ptr<engine::SpriteFrames> frames = animation_frames(frame_paths);
    if (!frames) return;  // drawn as a plain bolt, still dealing its damage
    auto animated = std::make_unique<engine::AnimatedSprite2D>("Sprite");
    animated->set_sprite_frames(frames);
    // The art is kept at twice its shown size: 32 / 64 gives a scale of 0.5.
    animated->set_scale(engine::Vector2(1, 1) * (static_cast<float>(DISPLAY_SIZE) / ART_SIZE));
    animated->set_texture_filter(engine::TextureFilter::Linear);
    animated->play("flight");
    sprite_ = add_child(std::move(animated));
}

void WeaponProjectile::_physics_process(double delta) { step(delta); }

void WeaponProjectile::step(double delta) {
    // A freed bolt may still be stepped before the engine removes it; without this guard it could
    // strike twice.
    if (is_queued_for_deletion()) return;
    age_ += delta;
    if (age_ > MAX_AGE || !target.get()) {
        queue_free();
        return;
    }
    const engine::Vector2 at = get_global_position();
    const engine::Vector2 goal = target.position();
    // 400 is 20 units squared. This test comes before the wall ray, so a target within 20 units is
    // struck even with a wall between. It also means the heading below is computed over a distance
    // that is not zero.
    if (at.distance_squared_to(goal) <= 400.0F) {
        // The bolt is marked for deletion before the callback runs, so a step triggered from
        // inside it returns at once.
        queue_free();
        if (impact) impact(weapon_id, target, damage, critical);
        return;
    }
    heading_ = (goal - at).normalized();
    const engine::Vector2 next = at + heading_ * static_cast<float>(travel_speed * delta);
    if (engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::of(*this)) {
        // The ray covers the whole move, 10 units at speed 600 and 60 steps a second, so a thin
        // wall is not skipped. A bolt stopped here ends without calling impact.
        if (world->intersect_ray(at, next, WALL_MASK).hit) {
            queue_free();
            return;
        }
    }
    set_global_position(next);
    // The half turn suits art drawn facing left, since an angle of 0 points right.
    if (sprite_ && rotate_to_target) sprite_->set_rotation(heading_.angle() + std::numbers::pi_v<float>);
    // The plain bolt is drawn along the heading, so it needs a redraw as the heading follows the
    // target.
    if (!sprite_) queue_redraw();
}

void WeaponProjectile::_draw() {
    if (sprite_) return;
    // The node itself is not turned, so the tail is laid out from the heading: 14 units behind the
    // centre, with a shorter, paler core over it and a white head on top.
    const engine::Vector2 tail = heading_ * -14.0F;
    pixel_shapes::line(*this, tail, {0, 0}, color.with_alpha(0.45F), 6.0F);
    pixel_shapes::line(*this, tail * 0.5F, {0, 0}, color.lerp({1, 1, 1, 1}, 0.5F), 3.0F);
    pixel_shapes::disk(*this, {0, 0}, 4.0F, {1, 1, 1, 0.95F});
}
