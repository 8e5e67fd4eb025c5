#pragma once
// What both servers share: JSON answers and bodies, form texts, fresh ids and the request guard of every call.

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace cloud_servers {

class FaultTable;

inline constexpr size_t MAX_BODY_BYTES = size_t{1} << 20;

using Json = nlohmann::json;
using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// Sets up a server for loopback use: every connection closes after one exchange, so stopping never waits for an
// idle client; bodies over MAX_BODY_BYTES answer 413; an error answered without a body gets `empty_error`'s.
void configure(httplib::Server& server, std::function<Json(int status)> empty_error);
// Registers `handler` for METHOD PATH under the name `call`: each request is counted, and an injected fault
// answers in its place.
void serve(httplib::Server& server, std::string_view method, const std::string& path, std::string_view call,
           FaultTable& faults, Handler handler);

void answer_json(httplib::Response& response, int status, const Json& body);
// The Content-Type's media type, lower case, without its parameters.
std::string media_type(const httplib::Request& request);
// The body as a JSON object; none when it is something else.
std::optional<Json> json_object(std::string_view body);

// The members of a JSON object, when they have the type.
std::optional<std::string> text_member(const Json& object, const char* key);
std::optional<int64_t> integer_member(const Json& object, const char* key);
std::optional<bool> bool_member(const Json& object, const char* key);

// The value of `name` in a form text ("a=1&b=x%20y"), percent-decoded; none when absent.
std::optional<std::string> form_value(std::string_view form, std::string_view name);
// The query of the request's target, after its "?".
std::string_view query_of(const httplib::Request& request);

// Unguessable ids: 64 lower-case hex digits, different every call.
class Mint {
public:
    Mint();
    std::string next();

private:
    std::string nonce_;
    std::atomic<uint64_t> count_{0};
};

}  // namespace cloud_servers
