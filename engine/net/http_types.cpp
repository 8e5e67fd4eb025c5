/*
 * Lends a request out as a view, finishes an answer on its way to the caller, and supplies the
 * enum texts, header lookup and failure answers around one exchange. Views made here own nothing,
 * so the request or response they came from must outlive them.
 */
#include "engine/net/http_types.h"

#include <algorithm>

#include "engine/core/json.h"
#include "engine/core/strings.h"

namespace engine {

HttpRequest::operator HttpRequestView() const {
    // Copies pointers and lengths, not text: changing or destroying the request's url, headers or
    // body leaves the view dangling.
    return {.method = method,
            .url = url,
            .headers = headers,
            .body = body,
            .timeout_seconds = timeout_seconds,
            .parse_json = parse_json,
            .max_body_bytes = max_body_bytes};
}

void complete_answer(const HttpRequest& request, HttpResponse& response) {
    // Ok says nothing about the status, so the JSON body of a 404 is parsed too. A failed exchange
    // leaves json untouched.
    if (request.parse_json && response.ok()) response.json = parse_json(response.body_text()).value;
}

const char* http_method_name(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Put: return "PUT";
        case HttpMethod::Post: return "POST";
        case HttpMethod::Delete: return "DELETE";
    }
    // Reached only by a value outside the enum.
    return "GET";
}

const char* http_result_name(HttpResult result) {
    switch (result) {
        case HttpResult::Ok: return "ok";
        case HttpResult::CantResolve: return "cannot resolve";
        case HttpResult::CantConnect: return "cannot connect";
        case HttpResult::TlsError: return "TLS error";
        case HttpResult::Timeout: return "timed out";
        case HttpResult::TransferFailed: return "transfer failed";
        case HttpResult::Refused: return "refused";
        case HttpResult::NotStarted: return "not started";
    }
    return "unknown";
}

std::optional<std::string_view> HttpResponse::header(std::string_view name) const {
    const std::string wanted = to_lower(name);
    const auto found = std::find_if(headers.begin(), headers.end(),
                                    [&](const HttpHeader& header) { return to_lower(header.name) == wanted; });
    if (found == headers.end()) return std::nullopt;
    // Points into this response's own headers.
    return std::string_view(found->value);
}

HttpResponse HttpResponse::failure(HttpResult result, std::string error) {
    HttpResponse response;
    response.result = result;
    response.error = std::move(error);
    return response;
}

}  // namespace engine
