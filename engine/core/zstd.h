#pragma once
// zstd decompression to a size known in advance (packed images and tables carry their decoded length).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/variant.h"

namespace engine {

// Decodes every frame of data (concatenated frames included) straight into one buffer of expected_size bytes.
// nullopt, with a warning, unless the output is exactly expected_size bytes: shorter, longer, corrupt, truncated or
// empty input never gives partial output. The only large allocation is the result itself.
std::optional<PackedByteArray> zstd_decompress(std::span<const uint8_t> data, size_t expected_size);

}  // namespace engine
