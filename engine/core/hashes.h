#pragma once
// Message digests of a string's bytes, as lower-case hex.

#include <string>
#include <string_view>

namespace engine {

// 32 hex characters.
std::string md5_hex(std::string_view data);
// 64 hex characters.
std::string sha256_hex(std::string_view data);

}  // namespace engine
