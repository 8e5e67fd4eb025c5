#pragma once
// Scalar helpers whose exact rules the game depends on.

#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr double PI = 3.14159265358979323846;
inline constexpr double TAU = 2.0 * PI;

// Non-negative remainder: posmod(-1, 5) == 4.
constexpr int64_t posmod(int64_t value, int64_t modulus) {
    const int64_t r = value % modulus;
    return (r != 0 && ((r < 0) != (modulus < 0))) ? r + modulus : r;
}
inline double fposmod(double value, double modulus) {
    double r = std::fmod(value, modulus);
    if ((r < 0.0 && modulus > 0.0) || (r > 0.0 && modulus < 0.0)) r += modulus;
    return r;
}

// Half away from zero, the rounding every rule uses.
inline int64_t round_to_int(double value) { return static_cast<int64_t>(std::llround(value)); }

template <typename T>
constexpr T clamp(T value, T lo, T hi) {
    return value < lo ? lo : (hi < value ? hi : value);
}
constexpr double lerp(double from, double to, double weight) { return from + (to - from) * weight; }
inline double smoothstep(double from, double to, double x) {
    if (from == to) return x < from ? 0.0 : 1.0;
    const double t = clamp((x - from) / (to - from), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
inline double deg_to_rad(double degrees) { return degrees * PI / 180.0; }
inline double rad_to_deg(double radians) { return radians * 180.0 / PI; }

// True for a finite real with no fractional part.
inline bool is_whole_real(double value) { return std::isfinite(value) && std::trunc(value) == value; }

}  // namespace engine
