/*
 * Percent-encodes text byte by byte, so a space becomes %20 and not a plus sign.
 */
#include "engine/core/uri.h"

#include <cstdint>

namespace engine {

namespace {
constexpr bool is_unreserved(uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '_' || byte == '.' || byte == '~';
}
}  // namespace

std::string uri_encode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // The unsigned cast keeps bytes from 0x80 up from giving a negative index into HEX: C3 A9
        // becomes %C3%A9.
        const auto byte = static_cast<uint8_t>(c);
        if (is_unreserved(byte)) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(HEX[byte >> 4]);
            encoded.push_back(HEX[byte & 0xf]);
        }
    }
    return encoded;
}

}  // namespace engine
