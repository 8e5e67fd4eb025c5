// The service where nothing may or can answer: switched off by its settings or by the offline switch, and a token
// request the network never finishes. A transport that only counts shows what would have gone out.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/os.h"
#include "tests/Scripts/cloud/cloud_fixture.h"

namespace {

using cloud_testing::CloudFixture;
using cloud_testing::keep_result;

// Takes every request and never answers one, as a stuck network stack would.
class SilentTransport final : public engine::HttpTransport {
public:
    explicit SilentTransport(std::vector<std::string>& sent) : sent_(sent) {}
    void start(engine::HttpRequestId, const engine::HttpRequest& request) override { sent_.push_back(request.url); }
    void cancel(engine::HttpRequestId) override {}
    std::vector<engine::HttpCompletion> collect() override { return {}; }

private:
    std::vector<std::string>& sent_;
};

cloud_config::Settings loopback_settings() {
    return {.api_key = "web-key",
            .api_url = "http://127.0.0.1:9",
            .auth_url = "http://127.0.0.1:9/v1/accounts:",
            .token_url = "http://127.0.0.1:9/v1/token?key=",
            .account_salt = "salt-salt-1",
            .privacy_url = "https://example.org/privacy"};
}

TEST(CloudUnavailable, EveryCallFailsAsItShouldAndNothingIsSent) {
    for (const bool without_key : {true, false}) {
        SCOPED_TRACE(without_key ? "no web API key" : "no cloud API address");
        cloud_config::Settings settings = loopback_settings();
        (without_key ? settings.api_key : settings.api_url).clear();
        CloudFixture f;
        std::vector<std::string> sent;
        Cloud& cloud = f.add(settings, std::make_unique<SilentTransport>(sent));
        f.frames(3);
        EXPECT_FALSE(cloud.is_available());

        EXPECT_FALSE(f.finish(cloud.ensure_signed_in()));
        const char* not_set_up = "Cloud save is not set up yet.";
        const struct {
            const char* call;
            result_record::Result result;
            const char* message;
        } calls[] = {
            // Before any failure there is no last error to give, so it says what it does not have.
            {"link_email", f.finish(cloud.link_email("a@example.org", "secret1")), "No internet connection."},
            {"sign_in", f.finish(cloud.sign_in("a@example.org", "secret1")), not_set_up},
            {"send_password_reset", f.finish(cloud.send_password_reset("a@example.org")), not_set_up},
            // Without a token it gives the last error.
            {"delete_account", f.finish(cloud.delete_account()), not_set_up},
        };
        for (const auto& c : calls) {
            SCOPED_TRACE(c.call);
            EXPECT_FALSE(c.result.ok);
            EXPECT_EQ(c.result.message, c.message);
        }
        EXPECT_EQ(cloud.last_error(), not_set_up);
        f.frames(static_cast<int>(Cloud::SYNC_INTERVAL / CloudFixture::FRAME) + 2);
        cloud.get_tree()->notify_app_event(engine::SceneTree::AppEvent::Background);
        f.frames(2);
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(f.guard.pending(), 0u);
        EXPECT_FALSE(engine::testing::exists(f.account_path()));
    }
}

// The switch for scripted test runs: the environment variable and a script on the command line, both needed.
TEST(CloudOfflineSwitch, AScriptedTestRunTurnsTheCloudOffForTheWholeProcess) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* variable;
        bool available;
    } cases[] = {
        {"--script", {"--script", "run.script"}, "1", false},
        {"--input-script", {"--headless", "--input-script", "run.script"}, "1", false},
        {"--input-script=", {"--input-script=run.script"}, "1", false},
        {"no script", {"--headless"}, "1", true},
        {"variable not 1", {"--input-script", "run.script"}, "0", true},
        {"variable unset", {"--input-script", "run.script"}, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::set_command_line(c.args);
        if (c.variable != nullptr) {
            ::setenv("MARROWKEEP_OFFLINE_TESTS", c.variable, 1);
        } else {
            ::unsetenv("MARROWKEEP_OFFLINE_TESTS");
        }
        CloudFixture f;
        std::vector<std::string> sent;
        Cloud& cloud = f.add(loopback_settings(), std::make_unique<SilentTransport>(sent));
        f.frames(2);
        EXPECT_EQ(cloud.is_available(), c.available);
        EXPECT_EQ(cloud.settings().api_key.empty(), !c.available);
        // Available, the start-up signs a guest up at once; off, nothing goes out at all.
        EXPECT_EQ(sent.size(), c.available ? 1u : 0u);
    }
    engine::set_command_line({});
    ::unsetenv("MARROWKEEP_OFFLINE_TESTS");
}

TEST(CloudTokens, ARequestThatNeverEndsHoldsNoCallerPastItsTimeLimit) {
    CloudFixture f;
    std::vector<std::string> sent;
    constexpr double kLimit = 0.5;
    Cloud& cloud = f.add(loopback_settings(), std::make_unique<SilentTransport>(sent), kLimit);

    std::optional<bool> first;
    std::optional<bool> second;
    engine::start(keep_result(cloud.ensure_signed_in(), first));
    engine::start(keep_result(cloud.ensure_signed_in(), second));
    ASSERT_EQ(sent.size(), 1u);

    // Frames that run ahead of the clock, as in a headless run, do not cut the wait short...
    f.frame(10 * kLimit);
    EXPECT_FALSE(second.has_value());
    // ...but once the limit has passed in real time the waiting caller (and the start-up's) give up...
    EXPECT_TRUE(f.frames_until([&second] { return second.has_value(); }, 10.0));
    EXPECT_EQ(second, false);
    EXPECT_FALSE(first.has_value());

    // ...and one that comes after the limit does not wait at all, nor sends anything.
    std::this_thread::sleep_for(std::chrono::duration<double>(kLimit));
    std::optional<bool> late;
    engine::start(keep_result(cloud.ensure_signed_in(), late));
    EXPECT_EQ(late, false);
    EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
