/*
 * Rasterises shapes straight into an engine::Image and keeps no state between calls. Frames, lines
 * and the straight parts of rounded rects are put together from image.fill_rect, while discs and
 * rounded corners go through fill_ellipse, whose pixels plot checks against the image bounds.
 * fill_polygon works row by row and calls set_pixel directly, because its rows and columns are
 * limited to the image beforehand.
 */
#include "tools/bake/kit/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace bake {
namespace {

void plot(engine::Image& image, int x, int y, const engine::Color& colour) {
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) image.set_pixel(x, y, colour);
}

}  // namespace

void stroke_rect(engine::Image& image, const engine::Rect2i& rect, const engine::Color& colour, int width) {
    const int w = rect.size.x;
    const int h = rect.size.y;
    if (w <= 0 || h <= 0 || width <= 0) return;
    // Once opposite strips would meet, the frame is the whole rect: w = 5 with width = 3 gives 6
    // >= 5. Past this test h - 2 * width is at least 1, so the side strips have a height.
    if (2 * width >= w || 2 * width >= h) {
        image.fill_rect(rect, colour);
        return;
    }
    const int x = rect.position.x;
    const int y = rect.position.y;
    image.fill_rect({x, y, w, width}, colour);
    image.fill_rect({x, y + h - width, w, width}, colour);
    image.fill_rect({x, y + width, width, h - 2 * width}, colour);
    image.fill_rect({x + w - width, y + width, width, h - 2 * width}, colour);
}

void fill_ellipse(engine::Image& image, const engine::Rect2i& bounds, const engine::Color& colour) {
    const int w = bounds.size.x;
    const int h = bounds.size.y;
    if (w <= 0 || h <= 0) return;
    const double cx = (w - 1) / 2.0;
    const double cy = (h - 1) / 2.0;
    const double rx = w / 2.0;
    const double ry = h / 2.0;
    // Each row spans the ellipse's chord through its centre, a quarter pixel short, so that small discs lose their
    // corner pixels (a 3-pixel disc is a plus). The middle row (two for an even height) spans the whole width and
    // every other row keeps its middle pixel (two for an even width), so the shape reaches all sides of the bounds.
    const double narrowest = w % 2 == 0 ? 0.5 : 0.0;
    for (int y = 0; y < h; ++y) {
        // |y - cy| is at most (h - 1) / 2, less than ry, so the square root below never gets a
        // negative argument.
        const double ny = (y - cy) / ry;
        // For w = h = 3, row 0 has ny = −2/3 and half_span = 1.5 · 0.745 − 0.25 = 0.87, which
        // takes in x = 1 alone; row 1 uses rx = 1.5 and takes all three pixels.
        const double half_span =
            std::abs(y - cy) <= 0.5 ? rx : std::max(narrowest, rx * std::sqrt(1.0 - ny * ny) - 0.25);
        for (int x = 0; x < w; ++x) {
            if (std::abs(x - cx) <= half_span) plot(image, bounds.position.x + x, bounds.position.y + y, colour);
        }
    }
}

void fill_circle(engine::Image& image, engine::Vector2i centre, int radius, const engine::Color& colour) {
    if (radius < 0) return;
    fill_ellipse(image, {centre.x - radius, centre.y - radius, 2 * radius + 1, 2 * radius + 1}, colour);
}

void draw_line(engine::Image& image, engine::Vector2i from, engine::Vector2i to, const engine::Color& colour,
               int width) {
    if (width <= 0) return;
    // An even pen has no middle pixel: width 4 puts 1 pixel before the path and 2 after it, to the
    // right and below.
    const int before = (width - 1) / 2;
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    for (engine::Vector2i at = from;;) {
        image.fill_rect({at.x - before, at.y - before, width, width}, colour);
        if (at == to) break;
        // Taken before either update, so both tests judge the same error and one pass can step
        // diagonally. From (0, 0) to (3, 1) the error starts at 2 and the path is (0, 0), (1, 0),
        // (2, 1), (3, 1).
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            at.x += sx;
        }
        if (doubled <= dx) {
            error += dx;
            at.y += sy;
        }
    }
}

void fill_polygon(engine::Image& image, std::span<const engine::Vector2> points, const engine::Color& colour) {
    if (points.size() < 3) return;
    std::vector<double> crossings;
    for (int y = 0; y < image.height(); ++y) {
        const double sample_y = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const engine::Vector2 a = points[i];
            const engine::Vector2 b = points[(i + 1) % points.size()];
            // Half-open in y, so a vertex shared by two edges is crossed once.
            if ((a.y <= sample_y) == (b.y <= sample_y)) continue;
            // Only edges with their ends on different sides of the sample row get here, so b.y -
            // a.y is not 0.
            crossings.push_back(a.x + (sample_y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // The pixels whose centre x + 0.5 lies in [left, right) of each span.
        const auto column = [&](double edge) {
            // Edges at 1.2 and 4.5 give columns 1 and 4, which fills pixels 1 to 3. The clamp
            // keeps x valid for set_pixel.
            return static_cast<int>(std::clamp(std::ceil(edge - 0.5), 0.0, static_cast<double>(image.width())));
        };
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            for (int x = column(crossings[i]); x < column(crossings[i + 1]); ++x) image.set_pixel(x, y, colour);
        }
    }
}

void fill_rounded_rect(engine::Image& image, const engine::Rect2i& rect, int radius, const engine::Color& colour) {
    const int w = rect.size.x;
    const int h = rect.size.y;
    if (w <= 0 || h <= 0) return;
    const int r = std::clamp(radius, 0, std::min(w, h) / 2);
    if (r == 0) {
        image.fill_rect(rect, colour);
        return;
    }
    const int x = rect.position.x;
    const int y = rect.position.y;
    // The two bars cross and leave out only the four r × r corner squares, which the discs then
    // round off.
    image.fill_rect({x + r, y, w - 2 * r, h}, colour);
    image.fill_rect({x, y + r, w, h - 2 * r}, colour);
    const int d = 2 * r;
    for (const engine::Vector2i corner : {engine::Vector2i{x, y}, engine::Vector2i{x + w - d, y},
                                          engine::Vector2i{x, y + h - d}, engine::Vector2i{x + w - d, y + h - d}}) {
        fill_ellipse(image, {corner.x, corner.y, d, d}, colour);
    }
}

}  // namespace bake
