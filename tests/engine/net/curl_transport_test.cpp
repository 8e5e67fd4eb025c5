// The libcurl transport against servers on this machine only: cpp-httplib on 127.0.0.1 and bare sockets.
#include "engine/net/curl_transport.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/uri.h"
#include "engine/net/http_client.h"
#include "engine/net/url_policy.h"

namespace engine {
namespace {

// Polls until nothing is in flight; false when that takes longer than the limit.
bool settle(HttpClient& client, double limit_seconds = 10.0) {
    // The steady clock keeps the limit right even if the wall clock is set while a test runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_seconds);
    // Callbacks run inside poll() on this thread, so tests can capture plain locals by reference
    // without a lock. The short sleep keeps the wait from spinning a core while servers on other
    // threads do their work.
    while (client.in_flight() > 0 && std::chrono::steady_clock::now() < deadline) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return client.in_flight() == 0;
}

// Runs a configured server on 127.0.0.1 on a free port until destroyed.
class ServerThread {
public:
    // Binding happens here rather than on the new thread, so the port is known before anyone can
    // call url(). The one-second keep-alive limit matters at the end: an idle connection left open
    // by a client would otherwise hold up the join in the destructor for longer.
    explicit ServerThread(httplib::Server& server) : server_(server) {
        server_.set_keep_alive_timeout(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only works once the accept loop runs.
        for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind() return, which lets the join finish. The join cannot be left
    // out, since destroying a std::thread that is still joinable terminates the process.
    ~ServerThread() {
        server_.stop();
        thread_.join();
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    std::string url(const std::string& scheme, const std::string& path) const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    // Not owned: the server has to be declared before the ServerThread, so that it is still there
    // when the destructor calls stop().
    httplib::Server& server_;
    int port_ = 0;
    std::thread thread_;
};

// A TCP socket on 127.0.0.1 that is bound and, when `listening`, takes connections into its backlog but never
// reads or answers. Not listening, a connection attempt is refused.
class BareSocket {
public:
    // The port in the address stays 0, which asks the kernel for a free one, and getsockname()
    // then reads back which one it chose. If a step fails, the constructor returns early and
    // port() stays 0.
    explicit BareSocket(bool listening) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0) return;
        // The kernel completes handshakes for a listening socket without any accept(), so a client
        // connects, sends its request and then waits for an answer that never comes.
        if (listening && listen(fd_, 4) != 0) return;
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) port_ = ntohs(address.sin_port);
    }
    // The descriptor is held for the object's whole life even when not listening: while it is
    // bound, no other program can be given the port and start answering on it.
    ~BareSocket() { close(fd_); }
    BareSocket(const BareSocket&) = delete;
    BareSocket& operator=(const BareSocket&) = delete;

    int fd() const { return fd_; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_;
    int port_ = 0;
};

// A TCP server on 127.0.0.1 that answers every connection with `answer` and closes it, whatever was asked.
class GarbageServer {
public:
    explicit GarbageServer(std::string answer) : listening_(true), answer_(std::move(answer)) {
        // The thread uses the socket, the answer and the flag through `this`, so it starts only
        // once those members are built, and the destructor joins it before they go.
        thread_ = std::thread([this] {
            for (;;) {
                const int connection = accept(listening_.fd(), nullptr, nullptr);
                // accept() fails once the destructor has shut the socket down. The flag covers the
                // other case, a connection that slips in at that moment: it is closed unanswered
                // and the loop still ends.
                if (connection < 0 || stopping_) {
                    if (connection >= 0) close(connection);
                    return;
                }
                // The request is read before answering because closing a socket with unread input
                // can reset the connection, and the client might then lose the answer. One read is
                // enough for the short requests sent here.
                char request[4096];
                static_cast<void>(recv(connection, request, sizeof request, 0));
                // MSG_NOSIGNAL turns a write to a client that has already hung up into an error
                // return; without it, SIGPIPE would end the whole test program.
                static_cast<void>(send(connection, answer_.data(), answer_.size(), MSG_NOSIGNAL));
                close(connection);
            }
        });
    }
    ~GarbageServer() {
        // Set before the shutdown, so that the thread finds it already true when it wakes.
        stopping_ = true;
        shutdown(listening_.fd(), SHUT_RDWR);  // wakes the accept
        thread_.join();
    }
    GarbageServer(const GarbageServer&) = delete;
    GarbageServer& operator=(const GarbageServer&) = delete;

    std::string url() const { return listening_.url(); }

private:
    BareSocket listening_;
    std::string answer_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Sends back what the server saw of the request, so a test can check it from the answer alone. The
// request's content type travels in a header of its own because the answer's Content-Type is fixed
// to text/plain. A header or parameter that was not sent comes back as an empty string.
void echo(const httplib::Request& request, httplib::Response& response) {
    response.set_header("X-Method", request.method);
    response.set_header("X-Probe-Echo", request.get_header_value("X-Probe"));
    response.set_header("X-Content-Type-Echo", request.get_header_value("Content-Type"));
    response.set_header("X-Query-Echo", request.get_param_value("q"));
    response.set_content(request.body, "text/plain");
}

// Destruction runs in reverse order of the members: the client drops its transfers first, then
// ServerThread stops and joins, and the server object goes last. Reordering the members would
// break this.
struct LoopbackFixture : ::testing::Test {
    LoopbackFixture() {
        server.Get("/echo", echo);
        server.Post("/echo", echo);
        server.Put("/echo", echo);
        server.Delete("/echo", echo);
        // The delay makes requests sent together overlap on the server, and the echoed `n` tells
        // their answers apart.
        server.Get("/slow", [](const httplib::Request& request, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            response.set_content(request.get_param_value("n"), "text/plain");
        });
        // `running` is still null when this handler is registered. It is read only when a request
        // arrives, and by then the constructor has finished and the port is known.
        server.Get("/to-plain-http", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(running->url("http", "/echo"));
        });
        // One byte over the transport's limit, the smallest answer that has to fail.
        server.Get("/huge", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(CurlTransport::kMaxBodyBytes + 1, 'x'), "text/plain");
        });
        running = std::make_unique<ServerThread>(server);
    }

    // Blocks until nothing at all is in flight on the client, not just this request. If the wait
    // runs out, the expectation fails and a default-constructed answer is returned.
    HttpResponse send(HttpRequest request) {
        HttpResponse answer;
        client.request(std::move(request), client, [&](const HttpResponse& got) { answer = got; });
        EXPECT_TRUE(settle(client));
        return answer;
    }

    httplib::Server server;
    std::unique_ptr<ServerThread> running;
    HttpClient client{std::make_unique<CurlTransport>()};
};

TEST_F(LoopbackFixture, GetEchoesQueryHeadersAndBody) {
    // Unencoded, the `&` would end the parameter early and the server would see q as "a b" plus a
    // second parameter c. Encoded, the whole text "a b&c=d" comes back as one value.
    const HttpResponse answer = send({.url = running->url("http", "/echo?q=" + uri_encode("a b&c=d")),
                                      .headers = {"X-Probe: 42"}});
    ASSERT_EQ(answer.result, HttpResult::Ok) << answer.error;
    EXPECT_EQ(answer.status, 200);
    // The names are asked for in another case than the server wrote them, since header names
    // compare without regard to case. A header that is absent gives nullopt, which differs from
    // one that is present but empty.
    EXPECT_EQ(answer.header("x-probe-echo"), "42");
    EXPECT_EQ(answer.header("X-QUERY-ECHO"), "a b&c=d");
    EXPECT_EQ(answer.header("Content-Type"), "text/plain");
    EXPECT_EQ(answer.header("X-Missing"), std::nullopt);
    EXPECT_TRUE(answer.body.empty());
    EXPECT_TRUE(answer.error.empty());
}

TEST_F(LoopbackFixture, AnAnswerAskedForAsJsonArrivesParsedAndAnythingElseAsNil) {
    struct Case {
        std::string body;
        bool parse_json;
        Variant json;
    };
    Dictionary object;
    object.set("revision", 7);
    // Text that does not parse still counts as an Ok transfer and just leaves `json` nil. The last
    // row sends valid JSON without asking for parsing, so nil there shows that parsing is opt-in.
    const Case cases[] = {
        {R"({"revision": 7})", true, Variant(object)},
        {"not json {", true, Variant()},
        {R"({"revision": 7})", false, Variant()},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = send({.method = HttpMethod::Post,
                                          .url = running->url("http", "/echo"),
                                          .body = c.body,
                                          .parse_json = c.parse_json});
        ASSERT_EQ(answer.result, HttpResult::Ok) << answer.error;
        EXPECT_EQ(answer.json, c.json) << c.body << (c.parse_json ? " parsed" : " not asked");
        EXPECT_EQ(answer.body_text(), c.body) << "the body stays as it came";
    }
}

TEST_F(LoopbackFixture, EachMethodSendsItsBodyAndOnlyTheGivenContentType) {
    struct Case {
        HttpMethod method;
        std::vector<std::string> headers;
        std::string body;
        // Empty where the request names no type. libcurl adds a form content type to POST bodies
        // by default, so those rows fail if the transport lets that default through.
        std::string content_type_seen;
    };
    // The 200000-byte PUT body is far too long for one packet, so it shows that a body sent in
    // pieces arrives whole.
    const Case cases[] = {
        {HttpMethod::Post, {"Content-Type: application/json"}, R"({"product_id":"crystals_100"})", "application/json"},
        {HttpMethod::Post, {"Content-Type: application/x-www-form-urlencoded"}, "grant_type=refresh_token&x=%2B",
         "application/x-www-form-urlencoded"},
        {HttpMethod::Post, {}, "", ""},
        {HttpMethod::Put, {"Content-Type: application/json"}, std::string(200000, 'p'), "application/json"},
        {HttpMethod::Put, {}, "plain words", ""},
        {HttpMethod::Delete, {}, "", ""},
        {HttpMethod::Get, {}, "", ""},
    };
    for (const Case& c : cases) {
        // The label is cut to 40 characters so that a failure in the long PUT row does not print
        // the whole body.
        SCOPED_TRACE(std::string(http_method_name(c.method)) + " " + c.body.substr(0, 40));
        const HttpResponse answer =
            send({.method = c.method, .url = running->url("http", "/echo"), .headers = c.headers, .body = c.body});
        ASSERT_EQ(answer.result, HttpResult::Ok) << answer.error;
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.header("X-Method"), http_method_name(c.method));
        EXPECT_EQ(answer.header("X-Content-Type-Echo"), c.content_type_seen);
        EXPECT_EQ(answer.body_text(), c.body);
    }
}

TEST_F(LoopbackFixture, MissingPathIsAnOkTransferWithStatus404) {
    // `result` tells whether the transfer itself worked and `status` what the server said, so an
    // HTTP error is not a transport failure.
    const HttpResponse answer = send({.url = running->url("http", "/nowhere")});
    EXPECT_EQ(answer.result, HttpResult::Ok) << answer.error;
    EXPECT_EQ(answer.status, 404);
}

TEST_F(LoopbackFixture, SeveralRequestsInFlightEachGetTheirOwnAnswer) {
    constexpr int kRequests = 6;
    // Sized before any request goes out, so each callback writes to its own slot and the vector
    // never reallocates. `i` is captured by value, since the loop has moved on by the time an
    // answer comes.
    std::vector<std::string> bodies(kRequests);
    for (int i = 0; i < kRequests; ++i) {
        client.request({.url = running->url("http", "/slow?n=" + std::to_string(i))}, client,
                       [&bodies, i](const HttpResponse& answer) { bodies[i] = answer.body_text(); });
    }
    // No poll has run yet, so all six still count, however fast the server is.
    EXPECT_EQ(client.in_flight(), static_cast<size_t>(kRequests));
    ASSERT_TRUE(settle(client));
    for (int i = 0; i < kRequests; ++i) EXPECT_EQ(bodies[i], std::to_string(i));
}

TEST_F(LoopbackFixture, RedirectToPlainHttpIsRefused) {
    // The target, /echo on this same server, would be accepted as a first request, because plain
    // http to loopback is allowed there. Reached through a redirect it is refused, and the status
    // stays 0 instead of showing the redirect's own code.
    const HttpResponse answer = send({.url = running->url("http", "/to-plain-http")});
    EXPECT_EQ(answer.result, HttpResult::Refused) << answer.error;
    EXPECT_EQ(answer.status, 0);
}

TEST_F(LoopbackFixture, OversizedAnswerFailsTheTransfer) {
    const HttpResponse answer = send({.url = running->url("http", "/huge")});
    EXPECT_EQ(answer.result, HttpResult::TransferFailed);
    // What had arrived before the limit was hit is dropped, so a caller never mistakes a cut-off
    // body for a whole one.
    EXPECT_TRUE(answer.body.empty());
    EXPECT_NE(answer.error.find("larger"), std::string::npos) << answer.error;
}

TEST_F(LoopbackFixture, ARequestsOwnCapOnTheAnswerFailsTheTransferPastIt) {
    const std::string body(1000, 'x');
    // The cap is inclusive: the echoed 1000 bytes pass with a cap of 1000 and fail with 999. The
    // error has to name the cap that was broken.
    const auto with_cap = [&](size_t cap) {
        return send(
            {.method = HttpMethod::Post, .url = running->url("http", "/echo"), .body = body, .max_body_bytes = cap});
    };
    EXPECT_EQ(with_cap(1000).body_text(), body) << "an answer of the cap's size passes";
    const HttpResponse refused = with_cap(999);
    EXPECT_EQ(refused.result, HttpResult::TransferFailed);
    EXPECT_TRUE(refused.body.empty());
    EXPECT_NE(refused.error.find("999"), std::string::npos) << refused.error;
}

TEST_F(LoopbackFixture, CancelledTransferNeverAnswers) {
    const BareSocket silent(true);
    bool answered = false;
    const HttpRequestId id =
        client.request({.url = silent.url()}, client, [&](const HttpResponse&) { answered = true; });
    // A second request, with no callback, gives settle() real work after the cancel. Had the
    // cancel left the first one in flight, the silent socket could never have completed it.
    client.request({.url = running->url("http", "/echo")});
    client.cancel(id);
    ASSERT_TRUE(settle(client));
    EXPECT_FALSE(answered);
}

TEST(CurlTransport, TransportFailuresAreToldApart) {
    // The servers are declared before the client, so they outlive it and no transfer loses its
    // peer during cleanup.
    const BareSocket silent(true);
    const BareSocket closed(false);
    const GarbageServer not_http("SSH-2.0-OpenSSH_9.2\r\n");
    const GarbageServer bad_status("HTTP/1.1 2x0 Fine\r\n\r\n");
    struct Case {
        const char* name;
        HttpRequest request;
        HttpResult result;
    };
    // The Refused row never leaves the machine, as the URL is turned down before any lookup. The
    // SSH banner has no HTTP status line at all, while the last row starts like HTTP but has a
    // status code that is not a number; both count as failed transfers, not as answers.
    const Case cases[] = {
        {"server never answers", {.url = silent.url(), .timeout_seconds = 0.5}, HttpResult::Timeout},
        {"nobody listens", {.url = closed.url()}, HttpResult::CantConnect},
        {"plain http elsewhere", {.url = "http://example.com"}, HttpResult::Refused},
        {"server answers something that is not HTTP", {.url = not_http.url()}, HttpResult::TransferFailed},
        {"server answers a broken status line", {.url = bad_status.url()}, HttpResult::TransferFailed},
    };
    HttpClient client(std::make_unique<CurlTransport>());
    std::vector<HttpResponse> answers(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        client.request(cases[i].request, client, [&answers, i](const HttpResponse& answer) { answers[i] = answer; });
    }
    ASSERT_TRUE(settle(client));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(answers[i].result, cases[i].result) << answers[i].error;
        // No row got a valid HTTP answer, so the status is 0 throughout and the error text has to
        // say why.
        EXPECT_EQ(answers[i].status, 0);
        EXPECT_FALSE(answers[i].error.empty());
    }
}

// A certificate that no system CA vouches for.
struct SelfSigned {
    SelfSigned() : key(EVP_EC_gen("P-256")), certificate(X509_new()) {
        // X.509 version numbers are stored from zero, so 2 means a version 3 certificate.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from now for 3600 seconds, so the dates give no reason to reject it and the
        // missing trust is what the test meets.
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        // Using the subject as issuer is what makes it self-signed. Signing comes last because the
        // signature covers every field set above; a later change would invalidate it.
        X509_set_issuer_name(certificate, name);
        X509_sign(certificate, key, EVP_sha256());
    }
    // X509_set_pubkey() takes its own reference to the key, so the certificate and the key each
    // need their own free.
    ~SelfSigned() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;

    EVP_PKEY* key;
    X509* certificate;
};

TEST(CurlTransport, UntrustedCertificateIsATlsError) {
    // Declared before the server that uses its key and certificate, so it is freed after it.
    const SelfSigned identity;
    httplib::SSLServer server(identity.certificate, identity.key);
    ASSERT_TRUE(server.is_valid());
    server.Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_content("hi", "text/plain"); });
    const ServerThread running(server);

    HttpClient client(std::make_unique<CurlTransport>());
    HttpResponse answer;
    client.request({.url = running.url("https", "/")}, client, [&](const HttpResponse& got) { answer = got; });
    ASSERT_TRUE(settle(client));
    EXPECT_EQ(answer.result, HttpResult::TlsError) << answer.error;
    // The handler would answer "hi", so an empty body shows that nothing was fetched over the
    // rejected connection.
    EXPECT_TRUE(answer.body.empty());
}

// The first configured DNS server that is not on this machine; empty when lookups stay here.
std::string off_machine_nameserver() {
    std::ifstream config("/etc/resolv.conf");
    std::string line;
    // A line counts only if its first word is exactly `nameserver` and a second word follows,
    // which passes over comments and other settings. If the file cannot be opened, the loop never
    // runs and the result is empty.
    while (std::getline(config, line)) {
        std::istringstream words(line);
        std::string keyword, address;
        if (words >> keyword >> address && keyword == "nameserver" && !is_loopback_host(address)) return address;
    }
    return {};
}

TEST(CurlTransport, UnresolvableHostIsCantResolve) {
    if (const std::string server = off_machine_nameserver(); !server.empty()) {
        GTEST_SKIP() << "The name lookup would go to the DNS server at " << server
                     << ", off this machine; this test only runs where lookups stay local.";
    }
    HttpClient client(std::make_unique<CurlTransport>());
    HttpResponse answer;
    // The .invalid top-level domain is reserved and never resolves, so the expected outcome does
    // not depend on who owns the name.
    client.request({.url = "https://marrowkeep-test.invalid/", .timeout_seconds = 3.0}, client,
                   [&](const HttpResponse& got) { answer = got; });
    ASSERT_TRUE(settle(client));
    // A timeout here reflects the machine's resolver rather than how the transport reports a
    // failed lookup, so the test is skipped instead of failed.
    if (answer.result == HttpResult::Timeout) GTEST_SKIP() << "The local resolver did not answer in time.";
    EXPECT_EQ(answer.result, HttpResult::CantResolve) << answer.error;
}

TEST(CurlTransport, DestroyingTheClientStopsTransfersInFlight) {
    const BareSocket silent(true);
    // Lives outside the inner scope, so a callback fired from the client's destructor would still
    // have a valid flag to set and would be caught below.
    bool answered = false;
    {
        HttpClient client(std::make_unique<CurlTransport>());
        for (int i = 0; i < 3; ++i) {
            client.request({.url = silent.url()}, client, [&](const HttpResponse&) { answered = true; });
        }
        // One poll lets the transport work on the three transfers, so the client is destroyed with
        // them under way rather than merely queued.
        client.poll();
    }
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace engine
