/*
 * Runs HTTP requests through libcurl on a worker thread, while the calling thread only fills
 * queues and takes results out. start and cancel fill to_start and to_cancel under the mutex and
 * wake the worker; run swaps those queues out, applies them to the multi handle and moves data.
 * During curl_multi_perform libcurl calls on_header and on_body, which gather the answer in the
 * request's Transfer. drain_finished turns an ended Transfer into an HttpResponse, and finish
 * queues it until collect takes it.
 */
#include "engine/net/curl_transport.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {
namespace {

// Codes not listed become TransferFailed, among them the write error that on_body provokes when an
// answer exceeds its cap.
HttpResult result_for(CURLcode code) {
    switch (code) {
        case CURLE_OK: return HttpResult::Ok;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpResult::CantResolve;
        case CURLE_COULDNT_CONNECT: return HttpResult::CantConnect;
        case CURLE_OPERATION_TIMEDOUT: return HttpResult::Timeout;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_USE_SSL_FAILED: return HttpResult::TlsError;
        default: return HttpResult::TransferFailed;
    }
}

// Names are compared without regard to case. The size test comes first so that line[name.size()]
// exists. The colon must stand right there: "Content-Type-Extra: x" does not match "Content-Type",
// because its character at index 12 is '-'.
bool has_header(const std::vector<std::string>& lines, std::string_view name) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.size() > name.size() && line[name.size()] == ':' &&
               to_lower(std::string_view(line).substr(0, name.size())) == to_lower(name);
    });
}

// One request and what libcurl points into while it runs. configure hands out the address of this
// object and of its error buffer, so it must stay in place; the transfers map therefore holds it
// through a unique_ptr.
struct Transfer {
    Transfer(HttpRequestId id, HttpRequest request) : id(id), request(std::move(request)) {}
    // The easy handle goes before the header list it refers to. A Transfer that was added to the
    // multi handle must be removed from it before it is destroyed.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(header_lines);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    HttpRequestId id;
    HttpRequest request;  // libcurl reads the URL and the body from here while the transfer runs
    CURL* easy = nullptr;
    curl_slist* header_lines = nullptr;
    std::vector<HttpHeader> headers;
    PackedByteArray body;
    bool body_too_large = false;
    char error[CURL_ERROR_SIZE] = {};
};

// A cap of 0 means the request sets none. A request can lower the limit but not raise it: 1000
// bytes gives 1000, 64 MiB still gives 32 MiB.
size_t body_cap(const HttpRequest& request) {
    return request.max_body_bytes > 0 ? std::min(request.max_body_bytes, CurlTransport::kMaxBodyBytes)
                                      : CurlTransport::kMaxBodyBytes;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Checked before the append, so the stored body never exceeds the cap: with a cap of 10 and 8
    // bytes stored, a chunk of 2 fits and a chunk of 3 ends the transfer.
    if (transfer.body.size() + bytes > body_cap(transfer.request)) {
        transfer.body_too_large = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    transfer.body.insert(transfer.body.end(), data, data + bytes);
    return bytes;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // Each answer of a redirect chain (and an interim 100) starts with its status line; keep only the last one's.
    if (starts_with(line, "HTTP/")) {
        transfer.headers.clear();
        return bytes;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        transfer.headers.push_back({std::string(line.substr(0, colon)), strip_edges(line.substr(colon + 1))});
    }
    return bytes;
}

// False when libcurl refused any option (it was built without something we rely on).
bool configure(Transfer& transfer) {
    CURL* easy = transfer.easy;
    const HttpRequest& request = transfer.request;
    const bool sends_body =
        request.method == HttpMethod::Post || request.method == HttpMethod::Put || !request.body.empty();
    // Never 0, which libcurl reads as no limit on the transfer: 0.0004 seconds rounds to 0 ms and
    // becomes 1, while 2.5 seconds gives 2500.
    const long timeout_ms = std::max(1L, std::lround(request.timeout_seconds * 1000.0));

    for (const std::string& line : request.headers) {
        transfer.header_lines = curl_slist_append(transfer.header_lines, line.c_str());
    }
    if (sends_body && !has_header(request.headers, "Content-Type")) {
        // Without this libcurl would label every body as a form.
        transfer.header_lines = curl_slist_append(transfer.header_lines, "Content-Type:");
    }
    if (sends_body && !has_header(request.headers, "Expect")) {
        // Large bodies would otherwise wait for a "100 Continue" that some servers never send.
        transfer.header_lines = curl_slist_append(transfer.header_lines, "Expect:");
    }

    bool ok = true;
    // After the first refusal ok stays false and the remaining options are skipped.
    // curl_easy_setopt is variadic and reads the value by the option's type, so numbers must be
    // long (1L) or curl_off_t, not int.
    const auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK; };
    set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, CurlTransport::kMaxRedirects);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_PROXY, "");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_TIMEOUT_MS, timeout_ms);
    set(CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    set(CURLOPT_ERRORBUFFER, transfer.error);
    set(CURLOPT_WRITEFUNCTION, on_body);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    set(CURLOPT_HEADERFUNCTION, on_header);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
    if (transfer.header_lines) set(CURLOPT_HTTPHEADER, transfer.header_lines);
    // libcurl keeps the body pointer without copying, so the bytes must outlive the transfer. The
    // explicit size lets a body hold NUL bytes; without it libcurl would measure with strlen.
    if (sends_body) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        set(CURLOPT_POSTFIELDS, request.body.data());
    }
    // CURLOPT_POSTFIELDS switches libcurl to POST, so any other method with a body, GET included,
    // needs its own name put back. A GET without a body is libcurl's default.
    if (request.method != HttpMethod::Post && (request.method != HttpMethod::Get || sends_body)) {
        set(CURLOPT_CUSTOMREQUEST, http_method_name(request.method));
    }
    return ok;
}

HttpResult result_of(Transfer& transfer, CURLcode code) {
    // The first address was checked before it went out, so only a redirect reaches a protocol that is switched
    // off; without one the server answered something that is not HTTP (libcurl takes it for HTTP/0.9).
    long redirects = 0;
    if (code == CURLE_UNSUPPORTED_PROTOCOL &&
        curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK && redirects > 0) {
        return HttpResult::Refused;
    }
    return result_for(code);
}

// Needs a live easy handle, and moves the headers and body out of the Transfer. An HTTP error
// status is no failure here: a 404 gives result Ok with status 404.
HttpResponse response_of(Transfer& transfer, CURLcode code) {
    if (code != CURLE_OK) {
        std::string reason;
        // Tested first, because libcurl knows only that the write callback failed, not that the
        // size was the reason.
        if (transfer.body_too_large) {
            reason = format("The answer is larger than %zu bytes.", body_cap(transfer.request));
        } else {
            reason = transfer.error[0] != '\0' ? transfer.error : curl_easy_strerror(code);
        }
        return HttpResponse::failure(result_of(transfer, code), std::move(reason));
    }
    HttpResponse response;
    response.result = HttpResult::Ok;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.headers = std::move(transfer.headers);
    response.body = std::move(transfer.body);
    return response;
}

}  // namespace

// multi is null when setup failed, and then no thread exists; the destructor, start and cancel
// test for that. While the worker runs, other threads may call only curl_multi_wakeup on multi,
// which libcurl allows from any thread.
struct CurlTransport::Worker {
    Worker();
    ~Worker();

    // Worker thread: start and stop transfers as asked, move data, hand over what finished.
    void run();
    void begin(HttpRequestId id, HttpRequest request);
    void drain_finished();
    void finish(HttpRequestId id, HttpResponse response);

    CURLM* multi = nullptr;
    std::thread thread;

    std::mutex mutex;
    // Guarded by mutex.
    std::vector<std::pair<HttpRequestId, HttpRequest>> to_start;
    std::vector<HttpRequestId> to_cancel;
    std::vector<HttpCompletion> finished;
    bool stopping = false;

    // Worker thread only.
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
};

CurlTransport::Worker::Worker() {
    static std::once_flag global_init;
    std::call_once(global_init, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) log_error("libcurl could not be initialised.");
    });
    multi = curl_multi_init();
    if (!multi) {
        log_error("libcurl could not create a transfer set; every HTTP request will fail.");
        return;
    }
    try {
        thread = std::thread([this] { run(); });
    } catch (const std::system_error& error) {
        log_error(std::string("The HTTP worker thread could not be created: ") + error.what());
        // Null marks the worker as absent: the destructor then skips the join, and start answers
        // NotStarted.
        curl_multi_cleanup(multi);
        multi = nullptr;
    }
}

CurlTransport::Worker::~Worker() {
    if (!multi) return;
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    curl_multi_wakeup(multi);
    thread.join();
    // The thread is joined, so its map can be used here without a lock. Each handle leaves the
    // multi handle before clear destroys the Transfer that cleans it up.
    for (auto& [id, transfer] : transfers) curl_multi_remove_handle(multi, transfer->easy);
    transfers.clear();
    curl_multi_cleanup(multi);
}

void CurlTransport::Worker::run() {
    // A peer that closes early must give an error, not kill the process.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    // The mask covers this thread alone, which runs the transfers. CURLOPT_NOSIGNAL keeps libcurl
    // from ignoring SIGPIPE by itself, so it has to be blocked here.
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);

    for (;;) {
        std::vector<std::pair<HttpRequestId, HttpRequest>> starts;
        std::vector<HttpRequestId> cancels;
        {
            // The lock covers only the swaps. Network work runs without it, so callers are not
            // held up, and finish can lock the same non-recursive mutex.
            const std::lock_guard lock(mutex);
            if (stopping) return;
            starts.swap(to_start);
            cancels.swap(to_cancel);
        }
        for (const HttpRequestId id : cancels) {
            const auto found = transfers.find(id);
            if (found == transfers.end()) continue;
            curl_multi_remove_handle(multi, found->second->easy);
            transfers.erase(found);
        }
        for (auto& [id, request] : starts) begin(id, std::move(request));

        int running = 0;
        curl_multi_perform(multi, &running);
        drain_finished();
        // Returns on socket activity, on libcurl's own next timeout, or on a wakeup from the main thread.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

void CurlTransport::Worker::begin(HttpRequestId id, HttpRequest request) {
    auto transfer = std::make_unique<Transfer>(id, std::move(request));
    transfer->easy = curl_easy_init();
    if (!transfer->easy || !configure(*transfer)) {
        finish(id, HttpResponse::failure(HttpResult::NotStarted, "libcurl refused to set up the request."));
        return;
    }
    if (curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
        finish(id, HttpResponse::failure(HttpResult::NotStarted, "libcurl refused to start the request."));
        return;
    }
    // Only the pointer moves, so the addresses that configure gave to libcurl stay valid.
    transfers.emplace(id, std::move(transfer));
}

void CurlTransport::Worker::drain_finished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* user = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &user);
        Transfer& transfer = *static_cast<Transfer*>(user);
        const CURLcode code = message->data.result;  // the message dies with the handle's removal
        curl_multi_remove_handle(multi, transfer.easy);
        // Copied out because the erase below destroys the Transfer; response_of and
        // complete_answer still read it and so come before.
        const HttpRequestId id = transfer.id;
        HttpResponse response = response_of(transfer, code);
        complete_answer(transfer.request, response);
        transfers.erase(id);
        finish(id, std::move(response));
    }
}

void CurlTransport::Worker::finish(HttpRequestId id, HttpResponse response) {
    // The check and the push share one lock. A cancel therefore comes either before, and is seen
    // here, or after, and removes the entry from finished itself.
    const std::lock_guard lock(mutex);
    // A cancel that came in while this transfer was ending wins.
    if (std::find(to_cancel.begin(), to_cancel.end(), id) != to_cancel.end()) return;
    finished.push_back({id, std::move(response)});
}

CurlTransport::CurlTransport() : worker_(std::make_unique<Worker>()) {}

// Defined here because the header only declares Worker, and unique_ptr needs the complete type to
// delete it.
CurlTransport::~CurlTransport() = default;

void CurlTransport::start(HttpRequestId id, const HttpRequest& request) {
    const std::lock_guard lock(worker_->mutex);
    if (!worker_->multi) {
        worker_->finished.push_back({id, HttpResponse::failure(HttpResult::NotStarted, "libcurl is not available.")});
        return;
    }
    worker_->to_start.emplace_back(id, request);
    // libcurl remembers a wakeup sent while the worker is outside curl_multi_poll: the next poll
    // returns at once, so the request does not wait out the 1000 ms.
    curl_multi_wakeup(worker_->multi);
}

void CurlTransport::cancel(HttpRequestId id) {
    const std::lock_guard lock(worker_->mutex);
    std::erase_if(worker_->finished, [id](const HttpCompletion& done) { return done.id == id; });
    const size_t erased = std::erase_if(worker_->to_start, [id](const auto& start) { return start.first == id; });
    // A request taken back from to_start was never seen by the worker, so nothing is left to stop.
    // Otherwise it may be running or already over; run skips ids it does not find in transfers.
    if (erased > 0 || !worker_->multi) return;
    worker_->to_cancel.push_back(id);
    curl_multi_wakeup(worker_->multi);
}

std::vector<HttpCompletion> CurlTransport::collect() {
    const std::lock_guard lock(worker_->mutex);
    return std::exchange(worker_->finished, {});
}

}  // namespace engine
