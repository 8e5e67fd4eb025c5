#pragma once
// Values of one HTTP exchange: the request a caller makes and the answer it gets back.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.h"

namespace engine {

// Unique within one client; 0 is "no request".
using HttpRequestId = uint64_t;

enum class HttpMethod { Get, Put, Post, Delete };

// How far the exchange got. Only Ok carries an HTTP status; a 404 is Ok at this level.
enum class HttpResult {
    Ok,
    CantResolve,     // the host name did not resolve
    CantConnect,     // no connection to the resolved address
    TlsError,        // handshake failed or the certificate did not verify
    Timeout,         // the call's time limit ran out
    TransferFailed,  // the connection broke, or the answer was malformed or too large
    Refused,         // the address is not allowed (plain http off loopback: nothing sent), or a redirect led there
    NotStarted,      // a malformed request or URL, or a client that is shutting down; nothing sent
};

const char* http_method_name(HttpMethod method);
const char* http_result_name(HttpResult result);

struct HttpRequestView;

struct HttpRequest {
    static constexpr double kDefaultTimeoutSeconds = 20.0;

    HttpMethod method = HttpMethod::Get;
    // The whole address, query included: "https://api.example.org/rankings?mode=hard".
    std::string url;
    // Whole header lines, "Authorization: Bearer ...". Only these are sent besides what HTTP itself needs.
    std::vector<std::string> headers{};
    // Sent as it is. POST and PUT always send a body (maybe empty); GET and DELETE only a non-empty one.
    std::string body{};
    // From the start of the call to the last byte of the answer, connection and name lookup included.
    double timeout_seconds = kDefaultTimeoutSeconds;
    // The transport parses the answer's body as JSON on its own thread (HttpResponse::json), so that a large
    // answer costs the main thread no frame.
    bool parse_json = false;
    // A smaller cap on the answer's body than the transport's own; an answer past it fails the transfer. 0: none.
    size_t max_body_bytes = 0;

    // Implicit, as std::string to std::string_view: a request in hand is fetched as it is.
    operator HttpRequestView() const;
};

// A request whose parts belong to the caller, for HttpClient::fetch, which copies them before it waits. Every
// member may be copied bitwise and is trivially destroyed: GCC 12 builds a braced temporary of a co_await operand
// from bitwise copies of its members and then destroys both, which corrupts an owning member (a std::string).
// A list of header lines in braces does not compile there with GCC 12, so headers are a named list.
struct HttpRequestView {
    HttpMethod method = HttpMethod::Get;
    std::string_view url;
    std::span<const std::string> headers{};
    std::string_view body{};
    double timeout_seconds = HttpRequest::kDefaultTimeoutSeconds;
    bool parse_json = false;
    size_t max_body_bytes = 0;
};

struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};

struct HttpResponse {
    HttpResult result = HttpResult::NotStarted;
    // Status, headers and body of the final answer (after redirects); 0 and empty unless result is Ok.
    int status = 0;
    std::vector<HttpHeader> headers;
    PackedByteArray body;
    // With parse_json: the body as JSON, nil when it is not JSON (or not valid UTF-8, or nested too deep).
    Variant json;
    // A readable reason when result is not Ok; empty otherwise. Holds no part of the URL past the host.
    std::string error;

    bool ok() const { return result == HttpResult::Ok; }
    // The first header of that name, compared without regard to ASCII case.
    std::optional<std::string_view> header(std::string_view name) const;
    std::string body_text() const { return std::string(body.begin(), body.end()); }

    static HttpResponse failure(HttpResult result, std::string error);
};

// What a transport does to a finished answer before it hands it over, on the thread that finished it.
void complete_answer(const HttpRequest& request, HttpResponse& response);

}  // namespace engine
