/*
 * Each container here works out one target size or rect from its own size and applies it to the
 * children sortable_children() returns, so several children lie on top of each other. Minimum
 * sizes go the other way: compute_minimum_size() starts from largest_child_minimum(), and the
 * margin and panel containers add their insets. sort() takes those same insets off again, so a
 * change to one has to be matched in the other.
 */
#include "engine/ui/simple_containers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {
namespace {
// theme_kinds() returns spans over these arrays, so they need static storage; a local array would
// leave the caller with a dangling span.
constexpr std::array<std::string_view, 1> kMarginKinds{"MarginContainer"};
constexpr std::array<std::string_view, 1> kCenterKinds{"CenterContainer"};
constexpr std::array<std::string_view, 1> kPanelKinds{"PanelContainer"};
constexpr std::array<std::string_view, 1> kAspectKinds{"AspectRatioContainer"};
}  // namespace

// The axes are taken separately: minimums of 100x20 and 40x60 give 100x60, a size that neither
// child asked for.
Vector2 largest_child_minimum(const std::vector<Control*>& children) {
    Vector2 largest;
    for (const Control* child : children) {
        const Vector2 minimum = child->get_combined_minimum_size();
        largest = {std::max(largest.x, minimum.x), std::max(largest.y, minimum.y)};
    }
    return largest;
}

// ---- MarginContainer ----

std::span<const std::string_view> MarginContainer::theme_kinds() const { return kMarginKinds; }

// In the container's own coordinates. Negative growth moves a side inwards: 200x100 with margins
// 10, 5, 20, 5 gives position (10, 5) and size 170x90.
Rect2 MarginContainer::inner_rect() const {
    return Rect2(Vector2{}, get_size())
        .grow_individual(-static_cast<float>(get_theme_constant("margin_left")),
                         -static_cast<float>(get_theme_constant("margin_top")),
                         -static_cast<float>(get_theme_constant("margin_right")),
                         -static_cast<float>(get_theme_constant("margin_bottom")));
}

Vector2 MarginContainer::compute_minimum_size() const {
    const Vector2 margins(
        static_cast<float>(get_theme_constant("margin_left") + get_theme_constant("margin_right")),
        static_cast<float>(get_theme_constant("margin_top") + get_theme_constant("margin_bottom")));
    return largest_child_minimum(sortable_children()) + margins;
}

void MarginContainer::sort() {
    const Rect2 inner = inner_rect();
    for (Control* child : sortable_children()) fit_child_in_rect(*child, inner);
}

// ---- CenterContainer ----

std::span<const std::string_view> CenterContainer::theme_kinds() const { return kCenterKinds; }

Vector2 CenterContainer::compute_minimum_size() const { return largest_child_minimum(sortable_children()); }

void CenterContainer::sort() {
    for (Control* child : sortable_children()) {
        // The outer max keeps the clamp's upper bound from falling below its lower one when the
        // container is narrower than the child's minimum. A natural width of 150 with a minimum of
        // 40 in a container 100 wide gives 100.
        const Vector2 minimum = child->get_combined_minimum_size();
        // As wide as the child would like, within ours; its height may follow that width (a wrapping label).
        const float width = std::clamp(child->get_natural_size().x, minimum.x, std::max(minimum.x, get_size().x));
        // The width has to be set before the minimum is read again, because the new height may
        // depend on it.
        child->set_size({width, minimum.y});
        const Vector2 size(width, child->get_combined_minimum_size().y);
        // A child larger than the container gets a negative position and sticks out on both sides.
        child->set_rect({((get_size() - size) * 0.5F).floor(), size});
    }
}

// ---- PanelContainer ----

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::Stop);
}

std::span<const std::string_view> PanelContainer::theme_kinds() const { return kPanelKinds; }

Vector2 PanelContainer::compute_minimum_size() const {
    return largest_child_minimum(sortable_children()) + get_theme_stylebox("panel")->get_minimum_size();
}

// The style box's content margins are the same ones its minimum size sums, so a panel at its
// minimum leaves just the largest child minimum inside.
void PanelContainer::sort() {
    const Rect2 inner = get_theme_stylebox("panel")->content_rect(Rect2(Vector2{}, get_size()));
    for (Control* child : sortable_children()) fit_child_in_rect(*child, inner);
}

void PanelContainer::_draw() { get_theme_stylebox("panel")->draw(*this, Rect2(Vector2{}, get_size())); }

// ---- AspectRatioContainer ----

std::span<const std::string_view> AspectRatioContainer::theme_kinds() const { return kAspectKinds; }

void AspectRatioContainer::set_ratio(float ratio) {
    // Written as a negation so that NaN is refused too. The old ratio stays, which keeps sort()
    // from dividing by zero.
    if (!(ratio > 0.0F)) {
        log_error(format("AspectRatioContainer '%s': the ratio must be above 0, not %s.", get_name().c_str(),
                         format_real(ratio).c_str()));
        return;
    }
    ratio_ = ratio;
    queue_sort();
}

void AspectRatioContainer::set_stretch_mode(StretchMode mode) {
    stretch_mode_ = mode;
    queue_sort();
}

void AspectRatioContainer::set_alignment_horizontal(Alignment alignment) {
    align_h_ = alignment;
    queue_sort();
}

void AspectRatioContainer::set_alignment_vertical(Alignment alignment) {
    align_v_ = alignment;
    queue_sort();
}

Vector2 AspectRatioContainer::compute_minimum_size() const { return largest_child_minimum(sortable_children()); }

void AspectRatioContainer::sort() {
    const Vector2 size = get_size();
    Vector2 child_size;
    switch (stretch_mode_) {
        case StretchMode::WidthControlsHeight: child_size = {size.x, size.x / ratio_}; break;
        case StretchMode::HeightControlsWidth: child_size = {size.y * ratio_, size.y}; break;
        case StretchMode::Fit:
        case StretchMode::Cover: {
            // The lower bound on the height avoids dividing by zero. At 300x100 and ratio 2 the
            // container is wider (3 > 2), so Fit takes the height and gives 200x100, while Cover
            // takes the width and gives 300x150.
            const bool wider = size.x / std::max(size.y, 1e-6F) > ratio_;
            const bool use_height = stretch_mode_ == StretchMode::Fit ? wider : !wider;
            child_size = use_height ? Vector2(size.y * ratio_, size.y) : Vector2(size.x, size.x / ratio_);
            break;
        }
    }
    // The room is negative when the child is larger than the container: Cover's 150 in a height of
    // 100 leaves -50, and Center then starts at -25.
    const auto place = [](Alignment alignment, float room) {
        switch (alignment) {
            case Alignment::Begin: return 0.0F;
            case Alignment::Center: return std::round(room * 0.5F);
            case Alignment::End: return room;
        }
        return 0.0F;
    };
    for (Control* child : sortable_children()) {
        const Vector2 minimum = child->get_combined_minimum_size();
        // The minimum wins over the ratio: 200x100 with a minimum width of 250 becomes 250x100.
        // The alignment below uses this final size, not the ideal one.
        const Vector2 own{std::max(child_size.x, minimum.x), std::max(child_size.y, minimum.y)};
        child->set_rect({{place(align_h_, size.x - own.x), place(align_v_, size.y - own.y)}, own});
    }
}

}  // namespace engine
