#pragma once
// The cloud service against the loopback identity and cloud servers, over real HTTP.

#include <memory>
#include <string>

#include "engine/net/curl_transport.h"
#include "tests/Scripts/cloud/cloud_fixture.h"
#include "tools/cloud_servers/loopback_cloud.h"

namespace cloud_testing {

struct Loopback {
    Cloud& add(double request_timeout = Cloud::REQUEST_TIMEOUT) {
        return f.add(server.settings(), std::make_unique<engine::CurlTransport>(), request_timeout);
    }
    // A service whose start-up (a guest, a grant run, an upload of no save) is over, so nothing of it is left to
    // meet what the test sets up next.
    Cloud& started(double request_timeout = Cloud::REQUEST_TIMEOUT) {
        Cloud& cloud = add(request_timeout);
        EXPECT_TRUE(f.frames_until([this] { return server.requests("GET /grants") == 1; }));
        f.frames(5);
        return cloud;
    }
    // The token, refreshed when due: the account's tokens as the other calls get them.
    bool signed_in() { return f.finish(f.cloud->ensure_signed_in()); }
    std::string account_text() const { return engine::testing::file_text(f.account_path()); }

    cloud_servers::LoopbackCloud server;
    CloudFixture f;  // last, so the service goes before the servers
};

}  // namespace cloud_testing
