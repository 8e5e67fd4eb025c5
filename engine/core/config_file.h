#pragma once
// Sectioned typed key/value settings text (the save, settings and metadata files).
//
// The text form, written deterministically so that the same document always gives the same bytes:
//
//   [progress]
//   version=3
//   mode="regular"
//   key_stages=["1-1", "1-2"]
//
//   [hero]
//   pos=Vector2(1.5, 2)
//
// - Sections and keys keep insertion order; one blank line separates sections; the text ends with a newline.
// - Values: ints `12`, `-3`; reals always with a '.' or an exponent (`12.0`, `1e+300`, `-0.0`, `inf`, `-inf`,
//   `nan`); `true`, `false`, `null`; strings `"..."` with \" \\ \n \t \r \uXXXX escapes (the writer uses \u for
//   control characters only, any other Unicode stays UTF-8; \u takes no surrogates); arrays `[1, "a"]`;
//   dictionaries `{"k": 1, 2: "int key"}` whose keys are values of any kind; `Vector2(x, y)`, `Vector2i(x, y)`,
//   `Rect2(x, y, w, h)`, `Rect2i(x, y, w, h)`, `Vector3(x, y, z)`, `Color(r, g, b, a)` (float components in
//   their shortest form, int components in the int32 range). A value, however nested, takes one line.
//   Byte arrays and resource references have no text form: they are written as null and an error is logged.
// - A section name or key made only of letters, digits and `_ - / : .` is written bare; any other (empty,
//   spaces, Unicode...) is written as a quoted string, `["my section"]`, `"a key"=1`. Both forms are read.
// - Lines starting with ';' or '#' are comments: skipped on read, never written. CRLF line ends are read.
//
// The parser only reads data: it never builds objects or runs anything. It rejects, with a message and the
// 1-based line: a key line before any section, a section or key given twice, a key repeated in a dictionary,
// malformed values, bad escapes, malformed UTF-8 in strings, ints beyond int64, reals beyond the double range
// or so small they would read as zero, nesting deeper than kMaxTextNesting and trailing text. A failed parse
// leaves the file empty.
//
// Nil is not stored: setting a key to nil erases it, and a `key=null` line reads as an absent key. Erasing the
// last key of a section keeps the (empty) section; erase_section removes it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/strings.h"
#include "engine/core/text_escape.h"
#include "engine/core/variant.h"

namespace engine {

class ConfigFile {
public:
    Variant get_value(std::string_view section, std::string_view key, const Variant& fallback = {}) const;
    // Overwriting keeps the key's place; a new key goes last in its section, a new section last in the file.
    void set_value(std::string_view section, std::string_view key, Variant value);
    bool has_section(std::string_view section) const;
    bool has_section_key(std::string_view section, std::string_view key) const;
    void erase_section_key(std::string_view section, std::string_view key);
    void erase_section(std::string_view section);
    std::vector<std::string> get_sections() const;
    // Empty when the section is absent.
    std::vector<std::string> get_section_keys(std::string_view section) const;
    void clear();

    // Replaces the contents with the document in text. On ParseError the file is left empty and
    // parse_error_message() / parse_error_line() tell what and where.
    Error parse(std::string_view text);
    std::string encode_to_text() const;

    // parse() of the file's bytes, of at most max_bytes (a cap of engine/core/file_caps.h): FileNotFound when
    // nothing is at path, else read_file's error or what parse() answers. Any failure leaves the file empty.
    Error load(const std::string& path, size_t max_bytes);
    // Writes exactly encode_to_text() (in place: atomic replacement is the caller's business).
    Error save(const std::string& path) const;

    const std::string& parse_error_message() const { return error_message_; }
    // 1-based; 0 when the last parse or load did not fail on the text.
    int parse_error_line() const { return error_line_; }

private:
    struct Section {
        std::string name;
        Dictionary values;  // string keys, in insertion order
    };

    const Section* find_section(std::string_view name) const;
    Section* find_section(std::string_view name);
    Section& add_section(std::string name);

    std::vector<Section> sections_;
    // Section name -> place in sections_, so that no lookup scans (a file may hold very many sections).
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> index_;  // looked up by views
    std::string error_message_;
    int error_line_ = 0;
};

}  // namespace engine
