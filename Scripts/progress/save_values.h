#pragma once
// Typed, range-checked reads of a loaded save. A value of the wrong type reads as the fallback and a whole number
// beyond MAX_WHOLE is pulled back to it, each with a warning naming the key, so a damaged file can never drive a
// rule into overflow or an index out of range.

#include <cstdint>
#include <string>
#include <string_view>

#include "Scripts/progress/save_keys.h"
#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace save_values {

inline constexpr int64_t MAX_WHOLE = save_keys::MAX_WHOLE;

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

// A named value read in its range (absent or damaged: its default), and written.
int64_t read(const engine::ConfigFile& save, const save_keys::Whole& value);
void write(engine::ConfigFile& save, const save_keys::Whole& value, int64_t amount);
// As stored, only pulled into ±MAX_WHOLE (absent or damaged: its default), for rules that judge the range
// themselves.
int64_t stored(const engine::ConfigFile& save, const save_keys::Whole& value);
int64_t whole(const engine::ConfigFile& save, const save_keys::Place& place, int64_t fallback);
// Unchecked, for rules that judge the stored type themselves.
engine::Variant value(const engine::ConfigFile& save, const save_keys::Place& place);
// Unchecked, its default when absent.
engine::Variant value(const engine::ConfigFile& save, const save_keys::Whole& value);
std::string text(const engine::ConfigFile& save, const save_keys::Place& place, std::string_view fallback);
// A yes/no value (absent or damaged: its default), and written.
bool read(const engine::ConfigFile& save, const save_keys::Flag& value);
void write(engine::ConfigFile& save, const save_keys::Flag& value, bool on);
// Writes the value read in its range plus `amount`.
void add(engine::ConfigFile& save, const save_keys::Whole& value, int64_t amount);
engine::Array list(const engine::ConfigFile& save, const save_keys::Place& entry);
engine::Dictionary map(const engine::ConfigFile& save, const save_keys::Place& entry);
void write(engine::ConfigFile& save, const save_keys::Place& entry, engine::Variant value);
// Append reward entries to the reveal queue; none writes nothing.
void queue_reward(engine::ConfigFile& save, engine::Dictionary reward);
void queue_rewards(engine::ConfigFile& save, const engine::Array& rewards);

// The same rule for a value already taken out of a list or map: whole numbers only, pulled into ±MAX_WHOLE.
int64_t whole_value(const engine::Variant& value, int64_t fallback);
// An int or finite real as a double, else the fallback.
double number_value(const engine::Variant& value, double fallback);
// A stored int (never a real or a text) within [low, high], for rules that refuse a damaged value outright.
bool int_within(const engine::Variant& value, int64_t low, int64_t high);

}  // namespace save_values
