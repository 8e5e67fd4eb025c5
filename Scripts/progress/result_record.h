#pragma once
// The answer of every operation and state reader that can fail: a `Result` (whether it did, the text to show), or a
// struct of its own deriving from it, whose failure leaves its own fields at their defaults.

#include <concepts>
#include <string>
#include <string_view>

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

}  // namespace result_record
