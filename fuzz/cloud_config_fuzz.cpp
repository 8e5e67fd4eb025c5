// The build settings: any bytes give settings within their bounds, and what the environment sets wins over them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Scripts/cloud/cloud_config.h"
#include "fuzz/require.h"

namespace {

constexpr size_t MAX_VALUE_BYTES = 2048;

// Holds for both ends of the limit: a value of exactly MAX_VALUE_BYTES passes, one byte more
// fails.
bool bounded(const cloud_config::Settings& settings) {
    for (const std::string* value : {&settings.api_key, &settings.api_url, &settings.auth_url, &settings.token_url,
                                     &settings.account_salt, &settings.privacy_url}) {
        if (value->size() > MAX_VALUE_BYTES) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A lookup that finds nothing for any name makes the result depend on the input bytes alone,
    // so a failing input can be replayed on any machine.
    const cloud_config::Settings from_file =
        cloud_config::parse(text, [](const char*) -> const char* { return nullptr; });
    require(bounded(from_file));
    require(from_file.is_configured() == (!from_file.api_key.empty() && !from_file.api_url.empty()));

    // The same text again, now with a single variable set; any difference from the first result
    // comes from that variable.
    const cloud_config::Settings overridden = cloud_config::parse(text, [](const char* name) -> const char* {
        return std::strcmp(name, "MARROWKEEP_API_URL") == 0 ? "http://127.0.0.1:9" : nullptr;
    });
    require(overridden.api_url == "http://127.0.0.1:9");
    // An override must replace its own setting and leave these neighbours as the text gave them.
    require(overridden.api_key == from_file.api_key && overridden.token_url == from_file.token_url);
    return 0;
}
