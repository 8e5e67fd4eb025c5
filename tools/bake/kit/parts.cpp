/*
 * Builds a picture from parts, using one scratch layer again and again. part() clears the scratch,
 * the caller or a shape method draws on it, and lay() reads which pixels are covered, picks a ramp
 * step for each from its place in the part, and paints them on the art. The colours on the scratch
 * do not reach the art; only their alpha counts. outlined() then works on a copy, and
 * write_icons() runs the whole sequence for a set of icons.
 */
#include "tools/bake/kit/parts.h"

#include <string>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/bake/kit/outline.h"
#include "tools/bake/kit/shapes.h"

namespace bake {
namespace {

// A snapshot of the pixels with alpha above 0, unaffected by later painting. Everything outside
// the picture counts as uncovered, so a part cut off by the canvas border has an edge there.
class Coverage {
public:
    explicit Coverage(const engine::Image& image)
        : width_(image.width()), height_(image.height()), covered_(static_cast<size_t>(width_) * height_) {
        const auto& data = image.get_data();
        for (size_t i = 0; i < covered_.size(); ++i) covered_[i] = data[i * 4 + 3] > 0;
    }

    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && covered_[static_cast<size_t>(y) * width_ + x];
    }
    // Above 0 for a pixel on an edge that faces the light, below 0 on one turned away from it.
    int facing(int x, int y) const {
        // Opposite edges cancel out. The upper left corner of a square gives 2, its lower right
        // corner -2, and its upper right corner 0, as does the inside. A line one pixel wide is 0
        // along its length, so Rim draws it in the mid step.
        return !at(x, y - 1) + !at(x - 1, y) - !at(x, y + 1) - !at(x + 1, y);
    }
    engine::Rect2i bounds() const {
        engine::Rect2i box;
        bool any = false;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (!at(x, y)) continue;
                box = any ? box.merge({x, y, 1, 1}) : engine::Rect2i{x, y, 1, 1};
                any = true;
            }
        }
        return box;
    }

private:
    int width_;
    int height_;
    std::vector<bool> covered_;
};

engine::Color rim_colour(const Coverage& part, int x, int y, const Ramp& ramp) {
    const int facing = part.facing(x, y);
    return facing > 0 ? ramp.light : facing < 0 ? ramp.dark : ramp.mid;
}

// In a filled 5 × 5 square, pixel (0, 0) gets the highlight, (1, 1) the light step because its
// upper neighbour is a lit edge, (2, 2) the mid step and (4, 4) the dark one.
engine::Color shiny_colour(const Coverage& part, int x, int y, const Ramp& ramp) {
    const int facing = part.facing(x, y);
    if (facing > 0) return ramp.highlight;
    if (facing < 0) return ramp.dark;
    const bool behind_lit_edge = part.facing(x, y - 1) > 0 || part.facing(x - 1, y) > 0;
    return behind_lit_edge ? ramp.light : ramp.mid;
}

// Bands by distance from a light point 30% into the part's box. In an 11 × 11 box at the origin
// that point is (3, 3) and `reach` is 9.9, so pixel (5, 5), 2.83 away, has t = 0.29 and gets the
// light step. Edges turned away are dark at any distance, and a box of three pixels or fewer on a
// side has no room for bands and falls back to Rim.
engine::Color round_colour(const Coverage& part, const engine::Rect2i& box, int x, int y, const Ramp& ramp) {
    if (box.size.x <= 3 || box.size.y <= 3) return rim_colour(part, x, y, ramp);
    if (part.facing(x, y) < 0) return ramp.dark;
    const float lx = static_cast<float>(box.position.x) + 0.3F * static_cast<float>(box.size.x - 1);
    const float ly = static_cast<float>(box.position.y) + 0.3F * static_cast<float>(box.size.y - 1);
    const float reach = 0.9F * static_cast<float>(std::max(box.size.x, box.size.y));
    const float t = std::hypot(static_cast<float>(x) - lx, static_cast<float>(y) - ly) / reach;
    if (t < 0.16F) return ramp.highlight;
    if (t < 0.42F) return ramp.light;
    if (t < 0.74F) return ramp.mid;
    return ramp.dark;
}

}  // namespace

PartCanvas::PartCanvas(int width, int height)
    : art_(engine::Image::create(width, height, engine::Image::Format::RGBA8)),
      scratch_(engine::Image::create(width, height, engine::Image::Format::RGBA8)) {}

// Each call returns the same layer and wipes it, so a shape must be laid before the next call.
engine::Image& PartCanvas::part() {
    scratch_->fill(engine::Color(0, 0, 0, 0));
    return *scratch_;
}

void PartCanvas::lay(const Ramp& ramp, Lighting lighting, bool separate) {
    const Coverage part(*scratch_);
    // Taken before any painting, since afterwards the art covers the new part too and the earlier
    // parts could not be told from it.
    const Coverage before(*art_);
    const engine::Rect2i box = part.bounds();
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            if (!part.at(x, y)) continue;
            switch (lighting) {
                case Lighting::Rim: art_->set_pixel(x, y, rim_colour(part, x, y, ramp)); break;
                case Lighting::Shiny: art_->set_pixel(x, y, shiny_colour(part, x, y, ramp)); break;
                case Lighting::Round: art_->set_pixel(x, y, round_colour(part, box, x, y, ramp)); break;
                case Lighting::Flat: art_->set_pixel(x, y, ramp.mid); break;
            }
        }
    }
    if (!separate) return;
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            // Only pixels of earlier parts are darkened, never bare canvas, and only those that
            // share an edge with the new part.
            if (part.at(x, y) || !before.at(x, y)) continue;
            if (part.at(x + 1, y) || part.at(x - 1, y) || part.at(x, y + 1) || part.at(x, y - 1)) {
                art_->set_pixel(x, y, OUTLINE);
            }
        }
    }
}

void PartCanvas::lay_colour(const engine::Color& colour) {
    const Coverage part(*scratch_);
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            if (part.at(x, y)) art_->set_pixel(x, y, colour);
        }
    }
}

void PartCanvas::polygon(std::initializer_list<engine::Vector2> points, const Ramp& ramp, Lighting lighting,
                         bool separate) {
    // The mid step merely marks the shape as covered; lay() chooses the final colours.
    fill_polygon(part(), std::span<const engine::Vector2>(points.begin(), points.size()), ramp.mid);
    lay(ramp, lighting, separate);
}

void PartCanvas::ellipse(const engine::Rect2i& bounds, const Ramp& ramp, Lighting lighting, bool separate) {
    fill_ellipse(part(), bounds, ramp.mid);
    lay(ramp, lighting, separate);
}

void PartCanvas::line(engine::Vector2i from, engine::Vector2i to, int width, const Ramp& ramp, Lighting lighting,
                      bool separate) {
    draw_line(part(), from, to, ramp.mid, width);
    lay(ramp, lighting, separate);
}

void PartCanvas::rect(const engine::Rect2i& rect, const Ramp& ramp, Lighting lighting, bool separate) {
    part().fill_rect(rect, ramp.mid);
    lay(ramp, lighting, separate);
}

// The art itself stays without an outline, so more parts can be laid after this call.
std::shared_ptr<engine::Image> PartCanvas::outlined(const engine::Color& outline) const {
    auto copy = art_->duplicate();
    add_outline(*copy, outline, 1, Neighbourhood::Eight);
    return copy;
}

// A factor below 1 counts as 1. With a factor of 3, pixel (2, 1) fills columns 6 to 8 and rows 3
// to 5.
std::shared_ptr<engine::Image> upscaled(const engine::Image& picture, int factor) {
    const int k = std::max(1, factor);
    auto big = engine::Image::create(picture.width() * k, picture.height() * k, engine::Image::Format::RGBA8);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) big->fill_rect({x * k, y * k, k, k}, picture.get_pixel(x, y));
    }
    return big;
}

// The folder is joined to the name as it stands, so it must bring its own closing slash. Results
// are not checked here because `output` remembers a failure, and `size` must be the one the
// manifest lists for every icon of the set.
void write_icons(BakeOutput& output, std::string_view folder, std::span<const NamedIcon> icons, int size) {
    for (const NamedIcon& icon : icons) {
        PartCanvas canvas(size, size);
        icon.draw(canvas);
        output.write_picture(std::string(folder) + icon.name + ".png", *canvas.outlined());
    }
}

}  // namespace bake
