#pragma once
// The answer of every operation that can fail: a `Result` (whether it did, the text to show), or a struct of the
// operation's own deriving from it. The state readers still answer a Dictionary with `ok`, `message` and their own
// keys, read by `is_ok` and `message`; equipment_progress::fail builds its failure form.

#include <concepts>
#include <string>
#include <string_view>

#include "engine/core/variant.h"

namespace result_record {

struct Result {
    bool ok = false;
    std::string message;

    static Result success(std::string_view message = {}) { return {true, std::string(message)}; }
    static Result failure(std::string_view message) { return {false, std::string(message)}; }
    bool operator==(const Result&) const = default;

    // The same outcome as the answer of an operation with fields of its own, those left at their defaults.
    template <typename Answer>
        requires(std::derived_from<Answer, Result> && !std::same_as<Answer, Result>)
    operator Answer() const {
        Answer answer;
        static_cast<Result&>(answer) = *this;
        return answer;
    }
};

inline engine::Dictionary success(std::string_view message = {}) { return {{"ok", true}, {"message", message}}; }
inline bool is_ok(const engine::Dictionary& record) { return record.get("ok").as_bool(); }
inline std::string message(const engine::Dictionary& record) { return record.get("message").as_string(); }
// A Dictionary answer met inside a typed operation: its outcome without its own keys.
inline Result outcome(const engine::Dictionary& record) { return {is_ok(record), message(record)}; }

}  // namespace result_record
