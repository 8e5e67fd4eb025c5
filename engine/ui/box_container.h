#pragma once
// BoxContainer: children in a row (HBox) or a column (VBox), `separation` px apart (theme constant). Children with
// Expand share the free length by their stretch ratios; one whose share would be below its minimum keeps its
// minimum and the rest share what is left. When nobody expands, the alignment places the row at the start, the
// centre or the end. Across the box, children fill it or sit by their size flags. Edges land on whole pixels.

#include <span>
#include <string>
#include <string_view>

#include "engine/ui/container.h"

namespace engine {

class BoxContainer : public Container {
public:
    enum class Alignment { Begin, Center, End };

    BoxContainer(std::string name, bool vertical);

    void set_alignment(Alignment alignment);

protected:
    void sort() override;
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;

private:
    bool vertical_;
    Alignment alignment_ = Alignment::Begin;
};

class VBoxContainer final : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = "VBoxContainer") : BoxContainer(std::move(name), true) {}
};

class HBoxContainer final : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = "HBoxContainer") : BoxContainer(std::move(name), false) {}
};

// Shares `length` among items with minimums, expand flags and ratios: the lengths each gets. Shared by the box
// and the grid.
struct ShareItem {
    float minimum = 0.0F;
    bool expand = false;
    float ratio = 1.0F;
};
std::vector<float> share_length(std::span<const ShareItem> items, float length);

}  // namespace engine
