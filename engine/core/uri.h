#pragma once
// Percent-encoding for form bodies and query values.

#include <string>
#include <string_view>

namespace engine {

// Every byte except A–Z a–z 0–9 - _ . ~ becomes %XX with upper-case hex; multibyte UTF-8 is encoded byte by byte.
std::string uri_encode(std::string_view text);

}  // namespace engine
