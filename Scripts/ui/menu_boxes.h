#pragma once
// The flat frames the hub's own controls are drawn with.

#include <memory>

#include "engine/ui/style_box.h"

namespace menu_boxes {

inline std::shared_ptr<engine::StyleBoxFlat> flat(engine::Color fill, engine::Color border, int border_width,
                                                  int radius) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color(fill);
    box->set_border_color(border);
    box->set_border_width_all(border_width);
    box->set_corner_radius_all(radius);
    return box;
}

}  // namespace menu_boxes
