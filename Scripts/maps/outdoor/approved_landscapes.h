#pragma once
// The fixed landscape of each zone: "stages/landscapes/layout_%d.json", read, checked and cached for the process.
// Main thread only. A failed read logs one error, caches nothing and answers the empty record.

#include <cstdint>

#include "engine/core/variant.h"

namespace approved_landscapes {

inline constexpr const char* DIRECTORY = "stages/landscapes/";
// The largest layout file read, and the most props it may hold.
inline constexpr int64_t MAX_FILE_BYTES = int64_t{1} << 20;
inline constexpr size_t MAX_PROPS = 4096;

// {props: array of prop dictionaries with "at", "size", "collision" (and "collision_offset") as points, chest}.
// The answer is the cached record itself.
const engine::Dictionary& layout(int zone);
// An array of exactly two finite numbers.
bool valid_vector(const engine::Variant& value);
// Drops the cache, for tests that swap the packaged files.
void forget_cached();

}  // namespace approved_landscapes
