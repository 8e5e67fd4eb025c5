/*
 * Turns the loosely typed values of a loaded save into checked C++ values and writes new ones
 * back. The string-keyed readers share one pattern: nil means absent and gives the default
 * silently, while a wrong type gives the default with a warning. The overloads for save_keys
 * entries unpack section, key, range and default and pass them on to those readers, except the
 * value() pair, which hands out the raw variant. Writers change the ConfigFile they are given and
 * do not commit it.
 */
#include "Scripts/progress/save_values.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace save_values {

namespace {

// The names are string views, which need not end in a null byte, so each is printed with an
// explicit length.
void warn_damaged(std::string_view section, std::string_view key, const char* expected) {
    engine::log_warning(engine::format("Save value %.*s/%.*s is not %s; its default is used.",
                                       static_cast<int>(section.size()), section.data(), static_cast<int>(key.size()),
                                       key.data(), expected));
}

int64_t bounded(int64_t value) { return std::clamp(value, -MAX_WHOLE, MAX_WHOLE); }

}  // namespace

// A real is refused even when it is whole: 3.0 gives the fallback, not 3.
int64_t whole_value(const engine::Variant& value, int64_t fallback) {
    if (!value.is_int()) return fallback;
    return bounded(value.as_int());
}

double number_value(const engine::Variant& value, double fallback) {
    const std::optional<double> number = value.to_number();
    // Infinity and NaN count as damage too, since either would spread through every sum it enters.
    if (!number || !std::isfinite(*number)) return fallback;
    return *number;
}

bool int_within(const engine::Variant& value, int64_t low, int64_t high) {
    return value.is_int() && value.as_int() >= low && value.as_int() <= high;
}

int64_t whole(const engine::ConfigFile& save, std::string_view section, std::string_view key, int64_t fallback) {
    const engine::Variant value = save.get_value(section, key);
    if (value.is_nil()) return fallback;
    if (!value.is_int()) {
        warn_damaged(section, key, "a whole number");
        return fallback;
    }
    const int64_t stored = value.as_int();
    // A value that bounding changes was out of range: 5,000,000,000,000 is reported and read as
    // 1,000,000,000,000.
    if (stored != bounded(stored)) {
        engine::log_warning(engine::format(
            "Save value %.*s/%.*s is out of range; it is read as %lld.", static_cast<int>(section.size()),
            section.data(), static_cast<int>(key.size()), key.data(), static_cast<long long>(bounded(stored))));
    }
    return bounded(stored);
}

int64_t whole_at_least(const engine::ConfigFile& save, std::string_view section, std::string_view key, int64_t minimum,
                       int64_t fallback) {
    // The minimum is applied last, so it also raises a fallback that lies below it.
    return std::max(minimum, whole(save, section, key, fallback));
}

// Needs low <= high, as std::clamp requires. A value outside low..high but within MAX_WHOLE is
// pulled in without a warning: a stored stage of 9 in the range 1 to 5 reads as 5.
int64_t whole_clamped(const engine::ConfigFile& save, std::string_view section, std::string_view key, int64_t low,
                      int64_t high, int64_t fallback) {
    return std::clamp(whole(save, section, key, fallback), low, high);
}

double real(const engine::ConfigFile& save, std::string_view section, std::string_view key, double fallback) {
    const engine::Variant value = save.get_value(section, key);
    if (value.is_nil()) return fallback;
    // NaN can serve as the mark for "unusable" because number_value never returns a stored NaN as
    // a number.
    const double number = number_value(value, std::nan(""));
    if (std::isnan(number)) {
        warn_damaged(section, key, "a finite number");
        return fallback;
    }
    return number;
}

bool flag(const engine::ConfigFile& save, std::string_view section, std::string_view key, bool fallback) {
    const engine::Variant value = save.get_value(section, key);
    if (value.is_nil()) return fallback;
    if (!value.is_bool()) {
        warn_damaged(section, key, "a boolean");
        return fallback;
    }
    return value.as_bool();
}

std::string text(const engine::ConfigFile& save, std::string_view section, std::string_view key,
                 std::string_view fallback) {
    const engine::Variant value = save.get_value(section, key);
    if (value.is_nil()) return std::string(fallback);
    if (!value.is_string()) {
        warn_damaged(section, key, "a text");
        return std::string(fallback);
    }
    return value.as_string();
}

engine::Array list(const engine::ConfigFile& save, std::string_view section, std::string_view key) {
    const engine::Variant value = save.get_value(section, key);
    if (value.is_nil()) return {};
    if (!value.is_array()) {
        warn_damaged(section, key, "a list");
        return {};
    }
    return value.as_array();
}

engine::Dictionary map(const engine::ConfigFile& save, std::string_view section, std::string_view key) {
    const engine::Variant value = save.get_value(section, key);
    if (value.is_nil()) return {};
    if (!value.is_dictionary()) {
        warn_damaged(section, key, "a map");
        return {};
    }
    return value.as_dictionary();
}

int64_t read(const engine::ConfigFile& save, const save_keys::Whole& value) {
    return whole_clamped(save, value.section, value.key, value.low, value.high, value.fallback);
}

// Skips the entry's low and high: a stored hero level of -3 comes back as -3 here, but as 1 from
// read().
int64_t stored(const engine::ConfigFile& save, const save_keys::Whole& value) {
    return whole(save, value.section, value.key, value.fallback);
}

int64_t whole(const engine::ConfigFile& save, const save_keys::Place& place, int64_t fallback) {
    return whole(save, place.section, place.key, fallback);
}

engine::Variant value(const engine::ConfigFile& save, const save_keys::Place& place) {
    return save.get_value(place.section, place.key);
}

// The default stands in for an absent key only; a value of the wrong type comes back as it is.
engine::Variant value(const engine::ConfigFile& save, const save_keys::Whole& value) {
    return save.get_value(value.section, value.key, value.fallback);
}

std::string text(const engine::ConfigFile& save, const save_keys::Place& place, std::string_view fallback) {
    return text(save, place.section, place.key, fallback);
}

// Stores the amount without applying the entry's range; read() applies it the next time.
void write(engine::ConfigFile& save, const save_keys::Whole& value, int64_t amount) {
    save.set_value(value.section, value.key, amount);
}

bool read(const engine::ConfigFile& save, const save_keys::Flag& value) {
    return flag(save, value.section, value.key, value.fallback);
}

void write(engine::ConfigFile& save, const save_keys::Flag& value, bool on) {
    save.set_value(value.section, value.key, on);
}

// Starts from the ranged read, so a stored -20 crystals plus 5 is written as 5, not -15. The sum
// itself is written unclamped.
void add(engine::ConfigFile& save, const save_keys::Whole& value, int64_t amount) {
    write(save, value, read(save, value) + amount);
}

engine::Array list(const engine::ConfigFile& save, const save_keys::Place& entry) {
    return list(save, entry.section, entry.key);
}

engine::Dictionary map(const engine::ConfigFile& save, const save_keys::Place& entry) {
    return map(save, entry.section, entry.key);
}

void write(engine::ConfigFile& save, const save_keys::Place& entry, engine::Variant value) {
    save.set_value(entry.section, entry.key, std::move(value));
}

void queue_reward(engine::ConfigFile& save, engine::Dictionary reward) {
    queue_rewards(save, engine::Array{std::move(reward)});
}

void queue_rewards(engine::ConfigFile& save, const engine::Array& rewards) {
    // Returning early keeps an empty call from creating the key or replacing a damaged queue with
    // an empty list.
    if (rewards.empty()) return;
    // The queue is copied out, extended at the end and written back whole, which keeps the
    // first-in, first-out order. A damaged queue reads as empty, so the new entries then replace
    // it.
    engine::Array queue = list(save, save_keys::PENDING_REWARDS);
    for (const engine::Variant& reward : rewards) queue.push_back(reward);
    write(save, save_keys::PENDING_REWARDS, std::move(queue));
}

}  // namespace save_values
