/*
 * Loads the cloud settings once and keeps them for the process. parse fills Settings from the
 * config text and then lets environment variables replace single values; both passes walk the same
 * FIELDS table, so a new text setting needs one row there. settings runs parse on first use and
 * feeds it the bundled file and the process environment, while other callers can pass their own
 * text and lookup.
 */
#include "Scripts/cloud/cloud_config.h"

#include <cstdlib>

#include "engine/core/config_file.h"
#include "engine/core/file_caps.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace cloud_config {
namespace {

constexpr std::string_view SECTION = "cloud";
// An address or key is a line of text; anything longer is not a setting but damage.
constexpr size_t MAX_VALUE_BYTES = 2048;

struct Field {
    const char* key;
    const char* env;  // null: the file alone sets it
    // Pointer to the member the row fills, which lets one loop write different fields.
    std::string Settings::*member;
};

constexpr Field FIELDS[] = {
    {"api_key", "MARROWKEEP_API_KEY", &Settings::api_key},
    {"api_url", "MARROWKEEP_API_URL", &Settings::api_url},
    {"auth_url", "MARROWKEEP_AUTH_URL", &Settings::auth_url},
    {"token_url", "MARROWKEEP_TOKEN_URL", &Settings::token_url},
    {"account_salt", nullptr, &Settings::account_salt},
    {"privacy_url", nullptr, &Settings::privacy_url},
};

// A missing key is normal and stays quiet; a wrong type or a text over 2048 bytes is warned about.
// Either way the field is empty and the remaining fields still load.
std::string checked_value(const engine::Variant& value, const char* key) {
    if (value.is_nil()) return {};
    if (!value.is_string()) {
        engine::log_warning(std::string("Cloud settings: \"") + key + "\" is not a text; it stays empty.");
        return {};
    }
    if (value.as_string().size() > MAX_VALUE_BYTES) {
        engine::log_warning(std::string("Cloud settings: \"") + key + "\" is too long; it stays empty.");
        return {};
    }
    return value.as_string();
}

}  // namespace

// An unknown product gives no value rather than 0, so callers can tell it from a real amount.
std::optional<int64_t> crystals_of(std::string_view product_id) {
    for (const Product& product : PRODUCTS) {
        if (product.id == product_id) return product.crystals;
    }
    return std::nullopt;
}

Settings parse(std::string_view text, const std::function<const char*(const char*)>& env) {
    Settings settings;
    engine::ConfigFile file;
    if (text.size() > engine::kSettingsFileCap) {
        engine::log_warning("Cloud settings: the file is over its size cap; the cloud stays off unless set outside.");
    } else if (file.parse(text) != engine::Error::Ok) {
        engine::log_warning("Cloud settings: line " + std::to_string(file.parse_error_line()) + ": " +
                            file.parse_error_message() + "; the cloud stays off unless set outside.");
    } else {
        for (const Field& field : FIELDS) {
            settings.*field.member = checked_value(file.get_value(SECTION, field.key), field.key);
        }
    }
    // Runs even when the file was too large or did not parse, so the environment alone can supply
    // these values. A variable that is set but empty also replaces the file's value; just an unset
    // one is skipped.
    for (const Field& field : FIELDS) {
        if (field.env == nullptr) continue;
        if (const char* value = env(field.env)) settings.*field.member = value;
    }
    return settings;
}

const Settings& settings() {
    // Initialised on the first call, once even with several threads, so later changes to the
    // environment have no effect. An unreadable file is passed on as empty text, which keeps the
    // overrides working.
    static const Settings loaded = [] {
        const engine::ReadResult read = engine::read_resource(FILE_PATH, engine::kSettingsFileCap);
        if (!read.ok()) engine::log_warning("Cloud settings: " + std::string(FILE_PATH) + " cannot be read.");
        return parse(read.ok() ? std::string_view(read.data) : std::string_view(),
                     [](const char* name) -> const char* { return std::getenv(name); });
    }();
    return loaded;
}

bool is_configured() { return settings().is_configured(); }

}  // namespace cloud_config
