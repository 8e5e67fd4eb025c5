#pragma once
// Gradient: colour stops over 0..1 (colour ramps of particles, gradient textures), and GradientTexture2D, a radial
// gradient picture generated on the CPU.

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/texture.h"

namespace engine {

struct GradientStop {
    float offset = 0.0F;
    Color color;
    bool operator==(const GradientStop&) const = default;
};

// A value type. Stops are kept sorted by offset (stops of equal offset keep their order: a hard step).
class Gradient {
public:
    // Black at 0 to white at 1.
    Gradient();
    Gradient(std::initializer_list<GradientStop> stops) : Gradient(std::vector<GradientStop>(stops)) {}
    explicit Gradient(std::vector<GradientStop> stops);


    // Linear between the neighbouring stops; the first stop's colour before it and the last one's after it; at an
    // offset shared by several stops, the last of them. Opaque white when there are no stops.
    Color sample(float offset) const;

    bool operator==(const Gradient&) const = default;

private:
    std::vector<GradientStop> stops_;
};

// A radial gradient: pixel (x, y) takes gradient.sample(t), t = |c − from| / |to − from| clamped to 0..1, where c
// is the pixel's centre ((x + 0.5) / width, (y + 0.5) / height) and from/to are in the same 0..1 units. The default
// fills from the centre (0.5, 0.5) to the middle of the right edge (1, 0.5); (0.5, 0) reaches the top edge instead.
// The picture is made when first needed and again after a change.
class GradientTexture2D final : public Texture {
public:
    // Sides of 1 .. Image::MAX_SIDE; null, with an error, otherwise.
    static std::shared_ptr<GradientTexture2D> create(Vector2i size, Gradient gradient);

    // Refused (error) for a side outside 1 .. Image::MAX_SIDE.
    void set_size(Vector2i size);
    void set_gradient(Gradient gradient);
    void set_fill_from(Vector2 from);
    void set_fill_to(Vector2 to);

    Vector2i get_size() const override { return size_; }
    std::shared_ptr<Image> get_image() const override { return picture().duplicate(); }
    const Image* get_upload_image() const override { return &picture(); }

private:
    GradientTexture2D(Vector2i size, Gradient gradient) : size_(size), gradient_(std::move(gradient)) {}
    void changed();
    const Image& picture() const;

    Vector2i size_;
    Gradient gradient_;
    Vector2 fill_from_{0.5F, 0.5F};
    Vector2 fill_to_{1.0F, 0.5F};
    mutable std::shared_ptr<Image> picture_;  // made on demand
};

}  // namespace engine
