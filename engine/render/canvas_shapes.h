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
// An outline centred on the rect's edges.
void add_rect_outline(CanvasCommands& commands, const Rect2& rect, Color color, float width);
// A filled circle: a fan of segments about 4 px long, 12 to 64 of them.
void add_circle(CanvasCommands& commands, Vector2 center, float radius, Color color);
// `count` points from angle `start` to `end` (radians, +x towards +y); at least two.
std::vector<Vector2> arc_points(Vector2 center, float radius, float start, float end, int count);
// A filled polygon. `colors` has one colour for all points or one per point; `uvs` is empty or one per point, in
// the texture's own 0..1 coordinates. False, drawing nothing, when the arrays do not fit the points or the polygon
// cannot be triangulated.
bool add_polygon(CanvasCommands& commands, std::span<const Vector2> points, std::span<const Color> colors,
                 std::span<const Vector2> uvs, const Texture* texture);

}  // namespace engine
