// The client's own rules, on the fake transport: when answers arrive, what never reaches the transport, scripts.
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/fake_transport.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"

namespace engine {
namespace {

// The fake transport answers for this host, so nothing is sent to it.
const std::string kApi = "https://api.example.org";

// A plain struct rather than a gtest fixture, so that table-driven tests can build a fresh client
// for each row.
struct ClientFixture {
    ClientFixture() {
        auto owned = std::make_unique<FakeTransport>();
        // The client owns the transport and this raw pointer only looks into it, so `fake` dangles
        // once a test resets `client`.
        fake = owned.get();
        client = std::make_unique<HttpClient>(std::move(owned));
    }

    // Starts the request and records its answer under `name` once it ends.
    HttpRequestId send(const std::string& name, HttpRequest request) {
        // `calls` and `answers` grow together, so the same index in both belongs to the same
        // request. The callback holds `this`, so the fixture must stay where it is while requests
        // are pending.
        return client->request(std::move(request), *client, [this, name](const HttpResponse& answer) {
            calls.push_back(name);
            answers.push_back(answer);
        });
    }

    FakeTransport* fake = nullptr;
    std::unique_ptr<HttpClient> client;
    std::vector<std::string> calls;
    std::vector<HttpResponse> answers;
};

TEST(HttpClient, ScriptsAnswerInOrderAndTheLastOneStays) {
    ClientFixture f;
    // Two scripts for the same method and path are used up in turn. Of the three requests below,
    // the first gets 401, the second 200, and the third 200 again because the last script stays.
    // The differing `page` values do not matter, as matching ignores the query.
    f.fake->script(HttpMethod::Get, "/grants", {.status = 401, .body = R"({"error":"expired"})"});
    f.fake->script(HttpMethod::Get, "/grants", {.status = 200, .body = R"({"grants":[]})", .headers = {{"X-Rev", "7"}}});
    f.fake->fail(HttpMethod::Put, "/save", HttpResult::Timeout);

    for (int i = 0; i < 3; ++i) f.send("grants", {.url = kApi + "/grants?page=" + std::to_string(i)});
    f.send("save", {.method = HttpMethod::Put, .url = kApi + "/save", .body = "{}"});
    f.send("unscripted", {.url = kApi + "/nothing"});
    // A script belongs to its method as well as its path, so this POST gets the 404 of an
    // unscripted request although GET /grants has an answer.
    f.send("wrong method", {.method = HttpMethod::Post, .url = kApi + "/grants"});
    f.client->poll();

    ASSERT_EQ(f.answers.size(), 6u);
    const int statuses[] = {401, 200, 200};
    for (int i = 0; i < 3; ++i) {
        // ok() is true even for the 401: it speaks of the transfer, not of the HTTP status.
        EXPECT_TRUE(f.answers[i].ok());
        EXPECT_EQ(f.answers[i].status, statuses[i]);
    }
    EXPECT_EQ(f.answers[1].body_text(), R"({"grants":[]})");
    EXPECT_EQ(f.answers[1].header("x-rev"), "7");
    EXPECT_EQ(f.answers[3].result, HttpResult::Timeout);
    EXPECT_EQ(f.answers[3].status, 0);
    EXPECT_FALSE(f.answers[3].error.empty());
    EXPECT_EQ(f.answers[4].status, 404);
    EXPECT_EQ(f.answers[5].status, 404);

    // Every request is recorded in the order sent, including the one scripted to time out and
    // those with no script.
    ASSERT_EQ(f.fake->requests().size(), 6u);
    EXPECT_EQ(f.fake->requests()[2].url, kApi + "/grants?page=2");
    EXPECT_EQ(f.fake->requests()[3].body, "{}");
    EXPECT_EQ(f.client->in_flight(), 0u);
}

TEST(HttpClient, AnswersArriveOnlyInPollCallbackFirstThenSignal) {
    ClientFixture f;
    f.fake->script(HttpMethod::Get, "/a", {.body = "A"});
    std::vector<std::string> order;
    f.client->completed.connect(nullptr, [&](HttpRequestId id, const HttpResponse& answer) {
        order.push_back("signal " + std::to_string(id) + " " + answer.body_text());
    });
    const HttpRequestId id = f.client->request({.url = kApi + "/a"}, *f.client, [&](const HttpResponse& answer) {
        order.push_back("callback " + answer.body_text());
    });
    // Refused on the spot, but the caller still learns of it only in poll(), so no callback or
    // signal ever runs inside request(). It has no callback, so only the signal reports it.
    const HttpRequestId refused = f.client->request({.url = "http://example.com/a"});

    EXPECT_NE(id, refused);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(f.client->in_flight(), 2u);
    f.client->poll();
    // The refusal comes first although it was requested second, and it has no body, hence the
    // trailing space. For the other request the callback runs before the signal.
    EXPECT_EQ(order, (std::vector<std::string>{"signal " + std::to_string(refused) + " ", "callback A",
                                               "signal " + std::to_string(id) + " A"}));
    // Each answer is delivered once; another poll adds nothing.
    f.client->poll();
    EXPECT_EQ(order.size(), 3u);
}

TEST(HttpClient, BadRequestsEndWithoutReachingTheTransport) {
    struct Case {
        const char* name;
        HttpRequest request;
        HttpResult result;
    };
    // Refused is for well-formed URLs whose scheme is not allowed, and being on loopback does not
    // excuse ftp. NotStarted is for requests that make no sense as given. The line break in the
    // injection row would turn one header into two on the wire.
    const Case cases[] = {
        {"plain http elsewhere", {.url = "http://example.com"}, HttpResult::Refused},
        {"other scheme", {.url = "ftp://127.0.0.1/x"}, HttpResult::Refused},
        {"malformed URL", {.url = "example.org/save"}, HttpResult::NotStarted},
        {"zero timeout", {.url = kApi, .timeout_seconds = 0.0}, HttpResult::NotStarted},
        {"negative timeout", {.url = kApi, .timeout_seconds = -1.0}, HttpResult::NotStarted},
        {"infinite timeout", {.url = kApi, .timeout_seconds = std::numeric_limits<double>::infinity()},
         HttpResult::NotStarted},
        {"header injection", {.url = kApi, .headers = {"X-A: 1\r\nX-B: 2"}}, HttpResult::NotStarted},
        {"header without colon", {.url = kApi, .headers = {"Bearer abc"}}, HttpResult::NotStarted},
        {"header without name", {.url = kApi, .headers = {": abc"}}, HttpResult::NotStarted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so the empty request list at the end speaks for this row alone.
        ClientFixture f;
        f.send(c.name, c.request);
        f.client->poll();
        ASSERT_EQ(f.answers.size(), 1u);
        EXPECT_EQ(f.answers[0].result, c.result);
        EXPECT_EQ(f.answers[0].status, 0);
        EXPECT_FALSE(f.answers[0].error.empty());
        EXPECT_TRUE(f.fake->requests().empty());
    }
}

TEST(HttpClient, ErrorTextNeverQuotesHeadersOrQuery) {
    ClientFixture f;
    // The trailing newline makes the header invalid and the plain http address gets the second
    // request refused, so both produce an error text while the secret is part of the input.
    f.send("header", {.url = kApi, .headers = {"Authorization: Bearer SECRET\n"}});
    f.send("url", {.url = "http://example.com/?key=SECRET"});
    f.client->poll();
    ASSERT_EQ(f.answers.size(), 2u);
    for (const HttpResponse& answer : f.answers) {
        EXPECT_EQ(answer.error.find("SECRET"), std::string::npos) << answer.error;
    }
}

TEST(HttpClient, CancelledRequestsEndSilently) {
    ClientFixture f;
    const HttpRequestId before_poll = f.send("before poll", {.url = kApi + "/a"});
    const HttpRequestId refused = f.send("refused", {.url = "http://example.com"});
    f.send("canceller", {.url = kApi + "/b"});
    const HttpRequestId later_in_batch = f.send("later in batch", {.url = kApi + "/c"});
    f.send("kept", {.url = kApi + "/d"});
    // Runs after each delivered answer. The first delivery is "canceller", and its signal cancels
    // a request whose answer is due in the same poll. When "kept" is delivered, the same id is
    // cancelled again, which has to be harmless.
    f.client->completed.connect(nullptr, [&](HttpRequestId, const HttpResponse&) {
        f.client->cancel(later_in_batch);
    });

    f.client->cancel(before_poll);
    // A refused request can be cancelled too, as long as its outcome has not been delivered. The
    // number on the next line belongs to no request and is ignored.
    f.client->cancel(refused);
    f.client->cancel(12345);
    f.client->poll();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"canceller", "kept"}));
    EXPECT_EQ(f.client->in_flight(), 0u);
}

TEST(HttpClient, CallbackMayFreeTheClient) {
    ClientFixture f;
    // The client is destroyed while its own poll() is still on the stack, so poll() must not touch
    // any member after such a callback returns. The second request, still waiting its turn, goes
    // without an answer.
    f.client->request({.url = kApi + "/a"}, *f.client, [&](const HttpResponse&) { f.client.reset(); });
    f.send("after the free", {.url = kApi + "/b"});
    f.client->poll();
    EXPECT_EQ(f.client, nullptr);
    EXPECT_TRUE(f.calls.empty());
}

TEST(HttpClient, CallbackMaySendTheNextRequest) {
    ClientFixture f;
    f.fake->script(HttpMethod::Post, "/purchase", {.body = R"({"pending":false})"});
    f.client->request({.method = HttpMethod::Post, .url = kApi + "/purchase"}, *f.client, [&](const HttpResponse&) {
        // Sent from inside poll(), this request waits for the next poll, as the counts below show.
        // Answering it in the same one could keep poll() from returning when callbacks keep
        // sending requests.
        f.send("grants", {.url = kApi + "/grants"});
    });
    f.client->poll();
    EXPECT_TRUE(f.calls.empty());
    EXPECT_EQ(f.client->in_flight(), 1u);
    f.client->poll();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"grants"}));
}

TEST(HttpClient, AttachedClientIsPolledByTheTreeEvenWhilePausedAndMayGoFirst) {
    SceneTree tree;
    ClientFixture f;
    // From here on the tree's iterate() does the polling, which is why this test never calls
    // poll(). Pausing the tree must not stop it, or answers would be held back for as long as the
    // pause lasts.
    f.client->attach(tree);
    tree.set_paused(true);
    f.send("a", {.url = kApi + "/a"});
    tree.iterate(1.0 / 60.0);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"a"}));

    f.send("b", {.url = kApi + "/b"});
    // The client goes with "b" still pending. The next iterate() must not reach the freed client,
    // and the call count stays at 1.
    f.client.reset();
    tree.iterate(1.0 / 60.0);
    EXPECT_EQ(f.calls.size(), 1u);
}

// A callback that captures an object freed before the answer never runs: the request goes with its owner.
TEST(HttpClient, ARequestIsCancelledWhenItsOwnerGoes) {
    ClientFixture f;
    auto owner = std::make_unique<Object>();
    bool answered = false;
    f.client->request({.url = kApi + "/a"}, *owner, [&](const HttpResponse&) { answered = true; });
    const auto kept = std::make_unique<Object>();
    f.client->request({.url = kApi + "/b"}, *kept, [&](const HttpResponse&) { f.calls.push_back("kept"); });
    std::vector<HttpRequestId> signalled;
    f.client->completed.connect(nullptr, [&](HttpRequestId id, const HttpResponse&) { signalled.push_back(id); });
    EXPECT_EQ(f.client->in_flight(), 2u);

    owner.reset();
    // The request is dropped the moment its owner is freed, without waiting for a poll.
    EXPECT_EQ(f.client->in_flight(), 1u);
    f.client->poll();
    EXPECT_FALSE(answered);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"kept"}));
    // The one signal is for the kept request; a request cancelled through its owner sends none
    // either.
    EXPECT_EQ(signalled.size(), 1u);
}

// Owners outliving the client, or freed after their answer, leave nothing behind that could fire.
TEST(HttpClient, OwnersMayOutliveTheirRequestsAndTheClient) {
    auto owner = std::make_unique<Object>();
    {
        ClientFixture f;
        f.client->request({.url = kApi + "/a"}, *owner, [&](const HttpResponse&) { f.calls.push_back("a"); });
        f.client->poll();
        EXPECT_EQ(f.calls.size(), 1u);
        // Left pending on purpose: the client goes first, with this request unanswered, and the
        // owner after it. Freeing the owner must not reach back into the dead client, which is why
        // the test ends without an expectation.
        f.client->request({.url = kApi + "/b"}, *owner, [&](const HttpResponse&) { f.calls.push_back("b"); });
    }
    owner.reset();
}

// Sets its flag when the coroutine frame holding it goes, whether it ran to the end or was cancelled.
struct FrameGone {
    // Refers to a flag in the test, which has to outlive the coroutine frame.
    bool& gone;
    ~FrameGone() { gone = true; }
};

// The request is taken by value so that it lives in the coroutine frame across the wait. The
// references must stay valid for as long as the task can resume. The body never uses `owner`, but
// the task is tied to it: freeing it cancels the wait.
Task<> fetch_into(Object& owner, HttpClient& client, HttpRequest request, std::vector<std::string>& got,
                  bool& gone) {
    const FrameGone mark{gone};
    // Suspends here until a poll delivers the answer. If the task or the client goes first, the
    // lines below never run, but `mark` is still destroyed with the frame.
    const HttpResponse answer = co_await client.fetch(request);
    got.push_back(answer.ok() ? answer.body_text() : std::string(http_result_name(answer.result)));
    static_cast<void>(owner);
}

TEST(HttpClient, FetchIsAwaitedInATaskAndGoesWithIt) {
    struct Case {
        const char* name;
        bool free_owner;  // the task's owner goes while it waits
        bool free_client;
        std::vector<std::string> got;
    };
    // When the client goes first, `got` stays empty: the task is dropped rather than resumed with
    // some error result.
    const Case cases[] = {
        {"answered", false, false, {"done"}},
        {"the task goes first", true, false, {}},
        {"the client goes first", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientFixture f;
        f.fake->script(HttpMethod::Get, "/status", {.body = "done"});
        auto owner = std::make_unique<Object>();
        std::vector<std::string> got;
        bool gone = false;
        ASSERT_TRUE(start(fetch_into(*owner, *f.client, {.url = kApi + "/status"}, got, gone)));
        f.client->request({.url = "http://example.com"});  // refused: a fetch is no different from the rest
        // The fetch is already in flight when start() returns, so it counts here along with the
        // refused request.
        EXPECT_EQ(f.client->in_flight(), 2u);
        if (c.free_owner) {
            owner.reset();
            EXPECT_EQ(f.client->in_flight(), 1u);
        }
        if (c.free_client) f.client.reset();
        if (f.client) f.client->poll();
        EXPECT_EQ(got, c.got);
        EXPECT_TRUE(gone);  // finished or cancelled, never left waiting
    }
}

// Too long for a string's inline buffer, the text sits in heap memory, so a temporary destroyed
// too early or copied wrongly around the await is more likely to show up.
std::string save_body() { return R"({"gold":12,"note":"long enough not to fit a short string"})"; }

// The form callers write: the request is a braced temporary inside the awaited expression, its parts taken from
// locals, temporaries and defaults. Each answer's body is recorded.
Task<> fetch_braced(Object& owner, HttpClient& client, std::string url, std::vector<std::string>& got) {
    const std::vector<std::string> lines{"Content-Type: application/json", "X-Slot: 2"};
    const HttpResponse status = co_await client.fetch({.url = url});
    got.push_back(status.body_text());
    const HttpResponse grants = co_await client.fetch({.url = kApi + "/grants"});
    got.push_back(grants.body_text());
    const HttpResponse saved = co_await client.fetch({.method = HttpMethod::Put, .url = kApi + "/save",
                                                      .headers = lines, .body = save_body(), .timeout_seconds = 5.0});
    got.push_back(saved.body_text());
    static_cast<void>(owner);
}

TEST(HttpClient, FetchOfABracedRequestSendsItAsWritten) {
    ClientFixture f;
    f.fake->script(HttpMethod::Get, "/status", {.body = "status"});
    f.fake->script(HttpMethod::Get, "/grants", {.body = "grants"});
    f.fake->script(HttpMethod::Put, "/save", {.body = "saved"});
    Object owner;
    std::vector<std::string> got;
    ASSERT_TRUE(start(fetch_braced(owner, *f.client, kApi + "/status", got)));
    // One poll for each fetch: the answer resumes the coroutine, which sends its next request from
    // inside that poll, and that one is answered by the next.
    for (int i = 0; i < 3; ++i) f.client->poll();
    EXPECT_EQ(got, (std::vector<std::string>{"status", "grants", "saved"}));

    struct Sent {
        HttpMethod method;
        std::string url;
        std::vector<std::string> headers;
        std::string body;
        double timeout_seconds;
    };
    // The two GET rows spell out the defaults for all the fields their braces leave out. The PUT
    // row sets each field, so a part lost on its way into the coroutine shows up as a mismatch.
    const Sent sent[] = {
        {HttpMethod::Get, kApi + "/status", {}, "", HttpRequest::kDefaultTimeoutSeconds},
        {HttpMethod::Get, kApi + "/grants", {}, "", HttpRequest::kDefaultTimeoutSeconds},
        {HttpMethod::Put, kApi + "/save", {"Content-Type: application/json", "X-Slot: 2"}, save_body(), 5.0},
    };
    // Has to hold before the loop, which indexes the recorded requests by row.
    ASSERT_EQ(f.fake->requests().size(), std::size(sent));
    for (size_t i = 0; i < std::size(sent); ++i) {
        SCOPED_TRACE(sent[i].url);
        const HttpRequest& request = f.fake->requests()[i];
        EXPECT_EQ(request.method, sent[i].method);
        EXPECT_EQ(request.url, sent[i].url);
        EXPECT_EQ(request.headers, sent[i].headers);
        EXPECT_EQ(request.body, sent[i].body);
        EXPECT_EQ(request.timeout_seconds, sent[i].timeout_seconds);
    }
}

TEST(FakeTransport, PathIgnoresHostQueryAndFragment) {
    struct Case {
        const char* url;
        const char* path;
    };
    // An address with no path counts as "/", and the port is not part of the path. In the fourth
    // row the only slash after the host is inside the query, so it must not be taken for the start
    // of a path.
    const Case cases[] = {
        {"https://api.example.org/rankings?mode=hard&after=x", "/rankings"},
        {"https://api.example.org:8443/save/reset#top", "/save/reset"},
        {"https://api.example.org", "/"},
        {"https://api.example.org?x=/y", "/"},
        {"http://127.0.0.1:5000/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(url_path(c.url), c.path) << c.url;
}

}  // namespace
}  // namespace engine
