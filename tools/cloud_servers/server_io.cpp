/*
 * Carries a request from the HTTP library to a handler and its JSON answer back. The guard put
 * around each handler asks the fault table first, and the handler runs only if no fault has
 * answered. Handlers can then pick bodies, members and form values apart with helpers that return
 * an empty optional for absent or ill-typed input instead of throwing. The guards keep a reference
 * to the fault table, so it must outlive the server.
 */
#include "tools/cloud_servers/server_io.h"

#include <cctype>
#include <charconv>
#include <random>

#include "engine/core/hashes.h"
#include "tools/cloud_servers/fault_table.h"

namespace cloud_servers {

void configure(httplib::Server& server, std::function<Json(int status)> empty_error) {
    server.set_keep_alive_max_count(1);
    server.set_payload_max_length(MAX_BODY_BYTES);
    server.set_error_handler([empty_error = std::move(empty_error)](const httplib::Request&,
                                                                    httplib::Response& response) {
        // The library also calls this for error answers that a handler wrote itself; the check
        // keeps their bodies.
        if (response.body.empty()) answer_json(response, response.status, empty_error(response.status));
    });
}

void serve(httplib::Server& server, std::string_view method, const std::string& path, std::string_view call,
           FaultTable& faults, Handler handler) {
    // The name is copied into the guard because the caller's view may end before the server does.
    auto guarded = [&faults, call = std::string(call), handler = std::move(handler)](
                       const httplib::Request& request, httplib::Response& response) {
        // A faulted request never reaches the handler, so it causes none of the handler's changes.
        if (!faults.intercept(call, response)) handler(request, response);
    };
    if (method == "GET") server.Get(path, std::move(guarded));
    else if (method == "PUT") server.Put(path, std::move(guarded));
    else if (method == "POST") server.Post(path, std::move(guarded));
    else server.Delete(path, std::move(guarded));
}

void answer_json(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    // Invalid UTF-8 in a text becomes the replacement character; dump's default would throw
    // instead.
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

std::string media_type(const httplib::Request& request) {
    std::string type = request.get_header_value("Content-Type");
    // Without a ";" find gives npos and the whole text stays. "Application/JSON ; charset=utf-8"
    // ends as "application/json".
    type = type.substr(0, type.find(';'));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type;
}

std::optional<Json> json_object(std::string_view body) {
    // With exceptions off, malformed text parses to a discarded value, which is no object either,
    // so one check covers both cases.
    Json value = Json::parse(body, nullptr, false);
    if (!value.is_object()) return std::nullopt;
    return value;
}

std::optional<std::string> text_member(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<int64_t> integer_member(const Json& object, const char* key) {
    const auto it = object.find(key);
    // A number written as 5.0 is stored as floating point and is refused.
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    // Parsed non-negative integers are stored unsigned, so 9223372036854775808 would turn negative
    // in the conversion below.
    if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t{INT64_MAX}) return std::nullopt;
    return it->get<int64_t>();
}

std::optional<bool> bool_member(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

namespace {

// A malformed escape stays as it is: the value then matches nothing.
std::string percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned byte = 0;
        if (text[i] == '+') {
            // Both hex digits must be consumed: "%41" gives "A", while "%4g" and a trailing "%4"
            // stay unchanged.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() &&
                   std::from_chars(text.data() + i + 1, text.data() + i + 3, byte, 16).ptr == text.data() + i + 3) {
            out += static_cast<char>(byte);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// The first matching pair wins. A name without "=" gives an empty text, which differs from an
// absent name.
std::optional<std::string> form_value(std::string_view form, std::string_view name) {
    while (!form.empty()) {
        const size_t end = form.find('&');
        const std::string_view pair = form.substr(0, end);
        const size_t equals = pair.find('=');
        if (percent_decoded(pair.substr(0, equals)) == name)
            return equals == std::string_view::npos ? std::string() : percent_decoded(pair.substr(equals + 1));
        // Without this break, npos + 1 would wrap to 0, remove nothing and loop forever on the
        // last pair.
        if (end == std::string_view::npos) break;
        form.remove_prefix(end + 1);
    }
    return std::nullopt;
}

// The view points into the request's own target, so it must not outlive the request.
std::string_view query_of(const httplib::Request& request) {
    const std::string_view target = request.target;
    const size_t mark = target.find('?');
    return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

Mint::Mint() {
    std::random_device device;
    for (int i = 0; i < 8; ++i) nonce_ += std::to_string(device());
}

// The atomic counter gives concurrent callers different inputs without a lock; the first call
// hashes the nonce followed by ":0".
std::string Mint::next() {
    return engine::sha256_hex(nonce_ + ":" + std::to_string(count_.fetch_add(1)));
}

}  // namespace cloud_servers
