#pragma once
// The answer of every operation that can fail: a Dictionary with `ok`, `message` (the text to show) and the
// operation's own keys. equipment_progress::fail builds the failure form.

#include <string>
#include <string_view>

#include "engine/core/variant.h"

namespace result_record {

inline engine::Dictionary success(std::string_view message = {}) { return {{"ok", true}, {"message", message}}; }
inline bool is_ok(const engine::Dictionary& record) { return record.get("ok").as_bool(); }
inline std::string message(const engine::Dictionary& record) { return record.get("message").as_string(); }

}  // namespace result_record
