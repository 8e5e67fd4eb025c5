#pragma once
// CanvasCommands: what one canvas item's draw step recorded, already cut into triangles in the item's local
// coordinates, in runs that share a texture. The renderer reuses it every frame until the item redraws.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/texture.h"
#include "engine/render/transform_2d.h"

namespace engine {

struct CanvasVertex {
    Vector2 position;  // local, after the draw transform
    Vector2 uv;        // in the run's (base) texture
    Color color;
    // Antialiased edges: the vertex moves this far, in target pixels, once the item's transform is known, so that
    // an edge fades over one target pixel at any scale.
    Vector2 feather;
};

// The whole of a base texture, in UV.
inline constexpr Rect2 kWholeTexture{0, 0, 1, 1};

// How a run of triangles samples its texture.
struct RunSampling {
    Rect2 region = kWholeTexture;  // the drawn texture (margins included) in the base texture, UV
    bool snap = false;             // rects and sprites: corners go to whole target pixels
    bool operator==(const RunSampling&) const = default;
};

// Triangles [first_index, first_index + index_count) of the item's index list, all drawn from `texture` (a base
// texture: an atlas region is recorded as its atlas), or untextured when it is null.
struct CanvasRun {
    std::shared_ptr<const Texture> texture;
    RunSampling sampling;
    uint32_t first_index = 0;
    uint32_t index_count = 0;
};

class CanvasCommands {
public:
    void clear();
    bool empty() const { return runs_.empty(); }

    // Applies to what is added afterwards (draw_set_transform); clear() resets it to the identity.
    void set_transform(const Transform2D& transform) { transform_ = transform; }
    const Transform2D& get_transform() const { return transform_; }

    // Triangles from `texture` (null: untextured); positions go through the draw transform, `indices` count from
    // the first of `vertices`. `texels` (UV) are the base texels the draw may show: an atlas region's or a source
    // rect's own, which linear filtering must not reach past.
    void add_triangles(std::span<const CanvasVertex> vertices, std::span<const uint32_t> indices,
                       std::shared_ptr<const Texture> texture, const RunSampling& sampling = {},
                       const Rect2& texels = kWholeTexture);
    // A rect of one colour.
    void add_rect(const Rect2& rect, Color color);
    // `src` (the texture's own pixels) stretched over `dest`. A negative dest size mirrors the picture within the
    // area [position, position + |size|]. Nothing for a texture with nothing to show.
    void add_texture_rect(const Texture& texture, const Rect2& dest, const Rect2& src, Color modulate);
    // The texture repeated from dest's top-left corner at its own size (UVs beyond 1: the item needs repeat on).
    void add_tiled_texture_rect(const Texture& texture, const Rect2& dest, Color modulate);

    const std::vector<CanvasVertex>& vertices() const { return vertices_; }
    // Per vertex, the UV to sample with linear filtering (without repeat): kept half a texel inside the texels of
    // its draw, so that no draw takes colour from its neighbours in the base texture. Nearest sampling and repeat
    // use the vertex's own UV, which such an inset would shift.
    const std::vector<Vector2>& linear_uvs() const { return linear_uvs_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<CanvasRun>& runs() const { return runs_; }
    // Of every vertex, before feathering; no area when empty.
    const Rect2& bounds() const { return bounds_; }

private:
    void add_quad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color,
                  std::shared_ptr<const Texture> texture, const RunSampling& sampling, const Rect2& texels);

    // Last, next to what the owning item's frame walk reads: whether there are runs, and their bounds.
    Transform2D transform_;
    std::vector<CanvasVertex> vertices_;
    std::vector<Vector2> linear_uvs_;
    std::vector<uint32_t> indices_;
    Rect2 bounds_;
    std::vector<CanvasRun> runs_;
};

// Maps a UV of `texture` (0..1 over its own pixels) to a UV of its base texture.
Vector2 uv_in_base(const Texture& texture, const Texture& base, Vector2 uv);
// Where `texture` lies in its base texture, for runs drawn from it (not snapped).
RunSampling sampling_in_base(const Texture& texture, const Texture& base);
// The base texels a draw of the whole of `texture` may show, UV (add_triangles).
Rect2 texels_in_base(const Texture& texture, const Texture& base);

}  // namespace engine
