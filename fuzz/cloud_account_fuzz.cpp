// The cloud account file: any bytes read as values within their bounds, and what is written from them reads back
// as the same values, never with the old refresh token key.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Scripts/cloud/cloud_account.h"
#include "fuzz/require.h"

namespace {

bool is_digest_or_empty(std::string_view hash) {
    if (hash.empty()) return true;
    if (hash.size() != 32) return false;
    for (const char c : hash) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const cloud_account::Loaded loaded = cloud_account::parse(text);
    const cloud_account::Values& values = loaded.values;
    require(values.uid.size() <= cloud_account::MAX_TEXT_BYTES);
    require(values.email.size() <= cloud_account::MAX_TEXT_BYTES);
    require(loaded.refresh_token.size() <= cloud_account::MAX_TEXT_BYTES);
    require(loaded.had_refresh_token || loaded.refresh_token.empty());
    require(values.revision >= 0);
    require(std::isfinite(values.last_sync) && values.last_sync >= 0.0);
    require(is_digest_or_empty(values.hash));

    const std::string written = cloud_account::encode(values);
    // The text may hold the words inside a value (an odd user id); never as a key of its own.
    require(!written.starts_with("refresh_token") && written.find("\nrefresh_token") == std::string::npos);
    const cloud_account::Loaded again = cloud_account::parse(written);
    require(!again.had_refresh_token);
    require(again.values == values);
    return 0;
}
