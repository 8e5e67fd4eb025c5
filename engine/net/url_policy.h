#pragma once
// Which addresses the HTTP client may talk to: https anywhere (with certificate checks), plain http only to this
// machine, where the tests' fake servers listen. Checked before anything is sent.

#include <string>
#include <string_view>

#include "engine/net/http_types.h"

namespace engine {

struct UrlVerdict {
    // Ok when the request may go out; Refused for a scheme or host that is not allowed; NotStarted for a URL that
    // does not parse.
    HttpResult result = HttpResult::Ok;
    // Names the scheme or host at fault, never the path or query (a query can hold a key).
    std::string reason;
};

UrlVerdict check_url(std::string_view url);

// "localhost" (any case), an IPv4 address in 127.0.0.0/8 written as four decimal parts, or "[::1]" (IPv6
// brackets optional). Other spellings count as elsewhere.
bool is_loopback_host(std::string_view host);

}  // namespace engine
