#pragma once
// HttpClient: asynchronous HTTP requests whose answers are delivered on the main thread.
//
//   HttpClient http(std::make_unique<CurlTransport>());
//   http.attach(tree);  // or call http.poll() once per frame
//   http.request({.method = HttpMethod::Post, .url = url, .headers = {"Content-Type: application/json"},
//                 .body = json}, [](const HttpResponse& answer) { ... });
//
// - Every request ends exactly once, in a later poll, never inside request(): its callback runs, then `completed`
//   is emitted with its id. That holds for refusals too (a bad URL, plain http off loopback), which never reach
//   the transport.
// - Polling happens in the tree's process_frame, which runs while paused too, so answers arrive during pause.
// - A cancelled request ends silently. Destroying the client (even from a callback) drops everything in flight.
// Main thread only. An awaitable wraps one request: start it with a callback that resumes, cancel in its
// destructor.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/net/http_transport.h"
#include "engine/net/http_types.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"

namespace engine {

class SceneTree;

class HttpClient final : public Object {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    explicit HttpClient(std::unique_ptr<HttpTransport> transport);
    // The transport goes with the client and stops its transfers.
    ~HttpClient() override;

    // Checks the request (URL policy, header lines, a positive finite timeout) and starts it.
    HttpRequestId request(HttpRequest request, Callback on_done = {});
    // The request ends without a callback or signal. Unknown and finished ids are ignored.
    void cancel(HttpRequestId id);
    size_t in_flight() const { return pending_.size(); }

    // Delivers every answer that has come in since the last poll, in the order they came.
    void poll();
    // Polls at each process_frame of the tree, until the client or the tree goes.
    void attach(SceneTree& tree);

    Signal<HttpRequestId, const HttpResponse&> completed;

private:
    std::unique_ptr<HttpTransport> transport_;
    std::map<HttpRequestId, Callback> pending_;
    std::vector<HttpCompletion> refused_;
    HttpRequestId last_id_ = 0;
};

}  // namespace engine
