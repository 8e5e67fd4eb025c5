#pragma once
// The containers that place every child in the same rect:
// - MarginContainer: the rect inset by the theme constants margin_left / _top / _right / _bottom.
// - CenterContainer: each child centred (on whole pixels) at its natural size within the container's width (a
//   wrapping label keeps its one-line width while it fits, and wraps when it does not).
// - PanelContainer: draws its "panel" style box and puts the children inside its content margins.
// - AspectRatioContainer: each child at the container's ratio (width / height), fitted inside, covering, or with
//   one side following the other, then aligned; never below the child's minimum.
// Their minimum size is the largest child minimum plus what the container adds.

#include <span>
#include <string>
#include <string_view>

#include "engine/ui/container.h"

namespace engine {

class MarginContainer final : public Container {
public:
    explicit MarginContainer(std::string name = "MarginContainer") : Container(std::move(name)) {}

protected:
    void sort() override;
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;

private:
    Rect2 inner_rect() const;
};

class CenterContainer final : public Container {
public:
    explicit CenterContainer(std::string name = "CenterContainer") : Container(std::move(name)) {}

protected:
    void sort() override;
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;
};

class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = "PanelContainer");

protected:
    void sort() override;
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;
    void _draw() override;
};

class AspectRatioContainer final : public Container {
public:
    enum class StretchMode { WidthControlsHeight, HeightControlsWidth, Fit, Cover };
    enum class Alignment { Begin, Center, End };

    explicit AspectRatioContainer(std::string name = "AspectRatioContainer") : Container(std::move(name)) {}

    // Above 0.
    void set_ratio(float ratio);
    void set_stretch_mode(StretchMode mode);
    StretchMode get_stretch_mode() const { return stretch_mode_; }
    void set_alignment_horizontal(Alignment alignment);
    void set_alignment_vertical(Alignment alignment);

protected:
    void sort() override;
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;

private:
    float ratio_ = 1.0F;
    StretchMode stretch_mode_ = StretchMode::Fit;
    Alignment align_h_ = Alignment::Center;
    Alignment align_v_ = Alignment::Center;
};

// The largest combined minimum size among the children.
Vector2 largest_child_minimum(const std::vector<Control*>& children);

}  // namespace engine
