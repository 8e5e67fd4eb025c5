/*
 * Makes a grid whose own layout signal resizes its cells, so the columns stay equal however wide
 * the parent makes it. The caller only adds children; controls added later are sized at the next
 * layout.
 */
#include "Scripts/ui/equipment_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"
#include "engine/ui/grid_container.h"

namespace equipment_grid {

// The two gaps come off first: 400 gives (400 - 12) / 3 = 129.33, cut to 129, so three cells never
// overrun the grid. A width of 0 gives -4, raised to 1.
float cell_width(float grid_width) {
    return std::max(1.0F, std::floor((grid_width - static_cast<float>(GAP * (COLUMNS - 1))) / COLUMNS));
}

engine::GridContainer* add(engine::Control& parent, std::string name) {
    auto* grid = parent.add_child<engine::GridContainer>(std::move(name));
    grid->set_columns(COLUMNS);
    grid->set_h_size_flags(engine::Control::SizeFill | engine::Control::SizeExpand);
    grid->add_theme_constant_override("h_separation", GAP);
    grid->add_theme_constant_override("v_separation", GAP);
    // After each layout, which follows every change of the grid's size and of its children's set or order.
    const engine::Weak<engine::GridContainer> weak(grid);
    // The handler holds a weak reference, so it does nothing once the grid is gone.
    grid->sort_children.connect(grid, [weak] {
        engine::GridContainer* self = weak.get();
        if (!self) return;
        const float width = cell_width(self->get_size().x);
        for (engine::Node* child : self->get_children()) {
            auto* cell = dynamic_cast<engine::Control*>(child);
            if (!cell) continue;
            cell->set_h_size_flags(engine::Control::SizeFill | engine::Control::SizeExpand);
            engine::Vector2 minimum = cell->get_custom_minimum_size();
            // Widths are whole pixels, so a real change is at least 1. Skipping equal ones lets a
            // repeated layout write nothing, and the cell's minimum height is kept.
            if (std::abs(minimum.x - width) < 0.5F) continue;
            minimum.x = width;
            cell->set_custom_minimum_size(minimum);
        }
    });
    return grid;
}

}  // namespace equipment_grid
