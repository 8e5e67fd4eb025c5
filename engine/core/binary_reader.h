#pragma once
// Reads fixed-layout binary data from a byte buffer it does not own; the buffer must outlive the reader and the
// views it hands out. A read that would run past the end fails and leaves the position where it was.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/variant.h"

namespace engine {

class BinaryReader {
public:
    explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}
    explicit BinaryReader(const PackedByteArray& bytes)
        : bytes_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}
    // A reader over a temporary would dangle at once.
    explicit BinaryReader(std::string&&) = delete;
    explicit BinaryReader(PackedByteArray&&) = delete;

    size_t size() const { return bytes_.size(); }
    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }
    bool eof() const { return position_ >= bytes_.size(); }
    // Any position up to size() inclusive; false (and no move) beyond it.
    bool seek(size_t position);

    std::optional<uint32_t> read_u32_le();
    std::optional<std::string_view> read_bytes(size_t count);
    std::string_view read_to_end();

private:
    std::string_view bytes_;
    size_t position_ = 0;
};

}  // namespace engine
