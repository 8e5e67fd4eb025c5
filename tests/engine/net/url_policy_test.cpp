/*
 * Checks which URLs check_url lets through and what its verdict says when it does not. One table
 * pairs each URL with the expected result, and a second test reads the text of one refusal. A URL
 * that can be read but breaks the policy gives Refused, while text that cannot be used as a URL
 * gives NotStarted.
 */
#include "engine/net/url_policy.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(UrlPolicy, HttpsAnywhereAndPlainHttpOnlyOnLoopback) {
    struct Case {
        const char* url;
        HttpResult result;
    };
    const Case cases[] = {
        {"https://api.example.org/save?key=abc", HttpResult::Ok},
        {"HTTPS://API.EXAMPLE.ORG/", HttpResult::Ok},
        {"https://10.1.2.3/", HttpResult::Ok},
        {"http://127.0.0.1:8080/save", HttpResult::Ok},
        {"http://127.200.3.4/", HttpResult::Ok},
        {"http://localhost:9/x", HttpResult::Ok},
        {"http://LocalHost/", HttpResult::Ok},
        {"http://[::1]:8080/", HttpResult::Ok},
        {"http://example.com", HttpResult::Refused},
        {"http://10.0.0.1/", HttpResult::Refused},
        {"http://128.0.0.1/", HttpResult::Refused},
        {"http://127.0.0.1.example.com/", HttpResult::Refused},
        {"http://127.0.0.1@example.com/", HttpResult::Refused},
        {"http://localhost.example.com/", HttpResult::Refused},
        {"http://[::2]/", HttpResult::Refused},
        {"http://[::ffff:127.0.0.1]/", HttpResult::Refused},
        {"ftp://127.0.0.1/file", HttpResult::Refused},
        {"file:///etc/passwd", HttpResult::Refused},
        {"", HttpResult::NotStarted},
        {"api.example.org/save", HttpResult::NotStarted},
        {"https://", HttpResult::NotStarted},
        {"https://api.example.org/a b", HttpResult::NotStarted},
        {"https://api.example.org/\r\nX-Injected: 1", HttpResult::NotStarted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const UrlVerdict verdict = check_url(c.url);
        EXPECT_EQ(verdict.result, c.result) << verdict.reason;
        // The reason is empty exactly when the result is Ok, so both kinds of failure must explain
        // themselves.
        EXPECT_EQ(verdict.reason.empty(), c.result == HttpResult::Ok);
    }
}

TEST(UrlPolicy, ReasonNamesTheHostButNotThePathOrQuery) {
    const UrlVerdict verdict = check_url("http://example.com/accounts?key=SECRETKEY");
    EXPECT_EQ(verdict.result, HttpResult::Refused);
    EXPECT_NE(verdict.reason.find("example.com"), std::string::npos) << verdict.reason;
    EXPECT_EQ(verdict.reason.find("SECRETKEY"), std::string::npos) << verdict.reason;
    EXPECT_EQ(verdict.reason.find("accounts"), std::string::npos) << verdict.reason;
}

}  // namespace
}  // namespace engine
