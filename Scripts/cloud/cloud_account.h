#pragma once
// The account file: who the cloud account is and how far the cloud copy of the save has come. The refresh token
// never lives here; an old file that still holds one gives it up to the caller, who moves it into the secret store
// and writes the file again without it.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/error.h"

namespace cloud_account {

struct Values {
    std::string uid{};
    std::string email{};
    int64_t revision = 0;
    std::string hash{};  // MD5 hex of the save text last uploaded, restored or reset; "" or 32 hex digits
    double last_sync = 0.0;
    bool conflict = false;
    bool switched_off = false;

    bool operator==(const Values&) const = default;
};

struct Loaded {
    Values values;
    // The file still had the old `refresh_token` key (maybe empty): it must be written again without it.
    bool had_refresh_token = false;
    std::string refresh_token;
};

// Longest text a value may hold; a longer one is damage and reads as the default.
inline constexpr size_t MAX_TEXT_BYTES = 4096;

// Each value converted to its type and checked; what does not fit reads as its default. A text that does not
// parse gives every default, with a warning.
Loaded parse(std::string_view text);
// parse() of the file, bounded by the settings file cap. A missing file gives the defaults quietly; one that
// cannot be read or is past the cap gives them with a warning.
Loaded load(const std::string& path);
std::string encode(const Values& values);
// Atomically, readable by the owner only. A failure leaves the old file whole and is answered.
engine::Error save(const std::string& path, const Values& values);

}  // namespace cloud_account
