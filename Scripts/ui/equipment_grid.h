#pragma once
// The three-column grid of equal cells that the equipment screens lay their items out in: every child gets a third
// of the width (less the gaps) as its minimum and expands, whenever the grid is laid out.

#include <string>

namespace engine {
class Control;
class GridContainer;
}  // namespace engine

namespace equipment_grid {

inline constexpr int COLUMNS = 3;
inline constexpr int GAP = 6;

// The minimum width of a cell in a grid of that width: never below 1 px.
float cell_width(float grid_width);
engine::GridContainer* add(engine::Control& parent, std::string name);

}  // namespace equipment_grid
