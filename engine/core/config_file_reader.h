#pragma once
// The reading half of the settings text format (see config_file.h): text to sections, or the first fault and its
// line.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.h"

namespace engine::config_text {

struct ParsedSection {
    std::string name;
    Dictionary values;  // string keys, in the order read
};

struct ParsedDocument {
    std::vector<ParsedSection> sections;  // in the order read; empty when the text was refused
    std::string error;                    // empty when the whole text was understood
    int error_line = 0;                   // 1-based
};

ParsedDocument parse_document(std::string_view text);

}  // namespace engine::config_text
