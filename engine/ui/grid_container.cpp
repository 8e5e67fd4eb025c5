/*
 * Lays children out in a grid whose column widths and row heights come from one shared measuring
 * pass. measure() reduces the children to a minimum length and an expand mark per line;
 * compute_minimum_size() adds those up with the gaps, and sort() stretches them over the actual
 * size and places each child. Both start from sortable_children(), so the reported minimum and the
 * placement agree on which child sits in which cell.
 */
#include "engine/ui/grid_container.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/ui/box_container.h"

namespace engine {
namespace {
constexpr std::array<std::string_view, 1> kGridKinds{"GridContainer"};

// Gaps lie between lengths only: 10, 20 and 30 with a gap of 4 give 68. The empty case is answered
// apart because size() - 1 would wrap around.
float sum_with_gaps(const std::vector<float>& lengths, float gap) {
    float total = 0.0F;
    for (const float length : lengths) total += length;
    return lengths.empty() ? 0.0F : total + gap * static_cast<float>(lengths.size() - 1);
}
}  // namespace

std::span<const std::string_view> GridContainer::theme_kinds() const { return kGridKinds; }

void GridContainer::set_columns(int columns) {
    columns_ = std::max(1, columns);
    queue_sort();
}

GridContainer::Lines GridContainer::measure(const std::vector<Control*>& children) const {
    Lines lines;
    // Fewer children than columns make fewer columns, so no empty ones take gaps: 2 children in a
    // grid of 5 use 2. Rows round up: 7 children in 3 columns need (7 + 2) / 3 = 3.
    const size_t columns = std::min(static_cast<size_t>(columns_), children.size());
    const size_t rows = columns == 0 ? 0 : (children.size() + columns - 1) / columns;
    lines.column_widths.assign(columns, 0.0F);
    lines.column_expands.assign(columns, false);
    lines.row_heights.assign(rows, 0.0F);
    lines.row_expands.assign(rows, false);
    for (size_t i = 0; i < children.size(); ++i) {
        const size_t column = i % columns;
        const size_t row = i / columns;
        const Vector2 minimum = children[i]->get_combined_minimum_size();
        lines.column_widths[column] = std::max(lines.column_widths[column], minimum.x);
        lines.row_heights[row] = std::max(lines.row_heights[row], minimum.y);
        if (children[i]->get_h_size_flags() & SizeExpand) lines.column_expands[column] = true;
        if (children[i]->get_v_size_flags() & SizeExpand) lines.row_expands[row] = true;
    }
    return lines;
}

Vector2 GridContainer::compute_minimum_size() const {
    const Lines lines = measure(sortable_children());
    return {sum_with_gaps(lines.column_widths, static_cast<float>(get_theme_constant("h_separation"))),
            sum_with_gaps(lines.row_heights, static_cast<float>(get_theme_constant("v_separation")))};
}

void GridContainer::sort() {
    const std::vector<Control*> children = sortable_children();
    if (children.empty()) return;
    const Lines lines = measure(children);
    const auto h_gap = static_cast<float>(get_theme_constant("h_separation"));
    const auto v_gap = static_cast<float>(get_theme_constant("v_separation"));
    // The gaps come off the length before it is shared. Every line has the ratio 1, so the
    // children's stretch ratios play no part here.
    const auto share = [](const std::vector<float>& minimums, const std::vector<bool>& expands, float length,
                          float gap) {
        std::vector<ShareItem> items;
        for (size_t i = 0; i < minimums.size(); ++i) items.push_back({minimums[i], expands[i], 1.0F});
        return share_length(items, length - gap * static_cast<float>(minimums.size() - 1));
    };
    const std::vector<float> widths = share(lines.column_widths, lines.column_expands, get_size().x, h_gap);
    const std::vector<float> heights = share(lines.row_heights, lines.row_expands, get_size().y, v_gap);
    const auto starts = [](const std::vector<float>& lengths, float gap) {
        std::vector<float> out;
        float cursor = 0.0F;
        for (const float length : lengths) {
            out.push_back(cursor);
            cursor += length + gap;
        }
        return out;
    };
    const std::vector<float> xs = starts(widths, h_gap);
    const std::vector<float> ys = starts(heights, v_gap);
    const size_t columns = widths.size();
    // A `resized` handler may free a sibling: those are skipped.
    const std::vector<Weak<Control>> placed(children.begin(), children.end());
    for (size_t i = 0; i < children.size(); ++i) {
        const size_t column = i % columns;
        const size_t row = i / columns;
        // Both edges are rounded and the size is their difference, so neighbours meet without a
        // seam: three columns of 33.3 with no gap get edges 0, 33, 67 and 100, hence widths 33, 34
        // and 33.
        const float x0 = std::round(xs[column]);
        const float y0 = std::round(ys[row]);
        const Rect2 cell(x0, y0, std::round(xs[column] + widths[column]) - x0,
                         std::round(ys[row] + heights[row]) - y0);
        // A handler may also have moved the child to another parent, which now places it.
        if (Control* child = placed[i].get(); child && child->get_parent() == this) fit_child_in_rect(*child, cell);
    }
}

}  // namespace engine
