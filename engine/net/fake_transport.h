#pragma once
// A transport with no sockets for tests of code that talks HTTP: answers are scripted per method and path, and
// every request is recorded as it was started.
//
// Answers come out of the next collect (the client's next poll), never during start, as with a real server. A
// script is a queue: each request takes the front answer, and the last one stays and answers every later request.
// A request with no script gets a 404 with an empty body.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/http_transport.h"

namespace engine {

struct FakeAnswer {
    int status = 200;
    std::string body{};
    std::vector<HttpHeader> headers{};
};

class FakeTransport final : public HttpTransport {
public:
    // `path` is the URL's path without the query: "/save", "/rankings".
    void script(HttpMethod method, std::string path, FakeAnswer answer);
    // The transport result instead of an answer: Timeout, CantConnect, ...
    void fail(HttpMethod method, std::string path, HttpResult result);
    void clear_scripts() { scripts_.clear(); }

    // Every request started so far, cancelled ones included.
    const std::vector<HttpRequest>& requests() const { return requests_; }

    void start(HttpRequestId id, const HttpRequest& request) override;
    void cancel(HttpRequestId id) override;
    std::vector<HttpCompletion> collect() override;

private:
    using Key = std::pair<HttpMethod, std::string>;

    std::map<Key, std::vector<HttpResponse>> scripts_;
    std::vector<HttpRequest> requests_;
    std::vector<HttpCompletion> ready_;
};

// The path part of a URL, without query or fragment: "https://host:8/a/b?x=1" -> "/a/b"; "/" when it has none.
std::string url_path(std::string_view url);

}  // namespace engine
