/*
 * Answers HTTP requests from memory: start looks up the scripted response by method and path and
 * puts it in ready_, and collect hands that queue over. No thread takes part, so answers come in
 * the order of the starts.
 */
#include "engine/net/fake_transport.h"

#include <algorithm>

namespace engine {

std::string url_path(std::string_view url) {
    const size_t scheme_end = url.find("://");
    std::string_view rest = scheme_end == std::string_view::npos ? url : url.substr(scheme_end + 3);
    const size_t path_start = rest.find_first_of("/?#");
    if (path_start == std::string_view::npos || rest[path_start] != '/') return "/";
    rest = rest.substr(path_start);
    return std::string(rest.substr(0, rest.find_first_of("?#")));
}

void FakeTransport::script(HttpMethod method, std::string path, FakeAnswer answer) {
    HttpResponse response;
    response.result = HttpResult::Ok;
    response.status = answer.status;
    response.headers = std::move(answer.headers);
    response.body.assign(answer.body.begin(), answer.body.end());
    scripts_[{method, std::move(path)}].push_back(std::move(response));
}

void FakeTransport::fail(HttpMethod method, std::string path, HttpResult result) {
    scripts_[{method, std::move(path)}].push_back(
        HttpResponse::failure(result, std::string("Scripted failure: ") + http_result_name(result) + "."));
}

void FakeTransport::start(HttpRequestId id, const HttpRequest& request) {
    requests_.push_back(request);
    const auto found = scripts_.find({request.method, url_path(request.url)});
    if (found == scripts_.end() || found->second.empty()) {
        HttpResponse missing;
        missing.result = HttpResult::Ok;
        missing.status = 404;
        ready_.push_back({id, std::move(missing)});
        return;
    }
    std::vector<HttpResponse>& queue = found->second;
    // A copy, because the script entry may have to answer again, while this answer can be replaced
    // or changed below.
    HttpResponse answer = queue.front();
    // 0 means no cap. Only a larger body fails: 10 bytes pass a cap of 10, 11 do not.
    if (request.max_body_bytes > 0 && answer.body.size() > request.max_body_bytes) {
        answer = HttpResponse::failure(HttpResult::TransferFailed, "The answer is larger than its cap.");
    }
    complete_answer(request, answer);
    ready_.push_back({id, std::move(answer)});
    // With 500 and then 200 scripted, three requests get 500, 200 and 200.
    if (queue.size() > 1) queue.erase(queue.begin());
}

void FakeTransport::cancel(HttpRequestId id) {
    std::erase_if(ready_, [id](const HttpCompletion& done) { return done.id == id; });
}

std::vector<HttpCompletion> FakeTransport::collect() {
    return std::exchange(ready_, {});
}

}  // namespace engine
