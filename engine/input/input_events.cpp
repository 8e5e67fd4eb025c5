#include "engine/input/input_events.h"

namespace engine {

std::unique_ptr<InputEventPositioned> InputEventPositioned::xformed_by(const Transform2D& transform) const {
    std::unique_ptr<InputEventPositioned> copy = clone();
    copy->set_handled(false);
    copy->position = transform.xform(position);
    copy->xform_motion(transform);
    return copy;
}

}  // namespace engine
