#pragma once
// HttpClient: asynchronous HTTP requests whose answers are delivered on the main thread.
//
//   HttpClient http(std::make_unique<CurlTransport>());
//   http.attach(tree);  // or call http.poll() once per frame
//   http.request({.method = HttpMethod::Post, .url = url, .headers = {"Content-Type: application/json"},
//                 .body = json}, *this, [this](const HttpResponse& answer) { ... });
//   // in a Task coroutine (the request's parts are views, copied before the task waits):
//   const HttpResponse answer = co_await http.fetch({.url = url});
//
// - Every request ends exactly once, in a later poll, never inside request(): its callback runs, then `completed`
//   is emitted with its id. That holds for refusals too (a bad URL, plain http off loopback), which never reach
//   the transport.
// - A callback belongs to an owner: when the owner is destroyed the request is cancelled, so a callback never
//   runs after what it captured is gone. A fetch belongs to its task: cancelled with it, and a client destroyed
//   while a task waits on it cancels that task.
// - Polling happens in the tree's process_frame, which runs while paused too, so answers arrive during pause.
// - A cancelled request ends silently. Destroying the client (even from a callback) drops everything in flight.
// Main thread only.

#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/net/http_transport.h"
#include "engine/net/http_types.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"
#include "engine/scene/task.h"

namespace engine {

class SceneTree;
class HttpFetch;

class HttpClient final : public Object {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    explicit HttpClient(std::unique_ptr<HttpTransport> transport);
    // The transport goes with the client and stops its transfers.
    ~HttpClient() override;

    // Checks the request (URL policy, header lines, a positive finite timeout) and starts it; its answer comes
    // through `completed` only.
    HttpRequestId request(HttpRequest request);
    // The same with a callback, cancelled when `owner` is destroyed.
    HttpRequestId request(HttpRequest request, const Object& owner, Callback on_done);
    // `co_await fetch(request)` in a Task: the answer. The fetch keeps a copy of the request.
    HttpFetch fetch(const HttpRequestView& request);
    // The request ends without a callback or signal. Unknown and finished ids are ignored.
    void cancel(HttpRequestId id);
    size_t in_flight() const { return pending_.size(); }

    // Delivers every answer that has come in since the last poll, in the order they came.
    void poll();
    // Polls at each process_frame of the tree, until the client or the tree goes.
    void attach(SceneTree& tree);

    Signal<HttpRequestId, const HttpResponse&> completed;

private:
    friend class HttpFetch;
    class OwnerWatch;
    struct Pending {
        Callback on_done;
        ObjectId owner = 0;  // 0: none to watch
    };

    HttpRequestId start(HttpRequest request, ObjectId owner, Callback on_done);
    // Stops watching the owner of a request that ended (a gone owner no longer answers lookups).
    void unwatch(HttpRequestId id, ObjectId owner) const;

    std::unique_ptr<HttpTransport> transport_;
    std::shared_ptr<OwnerWatch> owner_watch_;
    std::map<HttpRequestId, Pending> pending_;
    std::vector<HttpCompletion> refused_;
    HttpRequestId last_id_ = 0;
};

// What HttpClient::fetch gives: awaited in a Task, it sends the request and yields the answer. The request is
// cancelled when the task is; the task is cancelled when the client goes first.
class [[nodiscard]] HttpFetch {
public:
    HttpFetch(HttpClient& client, HttpRequest request) : client_(client), request_(std::move(request)) {}
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;
    ~HttpFetch();

    bool await_ready() const noexcept { return false; }
    template <typename P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        detail::TaskPromiseBase& task = detail::task_of(handle);
        if (task.end_if_cancelled()) return true;
        task_ = &task;
        const auto guard = std::make_shared<Guard>();
        guard->fetch = this;
        guard_ = guard;
        id_ = client_.start(std::move(request_), 0, [guard](const HttpResponse& answer) { guard->answer(answer); });
        task.mark_suspended();
        return true;
    }
    HttpResponse await_resume() { return std::move(*response_); }

private:
    // Held by the request's callback: it goes with the request, answered or dropped.
    struct Guard {
        HttpFetch* fetch = nullptr;  // null once answered, or once the fetch is gone
        void answer(const HttpResponse& response);
        ~Guard();
    };

    HttpClient& client_;
    HttpRequest request_;
    HttpRequestId id_ = 0;
    detail::TaskPromiseBase* task_ = nullptr;
    std::weak_ptr<Guard> guard_;
    std::optional<HttpResponse> response_;
};

}  // namespace engine
