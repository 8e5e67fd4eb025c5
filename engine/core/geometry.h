/*
 * Small value types for points, areas and colours, whose operations return new values; only the
 * compound assignments change their operand. Rects store a position and a size and derive the far
 * corner as their sum, so containment, overlap and union all rest on that sum. Colours are
 * computed in floats and become bytes only through to_8bit.
 */
#pragma once
// 2D and 3D vectors, rectangles and colours.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <optional>
#include <type_traits>

namespace engine {

struct Vector2 {
    float x = 0.0F;
    float y = 0.0F;

    constexpr Vector2() = default;
    // Takes any mix of arithmetic types, so {1, 2.5} needs no casts; integers above 16777216 may
    // be rounded by the float.
    template <typename X, typename Y>
        requires std::is_arithmetic_v<X> && std::is_arithmetic_v<Y>
    constexpr Vector2(X x_, Y y_) : x(static_cast<float>(x_)), y(static_cast<float>(y_)) {}

    // The vector that means "no point".
    static constexpr Vector2 inf() {
        // Infinity equals itself, so a result can be compared with inf() by ==, which a NaN would
        // not allow.
        return {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    // Component by component: (2, 3) * (4, 5) is (8, 15), while dot gives 23.
    constexpr Vector2 operator*(Vector2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(Vector2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    // Exact, with no tolerance: vectors that differ only by rounding are unequal.
    constexpr bool operator==(const Vector2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // Spares the square root when comparing distances, provided the limit is squared too: within 5
    // means at most 25.
    constexpr float length_squared() const { return x * x + y * y; }
    // Normalising the zero vector gives zero.
    Vector2 normalized() const {
        const float l = length();
        return l == 0.0F ? Vector2{} : Vector2{x / l, y / l};
    }
    constexpr float dot(Vector2 o) const { return x * o.x + y * o.y; }
    // Signed, so the order matters: (1, 0) with (0, 1) gives 1 and the reverse gives -1. Parallel
    // vectors give 0.
    constexpr float cross(Vector2 o) const { return x * o.y - y * o.x; }
    float distance_to(Vector2 o) const { return (o - *this).length(); }
    constexpr float distance_squared_to(Vector2 o) const { return (o - *this).length_squared(); }
    float angle() const { return std::atan2(y, x); }
    static Vector2 from_angle(float radians) { return {std::cos(radians), std::sin(radians)}; }
    // A positive angle turns +x toward +y: a quarter turn takes (1, 0) to (0, 1). orthogonal()
    // turns the other way and gives (0, -1).
    Vector2 rotated(float radians) const {
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // The weight is not clamped: 0 stays here, 1 arrives at the target and 1.5 goes half as far
    // again.
    constexpr Vector2 lerp(Vector2 to, float weight) const { return *this + (to - *this) * weight; }
    Vector2 move_toward(Vector2 to, float delta) const {
        const Vector2 d = to - *this;
        const float l = d.length();
        // Stops at the target: from (0, 0) to (10, 0), a delta of 4 gives (4, 0) and a delta of 12
        // gives (10, 0). A negative delta moves away, and the zero test then prevents a division
        // by zero when both points coincide.
        return (l <= delta || l == 0.0F) ? to : *this + d / l * delta;
    }
    Vector2 limit_length(float max_length) const {
        const float l = length();
        // Only ever shortens: (3, 4) limited to 2.5 becomes (1.5, 2). The l > 0 test keeps the
        // zero vector from being divided by its length when max_length is negative.
        return (l > 0.0F && l > max_length) ? *this / l * max_length : *this;
    }
    Vector2 abs() const { return {std::fabs(x), std::fabs(y)}; }
    Vector2 floor() const { return {std::floor(x), std::floor(y)}; }
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    Vector2 round() const { return {std::round(x), std::round(y)}; }
    Vector2 ceil() const { return {std::ceil(x), std::ceil(y)}; }
    Vector2 orthogonal() const { return {y, -x}; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector2i {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Vector2i() = default;
    constexpr Vector2i(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    constexpr Vector2i operator+(Vector2i o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2i operator-(Vector2i o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2i operator*(int32_t s) const { return {x * s, y * s}; }
    constexpr Vector2i operator-() const { return {-x, -y}; }
    constexpr Vector2i& operator+=(Vector2i o) { x += o.x; y += o.y; return *this; }
    constexpr bool operator==(const Vector2i&) const = default;
    // Ordered by y, then x, so that sorted containers of cells are deterministic.
    constexpr bool operator<(const Vector2i& o) const { return y != o.y ? y < o.y : x < o.x; }
    constexpr Vector2 to_vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
};

struct Vector3 {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    constexpr bool operator==(const Vector3&) const = default;
};

// A negative size is kept as given, and has_point is then false for every point; call abs() first
// where the corners may come in either order.
struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vector2 p, Vector2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}
    constexpr bool operator==(const Rect2&) const = default;

    constexpr Vector2 end() const { return position + size; }
    constexpr Vector2 get_center() const { return position + size * 0.5F; }
    constexpr float get_area() const { return size.x * size.y; }
    // Tests both sides, since two negative sides would multiply to a positive area.
    constexpr bool has_area() const { return size.x > 0.0F && size.y > 0.0F; }
    // Lower edges are inside, upper edges are outside.
    constexpr bool has_point(Vector2 p) const {
        // Adjoining rects therefore never both claim a point: with x 0 and width 10, x = 10
        // belongs to the neighbour.
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    // Rects that only share an edge do not intersect.
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    // Upper edges count as inside here, unlike in has_point, so a rect encloses itself.
    constexpr bool encloses(const Rect2& o) const {
        return o.position.x >= position.x && o.position.y >= position.y && o.end().x <= end().x &&
               o.end().y <= end().y;
    }
    // The size changes by twice the amount, as both sides move: (10, 10, 20, 20) grown by 2 is (8,
    // 8, 24, 24). A negative amount shrinks, and beyond half a side it leaves a negative size.
    constexpr Rect2 grow(float by) const { return {position - Vector2{by, by}, size + Vector2{by * 2, by * 2}}; }
    constexpr Rect2 grow_individual(float left, float top, float right, float bottom) const {
        return {position - Vector2{left, top}, size + Vector2{left + right, top + bottom}};
    }
    // The smallest rect holding both (union).
    Rect2 merge(const Rect2& o) const {
        // A rect without area still counts through its position: merging the default rect with
        // (10, 10, 5, 5) gives (0, 0, 15, 15). Start a running union from the first real rect.
        const Vector2 lo{std::fmin(position.x, o.position.x), std::fmin(position.y, o.position.y)};
        const Vector2 hi{std::fmax(end().x, o.end().x), std::fmax(end().y, o.end().y)};
        return {lo, hi - lo};
    }
    // The overlap; an empty rect when there is none.
    Rect2 intersection(const Rect2& o) const {
        // Without this, rects that lie apart would give hi below lo and so a negative size. The
        // empty result sits at the origin, so its position carries no meaning.
        if (!intersects(o)) return {};
        const Vector2 lo{std::fmax(position.x, o.position.x), std::fmax(position.y, o.position.y)};
        const Vector2 hi{std::fmin(end().x, o.end().x), std::fmin(end().y, o.end().y)};
        return {lo, hi - lo};
    }
    // Relies on merge counting a rect of zero size. The point may land on an upper edge, where
    // has_point is false: (0, 0, 10, 10) expanded to (15, 5) is (0, 0, 15, 10).
    Rect2 expand(Vector2 p) const { return merge({p, {}}); }
    // The same rect with a non-negative size.
    Rect2 abs() const {
        // Position (10, 0) with size (-4, 3) becomes position (6, 0) with size (4, 3).
        return {{std::fmin(position.x, end().x), std::fmin(position.y, end().y)}, size.abs()};
    }
};

// Covers whole cells from position up to but not including end(): x 2 with width 3 is columns 2, 3
// and 4. Position plus size must fit int32_t.
struct Rect2i {
    Vector2i position;
    Vector2i size;

    constexpr Rect2i() = default;
    constexpr Rect2i(Vector2i p, Vector2i s) : position(p), size(s) {}
    constexpr Rect2i(int32_t x, int32_t y, int32_t w, int32_t h) : position(x, y), size(w, h) {}
    constexpr bool operator==(const Rect2i&) const = default;

    constexpr Vector2i end() const { return position + size; }
    // Widened before multiplying: 65536 by 65536 is 4294967296, which int32_t cannot hold.
    constexpr int64_t get_area() const { return static_cast<int64_t>(size.x) * size.y; }
    constexpr bool has_area() const { return size.x > 0 && size.y > 0; }
    constexpr bool has_point(Vector2i p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    constexpr bool intersects(const Rect2i& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    constexpr Rect2i intersection(const Rect2i& o) const {
        if (!intersects(o)) return {};
        const Vector2i lo{position.x > o.position.x ? position.x : o.position.x,
                          position.y > o.position.y ? position.y : o.position.y};
        const Vector2i hi{end().x < o.end().x ? end().x : o.end().x, end().y < o.end().y ? end().y : o.end().y};
        return {lo, hi - lo};
    }
    constexpr Rect2i merge(const Rect2i& o) const {
        const Vector2i lo{position.x < o.position.x ? position.x : o.position.x,
                          position.y < o.position.y ? position.y : o.position.y};
        const Vector2i hi{end().x > o.end().x ? end().x : o.end().x, end().y > o.end().y ? end().y : o.end().y};
        return {lo, hi - lo};
    }
    constexpr Rect2i grow(int32_t by) const { return {position - Vector2i{by, by}, size + Vector2i{by * 2, by * 2}}; }
    constexpr Rect2 to_rect2() const { return {position.to_vector2(), size.to_vector2()}; }
};

// Channels normally run from 0 to 1, but neither construction nor arithmetic clamps them, so
// values outside that range last until to_8bit. The default is opaque black.
struct Color {
    float r = 0.0F;
    float g = 0.0F;
    float b = 0.0F;
    float a = 1.0F;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0F) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    // "#rrggbb" or "#rrggbbaa" (the '#' is optional); nullopt for anything else.
    static std::optional<Color> from_html(std::string_view text);
    // Like from_html, for constants known to be valid; an invalid text gives opaque magenta and logs an error.
    static Color hex(std::string_view text);
    static constexpr Color from_rgba8(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t a8 = 255) {
        return {r8 / 255.0F, g8 / 255.0F, b8 / 255.0F, a8 / 255.0F};
    }

    constexpr Color lerp(const Color& to, float weight) const {
        return {r + (to.r - r) * weight, g + (to.g - g) * weight, b + (to.b - b) * weight, a + (to.a - a) * weight};
    }
    // c + (1 − c)·amount on RGB, alpha kept.
    constexpr Color lightened(float amount) const {
        return {r + (1.0F - r) * amount, g + (1.0F - g) * amount, b + (1.0F - b) * amount, a};
    }
    // c·(1 − amount) on RGB, alpha kept.
    constexpr Color darkened(float amount) const {
        return {r * (1.0F - amount), g * (1.0F - amount), b * (1.0F - amount), a};
    }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // Alpha is multiplied too, so opaque white leaves a colour unchanged.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }

    // 8-bit channel of a 0..1 real: round(clamp(v) · 255).
    static uint8_t to_8bit(float v);
    // Reverses from_rgba8: 128 is stored as about 0.502 and comes back as 128.
    uint8_t r8() const { return to_8bit(r); }
    uint8_t g8() const { return to_8bit(g); }
    uint8_t b8() const { return to_8bit(b); }
    uint8_t a8() const { return to_8bit(a); }
    // Packed word with bytes R, G, B, A from the most significant down.
    uint32_t to_rgba32() const;
    // "rrggbbaa", lower case.
    std::string to_html() const;
};

}  // namespace engine
