/*
 * Turns JSON text into a Variant and a Variant back into text. For reading, the library's SAX
 * parser pulls bytes through TrackingIterator and calls VariantBuilder for each event; the builder
 * keeps the unfinished containers on a stack and ends with one root value. An event that returns
 * false stops the parse, with the message and line already stored in the builder. Writing is a
 * recursion over the value that appends to a single string.
 */
#include "engine/core/json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/core/strings.h"
#include "engine/core/text_escape.h"

namespace engine {

namespace {

// Feeds the text to the JSON lexer and remembers the last byte it read, so that errors found while building
// values (which the library reports with no position) can still name their line.
class TrackingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator(const char* at, const char** last_read) : at_(at), last_read_(last_read) {}
    // Noted on reading and not on stepping, so the pointer stays on a real byte even after the
    // iterator reaches the end. It is stored through a pointer because copies of the iterator must
    // all report to one place.
    reference operator*() const {
        *last_read_ = at_;
        return *at_;
    }
    TrackingIterator& operator++() {
        ++at_;
        return *this;
    }
    TrackingIterator operator++(int) {
        TrackingIterator before = *this;
        ++at_;
        return before;
    }
    bool operator==(const TrackingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_;
    const char** last_read_;
};

// 1-based line of the byte at offset.
int line_at(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The library's text without its tag and position (the line is reported apart):
// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> "syntax error ...",
// "[json.exception.out_of_range.406] number overflow parsing '1e999'" -> "number overflow parsing '1e999'".
std::string plain_message(std::string_view what) {
    // The tag has to go first, because the next test looks at the front of what is left.
    if (what.starts_with('[')) {
        const size_t tag_end = what.find("] ");
        if (tag_end != std::string_view::npos) what.remove_prefix(tag_end + 2);
    }
    if (what.starts_with("parse error")) {
        const size_t colon = what.find(": ");
        if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    return std::string(what);
}

// Builds the Variant from the parser's events, one open container per nesting level.
class VariantBuilder {
public:
    VariantBuilder(std::string_view text, const char* const* last_read) : text_(text), last_read_(last_read) {}

    bool null() { return add(Variant()); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(int64_t value) { return add(value); }
    bool number_unsigned(uint64_t value) {
        // 9223372036854775807 is the last value kept as an int; from 9223372036854775808 on the
        // result is a real and may be rounded.
        if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return add(static_cast<int64_t>(value));
        return add(static_cast<double>(value));
    }
    // The library itself refuses a literal beyond the double range.
    bool number_float(double value, const std::string& /*literal*/) { return add(value); }
    bool string(std::string& value) { return add(std::move(value)); }
    bool binary(nlohmann::json::binary_t& /*value*/) { return fail("binary data is not JSON text"); }
    bool start_object(size_t /*size*/) { return open(Dictionary()); }
    bool key(std::string& name) {
        // The name waits in the dictionary's own stack entry, so the keys of a container nested as
        // its value cannot overwrite it.
        open_.back().key = std::move(name);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(size_t /*size*/) { return open(Array()); }
    bool end_array() { return close(); }
    bool parse_error(size_t position, const std::string& /*token*/, const nlohmann::json::exception& error) {
        message_ = plain_message(error.what());
        // The position counts bytes read, so the last one is at position - 1. Taking 1 from an
        // unsigned 0 would wrap round, hence the test.
        line_ = line_at(text_, position > 0 ? position - 1 : 0);
        return false;
    }

    Variant take_value() { return std::move(root_); }
    const std::string& message() const { return message_; }
    int line() const { return line_; }

private:
    struct OpenContainer {
        Variant container;
        std::string key;  // of the next value, in a dictionary
    };

    // Puts a finished value where the innermost open container needs it: at the end of an array,
    // under the waiting key of a dictionary, or in root_ when nothing is open. For {"a": [1]}, the
    // 1 goes into the array, the closed array goes under "a", and the closed dictionary becomes
    // the root.
    bool add(Variant value) {
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (Array* array = open_.back().container.get_if<Array>()) {
            array->push_back(std::move(value));
        } else {
            OpenContainer& top = open_.back();
            top.container.get_if<Dictionary>()->set(Variant(std::move(top.key)), std::move(value));
        }
        return true;
    }

    bool open(Variant container) {
        // Tested before the push, so exactly kMaxTextNesting containers may be open at once.
        if (open_.size() >= static_cast<size_t>(kMaxTextNesting)) {
            return fail(format("values nest deeper than %d levels", kMaxTextNesting));
        }
        open_.push_back({std::move(container), {}});
        return true;
    }

    bool close() {
        // The container leaves the stack before add runs, so that add finds its parent on top and
        // not the container itself.
        Variant done = std::move(open_.back().container);
        open_.pop_back();
        return add(std::move(done));
    }

    bool fail(std::string message) {
        message_ = std::move(message);
        // A null pointer means no byte has been read, so there is no offset to compute.
        line_ = *last_read_ == nullptr ? 1 : line_at(text_, static_cast<size_t>(*last_read_ - text_.data()));
        return false;
    }

    std::string_view text_;
    const char* const* last_read_;
    std::vector<OpenContainer> open_;
    Variant root_;
    std::string message_;
    int line_ = 0;
};

void append_newline(std::string& out, std::string_view indent, int level) {
    if (indent.empty()) return;
    out += '\n';
    for (int i = 0; i < level; ++i) out += indent;
}

// The level is the depth of the line the value starts on: items go one deeper and the closing
// bracket comes back to it. An empty container stays on one line as [] or {}.
void append_json(std::string& out, const Variant& value, std::string_view indent, int level) {
    switch (value.type()) {
        case VariantType::Nil: out += "null"; return;
        case VariantType::Bool: out += value.as_bool() ? "true" : "false"; return;
        case VariantType::Int: out += std::to_string(value.as_int()); return;
        case VariantType::Real: {
            const double real = value.as_real();
            out += std::isfinite(real) ? format_real(real) : "null";
            return;
        }
        case VariantType::String: append_quoted(out, value.as_string()); return;
        case VariantType::Array: {
            const Array& array = value.as_array();
            out += '[';
            for (size_t i = 0; i < array.size(); ++i) {
                if (i > 0) out += ',';
                append_newline(out, indent, level + 1);
                append_json(out, array[i], indent, level + 1);
            }
            if (!array.empty()) append_newline(out, indent, level);
            out += ']';
            return;
        }
        case VariantType::Dictionary: {
            const Dictionary& dictionary = value.as_dictionary();
            out += '{';
            bool first = true;
            for (const auto& [key, item] : dictionary) {
                if (!first) out += ',';
                first = false;
                append_newline(out, indent, level + 1);
                append_quoted(out, key.is_string() ? key.as_string() : key.to_string());
                out += indent.empty() ? ":" : ": ";
                append_json(out, item, indent, level + 1);
            }
            if (!dictionary.empty()) append_newline(out, indent, level);
            out += '}';
            return;
        }
        default: append_quoted(out, value.to_string()); return;
    }
}

}  // namespace

JsonResult parse_json(std::string_view text) {
    const char* last_read = nullptr;
    VariantBuilder builder(text, &last_read);
    const TrackingIterator first(text.data(), &last_read);
    const TrackingIterator last(text.data() + text.size(), &last_read);
    JsonResult result;
    // The value is taken only on success: text after a complete value fails the parse when root_
    // is already filled.
    if (nlohmann::json::sax_parse(first, last, &builder)) {
        result.value = builder.take_value();
    } else {
        result.error = Error::ParseError;
        result.message = builder.message();
        result.line = builder.line();
    }
    return result;
}

std::string to_json(const Variant& value, std::string_view indent) {
    std::string out;
    append_json(out, value, indent, 0);
    return out;
}

}  // namespace engine
