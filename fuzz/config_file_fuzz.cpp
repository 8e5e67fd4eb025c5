// Settings text: any bytes either fail cleanly (empty file, a message and a line) or parse into a document
// whose text is a fixed point: encode -> parse -> encode gives the same bytes and the same values.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/config_file.h"
#include "fuzz/require.h"

namespace {

using engine::Variant;

// Same kinds, containers in the same order and leaves with the same text form: stricter than strict_equals
// (it sees -0.0 and order), and it holds for NaN, which never equals itself.
bool identical(const Variant& a, const Variant& b) {
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        const engine::Array& left = a.as_array();
        const engine::Array& right = b.as_array();
        if (left.size() != right.size()) return false;
        for (size_t i = 0; i < left.size(); ++i) {
            if (!identical(left[i], right[i])) return false;
        }
        return true;
    }
    if (a.is_dictionary()) {
        const auto& left = a.as_dictionary().entries();
        const auto& right = b.as_dictionary().entries();
        if (left.size() != right.size()) return false;
        for (size_t i = 0; i < left.size(); ++i) {
            if (!identical(left[i].first, right[i].first) || !identical(left[i].second, right[i].second)) return false;
        }
        return true;
    }
    return a.to_string() == b.to_string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::ConfigFile first;
    if (first.parse(text) != engine::Error::Ok) {
        require(first.get_sections().empty());
        require(first.parse_error_line() >= 1 && !first.parse_error_message().empty());
        return 0;
    }
    const std::string encoded = first.encode_to_text();
    engine::ConfigFile second;
    require(second.parse(encoded) == engine::Error::Ok);
    require(second.encode_to_text() == encoded);
    require(second.get_sections() == first.get_sections());
    for (const std::string& section : first.get_sections()) {
        require(second.get_section_keys(section) == first.get_section_keys(section));
        for (const std::string& key : first.get_section_keys(section)) {
            require(identical(first.get_value(section, key), second.get_value(section, key)));
        }
    }
    return 0;
}
