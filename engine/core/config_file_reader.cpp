/*
 * Turns settings text into named sections of typed values, one line at a time. parse_document runs
 * a DocumentParser, which cuts the text into lines and gives each to a fresh LineReader; that
 * reader moves a cursor forward and descends recursively into arrays and dictionaries. Values come
 * back through out parameters, and a false return travels straight up, so parsing stops at the
 * first error. Checks that span lines, such as repeated sections, belong to DocumentParser because
 * it keeps the sections read so far.
 */
#include "engine/core/config_file_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <utility>

#include "engine/core/config_file_writer.h"
#include "engine/core/strings.h"
#include "engine/core/text_escape.h"

namespace engine::config_text {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_word_char(char c) { return is_word_start(c) || is_digit(c); }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A character for an error message: 'c' when printable, else its byte value.
std::string describe_char(char c) {
    // The unsigned byte keeps the range test and the hex form right where char is signed: byte
    // 0xE9 prints as 0xe9 and does not turn negative.
    const auto byte = static_cast<uint8_t>(c);
    return byte >= 0x20 && byte < 0x7F ? format("'%c'", c) : format("byte 0x%02x", byte);
}

// Handles code points up to 0xFFFF, which is as far as four hex digits reach, so there is no
// four-byte form. For example 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC. The caller has to
// refuse surrogates first.
void append_utf8(std::string& out, uint32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0U | (code_point >> 6U));
        out += static_cast<char>(0x80U | (code_point & 0x3FU));
    } else {
        out += static_cast<char>(0xE0U | (code_point >> 12U));
        out += static_cast<char>(0x80U | ((code_point >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (code_point & 0x3FU));
    }
}

// Reads values from one line. Every read_* answers false after recording the reason in error().
class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    bool at_end() const { return pos_ >= line_.size(); }
    // The '\0' at the end lets callers compare the next character without a bounds check. A NUL
    // byte in the text looks the same, so code that must tell the two apart asks at_end().
    char peek() const { return at_end() ? '\0' : line_[pos_]; }
    void advance() { ++pos_; }
    void skip_spaces() {
        while (!at_end() && is_space(line_[pos_])) ++pos_;
    }
    // Skips spaces, then takes c when it is next.
    bool consume(char c) {
        // The spaces stay skipped even when c is not there, so a caller that gets false can ask
        // at_end() to choose between an unterminated and an unexpected-character message.
        skip_spaces();
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    const std::string& error() const { return error_; }
    // Returns false so that callers can record a message and leave in one expression, either as
    // return fail(...) or after ||.
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    // A section name or key: bare or quoted.
    bool read_name(std::string& out, const char* what) {
        // Leading spaces are not skipped here; the caller must do that first. Both forms yield the
        // same plain name, so a and "a" count as the same key or section.
        if (peek() == '"') return read_string(out);
        const size_t begin = pos_;
        while (!at_end() && is_bare_name_char(line_[pos_])) ++pos_;
        if (pos_ == begin) return fail(format("expected %s", what));
        out.assign(line_.substr(begin, pos_ - begin));
        return true;
    }

    // The first character alone picks the reader, so nothing is tried twice. depth is the number
    // of containers around this value, 0 for the value of a key line. A literal starting with '+'
    // or '.' matches no case and is refused. On failure out is left as it was.
    bool read_value(Variant& out, int depth) {
        skip_spaces();
        const char c = peek();
        if (c == '"') {
            std::string text;
            if (!read_string(text)) return false;
            out = std::move(text);
            return true;
        }
        if (c == '[') return read_array(out, depth);
        if (c == '{') return read_dictionary(out, depth);
        if (c == '-' || is_digit(c)) return read_number(out);
        if (is_word_start(c)) return read_word_value(out);
        if (at_end()) return fail("missing value");
        return fail("unexpected character " + describe_char(c));
    }

    // The cursor must be on the opening quote, which is skipped unchecked; on success it ends just
    // past the closing one.
    bool read_string(std::string& out) {
        ++pos_;  // the opening quote
        out.clear();
        while (true) {
            if (at_end()) return fail("unterminated string");
            const char c = line_[pos_];
            const auto byte = static_cast<uint8_t>(c);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                if (!read_escape(out)) return false;
                continue;
            }
            // Tested on the unsigned byte, since a signed char from 0x80 up would be negative and
            // land here. A raw tab is refused too and has to be written as \t.
            if (byte < 0x20) return fail("control character in string (it must be escaped)");
            if (byte >= 0x80) {
                // A multi-byte character is checked and copied whole, so the cursor never stops
                // inside one and its later bytes are not looked at as characters of their own.
                const size_t length = utf8_sequence_length(line_, pos_);
                if (length == 0) return fail("malformed UTF-8 in string");
                out.append(line_.substr(pos_, length));
                pos_ += length;
                continue;
            }
            out += c;
            ++pos_;
        }
    }

private:
    bool read_escape(std::string& out) {
        ++pos_;  // the backslash
        if (at_end()) return fail("unterminated string");
        // Steps past the escape letter at once, so the one-letter cases can return directly and
        // the 'u' case starts on its first hex digit.
        const char c = line_[pos_++];
        switch (c) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case 'n': out += '\n'; return true;
            case 't': out += '\t'; return true;
            case 'r': out += '\r'; return true;
            case 'u': break;
            default: return fail("invalid escape in string: \\ followed by " + describe_char(c));
        }
        uint32_t code_point = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = at_end() ? -1 : hex_digit(line_[pos_]);
            if (digit < 0) return fail("\\u escape needs four hex digits");
            code_point = code_point * 16 + static_cast<uint32_t>(digit);
            ++pos_;
        }
        // Surrogates are halves of a UTF-16 pair and have no valid UTF-8 form of their own, so
        // pairs are refused as well; characters above 0xFFFF have to appear directly as UTF-8.
        if (code_point >= 0xD800 && code_point <= 0xDFFF) return fail("\\u escape of a surrogate");
        append_utf8(out, code_point);
        return true;
    }

    // -?digits(.digits)?([eE][+-]?digits)?; sets is_real when it has a fraction or an exponent.
    bool scan_number(std::string_view& token, bool& is_real) {
        const size_t begin = pos_;
        // Takes a run of digits and tells whether there was at least one, which is what makes "-",
        // "1." and "1e" malformed.
        const auto digits = [&] {
            const size_t from = pos_;
            while (!at_end() && is_digit(line_[pos_])) ++pos_;
            return pos_ > from;
        };
        is_real = false;
        if (peek() == '-') ++pos_;
        bool ok = digits();
        if (ok && peek() == '.') {
            ++pos_;
            is_real = true;
            ok = digits();
        }
        if (ok && (peek() == 'e' || peek() == 'E')) {
            ++pos_;
            is_real = true;
            if (peek() == '+' || peek() == '-') ++pos_;
            ok = digits();
        }
        // The token holds what was scanned even on failure, for the message. Scanning stops at the
        // first character that does not fit: "1.2.3" yields 1.2, and the ".3" is left for the
        // caller to refuse.
        token = line_.substr(begin, pos_ - begin);
        return ok || fail("malformed number '" + std::string(token) + "'");
    }

    template <typename T>
    bool convert_number(std::string_view token, T& out) {
        // from_chars ignores the locale, so '.' is the decimal point everywhere. T sets the range:
        // 2147483648 fits an int64_t value but is out of range for an int32_t component. The whole
        // token must be used up, so a partial conversion cannot pass.
        const char* end = token.data() + token.size();
        const auto result = std::from_chars(token.data(), end, out);
        if (result.ec == std::errc() && result.ptr == end) return true;
        const char* problem = result.ec == std::errc::result_out_of_range ? "number out of range" : "malformed number";
        return fail(std::string(problem) + " '" + std::string(token) + "'");
    }

    // Digits count as word characters, so Vector2 is read as one word. The result views the line
    // and can be empty.
    std::string_view read_word() {
        const size_t begin = pos_;
        while (!at_end() && is_word_char(line_[pos_])) ++pos_;
        return line_.substr(begin, pos_ - begin);
    }

    // "inf" or "nan" after an optional '-' (read by the caller); false for any other word.
    template <typename T>
    static bool special_real(std::string_view word, bool negative, T& out) {
        if (word == "inf") {
            out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
            return true;
        }
        // A sign on nan is refused, so "-nan" ends as a malformed number.
        if (word == "nan" && !negative) {
            out = std::numeric_limits<T>::quiet_NaN();
            return true;
        }
        return false;
    }

    // A real number: a numeric literal, inf, -inf or nan.
    template <typename T>
    bool read_real(T& out) {
        skip_spaces();
        const bool negative = peek() == '-';
        // A '-' before a letter can only begin -inf, so the sign is taken here and the word judged
        // with it. In any other case the '-' stays in place, because scan_number expects to read
        // the sign itself.
        if (negative && pos_ + 1 < line_.size() && is_word_start(line_[pos_ + 1])) {
            ++pos_;
            const std::string_view word = read_word();
            return special_real(word, true, out) || fail("malformed number '-" + std::string(word) + "'");
        }
        if (is_word_start(peek())) {
            const std::string_view word = read_word();
            return special_real(word, false, out) || fail("expected a number, not '" + std::string(word) + "'");
        }
        if (peek() != '-' && !is_digit(peek())) return fail("expected a number");
        std::string_view token;
        bool is_real = false;
        return scan_number(token, is_real) && convert_number(token, out);
    }

    bool read_int32(int32_t& out) {
        skip_spaces();
        if (peek() != '-' && !is_digit(peek())) return fail("expected an integer");
        std::string_view token;
        bool is_real = false;
        if (!scan_number(token, is_real)) return false;
        // The spelling decides, not the value: 2.0 and 2e0 are both refused where an integer
        // component is needed.
        if (is_real) return fail("expected an integer, not '" + std::string(token) + "'");
        return convert_number(token, out);
    }

    // The literal's form chooses the stored type: 12 becomes an int64_t, while 12.0 and 1e3 become
    // doubles. This keeps ints and reals distinct when a document is written and read again.
    bool read_number(Variant& out) {
        // Words without a sign go through read_word_value, so only the signed form needs this
        // branch.
        if (peek() == '-' && pos_ + 1 < line_.size() && is_word_start(line_[pos_ + 1])) {
            double value = 0.0;
            if (!read_real(value)) return false;
            out = value;
            return true;
        }
        std::string_view token;
        bool is_real = false;
        if (!scan_number(token, is_real)) return false;
        if (is_real) {
            double value = 0.0;
            if (!convert_number(token, value)) return false;
            out = value;
        } else {
            int64_t value = 0;
            if (!convert_number(token, value)) return false;
            out = value;
        }
        return true;
    }

    // Components of a constructor after its name: "(a, b, ...)".
    template <typename T, size_t N, typename ReadOne>
    bool read_components(const char* name, T (&out)[N], ReadOne read_one) {
        // N comes from the array the caller passes, so the count checked here always matches the
        // components used afterwards. Vector2(1) fails at the missing ',' and Vector2(1, 2, 3) at
        // the missing ')', both with the same message. A bad component keeps the more exact error
        // set by read_one.
        if (!consume('(')) return fail(format("expected '(' after %s", name));
        for (size_t i = 0; i < N; ++i) {
            if (i > 0 && !consume(',')) return fail(format("%s takes %zu components", name, N));
            if (!read_one(out[i])) return false;
        }
        return consume(')') || fail(format("%s takes %zu components", name, N));
    }

    template <size_t N>
    bool read_floats(const char* name, float (&out)[N]) {
        return read_components(name, out, [this](float& value) { return read_real(value); });
    }

    template <size_t N>
    bool read_ints(const char* name, int32_t (&out)[N]) {
        return read_components(name, out, [this](int32_t& value) { return read_int32(value); });
    }

    // Words are matched exactly and with case, so True or vector2 is an unknown value. The
    // constructor names form a fixed list, and each one builds a plain value from its numbers.
    bool read_word_value(Variant& out) {
        const std::string_view word = read_word();
        double real = 0.0;
        if (special_real(word, false, real)) {
            out = real;
            return true;
        }
        if (word == "true" || word == "false") {
            out = word == "true";
            return true;
        }
        if (word == "null") {
            // Inside an array or dictionary this nil is kept as an element; parse_key_line drops
            // it only when it is the whole value of a key.
            out = Variant();
            return true;
        }
        if (word == "Vector2") {
            float v[2];
            if (!read_floats("Vector2", v)) return false;
            out = Vector2(v[0], v[1]);
            return true;
        }
        if (word == "Vector2i") {
            int32_t v[2];
            if (!read_ints("Vector2i", v)) return false;
            out = Vector2i(v[0], v[1]);
            return true;
        }
        if (word == "Rect2") {
            float v[4];
            if (!read_floats("Rect2", v)) return false;
            out = Rect2(v[0], v[1], v[2], v[3]);
            return true;
        }
        if (word == "Rect2i") {
            int32_t v[4];
            if (!read_ints("Rect2i", v)) return false;
            out = Rect2i(v[0], v[1], v[2], v[3]);
            return true;
        }
        if (word == "Vector3") {
            float v[3];
            if (!read_floats("Vector3", v)) return false;
            out = Vector3{v[0], v[1], v[2]};
            return true;
        }
        if (word == "Color") {
            float v[4];
            if (!read_floats("Color", v)) return false;
            out = Color(v[0], v[1], v[2], v[3]);
            return true;
        }
        return fail("unknown value '" + std::string(word) + "'");
    }

    bool enter_container(int depth) {
        // This test bounds the recursion between read_value and the two container readers, so
        // deeply nested text cannot exhaust the stack. The outermost container has depth 0, so
        // exactly kMaxTextNesting levels are accepted.
        if (depth >= kMaxTextNesting) return fail(format("values nest deeper than %d levels", kMaxTextNesting));
        ++pos_;  // the opening bracket
        skip_spaces();
        return true;
    }

    bool read_array(Variant& out, int depth) {
        if (!enter_container(depth)) return false;
        Array items;
        // The closing bracket is accepted without an item only here, right after the opening one.
        // After a comma the loop goes back to read_value, so "[1,]" fails on the ']'.
        if (peek() == ']') {
            ++pos_;
        } else {
            while (true) {
                Variant item;
                if (!read_value(item, depth + 1)) return false;
                items.push_back(std::move(item));
                skip_spaces();
                if (peek() == ']') {
                    ++pos_;
                    break;
                }
                if (peek() != ',') return fail(at_end() ? "unterminated array" : "expected ',' or ']' in array");
                ++pos_;
            }
        }
        // Assigned only once the array is complete, so a failure part way leaves out untouched.
        out = std::move(items);
        return true;
    }

    bool read_dictionary(Variant& out, int depth) {
        if (!enter_container(depth)) return false;
        Dictionary entries;
        if (peek() == '}') {
            ++pos_;
        } else {
            while (true) {
                Variant key;
                Variant item;
                // Keys go through read_value like items do, so a key can itself be an array or
                // dictionary and counts toward the nesting limit in the same way.
                if (!read_value(key, depth + 1)) return false;
                if (!consume(':')) {
                    return fail(at_end() ? "unterminated dictionary" : "expected ':' after a dictionary key");
                }
                if (!read_value(item, depth + 1)) return false;
                // Checked before set, which would otherwise replace the earlier entry silently.
                // The message shows the key in its written form, because it need not be a string.
                if (entries.has(key)) {
                    std::string key_text;
                    append_value(key_text, key, depth + 1);
                    return fail("dictionary key " + key_text + " appears twice");
                }
                entries.set(key, std::move(item));
                skip_spaces();
                if (peek() == '}') {
                    ++pos_;
                    break;
                }
                if (peek() != ',') {
                    return fail(at_end() ? "unterminated dictionary" : "expected ',' or '}' in dictionary");
                }
                ++pos_;
            }
        }
        out = std::move(entries);
        return true;
    }

    std::string_view line_;
    size_t pos_ = 0;
    std::string error_;
};

// Splits the text into lines and collects the sections. It serves one document: the line number,
// names and sections are not reset between calls to parse. A key line belongs to the last section
// in sections_, so the order of lines matters.
class DocumentParser {
public:
    bool parse(std::string_view text) {
        size_t start = 0;
        while (start < text.size()) {
            // Counted before the line is parsed, so blank and comment lines count too, and after a
            // failure line_number() is the 1-based number of the bad line.
            ++line_number_;
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            // For a last line without '\n' this goes one past the size and ends the loop. When the
            // text ends with '\n' it equals the size, so no extra empty line is parsed.
            start = end + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (!parse_line(line)) return false;
        }
        return true;
    }

    std::vector<ParsedSection>& sections() { return sections_; }
    const std::string& error() const { return error_; }
    int line_number() const { return line_number_; }

private:
    bool parse_line(std::string_view line) {
        LineReader reader(line);
        reader.skip_spaces();
        const char first = reader.peek();
        // at_end() is asked as well as the character, since peek() also gives '\0' for a NUL byte,
        // which must be reported and not taken for a blank line. Spaces were skipped first, so an
        // indented comment is still a comment.
        if (reader.at_end() || first == ';' || first == '#') return true;
        const bool ok = first == '[' ? parse_section_header(reader) : parse_key_line(reader);
        // Syntax errors sit in the reader, which goes away with this call, so its message is
        // copied out. Errors found by this class are already in error_ and must not be overwritten
        // by the reader's empty one.
        if (!ok && error_.empty()) error_ = reader.error();
        return ok;
    }

    bool parse_section_header(LineReader& reader) {
        reader.advance();
        reader.skip_spaces();
        std::string name;
        if (!reader.read_name(name, "a section name")) return false;
        if (!reader.consume(']')) return reader.fail("expected ']' after the section name");
        reader.skip_spaces();
        if (!reader.at_end()) return reader.fail("unexpected text after the section header");
        // insert does the lookup and the recording in one step and copies the name, which leaves
        // the original free to be moved into the new section.
        if (!section_names_.insert(name).second) return fail("section [" + name + "] appears twice");
        sections_.push_back({std::move(name), {}});
        return true;
    }

    bool parse_key_line(LineReader& reader) {
        if (sections_.empty()) return fail("key line before any [section] header");
        std::string key;
        Variant value;
        if (!reader.read_name(key, "a key or a [section] header")) return false;
        if (!reader.consume('=')) return reader.fail("expected '=' after the key");
        reader.skip_spaces();
        if (reader.at_end()) return reader.fail("missing value after '='");
        // Depth 0 marks the top level, from which the containers count their nesting.
        if (!reader.read_value(value, 0)) return false;
        reader.skip_spaces();
        // This is where leftovers of a value are caught, such as the second number in "a=1 2" or a
        // comment placed after a value.
        if (!reader.at_end()) return reader.fail("unexpected text after the value");
        ParsedSection& section = sections_.back();
        const Variant key_value(std::move(key));
        if (section.values.has(key_value)) {
            return fail("key \"" + key_value.as_string() + "\" appears twice in section [" + section.name + "]");
        }
        // A null value still has to parse correctly, but it is not stored, in line with nil
        // meaning an absent key.
        if (!value.is_nil()) section.values.set(key_value, std::move(value));
        return true;
    }

    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    std::vector<ParsedSection> sections_;
    std::unordered_set<std::string> section_names_;
    std::string error_;
    int line_number_ = 0;
};

}  // namespace

ParsedDocument parse_document(std::string_view text) {
    DocumentParser parser;
    ParsedDocument document;
    if (parser.parse(text)) {
        // Sections are handed over only on success, so a failed parse yields none of those read
        // before the bad line. Every failure sets a non-empty message, and ConfigFile::parse
        // relies on that to tell the two outcomes apart.
        document.sections = std::move(parser.sections());
    } else {
        document.error = parser.error();
        document.error_line = parser.line_number();
    }
    return document;
}

}  // namespace engine::config_text
