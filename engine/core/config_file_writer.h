#pragma once
// The writing half of the settings text format (see config_file.h): names, values and sections as text.

#include <string>
#include <string_view>

#include "engine/core/variant.h"

namespace engine::config_text {

// Letters, digits and `_ - / : .`: what a section name or key may hold to be written bare.
bool is_bare_name_char(char c);
// Bare when it can be, else quoted.
void append_name(std::string& out, std::string_view name);
// One line's worth, however nested; depth counts the containers around it.
void append_value(std::string& out, const Variant& value, int depth);
// "[name]" and one "key=value" line per entry; a blank line first unless it is the first section.
void append_section(std::string& out, std::string_view name, const Dictionary& values);

}  // namespace engine::config_text
