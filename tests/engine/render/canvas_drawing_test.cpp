// The immediate drawing API: what each draw call records.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/triangulate.h"
#include "tests/engine/render/render_fixture.h"

namespace engine {
namespace {

using testing::Canvas;
using testing::RenderFixture;
using testing::solid_texture;

constexpr float kPi = std::numbers::pi_v<float>;

// Draws with `paint` in one frame and answers what was recorded.
const CanvasCommands& record(RenderFixture& f, std::function<void(Canvas&)> paint) {
    // The tree owns the canvas, so the reference handed back is good only while the fixture lives.
    // Another call on the same fixture adds a second canvas with its own commands.
    auto* canvas = f.root()->add_child<Canvas>("Canvas");
    canvas->paint = std::move(paint);
    // `paint` runs inside this frame, so a log that should see its errors has to be capturing
    // before record() is called.
    f.frame();
    return canvas->get_draw_commands();
}

// Adds up half the cross product of two edges for each index triple. The absolute value keeps
// triangles of opposite winding from cancelling out, and overlapping triangles count twice, so a
// triangulation that overlaps itself comes out too large.
float area_of(const std::vector<Vector2>& points, const std::vector<uint32_t>& indices) {
    float area = 0.0F;
    // Written as i + 2 < size, because size - 2 would wrap round on an empty list.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector2 a = points[indices[i]];
        area += std::fabs((points[indices[i + 1]] - a).cross(points[indices[i + 2]] - a)) * 0.5F;
    }
    return area;
}

// Measures the triangles of the whole recording, whatever their run, texture or colour. Fully
// transparent parts count like solid ones.
float covered_area(const CanvasCommands& commands) {
    std::vector<Vector2> points;
    for (const CanvasVertex& v : commands.vertices()) points.push_back(v.position);
    return area_of(points, commands.indices());
}

TEST(Triangulate, CutsSimplePolygonsOfEitherWinding) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        size_t triangles;
        float area;
    };
    // A simple polygon of n distinct points gives n - 2 triangles, so the L with 6 points gives 4.
    // The row with the closing repeat has 6 entries but 5 distinct points, hence 3. The crossing
    // shape has two halves whose signed areas cancel, and gives none.
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2, 100},
        {"square, other winding", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 2, 100},
        {"concave L", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 4, 300},
        {"concave arrow", {{0, 0}, {10, 5}, {20, 0}, {10, 20}}, 2, 150},
        {"a straight corner and a closing repeat", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 3, 100},
        {"too few points", {{0, 0}, {1, 1}}, 0, 0},
        {"no area", {{0, 0}, {5, 5}, {10, 10}}, 0, 0},
        {"crossing itself with no net area", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> indices = triangulate_polygon(c.points);
        EXPECT_EQ(indices.size(), c.triangles * 3);
        // The count alone would accept wrong triangles. The area shows that they fill the shape
        // without gaps or overlaps.
        EXPECT_NEAR(area_of(c.points, indices), c.area, 1e-3F);
    }
}

TEST(CanvasDrawing, LinesAreStripsCentredOnThePoints) {
    RenderFixture f;
    const CanvasCommands& line = record(f, [](Canvas& c) { c.draw_line({0, 0}, {10, 0}, Color(1, 0, 0), 4); });
    ASSERT_EQ(line.vertices().size(), 4U);
    // The width of 4 is split over both sides of the line, so the strip runs from y = -2 to y = 2
    // and covers 10 * 4 = 40.
    EXPECT_EQ(line.vertices()[0].position, Vector2(0, 2));
    EXPECT_EQ(line.vertices()[1].position, Vector2(0, -2));
    EXPECT_FLOAT_EQ(covered_area(line), 40);
    EXPECT_EQ(line.runs().size(), 1U);
    EXPECT_EQ(line.runs()[0].texture, nullptr);

    struct Case {
        const char* name;
        std::vector<Vector2> points;
        float width;
        bool antialiased;
        size_t vertices;
        float area;
    };
    // A plain strip has two vertices per distinct point and an antialiased one has four. The
    // mitred joint shares its pair: each leg is a trapezoid with sides of 11 and 9 px, so it
    // covers 10 * 2 = 20, and both cover 40. The closed outline reuses its first pair for the
    // closing point, giving 8 vertices and not 10. The antialiased line covers 10 * (2 + 1 + 1) =
    // 40.
    const Case cases[] = {
        {"a thin line is 1 px wide", {{0, 0}, {0, 10}}, -1, false, 4, 10},
        {"a right-angle joint is mitred", {{0, 0}, {10, 0}, {10, 10}}, 2, false, 6, 40},
        {"a closed square outline", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 2, false, 8, 80},
        {"antialiased: a faded band on both sides", {{0, 0}, {10, 0}}, 2, true, 8, 40},
        {"a repeated point adds nothing", {{0, 0}, {0, 0}, {10, 0}}, 2, false, 4, 20},
        {"a single point draws nothing", {{3, 3}}, 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture g;
        const CanvasCommands& recorded = record(g, [&c](Canvas& canvas) {
            canvas.draw_polyline(c.points, Color(1, 1, 1), c.width, c.antialiased);
        });
        EXPECT_EQ(recorded.vertices().size(), c.vertices);
        EXPECT_NEAR(covered_area(recorded), c.area, 1e-3F);
        for (const CanvasVertex& v : recorded.vertices()) {
            // The faded edge lies a feather beyond the half width, from the line's axis (y = 0).
            if (v.color.a == 0.0F) {
                // Half the width of 2 is 1, and the feather adds 1 more. The other rows draw in
                // opaque white and do not get here.
                EXPECT_FLOAT_EQ(std::fabs(v.position.y), 2.0F);
            }
        }
    }
}

TEST(CanvasDrawing, RectsCirclesArcsAndPolygons) {
    struct Case {
        const char* name;
        std::function<void(Canvas&)> paint;
        float area;
    };
    const Color white(1, 1, 1);
    // The inner outline covers 10 * 10 - 6 * 6 = 64, as 2 px are taken off at each edge. The ring
    // of radius 20 and width 4 reaches from 18 to 22. With radius 10 and width 20 the inner radius
    // is 0, which leaves a disc of radius 20.
    const Case cases[] = {
        {"filled rect", [&](Canvas& c) { c.draw_rect(Rect2(5, 5, 10, 20), white); }, 200},
        {"outline inside the edges", [&](Canvas& c) { c.draw_rect(Rect2(0, 0, 10, 10), white, false, 2); }, 64},
        {"outline wider than the rect fills it", [&](Canvas& c) { c.draw_rect(Rect2(0, 0, 2, 2), white, false, 4); },
         4},
        {"circle", [&](Canvas& c) { c.draw_circle({0, 0}, 20, white); }, 20 * 20 * kPi},
        {"ring centred on its radius", [&](Canvas& c) { c.draw_circle({0, 0}, 20, white, false, 4); },
         (22 * 22 - 18 * 18) * kPi},
        {"ring as wide as its radius is a disc", [&](Canvas& c) { c.draw_circle({0, 0}, 10, white, false, 20); },
         20 * 20 * kPi},
        {"convex polygon of either winding",
         [&](Canvas& c) {
             const Vector2 quad[] = {{0, 0}, {0, 10}, {20, 10}, {20, 0}};
             c.draw_convex_polygon(quad, white);
         },
         200},
        {"a strip: every point after the second adds a triangle",
         [&](Canvas& c) {
             // A strip joins each three consecutive points. These points go round the square, so
             // the two triangles overlap, and the area is 100 because 50 + 50 are counted
             // separately.
             const Vector2 square[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
             // A single colour serves all the points.
             const Color one[] = {white};
             c.draw_triangle_strip(square, one);
         },
         100},
        {"half-circle arc", [&](Canvas& c) { c.draw_arc({0, 0}, 10, 0, kPi, 64, white, 2); }, 10 * kPi * 2},
        {"concave polygon",
         [&](Canvas& c) {
             const Vector2 l[] = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
             c.draw_colored_polygon(l, white);
         },
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture f;
        const CanvasCommands& recorded = record(f, c.paint);
        // Round shapes are drawn with straight edges and fall a little short of the exact area, so
        // 1% is allowed.
        EXPECT_NEAR(covered_area(recorded), c.area, c.area * 0.01F);
    }

    // A circle's rim lies on its radius.
    RenderFixture f;
    const CanvasCommands& circle = record(f, [&](Canvas& c) { c.draw_circle({5, 5}, 30, white); });
    // The area check is too coarse for this: a rim 0.1 px short of 30 changes the area by only
    // about 0.7%. The first vertex is not held to the rim, so the loop starts at 1.
    for (size_t i = 1; i < circle.vertices().size(); ++i) {
        EXPECT_NEAR(circle.vertices()[i].position.distance_to({5, 5}), 30.0F, 1e-3F);
    }
}

TEST(CanvasDrawing, PolygonColoursUvsAndBadInput) {
    RenderFixture f;
    const auto atlas = solid_texture(20, 20);
    // The region is the top right quarter of the atlas, so its UVs from 0 to 1 map to 0.5 to 1
    // across and 0 to 0.5 down.
    const auto region = AtlasTexture::create(atlas, Rect2(10, 0, 10, 10));
    const Vector2 triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    const Color colours[] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    const Vector2 uvs[] = {{0, 0}, {1, 0}, {0, 1}};
    LogCapture log;
    const CanvasCommands& recorded = record(f, [&](Canvas& c) {
        c.draw_polygon(triangle, colours, uvs, region);
        // From here on the calls are refused. Each logs one error and records nothing, which is
        // why only the first triangle's 3 vertices remain.
        c.draw_polygon(triangle, std::span<const Color>(colours, 2));  // neither one nor one per point
        const Vector2 line[] = {{0, 0}, {1, 1}};
        c.draw_colored_polygon(line, Color(1, 1, 1));
        const Vector2 arrow[] = {{0, 0}, {10, 5}, {0, 10}, {3, 5}};  // concave
        c.draw_convex_polygon(arrow, Color(1, 1, 1), true);
        // One colour is a valid count, so the complaint here is about having only two points.
        c.draw_triangle_strip(line, std::span<const Color>(colours, 1));
        c.draw_triangle_strip(triangle, std::span<const Color>(colours, 2));
    });
    ASSERT_EQ(recorded.vertices().size(), 3U);
    EXPECT_EQ(recorded.vertices()[1].color, Color(0, 1, 0));
    // UVs of the region become UVs of its atlas.
    EXPECT_EQ(recorded.vertices()[1].uv, Vector2(1, 0));
    // (0, 1) in the region is the pixel (10, 10) of the 20 px atlas, hence (0.5, 0.5).
    EXPECT_EQ(recorded.vertices()[2].uv, Vector2(0.5F, 0.5F));
    // The run holds the atlas itself and not the region.
    EXPECT_EQ(recorded.runs()[0].texture.get(), atlas.get());
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 5U);
    EXPECT_TRUE(log.contains(LogLevel::Error, "draw_polygon of 3 points with 2 colours"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "draw_convex_polygon of 4 points that are not a convex shape"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "draw_triangle_strip of 2 points"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "draw_triangle_strip of 3 points with 2 colours"));
}

TEST(CanvasDrawing, TexturesTilesTransformsAndMirrors) {
    RenderFixture f;
    const auto floor = solid_texture(16, 8);
    const CanvasCommands& recorded = record(f, [&](Canvas& c) {
        c.draw_texture(floor, {2, 3}, Color(1, 1, 1, 0.5F));
        c.draw_texture_rect(floor, Rect2(0, 0, 64, 16), true);
        // A negative width mirrors the picture in place. The rect still covers x from 10 to 26 and
        // does not extend to the left of 10.
        c.draw_texture_rect(floor, Rect2(10, 0, -16, 8), false);
        c.draw_set_transform({100, 0}, kPi / 2, {2, 2});
        c.draw_texture_rect_region(floor, Rect2(0, 0, 4, 4), Rect2(8, 0, 8, 8));
        c.draw_set_transform({});
        c.draw_rect(Rect2(0, 0, 1, 1), Color(1, 1, 1));
    });
    const auto& v = recorded.vertices();
    // Five draws of four vertices each, in call order, so draw n starts at v[4 * n]. The first
    // vertex of a draw is its top left corner before mirroring or turning, and the third is the
    // opposite one.
    ASSERT_EQ(v.size(), 20U);
    EXPECT_EQ(v[0].position, Vector2(2, 3));
    EXPECT_EQ(v[2].position, Vector2(18, 11));
    EXPECT_EQ(v[0].color.a, 0.5F);
    EXPECT_EQ(v[6].uv, Vector2(4, 2));             // tiled: 64 × 16 px of a 16 × 8 texture
    EXPECT_EQ(v[8].position, Vector2(26, 0));      // mirrored within [10, 26]: the left of the picture on the right
    EXPECT_EQ(v[8].uv, Vector2(0, 0));
    EXPECT_EQ(v[10].position, Vector2(10, 8));
    EXPECT_EQ(v[10].uv, Vector2(1, 1));
    EXPECT_EQ(v[12].position, Vector2(100, 0));    // the region, turned a quarter and doubled
    EXPECT_EQ(v[12].uv, Vector2(0.5F, 0));
    // The corner (4, 4) is doubled to (8, 8), turned to (-8, 8) and moved by 100 to (92, 8). The
    // cosine of a float quarter turn is not exactly 0, so this is compared with a tolerance.
    EXPECT_NEAR(v[14].position.x, 92.0F, 1e-4F);
    EXPECT_NEAR(v[14].position.y, 8.0F, 1e-4F);
    EXPECT_EQ(v[16].position, Vector2(0, 0));      // the transform was reset
    ASSERT_EQ(recorded.runs().size(), 2U);         // the textured draws share a run; the plain rect has its own
    // Four textured rects of two triangles each: 4 * 6 = 24 indices.
    EXPECT_EQ(recorded.runs()[0].index_count, 24U);
}

// Glyphs 4 px wide on a 6 px advance; a space only advances; 'Z' is missing (its box is tested with the fonts).
class TestFont : public Font {
public:
    std::shared_ptr<Texture> atlas = solid_texture(32, 32);

    bool get_glyph(char32_t codepoint, float size, Glyph& glyph) const override {
        // The metrics are laid out for size 10 and scale from there, so size 20 doubles them.
        const float scale = size / 10.0F;
        if (codepoint == U'Z') return false;
        // Clears what the caller's glyph held before, so a space does not keep the texture or box
        // of the letter in front of it.
        glyph = {};
        glyph.advance = 6 * scale;
        if (codepoint != U' ') {
            glyph.texture = atlas;
            glyph.source = Rect2(0, 0, 4, 10);
            glyph.size = Vector2{4, 10} * scale;
            // y grows downwards, so the negative offset puts the top of the box above the
            // baseline.
            glyph.offset = Vector2{0, -10} * scale;
        }
        return true;
    }
    float get_ascent(float size) const override { return size; }
    float get_descent(float size) const override { return size * 0.1F; }
};

TEST(CanvasDrawing, StringsFollowGlyphAdvancesFromTheBaseline) {
    const TestFont font;
    // Three advances of 6. The last one counts in full, although the letter itself is only 4 px
    // wide.
    EXPECT_FLOAT_EQ(font.get_string_width("A B", 10), 18);
    EXPECT_FLOAT_EQ(font.get_height(10), 11);

    struct Case {
        const char* name;
        HorizontalAlignment alignment;
        float width;
        float first_x;
    };
    // The text is 18 px wide, so centring in 100 starts at 5 + 41 = 46 and right alignment at 5 +
    // 82 = 87. A width of -1 leaves no box to align in, and even Right starts at the position.
    const Case cases[] = {
        {"left", HorizontalAlignment::Left, 100, 5},
        {"centred in the width", HorizontalAlignment::Center, 100, 5 + (100 - 18) / 2.0F},
        {"right-aligned", HorizontalAlignment::Right, 100, 5 + 100 - 18},
        {"no width: aligned at the position", HorizontalAlignment::Right, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture f;
        const CanvasCommands& recorded = record(f, [&](Canvas& canvas) {
            canvas.draw_string(font, {5, 50}, "A B", c.alignment, c.width, 10, Color(1, 1, 0));
        });
        ASSERT_EQ(recorded.vertices().size(), 8U);  // A and B; the space draws nothing
        EXPECT_FLOAT_EQ(recorded.vertices()[0].position.x, c.first_x);
        EXPECT_FLOAT_EQ(recorded.vertices()[0].position.y, 40);      // its top, 10 px above the baseline
        // B comes after two advances, those of A and the space: 2 * 6 = 12.
        EXPECT_FLOAT_EQ(recorded.vertices()[4].position.x, c.first_x + 12);
        EXPECT_EQ(recorded.vertices()[0].color, Color(1, 1, 0));
    }

    RenderFixture f;
    const CanvasCommands& outlined = record(f, [&](Canvas& canvas) {
        canvas.draw_string_outline(font, {0, 20}, "A", HorizontalAlignment::Left, -1, 20, 2, Color(0, 0, 0));
    });
    // Whole-pixel offsets with x² + y² <= 4, leaving out (0, 0): four at distance 1, four diagonal
    // ones and four at distance 2. Each draws the glyph once, with four vertices.
    EXPECT_EQ(outlined.vertices().size(), 12U * 4);  // the 12 whole-pixel offsets within 2 px
    // At size 20 the glyph's top lies 20 px above the baseline at 20, so at 0. The first copy is
    // the one shifted up by 2.
    EXPECT_FLOAT_EQ(outlined.vertices()[0].position.y, 20 - 20 - 2);
}

TEST(CanvasDrawing, UnicodeTextIsDecoded) {
    // Sequences of one, two, three and four bytes. The two-byte one, worked: 0x03 * 64 + 0x29 =
    // 0xE9.
    EXPECT_EQ(utf8_to_codepoints("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
              (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
    // The text ends before the second byte that this lead byte announces, and one replacement
    // character takes its place.
    EXPECT_EQ(utf8_to_codepoints("\xC3"), std::u32string{0xFFFD});
    // Bad bytes are replaced one by one and decoding goes on with the next, so the '!' after them
    // survives.
    EXPECT_EQ(utf8_to_codepoints("\xC0\xAF!"), (std::u32string{0xFFFD, 0xFFFD, U'!'}));  // overlong
    EXPECT_EQ(utf8_to_codepoints("\xED\xA0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));  // a surrogate
}

}  // namespace
}  // namespace engine
