/*
 * Places children one after another along a main axis, y when vertical_ is set and x otherwise.
 * compute_minimum_size adds up what the children need; sort takes the size the box really has,
 * lets share_length split it, and walks a cursor along to fit each child in its cell. Both count
 * one separation between neighbours, so at its minimum size the box has no free length left.
 */
#include "engine/ui/box_container.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {
namespace {
constexpr std::array<std::string_view, 2> kVBoxKinds{"VBoxContainer", "BoxContainer"};
constexpr std::array<std::string_view, 2> kHBoxKinds{"HBoxContainer", "BoxContainer"};
}  // namespace

// Returns one length per item, in order. Items that do not expand keep their minimum, and so do
// expanders when the ratios add up to zero. The minimums win over length: when they do not fit,
// the results add up to more than it.
std::vector<float> share_length(std::span<const ShareItem> items, float length) {
    std::vector<float> out(items.size());
    std::vector<bool> fixed(items.size());
    float fixed_total = 0.0F;
    float ratio_total = 0.0F;
    for (size_t i = 0; i < items.size(); ++i) {
        out[i] = items[i].minimum;
        if (items[i].expand) {
            ratio_total += items[i].ratio;
        } else {
            fixed[i] = true;
            fixed_total += items[i].minimum;
        }
    }
    // Expanders whose share falls below their minimum drop out at their minimum, one at a time, largest
    // shortfall first, until every share fits.
    for (bool changed = true; changed && ratio_total > 0.0F;) {
        changed = false;
        const float room = std::max(0.0F, length - fixed_total);
        size_t worst = items.size();
        float worst_gap = 0.0F;
        for (size_t i = 0; i < items.size(); ++i) {
            if (fixed[i]) continue;
            // How far the item's share falls short of its minimum. With length 100 and two
            // expanders of ratio 1 and minimums 70 and 10, each share is 50 and the first is short
            // by 20. It is fixed at 70, the next round shares 30, and the second takes all of it.
            const float gap = items[i].minimum - room * items[i].ratio / ratio_total;
            if (gap > worst_gap) {
                worst_gap = gap;
                worst = i;
            }
        }
        if (worst < items.size()) {
            fixed[worst] = true;
            fixed_total += items[worst].minimum;
            // Taking the ratio out along with the minimum keeps the remaining shares adding up to
            // the remaining room.
            ratio_total -= items[worst].ratio;
            changed = true;
        }
    }
    const float room = std::max(0.0F, length - fixed_total);
    for (size_t i = 0; i < items.size(); ++i) {
        // Fixed items already hold their minimum from the first loop.
        if (!fixed[i] && ratio_total > 0.0F) out[i] = room * items[i].ratio / ratio_total;
    }
    return out;
}

BoxContainer::BoxContainer(std::string name, bool vertical) : Container(std::move(name)), vertical_(vertical) {}

std::span<const std::string_view> BoxContainer::theme_kinds() const {
    return vertical_ ? std::span<const std::string_view>(kVBoxKinds) : std::span<const std::string_view>(kHBoxKinds);
}

void BoxContainer::set_alignment(Alignment alignment) {
    alignment_ = alignment;
    queue_sort();
}

Vector2 BoxContainer::compute_minimum_size() const {
    const std::vector<Control*> children = sortable_children();
    const auto separation = static_cast<float>(get_theme_constant("separation"));
    float along = 0.0F;
    float across = 0.0F;
    for (const Control* child : children) {
        const Vector2 minimum = child->get_combined_minimum_size();
        along += vertical_ ? minimum.y : minimum.x;
        across = std::max(across, vertical_ ? minimum.x : minimum.y);
    }
    // The guard matters for an empty box: size() - 1 is unsigned and would wrap round to a huge
    // number.
    if (children.size() > 1) along += separation * static_cast<float>(children.size() - 1);
    return vertical_ ? Vector2(across, along) : Vector2(along, across);
}

void BoxContainer::sort() {
    const std::vector<Control*> children = sortable_children();
    if (children.empty()) return;
    const auto separation = static_cast<float>(get_theme_constant("separation"));
    const Vector2 size = get_size();
    const float length = vertical_ ? size.y : size.x;
    const float gaps = separation * static_cast<float>(children.size() - 1);

    std::vector<ShareItem> items;
    bool any_expands = false;
    float minimum_total = 0.0F;
    for (const Control* child : children) {
        const Vector2 minimum = child->get_combined_minimum_size();
        const int flags = vertical_ ? child->get_v_size_flags() : child->get_h_size_flags();
        items.push_back({vertical_ ? minimum.y : minimum.x, (flags & SizeExpand) != 0, child->get_stretch_ratio()});
        any_expands = any_expands || items.back().expand;
        minimum_total += items.back().minimum;
    }
    // The gaps come off first, so only the children's own length is shared. A negative result is
    // harmless, as share_length raises the room to at least 0.
    const std::vector<float> lengths = share_length(items, length - gaps);

    // A `resized` handler may free a sibling: those are skipped.
    const std::vector<Weak<Control>> placed(children.begin(), children.end());
    float cursor = 0.0F;
    // With an expander present the row starts at 0 and the alignment has no effect.
    if (!any_expands) {
        const float free = std::max(0.0F, length - gaps - minimum_total);
        if (alignment_ == Alignment::Center) cursor = std::floor(free * 0.5F);
        if (alignment_ == Alignment::End) cursor = free;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        // Both edges are rounded from the exact cursor, so rounding errors do not pile up. Three
        // shares of 33.33 in 100 with no separation give edges 0, 33, 67 and 100: cells 33, 34 and
        // 33 wide, with no holes between them.
        const float start = std::round(cursor);
        const float end = std::round(cursor + lengths[i]);
        const Rect2 cell = vertical_ ? Rect2(0, start, size.x, end - start) : Rect2(start, 0, end - start, size.y);
        // The parent test also skips a child that a handler has moved elsewhere during this loop.
        if (Control* child = placed[i].get(); child && child->get_parent() == this) fit_child_in_rect(*child, cell);
        // Advances even for a skipped child, so the others keep the places computed for them.
        cursor += lengths[i] + separation;
    }
}

}  // namespace engine
