#pragma once
// CharacterBody2D: a body moved by code, top-down (no gravity, no floor). move_and_slide moves it by its velocity
// and slides it along whatever in its mask is in the way.

#include <string>
#include <vector>

#include "engine/physics/physics_body_2d.h"
#include "engine/scene/scene_tree.h"

namespace engine {

class CharacterBody2D : public PhysicsBody2D {
public:
    static constexpr int kDefaultMaxSlides = 4;

    explicit CharacterBody2D(std::string name = "CharacterBody2D") : PhysicsBody2D(std::move(name)) {}

    // Canvas px per second.
    void set_velocity(Vector2 velocity) { velocity_ = velocity; }
    Vector2 get_velocity() const { return velocity_; }
    // How many times one move may meet an obstacle and turn along it (at least 1).
    void set_max_slides(int slides);
    int get_max_slides() const { return max_slides_; }

    // Moves the body by velocity × delta. Each obstacle met stops the motion a hair before it; the rest of the
    // motion, and the velocity, lose their part into the obstacle and carry on along it. In a corner where going
    // along one obstacle leads into another, the body stops. True when it met something. A body outside the tree,
    // or without shapes, moves freely.
    bool move_and_slide(double delta = SceneTree::kPhysicsStep);

    // The obstacles met by the last move_and_slide, in order. The records stay until the next move_and_slide.
    int get_slide_collision_count() const { return static_cast<int>(collisions_.size()); }
    // Null with an error when out of range.
    const MotionResult* get_slide_collision(int index) const;
    // Null when the last move met nothing.
    const MotionResult* get_last_slide_collision() const { return collisions_.empty() ? nullptr : &collisions_.back(); }

private:
    Vector2 velocity_;
    int max_slides_ = kDefaultMaxSlides;
    std::vector<MotionResult> collisions_;
    std::vector<RoundedBox> moving_shapes_;  // kept so that a move does not allocate
};

}  // namespace engine
