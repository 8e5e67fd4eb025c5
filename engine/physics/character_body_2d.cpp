#include "engine/physics/character_body_2d.h"

#include "engine/canvas/canvas_item.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/physics/physics_world_2d.h"

namespace engine {
namespace {

// Normals closer than this (1 − cosine) belong to the same surface.
constexpr float kSameSurface = 1e-4F;
// A slide heading into a surface met before by more than this (px) runs into a corner.
constexpr float kCornerTolerance = 1e-4F;

}  // namespace

void CharacterBody2D::set_max_slides(int slides) {
    if (slides < 1) {
        log_error(format("CharacterBody2D '%s': max slides %d; it stays %d.", get_name().c_str(), slides,
                         max_slides_));
        return;
    }
    max_slides_ = slides;
}

bool CharacterBody2D::move_and_slide(double delta) {
    collisions_.clear();
    Vector2 motion = velocity_ * static_cast<float>(delta);
    if (!motion.is_finite()) {
        log_error(format("CharacterBody2D '%s': move_and_slide with a velocity or delta that is not finite.",
                         get_name().c_str()));
        return false;
    }
    // As get_global_transform and set_global_position compute them, with the parent the world keeps (no cast) and
    // its transform taken once: nothing moves it while the body slides.
    PhysicsWorld2D* world = get_world_2d();
    const CanvasItem* parent = world ? world->parent_of(*this) : get_parent_item();
    const Transform2D parent_global = parent ? parent->get_global_transform() : Transform2D();
    const auto move_to = [&](Vector2 position) {
        set_position(parent ? parent_global.xform_inv(position) : position);
    };
    // The origin of parent_global * get_transform(), without the rest of the product.
    const Vector2 start = parent ? parent_global.xform(get_position()) : get_position();
    std::vector<RoundedBox>& shapes = moving_shapes_;
    shapes.clear();
    if (world) {
        // Most movers are where the world last placed them: they moved last step, and it refiled them since.
        if (const auto placed = parent ? world->placed_shapes(*this, parent_global) : std::nullopt) {
            shapes.assign(placed->begin(), placed->end());
        } else {
            shapes_at(parent ? parent_global * get_transform() : get_transform(), shapes);
        }
    }
    if (shapes.empty()) {
        if (motion != Vector2{}) move_to(start + motion);
        return false;
    }

    Vector2 moved;
    for (int slide = 0; slide < max_slides_ && motion != Vector2{}; ++slide) {
        const MotionResult result = world->cast_motion(shapes, motion, get_collision_mask(), *this);
        moved += result.travel;
        if (!result.collides) break;
        for (RoundedBox& shape : shapes) shape = shape.translated(result.travel);
        collisions_.push_back(result);

        const Vector2 normal = result.normal;
        motion = result.remainder - normal * std::fmin(result.remainder.dot(normal), 0.0F);
        velocity_ -= normal * std::fmin(velocity_.dot(normal), 0.0F);
        if (collisions_.size() > 1) {
            const Vector2 previous = collisions_[collisions_.size() - 2].normal;
            if (previous.dot(normal) < 1.0F - kSameSurface && motion.dot(previous) < -kCornerTolerance) {
                velocity_ = {};
                break;
            }
        }
    }
    if (moved != Vector2{}) {
        move_to(start + moved);
    }
    return !collisions_.empty();
}

const MotionResult* CharacterBody2D::get_slide_collision(int index) const {
    if (index < 0 || index >= get_slide_collision_count()) {
        log_error(format("CharacterBody2D '%s': no slide collision %d (it has %d).", get_name().c_str(), index,
                         get_slide_collision_count()));
        return nullptr;
    }
    return &collisions_[static_cast<size_t>(index)];
}

}  // namespace engine
