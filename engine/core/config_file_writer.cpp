#include "engine/core/config_file_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/core/text_escape.h"

namespace engine::config_text {

namespace {

bool is_bare_name(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        if (!is_bare_name_char(c)) return false;
    }
    return true;
}

void append_real(std::string& out, double value) { out += format_real(value); }

// Shortest text that reads back as the same float.
void append_float(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
    } else {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, result.ptr);
    }
}

void append_floats(std::string& out, const char* name, std::initializer_list<float> components) {
    out += name;
    out += '(';
    bool first = true;
    for (const float component : components) {
        if (!first) out += ", ";
        append_float(out, component);
        first = false;
    }
    out += ')';
}

void append_ints(std::string& out, const char* name, std::initializer_list<int32_t> components) {
    out += name;
    out += '(';
    bool first = true;
    for (const int32_t component : components) {
        if (!first) out += ", ";
        out += std::to_string(component);
        first = false;
    }
    out += ')';
}

void append_container_start(std::string& out, char bracket, int depth) {
    if (depth == kMaxTextNesting) {
        log_error(format("Settings text nests deeper than %d levels; the parser will refuse it.", kMaxTextNesting));
    }
    out += bracket;
}

}  // namespace

bool is_bare_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '/' || c == ':' || c == '.';
}

void append_name(std::string& out, std::string_view name) {
    if (is_bare_name(name)) {
        out += name;
    } else {
        append_quoted(out, name);
    }
}

void append_value(std::string& out, const Variant& value, int depth) {
    switch (value.type()) {
        case VariantType::Nil: out += "null"; return;
        case VariantType::Bool: out += value.as_bool() ? "true" : "false"; return;
        case VariantType::Int: out += std::to_string(value.as_int()); return;
        case VariantType::Real: append_real(out, value.as_real()); return;
        case VariantType::String: append_quoted(out, value.as_string()); return;
        case VariantType::Vector2: {
            const Vector2 v = *value.get_if<Vector2>();
            append_floats(out, "Vector2", {v.x, v.y});
            return;
        }
        case VariantType::Vector2i: {
            const Vector2i v = *value.get_if<Vector2i>();
            append_ints(out, "Vector2i", {v.x, v.y});
            return;
        }
        case VariantType::Rect2: {
            const Rect2 r = *value.get_if<Rect2>();
            append_floats(out, "Rect2", {r.position.x, r.position.y, r.size.x, r.size.y});
            return;
        }
        case VariantType::Rect2i: {
            const Rect2i r = *value.get_if<Rect2i>();
            append_ints(out, "Rect2i", {r.position.x, r.position.y, r.size.x, r.size.y});
            return;
        }
        case VariantType::Vector3: {
            const Vector3 v = *value.get_if<Vector3>();
            append_floats(out, "Vector3", {v.x, v.y, v.z});
            return;
        }
        case VariantType::Color: {
            const Color c = *value.get_if<Color>();
            append_floats(out, "Color", {c.r, c.g, c.b, c.a});
            return;
        }
        case VariantType::Array: {
            append_container_start(out, '[', depth);
            bool first = true;
            for (const Variant& item : value.as_array()) {
                if (!first) out += ", ";
                append_value(out, item, depth + 1);
                first = false;
            }
            out += ']';
            return;
        }
        case VariantType::Dictionary: {
            append_container_start(out, '{', depth);
            bool first = true;
            for (const auto& [key, item] : value.as_dictionary()) {
                if (!first) out += ", ";
                append_value(out, key, depth + 1);
                out += ": ";
                append_value(out, item, depth + 1);
                first = false;
            }
            out += '}';
            return;
        }
        case VariantType::PackedByteArray:
        case VariantType::Resource: break;
    }
    log_error(format("A %s value cannot be written to settings text; null was written instead.",
                     variant_type_name(value.type())));
    out += "null";
}

void append_section(std::string& out, std::string_view name, const Dictionary& values) {
    if (!out.empty()) out += '\n';
    out += '[';
    append_name(out, name);
    out += "]\n";
    for (const auto& [key, value] : values) {
        append_name(out, key.as_string());
        out += '=';
        append_value(out, value, 0);
        out += '\n';
    }
}

}  // namespace engine::config_text
