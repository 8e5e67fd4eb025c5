/*
 * Walks one cursor over a borrowed byte view; fixed-size reads go through read_bytes, which checks
 * the length before the cursor moves.
 */
#include "engine/core/binary_reader.h"

namespace engine {

bool BinaryReader::seek(size_t position) {
    if (position > bytes_.size()) return false;
    position_ = position;
    return true;
}

std::optional<uint32_t> BinaryReader::read_u32_le() {
    const std::optional<std::string_view> bytes = read_bytes(4);
    if (!bytes) return std::nullopt;
    uint32_t value = 0;
    // The first byte is the lowest, so 01 02 00 00 gives 513; the unsigned char cast stops bytes
    // from 0x80 up sign-extending.
    for (size_t i = 0; i < 4; ++i) value |= uint32_t{static_cast<unsigned char>((*bytes)[i])} << (8 * i);
    return value;
}

std::optional<std::string_view> BinaryReader::read_bytes(size_t count) {
    if (count > remaining()) return std::nullopt;
    const std::string_view bytes = bytes_.substr(position_, count);
    position_ += count;
    return bytes;
}

std::string_view BinaryReader::read_to_end() {
    const std::string_view rest = bytes_.substr(position_);
    position_ = bytes_.size();
    return rest;
}

}  // namespace engine
