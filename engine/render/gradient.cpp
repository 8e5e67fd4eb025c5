/*
 * Blends colours between sorted stops and paints them as a radial gradient into an image. The
 * image is made on the first request and kept until a setter changes the size, the colours or the
 * fill points, which drops it and raises the version.
 */
#include "engine/render/gradient.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/strings.h"

namespace engine {
namespace {

bool valid_size(Vector2i size, const char* operation) {
    if (size.x >= 1 && size.y >= 1 && size.x <= Image::MAX_SIDE && size.y <= Image::MAX_SIDE) {
        return true;
    }
    log_error(format("%s: a gradient texture cannot be %d x %d pixels.", operation, size.x, size.y));
    return false;
}

}  // namespace

Gradient::Gradient() : stops_{{0.0F, Color(0, 0, 0, 1)}, {1.0F, Color(1, 1, 1, 1)}} {}

// Sampling searches by offset, so the stops must be sorted. The stable sort keeps stops of equal
// offset in the order given, which makes a hard edge: with A then B at 0.5, colours just below
// blend towards A and 0.5 itself gives B.
Gradient::Gradient(std::vector<GradientStop> stops) : stops_(std::move(stops)) {
    std::stable_sort(stops_.begin(), stops_.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.offset < b.offset; });
}

Color Gradient::sample(float offset) const {
    if (stops_.empty()) {
        return {1, 1, 1, 1};
    }
    // The first stop past the offset; the one before it is the last at or below it.
    const auto next = std::upper_bound(stops_.begin(), stops_.end(), offset,
                                       [](float o, const GradientStop& stop) { return o < stop.offset; });
    if (next == stops_.begin()) {
        return stops_.front().color;
    }
    if (next == stops_.end()) {
        return stops_.back().color;
    }
    // Here before.offset <= offset < next->offset, so the span is never zero. With stops at 0.2
    // and 0.6, offset 0.3 gives 0.1 / 0.4 = 0.25 of the way.
    const GradientStop& before = *(next - 1);
    const float span = next->offset - before.offset;
    return before.color.lerp(next->color, (offset - before.offset) / span);
}

std::shared_ptr<GradientTexture2D> GradientTexture2D::create(Vector2i size, Gradient gradient) {
    if (!valid_size(size, "GradientTexture2D::create")) {
        return nullptr;
    }
    return std::shared_ptr<GradientTexture2D>(new GradientTexture2D(size, std::move(gradient)));
}

// A refused or unchanged size keeps the current picture and version.
void GradientTexture2D::set_size(Vector2i size) {
    if (valid_size(size, "GradientTexture2D::set_size") && size != size_) {
        size_ = size;
        changed();
    }
}

void GradientTexture2D::set_gradient(Gradient gradient) {
    gradient_ = std::move(gradient);
    changed();
}

void GradientTexture2D::set_fill_from(Vector2 from) {
    fill_from_ = from;
    changed();
}

void GradientTexture2D::set_fill_to(Vector2 to) {
    fill_to_ = to;
    changed();
}

// References handed out by picture() should not be kept across this call.
void GradientTexture2D::changed() {
    picture_.reset();
    bump_version();
}

const Image& GradientTexture2D::picture() const {
    if (picture_) {
        return *picture_;
    }
    picture_ = Image::create(size_.x, size_.y, Image::Format::RGBA8);
    const float reach = fill_from_.distance_to(fill_to_);
    for (int y = 0; y < size_.y; ++y) {
        for (int x = 0; x < size_.x; ++x) {
            // Pixel centres are scaled to 0..1 on each axis, so on a texture that is not square
            // the rings become ellipses.
            const Vector2 centre{(x + 0.5F) / static_cast<float>(size_.x), (y + 0.5F) / static_cast<float>(size_.y)};
            // On a 4 x 1 texture filled from (0.5, 0.5) to (1, 0.5), the last pixel's centre is x
            // = 0.875, so t = 0.375 / 0.5 = 0.75. Pixels beyond the reach take the end colour;
            // when both points coincide, t stays 0 and nothing is divided by zero.
            const float t = reach > 0.0F ? clamp(centre.distance_to(fill_from_) / reach, 0.0F, 1.0F) : 0.0F;
            picture_->set_pixel(x, y, gradient_.sample(t));
        }
    }
    return *picture_;
}

}  // namespace engine
