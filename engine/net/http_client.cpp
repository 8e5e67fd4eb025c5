#include "engine/net/http_client.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/net/url_policy.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

// Why the request cannot go out as it is; empty when it can. Never quotes a header: it may hold a token.
std::string request_fault(const HttpRequest& request) {
    if (!std::isfinite(request.timeout_seconds) || request.timeout_seconds <= 0.0) {
        return "The timeout must be a positive number of seconds.";
    }
    for (const std::string& line : request.headers) {
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            return "A header line holds a line break or a NUL byte.";
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) return "A header line is not of the form 'Name: value'.";
    }
    return {};
}

}  // namespace

// Cancels the requests of an owner that goes.
class HttpClient::OwnerWatch final : public ObjectWatcher {
public:
    explicit OwnerWatch(HttpClient& client) : client_(client) {}
    void watched_object_destroyed(ObjectId /*id*/, uint64_t request) override { client_.cancel(request); }

private:
    HttpClient& client_;
};

HttpClient::HttpClient(std::unique_ptr<HttpTransport> transport)
    : transport_(std::move(transport)), owner_watch_(std::make_shared<OwnerWatch>(*this)) {}

HttpClient::~HttpClient() {
    for (const auto& [id, pending] : pending_) unwatch(id, pending.owner);
}

HttpRequestId HttpClient::request(HttpRequest request) { return start(std::move(request), 0, {}); }

HttpRequestId HttpClient::request(HttpRequest request, const Object& owner, Callback on_done) {
    return start(std::move(request), owner.instance_id(), std::move(on_done));
}

HttpFetch HttpClient::fetch(const HttpRequestView& request) {
    return {*this, HttpRequest{.method = request.method,
                               .url = std::string(request.url),
                               .headers = {request.headers.begin(), request.headers.end()},
                               .body = std::string(request.body),
                               .timeout_seconds = request.timeout_seconds,
                               .parse_json = request.parse_json,
                               .max_body_bytes = request.max_body_bytes}};
}

void HttpClient::unwatch(HttpRequestId id, ObjectId owner) const {
    if (Object* object = owner != 0 ? object_from_id(owner) : nullptr) object->remove_watcher(owner_watch_.get(), id);
}

HttpRequestId HttpClient::start(HttpRequest request, ObjectId owner, Callback on_done) {
    const HttpRequestId id = ++last_id_;
    Object* owner_object = owner != 0 ? object_from_id(owner) : nullptr;
    if (owner != 0 && !owner_object) return id;  // its owner is being destroyed: it ends unsent and silent
    if (owner_object) owner_object->add_watcher(owner_watch_, id);
    pending_.emplace(id, Pending{std::move(on_done), owner});
    if (std::string fault = request_fault(request); !fault.empty()) {
        refused_.push_back({id, HttpResponse::failure(HttpResult::NotStarted, std::move(fault))});
        return id;
    }
    if (UrlVerdict verdict = check_url(request.url); verdict.result != HttpResult::Ok) {
        refused_.push_back({id, HttpResponse::failure(verdict.result, std::move(verdict.reason))});
        return id;
    }
    transport_->start(id, request);
    return id;
}

void HttpClient::cancel(HttpRequestId id) {
    const auto found = pending_.find(id);
    if (found == pending_.end()) return;
    const ObjectId owner = found->second.owner;
    const Pending dropped = std::move(found->second);  // its callback may hold a fetch that cancels its task
    pending_.erase(found);
    unwatch(id, owner);
    const size_t refused = std::erase_if(refused_, [id](const HttpCompletion& done) { return done.id == id; });
    if (refused == 0) transport_->cancel(id);
}

void HttpClient::poll() {
    std::vector<HttpCompletion> done = std::exchange(refused_, {});
    for (HttpCompletion& answer : transport_->collect()) done.push_back(std::move(answer));
    const Weak<HttpClient> self(this);
    for (const HttpCompletion& answer : done) {
        // A callback may free the client; what it had in flight goes with it.
        if (!self) return;
        // A callback earlier in this batch may have cancelled this one.
        const auto found = pending_.find(answer.id);
        if (found == pending_.end()) continue;
        const Callback callback = std::move(found->second.on_done);
        unwatch(answer.id, found->second.owner);
        pending_.erase(found);
        if (callback) callback(answer.response);
        if (self) completed.emit(answer.id, answer.response);
    }
}

void HttpClient::attach(SceneTree& tree) {
    tree.process_frame.connect(this, [this](double) { poll(); });
}

HttpFetch::~HttpFetch() {
    // Still waiting: the task went first (the request's callback, and so the client, are alive then).
    if (const std::shared_ptr<Guard> guard = guard_.lock(); guard && guard->fetch == this) {
        guard->fetch = nullptr;
        client_.cancel(id_);
    }
}

void HttpFetch::Guard::answer(const HttpResponse& response) {
    if (HttpFetch* waiting = std::exchange(fetch, nullptr)) {
        waiting->response_ = response;
        waiting->task_->resume();
    }
}

HttpFetch::Guard::~Guard() {
    // Dropped unanswered: the client went, or cancelled it.
    if (fetch) fetch->task_->cancel();
}

}  // namespace engine
