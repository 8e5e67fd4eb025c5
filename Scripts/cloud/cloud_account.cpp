/*
 * Moves the account state between Values and config text. Reading goes from load through parse to
 * small converters that accept several value types; a value they refuse falls back to its default
 * without spoiling the others. Writing goes from encode to save. encode and parse share section
 * and key names, so a key changed in one must change in the other or its value is lost on the next
 * load.
 */
#include "Scripts/cloud/cloud_account.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/atomic_file.h"
#include "engine/core/config_file.h"
#include "engine/core/file_caps.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace cloud_account {
namespace {

constexpr std::string_view ACCOUNT = "account";
constexpr std::string_view SYNC = "sync";
constexpr std::string_view LEGACY_TOKEN_KEY = "refresh_token";

// A number is turned into text, so a uid of digits written without quotes still reads. Other
// types, and text over the limit, give an empty string; nothing is cut short.
std::string as_text(const engine::Variant& value) {
    std::string text;
    if (value.is_string()) {
        text = value.as_string();
    } else if (value.is_number()) {
        text = value.to_string();
    }
    return text.size() <= MAX_TEXT_BYTES ? text : std::string();
}

// Text has to be a number from end to end: " 42 " gives 42, while "42x", an empty text or a value
// beyond 64 bits gives nothing.
std::optional<int64_t> as_whole(const engine::Variant& value) {
    if (const std::optional<int64_t> whole = value.to_whole()) return whole;
    if (value.is_bool()) return value.as_bool() ? 1 : 0;
    const std::string text = engine::strip_edges(as_text(value));
    int64_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return parsed;
}

std::optional<double> as_real(const engine::Variant& value) {
    std::optional<double> number = value.to_number();
    if (!number && value.is_string()) {
        const std::string text = engine::strip_edges(as_text(value));
        double parsed = 0.0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) number = parsed;
    }
    // from_chars accepts "inf" and "nan", so the finite check comes after parsing and covers both
    // sources of the number.
    if (number && !std::isfinite(*number)) return std::nullopt;
    return number;
}

// Text counts as set just when it is "true" in lower case, after trimming; "1" or "True" as text
// reads as false. A number goes through as_whole, where 0 or no result is false.
bool as_flag(const engine::Variant& value) {
    if (value.is_bool()) return value.as_bool();
    if (value.is_string()) return engine::strip_edges(value.as_string()) == "true";
    return as_whole(value).value_or(0) != 0;
}

// Upper-case hex digits are refused, so a digest stored that way reads as empty.
bool is_digest(std::string_view text) {
    if (text.size() != 32) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

Loaded parse(std::string_view text) {
    Loaded loaded;
    engine::ConfigFile file;
    if (file.parse(text) != engine::Error::Ok) {
        engine::log_warning("Cloud account file: line " + std::to_string(file.parse_error_line()) + ": " +
                            file.parse_error_message() + "; starting without an account.");
        return loaded;
    }
    Values& values = loaded.values;
    values.uid = as_text(file.get_value(ACCOUNT, "uid"));
    values.email = as_text(file.get_value(ACCOUNT, "email"));
    values.switched_off = as_flag(file.get_value(ACCOUNT, "switched_off"));
    // Damage and negative numbers both end at 0, so the revision can be relied on to be at least
    // 0.
    values.revision = std::max<int64_t>(0, as_whole(file.get_value(SYNC, "revision")).value_or(0));
    const std::string hash = as_text(file.get_value(SYNC, "hash"));
    values.hash = is_digest(hash) ? hash : std::string();
    values.last_sync = std::max(0.0, as_real(file.get_value(SYNC, "last_sync")).value_or(0.0));
    values.conflict = as_flag(file.get_value(SYNC, "conflict"));
    // Tests for the key, not its value: an empty or overlong token still sets the flag, so the
    // caller learns that the old key is in the file.
    if (file.has_section_key(ACCOUNT, LEGACY_TOKEN_KEY)) {
        loaded.had_refresh_token = true;
        loaded.refresh_token = as_text(file.get_value(ACCOUNT, LEGACY_TOKEN_KEY));
    }
    return loaded;
}

Loaded load(const std::string& path) {
    if (!engine::file_exists(path)) return {};
    const engine::ReadResult read = engine::read_file(path, engine::kSettingsFileCap);
    if (!read.ok()) {
        engine::log_warning("Cloud account file: " + engine::read_error_text(read.error, engine::kSettingsFileCap) +
                            "; starting without an account.");
        return {};
    }
    return parse(read.data);
}

// Builds the file from nothing but Values, so an old token key disappears with the first save.
std::string encode(const Values& values) {
    engine::ConfigFile file;
    file.set_value(ACCOUNT, "uid", values.uid);
    file.set_value(ACCOUNT, "email", values.email);
    file.set_value(ACCOUNT, "switched_off", values.switched_off);
    file.set_value(SYNC, "revision", values.revision);
    file.set_value(SYNC, "hash", values.hash);
    file.set_value(SYNC, "last_sync", values.last_sync);
    file.set_value(SYNC, "conflict", values.conflict);
    return file.encode_to_text();
}

engine::Error save(const std::string& path, const Values& values) {
    return engine::write_file_atomic(path, encode(values), ".tmp", engine::kOwnerOnlyFileMode);
}

}  // namespace cloud_account
