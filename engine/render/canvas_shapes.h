#pragma once
// Shapes cut into triangles for CanvasCommands: wide lines, outlines, circles and polygons.

#include <span>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/canvas_commands.h"

namespace engine {

// Lines this wide or less (also 0 and negative widths) are drawn 1 px wide.
inline constexpr float kThinLineWidth = 1.0F;
// The band over which an antialiased edge fades out, in local pixels.
inline constexpr float kAntialiasFeather = 1.0F;

// A strip of `width` centred on the points with mitred joints (a joint sharper than about 29° is cut off at four
// half-widths). When the last point repeats the first, the line is closed and that joint is mitred too.
// Antialiased lines add a band that fades to transparent on both sides; the ends stay square.
void add_polyline(CanvasCommands& commands, std::span<const Vector2> points, Color color, float width,
                  bool antialiased);
// An outline `width` wide just inside the rect's edges, on the pixels its filled rect covers.
void add_rect_outline(CanvasCommands& commands, const Rect2& rect, Color color, float width);
// Antialiased shapes below fade over one target pixel centred on their edges, whatever the item's scale.
// A filled circle: a fan of segments about 4 px long, 12 to 64 of them.
void add_circle(CanvasCommands& commands, Vector2 center, float radius, Color color, bool antialiased);
// A ring `width` wide centred on the radius (a filled circle when the width reaches the centre).
void add_ring(CanvasCommands& commands, Vector2 center, float radius, float width, Color color, bool antialiased);
// A filled convex polygon of either winding; false, drawing nothing, when it is not convex or has no area.
bool add_convex_polygon(CanvasCommands& commands, std::span<const Vector2> points, Color color, bool antialiased);
// Triangles (0, 1, 2), (1, 2, 3), ... of the points, which may cross; `colors` and `uvs` as for add_polygon.
// False, drawing nothing, for fewer than three points or arrays that do not fit them.
bool add_triangle_strip(CanvasCommands& commands, std::span<const Vector2> points, std::span<const Color> colors,
                        std::span<const Vector2> uvs, const Texture* texture);
// A strip of `width` along the points (joints as add_polyline's, which may cross), the texture across its width at
// its own proportions and repeating along its length (the item's texture repeat must be on).
void add_textured_polyline(CanvasCommands& commands, std::span<const Vector2> points, const Texture& texture,
                           float width, Color modulate);
// `count` points from angle `start` to `end` (radians, +x towards +y); at least two.
std::vector<Vector2> arc_points(Vector2 center, float radius, float start, float end, int count);
// A filled polygon. `colors` has one colour for all points or one per point; `uvs` is empty or one per point, in
// the texture's own 0..1 coordinates. False, drawing nothing, when the arrays do not fit the points or the polygon
// cannot be triangulated.
bool add_polygon(CanvasCommands& commands, std::span<const Vector2> points, std::span<const Color> colors,
                 std::span<const Vector2> uvs, const Texture* texture);

}  // namespace engine
