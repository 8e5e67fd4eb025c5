/*
 * Builds vertex and index lists for each shape and hands them to CanvasCommands, which applies the
 * draw transform. Outlines are cleaned of repeated points first, because the joint offsets are
 * made from normalised edge directions and an edge of no length has none. Antialiasing works in
 * two ways: polylines place a transparent band in local coordinates, while circles, rings and
 * convex polygons leave both vertices of a pair on the edge and give them opposite feather
 * vectors. Textured shapes go through add_painted_triangles, which converts their UVs to the base
 * texture. Functions returning bool reject bad input before adding anything.
 */
#include "engine/render/canvas_shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/triangulate.h"

namespace engine {
namespace {

// A joint's offset is at most this many half-widths from its point.
constexpr float kMiterLimit = 4.0F;

// A quarter turn from +x towards +y: (1, 0) gives (0, 1).
Vector2 normal_of(Vector2 direction) { return {-direction.y, direction.x}; }

// Per point, the offset that puts the strip's edges half a width (times the returned vector) away: the segment
// normal at the ends, the mitre of the two normals at joints.
std::vector<Vector2> miters(const std::vector<Vector2>& p, bool closed) {
    // Needs at least two points, with neighbours that differ (for a closed line also the last and
    // the first), or a segment has no direction. Adding n before subtracting 1 keeps the unsigned
    // index from wrapping below zero at i = 0.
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
            // Opposite normals cancel out, and a sum this short has no dependable direction to
            // normalise.
            if (sum.length_squared() < 1e-8F) {
                out[i] = n_in;  // the line turns right back
            } else {
                const Vector2 direction = sum.normalized();
                // Dividing by the cosine between mitre and normal keeps the edges half a width
                // from both segments. At a right angle the cosine is 0.707 and the offset 1.414
                // long. The floor of 0.25 caps the length at kMiterLimit.
                out[i] = direction / std::max(direction.dot(n_in), 1.0F / kMiterLimit);
            }
        }
    }
    return out;
}

// The corners must go round the quad in order, since both triangles share the diagonal from a to
// c.
void add_quad_indices(std::vector<uint32_t>& indices, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    indices.insert(indices.end(), {a, b, c, a, c, d});
}

// One colour for all points or one per point; no uvs or one per point.
bool arrays_fit(size_t points, std::span<const Color> colors, std::span<const Vector2> uvs) {
    return (colors.size() == 1 || colors.size() == points) && (uvs.empty() || uvs.size() == points);
}

// Triangles of the points in their colours, from the texture (its own 0..1 uvs) when there is one.
void add_painted_triangles(CanvasCommands& commands, std::span<const Vector2> points, std::span<const Color> colors,
                           std::span<const Vector2> uvs, const Texture* texture, std::span<const uint32_t> indices) {
    std::shared_ptr<const Texture> base = texture ? texture->get_base() : nullptr;
    if (texture && !base) {
        return;  // an atlas region without an atlas shows nothing
    }
    std::vector<CanvasVertex> vertices;
    vertices.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 uv = uvs.empty() ? Vector2{} : uvs[i];
        // The map into the base texture is linear, so converting just the vertices is enough:
        // interpolation across a triangle gives the right UV in between.
        vertices.push_back({points[i], base ? uv_in_base(*texture, *base, uv) : uv,
                            colors.size() == 1 ? colors[0] : colors[i], {}});
    }
    // Sampling and texels both read base, so they are computed before it is moved into the call.
    const RunSampling sampling = base ? sampling_in_base(*texture, *base) : RunSampling{};
    const Rect2 texels = base ? texels_in_base(*texture, *base) : kWholeTexture;
    commands.add_triangles(vertices, indices, std::move(base), sampling, texels);
}

// Drops neighbouring duplicates and a last point that repeats the first. Points that recur
// elsewhere in the list stay, and a list of equal points shrinks to one, which callers reject by
// size.
std::vector<Vector2> without_repeats(std::span<const Vector2> points) {
    std::vector<Vector2> p;
    for (const Vector2& point : points) {
        if (p.empty() || p.back() != point) p.push_back(point);
    }
    while (p.size() > 1 && p.front() == p.back()) p.pop_back();
    return p;
}

// The shoelace sum, positive for an outline wound from +x towards +y: (0, 0), (1, 0), (1, 1) gives
// 0.5. The modulo adds the closing edge.
float signed_area(const std::vector<Vector2>& p) {
    float twice = 0.0F;
    for (size_t i = 0; i < p.size(); ++i) twice += p[i].cross(p[(i + 1) % p.size()]);
    return twice * 0.5F;
}

// Segments about 4 px long, 12 to 64 of them (or `count`).
std::vector<Vector2> circle_points(Vector2 center, float radius, size_t count = 0) {
    // Radius 20 has a circumference of about 125.7, so 31.4 rounds up to 32 segments; radius 5
    // would need 8 and gets the minimum of 12. The first point is not repeated at the end, so
    // users of the list close the loop with a modulo.
    const auto segments =
        count > 0 ? count : static_cast<size_t>(clamp(static_cast<int>(std::ceil(TAU * radius / 4.0)), 12, 64));
    std::vector<Vector2> points;
    points.reserve(segments);
    for (size_t i = 0; i < segments; ++i) {
        const double angle = TAU * static_cast<double>(i) / static_cast<double>(segments);
        points.push_back(center + Vector2{std::cos(angle), std::sin(angle)} * radius);
    }
    return points;
}

// Per point of a closed outline wound with +x towards +y, the offset that moves both of its edges out by one.
std::vector<Vector2> outward_miters(const std::vector<Vector2>& p) {
    const size_t n = p.size();
    std::vector<Vector2> out(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 in_edge = (p[i] - p[(i + n - 1) % n]).normalized();
        const Vector2 out_edge = (p[(i + 1) % n] - p[i]).normalized();
        const Vector2 n_in{in_edge.y, -in_edge.x};
        const Vector2 n_out{out_edge.y, -out_edge.x};
        // The sum over 1 + cos(turn) has length 1 / cos(turn / 2). For a square's corner with
        // normals (0, -1) and (1, 0) it is (1, -1), moving both edges out by one. The floor of
        // 2/16 is the value at which that length reaches kMiterLimit; for sharper corners the
        // offset shrinks again and the divisor never gets to zero.
        out[i] = (n_in + n_out) / std::max(1.0F + n_in.dot(n_out), 2.0F / (kMiterLimit * kMiterLimit));
    }
    return out;
}

// The edge fades over one target pixel centred on it: an opaque vertex half a pixel in, a clear one half out.
void add_feather_pair(std::vector<CanvasVertex>& vertices, Vector2 point, Vector2 miter, Color color) {
    // Both vertices share the point and differ only in feather and alpha, so the band has no width
    // until the feathers are applied. The opaque one comes first, an order add_feathered_fan
    // counts on.
    vertices.push_back({point, {}, color, miter * -0.5F});
    vertices.push_back({point, {}, color.with_alpha(0.0F), miter * 0.5F});
}

// The centre must see the whole rim, as it does in a circle or a convex outline. The miters must
// point outwards, one per rim point.
void add_feathered_fan(CanvasCommands& commands, Vector2 center, const std::vector<Vector2>& rim,
                       const std::vector<Vector2>& miters, Color color) {
    const auto n = static_cast<uint32_t>(rim.size());
    std::vector<CanvasVertex> vertices{{center, {}, color, {}}};
    for (uint32_t i = 0; i < n; ++i) add_feather_pair(vertices, rim[i], miters[i], color);
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < n; ++i) {
        // Vertex 0 is the centre, so rim point i has its opaque vertex at 1 + 2i and its clear one
        // right after. The fan joins the opaque vertices and the quad fades from them to the clear
        // ones. A rim of 12 points gives 25 vertices and 36 triangles.
        const uint32_t a = 1 + 2 * i;
        const uint32_t b = 1 + 2 * ((i + 1) % n);
        indices.insert(indices.end(), {0, a, b});
        add_quad_indices(indices, a, b, b + 1, a + 1);
    }
    commands.add_triangles(vertices, indices, nullptr);
}

// The band between two closed outlines of as many points, each edge feathered along its miters when antialiased.
void add_feathered_band(CanvasCommands& commands, const std::vector<Vector2>& outer,
                        const std::vector<Vector2>& outer_miters, const std::vector<Vector2>& inner,
                        const std::vector<Vector2>& inner_miters, Color color, bool antialiased) {
    // Points are paired by index, so both outlines must start at the same angle and run the same
    // way. The inner miters must point away from the band, towards the hole; without antialiasing
    // the miters are not read.
    const auto n = static_cast<uint32_t>(outer.size());
    const uint32_t per_point = antialiased ? 4 : 2;
    std::vector<CanvasVertex> vertices;
    for (uint32_t i = 0; i < n; ++i) {
        if (antialiased) {
            // [outer clear, outer opaque, inner opaque, inner clear]
            vertices.push_back({outer[i], {}, color.with_alpha(0.0F), outer_miters[i] * 0.5F});
            vertices.push_back({outer[i], {}, color, outer_miters[i] * -0.5F});
            vertices.push_back({inner[i], {}, color, inner_miters[i] * -0.5F});
            vertices.push_back({inner[i], {}, color.with_alpha(0.0F), inner_miters[i] * 0.5F});
        } else {
            vertices.push_back({outer[i], {}, color, {}});
            vertices.push_back({inner[i], {}, color, {}});
        }
    }
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t a = i * per_point;
        const uint32_t b = ((i + 1) % n) * per_point;
        // Neighbouring vertices of a point bound one band each: four vertices give fade, solid and
        // fade, two give just the solid band.
        for (uint32_t band = 0; band + 1 < per_point; ++band) {
            add_quad_indices(indices, a + band, b + band, b + band + 1, a + band + 1);
        }
    }
    commands.add_triangles(vertices, indices, nullptr);
}

}  // namespace

void add_polyline(CanvasCommands& commands, std::span<const Vector2> points, Color color, float width,
                  bool antialiased) {
    // Repeats are removed here and not with without_repeats, which would also drop the closing
    // point that marks the line as closed.
    std::vector<Vector2> p;
    for (const Vector2& point : points) {
        if (p.empty() || p.back() != point) p.push_back(point);
    }
    // Closing takes three distinct corners plus the repeated first point. A line that goes from A
    // to B and back to A has three points and stays open. The repeated point is then removed, as
    // the modulo below leads back to the first.
    const bool closed = p.size() > 3 && p.front() == p.back();
    if (closed) p.pop_back();
    if (p.size() < 2) return;

    const float half = std::max(width, kThinLineWidth) * 0.5F;
    // The fade lies outside the full width: width 4 is solid up to 2 from the centre line and
    // clear at 3. It is part of the vertex positions, with feather left at zero, so it scales with
    // the transforms.
    const float outer = half + kAntialiasFeather;
    const Color faded = color.with_alpha(0.0F);
    const std::vector<Vector2> offsets = miters(p, closed);
    // Per point: left and right edge, and with antialiasing the faded bands beyond them: [out-left, left, right,
    // out-right].
    const uint32_t per_point = antialiased ? 4 : 2;
    std::vector<CanvasVertex> vertices;
    vertices.reserve(p.size() * per_point);
    for (size_t i = 0; i < p.size(); ++i) {
        if (antialiased) vertices.push_back({p[i] + offsets[i] * outer, {}, faded, {}});
        vertices.push_back({p[i] + offsets[i] * half, {}, color, {}});
        vertices.push_back({p[i] - offsets[i] * half, {}, color, {}});
        if (antialiased) vertices.push_back({p[i] - offsets[i] * outer, {}, faded, {}});
    }
    std::vector<uint32_t> indices;
    const size_t segments = closed ? p.size() : p.size() - 1;
    for (size_t s = 0; s < segments; ++s) {
        const auto a = static_cast<uint32_t>(s * per_point);
        // The modulo takes effect only on the last segment of a closed line, joining it to the
        // first point's vertices.
        const auto b = static_cast<uint32_t>(((s + 1) % p.size()) * per_point);
        for (uint32_t band = 0; band + 1 < per_point; ++band) {
            add_quad_indices(indices, a + band, b + band, b + band + 1, a + band + 1);
        }
    }
    commands.add_triangles(vertices, indices, nullptr);
}

void add_rect_outline(CanvasCommands& commands, const Rect2& rect, Color color, float width) {
    const float thickness = std::max(width, kThinLineWidth);
    const Rect2 outer = rect.abs();
    // For a 10x10 rect and width 2 the inner rect is 6x6 at (2, 2). From width 5 on nothing is
    // left inside, and the strips would overlap, so the whole rect is filled.
    const Rect2 inner = outer.grow(-thickness);
    if (inner.size.x <= 0.0F || inner.size.y <= 0.0F) {
        commands.add_rect(outer, color);
        return;
    }
    commands.add_rect({outer.position, {outer.size.x, thickness}}, color);
    commands.add_rect({{outer.position.x, inner.end().y}, {outer.size.x, thickness}}, color);
    // The sides span just the inner height, between the top and bottom strips. No corner is
    // covered twice, which would show as a darker or denser patch in a translucent colour.
    commands.add_rect({{outer.position.x, inner.position.y}, {thickness, inner.size.y}}, color);
    commands.add_rect({{inner.end().x, inner.position.y}, {thickness, inner.size.y}}, color);
}

void add_circle(CanvasCommands& commands, Vector2 center, float radius, Color color, bool antialiased) {
    // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
    if (!(radius > 0.0F)) return;
    const std::vector<Vector2> rim = circle_points(center, radius);
    if (antialiased) {
        add_feathered_fan(commands, center, rim, outward_miters(rim), color);
        return;
    }
    std::vector<CanvasVertex> vertices{{center, {}, color, {}}};
    std::vector<uint32_t> indices;
    const auto segments = static_cast<uint32_t>(rim.size());
    for (uint32_t i = 0; i < segments; ++i) {
        vertices.push_back({rim[i], {}, color, {}});
        // Rim point i is vertex i + 1, after the centre. The modulo comes before adding 1, so the
        // last triangle returns to vertex 1 and not to the centre.
        indices.insert(indices.end(), {0, i + 1, (i + 1) % segments + 1});
    }
    commands.add_triangles(vertices, indices, nullptr);
}

void add_ring(CanvasCommands& commands, Vector2 center, float radius, float width, Color color, bool antialiased) {
    const float half = std::max(width, kThinLineWidth) * 0.5F;
    if (!(radius > 0.0F)) return;
    // The inner outline would have a radius of zero or less. With radius 3 and width 10 the ring
    // reaches from the centre out to 8, so a circle of that radius is drawn.
    if (radius <= half) {
        add_circle(commands, center, radius + half, color, antialiased);
        return;
    }
    const std::vector<Vector2> outer = circle_points(center, radius + half);
    // The count comes from the outer outline so that the points pair up. For radius 20 and width 4
    // the outer radius 22 takes 35 segments, while 18 on its own would take 29.
    std::vector<Vector2> inner = circle_points(center, radius - half, outer.size());
    std::vector<Vector2> outer_miters = outward_miters(outer);
    std::vector<Vector2> inner_miters = outward_miters(inner);
    for (Vector2& m : inner_miters) m = -m;  // the inner edge fades towards the centre
    add_feathered_band(commands, outer, outer_miters, inner, inner_miters, color, antialiased);
}

bool add_convex_polygon(CanvasCommands& commands, std::span<const Vector2> points, Color color, bool antialiased) {
    std::vector<Vector2> p = without_repeats(points);
    if (p.size() < 3) return false;
    const float winding = signed_area(p);
    if (std::abs(winding) < 1e-6F) return false;
    // The winding is made positive because outward_miters and the corner test below both depend on
    // it; without an area the sign would mean nothing, hence the check above.
    if (winding < 0.0F) std::reverse(p.begin(), p.end());
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        // With positive winding, a negative cross product of two successive edges is a corner that
        // bends inwards. The small tolerance lets nearly straight corners pass despite rounding.
        if ((p[(i + 1) % n] - p[i]).cross(p[(i + 2) % n] - p[(i + 1) % n]) < -1e-4F) return false;
    }
    if (antialiased) {
        // The average of the corners lies inside a convex outline, so the fan's triangles do not
        // fold over.
        Vector2 centroid;
        for (const Vector2& point : p) centroid += point;
        add_feathered_fan(commands, centroid / static_cast<float>(n), p, outward_miters(p), color);
        return true;
    }
    std::vector<CanvasVertex> vertices;
    std::vector<uint32_t> indices;
    for (size_t i = 0; i < n; ++i) {
        vertices.push_back({p[i], {}, color, {}});
        // The fan starts from the first corner and needs no centre: i = 2 adds (0, 1, 2), and n
        // points give n - 2 triangles.
        if (i >= 2) indices.insert(indices.end(), {0, static_cast<uint32_t>(i - 1), static_cast<uint32_t>(i)});
    }
    commands.add_triangles(vertices, indices, nullptr);
    return true;
}

bool add_triangle_strip(CanvasCommands& commands, std::span<const Vector2> points, std::span<const Color> colors,
                        std::span<const Vector2> uvs, const Texture* texture) {
    if (points.size() < 3 || !arrays_fit(points.size(), colors, uvs)) {
        return false;
    }
    std::vector<uint32_t> indices;
    // Five points give (0, 1, 2), (1, 2, 3) and (2, 3, 4). Indices are not swapped on alternate
    // triangles, so the winding of a zigzag strip alternates.
    for (uint32_t i = 0; i + 2 < points.size(); ++i) indices.insert(indices.end(), {i, i + 1, i + 2});
    add_painted_triangles(commands, points, colors, uvs, texture, indices);
    // True means that the input fits; a texture without a base still draws nothing.
    return true;
}

void add_textured_polyline(CanvasCommands& commands, std::span<const Vector2> points, const Texture& texture,
                           float width, Color modulate) {
    const std::vector<Vector2> p = without_repeats(points);
    const Vector2i size = texture.get_size();
    if (p.size() < 2 || size.x <= 0 || size.y <= 0) return;
    const float half = std::max(width, kThinLineWidth) * 0.5F;
    // The picture keeps its proportions across the width and repeats along the length.
    const float repeat_length = static_cast<float>(size.x) * (half * 2.0F) / static_cast<float>(size.y);
    // The line is treated as open: its first and last points get plain segment normals.
    const std::vector<Vector2> offsets = miters(p, false);
    std::vector<Vector2> strip;
    std::vector<Vector2> uvs;
    float along = 0.0F;
    for (size_t i = 0; i < p.size(); ++i) {
        // Length is measured on the centre line, and both edge points of a joint share the same u,
        // so the picture stays upright across the line.
        if (i > 0) along += p[i].distance_to(p[i - 1]);
        strip.push_back(p[i] + offsets[i] * half);
        strip.push_back(p[i] - offsets[i] * half);
        uvs.push_back({along / repeat_length, 0.0F});
        uvs.push_back({along / repeat_length, 1.0F});
    }
    // The edge points alternate between the two sides, which is the order the strip needs. The
    // span views the single modulate value, which outlives the call.
    add_triangle_strip(commands, strip, std::span<const Color>(&modulate, 1), uvs, &texture);
}

std::vector<Vector2> arc_points(Vector2 center, float radius, float start, float end, int count) {
    // Two points at least, as count - 1 is the divisor below. The points include both ends: 0 to
    // pi with a count of 3 gives 0, pi/2 and pi. An end below start runs the other way.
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
    if (!arrays_fit(points.size(), colors, uvs)) {
        return false;
    }
    // The points go in as given, repeats included, because the indices must also fit the caller's
    // colors and uvs; removing a point would shift those arrays against it.
    const std::vector<uint32_t> indices = triangulate_polygon(points);
    if (indices.empty()) {
        return false;
    }
    add_painted_triangles(commands, points, colors, uvs, texture, indices);
    return true;
}

}  // namespace engine
