#pragma once
// GridContainer: children in rows of `columns` cells, left to right. A column is as wide as its widest child's
// minimum, a row as tall as its tallest; columns (rows) holding a child that expands across (down) share the
// free space equally. Cells are `h_separation` / `v_separation` px apart (theme constants).

#include <span>
#include <string>
#include <string_view>

#include "engine/ui/container.h"

namespace engine {

class GridContainer final : public Container {
public:
    explicit GridContainer(std::string name = "GridContainer") : Container(std::move(name)) {}

    // At least 1.
    void set_columns(int columns);
    int get_columns() const { return columns_; }

protected:
    void sort() override;
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;

private:
    struct Lines {
        std::vector<float> column_widths;
        std::vector<float> row_heights;
        std::vector<bool> column_expands;
        std::vector<bool> row_expands;
    };
    Lines measure(const std::vector<Control*>& children) const;

    int columns_ = 1;
};

}  // namespace engine
