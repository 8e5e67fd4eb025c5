#pragma once
// What moves requests for HttpClient: the libcurl transport in the game, a scripted fake in tests. The client has
// already checked the URL and the request by the time start is called. Main thread only: a transport that uses
// threads hides them behind these calls.

#include <vector>

#include "engine/net/http_types.h"

namespace engine {

struct HttpCompletion {
    HttpRequestId id = 0;
    HttpResponse response;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // Starts the request; its answer comes out of a later collect with the same id, exactly once, unless cancelled.
    virtual void start(HttpRequestId id, const HttpRequest& request) = 0;
    // Stops the request; its answer never comes out. Unknown or finished ids are ignored.
    virtual void cancel(HttpRequestId id) = 0;
    // The answers finished since the last call, in the order they finished.
    virtual std::vector<HttpCompletion> collect() = 0;
};

}  // namespace engine
