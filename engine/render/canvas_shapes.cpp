#include "engine/render/canvas_shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/triangulate.h"

namespace engine {
namespace {

// A joint's offset is at most this many half-widths from its point.
constexpr float kMiterLimit = 4.0F;

Vector2 normal_of(Vector2 direction) { return {-direction.y, direction.x}; }

// Per point, the offset that puts the strip's edges half a width (times the returned vector) away: the segment
// normal at the ends, the mitre of the two normals at joints.
std::vector<Vector2> miters(const std::vector<Vector2>& p, bool closed) {
    const size_t n = p.size();
    std::vector<Vector2> out(n);
    for (size_t i = 0; i < n; ++i) {
        const bool has_prev = closed || i > 0;
        const bool has_next = closed || i + 1 < n;
        const Vector2 n_in = has_prev ? normal_of((p[i] - p[(i + n - 1) % n]).normalized()) : Vector2{};
        const Vector2 n_out = has_next ? normal_of((p[(i + 1) % n] - p[i]).normalized()) : Vector2{};
        if (!has_prev) {
            out[i] = n_out;
        } else if (!has_next) {
            out[i] = n_in;
        } else {
            const Vector2 sum = n_in + n_out;
            if (sum.length_squared() < 1e-8F) {
                out[i] = n_in;  // the line turns right back
            } else {
                const Vector2 direction = sum.normalized();
                out[i] = direction / std::max(direction.dot(n_in), 1.0F / kMiterLimit);
            }
        }
    }
    return out;
}

void add_quad_indices(std::vector<uint32_t>& indices, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    indices.insert(indices.end(), {a, b, c, a, c, d});
}

}  // namespace

void add_polyline(CanvasCommands& commands, std::span<const Vector2> points, Color color, float width,
                  bool antialiased) {
    std::vector<Vector2> p;
    for (const Vector2& point : points) {
        if (p.empty() || p.back() != point) p.push_back(point);
    }
    const bool closed = p.size() > 3 && p.front() == p.back();
    if (closed) p.pop_back();
    if (p.size() < 2) return;

    const float half = std::max(width, kThinLineWidth) * 0.5F;
    const float outer = half + kAntialiasFeather;
    const Color faded = color.with_alpha(0.0F);
    const std::vector<Vector2> offsets = miters(p, closed);
    // Per point: left and right edge, and with antialiasing the faded bands beyond them: [out-left, left, right,
    // out-right].
    const uint32_t per_point = antialiased ? 4 : 2;
    std::vector<CanvasVertex> vertices;
    vertices.reserve(p.size() * per_point);
    for (size_t i = 0; i < p.size(); ++i) {
        if (antialiased) vertices.push_back({p[i] + offsets[i] * outer, {}, faded});
        vertices.push_back({p[i] + offsets[i] * half, {}, color});
        vertices.push_back({p[i] - offsets[i] * half, {}, color});
        if (antialiased) vertices.push_back({p[i] - offsets[i] * outer, {}, faded});
    }
    std::vector<uint32_t> indices;
    const size_t segments = closed ? p.size() : p.size() - 1;
    for (size_t s = 0; s < segments; ++s) {
        const auto a = static_cast<uint32_t>(s * per_point);
        const auto b = static_cast<uint32_t>(((s + 1) % p.size()) * per_point);
        for (uint32_t band = 0; band + 1 < per_point; ++band) {
            add_quad_indices(indices, a + band, b + band, b + band + 1, a + band + 1);
        }
    }
    commands.add_triangles(vertices, indices, nullptr);
}

void add_rect_outline(CanvasCommands& commands, const Rect2& rect, Color color, float width) {
    const float half = std::max(width, kThinLineWidth) * 0.5F;
    const Rect2 outer = rect.abs().grow(half);
    const Rect2 inner = rect.abs().grow(-half);
    if (inner.size.x <= 0.0F || inner.size.y <= 0.0F) {
        commands.add_rect(outer, color);
        return;
    }
    commands.add_rect({outer.position, {outer.size.x, inner.position.y - outer.position.y}}, color);
    commands.add_rect({{outer.position.x, inner.end().y}, {outer.size.x, outer.end().y - inner.end().y}}, color);
    commands.add_rect({{outer.position.x, inner.position.y}, {inner.position.x - outer.position.x, inner.size.y}},
                      color);
    commands.add_rect({{inner.end().x, inner.position.y}, {outer.end().x - inner.end().x, inner.size.y}}, color);
}

void add_circle(CanvasCommands& commands, Vector2 center, float radius, Color color) {
    if (!(radius > 0.0F)) return;
    const int segments = clamp(static_cast<int>(std::ceil(TAU * radius / 4.0)), 12, 64);
    std::vector<CanvasVertex> vertices{{center, {}, color}};
    std::vector<uint32_t> indices;
    for (int i = 0; i < segments; ++i) {
        const double angle = TAU * i / segments;
        vertices.push_back({center + Vector2{std::cos(angle), std::sin(angle)} * radius, {}, color});
        indices.insert(indices.end(), {0, static_cast<uint32_t>(i + 1), static_cast<uint32_t>((i + 1) % segments + 1)});
    }
    commands.add_triangles(vertices, indices, nullptr);
}

std::vector<Vector2> arc_points(Vector2 center, float radius, float start, float end, int count) {
    count = std::max(count, 2);
    std::vector<Vector2> points;
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double angle = start + (static_cast<double>(end) - start) * i / (count - 1);
        points.push_back(center + Vector2{std::cos(angle), std::sin(angle)} * radius);
    }
    return points;
}

bool add_polygon(CanvasCommands& commands, std::span<const Vector2> points, std::span<const Color> colors,
                 std::span<const Vector2> uvs, const Texture* texture) {
    if ((colors.size() != 1 && colors.size() != points.size()) || (!uvs.empty() && uvs.size() != points.size())) {
        return false;
    }
    const std::vector<uint32_t> indices = triangulate_polygon(points);
    if (indices.empty()) {
        return false;
    }
    std::shared_ptr<const Texture> base = texture ? texture->get_base() : nullptr;
    if (texture && !base) {
        return true;  // an atlas region without an atlas shows nothing
    }
    std::vector<CanvasVertex> vertices;
    vertices.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 uv = uvs.empty() ? Vector2{} : uvs[i];
        vertices.push_back({points[i], base ? uv_in_base(*texture, *base, uv) : uv,
                            colors.size() == 1 ? colors[0] : colors[i]});
    }
    commands.add_triangles(vertices, indices, std::move(base));
    return true;
}

}  // namespace engine
