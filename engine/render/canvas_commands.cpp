/*
 * Collects draws into one vertex list, one index list and a list of runs. Textured draws first
 * resolve their texture to its base and turn rects and UVs into base coordinates. Quads go through
 * add_quad into add_triangles, which applies the draw transform, grows the bounds and extends the
 * last run or opens a new one. linear_uvs_ is filled in step with vertices_, so the same indices
 * serve both. The transform is baked in while adding, so it must be set before the draws it
 * affects.
 */
#include "engine/render/canvas_commands.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// One texel's size in UV: a 256x128 base gives (1/256, 1/128). An axis without pixels gives 0
// instead of a division by zero.
Vector2 texel_scale(const Texture& base) {
    const Vector2i size = base.get_size();
    return {size.x > 0 ? 1.0F / static_cast<float>(size.x) : 0.0F,
            size.y > 0 ? 1.0F / static_cast<float>(size.y) : 0.0F};
}

// The texels a draw of `src` (base pixels) shows, UV.
Rect2 shown_texels(const Texture& base, const Rect2& src) {
    const Rect2 shown = src.abs();
    // add_triangles compares with this exact constant to skip the inset, so a draw of the full
    // picture returns it and not a computed product.
    if (shown == Rect2(Vector2{}, base.get_size().to_vector2())) return kWholeTexture;
    const Vector2 texel = texel_scale(base);
    return {shown.position * texel, shown.size * texel};
}

// Linear filtering reads half a texel around the UV: half a texel inside the texels, it reads none beyond them.
Vector2 inset_in(const Rect2& texels, Vector2 texel, Vector2 uv) {
    const Vector2 half = texel * 0.5F;
    const Vector2 lo = texels.position + half;
    const Vector2 hi = texels.end() - half;
    // std::clamp requires a <= b, which fails when the texels span less than one texel; the middle
    // is used then. For texels 16 to 32 of a 64 wide base, u is kept between 16.5/64 and 31.5/64.
    const auto clamp_axis = [](float v, float a, float b) { return a <= b ? std::clamp(v, a, b) : (a + b) * 0.5F; };
    return {clamp_axis(uv.x, lo.x, hi.x), clamp_axis(uv.y, lo.y, hi.y)};
}

// A negative size mirrors the picture within the area of the rect with the absolute size: the rect then starts at
// the far corner and runs back.
Rect2 mirrored_in_place(const Rect2& rect) {
    Rect2 out = rect;
    if (out.size.x < 0) out.position.x -= out.size.x;
    if (out.size.y < 0) out.position.y -= out.size.y;
    return out;
}

}  // namespace

void CanvasCommands::clear() {
    transform_ = {};
    bounds_ = {};
    vertices_.clear();
    linear_uvs_.clear();
    indices_.clear();
    runs_.clear();
}

void CanvasCommands::add_triangles(std::span<const CanvasVertex> vertices, std::span<const uint32_t> indices,
                                   std::shared_ptr<const Texture> texture, const RunSampling& sampling,
                                   const Rect2& texels) {
    if (vertices.empty() || indices.empty()) {
        return;
    }
    const auto base = static_cast<uint32_t>(vertices_.size());
    // Feathers are in target pixels: the draw transform turns them but does not scale them.
    const float scale = std::sqrt(std::abs(transform_.determinant()));
    // With a uniform scale of 2 the determinant is 4 and unscale is 0.5, which undoes the doubling
    // by basis_xform below. A transform that flattens the area to nothing gets zero feathers
    // instead of a division by zero.
    const float unscale = scale > 0.0F ? 1.0F / scale : 0.0F;
    const bool inset = texture && texels != kWholeTexture;
    const Vector2 texel = texture ? texel_scale(*texture) : Vector2{};
    for (const CanvasVertex& v : vertices) {
        const Vector2 position = transform_.xform(v.position);
        // The first vertex starts the bounds at its own position; expanding the default rect would
        // pull the origin in.
        if (vertices_.empty()) {
            bounds_ = Rect2(position, {});
        } else {
            bounds_ = bounds_.expand(position);
        }
        vertices_.push_back({position, v.uv, v.color, transform_.basis_xform(v.feather) * unscale});
        linear_uvs_.push_back(inset ? inset_in(texels, texel, v.uv) : v.uv);
    }
    // Only the last run can grow, which keeps triangles in the order they were added. Texels are
    // not compared because their effect is already stored in linear_uvs_, so different source
    // rects of one texture can share a run. A new run takes first_index before the indices are
    // appended.
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().sampling != sampling) {
        runs_.push_back({std::move(texture), sampling, static_cast<uint32_t>(indices_.size()), 0});
    }
    for (const uint32_t index : indices) {
        indices_.push_back(base + index);
    }
    runs_.back().index_count += static_cast<uint32_t>(indices.size());
}

// The corners go round the quad, and both triangles share the diagonal from 0 to 2.
void CanvasCommands::add_quad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color,
                              std::shared_ptr<const Texture> texture, const RunSampling& sampling,
                              const Rect2& texels) {
    const CanvasVertex vertices[] = {
        {corners[0], uvs[0], color, {}}, {corners[1], uvs[1], color, {}},
        {corners[2], uvs[2], color, {}}, {corners[3], uvs[3], color, {}},
    };
    static constexpr uint32_t kQuad[] = {0, 1, 2, 0, 2, 3};
    add_triangles(vertices, kQuad, std::move(texture), sampling, texels);
}

void CanvasCommands::add_rect(const Rect2& rect, Color color) {
    const Vector2 e = rect.end();
    RunSampling sampling;
    sampling.snap = true;
    add_quad({rect.position, {e.x, rect.position.y}, e, {rect.position.x, e.y}}, {{}, {}, {}, {}}, color, nullptr,
             sampling, kWholeTexture);
}

void CanvasCommands::add_texture_rect(const Texture& texture, const Rect2& dest, const Rect2& src, Color modulate) {
    std::shared_ptr<const Texture> base = texture.get_base();
    Rect2 d = mirrored_in_place(dest);
    Rect2 s = src;
    if (!base || !texture.map_to_base(d, s)) {
        return;
    }
    const Vector2 texel = texel_scale(*base);
    const Vector2 uv0 = s.position * texel;
    const Vector2 uv1 = s.end() * texel;
    const Vector2 e = d.end();
    RunSampling sampling = sampling_in_base(texture, *base);
    sampling.snap = true;
    // Worked out before the call, because std::move(base) among the arguments may empty base
    // before the others are evaluated.
    const Rect2 texels = shown_texels(*base, s);
    add_quad({d.position, {e.x, d.position.y}, e, {d.position.x, e.y}}, {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}},
             modulate, std::move(base), sampling, texels);
}

void CanvasCommands::add_tiled_texture_rect(const Texture& texture, const Rect2& dest, Color modulate) {
    std::shared_ptr<const Texture> base = texture.get_base();
    const Vector2i size = texture.get_size();
    if (!base || size.x <= 0 || size.y <= 0) {
        return;
    }
    // A 100x64 dest with a 32x32 texture gives repeats (3.125, 2): the last column is cut, not
    // squeezed.
    const Vector2 repeats = dest.size.abs() / size.to_vector2();
    const Vector2 uv0 = uv_in_base(texture, *base, {0, 0});
    const Vector2 uv1 = uv_in_base(texture, *base, repeats);
    const Rect2 d = mirrored_in_place(dest);
    const Vector2 e = d.end();
    RunSampling sampling = sampling_in_base(texture, *base);
    sampling.snap = true;
    const Rect2 texels = texels_in_base(texture, *base);
    add_quad({d.position, {e.x, d.position.y}, e, {d.position.x, e.y}}, {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}},
             modulate, std::move(base), sampling, texels);
}

Vector2 uv_in_base(const Texture& texture, const Texture& base, Vector2 uv) {
    const Vector2 size = texture.get_size().to_vector2();
    Rect2 dest(Vector2{}, size);
    Rect2 src(Vector2{}, size);
    if (&texture == &base || !texture.map_to_base(dest, src) || dest.size.x == 0 || dest.size.y == 0) {
        return uv;
    }
    // dest (own pixels) shows src (base pixels): carry the point across that map.
    const Vector2 own = uv * size;
    // For a 32x32 region without margins at (64, 0) of a 256x256 base, uv (0.5, 0.5) is own pixel
    // (16, 16), base pixel (80, 16) and UV (0.3125, 0.0625). Values beyond 0..1 carry on along the
    // same line, which tiling relies on.
    const Vector2 in_base = src.position + (own - dest.position) * (src.size / dest.size);
    return in_base * texel_scale(base);
}

RunSampling sampling_in_base(const Texture& texture, const Texture& base) {
    RunSampling sampling;
    if (&texture == &base) return sampling;
    const Vector2 from = uv_in_base(texture, base, {0, 0});
    sampling.region = Rect2(from, uv_in_base(texture, base, {1, 1}) - from);
    return sampling;
}

Rect2 texels_in_base(const Texture& texture, const Texture& base) {
    if (&texture == &base) return kWholeTexture;
    const Vector2 size = texture.get_size().to_vector2();
    Rect2 dest(Vector2{}, size);
    Rect2 src(Vector2{}, size);
    // After the mapping src holds just the base pixels on show, whereas the region from
    // sampling_in_base spans the full 0..1 square with margins. With nothing to map, the whole
    // texture turns the inset off.
    return texture.map_to_base(dest, src) ? shown_texels(base, src) : kWholeTexture;
}

}  // namespace engine
