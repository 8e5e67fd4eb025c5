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

HttpClient::HttpClient(std::unique_ptr<HttpTransport> transport) : transport_(std::move(transport)) {}

HttpClient::~HttpClient() = default;

HttpRequestId HttpClient::request(HttpRequest request, Callback on_done) {
    const HttpRequestId id = ++last_id_;
    pending_.emplace(id, std::move(on_done));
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
    if (pending_.erase(id) == 0) return;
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
        const Callback callback = std::move(found->second);
        pending_.erase(found);
        if (callback) callback(answer.response);
        if (self) completed.emit(answer.id, answer.response);
    }
}

void HttpClient::attach(SceneTree& tree) {
    tree.process_frame.connect(this, [this](double) { poll(); });
}

}  // namespace engine
