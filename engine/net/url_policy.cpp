/*
 * Decides from the text of a URL alone whether a request may go out. check_url rejects unusable
 * characters, lets libcurl split the URL, then judges the scheme and, for plain http, the host
 * through is_loopback_host. No name is looked up here.
 */
#include "engine/net/url_policy.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/strings.h"

namespace engine {
namespace {

struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// Null when the part is absent. libcurl allocates the text, so it has to go back through
// curl_free, which CurlText does.
CurlText url_part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return nullptr;
    return CurlText(text);
}

}  // namespace

bool is_loopback_host(std::string_view host) {
    if (to_lower(host) == "localhost") return true;
    // The brackets of an IPv6 host go first, because inet_pton does not accept them.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
}

UrlVerdict check_url(std::string_view url) {
    // Without the unsigned cast, bytes of 0x80 and above would be negative where char is signed
    // and count as control characters. A NUL is caught here too, so c_str() below hands over the
    // whole URL.
    const bool has_control_or_space =
        std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
    if (url.empty() || has_control_or_space) {
        return {HttpResult::NotStarted, "The URL is empty or holds spaces or control characters."};
    }
    const std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
    if (!parsed) return {HttpResult::NotStarted, "The URL parser could not be created."};
    // Any scheme parses here, so that a wrong one is reported as such rather than as a malformed URL.
    const CURLUcode code = curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (code != CURLUE_OK) {
        return {HttpResult::NotStarted, std::string("The URL does not parse: ") + curl_url_strerror(code) + "."};
    }
    const CurlText scheme = url_part(parsed.get(), CURLUPART_SCHEME);
    if (!scheme) return {HttpResult::NotStarted, "The URL has no scheme."};
    const std::string scheme_name = to_lower(scheme.get());
    if (scheme_name != "http" && scheme_name != "https") {
        return {HttpResult::Refused, "Only https addresses are allowed, not " + scheme_name + "."};
    }
    const CurlText host = url_part(parsed.get(), CURLUPART_HOST);
    if (!host) return {HttpResult::NotStarted, "The URL has no host."};
    // Any host will do for https, but it must have one, hence the order of these checks.
    if (scheme_name == "https") return {};
    if (!is_loopback_host(host.get())) {
        return {HttpResult::Refused,
                std::string("Plain http is allowed only for loopback addresses, not ") + host.get() + "."};
    }
    return {};
}

}  // namespace engine
