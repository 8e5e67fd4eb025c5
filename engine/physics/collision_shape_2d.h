#pragma once
// CollisionShape2D: gives the body it is a direct child of one shape while inside the tree, placed by this node's
// own transform (the offset from the body). Anywhere else it does nothing.

#include <string>

#include "engine/canvas/node_2d.h"
#include "engine/physics/shape_2d.h"

namespace engine {

class PhysicsBody2D;

class CollisionShape2D : public Node2D {
public:
    explicit CollisionShape2D(std::string name = "CollisionShape2D", Shape2D shape = {});

    void set_shape(Shape2D shape);
    const Shape2D& get_shape() const { return shape_; }

    // The body it shapes: its parent when that is a PhysicsBody2D, else null.
    PhysicsBody2D* get_body() const;

protected:
    void engine_notification(int what) override;
    void transform_changing() override;

private:
    void tell_body() const;

    Shape2D shape_;
};

}  // namespace engine
