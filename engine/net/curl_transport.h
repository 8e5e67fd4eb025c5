#pragma once
// The real transport: libcurl's multi interface on one worker thread that the transport owns, so any number of
// requests share one thread and one connection cache.
//
// - Certificates are checked (peer and host name) against the system's CA store.
// - Redirects are followed (at most kMaxRedirects), to https addresses only; one to plain http ends in Refused.
// - Proxies from the environment are not used: every request goes straight to its host.
// - The call's timeout covers name lookup, connection and the whole answer; an answer body above kMaxBodyBytes
//   (or the request's own smaller cap) ends the call with TransferFailed.
// Destroying the transport stops every transfer at once and joins the worker.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/net/http_transport.h"

namespace engine {

class CurlTransport final : public HttpTransport {
public:
    static constexpr long kMaxRedirects = 5;
    static constexpr size_t kMaxBodyBytes = 32u << 20;

    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void start(HttpRequestId id, const HttpRequest& request) override;
    void cancel(HttpRequestId id) override;
    std::vector<HttpCompletion> collect() override;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
