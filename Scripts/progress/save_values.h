#pragma once
// Typed, range-checked reads of a loaded save. A value of the wrong type reads as the fallback and a whole number
// beyond MAX_WHOLE is pulled back to it, each with a warning naming the key, so a damaged file can never drive a
// rule into overflow or an index out of range.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace save_values {

// Far above any count or unix time the game stores, and small enough that the sums and products of the rules
// (EXP in hundredths, stage indices, level costs) stay exact in 64 bits.
inline constexpr int64_t MAX_WHOLE = 1'000'000'000'000;

int64_t whole(const engine::ConfigFile& save, std::string_view section, std::string_view key, int64_t fallback);
int64_t whole_at_least(const engine::ConfigFile& save, std::string_view section, std::string_view key, int64_t minimum,
                       int64_t fallback);
int64_t whole_clamped(const engine::ConfigFile& save, std::string_view section, std::string_view key, int64_t low,
                      int64_t high, int64_t fallback);
// An int or a finite real.
double real(const engine::ConfigFile& save, std::string_view section, std::string_view key, double fallback);
bool flag(const engine::ConfigFile& save, std::string_view section, std::string_view key, bool fallback);
std::string text(const engine::ConfigFile& save, std::string_view section, std::string_view key,
                 std::string_view fallback = {});
// Empty when absent or of another type.
engine::Array list(const engine::ConfigFile& save, std::string_view section, std::string_view key);
engine::Dictionary map(const engine::ConfigFile& save, std::string_view section, std::string_view key);

// The same rule for a value already taken out of a list or map: whole numbers only, pulled into ±MAX_WHOLE.
int64_t whole_value(const engine::Variant& value, int64_t fallback);
// An int or finite real as a double, else the fallback.
double number_value(const engine::Variant& value, double fallback);

}  // namespace save_values
