#pragma once
// Reading a bonus map or an item record: absent keys count 0 and a switch that is on counts 1.

#include <string_view>

#include "engine/core/variant.h"

namespace bonus_values {

inline double number(const engine::Variant& value) {
    if (value.is_bool()) return value.as_bool() ? 1.0 : 0.0;
    return value.as_real();
}

inline double of(const engine::Dictionary& values, std::string_view key) {
    const engine::Variant* found = values.find(key);
    return found ? number(*found) : 0.0;
}

}  // namespace bonus_values
