/*
 * Converts colours between float channels and their hex text or packed 8-bit form. Reading goes
 * through from_html, which hex wraps with a fallback colour. Both writers take their bytes from
 * to_8bit, so the text and the packed word always agree.
 */
#include "engine/core/geometry.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace engine {

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::from_html(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    uint8_t channels[4] = {0, 0, 0, 255};
    // Three or four pairs: "ff8000" fills 255, 128, 0 and leaves the alpha at its preset 255.
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = hex_digit(text[i * 2]);
        const int lo = hex_digit(text[i * 2 + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return from_rgba8(channels[0], channels[1], channels[2], channels[3]);
}

Color Color::hex(std::string_view text) {
    if (const auto color = from_html(text)) return *color;
    log_error("Invalid colour text: \"" + std::string(text) + "\".");
    return {1.0F, 0.0F, 1.0F, 1.0F};
}

uint8_t Color::to_8bit(float v) {
    return static_cast<uint8_t>(round_to_int(clamp(static_cast<double>(v), 0.0, 1.0) * 255.0));
}

uint32_t Color::to_rgba32() const {
    // Each byte is widened before its shift, because a uint8_t promotes to signed int and 255 <<
    // 24 would reach the sign bit.
    return (static_cast<uint32_t>(r8()) << 24U) | (static_cast<uint32_t>(g8()) << 16U) |
           (static_cast<uint32_t>(b8()) << 8U) | static_cast<uint32_t>(a8());
}

std::string Color::to_html() const {
    // Eight digits and the terminating NUL.
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x%02x", r8(), g8(), b8(), a8());
    return buffer;
}

}  // namespace engine
